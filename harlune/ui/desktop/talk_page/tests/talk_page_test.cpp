/*
 * Holds typed conversations with the talk page and checks both what it shows and what reaches the
 * model. Most tests start the engine, add agents or servers, script the model's answer, open the
 * page and then send a message. Two records are compared throughout: turnList() is what the user
 * sees, while history() is what the model is given, beginning with the system prompt. Owner and
 * caller modes differ in prompt, opening turn, tools and whether the conversation can be saved.
 * The endless-stream tests replace the scripted model with a peer that never finishes, to show
 * that starting over or closing the page ends a running turn.
 */
#include "harlune/ui/desktop/talk_page/talk_page_model.h"

#include "harlune/ui/desktop/talk_page/tests/talk_fixture.h"
#include "harlune_core/services/speech/speech.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_ui/state/page_id.h"
#include "platform/testing/http_peer.h"

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using testing::ModelAnswer;
using testing::ModelPeer;

class TalkPageTest : public testing::TalkFixture {};

// Owner mode puts no limit on scope: tools stored under "all", "me" and "contacts" must all be
// offered to the model.
TEST_F(TalkPageTest, TheOwnerTalksWithTheOwnersPromptAndEveryScope) {
    startTalk();
    User ana;
    ana.name = QStringLiteral("Ana Lopez");
    // Set before the page opens, because the opening turn and the prompt are built with the name.
    // Only the first name is used: "Ana Lopez" becomes "Ana".
    engine().setUser(ana);
    addAgent(QStringLiteral("Mira"));
    addServer(QStringLiteral("Shop"), Json::array({Json{{"name", "list_items"}}}), QStringLiteral("all"));
    addServer(QStringLiteral("Diary"), Json::array({Json{{"name", "get_entries"}}}), QStringLiteral("me"));
    addServer(QStringLiteral("Friends"), Json::array({Json{{"name", "get_friends"}}}),
              QStringLiteral("contacts"));
    // Two pieces, so that the joining of a streamed reply is tested: they must end up as "Hello
    // Ana." in both the history and the turn.
    model.reply([](const Json&) {
        return ModelAnswer::says({QStringLiteral("Hello "), QStringLiteral("Ana.")});
    });

    TalkPageModel& talk = openPage();
    EXPECT_EQ(talk.title(), QStringLiteral("Talk to Mira"));
    EXPECT_EQ(talk.mode(), QStringLiteral("owner"));
    EXPECT_EQ(talk.modeLine(),
              QStringLiteral("Everything you have: your connected tools, skills and documents. "
                             "Ask anything, or ask Mira to make a call."));
    ASSERT_EQ(talk.turnList().count(), 1);
    EXPECT_EQ(talk.turnList().at(0).who, QStringLiteral("ai"));
    EXPECT_EQ(
        talk.turnList().at(0).text,
        QStringLiteral("Hi Ana. What would you like me to do? For example: \u201cCall Riverside Dental and "
                       "move my check-up to next week.\u201d"));
    // The owner's welcome carries no note, unlike the caller's opening turn, which is marked
    // "greeting".
    EXPECT_FALSE(talk.turnList().at(0).note.has_value());

    // The outer spaces must be gone both from the message the model gets and from the turn shown.
    say(QStringLiteral("  Who am I?  "));
    ASSERT_EQ(model.chats().size(), 1u);
    const Json body = model.chats().front();
    const QString system = ModelPeer::systemText(body);
    const QString prompt = QStringLiteral(
        "You are Mira, the personal AI phone assistant of Ana inside the Brenvik app. Ana is talking to you "
        "directly. Be brief and helpful. You have Ana\u2019s tools (connected systems), skills and "
        "documents: use "
        "them to answer questions and do tasks. You can also make phone calls for Ana. When Ana asks you to "
        "call "
        "someone, reply with one short confirmation sentence, then on the last line write exactly: CALL_TASK "
        "{\"to\": \"<who>\", \"number\": \"<phone number or empty>\", \"goal\": \"<what to achieve>\"}. "
        "Never "
        "write CALL_TASK unless asked to make a call.");
    // Only the beginning is compared, which leaves room for further system text after the prompt.
    EXPECT_TRUE(system.startsWith(prompt)) << system.left(prompt.size() + 40).toStdString();
    EXPECT_EQ(ModelPeer::lastUser(body), QStringLiteral("Who am I?"));
    const QString tools = ModelPeer::toolNames(body).join(u' ');
    for (const char* tool : {"list_items", "get_entries", "get_friends"})
        EXPECT_TRUE(tools.contains(QString::fromLatin1(tool))) << tool << " not in " << tools.toStdString();

    // The history holds the prompt, the question and the reply whole; the turns show the exchange.
    ASSERT_EQ(talk.history().size(), 3u);
    // Both lists have three entries here but don't match one to one: history()[0] is the prompt,
    // while turn 0 is the welcome, which isn't part of the history.
    EXPECT_EQ(talk.history()[2], ChatMessage(QStringLiteral("assistant"), QStringLiteral("Hello Ana.")));
    ASSERT_EQ(talk.turnList().count(), 3);
    EXPECT_EQ(talk.turnList().at(1).who, QStringLiteral("you"));
    EXPECT_EQ(talk.turnList().at(1).text, QStringLiteral("Who am I?"));
    EXPECT_EQ(lastTurn().text, QStringLiteral("Hello Ana."));
    EXPECT_FALSE(talk.canSave()) << "only a test caller's conversation is saved";
    // Replies are spoken unless the owner turned that off.
    EXPECT_TRUE(QTest::qWaitFor([&] { return played() == 1 && speechSettled(); }, 30'000));
}

TEST_F(TalkPageTest, ATestCallerHearsTheAgentAndGetsOnlySharedThings) {
    startTalk();
    // Added first, yet it must not be picked: it handles outgoing calls, and the test caller is
    // answered by the agent for incoming ones.
    addAgent(QStringLiteral("Other"), QStringLiteral("English"), QStringLiteral("outgoing"));
    addAgent(QStringLiteral("Mira"));
    // Callers reach a business app's customer tools, and only those shared with everyone.
    addServer(QStringLiteral("Shop"), Json::array({Json{{"name", "list_items"}}}), QStringLiteral("all"),
              true);
    addServer(QStringLiteral("Diary"), Json::array({Json{{"name", "get_entries"}}}), QStringLiteral("me"),
              true);
    // Only one of these rows ends up in the gaps. "Price list" is shared with all, and "Past
    // conversations" and "MCP: Diary" are left out although their scope is "me". "Contracts"
    // remains, next to "Diary", which comes from the server added above.
    for (const auto& [name, scope] : {std::pair{"Price list", "all"}, std::pair{"Past conversations", "me"},
                                      std::pair{"MCP: Diary", "me"}, std::pair{"Contracts", "contacts"}})
        engine().db().insert(QStringLiteral("knowledge"),
                             DbRow{{QStringLiteral("name"), QString::fromUtf8(name)},
                                   {QStringLiteral("path"), QStringLiteral("/docs")},
                                   {QStringLiteral("scope"), QString::fromUtf8(scope)},
                                   {QStringLiteral("status"), QStringLiteral("ready")}});
    model.reply([](const Json&) { return ModelAnswer::says({QStringLiteral("We open at nine.")}); });

    TalkPageModel& talk = openPage();
    // Must come before the change of mode, because switching to the caller speaks the greeting at
    // once when spoken replies are on.
    talk.setSpeakReplies(false);
    talk.setMode(QStringLiteral("caller"));
    EXPECT_EQ(talk.callerGaps(), (QStringList{QStringLiteral("Diary"), QStringLiteral("Contracts")}));
    EXPECT_EQ(talk.modeLine(),
              QStringLiteral(
                  "Mira answers exactly as a real caller would hear \u2014 only what callers may use. Not "
                  "available to callers: Diary, Contracts (share them in Tools or Knowledge)."));
    ASSERT_EQ(talk.turnList().count(), 1);
    EXPECT_EQ(talk.turnList().at(0).text, QStringLiteral("Hello, Mira speaking."));
    EXPECT_EQ(talk.turnList().at(0).note, QStringLiteral("greeting"));
    EXPECT_FALSE(talk.canSave()) << "nothing to save with the greeting alone";

    say(QStringLiteral("When do you open?"));
    const Json body = model.chats().front();
    // The greeting is sent as an earlier assistant message, so the model knows what the caller has
    // already heard. At the first question it is the only one.
    EXPECT_EQ(ModelPeer::countOf(body, "assistant"), 1);
    EXPECT_TRUE(ModelPeer::mentions(body, QStringLiteral("Hello, Mira speaking.")));
    // The phrase belongs to the owner's prompt; finding it here would mean that the caller was
    // talking to the owner's assistant.
    EXPECT_FALSE(ModelPeer::systemText(body).contains(QStringLiteral("personal AI phone assistant")));
    const QString tools = ModelPeer::toolNames(body).join(u' ');
    // Both servers are customer servers, so scope alone decides: "all" lets list_items through and
    // "me" keeps get_entries out.
    EXPECT_TRUE(tools.contains(QStringLiteral("list_items"))) << tools.toStdString();
    EXPECT_FALSE(tools.contains(QStringLiteral("get_entries")))
        << "a caller gets only what is shared with all";

    ASSERT_TRUE(talk.canSave());
    talk.save();
    EXPECT_TRUE(toasted(QStringLiteral("Saved to Calls.")));
    EXPECT_TRUE(talk.saved());
    // The second save must have no effect; the single row below shows it.
    talk.save();
    const QList<DbRow> calls = engine().db().query(QStringLiteral("calls"));
    ASSERT_EQ(calls.size(), 1) << "a saved conversation is saved once";
    const DbRow& call = calls.first();
    EXPECT_EQ(call.text(QStringLiteral("direction")), QStringLiteral("test"));
    EXPECT_EQ(call.text(QStringLiteral("name")), QStringLiteral("Test call from this computer"));
    EXPECT_EQ(call.text(QStringLiteral("number")), QString());
    EXPECT_EQ(call.text(QStringLiteral("line")), QStringLiteral("This computer"));
    // The clock hasn't moved during this test, so the start time equals the present one.
    EXPECT_EQ(call.integer(QStringLiteral("started_at")), clock.nowMs());
    EXPECT_EQ(call.text(QStringLiteral("outcome")), QStringLiteral("Test"));
    // The summary of this conversation is the caller's question, not the greeting that came before
    // it.
    EXPECT_EQ(call.text(QStringLiteral("summary")), QStringLiteral("When do you open?"));
    // Compared as parsed JSON, so spacing and the order of keys don't matter, but the order of the
    // turns does.
    EXPECT_EQ(Json::parse(call.text(QStringLiteral("transcript")).toStdString()),
              Json::parse(R"([{"who": "ai", "text": "Hello, Mira speaking."},
                              {"who": "you", "text": "When do you open?"},
                              {"who": "ai", "text": "We open at nine."}])"));

    // Starting over begins a new, unsaved conversation.
    talk.start();
    EXPECT_FALSE(talk.saved());
    EXPECT_EQ(talk.turnList().count(), 1);
    // In caller mode a fresh history holds the prompt and the greeting. In owner mode it holds the
    // prompt alone.
    EXPECT_EQ(talk.history().size(), 2u);
}

// With neither an agent nor a user stored, both names fall back: the assistant is "Duz" and the
// user is "the owner", and the same words are used in the prompt and the welcome.
TEST_F(TalkPageTest, WithoutAgentsTheAssistantIsDuz) {
    startTalk();
    TalkPageModel& talk = openPage();
    EXPECT_EQ(talk.title(), QStringLiteral("Talk to Duz"));
    ASSERT_FALSE(talk.history().empty());
    EXPECT_TRUE(talk.history()[0].content().startsWith(QStringLiteral(
        "You are Duz, the personal AI phone assistant of the owner inside the Brenvik app. ")));
    EXPECT_TRUE(talk.turnList().at(0).text.startsWith(QStringLiteral("Hi the owner. ")));
}

TEST_F(TalkPageTest, AReplyWithACallTaskShowsTheSentenceAndDraftsTheCall) {
    startTalk();
    // Moving the clock inside the answer puts the delay between the question and the first word,
    // without any real waiting.
    model.reply([&](const Json&) {
        // The first word comes 1.234 s after the question, on the engine's clock.
        clock.advance(std::chrono::milliseconds(1234));
        // The number has a space at each end on purpose. The draft must hold "020 7946 0000":
        // trimmed outside, with the inner spaces kept.
        return ModelAnswer::says(
            {QStringLiteral("I\u2019ll call them to move it.\n"),
             QStringLiteral("CALL_TASK {\"to\": \"Riverside Dental\", \"number\": \" 020 7946 "
                            "0000 \", \"goal\": \"Move the check-up\"}")});
    });
    TalkPageModel& talk = openPage();
    talk.setSpeakReplies(false);
    say(QStringLiteral("Call Riverside Dental and move my check-up"));

    const TalkTurn& reply = lastTurn();
    // The shown text ends before the CALL_TASK line, and the line break in front of it is dropped
    // as well.
    EXPECT_EQ(reply.text, QStringLiteral("I\u2019ll call them to move it."));
    ASSERT_TRUE(reply.task.has_value());
    EXPECT_EQ(TalkTurns::taskLine(*reply.task), QStringLiteral("Call Riverside Dental: Move the check-up"));
    // 1234 ms is shown as 1.23 s. The model's label follows, and the next check makes sure it
    // isn't empty, since an empty label would match here too.
    EXPECT_EQ(reply.note, QStringLiteral("1.23 s to first word \u00B7 ") + engine().ai().modelLabel());
    EXPECT_FALSE(engine().ai().modelLabel().isEmpty());
    EXPECT_TRUE(
        talk.history().back().content().contains(QStringLiteral("CALL_TASK {\"to\": \"Riverside Dental\"")))
        << "the history keeps the whole reply";

    // reviewCall() takes a turn's key, not its row, so the key is read from the model through its
    // role.
    const int key = talk.turnList().index(talk.turnList().count() - 1).data(TalkTurns::keyRole).toInt();
    talk.reviewCall(key);
    // Reviewing ends with a move to the outbound page, which serves as the signal that the draft
    // can be looked up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->page() == harlune::ui::PageId::outbound; }, 5000));
    const QList<DbRow> tasks = engine().db().query(QStringLiteral("call_tasks"));
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks[0].text(QStringLiteral("to_name")), QStringLiteral("Riverside Dental"));
    EXPECT_EQ(tasks[0].text(QStringLiteral("number")), QStringLiteral("020 7946 0000"));
    EXPECT_EQ(tasks[0].text(QStringLiteral("goal")), QStringLiteral("Move the check-up"));
    EXPECT_EQ(tasks[0].text(QStringLiteral("status")), QStringLiteral("draft"));
    EXPECT_EQ(tasks[0].integer(QStringLiteral("created_at")), clock.nowMs());
    // Drafting also leaves one entry in the audit table that names the person to be called.
    const QList<DbRow> logged = engine().db().query(
        QStringLiteral("audit"),
        {QStringLiteral("what = ?"), {QStringLiteral("Drafted a call to Riverside Dental from Talk")}});
    EXPECT_EQ(logged.size(), 1);
}

// The two missing fields are stored differently: a missing "to" becomes a null to_name, while a
// missing "number" reads as an empty string. The draft is made all the same.
TEST_F(TalkPageTest, ATaskWithoutANameOrNumberIsDraftedWithTheirEmptyValues) {
    startTalk();
    model.reply([](const Json&) {
        return ModelAnswer::says({QStringLiteral("Calling.\nCALL_TASK {\"goal\": \"Ask the price\"}")});
    });
    TalkPageModel& talk = openPage();
    talk.setSpeakReplies(false);
    say(QStringLiteral("Call somebody"));
    // Row 2 is the reply, after the welcome in row 0 and the question in row 1.
    talk.reviewCall(talk.turnList().index(2).data(TalkTurns::keyRole).toInt());
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->page() == harlune::ui::PageId::outbound; }, 5000));
    const QList<DbRow> tasks = engine().db().query(QStringLiteral("call_tasks"));
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_TRUE(tasks[0].value(QStringLiteral("to_name")).isNull());
    EXPECT_EQ(tasks[0].text(QStringLiteral("number")), QString());
    // A turn without a task drafts nothing.
    talk.reviewCall(talk.turnList().index(1).data(TalkTurns::keyRole).toInt());
    // Gives any queued work a chance to run before the count is checked, so a late second draft
    // wouldn't go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(engine().db().query(QStringLiteral("call_tasks")).size(), 1);
}

