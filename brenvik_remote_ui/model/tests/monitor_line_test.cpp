/*
 * Drives a RemoteModel's call line through take-over, mute, hang-up and the model's destruction,
 * with an in-test link peer in place of the engine and scripted media rooms in place of real
 * audio. MonitorRig prepares the participants, the link's answers and the model's state, so a test
 * can take a call over at once. Outcomes are then read in three places: the line itself, the media
 * room's record of microphone switches, and the requests that reached the link. The last test also
 * builds a CallMonitorModel on the same model and calls it directly.
 */
#include "brenvik_remote_ui/model/call_monitor_model.h"
#include "brenvik_remote_ui/model/monitor_call_line.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "brenvik_remote_ui/model/tests/model_rig.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/testing/scripted_media_room.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using harlune::ui::MonitorMode;
using testing::ModelRig;

// Kept as a plain character constant so it can go straight into expected JSON; roomName() gives
// the same value to calls that take a QString.
constexpr auto monitoredRoom = "pstn-in-1";

QString roomName() {
    return QString::fromLatin1(monitoredRoom);
}

// A remote model whose call monitor joins scripted media rooms; its timers stand still unless moved.
struct MonitorRig {
    // Member order matters: the timers refer to the clock, the rig's options take the media client
    // and the timers, and the line comes from the rig's model. Members are built from top to
    // bottom and destroyed in reverse, so moving one up would hand out something not built yet.
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    std::shared_ptr<platform::testing::ScriptedMediaClient> media =
        std::make_shared<platform::testing::ScriptedMediaClient>();
    // The lambda runs inside ModelRig's constructor, just before the options move into the
    // RemoteModel, which is the last moment at which the monitor's media and timers can be set.
    ModelRig rig{QStringLiteral("/api/t/acme/rpc/"), [this](RemoteModelOptions& options) {
                     options.monitor.media = media;
                     options.monitor.timers = &timers;
                 }};
    std::shared_ptr<MonitorCallLine> line = rig.model->monitorLine();

    MonitorRig() {
        media->participantsOnConnect = {
            {QStringLiteral("sip-caller"), platform::ParticipantKind::sip},
            {QStringLiteral("agent-1"), platform::ParticipantKind::agent},
        };
        rig.link.answer(QStringLiteral("callRooms.roomExists"), true);
        rig.link.answer(QStringLiteral("callRooms.joinToken"), "join-token");
        // Merged directly rather than pushed over the link, so the owner's name is in place when
        // the constructor returns, with no wait for the socket.
        rig.model->mergeState(Json{{"rooms", {{"url", "wss://media.example.com"}}}, {"ownerName", "Olivia"}});
    }

    void takeOver() { ModelRig::run(line->monitor()->takeOver(roomName())); }
};

TEST(MonitorCallLine, FollowsTheMonitorOfATakenOverCall) {
    MonitorRig m;
    EXPECT_FALSE(m.line->isConnected(roomName()));
    int notices = 0;
    const auto id = m.line->addListener([&] { ++notices; });
    m.takeOver();
    ASSERT_EQ(m.line->monitor()->modeFor(roomName()), MonitorMode::takenOver)
        << m.rig.lastToast().toStdString();
    EXPECT_TRUE(m.line->isConnected(roomName()));
    EXPECT_GT(notices, 0);
    EXPECT_EQ(m.line->monitor(), &m.rig.model->callMonitor());
    m.line->removeListener(id);

    // The engine hears of the take-over by the owner's name from the state.
    ASSERT_TRUE(m.rig.link.waitForRequests(3));
    // liveTakeover goes out without being awaited, so takeOver() can return before the peer has
    // it; hence the wait before the requests are read.
    const std::vector<Json> takeovers = m.rig.link.requestsOf(QStringLiteral("liveTakeover"));
    ASSERT_EQ(takeovers.size(), 1u);
    EXPECT_EQ(takeovers[0]["a"], Json::array({monitoredRoom, "Olivia"}));
}

TEST(MonitorCallLine, SetMutedSwitchesOnlyWhenItDiffers) {
    MonitorRig m;
    m.takeOver();
    ASSERT_TRUE(m.line->isConnected(roomName()));
    platform::testing::ScriptedMediaRoom* media = m.media->lastRoom();
    ASSERT_TRUE(media);
    // Taking over may already have switched the microphone, so the checks below compare with this
    // count and not with zero.
    const std::size_t before = media->microphoneSwitches.size();

    ModelRig::run(m.line->setMuted(roomName(), false));
    EXPECT_EQ(media->microphoneSwitches.size(), before) << "already unmuted";
    ModelRig::run(m.line->setMuted(roomName(), true));
    EXPECT_TRUE(m.line->isMuted(roomName()));
    ASSERT_EQ(media->microphoneSwitches.size(), before + 1);
    // The record holds the microphone's new state, so muting shows up as false.
    EXPECT_FALSE(media->microphoneSwitches.back());
    ModelRig::run(m.line->setMuted(roomName(), true));
    EXPECT_EQ(media->microphoneSwitches.size(), before + 1) << "a muted call stays as it is";
}

