/*
 * Does the follow-up work after a record has been saved: it queues prints for a new order and
 * passes a new delivery to geocoding. Both functions compare the record's table with the one the
 * layout names for that purpose and do nothing when it differs.
 */
#include "harlune_apps/app_server/new_record_notice.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/deliveries/delivery_services.h"
#include "harlune_apps/deliveries/delivery_shape.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_apps/print/print_queue.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

namespace harlune {

namespace {
Q_LOGGING_CATEGORY(lcNewRecordNotice, "harlune.apps.server.notice")
} // namespace

// The table comes by value because the coroutine may outlast the caller's copy; data is a
// reference and has to live until it completes.
QCoro::Task<void> announceNew(TableSpec table, qint64 id, AppData& data) {
    const QString tableId = platform::toQString(table.id);
    const std::optional<Json> record = co_await data.row(tableId, id, true);
    if (!record)
        co_return;
    // Looked up after the first wait and not used past the next, so a layout change in between
    // cannot leave it dangling.
    const TableSpec* orders = StaffAccess(data.spec()).ordersTable();
    if (!orders || orders->id != table.id)
        co_return;
    // The order is saved whatever happens here: a print that cannot be queued must not turn its answer
    // into a failure the guest would retry.
    try {
        PrintQueue queue(data);
        co_await queue.autoPrint(tableId, id);
    } catch (const std::exception& error) {
        qCWarning(lcNewRecordNotice).noquote() << "The automatic prints of order" << id << "of app"
                                               << data.appId() << "were not queued:" << error.what();
    }
}

void queueLocate(DeliveryServices* services, const AppData& live, AppData& data, const QString& table,
                 qint64 id) {
    // Compares addresses, not contents: a preview's copy is another object even when its data is
    // equal.
    if (!services || &data != &live)
        return;
    const std::optional<DeliveryShape> shape = DeliveryShape::of(data.spec());
    if (!shape || shape->tableId() != table)
        return;
    QCoro::Task<void> queued = services->enqueue(data, QList<qint64>{id});
    // The task is handed over here, so this function returns before the geocoding queue has
    // finished with it.
    platform::startGuarded(nullptr, std::move(queued));
}

} // namespace harlune
