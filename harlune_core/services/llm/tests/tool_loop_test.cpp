/*
 * Checks how ToolLoop turns a chat, bound tools and a model target into requests, tool calls and
 * result texts. A typical test scripts the model by filling `model->rounds` with tool calls, sets
 * answers on `backend`, calls `run` and then reads what was recorded: offered names, outcome
 * texts, nudges and events. That record belongs to the fixture and adds up when one test runs the
 * loop twice, so a second run first clears what it compares. Table tests feed rows through the
 * same path, while the dispatch test builds its own loop from stub providers.
 */
#include "harlune_core/services/llm/tests/tool_loop_fixture.h"

#include "harlune_core/services/llm/builtin_tools.h"

namespace harlune::testing {
namespace {

// At 91 characters, and with "each" in it, this counts as a multi-step question. The tests that
// call `update_plan` or `delegate` ask it, because those two tools are offered for such questions
// and not for "hi".
const QString longQuestion = QStringLiteral(
    "Please compare the orders of each shop this week and then write a short report for the team");

// Names are made by adding to the letter a, so 26 is the highest count that stays within tool_a to
// tool_z. The tools are read-only and share no word with the questions asked here, so a pick by
// question passes them over.
ToolBindings numbered(int count) {
    ToolBindings tools;
    for (int n = 0; n < count; ++n)
        tools.push_back(tool(QStringLiteral("tool_%1").arg(QChar(u'a' + n)), true));
    return tools;
}

TEST_F(ToolLoopTest, RulesNoteJoinsTheFirstSystemMessageOrGoesFirst) {
    // Without a system message in the chat, the rules get a new one in front and the user message
    // moves from index 0 to 1 unchanged.
    std::vector<ChatMessage> plain = {ChatMessage("user", "hi")};
    const std::vector<ChatMessage> noSystem = loop.prepare(plain);
    ASSERT_EQ(noSystem.size(), 2u);
    EXPECT_EQ(noSystem[0].role(), "system");
    EXPECT_TRUE(
        noSystem[0].content().startsWith("Today is Tuesday 2026-06-16. Tool rules: for a specific fact"));
    EXPECT_TRUE(noSystem[0].content().endsWith("If a tool fails, fix the input and retry once."));
    EXPECT_EQ(noSystem[1], plain[0]);

    // Here the first system message sits at index 1. The rules are added to its text after a blank
    // line and it keeps its place, so the count stays 3 and the second system message is left
    // alone.
    std::vector<ChatMessage> late = {ChatMessage("user", "a"), ChatMessage("system", "Be kind.", {"aW1n"}),
                                     ChatMessage("system", "Second.")};
    const std::vector<ChatMessage> kept = loop.prepare(late);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0], late[0]);
    EXPECT_TRUE(kept[1].content().startsWith("Be kind.\n\nToday is Tuesday 2026-06-16. Tool rules:"));
    // The joined message comes out without the image that was given with it.
    EXPECT_TRUE(kept[1].images().isEmpty());
    EXPECT_EQ(kept[2], late[2]);
}

TEST_F(ToolLoopTest, QuestionIsCutOutOfNotes) {
    // The question runs from after the marker to before the closing system note, with the blank
    // lines around it trimmed.
    EXPECT_EQ(ToolLoop::question("notes\n\nQuestion: how many?\n\n(System note: be brief)"), "how many?");
    // The first marker decides. A later one is taken as part of the question, so a user who types
    // "Question:" loses nothing.
    EXPECT_EQ(ToolLoop::question("a\n\nQuestion: b\n\nQuestion: c"), "b\n\nQuestion: c");
    EXPECT_EQ(ToolLoop::question("plain"), "plain");
}

TEST_F(ToolLoopTest, OllamaContextLadder) {
    // The first argument picks a step of 8192, 16384 or 32768 and the second is a ceiling. 43010
    // still gets 16384, one more moves up to 32768, and 300000 stays there. In the last check the
    // ceiling of 4096 wins even over the lowest step.
    EXPECT_EQ(ToolLoop::numCtx(100, 32768), 8192);
    EXPECT_EQ(ToolLoop::numCtx(43010, 32768), 16384);
    EXPECT_EQ(ToolLoop::numCtx(43011, 32768), 32768);
    EXPECT_EQ(ToolLoop::numCtx(300000, 32768), 32768);
    EXPECT_EQ(ToolLoop::numCtx(100, 4096), 4096);
}

