#include "platform/http/http_client.h"

#include "platform/async/timeout_error.h"
#include "platform/async/wakeup.h"
#include "platform/http/network_access.h"
#include "platform/http/redirect_policy.h"
#include "platform/http/reply_watch.h"
#include "platform/http/upload_body.h"

#include <QBuffer>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <limits>
#include <optional>

namespace platform::http {

namespace {

QString peerName(const QUrl& url) {
    return url.host().isEmpty() ? QStringLiteral("The server")
                                : QStringLiteral("The server at %1").arg(url.host());
}

// Qt's error texts may quote the whole address; a query string or user info there can carry a secret.
QString withoutAddress(QString text, const QUrl& url) {
    if (url.isEmpty())
        return text;
    const QString origin =
        url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
            .toString();
    for (const QString& form :
         {url.toString(), url.toDisplayString(), QString::fromLatin1(url.toEncoded())}) {
        if (!form.isEmpty())
            text.replace(form, origin);
    }
    return text;
}

// The length the answer announced for the body that will be read, if it did: not for HEAD, bodiless
// statuses, or a compressed body (Qt unpacks it, so the announced length is not the length read).
std::optional<qint64> announcedBodyLength(const QNetworkReply* reply) {
    const bool head =
        reply->operation() == QNetworkAccessManager::HeadOperation ||
        reply->request().attribute(QNetworkRequest::CustomVerbAttribute).toByteArray() == "HEAD";
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (head || status < 200 || status == 204 || status == 304)
        return std::nullopt;
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed();
    if (!encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    bool announced = false;
    const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&announced);
    if (!announced || length < 0)
        return std::nullopt;
    return length;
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
        if (detail::isCredentialField(field.first))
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
        throw ClientError(QStringLiteral("%1 sent an answer that is not valid JSON.").arg(peerName(url)),
                          ClientFailure::unreadable);
    return std::move(*value);
}

namespace detail {

ClientFailure failureOf(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return ClientFailure::refused;
    case QNetworkReply::RemoteHostClosedError:
    // The connection dropped before the answer and a send-once body kept Qt from sending it again.
    case QNetworkReply::ContentReSendError:
        return ClientFailure::closed;
    case QNetworkReply::HostNotFoundError:
        return ClientFailure::hostNotFound;
    case QNetworkReply::SslHandshakeFailedError:
        return ClientFailure::tls;
    default:
        return ClientFailure::other;
    }
}

void ReplyWatch::throwIfFailed(QNetworkReply* reply) const {
    switch (abort) {
    case Abort::Timeout:
        throw TimeoutError(peer, timeout);
    case Abort::Cancelled:
        throw CancelledError();
    case Abort::TooLarge:
        throw ClientError(
            QStringLiteral("%1 sent an answer longer than %2 bytes.").arg(peer).arg(maxBodyBytes),
            ClientFailure::tooLarge);
    case Abort::None:
        break;
    }
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::NoError)
        return;
    const ClientFailure kind = sslFailed ? ClientFailure::tls : failureOf(error);
    // Qt's text for this one is "Unknown error": the connection closed before the answer, and the request
    // was one that is not sent again (see UploadBody).
    const QString reason =
        error == QNetworkReply::ContentReSendError
            ? QStringLiteral("Connection closed before the answer; the request is not safe to send again")
            : withoutAddress(withoutAddress(reply->errorString(), reply->url()), address);
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        throw ClientError(QStringLiteral("%1 could not be reached: %2").arg(peer, reason), kind, error);
    // Qt hands over what arrived with the status even when the connection broke before the answer's end;
    // that is a cut-off answer, never a complete one.
    if (error < QNetworkReply::ContentAccessDenied) {
        throw ClientError(
            QStringLiteral("%1 stopped sending in the middle of the answer: %2").arg(peer, reason),
            ClientFailure::closed, error);
    }
}

void ReplyWatch::throwIfCutShort(QNetworkReply* reply, qint64 received) const {
    const std::optional<qint64> length = announcedBodyLength(reply);
    if (length && received < *length) {
        throw ClientError(QStringLiteral("%1 stopped sending in the middle of the answer (%2 of %3 bytes).")
                              .arg(peer)
                              .arg(received)
                              .arg(*length),
                          ClientFailure::closed, QNetworkReply::RemoteHostClosedError);
    }
}

std::shared_ptr<ReplyWatch> watchReply(QNetworkReply* reply, const ClientRequest& request) {
    auto watch = std::make_shared<ReplyWatch>();
    watch->peer = peerName(request.url);
    watch->address = request.url;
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
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [watch] { watch->sslFailed = true; });
    return watch;
}

