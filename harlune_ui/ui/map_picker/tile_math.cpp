/*
 * Converts between latitude and longitude and Web Mercator tile columns, rows and pixels at a
 * fractional zoom. The pixel functions are the tile ones scaled by tileSize, and world y grows
 * southwards.
 */
#include "harlune_ui/ui/map_picker/tile_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace harlune::ui {

double tileX(double lng, double zoom) {
    return (lng + 180.0) / 360.0 * std::exp2(zoom);
}

double tileY(double lat, double zoom) {
    const double phi = std::clamp(lat, -maxMercatorLat, maxMercatorLat) * std::numbers::pi / 180.0;
    const double count = std::exp2(zoom);
    // At the limit itself rounding would land just outside the first or last row.
    return std::clamp((1.0 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2.0 * count, 0.0, count);
}

double lngOfTileX(double x, double zoom) {
    return x / std::exp2(zoom) * 360.0 - 180.0;
}

double latOfTileY(double y, double zoom) {
    const double n = std::numbers::pi * (1.0 - 2.0 * y / std::exp2(zoom));
    return std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
}

QPointF worldPixel(double lat, double lng, double zoom) {
    return {tileX(lng, zoom) * tileSize, tileY(lat, zoom) * tileSize};
}

QPointF pointOfWorldPixel(QPointF pixel, double zoom) {
    return {latOfTileY(pixel.y() / tileSize, zoom), wrapLng(lngOfTileX(pixel.x() / tileSize, zoom))};
}

double wrapLng(double lng) {
    if (lng >= -180.0 && lng <= 180.0)
        return lng;
    // fmod keeps the sign of its first operand, so a negative remainder needs one more turn: 190
    // gives 10 and then −170, while −190 gives −10, then 350 and then 170.
    const double wrapped = std::fmod(lng + 180.0, 360.0);
    return (wrapped < 0 ? wrapped + 360.0 : wrapped) - 180.0;
}

} // namespace harlune::ui
