/*
 * Runs the calls list and the new messages through an engine's database and link instead of
 * scripted answers, which checks paging arguments, time units and query conditions from end to
 * end. Each test starts with empty tables, inserts its own rows through the data calls and waits
 * for the state objects to load them. Results are then compared with the requests sent or with
 * rows read back.
 */
#include "brenvik_app/src/cloud/business/calls/new_messages.h"
#include "brenvik_app/src/cloud/business/calls/simple_calls_list.h"

#include "brenvik_app/src/cloud/business/tests/shared_engine_test.h"
#include "harlune_ui/state/data_api.h"
#include "platform/testing/run_task.h"

#include <QDateTime>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using platform::testing::runTask;

// The calls list and the new messages over a real engine behind a stand-in of its own.
class CallsOverEngine : public business_testing::SharedEngineTest {
protected:
    void SetUp() override {
        SharedEngineTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the code below would go on to use a model that may not exist.
        if (HasFatalFailure())
            return;
        // The tests count rows exactly, such as 50 and then 52, so anything already in these
        // tables has to go.
        for (const char* table : {"calls", "requests"}) {
            for (const Json& row : runTask(model->db().all(QString::fromLatin1(table))))
                runTask(model->db().delete_(QString::fromLatin1(table), row["id"].get<qint64>()));
        }
    }
    // Returns the new row's id, which the tests use to recognise it later.
    qint64 insert(const char* table, Json values) {
        return runTask(model->db().insert(QString::fromLatin1(table), std::move(values)));
    }
};

TEST_F(CallsOverEngine, PagesOfFiftyByBeforeInMilliseconds) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Row i starts 52 - i hours ago: the first is 52 hours old and the last one hour, so insertion
    // order and time order agree.
    for (int i = 0; i < 52; ++i)
        insert("calls", Json{{"direction", "incoming"},
                             {"name", "Sam"},
                             {"number", "+447700900123"},
                             {"started_at", now - qint64(52 - i) * 3600'000},
                             {"duration_s", 65},
                             {"outcome", "booking"}});
    // Forgets the requests made so far, so that the ones counted below come from this list.
    engine->clearSent();
    SimpleCallsListState list;
    list.setEngine(model.get());
    list.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.loading() && list.count() == 50; }, 10000))
        << list.error().toStdString();
    EXPECT_TRUE(list.moreShown());
    // The newest row is one hour old. A time read in the wrong unit, seconds for milliseconds,
    // would miss by far more than this tolerance.
    EXPECT_NEAR(double(list.rows()->rows().front().at.toMSecsSinceEpoch()), double(now - 3600'000), 1.0);
    list.load(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.loading() && list.count() == 52; }, 10000))
        << list.error().toStdString();
    EXPECT_FALSE(list.moreShown());
    // Index 1 is the second request, the one for older calls; it carries the id of the 50th row,
    // at index 49.
    EXPECT_EQ(engine->sent(QStringLiteral("calls.recent"), 1)["n"],
              (Json{{"before", list.rows()->rows().at(49).id}}));
}

TEST_F(CallsOverEngine, TheNewMessagesQueryPassesTheLinkAndDoneMarksById) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 first = insert("requests", Json{{"kind", "message"},
                                                 {"name", "Ana"},
                                                 {"summary", "Call me back"},
                                                 {"status", "new"},
                                                 {"created_at", now}});
    // New like the others but an order, so it must not show up among the two entries.
    insert("requests", Json{{"kind", "order"}, {"summary", "Pizza"}, {"status", "new"}, {"created_at", now}});
    // A name that tries to reach into the query stays a value.
    const qint64 second = insert("requests", Json{{"kind", "message"},
                                                  {"name", "x' OR '1'='1"},
                                                  {"summary", "Hi"},
                                                  {"status", "new"},
                                                  {"created_at", now}});
    NewMessagesState messages;
    messages.setEngine(model.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.entries().size() == 2; }, 10000));
    // All rows share one creation time, so the later insert comes first by its id.
    EXPECT_EQ(messages.entries()[0].toMap().value(QStringLiteral("id")).toLongLong(), second);
    EXPECT_EQ(messages.entries()[0].toMap().value(QStringLiteral("title")).toString(),
              QStringLiteral("x' OR '1'='1"));
    messages.markDone(second);
    // Nothing here asks for a reload; the entry has to leave the list as a result of markDone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.entries().size() == 1; }, 10000));
    EXPECT_EQ(messages.entries()[0].toMap().value(QStringLiteral("id")).toLongLong(), first);
    // Read straight from the database, so the check doesn't rest on what the state object shows:
    // exactly one row is done, and it's the marked one.
    const QList<Json> done = runTask(
        model->db().all(QStringLiteral("requests"), QStringLiteral("status = ?"), QList<Json>{Json("done")}));
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0]["id"], second);
}

} // namespace
} // namespace brenvik
