/*
 * Drives the passed-call overlay through a scripted media room that can hold a join, fail a chosen
 * step or report people leaving on demand. A test sets the script first, then gives join details
 * to the engine and shows the overlay, by which time a room has been made. Results are read from
 * the overlay's texts, the engine's passedCall() and the marks the scripted room keeps. Joining
 * and leaving finish through the event loop, so what they change is waited for before it is
 * checked.
 */
#include "harlune/ui/desktop/companion/passed_call_model.h"

#include "harlune/ui/desktop/companion/tests/ring_fixture.h"
#include "platform/media/media_room.h"

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using platform::MediaError;
using platform::MediaFailure;
using platform::MediaParticipant;
using platform::ParticipantKind;
using platform::testing::ScriptedMediaRoom;

class PassedCallTest : public testing::RingFixture {
protected:
    void SetUp() override {
        RingFixture::SetUp();
        // Both are present when the join completes. They differ in kind because the caller's
        // leaving ends the call and the assistant's does not.
        scripted->participantsOnConnect = {
            MediaParticipant{QStringLiteral("sip_+447700900123"), ParticipantKind::sip},
            MediaParticipant{QStringLiteral("agent-1"), ParticipantKind::agent}};
    }
    // Takes a call: the engine holds its join details and the overlay shows it.
    void takeCall(const Json& details = joinDetails()) {
        // The order matters: the state must exist before engine() can hold the call, and the call
        // must be held before the overlay has anything to show. Scripts such as holdConnect have
        // to be set before this is called.
        startState();
        engine().setPassedCall(details);
        ASSERT_TRUE(showOverlay());
        ASSERT_TRUE(harlune::ui::testing::waitShown(*view, QStringLiteral("passed-call")));
        ASSERT_TRUE(scripted->lastRoom());
    }
    // True once the join has fully succeeded, with the microphone published; a failed join shows
    // another status and this runs into its five seconds.
    bool onTheCall() {
        return QTest::qWaitFor([&] { return text("passed-call-status") == u"On the call"; }, 5000);
    }
    // Needs both halves: the engine has dropped the call and the overlay has stopped showing it.
    // It says nothing about the room, whose disposal is waited for separately.
    bool callGone() {
        return QTest::qWaitFor([&] { return !engine().passedCall() && !visible("passed-call"); }, 5000);
    }
    // The room was left once and freed, with its listener and microphone.
    static void expectLeftOnce(const ScriptedMediaRoom& room) {
        // Exactly one, so a second leave caused by a late room event fails here as much as a
        // missing one.
        EXPECT_EQ(room.disconnects, 1);
        EXPECT_TRUE(room.disposed);
        EXPECT_EQ(room.activeListeners(), 0);
    }
    // The room made last. Tests that show the overlay several times get a new one each time, so
    // take a reference before going on.
    ScriptedMediaRoom& room() { return *scripted->lastRoom(); }
};

TEST_F(PassedCallTest, JoinsTheRoomWithTheMicrophoneOn) {
    // Keeps the join pending, so the Connecting… state can be checked without a race.
    scripted->holdConnect = true;
    takeCall();
    EXPECT_EQ(text("passed-call-status"), "Connecting…");
    EXPECT_EQ(text("passed-call-from"), "Passed by Duz");
    EXPECT_EQ(text("passed-call-brief"), "Wants to move Friday’s booking to Saturday.");
    EXPECT_EQ(room().url, "ws://127.0.0.1:7880");
    EXPECT_EQ(room().token, "join-token-for-sam");
    EXPECT_EQ(room().activeListeners(), 1) << "listening before joining, so no leave is missed";

    // From here the join runs on: the microphone is opened and published, and the status changes.
    room().connectGate.open();
    ASSERT_TRUE(onTheCall());
    ASSERT_EQ(scripted->microphones().size(), 1u);
    EXPECT_TRUE(scripted->microphones().front()->published);
    // Publishing alone turns the microphone on. A switch recorded here would mean the join also
    // sent a needless one.
    EXPECT_TRUE(room().microphoneSwitches.empty()) << "the published microphone stays on";
    EXPECT_EQ(view->property("passed-call-mute", "label").toString(), "Mute");
}

TEST_F(PassedCallTest, MuteTwiceReturnsToMuteWithTheMicrophoneOn) {
    takeCall();
    ASSERT_TRUE(onTheCall());
    ASSERT_TRUE(press("passed-call-mute"));
    EXPECT_EQ(view->property("passed-call-mute", "label").toString(), "Unmute");
    ASSERT_TRUE(press("passed-call-mute"));
    EXPECT_EQ(view->property("passed-call-mute", "label").toString(), "Mute");
    // The label follows the press, but the switches reach the room later and in order: false for
    // the mute, then true for the unmute.
    ASSERT_TRUE(QTest::qWaitFor([&] { return room().microphoneSwitches.size() == 2; }, 5000));
    EXPECT_EQ(room().microphoneSwitches, (std::vector<bool>{false, true}));
}

