/*
 * Exercises LiveKitVideo, which decides which camera track is large, which is small and whether
 * the own camera may run. Most tests drive it over a scripted room: the test changes the room or
 * the application state, then reads the recorded camera switches, the two views and the tracks
 * handed to the picture-in-picture hook. Camera changes are coroutines that run in a queue, so a
 * test either runs one to its end with runTask or turns the event loop until a recorded effect
 * appears. The last fixture joins two participants through a media room process and checks that
 * pictures get across. Each controller is started before use and disposed while its room still
 * exists.
 */
#include "brenvik_app/src/calls/livekit_video.h"

#include "harlune_core/services/voice_engine/media_token.h"
#include "platform/testing/category_messages.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/media_room_process.h"
#include "platform/testing/run_task.h"
#include "platform/testing/scripted_camera.h"
#include "platform/testing/scripted_media_room.h"
#include "platform/testing/standin_media_client.h"

#include <QDateTime>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using platform::CameraPosition;
using platform::MediaParticipant;
using platform::MediaTrackKind;
using platform::MediaTrackPublication;
using platform::testing::runTask;

// The defaults describe a track that can be shown: video, received and not muted. A test spoils
// one of the three to make the controller pass the track over. The 640 by 360 size is what the
// views later report for a remote track.
MediaTrackPublication videoTestTrack(const QString& sid, bool muted = false, bool subscribed = true,
                                     MediaTrackKind kind = MediaTrackKind::video) {
    return MediaTrackPublication{sid, subscribed, kind, muted, QSize(640, 360)};
}

MediaParticipant videoTestPerson(const QString& identity, QList<MediaTrackPublication> tracks) {
    MediaParticipant person;
    person.identity = identity;
    person.videoTracks = std::move(tracks);
    return person;
}

// Runs a task on the event loop without waiting for it; `done` tells when it has finished.
QCoro::Task<void> videoTestInBackground(QCoro::Task<void> task, std::shared_ptr<bool> done) {
    // The task is a by-value parameter, so it lives in this coroutine's frame until it ends. The
    // flag is shared because the coroutine may outlast the scope that started it, and it stays
    // false if the task throws.
    co_await std::move(task);
    *done = true;
}

// The application's life cycle as the test moves it.
struct VideoTestLife {
    // Empty until the controller subscribes. Tests call it directly to play a state change of the
    // application.
    std::function<void(Qt::ApplicationState)> changed{};
    bool stopped = false;

    // Both inner functions capture this, so the VideoTestLife has to outlive the controller that
    // was given the source. Stopping just sets the flag; the handler stays callable.
    LifeCycleSource source() {
        return [this](std::function<void(Qt::ApplicationState)> handler) -> std::function<void()> {
            changed = std::move(handler);
            return [this] { stopped = true; };
        };
    }
};

// A connected scripted room with the driver's camera in it, and the controller over it, started with the
// camera on.
class LiveKitVideoTest : public ::testing::Test {
protected:
    // Order matters here: the driver is scripted before the connect that brings it into the room,
    // and the listener is added before start so that the first changes are counted. Switching the
    // camera on leaves exactly one entry in cameraSwitches, so tests count their own switches from
    // index 1.
    void SetUp() override {
        client.participantsOnConnect = {videoTestPerson("driver", {videoTestTrack("TR_driver")})};
        room = client.makeRoomWith(platform::MediaRoomOptions{});
        scripted = client.lastRoom();
        runTask(room->connect(QStringLiteral("ws://media"), QStringLiteral("token")));
        LiveKitVideo::Options options;
        options.lifeCycle = life.source();
        video = std::make_unique<LiveKitVideo>(*room, std::move(options));
        video->changes().addListener([this] { ++changes; });
        runTask(video->start());
        runTask(video->setCameraOn(true));
    }

    // Disposing is a coroutine and has to run to its end on the event loop, which a destructor
    // could not wait for. Tests that disposed already pass through here a second time, so dispose
    // must stand being repeated.
    void TearDown() override {
        if (video)
            runTask(video->dispose());
    }

    // Members are destroyed from the bottom up: the controller goes before the life cycle and the
    // room it refers to, and the room before its client. Keep video below them.
    platform::testing::ScriptedMediaClient client;
    std::unique_ptr<platform::MediaRoom> room;
    // A view of the same room that the unique_ptr above holds, with the scripting calls the plain
    // interface lacks.
    platform::testing::ScriptedMediaRoom* scripted = nullptr;
    VideoTestLife life;
    std::unique_ptr<LiveKitVideo> video;
    int changes = 0;
};

