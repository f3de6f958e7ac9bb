/*
 * Serves a small HTTP interface on the loopback address that reports the caller's state and lets a
 * person take over its part or give it back. The whole take-over state is the name in _by:
 * takeOver() fills it, handBack() clears it, and each then calls onChange. listen() builds the
 * routes, which reach the object through a guarded pointer, and wraps both moves in the same check
 * of the request's room.
 */
#include "harlune_voice_agent/caller/caller_control.h"

#include "platform/http/http_server.h"
#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"

#include <QPointer>

namespace harlune::voice {

namespace {

// Refusals share one JSON shape, so a client can read "ok" and "error" whatever the status is.
platform::http::Response callerRefusal(int status, const char* why) {
    return platform::http::Response::json(Json{{"ok", false}, {"error", why}}, status);
}

} // namespace

CallerControl::CallerControl(QString room, QString persona, int lines, QObject* parent)
    : QObject(parent)
    , _room(std::move(room))
    , _persona(std::move(persona))
    , _lines(lines) {}

CallerControl::~CallerControl() = default;

Json CallerControl::state() const {
    return Json{{"ok", true},
                {"speaker", takenOver() ? "person" : "caller"},
                {"by", takenOver() ? Json(platform::toStdString(_by)) : Json()},
                {"room", platform::toStdString(_room)},
                {"persona", platform::toStdString(_persona)},
                {"said", _said},
                {"lines", _lines},
                {"listening", _listening}};
}

platform::http::Response CallerControl::takeOver(const Json& ask) {
    const QString by =
        ask.contains("by") && ask["by"].is_string() ? platform::stringOf(ask["by"]).trimmed() : QString();
    // The name must not be empty, because takenOver() is read from _by alone. A missing, blank or
    // non-string name therefore becomes "someone".
    const QString taker = by.isEmpty() ? QStringLiteral("someone") : by;
    // Asking again under the same name succeeds and calls onChange once more; only a different
    // name is turned away.
    if (takenOver() && _by != taker)
        return platform::http::Response::json(
            Json{{"ok", false}, {"error", platform::toStdString(_by) + " is already speaking as the caller"}},
            409);
    _by = taker;
    // Called after _by has changed, so the listener already sees the new state from takenOver().
    if (onChange)
        onChange();
    return platform::http::Response::json(Json{{"ok", true}});
}

platform::http::Response CallerControl::handBack() {
    // Nothing had to change, so the status is 200 and only "ok" tells the client that nobody had
    // the part.
    if (!takenOver())
        return callerRefusal(200, "nobody speaks in place of the caller");
    _by.clear();
    if (onChange)
        onChange();
    return platform::http::Response::json(Json{{"ok", true}});
}

bool CallerControl::listen(quint16 port, QString& problem) {
    // The handlers can be called when this object is already gone; the pointer is then null and
    // they answer 503.
    QPointer<CallerControl> self(this);
    platform::http::Router router;
    router.get(QStringLiteral("/state"),
               [self](platform::http::Request) -> QCoro::Task<platform::http::Response> {
                   co_return self ? platform::http::Response::json(self->state())
                                  : callerRefusal(503, "the caller is ending");
               });
    // Both moves name the caller's room, in a JSON object.
    const auto move = [self](std::function<platform::http::Response(CallerControl&, const Json&)> act) {
        // The handler has no co_await, so once `self` has been tested the object cannot vanish
        // between the checks and the call of `act`.
        return [self, act](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
            // Parsing without exceptions: a malformed body gives a discarded value, which is not
            // an object and so gets the 400 below.
            const Json ask = Json::parse(request.body().toStdString(), nullptr, false);
            if (!self)
                co_return callerRefusal(503, "the caller is ending");
            if (!ask.is_object() || !ask.contains("room") || !ask["room"].is_string())
                co_return callerRefusal(400, "a room is needed");
            // A request meant for another call must not change who speaks in this one.
            if (platform::stringOf(ask["room"]) != self->_room)
                co_return callerRefusal(409, "this caller is on another call");
            co_return act(*self, ask);
        };
    };
    router.post(QStringLiteral("/takeover"),
                move([](CallerControl& control, const Json& ask) { return control.takeOver(ask); }));
    router.post(QStringLiteral("/handback"),
                move([](CallerControl& control, const Json&) { return control.handBack(); }));
    // The router is moved into the server, so all routes have to be added before this point.
    _server = std::make_unique<platform::http::HttpServer>(std::move(router));
    if (_server->listen(QHostAddress::LocalHost, port))
        return true;
    // The server object is kept after a failure, since the message needs its error text.
    problem = QStringLiteral("the control port 127.0.0.1:%1 cannot be had (%2)")
                  .arg(port)
                  .arg(_server->errorString());
    return false;
}

} // namespace harlune::voice
