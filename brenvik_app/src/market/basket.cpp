/*
 * Holds one place's basket lines and turns them into the items sent to the service, a comparison
 * text and the record kept on the device. Lines are matched by key, so adding the same dish, size,
 * options and note again raises a quantity instead of making a second line. A stored record is
 * read back through addIfValid, which prices a dish before adding it, so sentItems and shapeText
 * can price what was restored.
 */
#include "brenvik_app/src/market/basket.h"

#include "brenvik_app/src/market/market_json_reading.h"
#include "platform/json/record_error.h"

namespace brenvik::market {

namespace {

// The keys of a problem record that go back to the service.
constexpr const char* kBasketProblemSentKeys[] = {
    "id", "qty", "size", "options", "ai_added", "confirm_in_app", "checked_in_app"};

constexpr qint64 kBasketStoredMaxQty = 99;

// A null value passes, so a record without the key still reads; a value of the wrong kind throws,
// which keeps a damaged record from passing for an empty basket.
const Json& basketContainer(const Json& object, const char* key, bool list) {
    const Json& value = member(object, key);
    if (!value.is_null() && (list ? !value.is_array() : !value.is_object()))
        throw platform::RecordError(QStringLiteral("The stored basket is not readable."));
    return value;
}

} // namespace

Basket::Basket(PlacePtr placeOf)
    : place(std::move(placeOf)) {
    // A null argument becomes an empty Place, because placeId() dereferences the pointer without a
    // check.
    if (!place)
        place = std::make_shared<const Place>();
}

void Basket::add(const MenuItem& item, bool large, qint64 qty, QStringList optionIds, QString note) {
    BasketLine made(item, large, std::move(optionIds), std::move(note), qty);
    // The new line is built first because its constructor makes the key. With 2 in the basket,
    // adding 3 of the same leaves one line of 5, and that line keeps its flags.
    if (BasketLine* same = line(made.key())) {
        same->qty = addQuantities(same->qty, qty);
        return;
    }
    lines.push_back(std::move(made));
}

// The pointer goes into the vector, so it is valid only until lines grows or shrinks.
BasketLine* Basket::line(const QString& key) {
    for (BasketLine& candidate : lines) {
        if (candidate.key() == key)
            return &candidate;
    }
    return nullptr;
}

Json Basket::sentItems() const {
    Json items = Json::array();
    for (const BasketLine& entry : lines) {
        Json record = entry.toJson();
        // The price is added here and not in toJson, so the stored record carries none and a
        // restored line is priced from its dish again.
        record["price_pence"] = entry.unitPricePence();
        items.push_back(std::move(record));
    }
    for (const Json& problem : problems) {
        Json sent = Json::object();
        for (const char* key : kBasketProblemSentKeys) {
            const Json& value = member(problem, key);
            if (!value.is_null())
                sent[key] = value;
        }
        items.push_back(std::move(sent));
    }
    return items;
}

// BasketSync compares this text with the last one it saw for the place. Prices are part of it, so
// a changed unit price counts as a change, while a problem record's "name" and "problem" do not.
// It throws as sentItems does.
QString Basket::shapeText() const {
    const Json shape{{"type", orderTypeLabel(orderType).toStdString()},
                     {"items", sentItems()},
                     {"address", address},
                     {"options", options}};
    return QString::fromStdString(shape.dump());
}

Json Basket::toJson() const {
    Json stored = Json::array();
    for (const BasketLine& entry : lines)
        stored.push_back(entry.toJson());
    return Json{{"place", place->toJson()},
                {"type", orderTypeLabel(orderType).toStdString()},
                {"address", address},
                {"options", options},
                {"lines", std::move(stored)}};
}

// Dishes are looked up in the place stored with the basket, so no service is needed. A bad line is
// skipped alone, but a bad container gives up the whole basket.
Basket Basket::fromJson(const Json& object, const platform::Clock& clock) {
    if (!object.is_object())
        throw platform::RecordError(QStringLiteral("The stored basket is not readable."));
    Basket basket(
        std::make_shared<const Place>(Place::fromJson(objectOrEmpty(member(object, "place")), clock)));
    const Json& type = member(object, "type");
    basket.orderType = type.is_string() ? orderTypeFromLabel(textOf(type)) : OrderType::collection;
    for (const Json& stored : listOrEmpty(basketContainer(object, "lines", true))) {
        if (!stored.is_object())
            continue;
        const MenuItem* dish = findDish(*basket.place, idText(member(stored, "id")));
        const Json& qty = member(stored, "qty");
        // The integer check must come before get, and the range is checked per stored line: 0 and
        // 100 are skipped, 1 and 99 are kept. Two stored lines with the same key still add up, so
        // 60 and 60 give 120.
        if (!dish || !qty.is_number_integer() || qty.get<qint64>() < 1 ||
            qty.get<qint64>() > kBasketStoredMaxQty)
            continue;
        QStringList optionIds;
        for (const Json& option : listOrEmpty(member(stored, "options")))
            optionIds.append(textOf(option));
        const Json& note = member(stored, "note");
        const QString noteText = note.is_string() ? textOf(note) : QString();
        const bool large = member(stored, "size") == "large";
        if (!addIfValid(basket, *dish, large, optionIds, qty.get<qint64>(), noteText))
            continue;
        // The flags belong to the line, so a line the service added or asked about stays marked.
        BasketLine* restored = basket.line(BasketLine(*dish, large, optionIds, noteText).key());
        // The lookup finds the line just added, since the same constructor sorted the options and
        // cleaned the note for both keys. If stored lines share a key, the flags of the last one
        // stay.
        restored->aiAdded = strictFlag(member(stored, "ai_added"));
        restored->confirmInApp = strictFlag(member(stored, "confirm_in_app"));
        restored->checkedInApp = strictFlag(member(stored, "checked_in_app"));
    }
    basket.address = objectOrEmpty(basketContainer(object, "address", false));
    basket.options = objectOrEmpty(basketContainer(object, "options", false));
    return basket;
}

bool addIfValid(Basket& basket, const MenuItem& item, bool large, QStringList options, qint64 qty,
                QString note) {
    // The trial line leaves out note and quantity, which do not affect the price. It copies the
    // options, because add still needs them below.
    try {
        (void)BasketLine(item, large, options).unitPricePence();
    } catch (const platform::RecordError&) {
        return false;
    }
    basket.add(item, large, qty, std::move(options), std::move(note));
    return true;
}

// The pointer goes into the place's own items, so it must not outlive the place.
const MenuItem* findDish(const Place& place, const QString& id) {
    for (const MenuItem& item : place.items) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

} // namespace brenvik::market
