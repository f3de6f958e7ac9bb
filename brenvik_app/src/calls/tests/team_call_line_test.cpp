/*
 * Tests a team call from placing it to its end, with TeamCalls, TeamCallLine and CallController
 * wired together as real objects. Only the edges are scripted: the service answers from a shared
 * script and notes what it was asked, the media room does what the test tells it, and time moves
 * by hand. A call is placed with the service, the line joins the room named in the answer, and the
 * controller turns the line's notices into the state read through shown(). Work started by a room
 * event finishes on the event loop, so tests settle before checking teardown or requests to the
 * service.
 */
#include "brenvik_app/src/calls/call_controller.h"
#include "brenvik_app/src/calls/livekit_call_audio.h"
#include "brenvik_app/src/calls/livekit_team_room.h"
#include "brenvik_app/src/calls/team_call_line.h"
#include "brenvik_app/src/calls/team_calls.h"
#include "brenvik_app/src/cloud/api.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/testing/category_messages.h"
#include "platform/testing/recording_sound_player.h"
#include "platform/testing/run_task.h"
#include "platform/testing/scripted_media_room.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using brenvik::ApiException;
using brenvik::PlacedCall;
using platform::testing::runTask;
using platform::testing::ScriptedMediaRoom;

const QString kTeamTenant = QStringLiteral("biz_bakery");
const QString kTeamRoom = QStringLiteral("team-olivias-1");
const QString kCallTopic = QStringLiteral("brenvik.call");

// What the team-calls clients of one test were asked, and how they answer.
struct TeamCallsScript {
    // One text per request, in order, with its arguments: a voice call to a driver reads "driver
    // biz_bakery acct_courier 0", the last figure being the video flag.
    QStringList asked{};
    PlacedCall answer{};
    // A null pointer means the request succeeds; a set one is thrown on every request until a test
    // replaces it.
    std::exception_ptr placeFailure{};
    std::exception_ptr endFailure{};
};

// A new object is made whenever TeamCalls asks for one, so answers and notes live in the shared
// script and not here; otherwise the requests of one call would be spread over several objects.
class ScriptedTeamCallsApi final : public brenvik::TeamCallsApi {
public:
    explicit ScriptedTeamCallsApi(std::shared_ptr<TeamCallsScript> script)
        : _script(std::move(script)) {}

    QCoro::Task<PlacedCall> callDriver(QString tenant, QString driver, bool video) override {
        // Noted before the failure is thrown, so a refused request still appears in asked. The
        // first arg call fills tenant and driver in one pass, so a percent sign in the tenant
        // could not be taken for a place marker.
        _script->asked.append(QStringLiteral("driver %1 %2 %3").arg(tenant, driver).arg(video));
        if (_script->placeFailure)
            std::rethrow_exception(_script->placeFailure);
        PlacedCall answer = _script->answer; // QCoro moves what co_return names
        co_return answer;
    }
    QCoro::Task<PlacedCall> callOrderCustomer(QString tenant, qint64 app, qint64 order) override {
        _script->asked.append(QStringLiteral("order %1 %2 %3").arg(tenant).arg(app).arg(order));
        if (_script->placeFailure)
            std::rethrow_exception(_script->placeFailure);
        PlacedCall answer = _script->answer;
        co_return answer;
    }
    QCoro::Task<void> end(QString tenant, QString room) override {
        _script->asked.append(QStringLiteral("end %1 %2").arg(tenant, room));
        if (_script->endFailure)
            std::rethrow_exception(_script->endFailure);
        co_return;
    }
    QCoro::Task<void> ringing(QString tenant, QString room) override {
        _script->asked.append(QStringLiteral("ringing %1 %2").arg(tenant, room));
        co_return;
    }
    QCoro::Task<void> decline(QString tenant, QString room) override {
        _script->asked.append(QStringLiteral("decline %1 %2").arg(tenant, room));
        co_return;
    }

private:
    std::shared_ptr<TeamCallsScript> _script;
};

// The identity equals the driver id that callCole places the call to, and tests use it again to
// let that participant leave.
platform::MediaParticipant teamCallee() {
    platform::MediaParticipant callee;
    callee.identity = QStringLiteral("acct_courier");
    return callee;
}

