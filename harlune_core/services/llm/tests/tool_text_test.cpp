/*
 * Tests the text helpers behind the tool loop on their own, without a model or a backend. The
 * selector tests build on each other: stems and near words feed the scores, and the scores decide
 * what is picked and in which order. The rest covers the test for multi-step questions, the
 * find_tools description, the calculator and the wording of tool errors.
 */
#include "harlune_core/services/llm/builtin_tools.h"
#include "harlune_core/services/llm/calc.h"
#include "harlune_core/services/llm/tool_errors.h"
#include "harlune_core/services/llm/tool_selector.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

ToolBindingPtr tool(const QString& name, bool readOnly, const QString& description = {},
                    const QString& server = QStringLiteral("Shop")) {
    return makeBinding(1, server, McpTool::make(name, description, Json::object(), readOnly, false), name);
}

TEST(ToolSelector, StemsAndNearWords) {
    // Endings are handled by rule, not by dictionary: "ies" becomes "y" and "ing" goes, while
    // "class" and "bus" keep their s. A stem need not be a word, as "buse" shows; it just has to
    // come out the same for the same input.
    EXPECT_EQ(ToolSelector::stem("categories"), "category");
    EXPECT_EQ(ToolSelector::stem("booking"), "book");
    EXPECT_EQ(ToolSelector::stem("dishes"), "dish");
    EXPECT_EQ(ToolSelector::stem("orders"), "order");
    EXPECT_EQ(ToolSelector::stem("class"), "class");
    EXPECT_EQ(ToolSelector::stem("bus"), "bus");
    EXPECT_EQ(ToolSelector::stem("buses"), "buse");
    // Near means one letter changed or added. "list" and "lots" differ in two places. "car" and
    // "cart" differ in one, but a word of three letters is too short to be matched loosely.
    EXPECT_TRUE(ToolSelector::near("lost", "list"));
    EXPECT_TRUE(ToolSelector::near("book", "books"));
    EXPECT_TRUE(ToolSelector::near("order", "orders"));
    EXPECT_FALSE(ToolSelector::near("order", "ordering"));
    EXPECT_FALSE(ToolSelector::near("list", "lots"));
    EXPECT_FALSE(ToolSelector::near("car", "cart"));
    EXPECT_TRUE(ToolSelector::near("staff", "stuff"));
}

TEST(ToolSelector, WordsDropCommonWordsAndShortPieces) {
    // "Show", "me" and "all" are dropped as common and "a" and "x" as too short. The second
    // argument keeps the common words, as the next check shows.
    EXPECT_EQ(ToolSelector::words("Show me all bookings, a x!"), QSet<QString>({"booking"}));
    EXPECT_EQ(ToolSelector::words("Show me", true), QSet<QString>({"show", "me"}));
    EXPECT_EQ(ToolSelector::words("Café Zürich-orders"), QSet<QString>({"café", "zürich", "order"}));
}

TEST(ToolSelector, ScoresFromNamesHintsAndReadOnly) {
    const QSet<QString> words = ToolSelector::words("Show me all bookings");
    const QSet<QString> hints = {"list", "query"};
    // A word of the question in the name gives 4, a hint word in the name 1.5 and being read-only
    // 0.25, which makes 5.75.
    EXPECT_DOUBLE_EQ(ToolSelector::score(words, hints, *tool("list_bookings", true)), 4 + 1.5 + 0.25);
    // "booking" stems to "book" in a name but "bookings" to "booking" in the question.
    EXPECT_DOUBLE_EQ(ToolSelector::score(words, hints, *tool("add_booking", false)), 0);
    EXPECT_DOUBLE_EQ(ToolSelector::score(words, hints, *tool("add_bookings", false)), 4);
    // "bookingx" is one letter away from "booking", so it gets 3 as a near match in place of 4.
    EXPECT_DOUBLE_EQ(ToolSelector::score(words, hints, *tool("add_bookingx", false)), 3);
    // Outside the name a match is worth less: 1 in the description and 0.5 in the server name.
    // With the read-only bonus that is 1.75.
    EXPECT_DOUBLE_EQ(ToolSelector::score(words, {}, *tool("x_tool", true, "All bookings here", "Bookings")),
                     1 + 0.5 + 0.25);
}

