// The plan catalogue, the call-minute packs, card checkout results and a business's wallet.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

#include <QDateTime>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// The catalogue version of the current packages: plans and minute packs are offered on it.
constexpr qint64 kCatalogVersion = 20261019;

Json catalogPlan(const char* code, const char* name, qint64 priceCents, qint64 minutes,
                 const char* interval) {
    return Json{{"code", code},
                {"name", name},
                {"currency", "gbp"},
                {"interval", interval},
                {"priceCents", priceCents},
                {"includedMinutes", minutes},
                {"overageCentsPerMinute", 30},
                {"catalogVersion", kCatalogVersion},
                {"billingTokens", 2'000'000},
                {"trialTokens", 200'000},
                {"trialMinutes", 30},
                {"limits", Json{{"apps", 5}, {"staff", 10}, {"sites", nullptr}}},
                {"purchasable", true},
                {"management_included", true}};
}

Json minutePacksAnswer() {
    const auto pack = [](const char* code, const char* name, qint64 minutes, qint64 priceCents) {
        return Json{{"code", code},       {"name", name},
                    {"minutes", minutes}, {"priceCents", priceCents},
                    {"currency", "gbp"},  {"purchasable", true}};
    };
    return Json{{"packs", Json::array({pack("minutes_100", "100 minutes", 100, 1500),
                                       pack("minutes_500", "500 minutes", 500, 6000)})}};
}

// The same protection as the billing answer: the owner or an admin, with a fresh confirmation where the
// account's fixture asks for one.
void requireBillingReader(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireRole(member, {"owner", "admin"});
    requireStepUp(state, member.caller.account, QStringLiteral("billing"));
}

// Checkout ids are the payment provider's ("cs_test_..."); the stand-in keeps no checkouts and answers by
// the word after the prefix, so a test picks the outcome with the id.
Json checkoutAnswer(const QString& id) {
    if (!id.startsWith(QStringLiteral("cs_test_")))
        throw notFound();
    const QString rest = id.mid(8);
    if (rest.startsWith(QStringLiteral("pending")))
        return Json{{"kind", "minutes"}, {"state", "pending"}, {"next", "billing"}};
    if (rest.startsWith(QStringLiteral("cancelled")))
        return Json{{"kind", "minutes"}, {"state", "cancelled"}, {"next", "billing"}};
    if (rest.startsWith(QStringLiteral("failed")))
        return Json{{"kind", "number"},           {"state", "failed"},
                    {"item", "+44 20 7946 0000"}, {"reason", "The number was taken meanwhile."},
                    {"refunded", true},           {"refunded_cents", 500},
                    {"currency", "gbp"},          {"next", "numbers"}};
    return Json{{"kind", "minutes"}, {"state", "complete"}, {"item", "100 minutes"}, {"next", "billing"}};
}

std::string isoTime(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

Json walletAnswer(qint64 nowMs) {
    constexpr qint64 day = 24LL * 3600 * 1000;
    Json balances = Json::object();
    balances["tokens"] =
        Json{{"available", 1'500'000}, {"reserved", 2'000}, {"nextExpiry", isoTime(nowMs + 30 * day)}};
    balances["minute_seconds"] = Json{{"available", 6000}, {"reserved", 0}, {"nextExpiry", nullptr}};
    Json wallet = Json::object();
    wallet["usage"] = Json{{"units", Json{{"tokens", 500'000}, {"minute_seconds", 1200}}}};
    wallet["revision"] = 7;
    wallet["asOf"] = isoTime(nowMs);
    wallet["balances"] = std::move(balances);
    wallet["gifts"] = Json::array({Json{{"asset", "minute_seconds"},
                                        {"details", Json::object()},
                                        {"remaining", 1800},
                                        {"reserved", 0},
                                        {"remaining_seconds", 1800},
                                        {"expires_at", isoTime(nowMs + 14 * day)},
                                        {"revoked_at", nullptr}}});
    Json answer = Json::object();
    answer["wallet"] = std::move(wallet);
    answer["controls"] = Json{{"limits", Json{{"tokens", 3'000'000}}}};
    answer["alerts"] =
        Json::array({Json{{"asset", "tokens"}, {"kind", "usage_80"}, {"created_at", isoTime(nowMs - day)}}});
    answer["activity"] = Json::array(
        {Json{{"asset", "minute_seconds"},
              {"kind", "added"},
              {"source", "purchase"},
              {"units", 6000},
              {"day", isoTime(nowMs - 2 * day)}},
         Json{{"asset", "tokens"}, {"kind", "used"}, {"units", -500'000}, {"day", isoTime(nowMs - day)}}});
    return answer;
}

} // namespace

Json plansAnswer() {
    Json plans = Json::array({catalogPlan("starter", "Starter", 1500, 100, "month"),
                              catalogPlan("growth", "Growth", 4900, 500, "month"),
                              catalogPlan("growth_year", "Growth (yearly)", 49000, 6000, "year")});
    Json website = catalogPlan("website", "Website", 900, 0, "month");
    website["website"] = Json{{"pages", 10}, {"domain", true}};
    website.erase("includedMinutes");
    Json retired = catalogPlan("website_legacy", "Website (old)", 700, 0, "month");
    retired["purchasable"] = false;
    return Json{
        {"plans", std::move(plans)},
        {"websitePlans", Json::array({std::move(website), std::move(retired)})},
        {"terms", Json{{"cardCost", Json{{"percent", 1.5}, {"fixedPence", 20}}},
                       {"vat", Json{{"charged", true}, {"number", "GB123456789"}, {"ratePercent", 20}}}}}};
}

void addBillingRoutes(CloudRoutes& routes, CloudState& state) {
    CloudState* s = &state;
    // The catalogue is public: the plans screen shows it before a business has a plan.
    routes.add("GET", QStringLiteral("/api/billing/plans"),
               [](const Request&) { return Response::json(plansAnswer()); });
    routes.add("GET", QStringLiteral("/api/billing/minute-packs"),
               [](const Request&) { return Response::json(minutePacksAnswer()); });
    routes.add("GET", QStringLiteral("/api/t/{tenant}/billing/checkout/{id}"), [s](const Request& request) {
        requireBillingReader(*s, request);
        return Response::json(checkoutAnswer(request.param(QStringLiteral("id"))));
    });
    routes.add("GET", QStringLiteral("/api/t/{tenant}/wallet"), [s](const Request& request) {
        requireBillingReader(*s, request);
        return Response::json(walletAnswer(s->nowMs()));
    });
}

} // namespace cloud_standin
