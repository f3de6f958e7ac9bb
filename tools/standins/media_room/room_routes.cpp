/*
 * Puts HTTP and WebSocket requests in front of a RoomServer: it checks tokens, reads the fields of
 * a body and turns exceptions into status codes. The join, control and room service routes work on
 * the server and key map they are given by shared pointer, so a key added through "/control/keys"
 * counts for later join and listing tokens when they share one map. Control moves run through
 * control(), which answers with JSON or throws, and its route alone decides what the caller sees.
 * Joining checks the token before the upgrade and again after it.
 */
#include "tools/standins/media_room/room_routes.h"

#include "platform/http/http_error.h"
#include "tools/standins/livekit/access_token.h"
#include "tools/standins/livekit/twirp.h"

#include <QWebSocket>

#include <stdexcept>

namespace standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// The verified claims of a token that may join a room, nullopt otherwise.
std::optional<Json> joinClaims(const Request& request, const QMap<QString, QString>& keys) {
    std::optional<Json> claims = verifiedClaims(request.queryValue(QStringLiteral("access_token")), keys);
    if (!claims)
        return std::nullopt;
    const Json video = claims->value("video", Json::object());
    // The grant must be the JSON value true; the text "true" does not pass. Room and "sub" must
    // not be empty because RoomServer::join() uses them as room name and identity without checking
    // again.
    if (!video.is_object() || video.value("roomJoin", Json()) != true ||
        platform::stringOf(video.value("room", Json())).isEmpty() ||
        platform::stringOf(claims->value("sub", Json())).isEmpty())
        return std::nullopt;
    return claims;
}

// A missing key and an explicit null are treated alike and give an empty text, which callers test
// to apply their defaults. A number, list or boolean throws with the key's name in the message.
QString moveText(const Json& body, const char* key) {
    const Json value = body.value(key, Json());
    if (!value.is_null() && !value.is_string())
        throw std::invalid_argument(std::string(key) + " must be a text");
    return platform::stringOf(value);
}

// A missing field becomes an empty object and so no changes, while an explicit null is passed on
// and refused by attributeChanges().
QMap<QString, QString> attributesField(const Json& body) {
    return attributeChanges(body.value("attributes", Json::object()));
}

// The text comes from a different field for each mode: "answer" for an answer, "message" for a
// failure. "never" reads neither, and a missing mode is refused like an unknown one.
AgentAnswer answerField(const Json& body) {
    const QString mode = moveText(body, "mode");
    AgentAnswer answer;
    if (mode == u"answer") {
        answer.mode = AgentAnswer::Mode::answer;
        answer.text = moveText(body, "answer");
    } else if (mode == u"fail") {
        answer.mode = AgentAnswer::Mode::fail;
        answer.text = moveText(body, "message");
    } else if (mode == u"never") {
        answer.mode = AgentAnswer::Mode::never;
    } else {
        throw std::invalid_argument("mode must be \"answer\", \"fail\" or \"never\"");
    }
    return answer;
}

// One move and its answer; throws std::invalid_argument (400) or HttpError.
Json control(RoomServer& server, const Json& body) {
    if (!body.is_object())
        throw std::invalid_argument("the body must be a JSON object");
    const QString action = moveText(body, "action");
    const QString roomName = moveText(body, "room");
    if (roomName.isEmpty())
        throw std::invalid_argument("room is missing");
    // The two adding moves come before the findOpen() check below because openRoom() makes the
    // room when there is none; after that check they could not create one.
    if (action == u"addAgent") {
        const QString identity = moveText(body, "identity");
        server.addAgent(*server.openRoom(roomName), identity.isEmpty() ? QStringLiteral("agent-1") : identity,
                        moveText(body, "name"), attributesField(body));
        return Json{{"ok", true}};
    }
    if (action == u"addCaller") {
        const QString identity = moveText(body, "identity");
        const QString kind = moveText(body, "kind");
        server.addCaller(*server.openRoom(roomName),
                         identity.isEmpty() ? QStringLiteral("caller-1") : identity, moveText(body, "name"),
                         kind.isEmpty() ? QStringLiteral("sip") : kind, attributesField(body));
        return Json{{"ok", true}};
    }
    // The remaining moves need an open room. Closed rooms are not found, so a second "close"
    // answers 404, and so does an unknown action that names a room which is not open.
    const std::shared_ptr<Room> room = server.findOpen(roomName);
    if (!room)
        throw platform::http::HttpError(404, QStringLiteral("No open room \"%1\".").arg(roomName));
    // These three act on somebody who is in the room now; a participant who has left is not found
    // and gives 404.
    if (action == u"setAttributes" || action == u"leave" || action == u"say") {
        const QString identity = moveText(body, "identity");
        const auto participant = room->present(identity);
        if (!participant)
            throw platform::http::HttpError(
                404, QStringLiteral("No participant \"%1\" in the room.").arg(identity));
        // The answer of say() goes back as it is, since it carries more than "ok".
        if (action == u"say")
            return server.say(*participant, body);
        if (action == u"leave")
            server.remove(*room, participant);
        else
            server.setAttributes(*room, *participant, attributesField(body));
    } else if (action == u"transcribe") {
        server.transcribe(*room, body);
    } else if (action == u"serverData") {
        server.sendServerData(*room, body);
    } else if (action == u"close") {
        server.close(*room);
    } else if (action == u"rpcAnswer") {
        QString method = moveText(body, "method");
        // A later move for the same method replaces the earlier answer. onRpc() looks the answer
        // up by method name when the called participant has no socket.
        room->agentAnswers.insert(method.isEmpty() ? QStringLiteral("hl.interrupt") : method,
                                  answerField(body));
    } else {
        throw std::invalid_argument("unknown action");
    }
    return Json{{"ok", true}};
}

} // namespace

