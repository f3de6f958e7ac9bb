/*
 * Drives the step that passes a live call from one agent to another, against a real database,
 * agent chooser and turn runner, with scripted replies for the model. The fixture prepares a
 * caller's turn held by Ava; a test names the target, runs the step and reads what came out: the
 * chunks sent to the voice agent, the room's stored handover, the log and the turn's spoken text.
 * A person is reached through a connect marker, while an AI agent takes the room, announces its
 * voice and greets through the model. The last test feeds the greeting filter directly, without
 * the fixture.
 */
#include "harlune_core/services/llm/cancelled.h"
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/engine/agent_chooser.h"
#include "harlune_engine/engine/agent_prompts.h"
#include "harlune_engine/engine/caller_prompt.h"
#include "harlune_engine/engine/hand_over.h"
#include "harlune_engine/engine/owner_turns.h"
#include "harlune_engine/engine/tests/turn_fixture.h"
#include "harlune_engine/engine/turn_context.h"
#include "harlune_engine/engine/turn_runner.h"

#include <map>

namespace harlune::testing {
namespace {

const QString kTurnRoom = QStringLiteral("room-1");
// The marker names Max in every test, even where Sam or Zoe is called: the target comes from
// turn.handOver, not from this text.
const QString kReply =
    QStringLiteral("Sure, let me pass you to Max, who can help with that. [transfer:Max|Wants a "
                   "table for two on Friday]");

// A streamed reply of these pieces.
HttpPeer::Script streamedReply(const QStringList& pieces) {
    std::vector<Json> events;
    for (const QString& piece : pieces)
        events.push_back(Json{
            {"choices", Json::array({Json{{"index", 0}, {"delta", {{"content", piece.toStdString()}}}}})}});
    // The last event has an empty delta and a finish_reason, which is how a streamed chat
    // completion says that a choice is complete.
    events.push_back(
        Json{{"choices",
              Json::array({Json{{"index", 0}, {"delta", Json::object()}, {"finish_reason", "stop"}}})}});
    return HttpPeer::events(events);
}

// A call answered by Ava, who may pass it to Max and Zoe (AI agents) and Sam (a person).
class HandOverTest : public TurnServicesTest {
protected:
    // Runs once the members below exist, so the chooser can be used here. The agents must be in
    // the database before agentForRoom looks for one, and mode and conversation must be set before
    // approvalFor reads them.
    HandOverTest() {
        addAgent(1, "Ava", "incoming", QVariant(), QVariant());
        addAgent(2, "Max", "handoff", QVariant(), QStringLiteral("Bookings"));
        addAgent(3, "Sam", "human", QVariant(), QStringLiteral("The manager"));
        addAgent(4, "Zoe", "handoff", QStringLiteral("aoede"), QStringLiteral("Orders"));
        turn.mode = QStringLiteral("caller");
        turn.language = QStringLiteral("en");
        turn.room = kTurnRoom;
        turn.callerNumber = QStringLiteral("+447700900123");
        turn.numberNote = QStringLiteral(" They are calling from 07700 900123.");
        turn.scopes = callerScopes();
        turn.conversation = {msg("user", QStringLiteral("Can I book a table for Friday?"))};
        turn.approve = OwnerTurns::approvalFor(turn.mode, turn.conversation);
        turn.agent = runTask(chooser.agentForRoom(kTurnRoom, turn.mode));
        // What the caller has already heard: the reply without its marker. A successful hand-over
        // appends to this text, and one that changes nothing leaves it exactly so.
        turn.spoken = QStringLiteral("Sure, let me pass you to Max, who can help with that.");
    }

    // The handles value decides an agent's part: "incoming" answers the call, "handoff" can take
    // it over and "human" is rung. An invalid QVariant for voice means no voice of its own, which
    // later shows as "default" in the voice marker.
    void addAgent(qint64 id, const char* name, const char* handles, const QVariant& voice,
                  const QVariant& when) {
        db->insert(QStringLiteral("agents"), DbRow{{QStringLiteral("id"), id},
                                                   {QStringLiteral("name"), QString::fromUtf8(name)},
                                                   {QStringLiteral("role"), QStringLiteral("Assistant")},
                                                   {QStringLiteral("greeting"), QStringLiteral("Hello")},
                                                   {QStringLiteral("instructions"), QString()},
                                                   {QStringLiteral("handles"), QString::fromUtf8(handles)},
                                                   {QStringLiteral("voice"), voice},
                                                   {QStringLiteral("transfer_when"), when}});
    }

