#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

namespace harlune {

class CallPassing;
class EngineRoutes;
class Ringing;

// What the ring routes work on; each must outlive the routes.
struct RingRouteServices {
    Ringing* ringing = nullptr;
    CallPassing* passing = nullptr;
    // The ring ended in "message": the room only takes a message from now on; gives the greeting for it in
    // the language (empty: the engine's own).
    std::function<QCoro::Task<QString>(QString room, QString lang)> messageMode{};
};

// The voice agent's ring routes: "/api/call-answer" waits for the settled ring of a room, "/api/connect"
// passes the caller to the team member the AI chose.
void addRingRoutes(EngineRoutes& routes, RingRouteServices services);

} // namespace harlune
