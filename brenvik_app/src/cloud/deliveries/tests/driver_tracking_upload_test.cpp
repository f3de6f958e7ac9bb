#include "brenvik_app/src/cloud/deliveries/tests/tracking_doubles.h"

#include "platform/async/start_guarded.h"
#include "platform/testing/run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik::tracking_testing {
namespace {

using platform::testing::runTask;

const QString kUploadQueueKey = QStringLiteral("brenvik.driver.queue");
const QString kOffOwedMessage =
    QStringLiteral("You’re off duty on this phone. Brenvik will be told as soon as you’re back online.");

class TrackingUploadTest : public TrackingTest {
protected:
    // Fixes left by an earlier run, one second apart, the newest `newestAgoMs` ago.
    void storeFixes(int count, qint64 newestAgoMs = 0) {
        PositionQueue earlier(store, kUploadQueueKey);
        for (int i = 0; i < count; ++i)
            earlier.add(fixAt(50 + i * 0.001, std::nullopt, newestAgoMs + qint64(count - 1 - i) * 1000));
        runTask(earlier.save());
    }
    std::vector<std::size_t> batchSizes() const {
        std::vector<std::size_t> sizes;
        for (const std::vector<PositionFix>& batch : script->batches)
            sizes.push_back(batch.size());
        return sizes;
    }
};

TEST_F(TrackingUploadTest, AQueueOf250GoesInBatchesOf100) {
    storeFixes(250);
    auto tracking = makeTracking();
    tracking->apply(onDuty());
    settle();
    EXPECT_EQ(tracking->queue().fixes().size(), 250u);

    advance(kIdleTrackPlan.sendEvery);

    EXPECT_EQ(batchSizes(), (std::vector<std::size_t>{100, 100, 50}));
    // Oldest first, each fix once.
    EXPECT_EQ(script->batches[0].front().lat, 50);
    EXPECT_DOUBLE_EQ(script->batches[1].front().lat, 50.1);
    EXPECT_DOUBLE_EQ(script->batches[2].back().lat, 50.249);
    EXPECT_TRUE(tracking->queue().isEmpty());
    EXPECT_FALSE(store->containsKey(kUploadQueueKey));
    EXPECT_FALSE(tracking->sending());
}

TEST_F(TrackingUploadTest, FixesTakenDuringAnUploadGoWithTheNextBatch) {
    auto tracking = makeTracking();
    tracking->apply(onDuty());
    settle();
    auto hold = std::make_shared<platform::Wakeup>();
    script->uploadHold = hold;

    ASSERT_TRUE(source->send(fixAt(51.1)));
    ASSERT_TRUE(tracking->sending());
    ASSERT_TRUE(source->send(fixAt(51.2)));
    ASSERT_TRUE(source->send(fixAt(51.3)));
    advance(kIdleTrackPlan.sendEvery);
    EXPECT_EQ(batchSizes(), std::vector<std::size_t>{1});

    script->uploadHold.reset();
    hold->wake();
    settle();

    EXPECT_EQ(batchSizes(), (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(script->batches[1][0].lat, 51.2);
    EXPECT_EQ(script->mostInFlight, 1);
    EXPECT_TRUE(tracking->queue().isEmpty());
    EXPECT_FALSE(tracking->sending());
}

TEST_F(TrackingUploadTest, AFailingUploadKeepsTheQueueStoredForTheNextOne) {
    storeFixes(3);
    auto tracking = makeTracking();
    tracking->apply(onDuty());
    settle();
    script->uploads.push_back([]() -> QString { throw platform::UserError(QStringLiteral("No signal.")); });

    advance(kIdleTrackPlan.sendEvery);
    EXPECT_EQ(batchSizes(), std::vector<std::size_t>{3});
    EXPECT_EQ(tracking->queue().fixes().size(), 3u);
    EXPECT_EQ(storedQueue().size(), 3u);
    EXPECT_TRUE(tracking->onDuty());
    EXPECT_FALSE(tracking->sending());

    advance(kIdleTrackPlan.sendEvery);
    EXPECT_EQ(batchSizes(), (std::vector<std::size_t>{3, 3}));
    EXPECT_TRUE(storedQueue().empty());
}

TEST_F(TrackingUploadTest, AnOffDutyAnswerEmptiesTheQueueAndStops) {
    storeFixes(3);
    auto tracking = makeTracking();
    tracking->apply(onDuty(1));
    settle();
    ASSERT_TRUE(source->open());
    script->uploads.push_back([]() -> QString { throw OffDuty(); });
    QSignalSpy notified(tracking.get(), &platform::Notifier::changed);

    advance(kJobMovingTrackPlan.sendEvery);

    EXPECT_FALSE(tracking->onDuty());
    EXPECT_EQ(tracking->mode(), TrackMode::off);
    EXPECT_TRUE(tracking->queue().isEmpty());
    EXPECT_FALSE(store->containsKey(kUploadQueueKey));
    EXPECT_FALSE(source->open());
    EXPECT_GE(notified.count(), 1);
    EXPECT_FALSE(source->send(fixAt(51.5)));
    advance(5min);
    EXPECT_EQ(script->batches.size(), 1u);
}

TEST_F(TrackingUploadTest, FixesOlderThanSixHoursAreNotSent) {
    // Ages at the upload, one send period after they were stored.
    const qint64 period = std::chrono::milliseconds(kIdleTrackPlan.sendEvery).count();
    const qint64 sixHours = 6 * 3600 * 1000;
    PositionQueue earlier(store, kUploadQueueKey);
    earlier.add(fixAt(1, std::nullopt, 7 * 3600 * 1000 - period));
    earlier.add(fixAt(2, std::nullopt, sixHours + 1 - period));
    earlier.add(fixAt(3, std::nullopt, sixHours - 1000 - period));
    earlier.add(fixAt(4));
    runTask(earlier.save());
    auto tracking = makeTracking();
    tracking->apply(onDuty());
    settle();

    advance(kIdleTrackPlan.sendEvery);

    ASSERT_EQ(script->batches.size(), 1u);
    std::vector<double> sent;
    for (const PositionFix& fix : script->batches[0])
        sent.push_back(fix.lat);
    EXPECT_EQ(sent, (std::vector<double>{3, 4}));
    EXPECT_TRUE(tracking->queue().isEmpty());
}

TEST_F(TrackingUploadTest, TheQueueKeepsTheNewestThousand) {
    script->uploadsFail = true;
    auto tracking = makeTracking();
    tracking->apply(onDuty());
    settle();

    for (int i = 0; i < 1005; ++i)
        ASSERT_TRUE(source->send(fixAt(10 + i)));

    ASSERT_EQ(tracking->queue().fixes().size(), 1000u);
    EXPECT_EQ(tracking->queue().fixes().front().lat, 15);
    EXPECT_EQ(tracking->queue().fixes().back().lat, 1014);
    // Only the first fix, into the empty queue, was sent at once.
    EXPECT_EQ(script->batches.size(), 1u);
    advance(kIdleTrackPlan.sendEvery);
    ASSERT_EQ(script->batches.size(), 2u);
    EXPECT_EQ(script->batches[1].size(), 100u);
    EXPECT_EQ(storedQueue().size(), 1000u);
}

TEST_F(TrackingUploadTest, TheQueueSurvivesARestart) {
    script->uploadsFail = true;
    {
        auto first = makeTracking();
        first->apply(onDuty());
        settle();
        ASSERT_TRUE(source->send(fixAt(51.1)));
        ASSERT_TRUE(source->send(fixAt(51.2)));
        advance(kIdleTrackPlan.sendEvery);
        ASSERT_EQ(storedQueue().size(), 2u);
        // The process ends without the tracking stopping.
        first.reset();
    }
    script->uploadsFail = false;
    script->batches.clear();
    auto reopened = KeyValueStore::open(store->path());
    DriverTracking later(std::make_unique<ScriptedTrackingControl>(script),
                         DriverTracking::Options{&clock, &timers, reopened});

    later.apply(onDuty());
    settle();
    EXPECT_EQ(later.queue().fixes().size(), 2u);
    advance(kIdleTrackPlan.sendEvery);

    ASSERT_EQ(script->batches.size(), 1u);
    EXPECT_EQ(script->batches[0].size(), 2u);
    EXPECT_EQ(script->batches[0][1].lat, 51.2);
    EXPECT_FALSE(reopened->containsKey(kUploadQueueKey));
}

TEST_F(TrackingUploadTest, StoppingDropsTheUnsentFixes) {
    script->uploadsFail = true;
    auto tracking = makeTracking();
    tracking->apply(onDuty());
    settle();
    ASSERT_TRUE(source->send(fixAt(51.1)));
    ASSERT_EQ(storedQueue().size(), 1u);

    tracking->apply(DutyState{false, std::nullopt, 0});
    settle();

    // Positions taken on duty are not sent once off duty.
    EXPECT_TRUE(tracking->queue().isEmpty());
    EXPECT_FALSE(store->containsKey(kUploadQueueKey));
}

TEST_F(TrackingUploadTest, ThreeFailedOffReportsLeaveTheReportOwedUntilTheNextSync) {
    script->setDutyFailures = 3;
    script->uploadsFail = true;
    auto tracking = makeTracking();
    tracking->apply(onDuty(0, now().addSecs(600)));
    settle();
    ASSERT_TRUE(source->send(fixAt(51.1)));
    ASSERT_EQ(storedQueue().size(), 1u);
    const auto offReports = [this] { return script->calls.count(QStringLiteral("setDuty(off)")); };

    advance(600s);
    EXPECT_FALSE(tracking->onDuty());
    EXPECT_EQ(tracking->until(), std::nullopt);
    EXPECT_FALSE(source->open());
    // Positions taken on duty are not sent once off duty.
    EXPECT_FALSE(store->containsKey(kUploadQueueKey));
    EXPECT_EQ(offReports(), 1);

    // Tries two and three come 2 s and then 4 s after the failures.
    advance(1999ms);
    EXPECT_EQ(offReports(), 1);
    advance(1ms);
    EXPECT_EQ(offReports(), 2);
    EXPECT_EQ(tracking->message(), std::nullopt);
    advance(3999ms);
    EXPECT_EQ(offReports(), 2);
    advance(1ms);
    EXPECT_EQ(offReports(), 3);
    EXPECT_TRUE(tracking->offOwed());
    EXPECT_EQ(tracking->message(), kOffOwedMessage);
    advance(1min);
    EXPECT_EQ(offReports(), 3);

    // Back online: the owed report goes before the duty is read.
    const qsizetype before = script->calls.size();
    script->duty = onDuty(0);
    runTask(tracking->sync());
    settle();
    EXPECT_EQ(script->calls.mid(before),
              (QStringList{QStringLiteral("setDuty(off)"), QStringLiteral("duty")}));
    EXPECT_FALSE(tracking->offOwed());
    EXPECT_TRUE(tracking->onDuty());
}

TEST_F(TrackingUploadTest, ASyncWhoseOwedReportFailsAgainReadsNoDuty) {
    script->setDutyFailures = 6;
    auto tracking = makeTracking();
    platform::startGuarded(nullptr, tracking->tellOff());
    advance(2s);
    advance(4s);
    ASSERT_TRUE(tracking->offOwed());

    auto syncing = tracking->sync();
    settle();
    advance(2s);
    advance(4s);
    runTask(std::move(syncing));

    EXPECT_EQ(script->calls, QStringList(6, QStringLiteral("setDuty(off)")));
    EXPECT_TRUE(tracking->offOwed());
}

TEST_F(TrackingUploadTest, AnOffReportThatGetsThroughOnTheSecondTryOwesNothing) {
    script->setDutyFailures = 1;
    auto tracking = makeTracking();
    tracking->apply(onDuty(0, now().addSecs(60)));
    settle();

    advance(60s);
    advance(2s);

    EXPECT_EQ(script->calls, (QStringList{QStringLiteral("setDuty(off)"), QStringLiteral("setDuty(off)")}));
    EXPECT_FALSE(tracking->offOwed());
    EXPECT_EQ(tracking->message(), std::nullopt);
}

TEST_F(TrackingUploadTest, ASyncThatFailsChangesNothing) {
    auto tracking = makeTracking();
    tracking->apply(onDuty(1));
    settle();
    script->dutyFailure = QStringLiteral("The service could not be reached.");

    runTask(tracking->sync());

    EXPECT_TRUE(tracking->onDuty());
    EXPECT_EQ(tracking->mode(), TrackMode::job);
    EXPECT_TRUE(source->open());
}

TEST_F(TrackingUploadTest, ASyncAppliesTheDutyOfTheCloud) {
    auto tracking = makeTracking();
    script->duty = onDuty(2);

    runTask(tracking->sync());
    settle();

    EXPECT_EQ(script->calls, QStringList{QStringLiteral("duty")});
    EXPECT_TRUE(tracking->onDuty());
    EXPECT_EQ(tracking->mode(), TrackMode::job);
    EXPECT_EQ(tracking->plan(), kJobMovingTrackPlan);
}

} // namespace
} // namespace brenvik::tracking_testing
