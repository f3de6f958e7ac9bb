#pragma once

#include "platform/http/router.h"
#include "platform/json/json.h"
#include "tools/standins/geo/geo_fixture.h"
#include "tools/standins/geo/road_network.h"
#include "tools/standins/geo/valhalla_service.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace geo_standin {

// A misbehaviour switched on for requests whose path starts with `path`.
struct FaultRule {
    QString path;
    std::optional<int> status;
    int delayMs = 0;
    bool garbage = false;
    // Valhalla's "No path could be found", with `status` (400 unless given).
    bool noRoute = false;
    // 0: acts on every matching request; n: on the next n only.
    int failFirst = 0;
    int hits = 0;

    bool spent() const { return failFirst > 0 && hits >= failFirst; }
    Json toJson() const;
};

struct GeoState {
    explicit GeoState(Fixture data)
        : fixture(std::move(data))
        , roads(fixture) {}

    Fixture fixture;
    RoadNetwork roads;
    ValhallaOverride valhalla;
    Json log = Json::array();
    std::vector<FaultRule> faults;
    qint64 sequence = 0;

    // The live fault with the longest prefix of `path`, or nullptr.
    FaultRule* faultFor(const QString& path);
};

// Which service a path belongs to and the path within it ("/photon/api/" gives photon and "/api/").
struct ServicePath {
    enum class Service { photon, nominatim, overpass, postcodes, tiles, valhalla, unknown };
    Service service = Service::unknown;
    QString inner;

    static ServicePath of(const QString& path, bool hasFormat);
    static const char* nameOf(Service service);
};

// Every route of the stand-in: the services, the request log and the fault switches.
platform::http::Router geoRoutes(std::shared_ptr<GeoState> state);

} // namespace geo_standin