// A mute pressed during the join is remembered by the overlay and applied once there is a
// microphone to switch.
TEST_F(PassedCallTest, AMutePressedWhileJoiningHolds) {
    scripted->holdConnect = true;
    takeCall();
    ASSERT_TRUE(press("passed-call-mute"));
    EXPECT_TRUE(room().microphoneSwitches.empty()) << "no microphone before the room is joined";
    room().connectGate.open();
    ASSERT_TRUE(onTheCall());
    // One switch, false: the wish to be muted is carried out by the time the status says the call
    // is on, so nobody sees a live call that ignored the mute.
    EXPECT_EQ(room().microphoneSwitches, std::vector<bool>{false});
    EXPECT_EQ(view->property("passed-call-mute", "label").toString(), "Unmute");
}

TEST_F(PassedCallTest, HangUpLeavesTheRoomOnceAndClosesTheCall) {
    takeCall();
    ASSERT_TRUE(onTheCall());
    QQuickItem* hangUp = view->find(QStringLiteral("passed-call-hang-up"));
    EXPECT_EQ(hangUp->property("iconName").toString(), "call_end");
    ASSERT_TRUE(press("passed-call-hang-up"));
    ASSERT_TRUE(callGone());
    // The overlay closes before the room is necessarily freed, so the checks below need this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return room().disposed; }, 5000));
    expectLeftOnce(room());
    EXPECT_TRUE(scripted->microphones().front()->stopped);
    // Events of the room after leaving reach nobody.
    room().leave(QStringLiteral("sip_+447700900123"));
    // The caller's leave and a lost connection would each end a live call. After hanging up they
    // must not add a second disconnect.
    room().drop();
    expectLeftOnce(room());
    EXPECT_FALSE(engine().passedCall());
}

// Which departures end the call depends on who left. The caller's phone leg and the participant
// named exactly callee end it; the assistant and callee-2 do not, so a match on the start of the
// name would fail the last case.
TEST_F(PassedCallTest, TheCallEndsWhenTheOtherSideLeavesOrTheRoomGoes) {
    struct Case {
        const char* name;
        std::function<void(ScriptedMediaRoom&)> event;
        bool ends;
    };
    const Case cases[] = {
        {"the caller's phone leg hangs up",
         [](ScriptedMediaRoom& r) { r.leave(QStringLiteral("sip_+447700900123")); }, true},
        {"the callee leaves",
         [](ScriptedMediaRoom& r) {
             r.join(MediaParticipant{QStringLiteral("callee"), ParticipantKind::other});
             r.leave(QStringLiteral("callee"));
         },
         true},
        {"the room is disconnected", [](ScriptedMediaRoom& r) { r.drop(); }, true},
        {"the assistant leaves", [](ScriptedMediaRoom& r) { r.leave(QStringLiteral("agent-1")); }, false},
        {"someone named like the caller leaves",
         [](ScriptedMediaRoom& r) {
             r.join(MediaParticipant{QStringLiteral("callee-2"), ParticipantKind::other});
             r.leave(QStringLiteral("callee-2"));
         },
         false},
    };
    startState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's overlay, so this case gets a fresh view and a fresh room
        // while the state is shared.
        view.reset();
        engine().setPassedCall(joinDetails());
        ASSERT_TRUE(showOverlay());
        ASSERT_TRUE(onTheCall());
        // Held as a reference because the checks below concern this room, even after the call is
        // gone.
        ScriptedMediaRoom& joined = room();
        c.event(joined);
        if (c.ends) {
            ASSERT_TRUE(callGone());
            ASSERT_TRUE(QTest::qWaitFor([&] { return joined.disposed; }, 5000));
            expectLeftOnce(joined);
            continue;
        }
        // Handlers run as the room reports: nothing ended.
        EXPECT_TRUE(engine().passedCall());
        EXPECT_EQ(joined.disconnects, 0);
        // The call is still live in these cases, so it is closed by hand before the next one sets
        // its own.
        ASSERT_TRUE(press("passed-call-hang-up"));
        ASSERT_TRUE(callGone());
    }
}

