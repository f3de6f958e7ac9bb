#include "harlune_apps/reports/report.h"

#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "platform/testing/category_messages.h"

#include <QtGlobal>

#include <gtest/gtest.h>

using platform::testing::runTask;

namespace harlune::testing::report_run_test {
namespace {

// A café that takes orders at its tables and books them too.
const char* const kLayout = R"({"name": "Cafe", "site": {"currency": "£"}, "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "category", "label": "Category", "type": "text"}, {"id": "price", "label": "Price", "type": "money"}]},
  {"id": "tables", "title": "Tables", "access": "see", "fields": [{"id": "number", "label": "No", "type": "text"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
     {"id": "table", "label": "Table", "type": "link", "link": "tables"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Done", "Cancelled"]},
     {"id": "total", "label": "Total", "type": "money"}]},
  {"id": "bookings", "title": "Bookings", "access": "add", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "date", "label": "Date", "type": "date"}, {"id": "time", "label": "Time", "type": "time"},
     {"id": "guests", "label": "Guests", "type": "number"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["Booked", "Cancelled"]}]}
]})";

// The same café without bookings.
const char* const kOrdersOnly = R"({"name": "Cafe", "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [{"id": "name", "label": "Name", "type": "text"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Done"]}]}
]})";

// App data on real SQLite, on the UK clock.
class ReportRunTest : public UkAppDataTest {
protected:
    void setNow(const char* text) { clock.setNowMs(localMs(text)); }

    // Runs the report on a temporary Report object, as the routes do.
    static Json run(AppData& data, const char* reportJson) {
        return runTask(Report::fromJson(Json::parse(reportJson))->run(data));
    }
};

struct Edge {
    const char* name;
    const char* now;
    const char* range;
    const char* first; // local midnight the window starts at
    const char* end;   // local midnight after its last day
};

class ReportWindowEdges : public ReportRunTest, public ::testing::WithParamInterface<Edge> {};

// Four orders a millisecond either side of each edge; their totals tell which were counted.
TEST_P(ReportWindowEdges, CountsTheFirstMillisecondAndNotTheEnd) {
    const Edge& edge = GetParam();
    setNow(edge.now);
    const qint64 start = localMs(edge.first);
    const qint64 end = localMs(edge.end);
    store("orders", {{"status", "Done"}, {"total", 1}}, 1, start);
    store("orders", {{"status", "Done"}, {"total", 10}}, 1, start - 1);
    store("orders", {{"status", "Done"}, {"total", 100}}, 1, end - 1);
    store("orders", {{"status", "Done"}, {"total", 1000}}, 1, end);
    AppData data = dataOf(kLayout);

    const std::string report =
        std::string(R"({"list": "orders", "measure": "revenue", "range": ")") + edge.range + "\"}";
    const Json result = run(data, report.c_str());
    EXPECT_EQ(result["total"], 101) << result.dump();
    EXPECT_EQ(result["records"], 2) << result.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, ReportWindowEdges,
    ::testing::Values(
        Edge{"Today", "2026-12-01 12:00", "today", "2026-12-01 00:00", "2026-12-02 00:00"},
        Edge{"YesterdayJustAfterMidnight", "2026-12-01 00:05", "yesterday", "2026-11-30 00:00",
             "2026-12-01 00:00"},
        Edge{"SevenDays", "2026-12-01 12:00", "7d", "2026-11-25 00:00", "2026-12-02 00:00"},
        // The clocks went back on 25 October: a week of 24-hour days would start at 01:00.
        Edge{"SevenDaysOverAutumnChange", "2026-10-27 09:00", "7d", "2026-10-21 00:00", "2026-10-28 00:00"},
        // The clocks went forward on 29 March: 24-hour days would start at 23:00 the day before.
        Edge{"ThirtyDaysOverSpringChange", "2026-04-01 12:00", "30d", "2026-03-03 00:00", "2026-04-02 00:00"},
        Edge{"NinetyDaysOverAutumnChange", "2026-12-01 12:00", "90d", "2026-09-03 00:00", "2026-12-02 00:00"},
        Edge{"MonthOverSpringChange", "2026-03-31 23:30", "month", "2026-03-01 00:00", "2026-04-01 00:00"},
        Edge{"All", "2026-12-01 12:00", "all", "2000-01-01 00:00", "2026-12-02 00:00"}),
    [](const ::testing::TestParamInfo<Edge>& edge) { return std::string(edge.param.name); });

