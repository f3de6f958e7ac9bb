/*
 * Decides which field of a table plays which part in an order, such as price, sale price, size or
 * total, from field types, flags and parts of ids, and reads the matching values from records. The
 * finders go through the fields in table order and return the first match, or null, as a pointer
 * into the table passed in, so that table must outlive the result. The readers turn missing or
 * unusable values into none or a default instead of throwing.
 */
#include "harlune_apps/app_data/order_roles.h"

#include "platform/json/json_fields.h"

#include <QRegularExpression>

#include <cmath>

namespace harlune::OrderRoles {

namespace {

constexpr double kLargestAmount = 1e12;

bool contains(const std::string& id, std::string_view part) {
    return id.find(part) != std::string::npos;
}

// Case-sensitive, anywhere in the id.
bool namesSale(const std::string& id) {
    return contains(id, "sale") || contains(id, "offer") || contains(id, "special") ||
           contains(id, "discount");
}

bool isMoney(const FieldSpec& field) {
    return field.type == "money";
}

// Returns a reference, so the null for a missing field or value has to be static.
const Json& valueOf(const Json& record, const FieldSpec* field) {
    static const Json none;
    if (!field || !record.is_object())
        return none;
    const auto found = record.find(field->id);
    return found == record.end() ? none : *found;
}

} // namespace

const FieldSpec* priceField(const TableSpec& table) {
    // With "offer_price" before "price", this pass picks "price". The second pass accepts any
    // money field, so a table holding only "offer_price" still has a price.
    for (const FieldSpec& field : table.fields)
        if (isMoney(field) && !field.managerOnly && !namesSale(field.id))
            return &field;
    for (const FieldSpec& field : table.fields)
        if (isMoney(field))
            return &field;
    return nullptr;
}

const FieldSpec* salePriceField(const TableSpec& table) {
    const FieldSpec* price = priceField(table);
    // The field already taken as the price is excluded, so a lone "offer_price" is not counted as
    // its own sale price.
    for (const FieldSpec& field : table.fields)
        if (isMoney(field) && &field != price && namesSale(field.id))
            return &field;
    return nullptr;
}

const FieldSpec* largePriceField(const TableSpec& table) {
    for (const FieldSpec& field : table.fields)
        if (isMoney(field) && contains(field.id, "large"))
            return &field;
    return nullptr;
}

bool hasPrices(const TableSpec& table) {
    return priceField(table) != nullptr;
}

std::vector<const FieldSpec*> orderLinesFields(const TableSpec& table) {
    std::vector<const FieldSpec*> fields;
    for (const FieldSpec& field : table.fields)
        if (field.type == "links" && field.qty)
            fields.push_back(&field);
    return fields;
}

const FieldSpec* sizeField(const TableSpec& table) {
    for (const FieldSpec& field : table.fields)
        if (field.type == "choice" && contains(field.id, "size"))
            return &field;
    return nullptr;
}

const FieldSpec* totalField(const TableSpec& table) {
    // The id must match exactly and the field must be manager-only; a "total" open to others is
    // not taken.
    for (const FieldSpec& field : table.fields)
        if (isMoney(field) && field.managerOnly && (field.id == "total" || field.id == "order_total"))
            return &field;
    return nullptr;
}

bool isDelivery(const TableSpec& table, const Json& record) {
    // Anchored at the start: "Delivery" matches, "No delivery" does not.
    static const QRegularExpression deliver(QStringLiteral("^deliver"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const FieldSpec& field : table.fields) {
        if (field.type != "choice" || field.managerOnly)
            continue;
        if (deliver.match(platform::fields::textForm(valueOf(record, &field))).hasMatch())
            return true;
    }
    return false;
}

bool saysLarge(const TableSpec& table, const Json& record) {
    const FieldSpec* size = sizeField(table);
    return size && platform::fields::textForm(valueOf(record, size)).contains(u"large", Qt::CaseInsensitive);
}

std::optional<double> amountOf(const Json& value) {
    // A number held as text, such as "12.50", is not an amount.
    if (!value.is_number())
        return std::nullopt;
    const double amount = value.get<double>();
    // Beyond a trillion an amount is no price anyone charges; keeping sums exact needs a bound anyway.
    if (!std::isfinite(amount) || std::abs(amount) > kLargestAmount)
        return std::nullopt;
    return amount;
}

std::optional<double> unitPrice(const TableSpec& items, const Json& item) {
    const std::optional<double> price = amountOf(valueOf(item, priceField(items)));
    const std::optional<double> sale = amountOf(valueOf(item, salePriceField(items)));
    // A price of 10 with a sale price of 8 gives 8; a sale price of 12 or 0 leaves 10.
    if (sale && *sale > 0 && (!price || *sale < *price))
        return sale;
    return price;
}

std::optional<qint64> lineId(const Json& line) {
    const Json& id = platform::fields::member(line, "id");
    // A floating-point 7.0 is refused as well, since the test looks at the stored type.
    if (!id.is_number_integer())
        return std::nullopt;
    return platform::fields::truncatedInteger(id);
}

qint64 lineQty(const Json& line) {
    const Json& qty = platform::fields::member(line, "qty");
    // Negative quantities pass through here; the pricing code raises them to 0.
    if (!qty.is_number())
        return 1;
    return platform::fields::truncatedInteger(qty);
}

double discountOf(const Json& record) {
    const Json* offer = &platform::fields::member(record, "_offer");
    // "offer" is read only when "_offer" is null; an "_offer" without a usable discount gives 0.
    // 250 pence become 2.5.
    if (offer->is_null())
        offer = &platform::fields::member(record, "offer");
    const std::optional<double> pence = amountOf(platform::fields::member(*offer, "discount_pence"));
    return pence && *pence > 0 ? *pence / 100 : 0;
}

double siteNumber(const AppSpec& spec, std::string_view key) {
    static const QRegularExpression strays(QStringLiteral("[^0-9.]"));
    const std::string* value = spec.siteValue(key);
    if (!value)
        return 0;
    // "£2.50" becomes 2.50 and "1,200" becomes 1200. The minus sign is removed too, so the result
    // is not negative, and text left with two dots does not parse and gives 0.
    const QString digits = QString::fromStdString(*value).remove(strays);
    bool ok = false;
    const double number = digits.toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0;
}

} // namespace harlune::OrderRoles
