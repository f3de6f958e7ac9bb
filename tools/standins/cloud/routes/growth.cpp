// A business's growth campaigns and the growth events the apps report.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include "platform/http/request.h"
#include "platform/http/response.h"

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// An event larger than this is no click report.
constexpr qsizetype kLargestEvent = 16 * 1024;

Response campaigns(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    Json list = Json::array();
    for (const QVariantList& row : state.file().rows(
             "SELECT body FROM campaigns WHERE business = ? ORDER BY id", {member.business().id}))
        list.push_back(platform::parseJson(row[0].toString()).value_or(Json()));
    return Response::json(Json{{"campaigns", std::move(list)}});
}

// Link clicks come from people who may not be signed in: no bearer is asked for.
Response growthEvent(CloudState& state, const Request& request) {
    if (request.body().trimmed().isEmpty())
        throw badRequest(QStringLiteral("The request body must be a JSON object."));
    if (request.body().size() > kLargestEvent)
        throw badRequest(QStringLiteral("The event is too large."));
    const Json event = bodyObject(request);
    state.file().run("INSERT INTO growth_events (body, at_ms) VALUES (?, ?)",
                     {platform::dumpJsonQ(event), state.nowMs()});
    return Response::json(Json{{"ok", true}});
}

} // namespace

void addGrowthRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/growth/campaigns", campaigns);
    addStateRoute(routes, state, "POST", "/api/market/growth/events", growthEvent);
}

} // namespace cloud_standin
