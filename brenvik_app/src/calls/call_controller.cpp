/*
 * Keeps the one call on screen in step with the line that carries it, the system's call interface
 * and the sounds. A room's name decides its line: the team line or the monitor line, which can be
 * replaced at run time. Both lines report changes to _lineChanged, which moves the shown call from
 * ringing to connected to ended. Every ending of a shown call by a hang-up, a failed join or the
 * line goes through _end, which closes the screen at once or leaves a reason up for a short while.
 * Work that outlasts a method runs in _work or as a detached task.
 */
#include "brenvik_app/src/calls/call_controller.h"

#include "brenvik_app/src/calls/calls_log.h"
#include "brenvik_app/src/calls/livekit_call_audio.h"
#include "brenvik_app/src/calls/native_call_interface.h"
#include "brenvik_remote_ui/model/call_line.h"
#include "brenvik_remote_ui/model/call_video.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QPointer>

#include <chrono>
#include <utility>

namespace brenvik {

namespace {

// How long a screen with an end reason stays before it is cleared.
constexpr std::chrono::milliseconds kCallClearDelay{2'000};

bool isTeamRoom(const QString& room) {
    return room.startsWith(u"team-");
}

// The system's call interface, the window, the loudspeaker and the sounds are best effort: their failures
// never change the call.
QCoro::Task<void> callQuietly(QCoro::Task<void> task) {
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

QCoro::Task<void> nothingToDo() {
    co_return;
}

// Holds the line for as long as its hang-up runs; a failure is swallowed.
QCoro::Task<void> hangUpKept(std::shared_ptr<CallLine> line, QString room) {
    try {
        auto hangingUp = line->hangUp(room);
        co_await std::move(hangingUp);
    } catch (...) {
    }
}

template <typename Start>
void fireQuietly(Start start) {
    // Two kinds of failure are caught: one thrown while start() makes the task lands in the catch
    // below, a later one in callQuietly. QCoro tasks start eagerly and run on when the task object
    // is dropped, so nothing has to be awaited.
    try {
        callQuietly(start());
    } catch (...) {
        // A call that failed before it could start.
    }
}

} // namespace

struct CallController::State {
    // audio, teamLine, clock and timers are plain pointers that are not owned here, so what the
    // options point to must outlive the controller's use of it. audio and teamLine may be null.
    LiveKitCallAudio* audio = nullptr;
    CallLine* teamLine = nullptr;
    std::shared_ptr<NativeCallInterface> native{};
    const platform::Clock* clock = nullptr;
    // Filled when the options bring no timers; timers then points into it.
    std::unique_ptr<platform::ClockTimers> ownTimers{};
    platform::ClockTimers* timers = nullptr;
    // Rooms hung up before they connected. _begin looks here once its join has finished.
    QSet<QString> cancelled{};
    // The room of a hang-up that found no line, kept until setMonitorLine brings one.
    std::optional<QString> pendingHangUp{};
    std::shared_ptr<CallLine> monitorLine{};
    platform::Notifier::ListenerId teamListener = 0;
    platform::Notifier::ListenerId monitorListener = 0;
    // Clear timers still running. Their callbacks use this, so dispose has to cancel them.
    QSet<platform::ClockTimers::Id> clears{};
    bool disposed = false;
};

CallController::CallController(Options options, QObject* parent)
    : platform::Notifier(parent)
    , _state(std::make_unique<State>()) {
    State& state = *_state;
    state.audio = options.audio;
    state.teamLine = options.teamLine;
    state.native = options.native ? std::move(options.native) : std::make_shared<NativeCallInterface>();
    state.clock = options.clock ? options.clock : &platform::systemClock();
    if (options.timers) {
        state.timers = options.timers;
    } else {
        state.ownTimers = std::make_unique<platform::ClockTimers>(*state.clock);
        state.timers = state.ownTimers.get();
    }
    if (state.teamLine)
        state.teamListener = state.teamLine->addListener([this] { _lineChanged(); });
}

CallController::~CallController() {
    dispose();
}

void CallController::showOutgoing(IncomingCall call, QCoro::Task<bool> join) {
    NativeCallInterface* native = _state->native.get();
    // Read from the call before it is moved into the ActiveCall below.
    const NativeCallStart start = NativeCallInterface::startOf(call);
    fireQuietly([&] { return native->startCall(start); });
    auto active = std::make_shared<ActiveCall>();
    active->call = std::move(call);
    _work.start(_begin(std::move(active), std::move(join)), [](const QString& message) {
        qCWarning(lcBrenvikCalls).noquote() << "[calls] showing the call failed: " + message;
    });
    // Comes after _begin, which may hang up an earlier call on its way and so turn the ringback
    // off. In the other order the new call could be left silent.
    if (_state->audio) {
        LiveKitCallAudio* audio = _state->audio;
        fireQuietly([audio] { return audio->ringback(true); });
    }
}

QCoro::Task<void> CallController::_begin(std::shared_ptr<ActiveCall> active, QCoro::Task<bool> join) {
    const QString room = active->call.room;
    if (_call && _call->call.room == room)
        co_return; // the join's own task runs on by itself
    // hangUp runs up to its first wait straight away, so the old call is already cleared, and its
    // speaker and lock screen settings reset, before the new call makes its own below.
    if (_call) {
        // Its screen closes at once; the old room is hung up in the background.
        _work.start(hangUp());
    }
    _call = active;
    _minimised = false;
    NativeCallInterface* native = _state->native.get();
    fireQuietly([native] { return native->preferSpeaker(false); });
    fireQuietly([native] { return native->showOverLockScreen(true); });
    notifyListeners();

    // The controller can be destroyed while the join is awaited, so self is tested before any
    // member is touched again.
    QPointer<CallController> self(this);
    bool joined = false;
    try {
        joined = co_await std::move(join);
    } catch (...) {
        // A join that throws counts as one that returned false.
        joined = false;
    }
    if (!self || _state->disposed)
        co_return;
    if (_state->cancelled.remove(room)) {
        // The person hung up before the line was in the room: it is in it now, so leave again.
        if (joined)
            _work.start(_hangUpOnLine(room));
    } else if (!joined && _call && _call->call.room == room && !_call->connectedAt && !_call->endReason) {
        // Reached when the join failed and nothing else has connected, ended or replaced the call
        // meanwhile. Without a code from the line the text is "Call ended".
        const CallLine* line = lineFor(room);
        _end(endedText(line ? line->endReason(room) : std::nullopt));
    }
    // Catches up with whatever the line did while the join was running.
    _lineChanged();
}

// Shows a call that could not be placed, as already ended. The system's call interface is not told
// of it, and a call already on screen is left alone. With endReason set from the start,
// _lineChanged ignores it.
void CallController::showUnplaced(IncomingCall call, QString reason) {
    if (_call)
        return;
    auto active = std::make_shared<ActiveCall>();
    active->call = std::move(call);
    active->endReason = std::move(reason);
    _call = active;
    _minimised = false;
    notifyListeners();
    if (_state->audio) {
        LiveKitCallAudio* audio = _state->audio;
        fireQuietly([audio] { return audio->play(LiveKitCallAudio::kCallEnded, false); });
    }
    clearLater(std::move(active), true);
}

void CallController::_lineChanged() {
    try {
        const std::shared_ptr<ActiveCall> active = _call;
        if (!active || active->endReason)
            return;
        const QString room = active->call.room;
        const CallLine* line = lineFor(room);
        if (!line)
            return;
        // connectedAt is set once, on the first report of a connection, so later changes on the
        // line don't restart the call's time.
        if (line->isConnected(room) && !active->connectedAt) {
            active->connectedAt = QDateTime::fromMSecsSinceEpoch(_state->clock->nowMs());
            active->muted = line->isMuted(room);
            if (_state->audio) {
                LiveKitCallAudio* audio = _state->audio;
                fireQuietly([audio] { return audio->ringback(false); });
            }
            NativeCallInterface* native = _state->native.get();
            const QString id = nativeCallId(room);
            fireQuietly([native, id] { return native->callConnected(id); });
        } else if (line->isConnected(room) || (!active->connectedAt && !line->hasEnded(room))) {
            // Still connected, or not yet connected and not ended. Ringing matters before the
            // connection alone.
            if (!active->connectedAt)
                active->ringing = line->isRinging(room);
        } else {
            // A call that had connected closes at once. One that never did gives its reason:
            // "declined" leaves "Declined" on screen for two seconds, while "cancelled" has no
            // text and closes at once too.
            _end(active->connectedAt ? std::nullopt : endedText(line->endReason(room)));
            return;
        }
        notifyListeners();
    } catch (...) {
        // A failure is logged and goes no further, so it can't reach the line that is notifying
        // its listeners.
        qCWarning(lcBrenvikCalls).noquote()
            << "[calls] following the call failed: " + platform::failureMessage(std::current_exception());
    }
}

// Undoes what the start of a call set up: the system's call, the speaker preference, the ringback
// and the lock screen. No reason closes the screen now; with a reason the call stays as _call
// until the timer clears it.
void CallController::_end(std::optional<QString> reason) {
    const std::shared_ptr<ActiveCall> active = _call;
    if (!active)
        return;
    NativeCallInterface* native = _state->native.get();
    const QString id = nativeCallId(active->call.room);
    fireQuietly([native, id] { return native->endCall(id); });
    fireQuietly([native] { return native->preferSpeaker(true); });
    if (_state->audio) {
        LiveKitCallAudio* audio = _state->audio;
        fireQuietly([audio] { return audio->ringback(false); });
    }
    fireQuietly([native] { return native->showOverLockScreen(false); });
    if (!reason) {
        _clear();
        return;
    }
    active->endReason = std::move(reason);
    notifyListeners();
    if (_state->audio) {
        LiveKitCallAudio* audio = _state->audio;
        fireQuietly([audio] { return audio->play(LiveKitCallAudio::kCallEnded, false); });
    }
    clearLater(active, false);
}

void CallController::_clear() {
    _call.reset();
    _minimised = false;
    notifyListeners();
}

void CallController::clearLater(std::shared_ptr<ActiveCall> shown, bool sameRoomOnly) {
    // The callback needs its own timer id, which is known only after start returns, so both share
    // it through a pointer.
    auto id = std::make_shared<platform::ClockTimers::Id>(0);
    *id = _state->timers->start(kCallClearDelay, [this, id, shown = std::move(shown), sameRoomOnly] {
        _state->clears.remove(*id);
        // By then another call may be on screen. With sameRoomOnly, any unconnected call in the
        // same room is cleared; otherwise it must be the very same ActiveCall, so a new call to
        // that room stays.
        const bool still = sameRoomOnly ? _call && _call->call.room == shown->call.room && !_call->connectedAt
                                        : _call == shown;
        if (still)
            _clear();
    });
    _state->clears.insert(*id);
}

QCoro::Task<void> CallController::hangUp() {
    const std::shared_ptr<ActiveCall> active = _call;
    if (!active)
        co_return;
    const QString room = active->call.room;
    // If the join is still running, leaving now may be too early. _begin finds the room in this
    // set afterwards and hangs up again if the join succeeded.
    if (!active->connectedAt)
        _state->cancelled.insert(room);
    // Closes the screen before the line is asked, so a slow hang-up doesn't hold it open. The room
    // was copied above because _call is empty after this.
    _end(std::nullopt);
    auto hangingUp = _hangUpOnLine(room);
    co_await std::move(hangingUp);
}

QCoro::Task<void> CallController::_hangUpOnLine(QString room) {
    // The handle is held across the wait, so replacing the monitor line meanwhile doesn't destroy
    // the one being hung up.
    const std::shared_ptr<CallLine> line = lineHandle(room);
    if (!line) {
        _state->pendingHangUp = room;
        co_return;
    }
    try {
        auto hangingUp = line->hangUp(room);
        co_await std::move(hangingUp);
    } catch (...) {
        qCWarning(lcBrenvikCalls).noquote()
            << "[calls] hanging up failed: " + platform::failureMessage(std::current_exception());
    }
}

QCoro::Task<void> CallController::toggleMute() {
    // Without a call the value doesn't matter, as setMuted returns at once.
    auto muting = setMuted(_call ? !_call->muted : false);
    co_await std::move(muting);
}

QCoro::Task<void> CallController::setMuted(bool muted) {
    const std::shared_ptr<ActiveCall> active = _call;
    if (!active || active->muted == muted)
        co_return;
    // The new state is shown before the line and the system have answered, and it is not taken
    // back if either fails.
    active->muted = muted;
    notifyListeners();
    const QString room = active->call.room;
    const std::shared_ptr<CallLine> line = lineHandle(room);
    // Shared copies keep the line and the native interface in place during the waits below, even
    // if the controller lets go of them.
    const std::shared_ptr<NativeCallInterface> native = _state->native;
    // Both at once; each one's failure is its own.
    auto onLine = callQuietly(line ? line->setMuted(room, muted) : nothingToDo());
    auto onSystem = callQuietly(native->muteCall(nativeCallId(room), muted));
    co_await std::move(onLine);
    co_await std::move(onSystem);
}

void CallController::toggleSpeaker() {
    if (!_call)
        return;
    _call->speaker = !_call->speaker;
    // Copied before the listeners run, so the request below doesn't depend on what they do to
    // _call.
    const bool speaker = _call->speaker;
    notifyListeners();
    NativeCallInterface* native = _state->native.get();
    fireQuietly([native, speaker] { return native->preferSpeaker(speaker); });
}

void CallController::minimise() {
    if (!_call || _minimised)
        return;
    _minimised = true;
    // A call without video has no CallVideo, and then only the flag changes.
    if (CallVideo* callVideo = video())
        callVideo->setInMiniWindow(true);
    notifyListeners();
}

void CallController::restore() {
    if (!_call || !_minimised)
        return;
    _minimised = false;
    if (CallVideo* callVideo = video())
        callVideo->setInMiniWindow(false);
    notifyListeners();
}

// Takes null as well, which drops the line. A monitor call on screen then stays as it is, since
// _lineChanged does nothing without a line.
void CallController::setMonitorLine(std::shared_ptr<CallLine> line) {
    State& state = *_state;
    if (state.disposed || line == state.monitorLine)
        return;
    // The old line must stop reporting before its pointer is replaced, as the listener id belongs
    // to that line.
    if (state.monitorLine)
        state.monitorLine->removeListener(state.monitorListener);
    state.monitorListener = 0;
    state.monitorLine = std::move(line);
    if (state.monitorLine) {
        state.monitorListener = state.monitorLine->addListener([this] { _lineChanged(); });
        if (state.pendingHangUp) {
            // Emptied as it is read, so the hang-up is sent to one line and not repeated on the
            // next.
            const QString room = *std::exchange(state.pendingHangUp, std::nullopt);
            _work.start(hangUpKept(state.monitorLine, room));
        }
    }
    // The new line may already know of a change that happened before the listener was added.
    _lineChanged();
}

CallLine* CallController::lineFor(const QString& room) const {
    return isTeamRoom(room) ? _state->teamLine : _state->monitorLine.get();
}

std::shared_ptr<CallLine> CallController::lineHandle(const QString& room) const {
    // The team line is not owned, so its handle has a deleter that does nothing and doesn't
    // prolong its life. The monitor line's handle is a real share.
    if (isTeamRoom(room))
        return _state->teamLine ? std::shared_ptr<CallLine>(_state->teamLine, [](CallLine*) {}) : nullptr;
    return _state->monitorLine;
}

CallVideo* CallController::video() const {
    if (!_call)
        return nullptr;
    const CallLine* line = lineFor(_call->call.room);
    return line ? line->videoFor(_call->call.room) : nullptr;
}

std::optional<QString> CallController::notice() const {
    if (!_call || isTeamRoom(_call->call.room) || !_state->monitorLine)
        return std::nullopt;
    return _state->monitorLine->notice(_call->call.room);
}

// Can be called early and again from the destructor; the second call returns at once. An id of 0
// stands for no listener.
void CallController::dispose() {
    State& state = *_state;
    if (state.disposed)
        return;
    state.disposed = true;
    if (state.teamLine && state.teamListener)
        state.teamLine->removeListener(state.teamListener);
    if (state.monitorLine && state.monitorListener)
        state.monitorLine->removeListener(state.monitorListener);
    state.teamListener = state.monitorListener = 0;
    for (const platform::ClockTimers::Id id : std::as_const(state.clears))
        state.timers->cancel(id);
    state.clears.clear();
}

// Turns the line's end code into the text to show. No value tells _end to close without a text, as
// for "cancelled" and "ended". A missing or unknown code becomes "Call ended".
std::optional<QString> endedText(const std::optional<QString>& code) {
    if (code == u"declined")
        return QStringLiteral("Declined");
    if (code == u"no_answer")
        return QStringLiteral("No answer");
    if (code == u"busy")
        return QStringLiteral("Busy");
    if (code == u"cancelled" || code == u"ended")
        return std::nullopt;
    return QStringLiteral("Call ended");
}

} // namespace brenvik

#include "moc_call_controller.cpp"
