// The hold-to-record gesture on a clock the test moves: what each sequence of gestures ends in (sent,
// thrown away or still recording), the limit, the refused and failing microphone, overlapping starts,
// closing the page, and the strip's texts.

#include "brenvik_app/src/cloud/drivers/tests/scripted_voice.h"
#include "brenvik_app/src/cloud/drivers/voice/hold_to_record_controller.h"
#include "brenvik_app/src/cloud/drivers/voice/voice_haptics.h"
#include "brenvik_app/src/cloud/drivers/voice/voice_note_words.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/testing/run_task.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::drivers_testing {
namespace {
namespace hold_to_record_cases {

using Phase = HoldToRecordController::Phase;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Builds a controller on a scripted recorder and a clock that stands still until hold() or the
// test moves it, so no test waits for real time to pass. The haptics hook is global: it is swapped
// in SetUp and restored in TearDown, after the controller that may call it is gone.
class HoldToRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        keptHaptics = voiceHaptics();
        // Writes each haptic down as one letter, M for the medium impact and S for any other kind,
        // so that a string such as MSS checks both their number and their order.
        voiceHaptics() = [this](VoiceHaptic kind) {
            haptics += kind == VoiceHaptic::mediumImpact ? QStringLiteral("M") : QStringLiteral("S");
        };
        makeController(seconds(60));
    }
    void TearDown() override {
        controller.reset();
        voiceHaptics() = keptHaptics;
    }
    // Calling it again replaces the controller that SetUp made, which a test must do before it
    // starts recording. Sent notes, refusals and the recorder stay with the fixture, so their
    // counts carry over.
    void makeController(std::chrono::microseconds longest) {
        controller = std::make_unique<HoldToRecordController>(
            recorder,
            [this](QByteArray audio, std::chrono::microseconds length) -> QCoro::Task<void> {
                sent.push_back(RecordedVoice{std::move(audio), length});
                co_return;
            },
            longest, [this] { ++denied; }, timers);
    }
    // Lets the recording run on for `span`, tick by tick as the application's clock would.
    void hold(milliseconds span) {
        // Time moves in steps of kTick and due timers fire after each step, so the controller sees
        // every tick. A span that is not a whole number of ticks is rounded up: with the 200 ms
        // tick, 800 ms is 4 steps and 900 ms would be 5.
        for (milliseconds gone{0}; gone < span; gone += HoldToRecordController::kTick) {
            clock.advance(HoldToRecordController::kTick);
            timers.fireDue();
        }
    }
    // Runs the start to its end, including the recorder's answer, so it suits only a recorder that
    // allows the start and does not hold it. A failed ASSERT here leaves begin() but not the test
    // that called it.
    void begin() {
        platform::testing::runTask(controller->startAsync());
        ASSERT_EQ(controller->phase(), Phase::recording);
    }

    platform::ManualClock clock;
    // The timers keep to the clock above and must be declared after it.
    platform::ClockTimers timers{clock};
    // Shared with the controller, so its counts can still be read after the controller is
    // destroyed.
    std::shared_ptr<ScriptedVoiceRecorder> recorder = std::make_shared<ScriptedVoiceRecorder>();
    std::unique_ptr<HoldToRecordController> controller;
    std::vector<RecordedVoice> sent;
    int denied = 0;
    QString haptics;
    std::function<void(VoiceHaptic)> keptHaptics;
};

// One gesture of a sequence.
struct HoldGesture {
    // Only move reads dx and dy, and only hold reads ms. The kind end is lifting the finger, whose
    // result depends on the phase, while send and remove are the buttons of a locked recording.
    enum Kind { move, end, send, remove, hold } kind = end;
    double dx = 0;
    double dy = 0;
    int ms = 0;
};

// The offsets are counted from where the finger went down, not from the last move: -120, -130 and
// then -60 means back within the cancel distance. Negative dx is to the left and negative dy is
// up.
HoldGesture holdMove(double dx, double dy) {
    return HoldGesture{HoldGesture::move, dx, dy, 0};
}
HoldGesture holdFor(int ms) {
    return HoldGesture{HoldGesture::hold, 0, 0, ms};
}
const HoldGesture holdLetGo{HoldGesture::end, 0, 0, 0};
const HoldGesture holdSendPressed{HoldGesture::send, 0, 0, 0};
const HoldGesture holdDeletePressed{HoldGesture::remove, 0, 0, 0};