TEST_F(LiveKitVideoTest, TheOtherSideIsLargeAndTheOwnCameraSmallMirroredUntilFlipped) {
    ASSERT_EQ(scripted->cameraSwitches.size(), 1u);
    const platform::CameraCaptureOptions capture = scripted->cameraSwitches[0].options;
    EXPECT_TRUE(scripted->cameraSwitches[0].on);
    EXPECT_EQ(capture.size, QSize(1280, 720));
    EXPECT_EQ(capture.frameRate, 30);
    EXPECT_EQ(capture.maxBitrate, 1'700'000);
    EXPECT_EQ(capture.position, CameraPosition::front);
    EXPECT_TRUE(video->cameraWanted());

    // The three values are track id, mirrored and size. The remote size comes from the
    // publication, the own one from the capture options, hence 640 by 360 against 1280 by 720.
    EXPECT_EQ(video->largeView(), (CallVideoTrack{"TR_driver", false, QSize(640, 360)}));
    EXPECT_EQ(video->smallView(), (CallVideoTrack{"TR_local_camera", true, QSize(1280, 720)}));
    // In order: the main and the secondary track, a mirror flag for each, and whether the places
    // are swapped.
    EXPECT_EQ(video->pip().tracks(), (PipTracks{"TR_driver", "TR_local_camera", false, true, false}));
    EXPECT_GT(changes, 0);

    // The flip keeps the track and its id; just the camera position and the mirroring change.
    runTask(video->switchCamera());
    EXPECT_EQ(video->position(), CameraPosition::back);
    EXPECT_EQ(video->smallView(), (CallVideoTrack{"TR_local_camera", false, QSize(1280, 720)}));
    EXPECT_FALSE(video->pip().tracks().mirrorSecondary);

    // A flip that fails keeps the camera where it was.
    scripted->cameraFlipFailure = std::make_exception_ptr(platform::MediaError("the front camera is busy"));
    // Set up before the flip so that the line written during it is collected. The failure ends in
    // the log and does not come out of switchCamera, or runTask would throw here.
    platform::testing::CategoryMessages logged("brenvik.calls");
    runTask(video->switchCamera());
    EXPECT_EQ(video->position(), CameraPosition::back);
    EXPECT_EQ(logged.lines, QStringList{"[team call] camera: the front camera is busy"});
}

TEST_F(LiveKitVideoTest, SwappingPutsTheOwnCameraLarge) {
    const int before = changes;
    // Mirroring belongs to the track and not to the place: the own camera takes its true along
    // into the large view, and both mirror flags of the native window change places with the ids.
    video->swap();
    EXPECT_TRUE(video->swapped());
    EXPECT_EQ(video->largeView(), (CallVideoTrack{"TR_local_camera", true, QSize(1280, 720)}));
    EXPECT_EQ(video->smallView(), (CallVideoTrack{"TR_driver", false, QSize(640, 360)}));
    EXPECT_EQ(video->pip().tracks(), (PipTracks{"TR_local_camera", "TR_driver", true, false, true}));
    // A swap is told to listeners exactly once, and before any event loop turn.
    EXPECT_EQ(changes, before + 1);
    video->swap();
    EXPECT_EQ(video->largeView()->id, "TR_driver");
}

TEST_F(LiveKitVideoTest, SwitchingTheCameraOffEmptiesTheSmallView) {
    runTask(video->setCameraOn(false));
    EXPECT_FALSE(video->cameraWanted());
    EXPECT_FALSE(video->smallView().has_value());
    EXPECT_FALSE(video->localView().has_value());
    // Index 0 is the switch made by SetUp, index 1 the one made here.
    ASSERT_EQ(scripted->cameraSwitches.size(), 2u);
    EXPECT_FALSE(scripted->cameraSwitches[1].on);
    // Switching off mutes the published track and leaves it in place, so the views have to look at
    // the mute flag and not just at whether a track exists.
    EXPECT_TRUE(scripted->camera->muted);
    // The muted own track leaves the native window's tracks too: only the other side remains, as main.
    EXPECT_EQ(video->pip().tracks(), (PipTracks{"TR_driver", std::nullopt, false, false, false}));
    // Swapped with the camera off, the other side falls back into the large place.
    video->swap();
    EXPECT_EQ(video->pip().tracks(), (PipTracks{"TR_driver", std::nullopt, false, false, true}));
    // The views do not fill up the way the native window does. With the places swapped, large
    // belongs to the own camera and stays empty, while the driver stays small, although the window
    // shows TR_driver as main.
    EXPECT_FALSE(video->largeView().has_value());
    EXPECT_EQ(video->smallView()->id, "TR_driver");
}

