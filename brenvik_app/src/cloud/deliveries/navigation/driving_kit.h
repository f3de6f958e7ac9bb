#pragma once

#include "brenvik_routing/src/routing_engine.h"

#include <memory>

namespace harlune::ui {
class Nominatim;
}
namespace platform::http {
class HttpClient;
}

namespace brenvik {

// The driving services the client shares for the whole run, made on first use and never disposed.
class DrivingKit {
public:
    static DrivingKit& instance();

    // The standard phone chain.
    const std::shared_ptr<RoutingEngine>& routing() const { return _routing; }
    // A Nominatim geocoder with a client of its own; nothing asks it yet.
    harlune::ui::Nominatim& nominatim() const;

private:
    DrivingKit();

    std::shared_ptr<RoutingEngine> _routing;
    std::shared_ptr<platform::http::HttpClient> _nominatimClient;
    std::shared_ptr<harlune::ui::Nominatim> _nominatim;
};

} // namespace brenvik
