/*
 * Serves the twirp methods and the join and leave routes over one shared ServerState, whose
 * registry holds the rooms, trunks and dispatches. A twirp request is matched to a method by name,
 * its token is checked, its body is decoded into proto names, and the method then tests the grants
 * it needs before touching the registry. Failures at any of these steps are thrown as TwirpError
 * and become a JSON error in the two serve functions. The handlers are coroutines that take their
 * arguments by value, so their frames own what they use across a suspension.
 */
#include "tools/standins/livekit/twirp_routes.h"

#include "tools/standins/livekit/access_token.h"
#include "tools/standins/livekit/sip_participant.h"
#include "tools/standins/livekit/twirp.h"

#include <QDateTime>

#include <functional>

namespace standin {

namespace {

using platform::http::Request;
using platform::http::Response;
using StatePtr = std::shared_ptr<ServerState>;
using Run = std::function<QCoro::Task<Json>(StatePtr, Json body, Json claims)>;

// A missing group reads as null and grants nothing. The comparison is with the JSON boolean, so
// the string "true" or the number 1 does not count as a grant.
bool granted(const Json& claims, const char* group, const char* grant) {
    const Json grants = claims.value(group, Json());
    return grants.is_object() && grants.value(grant, Json()) == true;
}

void requireSip(const Json& claims, const char* grant) {
    if (!granted(claims, "sip", grant))
        throw TwirpError("permission_denied", "permissions denied");
}

// The media server lets a token administer one room: roomAdmin for exactly that room.
void requireRoomAdmin(const Json& claims, const QString& room) {
    const Json video = claims.value("video", Json());
    if (!granted(claims, "video", "roomAdmin") || !video.is_object() || textField(video, "room") != room)
        throw TwirpError("permission_denied", "permissions denied");
}

// Wraps a plain function as a coroutine handler that checks a sip grant first, "admin" unless
// another is named. The coroutine reads work and grant from the lambda object rather than from its
// own frame, so that object must outlive the call; the static table in methods() sees to this.
Run sync(std::function<Json(ServerState&, const Json&)> work, const char* grant = "admin") {
    return [work, grant](StatePtr state, Json body, Json claims) -> QCoro::Task<Json> {
        requireSip(claims, grant);
        co_return work(*state, body);
    };
}

QCoro::Task<Json> listParticipants(StatePtr state, Json body, Json claims) {
    const QString room = textField(body, "room");
    // Tested before the grants, so a request that names no room gets invalid_argument whatever its
    // token allows.
    if (room.isEmpty())
        throw TwirpError("invalid_argument", "room is required");
    requireRoomAdmin(claims, room);
    const std::optional<Json> members = state->registry.participants(room);
    if (!members)
        throw TwirpError("not_found", "requested room does not exist");
    co_return Json{{"participants", *members}};
}

QCoro::Task<Json> listRooms(StatePtr state, Json body, Json claims) {
    if (!granted(claims, "video", "roomList"))
        throw TwirpError("permission_denied", "permissions denied");
    co_return Json{{"rooms", state->registry.rooms(textListField(body, "names"))}};
}

QCoro::Task<Json> deleteRoom(StatePtr state, Json body, Json claims) {
    // Deletion is covered by the roomCreate grant. Unlike roomAdmin in requireRoomAdmin, it is not
    // compared with the room the token names.
    if (!granted(claims, "video", "roomCreate"))
        throw TwirpError("permission_denied", "permissions denied");
    const QString room = textField(body, "room");
    if (!state->registry.deleteRoom(room))
        throw TwirpError("not_found", "requested room does not exist");
    co_return Json::object();
}

QCoro::Task<Json> createDispatch(StatePtr state, Json body, Json claims) {
    requireRoomAdmin(claims, textField(body, "room"));
    co_return state->registry.createDispatch(body);
}

QCoro::Task<Json> listDispatch(StatePtr state, Json body, Json claims) {
    const QString room = textField(body, "room");
    requireRoomAdmin(claims, room);
    co_return Json{{"agent_dispatches", state->registry.dispatches(room)}};
}

// Keys are the part of the path after "/twirp/", service and method together. The table is built
// on first use and never changes afterwards, so an iterator into it stays valid while a handler is
// suspended. Entries made with sync need the sip "admin" grant; CreateSIPParticipant needs "call"
// and awaits its result, so it is written out.
const QMap<QString, Run>& methods() {
    static const QMap<QString, Run> table{
        {"livekit.SIP/CreateSIPInboundTrunk",
         sync([](ServerState& s, const Json& b) { return s.registry.createInboundTrunk(b); })},
        {"livekit.SIP/CreateSIPOutboundTrunk",
         sync([](ServerState& s, const Json& b) { return s.registry.createOutboundTrunk(b); })},
        {"livekit.SIP/CreateSIPDispatchRule",
         sync([](ServerState& s, const Json& b) { return s.registry.createDispatchRule(b); })},
        {"livekit.SIP/ListSIPInboundTrunk",
         sync([](ServerState& s, const Json& b) { return s.registry.listInboundTrunks(b); })},
        {"livekit.SIP/ListSIPOutboundTrunk",
         sync([](ServerState& s, const Json& b) { return s.registry.listOutboundTrunks(b); })},
        {"livekit.SIP/ListSIPDispatchRule",
         sync([](ServerState& s, const Json& b) { return s.registry.listDispatchRules(b); })},
        {"livekit.SIP/DeleteSIPTrunk", sync([](ServerState& s, const Json& b) {
             return s.registry.deleteTrunk(textField(b, "sip_trunk_id"));
         })},
        {"livekit.SIP/DeleteSIPDispatchRule", sync([](ServerState& s, const Json& b) {
             return s.registry.deleteDispatchRule(textField(b, "sip_dispatch_rule_id"));
         })},
        {"livekit.SIP/CreateSIPParticipant",
         [](StatePtr state, Json body, Json claims) -> QCoro::Task<Json> {
             requireSip(claims, "call");
             co_return co_await createSipParticipant(state, body);
         }},
        {"livekit.RoomService/ListParticipants", listParticipants},
        {"livekit.RoomService/ListRooms", listRooms},
        {"livekit.RoomService/DeleteRoom", deleteRoom},
        {"livekit.AgentDispatchService/CreateDispatch", createDispatch},
        {"livekit.AgentDispatchService/ListDispatch", listDispatch},
    };
    return table;
}

// Both failures answer 401, but with different messages: one for a request that yields no bearer
// token, the other for a token that does not verify against the server's keys.
Json claimsOf(const Request& request, const ServerState& state) {
    const QString token = bearerToken(request.header("Authorization"));
    if (token.isEmpty())
        throw TwirpError("unauthenticated", "no authorization header");
    const std::optional<Json> claims = verifiedClaims(token, state.keys);
    if (!claims)
        throw TwirpError("unauthenticated", "invalid token");
    return *claims;
}

// The body has to be a JSON object: a list such as [] is malformed even though it parses. Handlers
// can therefore look up fields by name without testing the type again.
Json bodyOf(const Request& request) {
    const std::optional<Json> body = platform::parseJson(request.body());
    if (!body || !body->is_object())
        throw TwirpError("malformed", "the json request could not be decoded");
    return protoNames(*body);
}

QCoro::Task<Response> serveTwirp(StatePtr state, Request request) {
    try {
        // The order of steps decides which error a caller sees. An unknown method is bad_route
        // even without a token, and a bad token is reported before a malformed body.
        const auto found = methods().constFind(request.param("method"));
        if (found == methods().constEnd())
            throw TwirpError("bad_route", QStringLiteral("no handler for path ") + request.path());
        const Json claims = claimsOf(request, *state);
        // Awaited inside the try block because a TwirpError thrown in the handler's coroutine is
        // rethrown here, where the catch below can turn it into a response.
        const Json answer = co_await found.value()(state, bodyOf(request), claims);
        co_return Response::json(answer);
    } catch (const TwirpError& error) {
        co_return error.response();
    }
}

// The caller named by the token joins (or leaves) the room the token grants.
QCoro::Task<Response> serveRoomChange(StatePtr state, Request request, bool joining) {
    try {
        const Json claims = claimsOf(request, *state);
        const Json video = claims.value("video", Json());
        // A video claim that is missing or not an object leaves the room empty, which the check
        // below refuses with permission_denied.
        const QString room = video.is_object() ? textField(video, "room") : QString();
        const QString identity = textField(claims, "sub");
        if (!granted(claims, "video", "roomJoin") || room.isEmpty() || identity.isEmpty())
            throw TwirpError("permission_denied", "permissions denied");
        // Leaving is settled before the body is read, so it needs nothing but the token.
        if (!joining) {
            state->registry.leave(room, identity);
            co_return Response::json(Json::object());
        }
        const Json body = bodyOf(request);
        // The identity comes from the token's "sub", not from the body, which supplies only name,
        // kind and attributes. joined_at is written as a string because protobuf JSON spells
        // 64-bit integers that way.
        Json participant{{"sid", platform::toStdString(newId("PA_"))},
                         {"identity", platform::toStdString(identity)},
                         {"state", "ACTIVE"},
                         {"joined_at", std::to_string(QDateTime::currentSecsSinceEpoch())},
                         {"name", platform::toStdString(textField(body, "name"))},
                         {"kind", platform::toStdString(textField(body, "kind"))},
                         {"attributes", textMapField(body, "attributes")}};
        state->registry.join(room, participant);
        co_return Response::json(participant);
    } catch (const TwirpError& error) {
        co_return error.response();
    }
}

} // namespace

void addTwirpRoutes(platform::http::Router& router, StatePtr state) {
    // The parameter has to span several path segments, since a method name such as
    // "livekit.SIP/ListSIPInboundTrunk" contains a slash.
    router.post("/twirp/{method...}",
                [state](Request request) { return serveTwirp(state, std::move(request)); });
}

void addRoomRoutes(platform::http::Router& router, StatePtr state) {
    router.post("/standin/join", [state](Request request) { return serveRoomChange(state, request, true); });
    router.post("/standin/leave",
                [state](Request request) { return serveRoomChange(state, request, false); });
}

} // namespace standin
