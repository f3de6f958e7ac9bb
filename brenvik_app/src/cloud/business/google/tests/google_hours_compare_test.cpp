/*
 * Checks the text helpers of GoogleHoursText and the list model of GoogleHoursCompare on
 * hand-built JSON, with no session or request involved. Two small builders make a weekly or a
 * dated period, and the tests climb from one time through a span, a day and a date to the rows of
 * a field, which the model then turns into what a view reads. Many inputs are malformed, because
 * the helpers answer those with a fallback text or skip them and never fail the whole field. The
 * wording is passed by name, as "en", "fa" or "faDigits".
 */
#include "brenvik_app/src/cloud/business/google/google_hours_compare.h"

#include "brenvik_app/src/cloud/account_dates.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// The en dash between opening and closing time. A plain hyphen is no substitute: leftToRight does
// not take "09:00-13:00" for a time list.
const QString kDash = QStringLiteral("\u2013");

// One weekly period on whole hours. Minutes are left out, so each text made from it also relies on
// a missing part reading as 00.
Json hoursPeriod(const char* day, int open, int close) {
    return Json{{"openDay", day}, {"openTime", {{"hours", open}}}, {"closeTime", {{"hours", close}}}};
}

// One dated period: a closed day carries the boolean true and no times, an open one carries times
// and no "closed" key. The hours passed for a closed day are ignored.
Json specialDay(int year, int month, int day, bool closed, int open = 0, int close = 0) {
    Json period{{"startDate", {{"year", year}, {"month", month}, {"day", day}}}};
    if (closed)
        period["closed"] = true;
    else {
        period["openTime"] = {{"hours", open}};
        period["closeTime"] = {{"hours", close}};
    }
    return period;
}

