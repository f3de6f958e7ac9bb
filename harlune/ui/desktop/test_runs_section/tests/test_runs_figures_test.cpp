/*
 * Checks the pure functions behind the results list: pass rate and its colour, totals per app,
 * filters, list title and the texts of a tile. Most cases sit in tables, and each failure message
 * or compared text points to the row at fault. The result() helper builds a minimal summary that
 * tests extend as they need.
 */
#include "harlune/ui/desktop/test_runs_section/test_runs_figures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace harlune::desk {
namespace {

// The id is simply the app's name, so two results of one app share it; a test that looks at ids
// has to set its own.
ResultSummary result(const QString& app, bool passed, int phoneCalls = 1) {
    ResultSummary made;
    made.id = app;
    made.app = app;
    made.passed = passed;
    made.phoneCalls = phoneCalls;
    return made;
}

TEST(RateTone, GreenFromEightyFivePerCentAmberFromSixty) {
    struct Case {
        int passed;
        int total;
        const char* tone;
        const char* percent;
    };
    // The tone follows the exact rate, not the rounded percentage: 169 of 200 is 84.5%, which
    // shows as 85% yet stays amber, and 119 of 200 is 59.5%, shown as 60% but red. Halves round
    // up, so 1 of 8 (12.5%) gives 13%. With no results at all the answer is a red 0%, without
    // dividing by zero.
    const Case cases[] = {
        {17, 20, "green", "85%"}, {16, 20, "amber", "80%"}, {169, 200, "amber", "85%"},
        {3, 5, "amber", "60%"},   {2, 3, "amber", "67%"},   {59, 100, "red", "59%"},
        {119, 200, "red", "60%"}, {1, 8, "red", "13%"},     {1, 200, "red", "1%"},
        {0, 5, "red", "0%"},      {5, 5, "green", "100%"},  {0, 0, "red", "0%"},
        {1, 3, "red", "33%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rateTone(c.passed, c.total).toStdString(), c.tone) << c.passed << "/" << c.total;
        EXPECT_EQ(ratePercent(c.passed, c.total).toStdString(), c.percent) << c.passed << "/" << c.total;
    }
}

TEST(ResultsTally, CountsOverAllResultsAndAppsInOrderOfFirstOccurrence) {
    // The order is chosen to be neither alphabetical nor by pass rate, so only first occurrence
    // explains cafe, barber, pizzeria.
    const std::vector<ResultSummary> results{result(u"cafe"_qs, false, 2), result(u"barber"_qs, true, 0),
                                             result(u"cafe"_qs, true, 1), result(u"pizzeria"_qs, true, 1),
                                             result(u"barber"_qs, true, 3)};
    const ResultsTally tally = tallyResults(results);
    EXPECT_EQ(tally.passed, 4);
    EXPECT_EQ(tally.total, 5);
    // Calls add up over passed and failed results alike: 2 + 0 + 1 + 1 + 3.
    EXPECT_EQ(tally.phoneCalls, 7);
    ASSERT_EQ(tally.apps.size(), 3);
    EXPECT_EQ(tally.apps[0].app, u"cafe");
    EXPECT_EQ(tally.apps[0].passed, 1);
    EXPECT_EQ(tally.apps[0].total, 2);
    EXPECT_EQ(tally.apps[1].app, u"barber");
    EXPECT_EQ(tally.apps[1].passed, 2);
    EXPECT_EQ(tally.apps[2].app, u"pizzeria");
    EXPECT_EQ(tallyResults({}).total, 0);
}

TEST(ListedUnder, ResultFilterAndAppFilterTogether) {
    struct Case {
        bool passed;
        const char* app;
        const char* resultFilter;
        const char* appFilter;
        bool listed;
    };
    // A result must match both filters. The last row shows that an unknown filter word is not
    // taken as "all": the passed result is left out.
    const Case cases[] = {
        {true, "cafe", "all", "all", true},        {false, "cafe", "all", "all", true},
        {true, "cafe", "passed", "all", true},     {false, "cafe", "passed", "all", false},
        {true, "cafe", "failed", "all", false},    {false, "cafe", "failed", "all", true},
        {true, "cafe", "all", "cafe", true},       {true, "cafe", "all", "barber", false},
        {false, "cafe", "failed", "cafe", true},   {false, "cafe", "passed", "cafe", false},
        {true, "cafe", "something", "all", false},
    };
    for (const Case& c : cases) {
        const ResultSummary made = result(QString::fromLatin1(c.app), c.passed);
        EXPECT_EQ(listedUnder(made, QString::fromLatin1(c.resultFilter), QString::fromLatin1(c.appFilter)),
                  c.listed)
            << c.passed << " " << c.app << " " << c.resultFilter << " " << c.appFilter;
    }
}

TEST(ResultsListTitle, SingularForOne) {
    EXPECT_EQ(resultsListTitle(1), u"1 scenario · newest first");
    // Zero takes the plural, so the singular must be tied to exactly one.
    EXPECT_EQ(resultsListTitle(0), u"0 scenarios · newest first");
    EXPECT_EQ(resultsListTitle(150), u"150 scenarios · newest first");
}

TEST(ResultTile, TitleSubtitlePillAndMeta) {
    struct Case {
        bool passed;
        std::optional<QString> caller;
        std::optional<QString> failure;
        const char* subtitle;
    };
    // A passed tile shows the caller's first turn and a failed one its first failure, each with
    // its own fallback text. The "ignored" values prove that the other field is not used even when
    // it is filled.
    const Case cases[] = {
        {true, u"A table for two."_qs, u"ignored"_qs, "A table for two."},
        {true, std::nullopt, std::nullopt, "Website / tools only"},
        {false, u"ignored"_qs, u"no booking was saved"_qs, "no booking was saved"},
        {false, std::nullopt, std::nullopt, "No reason was recorded."},
    };
    for (const Case& c : cases) {
        ResultSummary made = result(u"barber"_qs, c.passed);
        made.id = u"barber-7"_qs;
        // The title drops the leading `journey_` and turns underscores into spaces; the style in
        // the pill gets the same spaces.
        made.intent = u"journey_book_a_haircut"_qs;
        made.setup = u"your assistant"_qs;
        made.style = u"in_a_hurry"_qs;
        // Seconds are text here, and the tile only appends the unit to them.
        made.seconds = u"42.5"_qs;
        made.firstCallerTurn = c.caller;
        made.firstFailure = c.failure;
        const QVariantMap tile = resultTile(made);
        EXPECT_EQ(tile.value(u"subtitle"_qs).toString().toStdString(), c.subtitle);
        EXPECT_EQ(tile.value(u"title"_qs).toString(), u"barber · book a haircut");
        EXPECT_EQ(tile.value(u"pill"_qs).toString(), u"your assistant · in a hurry");
        EXPECT_EQ(tile.value(u"meta"_qs).toString(), u"barber-7 · 42.5s");
        EXPECT_EQ(tile.value(u"passed"_qs).toBool(), c.passed);
    }
}

} // namespace
} // namespace harlune::desk
