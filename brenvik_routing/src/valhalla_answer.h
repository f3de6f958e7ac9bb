#pragma once

#include "brenvik_routing/src/route_models.h"

#include <QString>

#include <vector>

namespace brenvik {

// The JSON text of a Valhalla car route request from `start` through `stops`, keys in the server's
// documented order: locations (lat, lon, type "break"), costing, units (miles), language (en-GB).
QString valhallaRequestBody(const RouteStart& start, const std::vector<LatLng>& stops);

// The word for a Valhalla maneuver type ("depart", "right", "roundabout", ... and "straight" for the rest).
QString valhallaManeuverKind(qint64 type);

// Reads a Valhalla route answer: the main trip first, then the alternates. Everything it cannot use is
// RoutingUnavailable ("Valhalla: not JSON", "Valhalla: no trip", "Valhalla: " + the server's error,
// "Valhalla: bad answer" for a field of the wrong type), so a chain falls back to the next engine.
class ValhallaAnswer {
public:
    static std::vector<NavRoute> parse(const QString& text);
};

} // namespace brenvik
