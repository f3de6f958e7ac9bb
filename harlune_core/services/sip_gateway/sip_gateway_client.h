#pragma once

#include "harlune_core/services/sip_gateway/gateway_account.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>

namespace platform {
class CancelSource;
}
namespace platform::http {
class HttpClient;
struct ClientResponse;
} // namespace platform::http

namespace harlune {

class SipLine;

// How long each kind of control request may take.
struct SipGatewayTimeouts {
    std::chrono::milliseconds health{2'000};
    std::chrono::milliseconds request{10'000};
    // A sign-in test waits for the provider's answer.
    std::chrono::milliseconds signInTest{40'000};
};

// The control API of one run of the local SIP gateway, on 127.0.0.1 behind a bearer token. Made at each
// gateway start with that run's port and token; closed when the gateway stops. Requests fail with
// SipGatewayError when the gateway refuses, and with the connection failure or the time-out otherwise.
// The client must outlive the calls it started.
class SipGatewayClient {
public:
    SipGatewayClient(QString baseUrl, QString token, SipGatewayTimeouts timeouts = {});
    ~SipGatewayClient();
    SipGatewayClient(const SipGatewayClient&) = delete;
    SipGatewayClient& operator=(const SipGatewayClient&) = delete;

    const QString& baseUrl() const { return _baseUrl; }

    // True when the gateway answers its health check with 200 in time; false on anything else.
    [[nodiscard]] QCoro::Task<bool> healthy();
    [[nodiscard]] QCoro::Task<QList<GatewayAccount>> accounts();
    // Creates or replaces an account; returns it as the gateway stored it.
    [[nodiscard]] QCoro::Task<GatewayAccount> putAccount(QString id, Json settings);
    // False when there was no such account, true when it was removed.
    [[nodiscard]] QCoro::Task<bool> deleteAccount(QString id);
    // Asks the gateway to sign the account in once.
    [[nodiscard]] QCoro::Task<SignInTest> testAccount(QString id);
    // Tries a line's details under a fresh account id, as an account that takes no calls, and removes
    // that account again. A refusal to store it is the test's negative result.
    [[nodiscard]] QCoro::Task<SignInTest> testLine(SipLine line, QString id);

    // Ends the requests under way (they fail as cancelled) and refuses new ones.
    void close();
    bool isClosed() const { return _closed; }

    // Reads an answer of the control API: the body as a JSON object (anything else counts as an empty
    // one) for a status below 300, else SipGatewayError with the object's "error" or the status.
    static Json decode(int status, const QByteArray& body);

private:
    [[nodiscard]] QCoro::Task<platform::http::ClientResponse>
    exchange(QByteArray method, QString path, QByteArray body, std::chrono::milliseconds timeout);
    [[nodiscard]] QCoro::Task<Json> call(QByteArray method, QString path, QByteArray body,
                                         std::chrono::milliseconds timeout);
    // Removes a temporary test account; it is only tidying, so its failures do not count.
    [[nodiscard]] QCoro::Task<void> dropTestAccount(QString id);

    QString _baseUrl;
    QString _token;
    SipGatewayTimeouts _timeouts{};
    std::unique_ptr<platform::http::HttpClient> _client;
    std::unique_ptr<platform::CancelSource> _cancel;
    bool _closed = false;
};

} // namespace harlune
