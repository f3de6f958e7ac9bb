/*
 * Turns a press-and-slide gesture into one voice recording at a time. startAsync() waits for the
 * recorder and enters the recording phase, a repeating tick counts the time, move() switches
 * phases, and finishAsync() goes back to idle before it stops or cancels the recorder. The phase
 * is the shared state that decides what has an effect: while it is idle, moves, ticks and endings
 * do nothing. The controller can be destroyed during a wait, so the coroutines hold the recorder
 * themselves and check a QPointer before touching members again.
 */
#include "brenvik_app/src/cloud/drivers/voice/hold_to_record_controller.h"

#include "brenvik_app/src/cloud/drivers/voice/voice_haptics.h"
#include "brenvik_app/src/cloud/drivers/voice/voice_note_words.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QPointer>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(holdToRecordLog, "brenvik.drivers.voice")

// How far the finger travels before the gesture changes: up to lock, towards the start edge to cancel. The
// same in either reading direction.
constexpr double kHoldLockRise = -70.0;
// Both limits are compared strictly: a dx of exactly -90 still records, -91 cancels.
constexpr double kHoldCancelSlide = -90.0;
constexpr std::chrono::microseconds kHoldNearLimit = std::chrono::seconds(10);

void holdToRecordHaptic(VoiceHaptic kind) {
    // Anyone may assign an empty function, and calling one would throw.
    if (voiceHaptics())
        voiceHaptics()(kind);
}

// Throws the recording away without anyone waiting; the recorder is held until it is done.
QCoro::Task<void> holdToRecordDiscard(std::shared_ptr<VoiceRecorder> recorder) {
    auto task = recorder->cancel();
    co_await std::move(task);
}

} // namespace

HoldToRecordController::HoldToRecordController(std::shared_ptr<VoiceRecorder> recorder, Recorded onRecorded,
                                               std::chrono::microseconds longest,
                                               std::function<void()> onDenied, platform::ClockTimers& timers,
                                               QObject* parent)
    : QObject(parent)
    , _recorder(std::move(recorder))
    , _onRecorded(std::move(onRecorded))
    , _longest(longest)
    , _onDenied(std::move(onDenied))
    , _timers(timers) {}

HoldToRecordController::~HoldToRecordController() {
    dispose();
}

bool HoldToRecordController::nearLimit() const {
    // With a longest of 60 s this turns true at 50 s elapsed; with 10 s or less it holds from the
    // first moment.
    return _phase != Phase::idle && _longest - _elapsed <= kHoldNearLimit;
}

QString HoldToRecordController::phaseName() const {
    switch (_phase) {
    case Phase::idle:
        return QStringLiteral("idle");
    case Phase::recording:
        return QStringLiteral("recording");
    case Phase::cancelling:
        return QStringLiteral("cancelling");
    case Phase::locked:
        return QStringLiteral("locked");
    }
    return QStringLiteral("idle");
}

QString HoldToRecordController::timeText(const QString& wording) const {
    return voice_note_words::clockText(_elapsed, wording);
}

QString HoldToRecordController::hintText(const QString& wording) const {
    return voice_note_words::hint(phaseName(), nearLimit(), _longest, wording);
}

void HoldToRecordController::start() {
    platform::startGuarded(this, startAsync(), [](QString message) {
        qCWarning(holdToRecordLog) << "recording did not start:" << message;
    });
}

void HoldToRecordController::finish(bool send) {
    platform::startGuarded(this, finishAsync(send), [](QString message) {
        qCWarning(holdToRecordLog) << "recording did not end:" << message;
    });
}

QCoro::Task<void> HoldToRecordController::startAsync() {
    // The phase stays idle while the recorder is being asked, so _starting is what turns away a
    // second press during that wait.
    if (_disposed || _phase != Phase::idle || _starting)
        co_return;
    const QPointer<HoldToRecordController> self(this);
    // Held here so that a page closed during the question can still end what the recorder started.
    const std::shared_ptr<VoiceRecorder> recorder = _recorder;
    _starting = true;
    bool allowed = false;
    try {
        auto task = recorder->start();
        allowed = co_await std::move(task);
    } catch (...) {
        if (self)
            self->_starting = false;
        throw;
    }
    // The order matters: _disposed is a member and may be read only once self shows that the
    // object still exists.
    if (!self || _disposed) {
        // Nobody is left to stop it: a started recording would run on with the microphone open.
        if (allowed)
            platform::startGuarded(nullptr, holdToRecordDiscard(recorder), [](QString message) {
                qCWarning(holdToRecordLog) << "recording was not thrown away:" << message;
            });
        if (self)
            _starting = false;
        co_return;
    }
    if (!allowed) {
        if (_onDenied)
            _onDenied();
        // The denied callback may have destroyed this controller, so self is checked again. Until
        // here _starting stays true, which makes a start() from inside the callback do nothing.
        if (self)
            self->_starting = false;
        co_return;
    }
    _starting = false;
    holdToRecordHaptic(VoiceHaptic::mediumImpact);
    _phase = Phase::recording;
    _elapsed = std::chrono::microseconds(0);
    // Each timer stands for one tick; tick() arms the next one itself.
    _ticker = _timers.start(kTick, [this] { tick(); });
    notify();
}

