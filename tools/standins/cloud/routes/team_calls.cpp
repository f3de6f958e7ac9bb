// Team calls: a member places a call to a driver ("/api/t/{tenant}/team-calls") or to the customer of an
// order ("/api/t/{tenant}/orders/{app}/{order}/call") and gets a room of the media-room stand-in with a
// join token signed by its key (the talk room's settings, "/_standin/talk"). The actions on a call ("end",
// "ringing", "decline") arrive on the business's path, the market's path of a signed-in customer, or a
// guest order's path with its "t" token. Nothing rings anywhere: the stand-in records what was placed and
// every action for "/_standin/team-calls", which can also make the next placing a 409 refusal. Kept in
// memory for the stand-in's run.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/customer_book.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/routes/talk_room_server.h"
#include "tools/standins/cloud/secrets.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/livekit/access_token.h"

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"

#include <QStringList>
#include <QUrl>

#include <optional>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// Two hours, as the talk room's tokens.
constexpr int kTeamCallTokenSeconds = 2 * 60 * 60;

struct TeamCallBook {
    Json placed = Json::array();
    Json actions = Json::array();
    // The message of a 409 the next placing answers, once.
    std::optional<QString> refuseNext{};
};

TeamCallBook& teamCallBook() {
    static TeamCallBook book;
    return book;
}

QString teamCallSegment(const Request& request, const char* name) {
    return QUrl::fromPercentEncoding(request.param(QString::fromLatin1(name)).toUtf8());
}

// A decimal number of the placing path; anything else is no such order.
qint64 teamCallNumber(const Request& request, const char* name) {
    const QString text = teamCallSegment(request, name);
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 0 || text != QString::number(value))
        throw notFound();
    return value;
}

void refuseIfAsked() {
    if (std::optional<QString> message = std::exchange(teamCallBook().refuseNext, std::nullopt))
        throw CloudError(409, QStringLiteral("call_refused"), *message);
}

// A new room with this side's join token, as the cloud answers a placed call.
Json placedCall(const Member& member, const QString& to, bool video) {
    const TalkRoomServer& server = talkRoomServer();
    const QString room = QStringLiteral("team-") + member.business().slug + u'-' + randomId().left(10);
    const AccountRecord& account = member.caller.account;
    Json claims = Json::object();
    claims["sub"] = platform::toStdString(account.id);
    claims["name"] = platform::toStdString(account.name.isEmpty() ? account.id : account.name);
    claims["video"] = Json{{"room", platform::toStdString(room)},
                           {"roomJoin", true},
                           {"canPublish", true},
                           {"canSubscribe", true},
                           {"canPublishData", true}};
    Json answer = Json::object();
    answer["room"] = platform::toStdString(room);
    answer["url"] = platform::toStdString(server.url);
    answer["token"] = platform::toStdString(
        standin::signToken(server.keyName, server.secret, std::move(claims), kTeamCallTokenSeconds));
    answer["to"] = platform::toStdString(to);
    answer["video"] = video;
    return answer;
}

void recordPlaced(const Member& member, const Json& answer, Json what) {
    what["business"] = platform::toStdString(member.business().id);
    what["by"] = platform::toStdString(member.caller.account.id);
    what["room"] = answer["room"];
    what["video"] = answer["video"];
    teamCallBook().placed.push_back(std::move(what));
}

Response placeDriverCall(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Json body = bodyObject(request);
    const QString driver = requiredText(body, "driver");
    const bool video = optionalBool(body, "video").value_or(false);
    refuseIfAsked();
    // The callee's name when the driver is a member of the business, else none.
    QString to;
    if (state.membership(driver, member.business().id)) {
        if (const std::optional<AccountRecord> account = state.account(driver))
            to = account->name;
    }
    const Json answer = placedCall(member, to, video);
    recordPlaced(member, answer, Json{{"driver", platform::toStdString(driver)}});
    return Response::json(answer);
}

