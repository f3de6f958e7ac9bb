/*
 * Drives a CallController through whole calls and checks the screen state, the sounds and what is
 * passed on to the line and the system. The line, the system interface, the sound players and the
 * clock are scripted or recording doubles, so nothing depends on real time. place() shows a call
 * whose join stays open until the test answers it, line.set() moves a room and tells the
 * controller, and advance() moves the clock and fires due timers. A finished join resumes through
 * the event loop, so tests call settleController() before looking at its effect.
 */
#include "brenvik_app/src/calls/call_controller.h"
#include "brenvik_app/src/calls/livekit_call_audio.h"
#include "brenvik_app/src/calls/native_call_interface.h"
#include "brenvik_remote_ui/model/call_line.h"
#include "brenvik_remote_ui/model/call_video.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"
#include "platform/testing/category_messages.h"
#include "platform/testing/recording_sound_player.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QHash>

#include <vector>

#include <gtest/gtest.h>

namespace {

using brenvik::ActiveCall;
using brenvik::CallController;
using brenvik::IncomingCall;
using platform::testing::runTask;

// These names resolve to the team line; the pstn-in- rooms of the monitor test resolve to the
// monitor line instead.
const QString kRoomA = QStringLiteral("team-a");
const QString kRoomB = QStringLiteral("team-b");
const QString kEndTone = QStringLiteral("play %1 :/packages/brenvik_app/assets/sounds/call_ended.wav once");

// What the line says of each room, moved by the test; hang-ups and mutes are recorded.
class ControllerScriptedLine final : public platform::Notifier, public brenvik::CallLine {
public:
    struct Room {
        bool connected = false;
        bool muted = false;
        bool ended = false;
        bool ringing = false;
        std::optional<QString> endReason{};
    };

    // Both bases declare the listener calls. Forwarding to the notifier means a listener added
    // through the CallLine interface is told by set().
    platform::Notifier::ListenerId addListener(platform::Notifier::Listener listener) override {
        return platform::Notifier::addListener(std::move(listener));
    }
    void removeListener(platform::Notifier::ListenerId id) override {
        platform::Notifier::removeListener(id);
    }
    // A room that was not set reads as a default Room: not connected, muted, ended or ringing, and
    // without a reason.
    bool isConnected(const QString& room) const override { return rooms.value(room).connected; }
    bool isMuted(const QString& room) const override { return rooms.value(room).muted; }
    bool hasEnded(const QString& room) const override { return rooms.value(room).ended; }
    bool isRinging(const QString& room) const override { return rooms.value(room).ringing; }
    std::optional<QString> endReason(const QString& room) const override {
        return rooms.value(room).endReason;
    }
    brenvik::CallVideo* videoFor(const QString&) const override { return video; }
    std::optional<QString> notice(const QString&) const override { return noticeText; }
    // Records the request but leaves the room's muted flag alone and tells nobody, so a muted
    // state seen on the call afterwards is the controller's own.
    QCoro::Task<void> setMuted(QString room, bool muted) override {
        mutes.append(room + (muted ? QStringLiteral(" on") : QStringLiteral(" off")));
        co_return;
    }
    QCoro::Task<void> hangUp(QString room) override {
        // Recorded before the failure is thrown, so a test can see that the hang-up was tried.
        hangUps.append(room);
        if (hangUpFailure)
            throw platform::UserError(*hangUpFailure);
        co_return;
    }

    // The state is stored before listeners are told, as they read it back during the notice. A
    // test that needs a silent change writes to rooms directly.
    void set(const QString& room, Room state) {
        rooms.insert(room, state);
        notifyListeners();
    }