void addJoinRoute(platform::http::Router& router, std::shared_ptr<RoomServer> server, ApiKeys keys) {
    platform::http::WebSocketOptions options;
    // Tests leave a room idle while they look at a page.
    options.idleTimeout = std::chrono::minutes(10);
    // Returning nullopt lets the upgrade go on; returning a response refuses it while the
    // connection is still plain HTTP, so the client can get a 401.
    options.admit = [keys](const Request& request) -> std::optional<Response> {
        if (joinClaims(request, *keys))
            return std::nullopt;
        return Response::text(
            QStringLiteral("invalid token: not signed by a known key, expired, or no room grant"), 401);
    };
    router.addWebSocket(
        QStringLiteral("/rtc"),
        [server, keys](QWebSocket* socket, Request request) {
            // Checked again: the upgrade and this call may be a token's expiry apart.
            const std::optional<Json> claims = joinClaims(request, *keys);
            if (!claims) {
                // The socket is already open here, so the refusal has to be a close code instead
                // of an HTTP status. It is deleted here because join(), which ties deletion to the
                // disconnect, never gets it.
                socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("invalid token"));
                socket->deleteLater();
                return;
            }
            server->join(socket, *claims);
        },
        options);
}

void addControlRoutes(platform::http::Router& router, std::shared_ptr<RoomServer> server, ApiKeys keys) {
    platform::http::RouteOptions big;
    // A test may publish a huge transcription.
    big.maxBodyBytes = 64 * 1024 * 1024;
    router.post(
        QStringLiteral("/control"),
        [server](Request request) -> QCoro::Task<Response> {
            Json answer;
            try {
                answer = control(*server, request.json());
            } catch (const platform::http::HttpError& error) {
                co_return Response::json(Json{{"error", platform::toStdString(error.message())}},
                                         error.status());
            } catch (const std::exception& error) {
                co_return Response::json(Json{{"error", error.what()}}, 400);
            }
            co_return Response::json(answer);
        },
        big);
    router.post(QStringLiteral("/control/keys"), [keys](Request request) -> QCoro::Task<Response> {
        const Json body = request.json();
        // A body that is not an object leaves both texts empty, so it gets the same 400 as a
        // missing field.
        const QString name = body.is_object() ? platform::stringOf(body.value("name", Json())) : QString();
        const QString secret =
            body.is_object() ? platform::stringOf(body.value("secret", Json())) : QString();
        if (name.isEmpty() || secret.isEmpty())
            co_return Response::json(Json{{"error", "name and secret must be texts"}}, 400);
        // A name that is already in the map gets the new secret, and tokens signed with its old
        // one stop verifying.
        keys->insert(name, secret);
        co_return Response::json(Json{{"ok", true}});
    });
    router.get(QStringLiteral("/control/rooms"),
               [server](Request) -> QCoro::Task<Response> { co_return Response::json(server->report()); });
    router.get(QStringLiteral("/control/audio"), [server](Request request) -> QCoro::Task<Response> {
        const QString room = request.queryValue(QStringLiteral("room"));
        const QString identity = request.queryValue(QStringLiteral("identity"));
        QByteArray wav = server->audioWav(room, identity);
        // An empty result stands for no recorded sound, whatever the reason, and becomes the 404.
        if (wav.isEmpty())
            co_return Response::json(
                Json{{"error", platform::toStdString(
                                   QStringLiteral("\"%1\" sent no audio in \"%2\".").arg(identity, room))}},
                404);
        co_return Response(200, std::move(wav), "audio/wav");
    });
}

void addRoomServiceRoutes(platform::http::Router& router, std::shared_ptr<RoomServer> server, ApiKeys keys) {
    router.post(QStringLiteral("/twirp/livekit.RoomService/ListRooms"),
                [server, keys](Request request) -> QCoro::Task<Response> {
                    try {
                        // The token and its grant are checked before the body is parsed, so a
                        // caller without permission gets that error even when its body is
                        // malformed too.
                        const std::optional<Json> claims =
                            verifiedClaims(bearerToken(request.header("Authorization")), *keys);
                        if (!claims)
                            throw TwirpError("unauthenticated",
                                             "invalid token: not signed by a known key, or expired");
                        const Json video = claims->value("video", Json());
                        if (!video.is_object() || video.value("roomList", Json()) != true)
                            throw TwirpError("permission_denied", "permissions denied");
                        // A body that is empty or only white space counts as an empty object,
                        // since "names" is optional.
                        const std::optional<Json> body = request.body().trimmed().isEmpty()
                                                             ? Json::object()
                                                             : platform::parseJson(request.body());
                        if (!body || !body->is_object())
                            throw TwirpError("malformed", "the body is not a JSON object");
                        const QStringList names = textListField(protoNames(*body), "names");
                        co_return Response::json(Json{{"rooms", server->listRooms(names)}});
                    } catch (const TwirpError& error) {
                        co_return error.response();
                    }
                });
}

} // namespace standin