TEST(ToolSelector, PickRanksAndKeepsOrderOfTies) {
    const ToolBindings tools = {tool("list_orders", true), tool("count_orders", true),
                                tool("add_order", false), tool("list_staff", true)};
    // "How many" hints at counting, so count_orders gets 4 + 1.5 + 0.25 = 5.75, ahead of
    // list_orders with 4.25 and add_order with 4. list_staff has just the read-only bonus, which
    // isn't enough to be picked.
    const ToolBindings picked = ToolSelector::pick("How many orders came in today?", tools, 6);
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_EQ(picked[0]->fnName, "count_orders");
    EXPECT_EQ(picked[1]->fnName, "list_orders");
    EXPECT_EQ(picked[2]->fnName, "add_order");

    // Only common words: just the hint bonus picks.
    const ToolBindings common = ToolSelector::pick("Show me all", tools, 6);
    ASSERT_EQ(common.size(), 2u);
    // Both list tools score 1.5 + 0.25, so they stay in the order they were given.
    EXPECT_EQ(common[0]->fnName, "list_orders");
    EXPECT_EQ(common[1]->fnName, "list_staff");

    EXPECT_EQ(ToolSelector::pick("last orders", tools, 1).front()->fnName, "list_orders");
    EXPECT_TRUE(ToolSelector::pick("", tools, 6).empty());
    // Three tools match "orders"; the limit cuts the last of them.
    EXPECT_EQ(ToolSelector::pick("orders", tools, 2).size(), 2u);
}

TEST(ToolSelector, DescriptionsScoreOnTheirFirst300Characters) {
    // The word starts at 0 in one text and at 301 in the other, just past the part that is read.
    // The tools are not read-only, so the small bonus can't hide a score of 0.
    const QString early = QStringLiteral("pizza ") + QString(300, u'x');
    const QString late = QString(300, u'x') + QStringLiteral(" pizza");
    EXPECT_GT(ToolSelector::score({"pizza"}, {}, *tool("t", false, early)), 0);
    EXPECT_EQ(ToolSelector::score({"pizza"}, {}, *tool("t", false, late)), 0);
}

TEST(ToolSelector, MultiStepQuestions) {
    // 66 letters and " each" make 71 characters, one more than the limit. Taking one letter away
    // gives 70, and the same word no longer counts.
    const QString seventy = QString(66, u'a') + QStringLiteral(" each");
    ASSERT_EQ(seventy.size(), 71);
    EXPECT_TRUE(looksMultiStep(seventy));
    EXPECT_FALSE(looksMultiStep(seventy.mid(1)));
    EXPECT_TRUE(
        looksMultiStep(QStringLiteral("Summarise the week's bookings for the team ") + QString(40, u'z')));
    // Long enough, but "Reaching" merely contains "each". Signal words have to match as words,
    // though not by case, as "AND THEN" shows below.
    EXPECT_FALSE(
        looksMultiStep(QStringLiteral("Reaching out to the team about the bookings ") + QString(40, u'z')));
    EXPECT_TRUE(looksMultiStep(
        QStringLiteral("List the orders AND THEN tell me the total for the two shops ") + QString(20, u'z')));
}

TEST(FindTools, DescribesTheToolsAndServers) {
    ToolBindings tools;
    for (int n = 0; n < 10; ++n)
        tools.push_back(tool(QStringLiteral("t%1").arg(n), true));
    for (int n = 0; n < 4; ++n)
        tools.push_back(tool(QStringLiteral("b%1").arg(n), true, {}, QStringLiteral("Bookings")));
    const ToolBindingPtr find = BuiltinTools::findTools(tools);
    EXPECT_EQ(find->fnName, "find_tools");
    // The tool belongs to no server, so it has -1 where the tools above have 1.
    EXPECT_EQ(find->serverId, -1);
    // 10 and 4 tools add up to 14, and each server is named once, in the order of the tools.
    EXPECT_EQ(find->tool.description(),
              QStringLiteral("Find more of the user\u2019s tools (14 in Shop, Bookings) by keywords."));
    EXPECT_TRUE(find->tool.readOnly());
}

// A null `shown` means that the expression must be refused.
struct CalcCase {
    const char* expression;
    const char* shown;
};

class CalcCases : public ::testing::TestWithParam<CalcCase> {};

TEST_P(CalcCases, EvaluatesAndFormats) {
    const std::optional<double> value = Calc::evaluate(QString::fromUtf8(GetParam().expression));
    if (!GetParam().shown) {
        // The value is printed only when this check fails, which is when there is one to read.
        EXPECT_FALSE(value.has_value()) << *value;
        return;
    }
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(Calc::format(*value), QString::fromUtf8(GetParam().shown));
}

// Whole results are shown without decimals and others with two, so 1/3 gives 0.33. The pound sign
// and the thousands comma are ignored, and x or × multiplies. Subtraction and division go from
// left to right: 2-3-4 is -5 and 8/2/2 is 2. Dividing by zero, an open bracket or a point without
// digits after it gives no value, while .5 is fine.
INSTANTIATE_TEST_SUITE_P(
    Table, CalcCases,
    ::testing::Values(CalcCase{"2*16.00 + 3.95", "35.95"}, CalcCase{"£4.50 x 3", "13.50"},
                      CalcCase{"1,000/4", "250"}, CalcCase{"-(2+3)", "-5"}, CalcCase{"1/3", "0.33"},
                      CalcCase{"2 × 1.25", "2.50"}, CalcCase{".5+.5", "1"}, CalcCase{"2-3-4", "-5"},
                      CalcCase{"8/2/2", "2"}, CalcCase{"--3", "3"}, CalcCase{"10/0", nullptr},
                      CalcCase{"2^3", nullptr}, CalcCase{"3.2.1", nullptr}, CalcCase{"(1+2", nullptr},
                      CalcCase{"", nullptr}, CalcCase{"2+", nullptr}, CalcCase{"1.", nullptr},
                      CalcCase{"abc", nullptr}));

