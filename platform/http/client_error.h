#pragma once

#include "platform/core/user_error.h"
#include "platform/http/response.h"

namespace platform::http {

// An HTTP request that could not be completed: no connection, TLS failure, a refused redirect, an
// unreadable answer. Time-outs and cancellation throw platform::TimeoutError and CancelledError instead.
class ClientError : public UserError {
public:
    using UserError::UserError;
};

// The server answered with a status outside 200-299 where the caller asked for success.
class HttpStatusError : public ClientError {
public:
    HttpStatusError(int status, QByteArray body, HeaderList headers = {})
        : ClientError(QStringLiteral("The server answered %1 (%2).")
                          .arg(status)
                          .arg(QString::fromLatin1(Response::reasonPhrase(status))))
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
