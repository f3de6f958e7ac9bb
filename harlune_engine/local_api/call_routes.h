#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

namespace harlune {

class CallEnd;
class EngineRoutes;
class LiveCalls;

// What the call routes work on; each must outlive the routes.
struct CallRouteServices {
    LiveCalls* live = nullptr;
    CallEnd* end = nullptr;
    // An activity-log line by the signed-in user or "System".
    std::function<QCoro::Task<void>(QString what)> log{};
};

// The voice agent's call routes: "/api/call-slot", "/api/call-slot-release", "/api/call-state",
// "/api/call-text" and "/api/call-ended".
void addCallRoutes(EngineRoutes& routes, CallRouteServices services);

} // namespace harlune