// One row of the offer table: the inputs of a run, and in `offered` the exact names in the exact
// order that the model should see.
struct OfferCase {
    const char* name;
    int tools;
    bool cloud;
    bool always;
    bool builtins;
    QString question;
    QStringList offered;
};

// WithParamInterface is mixed in, not TestWithParam, because ToolLoopTest already brings in
// ::testing::Test and a second copy of that base would be ambiguous.
class OfferCases : public ToolLoopTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(OfferCases, OfferedListFollowsTargetToolsAndQuestion) {
    const OfferCase& c = GetParam();
    ToolBindings tools = numbered(c.tools);
    ToolRunOptions options;
    options.builtins = c.builtins;
    // One of these two tools is not among the given ones. The expected list has tool_c alone, so
    // `always` can narrow the offer but can't add a tool that was not given. `at(2)` needs a row
    // with at least three tools.
    if (c.always)
        options.always = {tools.at(2), tool("not_given", true)};
    ModelTarget target = c.cloud ? ModelTarget(CloudTarget{}) : ModelTarget(LocalTarget{});
    EXPECT_EQ(run(c.question, tools, options, target), "All done.");
    // No tool calls are scripted, so one request is expected. Stopping on another count keeps the
    // index below in range.
    ASSERT_EQ(model->offered.size(), 1u);
    EXPECT_EQ(model->offered[0], c.offered);
}

// Builds the expected offer in the loop's own order: calculate, then find_tools if the list was
// shortened, then the numbered tools from tool_a on.
QStringList first(int n, bool withFind) {
    QStringList names = {"calculate"};
    if (withFind)
        names << "find_tools";
    for (int i = 0; i < n; ++i)
        names << QStringLiteral("tool_%1").arg(QChar(u'a' + i));
    return names;
}

// Six local tools fit as they are, while a seventh switches to picking by question; "hi" matches
// nothing, so find_tools is the way to the rest. The cloud row with 26 tools shows the first
// twelve plus find_tools. A long question adds the planning tools after the given ones, even with
// builtins off, but not when there are no tools at all or when `always` narrows the offer.
INSTANTIATE_TEST_SUITE_P(
    Table, OfferCases,
    ::testing::Values(
        OfferCase{"NoTools", 0, true, false, true, longQuestion, {"calculate"}},
        OfferCase{"NoToolsNoBuiltins", 0, false, false, false, "hi", {}},
        OfferCase{"SixLocal", 6, false, false, true, "hi", first(6, false)},
        OfferCase{"SevenLocalNothingMatches", 7, false, false, true, "hi", {"calculate", "find_tools"}},
        OfferCase{"ThirtyCloud", 26, true, false, true, "hi", first(12, true)},
        OfferCase{"AlwaysOnly", 26, true, true, true, longQuestion, {"calculate", "find_tools", "tool_c"}},
        OfferCase{"MultiStep",
                  3,
                  true,
                  false,
                  false,
                  longQuestion,
                  {"tool_a", "tool_b", "tool_c", "update_plan", "delegate"}}),
    [](const auto& row) { return std::string(row.param.name); });

// Eight tools are too many for a local model, so the question decides. The order follows the
// score: count_orders gains from "How many", list_orders has just the read-only bonus over
// add_order, and the numbered tools drop out.
TEST_F(ToolLoopTest, SelectionPicksByQuestionOnSmallModels) {
    ToolBindings tools = numbered(5);
    tools.push_back(tool("list_orders", true));
    tools.push_back(tool("count_orders", true));
    tools.push_back(tool("add_order", false));
    run("How many orders came in today?", tools, {}, LocalTarget{});
    EXPECT_EQ(model->offered[0],
              QStringList({"calculate", "find_tools", "count_orders", "list_orders", "add_order"}));
}

TEST_F(ToolLoopTest, PreferredToolsFillAtMostHalfTheSelection) {
    ToolBindings tools = numbered(10);
    tools.push_back(tool("list_orders", true));
    ToolRunOptions options;
    // The offer follows the order of this list, so tool_e comes before tool_b. The stranger is
    // skipped without using up a place, and after tool_e, tool_b and tool_c the half of six is
    // full. tool_d is therefore left out and list_orders still gets in by the question.
    options.preferred = {tools[4], tool("stranger", true), tools[1], tools[2], tools[3]};
    run("list orders", tools, options, LocalTarget{});
    EXPECT_EQ(model->offered[0],
              QStringList({"calculate", "find_tools", "tool_e", "tool_b", "tool_c", "list_orders"}));
}