TEST_F(ReportRunTest, ReadsTheWindowInTheDatabaseHoweverManyOlderOrdersThereAre) {
    setNow("2026-12-01 12:00");
    for (int i = 0; i < 3; ++i)
        store("orders", {{"status", "Done"}, {"total", 5}}, 1, localMs("2024-06-01 12:00") + i);
    store("orders", {{"status", "Done"}, {"total", 7}}, 1, localMs("2026-11-30 18:00"));
    store("orders", {{"status", "Done"}, {"total", 8}}, 1, localMs("2026-12-01 11:00"));
    AppData data = dataOf(kLayout);

    StatementLog log(db->handle());
    const Json result = run(data, R"({"list": "orders", "measure": "revenue", "range": "7d"})");
    EXPECT_EQ(result["total"], 15);
    EXPECT_EQ(result["records"], 2);

    // The one read of the orders bounds their creation to the window and has no cap, so the newest
    // orders are read whatever the number of older ones.
    QStringList reads;
    for (const QString& sql : log.expanded)
        if (sql.contains(QStringLiteral("tbl = 'orders'")))
            reads.append(sql);
    ASSERT_EQ(reads.size(), 1) << reads.join(u'\n').toStdString();
    const QString& read = reads.first();
    EXPECT_TRUE(read.contains(QStringLiteral("created_at >= %1").arg(localMs("2026-11-25 00:00"))))
        << read.toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("created_at < %1").arg(localMs("2026-12-02 00:00"))))
        << read.toStdString();
    EXPECT_FALSE(read.contains(QStringLiteral("LIMIT"))) << read.toStdString();
}

// Bookings count on their day, or on when they were made when they have none; the guests are powers of
// two, so the sum names the bookings counted.
TEST_F(ReportRunTest, BookingsCountOnTheirDayOrWhenMadeWithoutOne) {
    setNow("2026-12-01 12:00");
    const qint64 now = localMs("2026-12-01 12:00");
    auto booking = [](std::optional<Json> date, int guests) {
        Json data = {{"name", "A"}, {"time", "19:00"}, {"guests", guests}, {"status", "Booked"}};
        if (date)
            data["date"] = std::move(*date);
        return data;
    };
    store("bookings", booking("2026-11-25", 1), 1, localMs("2025-01-01 10:00")); // made long ago
    store("bookings", booking("2026-12-01", 2), 1, now);
    store("bookings", booking("2026-12-02", 4), 1, now);                // after the window
    store("bookings", booking("2026-11-24", 8), 1, now);                // before it
    store("bookings", booking("", 16), 1, localMs("2026-11-26 10:00")); // no day: made in it
    store("bookings", booking(std::nullopt, 32), 1, localMs("2026-11-20 10:00"));
    store("bookings", booking(Json(nullptr), 64), 1, localMs("2026-12-01 09:00")); // no day: made in it
    store("bookings", booking("soon", 128), 1, now);                               // a day that does not read
    AppData data = dataOf(kLayout);

    const Json week = run(data, R"({"list": "bookings", "measure": "guests", "range": "7d"})");
    EXPECT_EQ(week["total"], 1 + 2 + 16 + 64) << week.dump();
    EXPECT_EQ(week["records"], 4);

    // Every booking is read; those of days before 2000 or after today still fall outside.
    const Json all = run(data, R"({"list": "bookings", "measure": "guests", "range": "all"})");
    EXPECT_EQ(all["total"], 1 + 2 + 8 + 16 + 32 + 64) << all.dump();
}

