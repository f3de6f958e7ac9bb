#pragma once

#include <QPointF>

namespace harlune::ui {

/** @brief Edge length of one map tile in logical pixels. */
inline constexpr double tileSize = 256.0;
/** @brief The Web Mercator projection's latitude limit; points beyond it are drawn at the edge. */
inline constexpr double maxMercatorLat = 85.0511287798066;

/** @brief Tile column of a longitude at `zoom`, with the fraction kept (floor it for the tile number). */
double tileX(double lng, double zoom);
/** @brief Tile row of a latitude at `zoom`, with the fraction kept; clamped to the projection's limit. */
double tileY(double lat, double zoom);
/** @brief Longitude of a (fractional) tile column at `zoom`. */
double lngOfTileX(double x, double zoom);
/** @brief Latitude of a (fractional) tile row at `zoom`. */
double latOfTileY(double y, double zoom);

/** @brief A point as world pixels at `zoom` (the whole world is 256 * 2^zoom wide). */
QPointF worldPixel(double lat, double lng, double zoom);
/** @brief The latitude (x) and longitude (y) of a world pixel at `zoom`; longitudes wrap into −180..180. */
QPointF pointOfWorldPixel(QPointF pixel, double zoom);
/** @brief Keeps a longitude in −180..180 after the map was dragged past the date line. */
double wrapLng(double lng);

} // namespace harlune::ui
