/*
 * Checks the figures behind the Google performance section without loading a view: change against
 * an earlier period, lenient reading of JSON, summing, cards, bar scale, grid and dates. Two small
 * builders make metrics and day lists, and most tests run a table of cases through them. Single
 * metrics come first; the later tests feed a whole answer through GoogleFigures, which relies on
 * the same reading and adding.
 */
#include "brenvik_app/src/cloud/business/google/google_performance_section.h"

#include <gtest/gtest.h>

#include <optional>

namespace brenvik {
namespace {

// No earlier total and an earlier total of 0 are different inputs: the first means nothing is
// known, the second that nothing happened.
GoogleMetric perfMetric(qint64 total, std::optional<qint64> previous) {
    GoogleMetric made;
    made.total = total;
    made.previousTotal = previous;
    return made;
}

// Keeps the order given and does not merge repeated dates, so an expected list must be written in
// the exact order the code under test should produce.
std::vector<std::pair<QString, qint64>> perfDays(std::initializer_list<std::pair<const char*, qint64>> list) {
    std::vector<std::pair<QString, qint64>> made;
    for (const auto& [date, value] : list)
        made.emplace_back(QLatin1String(date), value);
    return made;
}

// The change is (total - previous) / previous in percent. For 3 after 8 that is -5 / 8 = -62.5,
// which becomes -63; for 13 after 8 it is +62.5, which becomes 63.
TEST(GoogleMetric, ChangeRoundsHalvesAwayFromZeroAndWordsItsMarker) {
    struct Case {
        const char* name;
        qint64 total;
        std::optional<qint64> previous;
        // The percent carries the sign, while the text drops it and leaves the direction to tone
        // and arrow. An empty text means there is no marker at all, which is not the same as "No
        // change".
        std::optional<qint64> percent;
        std::optional<QString> text;
        const char* tone;
        const char* arrow;
        bool isNew;
    };
    // 201 after 200 is exactly 0.5 percent and shows as 1%, while 1001 after 1000 is 0.1 percent
    // and reads "No change". An earlier total of 0 gives no percent, since there is nothing to
    // divide by: 4 after 0 is "New", 0 after 0 is "No change".
    const Case cases[] = {
        {"a rise by half", 3, 2, 50, QStringLiteral("50%"), "green", "up", false},
        {"a fall of two thirds", 1, 3, -67, QStringLiteral("67%"), "red", "down", false},
        {"minus 62.5 rounds away from zero", 3, 8, -63, QStringLiteral("63%"), "red", "down", false},
        {"plus 62.5 rounds away from zero", 13, 8, 63, QStringLiteral("63%"), "green", "up", false},
        {"minus 37.5", 5, 8, -38, QStringLiteral("38%"), "red", "down", false},
        {"half a percent rounds up", 201, 200, 1, QStringLiteral("1%"), "green", "up", false},
        {"a change under half a percent", 1001, 1000, 0, QStringLiteral("No change"), "muted", "", false},
        {"the same", 5, 5, 0, QStringLiteral("No change"), "muted", "", false},
        {"new after nothing", 4, 0, std::nullopt, QStringLiteral("New"), "green", "", true},
        {"nothing after nothing", 0, 0, std::nullopt, QStringLiteral("No change"), "muted", "", false},
        {"no earlier figures", 4, std::nullopt, std::nullopt, std::nullopt, "muted", "", false},
        {"all lost", 0, 9, -100, QStringLiteral("100%"), "red", "down", false},
    };
    for (const Case& item : cases) {
        // Names the case in a failure message, as the checks below are shared by the whole table.
        SCOPED_TRACE(item.name);
        const GoogleMetric figures = perfMetric(item.total, item.previous);
        EXPECT_EQ(figures.changePercent(), item.percent);
        EXPECT_EQ(figures.changeText(QStringLiteral("en")), item.text);
        EXPECT_EQ(figures.changeTone(), QLatin1String(item.tone));
        EXPECT_EQ(figures.changeArrow(), QLatin1String(item.arrow));
        EXPECT_EQ(figures.isNew(), item.isNew);
    }
}

// The percentage keeps Latin digits even under the wording that asks for Persian ones; just the
// words are translated.
TEST(GoogleMetric, PercentagesStayLatinAndWordsFollowTheWording) {
    EXPECT_EQ(perfMetric(3, 2).changeText(QStringLiteral("faDigits")), QStringLiteral("50%"));
    EXPECT_EQ(perfMetric(4, 0).changeText(QStringLiteral("fa")), QStringLiteral("تازه"));
    EXPECT_EQ(perfMetric(5, 5).changeText(QStringLiteral("faDigits")), QStringLiteral("بدون تغییر"));
}

TEST(GoogleMetric, ReadsTotalsAndDaysLeniently) {
    struct Case {
        const char* name;
        const char* json;
        qint64 total;
        std::optional<qint64> previous;
        std::vector<std::pair<QString, qint64>> values;
    };
    // Totals accept numbers alone and drop the fraction towards zero, so 12.9 gives 12 and -2.5
    // gives -2. Days also accept whole numbers written as text, but 1.5 or unreadable text counts
    // as 0 and the day stays in the list. Entries that are no objects are skipped. A repeated date
    // keeps its first place and takes the last value, and 1e300 is held at 2 to the power 52.
    const Case cases[] = {
        {"whole numbers and texts of them", R"({"total":12,"previous_total":9,"values":[
            {"date":"2025-03-01","value":12},{"date":"2025-03-02","value":"12"}]})",
         12, 9, perfDays({{"2025-03-01", 12}, {"2025-03-02", 12}})},
        {"fractions dropped from totals, not from days", R"({"total":12.9,"previous_total":-2.5,"values":[
            {"date":"2025-03-01","value":1.5}]})",
         12, -2, perfDays({{"2025-03-01", 0}})},
        {"absent and null", R"({"previous_total":null})", 0, std::nullopt, {}},
        {"totals of the wrong type",
         R"({"total":"12","previous_total":true,"values":{"date":"x"}})",
         0,
         std::nullopt,
         {}},
        {"a later day replaces the earlier in its place", R"({"values":[{"date":"b","value":1},
            {"date":"a","value":2},{"date":"b","value":3}]})",
         0, std::nullopt, perfDays({{"b", 3}, {"a", 2}})},
        {"days that are no objects or no numbers", R"({"values":[7,null,{"date":"d","value":"<b>9</b>"},
            {"date":"f","value":"-3"}]})",
         0, std::nullopt, perfDays({{"d", 0}, {"f", -3}})},
        {"a huge total is held", R"({"total":1e300})", qint64(1) << 52, std::nullopt, {}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // The parsed result is dereferenced without a check, so the texts in the table must be
        // valid JSON even where their content is odd.
        const GoogleMetric read = GoogleMetric::fromJson(*platform::parseJson(QByteArray(item.json)));
        EXPECT_EQ(read.total, item.total);
        EXPECT_EQ(read.previousTotal, item.previous);
        EXPECT_EQ(read.values, item.values);
    }
    // Anything but an object reads as an empty metric instead of failing.
    EXPECT_EQ(GoogleMetric::fromJson(Json("not an object")), GoogleMetric());
}

