#pragma once

#include "platform/http/http_server.h"
#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"
#include "platform/http/server_limits.h"

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace harlune::testing::api_loopback {

// What a real client got back.
struct Answer {
    int status = 0;
    QByteArray body{};
    QList<QNetworkReply::RawHeaderPair> headers{};

    QByteArray header(const QByteArray& name) const {
        for (const auto& [key, value] : headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        return {};
    }
};

// One request through a real client, waiting for its answer (status 0 when none came); a body goes as
// JSON. Redirects are followed unless `followRedirects` is false, when they are the answer.
inline Answer sendRequest(const QUrl& url, const QByteArray& method,
                          const std::vector<std::pair<QByteArray, QByteArray>>& headers,
                          const QByteArray& body, QNetworkAccessManager* client = nullptr,
                          bool followRedirects = true) {
    QNetworkAccessManager own;
    QNetworkAccessManager& nam = client ? *client : own;
    QNetworkRequest request(url);
    if (!followRedirects)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply* reply = nam.sendCustomRequest(request, method, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished()) {
        EXPECT_TRUE(finished.wait(30'000))
            << "no answer to " << method.constData() << " " << url.toString().toStdString();
    }
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.headers = reply->rawHeaderPairs();
    reply->deleteLater();
    return answer;
}

// The product's HTTP server on 127.0.0.1 with every method of every path going to `handler`, and a real
// client that talks to it.
class ApiLoopback {
public:
    using Handler = std::function<QCoro::Task<platform::http::Response>(platform::http::Request)>;

    explicit ApiLoopback(Handler handler, platform::http::ServerLimits limits = {}) {
        platform::http::Router router;
        for (const char* method : {"GET", "POST", "PUT", "DELETE", "PATCH"})
            router.add(method, QStringLiteral("/{rest...}"), handler);
        _server = std::make_unique<platform::http::HttpServer>(std::move(router), limits);
        EXPECT_TRUE(_server->listen(QHostAddress::LocalHost, 0)) << _server->errorString().toStdString();
    }

    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(_server->port()) + path);
    }

    // Sends one request and waits for its answer (status 0 when none came).
    Answer send(const QByteArray& method, const QString& path,
                const std::vector<std::pair<QByteArray, QByteArray>>& headers = {},
                const QByteArray& body = {}, QNetworkAccessManager* client = nullptr) {
        return sendRequest(url(path), method, headers, body, client);
    }

private:
    std::unique_ptr<platform::http::HttpServer> _server;
};

} // namespace harlune::testing::api_loopback
