/*
 * Looks up the handler registered for a path and runs it, and gives handlers shared helpers for
 * reading and writing JSON. The reading helper throws on a bad body, so its callers can go
 * straight to the values.
 */
#include "harlune_engine/local_api/engine_routes.h"

#include "platform/http/http_error.h"

namespace harlune {

using platform::http::Request;
using platform::http::Response;

void EngineRoutes::add(const QString& path, Handler handler) {
    _routes[path] = std::move(handler);
}

QCoro::Task<Response> EngineRoutes::handle(Request request, QString path) const {
    const auto route = _routes.find(path);
    if (route == _routes.end())
        co_return json(Json{{"error", "not found"}}, 404);
    // A copy: the table may change while the handler runs.
    Handler run = route->second;
    // Awaited here so that the copy outlives the handler: a lambda coroutine reads its captures
    // from it even after a suspension.
    co_return co_await run(std::move(request));
}

Response EngineRoutes::json(const Json& body, int status) {
    Response response = Response::json(body, status);
    response.setHeader("Content-Type", "application/json; charset=utf-8");
    return response;
}

Json EngineRoutes::bodyObject(const Request& request) {
    std::optional<Json> body = platform::parseJson(request.body());
    if (!body)
        throw platform::http::HttpError(400, QStringLiteral("The request body is not valid JSON."));
    // Valid JSON such as [1] is refused too, because handlers look values up by key.
    if (!body->is_object())
        throw platform::http::HttpError(400, QStringLiteral("The request body must be a JSON object."));
    return std::move(*body);
}

} // namespace harlune