TEST_F(ToolLoopTest, StickyNamesStayFirstAndAreRefilled) {
    ToolBindings tools = numbered(20);
    tools.push_back(tool("list_orders", true));
    // Shared with the loop, which reads the names before the offer and writes them back
    // afterwards. Known names keep their order at the front, "gone" is dropped because no given
    // tool has it, and the newly picked list_orders goes to the end for the next reply.
    auto sticky = std::make_shared<QStringList>(QStringList{"tool_e", "gone", "tool_b"});
    ToolRunOptions options;
    options.sticky = sticky;
    run("list orders", tools, options, LocalTarget{});
    EXPECT_EQ(model->offered[0], QStringList({"calculate", "find_tools", "tool_e", "tool_b", "list_orders"}));
    EXPECT_EQ(*sticky, QStringList({"tool_e", "tool_b", "list_orders"}));
}

// `budget` is the greatest length, in QString characters, that a tool result may have when it
// reaches this target.
struct BudgetCase {
    const char* name;
    ModelTarget target;
    int budget;
};

class BudgetCases : public ToolLoopTest, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(BudgetCases, ToolResultsAreCutToTheTargetsBudget) {
    // 60000 characters are more than the largest budget in the table, 40000, so a result has to be
    // cut in each row.
    backend->answers.insert("look", ToolOutcome{QString(60000, u'a'), false});
    model->rounds = {{{"look", Json::object()}}};
    run("look", {tool("look", true)}, {}, GetParam().target);
    // The upper check keeps the result inside the budget and the lower one catches a cut that
    // throws away too much: for 7000 the length must be 6701 to 7000. `at` throws if no outcome
    // was recorded, where an index would read past the end.
    const qsizetype size = model->outcomes.at(0).text.size();
    EXPECT_LE(size, GetParam().budget);
    EXPECT_GT(size, GetParam().budget - 300);
}

OpenAiTarget serverWith(int maxCtx) {
    OpenAiTarget target;
    target.server.maxCtx = maxCtx;
    return target;
}

LocalTarget localWith(int contextSize) {
    LocalTarget target;
    target.contextSize = contextSize;
    return target;
}

// The budget depends on the kind of target as well as its context. Both kinds get 7000 at 8192,
// and 14000 is expected for a server with 16384 and for a local model with 32768.
INSTANTIATE_TEST_SUITE_P(Table, BudgetCases,
                         ::testing::Values(BudgetCase{"Cloud", CloudTarget{}, 40000},
                                           BudgetCase{"SmallServer", serverWith(8192), 7000},
                                           BudgetCase{"LargeServer", serverWith(16384), 14000},
                                           BudgetCase{"SmallLocal", localWith(8192), 7000},
                                           BudgetCase{"LargeLocal", localWith(32768), 14000}),
                         [](const auto& row) { return std::string(row.param.name); });

// The name is taken by value so that it lives in the coroutine's frame. A reference could outlive
// a temporary such as "openai " + config.model.
QCoro::Task<QString> named(QString name) {
    co_return name;
}

// Each stub answers with its own name, so the reply tells which loop was chosen. The Google loop
// is left unset on purpose for the last check.
TEST(ToolLoopDispatch, EachTargetGoesToItsProviderLoop) {
    ProviderLoops loops;
    loops.local = [](ProviderLoopContext, LocalTarget) { return named("local"); };
    loops.openAiCompat = [](ProviderLoopContext, OpenAiServer) { return named("compat"); };
    loops.openAi = [](ProviderLoopContext, CloudConfig config) { return named("openai " + config.model); };
    loops.anthropic = [](ProviderLoopContext, CloudConfig) { return named("anthropic"); };
    platform::http::HttpClient http;
    ToolLoop loop(http, loops);
    // Runs the task to its end and returns the reply. The callbacks stay default-made because the
    // stubs answer without calling a tool.
    auto reply = [&loop](ModelTarget target) {
        ToolLoop::Approve approve;
        ToolLoop::Call call;
        return platform::testing::runTask(
            loop.run(approve, {ChatMessage("user", "hi")}, call, std::move(target), {}));
    };
    // The model name is set so that the "openai m" replies also prove that the config reaches the
    // provider loop.
    auto cloud = [](CloudProvider provider) {
        CloudTarget target;
        target.config.provider = provider;
        target.config.model = "m";
        return target;
    };
    EXPECT_EQ(reply(LocalTarget{}), "local");
    EXPECT_EQ(reply(OpenAiTarget{}), "compat");
    EXPECT_EQ(reply(cloud(CloudProvider::openai)), "openai m");
    // Azure shares the OpenAI loop; there is no separate entry for it.
    EXPECT_EQ(reply(cloud(CloudProvider::azure)), "openai m");
    EXPECT_EQ(reply(cloud(CloudProvider::anthropic)), "anthropic");
    // A loop the engine did not install fails the reply with a sentence.
    EXPECT_THROW(reply(cloud(CloudProvider::google)), platform::UserError);
}

