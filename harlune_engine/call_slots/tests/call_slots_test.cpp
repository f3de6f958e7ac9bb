/*
 * Checks the slot rules with a clock moved by hand, so hours pass at once and each limit can be
 * tried at its exact edge. The fixture's table of last changes feeds a callback that judges
 * whether a call has gone quiet and counts how often it is asked. Other tests pass callbacks with
 * fixed answers, or none. Two tables of cases cover the static functions, which need no clock.
 */
#include "harlune_engine/call_slots/call_slots.h"

#include "platform/async/clock.h"

#include <QMap>

#include <gtest/gtest.h>

#include <chrono>

namespace harlune {
namespace {

using namespace std::chrono_literals;

const QString kA = QStringLiteral("pstn-in-1-_447700900001_a");
const QString kB = QStringLiteral("pstn-in-1-_447700900002_b");
const QString kC = QStringLiteral("pstn-in-1-_447700900003_c");

class CallSlotsTest : public ::testing::Test {
protected:
    // Gone when the room's last state change lies more than 120 s back, as the engine decides.
    CallSlots::GoneFn quietFor120s() {
        return [this](const QString& room, qint64 takenAt) {
            // A room without an entry is measured from the time it took its slot. The table is
            // read when the callback runs, so a test can change it between takes.
            const qint64 lastChange = lastChanges.contains(room) ? lastChanges[room] : takenAt;
            ++goneAsked;
            return clock.nowMs() - lastChange > 120'000;
        };
    }