void HoldToRecordController::tick() {
    // This timer has already fired, so its handle is dropped and finishAsync() has nothing to
    // cancel.
    _ticker.reset();
    if (_disposed || _phase == Phase::idle)
        return;
    // Time is counted in ticks, not read from a clock: a 60 s limit is reached on the 300th tick.
    // It only drives the display and the limit; the length handed on with the note comes from the
    // recorder.
    _elapsed += kTick;
    if (_elapsed < _longest) {
        _ticker = _timers.start(kTick, [this] { tick(); });
        notify();
        return;
    }
    // At the limit the note goes out, unless the finger is already on its way to throwing it away: a
    // cancelling gesture means the person does not want it sent.
    finish(_phase != Phase::cancelling);
}

void HoldToRecordController::move(double dx, double dy) {
    if (_disposed || _phase == Phase::idle || _phase == Phase::locked)
        return;
    // Lock is tested first and wins over cancel: dx -100 with dy -80 locks. Once locked, further
    // moves are ignored.
    if (dy < kHoldLockRise) {
        _phase = Phase::locked;
        holdToRecordHaptic(VoiceHaptic::selectionClick);
    } else {
        // Sliding back past the limit returns to recording, so a cancel can be taken back until
        // the finger lifts.
        const Phase next = dx < kHoldCancelSlide ? Phase::cancelling : Phase::recording;
        if (next != _phase)
            holdToRecordHaptic(VoiceHaptic::selectionClick);
        _phase = next;
    }
    notify();
}

// Letting go while locked does nothing; that recording runs on until finish() or the time limit.
void HoldToRecordController::end() {
    if (_phase == Phase::recording)
        finish(true);
    else if (_phase == Phase::cancelling)
        finish(false);
}

QCoro::Task<void> HoldToRecordController::finishAsync(bool send) {
    if (_disposed || _phase == Phase::idle)
        co_return;
    if (_ticker) {
        _timers.cancel(*_ticker);
        _ticker.reset();
    }
    // Idle before the recorder is asked, so a tick or gesture during the wait finds nothing to do.
    _phase = Phase::idle;
    notify();
    const std::shared_ptr<VoiceRecorder> recorder = _recorder;
    if (!send) {
        auto task = recorder->cancel();
        co_await std::move(task);
        co_return;
    }
    const QPointer<HoldToRecordController> self(this);
    // A copy, because the callback's own coroutine may still be using what it captured after the
    // controller is gone.
    const Recorded onRecorded = _onRecorded;
    auto stopping = recorder->stop();
    const std::optional<RecordedVoice> recorded = co_await std::move(stopping);
    // Nothing is sent when the recorder found nothing worth keeping or the controller was
    // destroyed during the wait.
    if (!recorded || !self || !onRecorded)
        co_return;
    auto sending = onRecorded(recorded->audio, recorded->length);
    co_await std::move(sending);
}

void HoldToRecordController::dispose() {
    if (_disposed)
        return;
    // Set first, so that a start still waiting for its answer sees it and throws its recording
    // away itself; the phase is still idle then, and the branch below skips it.
    _disposed = true;
    if (_ticker) {
        _timers.cancel(*_ticker);
        _ticker.reset();
    }
    if (_phase != Phase::idle) {
        _phase = Phase::idle;
        // Guarded by no object, since this also runs from the destructor and the discard has to
        // outlive the controller.
        platform::startGuarded(nullptr, holdToRecordDiscard(_recorder), [](QString message) {
            qCWarning(holdToRecordLog) << "recording was not thrown away:" << message;
        });
    }
    disconnect(this, &HoldToRecordController::changed, nullptr, nullptr);
}

void HoldToRecordController::notify() {
    if (!_disposed)
        emit changed();
}

QString holdPhaseText(HoldToRecordController::Phase phase) {
    switch (phase) {
    case HoldToRecordController::Phase::idle:
        return QStringLiteral("HoldPhase.idle");
    case HoldToRecordController::Phase::recording:
        return QStringLiteral("HoldPhase.recording");
    case HoldToRecordController::Phase::cancelling:
        return QStringLiteral("HoldPhase.cancelling");
    case HoldToRecordController::Phase::locked:
        return QStringLiteral("HoldPhase.locked");
    }
    return QStringLiteral("HoldPhase.idle");
}

} // namespace brenvik

#include "moc_hold_to_record_controller.cpp"
