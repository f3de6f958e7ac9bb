/*
 * Runs whole turns through TurnRunner against a scripted model and judges them mainly by the
 * requests that the model received. A test queues the replies, sets hooks on the runner or options
 * on the turn, calls run, which blocks until the turn ends, and then reads model.seen() in the
 * order of the requests. The tests cover which tools are offered, how a turn is cancelled, tool
 * execution and logging, invitations, ranking, warm-up and the keys for saves. The InviteCheck
 * tests at the end need no fixture and check its text rules directly.
 */
#include "harlune_core/services/llm/cancelled.h"
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/engine/invite_check.h"
#include "harlune_engine/engine/tests/turn_fixture.h"
#include "harlune_engine/engine/turn_runner.h"
#include "harlune_engine/testing/model_peer.h"

#include <QDir>

namespace harlune::testing {
namespace {

// The default approval for run, so tools are not held back unless a test passes its own.
QCoro::Task<bool> allow(ToolBindingPtr, Json) {
    co_return true;
}

// Keeps the order of the request, because the order of the tools is part of what is tested. A
// request without "tools" gives an empty list.
QStringList declared(const HttpPeer::Seen& request) {
    QStringList names;
    for (const Json& tool : request.json().value("tools", Json::array()))
        names.append(platform::stringOf(tool["function"]["name"]));
    return names;
}

// The name is what the model will see, exactly as given. Server tools carry their server's label
// in front, as in everything__echo, so a test can use this to create a clash on purpose.
ToolBindingPtr namedTool(qint64 server, const QString& label, const QString& name) {
    return makeBinding(server, label,
                       McpTool::make(name, QStringLiteral("App tool"), Json::object(), false, false), name);
}

class TurnRunnerTest : public TurnServicesTest {
protected:
    // Blocks until the turn is over and lets an exception such as Cancelled through to the test. A
    // turn that uses a node server needs the long limit.
    QString run(std::vector<ChatMessage> messages, QSet<QString> scopes, TurnOptions options = {},
                ToolLoop::Approve approve = allow) {
        return runTask(
            runner.runTurn(std::move(messages), std::move(approve), std::move(scopes), std::move(options)),
            std::chrono::seconds(60));
    }
    // Takes the first message to be the system one. A request number that was never reached throws
    // from at() instead of reading past the end.
    QString systemOf(std::size_t request) const {
        return platform::stringOf(model.seen().at(request).json()["messages"][0]["content"]);
    }

