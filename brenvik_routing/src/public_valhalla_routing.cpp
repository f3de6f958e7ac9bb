/*
 * Turns a route request into one HTTP POST and its reply into an exact answer. The request must
 * first pass the stop check and the gap check, which share the time of the last accepted request.
 * Timeouts, client errors and statuses other than 200 all become RoutingUnavailable, which lets a
 * caller try another engine.
 */
#include "brenvik_routing/src/public_valhalla_routing.h"

#include "brenvik_routing/src/valhalla_answer.h"
#include "platform/async/timeout_error.h"
#include "platform/http/http_client.h"

#include <QUrl>

namespace brenvik {

namespace {

// Removes every trailing slash, so a base ending in "//" still gets a single one before "route".
QString valhallaRouteUrl(QString baseUrl) {
    while (baseUrl.endsWith(u'/'))
        baseUrl.chop(1);
    return baseUrl + QStringLiteral("/route");
}

} // namespace

PublicValhallaRouting::PublicValhallaRouting(QString userAgent, QString baseUrl,
                                             std::chrono::milliseconds timeout,
                                             std::chrono::milliseconds minGap, const platform::Clock& clock,
                                             std::shared_ptr<platform::http::HttpClient> client)
    : _userAgent(std::move(userAgent))
    , _routeUrl(valhallaRouteUrl(std::move(baseUrl)))
    , _timeout(timeout)
    , _minGap(minGap)
    , _clock(clock)
    , _client(client ? std::move(client) : std::make_shared<platform::http::HttpClient>()) {}

PublicValhallaRouting::~PublicValhallaRouting() = default;

QCoro::Task<RouteAnswer> PublicValhallaRouting::route(RouteStart start, std::vector<LatLng> stops, int) {
    // Checked ahead of the gap, so an empty list doesn't use up the turn of a real request.
    if (stops.empty())
        throw platform::UserError(QStringLiteral("No stops."));
    // Checked and set before the first wait, so a second request started meanwhile is refused at once.
    const auto now = _clock.steadyNow();
    // With a gap of 1000 ms and a request accepted at 0, one at 600 is refused and one at 1000
    // passes. A refusal leaves the stored time alone, so retrying early doesn't extend the wait.
    if (_lastRequestAt && now - *_lastRequestAt < _minGap)
        throw RoutingUnavailable(QStringLiteral("one request a second at most"));
    // Stays set even if the request fails later, so failures are spaced out as well.
    _lastRequestAt = now;

    platform::http::ClientRequest request;
    request.method = "POST";
    request.url = QUrl(_routeUrl);
    request.body = valhallaRequestBody(start, stops).toUtf8();
    request.setHeader("content-type", "application/json");
    request.setHeader("user-agent", _userAgent.toUtf8());
    request.timeout = _timeout;

    // The client is shared, so it outlives this request even if the engine goes first.
    const std::shared_ptr<platform::http::HttpClient> client = _client;
    // Copied for the same reason: the handler below runs after the wait and must not read a
    // member.
    const auto timeout = _timeout;
    platform::http::ClientResponse response;
    try {
        auto task = client->send(request);
        response = co_await std::move(task);
    } catch (const platform::TimeoutError&) {
        throw RoutingUnavailable(QStringLiteral("no answer in %1 ms").arg(timeout.count()));
    } catch (const platform::http::ClientError& error) {
        throw RoutingUnavailable(error.message());
    }
    if (response.status != 200)
        throw RoutingUnavailable(QStringLiteral("HTTP %1").arg(response.status));
    RouteAnswer answer;
    // Parsed outside the try block, so an exception from here reaches the caller unchanged.
    answer.routes = ValhallaAnswer::parse(QString::fromUtf8(response.body));
    answer.exact = true;
    co_return answer;
}

} // namespace brenvik
