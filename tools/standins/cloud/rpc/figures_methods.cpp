// The manager's reports of an app: the standard reports of one fixture day of trade, the reports the
// manager saved by asking (kept per app in a settings row of the hosted engine, bound values), and their
// removal by position. "business.today" keeps its figures from the engine's rows; "standin.todayDay" lays
// a fixture day over them ({"day": "busy" or "quiet"}, null to stop), for pages that need takings, hours,
// sources and top dishes.

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "platform/json/json.h"
#include "tools/standins/cloud/rpc/rpc_methods.h"

#include <utility>

namespace cloud_standin {

// Named rather than anonymous: the method-row files share unity batches.
namespace figure_rows {

// Compared with QString::size() after trimming, so it counts UTF-16 units: 300 pass, 301 are
// refused. The refusal's sentence spells the number out itself and has to change along with this
// one.
constexpr int kLongestQuestion = 300;
// One row for the whole engine, not one per app. Empty text in it means the same as no row: no
// fixture day.
const QString kTodayDayKey = QStringLiteral("standin.business.todayDay");

// App 7 keeps its reports under "standin.business.reports.7", so asking or removing in one app
// leaves the lists of the others alone.
QString savedKey(qint64 app) {
    return QStringLiteral("standin.business.reports.%1").arg(app);
}

// The standard reports of the fixture day: money as a chart, a count as a number, a table and an empty one.
Json standardReports() {
    // The rows add up to their totals: 40.5 + 62.95 + 20 = 123.45 for the takings and 7 + 5 = 12
    // for the dishes. Keep that when changing a figure.
    return Json::parse(R"([
        {"title": "Takings", "measure": "revenue", "total": 123.45, "chart": "bars",
         "rows": [{"label": "Morning", "value": 40.5}, {"label": "Lunch", "value": 62.95},
                  {"label": "Evening", "value": 20}]},
        {"title": "Orders", "measure": "orders", "total": 7, "chart": "number"},
        {"title": "Top dishes", "measure": "count", "total": 12, "chart": "table",
         "rows": [{"name": "Pie", "value": 7}, {"name": "Tart", "value": 5}]},
        {"title": "Refunds", "measure": "revenue", "total": 0, "chart": "table", "rows": []}])");
}

// Every name other than "quiet" gets the busy day. That is enough because `setTodayDay` stores no
// names but these two, and `todayOrFixture` doesn't come here with an empty one.
Json fixtureDay(const QString& day) {
    // Leaves out "unpaid_total" and the next booking, and has an empty "hours" list instead of 24
    // zeros, so a page meets the absent values here.
    if (day == u"quiet")
        return Json::parse(R"({"name": "Harbour Cafe", "currency": "£",
            "status": {"open_now": false, "taking_orders": false, "today_hours": "Closed today"},
            "ai_answering": false,
            "orders": {"count": 0, "waiting": 0, "needs_look": 0, "takings": 0, "hours": [], "sources": {}, "top": []},
            "bookings": {"count": 0, "guests": 0}, "calls": {"count": 0, "missed": 0, "minutes": 0}, "messages": 0})");
    // The orders agree with each other: the hours add up to 1 + 1 + 1 + 2 + 2 = 7 and the sources
    // to 3 + 1 + 2 + 1 = 7, both the "count". "hours" has 24 places, one for each hour from 0.
    return Json::parse(R"({"name": "Harbour Cafe", "currency": "£",
        "status": {"open_now": true, "taking_orders": true, "today_hours": "08:00–22:00"},
        "ai_answering": true,
        "orders": {"count": 7, "waiting": 2, "needs_look": 1, "takings": 123.45, "unpaid_total": 12.5,
                   "hours": [0,0,0,0,0,0,1,0,1,0,0,1,2,0,0,0,0,0,0,0,0,0,0,2],
                   "sources": {"website": 3, "phone": 1, "justEat": 2, "fax": 1},
                   "top": [{"name": "Pie", "qty": 3}, {"name": "Tart", "qty": 2}]},
        "bookings": {"count": 2, "guests": 6, "next": {"time": "19:30", "name": "Ava", "guests": 4}},
        "calls": {"count": 5, "missed": 1, "minutes": 12}, "messages": 2})");
}

// A missing row, text that doesn't parse and JSON that isn't a list all read as an empty list, so
// callers can append or check the size without looking at the type.
QCoro::Task<Json> savedReports(harlune::ui::DataApi& db, qint64 app) {
    auto reading = db.setting(savedKey(app));
    const std::optional<QString> stored = co_await std::move(reading);
    const std::optional<Json> parsed = stored ? platform::parseJson(stored->toUtf8()) : std::nullopt;
    co_return parsed && parsed->is_array() ? *parsed : Json::array();
}