// One turn may queue work for the next, as when a resumed coroutine posts a further event, so
// several turns are run. Nothing is waited for: work that needs real time would not be finished
// afterwards.
void settleTeamCall() {
    for (int turn = 0; turn < 6; ++turn)
        QCoreApplication::processEvents();
}

class TeamCallLineTest : public ::testing::Test {
protected:
    TeamCallLineTest() {
        script->answer.room = kTeamRoom;
        script->answer.entry =
            brenvik::RoomEntry{QStringLiteral("ws://media.test"), QStringLiteral("join-token")};
        lineChanges = line.addListener([this] { ++lineNotices; });
    }
    // Runs before any member is destroyed, so the listener, which writes to lineNotices, is gone
    // before the line and the counter are.
    ~TeamCallLineTest() override { line.removeListener(lineChanges); }

    // Called from the initialiser of the controller member, while the fixture is still being
    // built. It takes the addresses of audio, line, clock and timers, so those four must stay
    // declared above the controller.
    brenvik::CallController::Options controllerOptions() {
        brenvik::CallController::Options options;
        options.audio = &audio;
        options.teamLine = &line;
        options.clock = &clock;
        options.timers = &timers;
        return options;
    }
    // Returns when placing is done, which may be before the room has connected. A failure that
    // TeamCalls passes on is thrown from here.
    void callCole(bool video = false) {
        runTask(teamCalls.callDriver(control, kTeamTenant, QStringLiteral("acct_courier"),
                                     QStringLiteral("Cole"), video));
    }
    // The room made last, so its meaning shifts when a call joins again. Keep a reference to look
    // at an earlier one.
    ScriptedMediaRoom& room() const { return *media->lastRoom(); }
    void receive(const QByteArray& payload, const QString& topic = kCallTopic) {
        room().receive(payload, topic, QString());
    }
    // The order of the checks is the precedence: an ended call that had been connected still
    // counts as ended, and a connected one that rang no longer counts as ringing.
    QString shown() const {
        const brenvik::ActiveCall* call = controller.call();
        if (!call)
            return QStringLiteral("none");
        if (call->endReason)
            return QStringLiteral("ended: ") + *call->endReason;
        if (call->connectedAt)
            return QStringLiteral("connected");
        return call->ringing ? QStringLiteral("ringing") : QStringLiteral("calling");
    }
    // Exactly one disconnect is asked for, so leaving twice fails as much as not leaving; a
    // listener left behind would show in the last term.
    bool roomTornDown() const {
        return room().disconnects == 1 && room().disposed && room().activeListeners() == 0;
    }

    std::shared_ptr<TeamCallsScript> script = std::make_shared<TeamCallsScript>();
    std::shared_ptr<platform::testing::ScriptedMediaClient> media =
        std::make_shared<platform::testing::ScriptedMediaClient>();
    // Captures the client by shared pointer, so each join can make a fresh room from it, and
    // media->rooms() lists them all.
    brenvik::TeamCallLine line{[client = media] {
        return std::make_shared<brenvik::LiveKitTeamRoom>(
            [client] { return client->makeRoomWith(platform::MediaRoomOptions{}); });
    }};
    // Stands still until a test advances it, and due timers run only on fireDue, so both calls are
    // needed to let an ended call disappear.
    platform::ManualClock clock{};
    platform::ClockTimers timers{clock};
    platform::testing::RecordingSoundPlayers players;
    brenvik::LiveKitCallAudio audio{players.factory()};
    brenvik::CallController controller{controllerOptions()};
    // The ControlApi passed in is ignored, so the address of the control member below is not
    // contacted for these requests.
    brenvik::TeamCalls teamCalls{controller, line, [shared = script](brenvik::ControlApi&) {
                                     return std::make_unique<ScriptedTeamCallsApi>(shared);
                                 }};
    brenvik::ControlApi control{QUrl(QStringLiteral("http://127.0.0.1:1"))};
    platform::Notifier::ListenerId lineChanges = 0;
    int lineNotices = 0;
};

