/*
 * Serves the manager's report panel from one JSON list kept in a setting of the site's database.
 * routes() does the gatekeeping (path, manager, body) and sends what reportRoutes() returns;
 * reportRoutes() picks the action by method and path, and ask() makes a new report from a
 * question. Adding and removing both read the whole list with saved(), change it and write it all
 * back with save(), with no co_await in between. A saved report has no id: its position in the
 * list names it.
 */
#include "harlune_apps/app_server/report_routes.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/route_inputs.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_core/data/db.h"

#include <QDebug>
#include <QRegularExpression>

#include <exception>
#include <utility>

namespace harlune {

namespace {

Json reportError(const char* sentence) {
    return Json{{"error", sentence}};
}

// The parameters are six neighbouring texts, so a swapped pair still compiles: keep to title,
// list, range, measure, grouping, chart.
Report reportRoutesStandard(const char* title, const char* list, const char* range, const char* measure,
                            const char* by, const char* chart) {
    Report report;
    report.title = title;
    report.list = list;
    report.range = range;
    report.measure = measure;
    report.by = by;
    report.top = 10;
    report.chart = chart;
    return report;
}

} // namespace

ReportRoutes::ReportRoutes(RequestGuards& guards, AppServerHooks& hooks)
    : _guards(guards)
    , _hooks(hooks) {}

// Site 7 keeps its reports under "app.7.reports".
QString ReportRoutes::settingKey(qint64 appId) {
    return QStringLiteral("app.") + QString::number(appId) + QStringLiteral(".reports");
}

// Orders bring six reports and bookings one, so a site with both gets seven, in this order, and a
// site with neither gets none.
std::vector<Report> ReportRoutes::standardReports(const AppSpec& spec) {
    std::vector<Report> reports;
    const StaffAccess access(spec);
    if (access.ordersTable()) {
        reports.push_back(reportRoutesStandard("Takings by day", "orders", "30d", "revenue", "day", "bar"));
        reports.push_back(
            reportRoutesStandard("Best sellers this week", "orders", "7d", "quantity", "item", "bar"));
        reports.push_back(
            reportRoutesStandard("Busiest hours this week", "orders", "7d", "count", "hour", "bar"));
        reports.push_back(
            reportRoutesStandard("How people order (30 days)", "orders", "30d", "count", "via", "table"));
        reports.push_back(reportRoutesStandard("Collection, delivery or at a table (30 days)", "orders",
                                               "30d", "count", "type", "table"));
        reports.push_back(reportRoutesStandard("Takings by menu section (30 days)", "orders", "30d",
                                               "revenue", "category", "bar"));
    }
    if (access.bookingsTable())
        reports.push_back(
            reportRoutesStandard("Guests booked by day", "bookings", "30d", "guests", "day", "bar"));
    return reports;
}

// A missing setting, unparsable text and JSON that is not an array all give an empty list.
// Positions count the readable entries only: of a stored [A, damaged, B], B is number 1, both in
// the panel and for a removal.
std::vector<Report> ReportRoutes::saved(AppData& data) {
    std::vector<Report> reports;
    const std::optional<QString> text = data.db().getSetting(settingKey(data.appId()));
    const std::optional<Json> list = platform::parseJson(text.value_or(QStringLiteral("[]")));
    if (!list || !list->is_array())
        return reports;
    for (const Json& each : *list) {
        // One damaged entry costs only itself: the others stay the owner's.
        try {
            // An entry can be turned down in two ways, by an empty result or by a ReportError;
            // both leave it out.
            if (std::optional<Report> report = Report::fromJson(each))
                reports.push_back(std::move(*report));
        } catch (const ReportError&) {
        }
    }
    return reports;
}

// Replaces the stored list, so `reports` must be the complete one. The limit of maxSaved is not
// checked here but in ask().
void ReportRoutes::save(AppData& data, const std::vector<Report>& reports) {
    Json list = Json::array();
    for (const Report& report : reports)
        list.push_back(report.toJson());
    data.db().setSetting(settingKey(data.appId()), platform::dumpJsonQ(list));
}

QCoro::Task<bool> ReportRoutes::routes(ApiRequest call) {
    // The slash is part of the test, so that a path such as "_reportsold" stays free for other
    // routes.
    if (call.path != QLatin1String("_reports") && !call.path.startsWith(QLatin1String("_reports/")))
        co_return false;
    // Comes before the body is read, so other callers are refused without it.
    if (!call.caller.manager) {
        sendJson(call.reply, 403, reportError("Only the manager can do that."));
        co_return true;
    }
    QByteArray method = call.request.method();
    Json body = Json::object();
    if (method != "GET")
        body = co_await RequestGuards::readJson(call.request);
    // "_reports" is 8 characters long: "_reports/ask" leaves "/ask", and the bare path leaves an
    // empty text.
    QString rest = call.path.mid(8);
    const ReportAnswer answer =
        co_await reportRoutes(*call.data, std::move(method), std::move(rest), std::move(body));
    sendJson(call.reply, answer.status, answer.body);
    co_return true;
}

QCoro::Task<ReportAnswer> ReportRoutes::reportRoutes(AppData& data, QByteArray method, QString rest,
                                                     Json body) {
    if (method == "GET") {
        // Both lists are taken before the first run suspends, so a report added meanwhile shows at
        // the next GET. The results keep the order of the lists, which makes an index in "mine"
        // the number a DELETE must name.
        const std::vector<Report> standards = standardReports(data.spec());
        const std::vector<Report> owners = saved(data);
        Json standard = Json::array();
        for (const Report& report : standards) {
            Json result = co_await report.run(data);
            standard.push_back(std::move(result));
        }
        Json mine = Json::array();
        for (const Report& report : owners) {
            Json result = co_await report.run(data);
            mine.push_back(std::move(result));
        }
        co_return ReportAnswer{200, Json{{"standard", standard}, {"mine", mine}, {"canAsk", true}}};
    }
    if (rest == QLatin1String("/ask") && method == "POST")
        co_return co_await ask(data, std::move(body));
    // "\z" matches at the very end only, where "$" would also accept a trailing line break.
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]+\\z"));
    const QString last = rest.section(QLatin1Char('/'), -1);
    if (method == "DELETE" && !rest.isEmpty() && whole.match(last).hasMatch()) {
        bool fits = false;
        const qint64 n = last.toLongLong(&fits);
        std::vector<Report> reports = saved(data);
        // A negative number, one past the end or one too big for 64 bits removes nothing and is
        // still answered with ok. After a removal the later reports move down: of three, removing
        // 1 turns the former 2 into 1.
        if (fits && n >= 0 && n < static_cast<qint64>(reports.size())) {
            reports.erase(reports.begin() + n);
            save(data, reports);
        }
        co_return ReportAnswer{200, Json{{"ok", true}}};
    }
    co_return ReportAnswer{405, reportError("Not allowed")};
}

