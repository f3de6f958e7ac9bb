// The hold-to-record button and the recording strip as a person sees them, over a controller on a clock
// the test moves: what the strip shows in each phase, its buttons while locked, the red hint near the limit,
// the button's colours and gestures; pictures in light, dark and Persian right to left.

#include "brenvik_app/src/cloud/deliveries/tests/delivery_settings_views.h"
#include "brenvik_app/src/cloud/drivers/tests/scripted_voice.h"
#include "brenvik_app/src/cloud/drivers/voice/hold_to_record_controller.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/testing/run_task.h"

#include <QColor>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::drivers_testing {
namespace {
namespace recording_strip_view_cases {

using deliveries_testing::kSheetLooks;
using harlune::ui::testing::Look;
using Phase = HoldToRecordController::Phase;
using std::chrono::milliseconds;

// Fixed values, written here and not taken from the theme: these two are expected to be the same
// in each look, while the muted ink the tests compare with comes from the theme on show.
const QColor kStripRed(0xE5, 0x48, 0x4D);
const QColor kStripGreen(0x2B, 0xB6, 0x73);

// Fixture that joins the real controller and the real QML items to a scripted recorder. Recording
// time passes only in hold(), so the time on the strip is exact, while waits on gestures and on
// the button's scale run in real time through the event loop. A test calls showVoice() first,
// because the other helpers look items up in the shown view.
class RecordingStripView : public deliveries_testing::SheetViewTest {
protected:
    // The view holds a bare pointer to the controller. This body runs before the members are
    // destroyed, so closing the view here keeps QML bindings from reading a controller that is
    // gone.
    ~RecordingStripView() override { closeView(); }

    // The composer's voice corner: the strip and the button side by side, as the chat page lays them.
    QQuickItem* showVoice(const QString& wording = QStringLiteral("en"), Look look = {}) {
        // arg() fills both %1 places, so the strip and the button speak the same language. The
        // QtObject beside them counts taps; its objectName is what lets a test find it from C++
        // with findChild.
        QQuickItem* root =
            show(QStringLiteral("Row { width: 440; spacing: 8\n"
                                "  RecordingStrip { width: 380; controller: voice; wording: \"%1\" }\n"
                                "  HoldToRecordButton { id: button; controller: voice; "
                                "wording: \"%1\"; onTapped: taps.count += 1 } }\n"
                                "QtObject { id: taps; objectName: \"taps\"; property int count: 0 }")
                     .arg(wording),
                 look, {{QStringLiteral("voice"), QVariant::fromValue(controller.get())}}, {500, 160});
        return root;
    }
    // Runs the start to its end, which works because the scripted recorder allows the microphone
    // at once unless told otherwise. The ASSERT leaves only this helper, so a test carries on
    // after a failed start and its own checks fail too.
    void begin() {
        platform::testing::runTask(controller->startAsync());
        ASSERT_EQ(controller->phase(), Phase::recording);
        harness->grab();
    }
    // Moves the clock one tick at a time and fires the due timers after each step, so the
    // controller sees a steady run of ticks and not one jump. A span that is no multiple of kTick
    // is rounded up to the next tick. Spans add up over calls within one recording. The closing
    // grab lets the view catch up before it is read.
    void hold(milliseconds span) {
        for (milliseconds gone{0}; gone < span; gone += HoldToRecordController::kTick) {
            clock.advance(HoldToRecordController::kTick);
            timers.fireDue();
        }
        harness->grab();
    }
    // A missing item gives an invalid colour, which equals none of the expected ones, so the check
    // fails with a readable message and does not crash.
    QColor colourOf(const QString& name, const char* property = "color") {
        QQuickItem* found = item(name);
        return found ? found->property(property).value<QColor>() : QColor();
    }
    // Reads the first child of the button item, which must stay the coloured, scaled shape:
    // putting another child before it in the QML would make this and buttonScale() read the wrong
    // item.
    QColor buttonColour() {
        QQuickItem* button = item(QStringLiteral("chat-voice"));
        return button && !button->childItems().isEmpty()
                   ? button->childItems().first()->property("color").value<QColor>()
                   : QColor();
    }
    // A missing button gives 0, which matches neither 1.0 nor 1.25, so a wait on the scale runs
    // out and fails.
    qreal buttonScale() {
        QQuickItem* button = item(QStringLiteral("chat-voice"));
        return button && !button->childItems().isEmpty() ? button->childItems().first()->scale() : 0;
    }
    QString buttonIcon() {
        QQuickItem* icon = item(QStringLiteral("chat-voice-icon"));
        return icon && !icon->childItems().isEmpty()
                   ? harlune::ui::testing::kitIconOf(icon->childItems().first())
                   : QString();
    }
    // Where the button's centre is in the window.
    QPoint buttonCentre() {
        // Needs the button on show, since the item is used without a check. QTest's mouse calls
        // take window coordinates, hence the mapping from the item to the scene.
        QQuickItem* button = item(QStringLiteral("chat-voice"));
        return button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    }