// The fields after the gestures are what must hold once they have all been played. Stops and
// cancels are the calls the recorder got: a note to be sent is stopped, one thrown away is
// cancelled, and a recording that is still running has had neither.
struct HoldCase {
    const char* name = "";
    bool keptShort = false; // the recorder finds the recording too short to keep
    std::vector<HoldGesture> gestures{};
    Phase phase = Phase::idle;
    int sends = 0;
    int stops = 0;
    int cancels = 0;
    const char* haptics = "";
};

class HoldToRecordGestures : public HoldToRecordTest, public ::testing::WithParamInterface<HoldCase> {};

// Plays the gestures on a recording that has already begun, so every expected haptics string opens
// with the M of the start.
TEST_P(HoldToRecordGestures, EndAsTheTableSays) {
    const HoldCase& given = GetParam();
    // Without a stop answer the recorder returns no recording. The controller has still stopped
    // it, hence one stop and no send in that case.
    if (given.keptShort)
        recorder->stopAnswer.reset();
    begin();
    for (const HoldGesture& gesture : given.gestures) {
        switch (gesture.kind) {
        case HoldGesture::move:
            controller->move(gesture.dx, gesture.dy);
            break;
        case HoldGesture::end:
            controller->end();
            break;
        case HoldGesture::send:
            controller->finish(true);
            break;
        case HoldGesture::remove:
            controller->finish(false);
            break;
        case HoldGesture::hold:
            hold(milliseconds(gesture.ms));
            break;
        }
    }
    // Compared as text, so that a failure prints the phase's name and not a bare number.
    EXPECT_EQ(holdPhaseText(controller->phase()), holdPhaseText(given.phase));
    EXPECT_EQ(static_cast<int>(sent.size()), given.sends);
    EXPECT_EQ(recorder->stops, given.stops);
    EXPECT_EQ(recorder->cancels, given.cancels);
    EXPECT_EQ(haptics, QString::fromLatin1(given.haptics));
    // Only a recording still going keeps the ticker.
    EXPECT_EQ(timers.activeCount(), given.phase == Phase::idle ? 0 : 1);
}