// Warming up has nothing to do on a cloud target, so the run ends with an empty reply before a
// request is made.
TEST_F(ToolLoopTest, WarmOnlyOnACloudTargetSendsNothing) {
    ToolRunOptions options;
    options.warmOnly = true;
    EXPECT_EQ(run("hi", numbered(3), options), "");
    EXPECT_EQ(model->requests, 0);
}

TEST_F(ToolLoopTest, UnknownAndGuessedTools) {
    ToolBindings tools = numbered(26);
    tools.push_back(tool("secret_tool", true));
    // The first name belongs to no tool and the second to a bound tool that was not on offer. A
    // guess that hits a real tool is run, while an unknown name just gets a text that points to
    // find_tools.
    model->rounds = {{{"nope", Json::object()}, {"secret_tool", Json::object()}}, {}};
    run(longQuestion, tools);
    ASSERT_EQ(model->outcomes.size(), 2u);
    EXPECT_EQ(model->outcomes[0].text, "Unknown tool nope. Use find_tools to search.");
    EXPECT_TRUE(model->outcomes[0].isError);
    EXPECT_EQ(model->outcomes[1].text, "ok");
    EXPECT_FALSE(model->outcomes[1].isError);
    // The unknown name leaves an outcome for the model but no event, so the single event belongs
    // to secret_tool.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].binding->fnName, "secret_tool");
    // Offered from the next request on, before the planning tools.
    EXPECT_FALSE(model->offered[0].contains("secret_tool"));
    const QStringList next = model->offered[1];
    // Compared from the end, so the check doesn't depend on how many other tools come before these
    // three.
    EXPECT_EQ(next.mid(next.size() - 3), QStringList({"secret_tool", "update_plan", "delegate"}));
}

TEST_F(ToolLoopTest, RefusedInputsGetOneRetryReminder) {
    // The property's description comes back in brackets in the refusal, which tells the model the
    // format to use.
    const Json schema = Json::parse(R"({"type": "object", "properties": {"date": {"type": "string",
        "description": "YYYY-MM-DD"}}, "required": ["date"]})");
    model->rounds = {{{"add_booking", Json::object()}}};
    run("book", {tool("add_booking", false, schema)});
    EXPECT_EQ(model->outcomes[0].text,
              "The tool was not called because of its inputs: Missing required input `date` (YYYY-MM-DD).");
    EXPECT_TRUE(model->outcomes[0].isError);
    // The check of the inputs comes before the call, so a refused call never reaches the backend.
    // It still gives an event, with `denied` false, since that flag is for refusals by the user.
    EXPECT_TRUE(backend->called.empty());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].ok);
    EXPECT_FALSE(events[0].denied);
    // The scripted model does not try again, yet it is reminded just once and its next answer is
    // accepted.
    EXPECT_EQ(model->nudges,
              QStringList({"You now have what you need. Call add_booking again with the correct id "
                           "or inputs, then answer my question."}));
}

TEST_F(ToolLoopTest, PassingChecksClearsTheRetryReminder) {
    const Json schema = Json::parse(R"({"type": "object", "properties": {"date": {"type": "string"}},
        "required": ["date"]})");
    // Both calls are in one round. The first is refused and sets up the reminder; the second
    // passes the checks and clears it before the model gives its answer, so no nudge is sent.
    model->rounds = {{{"add_booking", Json::object()}, {"add_booking", Json{{"date", "2026-07-01"}}}}};
    run("book", {tool("add_booking", false, schema)});
    EXPECT_TRUE(model->nudges.isEmpty());
    ASSERT_EQ(backend->called.size(), 1u);
    EXPECT_EQ(backend->called[0].second, Json({{"date", "2026-07-01"}}));
}

// `answer` is what the backend replies if it is asked for approval, `asked` and `called` are the
// steps that should happen, and `text` is what the model reads.
struct ApprovalCase {
    const char* name;
    bool readOnly;
    bool autoApprove;
    const char* answer;
    bool asked;
    bool called;
    const char* text;
};

