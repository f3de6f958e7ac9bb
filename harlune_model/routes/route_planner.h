#pragma once

#include "harlune_model/routes/geo_point.h"
#include "harlune_model/routes/route_plan.h"
#include "harlune_model/routes/route_stop.h"

#include "platform/async/clock.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace harlune {

// Orders a driver's stops from an optional start: short in road distance, on time for stops with a due
// time (a minute late weighs as 0.2 road km), pinned stops at their positions, stops at one place driven
// one after another. Up to 7 free stops every order is tried; above that a greedy order is improved for at
// most 50 ms on the given clock; above 60 stops the rest are appended greedily. Every stop appears once.
RoutePlan planRoute(const std::optional<GeoPoint>& start, const QList<RouteStop>& stops, const QDateTime& now,
                    const platform::Clock& clock = platform::systemClock());

// Legs and arrivals for stops in the order given.
RoutePlan timeRoute(const std::optional<GeoPoint>& start, const QList<RouteStop>& stops,
                    const QDateTime& now);

// The search without grouping of stops at one place.
RoutePlan orderStops(const std::optional<GeoPoint>& start, const QList<RouteStop>& stops,
                     const QDateTime& now, const platform::Clock& clock = platform::systemClock());

// More than 60 stops: the first 60 by pin, due time and id are planned, the rest appended nearest first.
RoutePlan planLong(const std::optional<GeoPoint>& start, const QList<RouteStop>& stops, const QDateTime& now,
                   const platform::Clock& clock = platform::systemClock());

} // namespace harlune
