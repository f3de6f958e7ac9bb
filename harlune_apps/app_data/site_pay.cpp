/*
 * Finds the order table whose layout lets a site take card payments, and reads and replaces the
 * payment object kept inside each order's JSON. The SitePay helpers work on the layout or the
 * stored JSON alone, while update goes through the app's lock and a row store transaction.
 * AppData::payOnCollection builds on them: it checks that the payment is still open, prepares the
 * new "_pay" object, hands it to update and then logs the change.
 */
#include "harlune_apps/app_data/site_pay.h"

#include "harlune_apps/app_data/app_data.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"

#include <algorithm>

namespace harlune {

namespace {

bool hasOrderLines(const TableSpec& table) {
    return std::any_of(table.fields.begin(), table.fields.end(),
                       [](const FieldSpec& field) { return field.type == "links" && field.qty; });
}

// The string test comes first because get_ref throws on another type; a state stored as a number
// or null is simply no match.
bool stateIs(const Json& stored, const char* key, const char* state) {
    const Json& value = platform::fields::member(platform::fields::member(stored, key), "state");
    return value.is_string() && value.get_ref<const std::string&>() == state;
}

} // namespace

const TableSpec* SitePay::of(const AppSpec& spec) {
    for (const TableSpec& table : spec.tables)
        if (!table.single && table.access.add && hasOrderLines(table) && paymentField(table))
            return &table;
    return nullptr;
}

const FieldSpec* SitePay::paymentField(const TableSpec& table) {
    for (const FieldSpec& field : table.fields)
        if (field.type == "money" && field.managerOnly && (field.id == "total" || field.id == "order_total"))
            return &field;
    return nullptr;
}

const std::vector<QString>& SitePay::states() {
    static const std::vector<QString> all{QStringLiteral("awaiting"),      QStringLiteral("expired"),
                                          QStringLiteral("later"),         QStringLiteral("texted"),
                                          QStringLiteral("authorized"),    QStringLiteral("paid"),
                                          QStringLiteral("part_refunded"), QStringLiteral("refunded"),
                                          QStringLiteral("disputed"),      QStringLiteral("released")};
    return all;
}

bool SitePay::pending(const Json& stored) {
    return stateIs(stored, "_pay", "awaiting") || stateIs(stored, "_accept", "payment");
}

QCoro::Task<void> SitePay::update(AppData& data, QString table, qint64 id, Json pay, const LockHold* held) {
    // The record is read in the transaction that writes it, so a change made meanwhile is kept.
    auto inTransaction = [&](RowStore& store) -> QCoro::Task<void> {
        RowQuery query{.table = table, .id = id, .limit = 1};
        const QList<DbRow> found = co_await store.query(data.appId(), std::move(query));
        if (found.isEmpty())
            co_return;
        Json stored =
            platform::parseJson(found.first().text(QStringLiteral("data"))).value_or(Json::object());
        // Valid JSON of another kind, such as a number or an array, would make the assignment by
        // key below throw, so it is replaced by an empty object too.
        if (!stored.is_object())
            stored = Json::object();
        // The key is replaced as a whole, so `pay` must already carry whatever of the old "_pay"
        // is to stay.
        stored["_pay"] = pay;
        QString text = platform::toQString(stored.dump());
        RowUpdate options{.table = table, .updatedAt = data.clock().nowMs()};
        co_await store.update(data.appId(), id, std::move(text), std::move(options));
    };
    auto work = [&](const LockHold&) -> QCoro::Task<void> {
        co_await data.rowStore().transaction(inTransaction);
    };
    co_await data.locked(std::move(work), held);
}

QCoro::Task<bool> AppData::payOnCollection(QString table, qint64 id, bool cardOnly) {
    if (_spec.payOnline(cardOnly) != "yes")
        co_return false;
    const TableSpec& spec = tableOf(table);
    const std::optional<DbRow> found = co_await readRow(spec, id, false);
    if (!found)
        co_return false;
    const Json stored = platform::parseJson(found->text(QStringLiteral("data"))).value_or(Json::object());
    const Json& current = platform::fields::member(stored, "_pay");
    // Starting from the stored object keeps its other keys through the update, which merges
    // nothing.
    Json pay = current.is_object() ? current : Json::object();
    // Just these two states may turn into "later". An order that is already "paid" gives false and
    // stays as it is, and so does a second call, which finds "later".
    if (!stateIs(stored, "_pay", "awaiting") && !stateIs(stored, "_pay", "expired"))
        co_return false;
    pay["state"] = "later";
    pay["at"] = platform::toStdString(localStamp());
    co_await SitePay::update(*this, table, id, std::move(pay));
    Json entry = Json::object();
    entry["payment"] = "To pay on collection";
    entry["by"] = "Customer";
    entry["role"] = "website";
    co_await addLog(table, id, std::move(entry));
    co_return true;
}

} // namespace harlune