// The pairs 71 and 70 up, 91 and 90 left fix the edges: the distance must be passed, not just
// reached. Each change of side gives one S, so sliding left and back gives two, while moving on
// from -120 to -130 gives none. Once locked, slides and letting go do nothing. The limit acts on
// the tick that reaches it: 59800 + 200 ms sends the note, and the gestures after that find the
// controller idle and add neither a send nor a cancel.
INSTANTIATE_TEST_SUITE_P(
    Sequences, HoldToRecordGestures,
    ::testing::Values(
        HoldCase{"LetGoSends", false, {holdFor(2000), holdLetGo}, Phase::idle, 1, 1, 0, "M"},
        HoldCase{"UnderASecondSendsNothing", true, {holdFor(800), holdLetGo}, Phase::idle, 0, 1, 0, "M"},
        HoldCase{"SlideUpLocksAndLetGoKeepsRecording",
                 false,
                 {holdMove(0, -71), holdLetGo, holdFor(3000)},
                 Phase::locked,
                 0,
                 0,
                 0,
                 "MS"},
        HoldCase{
            "ExactlySeventyUpDoesNotLock", false, {holdMove(0, -70), holdLetGo}, Phase::idle, 1, 1, 0, "M"},
        HoldCase{"LockedSendPressedSends",
                 false,
                 {holdMove(0, -80), holdLetGo, holdFor(1000), holdSendPressed},
                 Phase::idle,
                 1,
                 1,
                 0,
                 "MS"},
        HoldCase{"LockedDeletePressedThrowsAway",
                 false,
                 {holdMove(0, -80), holdLetGo, holdDeletePressed},
                 Phase::idle,
                 0,
                 0,
                 1,
                 "MS"},
        HoldCase{"LockedIgnoresSlides",
                 false,
                 {holdMove(0, -80), holdMove(-200, 0), holdMove(0, 0), holdLetGo},
                 Phase::locked,
                 0,
                 0,
                 0,
                 "MS"},
        HoldCase{
            "SlideLeftAndLetGoThrowsAway", false, {holdMove(-91, 0), holdLetGo}, Phase::idle, 0, 0, 1, "MS"},
        HoldCase{
            "ExactlyNinetyLeftStillSends", false, {holdMove(-90, 0), holdLetGo}, Phase::idle, 1, 1, 0, "M"},
        HoldCase{"SlideLeftAndBackSends",
                 false,
                 {holdMove(-120, 10), holdMove(-130, 5), holdMove(-60, 0), holdLetGo},
                 Phase::idle,
                 1,
                 1,
                 0,
                 "MSS"},
        HoldCase{"CancellingThenUpLocks",
                 false,
                 {holdMove(-100, 0), holdMove(-100, -80), holdLetGo},
                 Phase::locked,
                 0,
                 0,
                 0,
                 "MSS"},
        HoldCase{"LimitSendsWhileHeldAndLetGoAfterDoesNothing",
                 false,
                 {holdFor(59800), holdMove(-10, 0), holdFor(200), holdLetGo, holdMove(-100, 0), holdLetGo},
                 Phase::idle,
                 1,
                 1,
                 0,
                 "M"},
        HoldCase{"LimitWhileLockedSends",
                 false,
                 {holdMove(0, -80), holdLetGo, holdFor(60000)},
                 Phase::idle,
                 1,
                 1,
                 0,
                 "MS"},
        // The finger is on the cancel side: the person has said they do not want this note.
        HoldCase{"LimitWhileCancellingThrowsAway",
                 false,
                 {holdMove(-100, 0), holdFor(60000), holdLetGo},
                 Phase::idle,
                 0,
                 0,
                 1,
                 "MS"}),
    [](const auto& named) { return std::string(named.param.name); });

// The length sent is the recorder's own 2345 ms, not the 2400 ms that the controller counted in
// ticks for the display.
TEST_F(HoldToRecordTest, TheNoteGoesOutWithItsAudioAndLength) {
    recorder->stopAnswer = RecordedVoice{QByteArrayLiteral("m4a bytes"), milliseconds(2345)};
    begin();
    hold(milliseconds(2400));
    EXPECT_EQ(controller->elapsed(), milliseconds(2400));
    controller->end();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].audio, QByteArrayLiteral("m4a bytes"));
    EXPECT_EQ(sent[0].length, milliseconds(2345));
}

// Six signals in all: one for the start, one for the tick at 200 ms and four for the 800 ms after
// it. At 199 ms the tick is not due yet, so the elapsed time still reads 0 although the clock has
// moved.
TEST_F(HoldToRecordTest, EveryTickNotifiesTheViewsAndCountsTwoHundredMilliseconds) {
    QSignalSpy changes(controller.get(), &HoldToRecordController::changed);
    begin();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(controller->elapsedMs(), 0);
    clock.advance(milliseconds(199));
    timers.fireDue();
    EXPECT_EQ(controller->elapsedMs(), 0);
    clock.advance(milliseconds(1));
    timers.fireDue();
    EXPECT_EQ(controller->elapsedMs(), 200);
    hold(milliseconds(800));
    EXPECT_EQ(controller->elapsedMs(), 1000);
    EXPECT_EQ(changes.count(), 6);
}

