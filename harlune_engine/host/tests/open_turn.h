#pragma once

#include "harlune_engine/host/tests/caller_turn_stream.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTcpSocket>

namespace harlune::testing {

// A streamed turn that the test reads while other work goes on (a second turn, a hang-up): the request is
// written at once and the raw answer gathered as it arrives, whenever the event loop turns.
class OpenTurn {
public:
    OpenTurn(quint16 port, const QString& token, const QByteArray& body) {
        _socket.connectToHost(QHostAddress::LocalHost, port);
        _socket.write("POST /v1/chat/completions HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                      "\r\nAuthorization: Bearer " + token.toUtf8() +
                      "\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    // The engine closed the connection (or the test hung up).
    bool closed() {
        take();
        return _socket.state() == QAbstractSocket::UnconnectedState;
    }

    // Some reply text has arrived after the opening event.
    bool heardText() {
        take();
        return !answer().heard().isEmpty();
    }

    // The voice agent goes away at once, mid-reply.
    void hangUp() {
        take();
        _socket.abort();
    }

    // What arrived so far, split into head and body.
    HeardStream answer() const {
        HeardStream heard;
        const qsizetype split = _raw.indexOf("\r\n\r\n");
        heard.complete = _socket.state() == QAbstractSocket::UnconnectedState;
        heard.head = split < 0 ? _raw : _raw.left(split);
        heard.body = split < 0 ? QByteArray() : _raw.mid(split + 4);
        return heard;
    }

private:
    void take() { _raw += _socket.readAll(); }

    QTcpSocket _socket;
    QByteArray _raw;
};

} // namespace harlune::testing
