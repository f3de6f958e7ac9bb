// The business addresses the cloud knows at a postcode: GET "/api/lookup/business-addresses?postcode=",
// signed in. A postcode answers only what the control route "/_standin/business-addresses" laid for it
// ({"postcode", "answer"}; an answer of null takes it back), any object at all so that tests can lay odd
// ones; every other postcode is 404, as the cloud answers where it has no list. Kept in the process's memory.

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

#include <QHash>
#include <QRegularExpression>

namespace cloud_standin {

using platform::http::Request;
using platform::http::Response;

namespace {
// Named apart: the stand-in's files share translation units.
namespace business_address_routes {

using platform::http::Request;
using platform::http::Response;

// Postcodes are laid and asked for in any spelling: "sw1a1aa" finds what "SW1A 1AA" laid.
QString postcodeKey(const QString& postcode) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return QString(postcode).remove(space).toUpper();
}

QHash<QString, Json>& laid() {
    static QHash<QString, Json> answers;
    return answers;
}

Response lookup(CloudState& state, const Request& request) {
    requireBearer(state, request);
    const QString key = postcodeKey(request.queryValue(QStringLiteral("postcode")));
    if (key.isEmpty())
        throw badRequest(QStringLiteral("Give a postcode."), "postcode");
    const auto found = laid().constFind(key);
    if (found == laid().constEnd())
        throw CloudError(404, QStringLiteral("not_found"),
                         QStringLiteral("No business addresses are known at that postcode."));
    return Response::json(*found);
}

Response lay(const Request& request) {
    const Json body = bodyObject(request);
    const QString key = postcodeKey(requiredText(body, "postcode"));
    if (key.isEmpty())
        throw badRequest(QStringLiteral("Give a postcode."), "postcode");
    const Json answer = body.value("answer", Json());
    if (!answer.is_null() && !answer.is_object())
        throw badRequest(QStringLiteral("An answer is a JSON object."), "answer");
    if (answer.is_null())
        laid().remove(key);
    else
        laid().insert(key, answer);
    return Response::json(Json{{"postcode", key.toStdString()}, {"laid", !answer.is_null()}});
}

QCoro::Task<Response> layRoute(Request request) {
    Response answer = [&] {
        try {
            return lay(request);
        } catch (const CloudError& error) {
            return standinError(error.status(), error.code(), error.message());
        }
    }();
    co_return answer;
}

} // namespace business_address_routes
} // namespace

void addBusinessAddressRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/lookup/business-addresses", business_address_routes::lookup);
}

void addBusinessAddressControlRoute(platform::http::Router& router) {
    router.post(QStringLiteral("/_standin/business-addresses"),
                [](Request request) { return business_address_routes::layRoute(std::move(request)); });
}

} // namespace cloud_standin