    QHash<QString, Room> rooms{};
    QStringList hangUps{};
    QStringList mutes{};
    std::optional<QString> hangUpFailure{};
    std::optional<QString> noticeText{};
    brenvik::CallVideo* video = nullptr;
};

// Records what the controller tells the system's call interface, the window and the loudspeaker.
class RecordingNativeCalls final : public brenvik::NativeCallInterface {
public:
    QCoro::Task<void> startCall(brenvik::NativeCallStart call) override {
        // Reads as caller, handle, then kind: "start Dina Dina audio" has the name twice because
        // the handle falls back to the caller's name when the call has no line label.
        told.append(QStringLiteral("start ") + call.callerName + u' ' + call.handle +
                    (call.video ? QStringLiteral(" video") : QStringLiteral(" audio")));
        co_return;
    }
    QCoro::Task<void> callConnected(QString id) override {
        told.append(QStringLiteral("connected ") + id);
        co_return;
    }
    QCoro::Task<void> endCall(QString id) override {
        told.append(QStringLiteral("end ") + id);
        co_return;
    }
    QCoro::Task<void> muteCall(QString id, bool muted) override {
        // The flag is written as a number, so muting gives "mute <id> 1" and unmuting "mute <id>
        // 0".
        told.append(QStringLiteral("mute %1 %2").arg(id).arg(muted));
        // Thrown after recording. Of the recorded calls, muting and the loudspeaker are the two
        // that obey this flag.
        if (failing)
            throw platform::UserError(QStringLiteral("No native side."));
        co_return;
    }
    QCoro::Task<void> showOverLockScreen(bool over) override {
        told.append(QStringLiteral("lock %1").arg(over));
        co_return;
    }
    QCoro::Task<void> preferSpeaker(bool speaker) override {
        told.append(QStringLiteral("speaker %1").arg(speaker));
        if (failing)
            throw platform::UserError(QStringLiteral("No native side."));
        co_return;
    }

    QStringList told{};
    bool failing = false;
};

// Only keeps whether it is in the mini window.
class MiniWindowVideo final : public brenvik::CallVideo {
public:
    platform::Notifier& changes() override { return _changes; }
    std::optional<brenvik::CallVideoTrack> localView() const override { return std::nullopt; }
    std::optional<brenvik::CallVideoTrack> remoteView() const override { return std::nullopt; }
    std::optional<brenvik::CallVideoTrack> largeView() const override { return std::nullopt; }
    std::optional<brenvik::CallVideoTrack> smallView() const override { return std::nullopt; }
    bool swapped() const override { return false; }
    QImage latestFrame(const QString&) const override { return {}; }
    platform::Notifier& frames() override { return _changes; }
    bool cameraWanted() const override { return false; }
    QCoro::Task<void> setCameraOn(bool) override { co_return; }
    QCoro::Task<void> switchCamera() override { co_return; }
    void swap() override {}
    // Keeps repeats as well, so a controller that passed on a second minimise would show up as an
    // extra entry.
    void setInMiniWindow(bool mini) override { told.append(mini); }

    QList<bool> told{};

private:
    platform::Notifier _changes{};
};

// A join the test answers (or fails) when it wants.
struct ControllerJoin {
    std::optional<bool> answer{};
    bool fail = false;
    platform::Wakeup wake{};

    // The answer is set before the wake, because the woken task checks it again and would
    // otherwise go back to waiting.
    void finish(bool joined) {
        answer = joined;
        wake.wake();
    }
    void failNow() {
        fail = true;
        wake.wake();
    }
};

// Takes the shared pointer by value, so the join's state lives as long as the coroutine. The
// condition is checked before the first wait, which covers a join answered before anyone waited on
// it.
QCoro::Task<bool> controllerJoinTask(std::shared_ptr<ControllerJoin> join) {
    while (!join->answer && !join->fail)
        co_await join->wake.wait();
    if (join->fail)
        throw platform::UserError(QStringLiteral("The room could not be reached."));
    co_return *join->answer;
}

IncomingCall controllerCall(const QString& room, const QString& caller = QStringLiteral("Dina")) {
    return IncomingCall{room, QStringLiteral("biz_bakery"), caller, QString(), QStringLiteral("team"), false};
}

// Runs the queued turns that resume a finished join.
void settleController() {
    // Several turns rather than one, since a resumed coroutine may queue further work for the next
    // turn.
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::processEvents();
}

class CallControllerTest : public ::testing::Test {
protected:
    // A join the test never answered fails now, so the controller's wait on it ends with the test.
    ~CallControllerTest() override {
        for (const auto& join : joins) {
            if (!join->answer && !join->fail)
                join->finish(false);
        }
        // The controller, the line and the sounds still exist here, as members are destroyed after
        // this body; the resumed waits can use them.
        settleController();
    }

    CallController::Options options() {
        CallController::Options made;
        made.audio = &audio;
        made.teamLine = &line;
        made.native = native;
        made.clock = &clock;
        made.timers = &timers;
        return made;
    }

