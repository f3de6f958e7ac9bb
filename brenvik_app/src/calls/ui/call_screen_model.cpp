/*
 * Presents the controller's current call to the call screen as plain properties and forwards the
 * screen's actions to it. Getters read the controller afresh, so one changed() signal is enough to
 * refresh everything. _controllerChanged() is the centre: it follows the call's video when that is
 * replaced, announces the change and starts or stops the one-second clock. The listeners and the
 * timer call back into this object, so each must be removed before what it refers to is replaced
 * or the model dies.
 */
#include "brenvik_app/src/calls/ui/call_screen_model.h"

#include "brenvik_app/src/calls/call_controller.h"
#include "brenvik_app/src/calls/calls_log.h"
#include "brenvik_app/src/calls/ui/call_screen_words.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_remote_ui/model/call_video.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"
#include "platform/core/notifier.h"

#include <QGuiApplication>

namespace brenvik {

namespace {

constexpr std::chrono::milliseconds kCallClockTick{1000};

// Failures of the asynchronous actions below end here and are only logged; the screen's state is
// left as the controller has it.
void callScreenFailed(const QString& message) {
    qCWarning(lcBrenvikCalls).noquote() << "[calls] " + message;
}

} // namespace

CallScreenModel::CallScreenModel(QObject* parent)
    : QObject(parent)
    , _clock(&platform::systemClock()) {
    // The cast gives null when the application has no GUI, and the model then works without
    // following the application state.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        _applicationState = application->applicationState();
        connect(application, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { setApplicationState(state); });
    }
}

// Delegating first sets up the clock and the application watch before the controller's state is
// read.
CallScreenModel::CallScreenModel(CallController& controller, QObject* parent)
    : CallScreenModel(parent) {
    setController(&controller);
}

CallScreenModel::~CallScreenModel() {
    _unwatchVideo();
    if (_controller && _controllerListener)
        _controller->removeListener(_controllerListener);
    if (_timers && _tickTimer)
        _timers->cancel(_tickTimer);
}

void CallScreenModel::setController(CallController* controller) {
    if (controller == _controller)
        return;
    // The old video and listener are released while _controller still names the old controller;
    // after the assignment the id would be removed from the wrong one. An id of 0 means no
    // listener.
    _unwatchVideo();
    if (_controller && _controllerListener)
        _controller->removeListener(_controllerListener);
    _controllerListener = 0;
    _controller = controller;
    if (_controller)
        _controllerListener = _controller->addListener([this] { _controllerChanged(); });
    emit controllerChanged();
    _controllerChanged();
}

QObject* CallScreenModel::controllerObject() const {
    return _controller.data();
}

void CallScreenModel::setControllerObject(QObject* controller) {
    // An object of another type casts to null and so clears the controller, just as passing null
    // does.
    setController(qobject_cast<CallController*>(controller));
}

void CallScreenModel::setClock(const platform::Clock& clock, platform::ClockTimers& timers) {
    // The running tick is cancelled in the timers that started it, before _ownTimers, which may be
    // those very timers, is destroyed. The new clock and timers are only referenced, so they must
    // outlive their use here.
    if (_timers && _tickTimer)
        _timers->cancel(_tickTimer);
    _tickTimer = 0;
    _ownTimers.reset();
    _clock = &clock;
    _timers = &timers;
    emit changed();
    _syncTick();
}

void CallScreenModel::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

bool CallScreenModel::rightToLeft() const {
    return persianWording(_wording);
}

QVariantMap CallScreenModel::words() const {
    return callWords(_wording);
}

bool CallScreenModel::hasCall() const {
    return _controller && _controller->call();
}

bool CallScreenModel::minimised() const {
    return _controller && _controller->minimised();
}

bool CallScreenModel::connected() const {
    return hasCall() && _controller->call()->connectedAt.has_value();
}

QString CallScreenModel::callerName() const {
    return hasCall() ? _controller->call()->call.callerName() : QString();
}

QString CallScreenModel::subtitle() const {
    return hasCall() ? _controller->call()->call.lineLabel() : QString();
}

QString CallScreenModel::stateText() const {
    if (!hasCall())
        return {};
    const ActiveCall& call = *_controller->call();
    if (!call.connectedAt)
        return callStateText(call, _wording);
    // Worked out from the connection time on each read, not counted in ticks, so a late tick
    // cannot make it drift. Connected at 10,000 ms and read at 75,000 ms, the call shows 65,000
    // ms.
    const qint64 elapsed = _clock->nowMs() - call.connectedAt->toMSecsSinceEpoch();
    return callLocalDigits(_wording, callClock(std::chrono::milliseconds(elapsed)));
}

QString CallScreenModel::returnStateText() const {
    if (!hasCall())
        return {};
    // Until the call connects, the return bar shows the word for connecting whatever finer state
    // stateText() would give.
    return connected() ? stateText() : callWord(QStringLiteral("connecting"), _wording);
}

QString CallScreenModel::returnText() const {
    return hasCall() ? returnBarText(callerName(), _wording) : QString();
}

bool CallScreenModel::muted() const {
    return hasCall() && _controller->call()->muted;
}

bool CallScreenModel::speaker() const {
    return hasCall() && _controller->call()->speaker;
}

QString CallScreenModel::notice() const {
    if (!hasCall())
        return {};
    return _controller->notice().value_or(QString());
}

CallVideo* CallScreenModel::video() const {
    return hasCall() ? _controller->video() : nullptr;
}

