#pragma once

#include "brenvik_app/src/calls/native_call_pip.h"
#include "brenvik_remote_ui/model/call_video.h"
#include "platform/async/once_result.h"
#include "platform/core/notifier.h"
#include "platform/media/media_room.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

// Follows the application's life cycle: calls the handler with every new state until the returned stop
// function runs.
using LifeCycleSource =
    std::function<std::function<void()>(std::function<void(Qt::ApplicationState state)> changed)>;

struct LiveKitVideoOptions {
    // None: the QGuiApplication's state changes when there is one, else no change ever comes.
    LifeCycleSource lifeCycle{};
    // None: this desktop's hook, which has no native window.
    std::unique_ptr<NativeCallPip> pip{};
};

// The video of one team call: the other side's camera large, this device's camera small (or swapped),
// the camera switched off while the application is not in the foreground, and flipping between the front
// and back cameras. Camera changes run one after another; dispose() waits for the one under way.
class LiveKitVideo final : public CallVideo {
public:
    using Options = LiveKitVideoOptions;

    // `room` must outlive this controller's dispose().
    explicit LiveKitVideo(platform::MediaRoom& room, Options options = {});
    ~LiveKitVideo() override;
    LiveKitVideo(const LiveKitVideo&) = delete;
    LiveKitVideo& operator=(const LiveKitVideo&) = delete;

    // Asks the native window whether it is supported.
    QCoro::Task<void> start();
    // Stops listening, waits for the camera change under way and lets the native window go.
    QCoro::Task<void> dispose();

    platform::Notifier& changes() override { return _changes; }
    std::optional<CallVideoTrack> localView() const override;
    std::optional<CallVideoTrack> remoteView() const override;
    std::optional<CallVideoTrack> largeView() const override;
    std::optional<CallVideoTrack> smallView() const override;
    bool swapped() const override { return _swapped; }
    QImage latestFrame(const QString& trackId) const override;
    platform::Notifier& frames() override { return _frames; }

    bool cameraWanted() const override;
    // Stores the wish and runs a camera change; completes when that change has run.
    QCoro::Task<void> setCameraOn(bool on) override;
    // Flips the camera track between front and back; a failed switch keeps the position.
    QCoro::Task<void> switchCamera() override;
    void swap() override;
    void setInMiniWindow(bool mini) override;

    bool cameraOn() const { return _cameraOn; }
    bool resumed() const { return _resumed; }
    Qt::ApplicationState lifeCycleState() const { return _lifeState; }
    platform::CameraPosition position() const { return _position; }
    bool pipSupported() const { return _pipSupported; }
    bool disposed() const { return _disposed; }
    NativeCallPip& pip() { return *_pip; }

private:
    // Runs one camera change after those queued before it.
    QCoro::Task<void> cameraChange();
    // Starts a camera change nobody waits for.
    void queueCameraChange();
    void lifeCycleChanged(Qt::ApplicationState state);
    void tracksChanged();
    void pipChanged();
    // The camera track while it is published and not muted.
    std::optional<platform::LocalCameraTrack> liveCameraTrack() const;
    std::optional<platform::MediaTrackPublication> remoteVideoTrack() const;

    platform::MediaRoom& _room;
    std::unique_ptr<NativeCallPip> _pip;
    platform::Notifier _changes{};
    platform::Notifier _frames{};
    std::unique_ptr<platform::MediaRoomListener> _roomListener{};
    platform::Notifier::ListenerId _pipListener = 0;
    std::function<void()> _stopLife{};
    bool _cameraOn = false;
    bool _resumed = true;
    Qt::ApplicationState _lifeState = Qt::ApplicationActive;
    bool _swapped = false;
    platform::CameraPosition _position = platform::CameraPosition::front;
    bool _disposed = false;
    bool _pipSupported = false;
    platform::SerialQueue _cameraChain{};
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace brenvik