TEST(MonitorCallLine, EndStopsAFollowedCallAndEndsOthersThroughTheRooms) {
    MonitorRig m;
    m.takeOver();
    ModelRig::run(m.line->hangUp(roomName()));
    EXPECT_EQ(m.line->monitor()->modeFor(roomName()), MonitorMode::off);
    // The room's end was awaited, and the notice went out before it on the same socket.
    EXPECT_EQ(m.rig.link.requestsOf(QStringLiteral("liveCallGone")).size(), 1u);
    EXPECT_EQ(m.rig.link.requestsOf(QStringLiteral("callRooms.endCall")).size(), 1u);

    // Taken after the first hang-up, so that the second one can be shown to add no liveCallGone.
    const std::size_t gone = m.rig.link.requestsOf(QStringLiteral("liveCallGone")).size();
    ModelRig::run(m.line->hangUp(QStringLiteral("pstn-in-9")));
    const std::vector<Json> ended = m.rig.link.requestsOf(QStringLiteral("callRooms.endCall"));
    ASSERT_FALSE(ended.empty());
    // The first hang-up already left an endCall for the monitored room, so the newest request is
    // the one to look at.
    EXPECT_EQ(ended.back()["a"], Json::array({"pstn-in-9"}));
    EXPECT_EQ(m.rig.link.requestsOf(QStringLiteral("liveCallGone")).size(), gone)
        << "a call nobody follows is only ended";
}

// The call screen and hang-ups still running share the line, so it may outlive its model: from the model's
// destructor on, down to its destroyed signal (where the app takes the line back), the line reaches nothing.
TEST(MonitorCallLine, ReachesNothingOnceItsModelGoes) {
    MonitorRig m;
    m.takeOver();
    ASSERT_TRUE(m.line->isConnected(roomName()));
    int notices = 0;
    const auto id = m.line->addListener([&] { ++notices; });
    bool takenBack = false;
    // QObject emits destroyed from its base destructor, when the RemoteModel part is already gone.
    // Removing the listener here therefore checks that the line has let go of the model before
    // that point.
    QObject::connect(m.rig.model.get(), &QObject::destroyed, [&] {
        m.line->removeListener(id);
        takenBack = true;
    });
    const std::size_t ends = m.rig.link.requestsOf(QStringLiteral("callRooms.endCall")).size();

    m.rig.model.reset();
    ASSERT_TRUE(takenBack);
    // The id was already removed in the destroyed handler; a second removal must do no harm.
    m.line->removeListener(id);
    EXPECT_EQ(m.line->monitor(), nullptr);
    EXPECT_FALSE(m.line->isConnected(roomName()));
    EXPECT_FALSE(m.line->isMuted(roomName()));
    EXPECT_EQ(m.line->notice(roomName()), std::nullopt);
    // With no model behind the line there is nothing to listen to, and the id that comes back is
    // 0.
    EXPECT_EQ(m.line->addListener([] {}), 0u);
    ModelRig::run(m.line->setMuted(roomName(), true));
    ModelRig::run(m.line->hangUp(roomName()));
    EXPECT_EQ(m.rig.link.requestsOf(QStringLiteral("callRooms.endCall")).size(), ends);
    EXPECT_EQ(notices, 0) << "the model's going is not a change of the call";
}

TEST(CallMonitorModel, ToastsInTheUiLanguageAndForwardsNotices) {
    MonitorRig m;
    m.rig.model->setTranslate([](const QString& text) { return QStringLiteral("[fa] ") + text; });
    // This snapshot has no ownerName, yet the host below still reports Olivia from the rig's
    // snapshot: merging keeps what a snapshot leaves out. The notReady text is what stops listen()
    // and becomes the toast, after passing through the translator.
    m.rig.model->mergeState(
        Json{{"rooms", {{"url", "wss://media.example.com"}, {"notReady", "Live voice is off."}}}});
    ModelRig::run(m.line->monitor()->listen(roomName()));
    EXPECT_EQ(m.rig.lastToast(), QStringLiteral("[fa] Live voice is off."));
    EXPECT_EQ(m.line->monitor()->modeFor(roomName()), MonitorMode::off);

    CallMonitorModel host(*m.rig.model);
    EXPECT_EQ(host.ownerName(), QStringLiteral("Olivia"));
    EXPECT_EQ(&host.callRooms(), &m.rig.model->callRooms());
    host.liveCallerAs(roomName(), QStringLiteral("Olivia"));
    // The caller's flag comes first and the owner's second, so (false, true) must arrive as caller
    // false and owner true.
    host.liveOnCall(roomName(), false, true);
    ASSERT_TRUE(m.rig.link.waitForRequests(2));
    EXPECT_EQ(m.rig.link.requestsOf(QStringLiteral("liveCallerAs")).at(0)["a"],
              Json::array({monitoredRoom, "Olivia"}));
    EXPECT_EQ(m.rig.link.requestsOf(QStringLiteral("liveOnCall")).at(0)["n"],
              (Json{{"owner", true}, {"caller", false}}));
}

} // namespace
} // namespace brenvik