class ApprovalCases : public ToolLoopTest, public ::testing::WithParamInterface<ApprovalCase> {};

TEST_P(ApprovalCases, OnlyDataChangingToolsAskAndRefusalsBecomeTexts) {
    const ApprovalCase& c = GetParam();
    backend->approval.insert("act", c.answer);
    model->rounds = {{{"act", Json::object()}}};
    std::vector<ToolBindingPtr> started;
    ToolRunOptions options;
    options.onToolStart = [&started](const ToolBindingPtr& binding) { started.push_back(binding); };
    run("do it", {tool("act", c.readOnly, Json::object(), c.autoApprove)}, options);
    EXPECT_EQ(backend->approvalsAsked.size(), c.asked ? 1 : 0);
    EXPECT_EQ(backend->called.size(), c.called ? 1u : 0u);
    // The start callback runs once in each row, also for an action that is then declined.
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(model->outcomes[0].text, QString::fromUtf8(c.text));
    EXPECT_EQ(model->outcomes[0].isError, !c.called);
    ASSERT_EQ(events.size(), 1u);
    // Comparing `denied` with `!called` works because the refusals in this table all come from the
    // approval step, not from the input check.
    EXPECT_EQ(events[0].denied, !c.called);
    EXPECT_EQ(events[0].ok, c.called);
}

// The first two rows answer "no" and still expect the call, so they would fail if approval were
// asked for. "no" and "notyet" both count as denied but give different texts: the second sends the
// model back to the owner with a question and lets it call again after a yes.
INSTANTIATE_TEST_SUITE_P(
    Table, ApprovalCases,
    ::testing::Values(
        ApprovalCase{"ReadOnly", true, false, "no", false, true, "ok"},
        ApprovalCase{"AutoApproved", false, true, "no", false, true, "ok"},
        ApprovalCase{"Allowed", false, false, "yes", true, true, "ok"},
        ApprovalCase{"Declined", false, false, "no", true, false, "The user declined this action."},
        ApprovalCase{
            "NotYet", false, false, "notyet", true, false,
            "Not done yet: this can't easily be undone. Ask the owner in one short question exactly what "
            "you will do (e.g. \"Shall I delete order 12?\"), and call this again only after they say "
            "yes."}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ToolLoopTest, CancelledPassesThroughFromApprovalAndCall) {
    // Cancelling at the approval step ends the whole run with the exception and the tool is not
    // called.
    backend->approval.insert("act", "cancel");
    model->rounds = {{{"act", Json::object()}}};
    EXPECT_THROW(run("do it", {tool("act", false)}), Cancelled);
    EXPECT_TRUE(backend->called.empty());

    // Now the cancel comes from the call itself. `called` is still empty from the first half, so a
    // count of 1 shows that the second `look` in the round is not started, and the cancelled call
    // leaves no text for the model.
    backend->cancelOn.insert("look");
    model->outcomes.clear();
    model->rounds = {{{"look", Json::object()}, {"look", Json::object()}}};
    EXPECT_THROW(run("look", {tool("look", true)}), Cancelled);
    EXPECT_EQ(backend->called.size(), 1u);
    EXPECT_TRUE(model->outcomes.empty());
}

// `throws` makes the backend throw in place of giving `answer`, and `isError` is the flag expected
// on the outcome after the loop has judged the text.
struct ResultCase {
    const char* name;
    ToolOutcome answer;
    bool throws;
    const char* text;
    bool isError;
};

class ResultCases : public ToolLoopTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultCases, ToolAnswersBecomeModelTexts) {
    const ResultCase& c = GetParam();
    backend->answers.insert("look", c.answer);
    if (c.throws)
        backend->throwOn.insert("look");
    model->rounds = {{{"look", Json::object()}}};
    run("look", {tool("look", true)});
    EXPECT_EQ(model->outcomes[0].text, QString::fromUtf8(c.text));
    EXPECT_EQ(model->outcomes[0].isError, c.isError);
    // The event follows the loop's own judgement, not the flag the tool sent: UnflaggedFailure
    // arrives as a success and must still end with `ok` false.
    EXPECT_EQ(events[0].ok, !c.isError);
}

// Shared by the rows for blank text and for an object whose single value is null. Neither counts
// as an error; the hint is there because a wrong id often looks like this.
const char* noData =
    "The tool returned no data. If you passed an id, it may be wrong: get ids from a list tool first.";

