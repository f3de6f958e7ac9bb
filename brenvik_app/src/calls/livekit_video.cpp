/*
 * Runs the video of one room: switches and flips the camera, decides which track is main and which
 * secondary, and passes that choice to the mini window's hook. Room events, the application's
 * state and the hook's changes arrive as callbacks, which rebuild the tracks, queue a camera
 * change or notify listeners. Camera work goes through one serial queue, and the wanted state is
 * worked out when a change gets its turn, not when it is queued. Once dispose() has begun, the
 * callbacks return without doing anything, and coroutines use a weak handle to notice that the
 * object has gone.
 */
#include "brenvik_app/src/calls/livekit_video.h"

#include "brenvik_app/src/calls/calls_log.h"
#include "platform/async/start_guarded.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace brenvik {

namespace {

// The QGuiApplication's state changes; a program without one never changes state.
LifeCycleSource applicationLifeCycle() {
    // The source takes a callback and returns the function that ends the subscription; without an
    // application that function does nothing, so the caller need not tell the cases apart.
    return [](std::function<void(Qt::ApplicationState)> changed) -> std::function<void()> {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (!app)
            return [] {};
        const QMetaObject::Connection connection =
            QObject::connect(app, &QGuiApplication::applicationStateChanged, app, std::move(changed));
        return [connection] { QObject::disconnect(connection); };
    };
}

CallVideoTrack videoTrackView(const QString& sid, bool mirrored, const std::optional<QSize>& dimensions) {
    return CallVideoTrack{sid, mirrored, dimensions};
}

} // namespace

LiveKitVideo::LiveKitVideo(platform::MediaRoom& room, Options options)
    : _room(room)
    , _pip(options.pip ? std::move(options.pip) : std::make_unique<NativeCallPip>()) {
    platform::MediaRoomHandlers handlers;
    const auto rebuild = [this] {
        if (!_disposed)
            tracksChanged();
    };
    handlers.roomDisconnected = rebuild;
    handlers.participantConnected = [rebuild](platform::MediaParticipant) { rebuild(); };
    handlers.participantDisconnected = [rebuild](platform::MediaParticipant) { rebuild(); };
    const auto trackEvent = [rebuild](platform::MediaParticipant, platform::MediaTrackPublication) {
        rebuild();
    };
    handlers.trackSubscribed = trackEvent;
    handlers.trackUnsubscribed = trackEvent;
    handlers.trackMuted = trackEvent;
    handlers.trackUnmuted = trackEvent;
    // Frames have their own notifier, so a new picture neither rebuilds the tracks nor wakes the
    // listeners of _changes.
    handlers.frameReceived = [this](QString) {
        if (!_disposed)
            _frames.notifyListeners();
    };
    _roomListener = _room.listen(std::move(handlers));
    _pipListener = _pip->changes().addListener([this] { pipChanged(); });
    const LifeCycleSource source = options.lifeCycle ? options.lifeCycle : applicationLifeCycle();
    _stopLife = source([this](Qt::ApplicationState state) { lifeCycleChanged(state); });
}

LiveKitVideo::~LiveKitVideo() {
    // Empty once dispose() has run; the exchange keeps the stop function from being called twice.
    if (_stopLife)
        std::exchange(_stopLife, {})();
    _pip->changes().removeListener(_pipListener);
}

QCoro::Task<void> LiveKitVideo::start() {
    const std::weak_ptr<bool> alive = _alive;
    auto asking = _pip->isSupported();
    const bool supported = co_await std::move(asking);
    // The handle must be tested first: when it has expired, reading _disposed would touch freed
    // memory.
    if (alive.expired() || _disposed)
        co_return;
    _pipSupported = supported;
}