    // Declared before the runner, which is built from it; the services in the base class are ready
    // earlier still.
    CallMemory memory;
    TurnRunner runner{TurnServices{*db, mcp, knowledge, ai, loop, memory, clock}};
};

// MCP tools come first, then the apps' tools that no MCP tool already names, then the abilities; an
// owner's reply may be 1500 tokens long.
TEST_F(TurnRunnerTest, ToolsComeFromMcpServersThenAppsThenAbilities) {
    // Created up front because the file server is started with this folder as its argument.
    const QString files = dir.filePath(QStringLiteral("files"));
    ASSERT_TRUE(QDir().mkpath(files));
    addNodeServer(QStringLiteral("Everything"), QStringLiteral("server-everything"));
    addNodeServer(QStringLiteral("Files"), QStringLiteral("server-filesystem"), {files},
                  QStringLiteral("me"));
    // Narrows two servers with many tools to one tool each, so the expected list stays short and
    // does not depend on what else the packages offer.
    runner.hooks().callerMayUseTool = [](const McpServer&, const QString& tool,
                                         const std::optional<QString>&) {
        return tool == QStringLiteral("echo") || tool == QStringLiteral("list_allowed_directories");
    };
    // The first app tool has the very name of a server tool and must be dropped in favour of it;
    // the second is new and must stay.
    runner.hooks().customerAppTools = [](QSet<QString>, std::optional<QString>) -> QCoro::Task<ToolBindings> {
        co_return ToolBindings{namedTool(90, QStringLiteral("Pizza"), QStringLiteral("everything__echo")),
                               namedTool(90, QStringLiteral("Pizza"), QStringLiteral("add_booking"))};
    };
    model.then(modelSays({QStringLiteral("Done.")}));
    TurnOptions options;
    // Both abilities are asked for, yet the expected list has take_message and no book: with the
    // app's add_booking on offer, the general booking ability is left out.
    options.abilities = {QStringLiteral("booking"), QStringLiteral("message")};
    EXPECT_EQ(run({msg("user", QStringLiteral("Help me"))}, ownerScopes(), options), QStringLiteral("Done."));
    ASSERT_EQ(model.seen().size(), 1u);
    // The calculate tool leads the list although the test sets up nothing for it.
    EXPECT_EQ(declared(model.seen()[0]),
              (QStringList{"calculate", "everything__echo", "files__list_allowed_directories", "add_booking",
                           "take_message"}));
    EXPECT_EQ(model.seen()[0].json()["max_tokens"], 1500);
}

// A caller's reply is held to 1000 tokens, and every turn offers the caller the app's tools and the
// abilities, not the MCP tools of its own choosing.
TEST_F(TurnRunnerTest, CallerTurnsOfferTheirAppsToolsAndStopAtAThousandTokens) {
    // The two apps differ in their secrets' app numbers, 1 and 2, which lets the second half of
    // the test check that naming one app leaves the other's tools out.
    addServer(QStringLiteral("Pizza Place"), {QStringLiteral("add_order"), QStringLiteral("list_menu_items")},
              QStringLiteral("all"), appSecret(1, "customers"));
    addServer(QStringLiteral("Bistro"), {QStringLiteral("add_booking"), QStringLiteral("check_tables")},
              QStringLiteral("all"), appSecret(2, "customers"));
    // Passes the request on to the runner's own context, so the app tools come from the rows
    // stored above and follow its rules for scope and caller.
    runner.hooks().customerAppTools = [this](QSet<QString> scopes,
                                             std::optional<QString> number) -> QCoro::Task<ToolBindings> {
        co_return runner.context().mcpToolsFor(scopes, number);
    };
    TurnOptions options;
    // The number makes this a caller's turn; it is handed on to the hook together with the scopes.
    options.callerNumber = QStringLiteral("+447700900123");
    options.abilities = {QStringLiteral("message"), QStringLiteral("booking")};

    // Not tied to an app and naming none: no app tools, every ability.
    model.then(modelSays({QStringLiteral("Hello!")}));
    // "hello" names neither app, so no app's tools are declared and the booking ability is offered
    // as a general way to book.
    run({msg("user", QStringLiteral("hello"))}, callerScopes(), options);
    EXPECT_EQ(declared(model.seen()[0]), (QStringList{"calculate", "take_message", "book"}));
    EXPECT_EQ(model.seen()[0].json()["max_tokens"], 1000);

    // Naming one app: that app's tools, and only the message ability beside them.
    model.then(modelSays({QStringLiteral("Sure.")}));
    // The app is recognised by its name in the newest question; the first message and the
    // assistant's greeting do not mention it. Its label becomes the prefix pizza_place__ in the
    // tool names.
    run({msg("user", QStringLiteral("hello")), msg("assistant", QStringLiteral("Hi")),
         msg("user", QStringLiteral("Is Pizza Place open?"))},
        callerScopes(), options);
    EXPECT_EQ(declared(model.seen()[1]), (QStringList{"calculate", "pizza_place__add_order",
                                                      "pizza_place__list_menu_items", "take_message"}));
}

TEST_F(TurnRunnerTest, CancellingBetweenPiecesEndsTheTurnWithoutAReply) {
    // Three pieces are on offer, but cancelled turns true as soon as the first has been passed to
    // onText, so exactly one arrives.
    model.then(modelSays({QStringLiteral("One"), QStringLiteral(" two"), QStringLiteral(" three")}));
    auto pieces = std::make_shared<QStringList>();
    TurnOptions options;
    options.onText = [pieces](const QString& piece) { pieces->append(piece); };
    options.cancelled = [pieces] { return !pieces->isEmpty(); };
    // The turn ends by throwing and not by returning "One" as a short reply, so a caller of
    // runTurn has to handle Cancelled even after text has gone out.
    EXPECT_THROW(run({msg("user", QStringLiteral("Count"))}, ownerScopes(), options), Cancelled);
    EXPECT_EQ(pieces->size(), 1);
}

TEST_F(TurnRunnerTest, CancellingBeforeAToolCallKeepsTheToolFromRunning) {
    const qint64 everything =
        addNodeServer(QStringLiteral("Everything"), QStringLiteral("server-everything"));
    (void)everything;
    // One reply is queued, the tool call. If the tool ran, the loop would go back to the model
    // with its result and the count of requests below would be two.
    model.then(modelCalls(QStringLiteral("everything__echo"), Json{{"message", "hi"}}));
    auto started = std::make_shared<bool>(false);
    auto events = std::make_shared<int>(0);
    TurnOptions options;
    // Raising the flag here puts the cancellation between the start notice and the execution, the
    // last point at which the tool can still be held back.
    options.onToolStart = [started](const ToolBindingPtr&) { *started = true; };
    options.cancelled = [started] { return *started; };
    options.onEvent = [events](const ToolEvent&) { ++*events; };
    EXPECT_THROW(run({msg("user", QStringLiteral("Echo hi"))}, ownerScopes(), options), Cancelled);
    EXPECT_TRUE(*started);
    // An event would carry the tool's result, so zero events together with a start notice means
    // that the tool was announced but never finished.
    EXPECT_EQ(*events, 0);
    EXPECT_EQ(model.seen().size(), 1u);
}

// A real tool call through the turn's executor reaches the MCP server and its answer the model; the
// activity log names it.
TEST_F(TurnRunnerTest, ToolCallsRunOnTheirServerAndAreLogged) {
    addNodeServer(QStringLiteral("Everything"), QStringLiteral("server-everything"));
    // Two replies for one turn: the first asks for the tool, the second is the answer once the
    // tool's result is in the conversation.
    model.then(modelCalls(QStringLiteral("everything__echo"), Json{{"message", "marmalade"}}));
    model.then(modelSays({QStringLiteral("It said marmalade.")}));
    auto logged = std::make_shared<QStringList>();
    // The list is held by a shared pointer, so the hook and the test see the same lines without
    // the hook referring to the test's local variables.
    runner.hooks().log = [logged](QString what) -> QCoro::Task<void> {
        logged->append(what);
        co_return;
    };
    auto facts = std::make_shared<QStringList>();
    TurnOptions options;
    options.onFacts = [facts](const QString& text) { facts->append(text); };
    // Lines remembered from earlier actions; they are expected at the very end of the facts.
    options.earlier = {QStringLiteral("list_orders: none")};
    EXPECT_EQ(run({msg("system", QStringLiteral("Be brief.")), msg("user", QStringLiteral("Echo marmalade"))},
                  ownerScopes(), options),
              QStringLiteral("It said marmalade."));
    ASSERT_EQ(model.seen().size(), 2u);
    // "Echo: " is added by the server, and the text is looked for with it, so a match proves that
    // the server answered; the word alone is in the question too.
    EXPECT_NE(model.seen()[1].json()["messages"].dump().find("Echo: marmalade"), std::string::npos);
    // The log line shows the server's name as stored and the tool's bare name, not the prefixed
    // one used by the model.
    EXPECT_EQ(*logged, QStringList{QStringLiteral("AI used Everything \u203a echo")});
    // The facts are handed over once per turn, not once per request: there were two requests here.
    // They begin with the system text and the reference notes.
    ASSERT_EQ(facts->size(), 1);
    EXPECT_TRUE(facts->first().startsWith(QStringLiteral("Be brief.\nReference notes")));
    EXPECT_TRUE(facts->first().endsWith(QStringLiteral("list_orders: none")));
}

TEST_F(TurnRunnerTest, AnInvitationToAnAddressNobodyGaveIsRefusedAndAskedFor) {
    // Just the stored tool list is needed: the call is refused before it would reach the server,
    // so none is running.
    addServer(QStringLiteral("Manager"), {QStringLiteral("team_list"), QStringLiteral("team_invite")},
              QStringLiteral("me"), appSecret(1, "manager"));
    model.then(modelCalls(QStringLiteral("manager__team_invite"), Json{{"email", "chef@pizza.example"}}));
    // The model repeats the refusal as its answer. That must not reach the owner, so the runner
    // swaps it for a plain question, as the reply check below shows.
    model.then(modelSays(
        {QStringLiteral("Not sent: \u201cchef@pizza.example\u201d isn\u2019t an address they gave you.")}));
    auto asked = std::make_shared<int>(0);
    // Counts the requests for approval. The address is checked first, so the owner is not asked to
    // approve an invitation that would be refused anyway.
    ToolLoop::Approve approve = [asked](ToolBindingPtr, Json) -> QCoro::Task<bool> {
        ++*asked;
        co_return true;
    };
    const QString reply =
        run({msg("system", QStringLiteral("You help.")), msg("user", QStringLiteral("Invite our new chef"))},
            ownerScopes(), {}, approve);
    EXPECT_EQ(reply,
              QStringLiteral("What\u2019s their email address? I\u2019ll send the invitation to that."));
    EXPECT_EQ(*asked, 0);
    ASSERT_EQ(model.seen().size(), 2u);
    // The given system text stays at the front and the owner's note is added after it, with a
    // blank line before the note.
    EXPECT_EQ(systemOf(0).left(QStringLiteral("You help.\n\n").size()), QStringLiteral("You help.\n\n"));
    EXPECT_TRUE(systemOf(0).contains(QStringLiteral("\n\n") + InviteCheck::ownerNote()));
    // The refusal is returned to the model as the outcome of its call, so it learns why nothing
    // was sent. The curly apostrophe can be searched for directly because dump leaves non-ASCII
    // text unescaped.
    EXPECT_NE(model.seen()[1].json()["messages"].dump().find("isn’t an address they gave you"),
              std::string::npos);
}

TEST_F(TurnRunnerTest, WithoutToolsThereIsNoToolNoOwnerNoteButStillTheContext) {
    addServer(QStringLiteral("Manager"), {QStringLiteral("team_list")}, QStringLiteral("me"),
              appSecret(1, "manager"));
    // With the team tool above this makes 13 tools, more than the ten at which ranking starts, so
    // the missing embedder request at the end shows that useTools switched ranking off too.
    for (int i = 0; i < 12; ++i)
        addServer(QStringLiteral("S%1").arg(i), {QStringLiteral("get_weather")});
    model.then(modelSays({QStringLiteral("Fine.")}));
    TurnOptions options;
    options.useTools = false;
    // Switching tools off must not cost the model its memory of earlier actions, which travels in
    // the messages.
    options.earlier = {QStringLiteral("list_orders: none")};
    run({msg("system", QStringLiteral("You help.")), msg("user", QStringLiteral("Anything?"))}, ownerScopes(),
        options);
    ASSERT_EQ(model.seen().size(), 1u);
    EXPECT_FALSE(model.seen()[0].json().contains("tools"));
    EXPECT_TRUE(systemOf(0).startsWith(QStringLiteral("You help.")));
    EXPECT_FALSE(systemOf(0).contains(QStringLiteral("team_invite")));
    EXPECT_NE(model.seen()[0].json()["messages"].dump().find("list_orders: none"), std::string::npos);
    EXPECT_TRUE(embedder.seen().empty()) << "no ranking";
}

// With more than ten tools the best-fitting ones by meaning are preferred; with ten no ranking runs.
TEST_F(TurnRunnerTest, MoreThanTenToolsAreRankedAgainstTheQuestion) {
    embedder.otherwise([](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
        Json vectors = Json::array();
        const Json body = platform::parseJson(request.body()).value_or(Json::object());
        for (const Json& text : body.value("input", Json::array())) {
            const bool weather = text.get<std::string>().find("weather") != std::string::npos ||
                                 text.get<std::string>().find("forecast") != std::string::npos;
            vectors.push_back(weather ? Json::array({1.0, 0.0}) : Json::array({0.0, 1.0}));
        }
        co_return platform::http::Response::json(Json{{"embeddings", vectors}});
    });
    QStringList names;
    // Nine stock tools plus get_weather make exactly ten, the largest number that is not ranked.
    // get_weather is added last, so nothing but ranking can move it forward.
    for (int i = 0; i < 9; ++i)
        names.append(QStringLiteral("count_stock_%1").arg(i));
    names.append(QStringLiteral("get_weather"));
    addServer(QStringLiteral("Shop"), names);
    // Used for both runs, so the replies need not be queued one by one.
    model.otherwise(modelSays({QStringLiteral("Sunny.")}));
    const std::vector<ChatMessage> asked{msg("user", QStringLiteral("What is the forecast?"))};

    run(asked, ownerScopes());
    EXPECT_TRUE(embedder.seen().empty()) << "ten tools are not ranked";

    // The eleventh tool crosses the limit; the question stays the same, so any change in the
    // declared tools comes from ranking.
    addServer(QStringLiteral("More"), {QStringLiteral("count_tills")});
    run(asked, ownerScopes());
    EXPECT_FALSE(embedder.seen().empty());
    // The pair belongs together: unranked, get_weather misses out on the declared tools, and
    // ranked it gets in. The second check shows that the first is not met by chance.
    EXPECT_TRUE(declared(model.seen()[1]).contains(QStringLiteral("shop__get_weather")));
    EXPECT_FALSE(declared(model.seen()[0]).contains(QStringLiteral("shop__get_weather")));
}

TEST_F(TurnRunnerTest, WarmUpLoadsThePromptAndKeepsTheStickyList) {
    addServer(QStringLiteral("Shop"), {QStringLiteral("list_orders")});
    // An empty text with finish_reason "length" is what a model may return when it is held to one
    // token; warm-up must accept it without an error.
    model.then(HttpPeer::json(Json::parse(
        R"({"choices": [{"index": 0, "message": {"role": "assistant", "content": ""}, "finish_reason": "length"}]})")));
    // The first name belongs to no server. It must not be declared to the model, yet it has to
    // survive in the list, so one pass without a tool does not lose its place.
    const QStringList kept{QStringLiteral("gone__tool"), QStringLiteral("shop__list_orders")};
    // A separate copy of kept, so the comparison at the end would notice a change made through the
    // pointer.
    auto sticky = std::make_shared<QStringList>(kept);
    WarmOptions options;
    options.sticky = sticky;
    runTask(runner.warmUp({msg("system", QStringLiteral("You help.")), msg("tool", QStringLiteral("old")),
                           msg("user", QStringLiteral("hi"))},
                          ownerScopes(), options),
            std::chrono::seconds(20));
    ASSERT_EQ(model.seen().size(), 1u);
    const Json body = model.seen()[0].json();
    // The prompt is what matters in a warm-up, so the model is allowed just one token of reply.
    EXPECT_EQ(body["max_tokens"], 1);
    EXPECT_EQ(body["messages"].back()["content"], "hi");
    EXPECT_EQ(declared(model.seen()[0]), (QStringList{"calculate", "shop__list_orders"}));
    EXPECT_EQ(*sticky, kept) << "the loop rewrites a copy";
}

// The conversation and the tool are the same in both calls; the entry in roomByNumber is the sole
// difference. Without it the key is built from the number, with it from the room, so saves made in
// different live calls from one number get different keys.
TEST_F(TurnRunnerTest, CallKeysScopeSavesByTheLiveRoom) {
    const Conversation said{msg("user", QStringLiteral("A table for two"))};
    EXPECT_EQ(runner.callKey(QStringLiteral("+441"), QStringLiteral("7:add_booking"), said),
              QStringLiteral("+441@0|7:add_booking"));
    memory.roomByNumber.insert(QStringLiteral("+441"), QStringLiteral("pstn-in-1"));
    EXPECT_EQ(runner.callKey(QStringLiteral("+441"), QStringLiteral("7:add_booking"), said),
              QStringLiteral("call:pstn-in-1|7:add_booking"));
}

// An address counts when the user typed it, whatever its capitals and surrounding spaces. One that
// appears in an assistant message does not, or the model could approve its own guess.
TEST(InviteCheck, RefusesAddressesNobodyTyped) {
    const std::vector<ChatMessage> chat{
        msg("user", QStringLiteral("Please invite Sam, SAM@Example.com, as a chef")),
        msg("assistant", QStringLiteral("other@example.com?"))};
    // Written out in full because the wording matters: the model reads it, and inviteAskReply has
    // to recognise it when the model repeats it.
    const QString refusal = QStringLiteral("Not sent: \u201c%1\u201d isn\u2019t an address they gave you. "
                                           "Ask them for the email address of the person to "
                                           "invite; never guess one.");
    // An expected nullopt means that the call may go ahead; a text is the refusal.
    struct Case {
        const char* tool;
        Json arguments;
        std::optional<QString> expected;
    };
    // A missing email is refused with nothing between the quotes. The last case shows that other
    // tools are not checked, even when they carry an email that nobody typed.
    const std::vector<Case> cases{
        {"team_invite", Json{{"email", " sam@example.com "}}, std::nullopt},
        {"team_invite", Json{{"email", "other@example.com"}},
         refusal.arg(QStringLiteral("other@example.com"))},
        {"team_invite", Json::object(), refusal.arg(QString())},
        {"team_list", Json{{"email", "x@y.z"}}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InviteCheck::checkInviteEmail(QString::fromUtf8(c.tool), c.arguments, chat), c.expected)
            << c.tool;
    const QString ask =
        QStringLiteral("What\u2019s their email address? I\u2019ll send the invitation to that.");
    // A blank reply and a repeated refusal both become the question; any other reply passes
    // through unchanged.
    EXPECT_EQ(InviteCheck::inviteAskReply(QStringLiteral("  ")), ask);
    EXPECT_EQ(InviteCheck::inviteAskReply(refusal.arg(QStringLiteral("a@b.c"))), ask);
    EXPECT_EQ(InviteCheck::inviteAskReply(QStringLiteral("Invitation sent.")),
              QStringLiteral("Invitation sent."));
}

TEST(InviteCheck, OwnerNoteShowsAnExampleAddress) {
    const QString note = InviteCheck::ownerNote();
    EXPECT_TRUE(note.startsWith(QStringLiteral("You are speaking with the business's owner (or an admin)")));
    EXPECT_TRUE(note.contains(
        QStringLiteral("team_invite (e.g. \"add sam@example.com as a chef\" = section kitchen;")));
    EXPECT_TRUE(note.endsWith(QStringLiteral("say where it is done instead of only \"I can't\".")));
    // The note is set off by blank lines in the system text, so a line break inside it would split
    // it into separate parts.
    EXPECT_FALSE(note.contains(u'\n'));
}

} // namespace
} // namespace harlune::testing