// A flagged error and a text that merely reads like one end in the same form: status, message,
// advice. For the unflagged row the "Error executing tool x:" start is removed and the rest kept.
// An exception is worded the same way, so the model can go on after it.
INSTANTIATE_TEST_SUITE_P(
    Table, ResultCases,
    ::testing::Values(
        ResultCase{"Plain", {"3 orders", false}, false, "3 orders", false},
        ResultCase{"Empty", {"  \n", false}, false, noData, false},
        ResultCase{"NullOnly", {"{ \"order\" : null }", false}, false, noData, false},
        ResultCase{
            "FlaggedError",
            {"HTTP 404 on GET /orders/9: {\"message\": \"Order not found\"}", true},
            false,
            "Tool error (404): Order not found. Nothing was found with that id. Check the id with a list "
            "tool.",
            true},
        ResultCase{
            "UnflaggedFailure",
            {"Error executing tool x: HTTP 404 on /orders/9", false},
            false,
            "Tool error (404): HTTP 404 on /orders/9. Nothing was found with that id. Check the id with a "
            "list tool.",
            true},
        ResultCase{
            "Thrown",
            {},
            true,
            "Tool error (500): HTTP 500 on GET /things: database locked. The server could not handle this "
            "request (often a wrong id or value). Check the inputs; if they are right, tell the user the "
            "server had a problem.",
            true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ToolLoopTest, IdsInResultsAreNamedByOneCachedListLookup) {
    // The orders carry customer ids without names. The loop is expected to call list_customers by
    // itself to learn that c-100 is Ada and c-200 is Bo.
    backend->answers.insert(
        "list_orders",
        {R"([{"id": "o1", "customerId": "c-100"}, {"id": "o2", "customerId": "c-200"}])", false});
    backend->answers.insert("list_customers",
                            {R"([{"id": "c-100", "name": "Ada"}, {"id": "c-200", "name": "Bo"}])", false});
    // list_customers_by can't be used for the lookup because it needs an input, and
    // list_customer_notes is not read-only. Both are given to show that the loop passes them over.
    const Json required = Json::parse(R"({"type": "object", "required": ["q"]})");
    model->rounds = {{{"list_orders", Json::object()}, {"list_orders", Json::object()}}};
    run("orders", {tool("list_orders", true), tool("list_customers", true),
                   tool("list_customers_by", true, required), tool("list_customer_notes", false)});
    int lookups = 0;
    for (const auto& [name, args] : backend->called)
        lookups += name == QLatin1String("list_customers");
    // Two results with the same ids need one lookup; the names in the second outcome come from the
    // cache.
    EXPECT_EQ(lookups, 1);
    ASSERT_EQ(model->outcomes.size(), 2u);
    EXPECT_TRUE(model->outcomes[1].text.contains("Ada")) << model->outcomes[1].text;
    EXPECT_TRUE(model->outcomes[1].text.contains("Bo")) << model->outcomes[1].text;
    // The order is list_orders, the lookup, list_orders. The lookup shows up as an event but not
    // as an outcome, since the model didn't ask for it.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].binding->fnName, "list_customers");
    EXPECT_EQ(events[1].args, Json::object());
}

TEST_F(ToolLoopTest, UnseenIdsAreRefusedAndTheListToolIsOffered) {
    const Json schema =
        Json::parse(R"({"type": "object", "properties": {"customer_id": {"type": "string"}}})");
    ToolBindings tools = numbered(26);
    tools.push_back(tool("get_customer", true, schema));
    tools.push_back(tool("list_customers", true));
    backend->answers.insert("list_customers", {R"([{"id": "c-777", "name": "Ada"}])", false});
    // "John Smith" is refused because no result has shown it as an id. In the next round
    // list_customers returns c-777, and the call right after it in the same round may already use
    // that id.
    model->rounds = {{{"get_customer", Json{{"customer_id", "John Smith"}}}},
                     {{"list_customers", Json::object()}, {"get_customer", Json{{"customer_id", "c-777"}}}}};
    run("customer", tools);
    EXPECT_EQ(
        model->outcomes[0].text,
        "The tool was not called because of its inputs: `customer_id` must be a real customer id from a tool "
        "result (\"John Smith\" was not seen in any result). Call list_customers first to find the id, then "
        "call get_customer again with it.");
    EXPECT_TRUE(model->offered[1].contains("list_customers"));
    // Index 2 is the second get_customer: the refusal is 0 and the list result is 1.
    EXPECT_FALSE(model->outcomes[2].isError) << model->outcomes[2].text;
    EXPECT_EQ(backend->called.back().second, Json({{"customer_id", "c-777"}}));
}

TEST_F(ToolLoopTest, FindToolsOffersWhatItFinds) {
    ToolBindings tools = numbered(8);
    tools.push_back(tool("list_invoices", true));
    // The first query finds a tool, which is on offer from the next request. A blank query finds
    // nothing, and that is a normal answer, not an error.
    model->rounds = {{{"find_tools", Json{{"query", "invoices"}}}, {"find_tools", Json{{"query", ""}}}}, {}};
    run("hello", tools);
    EXPECT_EQ(model->outcomes[0].text, "Now available:\n- list_invoices: Tool list_invoices");
    EXPECT_EQ(model->outcomes[1].text, "No matching tools. Try other words.");
    EXPECT_FALSE(model->outcomes[1].isError);
    EXPECT_TRUE(model->offered[1].contains("list_invoices"));
    // Searching is kept out of the events, unlike calculate and the planning tools.
    EXPECT_TRUE(events.empty());
}

TEST_F(ToolLoopTest, CalculateReportsAndAnswers) {
    // 2*16.00 is 32.00, and 3.95 more gives 35.95. The power sign is not supported, and a call
    // without an expression is handled like an empty one.
    model->rounds = {{{"calculate", Json{{"expression", "2*16.00 + 3.95"}}},
                      {"calculate", Json{{"expression", "2^3"}}},
                      {"calculate", Json::object()}}};
    run("sum", {});
    EXPECT_EQ(model->outcomes[0].text, "2*16.00 + 3.95 = 35.95");
    EXPECT_FALSE(model->outcomes[0].isError);
    EXPECT_EQ(model->outcomes[1].text, "Could not calculate \"2^3\". Use numbers and + - * / ( ) only.");
    EXPECT_TRUE(model->outcomes[1].isError);
    EXPECT_EQ(model->outcomes[2].text, "Could not calculate \"\". Use numbers and + - * / ( ) only.");
    ASSERT_EQ(events.size(), 3u);
    // The event has the bare result, while the model's text repeats the expression in front of it.
    EXPECT_EQ(events[0].result, "35.95");
    EXPECT_EQ(events[1].result, "Could not calculate");
    EXPECT_FALSE(events[1].ok);
}

TEST_F(ToolLoopTest, OpenPlanStepsAreRemindedThreeTimes) {
    // One step is done and two are open, so "Next" names the first open one, Sum totals, and the
    // reminder lists both.
    const Json plan = Json::parse(R"({"steps": [{"step": "Count orders", "status": "done"},
        {"step": "Sum totals", "status": "doing"}, {"step": "Write report", "status": "todo"}]})");
    model->rounds = {{{"update_plan", plan}}};
    run(longQuestion, numbered(2));
    EXPECT_EQ(model->outcomes[0].text, "Plan saved. Next: Sum totals");
    // The model never finishes its plan here. After three reminders the loop stops asking and
    // takes the answer.
    ASSERT_EQ(model->nudges.size(), 3);
    EXPECT_EQ(model->nudges[0],
              "Your plan still has open steps: Sum totals; Write report. Continue with them now, "
              "mark them done with update_plan, then give the final answer.");
    EXPECT_EQ(events[0].args, Json({{"steps", plan["steps"]}}));

    const Json finished = Json::parse(R"({"steps": [{"step": "Count orders", "status": "done"}]})");
    // Both lists still hold the first run. Without clearing, `outcomes[1]` would be the first text
    // of this run, "Plan saved", and the old nudges would fail the last check.
    model->nudges.clear();
    model->outcomes.clear();
    // The second plan replaces the first within the round, so no step is open when the model
    // answers.
    model->rounds = {{{"update_plan", plan}, {"update_plan", finished}}};
    run(longQuestion, numbered(2));
    EXPECT_EQ(model->outcomes[1].text, "Plan complete.");
    EXPECT_TRUE(model->nudges.isEmpty());
}