// Days are matched by date, not by position: d2 is 2 + 5 = 7, while d1 and d3 are on one side and
// pass through unchanged.
TEST(GoogleMetric, SumsDayByDayWithTheEarlierTotalOnlyWhereOneIsKnown) {
    GoogleMetric desktop = perfMetric(3, std::nullopt);
    desktop.values = perfDays({{"d1", 1}, {"d2", 2}});
    GoogleMetric mobile = perfMetric(12, 10);
    mobile.values = perfDays({{"d2", 5}, {"d3", 7}});
    const GoogleMetric sum = desktop + mobile;
    EXPECT_EQ(sum.total, 15);
    // Just one side knows its earlier total, so the sum takes that 10 as it is. With neither known
    // the sum has none, and a known 0 stays 0 instead of turning into unknown.
    EXPECT_EQ(sum.previousTotal, 10);
    EXPECT_EQ(sum.values, perfDays({{"d1", 1}, {"d2", 7}, {"d3", 7}}));
    EXPECT_EQ((perfMetric(1, std::nullopt) + perfMetric(2, std::nullopt)).previousTotal, std::nullopt);
    EXPECT_EQ((perfMetric(1, 0) + perfMetric(2, std::nullopt)).previousTotal, 0);
}

// Food orders come first in the answer but second among the cards, so the order is the code's own.
// call_clicks appears twice and the later entry wins, giving 5 and not 1 or 6. The text in the
// list is skipped.
TEST(GoogleFigures, BuildsCardsInTheirOrderAndSumsTheViews) {
    const Json answer = *platform::parseJson(QByteArrayLiteral(R"({"series":[
        {"metric":"business_food_orders","total":2,"previous_total":0},
        {"metric":"call_clicks","total":1},
        {"metric":"business_impressions_mobile_maps","total":40,"values":[{"date":"d","value":40}]},
        {"metric":"call_clicks","total":5,"previous_total":4},
        "not a metric",
        {"metric":"business_impressions_desktop_search","total":7,"previous_total":null},
        {"metric":"business_impressions_mobile_search","total":3,"previous_total":10}]})"));
    const GoogleFigures figures = GoogleFigures::fromAnswer(answer);
    ASSERT_EQ(figures.cards.size(), 2u);
    EXPECT_EQ(figures.cards[0].first, QStringLiteral("Calls"));
    EXPECT_EQ(figures.cards[0].second.total, 5);
    EXPECT_EQ(figures.cards[1].first, QStringLiteral("Food orders"));
    ASSERT_TRUE(figures.searchViews && figures.mapsViews && figures.views);
    // Desktop 7 plus mobile 3. The earlier total is 10, from mobile alone, because desktop has
    // null there. Adding 40 from maps gives 50 views, still with 10 as the earlier total.
    EXPECT_EQ(figures.searchViews->total, 10);
    EXPECT_EQ(figures.searchViews->previousTotal, 10);
    EXPECT_EQ(figures.mapsViews->total, 40);
    EXPECT_EQ(figures.views->total, 50);
    EXPECT_EQ(figures.views->previousTotal, 10);
    EXPECT_TRUE(figures.hasDaily);
    // The two cards plus the views, which come last as "Seen". The cards are listed although they
    // have no days of their own.
    ASSERT_EQ(figures.dailyMetrics().size(), 3u);
    EXPECT_EQ(figures.dailyMetrics().back().first, QStringLiteral("Seen"));

    // A metric that is neither a card nor a view still sets hasDaily through its days, yet adds
    // nothing to dailyMetrics, so the flag being true does not promise a non-empty list.
    const GoogleFigures others = GoogleFigures::fromAnswer(*platform::parseJson(QByteArrayLiteral(
        R"({"series":[{"metric":"business_conversations","values":[{"date":"d","value":1}]}]})")));
    EXPECT_TRUE(others.cards.empty());
    EXPECT_FALSE(others.views.has_value());
    EXPECT_TRUE(others.hasDaily);
    EXPECT_TRUE(others.dailyMetrics().empty());
    EXPECT_TRUE(GoogleFigures::fromAnswer(Json{{"series", "none"}}).series.empty());
}