// Past the body limit, so that the reads stop only once the limit is crossed.
constexpr qint64 kReadMargin = 64 * 1024;

void limitBody(QNetworkReply* reply, const std::shared_ptr<ReplyWatch>& watch, qsizetype limit) {
    limit = std::max<qsizetype>(limit, 0);
    watch->maxBodyBytes = limit;
    // Qt stops reading from the connection once this much waits unread, so an endless answer costs no more.
    // The margin matters: Qt may stop with exactly the limit delivered, and then neither reads on (so it
    // never sees more than the limit, nor the peer giving up) nor finishes.
    if (limit < std::numeric_limits<qint64>::max() - kReadMargin)
        reply->setReadBufferSize(limit + kReadMargin);
    auto check = [reply, watch, limit] {
        if (reply->isFinished() || watch->abort != ReplyWatch::Abort::None)
            return;
        const std::optional<qint64> length = announcedBodyLength(reply);
        if (reply->bytesAvailable() > limit || (length && *length > limit)) {
            watch->abort = ReplyWatch::Abort::TooLarge;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, check);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, check);
}

HeaderList replyHeaders(const QNetworkReply* reply) {
    HeaderList headers;
    for (const auto& pair : reply->rawHeaderPairs())
        headers.append({pair.first, pair.second});
    return headers;
}

} // namespace detail

namespace {

// Follows the redirects of one exchange hop by hop, with the limits and the policy of its first request.
class RedirectFollowing {
public:
    explicit RedirectFollowing(ClientRequest& request)
        // Qt's own default.
        : _allowed(std::max(request.maxRedirects.value_or(50), 0))
        , _peer(peerName(request.url))
        , _timeout(request.timeout)
        , _deadline(std::chrono::steady_clock::now() + request.timeout) {
        // Decided by the first address: the next hop's has no user info of its own.
        request.carriesCredentials = request.credentials();
    }

    // Turns `request` into the next hop's after an answer with `status` and `location`; false when the
    // answer is not a redirect to follow. Throws ClientError for one that must not be followed, and
    // TimeoutError once the exchange's time is up.
    bool next(ClientRequest& request, int status, const QByteArray& location) {
        const std::optional<QUrl> to = detail::redirectTarget(request.url, status, location);
        if (!to)
            return false;
        if (_followed++ >= _allowed) {
            throw ClientError(
                QStringLiteral("%1 redirected the request too many times; it was not followed.").arg(_peer),
                ClientFailure::redirectRefused, QNetworkReply::TooManyRedirectsError);
        }
        detail::checkRedirect(request.url, *to, request.carriesCredentials.value_or(true), _peer);
        request = detail::redirected(std::move(request), status, *to);
        // The time-out is the whole exchange's, every hop included.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(_deadline - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds(0))
            throw TimeoutError(_peer, _timeout);
        request.timeout = left;
        return true;
    }

private:
    int _allowed = 0;
    int _followed = 0;
    QString _peer;
    std::chrono::milliseconds _timeout{0};
    std::chrono::steady_clock::time_point _deadline{};
};

} // namespace

HttpClient::HttpClient(QNetworkAccessManager* manager)
    : _manager(manager) {
    if (!_manager) {
        _owned = std::make_unique<NetworkAccess>();
        _manager = _owned.get();
    }
}

