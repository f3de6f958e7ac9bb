#pragma once

#include "brenvik_routing/src/lat_lng.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace platform {
class Clock;
}

namespace brenvik {

// One stop of a live driver: when the driver should be there, and the raw order value ("" when missing).
struct LiveStop {
    std::optional<QDateTime> eta;
    Json order = Json::string_t();

    bool operator==(const LiveStop&) const = default;
};

// A driver on the live board: where the driver is, the stops ahead and the legs still to drive.
struct LiveDriver {
    QString id;
    QString name;
    std::optional<LatLng> position;
    std::optional<QDateTime> at;
    bool stale = false;
    std::vector<LiveStop> stops;
    // Each leg's points; a leg whose polyline cannot be decoded is an empty list.
    std::vector<std::vector<LatLng>> legs;

    // Lenient: a value of the wrong shape reads as empty.
    static LiveDriver fromJson(const Json& object);
    bool operator==(const LiveDriver&) const = default;
};

// The cloud's live driver board of one business app ("/deliveries/live").
struct LiveBoard {
    std::vector<LiveDriver> drivers;

    static LiveBoard fromJson(const Json& object);
    bool operator==(const LiveBoard&) const = default;
};

// Fresh: stamped, not later than the clock, and less than 10 minutes old.
bool positionIsFresh(const LiveDriver& driver, const platform::Clock& clock);
bool positionIsFresh(const std::optional<QDateTime>& at, const platform::Clock& clock);

} // namespace brenvik