    // `held` keeps a reference to this clock, so the clock has to be declared first.
    platform::ManualClock clock;
    CallSlots held{&clock};
    QMap<QString, qint64> lastChanges;
    int goneAsked = 0;
};

TEST_F(CallSlotsTest, QuietCallsMakeRoomOnlyWhenTheSlotsAreFull) {
    ASSERT_TRUE(held.take(kA, 2, quietFor120s()));
    ASSERT_TRUE(held.take(kB, 2, quietFor120s()));
    EXPECT_EQ(goneAsked, 0) << "free slots never ask whether a call is gone";

    // Both rooms changed state a minute ago: still busy, the third call is turned away.
    clock.advance(2min);
    lastChanges[kA] = lastChanges[kB] = clock.nowMs() - 60'000;
    EXPECT_FALSE(held.take(kC, 2, quietFor120s()));
    EXPECT_EQ(held.length(), 2);

    // Three minutes without a change: both are dropped and the third call gets a slot.
    lastChanges[kA] = lastChanges[kB] = clock.nowMs() - 180'000;
    EXPECT_TRUE(held.take(kC, 2, quietFor120s()));
    // Clearing drops each room the callback names, not just as many as the new call needs, so one
    // slot is left and not two.
    EXPECT_EQ(held.length(), 1);
    EXPECT_TRUE(held.holds(kC));
}

TEST_F(CallSlotsTest, ExactlyTwoMinutesQuietStillHoldsTheSlot) {
    ASSERT_TRUE(held.take(kA, 1, quietFor120s()));
    // At 120,000 ms the fixture's `>` is still false; the extra millisecond below tips it.
    clock.advance(120s);
    EXPECT_FALSE(held.take(kB, 1, quietFor120s()));
    clock.advance(1ms);
    EXPECT_TRUE(held.take(kB, 1, quietFor120s()));
}

TEST_F(CallSlotsTest, SlotsOlderThanThreeHoursGoEvenWhenNotFull) {
    const auto never = [](const QString&, qint64) { return false; };
    ASSERT_TRUE(held.take(kA, 5, never));
    clock.advance(3h);
    // B takes its slot at the three-hour mark, so it is one second old when A is dropped.
    ASSERT_TRUE(held.take(kB, 5, never));
    EXPECT_TRUE(held.holds(kA)) << "exactly three hours is not yet too old";
    clock.advance(1s);
    // Old slots go during a take and not as the clock moves, so this call is needed before A can
    // be found missing.
    ASSERT_TRUE(held.take(kC, 5, never));
    EXPECT_FALSE(held.holds(kA));
    EXPECT_TRUE(held.holds(kB));
    EXPECT_EQ(held.length(), 2);
}

TEST_F(CallSlotsTest, TakingAgainKeepsTheFirstTimeWhateverTheMaximum) {
    const auto never = [](const QString&, qint64) { return false; };
    const qint64 first = clock.nowMs();
    ASSERT_TRUE(held.take(kA, 1, never));
    ASSERT_FALSE(held.take(kB, 1, never));
    clock.advance(10min);
    EXPECT_TRUE(held.take(kA, 1, never));
    // A held slot is recognised before the limit is looked at, so even a maximum of 0 does not
    // turn the room away.
    EXPECT_TRUE(held.take(kA, 0, never));
    EXPECT_EQ(held.takenAt(kA), first);
    EXPECT_EQ(held.length(), 1);
}

TEST_F(CallSlotsTest, ATakenOverCallIsNeverCountedGone) {
    // The engine's test answers false for a room the owner has taken over, however quiet.
    const auto keepA = [](const QString& room, qint64) { return room != kA; };
    ASSERT_TRUE(held.take(kA, 1, keepA));
    // Two hours stays below the three-hour limit, which would drop the slot without asking the
    // callback.
    clock.advance(2h);
    EXPECT_FALSE(held.take(kB, 1, keepA));
    EXPECT_TRUE(held.holds(kA));
}

TEST_F(CallSlotsTest, MaximumZeroRefusesNewRooms) {
    const auto always = [](const QString&, qint64) { return true; };
    // With nothing held, the callback has no slot to free, and 0 held is already the maximum of 0.
    EXPECT_FALSE(held.take(kA, 0, always));
    EXPECT_EQ(held.length(), 0);
}

TEST_F(CallSlotsTest, ReleaseSaysWhetherTheRoomHeldASlot) {
    // A null callback becomes an empty function, which take() tests before calling.
    ASSERT_TRUE(held.take(kA, 1, nullptr));
    EXPECT_TRUE(held.release(kA));
    EXPECT_FALSE(held.release(kA));
    EXPECT_FALSE(held.release(QString()));
    EXPECT_TRUE(held.take(kB, 1, nullptr));
}

TEST(CallSlotsDefaults, MemoryGivesTheDefaultMaximum) {
    struct Case {
        std::optional<double> gib;
        int calls;
    };
    // The pairs sit on both sides of a step: 15.9 gives floor(7.9 / 4) = 1 and 16 gives 2, while
    // 71.9 gives 15 and 72 reaches the cap of 16. 1e300 would not fit an int.
    const Case cases[] = {{std::nullopt, 1}, {0, 1},   {4, 1},    {8, 1},      {11.9, 1}, {12, 1},
                          {15.9, 1},         {16, 2},  {24, 4},   {32, 6},     {64, 14},  {71.9, 15},
                          {72, 16},          {96, 16}, {512, 16}, {1e300, 16}, {-5, 1}};
    // The -1 is just a label in the failure message for an unknown memory size.
    for (const Case& c : cases)
        EXPECT_EQ(CallSlots::defaultMaxCalls(c.gib), c.calls) << (c.gib ? *c.gib : -1);
}

TEST(CallSlotsDefaults, StoredMaximumParsesAsDecimalOrFallsBack) {
    struct Case {
        std::optional<QString> stored;
        int max;
    };
    // A stored "0" is a real value and is kept, unlike unreadable text, which gives the 6. The
    // last number is too large for an int, so it counts as unreadable.
    const Case cases[] = {{std::nullopt, 6},
                          {QStringLiteral("3"), 3},
                          {QStringLiteral("0"), 0},
                          {QStringLiteral(" 12 "), 12},
                          {QStringLiteral(""), 6},
                          {QStringLiteral("three"), 6},
                          {QStringLiteral("2.5"), 6},
                          {QStringLiteral("0x10"), 6},
                          {QStringLiteral("99999999999"), 6}};
    for (const Case& c : cases)
        EXPECT_EQ(CallSlots::maxCallsFrom(c.stored, 6), c.max) << c.stored.value_or("(none)").toStdString();
}

} // namespace
} // namespace harlune
