#include "platform/http/http_server.h"

#include "platform/http/arrival_watch.h"
#include "platform/http/connection.h"
#include "platform/http/log.h"
#include "platform/http/socket_address.h"
#include "platform/http/tcp_stream.h"
#include "platform/http/websocket_guard.h"
#include "platform/http/websocket_handshake.h"

#include <QFile>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <malloc.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace platform::http {

namespace {

constexpr std::chrono::milliseconds kQuietBeforeTrim{1000};
constexpr std::chrono::milliseconds kPauseAfterFruitlessReap{50};
// Connections taken in one turn of the event loop at most.
constexpr int kAcceptBatch = 64;
// How much of a refused client's request is dropped unread, in reads of 4 KiB.
constexpr int kRefusalDrainReads = 16;
// Refusals are logged at most this often, with how many there were.
constexpr std::chrono::seconds kRefusalLogEvery{5};

constexpr char kRefusal[] =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: 21\r\n"
    "Retry-After: 1\r\nConnection: close\r\n\r\nToo many connections.";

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
        : _server(server)
        , _pendingCap(maxPendingConnections()) {}

protected:
    // Sockets are made here rather than by QTcpServer/QSslServer so the connection caps apply before a
    // TLS handshake and the header time-out covers it.
    void incomingConnection(qintptr descriptor) override {
        // Qt takes connections from the backlog until it is empty. A client that reconnects as fast as it
        // is refused keeps it from ever being empty, and the open connections would never be served: after
        // a batch, taking more waits for the next turn of the event loop. (Qt asks for the pending cap
        // before each accept; the server keeps no pending connections, so 0 stops it.)
        if (_taken++ == 0)
            QMetaObject::invokeMethod(this, &Listener::nextTurn, Qt::QueuedConnection);
        if (_taken == kAcceptBatch)
            setMaxPendingConnections(0);
        _server->accept(descriptor);
    }

private:
    void nextTurn() {
        _taken = 0;
        if (maxPendingConnections() == 0) {
            setMaxPendingConnections(_pendingCap);
            resumeAccepting();
        }
    }

    HttpServer* _server = nullptr;
    int _pendingCap = 0;
    int _taken = 0;
};