TEST_F(TeamCallLineTest, AVoiceCallRingsConnectsAndEndsWhenTheOtherSideLeaves) {
    callCole();
    EXPECT_EQ(script->asked, QStringList{QStringLiteral("driver biz_bakery acct_courier 0")});
    ASSERT_TRUE(controller.call());
    EXPECT_EQ(controller.call()->call, (brenvik::IncomingCall{kTeamRoom, kTeamTenant, QStringLiteral("Cole"),
                                                              QString(), QStringLiteral("team"), false}));
    ASSERT_EQ(media->rooms().size(), 1u);
    EXPECT_EQ(room().url, QStringLiteral("ws://media.test"));
    EXPECT_EQ(room().token, QStringLiteral("join-token"));
    EXPECT_EQ(room().options, platform::MediaRoomOptions{});
    // The microphone goes on at joining, before anybody has answered; the camera is left alone in
    // a voice call.
    EXPECT_EQ(room().microphoneSwitches, std::vector<bool>{true});
    EXPECT_TRUE(room().cameraSwitches.empty());
    EXPECT_EQ(line.videoFor(kTeamRoom), nullptr);
    EXPECT_EQ(shown(), QStringLiteral("calling"));

    // Only the call's own topic with a JSON object counts, and ringing is told once.
    const int before = lineNotices;
    // Three messages that must change nothing: the right content on a wrong topic, text that is no
    // JSON, and JSON that is an array and not an object.
    receive(R"({"state":"ringing"})", QStringLiteral("other.topic"));
    receive("not json");
    receive(R"(["state","ringing"])");
    EXPECT_EQ(lineNotices, before);
    EXPECT_EQ(shown(), QStringLiteral("calling"));
    receive(R"({"state":"ringing"})");
    EXPECT_EQ(shown(), QStringLiteral("ringing"));
    EXPECT_TRUE(line.isRinging(kTeamRoom));
    receive(R"({"state":"ringing"})");
    // Two ringing messages raise the count by one: the repetition tells nobody.
    EXPECT_EQ(lineNotices, before + 1);

    // The call counts as connected when the other side enters the room, not when this side's own
    // connect succeeds.
    room().arrive(teamCallee());
    EXPECT_EQ(shown(), QStringLiteral("connected"));
    EXPECT_TRUE(line.isConnected(kTeamRoom));
    settleTeamCall();

    room().leave(QStringLiteral("acct_courier"));
    settleTeamCall();
    EXPECT_EQ(shown(), QStringLiteral("none"));
    EXPECT_TRUE(line.hasEnded(kTeamRoom));
    EXPECT_FALSE(line.isConnected(kTeamRoom));
    // After an answered call this side reports the end to the service, although the other side
    // left first.
    EXPECT_EQ(script->asked.last(), QStringLiteral("end biz_bakery ") + kTeamRoom);
    EXPECT_TRUE(roomTornDown());
}

TEST_F(TeamCallLineTest, ADeclineBeforeAnswerKeepsTheReasonAndTellsTheServiceNothing) {
    callCole();
    // The message merely stores the reason and the call keeps calling; it is the room closing
    // below that ends it.
    receive(R"({"ended":"declined"})");
    EXPECT_EQ(shown(), QStringLiteral("calling"));
    room().drop();
    settleTeamCall();
    EXPECT_EQ(line.endReason(kTeamRoom), QStringLiteral("declined"));
    EXPECT_TRUE(line.hasEnded(kTeamRoom));
    EXPECT_EQ(shown(), QStringLiteral("ended: Declined"));
    // Placing the call is the single request: a call the other side declined is not reported as
    // ended.
    EXPECT_EQ(script->asked.size(), 1);
    EXPECT_TRUE(roomTornDown());
    // Joining the room again forgets what ended it.
    clock.advance(std::chrono::seconds(2));
    timers.fireDue();
    callCole();
    EXPECT_FALSE(line.hasEnded(kTeamRoom));
    EXPECT_EQ(line.endReason(kTeamRoom), std::nullopt);
}

TEST_F(TeamCallLineTest, HangingUpBeforeAnswerEndsTheCallWithTheService) {
    callCole();
    runTask(controller.hangUp());
    settleTeamCall();
    EXPECT_EQ(shown(), QStringLiteral("none"));
    EXPECT_EQ(script->asked.last(), QStringLiteral("end biz_bakery ") + kTeamRoom);
    // Controller and line both take part in hanging up, and the service must still hear of it
    // once.
    EXPECT_EQ(script->asked.count(QStringLiteral("end biz_bakery ") + kTeamRoom), 1);
    EXPECT_TRUE(roomTornDown());
    // Hanging up on this side leaves no reason; reasons come from the other side.
    EXPECT_EQ(line.endReason(kTeamRoom), std::nullopt);
    // A second hang-up of a room that was left does nothing.
    runTask(line.hangUp(kTeamRoom));
    EXPECT_EQ(script->asked.count(QStringLiteral("end biz_bakery ") + kTeamRoom), 1);
}

