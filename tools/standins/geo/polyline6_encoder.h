#pragma once

#include "tools/standins/geo/geo_fixture.h"

#include <QString>

#include <vector>

namespace geo_standin {

// Google's encoded polyline at precision 6 (degrees × 1,000,000), the shape format of Valhalla's legs.
QString encodePolyline6(const std::vector<Point>& points);

} // namespace geo_standin