TEST_F(LiveKitVideoTest, LeavingTheForegroundSwitchesTheCameraOffUntilResumed) {
    const struct {
        const char* name;
        Qt::ApplicationState away;
    } cases[] = {
        {"inactive", Qt::ApplicationInactive},
        {"hidden", Qt::ApplicationHidden},
        {"paused", Qt::ApplicationSuspended},
    };
    // Proves that start subscribed to the life cycle; calling an empty std::function below would
    // throw.
    ASSERT_TRUE(life.changed);
    for (const auto& away : cases) {
        SCOPED_TRACE(away.name);
        // Switches add up over the cases, so each counts from where it began: before is 1, then 3,
        // then 5, as every case adds one off and one on.
        const size_t before = scripted->cameraSwitches.size();
        // The handler returns nothing to wait for, so the camera change it sets off can be seen
        // only by turning the event loop.
        life.changed(away.away);
        ASSERT_TRUE(QTest::qWaitFor([&] { return scripted->cameraSwitches.size() == before + 1; }, 5000));
        EXPECT_FALSE(scripted->cameraSwitches.back().on);
        EXPECT_FALSE(video->cameraWanted());
        // Two states are kept apart: cameraOn is what the person chose, cameraWanted is that
        // choice combined with the application state. Overwriting the first on leaving would leave
        // nothing to restore on return.
        EXPECT_TRUE(video->cameraOn()) << "the person's wish is kept";
        // Waited for separately, since a recorded switch does not yet prove that the views have
        // followed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !video->smallView().has_value(); }, 5000));

        life.changed(Qt::ApplicationActive);
        ASSERT_TRUE(QTest::qWaitFor([&] { return scripted->cameraSwitches.size() == before + 2; }, 5000));
        EXPECT_TRUE(scripted->cameraSwitches.back().on);
        ASSERT_TRUE(QTest::qWaitFor([&] { return video->smallView().has_value(); }, 5000));
    }

    // Switched off by the person, the camera stays off when the application comes back (the last change
    // is queued behind the two of the life cycle, so all three have run when it ends).
    runTask(video->setCameraOn(false));
    life.changed(Qt::ApplicationHidden);
    life.changed(Qt::ApplicationActive);
    runTask(video->setCameraOn(false));
    // The cases above leave 1 + 3 * 2 = 7 switches, the last of them an on at index 6. The three
    // entries looked at lie past it only if at least three more were recorded since; otherwise
    // that on is among them and the check fails.
    for (size_t at = scripted->cameraSwitches.size() - 3; at < scripted->cameraSwitches.size(); ++at)
        EXPECT_FALSE(scripted->cameraSwitches[at].on) << at;
    EXPECT_FALSE(video->smallView().has_value());
}

TEST_F(LiveKitVideoTest, AMutedRemoteTrackGivesWayToALaterParticipantsUnmutedOne) {
    // The scripted room tells its listeners within the call, so the checks in this test need no
    // waiting.
    scripted->changeVideo("driver", videoTestTrack("TR_driver", true));
    EXPECT_FALSE(video->remoteView().has_value());
    // Neither an audio track nor one not received counts.
    scripted->arrive(
        videoTestPerson("customer", {videoTestTrack("TR_sound", false, true, MediaTrackKind::audio),
                                     videoTestTrack("TR_far", false, false)}));
    EXPECT_FALSE(video->remoteView().has_value());
    // The manager comes without a track and publishes afterwards, which covers the publish event
    // as well as the arrival.
    scripted->arrive(videoTestPerson("manager", {}));
    scripted->publishVideo("manager", videoTestTrack("TR_manager"));
    EXPECT_EQ(video->remoteView()->id, "TR_manager");
    EXPECT_EQ(video->largeView()->id, "TR_manager");
    EXPECT_EQ(video->pip().tracks().main, "TR_manager");

    // Unmuted again, the first participant's track comes first in the room's order.
    scripted->changeVideo("driver", videoTestTrack("TR_driver"));
    // The choice is made anew on every change and does not stick to the track shown: driver stands
    // before manager in the room, so its unmuted track takes the place back.
    EXPECT_EQ(video->remoteView()->id, "TR_driver");
    scripted->unpublishVideo("driver", "TR_driver");
    EXPECT_EQ(video->remoteView()->id, "TR_manager");
    scripted->leave("manager");
    // The customer is still in the room here, but neither of its two tracks can be shown.
    EXPECT_FALSE(video->remoteView().has_value());
    EXPECT_EQ(video->pip().tracks().main, "TR_local_camera")
        << "the own camera falls back into the main place";
}

