/*
 * Turns basket records into baskets and local baskets into records for the sync. Reading walks the
 * items, looks each dish up in the menu and sorts it into a basket line or a problem record, with
 * the review's line at the same index adding availability, names and earlier prices. Writing
 * produces an entry marked dirty and stamped with the given time, with address fields at its top
 * level, where reading finds them again when there is no address object. The small readers at the
 * top turn values of the wrong kind into "none" or empty text, while wrongly shaped containers
 * throw.
 */
#include "brenvik_app/src/market/basket_sync_entries.h"

#include "brenvik_app/src/market/market_json_reading.h"
#include "platform/json/record_error.h"

#include <QDateTime>

#include <limits>

namespace brenvik::market::basket_entries {

namespace {

constexpr const char* kBasketAddressKeys[] = {"address_id", "address", "postcode", "note"};

[[noreturn]] void badBasketRecord(const char* key) {
    throw platform::RecordError(
        QStringLiteral("The basket's \"%1\" is not readable.").arg(QLatin1String(key)));
}

// The value, or null when it is missing; throws when it is there but not of the kind.
const Json& basketPart(const Json& record, const char* key, bool list) {
    // Missing and null count as the same and pass through, so callers wrap the result in an empty
    // list or object. Text where a list belongs, such as "items": "x", throws and ends the whole
    // read instead of looking like an empty basket.
    const Json& value = member(record, key);
    if (!value.is_null() && (list ? !value.is_array() : !value.is_object()))
        badBasketRecord(key);
    return value;
}

QString basketTextOrEmpty(const Json& value) {
    return value.is_string() ? textOf(value) : QString();
}

} // namespace

std::optional<qint64> wholeNumber(const Json& value) {
    // The unsigned check has to come first, because the JSON library also reports unsigned numbers
    // as integers. 9223372036854775808 is one above the signed maximum and gives none here; read
    // as signed it would turn negative. 2.0 is stored as a floating-point number, so it gives none
    // too.
    if (value.is_number_unsigned()) {
        if (value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value.get<quint64>());
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    return std::nullopt;
}

std::optional<qint64> isoMs(const Json& value) {
    if (!value.is_string())
        return std::nullopt;
    // Qt reads a text without a zone or offset as local time, so stored times need the "Z" that
    // isoText writes. For example, 1500 becomes "1970-01-01T00:00:01.500Z" and reads back as 1500.
    const QDateTime time = QDateTime::fromString(textOf(value), Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time.toMSecsSinceEpoch();
}

QString isoText(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

Json topLevelAddress(const Json& record) {
    Json address = Json::object();
    for (const char* key : kBasketAddressKeys) {
        const Json& value = member(record, key);
        if (!value.is_null())
            address[key] = value;
    }
    return address;
}

Basket basketFrom(const Json& record, const PlacePtr& place, const DishGate& gate) {
    // The gated copy serves only to look dishes up. The basket itself is built over the full
    // place, so lines flagged for confirmation still belong to its menu.
    const PlacePtr gated = gatedPlace(gate, place);
    Basket basket(place);
    basket.orderType = orderTypeFromLabel(basketTextOrEmpty(member(record, "type")));
    const Json& review = basketPart(record, "review", false);
    const Json& reviewLines = listOrEmpty(basketPart(objectOrEmpty(review), "lines", true));
    const Json& items = listOrEmpty(basketPart(record, "items", true));
    static const Json noReview = Json::object();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Json& item = items[i];
        if (!item.is_object())
            continue;
        const std::optional<qint64> qty = wholeNumber(member(item, "qty"));
        // A quantity of 0, -2, 2.5 or "2" drops the item silently, without a problem record.
        if (!qty || *qty < 1)
            continue;
        const Json& lineReview =
            i < reviewLines.size() && reviewLines[i].is_object() ? reviewLines[i] : noReview;
        const bool confirm =
            strictFlag(member(item, "confirm_in_app")) || strictFlag(member(item, "checked_in_app"));
        // A dish that became unsafe for the customer comes back as a problem unless the app is to ask.
        const MenuItem* dish = findDish(confirm ? *place : *gated, idText(member(item, "id")));
        const bool large = member(item, "size") == "large";
        QStringList optionIds;
        for (const Json& option : listOrEmpty(basketPart(item, "options", true)))
            optionIds.append(textOf(option));
        const QString note = basketTextOrEmpty(member(item, "note"));
        const Json& available = member(lineReview, "available");
        // The order matters: addIfValid needs a found dish and changes the basket, so it runs
        // last, once the dish exists and the review has not said false. A missing or non-boolean
        // "available" does not block the line.
        if (!dish || (available.is_boolean() && !available.get<bool>()) ||
            !addIfValid(basket, *dish, large, optionIds, *qty, note)) {
            // The problem record starts as a copy of the item, so its id, quantity, options and
            // note survive, but not its price. The review's name wins over the menu's, and the
            // menu's over the general one.
            Json problem = item;
            problem.erase("price_pence");
            QString name = basketTextOrEmpty(member(lineReview, "name"));
            if (name.isEmpty() && dish)
                name = dish->name;
            const QString text = basketTextOrEmpty(member(lineReview, "problem"));
            problem["name"] = (name.isEmpty() ? QStringLiteral("A dish") : name).toStdString();
            problem["problem"] =
                (text.isEmpty() ? QStringLiteral("Not available any more.") : text).toStdString();
            basket.problems.push_back(std::move(problem));
            continue;
        }
        // The key is computed from the same dish, size, options and note that were just added,
        // which is how the new line is found again for its flags and earlier price.
        const QString key = BasketLine(*dish, large, optionIds, note).key();
        BasketLine* line = basket.line(key);
        line->aiAdded = strictFlag(member(item, "ai_added"));
        line->confirmInApp = strictFlag(member(item, "confirm_in_app"));
        line->checkedInApp = strictFlag(member(item, "checked_in_app"));
        // The review's earlier price goes before the one stored with the item. If the review has
        // none, the item says 450 and the line now costs 500, then 450 is remembered; if the item
        // also says 500, nothing is.
        std::optional<qint64> earlier = wholeNumber(member(lineReview, "price_was_pence"));
        if (!earlier)
            earlier = wholeNumber(member(item, "price_pence"));
        if (earlier && *earlier != line->unitPricePence())
            basket.priceWas.insert(key, *earlier);
    }
    basket.options = objectOrEmpty(basketPart(record, "options", false));
    const Json& address = basketPart(record, "address", false);
    basket.address = address.is_object() ? address : topLevelAddress(record);
    return basket;
}

Json localEntry(const QString& placeId, const Basket* basket, bool merge, const Json& previous,
                qint64 nowMs) {
    // A null basket still yields a full entry with no items and type "Collection". Being dirty, it
    // records the removal as a change like any other.
    Json entry{{"place_id", placeId.toStdString()},
               {"type", basket ? orderTypeLabel(basket->orderType).toStdString() : "Collection"},
               {"items", basket ? basket->sentItems() : Json::array()},
               {"updated_at", isoText(nowMs).toStdString()},
               {"dirty", true}};
    if (merge)
        entry["merge"] = true;
    entry["options"] = basket ? basket->options : Json::object();
    if (basket) {
        const Json& kept = member(previous, "place");
        entry["place"] = kept.is_object() ? kept : basket->place->toJson();
        // Only address fields go to the top level: one named like an entry key would overwrite it.
        for (const auto& [key, value] : basket->address.items()) {
            if (!entry.contains(key))
                entry[key] = value;
        }
    }
    return entry;
}

} // namespace brenvik::market::basket_entries