bool CallScreenModel::cameraWanted() const {
    CallVideo* shown = video();
    return shown && shown->cameraWanted();
}

bool CallScreenModel::showLargeVideo() const {
    return hasVideo() && connected();
}

QString CallScreenModel::largeTrackId() const {
    // Two things can be missing, the video and its large view; either one gives an empty id.
    CallVideo* shown = video();
    const auto view = shown ? shown->largeView() : std::nullopt;
    return view ? view->id : QString();
}

bool CallScreenModel::largeMirrored() const {
    CallVideo* shown = video();
    const auto view = shown ? shown->largeView() : std::nullopt;
    return view && view->mirrored;
}

QString CallScreenModel::smallTrackId() const {
    CallVideo* shown = video();
    const auto view = shown ? shown->smallView() : std::nullopt;
    return view ? view->id : QString();
}

bool CallScreenModel::smallMirrored() const {
    CallVideo* shown = video();
    const auto view = shown ? shown->smallView() : std::nullopt;
    return view && view->mirrored;
}

std::optional<QSize> CallScreenModel::largeDimensions() const {
    CallVideo* shown = video();
    const auto view = shown ? shown->largeView() : std::nullopt;
    return view ? view->dimensions : std::nullopt;
}

bool CallScreenModel::ticking() const {
    return _timers && _tickTimer && _timers->isActive(_tickTimer);
}

void CallScreenModel::minimise() {
    if (_controller)
        _controller->minimise();
}

void CallScreenModel::restore() {
    if (_controller)
        _controller->restore();
}

void CallScreenModel::toggleMute() {
    if (_controller)
        platform::startGuarded(this, _controller->toggleMute(), callScreenFailed);
}

void CallScreenModel::toggleSpeaker() {
    if (_controller)
        _controller->toggleSpeaker();
}

void CallScreenModel::hangUp() {
    if (_controller)
        platform::startGuarded(this, _controller->hangUp(), callScreenFailed);
}

void CallScreenModel::toggleCamera() {
    // Flips what was asked for, not what the camera is doing, so a second tap while the camera is
    // still starting asks for off.
    if (CallVideo* shown = video())
        platform::startGuarded(this, shown->setCameraOn(!shown->cameraWanted()), callScreenFailed);
}

void CallScreenModel::switchCamera() {
    if (CallVideo* shown = video())
        platform::startGuarded(this, shown->switchCamera(), callScreenFailed);
}

void CallScreenModel::swapVideos() {
    if (CallVideo* shown = video())
        shown->swap();
}

void CallScreenModel::setApplicationState(int state) {
    // Only the change from another state to active restores the call screen. A repeated active
    // report does nothing, so a call minimised inside the app stays minimised.
    const bool cameBack = state == Qt::ApplicationActive && _applicationState != Qt::ApplicationActive;
    _applicationState = state;
    if (cameBack)
        restore();
}

void CallScreenModel::_controllerChanged() {
    // A new video can be created at the address of a destroyed one, and then the pointers compare
    // equal. The cleared frames pointer reveals that case and forces a new watch.
    if (video() != _video || (_video && !_videoFrames))
        _watchVideo();
    emit changed();
    _syncTick();
}

void CallScreenModel::_watchVideo() {
    _unwatchVideo();
    _video = video();
    if (!_video)
        return;
    // The notifiers are kept apart from the video so that _unwatchVideo() can test them without
    // touching _video, which may already be gone.
    _videoChanges = &_video->changes();
    _videoFrames = &_video->frames();
    // Frames get a signal of their own, so a new picture does not make every property bound to
    // changed() update.
    _videoChangesListener = _videoChanges->addListener([this] { emit changed(); });
    _videoFramesListener = _videoFrames->addListener([this] { emit framesArrived(); });
}

void CallScreenModel::_unwatchVideo() {
    // The video goes with its call's room, possibly before the controller tells of it.
    if (_videoChanges && _videoChangesListener)
        _videoChanges->removeListener(_videoChangesListener);
    if (_videoFrames && _videoFramesListener)
        _videoFrames->removeListener(_videoFramesListener);
    _videoChanges.clear();
    _videoFrames.clear();
    _videoChangesListener = 0;
    _videoFramesListener = 0;
    _video = nullptr;
}

void CallScreenModel::_syncTick() {
    // The tick runs only for a connected call, and not while a video call is minimised; an audio
    // call keeps it when minimised.
    const bool clockShown = connected() && !(minimised() && hasVideo());
    if (!clockShown) {
        if (_timers && _tickTimer)
            _timers->cancel(_tickTimer);
        _tickTimer = 0;
        return;
    }
    // Called on every controller change, so a running tick is left alone; restarting it would push
    // the next update back each time.
    if (ticking())
        return;
    if (!_timers) {
        // Own timers are made only when a tick is first needed and none were set through
        // setClock(), and they run on the same clock as the elapsed time.
        _ownTimers = std::make_unique<platform::ClockTimers>(*_clock);
        _timers = _ownTimers.get();
    }
    _tickTimer = _timers->start(kCallClockTick, [this] { _tick(); });
}

void CallScreenModel::_tick() {
    // Each timer is used for one tick. Dropping its id first makes ticking() false, so _syncTick()
    // starts the next one, or stops here if the call has ended meanwhile.
    _tickTimer = 0;
    emit changed();
    _syncTick();
}

} // namespace brenvik

#include "moc_call_screen_model.cpp"
