#pragma once

#include "harlune_model/apps/table_spec.h"

#include <QCoroTask>
#include <QString>

namespace harlune {

class AppData;
class DeliveryServices;

// What follows the save of a new record, shared by every door a record comes in by (website, table,
// staff, tools). Printers are read with PrintQueue::printersOf (harlune_apps/print/print_queue.h).

// Queues the automatic prints of a new order of the site's orders table and completes once they are
// queued; a record that is gone, and records of every other table, get nothing. Printing that is not
// set up, or a failure of the print queue, is logged and never undoes the save.
QCoro::Task<void> announceNew(TableSpec table, qint64 id, AppData& data);

// Hands a new delivery order to the delivery services' geocoding queue without waiting: only with
// services, only for the server's own data (`data` is `live`, never a preview's) and only on the site's
// delivery table.
void queueLocate(DeliveryServices* services, const AppData& live, AppData& data, const QString& table,
                 qint64 id);

} // namespace harlune
