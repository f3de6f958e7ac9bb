#include "harlune_apps/reports/report_window.h"

#include "harlune_apps/app_data/tests/london_time.h"

using harlune::ReportWindow;

namespace {

class ReportWindowTest : public harlune::testing::LondonTimeTest {};

} // namespace

TEST_F(ReportWindowTest, RangesAreLocalCalendarDaysAcrossBothClockChanges) {
    // Each start and end is a UK midnight, written in UTC: 00:00 GMT is 00:00Z, 00:00 BST is 23:00Z the
    // day before. 24-hour steps would land an hour off on the far side of 29 March and 25 October 2026.
    const struct {
        const char* now;
        const char* range;
        const char* start;
        const char* end;
    } cases[] = {
        {"2026-04-02 10:00", "7d", "2026-03-27 00:00",
         "2026-04-02 23:00"}, // 6 days back over the spring change
        {"2026-03-29 12:00", "today", "2026-03-29 00:00", "2026-03-29 23:00"}, // the 23-hour day itself
        {"2026-03-30 00:30", "yesterday", "2026-03-29 00:00", "2026-03-29 23:00"},
        {"2026-04-20 09:00", "30d", "2026-03-22 00:00", "2026-04-20 23:00"},
        {"2026-10-31 18:00", "7d", "2026-10-24 23:00",
         "2026-11-01 00:00"}, // from BST midnight to GMT midnight
        {"2026-10-25 23:59", "today", "2026-10-24 23:00", "2026-10-26 00:00"}, // the 25-hour day
        {"2026-10-26 00:10", "yesterday", "2026-10-24 23:00", "2026-10-26 00:00"},
        {"2026-11-15 08:00", "month", "2026-11-01 00:00", "2026-11-16 00:00"},
        {"2026-07-04 08:00", "90d", "2026-04-05 23:00", "2026-07-04 23:00"},
        {"2026-07-04 08:00", "all", "2000-01-01 00:00", "2026-07-04 23:00"},
        {"2026-07-04 08:00", "fortnight", "2026-06-27 23:00", "2026-07-04 23:00"}, // unknown reads as 7d
    };
    for (const auto& c : cases) {
        const ReportWindow window = ReportWindow::of(c.range, local(c.now));
        EXPECT_EQ(window.start.toUTC(), utc(c.start)) << c.now << " " << c.range;
        EXPECT_EQ(window.end.toUTC(), utc(c.end)) << c.now << " " << c.range;
    }
}

TEST_F(ReportWindowTest, HoldsItsStartButNotItsEnd) {
    const ReportWindow window = ReportWindow::of("yesterday", local("2026-03-30 00:30"));
    EXPECT_TRUE(window.contains(local("2026-03-29 00:00")));
    EXPECT_TRUE(window.contains(local("2026-03-29 23:59")));
    EXPECT_FALSE(window.contains(local("2026-03-30 00:00")));
    EXPECT_FALSE(window.contains(local("2026-03-28 23:59")));
    EXPECT_EQ(window.endMs() - window.startMs(), 23 * 3600 * 1000); // the spring day is 23 hours long
}