TEST_F(TeamCallLineTest, AJoinStillWaitingForTheOtherSideAnswersFalseWhenThisSideHangsUp) {
    const auto api = std::make_shared<ScriptedTeamCallsApi>(script);
    // The task stays open until the other side arrives or the call ends. Settling first shows that
    // being connected to an empty room does not count as an end.
    auto joining = line.join(kTeamTenant, kTeamRoom, script->answer.entry, api, false);
    settleTeamCall();
    ASSERT_FALSE(line.hasEnded(kTeamRoom));
    runTask(line.hangUp(kTeamRoom));
    EXPECT_FALSE(runTask(std::move(joining)));
    EXPECT_TRUE(roomTornDown());
}

TEST_F(TeamCallLineTest, AJoinThatFailsIsLoggedEndsWithTheServiceAndShowsCallEnded) {
    // Both the join and the request to end that follows it fail. Each is logged in turn and
    // neither is thrown out of callCole, so the caller sees an ended call and no exception.
    media->connectFailure = std::make_exception_ptr(platform::MediaError(
        QStringLiteral("The media server is unreachable."), platform::MediaFailure::connect));
    script->endFailure = std::make_exception_ptr(
        ApiException(500, QStringLiteral("server_error"), QStringLiteral("Something went wrong.")));
    platform::testing::CategoryMessages messages("brenvik.calls");
    callCole();
    settleTeamCall();
    EXPECT_EQ(messages.lines,
              (QStringList{QStringLiteral("[team call] joining failed: The media server is unreachable."),
                           QStringLiteral("[team call] ending failed: Something went wrong.")}));
    // The script notes the request before throwing, so the attempt shows here even though it
    // failed.
    EXPECT_EQ(script->asked.last(), QStringLiteral("end biz_bakery ") + kTeamRoom);
    EXPECT_EQ(shown(), QStringLiteral("ended: Call ended"));
    EXPECT_TRUE(line.hasEnded(kTeamRoom));
}

TEST_F(TeamCallLineTest, AVideoCallMakesItsVideoOnlyWhileTheRoomIsOpen) {
    script->answer.video = true;
    callCole(true);
    EXPECT_EQ(script->asked, QStringList{QStringLiteral("driver biz_bakery acct_courier 1")});
    settleTeamCall();
    ASSERT_NE(line.videoFor(kTeamRoom), nullptr);
    // The controller hands out the line's own object, so a pointer kept past the hang-up below
    // would outlive what the line offers.
    EXPECT_EQ(controller.video(), line.videoFor(kTeamRoom));
    ASSERT_FALSE(room().cameraSwitches.empty());
    EXPECT_TRUE(room().cameraSwitches.front().on);
    EXPECT_TRUE(controller.call()->call.video);
    runTask(controller.hangUp());
    settleTeamCall();
    EXPECT_EQ(line.videoFor(kTeamRoom), nullptr);

    // The room ends while connecting: no microphone, no video.
    media->holdConnect = true;
    script->answer.room = QStringLiteral("team-olivias-2");
    callCole(true);
    ScriptedMediaRoom& held = room();
    held.drop();
    held.connectGate.open();
    settleTeamCall();
    EXPECT_TRUE(held.microphoneSwitches.empty());
    EXPECT_TRUE(held.cameraSwitches.empty());
    EXPECT_EQ(line.videoFor(QStringLiteral("team-olivias-2")), nullptr);
    EXPECT_EQ(shown(), QStringLiteral("ended: Call ended"));
}

TEST_F(TeamCallLineTest, MutingSwitchesTheRoomsMicrophoneWithoutTellingListeners) {
    callCole();
    const int before = lineNotices;
    runTask(controller.setMuted(true));
    EXPECT_TRUE(line.isMuted(kTeamRoom));
    // The list holds whether the microphone is on, so muting adds a false after the true from
    // joining.
    EXPECT_EQ(room().microphoneSwitches, (std::vector<bool>{true, false}));
    EXPECT_EQ(lineNotices, before);
    // A room the line has not joined is ignored and not remembered, so muting ahead of a join has
    // no effect.
    runTask(line.setMuted(QStringLiteral("team-unknown"), true));
    EXPECT_FALSE(line.isMuted(QStringLiteral("team-unknown")));
}

