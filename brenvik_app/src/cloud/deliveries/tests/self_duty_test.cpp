/*
 * Checks how the duty switch is read from the store, how it ends at a set time and what applying a
 * new state changes. The tests write the store first, then build a SelfDuty on the fixture's
 * store, manual clock and timers, and load it or apply to it. Time moves only through advance,
 * which also fires the timers that are due, so end times are tested to the second without real
 * waiting.
 */
#include "brenvik_app/src/cloud/deliveries/tests/tracking_doubles.h"
#include "brenvik_app/src/cloud/deliveries/tracking/self_duty.h"

#include "platform/testing/run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik::tracking_testing {
namespace {

using platform::testing::runTask;

class SelfDutyTest : public TrackingTest {
protected:
    std::unique_ptr<SelfDuty> makeDuty() {
        return std::make_unique<SelfDuty>(SelfDuty::Options{store, &clock, &timers});
    }
    // A value not given leaves its key unwritten, which keeps "never stored" apart from a stored
    // false.
    void storeSwitch(std::optional<bool> on, std::optional<QString> until) {
        if (on)
            runTask(store->setBool(SelfDuty::kOnKey, *on));
        if (until)
            runTask(store->setString(SelfDuty::kUntilKey, *until));
    }
    // Counted from the manual clock, which starts at 09:30 UTC: 60 gives 09:31:00.000, and a
    // negative number gives a time already past.
    QString isoIn(int seconds) const { return now().addSecs(seconds).toString(Qt::ISODateWithMs); }
};

TEST_F(SelfDutyTest, AnEndTimeAheadLoadsOnAndSwitchesOffAtThatTime) {
    storeSwitch(true, isoIn(60));
    auto duty = makeDuty();
    runTask(duty->loaded());
    ASSERT_TRUE(duty->on());
    EXPECT_EQ(duty->until(), now().addSecs(60));
    // Attached after loading, so it counts only the notifications that follow.
    QSignalSpy notified(duty.get(), &platform::Notifier::changed);

    // One second before the end it is still on; the next second lands exactly on the end time,
    // which already counts as over.
    advance(59s);
    EXPECT_TRUE(duty->on());
    advance(1s);

    EXPECT_FALSE(duty->on());
    EXPECT_EQ(duty->until(), std::nullopt);
    // Switching off at the end time stores an explicit false and removes the end time's key.
    EXPECT_EQ(store->getBool(SelfDuty::kOnKey), false);
    EXPECT_FALSE(store->containsKey(SelfDuty::kUntilKey));
    EXPECT_GE(notified.count(), 2);
    // What a restart reads.
    SelfDuty later(SelfDuty::Options{KeyValueStore::open(store->path()), &clock, &timers});
    later.load();
    EXPECT_FALSE(later.on());
}

TEST_F(SelfDutyTest, WithoutAnEndTimeItStaysOn) {
    storeSwitch(true, std::nullopt);
    auto duty = makeDuty();
    runTask(duty->loaded());

    // From 09:30 this runs to 15:30 the next day, so neither midnight nor a full day ends an open
    // duty.
    advance(std::chrono::hours(30));

    EXPECT_TRUE(duty->on());
    EXPECT_EQ(duty->until(), std::nullopt);
    EXPECT_EQ(store->getBool(SelfDuty::kOnKey), true);
}

struct SelfDutyLoadCase {
    // Becomes part of the test's name through the generator below, so it must be unique and made
    // of letters and digits.
    const char* name = "";
    std::optional<bool> on{};
    // Seconds from now, or a text that is no date.
    std::optional<int> endsIn{};
    // Used only when endsIn is empty.
    std::optional<QString> untilText{};
    bool loadsOn = false;
    bool keepsEnd = false;
};

class SelfDutyLoadTest : public SelfDutyTest, public ::testing::WithParamInterface<SelfDutyLoadCase> {};

TEST_P(SelfDutyLoadTest, ReadsTheStoredSwitch) {
    const SelfDutyLoadCase& given = GetParam();
    storeSwitch(given.on, given.endsIn ? std::optional<QString>(isoIn(*given.endsIn)) : given.untilText);
    auto duty = makeDuty();

    // Called without waiting for anything, so the state has to be in place when load returns.
    duty->load();

    EXPECT_EQ(duty->on(), given.loadsOn);
    EXPECT_EQ(duty->until().has_value(), given.keepsEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, SelfDutyLoadTest,
    ::testing::Values(
        SelfDutyLoadCase{"NothingStored", std::nullopt, std::nullopt, std::nullopt, false, false},
        SelfDutyLoadCase{"OnUntilLater", true, 3600, std::nullopt, true, true},
        SelfDutyLoadCase{"OnUntilAPassedTime", true, -1, std::nullopt, false, false},
        SelfDutyLoadCase{"OffWithAnEndTimeAhead", false, 3600, std::nullopt, false, false},
        SelfDutyLoadCase{"AnEndTimeThatIsNoDateReadsAsNone", true, std::nullopt, QStringLiteral("tomorrow"),
                         true, false},
        SelfDutyLoadCase{"AnEndTimeWithoutTheSwitch", std::nullopt, 3600, std::nullopt, false, false}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(SelfDutyTest, EveryCallerGetsTheSameFirstReading) {
    storeSwitch(true, std::nullopt);
    auto duty = makeDuty();
    runTask(duty->loaded());
    ASSERT_TRUE(duty->on());

    // The store now says off, but a later loaded() must give the first reading again, so the duty
    // stays on.
    runTask(store->setBool(SelfDuty::kOnKey, false));
    runTask(duty->loaded());

    EXPECT_TRUE(duty->on());
}

TEST_F(SelfDutyTest, ApplyingOffForgetsTheEndTimeAndItsTimer) {
    auto duty = makeDuty();
    duty->apply(true, now().addSecs(30));
    ASSERT_EQ(duty->until(), now().addSecs(30));

    // An end time passed along with off is dropped.
    duty->apply(false, now().addSecs(30));
    EXPECT_EQ(duty->until(), std::nullopt);
    duty->apply(true, std::nullopt);
    // Goes past the 30 seconds of the first apply, when its timer would have fired.
    advance(1min);

    // The old end timer was cancelled: nothing switched it off or cleared the store.
    EXPECT_TRUE(duty->on());
    // No key at all shows two things: apply does not write the switch to the store, and the
    // switch-off at an end time, which would have stored false, never ran.
    EXPECT_FALSE(store->containsKey(SelfDuty::kOnKey));
}

TEST_F(SelfDutyTest, ApplyingTellsTheBackgroundService) {
    bool onDutyNow = false;
    // Captures the flag by reference, so the hook gives its current value; the flag is therefore
    // changed before each apply.
    locationOnDuty = [&onDutyNow] { return onDutyNow; };
    auto duty = makeDuty();

    onDutyNow = true;
    duty->apply(true, std::nullopt);
    onDutyNow = false;
    duty->apply(false, std::nullopt);
    // Lets queued work finish before the log is read.
    settle();

    // Exactly one command for each apply, in order. The log is shared by the whole process and is
    // emptied when the fixture is built.
    EXPECT_EQ(trackingBackgroundLog(), (QStringList{QStringLiteral("start"), QStringLiteral("stop")}));
}

} // namespace
} // namespace brenvik::tracking_testing
