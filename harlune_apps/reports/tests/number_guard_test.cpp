/*
 * Feeds answers, mostly JSON wrapped in prose, to NumberGuard::checkInsights and compares what is
 * kept with a week's SalesFacts. A summary is judged sentence by sentence and suggestions one by
 * one, and an answer with nothing left gives an empty optional. Three small weeks supply the
 * facts, differing where a case needs it, and the helpers below turn a summary or an object into a
 * whole answer. The later tests press on the limits of length, depth and size, so their texts are
 * built to exact counts that a change of wording would upset.
 */
#include "harlune_apps/reports/insights.h"
#include "harlune_apps/reports/number_guard.h"
#include "harlune_apps/reports/sales_facts.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace harlune::testing::number_guard_test {
namespace {

// A week whose revenue fell 12 per cent, busiest on Friday around five in the afternoon.
SalesFacts fridayWeek() {
    // The fall is stored as -12 while the sentences say "down 12%", so a percentage is matched
    // without its sign. The average of 12.5 backs the case written "12,5", and the dates back the
    // year 2025.
    return SalesFacts(Json::parse(R"({"week_start": "2025-06-02", "week_end": "2025-06-08", "orders": 42,
        "revenue": 2450, "average": 12.5, "change": {"revenue_pct": -12, "orders_pct": 5},
        "busiest_day": {"day": "Friday", "orders": 9}, "busiest_hours": [{"hour": "17:00", "orders": 6}],
        "best_sellers": [{"name": "Margherita", "qty": 7}]})"));
}

// The same shape where 12 is only a count, Thursday is the busiest day and the rush starts at four.
SalesFacts thursdayWeek() {
    // Here 12 is the order count and the change is 3, so "12 orders" passes while "down 12%" does
    // not. Giving this week a change of 12 would empty that case of its point.
    return SalesFacts(Json::parse(R"({"week_start": "2025-06-02", "week_end": "2025-06-08", "orders": 12,
        "revenue": 310, "change": {"revenue_pct": 3}, "busiest_day": {"day": "Thursday", "orders": 4},
        "busiest_hours": [{"hour": "16:00", "orders": 3}]})"));
}

// No busiest day at all.
SalesFacts quietWeek() {
    // Without a busiest_day no weekday can be confirmed, so "Monday was slow." goes, while the
    // count of 2 still backs "2 orders came in."
    return SalesFacts(Json::parse(R"({"week_start": "2025-06-02", "orders": 2, "revenue": 18})"));
}

// The words on both sides mean that a test using this helper also depends on the object being
// found inside other text.
QString answerOf(const Json& object) {
    return QStringLiteral("Here you go: ") + QString::fromStdString(object.dump()) +
           QStringLiteral(" Enjoy!");
}

// The suggestions are an empty list, so whether an answer comes back depends on the summary alone.
QString summaryAnswer(const char* summary) {
    return answerOf(Json{{"summary", summary}, {"suggestions", Json::array()}});
}

TEST(NumberGuardNumbers, ReadsWhatTheShorterFormsMiss) {
    using N = NumberGuard::Number;
    // A double ends near 1.8e308, so 400 nines read as infinity. Dropping such a number instead
    // would leave its sentence with nothing to check, and it would pass.
    const double infinity = std::numeric_limits<double>::infinity();
    // Each expected Number is a percentage flag and a value. In the last row "1,2,3" is neither
    // grouped thousands nor one decimal, so it yields no number, while "4,56" yields 4.56.
    // 9223372036854775808 is 2 to the power 63, one more than a qint64 holds.
    const struct {
        QString text;
        std::vector<N> numbers;
    } cases[] = {
        // A no-break space before the sign still makes a percentage.
        {QString::fromUtf8("up 12\u00A0% on last week"), {{true, 12}}},
        {QString::fromUtf8("up 12\u00A0per cent"), {{true, 12}}},
        // Digits past a double's range are a number all the same, and no fact is that large.
        {QStringLiteral("we sold ") + QString(400, u'9') + QStringLiteral(" pizzas"), {{false, infinity}}},
        {QStringLiteral("1") + QString(320, u'0') + QStringLiteral(".5 taken"), {{false, infinity}}},
        {QStringLiteral("9223372036854775808 orders"), {{false, 9223372036854775808.0}}},
        {QStringLiteral("1,234,567 orders"), {{false, 1234567}}},
        {QStringLiteral("1,2,3 and 4,56"), {{false, 4.56}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberGuard::numbers(c.text), c.numbers) << c.text.toStdString();
    // Infinity is refused even when the largest finite double is among the allowed values.
    EXPECT_FALSE(NumberGuard::allAllowed(QString(400, u'9'), {std::numeric_limits<double>::max()}, {}));
}

TEST(NumberGuardCheck, KeepsOnlySummarySentencesTheFactsBearOut) {
    // Rows with a failing sentence also hold one that passes, since otherwise no answer would come
    // back and the ASSERT below would stop the test. In the last row the space after \x01 ends the
    // hex escape, which would otherwise take in the digits 42.
    const struct {
        const char* name;
        SalesFacts facts;
        const char* summary;
        const char* kept;
    } cases[] = {
        {"a fall of 12% is a percentage of the facts", fridayWeek(), "Revenue was down 12% on last week.",
         "Revenue was down 12% on last week."},
        {"a count does not vouch for a percentage", thursdayWeek(),
         "Revenue was down 12% on last week. You had 12 orders.", "You had 12 orders."},
        {"thousands with commas", fridayWeek(), "You took 2,450 in all.", "You took 2,450 in all."},
        {"a decimal comma", fridayWeek(), "The average was 12,5.", "The average was 12,5."},
        {"a year of the week's dates", fridayWeek(), "Your best June since 2025!",
         "Your best June since 2025!"},
        {"a year the facts never name", fridayWeek(), "Your best June since 2019! It was busy.",
         "It was busy."},
        {"the busiest day", fridayWeek(), "Friday was the busiest day.", "Friday was the busiest day."},
        {"another day than the busiest", thursdayWeek(), "Friday was the busiest day. Well done.",
         "Well done."},
        {"another day in Italian", thursdayWeek(), "Il venerdì era pieno. Bene.", "Bene."},
        {"another day in Persian", thursdayWeek(), "جمعه شلوغ بود. Bene.", "Bene."},
        {"any day when the facts name none", quietWeek(), "Monday was slow. 2 orders came in.",
         "2 orders came in."},
        {"the rush on the 12-hour clock", fridayWeek(), "The rush came at 5pm.", "The rush came at 5pm."},
        {"the hour after the busiest one", thursdayWeek(), "The rush came at 5pm.", "The rush came at 5pm."},
        {"minutes are not checked", fridayWeek(), "Most came at 17:30.", "Most came at 17:30."},
        {"an hour the facts never name", fridayWeek(), "Most came at 20:30. Good week.", "Good week."},
        {"lines and controls make one line", fridayWeek(), "Good\n\nweek\t<b>overall</b>.\x01 42 orders.",
         "Good week b overall /b . 42 orders."},
    };
    // In the last row line breaks, tabs, control characters and angle brackets turn into spaces,
    // and runs of spaces shrink to one: "<b>overall</b>." becomes "b overall /b ."
    for (const auto& c : cases) {
        const std::optional<InsightAnswer> checked =
            NumberGuard::checkInsights(summaryAnswer(c.summary), c.facts);
        // ASSERT rather than EXPECT, because the next lines dereference the optional.
        ASSERT_TRUE(checked.has_value()) << c.name;
        EXPECT_EQ(checked->summary, QString::fromUtf8(c.kept)) << c.name;
        EXPECT_TRUE(checked->suggestions.isEmpty()) << c.name;
    }
}

TEST(NumberGuardCheck, SuggestionsFillThePlacesOfThoseSkipped) {
    // Three suggestions are kept at most. 15% and 60 are not in the facts, and null and the empty
    // text are skipped, so the places go to the first, the sixth and the number 42 read as text.
    // "Keep it up." would pass but comes too late.
    const Json answer = {
        {"summary", "A steady week."},
        {"suggestions",
         {"Push the Margherita: 7 sold.", "Try a 15% lunch deal.", "Aim for 60 orders.", nullptr, "",
          "Open\non <i>Friday</i> evenings.", 42, "Keep it up.", "Never seen."}}};
    const std::optional<InsightAnswer> checked = NumberGuard::checkInsights(answerOf(answer), fridayWeek());
    ASSERT_TRUE(checked.has_value());
    EXPECT_EQ(checked->summary, "A steady week.");
    // Suggestions are not held to the busiest day, but to the numbers.
    EXPECT_EQ(checked->suggestions,
              (QStringList{"Push the Margherita: 7 sold.", "Open on i Friday /i evenings.", "42"}));
}

TEST(NumberGuardCheck, SuggestionLengthSummaryCutAndEmptyParts) {
    const SalesFacts facts = fridayWeek();
    // 299 letters and a full stop make 300 units, the longest suggestion accepted. One unit more
    // is skipped, not cut to fit.
    const QString longest = QString(299, u'a') + u'.';
    const Json lengths = {{"summary", ""},
                          {"suggestions", {(longest + u'a').toStdString(), longest.toStdString()}}};
    const std::optional<InsightAnswer> cut = NumberGuard::checkInsights(answerOf(lengths), facts);
    ASSERT_TRUE(cut.has_value());
    // An empty summary does not void the answer while a suggestion remains.
    EXPECT_EQ(cut->summary, "");
    EXPECT_EQ(cut->suggestions, QStringList{longest});

    QString summary;
    // The sentence is 28 units, so 42 of them fill 1176 and the cut at 1200 falls inside the next,
    // after "all we". The summary is cut by length, not at the end of a sentence.
    while (summary.size() < 1500)
        summary += QStringLiteral("Orders held at 42 all week. ");
    const std::optional<InsightAnswer> kept =
        NumberGuard::checkInsights(answerOf(Json{{"summary", summary.toStdString()}}), facts);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->summary, summary.trimmed().left(1200));
    EXPECT_TRUE(kept->suggestions.isEmpty());
}

TEST(NumberGuardCheck, NothingLeftOrNothingReadGivesNone) {
    const SalesFacts facts = fridayWeek();
    // This text is well-formed JSON whose outermost summary is an object, not text. It has to end
    // in an empty optional without using up the stack, however many levels it opens.
    QString deep;
    for (int i = 0; i < 100000; ++i)
        deep += QStringLiteral("{\"summary\":");
    deep += QStringLiteral("\"Good.\"") + QString(100000, u'}');
    QString prose;
    while (prose.size() < 10 * 1024 * 1024)
        prose += QStringLiteral("The week went well and 42 orders came in; keep going. ");
    // "} {" has both braces, but a slice from the first opening one to the last closing one would
    // have a negative length. In "everything fails" the parts fall on a percentage, a weekday, a
    // count and an hour.
    const struct {
        const char* name;
        QString answer;
    } cases[] = {
        {"plain text", "The week went well."},
        {"10 MB of prose", prose},
        {"braces the wrong way round", "} {"},
        {"no JSON between the braces", "{summary: good}"},
        {"nested 100,000 deep", deep},
        {"everything fails", answerOf(Json{{"summary", "Up 99%. Thursday was busy."},
                                           {"suggestions", {"Sell 1000 more.", "Open at 3am."}}})},
        {"empty parts", answerOf(Json{{"summary", " \n "}, {"suggestions", {" ", nullptr}}})},
        {"parts of the wrong kinds", answerOf(Json{{"summary", nullptr}, {"suggestions", "Sell more."}})},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(NumberGuard::checkInsights(c.answer, facts).has_value()) << c.name;
}

// A huge answer is still read whole: the sentences that pass are kept, up to the summary's length.
TEST(NumberGuardCheck, TenMegabytesFullOfNumbers) {
    // Odd turns pass, as 7 is the Margherita count and 5pm the busiest hour. Even turns count up
    // from 100 and fail until i is 2350, which gives the week's revenue of 2450, long after the
    // summary is full.
    QString summary;
    for (int i = 0; summary.size() < 10 * 1024 * 1024; ++i)
        summary +=
            i % 2 ? QStringLiteral("We sold 7 at 5pm. ") : QStringLiteral("We sold %1 more. ").arg(i + 100);
    const std::optional<InsightAnswer> checked =
        NumberGuard::checkInsights(answerOf(Json{{"summary", summary.toStdString()}}), fridayWeek());
    ASSERT_TRUE(checked.has_value());
    // A kept sentence takes 18 units with its space, so 66 fill 1188 and the last 12 are "We sold
    // 7 at". The cut does not end on a space, so the size is exactly 1200.
    EXPECT_EQ(checked->summary.size(), 1200);
    EXPECT_TRUE(checked->summary.startsWith(QStringLiteral("We sold 7 at 5pm. We sold 7 at 5pm.")));
    EXPECT_FALSE(checked->summary.contains(QStringLiteral("more")));
}

// Each sentence costs dozens of pattern scans on the event loop, so megabytes of sentences that pass the
// numbers and fail only at the last weekday name tried must not be read to their end.
TEST(NumberGuardCheck, AnOverlongAnswerIsReadOnlyAsFarAsARealOneReaches) {
    const SalesFacts facts = fridayWeek();
    // At 18 units a sentence the loop stops at 60012, so the Friday sentence added next starts
    // beyond the 60000 units that are read.
    QString failing;
    while (failing.size() < 60000)
        failing += QStringLiteral("We sold 999 more. ");
    const QString late = failing + QStringLiteral("Friday was busy.");
    EXPECT_FALSE(
        NumberGuard::checkInsights(answerOf(Json{{"summary", late.toStdString()}}), facts).has_value());
    // A sentence ending right at the limit is still read.
    QString atLimit =
        QStringLiteral("We sold 999 more. ").repeated(3000) + QString(5982, u'9') + QStringLiteral(". ");
    // 3000 sentences make 54000 units, the nines and ". " another 5984, and this sentence 16,
    // which gives 60000. The run of nines reads as infinity, so that filler fails too.
    atLimit += QStringLiteral("Friday was busy.");
    ASSERT_EQ(atLimit.size(), 60000);
    // This would pass if it were read, so its absence from the kept summary shows where reading
    // stops.
    atLimit += QStringLiteral(" And more.");
    const auto kept = NumberGuard::checkInsights(answerOf(Json{{"summary", atLimit.toStdString()}}), facts);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->summary, "Friday was busy.");

    Json suggestions = Json::array();
    for (int i = 0; i < 99; ++i)
        suggestions.push_back("Sell 999 more.");
    // This is the hundredth entry and the last one read. The next would also pass and a place is
    // still free for it, so only the limit on entries keeps it out.
    suggestions.push_back("Keep it up.");
    suggestions.push_back("Never read.");
    const auto hundredth =
        NumberGuard::checkInsights(answerOf(Json{{"summary", "Fine."}, {"suggestions", suggestions}}), facts);
    ASSERT_TRUE(hundredth.has_value());
    EXPECT_EQ(hundredth->suggestions, QStringList{"Keep it up."});

    // Sunday is not the busiest day of these facts, so each of these sentences fails and none can
    // fill the summary and end the work early.
    QString sundays;
    while (sundays.size() < 10 * 1024 * 1024)
        sundays += QString::fromUtf8("یکشنبه شلوغ بود. ");
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(
        NumberGuard::checkInsights(answerOf(Json{{"summary", sundays.toStdString()}}), facts).has_value());
    // The measured time includes writing the JSON as well as checking it, so the bound leaves room
    // for both.
    EXPECT_LT(timer.elapsed(), 3000);
}

} // namespace
} // namespace harlune::testing::number_guard_test
