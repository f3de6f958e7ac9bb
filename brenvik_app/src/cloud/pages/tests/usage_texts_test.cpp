/*
 * Checks how the usage report picks its dates and words its figures, and how the days picker
 * builds a custom span. Most tests loop over tables of inputs and expected results, while the
 * report, call and picker tests change one object step by step, so their later checks depend on
 * the earlier steps. Today's date is passed in as a plain value, which keeps the results
 * independent of the day the tests run. The wording names "en", "fa" and "faDigits" select
 * language, calendar and digits.
 */
#include "brenvik_app/src/cloud/pages/usage/usage_days_picker.h"
#include "brenvik_app/src/cloud/pages/usage/usage_report_texts.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <vector>

namespace brenvik::usage_texts {
namespace {

using ::brenvik::ReportRange;

// Expected texts with pound signs, dashes or Persian letters go through here, so their bytes are
// decoded as UTF-8 before they are compared with a QString.
QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// Both ends of a period are included, so a week is today and the six days before it: 3 March 2028
// gives 26 February, because that February has 29 days, while 3 March 2027 gives 25 February. A
// month runs from the 1st to today, not to the month's end.
TEST(UsageReportDates, EachRangeGivesItsFirstAndLastDay) {
    struct Case {
        const char* name;
        ReportRange range;
        QDate today;
        // Only the custom range reads this. A side that is left empty falls back to today, and
        // with no span at all both sides do. An end after today is kept as given: an empty start
        // with 20 December as the end gives 16 to 20 December.
        std::optional<ReportSpan> span;
        QDate first;
        QDate last;
    };
    const QDate march1Leap(2028, 3, 1);
    const QDate march1(2027, 3, 1);
    const std::vector<Case> cases = {
        {"today", ReportRange::today, QDate(2026, 12, 16), {}, QDate(2026, 12, 16), QDate(2026, 12, 16)},
        {"yesterday mid-month",
         ReportRange::yesterday,
         QDate(2026, 12, 16),
         {},
         QDate(2026, 12, 15),
         QDate(2026, 12, 15)},
        {"yesterday on 1 March, leap year",
         ReportRange::yesterday,
         march1Leap,
         {},
         QDate(2028, 2, 29),
         QDate(2028, 2, 29)},
        {"yesterday on 1 March, common year",
         ReportRange::yesterday,
         march1,
         {},
         QDate(2027, 2, 28),
         QDate(2027, 2, 28)},
        {"yesterday on 1 January",
         ReportRange::yesterday,
         QDate(2027, 1, 1),
         {},
         QDate(2026, 12, 31),
         QDate(2026, 12, 31)},
        {"week on 3 March, leap year",
         ReportRange::week,
         QDate(2028, 3, 3),
         {},
         QDate(2028, 2, 26),
         QDate(2028, 3, 3)},
        {"week on 3 March, common year",
         ReportRange::week,
         QDate(2027, 3, 3),
         {},
         QDate(2027, 2, 25),
         QDate(2027, 3, 3)},
        {"week across New Year",
         ReportRange::week,
         QDate(2027, 1, 2),
         {},
         QDate(2026, 12, 27),
         QDate(2027, 1, 2)},
        {"month mid-month",
         ReportRange::month,
         QDate(2026, 12, 16),
         {},
         QDate(2026, 12, 1),
         QDate(2026, 12, 16)},
        {"month on the 1st", ReportRange::month, march1, {}, march1, march1},
        {"custom without a span",
         ReportRange::custom,
         QDate(2026, 12, 16),
         {},
         QDate(2026, 12, 16),
         QDate(2026, 12, 16)},
        {"custom span", ReportRange::custom, QDate(2026, 12, 16),
         ReportSpan{QDate(2026, 11, 2), QDate(2026, 11, 9)}, QDate(2026, 11, 2), QDate(2026, 11, 9)},
        {"custom without an end", ReportRange::custom, QDate(2026, 12, 16),
         ReportSpan{QDate(2026, 11, 2), {}}, QDate(2026, 11, 2), QDate(2026, 12, 16)},
        {"custom without a start", ReportRange::custom, QDate(2026, 12, 16),
         ReportSpan{{}, QDate(2026, 12, 20)}, QDate(2026, 12, 16), QDate(2026, 12, 20)},
        // A span never changes the other ranges.
        {"today with a span kept", ReportRange::today, QDate(2026, 12, 16),
         ReportSpan{QDate(2026, 11, 2), QDate(2026, 11, 9)}, QDate(2026, 12, 16), QDate(2026, 12, 16)},
    };
    for (const Case& c : cases) {
        // Names the failing row, since all rows share one expectation line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reportDates(c.range, c.today, c.span), (ReportPeriod{c.first, c.last}));
    }
}

TEST(UsageReportDates, TodayIsTheLocalDateOfTheClock) {
    // Built without a time zone, so this is local time. The conversion to milliseconds and back
    // then uses the same zone on both sides, and the expected dates don't depend on a particular
    // one.
    const QDateTime lateEvening(QDate(2026, 2, 28), QTime(23, 59, 59));
    EXPECT_EQ(localDateAt(lateEvening.toMSecsSinceEpoch()), QDate(2026, 2, 28));
    // One second later is local midnight. 2026 is a common year, so the date goes from 28 February
    // straight to 1 March.
    EXPECT_EQ(localDateAt(lateEvening.addSecs(1).toMSecsSinceEpoch()), QDate(2026, 3, 1));
}

// A single day is written once. For two days in one year only the last carries the year, and when
// the years differ both do. The years compared are those of the calendar being written: 18 to 24
// March 2027 is one Gregorian year but spans 1405 and 1406, so the Persian label needs both.
TEST(UsageReportTexts, PeriodLabels) {
    struct Case {
        const char* wording;
        QDate first;
        QDate last;
        const char* label;
    };
    const std::vector<Case> cases = {
        {"en", QDate(2026, 12, 16), QDate(2026, 12, 16), "16 Dec 2026"},
        {"en", QDate(2026, 12, 10), QDate(2026, 12, 16), "10 Dec – 16 Dec 2026"},
        {"en", QDate(2026, 12, 27), QDate(2027, 1, 2), "27 Dec 2026 – 2 Jan 2027"},
        {"en", QDate(2026, 3, 1), QDate(2026, 3, 1), "1 Mar 2026"},
        // Solar Hijri: 25 Azar 1405; the week runs inside one Persian year.
        {"fa", QDate(2026, 12, 16), QDate(2026, 12, 16), "۲۵ آذر ۱۴۰۵"},
        {"faDigits", QDate(2026, 12, 10), QDate(2026, 12, 16), "۱۹ آذر – ۲۵ آذر ۱۴۰۵"},
        // Across Nowruz the Persian years differ even inside one Gregorian year.
        {"fa", QDate(2027, 3, 18), QDate(2027, 3, 24), "۲۷ اسفند ۱۴۰۵ – ۴ فروردین ۱۴۰۶"},
        // New Year of the Gregorian calendar is inside one Persian year.
        {"fa", QDate(2026, 12, 27), QDate(2027, 1, 2), "۶ دی – ۱۲ دی ۱۴۰۵"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(periodLabel(QString::fromLatin1(c.wording), {c.first, c.last}), utf8(c.label));
    }
}

// Rates are rounded to a tenth of a penny, and the form is then chosen by size. Below 100 the text
// is in pence, with the decimal dropped for exact whole rates: 30 gives "30p", but 2.04 gives
// "2.0p". From 100 up it is in pounds, with a third decimal only when a tenth of a penny remains:
// 150.25 becomes 150.3, so "£1.503", while 250.04 becomes 250.0, so "£2.50". Zero has its own
// form, "£0.00".
TEST(UsageReportTexts, RatePerMinute) {
    const std::vector<std::pair<double, const char*>> cases = {
        {2.04, "2.0p"},    {2.5, "2.5p"}, {30, "30p"},    {2.96, "3.0p"},    {0.4, "0.4p"},
        {99, "99p"},       {100, "£1"},   {150, "£1.50"}, {150.5, "£1.505"}, {150.25, "£1.503"},
        {250.04, "£2.50"}, {0, "£0.00"},  {1000, "£10"},  {100.5, "£1.005"},
    };
    for (const auto& [rate, text] : cases)
        EXPECT_EQ(ratePerMinuteText(rate), utf8(text)) << rate;
}

// The small form is for reading at a glance: pence below a pound, no decimals on whole pounds, and
// "under 1p" for a charge that would otherwise round to nothing. The exact form keeps two decimals
// throughout, so 0.2 pence shows as "£0.00". Both round half a penny up: 1250.5 gives "£12.51".
// Persian amounts in pounds are wrapped in U+2066 and U+2069, which keep the pound sign and digits
// in left-to-right order inside right-to-left text.
TEST(UsageReportTexts, SmallAndExactMoney) {
    struct Case {
        const char* wording;
        double pence;
        const char* small;
        const char* exact;
    };
    const std::vector<Case> cases = {
        {"en", 0, "£0.00", "£0.00"},
        {"en", 0.2, "under 1p", "£0.00"},
        {"en", 0.5, "1p", "£0.01"},
        {"en", 45.4, "45p", "£0.45"},
        {"en", 1200, "£12", "£12.00"},
        {"en", 1250.5, "£12.51", "£12.51"},
        {"fa", 1250, "\u2066£۱۲٫۵۰\u2069", "\u2066£۱۲٫۵۰\u2069"},
        {"faDigits", 0.2, "کمتر از ۱ پنس", "\u2066£۰٫۰۰\u2069"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pence);
        EXPECT_EQ(smallChargeText(QString::fromLatin1(c.wording), c.pence), utf8(c.small));
        EXPECT_EQ(exactMoneyText(QString::fromLatin1(c.wording), c.pence), utf8(c.exact));
    }
}

// The width sets the most columns: one below 300, two from 300, three from 560 and four from 860.
// The count then steps down while the last row would hold a single tile: nine tiles at 860 leave
// one over in four columns, so three are used. Two is the floor at these widths, so seven tiles at
// 560 go from three columns to two and stay there.
TEST(UsageReportTexts, TileColumnsNeverLeaveOneTileAlone) {
    struct Case {
        double width;
        int tiles;
        int columns;
    };
    const std::vector<Case> cases = {
        {299, 7, 1}, {300, 7, 2}, {559, 5, 2}, {560, 6, 3},  {560, 7, 2}, {859, 4, 2},
        {860, 7, 4}, {860, 5, 3}, {860, 9, 3}, {1200, 8, 4}, {700, 5, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tileColumns(c.width, c.tiles), c.columns) << c.width << " " << c.tiles;
}

// The string is built on the first call and lives until the program ends, so the returned
// reference stays valid.
const QString& en() {
    static const QString wording = QStringLiteral("en");
    return wording;
}

// Reduces tiles to their keys, so one comparison checks both which tiles are present and their
// order.
std::vector<QString> keysOf(const std::vector<ReportTile>& tiles) {
    std::vector<QString> keys;
    for (const ReportTile& tile : tiles)
        keys.push_back(tile.key);
    return keys;
}

TEST(UsageReportTexts, TilesByWhatTheReportHolds) {
    // Person minutes, rate and payment are left unset here, and the tiles for person minutes and
    // payments are absent as a result.
    UsageReport report;
    report.calls = 12;
    report.callMinutes = 40.25;
    report.phoneMinutes = 31;
    report.sttMinutes = 18;
    report.chargedPence = 0.2;
    report.aiChargedPence = 96.2;
    std::vector<ReportTile> tiles = reportTiles(en(), report);
    EXPECT_EQ(keysOf(tiles), (std::vector<QString>{"usage-calls", "usage-minutes", "usage-listening",
                                                   "usage-charged", "usage-ai-charged"}));
    EXPECT_EQ(tiles[0], (ReportTile{"usage-calls", "Calls", "12", ""}));
    // Minutes are rounded to one decimal, half up: 40.25 shows as "40.3 min". The phone network's
    // share goes on the tile's second line instead of getting a tile of its own.
    EXPECT_EQ(tiles[1],
              (ReportTile{"usage-minutes", "AI minutes", "40.3 min", "on the phone network: 31 min"}));
    EXPECT_EQ(tiles[2], (ReportTile{"usage-listening", "Listening", "18 min", ""}));
    EXPECT_EQ(tiles[3], (ReportTile{"usage-charged", "Charged for these calls", "under 1p", "as AI usage"}));
    EXPECT_EQ(tiles[4], (ReportTile{"usage-ai-charged", "All AI", "96p", "calls and everything else"}));

    // A package rate (with no charge yet), person minutes and a payment: seven tiles.
    report.chargedPence = 0;
    // With a rate set, the charged tile stays even at a charge of zero, and both its label and its
    // line change from AI usage to package minutes.
    report.ratePence = 2.5;
    report.personMinutes = 6;
    report.personChargedMinutes = 3.5;
    report.paidPence = 1500;
    tiles = reportTiles(en(), report);
    EXPECT_EQ(keysOf(tiles),
              (std::vector<QString>{"usage-calls", "usage-minutes", "usage-person-minutes", "usage-listening",
                                    "usage-charged", "usage-ai-charged", "usage-paid"}));
    EXPECT_EQ(tiles[2], (ReportTile{"usage-person-minutes", "Person minutes", "6 min",
                                    utf8("with your team · charged as 3.5 call minutes")}));
    EXPECT_EQ(tiles[4], (ReportTile{"usage-charged", "Charged for these minutes", "£0.00",
                                    "at 2.5p a minute of your package"}));
    // Payments use the exact form. The small form would give "£15" for 1500 pence.
    EXPECT_EQ(tiles[6], (ReportTile{"usage-paid", "Paid in this period", "£15.00", ""}));
    // Seven tiles in the three columns that 700 allows would leave one over, so two are used.
    EXPECT_EQ(tileColumns(700, int(tiles.size())), 2);

    // Persian: figures in Persian digits, money isolated.
    const std::vector<ReportTile> persian = reportTiles(QStringLiteral("fa"), report);
    EXPECT_EQ(persian[0].value, utf8("۱۲"));
    EXPECT_EQ(persian[1].value, utf8("۴۰٫۳ دقیقه"));
    // The rate is wrapped in U+2067, a right-to-left isolate, because it ends in a Persian word.
    // The pound amounts use the left-to-right one.
    EXPECT_EQ(persian[4].line, utf8("با نرخ \u2067۲٫۵ پنس\u2069 برای هر دقیقهٔ بستهٔ شما"));
    EXPECT_EQ(persian[6].value, utf8("\u2066£۱۵٫۰۰\u2069"));
}

TEST(UsageReportTexts, CallRows) {
    const QDate today(2026, 12, 16);
    ReportCall call;
    call.minutes = 4.5;
    call.chargedPence = 11.25;
    // No end time has been set yet, so the title falls back to a fixed text while the line and
    // amount still work.
    EXPECT_EQ(callTitle(en(), call, today), QStringLiteral("Unknown time"));
    EXPECT_EQ(callLine(en(), call), utf8("4.5 min AI · App"));
    // The last argument picks the form of the amount: true gives the exact one and false the small
    // one, so 11.25 pence reads "£0.11" or "11p".
    EXPECT_EQ(callAmount(en(), call, true), QStringLiteral("£0.11"));
    EXPECT_EQ(callAmount(en(), call, false), QStringLiteral("11p"));

    call.endedAt = QDateTime(QDate(2026, 12, 16), QTime(9, 5));
    call.phone = true;
    call.personMinutes = 2;
    call.personChargedMinutes = 1;
    // The year is left out because the call ended in the same year as the given today.
    EXPECT_EQ(callTitle(en(), call, today), QStringLiteral("16 Dec, 09:05"));
    EXPECT_EQ(callLine(en(), call), utf8("4.5 min AI + 2 min person (charged as 1 min) · Phone"));
    // Another year shows its year.
    call.endedAt = QDateTime(QDate(2025, 12, 31), QTime(23, 40));
    EXPECT_EQ(callTitle(en(), call, today), QStringLiteral("31 Dec 2025, 23:40"));

    // Persian: Solar Hijri, the Persian separator and digits.
    call.endedAt = QDateTime(QDate(2026, 12, 16), QTime(9, 5));
    EXPECT_EQ(callTitle(QStringLiteral("fa"), call, today), utf8("۲۵ آذر، ۰۹:۰۵"));
    EXPECT_EQ(callLine(QStringLiteral("faDigits"), call),
              utf8("۴٫۵ دقیقه هوش مصنوعی + ۲ دقیقه با همکار (به حساب ۱ دقیقه) ، تلفن"));
    EXPECT_EQ(callAmount(QStringLiteral("fa"), call, true), utf8("\u2066£۰٫۱۱\u2069"));
}

TEST(UsageReportTexts, RangeNamesAndLabels) {
    // Turning each range into its name and back must give the same range, so a name changed on one
    // side only fails here.
    for (ReportRange range : {ReportRange::today, ReportRange::yesterday, ReportRange::week,
                              ReportRange::month, ReportRange::custom})
        EXPECT_EQ(rangeNamed(rangeName(range)), range);
    // Names are matched by exact case, and an unknown one gives an empty result instead of a
    // default range.
    EXPECT_FALSE(rangeNamed(QStringLiteral("Today")).has_value());
    EXPECT_EQ(rangeLabel(en(), ReportRange::week), QStringLiteral("Last 7 days"));
    EXPECT_EQ(rangeLabel(QStringLiteral("faDigits"), ReportRange::week), utf8("۷ روز گذشته"));
    // The digit in this label turns Persian only under "faDigits". Dates and amounts use Persian
    // digits under "fa" as well.
    EXPECT_EQ(rangeLabel(QStringLiteral("fa"), ReportRange::week), utf8("7 روز گذشته"));
}

TEST(UsageDaysPicker, PicksASpanInsideTheChoosableDays) {
    // With no earlier span the picker opens on the month of the last choosable day. It can't be
    // shown as a report until a day is picked, nor moved forward past that month.
    UsageDaysPickerState picker(QStringLiteral("en"), QDate(2024, 1, 1), QDate(2026, 12, 16), std::nullopt);
    EXPECT_EQ(picker.shownMonth(), QDate(2026, 12, 1));
    EXPECT_FALSE(picker.canShow());
    EXPECT_FALSE(picker.canForward());
    // December 2026 starts on a Tuesday: one blank before it in a week from Monday.
    const QVariantList days = picker.days();
    // An assertion, so the test stops here if the list is short and the indexing below can't run
    // past its end. With one blank in front, index n is day n of December: 16 is the last enabled
    // day and 17 the first disabled one.
    ASSERT_EQ(days.size(), 1 + 31);
    EXPECT_EQ(days[1].toMap()["key"], QStringLiteral("day-2026-12-01"));
    EXPECT_TRUE(days[16].toMap()["enabled"].toBool());
    EXPECT_FALSE(days[17].toMap()["enabled"].toBool());

    // A day after the last one is refused; two days in either order make the span.
    picker.pick(QStringLiteral("2026-12-17"));
    EXPECT_FALSE(picker.span().has_value());
    picker.pick(QStringLiteral("2026-12-16"));
    picker.pick(QStringLiteral("2026-12-10"));
    EXPECT_EQ(picker.span(), (ReportSpan{QDate(2026, 12, 10), QDate(2026, 12, 16)}));
    EXPECT_EQ(picker.spanText(), utf8("10 Dec – 16 Dec 2026"));
    // A third day starts again, one day on its own.
    picker.pick(QStringLiteral("2026-12-03"));
    EXPECT_EQ(picker.span(), (ReportSpan{QDate(2026, 12, 3), QDate(2026, 12, 3)}));

    // Back to January two years before, never further.
    int steps = 0;
    // December 2026 back to January 2024 is two years and eleven months, so 24 + 11 = 35 steps.
    while (picker.canBack()) {
        picker.back();
        ++steps;
    }
    EXPECT_EQ(steps, 35);
    EXPECT_EQ(picker.shownMonth(), QDate(2024, 1, 1));
    // The single day picked before is still waiting for a second one. A day before the first
    // choosable one must be ignored here, or it would complete a span starting in 2023.
    picker.pick(QStringLiteral("2023-12-31"));
    EXPECT_EQ(picker.span(), (ReportSpan{QDate(2026, 12, 3), QDate(2026, 12, 3)}));
}

TEST(UsageDaysPicker, StartsOnTheEarlierSpanAndWeeksStartOnSaturdayInPersian) {
    UsageDaysPickerState picker(QStringLiteral("fa"), QDate(2024, 1, 1), QDate(2026, 12, 16),
                                ReportSpan{QDate(2026, 11, 2), QDate(2026, 11, 9)});
    EXPECT_EQ(picker.shownMonth(), QDate(2026, 11, 1));
    EXPECT_TRUE(picker.canShow());
    // 1 November 2026 is a Sunday: one blank after Saturday.
    const QVariantList days = picker.days();
    EXPECT_TRUE(days[0].toMap()["key"].toString().isEmpty());
    // The grid still follows Gregorian months under Persian wording: the first cell is 1 November
    // with only its digit in Persian. Index 2 is therefore 2 November, an end of the span, and
    // index 3 lies inside it.
    EXPECT_EQ(days[1].toMap()["label"], utf8("۱"));
    EXPECT_TRUE(days[2].toMap()["chosen"].toBool());
    EXPECT_TRUE(days[3].toMap()["between"].toBool());
    EXPECT_EQ(picker.weekdays().first(), utf8("ش"));
}

} // namespace
} // namespace brenvik::usage_texts
