/*
 * Reads the JSON kept in an order's row and updates its "_pay" map. markAwaiting() gets the map
 * from payOf(), which gets the row from rowData(), and then hands the whole changed map to
 * SitePay::update(). Nothing is kept between calls, so each one asks the row store again.
 */
#include "harlune_apps/app_server/order_pay_state.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/site_pay.h"
#include "platform/json/json_fields.h"

namespace harlune {

QCoro::Task<void> OrderPayState::markAwaiting(AppData& data, QString table, qint64 id) {
    // `table` is copied here because the update at the end still needs it.
    Json pay = co_await payOf(data, table, id);
    const Json& state = platform::fields::member(pay, "state");
    if (state.is_string() && state.get_ref<const std::string&>() == "paid")
        co_return;
    pay["state"] = "awaiting";
    pay["at"] = platform::toStdString(nowStamp(data));
    co_await SitePay::update(data, std::move(table), id, std::move(pay));
}

QCoro::Task<Json> OrderPayState::payOf(AppData& data, QString table, qint64 id) {
    const std::optional<Json> stored = co_await rowData(data, std::move(table), id);
    if (!stored)
        co_return Json::object();
    const Json& pay = platform::fields::member(*stored, "_pay");
    co_return pay.is_object() ? pay : Json::object();
}

QCoro::Task<std::optional<Json>> OrderPayState::rowData(AppData& data, QString table, qint64 id) {
    RowQuery query{.table = std::move(table), .id = id, .limit = 1};
    const QList<DbRow> found = co_await data.rowStore().query(data.appId(), std::move(query));
    if (found.isEmpty())
        co_return std::nullopt;
    std::optional<Json> stored = platform::parseJson(found.first().text(QStringLiteral("data")));
    // A row whose text is not a JSON object counts as a record with no keys, so that none keeps a
    // single meaning: no row was found.
    if (!stored || !stored->is_object())
        co_return Json::object();
    co_return stored;
}

QString OrderPayState::nowStamp(const AppData& data) {
    return data.localStamp();
}

} // namespace harlune
