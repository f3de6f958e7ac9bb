#pragma once

#include "brenvik_routing/src/lat_lng.h"
#include "platform/core/user_error.h"

#include <QString>

#include <vector>

namespace brenvik {

// An encoded polyline that stops inside a number.
class PolylineFormatError : public platform::UserError {
public:
    PolylineFormatError();
};

// Google's encoded polyline format at precision 6 (degrees × 1,000,000): the shapes of routes and the
// drivers' legs. Throws PolylineFormatError "A polyline ends half way." for a cut text.
std::vector<LatLng> decodePolyline6(const QString& encoded);

// The same, with an undecodable text read as no points (what every caller that draws a shape wants).
std::vector<LatLng> decodePolyline6OrEmpty(const QString& encoded);

} // namespace brenvik
