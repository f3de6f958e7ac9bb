// What the cloud app's frame reads besides the session: a business's call credit and the help for
// connecting outside AI assistants.

#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/routes/connectors.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// Every business has an answering line with an hour of metered call credit; tests that need a stopped
// line or little credit answer the route through a fault.
Response tenantCallCredit(CloudState& state, const Request& request) {
    (void)requireMember(state, request);
    return Response::json(Json{{"metered", true}, {"line", true}, {"seconds", 3600}, {"stopped", nullptr}});
}

// The connector is not listed in the assistants' directories yet; one short video per kind of device;
// then the person's own connections.
Response meConnectors(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    Json answer{{"listed", false},
                {"videos", Json{{"phone", "https://videos.brenvik.test/connect-phone.mp4"},
                                {"desktop", "https://videos.brenvik.test/connect-desktop.mp4"}}}};
    answer.update(connectorConnectionsAnswer(state, caller.account.id));
    return Response::json(std::move(answer));
}

} // namespace

void addFrameRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/call-credit", tenantCallCredit);
    addStateRoute(routes, state, "GET", "/api/me/connectors", meConnectors);
}

} // namespace cloud_standin
