#pragma once

#include "brenvik_app/src/market/basket.h"
#include "brenvik_app/src/market/dish_gate.h"
#include "platform/json/json.h"

#include <QString>

#include <optional>

// The records the basket sync keeps per place and the basket it rebuilds from them.
namespace brenvik::market::basket_entries {

// A JSON integer that fits 64 bits; none for everything else (fractions, texts, huge unsigned values).
std::optional<qint64> wholeNumber(const Json& value);

// An ISO 8601 text as milliseconds since 1970; none when it is not a readable time.
std::optional<qint64> isoMs(const Json& value);
// UTC with milliseconds and a final "Z".
QString isoText(qint64 ms);

// The basket of a service or stored record over its place: lines looked up in the menu without the unsafe
// dishes unless the item is flagged for confirmation in the app; lines that cannot be rebuilt become
// problem records. Throws platform::RecordError when "items", "review", its "lines", an item's "options",
// "options" or "address" is present but of another kind.
Basket basketFrom(const Json& record, const PlacePtr& place, const DishGate& gate);

// The entry written for a local basket (none: the place's basket is gone). `previous` is the place's
// entry before, whose "place" is kept.
Json localEntry(const QString& placeId, const Basket* basket, bool merge, const Json& previous, qint64 nowMs);

// The address fields "address_id", "address", "postcode", "note" of a record that are present and not null.
Json topLevelAddress(const Json& record);

} // namespace brenvik::market::basket_entries