TEST_F(TeamCallLineTest, ARefusalShowsTheServicesMessageAndJoinsNothing) {
    script->placeFailure = std::make_exception_ptr(
        ApiException(409, QStringLiteral("call_refused"), QStringLiteral("That driver is on another call.")));
    callCole(true);
    ASSERT_TRUE(controller.call());
    // With no answer there is no room name, so the ended call is shown under "team-unplaced" with
    // the name and video flag the caller asked for.
    EXPECT_EQ(controller.call()->call,
              (brenvik::IncomingCall{"team-unplaced", kTeamTenant, "Cole", "", "team", true}));
    EXPECT_EQ(shown(), QStringLiteral("ended: That driver is on another call."));
    EXPECT_TRUE(players.log().last().endsWith(QStringLiteral("call_ended.wav once")));
    EXPECT_TRUE(media->rooms().empty());
    clock.advance(std::chrono::seconds(2));
    timers.fireDue();
    EXPECT_EQ(shown(), QStringLiteral("none"));

    // Any other failure reaches the page.
    script->placeFailure = std::make_exception_ptr(
        ApiException(500, QStringLiteral("server_error"), QStringLiteral("Something went wrong.")));
    // A refusal becomes a call that ends with its message, but this error is thrown on to the
    // caller and leaves no call behind.
    EXPECT_THROW(callCole(), ApiException);
    EXPECT_EQ(shown(), QStringLiteral("none"));
    EXPECT_TRUE(media->rooms().empty());
}

TEST_F(TeamCallLineTest, AnOrdersCustomerIsCalledByVoiceUnderTheAnswersName) {
    script->answer.to = QStringLiteral("Ann Adams");
    script->answer.video = false;
    // The last argument is the name to fall back on; the service's answer carries one, so Ann
    // Adams is shown in its place. 3 is the app and 1042 the order.
    runTask(teamCalls.callOrderCustomer(control, kTeamTenant, 3, 1042, QStringLiteral("Your customer")));
    EXPECT_EQ(script->asked, QStringList{QStringLiteral("order biz_bakery 3 1042")});
    ASSERT_TRUE(controller.call());
    EXPECT_EQ(controller.call()->call.caller, QStringLiteral("Ann Adams"));
    EXPECT_FALSE(controller.call()->call.video);
}

TEST_F(TeamCallLineTest, JoiningARoomAgainLetsTheEarlierClientGo) {
    const auto api = std::make_shared<ScriptedTeamCallsApi>(script);
    bool firstDone = false;
    // Starts as true so that the false expected below must have come from the join.
    bool firstAnswer = true;
    // The coroutine reads its captures from the lambda object, so the lambda needs a name and must
    // live until the task has ended; calling a temporary would leave it reading freed memory.
    auto first = [&]() -> QCoro::Task<void> {
        firstAnswer = co_await line.join(kTeamTenant, kTeamRoom, script->answer.entry, api, false);
        firstDone = true;
    };
    auto firstTask = first();
    // Taken before the second join, after which room() means the newer one.
    ScriptedMediaRoom& earlier = room();
    auto second = line.join(kTeamTenant, kTeamRoom, script->answer.entry, api, false);
    settleTeamCall();
    // The first join is still waiting for the other side when the second one starts. It must be
    // answered with false rather than left hanging, or its caller would wait forever.
    EXPECT_TRUE(firstDone);
    EXPECT_FALSE(firstAnswer);
    EXPECT_TRUE(earlier.disposed);
    EXPECT_EQ(media->rooms().size(), 2u);
    EXPECT_FALSE(room().disposed);
    // Nobody told the service: the call goes on in the new client.
    EXPECT_TRUE(script->asked.isEmpty());
    // The other side enters the newer room, which alone decides the state from here on and
    // completes the second join with true.
    room().arrive(teamCallee());
    EXPECT_TRUE(line.isConnected(kTeamRoom));
    EXPECT_TRUE(runTask(std::move(second)));
}

} // namespace