// The join can fail at three steps: reaching the server, opening the microphone and publishing it.
// Each shows the error's own message after the same opening words.
TEST_F(PassedCallTest, AFailedJoinSaysWhyAndHangUpStillWorks) {
    struct Case {
        const char* name;
        std::function<void()> script;
        QString status;
    };
    const Case cases[] = {
        {"no media server",
         [&] {
             scripted->connectFailure = std::make_exception_ptr(
                 MediaError(QStringLiteral("could not reach the media server"), MediaFailure::connect));
         },
         QStringLiteral("Couldn’t join the call: could not reach the media server")},
        {"no microphone",
         [&] {
             scripted->microphoneFailure =
                 std::make_exception_ptr(platform::UserError(QStringLiteral("denied")));
         },
         QStringLiteral("Couldn’t join the call: denied")},
        {"the microphone cannot be published",
         [&] {
             scripted->publishFailure = std::make_exception_ptr(
                 MediaError(QStringLiteral("the track was refused"), MediaFailure::publish));
         },
         QStringLiteral("Couldn’t join the call: the track was refused")},
    };
    startState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.reset();
        // All three are cleared because the scripted client is shared by the cases; otherwise the
        // first failure would hide the later ones.
        scripted->connectFailure = nullptr;
        scripted->microphoneFailure = nullptr;
        scripted->publishFailure = nullptr;
        c.script();
        engine().setPassedCall(joinDetails());
        ASSERT_TRUE(showOverlay());
        ASSERT_TRUE(QTest::qWaitFor([&] { return text("passed-call-status") == c.status; }, 5000))
            << text("passed-call-status").toStdString();
        ASSERT_TRUE(press("passed-call-hang-up"));
        ASSERT_TRUE(callGone());
        ASSERT_TRUE(QTest::qWaitFor([&] { return room().disposed; }, 5000));
        // Holds for every step, even when connecting itself failed: leaving is done once whether
        // or not the join got through.
        EXPECT_EQ(room().disconnects, 1) << "whatever was joined is left";
    }
}

TEST_F(PassedCallTest, ThisComputersOwnMediaClientIsNeverShownAsLive) {
    // Replaces the scripted client before the state starts. takeCall() cannot be used here, since
    // it expects a scripted room to have been made.
    media = std::shared_ptr<platform::MediaClient>(platform::makeMediaClient());
    startState();
    engine().setPassedCall(joinDetails());
    ASSERT_TRUE(showOverlay());
    ASSERT_TRUE(harlune::ui::testing::waitShown(*view, QStringLiteral("passed-call")));
    // Waits for any end of the join and then checks the opening words alone, so the reason may be
    // worded freely.
    ASSERT_TRUE(QTest::qWaitFor([&] { return text("passed-call-status") != u"Connecting…"; }, 5000));
    EXPECT_TRUE(text("passed-call-status").startsWith(u"Couldn’t join the call: "))
        << text("passed-call-status").toStdString();
    ASSERT_TRUE(press("passed-call-hang-up"));
    EXPECT_TRUE(callGone());
}

TEST_F(PassedCallTest, AViewThatGoesWhileJoiningLeavesTheRoomAndStopsThere) {
    scripted->holdConnect = true;
    takeCall();
    // Taken before the view goes, so the same room can be followed through the rest of the test.
    ScriptedMediaRoom& joining = room();
    // The overlay goes, as when the window changes gate: the call is left, the join stops.
    view.reset();
    // The room is left while its join is still held, so leaving does not wait for the connection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return joining.disposed; }, 5000));
    joining.connectGate.open();
    // Once nobody waits at the gate, the held join has resumed. Checking for a microphone earlier
    // would pass without proving anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return joining.connectGate.waiting() == 0; }, 5000));
    EXPECT_TRUE(scripted->microphones().empty()) << "no microphone opened for a call that was left";
    EXPECT_TRUE(joining.microphoneSwitches.empty());
    EXPECT_EQ(joining.disconnects, 1);
    EXPECT_TRUE(engine().passedCall()) << "only a view still shown clears the call";
}

// Join details of the wrong type must not break the overlay: the number 7880 becomes the text
// 7880, while the array and the object become empty text.
TEST_F(PassedCallTest, OddJoinDetailsShowTextOrNothing) {
    const std::string huge(1 << 20, 'b');
    takeCall(
        Json{{"url", 7880}, {"token", Json::array({"t"})}, {"from", Json{{"name", "Duz"}}}, {"brief", huge}});
    EXPECT_EQ(text("passed-call-from"), "Passed by ");
    // The brief has 1,048,576 characters and is cut to exactly maxBrief, with no extra character
    // for a cut mark.
    EXPECT_EQ(text("passed-call-brief").size(), PassedCallModel::maxBrief);
    // takeCall() waits for the overlay and a room, not for the connect, so the address and token
    // are read after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return room().connects == 1; }, 5000));
    EXPECT_EQ(room().url, "7880");
    EXPECT_EQ(room().token, "");
}

} // namespace
} // namespace harlune::desk
