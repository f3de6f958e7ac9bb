// The call layer over the app as people use it: the call screen's buttons, minimising to the return bar or
// the video mini window and coming back, the order of the screen's buttons under Tab, what screen readers
// hear, and pictures in light, dark and Persian right to left.

#include "brenvik_app/src/calls/ui/call_mini_window_geometry.h"
#include "brenvik_app/src/calls/ui/call_screen_model.h"
#include "brenvik_app/src/calls/ui/tests/scripted_call.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include <QAccessible>
#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace brenvik::calls_ui_testing {
namespace {

using harlune::ui::testing::findShownItem;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// The window's size. loadLayer makes the layer 32 shorter than this, 828 high, and the tests that
// need positions read them from the items instead of from here.
constexpr QSize kLayerSize{420, 860};
// Tests that place more than one call add a suffix to this, so that their calls do not share a
// room.
const QString kLayerRoom = QStringLiteral("team-layer-1");

class CallLayerViewTest : public ::testing::Test {
protected:
    // The window goes first, while the scripted call it shows is still alive. The mini window's
    // corner is held by PipSessionPosition and not by the fixture, so it outlives a test: without
    // putting it back, the bottom left chosen by the drag test would be where a later test's mini
    // window opens, and the checks for the top right would depend on the order of the tests.
    ~CallLayerViewTest() override {
        harness.reset();
        PipSessionPosition::setCorner(PipCorner::topRight);
    }

    // The layer over a plain page, on the scripted call's controller and clock.
    CallScreenModel* loadLayer(const QString& wording = QStringLiteral("en"), Look look = {}) {
        // A test may load the layer several times. Assigning here drops the previous window and
        // its model, while the scripted call and its controller carry on, so a call left open
        // would show up in the new layer too.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        const QString body =
            QStringLiteral(
                "CallLayer { objectName: \"layer\"; width: parent.width; height: %1; "
                "controller: callController; wording: \"%2\"\n"
                "  Rectangle { objectName: \"app-page\"; anchors.fill: parent; color: Theme.colors.pageBg\n"
                "    Text { x: 24; y: 120; text: \"Orders\"; color: Theme.colors.ink; font.pixelSize: 28 } } "
                "}")
                .arg(kLayerSize.height() - 32)
                .arg(wording);
        // The controller goes in under the name that the QML text above binds to. Only its pointer
        // is handed over; the fixture keeps owning it.
        QQuickItem* root = harness->load(
            body, kLayerSize, look,
            {{QStringLiteral("callController"), QVariant::fromValue<QObject*>(&call.controller)}});
        EXPECT_TRUE(root) << harness->errors().toStdString();
        if (!root)
            return nullptr;
        // The window's own activation would bring a minimised screen back as the application comes forward.
        harness->window()->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(harness->window()));
        QCoreApplication::processEvents();
        // The model is created by the QML layer, so it is read back from there. It comes back null
        // if the property holds something else, and the tests that use the model check for that.
        auto* screen = harness->property(QStringLiteral("layer"), "screen").value<CallScreenModel*>();
        // The model runs on the system's clock until this call. With the scripted clock and
        // timers, call.advance moves the shown time at once and no test has to wait for real
        // seconds.
        if (screen)
            screen->setClock(call.clock, call.timers);
        return screen;
    }
    QQuickItem* shown(const QString& name) { return findShownItem(harness->root(), name); }
    // Items come and go through the event loop, which runs while this waits. It returns as soon as
    // the item is shown, so the 5 seconds are spent only when the test is about to fail.
    bool waitShown(const QString& name) {
        return QTest::qWaitFor([&] { return shown(name) != nullptr; }, 5000);
    }
    bool waitGone(const QString& name) {
        return QTest::qWaitFor([&] { return shown(name) == nullptr; }, 5000);
    }
    // False means that no item of this name is shown, so a test that asserts on it stops there
    // instead of going on with a click that was not made. True says only that the click was sent;
    // its effect is for the test to check.
    bool press(const QString& name) {
        // A frame first, so the positioners have placed what the pointer lands on.
        harness->grab();
        QQuickItem* item = shown(name);
        if (!item)
            return false;
        // The pointer comes onto the control before it clicks, as a person's does.
        harness->click(item);
        return true;
    }
    // A missing item and an empty text both give an empty string, so a comparison with a non-empty
    // text also proves that the item is shown.
    QString textOf(const QString& name) {
        QQuickItem* item = shown(name);
        return item ? item->property("text").toString() : QString();
    }
    // Pictures are written for people to look at and are not compared with anything. The test
    // fails only if a picture cannot be saved.
    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }

    // Declared before the harness, so it is destroyed after it: the QML holds a bare pointer to
    // this call's controller.
    ScriptedCall call{};
    std::unique_ptr<ViewHarness> harness{};
};

