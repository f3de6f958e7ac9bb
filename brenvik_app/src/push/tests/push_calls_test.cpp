// Announced calls: reading the payload, ringing here for 40 s with the report to the cloud stand-in, and
// what ends or prevents a ring.

#include "brenvik_app/src/calls/call_controller.h"
#include "brenvik_app/src/calls/team_calls.h"
#include "brenvik_app/src/push/tests/push_fixture.h"
#include "brenvik_environment/server_region.h"

#include <QSignalSpy>

#include <string>

using namespace brenvik;
using namespace brenvik::push_testing;

namespace {

struct PushCallDataCase {
    std::string name{};
    PushData data{};
    std::optional<IncomingCall> call{};
};

class PushCallData : public ::testing::TestWithParam<PushCallDataCase> {};

} // namespace

TEST_P(PushCallData, ReadsTheCallOfTheMessage) {
    EXPECT_EQ(IncomingCall::fromData(GetParam().data), GetParam().call);
}

// Room and tenant are required, and an empty room counts as missing. Absent caller, line and kind
// become empty strings. Only "1" means video: "true" gives a voice call.
INSTANTIATE_TEST_SUITE_P(
    Payloads, PushCallData,
    ::testing::Values(
        PushCallDataCase{"customerVideo",
                         {{"type", "incoming_call"},
                          {"room", "team-1"},
                          {"tenant", "biz"},
                          {"caller", "Ann"},
                          {"line", "Front"},
                          {"kind", "customer"},
                          {"video", "1"}},
                         IncomingCall{"team-1", "biz", "Ann", "Front", "customer", true}},
        PushCallDataCase{"voiceForAnyOtherVideoValue",
                         {{"type", "incoming_call"}, {"room", "r"}, {"tenant", "biz"}, {"video", "true"}},
                         IncomingCall{"r", "biz", "", "", "", false}},
        PushCallDataCase{
            "emptyRoom", {{"type", "incoming_call"}, {"room", ""}, {"tenant", "biz"}}, std::nullopt},
        PushCallDataCase{"noTenant", {{"type", "incoming_call"}, {"room", "r"}}, std::nullopt},
        PushCallDataCase{
            "anotherType", {{"type", "call_ended"}, {"room", "r"}, {"tenant", "biz"}}, std::nullopt}),
    [](const auto& named) { return named.param.name; });

namespace {

class PushRinging : public PushTest {
protected:
    void SetUp() override {
        // The saved sign-in reports to the build's own cloud, here the stand-in.
        setBuildApiBaseForTesting(cloud->url().toString());
        // The saved sign-in the ring reports with.
        storeSignIn(standin_client::ownerId);
        // Signing in may leave requests behind; clearing them keeps the recorded ones to those of
        // the test.
        cloud->clearRequests();
        makePush();
        runTask(push->start());
    }

    // The base address is held outside the fixture, so it must not be left set for later tests.
    void TearDown() override { setBuildApiBaseForTesting(QString()); }

    static PushData customerCall(const QString& room) {
        return {{"type", "incoming_call"},
                {"room", room},
                {"tenant", "biz_bakery"},
                {"caller", "Ann"},
                {"kind", "customer"}};
    }

    // The path comes from the API class itself and includes the room, so a report for another room
    // is not counted.
    std::vector<Json> ringingReports(const QString& room) {
        HttpTeamCallsApi paths(*authApi, true);
        return recorded("POST",
                        paths.callPath(QStringLiteral("biz_bakery"), room, QStringLiteral("ringing")));
    }

    // Moving the clock runs nothing by itself; `fireDue()` then runs the timers that have come
    // due.
    void advance(std::chrono::milliseconds by) {
        clock.advance(by);
        timers.fireDue();
    }
};

} // namespace

TEST_F(PushRinging, ACustomersCallRingsFortySecondsAndSaysSo) {
    QSignalSpy changes(push.get(), &Push::ringingCallChanged);
    emit client.messageReceived(message(customerCall(QStringLiteral("team-a"))));
    // The ring is there as soon as the signal returns; only the report has to be waited for.
    ASSERT_TRUE(push->ringingCall());
    EXPECT_EQ(push->ringingCall()->room, QStringLiteral("team-a"));
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !ringingReports(QStringLiteral("team-a")).empty(); }, 10'000));

    // A second call twenty seconds in replaces the first and starts the forty seconds again.
    advance(20s);
    emit client.messageReceived(message(customerCall(QStringLiteral("team-b"))));
    // Now at 59 s: team-a's end at 40 s has passed without stopping team-b, which began at 20 s
    // and ends at 60 s.
    advance(39s);
    ASSERT_TRUE(push->ringingCall());
    EXPECT_EQ(push->ringingCall()->room, QStringLiteral("team-b"));
    advance(1s);
    EXPECT_FALSE(push->ringingCall());
    // One change each for team-a, team-b and the end.
    EXPECT_EQ(changes.size(), 3);
}

