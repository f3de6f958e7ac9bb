#include "brenvik_app/src/place/app_location.h"

#include "brenvik_app/src/place/positioning_location_access.h"

namespace brenvik {

std::shared_ptr<DeviceLocationAccess> appLocationAccess() {
    // Never destroyed: requests may still be running while the application ends.
    static auto* const access =
        new std::shared_ptr<DeviceLocationAccess>(std::make_shared<PositioningLocationAccess>());
    return *access;
}

std::shared_ptr<LocationPermissionAsk> appLocationPermissionAsk() {
    static auto* const ask = new std::shared_ptr<LocationPermissionAsk>(
        std::make_shared<LocationPermissionAsk>(appLocationAccess()));
    return *ask;
}

} // namespace brenvik