    // Shows a placed call whose join the test answers.
    std::shared_ptr<ControllerJoin> place(const QString& room) {
        auto join = std::make_shared<ControllerJoin>();
        // Kept for the destructor, which answers the joins left open.
        joins.push_back(join);
        controller.showOutgoing(controllerCall(room), controllerJoinTask(join));
        return join;
    }
    void advance(std::chrono::milliseconds by) {
        // The clock moves first, so timers that become due by the new time fire in this call.
        // Tests that move just the clock leave timers unfired.
        clock.advance(by);
        timers.fireDue();
    }
    // Searches the whole log, so a tone of an earlier call counts until the log is cleared.
    bool tonePlayed() const {
        for (const QString& entry : players.log()) {
            if (entry.endsWith(QStringLiteral("call_ended.wav once")))
                return true;
        }
        return false;
    }
    // Finds the latest "play" entry from the end; if that is the end tone, the answer is false.
    // For "play 3 …ringback.wav loop" the second word, 3, is the player's id, and that player must
    // still be playing.
    bool ringbackPlaying() const {
        const QStringList& log = players.log();
        for (qsizetype at = log.size() - 1; at >= 0; --at) {
            if (log[at].startsWith(QStringLiteral("play ")))
                return log[at].endsWith(QStringLiteral("ringback.wav loop")) &&
                       players.playing(log[at].section(u' ', 1, 1).toInt());
        }
        return false;
    }
    // The order of the checks matters: an end reason hides a connection, and a connection hides
    // ringing. A room reported as both connected and ringing therefore reads "connected".
    QString callState() const {
        const ActiveCall* call = controller.call();
        if (!call)
            return QStringLiteral("none");
        if (call->endReason)
            return QStringLiteral("ended: ") + *call->endReason;
        if (call->connectedAt)
            return QStringLiteral("connected");
        return call->ringing ? QStringLiteral("ringing") : QStringLiteral("calling");
    }

