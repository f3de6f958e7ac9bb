#pragma once

#include "platform/async/cancel_source.h"
#include "platform/async/wakeup.h"
#include "platform/http/body_read_error.h"
#include "platform/http/response.h"

#include <QHostAddress>
#include <QPointer>

#include <optional>

namespace platform::http::detail {

class Connection;

struct RequestData {
    QByteArray method;
    QByteArray target;
    QString path;
    QByteArray queryString;
    HeaderList headers;
    QByteArray body;
    // The route's handler reads the body itself and has not read all of it yet.
    bool bodyPending = false;
    // A readBody() of this request is waiting for the body.
    bool bodyReading = false;
    QList<QPair<QString, QString>> params;
    QHostAddress remoteAddress;
    quint16 remotePort = 0;
    bool secure = false;
    int version = 11;
    QPointer<Connection> connection;
    quint64 exchange = 0;
    // Cancelled when the connection goes while the handler runs.
    QPointer<CancelSource> cancel;
};

// One handler's read of its request body: filled in by the connection, awaited by Request::readBody.
struct BodyRead {
    QByteArray body;
    std::optional<BodyReadError::Reason> failure;
    bool done = false;
    platform::Wakeup wakeup;
};

} // namespace platform::http::detail