HttpServer::HttpServer(Router router, ServerLimits limits, QObject* parent)
    : QObject(parent)
    , _router(std::make_shared<const Router>(std::move(router)))
    , _limits(limits)
    , _listener(std::make_unique<Listener>(this))
    , _arrivals(std::make_shared<detail::ArrivalWatch>()) {
    _webSockets =
        new QWebSocketServer(QStringLiteral("platform-http"), QWebSocketServer::NonSecureMode, this);
    connect(_webSockets, &QWebSocketServer::newConnection, this, &HttpServer::onWebSocketConnection);
    _trimTimer = new QTimer(this);
    _trimTimer->setSingleShot(true);
    connect(_trimTimer, &QTimer::timeout, this, &HttpServer::onTrimTimer);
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

void HttpServer::stopListening() {
    _listener->close();
}

void HttpServer::close() {
    _listener->close();
    const auto connections = findChildren<detail::Connection*>(Qt::FindDirectChildrenOnly);
    for (detail::Connection* connection : connections)
        connection->abort();
    const auto guards = findChildren<detail::WebSocketGuard*>(Qt::FindDirectChildrenOnly);
    for (detail::WebSocketGuard* guard : guards)
        guard->abort();
}

void HttpServer::accept(qintptr descriptor) {
    // Read before any socket is made for the descriptor, so that a refused one costs none.
    const std::optional<detail::SocketAddress> peer = detail::peerOf(int(descriptor));
    if (!peer) {
        // Gone already.
        ::close(int(descriptor));
        return;
    }
    const QHostAddress& address = peer->address;
    if (overCaps(address)) {
        // Clients that closed may not have been noticed yet when connections churn quickly.
        releaseClosedConnections();
        if (overCaps(address)) {
            refuse(descriptor, address);
            return;
        }
    }
    QTcpSocket* socket = nullptr;
    if (_tls) {
        auto* ssl = new QSslSocket(this);
        if (!ssl->setSocketDescriptor(descriptor)) {
            delete ssl;
            return;
        }
        ssl->setSslConfiguration(*_tls);
        socket = ssl;
    } else if (_arrivals->isValid()) {
        auto* stream = new detail::TcpStream(_arrivals, this);
        if (!stream->open(descriptor)) {
            delete stream;
            return;
        }
        socket = stream;
    } else {
        socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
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
    context.compress = _compress;
    context.handOverWebSocket = [this](QIODevice* device, Request request, const Router::Route* route) {
        handOverWebSocket(device, std::move(request), route);
    };
    auto* connection = new detail::Connection(socket, std::move(context), this);
    connect(connection, &detail::Connection::released, this, [this, address] { uncount(address); });
    if (auto* ssl = qobject_cast<QSslSocket*>(socket))
        ssl->startServerEncryption();
    connection->start();
}

void HttpServer::uncount(const QHostAddress& address) {
    --_connections;
    auto it = _perAddress.find(address);
    if (it != _perAddress.end() && --*it <= 0)
        _perAddress.erase(it);
    _lastClose = std::chrono::steady_clock::now();
    if (!_trimTimer->isActive())
        _trimTimer->start(kQuietBeforeTrim);
}

void HttpServer::onTrimTimer() {
    const auto quiet = std::chrono::steady_clock::now() - _lastClose;
    if (quiet < kQuietBeforeTrim) {
        _trimTimer->start(std::chrono::ceil<std::chrono::milliseconds>(kQuietBeforeTrim - quiet));
        return;
    }
    // glibc keeps what a burst of connections freed; give it back once connections stop closing.
    malloc_trim(0);
}

bool HttpServer::overCaps(const QHostAddress& address) const {
    return _connections >= _limits.maxConnections ||
           _perAddress.value(address) >= _limits.maxConnectionsPerAddress;
}

void HttpServer::releaseClosedConnections() {
    // Under a flood of newcomers a look at every connection for each one would cost more than it finds:
    // after a look that found nothing, the next waits a moment.
    const auto now = std::chrono::steady_clock::now();
    if (now < _nextReap)
        return;
    const int before = _connections;
    const auto connections = findChildren<detail::Connection*>(Qt::FindDirectChildrenOnly);
    for (detail::Connection* connection : connections)
        connection->releaseIfPeerClosed();
    if (_connections == before)
        _nextReap = now + kPauseAfterFruitlessReap;
}

void HttpServer::refuse(qintptr descriptor, const QHostAddress& address) {
    logRefusal(address);
    const int socket = int(descriptor);
    // Answered before the request is read: a fresh socket's empty buffer takes these few bytes at once.
    // Over TLS there is nothing to say before a handshake.
    if (!_tls)
        (void)::send(socket, kRefusal, sizeof kRefusal - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    // Then closed at once, nothing kept for it here. What the client sent is dropped first, so the kernel
    // ends the connection after the answer rather than with a reset: a reset can reach a client before it
    // has seen its connection open, and it then never reads the answer.
    char unread[4096];
    for (int reads = 0; reads < kRefusalDrainReads; ++reads) {
        if (::recv(socket, unread, sizeof unread, MSG_DONTWAIT) <= 0)
            break;
    }
    ::close(socket);
}

void HttpServer::logRefusal(const QHostAddress& address) {
    ++_refusedUnlogged;
    const auto now = std::chrono::steady_clock::now();
    if (now < _nextRefusalLog)
        return;
    qCInfo(lcHttp).nospace() << "Refused " << _refusedUnlogged
                             << " connection(s) (connection limit reached), "
                             << "the last from " << address;
    _refusedUnlogged = 0;
    _nextRefusalLog = now + kRefusalLogEvery;
}

void HttpServer::handOverWebSocket(QIODevice* device, Request request, const Router::Route* route) {
    // An upgraded connection keeps counting against the caps until its client's connection is gone.
    const QHostAddress address = request.remoteAddress();
    ++_connections;
    ++_perAddress[address];
    const quint64 tag = ++_lastWebSocketTag;
    auto* guard = new detail::WebSocketGuard(device, route->webSocketOptions, this);
    connect(guard, &QObject::destroyed, this, [this, tag, address] {
        _pendingWebSockets.remove(tag);
        uncount(address);
    });
    QTcpSocket* inner = guard->start(detail::relayedHandshake(tag, request));
    if (!inner)
        return;
    _pendingWebSockets.insert(tag, PendingWebSocket{std::move(request), route->webSocketHandler, inner});
    _webSockets->handleConnection(inner);
}

void HttpServer::onWebSocketConnection() {
    while (_webSockets->hasPendingConnections()) {
        QWebSocket* webSocket = _webSockets->nextPendingConnection();
        const quint64 tag = webSocket->requestUrl().path().mid(1).toULongLong();
        auto it = _pendingWebSockets.find(tag);
        if (it == _pendingWebSockets.end()) {
            webSocket->abort();
            webSocket->deleteLater();
            continue;
        }
        PendingWebSocket pending = std::move(*it);
        _pendingWebSockets.erase(it);
        webSocket->setParent(nullptr);
        // Qt's upgraded socket leaves the connection it was made from behind when it goes: that goes with it.
        if (pending.relay)
            connect(webSocket, &QObject::destroyed, pending.relay, &QObject::deleteLater);
        try {
            pending.handler(webSocket, std::move(pending.request));
        } catch (const std::exception& error) {
            qCWarning(lcHttp) << "WebSocket handler failed:" << error.what();
        }
    }
}

} // namespace platform::http

#include "moc_http_server.cpp"