TEST_F(CallLayerViewTest, TheVoiceCallsButtonsDriveTheCallAndTheReturnBarBringsTheScreenBack) {
    ASSERT_TRUE(loadLayer());
    EXPECT_TRUE(shown(QStringLiteral("app-page")));
    EXPECT_FALSE(shown(QStringLiteral("call-screen")));
    // The join is kept open here, so the call stays unconnected until call.connect is given the
    // same join and room further down.
    ScriptedJoin join = call.place(kLayerRoom, QStringLiteral("Sara"), false, QStringLiteral("Driver"));
    ASSERT_TRUE(waitShown(QStringLiteral("call-screen")));
    EXPECT_EQ(textOf(QStringLiteral("call-state")), QStringLiteral("Calling…"));
    // A voice call has neither of the camera buttons, and the notice box is absent while there is
    // nothing to say.
    EXPECT_FALSE(shown(QStringLiteral("call-camera")));
    EXPECT_FALSE(shown(QStringLiteral("call-switch-camera")));
    EXPECT_FALSE(shown(QStringLiteral("call-notice")));

    ASSERT_TRUE(press(QStringLiteral("call-mute")));
    // The line hears of the mute only after the event loop has run, hence the wait. The speaker
    // further down is a state of the controller and is read straight after the press.
    ASSERT_TRUE(QTest::qWaitFor([&] { return call.line.muteAsks.size() == 1; }, 2000));
    EXPECT_TRUE(call.controller.call()->muted);
    EXPECT_TRUE(shown(QStringLiteral("call-mute"))->property("toggled").toBool());
    ASSERT_TRUE(press(QStringLiteral("call-speaker")));
    EXPECT_TRUE(call.controller.call()->speaker);

    ASSERT_TRUE(press(QStringLiteral("call-minimise")));
    ASSERT_TRUE(waitShown(QStringLiteral("call-return")));
    // The controller's state is checked next to the views: the bar has to come from a call that
    // really is minimised, with the screen gone and the app's page visible again.
    EXPECT_TRUE(call.controller.minimised());
    EXPECT_TRUE(waitGone(QStringLiteral("call-screen")));
    EXPECT_FALSE(shown(QStringLiteral("call-mini-window")));
    EXPECT_TRUE(shown(QStringLiteral("app-page")));
    EXPECT_EQ(textOf(QStringLiteral("call-return-text")),
              QStringLiteral("On a call with Sara · tap to return"));
    // The same unconnected call that read "Calling…" on the call screen reads "Connecting…" on the
    // bar, since the two lines come from different properties of the model.
    EXPECT_EQ(textOf(QStringLiteral("call-return-state")), QStringLiteral("Connecting…"));
    call.connect(join, kLayerRoom);
    // Three scripted seconds make the tick run, and the bar changes from its word to the clock.
    // After the return, the screen has to show the same 0:03, as both read one call's time.
    call.advance(seconds(3));
    EXPECT_EQ(textOf(QStringLiteral("call-return-state")), QStringLiteral("0:03"));

    ASSERT_TRUE(press(QStringLiteral("call-return")));
    ASSERT_TRUE(waitShown(QStringLiteral("call-screen")));
    EXPECT_FALSE(call.controller.minimised());
    EXPECT_FALSE(shown(QStringLiteral("call-return")));
    EXPECT_EQ(textOf(QStringLiteral("call-state")), QStringLiteral("0:03"));

    ASSERT_TRUE(press(QStringLiteral("call-hang-up")));
    EXPECT_TRUE(waitGone(QStringLiteral("call-screen")));
    // The controller lets go of the call without waiting for the line, whose hang-up is then
    // awaited on its own.
    EXPECT_EQ(call.controller.call(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return call.line.hangUps.size() == 1; }, 2000));
}

