#include "brenvik_app/src/cloud/deliveries/tests/tracking_doubles.h"

#include "platform/async/start_guarded.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik::tracking_testing {
namespace {

struct MotionStep {
    std::optional<double> speed{};
    int second = 0;
    bool changed = false;
    bool moving = true;
};

struct MotionCase {
    const char* name = "";
    std::vector<MotionStep> steps{};
};

class TrackingMotionTest : public ::testing::TestWithParam<MotionCase> {};

TEST_P(TrackingMotionTest, FollowsTheSpeedsOfTheFixes) {
    const QDateTime start(QDate(2026, 11, 2), QTime(9, 0), Qt::UTC);
    MotionState motion;
    for (const MotionStep& step : GetParam().steps) {
        SCOPED_TRACE(step.second);
        EXPECT_EQ(motion.update(step.speed, start.addSecs(step.second)), step.changed);
        EXPECT_EQ(motion.moving, step.moving);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, TrackingMotionTest,
    ::testing::Values(MotionCase{"StillAfterAMinuteAndMovingAgainAtTwo",
                                 {{0.5, 0, false, true},
                                  {0.5, 59, false, true},
                                  {0.5, 60, true, false},
                                  {1.5, 70, false, false},
                                  {2.0, 80, true, true}}},
                      MotionCase{"InBetweenSpeedsKeepTheStillPeriod",
                                 {{0.5, 0, false, true}, {1.5, 30, false, true}, {0.5, 61, true, false}}},
                      MotionCase{"FastSpeedRestartsTheStillPeriod",
                                 {{0.5, 0, false, true},
                                  {2.5, 30, false, true},
                                  {0.5, 40, false, true},
                                  {0.5, 99, false, true},
                                  {0.5, 100, true, false}}},
                      MotionCase{"NoSpeedOrANegativeOneChangesNothing",
                                 {{std::nullopt, 0, false, true},
                                  {-1.0, 100, false, true},
                                  {0.0, 110, false, true},
                                  {-3.0, 200, false, true},
                                  {0.0, 170, true, false}}}),
    [](const auto& named) { return std::string(named.param.name); });

TEST(TrackingPlans, FollowModeAndMotion) {
    EXPECT_EQ(trackPlanFor(false, TrackMode::job, true), std::nullopt);
    EXPECT_EQ(trackPlanFor(true, TrackMode::off, true), std::nullopt);
    EXPECT_EQ(trackPlanFor(true, TrackMode::idle, false), kIdleTrackPlan);
    EXPECT_EQ(trackPlanFor(true, TrackMode::job, true), kJobMovingTrackPlan);
    EXPECT_EQ(trackPlanFor(true, TrackMode::job, false), kJobStillTrackPlan);
    // Close watching only on a job while moving; without jobs the coarse plan.
    EXPECT_EQ(kJobMovingTrackPlan.accuracy, FixAccuracy::high);
    EXPECT_EQ(kJobMovingTrackPlan.distance, 10);
    EXPECT_EQ(kIdleTrackPlan.accuracy, FixAccuracy::low);
    EXPECT_EQ(kIdleTrackPlan.distance, 100);
    EXPECT_EQ(kJobStillTrackPlan.sendEvery, 30s);
}

struct ApplyCase {
    const char* name = "";
    bool on = false;
    // Seconds from now; none: no end time.
    std::optional<int> endsIn{};
    qint64 jobs = 0;
    bool onDuty = false;
    TrackMode mode = TrackMode::off;
    std::optional<TrackPlan> plan{};
};

class TrackingApplyTest : public TrackingTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(TrackingApplyTest, SetsDutyModeAndPlan) {
    const ApplyCase& given = GetParam();
    auto tracking = makeTracking();
    std::optional<QDateTime> until;
    if (given.endsIn)
        until = now().addSecs(*given.endsIn);
    QSignalSpy notified(tracking.get(), &platform::Notifier::changed);

    tracking->apply(DutyState{given.on, until, given.jobs});
    settle();

    EXPECT_EQ(tracking->onDuty(), given.onDuty);
    EXPECT_EQ(tracking->until(), until);
    EXPECT_EQ(tracking->mode(), given.mode);
    EXPECT_EQ(tracking->plan(), given.plan);
    EXPECT_EQ(source->open(), given.plan.has_value());
    EXPECT_EQ(tracking->watching(), given.plan.has_value());
    if (given.plan) {
        ASSERT_EQ(source->watched.size(), 1u);
        EXPECT_EQ(source->watched.front(), *given.plan);
        EXPECT_EQ(source->permissionChecks, 1);
        EXPECT_FALSE(source->askedAlways);
    } else {
        EXPECT_TRUE(source->watched.empty());
    }
    EXPECT_GE(notified.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(DutyStates, TrackingApplyTest,
                         ::testing::Values(ApplyCase{"OnWithoutJobsIsIdleOnTheLowPlan", true, std::nullopt, 0,
                                                     true, TrackMode::idle, kIdleTrackPlan},
                                           ApplyCase{"OnWithJobsIsOnAJobOnTheHighPlan", true, 3600, 2, true,
                                                     TrackMode::job, kJobMovingTrackPlan},
                                           ApplyCase{"AnEndTimeInThePastIsOffDuty", true, -1, 2, false,
                                                     TrackMode::off, std::nullopt},
                                           ApplyCase{"OffIsOff", false, std::nullopt, 4, false,
                                                     TrackMode::off, std::nullopt}),
                         [](const auto& named) { return std::string(named.param.name); });

TEST_F(TrackingTest, AnOffStateStopsARunningTracking) {
    auto tracking = makeTracking();
    tracking->apply(onDuty(1));
    settle();
    ASSERT_TRUE(source->open());

    tracking->apply(DutyState{true, now().addSecs(-5), 1});
    settle();

    EXPECT_FALSE(tracking->onDuty());
    EXPECT_EQ(tracking->mode(), TrackMode::off);
    EXPECT_FALSE(source->open());
    EXPECT_FALSE(tracking->watching());
    EXPECT_EQ(source->cancels, 1);
    // No send timer is left behind.
    const int calls = int(script->calls.size());
    advance(5min);
    EXPECT_EQ(script->calls.size(), calls);
}

TEST_F(TrackingTest, MissingPermissionKeepsItsSentenceAndWatchesNothing) {
    source->refusal = QStringLiteral("Brenvik isn’t allowed to see where you are.");
    auto tracking = makeTracking();

    tracking->apply(onDuty());
    settle();

    EXPECT_EQ(tracking->message(), QStringLiteral("Brenvik isn’t allowed to see where you are."));
    EXPECT_TRUE(source->watched.empty());
    EXPECT_TRUE(tracking->onDuty());
}

TEST_F(TrackingTest, StreamErrorsBecomeTheMessageAndTheNextFixClearsIt) {
    auto tracking = makeTracking();
    QSignalSpy failures(tracking.get(), &DriverTracking::fixFailed);
    QSignalSpy fixes(tracking.get(), &DriverTracking::fixTaken);
    tracking->apply(onDuty());
    settle();

    ASSERT_TRUE(source->fail(std::make_exception_ptr(std::runtime_error("gps chip"))));
    EXPECT_EQ(tracking->message(), QStringLiteral("Your location can’t be read right now."));
    ASSERT_TRUE(source->fail(
        std::make_exception_ptr(NoLocation(QStringLiteral("Location is switched off on this phone.")))));
    EXPECT_EQ(tracking->message(), QStringLiteral("Location is switched off on this phone."));
    EXPECT_EQ(failures.count(), 2);

    ASSERT_TRUE(source->send(fixAt(51.5)));
    EXPECT_EQ(tracking->message(), std::nullopt);
    EXPECT_EQ(fixes.count(), 1);
}

TEST_F(TrackingTest, AWatchRefusedAtOnceLeavesItsSentence) {
    source->watchRefusal = QStringLiteral("Go on duty to use your location.");
    auto tracking = makeTracking();

    tracking->apply(onDuty());
    settle();

    EXPECT_EQ(tracking->message(), QStringLiteral("Go on duty to use your location."));
    EXPECT_FALSE(tracking->watching());
}

TEST_F(TrackingTest, StandingStillOnAJobMovesToTheMediumPlanAndBack) {
    script->mode = QStringLiteral("job");
    auto tracking = makeTracking();
    tracking->apply(onDuty(1));
    settle();
    ASSERT_EQ(source->watched, std::vector<TrackPlan>{kJobMovingTrackPlan});

    ASSERT_TRUE(source->send(fixAt(51.50, 0.5)));
    advance(30s);
    ASSERT_TRUE(source->send(fixAt(51.50, 0.4)));
    advance(30s);
    ASSERT_TRUE(source->send(fixAt(51.50, 0.2)));
    settle();
    EXPECT_FALSE(tracking->motion().moving);
    EXPECT_EQ(tracking->plan(), kJobStillTrackPlan);

    ASSERT_TRUE(source->send(fixAt(51.51, 6.0)));
    settle();
    EXPECT_EQ(source->watched,
              (std::vector<TrackPlan>{kJobMovingTrackPlan, kJobStillTrackPlan, kJobMovingTrackPlan}));
    EXPECT_EQ(source->cancels, 2);
}

TEST_F(TrackingTest, PlanStepsRunOneAfterAnother) {
    script->mode = QStringLiteral("job");
    auto tracking = makeTracking();
    tracking->apply(onDuty(1));
    settle();
    source->cancelHold = std::make_shared<platform::Wakeup>();

    // Standing still: the first step waits for the old watch to let go.
    ASSERT_TRUE(source->send(fixAt(51.5, 0.1)));
    clock.advance(60s);
    ASSERT_TRUE(source->send(fixAt(51.5, 0.1)));
    settle();
    ASSERT_EQ(source->cancels, 1);
    // Moving again while that step still waits: its step must not start before the first ends.
    tracking->_take(fixAt(51.6, 5.0));
    settle();
    EXPECT_EQ(source->cancels, 1);
    EXPECT_EQ(source->watched.size(), 1u);

    source->cancelHold->wake();
    source->cancelHold.reset();
    settle();

    EXPECT_EQ(source->watched,
              (std::vector<TrackPlan>{kJobMovingTrackPlan, kJobStillTrackPlan, kJobMovingTrackPlan}));
    EXPECT_EQ(source->cancels, 2);
    EXPECT_TRUE(source->open());
}

TEST_F(TrackingTest, FirstFixGoesAtOnceAndLaterOnesWaitForTheSendPeriod) {
    auto tracking = makeTracking();
    tracking->apply(onDuty());
    settle();
    script->uploads.push_back([]() -> QString { throw platform::UserError(QStringLiteral("No signal.")); });

    // Into an empty queue: sent at once (and kept, as that upload fails).
    ASSERT_TRUE(source->send(fixAt(51.50)));
    EXPECT_EQ(script->calls, QStringList{QStringLiteral("send 1")});
    advance(10s);
    ASSERT_TRUE(source->send(fixAt(51.51)));
    advance(10s);
    ASSERT_TRUE(source->send(fixAt(51.52)));
    EXPECT_EQ(script->batches.size(), 1u);
    EXPECT_EQ(tracking->queue().fixes().size(), 3u);

    // The idle plan sends every 60 s, counted from the last plan step.
    advance(39s);
    EXPECT_EQ(script->batches.size(), 1u);
    advance(1s);
    ASSERT_EQ(script->batches.size(), 2u);
    EXPECT_EQ(script->batches[1].size(), 3u);
    EXPECT_EQ(script->batches[1][1].lat, 51.51);
    EXPECT_TRUE(tracking->queue().isEmpty());

    // Empty again: the next fix goes at once.
    ASSERT_TRUE(source->send(fixAt(51.53)));
    EXPECT_EQ(script->batches.size(), 3u);
}

TEST_F(TrackingTest, EveryPlanStepRestartsTheSendTimer) {
    auto tracking = makeTracking();
    tracking->apply(onDuty(1));
    settle();
    script->uploadsFail = true;
    ASSERT_TRUE(source->send(fixAt(51.50, 3.0)));
    ASSERT_EQ(script->batches.size(), 1u);

    advance(10s);
    // The same plan again: the 15 s period starts anew.
    platform::startGuarded(nullptr, tracking->replan());
    settle();
    advance(10s);
    EXPECT_EQ(script->batches.size(), 1u);
    advance(5s);
    EXPECT_EQ(script->batches.size(), 2u);
    EXPECT_EQ(source->watched.size(), 1u);
}

TEST_F(TrackingTest, AnUploadAnsweredJobSwitchesToTheHighPlan) {
    auto tracking = makeTracking();
    tracking->apply(onDuty(0));
    settle();
    ASSERT_EQ(tracking->plan(), kIdleTrackPlan);
    script->uploads.push_back([] { return QStringLiteral("job"); });

    ASSERT_TRUE(source->send(fixAt(51.5, 4.0)));
    settle();

    EXPECT_EQ(tracking->mode(), TrackMode::job);
    EXPECT_EQ(tracking->plan(), kJobMovingTrackPlan);
    EXPECT_EQ(source->watched, (std::vector<TrackPlan>{kIdleTrackPlan, kJobMovingTrackPlan}));

    // Anything but "job" means idle again.
    script->uploads.push_back([] { return QStringLiteral("resting"); });
    ASSERT_TRUE(source->send(fixAt(51.6, 4.0)));
    settle();
    EXPECT_EQ(tracking->mode(), TrackMode::idle);
    EXPECT_EQ(tracking->plan(), kIdleTrackPlan);
}

TEST_F(TrackingTest, FixesOffDutyAreIgnored) {
    auto tracking = makeTracking();
    QSignalSpy fixes(tracking.get(), &DriverTracking::fixTaken);

    tracking->_take(fixAt(51.5));

    EXPECT_EQ(fixes.count(), 0);
    EXPECT_TRUE(tracking->queue().isEmpty());
    EXPECT_TRUE(script->batches.empty());
}

TEST_F(TrackingTest, OneTrackingPerTenantUntilForgotten) {
    int made = 0;
    auto factory = [this, &made] {
        ++made;
        return std::make_unique<ScriptedTrackingControl>(script);
    };
    DriverTracking& bakery = DriverTracking::of(QStringLiteral("biz_bakery"), factory);
    EXPECT_EQ(&DriverTracking::of(QStringLiteral("biz_bakery"), factory), &bakery);
    DriverTracking& cafe = DriverTracking::of(QStringLiteral("biz_cafe"), factory);
    EXPECT_NE(&cafe, &bakery);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(DriverTracking::_all().size(), 2u);

    bakery.apply(onDuty());
    settle();
    script->uploadsFail = true;
    ASSERT_TRUE(source->send(fixAt(51.5)));
    ASSERT_FALSE(storedQueue().empty());
    QPointer<DriverTracking> gone(&bakery);

    DriverTracking::forget(QStringLiteral("biz_bakery"));
    settle();

    EXPECT_TRUE(gone.isNull());
    EXPECT_FALSE(source->open());
    EXPECT_TRUE(storedQueue().empty());
    EXPECT_FALSE(store->containsKey(QStringLiteral("brenvik.driver.queue")));
    EXPECT_EQ(DriverTracking::_all().size(), 1u);
    DriverTracking::forget(QStringLiteral("nobody"));
    EXPECT_EQ(DriverTracking::_all().size(), 1u);

    QPointer<DriverTracking> cafeLeft(&cafe);
    DriverTracking::stopAll();
    settle();
    EXPECT_TRUE(DriverTracking::_all().empty());
    EXPECT_TRUE(cafeLeft.isNull());
    DriverTracking& again = DriverTracking::of(QStringLiteral("biz_bakery"), factory);
    EXPECT_FALSE(again.onDuty());
    EXPECT_EQ(made, 3);
}

TEST_F(TrackingTest, DisposeHaltsAndListensNoMore) {
    auto tracking = makeTracking();
    tracking->apply(onDuty());
    settle();

    tracking->dispose();
    settle();

    EXPECT_FALSE(tracking->onDuty());
    EXPECT_FALSE(source->open());
    EXPECT_TRUE(tracking->isDisposed());
}

} // namespace
} // namespace brenvik::tracking_testing
