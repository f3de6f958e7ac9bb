#pragma once

#include "brenvik_app/src/place/device_location_access.h"
#include "brenvik_app/src/place/location_permission_ask.h"

#include <memory>

namespace brenvik {

// The application's one location access and its one pending permission request, made on first use and kept
// to the end of the run, so that every part that asks (the place finder, the driver's duty) shares the same
// prompt.
std::shared_ptr<DeviceLocationAccess> appLocationAccess();
std::shared_ptr<LocationPermissionAsk> appLocationPermissionAsk();

} // namespace brenvik