    platform::ManualClock clock{};
    platform::ClockTimers timers{clock};
    platform::testing::RecordingSoundPlayers players;
    brenvik::LiveKitCallAudio audio{players.factory()};
    ControllerScriptedLine line;
    std::shared_ptr<RecordingNativeCalls> native = std::make_shared<RecordingNativeCalls>();
    // Built from options(), which takes the addresses of the members above and copies the native
    // pointer, so it has to be declared after them.
    CallController controller{options()};
    std::vector<std::shared_ptr<ControllerJoin>> joins{};
};

TEST_F(CallControllerTest, FollowsAPlacedCallThroughItsLine) {
    const auto join = place(kRoomA);
    EXPECT_EQ(callState(), QStringLiteral("calling"));
    EXPECT_FALSE(controller.minimised());
    EXPECT_TRUE(ringbackPlaying());
    const QString id = brenvik::nativeCallId(kRoomA);
    // The system hears of the call first, then the loudspeaker preference is set to off, then the
    // window goes over the lock screen.
    EXPECT_EQ(native->told, (QStringList{"start Dina Dina audio", "speaker 0", "lock 1"}));

    line.set(kRoomA, {.ringing = true});
    EXPECT_EQ(callState(), QStringLiteral("ringing"));
    // A join that answers true does not by itself make the call connected; that takes the line's
    // own report, so the state stays "ringing".
    join->finish(true);
    settleController();
    EXPECT_EQ(callState(), QStringLiteral("ringing"));

    // Moves the time on from the placing, so that connectedAt can be told from the moment the call
    // was placed.
    clock.advance(std::chrono::seconds(3));
    line.set(kRoomA, {.connected = true, .muted = true, .ringing = true});
    ASSERT_EQ(callState(), QStringLiteral("connected"));
    EXPECT_EQ(controller.call()->connectedAt, QDateTime::fromMSecsSinceEpoch(clock.nowMs()));
    EXPECT_TRUE(controller.call()->muted);
    EXPECT_FALSE(ringbackPlaying());
    EXPECT_TRUE(native->told.contains(QStringLiteral("connected ") + id));

    // A later change keeps the time it first connected.
    clock.advance(std::chrono::seconds(5));
    line.set(kRoomA, {.connected = true});
    // Five more seconds have passed, so the first connection lies 5,000 ms before the clock's
    // present time.
    EXPECT_EQ(controller.call()->connectedAt, QDateTime::fromMSecsSinceEpoch(clock.nowMs() - 5'000));
    EXPECT_FALSE(tonePlayed());
}

TEST_F(CallControllerTest, EndsAsTheLineSays) {
    struct Case {
        const char* name = "";
        bool connectFirst = false;
        std::optional<QString> code{};
        // The state right after the end, and whether the end tone played.
        QString shown{};
        bool tone = false;
    };
    // Three rules in one table: known codes get their own text and other or absent codes the
    // general one; "cancelled" and "ended" close the screen without a tone; after a connection
    // even "declined" closes it silently.
    const Case cases[] = {
        {"declined", false, "declined", "ended: Declined", true},
        {"no answer", false, "no_answer", "ended: No answer", true},
        {"busy", false, "busy", "ended: Busy", true},
        {"another code", false, "gone_away", "ended: Call ended", true},
        {"no code", false, std::nullopt, "ended: Call ended", true},
        {"cancelled closes at once", false, "cancelled", "none", false},
        {"ended closes at once", false, "ended", "none", false},
        {"the other side leaves after connecting", true, "declined", "none", false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // The cases share one controller and its recorders, so without clearing, a tone or an
        // "end" of the case before could satisfy this one.
        players.clearLog();
        native->told.clear();
        line.rooms.clear();
        // A room of its own for each case: "no answer" becomes "team-no-answer". Earlier joins and
        // endings then cannot be mistaken for this call's.
        const QString room = QStringLiteral("team-") + QString::fromUtf8(item.name).replace(u' ', u'-');
        const auto join = place(room);
        if (item.connectFirst)
            line.set(room, {.connected = true});
        line.set(room, {.ended = true, .endReason = item.code});
        EXPECT_EQ(callState(), item.shown);
        EXPECT_EQ(tonePlayed(), item.tone);
        EXPECT_FALSE(ringbackPlaying());
        EXPECT_TRUE(native->told.contains(QStringLiteral("end ") + brenvik::nativeCallId(room)));
        EXPECT_TRUE(native->told.contains(QStringLiteral("lock 0")));
        // Nothing may follow the release of the lock screen, so it has to be the last entry and
        // not merely present.
        EXPECT_EQ(native->told.last(), QStringLiteral("lock 0"));
        // A reason stays for 2 s, then the screen clears.
        advance(std::chrono::milliseconds(1'999));
        EXPECT_EQ(callState(), item.shown);
        // 1,999 ms and this one make exactly the 2,000 ms a reason stays. Cases that closed at
        // once simply remain at "none".
        advance(std::chrono::milliseconds(1));
        EXPECT_EQ(callState(), QStringLiteral("none"));
        // The join answers after the call is off the screen; this late false must not bring back
        // an ended call.
        join->finish(false);
        settleController();
        EXPECT_EQ(callState(), QStringLiteral("none"));
    }
}

TEST_F(CallControllerTest, AFailedJoinEndsTheCallWithTheLinesReason) {
    struct Case {
        const char* name = "";
        bool fails = false;
        std::optional<QString> code{};
        QString shown{};
    };
    // Answering false and throwing lead to the same text; a code kept by the line takes precedence
    // over the general one.
    const Case cases[] = {
        {"answered false", false, std::nullopt, "ended: Call ended"},
        {"failed", true, std::nullopt, "ended: Call ended"},
        {"with the room's code", false, "busy", "ended: Busy"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const QString room = QStringLiteral("team-") + QString::fromUtf8(item.name).replace(u' ', u'-');
        const auto join = place(room);
        // The line keeps the code without telling (it left the room while the join was settling).
        line.rooms.insert(room, {.endReason = item.code});
        // Both ways out resume the controller's wait, one by an exception and one by a plain
        // false.
        if (item.fails)
            join->failNow();
        else
            join->finish(false);
        settleController();
        EXPECT_EQ(callState(), item.shown);
        advance(std::chrono::seconds(2));
        EXPECT_EQ(callState(), QStringLiteral("none"));
    }
}

TEST_F(CallControllerTest, HangingUpBeforeTheJoinHangsTheRoomUpAgainOnceJoined) {
    const auto join = place(kRoomA);
    // Completes although the join is still open: hanging up does not wait for the join.
    runTask(controller.hangUp());
    EXPECT_EQ(callState(), QStringLiteral("none"));
    EXPECT_FALSE(tonePlayed());
    EXPECT_FALSE(ringbackPlaying());
    EXPECT_EQ(line.hangUps, QStringList{kRoomA});
    join->finish(true);
    settleController();
    // The join got through after the hang-up and so left a joined room behind. The second entry
    // for the same room is the controller closing it.
    EXPECT_EQ(line.hangUps, (QStringList{kRoomA, kRoomA}));
    EXPECT_EQ(callState(), QStringLiteral("none"));

    // A cancelled room is forgotten once its join settled: a failed join afterwards hangs up nothing more.
    const auto again = place(kRoomB);
    runTask(controller.hangUp());
    again->finish(false);
    settleController();
    // The one new entry is the hang-up the user asked for; the join that answered false adds none.
    EXPECT_EQ(line.hangUps, (QStringList{kRoomA, kRoomA, kRoomB}));
}

TEST_F(CallControllerTest, ANewCallHangsUpTheOldAndTheSameRoomChangesNothing) {
    const auto first = place(kRoomA);
    // The address is kept to show that placing the same room again leaves the very same call
    // object on screen, rather than replacing it with an equal one.
    const ActiveCall* shown = controller.call();
    const auto same = place(kRoomA);
    EXPECT_EQ(controller.call(), shown);
    EXPECT_TRUE(line.hangUps.isEmpty());

    const auto second = place(kRoomB);
    ASSERT_TRUE(controller.call());
    EXPECT_EQ(controller.call()->call.room, kRoomB);
    EXPECT_EQ(line.hangUps, QStringList{kRoomA});
    // The old call's line changes no longer reach the screen.
    line.set(kRoomA, {.ended = true, .endReason = QStringLiteral("declined")});
    EXPECT_EQ(callState(), QStringLiteral("calling"));
    // The replaced call's join succeeds late, so its room is hung up again, just as after a
    // hang-up by the user, while the newer call stays as it was.
    first->finish(true);
    settleController();
    EXPECT_EQ(line.hangUps, (QStringList{kRoomA, kRoomA}));
    EXPECT_EQ(callState(), QStringLiteral("calling"));
}

TEST_F(CallControllerTest, AnUnplacedCallShowsTheServiceMessageForTwoSeconds) {
    const auto join = place(kRoomA);
    // A call is already on screen, so the refusal is dropped: the room shown stays the same and no
    // tone plays.
    controller.showUnplaced(controllerCall(QStringLiteral("team-unplaced")),
                            QStringLiteral("Busy elsewhere."));
    EXPECT_EQ(controller.call()->call.room, kRoomA);
    EXPECT_FALSE(tonePlayed());
    runTask(controller.hangUp());

    controller.showUnplaced(controllerCall(QStringLiteral("team-unplaced")),
                            QStringLiteral("That driver is on another call."));
    EXPECT_EQ(callState(), QStringLiteral("ended: That driver is on another call."));
    EXPECT_TRUE(tonePlayed());
    advance(std::chrono::milliseconds(1'999));
    EXPECT_EQ(callState(), QStringLiteral("ended: That driver is on another call."));
    advance(std::chrono::milliseconds(1));
    EXPECT_EQ(callState(), QStringLiteral("none"));
}

TEST_F(CallControllerTest, MutesSpeakerAndMiniWindow) {
    MiniWindowVideo video;
    line.video = &video;
    const auto join = place(kRoomA);
    const QString id = brenvik::nativeCallId(kRoomA);
    // Drops what placing the call recorded, so the exact comparison below sees the mute alone.
    native->told.clear();

    runTask(controller.toggleMute());
    EXPECT_TRUE(controller.call()->muted);
    // The call is already muted, so neither the line nor the system is told again; both lists
    // below hold a single entry.
    runTask(controller.setMuted(true));
    EXPECT_EQ(line.mutes, QStringList{kRoomA + " on"});
    EXPECT_EQ(native->told, QStringList{QStringLiteral("mute %1 1").arg(id)});

    // A failing system interface changes nothing of the call.
    native->failing = true;
    runTask(controller.toggleMute());
    EXPECT_FALSE(controller.call()->muted);
    EXPECT_EQ(line.mutes, (QStringList{kRoomA + " on", kRoomA + " off"}));
    controller.toggleSpeaker();
    // The system call threw, yet the speaker state was switched; the next toggle goes back to 0
    // from there.
    EXPECT_TRUE(controller.call()->speaker);
    EXPECT_EQ(native->told.last(), QStringLiteral("speaker 1"));
    controller.toggleSpeaker();
    EXPECT_EQ(native->told.last(), QStringLiteral("speaker 0"));

    controller.minimise();
    // The repeat must not reach the video, which is expected to have heard true once and false
    // once.
    controller.minimise();
    EXPECT_TRUE(controller.minimised());
    controller.restore();
    EXPECT_FALSE(controller.minimised());
    EXPECT_EQ(video.told, (QList<bool>{true, false}));
    EXPECT_EQ(controller.video(), &video);

    runTask(controller.hangUp());
    // With no call on screen, minimising has no effect, there is no video, and toggling mute
    // completes without an exception.
    controller.minimise();
    EXPECT_FALSE(controller.minimised());
    EXPECT_EQ(controller.video(), nullptr);
    EXPECT_NO_THROW(runTask(controller.toggleMute()));
}

TEST_F(CallControllerTest, AMonitoredRoomWithoutALineIsHungUpOnceALineComes) {
    const auto join = place(QStringLiteral("pstn-in-1"));
    EXPECT_EQ(controller.lineFor(QStringLiteral("pstn-in-1")), nullptr);
    EXPECT_EQ(controller.lineFor(kRoomA), &line);
    EXPECT_EQ(controller.notice(), std::nullopt);
    runTask(controller.hangUp());
    // No line serves this room yet, so there is nowhere to send the hang-up. The controller
    // remembers the room and sends it when the monitor line is set.
    EXPECT_TRUE(line.hangUps.isEmpty());

    auto monitored = std::make_shared<ControllerScriptedLine>();
    controller.setMonitorLine(monitored);
    EXPECT_EQ(monitored->hangUps, QStringList{QStringLiteral("pstn-in-1")});
    // Setting the same line again must not repeat the hang-up, since the remembered room was dealt
    // with the first time.
    controller.setMonitorLine(monitored);
    EXPECT_EQ(monitored->hangUps.size(), 1);
    EXPECT_EQ(controller.lineFor(QStringLiteral("pstn-in-1")), monitored.get());

    // A monitored call gives the monitor's notice and follows the monitored line.
    monitored->noticeText = QStringLiteral("The caller is on hold.");
    const auto watched = place(QStringLiteral("pstn-in-2"));
    EXPECT_EQ(controller.notice(), QStringLiteral("The caller is on hold."));
    monitored->set(QStringLiteral("pstn-in-2"), {.connected = true});
    EXPECT_EQ(callState(), QStringLiteral("connected"));
    // Once the line is taken away, its notices are no longer followed: the room goes back to an
    // unconnected default, yet the call still reads "connected". The test's own pointer keeps the
    // line alive to send that notice.
    controller.setMonitorLine(nullptr);
    monitored->set(QStringLiteral("pstn-in-2"), {});
    EXPECT_EQ(callState(), QStringLiteral("connected"));
}

TEST_F(CallControllerTest, AFailedHangUpIsLoggedAndTheScreenStaysClosed) {
    const auto join = place(kRoomA);
    line.hangUpFailure = QStringLiteral("The room is gone.");
    platform::testing::CategoryMessages messages("brenvik.calls");
    runTask(controller.hangUp());
    EXPECT_EQ(callState(), QStringLiteral("none"));
    // Comparing the whole list proves the failure was logged exactly once; the hang-up task itself
    // completed without throwing.
    EXPECT_EQ(messages.lines, QStringList{QStringLiteral("[calls] hanging up failed: The room is gone.")});
}

TEST_F(CallControllerTest, DisposeStopsFollowingTheLines) {
    const auto join = place(kRoomA);
    line.set(kRoomA, {.ended = true, .endReason = QStringLiteral("declined")});
    // Disposed while the reason is showing. Three seconds exceed the two after which the screen
    // would clear, so the text that remains shows that the timer no longer acts.
    controller.dispose();
    advance(std::chrono::seconds(3));
    EXPECT_EQ(callState(), QStringLiteral("ended: Declined"));
    // A join that succeeds after disposal is not acted on either, so the line gets no hang-up.
    join->finish(true);
    settleController();
    EXPECT_TRUE(line.hangUps.isEmpty());
}

// No text means the screen closes at once, which differs from the general "Call ended" for a code
// that is not known. Codes are matched with their case: "declined" is known, "Declined" is not.
TEST(CallControllerEndedText, NamesTheReasonsItKnows) {
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {QStringLiteral("declined"), QStringLiteral("Declined")},
        {QStringLiteral("no_answer"), QStringLiteral("No answer")},
        {QStringLiteral("busy"), QStringLiteral("Busy")},
        {QStringLiteral("cancelled"), std::nullopt},
        {QStringLiteral("ended"), std::nullopt},
        {QStringLiteral("Declined"), QStringLiteral("Call ended")},
        {QString(), QStringLiteral("Call ended")},
        {std::nullopt, QStringLiteral("Call ended")},
    };
    for (const auto& [code, text] : cases) {
        SCOPED_TRACE(code.value_or(QStringLiteral("(none)")).toStdString());
        EXPECT_EQ(brenvik::endedText(code), text);
    }
}

} // namespace