Response placeOrderCall(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const qint64 app = teamCallNumber(request, "app");
    const qint64 order = teamCallNumber(request, "order");
    (void)bodyObject(request);
    refuseIfAsked();
    const Json answer = placedCall(member, QString(), false);
    recordPlaced(member, answer, Json{{"app", app}, {"order", order}});
    return Response::json(answer);
}

const QStringList& teamCallActions() {
    static const QStringList actions{QStringLiteral("end"), QStringLiteral("ringing"),
                                     QStringLiteral("decline")};
    return actions;
}

Response recordAction(const Request& request, Json who) {
    const QString action = teamCallSegment(request, "action");
    if (!teamCallActions().contains(action))
        throw notFound();
    who["room"] = platform::toStdString(teamCallSegment(request, "room"));
    who["action"] = platform::toStdString(action);
    teamCallBook().actions.push_back(std::move(who));
    return Response::json(Json{{"ok", true}});
}

Response businessCallAction(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    return recordAction(request, Json{{"path", "business"},
                                      {"business", platform::toStdString(member.business().id)},
                                      {"by", platform::toStdString(member.caller.account.id)}});
}

Response customerCallAction(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    return recordAction(request,
                        Json{{"path", "customer"}, {"by", platform::toStdString(caller.account.id)}});
}

// Nobody signs in for a guest order: its "t" token is what proves the guest.
Response guestCallAction(CloudState&, const Request& request) {
    const QString id = teamCallSegment(request, "id");
    const QString token = request.queryValue(QStringLiteral("t"));
    for (const CustomerGuestOrder& guest : customerBook().guestOrders) {
        if (platform::stringOf(guest.order.value("id", Json())) != id)
            continue;
        if (token.isEmpty() || token != guest.token)
            throw forbidden();
        return recordAction(request, Json{{"path", "guest"}, {"order", platform::toStdString(id)}});
    }
    throw notFound();
}

// GET: what was placed and every action, oldest first.
Response teamCallsRecord(CloudState&, const Request&) {
    const TeamCallBook& book = teamCallBook();
    return Response::json(Json{{"placed", book.placed}, {"actions", book.actions}});
}

// POST {"refuse": message or null}: the next placing answers 409 with the message (null takes it back).
Response teamCallsRefuse(CloudState&, const Request& request) {
    const Json body = bodyObject(request);
    TeamCallBook& book = teamCallBook();
    book.refuseNext = optionalText(body, "refuse");
    if (book.refuseNext && book.refuseNext->isEmpty())
        throw badRequest(QStringLiteral("\"refuse\" must be the refusal's message or null."), "refuse");
    return Response::json(
        Json{{"refuse", book.refuseNext ? Json(platform::toStdString(*book.refuseNext)) : Json()}});
}

QCoro::Task<Response> teamCallsControl(CloudState* state, StateAnswer answer, Request request) {
    const auto work = [&] { return answer(*state, request); };
    co_return controlAnswer(work);
}

void addTeamCallsControl(platform::http::Router& router, CloudState& state, const QByteArray& method,
                         StateAnswer answer) {
    CloudState* s = &state;
    router.add(method, QStringLiteral("/_standin/team-calls"),
               [s, answer](Request request) { return teamCallsControl(s, answer, std::move(request)); });
}

} // namespace

void addTeamCallRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/team-calls", placeDriverCall);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/orders/{app}/{order}/call", placeOrderCall);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/team-calls/{room}/{action}", businessCallAction);
    addStateRoute(routes, state, "POST", "/api/market/calls/{room}/{action}", customerCallAction);
    addStateRoute(routes, state, "POST", "/api/market/guest/orders/{id}/calls/{room}/{action}",
                  guestCallAction);
}

void addTeamCallControlRoutes(platform::http::Router& router, CloudState& state) {
    addTeamCallsControl(router, state, "GET", teamCallsRecord);
    addTeamCallsControl(router, state, "POST", teamCallsRefuse);
}

} // namespace cloud_standin