// With a limit of 60 s the last ten seconds begin at exactly 50 s: 49.8 s is not near yet, and the
// next tick is.
TEST_F(HoldToRecordTest, TheLimitIsNearWithTenSecondsLeft) {
    EXPECT_FALSE(controller->nearLimit());
    begin();
    hold(milliseconds(49800));
    EXPECT_FALSE(controller->nearLimit());
    EXPECT_EQ(controller->hintText(QStringLiteral("en")), u"\u25C0 Slide to cancel  \u00B7  \u25B2 Lock");
    hold(milliseconds(200));
    EXPECT_TRUE(controller->nearLimit());
    EXPECT_EQ(controller->hintText(QStringLiteral("en")), u"Sent at 1:00");
    EXPECT_EQ(controller->timeText(QStringLiteral("en")), u"0:50");
    // Locking changes the phase, but the warning about the limit takes the place of the hands-free
    // text as well.
    controller->move(0, -80);
    EXPECT_EQ(controller->hintText(QStringLiteral("en")), u"Sent at 1:00");
    EXPECT_EQ(controller->hintText(QStringLiteral("fa")), u"در ۱:۰۰ فرستاده می‌شود");
    // Back in idle there is no limit to be near, so the flag must not stay set from the last
    // recording.
    controller->finish(true);
    EXPECT_FALSE(controller->nearLimit());
}

// At 54.8 s nothing has gone out, and the tick at 55 s sends. The hint names 0:55, so its time is
// worked out from the limit given and is not a fixed text.
TEST_F(HoldToRecordTest, AShorterLimitSendsAtItsOwnLength) {
    makeController(seconds(55));
    begin();
    hold(milliseconds(54800));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(controller->hintText(QStringLiteral("en")), u"Sent at 0:55");
    hold(milliseconds(200));
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(controller->phase(), Phase::idle);
}

// A refusal is an answer and not an error: the callback runs once, and no phase change, haptic,
// ticker or signal follows. Letting go afterwards must not reach the recorder, which never
// started.
TEST_F(HoldToRecordTest, ARefusedMicrophoneStaysIdle) {
    recorder->startAnswer = ScriptedVoiceRecorder::StartAnswer::refused;
    QSignalSpy changes(controller.get(), &HoldToRecordController::changed);
    platform::testing::runTask(controller->startAsync());
    EXPECT_EQ(denied, 1);
    EXPECT_EQ(controller->phase(), Phase::idle);
    EXPECT_FALSE(controller->starting());
    EXPECT_EQ(timers.activeCount(), 0);
    EXPECT_TRUE(haptics.isEmpty());
    EXPECT_EQ(changes.count(), 0);
    controller->end();
    EXPECT_EQ(recorder->stops + recorder->cancels, 0);
}

// The exception has to reach whoever awaits the start, and starting() must be cleared on that path
// too; a flag left set would make the controller ignore every later press.
TEST_F(HoldToRecordTest, AFailingStartPropagatesAndClearsStarting) {
    recorder->startAnswer = ScriptedVoiceRecorder::StartAnswer::fails;
    try {
        platform::testing::runTask(controller->startAsync());
        ADD_FAILURE() << "the start's failure was swallowed";
    } catch (const platform::UserError& failure) {
        EXPECT_EQ(failure.message(), u"The microphone is busy.");
    }
    EXPECT_FALSE(controller->starting());
    EXPECT_EQ(controller->phase(), Phase::idle);
    // The denied callback is for a refusal only; a recorder that fails does not count as one.
    EXPECT_EQ(denied, 0);
    // The next long press is not blocked by the failed one.
    recorder->startAnswer = ScriptedVoiceRecorder::StartAnswer::allowed;
    begin();
    // Two, because the failed attempt had also reached the recorder.
    EXPECT_EQ(recorder->starts, 2);
}

// While the recorder's answer is awaited the phase is still idle, so the phase alone cannot stop a
// second start; starting() covers that gap. Once recording has begun, the phase takes over and the
// third press is ignored as well.
TEST_F(HoldToRecordTest, ASecondPressWhileTheRecorderIsAskedIsIgnored) {
    recorder->holdStart = true;
    controller->start();
    ASSERT_TRUE(recorder->startWaiting);
    EXPECT_TRUE(controller->starting());
    controller->start();
    EXPECT_EQ(recorder->starts, 1);
    EXPECT_EQ(controller->phase(), Phase::idle);
    recorder->releaseStart();
    // The start was not awaited here, so the test lets the event loop run until the recording is
    // under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->phase() == Phase::recording; }));
    EXPECT_FALSE(controller->starting());
    controller->start();
    EXPECT_EQ(recorder->starts, 1);
}