TEST_F(LiveKitVideoTest, CameraChangesRunOneAfterAnotherAndAFailureIsLogged) {
    // A closed gate holds a camera switch inside the room, which lets the test look at the
    // controller in the middle of a change.
    scripted->cameraGate.close();
    auto firstDone = std::make_shared<bool>(false);
    auto secondDone = std::make_shared<bool>(false);
    auto first = videoTestInBackground(video->setCameraOn(false), firstDone);
    auto second = videoTestInBackground(video->setCameraOn(true), secondDone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scripted->cameraGate.waiting() == 1; }, 5000));
    // Gives the second change a chance to reach the gate, so that a count of 1 means it was held
    // back and not merely that it had no turn yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(scripted->cameraGate.waiting(), 1) << "the second change waits for the first";
    // The switch from SetUp and the first change. The room records a switch before it waits at the
    // gate, so the second change would already show as a third entry.
    EXPECT_EQ(scripted->cameraSwitches.size(), 2u);

    // Set while the first change is still held at the gate, so both changes run into it and two
    // equal lines are logged. Both flags still become true: a failed change completes normally and
    // lets the next one in the queue run.
    scripted->cameraFailure = std::make_exception_ptr(platform::MediaError("the camera is in use"));
    platform::testing::CategoryMessages logged("brenvik.calls");
    scripted->cameraGate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return *firstDone && *secondDone; }, 5000));
    ASSERT_EQ(scripted->cameraSwitches.size(), 3u);
    EXPECT_FALSE(scripted->cameraSwitches[1].on);
    EXPECT_TRUE(scripted->cameraSwitches[2].on);
    EXPECT_EQ(logged.lines, (QStringList{"[team call] camera: the camera is in use",
                                         "[team call] camera: the camera is in use"}));

    // The next change tries again.
    scripted->cameraFailure = nullptr;
    // Off and then on again, to show that the earlier failures left neither the queue nor the
    // camera state stuck.
    runTask(video->setCameraOn(false));
    runTask(video->setCameraOn(true));
    EXPECT_FALSE(scripted->camera->muted);
    EXPECT_TRUE(video->smallView().has_value());
}

TEST_F(LiveKitVideoTest, DisposeWaitsForTheCameraChangeUnderWay) {
    scripted->cameraGate.close();
    auto changed = std::make_shared<bool>(false);
    auto disposed = std::make_shared<bool>(false);
    auto change = videoTestInBackground(video->setCameraOn(false), changed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scripted->cameraGate.waiting() == 1; }, 5000));
    auto disposing = videoTestInBackground(video->dispose(), disposed);
    // Lets dispose get as far as it can while the camera change is held. Listening to the room and
    // the life cycle has stopped by then, so no new change can come from them, but the native
    // window is torn down only after the change has ended.
    QCoreApplication::processEvents();
    EXPECT_FALSE(*disposed);
    EXPECT_FALSE(video->pip().tornDown()) << "the hook stays while the camera change runs";
    EXPECT_TRUE(life.stopped);
    EXPECT_EQ(scripted->activeListeners(), 0);

    scripted->cameraGate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return *disposed; }, 5000));
    // Dispose finishes behind the pending change, so that one must be done as well.
    EXPECT_TRUE(*changed);
    EXPECT_TRUE(video->pip().tornDown());
    EXPECT_TRUE(video->disposed());

    // Nothing reaches the room afterwards.
    const size_t switches = scripted->cameraSwitches.size();
    // After disposal a camera request completes without a room call or an exception, so late
    // callers need no check of their own.
    runTask(video->setCameraOn(true));
    EXPECT_EQ(scripted->cameraSwitches.size(), switches);
    EXPECT_FALSE(video->largeView().has_value());
    // A repeated dispose has to complete too, and TearDown adds one more.
    runTask(video->dispose());
}

// A native window that is supported, so that it may keep the camera on outside the foreground.
class VideoTestPip final : public NativeCallPip {
public:
    QCoro::Task<bool> isSupported() override { co_return true; }
    bool isActive() const override { return active; }
    // Set by the test in place of a real window opening or closing; the controller reads it
    // through isActive.
    bool active = false;
};

