#pragma once

#include "brenvik_app/src/maps/map_style.h"

#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace platform {
class ClockTimers;
}

namespace brenvik {

class Monitoring;

// The base map of every map view: the one style load of the process, shared by all its views, and the
// installation of the map hooks.
class BaseMap {
public:
    using Loader = std::function<QCoro::Task<MapStyle>()>;

    // The style address of the build: its style host, path "/styles/liberty".
    static QUrl styleAddress();

    // The shared load: started by the first request, kept while it succeeds, forgotten when it fails so
    // that the next request fetches again.
    static QCoro::Task<std::shared_ptr<const MapStyle>> style();

    // Makes every map draw the base map with its attribution strip, and keeps the renderer's cancelled
    // tile jobs out of `monitoring`'s reports.
    static void install(Monitoring& monitoring);

    // Replaces the load of styleAddress() (tests: a loopback address, a scripted load) and forgets the
    // stored load; an empty loader puts the build's back.
    static void setLoader(Loader loader);
    // The timers the views schedule their retries on (tests: over a manual clock); null puts back the
    // process's own, on the system clock.
    static void setRetryTimers(platform::ClockTimers* timers);
    static platform::ClockTimers& retryTimers();
};

} // namespace brenvik
