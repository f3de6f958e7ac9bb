#pragma once

#include "brenvik_environment/region_service.h"
#include "brenvik_environment/server_region.h"

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace brenvik {

// Which outside services each region offers. uk offers all of them; ir offers what the last accepted
// answer of GET "/api/region" lists, and nothing before one (or while a reload is under way).
class ServerCapabilities {
public:
    // No region: every service.
    static bool has(std::optional<ServerRegion> region, RegionService service);
    // GET of a path below the API base without an access token, answering the JSON object of the answer;
    // throws on failure (the cloud client's getSignedOut).
    using SignedOutGet = std::function<QCoro::Task<Json>(QString path)>;
    // Reloads the ir services through `get`. Never fails; only the most recently started load may store its
    // answer.
    static QCoro::Task<void> load(SignedOutGet get);
    // Tests only: back to the start state.
    static void resetForTesting();
};

// Whether the current region (ir while none is set) offers a service.
bool regionHas(RegionService service);

} // namespace brenvik
