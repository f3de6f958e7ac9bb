/*
 * Registers two handlers that keep the voice agent's request open until it is known what becomes
 * of the call. One waits for the outcome of a room's ring and may add a greeting; the other waits
 * for the caller to be passed on. Both send back the JSON they receive from the engine.
 */
#include "harlune_engine/local_api/ring_routes.h"

#include "harlune_engine/engine/call_passing.h"
#include "harlune_engine/engine/ringing.h"
#include "harlune_engine/local_api/engine_routes.h"

#include <chrono>

namespace harlune {

namespace {

using platform::http::Request;
using platform::http::Response;

// Longer than the longest ring (120 s), so a ring always settles first.
constexpr std::chrono::seconds kAnswerWait{135};

} // namespace

void addRingRoutes(EngineRoutes& routes, RingRouteServices services) {
    Ringing* ringing = services.ringing;
    CallPassing* passing = services.passing;
    auto messageMode = services.messageMode;

    routes.add(QStringLiteral("/api/call-answer"),
               [ringing, messageMode](Request request) -> QCoro::Task<Response> {
                   const QString room = request.queryValue(QStringLiteral("room"));
                   const QString lang = request.queryValue(QStringLiteral("lang"));
                   Json answer = co_await ringing->outcome(room, kAnswerWait);
                   // Other outcomes, or an answer without "go", are returned unchanged.
                   if (answer.value("go", Json()) == Json("message") && messageMode) {
                       // Awaited before answering, so the room is already limited to taking a
                       // message when the voice agent gets the greeting.
                       const QString greeting = co_await messageMode(room, lang);
                       answer["greeting"] = platform::toStdString(greeting);
                   }
                   co_return EngineRoutes::json(answer);
               });

    routes.add(QStringLiteral("/api/connect"), [passing](Request request) -> QCoro::Task<Response> {
        const Json answer = co_await passing->connectCall(request.queryValue(QStringLiteral("room")));
        co_return EngineRoutes::json(answer);
    });
}

} // namespace harlune