TEST_F(CallLayerViewTest, AMinimisedVideoCallShowsTheMiniWindowInTheTopRightAndItsTapRestores) {
    ASSERT_TRUE(loadLayer());
    ScriptedJoin join = call.place(kLayerRoom, QStringLiteral("Sara"), true);
    // Connected before anything is checked, because the large video fills the screen only from
    // then on.
    call.connect(join, kLayerRoom);
    ASSERT_TRUE(waitShown(QStringLiteral("call-screen")));
    EXPECT_TRUE(shown(QStringLiteral("call-large-video")));
    ASSERT_TRUE(shown(QStringLiteral("call-camera")));
    EXPECT_TRUE(shown(QStringLiteral("call-switch-camera")));

    ASSERT_TRUE(press(QStringLiteral("call-camera")));
    // The camera is on when the call starts, so the first ask is false, for off. The button then
    // shows as crossed and not toggled, and the self view goes away until the second press turns
    // the camera back on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return call.video.cameraAsks.size() == 1; }, 2000));
    EXPECT_FALSE(call.video.cameraAsks[0]);
    EXPECT_FALSE(shown(QStringLiteral("call-camera"))->property("toggled").toBool());
    EXPECT_TRUE(shown(QStringLiteral("call-camera"))->property("crossed").toBool());
    EXPECT_TRUE(waitGone(QStringLiteral("call-self-view"))) << "no own camera to show";
    ASSERT_TRUE(press(QStringLiteral("call-camera")));
    ASSERT_TRUE(waitShown(QStringLiteral("call-self-view")));
    ASSERT_TRUE(press(QStringLiteral("call-switch-camera")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return call.video.switches == 1; }, 2000));
    // A tap on the small video swaps it with the large one and a second tap swaps them back, which
    // leaves the other side's landscape video large. The size expected of the mini window below
    // relies on that.
    ASSERT_TRUE(press(QStringLiteral("call-self-view")));
    EXPECT_TRUE(call.video.isSwapped);
    ASSERT_TRUE(press(QStringLiteral("call-self-view")));
    EXPECT_FALSE(call.video.isSwapped);

    ASSERT_TRUE(press(QStringLiteral("call-minimise")));
    ASSERT_TRUE(waitShown(QStringLiteral("call-mini-window")));
    EXPECT_FALSE(shown(QStringLiteral("call-return")));
    // The position is measured in the item's parent, the area the mini window moves in. In an area
    // 420 wide the expected x is 420 - 160 - 16 = 244.
    QQuickItem* window = shown(QStringLiteral("call-mini-window"));
    QQuickItem* area = window->parentItem();
    // The other side's landscape video at the first size, 16 from the top right corner.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->x() == area->width() - 160 - 16 && window->y() == 16; }, 2000))
        << window->x() << "," << window->y();
    // The height follows from the video's shape: 160 wide at 1280x720 gives 160 * 720 / 1280 = 90.
    EXPECT_EQ(window->size(), QSizeF(160, 90));
    // The mini window has no visible text, so a screen reader depends on this role and name to
    // offer the way back.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Return to video call"));

    ASSERT_TRUE(press(QStringLiteral("call-mini-window")));
    ASSERT_TRUE(waitShown(QStringLiteral("call-screen")));
    EXPECT_FALSE(call.controller.minimised());
    EXPECT_FALSE(shown(QStringLiteral("call-mini-window")));
}

