#pragma once

#include "harlune_model/routes/route_stop.h"

#include <QDateTime>

namespace harlune {

// A stop in driving order with its leg and estimated arrival.
struct PlannedStop {
    RouteStop stop;
    // Road kilometres from the previous point; 0 for the first stop when there is no start.
    double km = 0.0;
    QDateTime eta;
};

} // namespace harlune
