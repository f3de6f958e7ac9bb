#pragma once

#include "brenvik_app/src/market/basket_line.h"
#include "brenvik_app/src/market/market_place.h"
#include "platform/async/clock.h"
#include "platform/json/json.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace brenvik::market {

// The customer's basket at one place; the place's id is its key everywhere.
class Basket {
public:
    explicit Basket(PlacePtr place);

    PlacePtr place;
    Json address = Json::object(); // as the service sent it: "address_id", "address", "postcode", "note"
    Json options = Json::object(); // kept and sent back unchanged
    std::vector<BasketLine> lines{};
    OrderType orderType = OrderType::collection;
    // Lines of a stored or service basket that could not be rebuilt: the item record with "name" and
    // "problem", sent back so the service keeps them.
    std::vector<Json> problems{};
    // Line key to the unit price the line had when it was put in, for lines whose price changed since.
    QMap<QString, qint64> priceWas{};

    const QString& placeId() const { return place->id; }
    // Problem records do not count.
    bool isEmpty() const { return lines.empty(); }

    // Adds to the line with the same key, else appends a line. Quantities add up, held at the 64-bit
    // maximum.
    void add(const MenuItem& item, bool large = false, qint64 qty = 1, QStringList options = {},
             QString note = {});
    BasketLine* line(const QString& key);

    // The items as sent: each line with its "price_pence", then the problem records with only the keys that
    // go back. Throws platform::RecordError when a line's options cannot be priced.
    Json sentItems() const;
    // The JSON text that tells whether the basket changed: type, sent items, address and options.
    QString shapeText() const;

    // The basket as the device keeps it: "place", "type", "address", "options" and "lines" (item records
    // with their notes and flags).
    Json toJson() const;
    // Reads toJson's form back: a line whose dish the place lacks, whose "qty" is not an integer from 1
    // to 99 or whose options cannot be priced is skipped. Throws platform::RecordError when "lines",
    // "address" or "options" is of the wrong kind.
    static Basket fromJson(const Json& object, const platform::Clock& clock = platform::systemClock());
};

using BasketPtr = std::shared_ptr<Basket>;

// Adds the line only when one such dish can be priced; false (nothing added) when its options do not fit.
// Other failures propagate.
bool addIfValid(Basket& basket, const MenuItem& item, bool large, QStringList options, qint64 qty,
                QString note = {});

// The first dish of the menu with that id, or null.
const MenuItem* findDish(const Place& place, const QString& id);

} // namespace brenvik::market