    HandOverCalls calls() {
        HandOverCalls c;
        // Records the chunk first and then plays a voice agent that leaves, so the chunk that
        // reaches the limit is still in the list. A limit of 0 means it stays to the end.
        c.chunk = [this](const QString& content) {
            chunks << content;
            if (goneAfterChunks && chunks.size() >= goneAfterChunks)
                turn.clientGone = true;
        };
        // The greeting goes through the real turn runner, so it ends up as a request to the
        // scripted model.
        c.runTurn = [this](std::vector<ChatMessage> messages, ToolLoop::Approve approve, QSet<QString> scopes,
                           TurnOptions options) {
            return runner.runTurn(std::move(messages), std::move(approve), std::move(scopes),
                                  std::move(options));
        };
        return c;
    }

    // Asks for the hand-over and runs the step to its end; a step that hangs fails after 30
    // seconds.
    void handOver(const QString& name,
                  const QString& brief = QStringLiteral("Wants a table for two on Friday")) {
        turn.handOver = HandOver{brief, name};
        runTask(step.handOver(turn, kReply, calls()), std::chrono::seconds(30));
    }

    // Reads one message of the first model request, so a test must know that there was a request
    // before it calls this.
    QString messageOf(std::size_t index) const {
        return platform::stringOf(model.seen().at(0).json()["messages"][index]["content"]);
    }

