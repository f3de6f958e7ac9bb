#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik::testing {

// Runs the event loop until the condition holds or the time is up; answers the condition.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return condition();
}

// A minimal HTTP/1.1 peer on 127.0.0.1 for tests: records each request and answers it through a
// handler, or holds it until the test answers it with respond().
class HttpStub : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray target;
        QMap<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray body;
    };
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
    };
    // nullopt holds the request until respond() is called with its index.
    using Handler = std::function<std::optional<Response>(const Request&)>;

    HttpStub() {
        QObject::connect(&_server, &QTcpServer::newConnection, this, [this] { acceptAll(); });
        _server.listen(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return _server.serverPort(); }
    QByteArray baseUrl() const { return "http://127.0.0.1:" + QByteArray::number(port()); }
    void setHandler(Handler handler) { _handler = std::move(handler); }
    const std::vector<Request>& requests() const { return _requests; }

    void respond(std::size_t index, const Response& response) {
        if (index < _sockets.size() && _sockets[index])
            write(_sockets[index], response);
    }

private:
    struct Pending {
        QByteArray buffer;
    };

    void acceptAll() {
        while (QTcpSocket* socket = _server.nextPendingConnection()) {
            auto pending = std::make_shared<Pending>();
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, pending] {
                pending->buffer += socket->readAll();
                const qsizetype end = pending->buffer.indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                Request request;
                const QList<QByteArray> lines = pending->buffer.left(end).split('\n');
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                request.method = first.value(0);
                request.target = first.value(1);
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines[i].indexOf(':');
                    if (colon > 0)
                        request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                               lines[i].mid(colon + 1).trimmed());
                }
                const qsizetype length = request.headers.value("content-length", "0").toLongLong();
                if (pending->buffer.size() < end + 4 + length)
                    return;
                request.body = pending->buffer.mid(end + 4, length);
                pending->buffer.clear();
                _requests.push_back(request);
                _sockets.push_back(socket);
                const std::optional<Response> answer = _handler ? _handler(request) : Response();
                if (answer)
                    write(socket, *answer);
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    static void write(QTcpSocket* socket, const Response& response) {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) +
                         " X\r\nContent-Type: " + response.contentType +
                         "\r\nContent-Length: " + QByteArray::number(response.body.size()) +
                         "\r\nConnection: close\r\n\r\n" + response.body;
        socket->write(out);
        socket->disconnectFromHost();
    }

    QTcpServer _server;
    Handler _handler;
    std::vector<Request> _requests;
    std::vector<QPointer<QTcpSocket>> _sockets;
};

} // namespace brenvik::testing