    // The order of the members matters: they are destroyed from last to first, so the controller
    // goes before the timers, the recorder and the counters it uses, and the timers go before
    // their clock.
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    std::shared_ptr<ScriptedVoiceRecorder> recorder = std::make_shared<ScriptedVoiceRecorder>();
    int sends = 0;
    int denied = 0;
    // The send callback drops the audio, counts the call and finishes at once, so `sends` is right
    // as soon as the controller has sent. The limit of 60 seconds is what the near-limit checks
    // count from.
    std::unique_ptr<HoldToRecordController> controller = std::make_unique<HoldToRecordController>(
        recorder,
        [this](QByteArray, std::chrono::microseconds) -> QCoro::Task<void> {
            ++sends;
            co_return;
        },
        std::chrono::seconds(60), [this] { ++denied; }, timers);
};

// One plain recording from idle to sent: the strip is hidden, shown and hidden again, and the
// button goes from green to red and grows to 1.25 while held.
TEST_F(RecordingStripView, TheStripShowsOnlyWhileRecording) {
    ASSERT_TRUE(showVoice());
    EXPECT_FALSE(shownNow(QStringLiteral("chat-recording")));
    EXPECT_TRUE(shownNow(QStringLiteral("chat-voice")));
    EXPECT_EQ(buttonColour(), kStripGreen);
    EXPECT_EQ(buttonIcon(), u"mic");
    EXPECT_EQ(harlune::ui::testing::spokenNameOf(item(QStringLiteral("chat-voice"))),
              u"Hold to record a voice message");

    begin();
    ASSERT_TRUE(waitShown(QStringLiteral("chat-recording")));
    EXPECT_GE(item(QStringLiteral("chat-recording"))->height(), 52);
    EXPECT_EQ(textOf(QStringLiteral("chat-recording-time")), u"0:00");
    EXPECT_EQ(textOf(QStringLiteral("chat-recording-hint")), u"◀ Slide to cancel  ·  ▲ Lock");
    EXPECT_TRUE(shownNow(QStringLiteral("chat-recording-dot")));
    EXPECT_FALSE(shownNow(QStringLiteral("chat-recording-bin")));
    EXPECT_FALSE(shownNow(QStringLiteral("chat-recording-delete")));
    EXPECT_FALSE(shownNow(QStringLiteral("chat-recording-send")));
    EXPECT_EQ(buttonColour(), kStripRed);
    // The scale is waited for, not read once, because it may still be on its way to the new value
    // when the frame is grabbed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return qFuzzyCompare(buttonScale(), 1.25); }));
    // 12.6 seconds must read 0:12: the time shown is cut to whole seconds, where rounding would
    // give 0:13.
    hold(milliseconds(12600));
    EXPECT_EQ(textOf(QStringLiteral("chat-recording-time")), u"0:12");
    savePicture(QStringLiteral("recording-strip-recording-light"));

    controller->end();
    harness->grab();
    EXPECT_FALSE(shownNow(QStringLiteral("chat-recording")));
    EXPECT_EQ(sends, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return qFuzzyCompare(buttonScale(), 1.0); }));
}