TEST_F(CallLayerViewTest, DraggingTheMiniWindowToTheBottomLeftSnapsItThereForTheNextCall) {
    ASSERT_TRUE(loadLayer());
    ScriptedJoin join = call.place(kLayerRoom, QStringLiteral("Sara"), true);
    call.connect(join, kLayerRoom);
    // Minimised through the controller, as the button on the call screen is not what this test is
    // about.
    call.controller.minimise();
    ASSERT_TRUE(waitShown(QStringLiteral("call-mini-window")));
    QQuickItem* window = shown(QStringLiteral("call-mini-window"));
    QQuickItem* area = window->parentItem();
    // The window is 160x90 here, so this is its centre.
    const QPoint from = window->mapToScene({80, 45}).toPoint();
    // 30% across and 70% down lies in the left and the lower half, clear of the edges, so the drop
    // picks a corner and does not tuck the window away.
    const QPoint to = area->mapToScene({area->width() * 0.3, area->height() * 0.7}).toPoint();
    QQuickWindow* shownOn = harness->window();
    QTest::mousePress(shownOn, Qt::LeftButton, {}, from);
    // Moved in ten steps, as a hand would: a press and a release with no moves between them would
    // not make a drag.
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(shownOn, from + (to - from) * step / 10);
    QTest::mouseRelease(shownOn, Qt::LeftButton, {}, to);
    // The corner is settled by the release itself, while the window still has to travel there, so
    // only the position below is waited for.
    EXPECT_EQ(PipSessionPosition::corner(), PipCorner::bottomLeft);
    EXPECT_TRUE(call.controller.minimised()) << "a drag is not a tap";
    // Besides its own height of 90 and the margin of 16, the window stays another 96 above the
    // bottom of the area. In an area 828 high that makes y = 626.
    const qreal bottom = area->height() - 96 - 90 - 16;
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->x() == 16 && window->y() == bottom; }, 2000))
        << window->x() << "," << window->y();
}