TEST_F(TalkPageTest, ABrokenTaskGivesNoTaskAndStaysHidden) {
    startTalk();
    model.reply([](const Json&) {
        // The goal has no value, so the text after CALL_TASK isn't valid JSON. The line is still
        // cut from the shown reply, and no task is attached to the turn.
        return ModelAnswer::says({QStringLiteral("On it.\nCALL_TASK {\"to\": \"Bo\", \"goal\": }")});
    });
    TalkPageModel& talk = openPage();
    talk.setSpeakReplies(false);
    say(QStringLiteral("Call Bo"));
    EXPECT_EQ(lastTurn().text, QStringLiteral("On it."));
    EXPECT_FALSE(lastTurn().task.has_value());
}

TEST_F(TalkPageTest, TurnsRefuseWithoutAiAndAFailedTurnSaysSo) {
    struct Case {
        const char* name;
        bool withAi;
        ModelAnswer answer;
        QString toast;
        QString replyStart;
    };
    // Without AI, the refusal is a toast and no turn is made. With a failing model the turn does
    // run, and the failure becomes the text of the reply.
    const Case cases[] = {
        {"no AI",
         false,
         ModelAnswer::says({QStringLiteral("unused")}),
         QStringLiteral("Set up the AI first (Settings)."),
         {}},
        {"the model refuses", true, ModelAnswer::refused(503), {}, QStringLiteral("I couldn\u2019t reply: ")},
        {"the connection drops", true, ModelAnswer::dropped(), {}, QStringLiteral("I couldn\u2019t reply: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        startTalk(c.withAi);
        // The handler is kept by the model peer, a fixture member that outlives this function's
        // locals, so it gets its own copy of the answer instead of a reference to the case.
        const ModelAnswer answer = c.answer;
        model.reply([answer](const Json&) { return answer; });
        TalkPageModel& talk = openPage();
        talk.setSpeakReplies(false);
        EXPECT_EQ(talk.aiReady(), c.withAi);
        // say() can't be used in this branch: it waits for a turn to begin, and none does.
        if (!c.withAi) {
            talk.setMessage(QStringLiteral("Hello?"));
            talk.sendMessage();
            EXPECT_TRUE(toasted(c.toast));
            EXPECT_EQ(talk.turnList().count(), 1) << "nothing was sent";
            EXPECT_EQ(talk.message(), QStringLiteral("Hello?")) << "the typed text stays";
        } else {
            say(QStringLiteral("Hello?"));
            EXPECT_TRUE(lastTurn().text.startsWith(c.replyStart)) << lastTurn().text.toStdString();
            // Being longer than the fixed opening shows that a reason was added after it.
            EXPECT_GT(lastTurn().text.size(), c.replyStart.size()) << "the failure's text follows";
            EXPECT_FALSE(talk.busy());
            EXPECT_EQ(talk.statusLine(), QStringLiteral("Tap to talk"));
        }
        // Each case starts a new state, and the page attached to the old one has to go before it.
        page.reset();
        state.reset();
    }
}

TEST_F(TalkPageTest, AMegabyteReplyIsShownCutAndKeptWhole) {
    startTalk();
    QStringList pieces;
    // 100 pieces of 10,000 letters make 1,000,000 characters.
    for (int i = 0; i < 100; ++i)
        pieces.append(QString(10'000, QChar(u'a' + i % 26)));
    model.reply([pieces](const Json&) { return ModelAnswer::says(pieces); });
    TalkPageModel& talk = openPage();
    talk.setSpeakReplies(false);
    say(QStringLiteral("Write a lot"));
    EXPECT_EQ(lastTurn().text.size(), 1'000'000);
    // The turn itself keeps the full text; the cut is made only in the value the view reads
    // through textRole, which is one character longer than shownLimit.
    const QString shown = talk.turnList().index(2).data(TalkTurns::textRole).toString();
    EXPECT_EQ(shown.size(), TalkTurns::shownLimit + 1);
}

TEST_F(TalkPageTest, OneTurnAtATimeAndAnEmptyMessageSendsNothing) {
    startTalk();
    model.reply([](const Json&) { return ModelAnswer::says({QStringLiteral("Done.")}); });
    TalkPageModel& talk = openPage();
    talk.setSpeakReplies(false);
    // Nothing is left once the spaces are trimmed, so no turn begins.
    talk.send(QStringLiteral("   "));
    QCoreApplication::processEvents();
    EXPECT_FALSE(talk.busy());
    EXPECT_EQ(talk.turnList().count(), 1);

    talk.send(QStringLiteral("First"));
    // send() may return before the turn has begun, so the test waits for busy() before it tries
    // the second message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return talk.busy(); }, 5000));
    EXPECT_EQ(talk.statusLine(), QStringLiteral("Thinking\u2026"));
    // A message sent during a turn is refused, not queued: after the first turn ends there are
    // still three turns, and the model has seen one request.
    talk.send(QStringLiteral("Second"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !talk.busy(); }, 30'000));
    EXPECT_EQ(talk.turnList().count(), 3) << "the second message was refused while the first ran";
    EXPECT_EQ(model.chats().size(), 1u);
}

// A stream that never ends: starting over or leaving the page ends the turn at its next piece.
class EndlessTalkTest : public testing::TalkFixture {
protected:
    void SetUp() override {
        TalkFixture::SetUp();
        // Answers whatever the peer has no other script for, which here is every request: the
        // model list when asked, and the endless stream for the rest.
        endless.otherwise([](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
            using platform::testing::HttpPeer;
            // Connecting needs a model list that ends, and it has to offer the same name that
            // startEndless() asks for.
            if (request.path().endsWith(QLatin1String("/models")))
                co_return platform::http::Response::json(
                    Json{{"data", Json::array({Json{{"id", "stub-model"}}})}});
            // Each piece is one server-sent event, sent every 20 ms. The blank line that ends an
            // event is added outside the raw string, where \n would stay two plain characters. A
            // finish_reason of null tells the reader that more is to come.
            const HttpPeer::Script stream = HttpPeer::endless(
                QByteArray(
                    R"(data: {"choices":[{"index":0,"delta":{"content":"la "},"finish_reason":null}]})") +
                    "\n\n",
                std::chrono::milliseconds(20));
            auto streaming = stream(std::move(request));
            platform::http::Response response = co_await std::move(streaming);
            co_return response;
        });
    }

    void startEndless() {
        // Passing false keeps the scripted model peer from becoming the AI; the endless peer is
        // connected in its place.
        startTalk(false);
        OpenAiServer server;
        server.baseUrl = endless.url() + QStringLiteral("/v1");
        server.model = QStringLiteral("stub-model");
        auto connecting = harlune::ui::testing::startVoid(engine().ai().connectOpenAiServer(server));
        ASSERT_TRUE(QTest::qWaitFor([&] { return connecting.done() && engine().ai().aiReady(); }, 20'000));
    }

    void startStreaming(TalkPageModel& talk) {
        talk.setSpeakReplies(false);
        talk.send(QStringLiteral("Sing forever"));
        // "la la" needs at least two pieces of "la ", so the stream is known to be running and not
        // just opened. lastTurn() reads the fixture's page, so `talk` must be that same page.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return lastTurn().text.contains(QStringLiteral("la la")); }, 10'000));
    }

    // Last, so it goes first: ending its answers needs the engine's connection closed.
    platform::testing::HttpPeer endless;
};

TEST_F(EndlessTalkTest, StartingOverEndsTheTurnAndKeepsTheNewConversationClean) {
    startEndless();
    TalkPageModel& talk = openPage();
    startStreaming(talk);
    talk.start();
    // The new conversation is in place as soon as start() returns, even though the old turn may
    // still be winding down.
    ASSERT_EQ(talk.turnList().count(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !talk.busy(); }, 10'000)) << "the endless turn kept running";
    // Counted again after the old turn has ended, because that is when a late piece or a final
    // reply could have been added.
    EXPECT_EQ(talk.turnList().count(), 1);
    EXPECT_EQ(talk.history().size(), 1u) << "the old turn's reply joined the new conversation";
    EXPECT_FALSE(talk.turnList().at(0).text.contains(QStringLiteral("la la")));
}

TEST_F(EndlessTalkTest, LeavingThePageEndsTheTurn) {
    startEndless();
    startStreaming(openPage());
    // Connecting and the first message have already made requests, so the check below counts from
    // here.
    const std::size_t before = endless.seen().size();
    page.reset();
    // The engine is free for the next page: its request reaches the peer. (An endless turn still
    // running would leave the peer's destructor waiting forever.)
    TalkPageModel& again = openPage();
    again.setSpeakReplies(false);
    // Sent without say(), which would wait for an end that never comes. The arrival of the request
    // is proof enough that the turn began.
    again.send(QStringLiteral("Again"));
    ASSERT_TRUE(endless.waitForRequests(before + 1, std::chrono::seconds(10)));
    // Ends the second endless turn as well, before the fixture is taken down.
    page.reset();
}

TEST_F(TalkPageTest, TheCallersGreetingAndTheRepliesAreSpokenWhileSpeakRepliesIsOn) {
    startTalk();
    addAgent(QStringLiteral("Mira"));
    model.reply([](const Json&) { return ModelAnswer::says({QStringLiteral("We open at nine.")}); });
    TalkPageModel& talk = openPage();
    ASSERT_TRUE(talk.speakReplies());
    EXPECT_EQ(played(), 0) << "the owner's welcome is not spoken";
    talk.setMode(QStringLiteral("caller"));
    // played() counts starts over the whole test, so 1 is the greeting, and 2 further down is the
    // greeting plus the reply.
    ASSERT_TRUE(QTest::qWaitFor([&] { return played() == 1; }, 30'000)) << "the greeting was not spoken";
    say(QStringLiteral("When do you open?"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return played() == 2 && speechSettled(); }, 30'000))
        << "the reply was not spoken";
}

TEST_F(TalkPageTest, SpeakRepliesFollowsTheEngineAndTurningItOffStopsSpeaking) {
    startTalk();
    // Changed before the page is opened, because the page takes its starting value from the
    // engine. After that the setting flows the other way, from the page to the engine.
    engine().setSpeakReplies(false);
    TalkPageModel& talk = openPage();
    EXPECT_FALSE(talk.speakReplies()) << "the page starts with the engine's choice";
    talk.setSpeakReplies(true);
    EXPECT_TRUE(engine().speakReplies());
    // Read after spoken replies were turned on, so a rise can only come from turning them off. A
    // higher generation marks the speech that went before as stopped.
    const int before = engine().speech().generation();
    talk.setSpeakReplies(false);
    EXPECT_FALSE(engine().speakReplies());
    EXPECT_GT(engine().speech().generation(), before) << "turning it off stops what plays";
}

} // namespace
} // namespace harlune::desk