TEST_F(ToolLoopTest, DelegateRunsAtMostFourHelpersAndForwardsTheirEvents) {
    // The tasks mix the accepted forms: an object with title and instructions, a plain string, and
    // an object with name and task. A string also serves as its own title, cut to 35 characters
    // and an ellipsis when it is long. The fifth and sixth are dropped.
    Json tasks = Json::array();
    tasks.push_back({{"title", "Team A"}, {"instructions", "count parts for team A"}});
    tasks.push_back("count every single part that team B has in stock today please");
    tasks.push_back("short task");
    tasks.push_back({{"name", "Named"}, {"task", "do the named thing"}});
    tasks.push_back("fifth");
    tasks.push_back("sixth");
    // Each helper makes this call once, so four helpers forward four `look` events.
    model->helperCalls = {{"look", Json::object()}};
    model->rounds = {{{"delegate", Json{{"tasks", tasks}}}}};
    run(longQuestion, {tool("look", true)});
    EXPECT_EQ(model->helperRuns, 4);
    EXPECT_EQ(
        model->outcomes[0].text,
        "Helper agents finished:\n\n### Team A\nReport: count parts for team A\n\n"
        "### count every single part that team B…\nReport: count every single part that team B has in "
        "stock today please\n\n### short task\nReport: short task\n\n### Named\nReport: do the named thing");
    int working = 0;
    int forwarded = 0;
    for (const ToolEvent& event : events) {
        // This compares pointers, so it relies on delegateTool handing out the same binding each
        // time. The state is checked too, because a helper also sends a "done" event.
        if (event.binding == BuiltinTools::delegateTool() && event.args["state"] == "working")
            ++working;
        if (event.binding->fnName == "look") {
            // `_agent` in the arguments sets a helper's event apart from a call by the main reply.
            EXPECT_TRUE(event.args.contains("_agent"));
            ++forwarded;
        }
    }
    EXPECT_EQ(working, 4);
    EXPECT_EQ(forwarded, 4);
}

