#pragma once

#include "brenvik_app/src/place/device_location_access.h"
#include "platform/core/user_error.h"

#include <QGeoPositionInfoSource>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

namespace brenvik {

class LocationSettingsError : public platform::UserError {
public:
    LocationSettingsError()
        : UserError(QStringLiteral("The location settings could not be opened on this computer.")) {}
};

// The location access through Qt Positioning. The desktop keeps no per-application permission to read, so
// the access is judged from the platform's position source: none at all, or one that refuses access, is
// off for good (only the desktop's settings can change it); a source that answers is allowed. A request
// asks the source for one position.
class PositioningLocationAccess : public DeviceLocationAccess {
public:
    using SourceMaker = std::function<std::unique_ptr<QGeoPositionInfoSource>()>;

    // `settingsPage` is the desktop's location settings as a URL for QDesktopServices; without one (the
    // default: the Linux desktops have no such address) opening the settings fails. `makeSource` defaults
    // to the platform's default position source.
    explicit PositioningLocationAccess(QUrl settingsPage = {}, SourceMaker makeSource = {},
                                       std::chrono::milliseconds requestTimeout = std::chrono::seconds(30));

    QCoro::Task<LocationPermission> checkPermission() override;
    QCoro::Task<LocationPermission> requestPermission() override;
    QCoro::Task<void> openAppSettings() override;

    // What a source's error says of the permission.
    static LocationPermission permissionAfter(QGeoPositionInfoSource::Error error);
    // The platform's default position source; none where the platform has no location service.
    static std::unique_ptr<QGeoPositionInfoSource> platformSource();

private:
    QUrl _settingsPage{};
    SourceMaker _makeSource{};
    std::chrono::milliseconds _requestTimeout{};
};

} // namespace brenvik