// The floor of 1 covers both days that are all 0 and a metric without days, so the scale can be
// divided by.
TEST(GoogleFigures, BarsScaleToTheLargestDayButAtLeastOne) {
    GoogleMetric counts;
    counts.values = perfDays({{"a", 0}, {"b", 5}, {"c", 10}});
    EXPECT_EQ(counts.barScale(), 10);
    GoogleMetric zeros;
    zeros.values = perfDays({{"a", 0}, {"b", 0}});
    EXPECT_EQ(zeros.barScale(), 1);
    EXPECT_EQ(GoogleMetric().barScale(), 1);
}

// Widths follow from a gap of 12 between columns: (500 - 12) / 2 = 244 with two columns, (520 -
// 36) / 4 = 121 with four. The 519.5 case shows that the width is not rounded up to the limit.
TEST(GoogleFigures, TheGridHasFourColumnsFrom520) {
    struct Case {
        qreal width;
        int columns;
        qreal card;
    };
    for (const Case& item :
         {Case{500, 2, 244}, Case{519.5, 2, 253.75}, Case{520, 4, 121}, Case{900, 4, 216}}) {
        SCOPED_TRACE(item.width);
        EXPECT_EQ(GooglePerformanceSectionState::gridColumns(item.width), item.columns);
        EXPECT_DOUBLE_EQ(GooglePerformanceSectionState::cardWidth(item.width), item.card);
    }
}

// English gives weekday, day and month without the year; the Persian wording uses the Solar Hijri
// calendar, with its year and Persian digits.
TEST(GoogleFigures, DatesAreShortAndLocal) {
    EXPECT_EQ(googleDateText(QStringLiteral("en"), QStringLiteral("2025-03-07")),
              QStringLiteral("Fri 7 Mar"));
    EXPECT_EQ(googleDateText(QStringLiteral("en"), QStringLiteral("2024-12-29")),
              QStringLiteral("Sun 29 Dec"));
    EXPECT_EQ(googleDateText(QStringLiteral("faDigits"), QStringLiteral("2025-03-07")),
              QStringLiteral("۱۷ اسفند ۱۴۰۳"));
    // Text that is no real date in year-month-day form comes back unchanged, including 2025-02-30,
    // which has the right form but names no day.
    for (const char* odd : {"07/03/2025", "", "2025-02-30", "<b>soon</b>"})
        EXPECT_EQ(googleDateText(QStringLiteral("en"), QLatin1String(odd)), QLatin1String(odd));
}

} // namespace
} // namespace brenvik
