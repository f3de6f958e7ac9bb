#pragma once

#include <chrono>

namespace harlune {

// The planner's fixed settings.
struct RouteSettings {
    double speedKmh = 25.0;
    // Road kilometres per straight-line kilometre.
    double roadFactor = 1.3;
    // Cost of one minute of lateness, in road kilometres.
    double lateWeight = 0.2;
    double stopMinutes = 0.0;
    // Largest number of free stops ordered by trying every order.
    int exactUpTo = 7;
    // Largest number of stops ordered by the search; the rest are added greedily.
    int searchUpTo = 60;
    // Time allowed for improving a heuristic order.
    std::chrono::milliseconds budget{50};
};

} // namespace harlune
