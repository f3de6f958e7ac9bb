// The signed-in person: who they are, their businesses, their two-step settings, the devices registered
// for push messages and the confirmation of their e-mail address.

#include "tools/standins/cloud/account_json.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// Shared by the routes whose success has nothing to hand back: removing a device and asking for
// the confirmation again.
Response meOk() {
    return Response::json(Json{{"ok", true}});
}

// The tenant list and the owner flag come out of the same pass over the memberships, so they can't
// disagree within one answer.
Response meAnswer(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    Json tenants = Json::array();
    bool ownsBusiness = false;
    for (const MembershipRecord& membership : state.memberships(caller.account.id)) {
        tenants.push_back(tenantJson(membership));
        // One owner membership is enough, and a later one can't reset the flag: the roles admin,
        // owner, admin give true.
        ownsBusiness = ownsBusiness || membership.role == QLatin1String("owner");
    }
    Json answer = Json::object();
    answer["user"] = userJson(caller.account);
    answer["tenants"] = std::move(tenants);
    // Invites are counted by e-mail address, not by account id like the memberships.
    answer["invites"] = state.inviteCount(caller.account.email);
    answer["owns_business"] = ownsBusiness;
    answer["market_demo_buyer"] = caller.account.marketDemoBuyer;
    return Response::json(answer);
}

// The time left is judged against the state's own clock, the same one controlStepUp adds its
// minutes to.
Response meStepUpAnswer(CloudState& state, const Request& request) {
    return Response::json(stepUpJson(requireBearer(state, request).account, state.nowMs()));
}

// The body's order and members are the contract's; here only their types.
Response meRegisterDevice(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    // The reads below are made for their checks alone and their values dropped; the body then goes
    // whole to registerDevice.
    const Json body = bodyObject(request);
    (void)requiredText(body, "platform");
    (void)requiredText(body, "app");
    (void)requiredText(body, "fcmToken");
    (void)optionalText(body, "voipToken");
    (void)requiredText(body, "appVersion");
    return Response::json(Json{{"id", platform::toStdString(state.registerDevice(caller.account.id, body))}});
}

Response meRemoveDevice(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const std::optional<DeviceRecord> device = state.device(request.param(QStringLiteral("id")));
    // A device of another account gets the same answer as an unknown id, so the answer doesn't
    // tell that it exists. The empty case must be tested first, because the second test reads
    // through the optional.
    if (!device || device->account != caller.account.id)
        throw notFound();
    state.removeDevice(device->id);
    return meOk();
}

Response meConfirmEmail(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const QString code = requiredText(bodyObject(request), "code");
    // The code is matched against the caller's own account, and a mismatch leaves before anything
    // is marked.
    if (!state.emailCodeMatches(caller.account.id, code))
        throw CloudError(400, QStringLiteral("invalid_code"),
                         QStringLiteral("That code didn't work. Check the email and try again."));
    state.markEmailVerified(caller.account.id);
    // The caller's account was read before the mark, so it is fetched again for the answer to show
    // the address as confirmed.
    return Response::json(Json{{"user", userJson(*state.account(caller.account.id))}});
}

// Sends no mail and changes no code: it checks the caller and the type of "app", then answers ok.
Response meResendConfirmation(CloudState& state, const Request& request) {
    (void)requireBearer(state, request);
    (void)optionalText(bodyObject(request), "app");
    return meOk();
}

// POST "/_standin/step-up" {"account", "minutes"?}: the account counts as confirmed for that many
// minutes (10 by default) from the stand-in's now.
QCoro::Task<Response> controlStepUp(CloudState* state, Request request) {
    const std::optional<Json> body = platform::parseJson(request.body());
    // The order matters: value() throws on JSON that isn't an object, so that test has to come
    // before the member is looked up.
    if (!body || !body->is_object() || !body->value("account", Json()).is_string())
        co_return standinError(400, QStringLiteral("bad_request"),
                               QStringLiteral("\"account\" is required."));
    // Only a missing member gives 10; an explicit null is kept as null and refused by the next
    // check.
    const Json minutes = body->value("minutes", Json(10));
    // An unsigned number too large for qint64 turns negative when read and so fails the lower
    // bound.
    if (!minutes.is_number_integer() || minutes.get<qint64>() < 1 || minutes.get<qint64>() > 24 * 60)
        co_return standinError(400, QStringLiteral("bad_request"),
                               QStringLiteral("\"minutes\" must be a whole number from 1 to 1440."));
    const QString name = platform::toQString((*body)["account"].get<std::string>());
    const std::optional<AccountRecord> account = state->account(name);
    if (!account)
        co_return standinError(404, QStringLiteral("not_found"),
                               QStringLiteral("No account \"%1\".").arg(name));
    // Minutes become milliseconds: 10 adds 600,000 to now. The end is counted from now, not from
    // an earlier end.
    const qint64 until = state->nowMs() + minutes.get<qint64>() * 60'000;
    state->setElevatedUntil(account->id, until);
    // Read again, because the record found above still holds the old end.
    co_return Response::json(stepUpJson(*state->account(account->id), state->nowMs()));
}

} // namespace

// Turns a plain function of state and request into a route handler, so the answers needn't capture
// anything themselves.
void addStateRoute(CloudRoutes& routes, CloudState& state, const char* method, const char* path,
                   StateAnswer answer) {
    // The handler keeps this pointer, so the state must outlive the routes.
    CloudState* s = &state;
    routes.add(method, QLatin1String(path),
               [s, answer](const Request& request) { return answer(*s, request); });
}

// The "{id}" in a path is the name meRemoveDevice asks request.param for; the two must stay the
// same.
void addMeRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/me", meAnswer);
    addStateRoute(routes, state, "GET", "/api/me/stepup", meStepUpAnswer);
    addStateRoute(routes, state, "POST", "/api/me/devices", meRegisterDevice);
    addStateRoute(routes, state, "DELETE", "/api/me/devices/{id}", meRemoveDevice);
    addStateRoute(routes, state, "POST", "/api/auth/verify-email/code", meConfirmEmail);
    addStateRoute(routes, state, "POST", "/api/auth/verify-email/resend", meResendConfirmation);
}

void addStepUpControlRoute(platform::http::Router& router, CloudState& state) {
    CloudState* s = &state;
    // The lambda only starts the coroutine and passes the pointer and request as parameters, which
    // the coroutine's frame keeps. Were the lambda itself the coroutine, its captures would last
    // only as long as the lambda.
    router.post(QStringLiteral("/_standin/step-up"),
                [s](Request request) { return controlStepUp(s, std::move(request)); });
}

} // namespace cloud_standin