TEST_F(PushRinging, AnEndedCallStopsOnlyItsOwnRing) {
    emit client.messageReceived(message(customerCall(QStringLiteral("team-a"))));
    emit client.messageReceived(message({{"type", "call_ended"}, {"room", "team-other"}}));
    settle();
    ASSERT_TRUE(push->ringingCall());
    emit client.messageReceived(message({{"type", "call_ended"}, {"room", "team-a"}}));
    settle();
    EXPECT_FALSE(push->ringingCall());
    // No timer may outlive the ring it was meant to end.
    EXPECT_EQ(timers.activeCount(), 0);
}

TEST_F(PushRinging, ACallOnScreenNeitherRingsNorSaysRinging) {
    CallController::Options options;
    options.clock = &clock;
    options.timers = &timers;
    CallController controller(options);
    push->setCallServices(&controller, nullptr);
    controller.showUnplaced(IncomingCall{"team-x", "biz_bakery", "Bo", "", "team", false},
                            QStringLiteral("Busy"));
    ASSERT_NE(controller.call(), nullptr);

    emit client.messageReceived(message(customerCall(QStringLiteral("team-a"))));
    // Gives a wrong ring or report time to appear; without it the checks for nothing would prove
    // little.
    settle();
    EXPECT_FALSE(push->ringingCall());
    EXPECT_TRUE(ringingReports(QStringLiteral("team-a")).empty());
    // `push` outlives the local controller, so its pointer is cleared first.
    push->setCallServices(nullptr, nullptr);
}

TEST_F(PushRinging, AnOpenedCallRingsOnlyWhileFresh) {
    struct Sent {
        // Seconds before now; none: no send time.
        std::optional<int> ago{};
        bool rings = false;
    };
    // The limit is exclusive: 35 s old is too late, 34 s still rings. A message without a send
    // time counts as fresh.
    for (const Sent& sent : {Sent{40, false}, Sent{35, false}, Sent{34, true}, Sent{std::nullopt, true}}) {
        platform::PushMessage opened = message(customerCall(QStringLiteral("team-o")));
        if (sent.ago)
            opened.sentTime = QDateTime::fromMSecsSinceEpoch(clock.nowMs()).addSecs(-*sent.ago);
        runTask(push->_openSection(opened));
        EXPECT_EQ(push->ringingCall().has_value(), sent.rings) << sent.ago.value_or(-1);
        // Forty seconds end any ring, so the next row starts silent.
        advance(40s);
    }
    // A staff call is not rung from a notification.
    runTask(push->_openSection(message(
        {{"type", "incoming_call"}, {"room", "team-s"}, {"tenant", "biz_bakery"}, {"kind", "team"}})));
    EXPECT_FALSE(push->ringingCall());
}

TEST_F(PushRinging, WithoutASavedSignInNothingIsSaidAndTheRingGoesOn) {
    // The service from SetUp was given the store with the sign-in, so it is replaced by one built
    // on an empty store.
    push.reset();
    secrets = std::make_shared<platform::testing::MemorySecureStore>();
    makePush();
    runTask(push->start());
    emit client.messageReceived(message(customerCall(QStringLiteral("team-n"))));
    settle();
    EXPECT_TRUE(push->ringingCall());
    EXPECT_TRUE(ringingReports(QStringLiteral("team-n")).empty());
}

namespace {

// Needs a live session instead of the saved sign-in, so it builds on `PushTest` directly.
class PushCallLines : public PushTest {};

} // namespace

TEST_F(PushCallLines, TheControllerFollowsTheEngineModelOfTheReadySession) {
    signInToWorkspace(standin_client::ownerId, QStringLiteral("biz_bakery"));
    ASSERT_NE(session->model(), nullptr);
    CallController::Options options;
    options.clock = &clock;
    options.timers = &timers;
    CallController controller(options);
    makePush();
    push->setCallServices(&controller, nullptr);
    EXPECT_EQ(controller.lineFor(QStringLiteral("r-1")), nullptr);

    push->attachSession(session.get());
    CallLine* line = controller.lineFor(QStringLiteral("r-1"));
    ASSERT_NE(line, nullptr);
    // The same model again leaves the line as it is.
    push->setModel(session->model());
    // Compares the pointer: the line must be kept, not built anew.
    EXPECT_EQ(controller.lineFor(QStringLiteral("r-1")), line);

    // The model goes with the next frame: its line goes with it.
    session->dropModel();
    runFrames();
    EXPECT_EQ(controller.lineFor(QStringLiteral("r-1")), nullptr);

    session->connectModel();
    push->attachSession(nullptr);
    // Attaching must also pick up a model that is already connected, not just later changes.
    push->attachSession(session.get());
    ASSERT_NE(controller.lineFor(QStringLiteral("r-1")), nullptr);
    push->attachSession(nullptr);
    // Detaching removes the line at once, with no frame in between.
    EXPECT_EQ(controller.lineFor(QStringLiteral("r-1")), nullptr);
    push->setCallServices(nullptr, nullptr);
}
