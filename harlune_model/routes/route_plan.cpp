/*
 * Lists the ids of a plan's stops in driving order, repeats included.
 */
#include "harlune_model/routes/route_plan.h"

namespace harlune {

QStringList RoutePlan::ids() const {
    QStringList out;
    out.reserve(stops.size());
    for (const PlannedStop& planned : stops)
        out << planned.stop.id;
    return out;
}

} // namespace harlune
