/*
 * Checks the "business.today" answer by writing skills, app rows, calls and requests straight into
 * the engine's tables and then calling the method through the fixture. Small helpers write one row
 * each, in the shape the method reads. One test covers empty tables; the other mixes rows that
 * must count with rows that must not, and compares the totals. Times are taken from the real
 * clock, because the method reads it too, so the check that depends on the hour is made
 * conditional.
 */
#include "tools/standins/cloud/rpc/engine_rows_fixture.h"

#include "harlune_ui/state/data_api.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"
#include "tools/standins/cloud/control/contracts.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::kEngineRowsTime;
using platform::testing::runTask;

// Today's figures of a hosted engine, asked as the client asks them, over rows the test puts in its tables.
class TodayRowsTest : public cloud_standin::testing::EngineRowsFixture {
protected:
    void addMethods(cloud_standin::RpcMethods& rows) override { cloud_standin::addTodayMethods(rows); }

    harlune::ui::DataApi& db() { return model->db(); }
    qint64 insert(const char* table, Json values) {
        return runTask(db().insert(QString::fromLatin1(table), std::move(values)), kEngineRowsTime);
    }

    qint64 makeCafe() { return makeApp("cafe", "Harbour Cafe"); }
    // A skill of the app for that kind ("order:orders", "book:tables", "all").
    void skill(qint64 app, const char* kind, int enabled = 1) {
        // The method takes the table from "app_kind" and looks at "enabled" and "app_id"; the name
        // and description play no part in the figures.
        insert("skills", Json{{"name", kind},
                              {"description", "-"},
                              {"enabled", enabled},
                              {"app_id", app},
                              {"app_kind", kind}});
    }
    // The record is stored as JSON text in "data", which is how the method decodes it. The
    // creation time decides whether an order is today's, while a booking goes by the date inside
    // its record.
    void row(qint64 app, const char* table, const Json& data, qint64 createdAt) {
        insert("app_rows", Json{{"app_id", app},
                                {"tbl", table},
                                {"data", data.dump()},
                                {"created_at", createdAt},
                                {"updated_at", createdAt}});
    }
    void callRow(qint64 startedAt, int seconds, const char* outcome, const char* direction = "incoming") {
        insert("calls", Json{{"direction", direction},
                             {"number", "+441234"},
                             {"started_at", startedAt},
                             {"duration_s", seconds},
                             {"outcome", outcome}});
    }

    Json today() { return call(QStringLiteral("business.today")); }
};

TEST_F(TodayRowsTest, AnEmptyEngineAnswersZeroesAndNoNextBooking) {
    const Json answer = today();
    EXPECT_EQ(answer["orders"], Json::parse(R"({"count":0,"waiting":0,"kitchen":0,"ready":0,"out":0})"));
    // Comparing the whole object also proves that "next" is absent, not null.
    EXPECT_EQ(answer["bookings"], Json::parse(R"({"count":0,"guests":0})"));
    EXPECT_EQ(answer["calls"], Json::parse(R"({"count":0,"missed":0,"minutes":0})"));
    EXPECT_EQ(answer["messages"], 0);
    EXPECT_EQ(answer["currency"], "£");
}

