// The visibility report of a business's website: GET "/api/t/{tenant}/sites/{site}/visibility" answers the
// site's report and POST "/api/t/{tenant}/visibility/scan" {"app_id"} runs a scan whose answer is the new
// report. Members read and scan. Each site starts with a launched report of a few checks; the control route
// "/_standin/visibility" lays another report (any object, so that tests can give malformed ones) and the
// answers of the next scans in turn, each a report or a refusal. Without a laid answer a scan stamps the
// report with the stand-in's time. Kept in the state file, in tables of this area made on first use.

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/outbox.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include <optional>

namespace cloud_standin {

namespace {
// Named apart: the stand-in's files share translation units.
namespace visibility_report_routes {

using platform::http::Request;
using platform::http::Response;

constexpr std::size_t kMostLaidScans = 50;

void ensureVisibilityTables(CloudState& state) {
    state.file().script(
        "CREATE TABLE IF NOT EXISTS visibility_reports (business TEXT NOT NULL, site INTEGER NOT NULL, "
        "body TEXT NOT NULL, PRIMARY KEY (business, site));\n"
        "CREATE TABLE IF NOT EXISTS visibility_scans (seq INTEGER PRIMARY KEY AUTOINCREMENT, business TEXT "
        "NOT NULL, site INTEGER NOT NULL, body TEXT NOT NULL);");
}

Json fixtureCheck(const char* id, const char* status, const char* fix) {
    return Json{{"id", id}, {"status", status}, {"fix", fix}};
}

// What a site's report holds until a test lays another: a finished scan with one check to fix.
Json fixtureReport() {
    Json checks = Json::array({fixtureCheck("website", "complete", "websites"),
                               fixtureCheck("menu", "complete", "menu"),
                               fixtureCheck("hours", "needs_attention", "details"),
                               fixtureCheck("ai_gptbot", "complete", "websites"),
                               fixtureCheck("google_connected", "unknown", "google")});
    Json history = Json::array(
        {Json{{"checked_at", "2025-03-04T10:00:00Z"},
              {"score", 68},
              {"changes", Json::array({Json{{"id", "menu"}, {"to", "pass"}}})}},
         Json{{"checked_at", "2025-02-25T10:00:00Z"}, {"score", 60}, {"changes", Json::array()}}});
    return Json{{"checks", std::move(checks)},
                {"score", 68},
                {"score_change", 8},
                {"scan_checked_at", "2025-03-04T10:00:00Z"},
                {"scan_problem", nullptr},
                {"scanner_enabled", true},
                {"history", std::move(history)},
                {"google_link_orders", Json{{"month", 12}, {"week", 3}}},
                {"recommendations", Json::array()},
                {"recommendations_enabled", false},
                {"recommendation_items", Json::array()},
                {"google_recommendations", Json::array()},
                {"google_performance_enabled", false}};
}

// A site id is written in decimal digits; anything else names no site.
qint64 visibilitySiteOf(const Request& request) {
    const QString text = request.param(QStringLiteral("site"));
    bool ok = false;
    const qint64 site = text.toLongLong(&ok);
    if (!ok || site <= 0 || text != QString::number(site))
        throw notFound();
    return site;
}

Json storedReport(CloudState& state, const QString& business, qint64 site) {
    ensureVisibilityTables(state);
    if (const auto row = state.file().row(
            "SELECT body FROM visibility_reports WHERE business = ? AND site = ?", {business, site})) {
        if (auto laid = platform::parseJson(row->at(0).toString()))
            return std::move(*laid);
    }
    return fixtureReport();
}

void keepReport(CloudState& state, const QString& business, qint64 site, const Json& report) {
    state.file().run("INSERT OR REPLACE INTO visibility_reports (business, site, body) VALUES (?, ?, ?)",
                     {business, site, platform::dumpJsonQ(report)});
}

Response readReport(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    return Response::json(storedReport(state, member.business().id, visibilitySiteOf(request)));
}

// The next laid answer is used up whether it is a report or a refusal.
Response scanSite(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Json body = bodyObject(request);
    const auto app = body.find("app_id");
    if (app == body.end() || !app->is_number_integer() || app->get<qint64>() <= 0)
        throw badRequest(QStringLiteral("\"app_id\" must be the website's app id."), "app_id");
    const QString& business = member.business().id;
    const qint64 site = app->get<qint64>();
    Json report = storedReport(state, business, site);
    if (const auto next = state.file().row(
            "SELECT seq, body FROM visibility_scans WHERE business = ? AND site = ? ORDER BY seq LIMIT 1",
            {business, site})) {
        state.file().run("DELETE FROM visibility_scans WHERE seq = ?", {next->at(0)});
        const Json laid = platform::parseJson(next->at(1).toString()).value_or(Json::object());
        if (laid.contains("error")) {
            const Json& error = laid["error"];
            throw CloudError(error.value("status", 500),
                             QString::fromStdString(error.value("code", "scan_failed")),
                             QString::fromStdString(error.value("message", "The scan failed.")));
        }
        report = laid.value("report", Json::object());
    } else if (report.is_object()) {
        report["scan_checked_at"] = isoTimeText(state.nowMs()).toStdString();
    }
    keepReport(state, business, site, report);
    return Response::json(report);
}

void requireLaidScan(const Json& scan) {
    if (!scan.is_object())
        throw badRequest(QStringLiteral("Each scan is {\"report\"} or {\"error\"}."), "scans");
    if (scan.contains("report")) {
        if (!scan["report"].is_object())
            throw badRequest(QStringLiteral("A scan's \"report\" must be an object."), "scans");
        return;
    }
    const auto error = scan.find("error");
    if (error == scan.end() || !error->is_object())
        throw badRequest(QStringLiteral("Each scan is {\"report\"} or {\"error\"}."), "scans");
    const auto status = error->find("status");
    if (status == error->end() || !status->is_number_integer() || status->get<int>() < 400 ||
        status->get<int>() > 599)
        throw badRequest(QStringLiteral("A scan's error \"status\" must be from 400 to 599."), "scans");
    for (const char* key : {"code", "message"}) {
        if (!error->contains(key) || !(*error)[key].is_string())
            throw badRequest(QStringLiteral("A scan's error needs \"code\" and \"message\" texts."), "scans");
    }
}

// POST "/_standin/visibility" {"business", "site", "report"? (any object), "scans"? (list of {"report"} or
// {"error": {"status", "code", "message"}}, replacing the laid ones)}: answers {"report", "scans"}, the
// site's report and how many scan answers are laid.
Response controlVisibility(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    const auto site = body.find("site");
    if (site == body.end() || !site->is_number_integer() || site->get<qint64>() <= 0)
        throw badRequest(QStringLiteral("\"site\" must be a site's app id."), "site");
    const qint64 app = site->get<qint64>();
    ensureVisibilityTables(state);
    if (body.contains("report")) {
        if (!body["report"].is_object())
            throw badRequest(QStringLiteral("\"report\" must be an object."), "report");
        keepReport(state, business.id, app, body["report"]);
    }
    if (body.contains("scans")) {
        const Json& scans = body["scans"];
        if (!scans.is_array() || scans.size() > kMostLaidScans)
            throw badRequest(QStringLiteral("\"scans\" must be a list of at most 50 answers."), "scans");
        for (const Json& scan : scans)
            requireLaidScan(scan);
        state.file().run("DELETE FROM visibility_scans WHERE business = ? AND site = ?", {business.id, app});
        for (const Json& scan : scans)
            state.file().run("INSERT INTO visibility_scans (business, site, body) VALUES (?, ?, ?)",
                             {business.id, app, platform::dumpJsonQ(scan)});
    }
    const auto left = state.file().row(
        "SELECT COUNT(*) FROM visibility_scans WHERE business = ? AND site = ?", {business.id, app});
    return Response::json(Json{{"report", storedReport(state, business.id, app)},
                               {"scans", left ? left->at(0).toLongLong() : 0}});
}

QCoro::Task<Response> controlVisibilityRoute(CloudState* state, Request request) {
    const auto work = [&] { return controlVisibility(*state, request); };
    co_return controlAnswer(work);
}

} // namespace visibility_report_routes
} // namespace

void addVisibilityReportRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/sites/{site}/visibility",
                  visibility_report_routes::readReport);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/visibility/scan",
                  visibility_report_routes::scanSite);
}

void addVisibilityReportControlRoute(platform::http::Router& router, CloudState& state) {
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/visibility"), [s](platform::http::Request request) {
        return visibility_report_routes::controlVisibilityRoute(s, std::move(request));
    });
}

} // namespace cloud_standin
