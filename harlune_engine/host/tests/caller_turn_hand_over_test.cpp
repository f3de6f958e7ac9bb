/*
 * Runs caller turns through a started engine with a scripted model and checks what happens when
 * the call goes to someone else, a person or another agent. Each test queues the model's replies
 * before it calls turn(), because the turn uses them up in order. It then compares views of the
 * same turn: the text streamed to the voice agent, the requests the model received, and the log or
 * audit line. The marker a model writes, [transfer:...], never reaches the stream; the engine puts
 * its own marker there.
 */
#include "harlune_engine/host/tests/caller_turn_fixture.h"

namespace harlune::testing {
namespace {

using CallerTurnHandOver = CallerTurnTest;

TEST_F(CallerTurnHandOver, APersonIsRungWithTheConnectMarker) {
    startEngine({AgentEntry{QStringLiteral("Sam"), QStringLiteral("Manager"), QStringLiteral("human"),
                            QStringLiteral("Hi, Sam here."), QStringLiteral("refunds and complaints")}});
    // Sam is the one entry passed in, yet his id is at index 1: index 0 belongs to an agent that
    // was there before him.
    const qint64 sam = agentIds.at(1);
    model.then(
        modelSays({QStringLiteral("Let me put you through to Sam now. [transfer:Sam|wants a refund]")}));

    const HeardStream heard =
        turn(callerModel(),
             {assistant(kGreeting), caller(QStringLiteral("I want a refund for my meal last night."))});
    // The engine's marker piece brings a space on both sides, so with an id of 7 the stream ends
    // in " [connect:7] ".
    expectEventStream(heard, "caller");
    // The model's own marker is never heard; the voice agent gets the connect marker, and nothing after it.
    EXPECT_EQ(heard.heard(), QStringLiteral("Let me put you through to Sam now. [connect:%1] ").arg(sam));
    EXPECT_EQ(heard.pieces().last(), QStringLiteral(" [connect:%1] ").arg(sam));
    // Connecting a person takes no greeting, so the model is asked once; a hand-over to another
    // agent asks it a second time.
    EXPECT_EQ(model.seen().size(), 1u);
    const std::vector<Json> log = voiceTurns();
    ASSERT_EQ(log.size(), 1u);
    // The log names who is being connected after an arrow, where the stream has the marker with
    // the id.
    EXPECT_EQ(log[0].value("said", ""), "Let me put you through to Sam now. \u2192 connecting Sam");
}

TEST_F(CallerTurnHandOver, AnotherAgentTakesOverWithTheVoiceMarkerAndGreetsTheCallerInTheSameReply) {
    startEngine(
        {AgentEntry{QStringLiteral("Max"), QStringLiteral("Takeaway orders"), QStringLiteral("handoff"),
                    QStringLiteral("Hi, Max here."), QStringLiteral("takeaway orders")}});
    const QString passes = QStringLiteral("Max looks after takeaway orders, I'll pass you over.");
    // The marker says "max" while the agent is stored as "Max": the name is matched without regard
    // to case, and the stored spelling is what the caller's side gets.
    model.then(modelSays({passes + QStringLiteral(" [transfer:max|wants to order a takeaway]")}));
    // The greeting ends at its first question.
    model.then(modelSays({QStringLiteral("Hi, I'm Max. What would you like to order today? "),
                          QStringLiteral("We have pizzas and curries.")}));
    const std::vector<Said> conversation{assistant(kGreeting),
                                         caller(QStringLiteral("I'd like to order a takeaway."))};

    const HeardStream heard = turn(callerModel(), conversation);
    expectEventStream(heard, "caller");
    EXPECT_EQ(heard.heard(),
              passes +
                  QStringLiteral(" [voice:default|Max] Hi, I'm Max. What would you like to order today?"));
    // contains() compares whole pieces, so this proves the marker travels in a piece of its own,
    // not joined to the words around it.
    EXPECT_TRUE(heard.pieces().contains(QStringLiteral(" [voice:default|Max] ")));

    // Request 0 was the receptionist's reply with the transfer marker; request 1 asks for Max's
    // greeting.
    const Json greetingTurn = modelRequest(1);
    EXPECT_EQ(greetingTurn["messages"][0].value("role", ""), "system");
    const Json& messages = greetingTurn["messages"];
    // Guards the index below: the size is unsigned, so taking 2 from a shorter list would wrap
    // round. The three expected at least are the system prompt, the hand-over line and the closing
    // note.
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[messages.size() - 2],
              (Json{{"role", "assistant"}, {"content", passes.toStdString()}}));
    // Only the two ends of the note are compared, so the text between them can change without
    // breaking this test.
    const QString note = lastContent(greetingTurn);
    EXPECT_TRUE(note.startsWith(QStringLiteral("(You have just taken over the call."))) << note.toStdString();
    EXPECT_TRUE(note.endsWith(QStringLiteral(" Greet the caller in one short sentence as Max, show you know "
                                             "what they need from the brief, and carry on: "
                                             "if the brief already has what you need, use your tools now in "
                                             "this same reply (check, or save once they "
                                             "have agreed) \u2014 never just say you will check.)")))
        << note.toStdString();
    EXPECT_TRUE(waitForAudit(QStringLiteral("Call passed from Ava to Max")));
    ASSERT_EQ(voiceTurns().size(), 1u);
    EXPECT_EQ(voiceTurns()[0].value("said", ""),
              (passes + QStringLiteral(" \u2192 Max: Hi, I'm Max. What would you like to order today?"))
                  .toStdString());

