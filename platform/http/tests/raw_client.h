#pragma once

#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>

#include <chrono>

namespace platform::http::testing {

// A plain TCP client for tests that need byte-exact requests: pipelining, malformed input, slow senders.
// Waiting spins the event loop so the server in the same thread keeps working.
class RawClient {
public:
    // From `from` when given (any address of 127.0.0.0/8 reaches a server on 127.0.0.1).
    explicit RawClient(quint16 port, const QHostAddress& from = {}) {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        if (!from.isNull())
            socket.bind(from);
        socket.connectToHost(QHostAddress::LocalHost, port);
        (void)QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; }, 3000);
    }

    void send(const QByteArray& bytes) {
        socket.write(bytes);
        socket.flush();
    }
    bool waitForClose(int ms = 3000) {
        return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::UnconnectedState; }, ms);
    }
    bool waitFor(const QByteArray& text, int ms = 3000) {
        return QTest::qWaitFor([&] { return received.contains(text); }, ms);
    }
    bool waitForResponses(int count, int ms = 3000) {
        return QTest::qWaitFor([&] { return received.count("HTTP/1.1 ") >= count; }, ms);
    }
    bool isOpen() const { return socket.state() == QAbstractSocket::ConnectedState; }
    // Status code of the first response received, 0 when none.
    int status() const {
        if (!received.startsWith("HTTP/1.1 "))
            return 0;
        return received.mid(9, 3).toInt();
    }

    QTcpSocket socket;
    QByteArray received;
};

} // namespace platform::http::testing
