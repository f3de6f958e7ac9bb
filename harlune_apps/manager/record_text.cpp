/*
 * Turns one stored record into text that can be told to a caller. recordText looks up the app's
 * data and the table, fetches the row, copies the allowed keys into a new object and lets
 * OrderFacts word that copy. An unknown app, table or record gives no text instead of an error.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/booking_shape.h"
#include "harlune_apps/app_data/order_facts.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_model/apps/spec_queries.h"
#include "platform/json/json.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace harlune {

QCoro::Task<std::optional<QString>> AppsManager::recordText(qint64 appId, QString tableId, qint64 recordId) {
    std::shared_ptr<AppData> data = dataOf(appId);
    if (!data)
        co_return std::nullopt;
    const AppSpec& spec = data->spec();
    const TableSpec* table = spec.table(platform::toStdString(tableId));
    if (!table)
        co_return std::nullopt;
    const std::optional<Json> record = co_await data->row(tableId, recordId, true);
    if (!record || !record->is_object())
        co_return std::nullopt;

    // Only what a caller may hear: the id, the public fields and the status the business set.
    std::set<std::string> keys{"id", "status"};
    for (const FieldSpec& field : table->fields) {
        if (!field.managerOnly)
            keys.insert(field.id);
    }
    // In a table with a booking's shape the status field is told even when it is marked
    // managerOnly, since the loop above would have left it out.
    if (BookingShape::of(spec, *table)) {
        if (const FieldSpec* status = SpecQueries::statusField(*table))
            keys.insert(status->id);
    }
    Json shown = Json::object();
    for (const auto& [key, value] : record->items()) {
        if (keys.count(key))
            shown[key] = value;
    }
    std::vector<Json> rows{std::move(shown)};
    const QString text = co_await OrderFacts::describeRows(*data, tableId, std::move(rows));
    co_return text;
}

} // namespace harlune
