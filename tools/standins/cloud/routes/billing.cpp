// The plan catalogue and the call-minute packs (the checkouts and the wallet are in money.cpp).

#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/routes/routes.h"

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

} // namespace

// The larger pack is cheaper by the minute: 1500 / 100 = 15 pence against 6000 / 500 = 12 pence.
Json minutePacksAnswer() {
    const auto pack = [](const char* code, const char* name, qint64 minutes, qint64 priceCents) {
        return Json{{"code", code},       {"name", name},
                    {"minutes", minutes}, {"priceCents", priceCents},
                    {"currency", "gbp"},  {"purchasable", true}};
    };
    return Json{{"packs", Json::array({pack("minutes_100", "100 minutes", 100, 1500),
                                       pack("minutes_500", "500 minutes", 500, 6000)})}};
}

// The yearly plan holds twelve months of Growth minutes, 12 * 500 = 6000, but costs 49000 rather
// than 12 * 4900 = 58800. A change to the monthly plan needs the yearly figures changed by hand.
Json plansAnswer() {
    Json plans = Json::array({catalogPlan("starter", "Starter", 1500, 100, "month"),
                              catalogPlan("growth", "Growth", 4900, 500, "month"),
                              catalogPlan("growth_year", "Growth (yearly)", 49000, 6000, "year")});
    // Starts from the common plan, then gains a "website" part and loses "includedMinutes", so
    // clients must accept a plan without that key. The 0 passed here never reaches the answer.
    Json website = catalogPlan("website", "Website", 900, 0, "month");
    website["website"] = Json{{"pages", 10}, {"domain", true}};
    website.erase("includedMinutes");
    // Still listed but marked as not purchasable, so a client can name the plan without offering
    // it. Unlike the current website plan, it keeps "includedMinutes", at 0.
    Json retired = catalogPlan("website_legacy", "Website (old)", 700, 0, "month");
    retired["purchasable"] = false;
    return Json{
        {"plans", std::move(plans)},
        {"websitePlans", Json::array({std::move(website), std::move(retired)})},
        {"terms", Json{{"cardCost", Json{{"percent", 1.5}, {"fixedPence", 20}}},
                       {"vat", Json{{"charged", true}, {"number", "GB123456789"}, {"ratePercent", 20}}}}}};
}

// Both handlers ignore the request and build their answer anew on each call, so they hold no state
// and need no member.
void addBillingRoutes(CloudRoutes& routes, CloudState& state) {
    (void)state;
    // The catalogue is public: the plans screen shows it before a business has a plan.
    routes.add("GET", QStringLiteral("/api/billing/plans"),
               [](const Request&) { return Response::json(plansAnswer()); });
    routes.add("GET", QStringLiteral("/api/billing/minute-packs"),
               [](const Request&) { return Response::json(minutePacksAnswer()); });
}

} // namespace cloud_standin
