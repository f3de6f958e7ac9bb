/*
 * Checks how sentences from a model are filtered against a week's sales facts and how the final
 * insight is put together. NumberGuard reads the numbers in a sentence and compares them with
 * permitted plain numbers and percentages, while onlyAllowedDays does the same for weekday names;
 * keepSentence applies both. The last tests feed toJson a set of facts with or without a model
 * answer and pin where rule-based text fills in. Time is passed in as an argument, so the
 * generated timestamp is predictable.
 */
#include "harlune_apps/reports/insights.h"
#include "harlune_apps/reports/number_guard.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

// Persian weekday names as owners write them; Tuesday and Saturday share their last part.
const QString persianTuesday = QString::fromUtf8("سه\u200cشنبه");
// This whole word is also the ending of the other two names, so a plain substring search would
// find Saturday inside both Tuesday and Thursday.
const QString persianSaturday = QString::fromUtf8("شنبه");
const QString persianThursday = QString::fromUtf8("پنجشنبه");

TEST(Insights, OnlyAllowedDaysFindsWholeWordsInEightLanguages) {
    const struct {
        QString sentence;
        // Days count from Monday as 1, so Friday is 5 and Saturday 6. The set lists what a
        // sentence may name, not what it must name: an empty set rejects any weekday, yet a
        // sentence naming none still passes.
        std::set<int> days;
        bool kept;
    } cases[] = {
        {"Saturday was the busiest day.", {6}, true},
        {"Am Samstag war am meisten los.", {6}, true},
        {"Sunday was quiet.", {6}, false},
        {"SUNDAY was quiet.", {6}, false},
        {"Mondays are quiet.", {6}, true},      // a letter follows the name: not Monday
        {"Open on monday-friday.", {1}, false}, // Friday is named too
        {"Il venerdì è andato bene.", {5}, true},
        {"Il venerdì è andato bene.", {4}, false},
        {"El sábado fue bueno.", {6}, true},    // Spanish and Portuguese both mean Saturday
        {"Cumartesi günü yoğundu.", {6}, true}, // not read as Friday ("cuma") inside it
        {"Cuma günü yoğundu.", {6}, false},
        {"The week went well.", {}, true},
        {"Friday was busy.", {}, false},
        {QString::fromUtf8("روز ") + persianTuesday + QString::fromUtf8(" شلوغ بود"), {2}, true},
        {QString::fromUtf8("روز ") + persianTuesday + QString::fromUtf8(" شلوغ بود"), {6}, false},
        {QString::fromUtf8("روز ") + persianSaturday + QString::fromUtf8(" شلوغ بود"), {6}, true},
        {QString::fromUtf8("روز ") + persianSaturday + QString::fromUtf8(" شلوغ بود"), {2}, false},
        {persianThursday, {4}, true}, // the Saturday inside it follows a letter
        // With or without the non-joiner, Tuesday and Thursday are days of their own.
        {QString::fromUtf8("پنج\u200cشنبه"), {}, false},
        {QString::fromUtf8("پنج\u200cشنبه"), {4}, true},
        {QString::fromUtf8("سهشنبه"), {}, false},
        {QString::fromUtf8("سهشنبه"), {2}, true},
        {QString::fromUtf8("«") + QString::fromUtf8("جمعه") + QString::fromUtf8("»"), {5}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Insights::onlyAllowedDays(c.sentence, c.days), c.kept) << c.sentence.toStdString();
}

// Joiners are part of the word on both sides of a name, so neither breaks a match into a new word.
TEST(Insights, JoinersNeverStartOrEndAWord) {
    EXPECT_TRUE(Insights::onlyAllowedDays(QString::fromUtf8("x\u200dfriday"), {}));
    EXPECT_TRUE(Insights::onlyAllowedDays(QString::fromUtf8("friday\u200cx"), {}));
    // Brackets do end a word, so the name is found here; this shows that the two results above
    // come from the joiners.
    EXPECT_FALSE(Insights::onlyAllowedDays(QString::fromUtf8("(friday)"), {}));
}

TEST(Insights, KeepSentenceChecksNumbersThenDays) {
    const SalesFacts facts(Json::parse(R"({"week_start": "2026-03-23", "orders": 14, "revenue": 212.4,
        "change": {"orders_pct": 12, "revenue_pct": -3}, "busiest_hours": [{"hour": "17:00", "orders": 4}],
        "busiest_day": {"day": "Saturday", "orders": 5}})"));
    // Values are matched without their sign: the change of -3 is what lets "fell 3 per cent"
    // through. The 17:00 hour likewise admits 5pm.
    const auto numbers = facts.allowedNumbers();
    const auto percents = facts.allowedPercents();
    const int saturday = facts.busiestDayNumber();
    const struct {
        const char* sentence;
        // The one weekday the sentence may name. With 0 even Saturday is refused, and -1 does no
        // harm to a sentence that names no day.
        int day;
        bool kept;
    } cases[] = {
        {"Orders were up 12% on 14 orders.", saturday, true},
        {"Takings fell 3 per cent to £212.40.", saturday, true},
        {"Revenue was 212.", saturday, true},           // its whole part
        {"Takings reached £2,124.", saturday, false},   // thousands read as 2124
        {"There were 12 more orders.", saturday, true}, // the change is a number of the facts too
        {"Orders rose 14%.", saturday, false},          // a count is no percentage
        {"The rush came at 5pm.", saturday, true},
        {"The rush came at 6 PM.", saturday, true},  // the next hour
        {"The rush came at 17:45.", saturday, true}, // minutes are not checked
        {"The rush came at 7pm.", saturday, false},
        {"Saturday brought 5 orders.", saturday, true},
        {"Sunday brought 5 orders.", saturday, false},
        {"Saturday was busy.", 0, false},
        {"Saturday brought 7 orders.", saturday, false},
        {"Nothing to add.", -1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Insights::keepSentence(QString::fromUtf8(c.sentence), numbers, percents, c.day), c.kept)
            << c.sentence;
}

TEST(NumberGuard, ReadsNumbersAsWritten) {
    using N = NumberGuard::Number;
    const struct {
        const char* text;
        // Each entry is a percentage flag and a value, in order of appearance. A comma before
        // three digits groups thousands (2,450 is 2450), otherwise it is a decimal mark (12,5 is
        // 12.5). A clock time yields its hour alone, and a dotted chain such as 1.2.3 yields
        // nothing.
        std::vector<N> numbers;
    } cases[] = {
        {"2,450 orders", {{false, 2450}}},
        {"12,5 on average", {{false, 12.5}}},
        {"12,345.50 taken", {{false, 12345.5}}},
        {"up 12%", {{true, 12}}},
        {"up 12 % and 7 per cent and 8 PERCENT", {{true, 12}, {true, 7}, {true, 8}}},
        {"at 5pm and 17:30", {{false, 5}, {false, 17}}},
        {"at 11:05 am, 3 orders", {{false, 11}, {false, 3}}},
        {"version 1.2.3", {}},
        {"no numbers", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberGuard::numbers(QString::fromUtf8(c.text)), c.numbers) << c.text;
}

TEST(NumberGuard, AllowsWithinSixThousandths) {
    const std::set<double> allowed = {12.34};
    // 12.345 and 12.335 each lie 0.005 from 12.34, inside the tolerance; 12.35 is 0.01 away and
    // fails.
    EXPECT_TRUE(NumberGuard::allAllowed("12.345", allowed, {}));
    EXPECT_TRUE(NumberGuard::allAllowed("12.335", allowed, {}));
    EXPECT_FALSE(NumberGuard::allAllowed("12.35", allowed, {}));
    // Percentages are looked up only in the last set, so the same figure fails here and passes
    // once the sets are swapped.
    EXPECT_FALSE(NumberGuard::allAllowed("12.34%", allowed, {}));
    EXPECT_TRUE(NumberGuard::allAllowed("12.34%", {}, allowed));
    EXPECT_TRUE(NumberGuard::allAllowed("nothing counted", {}, {}));
}

SalesFacts weekWithLeastSold() {
    // Only the unsold Soup and the busiest Friday lead to rule-based suggestions; the customers,
    // all returning, and the single offer order add none.
    return SalesFacts(
        Json::parse(R"({"week_start": "2026-03-23", "week_end": "2026-03-29", "has_orders": true,
        "orders": 4, "revenue": 40, "least_sold": [{"name": "Soup", "qty": 0}],
        "customers": {"known": 4, "returning": 4, "returning_pct": 100}, "offers": {"orders": 1},
        "busiest_day": {"day": "Friday", "orders": 2}})"));
}

TEST(Insights, ModelAnswerIsToppedUpToThreeSuggestions) {
    const SalesFacts facts = weekWithLeastSold();
    const QDateTime now(QDate(2026, 3, 30), QTime(9, 15, 2, 500), Qt::UTC);
    // The model's suggestion stays first and the two from the rules follow it, making three.
    const Json insight = Insights::toJson(facts, InsightAnswer{"A good week.", {"Try a lunch deal."}}, now);
    const Json expected = {
        {"week_start", "2026-03-23"},
        {"week_end", "2026-03-29"},
        {"facts", facts.toJson()},
        {"summary", "A good week."},
        {"suggestions",
         {"Try a lunch deal.",
          "Give Soup a push this week (a photo, a mention in a message), or think about whether it earns its "
          "place on "
          "the menu.",
          "Your busiest day was Friday: make sure you are well staffed and stocked then."}},
        {"by_ai", true},
        {"generated_at", "2026-03-30T09:15:02.500Z"},
    };
    // The whole object is compared, so an added or missing key fails too. by_ai is true although
    // two of the suggestions came from the rules.
    EXPECT_EQ(insight, expected);
}

TEST(Insights, WithoutAModelTheRulesSpeak) {
    const SalesFacts facts = weekWithLeastSold();
    const QDateTime now(QDate(2026, 3, 30), QTime(10, 0), Qt::UTC);
    const Json insight = Insights::toJson(facts, std::nullopt, now);
    EXPECT_EQ(insight["summary"], "4 orders and £40 taken.");
    // Three is not a guaranteed minimum: without a model, the list is only as long as the rules
    // that apply.
    EXPECT_EQ(insight["suggestions"].size(), 2u);
    EXPECT_EQ(insight["by_ai"], false);
    // An empty model summary leaves the rule-based one; its suggestions still count.
    const Json empty = Insights::toJson(facts, InsightAnswer{" ", {"A", "B", "C", "D"}}, now);
    EXPECT_EQ(empty["summary"], "4 orders and £40 taken.");
    // Four suggestions already exceed three, so nothing is added, and none is cut.
    EXPECT_EQ(empty["suggestions"], Json({"A", "B", "C", "D"}));
    // The flag follows the presence of a model answer, even when its summary was replaced.
    EXPECT_EQ(empty["by_ai"], true);
}

} // namespace
} // namespace harlune
