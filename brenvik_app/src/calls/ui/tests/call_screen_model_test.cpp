/*
 * Drives the call screen's model against a scripted call, whose line, video, clock and timers the
 * tests control. Calls and line events enter through the ScriptedCall, the model turns the
 * controller's state into texts, track ids and flags, and emits changed when they need reading
 * again. Button presses go the other way, from the model to the controller and on to the line or
 * the video. Some of those arrive later, so the tests run the event loop until the fake has
 * recorded them, while call durations move only with advance.
 */
#include "brenvik_app/src/calls/ui/call_mini_window_model.h"
#include "brenvik_app/src/calls/ui/call_screen_model.h"
#include "brenvik_app/src/calls/ui/tests/scripted_call.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik::calls_ui_testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// Tests can share one room name because each gets a fresh fixture with its own ScriptedCall.
const QString kScreenRoom = QStringLiteral("team-room-1");

class CallScreenModelTest : public ::testing::Test {
protected:
    // The scripted clock goes in before a test places its call, so the durations below come from
    // advance and not from real time.
    CallScreenModelTest() { screen.setClock(call.clock, call.timers); }

    // Must stay above screen: members are built in this order and destroyed in reverse, and screen
    // is constructed from call.controller.
    ScriptedCall call{};
    CallScreenModel screen{call.controller};
};

// The call screen tells calling from ringing, while the return bar says "Connecting…" for both.
// Once connected, both show the same running time.
TEST_F(CallScreenModelTest, ShowsTheCallerAndItsStateUntilItConnectsThenTheRunningClock) {
    EXPECT_FALSE(screen.hasCall());
    EXPECT_EQ(screen.stateText(), QString());
    // Created before the call is placed, so that it catches the signals the placing causes.
    QSignalSpy changes(&screen, &CallScreenModel::changed);
    ScriptedJoin join = call.place(kScreenRoom, QStringLiteral("Sara"), false, QStringLiteral("Driver"));
    ASSERT_TRUE(screen.hasCall());
    EXPECT_GT(changes.count(), 0);
    EXPECT_FALSE(screen.minimised());
    EXPECT_EQ(screen.callerName(), QStringLiteral("Sara"));
    EXPECT_EQ(screen.subtitle(), QStringLiteral("Driver"));
    EXPECT_EQ(screen.stateText(), QStringLiteral("Calling…"));
    EXPECT_EQ(screen.returnStateText(), QStringLiteral("Connecting…"));
    EXPECT_EQ(screen.returnText(), QStringLiteral("On a call with Sara · tap to return"));
    EXPECT_FALSE(screen.ticking());

    call.line.ring(kScreenRoom);
    EXPECT_EQ(screen.stateText(), QStringLiteral("Ringing…"));
    EXPECT_EQ(screen.returnStateText(), QStringLiteral("Connecting…"));

    call.connect(join, kScreenRoom);
    ASSERT_TRUE(screen.connected());
    EXPECT_EQ(screen.stateText(), QStringLiteral("0:00"));
    EXPECT_TRUE(screen.ticking());
    changes.clear();
    // A jump of seven seconds gives one change but the text 0:07, so the time shown is worked out
    // from the clock and not by counting ticks.
    call.advance(seconds(7));
    EXPECT_EQ(changes.count(), 1) << "the clock ticks once a second";
    EXPECT_EQ(screen.stateText(), QStringLiteral("0:07"));
    EXPECT_EQ(screen.returnStateText(), QStringLiteral("0:07"));
    call.advance(seconds(1));
    EXPECT_EQ(changes.count(), 2) << "and again the next second";
    EXPECT_EQ(screen.stateText(), QStringLiteral("0:08"));
    // 8 s + 59 min + 51 s = 3599 s, the last second shown without hours.
    call.advance(minutes(59) + seconds(51));
    EXPECT_EQ(screen.stateText(), QStringLiteral("59:59"));
    call.advance(seconds(1));
    EXPECT_EQ(changes.count(), 4);
    EXPECT_EQ(screen.stateText(), QStringLiteral("1:00:00"));

    // Changing the wording of a running call redraws its digits at once and leaves the caller's
    // name alone.
    screen.setWording(QStringLiteral("fa"));
    EXPECT_EQ(screen.stateText(), QStringLiteral("۱:۰۰:۰۰"));
    EXPECT_TRUE(screen.rightToLeft());
    EXPECT_EQ(screen.callerName(), QStringLiteral("Sara"));
}

TEST_F(CallScreenModelTest, AnUnnamedCallerIsUnknownInEveryLanguage) {
    call.place(kScreenRoom, QString(), false);
    screen.setWording(QStringLiteral("faDigits"));
    EXPECT_EQ(screen.callerName(), QStringLiteral("Unknown caller"));
    EXPECT_TRUE(screen.returnText().contains(QStringLiteral("Unknown caller")))
        << screen.returnText().toStdString();
    EXPECT_EQ(screen.subtitle(), QString());
}

