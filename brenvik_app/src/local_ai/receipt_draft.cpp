/*
 * Converts receipt drafts and their items to JSON and back, accepting loosely typed input on the
 * way in. Reading goes through small helpers that turn a value into a text, a number or nothing,
 * and the caller then picks the default. The draft's two methods call the item's two methods for
 * the list of items. Writing and reading share no table of keys, so a key renamed in one direction
 * must be renamed in the other as well.
 */
#include "brenvik_app/src/local_ai/receipt_draft.h"

#include "platform/json/json_fields.h"

#include <cmath>

namespace brenvik {

namespace fields = platform::fields;

namespace {

// The value's text form when it is not null and not empty, else nothing.
std::optional<QString> textOrNull(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    QString text = fields::textForm(value);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// A JSON number, or a text that reads as a finite decimal number; nothing otherwise.
std::optional<double> numberOrNull(const Json& value) {
    if (value.is_number())
        return value.get<double>();
    bool ok = false;
    // The whole trimmed text must be a number: " 12 " gives 12, while "12 pounds" gives nothing.
    const double number = fields::trimmed(fields::textForm(value)).toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

Json moneyJson(const std::optional<qint64>& pence) {
    return pence ? Json(*pence) : Json();
}

Json textJson(const QString& text) {
    return platform::toStdString(text);
}

// A number rounded to whole units; nothing when it is not finite or beyond what a 64-bit count holds.
std::optional<qint64> roundedOrNull(const Json& value) {
    // The finite check is repeated because numberOrNull passes a JSON number through untested. The
    // bound lies just under the 64-bit limit of about 9.22e18, beyond which llround has no defined
    // result. Halves go away from zero, so 2.5 gives 3.
    const auto number = numberOrNull(value);
    if (!number || !std::isfinite(*number) || std::fabs(*number) >= 9.2e18)
        return std::nullopt;
    return std::llround(*number);
}

} // namespace

Json ReceiptItem::toJson() const {
    Json json = Json::object();
    json["name"] = textJson(name);
    json["qty"] = qty;
    json["price_pence"] = pricePence;
    json["menu_id"] = menuId;
    return json;
}

ReceiptItem ReceiptItem::fromJson(const Json& value) {
    ReceiptItem item;
    item.name = fields::textForm(fields::member(value, "name"));
    // An unreadable quantity counts as one unit and an unreadable price as 0, so after reading, a
    // price of 0 may also mean that none was known.
    item.qty = roundedOrNull(fields::member(value, "qty")).value_or(1);
    item.pricePence = roundedOrNull(fields::member(value, "price_pence")).value_or(0);
    item.menuId = fields::member(value, "menu_id");
    return item;
}

Json ReceiptDraft::toJson() const {
    Json json = Json::object();
    json["platform"] = textJson(platform);
    json["ref"] = textJson(ref);
    json["name"] = textJson(name);
    json["phone"] = textJson(phone);
    json["type"] = textJson(type);
    json["address"] = textJson(address);
    json["postcode"] = textJson(postcode);
    json["notes"] = textJson(notes);
    json["due"] = due ? textJson(*due) : Json();
    Json itemList = Json::array();
    for (const ReceiptItem& item : items)
        itemList.push_back(item.toJson());
    json["items"] = std::move(itemList);
    // An absent amount is written as null, which keeps it apart from a real 0 when the draft is
    // read back.
    json["total_pence"] = moneyJson(totalPence);
    json["delivery_fee_pence"] = moneyJson(deliveryFeePence);
    json["service_fee_pence"] = moneyJson(serviceFeePence);
    json["discount_pence"] = moneyJson(discountPence);
    Json problemList = Json::array();
    for (const QString& problem : problems)
        problemList.push_back(textJson(problem));
    json["problems"] = std::move(problemList);
    return json;
}

ReceiptDraft ReceiptDraft::fromJson(const Json& value) {
    const auto text = [&](const char* key) { return fields::textForm(fields::member(value, key)); };
    ReceiptDraft draft;
    draft.platform = text("platform");
    draft.ref = text("ref");
    draft.name = text("name");
    draft.phone = text("phone");
    // Only the first letter decides: "collection" and "Collect" both give Collection, and
    // everything else, an empty text included, gives Delivery, the same default as the struct's.
    draft.type = text("type").toLower().startsWith(QLatin1Char('c')) ? QStringLiteral("Collection")
                                                                     : QStringLiteral("Delivery");
    draft.address = text("address");
    draft.postcode = text("postcode");
    draft.notes = text("notes");
    draft.due = textOrNull(fields::member(value, "due"));
    if (const Json& items = fields::member(value, "items"); items.is_array()) {
        // An element that is not an object still yields an item made of defaults, so the number of
        // items stays that of the list.
        for (const Json& element : items)
            draft.items.push_back(ReceiptItem::fromJson(element.is_object() ? element : Json::object()));
    }
    draft.totalPence = roundedOrNull(fields::member(value, "total_pence"));
    draft.deliveryFeePence = roundedOrNull(fields::member(value, "delivery_fee_pence"));
    draft.serviceFeePence = roundedOrNull(fields::member(value, "service_fee_pence"));
    draft.discountPence = roundedOrNull(fields::member(value, "discount_pence"));
    if (const Json& problems = fields::member(value, "problems"); problems.is_array()) {
        for (const Json& problem : problems)
            draft.problems.append(fields::textForm(problem));
    }
    return draft;
}

} // namespace brenvik
