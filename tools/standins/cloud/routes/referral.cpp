// The signed-in person's referrals: GET "/api/market/me/referral" (their code and restaurant sign-up link,
// the restaurant programme with what it has earned), GET "/api/market/me/vouchers" (their food credit) and
// GET "/api/market/growth/conditions" (the referral plans with their observed results). Until a test lays
// answers for an account through "/_standin/referral", every account gets the same made-up programme with
// its own code, no vouchers and one restaurant plan. A test may also make one of the three fail (503), so
// that a client's all-or-nothing load can be seen failing. Kept in the process's memory.

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

#include <QHash>

namespace cloud_standin {

using platform::http::Request;
using platform::http::Response;

namespace {
// Named apart: the stand-in's files share translation units.
namespace referral_routes {

// What a test laid for one account; an unset member keeps the made-up answer.
struct LaidReferral {
    std::optional<Json> referral{};
    std::optional<Json> vouchers{};
    std::optional<Json> conditions{};
    // "referral", "vouchers" or "conditions": that route answers 503 until laid again.
    QString fail{};
};

QHash<QString, LaidReferral>& laid() {
    static QHash<QString, LaidReferral> answers;
    return answers;
}

std::string referralCode(const QString& account) {
    return platform::toStdString(QStringLiteral("R") +
                                 QString(account).remove(QStringLiteral("acct_")).toUpper());
}

Json madeUpReferral(const QString& account) {
    const std::string code = referralCode(account);
    return Json{
        {"code", code},
        {"link", "https://brenvik.co.uk/r/" + code},
        {"share_text", "Order with me on Brenvik: https://brenvik.co.uk/r/" + code},
        {"counts", Json{{"joined", 0}}},
        {"credit", Json{{"earned_pence", 0}}},
        {"business", Json{{"enabled", true},
                          {"joined", 0},
                          {"earned_pence", 0},
                          {"earned_rounded", false},
                          {"months", 6},
                          {"order_percent", 2},
                          {"conditions", "Food credit is earned on eligible sales for the first 6 months."}}},
        {"business_link", "https://brenvik.co.uk/for-restaurants/join?ref=" + code}};
}

Json madeUpConditions() {
    return Json{
        {"rewards_v2",
         Json{{"enabled", true},
              {"plans", Json::array({Json{{"programme", "restaurant"},
                                          {"text", "Earn food credit of 2% of a referred restaurant's "
                                                   "eligible sales for 6 months."},
                                          {"last_30_days",
                                           Json{{"eligible_orders", 0}, {"outcomes", Json::array()}}}}})}}}};
}

const LaidReferral* laidFor(const QString& account) {
    const auto found = laid().constFind(account);
    return found == laid().constEnd() ? nullptr : &*found;
}

void failIfAsked(const LaidReferral* given, const char* which) {
    if (given && given->fail == QLatin1String(which))
        throw CloudError(503, QStringLiteral("unavailable"),
                         QStringLiteral("Referrals are unavailable right now. Try again shortly."));
}

Response referral(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const LaidReferral* given = laidFor(caller.account.id);
    failIfAsked(given, "referral");
    return Response::json(given && given->referral ? *given->referral : madeUpReferral(caller.account.id));
}

Response vouchers(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const LaidReferral* given = laidFor(caller.account.id);
    failIfAsked(given, "vouchers");
    return Response::json(Json{{"vouchers", given && given->vouchers ? *given->vouchers : Json::array()}});
}

Response conditions(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const LaidReferral* given = laidFor(caller.account.id);
    failIfAsked(given, "conditions");
    return Response::json(given && given->conditions ? *given->conditions : madeUpConditions());
}

std::optional<Json> laidObject(const Json& body, const char* key) {
    if (!body.contains(key) || body[key].is_null())
        return std::nullopt;
    if (!body[key].is_object())
        throw badRequest(QStringLiteral("\"%1\" is a JSON object.").arg(QString::fromLatin1(key)), key);
    return body[key];
}

Response lay(const Request& request) {
    const Json body = bodyObject(request);
    const QString account = requiredText(body, "account");
    LaidReferral given;
    given.referral = laidObject(body, "referral");
    given.conditions = laidObject(body, "conditions");
    if (body.contains("vouchers") && !body["vouchers"].is_null()) {
        if (!body["vouchers"].is_array())
            throw badRequest(QStringLiteral("\"vouchers\" is a list."), "vouchers");
        given.vouchers = body["vouchers"];
    }
    if (body.contains("fail") && !body["fail"].is_null()) {
        given.fail = platform::stringOf(body["fail"]);
        if (given.fail != u"referral" && given.fail != u"vouchers" && given.fail != u"conditions")
            throw badRequest(QStringLiteral("\"fail\" is \"referral\", \"vouchers\" or \"conditions\"."),
                             "fail");
    }
    laid().insert(account, given);
    return Response::json(Json{{"account", platform::toStdString(account)}, {"laid", true}});
}

QCoro::Task<Response> layRoute(Request request) {
    Response answer = [&] {
        try {
            return lay(request);
        } catch (const CloudError& error) {
            return standinError(error.status(), error.code(), error.message());
        }
    }();
    co_return answer;
}

} // namespace referral_routes
} // namespace

void addReferralRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/market/me/referral", referral_routes::referral);
    addStateRoute(routes, state, "GET", "/api/market/me/vouchers", referral_routes::vouchers);
    addStateRoute(routes, state, "GET", "/api/market/growth/conditions", referral_routes::conditions);
}

// POST "/_standin/referral" {"account", "referral"?, "vouchers"?, "conditions"?, "fail"?}: what the three
// routes answer that account from now on (each one not given goes back to the made-up answer).
void addReferralControlRoutes(platform::http::Router& router, CloudState&) {
    router.post(QStringLiteral("/_standin/referral"),
                [](Request request) { return referral_routes::layRoute(std::move(request)); });
}

} // namespace cloud_standin
