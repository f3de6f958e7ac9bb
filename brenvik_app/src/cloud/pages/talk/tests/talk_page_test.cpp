#include "brenvik_app/src/cloud/pages/talk/tests/talk_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace brenvik::talk_testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::ScriptedMediaClient;

// Signs in as an account whose page starts in "team" mode with a role to choose. SetUp does not
// show the page, so a test can first prepare a room, a fault or a scripted client.
class TalkPage : public TalkTest {
protected:
    void SetUp() override { signInToWorkspace(QStringLiteral("acct_owner"), kBakery); }

    // Reads the lines from the page's view rather than from its state, as "who:text", for example
    // "you:Hello there". Lines the view leaves out are therefore missing here, and without a page
    // the list is empty.
    QStringList shownLines() {
        QStringList shown;
        for (const QVariant& line : view().value(QStringLiteral("lines")).toList()) {
            const QVariantMap map = line.toMap();
            shown << map.value(QStringLiteral("who")).toString() + u':' +
                         map.value(QStringLiteral("text")).toString();
        }
        return shown;
    }
    // Compares the text on screen, where waitStatus compares the state's status. The agent's
    // changes need this one, because the status stays "live" while the text follows the agent.
    bool waitStatusText(const QString& text) {
        return QTest::qWaitFor([&] { return status() == text; }, 10'000);
    }
};

TEST_F(TalkPage, AnAdminTalksAsTheKitchenAndFollowsTheAgent) {
    startRoom();
    CloudTalkPageState* state = showPage();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->mode(), QStringLiteral("team"));
    EXPECT_EQ(textOf(QStringLiteral("talk-status")), QStringLiteral("Tap to start a live conversation"));
    ASSERT_TRUE(startLive());
    ASSERT_EQ(talkBodies().size(), 1u);
    // The page's "team" mode goes out as "staff", with the role chosen at the start under "as".
    EXPECT_EQ(talkBodies()[0], (Json{{"mode", "staff"}, {"language", "auto"}, {"as", "kitchen"}}));
    ASSERT_TRUE(waitPresent(true));
    EXPECT_EQ(microphone(), QList<bool>{true});
    // The test has set no lk.agent.state yet, so a live talk still reads as joining and there is
    // nothing to interrupt.
    EXPECT_EQ(status(), QStringLiteral("Your assistant is joining…"));
    EXPECT_FALSE(shownNow(QStringLiteral("talk-interrupt")));
    EXPECT_FALSE(item(QStringLiteral("talk-voice"))->property("active").toBool());

    // Neighbouring rows differ in their text, so the wait for one row cannot be met by the text
    // left from the row before. That is why "initializing" stands between "listening" and
    // "dozing", which read the same. "dozing" is a state the page does not know, and it is shown
    // as listening.
    const struct {
        const char* state;
        const char* shown;
        bool interrupt;
        bool ring;
    } states[] = {
        {"speaking", "Your assistant is speaking — just talk to cut in", true, false},
        {"thinking", "Your assistant is thinking…", true, false},
        {"listening", "Listening — go ahead", false, true},
        {"initializing", "Your assistant is joining…", false, false},
        {"dozing", "Listening — go ahead", false, true},
    };
    for (const auto& one : states) {
        SCOPED_TRACE(one.state);
        ASSERT_TRUE(room->setAttributes(kRoom, kAgent,
                                        {{QStringLiteral("lk.agent.state"), QLatin1String(one.state)}}));
        // The text is waited for and the button and ring are then read at once, so all three must
        // change together.
        ASSERT_TRUE(waitStatusText(QString::fromUtf8(one.shown))) << status().toStdString();
        EXPECT_EQ(shownNow(QStringLiteral("talk-interrupt")), one.interrupt);
        EXPECT_EQ(view().value(QStringLiteral("ring")).toBool(), one.ring);
    }
    EXPECT_EQ(state->agentId(), kAgent);
    // Other attributes of the agent leave its state alone.
    ASSERT_TRUE(room->setAttributes(kRoom, kAgent, {{QStringLiteral("mood"), QStringLiteral("fine")}}));
    ASSERT_TRUE(room->setAttributes(kRoom, kAgent,
                                    {{QStringLiteral("lk.agent.state"), QStringLiteral("listening")}}));
    ASSERT_TRUE(waitStatusText(QStringLiteral("Listening — go ahead")));

