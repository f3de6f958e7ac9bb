#pragma once

#include "brenvik_routing/src/routing_engine.h"
#include "platform/core/user_error.h"

#include <deque>
#include <functional>
#include <vector>

namespace brenvik::testing {

struct RoutingCall {
    RouteStart start{};
    std::vector<LatLng> stops{};
    int alternatives = 0;
};

// Answers from a queue of outcomes (an answer or an exception) and keeps the requests it saw; with an
// empty queue it answers an exact one-leg route of 60 s per stop.
class ScriptedRouting final : public RoutingEngine {
public:
    QCoro::Task<RouteAnswer> route(RouteStart start, std::vector<LatLng> stops,
                                   int alternatives = 0) override {
        calls.push_back(RoutingCall{start, stops, alternatives});
        if (outcomes.empty())
            co_return exactAnswer(double(stops.size()) * 60);
        std::function<RouteAnswer()> next = std::move(outcomes.front());
        outcomes.pop_front();
        co_return next();
    }

    static RouteAnswer answerOf(double seconds, bool exact) {
        NavLeg leg;
        leg.seconds = seconds;
        NavRoute route;
        route.legs.push_back(leg);
        RouteAnswer answer;
        answer.routes.push_back(route);
        answer.exact = exact;
        return answer;
    }
    static RouteAnswer exactAnswer(double seconds) { return answerOf(seconds, true); }

    void answer(RouteAnswer routeAnswer) {
        outcomes.push_back([routeAnswer] { return routeAnswer; });
    }
    template <typename Error>
    void fail(Error error) {
        outcomes.push_back([error]() -> RouteAnswer { throw error; });
    }

    std::deque<std::function<RouteAnswer()>> outcomes;
    std::vector<RoutingCall> calls;
};

} // namespace brenvik::testing
