// The signed-in person: who they are, their businesses and their two-step settings.

#include "tools/standins/cloud/account_json.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

Response meAnswer(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    Json tenants = Json::array();
    bool ownsBusiness = false;
    for (const MembershipRecord& membership : state.memberships(caller.account.id)) {
        tenants.push_back(tenantJson(membership));
        ownsBusiness = ownsBusiness || membership.role == QLatin1String("owner");
    }
    Json answer = Json::object();
    answer["user"] = userJson(caller.account);
    answer["tenants"] = std::move(tenants);
    answer["invites"] = state.inviteCount(caller.account.email);
    answer["owns_business"] = ownsBusiness;
    return Response::json(answer);
}

Response meStepUpAnswer(CloudState& state, const Request& request) {
    return Response::json(stepUpJson(requireBearer(state, request).account));
}

} // namespace

void addMeRoutes(CloudRoutes& routes, CloudState& state) {
    CloudState* s = &state;
    routes.add("GET", QStringLiteral("/api/me"),
               [s](const Request& request) { return meAnswer(*s, request); });
    routes.add("GET", QStringLiteral("/api/me/stepup"),
               [s](const Request& request) { return meStepUpAnswer(*s, request); });
}

} // namespace cloud_standin