// The line's lower-case "declined" comes out as the translated reason. The ended call stays for
// 2000 ms so it can be read: still there at 1999, gone one later.
TEST_F(CallScreenModelTest, ADeclinedCallShowsItsReasonInTheLanguageAndGoesTwoSecondsLater) {
    screen.setWording(QStringLiteral("fa"));
    call.place(kScreenRoom, QStringLiteral("Sara"), false);
    call.line.leave(kScreenRoom, QStringLiteral("declined"));
    ASSERT_TRUE(screen.hasCall());
    EXPECT_EQ(screen.stateText(), QStringLiteral("رد شد"));
    EXPECT_FALSE(screen.ticking());
    call.advance(milliseconds(1999));
    EXPECT_TRUE(screen.hasCall());
    call.advance(milliseconds(1));
    EXPECT_FALSE(screen.hasCall());
}

// The mini window is the one view here without a running time, so a minimised video call needs no
// tick; a minimised voice call still shows it in the return bar.
TEST_F(CallScreenModelTest, TheClockTicksOnlyWhileItIsOnScreen) {
    const struct {
        const char* what = "";
        bool withVideo = false;
        bool minimised = false;
        bool ticking = false;
    } cases[] = {
        {"voice call on the call screen", false, false, true},
        {"voice call behind the return bar", false, true, true},
        {"video call on the call screen", true, false, true},
        {"video call in the mini window", true, true, false},
    };
    for (const auto& shown : cases) {
        SCOPED_TRACE(shown.what);
        // A call and model for each case, so that the count of active timers at the end belongs to
        // this case alone. The fixture's constructor does not reach this model, hence its own
        // setClock.
        ScriptedCall placed;
        CallScreenModel model(placed.controller);
        model.setClock(placed.clock, placed.timers);
        const QString room = QStringLiteral("team-") + QString::fromLatin1(shown.what).replace(u' ', u'-');
        ScriptedJoin join = placed.place(room, QStringLiteral("Sara"), shown.withVideo);
        placed.connect(join, room);
        if (shown.minimised)
            model.minimise();
        EXPECT_EQ(model.minimised(), shown.minimised);
        EXPECT_EQ(model.ticking(), shown.ticking);
        // Also called in the cases that were never minimised, where it must leave the clock
        // ticking.
        model.restore();
        EXPECT_TRUE(model.ticking());
        model.hangUp();
        // The scripted clock is not advanced here, so a call the user hangs up goes without the
        // two-second wait of a declined one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model.hasCall(); }, 2000));
        EXPECT_FALSE(model.ticking());
        EXPECT_EQ(placed.timers.activeCount(), 0);
    }
}

TEST_F(CallScreenModelTest, TheButtonsReachTheControllerAndTheLine) {
    ScriptedJoin join = call.place(kScreenRoom, QStringLiteral("Sara"), false);
    call.connect(join, kScreenRoom);
    screen.toggleMute();
    // The request reaches the line later, so the event loop has to run. ASSERT also protects the
    // index into muteAsks below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return call.line.muteAsks.size() == 1; }, 2000));
    EXPECT_TRUE(screen.muted());
    EXPECT_TRUE(call.controller.call()->muted);
    EXPECT_TRUE(call.line.muteAsks[0]);
    screen.toggleMute();
    ASSERT_TRUE(QTest::qWaitFor([&] { return call.line.muteAsks.size() == 2; }, 2000));
    EXPECT_FALSE(screen.muted());

    // Nothing to wait for here: the flag flips within the call.
    screen.toggleSpeaker();
    EXPECT_TRUE(screen.speaker());
    screen.toggleSpeaker();
    EXPECT_FALSE(screen.speaker());

    screen.minimise();
    EXPECT_TRUE(call.controller.minimised());
    screen.restore();
    EXPECT_FALSE(call.controller.minimised());

    screen.hangUp();
    EXPECT_TRUE(QTest::qWaitFor([&] { return call.line.hangUps.size() == 1; }, 2000));
    EXPECT_FALSE(screen.hasCall());
    EXPECT_EQ(call.line.hangUps[0], kScreenRoom);
}

