/*
 * Drives ClockTimers with a ManualClock; callbacks append their names to one string, which shows
 * both what fired and in which order. The fixture's tests advance the clock and call fireDue()
 * themselves, without turning the event loop. The last test runs on the system clock and leaves
 * the waking to the internal QTimer.
 */
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QString>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using platform::ClockTimers;

namespace {

class ClockTimersTest : public ::testing::Test {
protected:
    ClockTimers::Id note(std::chrono::milliseconds after, QString name) {
        return timers.start(after, [this, name] { fired += name; });
    }

    // Declared before `timers`, which holds a reference to it: members are destroyed in reverse
    // order, so the clock outlives its user.
    platform::ManualClock clock;
    ClockTimers timers{clock};
    QString fired;
};

// A test waits for the one timer it knows by when it is due, whatever else is armed.
TEST_F(ClockTimersTest, CountsTheTimersDueAtAMoment) {
    const auto start = clock.steadyNow();
    note(3s, "check");
    const ClockTimers::Id other = note(3s, "other");
    note(15s, "refresh");
    EXPECT_EQ(timers.dueAt(start + 3s), 2);
    EXPECT_EQ(timers.dueAt(start + 15s), 1);
    // One millisecond short counts nothing, as dueAt() compares for equality.
    EXPECT_EQ(timers.dueAt(start + 2999ms), 0);
    timers.cancel(other);
    EXPECT_EQ(timers.dueAt(start + 3s), 1);
    clock.advance(3s);
    timers.fireDue();
    EXPECT_EQ(fired, "check");
    EXPECT_EQ(timers.dueAt(start + 3s), 0);
    EXPECT_EQ(timers.dueAt(start + 15s), 1);
}

TEST_F(ClockTimersTest, FiresOnlyTheDueOnesEarliestFirst) {
    note(30ms, "b");
    note(10ms, "a");
    note(20ms, "c");
    timers.fireDue();
    EXPECT_EQ(fired, "");
    clock.advance(15ms);
    timers.fireDue();
    EXPECT_EQ(fired, "a");
    EXPECT_EQ(timers.activeCount(), 2);
    // The clock now stands at 35 ms, past both "c" (20) and "b" (30); sorting by due time puts "c"
    // first although "b" was started earlier.
    clock.advance(20ms);
    timers.fireDue();
    EXPECT_EQ(fired, "acb");
    EXPECT_EQ(timers.activeCount(), 0);
    // Each fires once.
    clock.advance(1s);
    timers.fireDue();
    EXPECT_EQ(fired, "acb");
}

TEST_F(ClockTimersTest, CancelledTimersNeverFireAndIdsAreNotReused) {
    const ClockTimers::Id first = note(10ms, "a");
    const ClockTimers::Id second = note(10ms, "b");
    timers.cancel(first);
    EXPECT_FALSE(timers.isActive(first));
    EXPECT_TRUE(timers.isActive(second));
    const ClockTimers::Id third = note(10ms, "c");
    EXPECT_NE(third, first);
    clock.advance(10ms);
    timers.fireDue();
    EXPECT_EQ(fired, "bc");

    note(5ms, "d");
    timers.cancelAll();
    clock.advance(5ms);
    timers.fireDue();
    EXPECT_EQ(fired, "bc");
}

TEST_F(ClockTimersTest, CallbacksMayCancelLaterOnesAndStartNewOnesThatWaitForTheirTime) {
    ClockTimers::Id victim = 0;
    // `victim` is captured by reference because its id is known only after the next timer is
    // started.
    timers.start(5ms, [this, &victim] {
        fired += "a";
        timers.cancel(victim);
        note(5ms, "n");
        // Due at 10 ms, the very moment of the running pass, but that pass chose its timers before
        // calling any of them.
        note(0ms, "z");
    });
    victim = note(8ms, "v");
    clock.advance(10ms);
    timers.fireDue();
    // The cancelled one was due in the same pass; the new ones are not fired in the pass that started them.
    EXPECT_EQ(fired, "a");
    timers.fireDue();
    EXPECT_EQ(fired, "az");
    // "n" was started at 10 ms for 5 ms later, so the clock lands exactly on its due time, which
    // counts as due.
    clock.advance(5ms);
    timers.fireDue();
    EXPECT_EQ(fired, "azn");
}

TEST(ClockTimersOnTheSystemClock, WakeByThemselves) {
    ClockTimers timers(platform::systemClock());
    int fired = 0;
    timers.start(5ms, [&fired] { ++fired; });
    // Turns the event loop until the timer has fired; 5000 ms is only the upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&fired] { return fired == 1; }, 5000));
    EXPECT_EQ(timers.activeCount(), 0);
}

} // namespace