TEST_F(RecordingStripView, SlidingToCancelShowsTheBinAndBackShowsTheHintAgain) {
    ASSERT_TRUE(showVoice());
    begin();
    // move() takes the distance from where the press began, with left and up negative, not a step
    // from the last place. So -120 and then -40 ends 40 to the left, back in recording; added up
    // they would be -160 and still cancelling.
    controller->move(-120, 0);
    harness->grab();
    EXPECT_EQ(textOf(QStringLiteral("chat-recording-hint")), u"Let go to cancel");
    EXPECT_TRUE(shownNow(QStringLiteral("chat-recording-bin")));
    EXPECT_FALSE(shownNow(QStringLiteral("chat-recording-dot")));
    EXPECT_EQ(buttonColour(), harness->theme()->colors().inkMuted);
    EXPECT_EQ(colourOf(QStringLiteral("chat-recording-hint")), harness->theme()->colors().inkMuted);
    savePicture(QStringLiteral("recording-strip-cancelling-light"));
    controller->move(-40, 0);
    harness->grab();
    EXPECT_EQ(textOf(QStringLiteral("chat-recording-hint")), u"◀ Slide to cancel  ·  ▲ Lock");
    EXPECT_FALSE(shownNow(QStringLiteral("chat-recording-bin")));
}

// Both ways out of a locked recording, one after the other on the same controller, which also
// shows that it can record again after a delete.
TEST_F(RecordingStripView, LockedShowsDeleteAndSendWhichFinish) {
    ASSERT_TRUE(showVoice());
    begin();
    controller->move(0, -90);
    // Letting go after the lock must change nothing: the phase stays locked, and only the strip's
    // own buttons finish the recording.
    controller->end();
    harness->grab();
    EXPECT_EQ(controller->phase(), Phase::locked);
    EXPECT_EQ(textOf(QStringLiteral("chat-recording-hint")), u"Recording hands-free");
    ASSERT_TRUE(shownNow(QStringLiteral("chat-recording-delete")));
    ASSERT_TRUE(shownNow(QStringLiteral("chat-recording-send")));
    EXPECT_EQ(harlune::ui::testing::spokenNameOf(item(QStringLiteral("chat-recording-delete"))), u"Delete");
    EXPECT_EQ(harlune::ui::testing::spokenNameOf(item(QStringLiteral("chat-recording-send"))), u"Send");
    EXPECT_EQ(buttonIcon(), u"lock");
    EXPECT_EQ(buttonColour(), kStripRed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return qFuzzyCompare(buttonScale(), 1.0); }));

    ASSERT_TRUE(press(QStringLiteral("chat-recording-delete")));
    EXPECT_EQ(controller->phase(), Phase::idle);
    EXPECT_EQ(recorder->cancels, 1);
    EXPECT_EQ(sends, 0);
    EXPECT_FALSE(shownNow(QStringLiteral("chat-recording")));

    begin();
    controller->move(0, -90);
    harness->grab();
    ASSERT_TRUE(press(QStringLiteral("chat-recording-send")));
    EXPECT_EQ(controller->phase(), Phase::idle);
    EXPECT_EQ(sends, 1);
    // Still 1 from the delete above: sending must not cancel the recorder as well.
    EXPECT_EQ(recorder->cancels, 1);
}

TEST_F(RecordingStripView, NearTheLimitTheHintTurnsRed) {
    ASSERT_TRUE(showVoice());
    begin();
    // The hint changes when 10 of the 60 seconds are left. At 49.8 seconds it is still muted; the
    // next 200 ms bring the recording to 50.0 and turn it red.
    hold(milliseconds(49800));
    EXPECT_EQ(colourOf(QStringLiteral("chat-recording-hint")), harness->theme()->colors().inkMuted);
    hold(milliseconds(200));
    EXPECT_EQ(textOf(QStringLiteral("chat-recording-hint")), u"Sent at 1:00");
    EXPECT_EQ(colourOf(QStringLiteral("chat-recording-hint")), kStripRed);
    EXPECT_EQ(textOf(QStringLiteral("chat-recording-time")), u"0:50");
    savePicture(QStringLiteral("recording-strip-near-limit-light"));
    // Brings the total to 60 seconds. Nobody lets go or presses send here, so the one send comes
    // from the limit itself.
    hold(milliseconds(10000));
    EXPECT_EQ(sends, 1);
    EXPECT_FALSE(shownNow(QStringLiteral("chat-recording")));
}