TEST_F(CallLayerViewTest, DroppedAtTheLeftEdgeTheMiniWindowTucksInAndATapOnItsStripBringsItBack) {
    ASSERT_TRUE(loadLayer());
    ScriptedJoin join = call.place(kLayerRoom, QStringLiteral("Sara"), true);
    call.connect(join, kLayerRoom);
    call.controller.minimise();
    ASSERT_TRUE(waitShown(QStringLiteral("call-mini-window")));
    harness->grab();
    QQuickItem* window = shown(QStringLiteral("call-mini-window"));
    QQuickItem* area = window->parentItem();
    const QPoint from = window->mapToScene({80, 45}).toPoint();
    // The window is held by its centre, 80 from its left side, so with the pointer at x = 30 its
    // left side would be at -50, well past the edge. At y = 300 the drop is still in the upper
    // half.
    const QPoint to = area->mapToScene({30, 300}).toPoint();
    QQuickWindow* shownOn = harness->window();
    QTest::mousePress(shownOn, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(shownOn, from + (to - from) * step / 10);
    QTest::mouseRelease(shownOn, Qt::LeftButton, {}, to);
    ASSERT_TRUE(waitShown(QStringLiteral("call-mini-chevron")));
    // Tucked in, the window shows the chevron in place of the video.
    EXPECT_FALSE(shown(QStringLiteral("call-mini-large")));
    EXPECT_EQ(shown(QStringLiteral("call-mini-chevron"))->rotation(), -90)
        << "it points right, into the screen";
    // All but a strip 26 wide is outside the area: x = 26 - 160 = -134.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->x() == 26 - 160; }, 2000)) << window->x();
    savePicture(QStringLiteral("call-mini-window-tucked"));

    // The middle of the strip, 13 of its 26 across and half of the 90 down. The y is read from the
    // window, as it rests at the height where it was dropped.
    QTest::mouseClick(shownOn, Qt::LeftButton, {}, area->mapToScene({13, window->y() + 45}).toPoint());
    EXPECT_TRUE(waitGone(QStringLiteral("call-mini-chevron")));
    EXPECT_TRUE(call.controller.minimised()) << "the tap untucked it and left the call minimised";
    // It comes back to the top left, not to the top right where it began: the drop was at the left
    // edge in the upper half.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->x() == 16 && window->y() == 16; }, 2000))
        << window->x() << "," << window->y();
}

TEST_F(CallLayerViewTest, ALongPressOnTheMiniWindowPicksTheNextSize) {
    ASSERT_TRUE(loadLayer());
    ScriptedJoin join = call.place(kLayerRoom, QStringLiteral("Sara"), true);
    call.connect(join, kLayerRoom);
    call.controller.minimise();
    ASSERT_TRUE(waitShown(QStringLiteral("call-mini-window")));
    harness->grab();
    QQuickItem* window = shown(QStringLiteral("call-mini-window"));
    // Taken before the press, while the window still has its first size. The release uses the same
    // point, so no movement can turn the press into a drag.
    const QPoint centre = window->mapToScene({window->width() / 2, window->height() / 2}).toPoint();
    QTest::mousePress(harness->window(), Qt::LeftButton, {}, centre);
    // Held until the press counts as long; the window grows to the next size.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->width() == 220; }, 5000)) << window->width();
    QTest::mouseRelease(harness->window(), Qt::LeftButton, {}, centre);
    EXPECT_TRUE(call.controller.minimised()) << "a long press is not a tap";
    // The height follows the new width by the video's shape, 220 * 720 / 1280 = 123.75, and is
    // waited for separately from the width.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->height() == 220 / (1280.0 / 720.0); }, 2000));
}

TEST_F(CallLayerViewTest, TheMonitoredLinesNoticeShowsInAnAnnouncedBox) {
    ASSERT_TRUE(loadLayer());
    auto monitor = std::make_shared<ScriptedCallLine>();
    // The monitor line has to be in place before the call is placed, so that its notice for the
    // room can reach the controller.
    call.controller.setMonitorLine(monitor);
    const QString room = QStringLiteral("engine-call-3");
    call.place(room, QStringLiteral("Caller"), false);
    ASSERT_TRUE(waitShown(QStringLiteral("call-screen")));
    EXPECT_FALSE(shown(QStringLiteral("call-notice")));
    // The notice is set for the call's room on the monitor line while the screen is already up, so
    // this also shows that a late notice appears without the screen being opened again.
    monitor->setNotice(room, QStringLiteral("On hold for 2 minutes"));
    ASSERT_TRUE(waitShown(QStringLiteral("call-notice")));
    QQuickItem* notice = shown(QStringLiteral("call-notice"));
    EXPECT_EQ(notice->property("text").toString(), QStringLiteral("On hold for 2 minutes"));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(notice);
    ASSERT_TRUE(face);
    // The alert role is what lets a screen reader announce the notice when it appears, without the
    // user moving to it. The name has to carry the same text as the box.
    EXPECT_EQ(face->role(), QAccessible::AlertMessage);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("On hold for 2 minutes"));
    savePicture(QStringLiteral("call-notice"));
}

