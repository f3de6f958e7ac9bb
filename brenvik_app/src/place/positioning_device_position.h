#pragma once

#include "brenvik_app/src/place/device_position.h"
#include "platform/core/user_error.h"

#include <QGeoPositionInfoSource>

#include <functional>
#include <memory>

namespace brenvik {

// The position source failed to give a position (other than by running out of time).
class PositionSourceError : public platform::UserError {
public:
    explicit PositionSourceError(QGeoPositionInfoSource::Error error);

    QGeoPositionInfoSource::Error error() const noexcept { return _error; }

private:
    QGeoPositionInfoSource::Error _error;
};

// The device's position through Qt Positioning. The service counts as on while the platform has a position
// source that does not refuse access; each position is one request on a source of its own, so a request
// that is given up on leaves nothing running.
class PositioningDevicePosition : public DevicePosition {
public:
    using SourceMaker = std::function<std::unique_ptr<QGeoPositionInfoSource>()>;

    // `makeSource` defaults to the platform's default position source.
    explicit PositioningDevicePosition(SourceMaker makeSource = {});

    QCoro::Task<bool> serviceOn() override;
    // Raises platform::TimeoutError when no position came within `limit`, PositionSourceError when the
    // source failed, and PositionSourceError(UnknownSourceError) without a source.
    QCoro::Task<DeviceSpot> current(std::chrono::milliseconds limit) override;

private:
    SourceMaker _makeSource{};
};

} // namespace brenvik
