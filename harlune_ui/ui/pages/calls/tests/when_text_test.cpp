/*
 * Checks whenText() against a table of local times, at both limits of its range, with "now" given
 * in UTC, and in the form that reads the clock itself. Every case but the last passes "now" in
 * explicitly.
 */
#include "harlune_ui/ui/pages/calls/when_text.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

// Reads the fields as local time, the zone whenText() converts to, so the expected texts are plain
// wall-clock readings.
qint64 localMs(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute)).toMSecsSinceEpoch();
}

struct WhenCase {
    const char* name;
    qint64 at;
    const char* text;
};

class WhenTextTest : public ::testing::TestWithParam<WhenCase> {};

// "Now" is 5 November 2026, 10:00 local time.
TEST_P(WhenTextTest, GivesTheShortLocalText) {
    const QDateTime now(QDate(2026, 11, 5), QTime(10, 0));
    EXPECT_EQ(whenText(GetParam().at, now), QString::fromUtf8(GetParam().text));
}

// The wording follows calendar days, not elapsed hours: 4 November 00:01 is almost 34 hours back
// yet one day away, so "Yesterday". Tomorrow counts as -1 day and takes the date form.
INSTANTIATE_TEST_SUITE_P(
    Times, WhenTextTest,
    ::testing::Values(WhenCase{"EarlyToday", localMs(2026, 11, 5, 0, 0), "Today 00:00"},
                      WhenCase{"LaterToday", localMs(2026, 11, 5, 23, 59), "Today 23:59"},
                      WhenCase{"YesterdayEvening", localMs(2026, 11, 4, 21, 5), "Yesterday 21:05"},
                      WhenCase{"YesterdayJustAfterMidnight", localMs(2026, 11, 4, 0, 1), "Yesterday 00:01"},
                      WhenCase{"TwoDaysAgo", localMs(2026, 11, 3, 7, 45), "3/11 07:45"},
                      WhenCase{"LastYear", localMs(2025, 12, 31, 9, 0), "31/12 09:00"},
                      WhenCase{"Tomorrow", localMs(2026, 11, 6, 8, 30), "6/11 08:30"},
                      WhenCase{"Epoch", localMs(1970, 1, 2, 0, 0), "2/1 00:00"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(WhenText, HoldsAtTheEdgesOfTheRangeAndIsEmptyBeyond) {
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_FALSE(whenText(8'640'000'000'000'000, now).isEmpty());
    EXPECT_FALSE(whenText(-8'640'000'000'000'000, now).isEmpty());
    EXPECT_TRUE(whenText(8'640'000'000'000'001, now).isEmpty());
    // The lowest qint64 is only compared, never negated, so it cannot overflow.
    EXPECT_TRUE(whenText(std::numeric_limits<qint64>::min(), now).isEmpty());
}

TEST(WhenText, NowGivenInAnotherZoneCountsInLocalTime) {
    const QDateTime localNow(QDate(2026, 11, 5), QTime(10, 0));
    // The same instant with another calendar date in some zones: at UTC+11 it is 23:00 on 4
    // November, which unconverted would give "Today".
    const QDateTime utcNow = localNow.toUTC();
    EXPECT_EQ(whenText(localMs(2026, 11, 4, 21, 5), utcNow), QStringLiteral("Yesterday 21:05"));
}

TEST(WhenText, TheOneArgumentFormUsesTheClock) {
    EXPECT_TRUE(whenText(QDateTime::currentMSecsSinceEpoch()).startsWith(QStringLiteral("Today ")));
}

} // namespace
} // namespace harlune::ui
