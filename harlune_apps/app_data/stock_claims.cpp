/*
 * Works out how much counted stock a record holds, and finds the fields of a table that tell stock
 * and availability. StockClaims::of picks the order lines whose linked table has a quantity field
 * and sums them through add, so that two versions of a record can be compared item by item. The
 * StockFields functions recognise fields by type and by patterns on their ids, labels or options,
 * and return pointers into the given table, valid only as long as its fields are.
 */
#include "harlune_apps/app_data/stock_claims.h"

#include "harlune_apps/app_data/order_roles.h"
#include "harlune_model/apps/spec_queries.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace harlune {

namespace {

// Finds the pattern anywhere in the text, so a pattern meant for a whole id needs its own anchors.
bool matches(const QRegularExpression& pattern, const std::string& text) {
    return pattern.match(QString::fromStdString(text)).hasMatch();
}

} // namespace

StockClaims StockClaims::of(const AppSpec& spec, const TableSpec& table, const Json& record) {
    // Word stems, so that "Cancelled", "Declined" and "Refunded" all match. Moving a record into
    // such a status empties its claims, which makes checkStock give its stock back; moving it out
    // claims the stock again.
    static const QRegularExpression ended(QStringLiteral("cancel|declin|reject|refund"),
                                          QRegularExpression::CaseInsensitiveOption);
    StockClaims claims;
    if (!record.is_object() || record.empty())
        return claims;
    if (const FieldSpec* status = SpecQueries::statusField(table)) {
        if (ended.match(platform::fields::textForm(platform::fields::member(record, status->id.c_str())))
                .hasMatch())
            return claims;
    }
    for (const FieldSpec* field : OrderRoles::orderLinesFields(table)) {
        const TableSpec* items = field->link ? spec.table(*field->link) : nullptr;
        if (!items || !StockFields::quantityField(*items))
            continue;
        const Json& lines = platform::fields::member(record, field->id.c_str());
        if (!lines.is_array())
            continue;
        for (const Json& line : lines) {
            // Lines without a readable id are skipped. Negative quantities become 0, which keeps
            // claims from ever being negative here; checkStock relies on that when it subtracts
            // them.
            if (const std::optional<qint64> id = OrderRoles::lineId(line))
                claims.add(QString::fromStdString(items->id), *id,
                           std::max<qint64>(0, OrderRoles::lineQty(line)));
        }
    }
    return claims;
}

// Repeated items add up: lines of 2 and 3 for the same item claim 5. Linear searches over vectors
// keep the order of first mention, which a sorted map would lose. The quantity must not be
// negative, since an overflow in either direction ends at the maximum.
void StockClaims::add(const QString& table, qint64 item, qint64 quantity) {
    auto found = std::find_if(_tables.begin(), _tables.end(), [&](const Table& t) { return t.id == table; });
    // The insertion may move the vector's storage, so the iterator is taken anew from its result.
    if (found == _tables.end())
        found = _tables.insert(_tables.end(), Table{table, {}});
    auto entry = std::find_if(found->items.begin(), found->items.end(),
                              [item](const auto& claimed) { return claimed.first == item; });
    if (entry == found->items.end()) {
        found->items.emplace_back(item, quantity);
        return;
    }
    // Held at the top of the range: a thousand lines of huge quantities must not wrap round.
    if (__builtin_add_overflow(entry->second, quantity, &entry->second))
        entry->second = std::numeric_limits<qint64>::max();
}

qint64 StockClaims::quantity(const QString& table, qint64 item) const {
    for (const Table& t : _tables) {
        if (t.id != table)
            continue;
        for (const auto& [id, quantity] : t.items)
            if (id == item)
                return quantity;
    }
    return 0;
}

QStringList StockClaims::tables() const {
    QStringList ids;
    for (const Table& t : _tables)
        ids.append(t.id);
    return ids;
}

std::vector<qint64> StockClaims::items(const QString& table) const {
    std::vector<qint64> ids;
    for (const Table& t : _tables)
        if (t.id == table)
            for (const auto& claimed : t.items)
                ids.push_back(claimed.first);
    return ids;
}

namespace StockFields {

// The pattern covers the whole id and minds its case, so "stock_notes" does not count. Table order
// decides between several fits: "stock_level" placed before "stock" wins.
const FieldSpec* quantityField(const TableSpec& table) {
    static const QRegularExpression ids(
        QStringLiteral("^(stock|stock_qty|stock_level|qty_in_stock|quantity_in_stock|in_stock_qty)$"));
    for (const FieldSpec& field : table.fields)
        if (field.type == "number" && matches(ids, field.id))
            return &field;
    return nullptr;
}

namespace {

// The first yes/no field whose id (and label, with `withLabel`) the pattern finds.
const FieldSpec* firstYesNo(const TableSpec& table, const QRegularExpression& words, bool withLabel = false) {
    // With the label, both are searched as one text: id "live" and label "Available now" become
    // "live Available now".
    for (const FieldSpec& field : table.fields)
        if (field.type == "yesno" && matches(words, withLabel ? field.id + " " + field.label : field.id))
            return &field;
    return nullptr;
}

} // namespace

// Looks at the id alone, so writeStock does not switch off a field that speaks of stock only in
// its label.
const FieldSpec* flagField(const TableSpec& table) {
    static const QRegularExpression stock(QStringLiteral("stock"), QRegularExpression::CaseInsensitiveOption);
    return firstYesNo(table, stock);
}

// Can pick another field than flagField: with "available" placed before "in_stock", this returns
// the first and flagField the second.
const FieldSpec* inStockFlag(const TableSpec& table) {
    static const QRegularExpression words(QStringLiteral("stock|available|availab"),
                                          QRegularExpression::CaseInsensitiveOption);
    return firstYesNo(table, words, true);
}

// Reads the opposite way to the stock flag: here true is what makes checkAvailable refuse.
const FieldSpec* soldFlag(const TableSpec& table) {
    static const QRegularExpression sold(QStringLiteral("sold"), QRegularExpression::CaseInsensitiveOption);
    return firstYesNo(table, sold);
}

// The whole text must match, so "Sold" is gone but "Unsold" and "Sold out" are not. The \z, unlike
// $, does not accept a trailing line break either.
bool isGone(const QString& status) {
    static const QRegularExpression gone(QStringLiteral("^(sold|let|sold stc|let agreed)\\z"),
                                         QRegularExpression::CaseInsensitiveOption);
    return gone.match(status).hasMatch();
}

// One gone option is enough: a status of For sale, Under offer and Sold qualifies, one of New and
// Done does not. Fields only the manager sees are passed over.
const FieldSpec* goneStatus(const TableSpec& table) {
    for (const FieldSpec& field : table.fields) {
        if (field.type != "choice" || field.id != "status" || field.managerOnly)
            continue;
        if (std::any_of(field.options.begin(), field.options.end(),
                        [](const std::string& option) { return isGone(QString::fromStdString(option)); }))
            return &field;
    }
    return nullptr;
}

} // namespace StockFields

} // namespace harlune
