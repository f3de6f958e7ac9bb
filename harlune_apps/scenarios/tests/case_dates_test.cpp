#include "harlune_apps/scenarios/scenario_runner.h"

#include "harlune_apps/testing/bench_fixture.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace harlune {
namespace {

// The case dates read only the engine's clock: a few tests with tables, each on one bench.
class CaseDatesTest : public testing::BenchTest {
protected:
    void SetUp() override {
        testing::BenchTest::SetUp();
        lane = makeRunner();
    }
    void TearDown() override {
        lane.reset();
        testing::BenchTest::TearDown();
    }

    // Noon of the day on the local clock, so no time zone moves it to another date.
    void today(const QDate& day) { clock.setNowMs(QDateTime(day, QTime(12, 0)).toMSecsSinceEpoch()); }
    ScenarioRunner& runner() { return *lane; }

    std::unique_ptr<ScenarioRunner> lane;
};

Json caseDate(const char* text) {
    return *platform::parseJson(QByteArray(text));
}

// Monday 7 December 2026 to Sunday 13 December 2026.
QDate decemberDay(int day) {
    return QDate(2026, 12, day);
}

struct CaseDatesWeekRow {
    int today;              // 7 December (a Monday) .. 13 December (a Sunday)
    const char* monday;     // resolveDate of {"weekday": 1}
    const char* wednesday;  // ... of {"weekday": 3}
    const char* sunday;     // ... of {"weekday": 7}
    QStringList wednesdays; // weekDates of {"weekday": 3}
};

TEST_F(CaseDatesTest, WeekdaysOnEveryDayOfTheWeek) {
    const CaseDatesWeekRow rows[] = {
        {7, "2026-12-14", "2026-12-09", "2026-12-13", {"2026-12-09", "2026-12-16"}},
        {8, "2026-12-14", "2026-12-09", "2026-12-13", {"2026-12-09", "2026-12-16"}},
        // On the weekday itself: a week on, never today; the week's dates then include today.
        {9, "2026-12-14", "2026-12-16", "2026-12-13", {"2026-12-16", "2026-12-23", "2026-12-09"}},
        {10, "2026-12-14", "2026-12-16", "2026-12-13", {"2026-12-16", "2026-12-23"}},
        {11, "2026-12-14", "2026-12-16", "2026-12-13", {"2026-12-16", "2026-12-23"}},
        {12, "2026-12-14", "2026-12-16", "2026-12-13", {"2026-12-16", "2026-12-23"}},
        {13, "2026-12-14", "2026-12-16", "2026-12-20", {"2026-12-16", "2026-12-23"}},
    };
    for (const CaseDatesWeekRow& row : rows) {
        SCOPED_TRACE(row.today);
        today(decemberDay(row.today));
        EXPECT_EQ(runner().resolveDate(caseDate(R"({"weekday": 1})")), row.monday);
        EXPECT_EQ(runner().resolveDate(caseDate(R"({"weekday": 3})")), row.wednesday);
        EXPECT_EQ(runner().resolveDate(caseDate(R"({"weekday": 7})")), row.sunday);
        EXPECT_EQ(runner().weekDates(caseDate(R"({"weekday": 3})"), {}), row.wednesdays);
    }
}

struct CaseDatesRow {
    const char* name;
    const char* date;
    const char* expected;
};

TEST_F(CaseDatesTest, OffsetsPlusTimesAndCalendarEnds) {
    today(decemberDay(9)); // a Wednesday
    const CaseDatesRow rows[] = {
        {"no keys is today", R"({})", "2026-12-09"},
        {"offset", R"({"offset": 1})", "2026-12-10"},
        {"offset back", R"({"offset": -3})", "2026-12-06"},
        {"offset with time", R"({"offset": 1, "time": "19:30"})", "2026-12-10 19:30"},
        {"offset as a number text", R"({"offset": "2"})", "2026-12-11"},
        {"whole float offset", R"({"offset": 2.0})", "2026-12-11"},
        {"weekday after the offset", R"({"offset": 1, "weekday": 4})", "2026-12-17"},
        {"weekday then plus", R"({"weekday": 5, "plus": 1})", "2026-12-12"},
        {"plus alone", R"({"plus": 2})", "2026-12-11"},
        {"null keys count as absent", R"({"offset": null, "weekday": null, "time": null})", "2026-12-09"},
        {"into the next year", R"({"offset": 23})", "2027-01-01"},
    };
    for (const CaseDatesRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(runner().resolveDate(caseDate(row.date)), row.expected);
    }

    today(QDate(2026, 12, 31)); // a Thursday
    EXPECT_EQ(runner().resolveDate(caseDate(R"({"weekday": 2})")), "2027-01-05");
    EXPECT_EQ(runner().weekDates(caseDate(R"({"weekday": 4})"), {}),
              (QStringList{"2027-01-07", "2027-01-14", "2026-12-31"}));

    // The night the clocks go back is 25 hours long: two days on from that Saturday is the Monday,
    // which adding 48 hours to midnight would miss.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/London");
    tzset();
    today(QDate(2026, 10, 24));
    const QString later = runner().resolveDate(caseDate(R"({"offset": 2})"));
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
    EXPECT_EQ(later, "2026-10-26");
}

TEST_F(CaseDatesTest, BrokenDatesEndWithASentenceInsteadOfLooping) {
    today(decemberDay(9));
    const char* broken[] = {
        R"({"weekday": 0})",  R"({"weekday": 8})",   R"({"weekday": "Friday"})", R"({"offset": "two"})",
        R"({"offset": 1.5})", R"({"offset": 1e12})", R"({"plus": [1]})",         R"({"offset": true})",
        R"({"weekday": -1})", R"("2026-12-09")",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        EXPECT_THROW(runner().resolveDate(caseDate(text)), platform::UserError);
    }
    try {
        runner().resolveDate(caseDate(R"({"weekday": 9})"));
        ADD_FAILURE() << "no error";
    } catch (const platform::UserError& error) {
        EXPECT_EQ(error.message(), "A case date's \"weekday\" must be 1 (Monday) to 7 (Sunday).");
    }
    // Through fillText and weekDates too: a broken date in a case never becomes a silent text.
    EXPECT_THROW(runner().fillText(caseDate(R"({"weekday": 8})"), {}), platform::UserError);
    EXPECT_THROW(runner().weekDates(caseDate(R"({"weekday": 0, "offset": 1})"), {}), platform::UserError);
}

People caseDatesPeople() {
    return {{"A", "+447700900101"}, {"B", "+447700900202"}, {"CALLER", "+447700900101"}};
}

TEST_F(CaseDatesTest, PlaceholdersAndFilledValues) {
    today(decemberDay(9));
    const CaseDatesRow rows[] = {
        {"a person", R"("$B")", R"("+447700900202")"},
        {"a person the map lacks gives the caller", R"("$X")", R"("+447700900101")"},
        {"a bare dollar gives the caller", R"("$")", R"("+447700900101")"},
        {"plain text unchanged", R"("B")", R"("B")"},
        {"a dollar inside a text is no placeholder", R"("costs $5")", R"("costs $5")"},
        {"numbers unchanged", R"(12.5)", R"(12.5)"},
        {"null unchanged", R"(null)", R"(null)"},
        {"a date object", R"({"offset": 1})", R"("2026-12-10")"},
        {"a weekday object", R"({"weekday": 3, "time": "12:00"})", R"("2026-12-16 12:00")"},
        {"other objects are left as they are", R"({"item": "$A", "qty": 2})", R"({"item": "$A", "qty": 2})"},
        {"lists are filled element by element", R"(["$A", {"offset": 0}, 3, ["$B"]])",
         R"(["+447700900101", "2026-12-09", 3, ["+447700900202"]])"},
    };
    for (const CaseDatesRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(runner().fillText(caseDate(row.date), caseDatesPeople()), caseDate(row.expected));
    }

    const People noCaller{{"A", "+447700900101"}};
    EXPECT_TRUE(runner().fillText(caseDate(R"("$B")"), noCaller).is_null());
    EXPECT_EQ(runner().fillText(caseDate(R"("$A")"), noCaller), "+447700900101");

    // weekDates of anything but a weekday object is the one filled text; a weekday's first day keeps its
    // time, the other days are day texts.
    EXPECT_EQ(runner().weekDates(caseDate(R"("2026-12-12")"), caseDatesPeople()), QStringList{"2026-12-12"});
    EXPECT_EQ(runner().weekDates(caseDate(R"({"offset": 2})"), caseDatesPeople()), QStringList{"2026-12-11"});
    EXPECT_EQ(runner().weekDates(caseDate(R"("$A")"), caseDatesPeople()), QStringList{"+447700900101"});
    EXPECT_EQ(runner().weekDates(caseDate(R"(7)"), caseDatesPeople()), QStringList{"7"});
    EXPECT_EQ(runner().weekDates(caseDate(R"({"weekday": 5, "time": "19:00"})"), caseDatesPeople()),
              (QStringList{"2026-12-11 19:00", "2026-12-18"}));
}

} // namespace
} // namespace harlune
