// A business's market requests: the list, the decision on an order, booking or order change, the
// two-step answer to a cancellation, marking an order as being prepared, and a member's notifications.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/secrets.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"
#include "platform/json/json_fields.h"

#include <QDateTime>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// One row of market_requests. seq is what store uses to find the row again, body is the request as
// the client sees it, and confirmationKey is empty while no cancellation answer awaits its second
// step.
struct StoredRequest {
    qint64 seq = 0;
    Json body;
    QString confirmationKey;
};

// The business is part of the condition, so an id that belongs to another business is simply not
// found.
std::optional<StoredRequest> storedRequest(CloudState& state, const QString& business, const QString& id) {
    const std::optional<QVariantList> row = state.file().row(
        "SELECT seq, body, confirmation_key FROM market_requests WHERE business = ? AND id = ?",
        {business, id});
    if (!row)
        return std::nullopt;
    // Columns are read by position, so the SELECT list and these indexes must change together.
    // Text that does not parse becomes a null body, and a NULL key becomes an empty string.
    return StoredRequest{row->at(0).toLongLong(), platform::parseJson(row->at(1).toString()).value_or(Json()),
                         row->at(2).toString()};
}

// Past this point the handlers may treat the body as an object: calls such as body.value would
// throw on any other kind of JSON. A missing row and an unusable body get the same not-found
// answer.
StoredRequest requireRequest(CloudState& state, const Member& member, const QString& id) {
    std::optional<StoredRequest> found = storedRequest(state, member.business().id, id);
    if (!found || !found->body.is_object())
        throw notFound();
    return *found;
}

// Leaving out the last argument writes NULL over the stored key, which ends an open cancellation
// step. A caller that wants the key to survive has to pass it, as marketPreparing does.
void store(CloudState& state, const StoredRequest& request, const QVariant& confirmationKey = QVariant()) {
    state.file().run("UPDATE market_requests SET body = ?, confirmation_key = ? WHERE seq = ?",
                     {platform::dumpJsonQ(request.body), confirmationKey, request.seq});
}

// Lower-cased so that "Waiting" and "waiting" count as the same status. A body without one is read
// as empty text.
QString statusOf(const Json& body) {
    return platform::fields::textForm(body.value("status", Json(""))).toLower();
}

// An empty status counts as waiting, so a request laid without one can still be answered. After
// "accepted" or "declined" has been stored, a second answer ends here with 409.
void requireWaiting(const Json& body) {
    const QString status = statusOf(body);
    if (!status.isEmpty() && status != QLatin1String("waiting"))
        throw CloudError(409, QStringLiteral("already_answered"),
                         QStringLiteral("This request was already answered."));
}

// Takes a JSON true or false and nothing looser: 1 and "true" are both refused, with the key named
// in the error.
bool requiredFlag(const Json& body, const char* key) {
    const Json& value = platform::fields::member(body, key);
    if (!value.is_boolean())
        throw badRequest(QStringLiteral("\"%1\" must be true or false.").arg(QLatin1String(key)), key);
    return value.get<bool>();
}

Response marketRequests(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    Json list = Json::array();
    // Rows come in the order they were added. A body that does not parse is listed as null, so the
    // list keeps one entry per row.
    for (const QVariantList& row : state.file().rows(
             "SELECT body FROM market_requests WHERE business = ? ORDER BY seq", {member.business().id}))
        list.push_back(platform::parseJson(row[0].toString()).value_or(Json()));
    return Response::json(Json{{"requests", std::move(list)}});
}

