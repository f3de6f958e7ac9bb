/*
 * Registers the handlers through which the voice agent reports a call: it takes a slot, sends
 * state and spoken text while the call runs, and finally has the call stored. The handlers pass
 * the work on to LiveCalls and CallEnd, with the room name tying the requests of one call
 * together. Those that read a body do so first, so a malformed one is refused before anything
 * changes.
 */
#include "harlune_engine/local_api/call_routes.h"

#include "harlune_engine/call_slots/call_slots.h"
#include "harlune_engine/engine/call_end.h"
#include "harlune_engine/engine/live_calls.h"
#include "harlune_engine/local_api/engine_routes.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

namespace harlune {

Q_LOGGING_CATEGORY(lcCallRoutes, "harlune.engine.callroutes")

namespace {

using platform::http::Request;
using platform::http::Response;

QString room(const Request& request) {
    return request.queryValue(QStringLiteral("room"));
}

// A text value of the body; missing values and other types count as "".
QString textAt(const Json& body, const char* key) {
    const auto found = body.find(key);
    return found == body.end() ? QString() : platform::stringOf(*found);
}

} // namespace

void addCallRoutes(EngineRoutes& routes, CallRouteServices services) {
    // Copied out of services because the handlers run after this function has returned and its
    // parameter is gone.
    LiveCalls* live = services.live;
    CallEnd* end = services.end;
    auto log = services.log;

    routes.add(QStringLiteral("/api/call-slot"), [live, end, log](Request request) -> QCoro::Task<Response> {
        // Asked for at each request, so a changed limit counts from the next call on.
        const int max = end->maxCalls();
        const bool taken = live->takeSlot(room(request), max);
        // The log line is started but not awaited, so a slow or failing write cannot hold up the
        // refusal; an error ends as a warning.
        if (!taken && log) {
            platform::startGuarded(live,
                                   log(QStringLiteral("Turned a call away: all %1 lines busy").arg(max)),
                                   [](QString error) { qCWarning(lcCallRoutes).noquote() << error; });
        }
        // A refusal is still status 200, so the caller has to read "ok". With two slots held and a
        // limit of 2, a further room gets ok false, busy 2, max 2.
        co_return EngineRoutes::json(Json{{"ok", taken}, {"busy", live->callSlots().length()}, {"max", max}});
    });

    routes.add(QStringLiteral("/api/call-slot-release"), [live](Request request) -> QCoro::Task<Response> {
        // "ok" is true even when no slot was freed; "released" tells the difference.
        const bool released = live->releaseSlot(room(request));
        co_return EngineRoutes::json(
            Json{{"ok", true}, {"released", released}, {"busy", live->callSlots().length()}});
    });

    routes.add(QStringLiteral("/api/call-state"), [live](Request request) -> QCoro::Task<Response> {
        const Json body = EngineRoutes::bodyObject(request);
        live->setCallState(textAt(body, "room"), textAt(body, "agent"), textAt(body, "caller"),
                           textAt(body, "number"));
        co_return EngineRoutes::json(Json{{"ok", true}});
    });

    routes.add(QStringLiteral("/api/call-text"), [live](Request request) -> QCoro::Task<Response> {
        const Json body = EngineRoutes::bodyObject(request);
        // Only a JSON true counts as final: a missing value, 1 or "true" does not.
        const bool final = body.value("final", Json()) == Json(true);
        // Anything but "ai", a missing "who" included, counts as the caller.
        if (textAt(body, "who") == u"ai")
            live->aiSaid(textAt(body, "room"), textAt(body, "text"), final);
        else
            live->callerSaid(textAt(body, "room"), textAt(body, "text"), final);
        co_return EngineRoutes::json(Json{{"ok", true}});
    });

    // The row is stored before the answer, so a call the voice agent was told is kept is never lost; a
    // database failure is answered 500. The summary follows in the background.
    routes.add(QStringLiteral("/api/call-ended"), [end](Request request) -> QCoro::Task<Response> {
        const Json body = EngineRoutes::bodyObject(request);
        StoredCall stored = end->store(body);
        // Reached only if store() did not throw. The record is moved into the task and must not be
        // used here afterwards.
        platform::startGuarded(end, end->summarise(std::move(stored)));
        co_return EngineRoutes::json(Json{{"ok", true}});
    });
}

} // namespace harlune
