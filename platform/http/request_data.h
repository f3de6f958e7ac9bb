#pragma once

#include "platform/http/response.h"

#include <QHostAddress>
#include <QPointer>

namespace platform::http::detail {

class Connection;

struct RequestData {
    QByteArray method;
    QByteArray target;
    QString path;
    QByteArray queryString;
    HeaderList headers;
    QByteArray body;
    QList<QPair<QString, QString>> params;
    QHostAddress remoteAddress;
    quint16 remotePort = 0;
    bool secure = false;
    int version = 11;
    QPointer<Connection> connection;
    quint64 exchange = 0;
};

} // namespace platform::http::detail