QCoro::Task<ReportAnswer> ReportRoutes::ask(AppData& data, Json body) {
    const QString question = route_inputs::textOf(route_inputs::memberOf(body, "question")).trimmed();
    // Measured after trimming, in UTF-16 units: 300 pass, 301 are refused. Being tested before the
    // limiter, such a question uses up none of the site's turns.
    if (question.isEmpty() || question.size() > maxQuestion)
        co_return ReportAnswer{400, reportError("Ask in a sentence (under 300 characters).")};
    // Counted per site, and counted even when no report comes of the question.
    if (_guards.limited(RequestGuards::reportsAsked, QString::number(data.appId())))
        co_return ReportAnswer{429, reportError("That’s a lot of reports for one hour: try again later.")};
    std::optional<Report> report;
    if (_hooks.askReport) {
        try {
            report = co_await _hooks.askReport(question);
        } catch (const std::exception& error) {
            // A report maker that fails has made no report.
            qWarning().noquote() << "report maker failed:" << error.what();
        }
    }
    // Also reached when no report maker is set.
    if (!report)
        co_return ReportAnswer{
            400,
            reportError("I couldn’t make a report from that. Try e.g. “how many of each pizza sold today”.")};
    // Read only now, after the wait for the report maker, so that a change saved during that wait
    // is not overwritten.
    std::vector<Report> reports = saved(data);
    if (static_cast<int>(reports.size()) >= maxSaved)
        co_return ReportAnswer{400, reportError("You have 20 reports: remove one first.")};
    reports.push_back(*report);
    // Saved before it is run: if the run throws, the report is already in the list.
    save(data, reports);
    Json result = co_await report->run(data);
    co_return ReportAnswer{200, std::move(result)};
}

} // namespace harlune