// Before connecting there is no large video. Afterwards the other side's picture is large and the
// own camera small, until swapVideos exchanges them.
TEST_F(CallScreenModelTest, TheVideoButtonsAndViewsFollowTheCallsVideo) {
    ScriptedJoin join = call.place(kScreenRoom, QStringLiteral("Sara"), true);
    ASSERT_TRUE(screen.hasVideo());
    EXPECT_FALSE(screen.showLargeVideo()) << "the large video waits for the call to connect";
    call.connect(join, kScreenRoom);
    EXPECT_TRUE(screen.showLargeVideo());
    EXPECT_EQ(screen.largeTrackId(), QStringLiteral("their-camera"));
    EXPECT_EQ(screen.smallTrackId(), QStringLiteral("own-camera"));
    EXPECT_TRUE(screen.smallMirrored());
    EXPECT_EQ(screen.largeDimensions(), QSize(1280, 720));
    EXPECT_TRUE(screen.cameraWanted());

    QSignalSpy changes(&screen, &CallScreenModel::changed);
    screen.switchCamera();
    ASSERT_TRUE(QTest::qWaitFor([&] { return call.video.switches == 1; }, 2000));
    EXPECT_FALSE(screen.smallMirrored()) << "the back camera is not mirrored";
    EXPECT_GT(changes.count(), 0);

    // The size follows the track: the own camera is 720 by 1280, so the large video turns from
    // landscape to portrait.
    screen.swapVideos();
    EXPECT_EQ(screen.largeTrackId(), QStringLiteral("own-camera"));
    EXPECT_EQ(screen.smallTrackId(), QStringLiteral("their-camera"));
    EXPECT_EQ(screen.largeDimensions(), QSize(720, 1280));

    // After the swap the own camera is the large view, so turning it off empties largeTrackId.
    screen.toggleCamera();
    ASSERT_TRUE(QTest::qWaitFor([&] { return call.video.cameraAsks.size() == 1; }, 2000));
    EXPECT_FALSE(call.video.cameraAsks[0]);
    EXPECT_FALSE(screen.cameraWanted());
    EXPECT_EQ(screen.largeTrackId(), QString()) << "the own camera is off";

    QSignalSpy frames(&screen, &CallScreenModel::framesArrived);
    // The frame belongs to the track that is now the small view, and is still announced.
    call.video.show(QStringLiteral("their-camera"), QImage(4, 4, QImage::Format_RGB32));
    EXPECT_EQ(frames.count(), 1);

    screen.minimise();
    screen.restore();
    EXPECT_EQ(call.video.miniWindowAsks, (std::vector<bool>{true, false}));
}

// Ending a connected call without a reason removes it at once. The same frame is shown before and
// after, and only the first may be passed on.
TEST_F(CallScreenModelTest, StopsHearingTheVideoWhenTheCallGoes) {
    ScriptedJoin join = call.place(kScreenRoom, QStringLiteral("Sara"), true);
    call.connect(join, kScreenRoom);
    QSignalSpy frames(&screen, &CallScreenModel::framesArrived);
    call.video.show(QStringLiteral("their-camera"), QImage(4, 4, QImage::Format_RGB32));
    ASSERT_EQ(frames.count(), 1);
    call.line.leave(kScreenRoom, std::nullopt);
    ASSERT_FALSE(screen.hasCall());
    call.video.show(QStringLiteral("their-camera"), QImage(4, 4, QImage::Format_RGB32));
    EXPECT_EQ(frames.count(), 1);
}

// What restores the screen is the change from inactive to active, not the active state itself.
TEST_F(CallScreenModelTest, ComingBackToTheForegroundRestoresAMinimisedCallScreen) {
    call.place(kScreenRoom, QStringLiteral("Sara"), false);
    // Tells the model it is already in the foreground, which makes the next ApplicationActive a
    // repeat.
    screen.setApplicationState(Qt::ApplicationActive);
    screen.minimise();
    screen.setApplicationState(Qt::ApplicationActive);
    EXPECT_TRUE(screen.minimised()) << "still in the foreground: nothing came back";
    screen.setApplicationState(Qt::ApplicationInactive);
    EXPECT_TRUE(screen.minimised());
    screen.setApplicationState(Qt::ApplicationActive);
    EXPECT_FALSE(screen.minimised());
}

TEST_F(CallScreenModelTest, ShowsTheMonitoredLinesNotice) {
    // Shared, so the test keeps a handle on the line after giving it to the controller and can
    // push a notice through it during the call.
    auto monitor = std::make_shared<ScriptedCallLine>();
    call.controller.setMonitorLine(monitor);
    const QString room = QStringLiteral("engine-call-7");
    call.place(room, QStringLiteral("Caller"), false);
    EXPECT_EQ(screen.notice(), QString());
    QSignalSpy changes(&screen, &CallScreenModel::changed);
    monitor->setNotice(room, QStringLiteral("Caller on hold for 2 min"));
    EXPECT_GT(changes.count(), 0);
    EXPECT_EQ(screen.notice(), QStringLiteral("Caller on hold for 2 min"));
}

TEST_F(CallScreenModelTest, TheMiniWindowTakesItsShapeFromTheLargeVideoAndItsTapRestores) {
    // This fixture does not reset the process-wide corner, and the x expected below holds only for
    // a window on the right.
    PipSessionPosition::setCorner(PipCorner::topRight);
    ScriptedJoin join = call.place(kScreenRoom, QStringLiteral("Sara"), true);
    call.connect(join, kScreenRoom);
    screen.minimise();
    // Gets a pointer to screen, which is a fixture member and so outlives this local.
    CallMiniWindowModel mini;
    mini.setScreen(&screen);
    mini.setAreaWidth(400);
    mini.setAreaHeight(896);
    EXPECT_EQ(QSizeF(mini.width(), mini.height()), QSizeF(160, 90));
    EXPECT_EQ(QPointF(mini.x(), mini.y()), QPointF(400 - 160 - 16, 16));
    // Nothing is called on mini between the swap and the check, so it has to pick up the new shape
    // from the screen by itself.
    screen.swapVideos();
    EXPECT_EQ(QSizeF(mini.width(), mini.height()), QSizeF(90, 160)) << "the own camera is portrait";
    mini.tap();
    EXPECT_FALSE(screen.minimised());
}

} // namespace
} // namespace brenvik::calls_ui_testing
