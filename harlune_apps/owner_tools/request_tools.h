#pragma once

#include "harlune_apps/app_server/app_tool.h"
#include "harlune_apps/owner_tools/owner_tools.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <utility>
#include <vector>

namespace harlune {

class AppServer;
class Deliveries;

// The owner's tools for the day's flow of orders: requests waiting to be accepted and the open
// deliveries with their drivers. They act at once, without the owner's yes.
class RequestTools {
public:
    static AppTool deliveriesBoardTool(AppServer& server);
    static AppTool deliveriesAssignTool(AppServer& server);
    static AppTool deliveriesBestOrderTool(AppServer& server);
    static AppTool requestsWaitingTool(AppServer& server);
    static AppTool requestsDecideTool(AppServer& server);

    static QCoro::Task<QString> deliveriesBoard(OwnerCall call);
    static QCoro::Task<QString> deliveriesAssign(OwnerCall call);
    static QCoro::Task<QString> deliveriesBestOrder(OwnerCall call);
    static QCoro::Task<QString> requestsWaiting(OwnerCall call);
    static QCoro::Task<QString> requestsDecide(OwnerCall call);

    // The driver id of the name as the owner gave it: exact id or name first, then a part of the name
    // or a loose match; AppDataError when none or several match.
    static QCoro::Task<QString> findDriver(AppServer& server, QString given);
    // The records of the orders and then the bookings table whose acceptance waits, with their table id.
    static QCoro::Task<std::vector<std::pair<Json, QString>>> waitingRequests(AppServer& server);
};

} // namespace harlune
