#pragma once

#include "brenvik_routing/src/routing_engine.h"
#include "platform/async/clock.h"

#include <chrono>
#include <memory>
#include <optional>

namespace platform::http {
class HttpClient;
}

namespace brenvik {

// Real car routes from a public Valhalla server: one POST to its "/route" per request, at most one
// request every `minGap`, each given up after `timeout`. Every way the server fails to answer is
// RoutingUnavailable, so a chain falls back to an estimate; answers are exact.
class PublicValhallaRouting final : public RoutingEngine {
public:
    // Trailing "/" of `baseUrl` are ignored. A client of its own is made when none is given.
    PublicValhallaRouting(QString userAgent, QString baseUrl,
                          std::chrono::milliseconds timeout = std::chrono::seconds(3),
                          std::chrono::milliseconds minGap = std::chrono::seconds(1),
                          const platform::Clock& clock = platform::systemClock(),
                          std::shared_ptr<platform::http::HttpClient> client = nullptr);
    ~PublicValhallaRouting() override;

    // The alternatives count is not sent. "No stops." (not RoutingUnavailable) for an empty stop list.
    QCoro::Task<RouteAnswer> route(RouteStart start, std::vector<LatLng> stops,
                                   int alternatives = 0) override;

    const QString& userAgent() const { return _userAgent; }
    // Where requests go: the base address followed by "/route".
    const QString& routeUrl() const { return _routeUrl; }

private:
    const QString _userAgent;
    const QString _routeUrl;
    const std::chrono::milliseconds _timeout;
    const std::chrono::milliseconds _minGap;
    const platform::Clock& _clock;
    const std::shared_ptr<platform::http::HttpClient> _client;
    std::optional<std::chrono::steady_clock::time_point> _lastRequestAt;
};

} // namespace brenvik
