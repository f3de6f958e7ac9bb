/*
 * Works out where the delivery map should look so that a set of points fits the view. A fit
 * measures the points' box in world pixels, picks the zoom at which it fills the room inside the
 * insets, and shifts the centre to suit them. Both fit results pass through the same clamp.
 */
#include "brenvik_app/src/cloud/deliveries/delivery_map_camera.h"

#include "harlune_ui/ui/map_picker/tile_math.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace brenvik {

namespace {

QString fixed5(double value) {
    return std::isnan(value) ? QStringLiteral("NaN") : QString::number(value, 'f', 5);
}

} // namespace

// A 400 by 300 view hits the upper limits: 104 at each side, 148 on top and 60 below, leaving 192
// by 92.
MapInsets mapFitInsets(QSizeF size) {
    const double side = std::clamp(0.32 * size.width(), 24.0, 104.0);
    return {side, side, std::clamp(0.55 * size.height(), 32.0, 148.0),
            std::clamp(0.28 * size.height(), 20.0, 60.0)};
}

MapCamera mapFitCamera(const std::vector<Geo>& points, QSizeF size) {
    if (points.size() == 1)
        return mapClampedCamera({points.front().lat, points.front().lng, kMapOnePointZoom});
    // Starts inside out, so the first point sets all four edges.
    double south = 90, north = -90, west = 180, east = -180;
    for (const Geo& point : points) {
        south = std::min(south, point.lat);
        north = std::max(north, point.lat);
        west = std::min(west, point.lng);
        east = std::max(east, point.lng);
    }
    // The box in world pixels at zoom 0; y grows southwards.
    const QPointF northWest = harlune::ui::worldPixel(north, west, 0);
    const QPointF southEast = harlune::ui::worldPixel(south, east, 0);
    const MapInsets insets = mapFitInsets(size);
    // In a very small view the insets can exceed the size; at least 1 pixel keeps the logarithm
    // below defined.
    const double roomX = std::max(1.0, size.width() - insets.left - insets.right);
    const double roomY = std::max(1.0, size.height() - insets.top - insets.bottom);
    const double boxX = southEast.x() - northWest.x();
    const double boxY = southEast.y() - northWest.y();
    double zoom = kMapFitMaxZoom;
    // World pixels double with each zoom level: 192 pixels of room for a box 0.75 wide gives
    // log2(256), zoom 8. A box without width sets no limit here and would otherwise divide by
    // zero.
    if (boxX > 0)
        zoom = std::min(zoom, std::log2(roomX / boxX));
    if (boxY > 0)
        zoom = std::min(zoom, std::log2(roomY / boxY));
    zoom = std::clamp(zoom, kMapMinZoom, kMapFitMaxZoom);
    // The box's middle goes to the middle of the room the insets leave, not of the view.
    const double scale = std::exp2(zoom);
    const QPointF boxMiddle = (northWest + southEast) / 2 * scale;
    const QPointF shift((insets.left - insets.right) / 2, (insets.top - insets.bottom) / 2);
    // With 148 on top and 60 below, the centre moves 44 pixels up, so the box appears lower. The
    // result holds latitude in x and longitude in y.
    const QPointF centre = harlune::ui::pointOfWorldPixel(boxMiddle - shift, zoom);
    return mapClampedCamera({centre.x(), centre.y(), zoom});
}

MapCamera mapClampedCamera(MapCamera camera) {
    // Clamping would let NaN through, so each non-finite field first takes the start camera's
    // value.
    const auto finite = [](double value, double fallback) { return std::isfinite(value) ? value : fallback; };
    return {std::clamp(finite(camera.lat, kMapStartCamera.lat), -kMapMaxLat, kMapMaxLat),
            std::clamp(finite(camera.lng, kMapStartCamera.lng), -180.0, 180.0),
            std::clamp(finite(camera.zoom, kMapStartCamera.zoom), kMapMinZoom, kMapMaxZoom)};
}

// Order counts too: the same points listed differently give another key.
QString mapFitKey(QSizeF size, const std::vector<Geo>& points) {
    QStringList parts{QStringLiteral("%1x%2").arg(size.width()).arg(size.height())};
    for (const Geo& point : points)
        parts << fixed5(point.lat) + u',' + fixed5(point.lng);
    return parts.join(u';');
}

} // namespace brenvik
