// A business's talk room: "/api/t/{tenant}/talk" answers a room of the loopback media-room stand-in
// (tools/standins/media_room) with a join token signed by its API key, so a client that joins it meets the
// room's scripted agent there. Where that room server listens, its key and the room's name are set by the
// control route "/_standin/talk"; they live in the process's memory.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/routes/talk_room_server.h"
#include "tools/standins/cloud/secrets.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/livekit/access_token.h"

#include <QStringList>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// Built on the first call and shared afterwards. The match is case-sensitive, so "Owner" is
// refused. The refusal text in talkAnswer spells out the same three words, so a new mode has to be
// added in both places.
const QStringList& talkModes() {
    static const QStringList modes{QStringLiteral("owner"), QStringLiteral("staff"),
                                   QStringLiteral("caller")};
    return modes;
}

Response talkAnswer(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Json body = bodyObject(request);
    const QString mode = requiredText(body, "mode");
    if (!talkModes().contains(mode))
        throw badRequest(QStringLiteral("\"mode\" must be \"owner\", \"staff\" or \"caller\"."), "mode");
    // These three values are read and dropped: neither the token nor the answer carries them.
    optionalText(body, "language");
    optionalText(body, "as");
    optionalText(body, "callerNumber");

    // This is the same object the control route writes to, so a changed setting holds from the
    // next talk on.
    const TalkRoomServer& server = talkRoomServer();
    // A room set by the control route wins and is then shared by all talks. Otherwise the random
    // tail keeps talks apart: slug "cafe" gives "talk-cafe-" and up to eight characters of a
    // random id.
    const QString room = !server.room.isEmpty() ? server.room
                                                : QStringLiteral("talk-") + member.business().slug +
                                                      QLatin1Char('-') + randomId().left(8);
    const AccountRecord& account = member.caller.account;
    Json claims = Json::object();
    claims["sub"] = account.id.toStdString();
    claims["name"] = (account.name.isEmpty() ? account.id : account.name).toStdString();
    // The grant names one room, and the answer below repeats the same text; the two must agree, or
    // the client would ask for a room its token doesn't open. The mode isn't part of the claims,
    // so owner, staff and caller get equal rights.
    claims["video"] = Json{{"room", room.toStdString()},
                           {"roomJoin", true},
                           {"canPublish", true},
                           {"canSubscribe", true},
                           {"canPublishData", true}};
    Json answer = Json::object();
    answer["url"] = server.url.toStdString();
    // The claims are moved away here and must not be read afterwards. The lifetime is 7200
    // seconds, two hours.
    answer["token"] =
        standin::signToken(server.keyName, server.secret, std::move(claims), 2 * 60 * 60).toStdString();
    answer["room"] = room.toStdString();
    answer["mode"] = mode.toStdString();
    return Response::json(answer);
}

// {"url"?, "key"?, "secret"?, "room"?}: what is given replaces what was set; the secret is never answered.
Response controlTalk(const Request& request) {
    const Json body = bodyObject(request);
    TalkRoomServer& server = talkRoomServer();
    if (const std::optional<QString> url = optionalText(body, "url")) {
        // A refused address throws before its assignment and before the later fields are read, so
        // it leaves every setting as it was.
        if (!url->startsWith(u"ws://") && !url->startsWith(u"wss://"))
            throw badRequest(QStringLiteral("\"url\" must be a ws:// or wss:// address."), "url");
        server.url = *url;
    }
    // An empty key or secret counts as not given, so signing keeps the former value.
    if (const std::optional<QString> key = optionalText(body, "key"); key && !key->isEmpty())
        server.keyName = *key;
    if (const std::optional<QString> secret = optionalText(body, "secret"); secret && !secret->isEmpty())
        server.secret = *secret;
    // Unlike the key and the secret, an empty room is taken over: it ends a fixed room and gives
    // each talk its own again.
    if (const std::optional<QString> room = optionalText(body, "room"))
        server.room = *room;
    return Response::json(Json{{"url", server.url.toStdString()},
                               {"key", server.keyName.toStdString()},
                               {"room", server.room.toStdString()}});
}

// This route isn't registered through addStateRoute, so it turns a CloudError into an answer
// itself.
QCoro::Task<Response> controlTalkRoute(Request request) {
    Response answer = [&] {
        try {
            return controlTalk(request);
        } catch (const CloudError& error) {
            return standinError(error.status(), error.code(), error.message());
        }
    }();
    co_return answer;
}

} // namespace

TalkRoomServer& talkRoomServer() {
    static TalkRoomServer server;
    return server;
}

void addTalkRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/talk", talkAnswer);
}

void addTalkControlRoute(platform::http::Router& router) {
    router.post(QStringLiteral("/_standin/talk"),
                [](Request request) { return controlTalkRoute(std::move(request)); });
}

} // namespace cloud_standin