QCoro::Task<void> LiveKitVideo::dispose() {
    if (_disposed)
        co_return;
    // Set before the first wait, so that callbacks and camera changes resuming meanwhile stop
    // early. It also makes a second call return at once, without waiting for the first.
    _disposed = true;
    const std::weak_ptr<bool> alive = _alive;
    if (_stopLife)
        std::exchange(_stopLife, {})();
    _pip->changes().removeListener(_pipListener);
    if (std::unique_ptr<platform::MediaRoomListener> listener = std::move(_roomListener)) {
        auto stopping = listener->dispose();
        co_await std::move(stopping);
        if (alive.expired())
            co_return;
    }
    {
        // The change under way still uses the room and the hook: wait for it (and any queued behind it).
        platform::SerialQueue::Turn turn = _cameraChain.enter();
        co_await turn.ready();
    }
    if (alive.expired())
        co_return;
    _pip->teardown();
    _changes.dispose();
    _frames.dispose();
}

bool LiveKitVideo::cameraWanted() const {
    if (!_cameraOn)
        return false;
    if (_resumed)
        return true;
    // Outside the active state the camera needs mini window support. An inactive application then
    // keeps it even before the window is active, while a suspended one keeps it just as long as
    // the window is active.
    return _pipSupported && (_pip->isActive() || _lifeState == Qt::ApplicationInactive);
}

QCoro::Task<void> LiveKitVideo::setCameraOn(bool on) {
    // Stored before queueing, so a change still waiting for its turn uses the newest wish: on and
    // then off, both behind a running change, switch the camera off twice and never on.
    _cameraOn = on;
    auto change = cameraChange();
    co_await std::move(change);
}

QCoro::Task<void> LiveKitVideo::cameraChange() {
    const std::weak_ptr<bool> alive = _alive;
    platform::SerialQueue::Turn turn = _cameraChain.enter();
    co_await turn.ready();
    if (alive.expired() || _disposed)
        co_return;
    try {
        // cameraWanted() is asked here, after the wait, because the application's state or the
        // mini window may have changed since the change was queued.
        auto switching = _room.setCameraEnabled(cameraWanted(), platform::CameraCaptureOptions{});
        co_await std::move(switching);
    } catch (...) {
        // The call goes on without the camera; the next change tries again.
        qCWarning(lcBrenvikCalls).noquote()
            << "[team call] camera: " + platform::failureMessage(std::current_exception());
    }
    if (alive.expired() || _disposed)
        co_return;
    // Reached after a failure too, so that the views show what the room really has.
    tracksChanged();
}

void LiveKitVideo::queueCameraChange() {
    platform::startGuarded(nullptr, cameraChange());
}

QCoro::Task<void> LiveKitVideo::switchCamera() {
    const std::weak_ptr<bool> alive = _alive;
    // On the camera chain as well, so that a flip never runs into a change of the same track.
    platform::SerialQueue::Turn turn = _cameraChain.enter();
    co_await turn.ready();
    // Without a local camera track there is nothing to flip, and the position stays as it was.
    if (alive.expired() || _disposed || !_room.localCameraTrack())
        co_return;
    std::optional<platform::CameraPosition> now;
    try {
        auto switching = _room.switchCamera();
        now = co_await std::move(switching);
    } catch (...) {
        qCWarning(lcBrenvikCalls).noquote()
            << "[team call] camera: " + platform::failureMessage(std::current_exception());
    }
    // A failed flip, or one that reports no position, keeps the old position and with it the
    // mirroring.
    if (alive.expired() || _disposed || !now)
        co_return;
    _position = *now;
    tracksChanged();
}

void LiveKitVideo::swap() {
    _swapped = !_swapped;
    tracksChanged();
}

void LiveKitVideo::setInMiniWindow(bool mini) {
    if (_disposed)
        return;
    if (mini)
        _pip->enter();
    else
        _pip->leave();
}

void LiveKitVideo::lifeCycleChanged(Qt::ApplicationState state) {
    if (_disposed)
        return;
    // Stored even when nothing is queued below, because cameraWanted() reads it at a later turn.
    _lifeState = state;
    const bool nowResumed = state == Qt::ApplicationActive;
    // Suspension queues a change although _resumed may already be false. Going from active to
    // inactive queues one that can leave the camera on for the mini window; going on to suspended
    // must queue another, since the camera is no longer wanted unless that window is active.
    if (nowResumed != _resumed || state == Qt::ApplicationSuspended) {
        _resumed = nowResumed;
        queueCameraChange();
    }
}

