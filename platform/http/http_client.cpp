#include "platform/http/http_client.h"

#include "platform/async/timeout_error.h"
#include "platform/http/reply_watch.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace platform::http {

namespace {

// Fields that carry a secret of the caller's; such requests never follow a redirect elsewhere.
bool isCredentialField(const QByteArray& name) {
    static const char* const names[] = {"authorization", "proxy-authorization", "cookie",      "x-api-key",
                                        "api-key",       "x-goog-api-key",      "x-auth-token"};
    for (const char* known : names) {
        if (name.compare(known, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == u"https" ? 443 : 80) == b.port(b.scheme() == u"https" ? 443 : 80);
}

QString peerName(const QUrl& url) {
    return url.host().isEmpty() ? QStringLiteral("The server")
                                : QStringLiteral("The server at %1").arg(url.host());
}

} // namespace

void ClientRequest::setHeader(const QByteArray& name, const QByteArray& value) {
    headers.removeIf([&](const auto& field) { return field.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({name, value});
}

bool ClientRequest::hasHeader(const QByteArray& name) const {
    for (const auto& field : headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool ClientRequest::credentials() const {
    if (carriesCredentials)
        return *carriesCredentials;
    if (!url.userInfo().isEmpty())
        return true;
    for (const auto& field : headers) {
        if (isCredentialField(field.first))
            return true;
    }
    return false;
}

QByteArray ClientResponse::header(const QByteArray& name) const {
    for (const auto& field : headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return field.second;
    }
    return {};
}

Json ClientResponse::json() const {
    if (body.trimmed().isEmpty())
        return Json();
    std::optional<Json> value = parseJson(body);
    if (!value)
        throw ClientError(QStringLiteral("%1 sent an answer that is not valid JSON.").arg(peerName(url)));
    return std::move(*value);
}

namespace detail {

void ReplyWatch::throwIfFailed(QNetworkReply* reply) const {
    switch (abort) {
    case Abort::Timeout:
        throw TimeoutError(peer, timeout);
    case Abort::Cancelled:
        throw CancelledError();
    case Abort::Redirect:
        throw ClientError(
            QStringLiteral("%1 redirected a request with credentials to %2; it was not followed.")
                .arg(peer,
                     refusedRedirect.host().isEmpty() ? refusedRedirect.toString() : refusedRedirect.host()));
    case Abort::None:
        break;
    }
    if (reply->error() != QNetworkReply::NoError &&
        !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        throw ClientError(QStringLiteral("%1 could not be reached: %2").arg(peer, reply->errorString()));
    }
    // Qt hands over what arrived with the status even when the connection broke before the answer's end;
    // that is a cut-off answer, never a complete one.
    if (reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied) {
        throw ClientError(QStringLiteral("%1 stopped sending in the middle of the answer: %2")
                              .arg(peer, reply->errorString()));
    }
}

std::shared_ptr<ReplyWatch> watchReply(QNetworkReply* reply, const ClientRequest& request) {
    auto watch = std::make_shared<ReplyWatch>();
    watch->peer = peerName(request.url);
    watch->timeout = request.timeout;
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, watch] {
        if (reply->isFinished())
            return;
        watch->abort = ReplyWatch::Abort::Timeout;
        reply->abort();
    });
    timer->start(request.timeout);
    watch->timer = timer;
    if (request.cancel) {
        QObject::connect(request.cancel, &CancelSource::cancelled, reply, [reply, watch] {
            if (reply->isFinished())
                return;
            watch->abort = ReplyWatch::Abort::Cancelled;
            reply->abort();
        });
    }
    if (request.credentials()) {
        const QUrl origin = request.url;
        QObject::connect(reply, &QNetworkReply::redirected, reply,
                         [reply, watch, origin](const QUrl& target) {
                             if (sameOrigin(origin, target)) {
                                 emit reply->redirectAllowed();
                                 return;
                             }
                             watch->abort = ReplyWatch::Abort::Redirect;
                             watch->refusedRedirect = target;
                             reply->abort();
                         });
    }
    return watch;
}

HeaderList replyHeaders(const QNetworkReply* reply) {
    HeaderList headers;
    for (const auto& pair : reply->rawHeaderPairs())
        headers.append({pair.first, pair.second});
    return headers;
}

} // namespace detail

HttpClient::HttpClient(QNetworkAccessManager* manager)
    : _manager(manager) {
    if (!_manager) {
        _owned = std::make_unique<QNetworkAccessManager>();
        _manager = _owned.get();
    }
}

HttpClient::~HttpClient() = default;

QNetworkReply* HttpClient::start(const ClientRequest& request) {
    QNetworkRequest networkRequest(request.url);
    for (const auto& field : request.headers)
        networkRequest.setRawHeader(field.first, field.second);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                request.credentials() ? QNetworkRequest::UserVerifiedRedirectPolicy
                                                      : QNetworkRequest::NoLessSafeRedirectPolicy);
    if (request.body.isEmpty() &&
        (request.method == "GET" || request.method == "HEAD" || request.method == "DELETE"))
        return _manager->sendCustomRequest(networkRequest, request.method);
    return _manager->sendCustomRequest(networkRequest, request.method, request.body);
}

QCoro::Task<ClientResponse> HttpClient::send(ClientRequest request) {
    if (request.cancel && request.cancel->isCancelled())
        throw CancelledError();
    std::unique_ptr<QNetworkReply> reply(start(request));
    const std::shared_ptr<detail::ReplyWatch> watch = detail::watchReply(reply.get(), request);
    if (!reply->isFinished())
        co_await qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(-1));
    watch->throwIfFailed(reply.get());
    ClientResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.headers = detail::replyHeaders(reply.get());
    response.body = reply->readAll();
    response.url = reply->url();
    co_return response;
}

QCoro::Task<Json> HttpClient::sendJson(ClientRequest request) {
    if (!request.hasHeader("Accept"))
        request.setHeader("Accept", "application/json");
    if (!request.body.isEmpty() && !request.hasHeader("Content-Type"))
        request.setHeader("Content-Type", "application/json");
    ClientResponse response = co_await send(std::move(request));
    if (response.status < 200 || response.status > 299)
        throw HttpStatusError(response.status, response.body, response.headers);
    co_return response.json();
}

QCoro::Task<std::unique_ptr<ClientStream>> HttpClient::openStream(ClientRequest request,
                                                                  std::chrono::milliseconds idleTimeout) {
    if (request.cancel && request.cancel->isCancelled())
        throw CancelledError();
    QNetworkReply* reply = start(request);
    std::shared_ptr<detail::ReplyWatch> watch = detail::watchReply(reply, request);
    std::unique_ptr<ClientStream> stream(new ClientStream(reply, watch, idleTimeout));
    // The header has arrived once metaDataChanged fired or the reply ended.
    while (!reply->isFinished() && !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        co_await stream->_wakeup.wait();
    // A body cut off after the head is the stream's to report, once what did arrive has been read: a short
    // answer and its close can both be in before this runs.
    const bool headArrived = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (!headArrived || watch->abort != detail::ReplyWatch::Abort::None)
        watch->throwIfFailed(reply);
    if (watch->timer)
        watch->timer->stop();
    stream->_status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    stream->_headers = detail::replyHeaders(reply);
    if (stream->_status < 200 || stream->_status > 299) {
        // The error body is small in practice; give it a short while.
        QByteArray body;
        while (body.size() < 1024 * 1024 && co_await stream->receive(body)) {
        }
        throw HttpStatusError(stream->_status, body, stream->_headers);
    }
    co_return stream;
}

} // namespace platform::http