TEST_F(ReportRunTest, AQuantityThatIsNoNumberIsLoggedAndReadAsMissing) {
    setNow("2026-12-01 12:00");
    store("menu", {{"name", "Tea"}, {"price", 2}}, 1, localMs("2026-01-01 12:00"));
    store("orders", {{"items", Json::parse(R"([{"id": 1, "qty": "two"}])")}, {"status", "New"}}, 1,
          localMs("2026-12-01 09:00"));
    store("orders", {{"items", Json::parse(R"([{"id": 1, "qty": 2}])")}, {"status", "New"}}, 1,
          localMs("2026-12-01 10:00"));
    AppData data = dataOf(kLayout);

    platform::testing::CategoryMessages warnings("harlune.reports", QtWarningMsg);
    const Json quantity = run(data, R"({"list": "orders", "measure": "quantity", "range": "today"})");
    EXPECT_EQ(quantity["total"], 3) << quantity.dump(); // the odd line counts as one, as a missing qty does
    EXPECT_EQ(quantity["records"], 2);
    const QString logged = warnings.lines.join(u'\n');
    EXPECT_TRUE(logged.contains(QStringLiteral("qty")) && logged.contains(QStringLiteral("\"two\"")) &&
                logged.contains(QStringLiteral("not a number")))
        << logged.toStdString();

    const Json revenue =
        run(data, R"({"list": "orders", "measure": "revenue", "by": "item", "range": "today"})");
    EXPECT_EQ(revenue["rows"], Json::parse(R"([{"label": "Tea", "value": 6}])")) << revenue.dump();
}

TEST_F(ReportRunTest, LinkedMenuAndTablesNameTheGroups) {
    setNow("2026-12-01 12:00");
    store("menu", {{"name", "Tea"}, {"category", "Drinks"}, {"price", 2.5}}, 1, localMs("2026-01-01 12:00"));
    store("menu", {{"name", "Cake"}, {"price", 4}}, 1, localMs("2026-01-01 12:00"));
    store("tables", {{"number", "7"}}, 1, localMs("2026-01-01 12:00"));
    const Json lines = Json::parse(R"([{"id": 1, "qty": 2}, {"id": 2}])");
    store("orders", {{"items", lines}, {"table", 3}, {"status", "Done"}}, 1, localMs("2026-12-01 09:00"));
    store("orders", {{"items", lines}, {"status", "Done"}}, 1, localMs("2026-12-01 10:00"));
    AppData data = dataOf(kLayout);

    const Json items =
        run(data, R"({"list": "orders", "measure": "revenue", "by": "item", "range": "today"})");
    EXPECT_EQ(items["rows"], Json::parse(R"([{"label": "Tea", "value": 10}, {"label": "Cake", "value": 8}])"))
        << items.dump();
    const Json categories = run(data, R"({"list": "orders", "by": "category", "range": "today"})");
    EXPECT_EQ(categories["rows"],
              Json::parse(R"([{"label": "Drinks", "value": 2}, {"label": "Other", "value": 2}])"))
        << categories.dump();
    const Json tables = run(data, R"({"list": "orders", "by": "table", "range": "today"})");
    EXPECT_EQ(tables["rows"],
              Json::parse(R"([{"label": "No table", "value": 1}, {"label": "Table 7", "value": 1}])"))
        << tables.dump();
}

TEST_F(ReportRunTest, AnAppWithoutTheListGivesTheErrorResult) {
    AppData data = dataOf(kOrdersOnly);
    const Json result = run(data, R"({"title": "Covers", "list": "bookings", "measure": "guests"})");
    EXPECT_EQ(result, Json::parse(R"({"title": "Covers", "rows": [], "total": 0,
                                      "error": "This app has no bookings."})"));
}

} // namespace
} // namespace harlune::testing::report_run_test
