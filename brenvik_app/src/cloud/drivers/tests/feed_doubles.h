#pragma once

// Doubles of the drivers feed's sources: a drivers api and a routing engine whose answers the test gives,
// either of which can hold its calls until the test lets them go.

#include "brenvik_app/src/cloud/deliveries/drivers_api.h"
#include "brenvik_routing/src/routing_engine.h"
#include "platform/core/notifier.h"

#include <QCoroSignal>

#include <deque>
#include <stdexcept>
#include <variant>
#include <vector>

namespace brenvik::drivers_testing {

// Holds calls while `held`; release() lets every waiting call go on.
struct FeedGate {
    bool held = false;
    int waiting = 0;
    platform::Notifier opened{};

    QCoro::Task<void> pass() {
        if (!held)
            co_return;
        ++waiting;
        co_await qCoro(&opened, &platform::Notifier::changed);
        --waiting;
    }
    void release() {
        held = false;
        opened.notifyListeners();
    }
};

class FeedDriversApi : public DriversApi {
public:
    // A list, or the text of a runtime_error the call fails with; the last one answers again and again.
    using Answer = std::variant<std::vector<OnDutyDriver>, QString>;
    std::deque<Answer> answers{};
    int calls = 0;
    FeedGate gate{};

    QCoro::Task<std::vector<OnDutyDriver>> onDuty() override {
        ++calls;
        Answer answer = answers.empty() ? Answer(std::vector<OnDutyDriver>{}) : answers.front();
        if (answers.size() > 1)
            answers.pop_front();
        auto passing = gate.pass();
        co_await std::move(passing);
        if (const QString* failure = std::get_if<QString>(&answer))
            throw std::runtime_error(failure->toStdString());
        co_return std::get<std::vector<OnDutyDriver>>(answer);
    }
};

class ScriptedRouting : public RoutingEngine {
public:
    struct Asked {
        LatLng start{};
        std::vector<LatLng> stops{};
    };
    // Answered in turn; with none left every route is unavailable.
    std::deque<std::variant<RouteAnswer, QString>> answers{};
    std::vector<Asked> asked{};

    QCoro::Task<RouteAnswer> route(RouteStart start, std::vector<LatLng> stops, int) override {
        asked.push_back({start.position, stops});
        if (answers.empty())
            throw RoutingUnavailable(QStringLiteral("no answer scripted"));
        auto answer = answers.front();
        answers.pop_front();
        if (const QString* failure = std::get_if<QString>(&answer))
            throw RoutingUnavailable(*failure);
        co_return std::get<RouteAnswer>(answer);
    }
};

// An answer with one leg of each duration, in seconds.
inline RouteAnswer routeOf(std::vector<double> legs, bool exact = true) {
    NavRoute route;
    for (const double seconds : legs)
        route.legs.push_back(NavLeg{seconds, {}, 0, {}});
    return RouteAnswer{{route}, exact};
}

} // namespace brenvik::drivers_testing
