#pragma once

#include <QCoroTask>

#include <chrono>

namespace brenvik {

/** @brief A found position of the device, in decimal degrees. */
struct DeviceSpot {
    double lat = 0;
    double lng = 0;

    bool operator==(const DeviceSpot&) const = default;
};

/** @brief The platform's location service: whether it is on, and the current position. */
class DevicePosition {
public:
    virtual ~DevicePosition() = default;
    /** @brief Raises platform::UserError when the device cannot tell. */
    virtual QCoro::Task<bool> serviceOn() = 0;
    /** @brief At the best accuracy, no distance filter; raises on failure or once `limit` has passed. */
    virtual QCoro::Task<DeviceSpot> current(std::chrono::milliseconds limit) = 0;
};

} // namespace brenvik