TEST(ToolErrors, LooksFailed) {
    // Spaces in front are skipped. An HTTP status counts anywhere in the text if it is a failure,
    // so 404 does and 200 does not, and "Errors: none" must not be taken for an error.
    EXPECT_TRUE(ToolErrors::looksFailed("  Error executing tool x: boom"));
    EXPECT_TRUE(ToolErrors::looksFailed("Traceback (most recent call last)"));
    EXPECT_TRUE(ToolErrors::looksFailed("Exception: nope"));
    EXPECT_TRUE(ToolErrors::looksFailed("the call gave HTTP 404 on /orders/9"));
    EXPECT_FALSE(ToolErrors::looksFailed("Errors: none"));
    EXPECT_FALSE(ToolErrors::looksFailed("HTTP 200 on /orders"));
    EXPECT_FALSE(ToolErrors::looksFailed("[{\"id\": 1}]"));
}

struct ExplainCase {
    const char* raw;
    const char* expected;
};

class ExplainCases : public ::testing::TestWithParam<ExplainCase> {};

// The whole text is compared, because the advice after the message depends on the status and is
// part of what the model reads.
TEST_P(ExplainCases, GivesOneSentenceAndAdvice) {
    EXPECT_EQ(ToolErrors::explain(QString::fromUtf8(GetParam().raw)), QString::fromUtf8(GetParam().expected));
}

// The message is taken from the JSON body when there is one; broken JSON is kept as plain text. A
// text that starts with "Not saved:" already explains itself and gets no advice, but after an HTTP
// prefix it does. A status is read from the prefix or from a number in the body, not from the
// string "403". Field errors are joined as name and text, links are removed, and 418, which has no
// advice of its own, gets the general one.
INSTANTIATE_TEST_SUITE_P(
    Table, ExplainCases,
    ::testing::Values(
        ExplainCase{
            "HTTP 404 on GET /orders/9: {\"message\": \"Order not found\"}",
            "Tool error (404): Order not found. Nothing was found with that id. Check the id with a list "
            "tool."},
        ExplainCase{
            "1 validation error\nphone\n  Field required [type=missing]",
            "Tool error: Missing required input: phone. Fix the inputs and try once more, or tell the "
            "user what went wrong."},
        ExplainCase{"Not saved: that table is taken at 19:00",
                    "Tool error: Not saved: that table is taken at 19:00"},
        ExplainCase{
            "HTTP 409 on POST /x: Not saved: clash",
            "Tool error (409): HTTP 409 on POST /x: Not saved: clash. This conflicts with existing data. "
            "Tell the user."},
        ExplainCase{
            "Error executing tool add_item: see https://example.com/docs  for   details",
            "Tool error: see for details. Fix the inputs and try once more, or tell the user what went "
            "wrong."},
        ExplainCase{
            "{\"title\": \"Bad\", \"errors\": {\"name\": [\"too\", \"short\"], \"qty\": 3}, \"status\": 422}",
            "Tool error (422): Bad; name: too short; qty: 3. The inputs were not accepted. Fix them and "
            "try once more."},
        ExplainCase{
            "{\"detail\": \"Forbidden\", \"status\": \"403\"}",
            "Tool error: Forbidden. Fix the inputs and try once more, or tell the user what went wrong."},
        ExplainCase{
            "HTTP 503 on GET /x {oops",
            "Tool error (503): HTTP 503 on GET /x {oops. The server could not handle this request (often a "
            "wrong id or value). Check the inputs; if they are right, tell the user the server had a "
            "problem."},
        ExplainCase{"HTTP 401 on GET /me: {\"error\": \"denied\"}",
                    "Tool error (401): denied. Your account is not allowed to do this. Tell the user."},
        ExplainCase{
            "HTTP 429 on GET /me",
            "Tool error (429): HTTP 429 on GET /me. The server is busy. Tell the user to try again shortly."},
        ExplainCase{
            "HTTP 418 on GET /tea",
            "Tool error (418): HTTP 418 on GET /tea. Fix the inputs and try once more, or tell the user "
            "what went wrong."}));

TEST(ToolErrors, LongMessagesAreCutBeforeTheAdvice) {
    // Of 2000 letters 300 are kept. The cut is made on the message alone, so the advice behind it
    // stays whole however long the error is.
    const QString text = ToolErrors::explain(QString(2000, u'a'));
    EXPECT_EQ(text,
              QStringLiteral("Tool error: ") + QString(300, u'a') +
                  QStringLiteral("…. Fix the inputs and try once more, or tell the user what went wrong."));
}

} // namespace
} // namespace harlune
