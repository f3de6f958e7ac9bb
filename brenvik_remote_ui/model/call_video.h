#pragma once

#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace brenvik {

// What a view draws of one video track: which track, whether to mirror it, and its published size when
// known.
struct CallVideoTrack {
    QString id{};
    bool mirrored = false;
    std::optional<QSize> dimensions{};

    bool operator==(const CallVideoTrack&) const = default;
};

// The video of one call as the call screen and the mini window use it: the two views (large and small),
// the camera switch, the camera flip, the swap of the two views, and whether the call sits in the mini
// window. Listeners are told of every change of what the views show.
class CallVideo {
public:
    virtual ~CallVideo() = default;

    virtual platform::Notifier& changes() = 0;

    // The own camera (none while it is off or missing) and the other side's video (none while it has none).
    virtual std::optional<CallVideoTrack> localView() const = 0;
    virtual std::optional<CallVideoTrack> remoteView() const = 0;
    // The remote view, or the local one when swapped; the small view is the other one.
    virtual std::optional<CallVideoTrack> largeView() const = 0;
    virtual std::optional<CallVideoTrack> smallView() const = 0;
    virtual bool swapped() const = 0;
    // The latest picture of a track (null before the first); `frames` tells when one arrived.
    virtual QImage latestFrame(const QString& trackId) const = 0;
    virtual platform::Notifier& frames() = 0;

    // The person wants the camera on and the application lets it run.
    virtual bool cameraWanted() const = 0;
    virtual QCoro::Task<void> setCameraOn(bool on) = 0;
    virtual QCoro::Task<void> switchCamera() = 0;
    virtual void swap() = 0;
    // The call screen went into the mini window (true) or came back (false).
    virtual void setInMiniWindow(bool mini) = 0;
};

} // namespace brenvik
