#pragma once

#include "harlune_core/services/phone/twilio_hosts.h"
#include "platform/http/form_encode.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace platform::http {
class HttpClient;
}

namespace harlune {

// The value of the "Authorization" field for Twilio: Basic with the API key's SID when the line has one
// (else the account SID) and the line's "token".
QByteArray twilioAuth(const Json& settings);

// Prepares a Twilio account through its REST and trunking APIs: the Elastic SIP trunk that outbound calls
// use, and the number's voice URL that sends calls to this computer's registration bridge (and back).
// Every operation takes the line's settings and returns the settings to store. Refusals are PhoneError;
// an answer that is not JSON throws the HTTP client's ClientError.
class TwilioSetup {
public:
    explicit TwilioSetup(platform::http::HttpClient& client);

    void setHosts(TwilioHosts hosts) { _hosts = std::move(hosts); }
    const TwilioHosts& hosts() const { return _hosts; }
    // How long one request may take in all.
    void setTimeout(std::chrono::milliseconds timeout) { _timeout = timeout; }

    // One request with the line's credentials (a form body when `form` is given); the answer's object.
    [[nodiscard]] QCoro::Task<Json> request(Json settings, QByteArray method, QUrl url,
                                            std::optional<platform::http::FormFields> form = std::nullopt);
    // None when the line has its trunk domain and SIP password already.
    [[nodiscard]] QCoro::Task<std::optional<Json>> ensureTrunk(Json settings);
    [[nodiscard]] QCoro::Task<Json> claimNumber(Json settings);
    [[nodiscard]] QCoro::Task<Json> releaseNumber(Json settings);

    // URLs of the REST API under the line's account, and of the trunking API. `path` is already encoded.
    QUrl accountUrl(const Json& settings, const QByteArray& path) const;
    QUrl trunkingUrl(const QByteArray& path) const;

private:
    // The first entry of the list `key` that `match` accepts, following the answers' next pages (on the
    // same host, a bounded number of them).
    QCoro::Task<std::optional<Json>> findInList(Json settings, QUrl url, std::string key,
                                                std::function<bool(const Json&)> match);

    platform::http::HttpClient& _client;
    TwilioHosts _hosts;
    std::chrono::milliseconds _timeout{30'000};
};

} // namespace harlune
