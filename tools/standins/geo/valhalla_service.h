#pragma once

#include "platform/http/response.h"
#include "tools/standins/geo/road_network.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace geo_standin {

// Set through the control route: answer as if every route request had asked for these.
struct ValhallaOverride {
    std::optional<QString> units;
    std::optional<int> alternates;
};

// Valhalla's "/route": each location snapped to the nearest street node, the quickest way over the
// fixture's streets for each leg, with Valhalla's maneuvers, summaries and errors.
platform::http::Response valhallaRoute(const RoadNetwork& roads, const QByteArray& body,
                                       const ValhallaOverride& override);
// Valhalla's answer when the locations are not connected ("No path could be found").
platform::http::Response valhallaNoPath(int status);

} // namespace geo_standin
