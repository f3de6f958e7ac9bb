#pragma once

#include "brenvik_routing/src/routing_engine.h"
#include "platform/async/clock.h"

#include <chrono>
#include <memory>
#include <vector>

namespace brenvik {

// The cache key of a request: the start to 3 decimals (about 100 m, so a driver creeping along keeps
// the key), each stop to 5, and the number of alternatives: "51.507,-0.128|51.50123,-0.12346|0".
QString routeCacheKey(const RouteStart& start, const std::vector<LatLng>& stops, int alternatives);

// Keeps the exact answers of the engine inside it for a while, so the public router is asked less.
// Estimates are passed through and never kept.
class CachedRouting final : public RoutingEngine {
public:
    explicit CachedRouting(std::shared_ptr<RoutingEngine> inner,
                           std::chrono::milliseconds maxAge = std::chrono::seconds(300), int maxEntries = 50,
                           const platform::Clock& clock = platform::systemClock());

    QCoro::Task<RouteAnswer> route(RouteStart start, std::vector<LatLng> stops,
                                   int alternatives = 0) override;

    // How many answers are kept now.
    int size() const { return int(_entries.size()); }

private:
    struct Entry {
        QString key{};
        std::chrono::steady_clock::time_point storedAt{};
        RouteAnswer answer{};
    };

    const std::shared_ptr<RoutingEngine> _inner;
    const std::chrono::milliseconds _maxAge;
    const int _maxEntries;
    const platform::Clock& _clock;
    // Oldest inserted first; a few dozen entries, so a walk is cheaper than an index.
    std::vector<Entry> _entries;
};

} // namespace brenvik