Response marketDecision(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Json body = bodyObject(request);
    const bool accepted = requiredFlag(body, "accepted");
    // A reason made of spaces is trimmed to nothing and treated as not given.
    const QString reason = optionalText(body, "reason").value_or(QString()).trimmed();
    StoredRequest stored = requireRequest(state, member, request.param(QStringLiteral("id")));
    // A request that names no kind is handled as an order.
    const QString kind = platform::fields::textForm(stored.body.value("kind", Json("order")));
    // Tested ahead of requireWaiting, so a cancellation is sent to its own route even when it has
    // already been answered.
    if (kind == QLatin1String("order_cancellation"))
        throw CloudError(400, QStringLiteral("use_cancellation"),
                         QStringLiteral("A cancellation is answered with its refund."));
    requireWaiting(stored.body);
    // A declined booking is the one case that needs a reason. A declined order may go without, and
    // so may an accepted booking.
    if (kind == QLatin1String("booking") && !accepted && reason.isEmpty())
        throw CloudError(400, QStringLiteral("reason_required"),
                         QStringLiteral("Tell the customer why the booking is declined."));
    stored.body["status"] = accepted ? "accepted" : "declined";
    // A blank reason leaves the body's "reason" as it was instead of overwriting it with empty
    // text.
    if (!reason.isEmpty())
        stored.body["reason"] = platform::toStdString(reason);
    store(state, stored);
    return Response::json(Json{{"ok", true}, {"request", stored.body}});
}

// The first call hands out a key; only the same decision sent again with "confirm" and that key applies.
Response marketCancellation(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Json body = bodyObject(request);
    const bool accepted = requiredFlag(body, "accepted");
    const Json& refund = platform::fields::member(body, "refund_pence");
    // Checked before the decision is looked at, so a refusal must carry a refund too. 0 and 250
    // pass; -1, 2.5 and "250" do not.
    if (!refund.is_number_integer() || refund.get<qint64>() < 0)
        throw badRequest(QStringLiteral("\"refund_pence\" must be a whole number of pence."), "refund_pence");
    const QString reason = optionalText(body, "reason").value_or(QString()).trimmed();
    StoredRequest stored = requireRequest(state, member, request.param(QStringLiteral("id")));
    const Json& order = platform::fields::member(stored.body, "order_id");
    // The order in the path must be the one the stored request names in order_id, otherwise the id
    // is treated as unknown. A missing kind does not pass here, though marketDecision reads it as
    // an order.
    if (platform::fields::textForm(stored.body.value("kind", Json())) !=
            QLatin1String("order_cancellation") ||
        !order.is_string() || platform::stringOf(order) != request.param(QStringLiteral("order")))
        throw notFound();
    requireWaiting(stored.body);
    const Json& confirm = platform::fields::member(body, "confirm");
    // Anything but a literal true, a missing "confirm" included, counts as the first step. It
    // stores a new key and leaves the body as it was, so the request is still waiting. Asking
    // again replaces the key, and the earlier one stops working.
    if (!(confirm.is_boolean() && confirm.get<bool>())) {
        const QString key = randomToken();
        store(state, stored, key);
        return Response::json(Json{{"confirmation_key", platform::toStdString(key)}});
    }
    const Json& key = platform::fields::member(body, "confirmation_key");
    // The empty test matters when no first step was made: the stored key is then empty, and an
    // empty key in the body would otherwise compare equal to it.
    if (stored.confirmationKey.isEmpty() || !key.is_string() ||
        platform::stringOf(key) != stored.confirmationKey)
        throw CloudError(409, QStringLiteral("confirmation_mismatch"),
                         QStringLiteral("This answer was not the one asked about. Please try again."));
    stored.body["status"] = accepted ? "accepted" : "declined";
    // A refusal records 0 whatever amount came with it: 500 sent with accepted false is stored as
    // 0.
    stored.body["refund_pence"] = accepted ? refund.get<qint64>() : 0;
    if (!reason.isEmpty())
        stored.body["reason"] = platform::toStdString(reason);
    // Stored without a key, which clears the one just used. The new status also makes
    // requireWaiting turn away a repeat.
    store(state, stored);
    return Response::json(Json{{"ok", true}, {"request", stored.body}});
}

Response marketPreparing(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    (void)bodyObject(request);
    StoredRequest stored = requireRequest(state, member, request.param(QStringLiteral("id")));
    const QString status = statusOf(stored.body);
    // An empty status is refused here, although requireWaiting lets it through as waiting:
    // preparing needs an acceptance that was actually recorded.
    if (status != QLatin1String("accepted") && status != QLatin1String("confirmed"))
        throw CloudError(409, QStringLiteral("not_accepted"),
                         QStringLiteral("Only an accepted order is prepared."));
    // Set beside the status, which stays as it was, so the call can be repeated with the same
    // result.
    stored.body["preparing"] = true;
    // Hands the key back because store would otherwise clear it. An empty key is written as NULL,
    // not as empty text.
    store(state, stored, stored.confirmationKey.isEmpty() ? QVariant() : QVariant(stored.confirmationKey));
    return Response::json(Json{{"ok", true}});
}