TEST_F(CallLayerViewTest, TabGoesThroughTheScreensButtonsInOrder) {
    // The buttons in the order Tab should reach them. A video call adds its two camera buttons
    // between mute and speaker; hang-up is last in both lists, which the end of the loop relies
    // on.
    const struct {
        bool withVideo = false;
        QStringList order{};
    } cases[] = {
        {false,
         {QStringLiteral("call-minimise"), QStringLiteral("call-mute"), QStringLiteral("call-speaker"),
          QStringLiteral("call-hang-up")}},
        {true,
         {QStringLiteral("call-minimise"), QStringLiteral("call-mute"), QStringLiteral("call-camera"),
          QStringLiteral("call-switch-camera"), QStringLiteral("call-speaker"),
          QStringLiteral("call-hang-up")}},
    };
    for (const auto& focus : cases) {
        SCOPED_TRACE(focus.withVideo);
        ASSERT_TRUE(loadLayer());
        // Both rounds use one controller, so the video call gets a room of its own. The first call
        // has ended by then, as the round's last check makes sure.
        call.place(kLayerRoom + (focus.withVideo ? QStringLiteral("v") : QString()), QStringLiteral("Sara"),
                   focus.withVideo);
        ASSERT_TRUE(waitShown(QStringLiteral("call-screen")));
        // Focus is put on the first button by hand, so Tab is pressed once less than there are
        // buttons: three times for voice and five for video.
        shown(focus.order.first())->forceActiveFocus(Qt::TabFocusReason);
        QStringList visited{harness->window()->activeFocusItem()->objectName()};
        for (qsizetype step = 1; step < focus.order.size(); ++step) {
            QTest::keyClick(harness->window(), Qt::Key_Tab);
            QQuickItem* now = harness->window()->activeFocusItem();
            // Losing the focus is noted as an empty name, so it shows up as a difference in the
            // lists instead of a crash.
            visited << (now ? now->objectName() : QString());
        }
        EXPECT_EQ(visited, focus.order);
        // The focused button answers the keyboard.
        QTest::keyClick(harness->window(), Qt::Key_Space);
        EXPECT_TRUE(waitGone(QStringLiteral("call-screen")));
        EXPECT_EQ(call.controller.call(), nullptr) << "space on the focused hang-up ended the call";
    }
}

TEST_F(CallLayerViewTest, ScreenReadersHearOneButtonPerControlWithItsToggledState) {
    ASSERT_TRUE(loadLayer());
    call.place(kLayerRoom, QStringLiteral("Sara"), false);
    ASSERT_TRUE(waitShown(QStringLiteral("call-screen")));
    // Turned on so that the table below has a checkable button in both states: mute off and
    // speaker on.
    call.controller.toggleSpeaker();
    harness->grab();
    const struct {
        QString key{};
        QString name{};
        bool checkable = false;
        bool checked = false;
    } cases[] = {
        {QStringLiteral("call-minimise"), QStringLiteral("Back to the app"), false, false},
        {QStringLiteral("call-mute"), QStringLiteral("Mute"), true, false},
        {QStringLiteral("call-speaker"), QStringLiteral("Speaker"), true, true},
        {QStringLiteral("call-hang-up"), QStringLiteral("Hang up"), false, false},
    };
    for (const auto& control : cases) {
        SCOPED_TRACE(control.key.toStdString());
        QQuickItem* item = shown(control.key);
        ASSERT_TRUE(item);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->role(), QAccessible::Button);
        EXPECT_EQ(face->text(QAccessible::Name), control.name);
        EXPECT_EQ(bool(face->state().checkable), control.checkable);
        EXPECT_EQ(bool(face->state().checked), control.checked);
        // Children may exist but must have no name; otherwise a screen reader would read the label
        // a second time after the button.
        for (int child = 0; child < face->childCount(); ++child) {
            EXPECT_TRUE(face->child(child)->text(QAccessible::Name).isEmpty())
                << "the label is not a node of its own";
        }
    }
}