    // The order of these members matters: prompts goes into chooser and callerPrompt, and those
    // two go into step, so each must be constructed before the one that takes it.
    AgentPrompts prompts{AgentPromptDeps{.db = [this] { return db.get(); }}};
    AgentChooser chooser{prompts, AgentChooserDeps{.db = [this] { return db.get(); }}};
    CallerPrompt callerPrompt{prompts, CallerPromptDeps{.clock = &clock}};
    CallMemory memory;
    TurnRunner runner{TurnServices{*db, mcp, knowledge, ai, loop, memory, clock}};
    std::map<QString, Handover> connects;
    QStringList logged;
    // Connect requests land in connects under their room and log lines in logged, so the tests can
    // see both effects without a real call.
    HandOverStep step{chooser, callerPrompt,
                      HandOverDeps{.pendingConnect = [this](const QString& room,
                                                            Handover handover) { connects[room] = handover; },
                                   .accessFor = {},
                                   .log = [this](QString what) -> QCoro::Task<void> {
                                       logged << what;
                                       co_return;
                                   }}};
    TurnContext turn;
    QStringList chunks;
    qsizetype goneAfterChunks = 0;
};

TEST_F(HandOverTest, APersonIsRungThroughTheConnectMarkerAndTheTranscriptSaysSo) {
    // The lower-case "sam" finds the agent stored as "Sam", so names are matched without regard to
    // case.
    handOver(QStringLiteral("sam"), QStringLiteral("Wants to complain about an order"));
    // The 3 is Sam's row id from the constructor. This marker is the only chunk, with no voice
    // marker beside it.
    EXPECT_EQ(chunks, QStringList{QStringLiteral(" [connect:3] ")});
    ASSERT_EQ(connects.count(kTurnRoom), 1u);
    EXPECT_EQ(connects[kTurnRoom],
              (Handover{3, QStringLiteral("Wants to complain about an order"), QStringLiteral("Ava")}));
    EXPECT_EQ(turn.spoken,
              QStringLiteral("Sure, let me pass you to Max, who can help with that. → connecting Sam"));
    // A person does not take over the room in the chooser, and nobody has to be greeted, so the
    // model is not asked either.
    EXPECT_FALSE(chooser.handover(kTurnRoom));
    EXPECT_TRUE(model.seen().empty());
}

TEST_F(HandOverTest, AnotherAgentTakesTheRoomAndGreetsUpToItsFirstQuestion) {
    // The third piece holds a question mark in its middle, so the cut has to fall inside a piece:
    // "what time?" is sent, while " And " and the whole fourth piece are dropped. The asterisks of
    // "**Max**" must go as well, because the text is spoken.
    model.then(
        streamedReply({QStringLiteral("Hi, I'm **Max**. "), QStringLiteral("A table for two on Friday: "),
                       QStringLiteral("what time? And "), QStringLiteral("any allergies?")}));
    handOver(QStringLiteral("MAX"));

    EXPECT_EQ(chooser.handover(kTurnRoom),
              (Handover{2, QStringLiteral("Wants a table for two on Friday"), QStringLiteral("Ava")}));
    EXPECT_EQ(logged, QStringList{QStringLiteral("Call passed from Ava to Max")});
    ASSERT_FALSE(chunks.isEmpty());
    // The voice marker has to come before any greeting text, or the first words would be said in
    // the previous agent's voice. Max has no voice stored, hence "default".
    EXPECT_EQ(chunks.first(), QStringLiteral(" [voice:default|Max] "));
    // Joined before comparing, because this test is about the words and not about where the chunks
    // are split.
    const QString greeting = QStringList(chunks.mid(1)).join(QString());
    EXPECT_EQ(greeting, QStringLiteral("Hi, I'm Max. A table for two on Friday: what time?"));
    EXPECT_TRUE(turn.greetingAsked);
    EXPECT_EQ(turn.spoken,
              QStringLiteral("Sure, let me pass you to Max, who can help with that. → Max: ") + greeting);
    // The turn itself now belongs to Max, and the expected prompt below is built from this new
    // agent.
    ASSERT_TRUE(turn.agent);
    EXPECT_EQ(turn.agent->agent.text(QStringLiteral("name")), QStringLiteral("Max"));

    // The new agent is told the brief and what was said, and asked to greet as itself.
    ASSERT_EQ(model.seen().size(), 1u);
    // Has to be computed after the hand-over: before it, turn.agent was Ava and the chooser held
    // no brief, so the text would be her prompt.
    const QString expectedSystem =
        runTask(callerPrompt.callerPrompt(turn.mode, turn.language, turn.agent, turn.scopes, turn.number()));
    EXPECT_TRUE(messageOf(0).startsWith(expectedSystem));
    EXPECT_TRUE(expectedSystem.contains(QStringLiteral(" You have just been passed this call by Ava")));
    EXPECT_EQ(messageOf(1), QStringLiteral("Can I book a table for Friday?"));
    // The model sees Ava's words as the caller heard them, without the transfer marker.
    EXPECT_EQ(messageOf(2), QStringLiteral("Sure, let me pass you to Max, who can help with that."));
    EXPECT_TRUE(messageOf(3).endsWith(QStringLiteral(
        "(You have just taken over the call. They are calling from 07700 900123. Greet the caller in "
        "one short sentence as Max, show you know what they need from the brief, and carry on: if the "
        "brief already has what you need, use your tools now in this same reply (check, or save once "
        "they have agreed) — never just say you will check.)")))
        << messageOf(3).toStdString();
}

TEST_F(HandOverTest, AGreetingThatAsksNothingIsSaidWholeAndAnAgentsOwnVoiceIsNamed) {
    model.then(streamedReply({QStringLiteral("Zoe here, "), QStringLiteral("I'll take your order now.")}));
    handOver(QStringLiteral("Zoe"));
    // The space that ends the first piece is held back and sent in front of the next text. Had the
    // reply ended there, no loose space would have been spoken.
    EXPECT_EQ(chunks, (QStringList{QStringLiteral(" [voice:aoede|Zoe] "), QStringLiteral("Zoe here,"),
                                   QStringLiteral(" I'll take your order now.")}));
    EXPECT_FALSE(turn.greetingAsked);
    EXPECT_TRUE(turn.spoken.endsWith(QStringLiteral(" → Zoe: Zoe here, I'll take your order now.")));
}

TEST_F(HandOverTest, AVoiceAgentThatGoesAwayDuringTheGreetingEndsTheWholeTurn) {
    model.then(
        streamedReply({QStringLiteral("Hi, Max here. "), QStringLiteral("What time would you like?")}));
    // The voice marker is the first chunk and "Hi, Max here." the second, so the voice agent is
    // gone before the question can be sent.
    goneAfterChunks = 2;
    turn.handOver = HandOver{QStringLiteral("Wants a table"), QStringLiteral("Max")};
    EXPECT_THROW(runTask(step.handOver(turn, kReply, calls()), std::chrono::seconds(30)), Cancelled);
    EXPECT_EQ(chunks,
              (QStringList{QStringLiteral(" [voice:default|Max] "), QStringLiteral("Hi, Max here.")}));
    // The arrow and the new agent's words are added once the greeting is complete, so a cancelled
    // one leaves the spoken text as it was.
    EXPECT_FALSE(turn.spoken.contains(QStringLiteral("→")));
}

TEST_F(HandOverTest, AGreetingWhoseModelFailsReachesThePipelinesFailureHandling) {
    model.then(HttpPeer::raw("overloaded", 503));
    turn.handOver = HandOver{QStringLiteral("Wants a table"), QStringLiteral("Max")};
    bool failed = false;
    try {
        runTask(step.handOver(turn, kReply, calls()), std::chrono::seconds(30));
    } catch (const Cancelled&) {
        ADD_FAILURE() << "a failing model is not a voice agent that went away";
    } catch (const std::exception&) {
        failed = true;
    }
    EXPECT_TRUE(failed);
    // The room is already Max's: the next turn is answered by him.
    EXPECT_EQ(chooser.handover(kTurnRoom)->agentId, 2);
    // The voice marker is sent before the model has answered, so it is out even though no greeting
    // follows.
    EXPECT_EQ(chunks, QStringList{QStringLiteral(" [voice:default|Max] ")});
    EXPECT_FALSE(turn.spoken.contains(QStringLiteral("→")));
}

TEST_F(HandOverTest, UnknownNamesTheSameAgentAndAGoneVoiceAgentChangeNothing) {
    // Copied up front, so that Ava's own record can be added to the list of agents she may pass
    // to.
    const std::optional<RoomAgent> ava = turn.agent;
    for (const QString& name : {QStringLiteral("Bob"), QStringLiteral("Ava")}) {
        // Ava listed among her own others still does not pass the call to herself.
        turn.agent->others.append(ava->agent);
        handOver(name);
    }
    // Max and Sam are both valid targets, so from here on the missing voice agent is the only
    // reason why nothing happens.
    turn.clientGone = true;
    handOver(QStringLiteral("Max"));
    handOver(QStringLiteral("Sam"));
    // Covers each effect a hand-over can have: chunks, a connect request, the room's holder, the
    // log and the spoken text.
    EXPECT_TRUE(chunks.isEmpty());
    EXPECT_TRUE(connects.empty());
    EXPECT_FALSE(chooser.handover(kTurnRoom));
    EXPECT_TRUE(logged.isEmpty());
    EXPECT_EQ(turn.spoken, QStringLiteral("Sure, let me pass you to Max, who can help with that."));
}

TEST(HandOverGreeting, SendsOnlyWhatIsNewAndStopsAtTheFirstQuestion) {
    TurnContext turn;
    QStringList sent;
    const auto chunk = [&sent](const QString& text) { sent << text; };
    // Each call passes the whole text so far, not just the new part. After "Hello", the text
    // "Hello there [transfer:Sam|x]" therefore sends only " there": the marker is cut off, and so
    // is the space before it.
    HandOverStep::greeting(turn, QStringLiteral("Hello"), chunk);
    HandOverStep::greeting(turn, QStringLiteral("Hello there [transfer:Sam|x]"), chunk);
    EXPECT_FALSE(HandOverStep::greetingDone(turn));
    // A new model step starts again from nothing.
    HandOverStep::greeting(turn, QString(), chunk);
    // Without this reset the next text would be measured against "Hello there" and its beginning
    // could be lost.
    EXPECT_TRUE(turn.greetingText.isEmpty());
    // Two questions arrive in one text; the first ends the greeting and "And time?" is not sent.
    HandOverStep::greeting(turn, QStringLiteral("Which day? And time?"), chunk);
    EXPECT_EQ(sent,
              (QStringList{QStringLiteral("Hello"), QStringLiteral(" there"), QStringLiteral("Which day?")}));
    EXPECT_TRUE(HandOverStep::greetingDone(turn));
}

} // namespace
} // namespace harlune::testing
