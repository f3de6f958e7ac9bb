#pragma once

#include "brenvik_environment/control_api.h"

#include <QPointer>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;

namespace brenvik {

// ControlApi over QNetworkAccessManager. Every request has a time-out; answers outside 2xx, bodies that
// are not JSON and transport errors raise ApiException.
class HttpControlApi : public ControlApi {
public:
    HttpControlApi(QUrl baseUrl, QNetworkAccessManager* network,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20));

    QCoro::Task<Json> getSignedOut(QString path) override;

private:
    QUrl _baseUrl;
    QPointer<QNetworkAccessManager> _network;
    std::chrono::milliseconds _timeout{0};
};

} // namespace brenvik
