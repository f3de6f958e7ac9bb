/*
 * Runs the reports and the weekly sales facts against the test database and checks the query plans
 * of their reads of the orders, so a change that makes such a read scan the table fails here even
 * when its figures stay right. Each test logs the statements of a run, asks for the plans of those
 * on the orders and hands them to one shared check of the index.
 */
#include "harlune_apps/reports/report.h"
#include "harlune_apps/reports/sales_facts.h"

#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/store/tests/query_plans.h"

#include <gtest/gtest.h>

using platform::testing::runTask;

namespace harlune::testing::report_plan_test {
namespace {

const char* const kTakeaway = R"({"name": "Grill", "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [{"id": "phone", "label": "Phone", "type": "phone"},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Done"]},
     {"id": "total", "label": "Total", "type": "money"}]}
]})";

class ReportPlanTest : public UkAppDataTest {
protected:
    void SetUp() override {
        UkAppDataTest::SetUp();
        clock.setNowMs(QDateTime(QDate(2026, 4, 1), QTime(12, 0)).toMSecsSinceEpoch());
        // A few orders over two years.
        const qint64 day = 24 * 3600 * 1000;
        // The orders lie 18 days apart, so the last one, i = 39, is 702 days before the clock's
        // now; the clock has to be set first.
        for (int i = 0; i < 40; ++i)
            store("orders", {{"status", "Done"}, {"total", i}}, 1, clock.nowMs() - i * 18 * day);
    }
    // The plan of every read of the orders the log holds, with its own values bound.
    QStringList orderPlans(const StatementLog& log) {
        return queryPlans(*db, log, QStringLiteral("tbl = 'orders'"));
    }

    static void expectCreationIndex(const QStringList& plans) {
        // Without this an empty list would pass, since the loop would check nothing. A failed
        // ASSERT leaves only this helper, not the test that called it.
        ASSERT_FALSE(plans.isEmpty());
        for (const QString& plan : plans) {
            // The text stops after created_at with the bracket still open, so it fits a range with
            // one bound as well as one with two.
            EXPECT_TRUE(plan.contains(
                QStringLiteral("USING INDEX app_rows_created (app_id=? AND tbl=? AND created_at")))
                << plan.toStdString();
            EXPECT_FALSE(plan.contains(QStringLiteral("SCAN app_rows"))) << plan.toStdString();
        }
    }
};

TEST_F(ReportPlanTest, EveryRangeReadsOrdersThroughTheCreationIndex) {
    AppData data = dataOf(kTakeaway);
    for (const std::string& range : Report::ranges()) {
        SCOPED_TRACE(range);
        Report report;
        report.range = range;
        // A fresh log for each range keeps the reads of one range from standing in for those of
        // another.
        StatementLog log(db->handle());
        runTask(report.run(data));
        expectCreationIndex(orderPlans(log));
    }
}

TEST_F(ReportPlanTest, TheWeeklyFactsReadOrdersThroughTheCreationIndex) {
    AppData data = dataOf(kTakeaway);
    // Two customers of last week known only from long before.
    const qint64 lastWeek = QDateTime(QDate(2026, 3, 25), QTime(12, 0)).toMSecsSinceEpoch();
    store("orders", {{"phone", "07700 900123"}, {"status", "Done"}}, 1, lastWeek);
    store("orders", {{"_customer", 4}, {"status", "Done"}}, 1, lastWeek);
    const qint64 longAgo = QDateTime(QDate(2025, 1, 5), QTime(12, 0)).toMSecsSinceEpoch();
    store("orders", {{"phone", "07700 900123"}, {"status", "Done"}}, 1, longAgo);

    StatementLog log(db->handle());
    const SalesFacts facts = runTask(SalesFacts::week(data));
    EXPECT_EQ(facts.toJson()["customers"]["returning"], 1); // the caller; the account was never seen before
    // The window, then the customers span by span back to the first order.
    const QStringList plans = orderPlans(log);
    expectCreationIndex(plans);
    EXPECT_GT(plans.size(), 3);
    // SQLite prints >? for >= as well. One plan must have both bounds; the next check wants one
    // with no lower bound, which reaches back to the first order.
    EXPECT_FALSE(plans.filter(QStringLiteral("created_at>? AND created_at<?)")).isEmpty());
    EXPECT_FALSE(plans.filter(QStringLiteral("tbl=? AND created_at<?)")).isEmpty());
}

} // namespace
} // namespace harlune::testing::report_plan_test
