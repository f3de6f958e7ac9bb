#pragma once

#include "harlune_model/routes/geo_point.h"

#include <QList>
#include <QString>

#include <optional>

namespace harlune {

// A Google Maps web directions link: optional origin, the destination and stops on the way, by car.
QString googleDirections(const std::optional<GeoPoint>& origin, const GeoPoint& destination,
                         const QList<GeoPoint>& waypoints);
// Directions to one point from wherever the phone is.
QString googleLink(const GeoPoint& point);
// The same for the Apple Maps app.
QString appleMapsLink(const GeoPoint& point);

// Both links to one point, its key written once: a board writes them for every delivery.
struct PointLinks {
    QString google{};
    QString apple{};
};
PointLinks pointLinks(const GeoPoint& point);

} // namespace harlune
