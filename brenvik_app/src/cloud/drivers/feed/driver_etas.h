#pragma once

#include "brenvik_app/src/cloud/deliveries/drivers_api.h"
#include "brenvik_routing/src/lat_lng.h"
#include "brenvik_routing/src/routing_engine.h"
#include "platform/async/clock.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

namespace brenvik {

// How long one driver has to go: to the next drop and, through every planned stop, back to the shop.
struct DriverEta {
    std::optional<std::chrono::seconds> nextDrop{};
    std::optional<std::chrono::seconds> backAtShop{};
    // The "order" of the first planned stop.
    std::optional<Json> nextOrderId{};
    // False when the times are a straight-line estimate.
    bool exact = false;

    bool operator==(const DriverEta&) const = default;
};

// The arrival times of the drivers of one drivers page. A driver's answer is kept for maxAge as long as the
// planned stops and the base stay the same, whatever the driver's own moves, so the page's 15 s polling
// does not ask the routing engine every time.
class DriverEtas {
public:
    explicit DriverEtas(std::shared_ptr<RoutingEngine> routing,
                        const platform::Clock& clock = platform::systemClock(),
                        std::chrono::milliseconds maxAge = std::chrono::seconds(60));

    // None without a position, or without planned stops and base. Never fails: a route failure is logged
    // and answers the kept times of the same stops and base (of any age), else none.
    QCoro::Task<std::optional<DriverEta>> etaFor(OnDutyDriver driver, std::optional<LatLng> base);

    // The orders of the stops that have a position (by seq), then the base as "lat,lng" ("null,null"
    // without one), joined with "|".
    static QString keyOf(const OnDutyDriver& driver, const std::optional<LatLng>& base);

private:
    struct Kept {
        qint64 atMs = 0;
        DriverEta eta{};
        QString key{};
    };

    std::shared_ptr<RoutingEngine> _routing;
    const platform::Clock& _clock;
    std::chrono::milliseconds _maxAge;
    // Replaced per driver, never removed: it lives as long as the page's feed.
    std::map<QString, Kept> _cache{};
};

} // namespace brenvik