    // Four transcriptions make three lines: the second one for seg-1 replaces "Hello" with "Hello
    // there" in its first place instead of adding a line. The blank seg-3 counts in the state's
    // lines but is not shown.
    ASSERT_TRUE(
        room->transcribe(kRoom, QStringLiteral("person"), QStringLiteral("seg-1"), QStringLiteral("Hello")));
    ASSERT_TRUE(
        room->transcribe(kRoom, QStringLiteral("agent"), QStringLiteral("seg-2"), QStringLiteral("Hi!")));
    ASSERT_TRUE(room->transcribe(kRoom, QStringLiteral("person"), QStringLiteral("seg-1"),
                                 QStringLiteral("Hello there"), true));
    ASSERT_TRUE(
        room->transcribe(kRoom, QStringLiteral("agent"), QStringLiteral("seg-3"), QStringLiteral("  ")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->lines().size() == 3; }, 10'000));
    // Waited for separately from the count, so the test does not depend on the longer text
    // arriving before the third line.
    EXPECT_TRUE(QTest::qWaitFor([&] { return state->lines()[0].text == u"Hello there"; }, 10'000));
    // A blank line has no bubble.
    EXPECT_EQ(shownLines(), (QStringList{QStringLiteral("you:Hello there"), QStringLiteral("ai:Hi!")}));
    EXPECT_TRUE(shownNow(QStringLiteral("talk-line-1")));

    ASSERT_TRUE(press(QStringLiteral("talk-end")));
    ASSERT_TRUE(waitStatus(std::nullopt));
    ASSERT_TRUE(waitPresent(false));
    EXPECT_FALSE(state->hasRoom());
    EXPECT_EQ(status(), QStringLiteral("Tap to start a live conversation"));
    // The transcript stays until the next talk has started.
    EXPECT_EQ(shownLines().size(), 2);
    EXPECT_TRUE(item(QStringLiteral("talk-voice"))->property("active").toBool());
    ASSERT_TRUE(startLive());
    EXPECT_TRUE(shownLines().isEmpty());
    // Checked last, after two talks have been started, so that the tokens of both are covered.
    expectNowhere({kTokenHead});
}

// The microphone list is the history of switches seen by the room, oldest first. Comparing the
// whole list also catches an extra switch that ends in the right position.
TEST_F(TalkPage, MuteHoldsTheMicrophoneOffEvenWhenTheAgentStartsListening) {
    startRoom();
    CloudTalkPageState* state = showPage();
    ASSERT_TRUE(state);
    ASSERT_TRUE(startLive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return microphone() == QList<bool>{true}; }, 10'000));
    ASSERT_TRUE(press(QStringLiteral("talk-mute")));
    EXPECT_EQ(textOf(QStringLiteral("talk-mute")), QStringLiteral("Unmute"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return microphone() == (QList<bool>{true, false}); }, 10'000));
    ASSERT_TRUE(room->setAttributes(kRoom, kAgent,
                                    {{QStringLiteral("lk.agent.state"), QStringLiteral("listening")}}));
    // Unmuted, "listening" would show "Listening — go ahead" with the ring; muted, it shows
    // neither.
    ASSERT_TRUE(waitStatusText(QStringLiteral("Microphone off")));
    EXPECT_FALSE(view().value(QStringLiteral("ring")).toBool());
    // Joining and speaking win over muted.
    ASSERT_TRUE(
        room->setAttributes(kRoom, kAgent, {{QStringLiteral("lk.agent.state"), QStringLiteral("speaking")}}));
    ASSERT_TRUE(waitStatusText(QStringLiteral("Your assistant is speaking — just talk to cut in")));
    ASSERT_TRUE(room->setAttributes(kRoom, kAgent,
                                    {{QStringLiteral("lk.agent.state"), QStringLiteral("initializing")}}));
    ASSERT_TRUE(waitStatusText(QStringLiteral("Your assistant is joining…")));
    // Three changes of the agent's state have added no entry, so none of them touched the
    // microphone.
    EXPECT_EQ(microphone(), (QList<bool>{true, false}));

    ASSERT_TRUE(press(QStringLiteral("talk-mute")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return microphone() == (QList<bool>{true, false, true}); }, 10'000));
    EXPECT_EQ(textOf(QStringLiteral("talk-mute")), QStringLiteral("Mute"));
    EXPECT_FALSE(state->muted());
}

// An interrupt calls a method of the agent and waits up to 15 s for the answer. When the wait runs
// out the microphone is switched on again, unless the person has muted it.
TEST_F(TalkPage, InterruptAsksTheAgentAndTheMicrophoneComesBackAfterFifteenSeconds) {
    startRoom();
    CloudTalkPageState* state = showPage();
    ASSERT_TRUE(state);
    ASSERT_TRUE(startLive());
    // Leaves the call without an answer, so the timer alone can end the wait. It must be set
    // before the button is pressed.
    ASSERT_TRUE(room->answerRpc(kRoom, QStringLiteral("never")));
    ASSERT_TRUE(
        room->setAttributes(kRoom, kAgent, {{QStringLiteral("lk.agent.state"), QStringLiteral("speaking")}}));
    ASSERT_TRUE(waitShown(QStringLiteral("talk-interrupt")));
    // The first switch has to be in the history before the interrupt, or the later comparison with
    // two entries could not tell which one the interrupt caused.
    ASSERT_TRUE(QTest::qWaitFor([&] { return microphone() == QList<bool>{true}; }, 10'000));
    ASSERT_TRUE(press(QStringLiteral("talk-interrupt")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return room->room(kRoom).value("rpcCalls", Json::array()).size() == 1; }, 10'000));
    const Json call = room->room(kRoom)["rpcCalls"][0];
    EXPECT_EQ(call["destination"], platform::toStdString(kAgent));
    EXPECT_EQ(call["method"], "hl.interrupt");
    EXPECT_EQ(call["payload"], "");
    // The call's own limit is the same 15 s that the page waits on the test's timers.
    EXPECT_EQ(call["timeoutMs"], 15000);

    // No answer: after 14 s it still waits, at 15 s the microphone is turned on again.
    clock.advance(14s);
    timers.fireDue();
    // Moving the clock runs nothing by itself; fireDue runs what has come due. The real 50 ms give
    // a switch made too early, at 14 s, time to reach the room and be seen.
    QTest::qWait(50);
    EXPECT_EQ(microphone(), QList<bool>{true});
    clock.advance(1s);
    timers.fireDue();
    // The microphone was on already, and it is still sent "on" again, which gives a second true.
    ASSERT_TRUE(QTest::qWaitFor([&] { return microphone() == (QList<bool>{true, true}); }, 10'000));

    // An answer ends the wait at once; while muted the microphone stays off.
    ASSERT_TRUE(room->answerRpc(kRoom, QStringLiteral("answer"), QStringLiteral("ok")));
    // Muting before the second interrupt adds the false that must remain the last entry.
    ASSERT_TRUE(press(QStringLiteral("talk-mute")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return microphone() == (QList<bool>{true, true, false}); }, 10'000));
    ASSERT_TRUE(press(QStringLiteral("talk-interrupt")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return room->room(kRoom)["rpcCalls"].size() == 2; }, 10'000));
    // The full 15 s pass again, so a timer left over from either interrupt would fire here and add
    // a fourth entry.
    clock.advance(15s);
    timers.fireDue();
    QTest::qWait(50);
    EXPECT_EQ(microphone(), (QList<bool>{true, true, false}));
}

TEST_F(TalkPage, TheRoomClosingEndsTheTalkAndKeepsTheTranscript) {
    startRoom();
    CloudTalkPageState* state = showPage();
    ASSERT_TRUE(state);
    ASSERT_TRUE(startLive());
    ASSERT_TRUE(
        room->transcribe(kRoom, QStringLiteral("agent"), QStringLiteral("seg-1"), QStringLiteral("Bye")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->lines().size() == 1; }, 10'000));
    // The room ends from its own side and no button is pressed, so the page has to notice the
    // disconnection and go idle by itself.
    ASSERT_TRUE(room->closeRoom(kRoom));
    ASSERT_TRUE(waitStatus(std::nullopt));
    EXPECT_FALSE(state->hasRoom());
    EXPECT_EQ(state->lines().size(), 1u);
    EXPECT_EQ(status(), QStringLiteral("Tap to start a live conversation"));
}

TEST_F(TalkPage, ClosingThePageLeavesTheRoom) {
    startRoom();
    ASSERT_TRUE(showPage());
    ASSERT_TRUE(startLive());
    ASSERT_TRUE(waitPresent(true));
    // Deleting the view is all that happens here, so leaving the room must follow from the page's
    // destruction. The check after it uses the room and the session, which outlive the view.
    closePage();
    EXPECT_TRUE(waitPresent(false));
}

TEST_F(TalkPage, ChoosingAnotherRoleEndsTheRunningTalk) {
    startRoom();
    CloudTalkPageState* state = showPage();
    ASSERT_TRUE(state);
    ASSERT_TRUE(startLive());
    ASSERT_TRUE(waitPresent(true));
    // Changing the role while live ends the talk and does not start another. The new role goes out
    // with the next talk, which is started by hand below.
    state->chooseRole(QStringLiteral("accountant"));
    ASSERT_TRUE(waitStatus(std::nullopt));
    EXPECT_TRUE(waitPresent(false));
    EXPECT_EQ(textOf(QStringLiteral("talk-explanation")),
              QStringLiteral("Duz answers as she would an accountant, with only what that role can see."));
    ASSERT_TRUE(startLive());
    EXPECT_EQ(talkBodies().back()["as"], "accountant");
}

// Uses the program's own media client factory instead of a test client. The microphone's or the
// room's failure text is shown after the "Couldn’t start the conversation" prefix.
TEST_F(TalkPage, WithoutARealMediaClientTheTalkDoesNotStartAndSaysWhy) {
    CloudTalkPageState* state = showPage(QStringLiteral("en"), {}, platform::makeMediaClient());
    ASSERT_TRUE(state);
    ASSERT_TRUE(press(QStringLiteral("talk-button")));
    ASSERT_TRUE(
        waitSnack(QStringLiteral("Couldn’t start the conversation: no real-time media client is built "
                                 "into this program on this computer")))
        << snackText().toStdString();
    EXPECT_FALSE(state->status());
    EXPECT_FALSE(state->hasRoom());
    // The cloud was asked before the start failed, so a join token may already have been handed
    // out; hence the search for it below.
    EXPECT_EQ(talkBodies().size(), 1u);
    expectNowhere({kTokenHead});
}

TEST_F(TalkPage, TheRequestOfEachMode) {
    const auto client = std::make_shared<ScriptedMediaClient>();
    // Joining fails each time, so a case gets as far as sending its request and then goes idle
    // without the end button.
    client->connectFailure = std::make_exception_ptr(platform::MediaError(QStringLiteral("no route")));
    CloudTalkPageState* state = showPage(QStringLiteral("en"), {}, client);
    ASSERT_TRUE(state);
    const struct {
        const char* name;
        const char* mode;
        const char* role;
        const char* number;
        // A role is sent for "team" alone, even though the caller cases choose "counter" too. The
        // number is trimmed: " +447700900123 " goes out as "+447700900123", and three spaces
        // become empty, so the key is left out.
        Json body;
    } cases[] = {
        {"team as the counter", "team", "counter", "",
         Json{{"mode", "staff"}, {"language", "auto"}, {"as", "counter"}}},
        {"caller without a number", "caller", "counter", "   ",
         Json{{"mode", "caller"}, {"language", "auto"}}},
        {"caller with a number", "caller", "counter", " +447700900123 ",
         Json{{"mode", "caller"}, {"language", "auto"}, {"callerNumber", "+447700900123"}}},
    };
    // The client keeps its rooms across the cases while the cloud's requests are cleared for each
    // one. So the rooms grow to 1, 2 and 3, and the bodies stay at one.
    size_t made = 0;
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        cloud->clearRequests();
        state->chooseMode(QLatin1String(one.mode));
        state->chooseRole(QLatin1String(one.role));
        if (QLatin1String(one.mode) == u"caller") {
            ASSERT_TRUE(waitShown(QStringLiteral("calling-from")));
            // The field may still hold the previous case's spaces, so it is emptied before typing.
            item(QStringLiteral("calling-from"))->setProperty("text", QString());
            type(QStringLiteral("calling-from"), QLatin1String(one.number));
        }
        ASSERT_TRUE(press(QStringLiteral("talk-button")));
        ++made;
        // The status is also empty before the start gets going, so the new room is awaited
        // together with it.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return client->rooms().size() == made && !state->status(); }, 10'000));
        EXPECT_EQ(snackText(), QStringLiteral("Couldn’t start the conversation: no route"));
        ASSERT_EQ(talkBodies().size(), 1u);
        EXPECT_EQ(talkBodies()[0], one.body);
    }
    // Every failed start stopped its microphone and closed its room.
    ASSERT_EQ(client->microphones().size(), 3u);
    for (const auto& microphone : client->microphones())
        EXPECT_TRUE(microphone->stopped);
    for (const auto& opened : client->rooms()) {
        EXPECT_TRUE(opened->disposed);
        EXPECT_EQ(opened->activeListeners(), 0);
    }
}

// The same helpers for an account without the mode controls: its talks go out in mode "owner".
class TalkPageAsMember : public TalkPage {
protected:
    void SetUp() override { signInToWorkspace(QStringLiteral("acct_baker"), kBakery); }
};

TEST_F(TalkPageAsMember, TalksAsThemselfWithoutModeControls) {
    const auto client = std::make_shared<ScriptedMediaClient>();
    client->connectFailure = std::make_exception_ptr(platform::MediaError(QStringLiteral("no route")));
    CloudTalkPageState* state = showPage(QStringLiteral("en"), {}, client);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->mode(), QStringLiteral("owner"));
    // Calls the state directly, since no control is shown to press. The state itself must ignore
    // the choice, not just the view.
    state->chooseMode(QStringLiteral("caller"));
    EXPECT_EQ(state->mode(), QStringLiteral("owner"));
    EXPECT_FALSE(shownNow(QStringLiteral("talk-mode")));
    EXPECT_FALSE(shownNow(QStringLiteral("talk-role")));
    EXPECT_FALSE(shownNow(QStringLiteral("calling-from")));
    EXPECT_EQ(
        textOf(QStringLiteral("talk-explanation")),
        QStringLiteral("Ask about what you have access to, like today’s bookings or orders. By voice you can "
                       "ask; to change something, use Chat."));
    ASSERT_TRUE(press(QStringLiteral("talk-button")));
    ASSERT_TRUE(waitSnack(QStringLiteral("Couldn’t start the conversation: no route")));
    ASSERT_EQ(talkBodies().size(), 1u);
    EXPECT_EQ(talkBodies()[0], (Json{{"mode", "owner"}, {"language", "auto"}}));
}

// The microphone is opened before the cloud is asked, so a failure here costs no request and no
// room. The message is chosen from the error's text, here a plain runtime_error.
TEST_F(TalkPage, MicrophoneFailuresAskForNoRoom) {
    const auto client = std::make_shared<ScriptedMediaClient>();
    client->microphoneFailure =
        std::make_exception_ptr(std::runtime_error("NotFoundError: Requested device not found"));
    CloudTalkPageState* state = showPage(QStringLiteral("en"), {}, client);
    ASSERT_TRUE(state);
    ASSERT_TRUE(press(QStringLiteral("talk-button")));
    ASSERT_TRUE(
        waitSnack(QStringLiteral("No microphone was found. Connect one (or use your phone) and tap again.")));
    EXPECT_FALSE(state->status());
    EXPECT_TRUE(talkBodies().empty());
    EXPECT_TRUE(client->rooms().empty());
}

// The cloud refuses once, with status 402. Its message is shown as it is, without the "Couldn’t
// start the conversation" prefix that other failures get.
TEST_F(TalkPage, ARefusedTalkShowsTheServicesMessage) {
    fault(Json{
        {"method", "POST"},
        {"path", "/api/t/{tenant}/talk"},
        {"kind", "answer"},
        {"status", 402},
        {"body", R"({"error": {"code": "wallet_exhausted", "message": "Your AI balance has run out."}})"},
        {"count", 1}});
    const auto client = std::make_shared<ScriptedMediaClient>();
    CloudTalkPageState* state = showPage(QStringLiteral("en"), {}, client);
    ASSERT_TRUE(state);
    ASSERT_TRUE(press(QStringLiteral("talk-button")));
    ASSERT_TRUE(waitSnack(QStringLiteral("Your AI balance has run out."))) << snackText().toStdString();
    ASSERT_TRUE(waitStatus(std::nullopt));
    EXPECT_TRUE(client->rooms().empty());
    // The microphone was already open when the refusal came, so the page has to stop it, or it
    // would go on capturing with no talk.
    ASSERT_EQ(client->microphones().size(), 1u);
    EXPECT_TRUE(client->microphones()[0]->stopped);
}

TEST_F(TalkPage, ClosingThePageWhileTheMicrophoneOpensStopsItAndAsksForNothing) {
    const auto client = std::make_shared<ScriptedMediaClient>();
    client->microphoneGate.close();
    ASSERT_TRUE(showPage(QStringLiteral("en"), {}, client));
    ASSERT_TRUE(press(QStringLiteral("talk-button")));
    // Makes sure the opening is under way before the page is closed; closing earlier would test a
    // microphone that was never asked for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->microphoneGate.waiting() == 1; }, 10'000));
    EXPECT_EQ(textOf(QStringLiteral("talk-status")), QStringLiteral("Connecting…"));
    EXPECT_TRUE(shownNow(QStringLiteral("talk-connecting")));
    closePage();
    // The microphone now arrives with no page left to use it, and it must still be stopped.
    client->microphoneGate.open();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return client->microphones().size() == 1 && client->microphones()[0]->stopped; }, 10'000));
    QTest::qWait(50);
    EXPECT_TRUE(talkBodies().empty());
    EXPECT_TRUE(client->rooms().empty());
}

TEST_F(TalkPage, ALateDisconnectionOfAnEndedRoomLeavesTheNewTalkAlone) {
    const auto client = std::make_shared<ScriptedMediaClient>();
    CloudTalkPageState* state = showPage(QStringLiteral("en"), {}, client);
    ASSERT_TRUE(state);
    ASSERT_TRUE(startLive());
    ASSERT_EQ(client->rooms().size(), 1u);
    // The client's list keeps rooms that have ended (it holds two below), so this pointer stays
    // valid after the first talk.
    platform::testing::ScriptedMediaRoom* first = client->rooms()[0].get();
    // The first room's listener is held while it closes, so its disconnection still reaches the page.
    first->listenerDisposeGate.close();
    ASSERT_TRUE(press(QStringLiteral("talk-end")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->listenerDisposeGate.waiting() == 1; }, 10'000));
    // The page lets go of the room before the closing has finished, while the listener is still
    // held.
    EXPECT_FALSE(state->hasRoom());
    first->listenerDisposeGate.open();
    ASSERT_TRUE(waitStatus(std::nullopt));
    ASSERT_TRUE(startLive());
    ASSERT_EQ(client->rooms().size(), 2u);
    // Makes the ended room's listeners active again, so that drop() can deliver its disconnection
    // to a page that is already in the second talk.
    for (const auto& listening : first->listeners)
        listening->active = true;
    first->drop();
    QTest::qWait(50);
    EXPECT_EQ(state->status(), QStringLiteral("live"));
    EXPECT_TRUE(state->hasRoom());
    // The second room was not disconnected either, so the late event was matched to its own room
    // and not to whichever is current.
    EXPECT_EQ(client->rooms()[1]->disconnects, 0);
}

// Embedded, the page starts without a press, and in mode "owner" even for the account that
// otherwise starts in "team". showPage sets the property after the client and the timers, so the
// automatic start already uses them.
TEST_F(TalkPage, TheEmbeddedPageStartsByItselfAsThePerson) {
    startRoom();
    CloudTalkPageState* state =
        showPage(QStringLiteral("en"), {}, platform::testing::makeStandinMediaClient(), true);
    ASSERT_TRUE(state);
    ASSERT_TRUE(waitStatus(QStringLiteral("live")));
    EXPECT_EQ(state->mode(), QStringLiteral("owner"));
    ASSERT_EQ(talkBodies().size(), 1u);
    EXPECT_EQ(talkBodies()[0], (Json{{"mode", "owner"}, {"language", "auto"}}));
    EXPECT_FALSE(shownNow(QStringLiteral("talk-heading")));
    EXPECT_FALSE(shownNow(QStringLiteral("talk-mode")));
    EXPECT_TRUE(waitPresent(true));
    // Only once: ending does not start it again.
    ASSERT_TRUE(press(QStringLiteral("talk-end")));
    ASSERT_TRUE(waitStatus(std::nullopt));
    QTest::qWait(100);
    EXPECT_EQ(talkBodies().size(), 1u);
}

} // namespace
} // namespace brenvik::talk_testing
