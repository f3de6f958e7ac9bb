/*
 * Reads the live driver board from JSON and judges whether a position is recent enough.
 * LiveBoard::fromJson hands each driver object to LiveDriver::fromJson, which fills in the
 * position, stops and legs and lets missing parts read as empty instead of failing. The freshness
 * checks work on the time stamp read there, against a clock the caller passes.
 */
#include "brenvik_app/src/cloud/deliveries/live_board.h"

#include "brenvik_app/src/cloud/deliveries/drivers_api.h"
#include "brenvik_routing/src/polyline6.h"
#include "brenvik_wire/wire_fields.h"
#include "platform/async/clock.h"

namespace brenvik {

namespace {

namespace wire = wire_fields;

constexpr qint64 kFreshForMs = 10 * 60 * 1000;

} // namespace

LiveDriver LiveDriver::fromJson(const Json& object) {
    LiveDriver driver;
    driver.id = wire::text(wire::at(object, "id"));
    driver.name = wire::text(wire::at(object, "name"));
    const Json& position = wire::objectOrEmpty(wire::at(object, "position"));
    driver.position = latLngOf(position);
    driver.at = isoTimeOf(wire::at(position, "at"));
    driver.stale = wire::trueOnlyWhenTrue(wire::at(position, "stale"));
    wire::eachMap(wire::at(object, "stops"), [&](const Json& stop) {
        LiveStop live;
        live.eta = isoTimeOf(wire::at(stop, "eta"));
        const Json& order = wire::at(stop, "order");
        // A null order leaves the default, an empty JSON string.
        if (!order.is_null())
            live.order = order;
        driver.stops.push_back(std::move(live));
    });
    wire::eachMap(wire::at(object, "legs"), [&](const Json& leg) {
        const Json& polyline = wire::at(leg, "polyline");
        // A leg without a text polyline still adds an empty list, so the legs after it keep their
        // places.
        driver.legs.push_back(
            polyline.is_string() ? decodePolyline6OrEmpty(QString::fromStdString(polyline.get<std::string>()))
                                 : std::vector<LatLng>{});
    });
    return driver;
}

LiveBoard LiveBoard::fromJson(const Json& object) {
    LiveBoard board;
    wire::eachMap(wire::at(wire::objectOrEmpty(object), "drivers"),
                  [&](const Json& driver) { board.drivers.push_back(LiveDriver::fromJson(driver)); });
    return board;
}

bool positionIsFresh(const std::optional<QDateTime>& at, const platform::Clock& clock) {
    if (!at || !at->isValid())
        return false;
    const qint64 age = clock.nowMs() - at->toMSecsSinceEpoch();
    // An age of 599,999 ms is fresh and 600,000 ms is not; a stamp ahead of the clock gives a
    // negative age and is not fresh.
    return age >= 0 && age < kFreshForMs;
}

// Goes by the time stamp alone; the driver's stale flag plays no part.
bool positionIsFresh(const LiveDriver& driver, const platform::Clock& clock) {
    return positionIsFresh(driver.at, clock);
}

} // namespace brenvik
