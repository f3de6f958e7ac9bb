#pragma once

#include "brenvik_wire/geo.h"

#include <QSizeF>
#include <QString>

#include <vector>

namespace brenvik {

// Where the delivery map looks: a centre and a zoom.
struct MapCamera {
    double lat = 0;
    double lng = 0;
    double zoom = 0;
    bool operator==(const MapCamera&) const = default;
};

// The camera's limits, and what a fit may choose.
inline constexpr double kMapMinZoom = 5;
inline constexpr double kMapMaxZoom = 18;
inline constexpr double kMapFitMaxZoom = 16;
inline constexpr double kMapOnePointZoom = 13;
inline constexpr double kMapMaxLat = 85;
// The camera of a map with nothing to frame: the north of England.
inline constexpr MapCamera kMapStartCamera{53.8, -1.55, 6};

// The room kept free around a fit, for the controls on top and the markers' own height.
struct MapInsets {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
};
MapInsets mapFitInsets(QSizeF size);

// Frames the points in a view of `size`: two or more in their latitude/longitude box inside the insets
// (zoom 5..16), one at zoom 13. The points must be valid and there must be at least one.
MapCamera mapFitCamera(const std::vector<Geo>& points, QSizeF size);

// The camera kept within the map's limits: zoom 5..18, latitude -85..85, longitude -180..180.
MapCamera mapClampedCamera(MapCamera camera);

// The view's size and the points to 5 decimals ("NaN" for what is no number): equal keys frame alike.
QString mapFitKey(QSizeF size, const std::vector<Geo>& points);

} // namespace brenvik