// The phase turns idle before the recorder has answered the stop. That order keeps a second end, a
// late slide or the limit from stopping or cancelling the same recording again.
TEST_F(HoldToRecordTest, FinishIsIdleWhileTheRecorderStops) {
    recorder->holdStop = true;
    begin();
    hold(milliseconds(3000));
    controller->end();
    ASSERT_TRUE(recorder->stopWaiting);
    EXPECT_EQ(controller->phase(), Phase::idle);
    // Ticks and gestures during the wait find nothing to do.
    hold(milliseconds(60000));
    controller->move(-100, 0);
    controller->end();
    controller->finish(false);
    EXPECT_EQ(recorder->stops, 1);
    EXPECT_EQ(recorder->cancels, 0);
    EXPECT_TRUE(sent.empty());
    // The note goes out only now, when the recorder hands over its audio, and it goes out once.
    recorder->releaseStop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sent.empty(); }));
    EXPECT_EQ(sent.size(), 1u);
}

// Disposing of the controller cancels the recording, ends the ticker and sends no signal, as the
// views may be going away too. Everything called on it afterwards has no effect.
TEST_F(HoldToRecordTest, ClosingThePageThrowsTheRecordingAway) {
    begin();
    hold(milliseconds(1000));
    // Set up after begin(), so the signal of the start is not counted and the expected number is
    // 0.
    QSignalSpy changes(controller.get(), &HoldToRecordController::changed);
    controller->dispose();
    EXPECT_EQ(recorder->cancels, 1);
    EXPECT_EQ(timers.activeCount(), 0);
    hold(milliseconds(60000));
    controller->end();
    controller->finish(true);
    EXPECT_EQ(recorder->stops, 0);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(changes.count(), 0);
    // Destroying a controller that was already disposed of must not cancel a second time.
    controller.reset();
    EXPECT_EQ(recorder->cancels, 1);
}

// With nothing recording there is nothing to cancel, so closing the page does not touch the
// recorder.
TEST_F(HoldToRecordTest, ClosingAnIdlePageLeavesTheRecorderAlone) {
    controller->dispose();
    EXPECT_EQ(recorder->cancels, 0);
}

// The recorder may grant the start when no page is left to stop it. The late grant is therefore
// cancelled at once, without entering the recording phase, starting the ticker or giving a haptic.
TEST_F(HoldToRecordTest, AStartThatAnswersAfterThePageClosedIsThrownAway) {
    recorder->holdStart = true;
    controller->start();
    controller->dispose();
    recorder->releaseStart();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->cancels == 1; }));
    EXPECT_EQ(controller->phase(), Phase::idle);
    EXPECT_EQ(timers.activeCount(), 0);
    EXPECT_TRUE(haptics.isEmpty());
}

// The phase is given as its bare word, as hint() takes it, without the prefix that holdPhaseText()
// writes. The hint is UTF-16 so that the Persian texts compare character by character.
struct HoldHintCase {
    const char* name = "";
    const char* phase = "";
    bool nearLimit = false;
    const char* wording = "en";
    const char16_t* hint = u"";
};

// The hints depend only on their arguments, so these cases need neither the controller nor a
// clock.
class HoldToRecordHints : public ::testing::TestWithParam<HoldHintCase> {};

// The limit passed is 60 s in every case, which is where the 1:00 in the expected texts comes
// from.
TEST_P(HoldToRecordHints, SayWhatLettingGoWillDo) {
    const HoldHintCase& given = GetParam();
    EXPECT_EQ(voice_note_words::hint(QString::fromLatin1(given.phase), given.nearLimit, seconds(60),
                                     QString::fromLatin1(given.wording)),
              QString::fromUtf16(given.hint));
}

