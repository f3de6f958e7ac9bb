#pragma once

#include "brenvik_routing/src/routing_engine.h"

#include <QString>

#include <functional>
#include <memory>

namespace brenvik {

// The routing engine for the drivers' arrival times. Replaceable; the default hands out the one shared
// chain of the run (the public road router behind its cache, then the straight-line estimate), made on
// first use.
using PhoneRoutingFactory = std::function<std::shared_ptr<RoutingEngine>()>;
extern PhoneRoutingFactory makePhoneRouting;

// The engines of the phone's standard chain, each made once on first use and shared for the run.
struct PhoneRouting {
    // The road router (cached) first, then the straight line at 45 km/h with a detour factor of 1.3.
    static std::shared_ptr<RoutingEngine> standard();
    // The public Valhalla server behind a cache of 300 s and 50 answers.
    static std::shared_ptr<RoutingEngine> publicValhalla();

    // Deployment settings, read from the environment when the road router is made:
    // BRENVIK_VALHALLA_URL (the server's base address) and BRENVIK_SUPPORT_EMAIL (named in the user agent).
    static QString serverAddress();
    // "Brenvik Delivery (<support address>)".
    static QString userAgent();
};

// What makePhoneRouting hands out unless replaced: the routing of the single driving kit.
std::shared_ptr<RoutingEngine> defaultPhoneRouting();

} // namespace brenvik
