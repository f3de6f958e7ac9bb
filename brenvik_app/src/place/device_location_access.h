#pragma once

#include <QCoroTask>

namespace brenvik {

// What the device says about this application's use of the location.
enum class LocationPermission { denied, deniedForever, whileInUse, always, unableToDetermine };

inline bool granted(LocationPermission permission) {
    return permission == LocationPermission::whileInUse || permission == LocationPermission::always;
}

// The device's location access: the current permission, a request for it, and this application's page of
// the system settings. Each call raises platform::UserError when the device cannot answer.
class DeviceLocationAccess {
public:
    virtual ~DeviceLocationAccess() = default;

    virtual QCoro::Task<LocationPermission> checkPermission() = 0;
    virtual QCoro::Task<LocationPermission> requestPermission() = 0;
    virtual QCoro::Task<void> openAppSettings() = 0;
};

} // namespace brenvik
