#pragma once

#include "brenvik_routing/src/lat_lng.h"

#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

// Where a route begins (the driver's last reported position).
struct RouteStart {
    LatLng position{};
};

// One turn-by-turn step of a road leg.
struct NavManeuver {
    QString kind{};
    QString instruction{};
    std::optional<QString> preTransition{};
    std::optional<QString> transitionAlert{};
    std::optional<QString> street{};
    double metres = 0;
    double seconds = 0;
    std::optional<qint64> beginShapeIndex{};
    std::optional<qint64> endShapeIndex{};
    std::optional<qint64> roundaboutExits{};

    bool operator==(const NavManeuver&) const = default;
};

// One stretch between two consecutive points of a route; `seconds` is what arrival times read.
struct NavLeg {
    double seconds = 0;
    std::vector<LatLng> points{};
    double metres = 0;
    std::vector<NavManeuver> maneuvers{};

    bool operator==(const NavLeg&) const = default;
};

// One way through all stops: leg 1 from the start to stop 1, leg n from stop n-1 to stop n.
struct NavRoute {
    std::vector<NavLeg> legs{};

    double totalSeconds() const {
        double total = 0.0;
        for (const NavLeg& leg : legs)
            total += leg.seconds;
        return total;
    }
    bool operator==(const NavRoute&) const = default;
};

// What an engine answers: the main route first, alternatives after it.
struct RouteAnswer {
    std::vector<NavRoute> routes{};
    // Computed on the road network; false for an estimate.
    bool exact = false;

    // The main route (an answer always holds one).
    const NavRoute& best() const { return routes.front(); }
    bool operator==(const RouteAnswer&) const = default;
};

} // namespace brenvik
