// Doorstep reports sent again in the background over a manual clock: the waits (15 s doubling to 5 min), a
// report leaving once it reached the engine, one send at a time (a late first send is never doubled), a
// report whose engine client has gone dropped unsent, and the note's text kept out of the log.

#include "brenvik_app/src/claims/handover/doorstep_retries.h"

#include "brenvik_app/src/claims/handover/door_handover.h"
#include "brenvik_app/src/claims/handover/tests/door_test_support.h"
#include "brenvik_app/src/cloud/deliveries/tests/scripted_deliveries_api.h"
#include "platform/testing/run_task.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;

const QString kRetryNote = QStringLiteral("Key under the blue pot");

QCoro::Task<void> retryReportTo(deliveries_testing::ScriptedDeliveriesApi* api, QString note) {
    auto sending = api->handover(Json(40), Json{{"note", note.toStdString()}});
    co_await std::move(sending);
}

class DoorstepRetriesTest : public ::testing::Test {
protected:
    DoorstepRetries::Report report() {
        deliveries_testing::ScriptedDeliveriesApi* api = &engine;
        return [api](QString note) { return retryReportTo(api, std::move(note)); };
    }
    int sends() const { return engine.count(QStringLiteral("deliveries.handover")); }
    void refuse(int times) {
        for (int n = 0; n < times; ++n)
            engine.fail(QStringLiteral("deliveries.handover"), QStringLiteral("The engine is offline."));
    }
    // Moves the clock on and waits for the retries that came due to end.
    void pass(std::chrono::milliseconds by) { hooks.pass(by); }

    door_testing::DoorHooksKept hooks;
    deliveries_testing::ScriptedDeliveriesApi engine;
};

TEST_F(DoorstepRetriesTest, AFailedReportIsSentAgainAfterFifteenSecondsAndThenLeaves) {
    refuse(1);
    EXPECT_EQ(runTask(finishDoorstep(DoorstepHandover{.reportNote = report()}, kRetryNote)),
              DoorstepReport::pending);
    ASSERT_EQ(sends(), 1);
    ASSERT_EQ(hooks.retries.waiting(), 1);

    pass(14'999ms);
    EXPECT_EQ(sends(), 1);
    pass(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hooks.retries.waiting() == 0; }, 5'000));
    EXPECT_EQ(sends(), 2);
    EXPECT_EQ(engine.sent(QStringLiteral("deliveries.handover"), 1),
              (Json{{"order", 40}, {"handover", Json{{"note", kRetryNote.toStdString()}}}}));
    pass(600'000ms);
    EXPECT_EQ(sends(), 2);
}

TEST_F(DoorstepRetriesTest, EachFailedTryDoublesTheWaitUpToFiveMinutes) {
    const std::vector<int> waitsInSeconds{15, 30, 60, 120, 240, 300, 300};
    refuse(int(waitsInSeconds.size()));
    hooks.retries.keep(report(), kRetryNote);
    int expected = 0;
    for (const int wait : waitsInSeconds) {
        SCOPED_TRACE(wait);
        pass(std::chrono::seconds(wait) - 1ms);
        EXPECT_EQ(sends(), expected);
        pass(1ms);
        ++expected;
        ASSERT_TRUE(QTest::qWaitFor([&] { return sends() == expected; }, 5'000));
    }
    EXPECT_EQ(hooks.retries.waiting(), 1);
    // The engine is back: the next try takes it.
    pass(300s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hooks.retries.waiting() == 0; }, 5'000));
    EXPECT_EQ(sends(), expected + 1);
}

TEST_F(DoorstepRetriesTest, TheEngineUnreachableThenBackGetsTheReport) {
    engine.hold = true;
    EXPECT_EQ(runTask(finishDoorstep(DoorstepHandover{.reportNote = report()}, kRetryNote, 200ms)),
              DoorstepReport::pending);
    ASSERT_EQ(hooks.retries.waiting(), 1);

    // The first send still hangs: nothing is sent beside it yet.
    QSignalSpy tried(&hooks.retries, &DoorstepRetries::tried);
    pass(15s);
    ASSERT_TRUE(tried.count() == 1 || tried.wait(5'000));
    EXPECT_EQ(sends(), 1);

    // The link is back but the first send never ends: the next try sends it again and it arrives.
    engine.hold = false;
    pass(29'999ms);
    EXPECT_EQ(sends(), 1);
    pass(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hooks.retries.waiting() == 0; }, 5'000));
    EXPECT_EQ(sends(), 2);
    engine.release(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine.waiting == 0; }, 5'000));
}

TEST_F(DoorstepRetriesTest, AFirstSendThatArrivesLateIsNotSentAgain) {
    engine.hold = true;
    EXPECT_EQ(runTask(finishDoorstep(DoorstepHandover{.reportNote = report()}, kRetryNote, 200ms)),
              DoorstepReport::pending);
    engine.hold = false;
    engine.release(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.waiting == 0; }, 5'000));
    QSignalSpy tried(&hooks.retries, &DoorstepRetries::tried);
    pass(15s);
    ASSERT_TRUE(tried.count() == 1 || tried.wait(5'000));
    EXPECT_EQ(hooks.retries.waiting(), 0);
    EXPECT_EQ(sends(), 1);
}

TEST_F(DoorstepRetriesTest, AReportWhoseEngineClientWentIsDroppedUnsentAndSaidSo) {
    bool alive = true;
    refuse(1);
    hooks.retries.keep(report(), kRetryNote, [&alive] { return alive; });
    alive = false;
    door_testing::DoorLogCapture log;
    pass(15s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hooks.retries.waiting() == 0; }, 5'000));
    EXPECT_EQ(sends(), 0);
    EXPECT_TRUE(log.saw(QStringLiteral("dropped unsent")));
}

TEST_F(DoorstepRetriesTest, TheNotesTextNeverReachesTheLog) {
    door_testing::DoorLogCapture log;
    refuse(2);
    EXPECT_EQ(runTask(finishDoorstep(DoorstepHandover{.reportNote = report()}, kRetryNote)),
              DoorstepReport::pending);
    pass(15s);
    pass(30s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hooks.retries.waiting() == 0; }, 5'000));
    EXPECT_EQ(sends(), 3);
    EXPECT_TRUE(log.saw(QStringLiteral("The engine is offline.")));
    EXPECT_FALSE(log.saw(kRetryNote));
}

} // namespace
} // namespace brenvik
