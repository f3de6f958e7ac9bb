#pragma once

#include "brenvik_routing/src/routing_engine.h"

#include <memory>
#include <vector>

namespace brenvik {

// Asks its engines in order and returns the first answer. An engine that cannot answer now
// (RoutingUnavailable) hands the request on to the next; any other failure ends the walk at once.
class FirstAnswerRouting final : public RoutingEngine {
public:
    explicit FirstAnswerRouting(std::vector<std::shared_ptr<RoutingEngine>> engines);

    // Throws the last engine's RoutingUnavailable when none answers, "no routing engine" when there are none.
    QCoro::Task<RouteAnswer> route(RouteStart start, std::vector<LatLng> stops,
                                   int alternatives = 0) override;

    const std::vector<std::shared_ptr<RoutingEngine>>& engines() const { return _engines; }

private:
    // Fixed at construction, so no request can see the list change under it.
    const std::vector<std::shared_ptr<RoutingEngine>> _engines;
};

} // namespace brenvik
