/*
 * Tries the engines one at a time, awaiting each before asking the next, and remembers the latest
 * refusal in case the list runs out.
 */
#include "brenvik_routing/src/first_answer_routing.h"

#include <optional>

namespace brenvik {

FirstAnswerRouting::FirstAnswerRouting(std::vector<std::shared_ptr<RoutingEngine>> engines)
    : _engines(std::move(engines)) {}

QCoro::Task<RouteAnswer> FirstAnswerRouting::route(RouteStart start, std::vector<LatLng> stops,
                                                   int alternatives) {
    std::optional<RoutingUnavailable> lastUnavailable;
    for (const std::shared_ptr<RoutingEngine>& engine : _engines) {
        try {
            // The stops are passed on without a move, because the next engine may need them too.
            auto task = engine->route(start, stops, alternatives);
            RouteAnswer answer = co_await std::move(task);
            co_return answer;
        } catch (const RoutingUnavailable& unavailable) {
            // Copied out of the handler so it can be thrown after the loop.
            lastUnavailable = unavailable;
        }
    }
    if (lastUnavailable)
        throw *lastUnavailable;
    throw RoutingUnavailable(QStringLiteral("no routing engine"));
}

} // namespace brenvik
