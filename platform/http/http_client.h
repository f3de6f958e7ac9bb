#pragma once

#include "platform/http/client_error.h"
#include "platform/http/client_request.h"
#include "platform/http/client_stream.h"

#include <QCoroTask>

#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform::http {

// HTTP requests through QNetworkAccessManager (TLS, proxies, HTTP/2 by Qt) as coroutines, each with a
// time-out (platform::TimeoutError) and optional cancellation (platform::CancelledError). The client
// must outlive the calls it started.
//
//     HttpClient client;
//     ClientRequest request;
//     request.method = "POST";
//     request.url = QUrl("https://api.example.com/v1/things");
//     request.body = QByteArray::fromStdString(dumpJson(payload));
//     request.timeout = std::chrono::seconds(20);
//     Json answer = co_await client.sendJson(request);
class HttpClient {
public:
    // Uses `manager` when given (not owned), otherwise a NetworkAccess of its own. Request bodies follow the
    // same rules on either (see NetworkAccess).
    explicit HttpClient(QNetworkAccessManager* manager = nullptr);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Any status is returned; ClientError only when no whole answer came (its kind() tells why), or the body
    // grew past request.maxBodyBytes (ClientFailure::tooLarge).
    [[nodiscard]] QCoro::Task<ClientResponse> send(ClientRequest request);
    // Sends JSON (Content-Type set when the body is not empty) and returns the JSON answer; HttpStatusError
    // for a status outside 200-299, ClientError when the answer is not JSON. An empty answer gives null.
    [[nodiscard]] QCoro::Task<Json> sendJson(ClientRequest request);
    // Returns as soon as the response header is there; the body is then read from the stream, each read
    // waiting at most `idleTimeout`. HttpStatusError (with the error body) for a status outside 200-299.
    [[nodiscard]] QCoro::Task<std::unique_ptr<ClientStream>>
    openStream(ClientRequest request, std::chrono::milliseconds idleTimeout = std::chrono::seconds(60));

    QNetworkAccessManager* manager() const { return _manager; }
    // Expires when the client goes: a caller that sends again later (a resend after a pause) checks it
    // instead of reaching a client that no longer exists.
    std::weak_ptr<const void> lifetime() const { return _lifetime; }

private:
    QNetworkReply* start(const ClientRequest& request);
    // One exchange: the answer as it came, a redirect included.
    QCoro::Task<ClientResponse> sendExchange(ClientRequest request);

    std::unique_ptr<QNetworkAccessManager> _owned;
    QNetworkAccessManager* _manager = nullptr;
    std::shared_ptr<const void> _lifetime = std::make_shared<int>(0);
};

} // namespace platform::http
