#include "brenvik_environment/http_control_api.h"

#include "brenvik_environment/api_exception.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace brenvik {

HttpControlApi::HttpControlApi(QUrl baseUrl, QNetworkAccessManager* network,
                               std::chrono::milliseconds timeout)
    : _baseUrl(std::move(baseUrl))
    , _network(network)
    , _timeout(timeout) {}

QCoro::Task<Json> HttpControlApi::getSignedOut(QString path) {
    if (!_network)
        throw ApiException(QStringLiteral("No network connection is available."));
    QUrl url = _baseUrl;
    QString basePath = url.path();
    if (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path);
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setTransferTimeout(static_cast<int>(_timeout.count()));
    std::unique_ptr<QNetworkReply> reply(_network->get(request));
    co_await qCoro(reply.get()).waitForFinished();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::OperationCanceledError ||
        reply->error() == QNetworkReply::TimeoutError)
        throw ApiException(QStringLiteral("The server took too long to answer."), status);
    if (status == 0)
        throw ApiException(QStringLiteral("Could not reach the server."));
    if (status < 200 || status > 299)
        throw ApiException(QStringLiteral("The server refused the request (status %1).").arg(status), status);
    const auto body = platform::parseJson(reply->readAll());
    if (!body)
        throw ApiException(QStringLiteral("The server's answer could not be read."), status);
    co_return *body;
}

} // namespace brenvik
