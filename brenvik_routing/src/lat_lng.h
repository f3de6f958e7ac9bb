#pragma once

namespace brenvik {

// A point on the globe in degrees, as routes and the drivers' positions carry them.
struct LatLng {
    double lat = 0;
    double lng = 0;

    bool operator==(const LatLng&) const = default;
};

} // namespace brenvik
