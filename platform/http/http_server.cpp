#include "platform/http/http_server.h"

#include "platform/http/connection.h"
#include "platform/http/log.h"

#include <QFile>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <sys/socket.h>

#include <algorithm>

namespace platform::http {

namespace {

// Qt's default backlog of 50 lets the kernel drop connections in a burst; 511 is nginx's choice. The
// kernel caps it at somaxconn anyway, so ask for no more than that.
int listenBacklog() {
    constexpr int wanted = 511;
    QFile file(QStringLiteral("/proc/sys/net/core/somaxconn"));
    if (!file.open(QIODevice::ReadOnly))
        return wanted;
    bool ok = false;
    const int system = file.readAll().trimmed().toInt(&ok);
    return ok && system > 0 ? std::min(wanted, system) : wanted;
}

} // namespace

class HttpServer::Listener : public QTcpServer {
public:
    explicit Listener(HttpServer* server)
        : _server(server) {}

protected:
    // Sockets are made here rather than by QTcpServer/QSslServer so the connection caps apply before a
    // TLS handshake and the header time-out covers it.
    void incomingConnection(qintptr descriptor) override { _server->accept(descriptor); }

private:
    HttpServer* _server = nullptr;
};

HttpServer::HttpServer(Router router, ServerLimits limits, QObject* parent)
    : QObject(parent)
    , _router(std::make_shared<const Router>(std::move(router)))
    , _limits(limits)
    , _listener(std::make_unique<Listener>(this)) {
    _webSockets =
        new QWebSocketServer(QStringLiteral("platform-http"), QWebSocketServer::NonSecureMode, this);
    connect(_webSockets, &QWebSocketServer::newConnection, this, &HttpServer::onWebSocketConnection);
}

HttpServer::~HttpServer() {
    close();
}

void HttpServer::setTlsConfiguration(const QSslConfiguration& configuration) {
    _tls = configuration;
}

bool HttpServer::listen(const QHostAddress& address, quint16 port) {
    _listener->setListenBacklogSize(listenBacklog());
    return _listener->listen(address, port);
}

QString HttpServer::errorString() const {
    return _listener->errorString();
}

quint16 HttpServer::port() const {
    return _listener->serverPort();
}

QHostAddress HttpServer::address() const {
    return _listener->serverAddress();
}

bool HttpServer::isListening() const {
    return _listener->isListening();
}

void HttpServer::close() {
    _listener->close();
    const auto connections = findChildren<detail::Connection*>(Qt::FindDirectChildrenOnly);
    for (detail::Connection* connection : connections)
        connection->abort();
}

void HttpServer::accept(qintptr descriptor) {
    QTcpSocket* socket = nullptr;
    if (_tls) {
        auto* ssl = new QSslSocket(this);
        if (!ssl->setSocketDescriptor(descriptor)) {
            delete ssl;
            return;
        }
        ssl->setSslConfiguration(*_tls);
        socket = ssl;
    } else {
        socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
    }
    const QHostAddress address = socket->peerAddress();
    if (overCaps(address)) {
        // Clients that closed may not have been noticed yet when connections churn quickly.
        releaseClosedConnections();
        if (overCaps(address)) {
            refuse(socket);
            return;
        }
    }
    ++_connections;
    ++_perAddress[address];
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);

    detail::ConnectionContext context;
    context.router = _router;
    context.limits = _limits;
    context.remoteAddress = address;
    context.remotePort = socket->peerPort();
    context.secure = _tls.has_value();
    context.handOverWebSocket = [this](QIODevice* device, Request request, const Router::Route* route) {
        handOverWebSocket(device, std::move(request), route);
    };
    auto* connection = new detail::Connection(socket, std::move(context), this);
    connect(connection, &detail::Connection::released, this, [this, address] {
        --_connections;
        auto it = _perAddress.find(address);
        if (it != _perAddress.end() && --*it <= 0)
            _perAddress.erase(it);
    });
    if (auto* ssl = qobject_cast<QSslSocket*>(socket))
        ssl->startServerEncryption();
    connection->start();
}

bool HttpServer::overCaps(const QHostAddress& address) const {
    return _connections >= _limits.maxConnections ||
           _perAddress.value(address) >= _limits.maxConnectionsPerAddress;
}

void HttpServer::releaseClosedConnections() {
    const auto connections = findChildren<detail::Connection*>(Qt::FindDirectChildrenOnly);
    for (detail::Connection* connection : connections)
        connection->releaseIfPeerClosed();
}

void HttpServer::refuse(QTcpSocket* socket) {
    qCInfo(lcHttp) << "Refusing a connection from" << socket->peerAddress() << "(connection limit reached)";
    if (qobject_cast<QSslSocket*>(socket)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Answer before the request is even read, then drain what the client sends until it closes, so it
    // reads the 503 instead of a reset.
    socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: 21\r\n"
                  "Retry-After: 1\r\nConnection: close\r\n\r\nToo many connections.");
    socket->flush();
    if (socket->bytesToWrite() == 0)
        ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
    else
        connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
            if (socket->bytesToWrite() == 0)
                ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
        });
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(2000, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

void HttpServer::handOverWebSocket(QIODevice* device, Request request, const Router::Route* route) {
    auto* socket = qobject_cast<QTcpSocket*>(device);
    if (!socket) {
        device->deleteLater();
        return;
    }
    const QHostAddress address = request.remoteAddress();
    const QPair<QHostAddress, quint16> key(socket->peerAddress(), socket->peerPort());
    // An upgraded connection keeps counting against the caps until its WebSocket (or, when the handshake
    // fails, its socket) is gone.
    ++_connections;
    ++_perAddress[address];
    auto counted = std::make_shared<bool>(true);
    auto uncount = [this, address, counted] {
        if (!std::exchange(*counted, false))
            return;
        --_connections;
        auto it = _perAddress.find(address);
        if (it != _perAddress.end() && --*it <= 0)
            _perAddress.erase(it);
    };
    _pendingWebSockets.insert(key, PendingWebSocket{std::move(request), route->webSocketHandler, uncount});
    connect(socket, &QObject::destroyed, this, [this, key, uncount] {
        _pendingWebSockets.remove(key);
        uncount();
    });
    _webSockets->handleConnection(socket);
}

void HttpServer::onWebSocketConnection() {
    while (_webSockets->hasPendingConnections()) {
        QWebSocket* webSocket = _webSockets->nextPendingConnection();
        const QPair<QHostAddress, quint16> key(webSocket->peerAddress(), webSocket->peerPort());
        auto it = _pendingWebSockets.find(key);
        if (it == _pendingWebSockets.end()) {
            webSocket->abort();
            webSocket->deleteLater();
            continue;
        }
        PendingWebSocket pending = std::move(*it);
        _pendingWebSockets.erase(it);
        connect(webSocket, &QObject::destroyed, this, pending.uncount);
        webSocket->setParent(nullptr);
        try {
            pending.handler(webSocket, std::move(pending.request));
        } catch (const std::exception& error) {
            qCWarning(lcHttp) << "WebSocket handler failed:" << error.what();
        }
    }
}

} // namespace platform::http