TEST_F(TodayRowsTest, CountsTodaysRowsOfTheOrderingAndBookingTablesAndCalls) {
    const qint64 cafe = makeCafe();
    // Only the tables an enabled skill names are read; the disabled one's rows stay out.
    skill(cafe, "order:web_orders");
    skill(cafe, "order:old_orders", 0);
    skill(cafe, "book:tables");
    // A kind without either prefix names no table and must add nothing.
    skill(cafe, "all");
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 nowMs = now.toMSecsSinceEpoch();
    // One second before local midnight, so just outside today's range.
    const qint64 yesterday = now.date().startOfDay().toMSecsSinceEpoch() - 1000;
    const struct {
        const char* status;
        qint64 at;
    } orders[] = {{"new", nowMs},
                  {"", nowMs},
                  {"preparing", nowMs},
                  {"Ready", nowMs},
                  {"out for delivery", nowMs},
                  {"done", nowMs},
                  {"cancelled", nowMs},
                  {"new", yesterday}};
    // Of the eight orders the cancelled one and yesterday's drop out, leaving six. "new" and the
    // empty status are both waiting, and "done" is in the count but in no stage.
    for (const auto& order : orders)
        row(cafe, "web_orders", Json{{"status", order.status}}, order.at);
    row(cafe, "old_orders", Json{{"status", "new"}}, nowMs);

    const QString day = now.date().toString(Qt::ISODate);
    const QString later = now.time().addSecs(3600).toString(QStringLiteral("HH:mm"));
    const QString muchLater = now.time().addSecs(7200).toString(QStringLiteral("HH:mm"));
    // Two hours ahead runs past midnight from 22:00 on, and the text would then be an early hour
    // of the same date: 22:30 gives "00:30". The next booking is checked only before 21:50, which
    // leaves some slack.
    const bool laterToday = now.time() < QTime(21, 50);
    // The later booking goes in first, so Ben can be next only by his time and not by row order.
    // His "4" is text under another key, which covers that reading as well.
    row(cafe, "tables",
        Json{{"date", day.toStdString()}, {"time", muchLater.toStdString()}, {"name", "Ava"}, {"guests", 2}},
        nowMs);
    row(cafe, "tables",
        Json{{"date", day.toStdString()}, {"time", later.toStdString()}, {"name", "Ben"}, {"people", "4"}},
        nowMs);
    // Same time as Ben's but cancelled, so its nine guests must not show in the total of 2 + 4 =
    // 6.
    row(cafe, "tables",
        Json{{"date", day.toStdString()},
             {"time", later.toStdString()},
             {"name", "Cy"},
             {"status", "cancelled"},
             {"guests", 9}},
        nowMs);
    row(cafe, "tables",
        Json{{"date", now.date().addDays(1).toString(Qt::ISODate).toStdString()},
             {"time", "12:00"},
             {"guests", 5}},
        nowMs);

    // Only the first two calls count, 90 seconds in all, which round to 2 minutes. The outgoing
    // call and yesterday's would raise both the count and the minutes.
    callRow(nowMs, 90, "answered");
    callRow(nowMs, 0, "missed");
    callRow(nowMs, 200, "answered", "outgoing");
    callRow(yesterday, 600, "answered");
    insert("requests",
           Json{{"kind", "message"}, {"summary", "Call me back"}, {"status", "new"}, {"created_at", nowMs}});
    insert("requests",
           Json{{"kind", "message"}, {"summary", "Done"}, {"status", "done"}, {"created_at", nowMs}});

    const Json answer = today();
    EXPECT_EQ(answer["name"], "Harbour Cafe");
    EXPECT_EQ(answer["orders"], Json::parse(R"({"count":6,"waiting":2,"kitchen":1,"ready":1,"out":1})"));
    EXPECT_EQ(answer["bookings"]["count"], 2);
    EXPECT_EQ(answer["bookings"]["guests"], 6);
    if (laterToday) {
        EXPECT_EQ(answer["bookings"]["next"],
                  (Json{{"time", later.toStdString()}, {"name", "Ben"}, {"guests", 4}}));
    }
    EXPECT_EQ(answer["calls"], Json::parse(R"({"count":2,"missed":1,"minutes":2})"));
    EXPECT_EQ(answer["messages"], 1);

    // The answer keeps the method's contract.
    const cloud_standin::Contracts contracts = cloud_standin::Contracts::fromFolder(
        platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_CONTRACTS)));
    // Makes sure the contract exists before the answer is checked against it.
    ASSERT_NE(contracts.find("RPC", QStringLiteral("business.today")), nullptr);
    EXPECT_FALSE(contracts.checkAnswer("RPC", QStringLiteral("business.today"),
                                       QByteArray::fromStdString(answer.dump())));
}

} // namespace
