/*
 * Sends the requests of a team call to the control API and reads the placed call's room, entry and
 * callee out of the answer. Placing posts a JSON body under the tenant's path, while ending,
 * ringing and declining share one helper that posts without a body to a path chosen by who takes
 * part. The customer flag and the guest order are set at construction and decide that choice. A
 * failed send is not caught here, so it reaches whoever awaits the call.
 */
#include "brenvik_app/src/calls/team_calls.h"

#include "brenvik_app/src/cloud/api.h"

#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

PlacedCall placedCallOf(const Json& answer) {
    using platform::fields::member;
    using platform::fields::textForm;
    PlacedCall placed;
    placed.room = textForm(member(answer, "room"));
    placed.entry.url = textForm(member(answer, "url"));
    placed.entry.token = textForm(member(answer, "token"));
    placed.to = textForm(member(answer, "to"));
    // Just a JSON true counts; the number 1 or the text "true" leaves the call without video.
    placed.video = member(answer, "video") == Json(true);
    return placed;
}

} // namespace

HttpTeamCallsApi::HttpTeamCallsApi(ControlApi& api, bool customer, std::optional<GuestOrder> guest)
    : _api(api)
    , _customer(customer)
    , _guest(std::move(guest)) {}

std::unique_ptr<HttpTeamCallsApi> HttpTeamCallsApi::forSession(ControlApi& api, const IncomingCall& call) {
    // No guest is passed, so a customer's call takes the market path and any other kind the
    // tenant's.
    return std::make_unique<HttpTeamCallsApi>(api, call.isCustomerCall());
}

QCoro::Task<PlacedCall> HttpTeamCallsApi::callDriver(QString tenant, QString driver, bool video) {
    Json body{{"driver", platform::toStdString(driver)}};
    // The body of a voice call carries the driver alone, with no "video": false.
    if (video)
        body["video"] = true;
    RequestOptions options;
    options.body = std::move(body);
    auto sending = _api.send("POST", tenantPath(tenant, QStringLiteral("/team-calls")), std::move(options));
    const Json answer = co_await std::move(sending);
    co_return placedCallOf(answer);
}

QCoro::Task<PlacedCall> HttpTeamCallsApi::callOrderCustomer(QString tenant, qint64 app, qint64 order) {
    RequestOptions options;
    options.body = Json::object();
    auto sending =
        _api.send("POST", tenantPath(tenant, QStringLiteral("/orders/%1/%2/call").arg(app).arg(order)),
                  std::move(options));
    const Json answer = co_await std::move(sending);
    co_return placedCallOf(answer);
}

QString HttpTeamCallsApi::callPath(const QString& tenant, const QString& room, const QString& action) const {
    const QString tail = QStringLiteral("/") + pathSegment(room) + u'/' + pathSegment(action);
    // The guest is tested first, so it wins over the customer flag when both are set. For a
    // customer without a guest order, room "team-7" and action "end" give
    // "/api/market/calls/team-7/end".
    if (_guest)
        return QStringLiteral("/api/market/guest/orders/") + pathSegment(_guest->order) +
               QStringLiteral("/calls") + tail;
    if (_customer)
        return QStringLiteral("/api/market/calls") + tail;
    return tenantPath(tenant, QStringLiteral("/team-calls") + tail);
}

QCoro::Task<void> HttpTeamCallsApi::end(QString tenant, QString room) {
    auto sending = action(tenant, room, QStringLiteral("end"));
    co_await std::move(sending);
}

QCoro::Task<void> HttpTeamCallsApi::ringing(QString tenant, QString room) {
    auto sending = action(tenant, room, QStringLiteral("ringing"));
    co_await std::move(sending);
}

QCoro::Task<void> HttpTeamCallsApi::decline(QString tenant, QString room) {
    auto sending = action(tenant, room, QStringLiteral("decline"));
    co_await std::move(sending);
}

std::optional<QMap<QString, QString>> HttpTeamCallsApi::guestQuery() const {
    if (!_guest)
        return std::nullopt;
    // The guest's token travels in the query of the room actions; without a guest they have no
    // query.
    return QMap<QString, QString>{{QStringLiteral("t"), _guest->token}};
}

QCoro::Task<void> HttpTeamCallsApi::action(QString tenant, QString room, QString what) {
    RequestOptions options;
    options.query = guestQuery();
    auto sending = _api.send("POST", callPath(tenant, room, what), std::move(options));
    co_await std::move(sending);
}

} // namespace brenvik
