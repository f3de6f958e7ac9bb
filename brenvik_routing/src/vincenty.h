#pragma once

#include "brenvik_routing/src/lat_lng.h"
#include "platform/core/user_error.h"

namespace brenvik {

// Vincenty's inverse formula did not settle: the points are nearly opposite each other on the globe. A
// fault of the request, not a reason to try another engine.
class DistanceNotConverged : public platform::UserError {
public:
    DistanceNotConverged();
};

// Metres between two points along the WGS-84 ellipsoid, by Vincenty's inverse formula (at most 200
// iterations, settled when the longitude on the auxiliary sphere moves by 1e-12 or less). Throws
// DistanceNotConverged when it does not settle.
double vincentyMetres(LatLng from, LatLng to);

} // namespace brenvik