void LiveKitVideo::pipChanged() {
    if (_disposed)
        return;
    // Whether the mini window is active is part of cameraWanted(), so entering or leaving it can
    // switch the camera. Listeners are told without waiting for that change.
    queueCameraChange();
    _changes.notifyListeners();
}

std::optional<platform::LocalCameraTrack> LiveKitVideo::liveCameraTrack() const {
    std::optional<platform::LocalCameraTrack> track = _room.localCameraTrack();
    // A muted track counts as no track, which lets the remote one take its place.
    if (track && track->muted)
        return std::nullopt;
    return track;
}

std::optional<platform::MediaTrackPublication> LiveKitVideo::remoteVideoTrack() const {
    for (const platform::MediaParticipant& participant : _room.remoteParticipants()) {
        for (const platform::MediaTrackPublication& track : participant.videoTracks) {
            // The first match in the room's order wins; further participants with video are not
            // shown.
            if (track.subscribed && track.kind == platform::MediaTrackKind::video && !track.muted)
                return track;
        }
    }
    return std::nullopt;
}

void LiveKitVideo::tracksChanged() {
    const std::optional<platform::LocalCameraTrack> local = liveCameraTrack();
    const std::optional<platform::MediaTrackPublication> remote = remoteVideoTrack();
    const std::optional<QString> localId = local ? std::optional(local->sid) : std::nullopt;
    const std::optional<QString> remoteId = remote ? std::optional(remote->sid) : std::nullopt;
    const bool front = _position == platform::CameraPosition::front;

    PipTracks tracks;
    tracks.swapped = _swapped;
    // The preferred track gives way when it is missing. With local "L" and remote "R", main is "R"
    // and secondary "L", or the reverse when swapped. Without "R", main is "L" in both cases;
    // swapped without "L", main is "R".
    const bool localMain = _swapped ? localId.has_value() : !remoteId.has_value();
    tracks.main = localMain ? localId : remoteId;
    // The other one, unless the main track fell back to it.
    const std::optional<QString> other = localMain ? remoteId : localId;
    if (other != tracks.main)
        tracks.secondary = other;
    // Just the local picture from the front camera is mirrored, in whichever place it stands.
    tracks.mirrorMain = tracks.main.has_value() && localMain && front;
    tracks.mirrorSecondary = tracks.secondary.has_value() && !localMain && front;
    // Equal tracks are not sent again, and a hook that was torn down gets none.
    if (!_pip->tornDown() && tracks != _pip->tracks())
        _pip->setTracks(tracks);
    // Told even when the tracks are equal, because localView() also depends on cameraWanted(),
    // which they do not contain.
    _changes.notifyListeners();
}

std::optional<CallVideoTrack> LiveKitVideo::localView() const {
    // The own picture disappears as soon as the camera is not wanted, even while the queued change
    // has yet to switch it off.
    if (_disposed || !cameraWanted())
        return std::nullopt;
    const std::optional<platform::LocalCameraTrack> track = liveCameraTrack();
    if (!track)
        return std::nullopt;
    return videoTrackView(track->sid, _position == platform::CameraPosition::front, track->dimensions);
}

std::optional<CallVideoTrack> LiveKitVideo::remoteView() const {
    if (_disposed)
        return std::nullopt;
    const std::optional<platform::MediaTrackPublication> track = remoteVideoTrack();
    if (!track)
        return std::nullopt;
    return videoTrackView(track->sid, false, track->dimensions);
}

std::optional<CallVideoTrack> LiveKitVideo::largeView() const {
    // Unlike the main track of the mini window, this has no fallback: unswapped and without remote
    // video it is empty, and the own picture stays in the small view.
    return _swapped ? localView() : remoteView();
}

std::optional<CallVideoTrack> LiveKitVideo::smallView() const {
    return _swapped ? remoteView() : localView();
}

QImage LiveKitVideo::latestFrame(const QString& trackId) const {
    if (_disposed)
        return {};
    return _room.latestFrame(trackId);
}

} // namespace brenvik