TEST_F(LiveKitVideoTest, TheNativeWindowKeepsItsTracksAndGoesOnce) {
    EXPECT_FALSE(video->pipSupported()) << "this desktop has no native window";
    video->setInMiniWindow(true);
    EXPECT_TRUE(video->pip().entered());
    video->setInMiniWindow(false);
    EXPECT_FALSE(video->pip().entered());

    // A room change that changes no track leaves the window's tracks alone.
    const int updates = video->pip().trackUpdates();
    scripted->arrive(videoTestPerson("listener", {}));
    EXPECT_EQ(video->pip().trackUpdates(), updates);
    video->swap();
    EXPECT_EQ(video->pip().trackUpdates(), updates + 1);

    int returns = 0;
    video->pip().setReturnAction([&] { ++returns; });
    // The first pair of parentheses fetches the stored action, the second runs it.
    video->pip().returnAction()();
    EXPECT_EQ(returns, 1);
    runTask(video->dispose());
    EXPECT_TRUE(video->pip().tornDown());
    // The action captures a local of its owner by reference, so holding on to it after disposal
    // would keep a callback whose target may be gone.
    EXPECT_FALSE(video->pip().returnAction()) << "the return action is let go with the window";
}

TEST(LiveKitVideoPip, ASupportedWindowKeepsTheCameraOnOutsideTheForeground) {
    // With a supported window, inactive alone keeps the camera on, unlike in the fixture above,
    // where that state switches it off. Hidden keeps it on only while the window is active: the
    // second row expects off, the third on, and they differ in windowActive alone.
    const struct {
        const char* name;
        Qt::ApplicationState state;
        bool windowActive;
        bool wanted;
    } cases[] = {
        {"inactive", Qt::ApplicationInactive, false, true},
        {"hidden", Qt::ApplicationHidden, false, false},
        {"hiddenInTheWindow", Qt::ApplicationHidden, true, true},
        {"resumed", Qt::ApplicationActive, false, true},
    };
    for (const auto& named : cases) {
        SCOPED_TRACE(named.name);
        // Everything is built anew for each case, so that no switch or application state carries
        // over into the next.
        platform::testing::ScriptedMediaClient client;
        auto room = client.makeRoom();
        runTask(room->connect(QStringLiteral("ws://media"), QStringLiteral("token")));
        VideoTestLife life;
        auto pip = std::make_unique<VideoTestPip>();
        // Taken before the pointer is moved into the controller, which then owns the window; valid
        // as long as the controller lives.
        VideoTestPip* window = pip.get();
        LiveKitVideo video(*room, LiveKitVideo::Options{life.source(), std::move(pip)});
        runTask(video.start());
        EXPECT_TRUE(video.pipSupported());
        runTask(video.setCameraOn(true));
        window->active = named.windowActive;
        // The window telling of its change runs a camera change too.
        window->changes().notifyListeners();
        life.changed(named.state);
        // Queued behind the changes set off by the window and the life cycle, so when it ends they
        // have run as well and the state can be read without polling.
        runTask(video.setCameraOn(true));
        EXPECT_EQ(video.cameraWanted(), named.wanted);
        // The room receives the computed result and not the argument: in the hidden case
        // setCameraOn(true) still ends in a switch to off.
        EXPECT_EQ(client.lastRoom()->cameraSwitches.back().on, named.wanted);
        EXPECT_GE(client.lastRoom()->cameraSwitches.size(), 3u);
        runTask(video.dispose());
    }
}

