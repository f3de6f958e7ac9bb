#pragma once

#include "platform/core/user_error.h"
#include "platform/http/response.h"

#include <QNetworkReply>

namespace platform::http {

// How a request failed, told apart so that callers decide on resending and wording without reading OS
// error numbers or messages.
enum class ClientFailure {
    other,           // any other failure (proxy, protocol, a local error)
    tls,             // the TLS handshake or the certificate check failed
    refused,         // nothing accepted the connection
    hostNotFound,    // the name lookup failed
    closed,          // the server dropped or reset the connection before a whole answer
    tooLarge,        // the body grew past ClientRequest::maxBodyBytes
    redirectRefused, // a redirect was not followed (credentials, too many, or to a less safe scheme)
    unreadable,      // the answer is not what was asked for (not JSON)
    httpStatus,      // HttpStatusError: an answer came, with a status outside 200-299
};

// An HTTP request that could not be completed: no connection, TLS failure, a refused redirect, an
// unreadable answer. Time-outs and cancellation throw platform::TimeoutError and CancelledError instead.
// The message names the host only, never the query string or a header.
class ClientError : public UserError {
public:
    explicit ClientError(QString message, ClientFailure kind = ClientFailure::other,
                         QNetworkReply::NetworkError networkError = QNetworkReply::NoError)
        : UserError(std::move(message))
        , _kind(kind)
        , _networkError(networkError) {}

    ClientFailure kind() const noexcept { return _kind; }
    // Qt's error for the reply; NoError when the failure did not come from the network.
    QNetworkReply::NetworkError networkError() const noexcept { return _networkError; }

private:
    ClientFailure _kind = ClientFailure::other;
    QNetworkReply::NetworkError _networkError = QNetworkReply::NoError;
};

// The server answered with a status outside 200-299 where the caller asked for success.
class HttpStatusError : public ClientError {
public:
    HttpStatusError(int status, QByteArray body, HeaderList headers = {})
        : ClientError(QStringLiteral("The server answered %1 (%2).")
                          .arg(status)
                          .arg(QString::fromLatin1(Response::reasonPhrase(status))),
                      ClientFailure::httpStatus)
        , _status(status)
        , _body(std::move(body))
        , _headers(std::move(headers)) {}

    int status() const noexcept { return _status; }
    const QByteArray& body() const noexcept { return _body; }
    const HeaderList& headers() const noexcept { return _headers; }

private:
    int _status = 0;
    QByteArray _body;
    HeaderList _headers;
};

} // namespace platform::http