// Each part falls back to 0 by itself when it is absent or null, but the value as a whole must be
// an object: {} gives "00:00", while null, a string or an array gives an empty text. Hour 24 is
// printed as it stands and does not wrap to "00:00".
TEST(GoogleHoursTextTest, TimeFillsBothPartsAndNeedsAnObject) {
    struct Case {
        Json value;
        const char* text;
    };
    const Case cases[] = {
        {Json{{"hours", 9}}, "09:00"},
        {Json{{"hours", 24}}, "24:00"},
        {Json{{"hours", 7}, {"minutes", 5}}, "07:05"},
        {Json{{"minutes", 30}}, "00:30"},
        {Json{{"hours", nullptr}, {"minutes", 45}}, "00:45"},
        {Json::object(), "00:00"},
        {Json(), ""},
        {Json("09:00"), ""},
        {Json::array({9, 0}), ""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(GoogleHoursText::time(test.value), QString::fromUtf8(test.text)) << test.value.dump();
}

// The missing closing time is an empty text, and the dash is written regardless.
TEST(GoogleHoursTextTest, SpanWithoutCloseTimeEndsAtTheDash) {
    EXPECT_EQ(GoogleHoursText::_span(Json{{"openTime", {{"hours", 9}}}}), QStringLiteral("09:00") + kDash);
    EXPECT_EQ(GoogleHoursText::_span(
                  Json{{"openTime", {{"hours", 9}}}, {"closeTime", {{"hours", 17}, {"minutes", 30}}}}),
              QStringLiteral("09:00") + kDash + QStringLiteral("17:30"));
}

TEST(GoogleHoursTextTest, DaySortsPeriodsByOpeningAndSaysClosedOrNotSet) {
    // Monday's periods are listed as 18 and then 9, so the expected order proves the sorting. The
    // string and the period whose openDay is a number must neither fail nor add a time to a day.
    const Json weekly{{"periods",
                       {hoursPeriod("MONDAY", 18, 22), "junk", hoursPeriod("MONDAY", 9, 13),
                        hoursPeriod("TUESDAY", 10, 16), Json{{"openDay", 3}}}}};
    EXPECT_EQ(GoogleHoursText::day(weekly, QStringLiteral("MONDAY"), QStringLiteral("en")),
              QStringLiteral("09:00") + kDash + QStringLiteral("13:00, 18:00") + kDash +
                  QStringLiteral("22:00"));
    // Persian wording changes the comma between two periods, not the times or the dash.
    EXPECT_EQ(GoogleHoursText::day(weekly, QStringLiteral("MONDAY"), QStringLiteral("fa")),
              QStringLiteral("09:00") + kDash + QStringLiteral("13:00، 18:00") + kDash +
                  QStringLiteral("22:00"));
    // Times keep Latin digits in the Persian-digit wording too.
    EXPECT_EQ(GoogleHoursText::day(weekly, QStringLiteral("TUESDAY"), QStringLiteral("faDigits")),
              QStringLiteral("10:00") + kDash + QStringLiteral("16:00"));
    // An object that lists nothing for the day means closed, even when "periods" is not a list at
    // all.
    EXPECT_EQ(GoogleHoursText::day(weekly, QStringLiteral("SUNDAY"), QStringLiteral("en")),
              QStringLiteral("Closed"));
    EXPECT_EQ(GoogleHoursText::day(Json{{"periods", "none"}}, QStringLiteral("SUNDAY"), QStringLiteral("en")),
              QStringLiteral("Closed"));
    // Without an object there are no hours to speak of, which is a different statement from a
    // closed day.
    EXPECT_EQ(GoogleHoursText::day(Json(), QStringLiteral("MONDAY"), QStringLiteral("en")),
              QStringLiteral("Not set"));
    EXPECT_EQ(GoogleHoursText::day(Json::array(), QStringLiteral("MONDAY"), QStringLiteral("fa")),
              QStringLiteral("تنظیم نشده"));
}

TEST(GoogleHoursTextTest, WeekdayNamesInBothLanguages) {
    const char16_t* english[] = {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"};
    // Some of these names contain a zero-width non-joiner, which is invisible in most editors;
    // retyping a name without it makes the comparison fail.
    const char16_t* persian[] = {u"دوشنبه", u"سه‌شنبه", u"چهارشنبه", u"پنج‌شنبه", u"جمعه",
                                 u"شنبه",   u"یکشنبه"};
    // Days count from 1 for Monday to 7 for Sunday, as in Qt, hence day - 1 as the array index.
    for (int day = 1; day <= 7; ++day) {
        EXPECT_EQ(GoogleHoursText::weekdayName(QStringLiteral("en"), day),
                  QString::fromUtf16(english[day - 1]));
        EXPECT_EQ(GoogleHoursText::weekdayName(QStringLiteral("fa"), day),
                  QString::fromUtf16(persian[day - 1]));
        EXPECT_EQ(GoogleHoursText::weekdayName(QStringLiteral("faDigits"), day),
                  QString::fromUtf16(persian[day - 1]));
    }
    // The neighbours on both sides of 1 to 7 give an empty name.
    EXPECT_EQ(GoogleHoursText::weekdayName(QStringLiteral("en"), 0), QString());
    EXPECT_EQ(GoogleHoursText::weekdayName(QStringLiteral("en"), 8), QString());
}

TEST(GoogleHoursTextTest, DateKeyAndLabel) {
    const Json date{{"year", 2025}, {"month", 3}, {"day", 7}};
    // Month and day are padded to two digits, so sorting keys as text also sorts them by date; the
    // rows of special hours depend on that.
    EXPECT_EQ(GoogleHoursText::dateKey(date), QStringLiteral("2025-03-07"));
    EXPECT_EQ(GoogleHoursText::dateLabel(QStringLiteral("en"), date), QStringLiteral("Fri 7 Mar"));
    // The expected text comes from AccountDates, so the calendar conversion is not repeated here.
    // The inequality after it shows that the wording is not ignored.
    EXPECT_EQ(GoogleHoursText::dateLabel(QStringLiteral("fa"), date),
              AccountDates::format(QDateTime(QDate(2025, 3, 7), QTime(12, 0)), QStringLiteral("fa")));
    EXPECT_NE(GoogleHoursText::dateLabel(QStringLiteral("fa"), date), QStringLiteral("Fri 7 Mar"));
    // No calendar day: the key stands in, nothing is made up.
    const Json impossible{{"year", 2025}, {"month", 2}, {"day", 30}};
    EXPECT_EQ(GoogleHoursText::dateLabel(QStringLiteral("en"), impossible), QStringLiteral("2025-02-30"));
    // A year given as text still reaches the key, while the missing month and day become 00. That
    // is no calendar day either, so the key is the label.
    EXPECT_EQ(GoogleHoursText::dateLabel(QStringLiteral("en"), Json{{"year", "2025"}}),
              QStringLiteral("2025-00-00"));
}

// The match is exact and case-sensitive: "open" in lower case, a number or a side that is no
// object all read as "Not set".
TEST(GoogleHoursTextTest, OpenStatusTable) {
    struct Case {
        Json side;
        const char* english;
    };
    const Case cases[] = {
        {Json{{"status", "OPEN"}}, "Open"},
        {Json{{"status", "CLOSED_TEMPORARILY"}}, "Temporarily closed"},
        {Json{{"status", "CLOSED_PERMANENTLY"}}, "Permanently closed"},
        {Json{{"status", "open"}}, "Not set"},
        {Json{{"status", 1}}, "Not set"},
        {Json(), "Not set"},
        {Json("OPEN"), "Not set"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(GoogleHoursText::openStatus(QStringLiteral("en"), test.side),
                  QString::fromUtf8(test.english))
            << test.side.dump();
}

TEST(GoogleHoursTextTest, ByDateLaterPeriodWinsAndKeyKeepsItsPlace) {
    const Json side{
        {"specialHourPeriods",
         {specialDay(2025, 12, 25, true), specialDay(2025, 12, 24, false, 10, 14), 7,
          Json{{"startDate", "2025-12-26"}, {"closed", true}}, specialDay(2025, 12, 25, false, 12, 15)}}};
    // 25 December is listed first as closed and last with hours. The last period supplies the
    // text, but the date stays where it first appeared, so this list is not in date order. The
    // number and the period with a text as startDate are dropped, which leaves two dates from five
    // entries.
    const auto dates = GoogleHoursText::byDate(side, QStringLiteral("en"));
    ASSERT_EQ(dates.size(), 2u);
    EXPECT_EQ(dates[0].first, QStringLiteral("2025-12-25"));
    EXPECT_EQ(dates[0].second, QStringLiteral("12:00") + kDash + QStringLiteral("15:00"));
    EXPECT_EQ(dates[1].first, QStringLiteral("2025-12-24"));
    // Only the literal true closes a day.
    const Json stringClosed{
        {"specialHourPeriods",
         {Json{{"startDate", {{"year", 2025}, {"month", 1}, {"day", 1}}}, {"closed", "true"}}}}};
    // The day then counts as open without times, so both ends of the span are empty and the dash
    // is left alone.
    EXPECT_EQ(GoogleHoursText::byDate(stringClosed, QStringLiteral("en")).at(0).second,
              QStringLiteral("") + kDash);
}

TEST(GoogleHoursTextTest, MapsKeepsOnlyObjects) {
    // Of a number, an object, null and an empty object, the two objects stay; being empty is no
    // reason to drop one.
    EXPECT_EQ(
        GoogleHoursText::maps(Json{{"periods", {1, Json{{"a", 1}}, nullptr, Json::object()}}}, "periods")
            .size(),
        2u);
    // A side that is a list, or that lacks the member asked for, gives no entries.
    EXPECT_TRUE(GoogleHoursText::maps(Json::array({Json::object()}), "periods").empty());
    EXPECT_TRUE(GoogleHoursText::maps(Json{{"other", Json::array({Json::object()})}}, "periods").empty());
}

TEST(GoogleHoursTextTest, RowsOfWeeklyHours) {
    const Json brenvik{{"periods", {hoursPeriod("MONDAY", 9, 17)}}};
    const auto rows =
        GoogleHoursText::rows(QStringLiteral("regular_hours"), brenvik, Json(), QStringLiteral("en"));
    ASSERT_EQ(rows.size(), 7u);
    // The row's members run google, label, brenvik, while rows() takes the Brenvik side before the
    // Google side. Confusing the two orders would swap the columns.
    EXPECT_EQ(rows[0], (GoogleHoursRow{QStringLiteral("Not set"), QStringLiteral("Mon"),
                                       QStringLiteral("09:00") + kDash + QStringLiteral("17:00")}));
    EXPECT_EQ(rows[6],
              (GoogleHoursRow{QStringLiteral("Not set"), QStringLiteral("Sun"), QStringLiteral("Closed")}));
    const auto persian =
        GoogleHoursText::rows(QStringLiteral("regular_hours"), brenvik, brenvik, QStringLiteral("fa"));
    // The week starts on Monday in Persian too, so index 2 is Wednesday.
    EXPECT_EQ(persian[2].label, QStringLiteral("چهارشنبه"));
    EXPECT_EQ(persian[0].brenvik, persian[0].google);
}

TEST(GoogleHoursTextTest, RowsOfSpecialHoursByDate) {
    const Json brenvik{{"specialHourPeriods", {specialDay(2025, 12, 25, true)}}};
    const Json google{
        {"specialHourPeriods", {specialDay(2025, 12, 24, false, 10, 14), specialDay(2025, 12, 25, true)}}};
    const auto rows =
        GoogleHoursText::rows(QStringLiteral("special_hours"), brenvik, google, QStringLiteral("en"));
    ASSERT_EQ(rows.size(), 2u);
    // The rows cover the dates of both sides. Only Google names 24 December, so Brenvik's text is
    // "Usual hours": a date without an entry is not a closed day.
    EXPECT_EQ(rows[0], (GoogleHoursRow{QStringLiteral("10:00") + kDash + QStringLiteral("14:00"),
                                       QStringLiteral("Wed 24 Dec"), QStringLiteral("Usual hours")}));
    EXPECT_EQ(rows[1], (GoogleHoursRow{QStringLiteral("Closed"), QStringLiteral("Thu 25 Dec"),
                                       QStringLiteral("Closed")}));
    // Date order over the text keys, whichever side named a date first.
    const Json later{{"specialHourPeriods", {specialDay(2026, 1, 2, true), specialDay(2025, 11, 30, true)}}};
    // 2 January 2026 is listed before 30 November 2025 and must come second. Google's side is null
    // here and still reads "Usual hours", unlike in weekly hours, where a null side reads "Not
    // set".
    const auto sorted =
        GoogleHoursText::rows(QStringLiteral("special_hours"), later, Json(), QStringLiteral("en"));
    ASSERT_EQ(sorted.size(), 2u);
    EXPECT_EQ(sorted[0].label, QStringLiteral("Sun 30 Nov"));
    EXPECT_EQ(sorted[1].google, QStringLiteral("Usual hours"));
    EXPECT_TRUE(
        GoogleHoursText::rows(QStringLiteral("special_hours"), Json(), Json::object(), QStringLiteral("en"))
            .empty());
}

TEST(GoogleHoursTextTest, RowOfOpenInfo) {
    // The status is a single value, so the field has one row, and the null side is still filled
    // in.
    const auto rows = GoogleHoursText::rows(QStringLiteral("open_info"), Json{{"status", "OPEN"}}, Json(),
                                            QStringLiteral("en"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0],
              (GoogleHoursRow{QStringLiteral("Not set"), QStringLiteral("Status"), QStringLiteral("Open")}));
}

TEST(GoogleHoursCompareTest, MarksOnlyDifferingRowsWithHighlight) {
    const std::vector<GoogleHoursRow> same{
        {QStringLiteral("Closed"), QStringLiteral("Mon"), QStringLiteral("Closed")}};
    // Only Monday differs between the sides, so Tuesday shows that marking goes row by row.
    const std::vector<GoogleHoursRow> different{
        {QStringLiteral("Closed"), QStringLiteral("Mon"),
         QStringLiteral("09:00") + kDash + QStringLiteral("17:00")},
        {QStringLiteral("Closed"), QStringLiteral("Tue"), QStringLiteral("Closed")}};
    EXPECT_FALSE(
        GoogleHoursCompare::model(same, true).at(0).toMap().value(QStringLiteral("marked")).toBool());
    const QVariantList marked = GoogleHoursCompare::model(different, true);
    EXPECT_TRUE(marked.at(0).toMap().value(QStringLiteral("marked")).toBool());
    EXPECT_FALSE(marked.at(1).toMap().value(QStringLiteral("marked")).toBool());
    // The second argument switches highlighting: without it even a differing row stays unmarked.
    EXPECT_FALSE(
        GoogleHoursCompare::model(different, false).at(0).toMap().value(QStringLiteral("marked")).toBool());
    // Direction is decided for each side separately, since one row can hold times on one side and
    // a word on the other.
    EXPECT_TRUE(marked.at(0).toMap().value(QStringLiteral("brenvikLtr")).toBool());
    EXPECT_FALSE(marked.at(0).toMap().value(QStringLiteral("googleLtr")).toBool());
}

// A text counts as a time list when it holds Latin-digit times joined by the en dash and the Latin
// comma; a span left open at the end still counts. One Persian comma, a hyphen, Persian digits, a
// word or an empty text is enough for false.
TEST(GoogleHoursCompareTest, LeftToRightOnlyForTimeLists) {
    struct Case {
        QString text;
        bool ltr;
    };
    const Case cases[] = {
        {QStringLiteral("09:00") + kDash + QStringLiteral("13:00, 18:00") + kDash + QStringLiteral("22:00"),
         true},
        {QStringLiteral("09:00") + kDash, true},
        {QStringLiteral("10:00"), true},
        {QStringLiteral("09:00") + kDash + QStringLiteral("13:00، 18:00"), false},
        {QStringLiteral("09:00-13:00"), false},
        {QStringLiteral("Closed"), false},
        {QStringLiteral("۰۹:۰۰"), false},
        {QString(), false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(GoogleHoursCompare::leftToRight(test.text), test.ltr) << test.text.toStdString();
}

} // namespace
} // namespace brenvik