// Two phones in the loopback media room: the staff member's controller over the stand-in client with
// scripted cameras, and the driver publishing its camera.
class LiveKitVideoStandinTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp skips the test body, so nothing tries to join a server that did not
    // start; its error output becomes the message.
    void SetUp() override { ASSERT_TRUE(server.ready) << server.errors.constData(); }

    // Every participant gets a client of its own, since the cameras are an option of the client.
    // The room comes back connected, and its token is signed with the secret the server was
    // started with.
    std::unique_ptr<platform::MediaRoom> joinRoom(const QString& identity,
                                                  std::shared_ptr<platform::testing::ScriptedCamera> front,
                                                  std::shared_ptr<platform::testing::ScriptedCamera> back) {
        platform::testing::StandinMediaOptions options;
        options.connectTimeout = 5s;
        options.requestTimeout = 5s;
        // Holds both cameras by shared pointer for as long as the client may ask for one. The back
        // camera may be null, as for the driver, who is not flipped in the test.
        options.camera = [front, back](CameraPosition position) -> std::shared_ptr<platform::CameraFrames> {
            return position == CameraPosition::front ? front : back;
        };
        auto joined = platform::testing::makeStandinMediaClient(options)->makeRoomWith({});
        harlune::TokenGrants grants;
        // Both participants get the same room name, which is what brings them together.
        grants.room = QStringLiteral("team-video-1");
        const QString token =
            harlune::mediaToken(kVideoSecret, identity, grants, QDateTime::currentSecsSinceEpoch());
        runTask(joined->connect(server.url(), token));
        return joined;
    }

    // One flat colour per camera, so that reading a single pixel tells whose picture arrived.
    static QImage picture(QColor colour) {
        QImage out(QSize(320, 240), QImage::Format_RGB32);
        out.fill(colour);
        return out;
    }

    inline static const QString kVideoSecret = QStringLiteral("team-video-secret");
    platform::testing::MediaRoomProcess server{
        platform::testing::buildPath(QStringLiteral(MEDIA_ROOM_STANDIN_PATH)), harlune::kMediaApiKey,
        kVideoSecret};
};

TEST_F(LiveKitVideoStandinTest, BothCamerasShowAndTheirPicturesArrive) {
    using platform::testing::ScriptedCamera;
    auto ownFront =
        std::make_shared<ScriptedCamera>(CameraPosition::front, QList<QImage>{picture(Qt::green)});
    auto ownBack = std::make_shared<ScriptedCamera>(CameraPosition::back, QList<QImage>{picture(Qt::blue)});
    auto driverCamera =
        std::make_shared<ScriptedCamera>(CameraPosition::front, QList<QImage>{picture(Qt::red)});
    auto staff = joinRoom("staff", ownFront, ownBack);
    auto driver = joinRoom("driver", driverCamera, nullptr);

    VideoTestLife life;
    LiveKitVideo::Options options;
    options.lifeCycle = life.source();
    // Refers to the staff room without owning it, and is declared after it so that it is destroyed
    // first.
    LiveKitVideo video(*staff, std::move(options));
    int pictures = 0;
    video.frames().addListener([&] { ++pictures; });
    runTask(video.start());
    runTask(video.setCameraOn(true));
    runTask(driver->setCameraEnabled(true, {}));
    const QString driverTrack = driver->localCameraTrack()->sid;
    // The driver's publication travels through the server process, so it has to be waited for and
    // cannot be read right after the call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return video.largeView().has_value(); }, 5000));

    // The size is the published one and not that of the pictures, which are 320 by 240 here.
    EXPECT_EQ(video.largeView(), (CallVideoTrack{driverTrack, false, QSize(1280, 720)}));
    const QString ownTrack = staff->localCameraTrack()->sid;
    EXPECT_EQ(video.smallView(), (CallVideoTrack{ownTrack, true, QSize(1280, 720)}));
    ASSERT_TRUE(ownFront->running());

    ASSERT_TRUE(driverCamera->send());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictures > 0; }, 5000)) << "told of the driver's picture";
    // A threshold and not the full 255, so the check does not depend on the colour arriving
    // exactly.
    EXPECT_GT(video.latestFrame(driverTrack).pixelColor(10, 10).red(), 200);

    runTask(video.switchCamera());
    EXPECT_TRUE(ownBack->running());
    EXPECT_FALSE(ownFront->running());
    EXPECT_EQ(video.smallView(), (CallVideoTrack{ownTrack, false, QSize(1280, 720)}));

    // Going into the background mutes the camera for the driver too.
    life.changed(Qt::ApplicationHidden);
    // Looks from the driver's side. Both lists are checked for being empty before index 0 is read,
    // as the participant and its track need not be there at every poll.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<MediaParticipant> seen = driver->remoteParticipants();
            return !seen.isEmpty() && !seen[0].videoTracks.isEmpty() && seen[0].videoTracks[0].muted;
        },
        5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ownBack->running(); }, 5000)) << "capture stops while muted";
    EXPECT_FALSE(video.smallView().has_value());

    // The driver switches off: nothing is shown large any more.
    runTask(driver->setCameraEnabled(false, {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !video.largeView().has_value(); }, 5000));
    // The controller goes first, while its room is still connected; only then do both sides
    // disconnect.
    runTask(video.dispose());
    runTask(driver->disconnect());
    runTask(staff->disconnect());
}

} // namespace
} // namespace brenvik