TEST_F(RecordingStripView, LockedInEachLook) {
    for (const auto& look : kSheetLooks) {
        SCOPED_TRACE(look.name);
        ASSERT_TRUE(showVoice(QString::fromLatin1(look.wording), look.look));
        begin();
        controller->move(0, -90);
        // At 51.4 seconds the limit warning takes the place of the hands-free hint, in a locked
        // recording too, and the time is cut to 0:51.
        hold(milliseconds(51400));
        // Any wording but "en" is taken as Persian, so a look in a third language would need its
        // own expected texts here.
        const bool persian = QString::fromLatin1(look.wording) != u"en";
        EXPECT_EQ(textOf(QStringLiteral("chat-recording-time")), persian ? u"۰:۵۱" : u"0:51");
        EXPECT_EQ(textOf(QStringLiteral("chat-recording-hint")),
                  persian ? u"در ۱:۰۰ فرستاده می‌شود" : u"Sent at 1:00");
        EXPECT_EQ(harlune::ui::testing::spokenNameOf(item(QStringLiteral("chat-recording-send"))),
                  persian ? u"ارسال" : u"Send");
        savePicture(QStringLiteral("recording-strip-locked-") + QString::fromLatin1(look.name));
        // One controller serves all the looks, so this recording has to end before the next round
        // calls begin().
        controller->finish(false);
    }
}

// Drives the button with real mouse events, where the tests above call the controller directly. A
// quick click must count as a tap and never start the recorder.
TEST_F(RecordingStripView, ATapAsksForTheSnackAndAHoldRecordsUntilLocked) {
    ASSERT_TRUE(showVoice());
    QObject* taps = harness->root()->findChild<QObject*>(QStringLiteral("taps"));
    ASSERT_TRUE(taps);
    QQuickWindow* window = harness->window();
    const QPoint centre = buttonCentre();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_TRUE(QTest::qWaitFor([&] { return taps->property("count").toInt() == 1; }));
    EXPECT_EQ(recorder->starts, 0);
    EXPECT_EQ(item(QStringLiteral("chat-voice"))->property("tapHint").toString(),
              u"Hold to record, let go to send.");

    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, centre);
    // The test clock stands still here, so the wait lets real time pass until the button takes the
    // press for a hold.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->phase() == Phase::recording; }));
    QTest::mouseMove(window, centre + QPoint(-100, 0));
    EXPECT_EQ(controller->phase(), Phase::cancelling);
    // The pointer is still 100 to the left, far enough to cancel, yet moving up 80 locks: the lock
    // wins over the cancel.
    QTest::mouseMove(window, centre + QPoint(-100, -80));
    EXPECT_EQ(controller->phase(), Phase::locked);
    // Letting go of a locked recording is neither a stop, a cancel nor a second tap, so the tap
    // count stays at the 1 from the click above.
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, centre + QPoint(-100, -80));
    EXPECT_EQ(controller->phase(), Phase::locked);
    EXPECT_EQ(taps->property("count").toInt(), 1);
    EXPECT_EQ(recorder->stops + recorder->cancels, 0);
}

TEST_F(RecordingStripView, LettingGoOfAHoldSends) {
    ASSERT_TRUE(showVoice());
    QQuickWindow* window = harness->window();
    const QPoint centre = buttonCentre();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, centre);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->phase() == Phase::recording; }));
    hold(milliseconds(3000));
    // A drift of 30 left and 20 up is too small to cancel or lock, so an unsteady finger still
    // sends on release.
    QTest::mouseMove(window, centre + QPoint(-30, -20));
    EXPECT_EQ(controller->phase(), Phase::recording);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, centre + QPoint(-30, -20));
    EXPECT_EQ(controller->phase(), Phase::idle);
    EXPECT_EQ(recorder->cancels, 0);
    EXPECT_EQ(recorder->stops, 1);
    EXPECT_EQ(sends, 1);
}

} // namespace recording_strip_view_cases
} // namespace
} // namespace brenvik::drivers_testing
