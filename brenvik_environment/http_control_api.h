#pragma once

#include "brenvik_environment/control_api.h"

#include <QUrl>

#include <chrono>

namespace platform::http {
class HttpClient;
}

namespace brenvik {

// ControlApi over the shared HTTP client. Every request has a time-out; answers outside 2xx, bodies that
// are not JSON and transport errors raise ApiException.
class HttpControlApi : public ControlApi {
public:
    HttpControlApi(QUrl baseUrl, platform::http::HttpClient& client,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20));

    QCoro::Task<Json> getSignedOut(QString path) override;

private:
    QUrl _baseUrl;
    platform::http::HttpClient& _client;
    std::chrono::milliseconds _timeout{0};
};

} // namespace brenvik
