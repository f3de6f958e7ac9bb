#include "tools/standins/cloud/standin_router.h"

#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/routes/routes.h"

namespace cloud_standin {

platform::http::Router standinRouter(CloudState& state, StandinGate& gate) {
    platform::http::Router router;
    gate.addControlRoutes(router);
    // Before the catch-all: an upgrade is told apart from a plain request only after its route matched.
    addRpcRoutes(router, state);
    CloudRoutes routes(router, gate);
    addAuthRoutes(routes, state);
    addMeRoutes(routes, state);
    routes.finish();
    return router;
}

} // namespace cloud_standin
