/*
 * Checks how a moment is turned into the trading day its orders count for, starting from single
 * opening rows and ending with a whole site. The opensAt tests pin the opening minute of a date,
 * and the dayKey tests build on it: a moment earlier than that minute on the UK clock counts for
 * the date before. Moments are made in UTC, so the expected keys depend on the UK offset and not
 * on the machine. The tests of TradingDay::of then join reading the hours, closing a date and
 * forming the key.
 */
#include "harlune_apps/orders/trading_day.h"

#include <gtest/gtest.h>

#include <ctime>

namespace harlune {
namespace {

QDateTime utcAt(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

// The opening is Json and not a string so that a case can pass a number, such as 9, where text
// belongs. The closing time is fixed because opensAt never reads it.
Json hoursRow(std::vector<int> days, Json opens) {
    return Json{{"days", days}, {"opens", std::move(opens)}, {"closes", "23:00"}};
}

// Weekdays as QDate::dayOfWeek numbers them, from 1 for Monday to 7 for Sunday.
const std::vector<int> week = {1, 2, 3, 4, 5, 6, 7};

TradingDay elevenEveryDay() {
    TradingDay day;
    day.hours = Json::array({hoursRow(week, "11:00")});
    return day;
}

TEST(TradingDayOpensAt, ReadsTheEarliestOpeningOfTheWeekday) {
    // 2025-01-07 is a Tuesday.
    const QDate tuesday(2025, 1, 7);
    struct Case {
        const char* name;
        Json hours;
        int minute;
    };
    // Minutes are hour * 60 + minute, so " 9:05 " gives 545, and 17:30 with 12:00 gives min(1050,
    // 720) = 720. "9:5" fails the pattern, which wants two minute digits. "25:00" and "10:75"
    // match it and are dropped by the range checks: 1500 is past 1439, and 75 is past 59 although
    // 675 would fit in a day.
    const Case cases[] = {
        {"one row", Json::array({hoursRow(week, "11:00")}), 660},
        {"earliest of two rows, whatever their order",
         Json::array({hoursRow({2}, "17:30"), hoursRow({2}, "12:00")}), 720},
        {"rows of other weekdays play no part",
         Json::array({hoursRow({1, 3}, "09:00"), hoursRow({2}, "12:00")}), 720},
        {"no row for the weekday", Json::array({hoursRow({1, 3}, "09:00")}), 0},
        {"no rows", Json::array(), 0},
        {"a row without days has none", Json::array({Json{{"opens", "09:00"}}}), 0},
        {"days not a list", Json::array({Json{{"days", 2}, {"opens", "09:00"}}}), 0},
        {"opening trimmed, one-digit hour", Json::array({hoursRow({2}, " 9:05 ")}), 545},
        {"unreadable openings skipped",
         Json::array({hoursRow({2}, "noon"), hoursRow({2}, "9:5"), hoursRow({2}, "09:00:00"),
                      hoursRow({2}, "11:00\n12"), hoursRow({2}, 9), hoursRow({2}, "13:15")}),
         795},
        {"no opening", Json::array({Json{{"days", {2}}}}), 0},
        {"a time outside the clock is no opening",
         Json::array({hoursRow({2}, "25:00"), hoursRow({2}, "10:75"), hoursRow({2}, "14:00")}), 840},
        {"latest minute of the day", Json::array({hoursRow({2}, "23:59")}), 1439},
    };
    for (const Case& c : cases) {
        TradingDay day;
        day.hours = c.hours;
        EXPECT_EQ(day.opensAt(tuesday), c.minute) << c.name;
    }
}

TEST(TradingDayOpensAt, ClosedDayStartsAtMidnight) {
    TradingDay day = elevenEveryDay();
    // The key must be spelled as dateKey spells it, zeros included, since opensAt looks for the
    // exact text.
    day.closed.insert("2025-01-07");
    EXPECT_EQ(day.opensAt(QDate(2025, 1, 7)), 0);
    // The next day keeps its 11:00, so closing works on one date and leaves the rows alone.
    EXPECT_EQ(day.opensAt(QDate(2025, 1, 8)), 660);
}

// Traces the comparison in dayKey: 10:59 is minute 659, below 660, so the date steps back, while
// 11:00 is 660 and stays. When summer time ends, 00:30 and 01:30 UTC both read 01:30 in the UK and
// must give the same key.
TEST(TradingDayKey, FollowsTheUkWallClockAndTheDaysOpening) {
    struct Case {
        const char* name;
        QDateTime moment;
        const char* key;
    };
    // Every day opens at 11:00. 2025-01-07 and 2025-07-01 are Tuesdays; British summer time runs from
    // 01:00 UTC on 2025-03-30 to 01:00 UTC on 2025-10-26.
    const Case cases[] = {
        {"00:30 on Tuesday belongs to Monday", utcAt(2025, 1, 7, 0, 30), "2025-01-06"},
        {"10:59 on Tuesday still belongs to Monday", utcAt(2025, 1, 7, 10, 59), "2025-01-06"},
        {"11:00 on Tuesday starts Tuesday", utcAt(2025, 1, 7, 11, 0), "2025-01-07"},
        {"23:59 on Tuesday", utcAt(2025, 1, 7, 23, 59), "2025-01-07"},
        {"summer: 10:30 UTC is 11:30 in the UK", utcAt(2025, 7, 1, 10, 30), "2025-07-01"},
        {"summer: 09:59 UTC is 10:59 in the UK", utcAt(2025, 7, 1, 9, 59), "2025-06-30"},
        {"summer: 23:30 UTC is 00:30 of the next UK date, before it opens", utcAt(2025, 6, 30, 23, 30),
         "2025-06-30"},
        {"back across the start of summer time", utcAt(2025, 3, 30, 23, 30), "2025-03-30"},
        {"just before summer time starts", utcAt(2025, 3, 30, 0, 30), "2025-03-29"},
        {"just after summer time starts", utcAt(2025, 3, 30, 1, 30), "2025-03-29"},
        {"summer time ending, first 01:30", utcAt(2025, 10, 26, 0, 30), "2025-10-25"},
        {"summer time ended, second 01:30", utcAt(2025, 10, 26, 1, 30), "2025-10-25"},
        {"back across the end of summer time", utcAt(2025, 10, 27, 0, 30), "2025-10-26"},
        {"back across a month and year", utcAt(2025, 1, 1, 3, 0), "2024-12-31"},
        {"back to a leap day", utcAt(2024, 3, 1, 3, 0), "2024-02-29"},
    };
    const TradingDay day = elevenEveryDay();
    for (const Case& c : cases)
        EXPECT_EQ(day.dayKey(c.moment), QString::fromLatin1(c.key)) << c.name;
}

TEST(TradingDayKey, OnlyTheDateOfTheMomentDecides) {
    // Friday opens at 11:00, Saturday at midnight: 01:00 on Saturday is Saturday's, whatever Friday's
    // closing time.
    TradingDay day;
    // "00:00" is a real opening at minute 0. No moment is earlier than that, so Saturday never
    // steps back, while 01:00 on Friday is minute 60, below 660, and does.
    day.hours = Json::array({hoursRow({1, 2, 3, 4, 5}, "11:00"), hoursRow({6}, "00:00")});
    EXPECT_EQ(day.dayKey(utcAt(2025, 1, 11, 1, 0)), u"2025-01-11");
    EXPECT_EQ(day.dayKey(utcAt(2025, 1, 10, 1, 0)), u"2025-01-09");
}

// With no rows opensAt gives 0, so the UK date stands as it is. In summer that date changes at
// 23:00 UTC, hence the different keys for 22:59 and 23:30.
TEST(TradingDayKey, WithoutOpeningRowsIsTheUkCalendarDay) {
    const TradingDay day;
    EXPECT_EQ(day.dayKey(utcAt(2025, 1, 7, 0, 30)), u"2025-01-07");
    EXPECT_EQ(day.dayKey(utcAt(2025, 6, 30, 23, 30)), u"2025-07-01");
    EXPECT_EQ(day.dayKey(utcAt(2025, 6, 30, 22, 59)), u"2025-06-30");
}

TEST(TradingDayKey, ClosedDayStartsAtMidnight) {
    TradingDay day = elevenEveryDay();
    day.closed.insert("2025-01-07");
    EXPECT_EQ(day.dayKey(utcAt(2025, 1, 7, 0, 30)), u"2025-01-07");
    // 00:30 on the 8th is before 11:00 and steps back one date, onto the closed 7th: closed days
    // are not skipped.
    EXPECT_EQ(day.dayKey(utcAt(2025, 1, 8, 0, 30)), u"2025-01-07");
}

// Sets the process's time zone for one test and puts the old one back.
class ZoneGuard {
public:
    // The old value has to be saved before TZ is overwritten. tzset makes the C library read the
    // variable again; the change holds for the whole process, not just this thread.
    explicit ZoneGuard(const char* zone)
        : _had(qEnvironmentVariableIsSet("TZ"))
        , _old(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    // Runs also when an ASSERT leaves the test early, so the zone does not leak into later tests.
    ~ZoneGuard() {
        if (_had)
            qputenv("TZ", _old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    // Needed because qgetenv returns an empty value both for an unset TZ and for an empty one, and
    // the two must be restored differently.
    bool _had = false;
    QByteArray _old;
};

TEST(TradingDayKey, IgnoresTheComputersZone) {
    const TradingDay day = elevenEveryDay();
    for (const char* zone : {"Asia/Tokyo", "America/Los_Angeles", "Europe/London"}) {
        const ZoneGuard guard(zone);
        // Local-time values, as the system clock gives them: 10:30 UTC on a summer Tuesday is 11:30 in
        // the UK, 19:30 in Tokyo and 03:30 in Los Angeles.
        const QDateTime summer =
            QDateTime::fromMSecsSinceEpoch(utcAt(2025, 7, 1, 10, 30).toMSecsSinceEpoch());
        // A UTC value here would make the loop prove nothing about the zone. With a local one,
        // reading 03:30 in Los Angeles as it stands would give 2025-06-30.
        ASSERT_EQ(summer.timeSpec(), Qt::LocalTime);
        EXPECT_EQ(day.dayKey(summer), u"2025-07-01") << zone;
        const QDateTime lateNight =
            QDateTime::fromMSecsSinceEpoch(utcAt(2025, 6, 30, 23, 30).toMSecsSinceEpoch());
        EXPECT_EQ(day.dayKey(lateNight), u"2025-06-30") << zone;
        // Without rows the plain UK date shows: 00:30 on 1 July, while Los Angeles still has 16:30
        // on 30 June.
        EXPECT_EQ(TradingDay().dayKey(lateNight), u"2025-07-01") << zone;
    }
}

TEST(DateKey, PadsYearMonthAndDay) {
    EXPECT_EQ(dateKey(QDate(2025, 3, 7)), u"2025-03-07");
    EXPECT_EQ(dateKey(QDate(2025, 12, 31)), u"2025-12-31");
    // A year below 1000 still fills four digits.
    EXPECT_EQ(dateKey(QDate(999, 1, 2)), u"0999-01-02");
}

FieldSpec tdField(std::string id, std::string type) {
    FieldSpec f;
    f.id = std::move(id);
    f.label = f.id;
    f.type = std::move(type);
    return f;
}

// A site whose single opening-hours record says 11:00 to 23:00 every day.
AppSpec siteWithHours() {
    TableSpec opening;
    opening.id = "opening";
    opening.title = "When we are open";
    opening.single = true;
    opening.fields = {tdField("from", "time"), tdField("to", "time"), tdField("days", "text")};
    TableSpec menu;
    menu.id = "menu";
    menu.fields = {tdField("name", "text")};
    AppSpec spec;
    // The opening table must stay last, because SiteWithoutHoursNumbersByUkCalendarDay removes it
    // with pop_back.
    spec.tables = {menu, opening};
    return spec;
}

TEST(TradingDayOf, ReadsTheSitesHoursAndClosesTheMomentsUkDate) {
    const AppSpec spec = siteWithHours();
    const Json rows = {
        {"opening", Json::array({Json{{"id", 1}, {"from", "11:00"}, {"to", "23:00"}, {"days", ""}}})}};
    // 00:30 in the UK on Tuesday 2025-07-01, still 2025-06-30 in UTC.
    const QDateTime moment = utcAt(2025, 6, 30, 23, 30);

    const TradingDay open = TradingDay::of(spec, rows, moment, std::nullopt);
    EXPECT_TRUE(open.closed.empty());
    EXPECT_EQ(open.opensAt(QDate(2025, 7, 1)), 660);
    EXPECT_EQ(open.dayKey(moment), u"2025-06-30");

    // Only the presence of a reason counts. The UK date is closed, not the UTC date 2025-06-30, so
    // opensAt gives 0 and 00:30 no longer steps back.
    const TradingDay closed = TradingDay::of(spec, rows, moment, QStringLiteral("Bank holiday"));
    EXPECT_EQ(closed.closed, std::set<QString>{QStringLiteral("2025-07-01")});
    EXPECT_EQ(closed.dayKey(moment), u"2025-07-01");
}

TEST(TradingDayOf, SiteWithoutHoursNumbersByUkCalendarDay) {
    AppSpec spec = siteWithHours();
    spec.tables.pop_back();
    const TradingDay day = TradingDay::of(spec, Json::object(), utcAt(2025, 1, 7, 0, 30), std::nullopt);
    EXPECT_EQ(day.hours, Json::array());
    EXPECT_EQ(day.dayKey(utcAt(2025, 1, 7, 0, 30)), u"2025-01-07");
}

} // namespace
} // namespace harlune