HttpClient::~HttpClient() = default;

QNetworkReply* HttpClient::start(const ClientRequest& request) {
    QNetworkRequest networkRequest(request.url);
    for (const auto& field : request.headers)
        networkRequest.setRawHeader(field.first, field.second);
    // A redirect comes back as the answer: send() and openStream() follow it themselves.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::ManualRedirectPolicy);
    // Qt knows a HEAD answer has no body only when it is sent as one; as a custom verb it waits for one.
    if (request.method == "HEAD")
        return _manager->head(networkRequest);
    if (request.body.isEmpty() && (request.method == "GET" || request.method == "DELETE"))
        return _manager->sendCustomRequest(networkRequest, request.method);
    auto* source = new QBuffer;
    source->setData(request.body);
    source->open(QIODevice::ReadOnly);
    QIODevice* body = detail::uploadBody(networkRequest, request.method, source);
    QNetworkReply* reply = _manager->sendCustomRequest(networkRequest, request.method, body);
    source->setParent(reply);
    return reply;
}

QCoro::Task<ClientResponse> HttpClient::send(ClientRequest request) {
    RedirectFollowing following(request);
    while (true) {
        auto sending = sendExchange(request);
        ClientResponse response = co_await std::move(sending);
        if (!following.next(request, response.status, response.header("Location")))
            co_return response;
    }
}

QCoro::Task<ClientResponse> HttpClient::sendExchange(ClientRequest request) {
    if (request.cancel && request.cancel->isCancelled())
        throw CancelledError();
    // The reply is its manager's child: should the manager go first (its client closing), the reply goes
    // with it and the exchange ends as cancelled.
    const QPointer<QNetworkReply> reply(start(request));
    const auto release = qScopeGuard([&reply] {
        if (reply)
            reply->deleteLater();
    });
    const std::shared_ptr<detail::ReplyWatch> watch = detail::watchReply(reply.data(), request);
    if (request.maxBodyBytes)
        detail::limitBody(reply.data(), watch, *request.maxBodyBytes);
    if (!reply->isFinished()) {
        // Woken by the answer's end or by the reply going: QCoro's wait for the finish is queued on the
        // reply, so a reply deleted with its manager took the wake-up with it and the exchange waited for
        // ever.
        platform::Wakeup ended;
        QObject::connect(reply.data(), &QNetworkReply::finished, &ended, &platform::Wakeup::wake);
        QObject::connect(reply.data(), &QObject::destroyed, &ended, &platform::Wakeup::wake);
        while (reply && !reply->isFinished())
            co_await ended.wait();
    }
    if (!reply)
        throw CancelledError();
    watch->throwIfFailed(reply.data());
    if (request.maxBodyBytes && reply->bytesAvailable() > watch->maxBodyBytes) {
        watch->abort = detail::ReplyWatch::Abort::TooLarge;
        watch->throwIfFailed(reply.data());
    }
    watch->throwIfCutShort(reply.data(), reply->bytesAvailable());
    ClientResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.headers = detail::replyHeaders(reply.data());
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
    RedirectFollowing following(request);
    std::unique_ptr<ClientStream> stream;
    std::shared_ptr<detail::ReplyWatch> watch;
    while (true) {
        QNetworkReply* started = start(request);
        watch = detail::watchReply(started, request);
        stream.reset(new ClientStream(started, watch, idleTimeout));
        // The header has arrived once metaDataChanged fired or the reply ended.
        while (stream->_reply && !stream->_reply->isFinished() &&
               !stream->_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            co_await stream->_wakeup.wait();
        if (!stream->_reply)
            throw CancelledError();
        QNetworkReply* head = stream->_reply.data();
        if (!head->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() ||
            !following.next(request, head->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                            head->rawHeader("Location")))
            break;
    }
    QNetworkReply* reply = stream->_reply.data();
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