// A member without a row has notifications off. The PUT route answers through here as well, so its
// reply is what the table now holds and not an echo of the input.
Response marketNotifyAnswer(CloudState& state, const Member& member) {
    const std::optional<QVariantList> row =
        state.file().row("SELECT enabled FROM market_notify WHERE account = ? AND business = ?",
                         {member.caller.account.id, member.business().id});
    return Response::json(Json{{"enabled", row && row->at(0).toLongLong() != 0}});
}

Response marketNotify(CloudState& state, const Request& request) {
    return marketNotifyAnswer(state, requireMember(state, request));
}

Response marketSetNotify(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const bool enabled = requiredFlag(bodyObject(request), "enabled");
    // Keeps one row per account and business: the first call inserts, later ones hit the conflict
    // and change just the flag. The ON CONFLICT clause relies on that pair being unique in the
    // table.
    state.file().run("INSERT INTO market_notify (account, business, enabled) VALUES (?, ?, ?) "
                     "ON CONFLICT (account, business) DO UPDATE SET enabled = excluded.enabled",
                     {member.caller.account.id, member.business().id, enabled ? 1 : 0});
    return marketNotifyAnswer(state, member);
}

// POST "/_standin/market-request" {"business", "request"}: a new request of that business, created at the
// stand-in's now unless it says otherwise, with an id of its own unless it names one.
QCoro::Task<Response> controlMarketRequest(CloudState* state, Request request) {
    // This is a coroutine, so it takes the request by value: the frame then owns it, and a
    // reference could outlive the caller's object. Bad input is answered with standinError here,
    // not thrown as in the member routes.
    const std::optional<Json> body = platform::parseJson(request.body());
    if (!body || !body->is_object() || !body->value("business", Json()).is_string())
        co_return standinError(400, QStringLiteral("bad_request"),
                               QStringLiteral("\"business\" is required."));
    // A body with just "business" starts from an empty object and ends up with created_at and id
    // alone. Having no kind or status, such a request later behaves as a waiting order.
    Json created = body->value("request", Json::object());
    if (!created.is_object())
        co_return standinError(400, QStringLiteral("bad_request"),
                               QStringLiteral("\"request\" must be an object."));
    const QString name = platform::stringOf((*body)["business"]);
    const std::optional<BusinessRecord> business = state->business(name);
    if (!business)
        co_return standinError(404, QStringLiteral("not_found"),
                               QStringLiteral("No business \"%1\".").arg(name));
    if (!created.contains("created_at"))
        created["created_at"] = platform::toStdString(
            QDateTime::fromMSecsSinceEpoch(state->nowMs(), Qt::UTC).toString(Qt::ISODateWithMs));
    if (!created.contains("id"))
        created["id"] = platform::toStdString(QStringLiteral("mr_") + randomToken().left(12));
    // The id is stored twice, in the body and as text in its own column. storedRequest searches
    // the column, so the two have to be written from the same value.
    state->file().run(
        "INSERT INTO market_requests (business, id, body) VALUES (?, ?, ?)",
        {business->id, platform::fields::textForm(created["id"]), platform::dumpJsonQ(created)});
    co_return Response::json(created);
}

} // namespace

// Handlers read the path parts by these names. On the preparing route "{id}" is the id of the
// market request, although the path says orders; the cancellation route carries both the order and
// the request.
void addMarketRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/market/requests", marketRequests);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/market/requests/{id}/decision", marketDecision);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/market/orders/{order}/cancellation/{id}",
                  marketCancellation);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/market/orders/{id}/preparing", marketPreparing);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/market/notify", marketNotify);
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/market/notify", marketSetNotify);
}

// The route keeps a plain pointer to the state, so the state has to outlive the router.
void addMarketControlRoute(platform::http::Router& router, CloudState& state) {
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/market-request"),
                [s](Request request) { return controlMarketRequest(s, std::move(request)); });
}

} // namespace cloud_standin