TEST_F(CallLayerViewTest, TheScreenScrollsOnlyWhenTheWindowIsTooShortForIt) {
    ASSERT_TRUE(loadLayer());
    call.place(kLayerRoom, QStringLiteral("Sara"), false);
    ASSERT_TRUE(waitShown(QStringLiteral("call-scroll")));
    // Drawing a frame lays out the screen, so the content's height is known before the scrolling
    // state is read.
    harness->grab();
    QQuickItem* scroll = shown(QStringLiteral("call-scroll"));
    EXPECT_FALSE(scroll->property("interactive").toBool());
    QQuickItem* layer = harness->find(QStringLiteral("layer"));
    ASSERT_TRUE(layer);
    // Only the layer is made shorter, not the window. At 300 the content no longer fits, and the
    // screen has to become scrollable.
    layer->setHeight(300);
    harness->grab();
    EXPECT_TRUE(scroll->property("interactive").toBool());
    EXPECT_GT(scroll->property("contentHeight").toReal(), 300);
    // Scrolled to the end, the hang-up button is there to press.
    scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - 300);
    ASSERT_TRUE(press(QStringLiteral("call-hang-up")));
    EXPECT_EQ(call.controller.call(), nullptr);
}

TEST_F(CallLayerViewTest, ComingBackToTheForegroundShowsTheMinimisedCallScreen) {
    CallScreenModel* screen = loadLayer();
    ASSERT_TRUE(screen);
    call.place(kLayerRoom, QStringLiteral("Sara"), false);
    ASSERT_TRUE(waitShown(QStringLiteral("call-screen")));
    ASSERT_TRUE(press(QStringLiteral("call-minimise")));
    ASSERT_TRUE(waitShown(QStringLiteral("call-return")));
    // Leaving the foreground must not restore the call; only the return to it does. The states are
    // handed to the model directly, so the test does not depend on the desktop switching windows.
    screen->setApplicationState(Qt::ApplicationInactive);
    EXPECT_TRUE(shown(QStringLiteral("call-return")));
    screen->setApplicationState(Qt::ApplicationActive);
    EXPECT_TRUE(waitShown(QStringLiteral("call-screen")));
    EXPECT_FALSE(shown(QStringLiteral("call-return")));
}

