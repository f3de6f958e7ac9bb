/*
 * Builds a TableReceipt from the claim answer's JSON. Wrongly typed texts and a malformed
 * gratuities value throw, so the whole receipt fails, while unusable items or times are left out
 * and the rest is kept. Absent fields become either an empty optional or a default, depending on
 * the field.
 */
#include "brenvik_app/src/market/table_receipt.h"

#include "brenvik_wire/wire_fields.h"
#include "brenvik_wire/wire_type_error.h"

namespace brenvik::market {

namespace {

// Null gives no value, which lets the caller choose between keeping that apart from an empty text
// and using value_or(). Any other type that is not a string throws with the key's name.
std::optional<QString> tableReceiptText(const Json& object, const char* key) {
    const Json& value = wire_fields::at(object, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw WireTypeError(QString::fromUtf8(key), QStringLiteral("a text"));
    return QString::fromStdString(value.get<std::string>());
}

TableReceipt::Item tableReceiptItem(const Json& object) {
    TableReceipt::Item item;
    item.name = wire_fields::text(wire_fields::at(object, "name"));
    // The defaults differ on purpose of meaning: an item without a quantity counts once, one
    // without a price costs 0.
    item.qty = wire_fields::integerOr(object, "qty", 1);
    item.pricePence = wire_fields::integerOr(object, "price_pence", 0);
    return item;
}

} // namespace

TableReceipt TableReceipt::fromJson(const Json& object) {
    if (!object.is_object())
        throw WireTypeError(QStringLiteral("receipt"), QStringLiteral("an object"));
    TableReceipt receipt;
    receipt.id = wire_fields::text(wire_fields::at(object, "id"));
    receipt.placeName = tableReceiptText(object, "place_name").value_or(QString());
    receipt.placeId = tableReceiptText(object, "place_id");
    receipt.restaurantVatNumber = tableReceiptText(object, "restaurant_vat_number");
    receipt.table = tableReceiptText(object, "table").value_or(QString());
    receipt.orderRef = tableReceiptText(object, "order_ref").value_or(QString());
    const Json& items = wire_fields::at(object, "items");
    // Anything but an array leaves the items empty, and elements that are not objects are skipped
    // without failing the receipt.
    if (items.is_array()) {
        for (const Json& element : items) {
            if (element.is_object())
                receipt.items.push_back(tableReceiptItem(element));
        }
    }
    // A missing total stays empty and so differs from a total of 0.
    receipt.totalPence = wire_fields::integerOrNone(object, "total_pence");
    receipt.currency = tableReceiptText(object, "currency").value_or(QStringLiteral("gbp"));
    // Comparing JSON values needs no type check: null, a number or another text gives false
    // without throwing.
    receipt.paidByCard = wire_fields::at(object, "pay") == Json("card");
    const Json& gratuities = wire_fields::at(object, "gratuities");
    if (!gratuities.is_null()) {
        if (!gratuities.is_object())
            throw WireTypeError(QStringLiteral("gratuities"), QStringLiteral("an object"));
        // The object's presence is kept even if its three amounts are empty, unlike a null value,
        // which leaves gratuities unset.
        receipt.gratuities = Gratuities{wire_fields::integerOrNone(gratuities, "staff_tip_pence"),
                                        wire_fields::integerOrNone(gratuities, "service_charge_pence"),
                                        wire_fields::integerOrNone(gratuities, "refunded_pence")};
    }
    const Json& created = wire_fields::at(object, "created_at");
    if (created.is_string()) {
        const QDateTime time =
            QDateTime::fromString(QString::fromStdString(created.get<std::string>()), Qt::ISODateWithMs);
        // A text that does not parse as an ISO time leaves createdAt unset.
        if (time.isValid())
            receipt.createdAt = time.toLocalTime();
    }
    return receipt;
}

} // namespace brenvik::market
