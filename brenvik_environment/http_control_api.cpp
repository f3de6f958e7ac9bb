/*
 * Sends one request per call through the shared client and answers the parsed JSON body. The base
 * URL and time-out are fixed at construction and apply to each call. Transport, status and body
 * are checked in that order, so a body is parsed only after a 2xx status.
 */
#include "brenvik_environment/http_control_api.h"

#include "brenvik_environment/api_exception.h"
#include "platform/async/timeout_error.h"
#include "platform/http/http_client.h"

namespace brenvik {

// The client is kept by reference, so it must outlive this object.
HttpControlApi::HttpControlApi(QUrl baseUrl, platform::http::HttpClient& client,
                               std::chrono::milliseconds timeout)
    : _baseUrl(std::move(baseUrl))
    , _client(client)
    , _timeout(timeout) {}

QCoro::Task<Json> HttpControlApi::getSignedOut(QString path) {
    QUrl url = _baseUrl;
    QString basePath = url.path();
    // Avoids a double slash: base path "/v1/" and path "/api/region" give "/v1/api/region". The
    // path must bring its own leading slash.
    if (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path);
    platform::http::ClientRequest request;
    request.url = url;
    request.setHeader("Accept", "application/json");
    request.timeout = _timeout;

    platform::http::ClientResponse response;
    try {
        response = co_await _client.send(request);
    } catch (const platform::TimeoutError&) {
        throw ApiException(QStringLiteral("The server took too long to answer."));
    } catch (const platform::http::ClientError&) {
        throw ApiException(QStringLiteral("Could not reach the server."));
    }
    if (response.status < 200 || response.status > 299)
        throw ApiException(QStringLiteral("The server refused the request (status %1).").arg(response.status),
                           response.status);
    const auto body = platform::parseJson(response.body);
    if (!body)
        throw ApiException(QStringLiteral("The server's answer could not be read."), response.status);
    co_return *body;
}

} // namespace brenvik