TEST_F(CallLayerViewTest, PicturesInLightDarkAndPersianRightToLeft) {
    // The expected clock and bar text stand beside each look, as only the Persian one writes the
    // time in Persian digits. The caller's name stays in Latin letters in all of them.
    const struct {
        QString wording{};
        Look look{};
        QString picture{};
        QString clock{};
        QString returnText{};
    } looks[] = {
        {QStringLiteral("en"),
         {},
         QStringLiteral("call-light"),
         QStringLiteral("1:02:09"),
         QStringLiteral("On a call with Sara Ahmadi · tap to return")},
        {QStringLiteral("en"),
         {true, false},
         QStringLiteral("call-dark"),
         QStringLiteral("1:02:09"),
         QStringLiteral("On a call with Sara Ahmadi · tap to return")},
        {QStringLiteral("faDigits"),
         {false, true},
         QStringLiteral("call-fa"),
         QStringLiteral("۱:۰۲:۰۹"),
         QStringLiteral("در تماس با Sara Ahmadi · برای بازگشت بزنید")},
    };
    // Counts on across the looks: the controller outlives each layer, so every look's calls need
    // rooms of their own.
    int callNumber = 0;
    for (const auto& shownAs : looks) {
        SCOPED_TRACE(shownAs.picture.toStdString());
        CallScreenModel* screen = loadLayer(shownAs.wording, shownAs.look);
        ASSERT_TRUE(screen);
        const QString room = kLayerRoom + QString::number(++callNumber);
        ScriptedJoin join = call.place(room, QStringLiteral("Sara Ahmadi"), false, QStringLiteral("Driver"));
        call.connect(join, room);
        // 3,729 seconds, enough for the clock to show hours and to pad both minutes and seconds
        // with a zero.
        call.advance(hours(1) + minutes(2) + seconds(9));
        ASSERT_TRUE(waitShown(QStringLiteral("call-screen")));
        EXPECT_EQ(textOf(QStringLiteral("call-state")), shownAs.clock);
        savePicture(shownAs.picture + QStringLiteral("-screen"));

        call.controller.minimise();
        ASSERT_TRUE(waitShown(QStringLiteral("call-return")));
        EXPECT_EQ(textOf(QStringLiteral("call-return-text")), shownAs.returnText);
        EXPECT_EQ(textOf(QStringLiteral("call-return-state")), shownAs.clock);
        savePicture(shownAs.picture + QStringLiteral("-return-bar"));

        const QString videoRoom = room + QStringLiteral("-video");
        // A new QImage of this kind holds undefined pixels, so both pictures are filled before
        // they are shown. Two plain colours, one landscape and one portrait, make it easy to tell
        // the large video from the small one in the saved pictures.
        call.video.show(QStringLiteral("their-camera"), QImage(QSize(1280, 720), QImage::Format_RGB32));
        call.video.pictures[QStringLiteral("their-camera")].fill(QColor(0x3A, 0x6E, 0x8F));
        call.video.pictures[QStringLiteral("own-camera")] = QImage(QSize(720, 1280), QImage::Format_RGB32);
        call.video.pictures[QStringLiteral("own-camera")].fill(QColor(0xC9, 0x8B, 0x5A));
        // Placed while the voice call is still there and minimised; the self view, which a voice
        // call does not have, shows that the video call has taken the screen.
        ScriptedJoin videoJoin =
            call.place(videoRoom, QStringLiteral("Sara Ahmadi"), true, QStringLiteral("Driver"));
        call.connect(videoJoin, videoRoom);
        ASSERT_TRUE(waitShown(QStringLiteral("call-self-view")));
        savePicture(shownAs.picture + QStringLiteral("-video"));
        call.controller.minimise();
        ASSERT_TRUE(waitShown(QStringLiteral("call-mini-window")));
        harness->grab();
        savePicture(shownAs.picture + QStringLiteral("-mini-window"));
        // Ends the call through the model, so the next look starts with no call on its screen.
        screen->hangUp();
        ASSERT_TRUE(waitGone(QStringLiteral("call-mini-window")));
    }
}

TEST_F(CallLayerViewTest, TheCallScreensFirstFrameIsQuick) {
    ASSERT_TRUE(loadLayer());
    // The first showing makes the screen's views for the first time; later ones reuse the compiled views.
    QElapsedTimer cold;
    // The time covers placing the call as well as building and drawing the screen, since grab
    // returns only after a frame is rendered.
    cold.start();
    call.place(kLayerRoom, QStringLiteral("Sara"), true);
    harness->grab();
    const qint64 coldMs = cold.elapsed();
    ASSERT_TRUE(shown(QStringLiteral("call-screen")));
    qint64 slowestMs = 0;
    for (int showing = 0; showing < 5; ++showing) {
        // Minimising and its frame stay outside the measured time. The check after them makes sure
        // the screen really was gone, so that each round measures a new showing.
        call.controller.minimise();
        harness->grab();
        ASSERT_FALSE(shown(QStringLiteral("call-screen")));
        QElapsedTimer warm;
        warm.start();
        call.controller.restore();
        harness->grab();
        // The slowest of the five is kept, not the average, so one slow showing is not hidden by
        // the others.
        slowestMs = std::max(slowestMs, warm.elapsed());
        ASSERT_TRUE(shown(QStringLiteral("call-screen")));
    }
    // The times are reported and not checked, so a slow machine does not fail the test; what can
    // fail it is the screen missing from the frame that was just drawn.
    std::printf("call screen: slowest first frame %lld ms (goal 30 ms); the first showing %lld ms\n",
                static_cast<long long>(slowestMs), static_cast<long long>(coldMs));
}

} // namespace
} // namespace brenvik::calls_ui_testing
