/*
 * Gathers the points a camera fit should frame, dropping invalid ones, since mapFitCamera requires
 * valid points.
 */
#include "brenvik_app/src/cloud/deliveries/delivery_map_inputs.h"

namespace brenvik {

std::vector<Geo> deliveryMapFitPoints(const std::vector<Geo>& drivers, const std::optional<Geo>& base,
                                      const std::vector<Geo>& deliveries) {
    std::vector<Geo> points;
    if (base && base->isValid())
        points.push_back(*base);
    for (const auto* list : {&deliveries, &drivers}) {
        for (const Geo& point : *list) {
            if (point.isValid())
                points.push_back(point);
        }
    }
    // Empty when nothing was valid; mapFitCamera must not be given that.
    return points;
}

} // namespace brenvik