// The cases fix the order of precedence: cancelling wins over the near limit, since letting go
// then throws the note away, and the near limit wins over both the locked and the plain recording
// text. Idle gives an empty text. The wordings fa and faDigits both give Persian text with Persian
// digits.
INSTANTIATE_TEST_SUITE_P(
    Wordings, HoldToRecordHints,
    ::testing::Values(
        HoldHintCase{"CancellingEn", "cancelling", false, "en", u"Let go to cancel"},
        HoldHintCase{"CancellingNearEn", "cancelling", true, "en", u"Let go to cancel"},
        HoldHintCase{"LockedNearEn", "locked", true, "en", u"Sent at 1:00"},
        HoldHintCase{"LockedEn", "locked", false, "en", u"Recording hands-free"},
        HoldHintCase{"RecordingNearEn", "recording", true, "en", u"Sent at 1:00"},
        HoldHintCase{"RecordingEn", "recording", false, "en", u"◀ Slide to cancel  ·  ▲ Lock"},
        HoldHintCase{"IdleEn", "idle", false, "en", u""},
        HoldHintCase{"CancellingFa", "cancelling", true, "fa", u"برای لغو رها کنید"},
        HoldHintCase{"LockedNearFa", "locked", true, "fa", u"در ۱:۰۰ فرستاده می‌شود"},
        HoldHintCase{"LockedFa", "locked", false, "fa", u"در حال ضبط بدون نگهداشتن"},
        HoldHintCase{"RecordingNearFaDigits", "recording", true, "faDigits",
                     u"در ۱:۰۰ فرستاده می‌شود"},
        HoldHintCase{"RecordingFaDigits", "recording", false, "faDigits", u"برای لغو بکشید ◀  ،  قفل ▲"}),
    [](const auto& named) { return std::string(named.param.name); });

// Part seconds are cut off and not rounded, so 9.8 s still reads 0:09. Seconds have two digits and
// minutes are not padded: 65 s is 1:05 and 600 s is 10:00.
TEST(HoldToRecordWords, TheTimeIsMinutesAndTwoDigitSecondsInTheWordingsDigits) {
    EXPECT_EQ(voice_note_words::clockText(seconds(0), QStringLiteral("en")), u"0:00");
    EXPECT_EQ(voice_note_words::clockText(milliseconds(9800), QStringLiteral("en")), u"0:09");
    EXPECT_EQ(voice_note_words::clockText(seconds(65), QStringLiteral("en")), u"1:05");
    EXPECT_EQ(voice_note_words::clockText(seconds(600), QStringLiteral("en")), u"10:00");
    EXPECT_EQ(voice_note_words::clockText(seconds(65), QStringLiteral("fa")), u"۱:۰۵");
    EXPECT_EQ(voice_note_words::clockText(seconds(65), QStringLiteral("faDigits")), u"۱:۰۵");
}

TEST(HoldToRecordWords, TheButtonsTexts) {
    EXPECT_EQ(voice_note_words::word(QStringLiteral("holdLabel"), QStringLiteral("en")),
              u"Hold to record a voice message");
    EXPECT_EQ(voice_note_words::word(QStringLiteral("tapHint"), QStringLiteral("en")),
              u"Hold to record, let go to send.");
    const QVariantMap persian = VoiceNoteWords().words(QStringLiteral("fa"));
    // Comparing with the English text catches a word that is filled in but was left untranslated,
    // which the check for empty text would let through.
    for (const char* name : {"holdLabel", "tapHint", "delete", "send"}) {
        const QString text = persian.value(QString::fromLatin1(name)).toString();
        EXPECT_FALSE(text.isEmpty()) << name;
        EXPECT_NE(text, voice_note_words::word(QString::fromLatin1(name), QStringLiteral("en"))) << name;
    }
}

// The written form has the prefix HoldPhase. before the phase's word, and the gesture tests above
// print it when they fail.
TEST(HoldToRecordWords, ThePhaseWrittenOut) {
    EXPECT_EQ(holdPhaseText(Phase::idle), u"HoldPhase.idle");
    EXPECT_EQ(holdPhaseText(Phase::cancelling), u"HoldPhase.cancelling");
    EXPECT_EQ(holdPhaseText(Phase::locked), u"HoldPhase.locked");
    EXPECT_EQ(holdPhaseText(Phase::recording), u"HoldPhase.recording");
}

} // namespace hold_to_record_cases
} // namespace
} // namespace brenvik::drivers_testing