    // The rest of the call is Max's.
    model.then(modelSays({QStringLiteral("Two margheritas, lovely.")}));
    // The history holds the spoken words without any marker, and callerModel() is the same as
    // before, so the engine itself has to know that the call is now with Max.
    std::vector<Said> next = conversation;
    next.push_back(assistant(passes + QStringLiteral(" Hi, I'm Max. What would you like to order today?")));
    next.push_back(caller(QStringLiteral("Two margheritas please.")));
    EXPECT_EQ(turn(callerModel(), next).heard(), QStringLiteral("Two margheritas, lovely."));
    // Request 2 is this turn's: 0 and 1 were the transfer and the greeting.
    const QString system = QString::fromStdString(modelRequest(2)["messages"][0].value("content", ""));
    EXPECT_TRUE(system.contains(QStringLiteral("Max"))) << system.toStdString();
}

// A caller who asks for an agent by name is passed on before any model runs: the line naming the agent, the
// voice marker, and the new agent's greeting from the only model request of the turn.
TEST_F(CallerTurnHandOver, ACallerWhoAsksForAnAgentByNameIsPassedWithoutTheModel) {
    startEngine(
        {AgentEntry{QStringLiteral("Max"), QStringLiteral("Takeaway orders"), QStringLiteral("handoff"),
                    QStringLiteral("Hi, Max here."), QStringLiteral("takeaway orders")}});
    // One reply is enough, since the passing line comes from the engine and the model supplies
    // just the greeting.
    model.then(modelSays({QStringLiteral("Hi, Max here. What can I get you?")}));

    const HeardStream heard =
        turn(callerModel(), {assistant(kGreeting), caller(QStringLiteral("Can I speak to Max please?"))});
    expectEventStream(heard, "caller");
    const QString line = QStringLiteral("Sure, let me pass you to Max, who can help with that.");
    EXPECT_EQ(heard.heard(), line + QStringLiteral(" [voice:default|Max] Hi, Max here. What can I get you?"));
    ASSERT_EQ(model.seen().size(), 1u);
    const Json greetingTurn = modelRequest(0);
    const Json& messages = greetingTurn["messages"];
    ASSERT_GE(messages.size(), 2u);
    // The engine's own line is shown to the model as an assistant message, so the new agent sees
    // what the caller has already been told.
    EXPECT_EQ(messages[messages.size() - 2], (Json{{"role", "assistant"}, {"content", line.toStdString()}}));
    EXPECT_TRUE(lastContent(greetingTurn).startsWith(QStringLiteral("(You have just taken over the call.")));
    EXPECT_TRUE(waitForAudit(QStringLiteral("Call passed from Ava to Max")));
}

} // namespace
} // namespace harlune::testing
