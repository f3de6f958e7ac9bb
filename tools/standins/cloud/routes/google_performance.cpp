// Google's figures of a business's listing: GET "/api/t/{tenant}/google-profile/performance" answers the
// last 28 days of Google's daily metrics with the sums of those days and of the 28 before, and the control
// route "/_standin/google-performance" lays another answer for a business (any object, so that tests can
// give malformed figures) or takes the laid one back. Members read. Kept in the state file, in a table of
// this area made on first use.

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
#include "tools/standins/cloud/sqlite_file.h"

#include <QDate>

namespace cloud_standin {

namespace {
// Named apart: the stand-in's files share translation units.
namespace google_performance_routes {

using platform::http::Request;
using platform::http::Response;

constexpr int kPeriodDays = 28;

void ensurePerformanceTable(CloudState& state) {
    state.file().run("CREATE TABLE IF NOT EXISTS google_performance_state (business TEXT PRIMARY KEY, "
                     "data TEXT NOT NULL)");
}

// One metric over the fixed period: each day's value from a small repeating pattern, its total, and the
// total of the 28 days before (null when Google has none).
Json fixtureSeries(const char* metric, int base, int spread, const Json& previousTotal) {
    const QDate start(2025, 2, 8);
    Json values = Json::array();
    qint64 total = 0;
    for (int day = 0; day < kPeriodDays; ++day) {
        const int value = base + (day * 7 + base) % (spread + 1);
        total += value;
        values.push_back(
            Json{{"date", start.addDays(day).toString(Qt::ISODate).toStdString()}, {"value", value}});
    }
    return Json{{"metric", metric}, {"total", total}, {"previous_total", previousTotal}, {"values", values}};
}

// What Google reports for the stand-in's businesses until a test lays something else: the five card
// metrics (bookings without earlier figures, food orders new this period) and the four view counts.
Json fixtureAnswer() {
    Json series = Json::array({
        fixtureSeries("call_clicks", 1, 4, 64),
        fixtureSeries("business_direction_requests", 2, 5, 120),
        fixtureSeries("website_clicks", 3, 6, 150),
        fixtureSeries("business_bookings", 0, 2, nullptr),
        fixtureSeries("business_food_orders", 0, 3, 0),
        fixtureSeries("business_impressions_desktop_search", 10, 12, 400),
        fixtureSeries("business_impressions_mobile_search", 20, 15, 700),
        fixtureSeries("business_impressions_desktop_maps", 4, 6, 150),
        fixtureSeries("business_impressions_mobile_maps", 12, 10, 380),
    });
    return Json{{"start_date", "2025-02-08"}, {"end_date", "2025-03-07"}, {"series", std::move(series)}};
}

std::optional<Json> laidPerformance(CloudState& state, const QString& business) {
    ensurePerformanceTable(state);
    if (const std::optional<QVariantList> row =
            state.file().row("SELECT data FROM google_performance_state WHERE business = ?", {business})) {
        if (std::optional<Json> data = platform::parseJson(row->at(0).toString()); data && data->is_object())
            return *data;
    }
    return std::nullopt;
}

Response getPerformance(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    if (std::optional<Json> laid = laidPerformance(state, member.business().id))
        return Response::json(*laid);
    return Response::json(fixtureAnswer());
}

// POST "/_standin/google-performance" {"business", "performance": an object answered from now on, or null
// for the fixture again}.
Response layPerformance(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    if (!body.contains("performance") || !(body["performance"].is_object() || body["performance"].is_null()))
        throw badRequest(QStringLiteral("\"performance\" must be an object or null."), "performance");
    ensurePerformanceTable(state);
    const Json& laid = body["performance"];
    if (laid.is_null()) {
        state.file().run("DELETE FROM google_performance_state WHERE business = ?", {business.id});
        return Response::json(
            Json{{"business", business.id.toStdString()}, {"performance", fixtureAnswer()}});
    }
    state.file().run("INSERT OR REPLACE INTO google_performance_state (business, data) VALUES (?, ?)",
                     {business.id, platform::dumpJsonQ(laid)});
    return Response::json(Json{{"business", business.id.toStdString()}, {"performance", laid}});
}

QCoro::Task<Response> controlPerformance(CloudState* state, Request request) {
    Response answer;
    try {
        answer = layPerformance(*state, request);
    } catch (const CloudError& error) {
        answer = standinError(error.status(), error.code(), error.message());
    }
    co_return answer;
}

} // namespace google_performance_routes
} // namespace

void addGooglePerformanceRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/google-profile/performance",
                  google_performance_routes::getPerformance);
}

void addGooglePerformanceControlRoute(platform::http::Router& router, CloudState& state) {
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/google-performance"), [s](platform::http::Request request) {
        return google_performance_routes::controlPerformance(s, std::move(request));
    });
}

} // namespace cloud_standin