TEST_F(ToolLoopTest, AFailedHelperBecomesItsText) {
    model->helperFailure = "The model server went away.";
    model->rounds = {{{"delegate", Json{{"tasks", Json::array({"count things"})}}}}};
    run(longQuestion, {tool("look", true)});
    EXPECT_EQ(model->outcomes[0].text,
              "Helper agents finished:\n\n### count things\nFailed: The model server went away.");
    // The failure goes into the helper's section of the report and the delegate call itself still
    // succeeds, so other helpers' reports would not be lost. The failure shows on the "done" event
    // instead.
    EXPECT_FALSE(model->outcomes[0].isError);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].args["state"], "done");
    EXPECT_EQ(events[1].args["agent"], "count things");
    EXPECT_FALSE(events[1].ok);
}

TEST_F(ToolLoopTest, HelpersCannotNestBeyondTheDepthLimit) {
    // Each helper tries to delegate again, so without a limit this would never end.
    model->helperCalls = {{"delegate", Json{{"tasks", Json::array({"again"})}}}};
    model->rounds = {{{"delegate", Json{{"tasks", Json::array({"first"})}}}}};
    run(longQuestion, {tool("look", true)});
    // The main reply's helper (depth 1) may delegate once more; its helper (depth 2) is refused.
    EXPECT_EQ(model->helperRuns, 2);
    ASSERT_FALSE(model->helperOutcomes.empty());
    // The innermost call finishes first, so the front entry is the refusal at depth 2.
    EXPECT_EQ(
        model->helperOutcomes.front().text,
        "Helper agents can't hand work on to more helpers. Do this part yourself with the other tools.");
    EXPECT_TRUE(model->helperOutcomes.front().isError);
}

TEST_F(ToolLoopTest, CancelledInsideAHelperEndsTheReply) {
    backend->cancelOn.insert("look");
    model->helperCalls = {{"look", Json::object()}};
    model->rounds = {{{"delegate", Json{{"tasks", Json::array({"one", "two"})}}}}};
    // Cancelling is not turned into a "Failed:" section like other helper failures; it goes up
    // through the delegate call and ends the main reply.
    EXPECT_THROW(run(longQuestion, {tool("look", true)}), Cancelled);
    // Both helpers got as far as their own call, so the cancel in one didn't keep the other from
    // starting.
    EXPECT_EQ(backend->called.size(), 2u);
}

TEST_F(ToolLoopTest, UnreadableBuiltinArgumentsAreRefused) {
    // A string where a list is needed and a number where steps are needed are both refused before
    // a helper starts.
    model->rounds = {{{"delegate", Json{{"tasks", "not a list"}}}, {"update_plan", Json{{"steps", 3}}}}};
    run(longQuestion, {tool("look", true)});
    EXPECT_TRUE(model->outcomes[0].isError);
    EXPECT_TRUE(model->outcomes[1].isError);
    EXPECT_EQ(model->helperRuns, 0);
}

} // namespace
} // namespace harlune::testing