// Replaces the whole stored list, so callers pass the complete list they read and changed.
// `reports` is taken by value and lives in the coroutine while the write is awaited.
QCoro::Task<void> keepReports(harlune::ui::DataApi& db, qint64 app, Json reports) {
    auto writing = db.setSetting(savedKey(app), platform::dumpJsonQ(reports));
    co_await std::move(writing);
}

// The app id is used for the settings key and nothing else: an id without an app gets the standard
// reports and an empty "mine".
QCoro::Task<Json> reports(RpcCall& call) {
    const qint64 app = namedInt(call, "app");
    auto reading = savedReports(call.model.db(), app);
    Json mine = co_await std::move(reading);
    co_return Json{
        {"currency", "£"}, {"canAsk", true}, {"standard", standardReports()}, {"mine", std::move(mine)}};
}

// No figures are worked out. The question becomes the title of an empty table with total 0,
// appended to the app's list.
QCoro::Task<Json> askReport(RpcCall& call) {
    const qint64 app = namedInt(call, "app");
    const QString question = namedString(call, "question").trimmed();
    if (question.isEmpty() || question.size() > kLongestQuestion)
        throw RpcError(QStringLiteral("Ask a question of up to 300 characters."),
                       QStringLiteral("bad_question"));
    auto reading = savedReports(call.model.db(), app);
    Json mine = co_await std::move(reading);
    mine.push_back(Json{{"title", platform::toStdString(question)},
                        {"measure", "count"},
                        {"total", 0},
                        {"chart", "table"},
                        {"rows", Json::array()}});
    auto keeping = keepReports(call.model.db(), app, mine);
    co_await std::move(keeping);
    // The position of the new report, as `removeReport` takes it: the third one saved gets index
    // 2.
    co_return Json{{"ok", true}, {"index", static_cast<qint64>(mine.size()) - 1}};
}

QCoro::Task<Json> removeReport(RpcCall& call) {
    const qint64 app = namedInt(call, "app");
    const qint64 index = namedInt(call, "index");
    auto reading = savedReports(call.model.db(), app);
    Json mine = co_await std::move(reading);
    // Checked before the erase, since erasing at or past the end is undefined. Later reports move
    // down by one: after removing 0 from two reports, the second is at 0 and index 1 is refused.
    if (index < 0 || index >= static_cast<qint64>(mine.size()))
        throw RpcError(QStringLiteral("That saved report is no longer there."), QStringLiteral("not_found"));
    mine.erase(mine.begin() + index);
    auto keeping = keepReports(call.model.db(), app, mine);
    co_await std::move(keeping);
    co_return Json{{"ok", true}};
}

QCoro::Task<Json> setTodayDay(RpcCall& call) {
    const auto day = call.n.find("day");
    QString name;
    // A missing "day", null or another value that isn't a string leaves the name empty, which
    // clears the fixture day.
    if (day != call.n.end() && day->is_string())
        name = platform::toQString(day->get<std::string>());
    if (!name.isEmpty() && name != u"busy" && name != u"quiet")
        throw RpcError(QStringLiteral("The day is \"busy\", \"quiet\" or null."), QStringLiteral("bad_day"));
    // Clearing writes empty text over the row instead of removing it; `todayOrFixture` tests for
    // both.
    auto writing = call.model.db().setSetting(kTodayDayKey, name);
    co_await std::move(writing);
    co_return Json{{"day", name.isEmpty() ? Json() : Json(platform::toStdString(name))}};
}

// The engine's own figures unless a fixture day is laid over them.
QCoro::Task<Json> todayOrFixture(RpcMethod own, RpcCall& call) {
    // Read at each call, so a change of day shows in the next "business.today" without registering
    // the rows again.
    auto reading = call.model.db().setting(kTodayDayKey);
    const std::optional<QString> day = co_await std::move(reading);
    if (day && !day->isEmpty())
        co_return fixtureDay(*day);
    auto answering = own(call);
    co_return co_await std::move(answering);
}

} // namespace figure_rows

// Call this after the row "business.today" has been added. It wraps the method it finds at that
// moment; without one, the other rows are still added but a fixture day has nothing to lie over.
void addFigureMethods(RpcMethods& methods) {
    methods[QStringLiteral("business.reports")] = figure_rows::reports;
    methods[QStringLiteral("business.askReport")] = figure_rows::askReport;
    methods[QStringLiteral("business.removeReport")] = figure_rows::removeReport;
    methods[QStringLiteral("standin.todayDay")] = figure_rows::setTodayDay;
    const auto own = methods.find(QStringLiteral("business.today"));
    if (own != methods.end()) {
        // Copied before the row is overwritten, so the new method calls the engine's own one and
        // not itself. `todayOrFixture` takes it by value, so its coroutine doesn't depend on the
        // lambda's capture.
        RpcMethod engineFigures = own->second;
        own->second = [engineFigures](RpcCall& call) {
            return figure_rows::todayOrFixture(engineFigures, call);
        };
    }
}

} // namespace cloud_standin
