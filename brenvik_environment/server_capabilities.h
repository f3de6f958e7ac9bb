#pragma once

#include "brenvik_environment/region_service.h"
#include "brenvik_environment/server_region.h"

#include <QCoroTask>

#include <optional>

namespace brenvik {

class ControlApi;

// Which outside services each region offers. uk offers all of them; ir offers what the last accepted
// answer of GET "/api/region" lists, and nothing before one (or while a reload is under way).
class ServerCapabilities {
public:
    // No region: every service.
    static bool has(std::optional<ServerRegion> region, RegionService service);
    // Reloads the ir services. Never fails; only the most recently started load may store its answer.
    // The api must outlive the returned task.
    static QCoro::Task<void> load(ControlApi& api);
    // Tests only: back to the start state.
    static void resetForTesting();
};

// Whether the current region (ir while none is set) offers a service.
bool regionHas(RegionService service);

} // namespace brenvik
