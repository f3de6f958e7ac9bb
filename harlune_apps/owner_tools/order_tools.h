#pragma once

#include "harlune_apps/app_server/app_tool.h"
#include "harlune_apps/owner_tools/owner_tools.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace harlune {

class AppServer;

// The owner's tools for single orders and for deleting records in bulk. Each builder assumes the
// catalogue's condition for its tool holds.
class OrderTools {
public:
    static AppTool ordersFindTool(AppServer& server);
    static AppTool ordersPrintTool(AppServer& server);
    static AppTool deleteRecordsTool(AppServer& server);

    static QCoro::Task<QString> ordersFind(OwnerCall call);
    static QCoro::Task<QString> ordersPrint(OwnerCall call);
    static QCoro::Task<QString> deleteRecords(OwnerCall call);

    // The order (manager view) the arguments name by "id", else by "order" or "number" of the day on
    // "day"; AppDataError with the sentence for the owner otherwise.
    static QCoro::Task<Json> findOrder(AppServer& server, Json args);
    // "orders" with an orders table, "bookings" with a bookings table, and "calls".
    static QStringList deletableLists(const AppServer& server);

    static bool hasOrders(const AppServer& server);
    static bool hasPrinters(const AppServer& server);
};

} // namespace harlune
