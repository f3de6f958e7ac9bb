#pragma once

#include "platform/http/router.h"
#include "platform/http/server_limits.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QTcpSocket>

#include <chrono>
#include <memory>
#include <optional>

class QTcpServer;
class QTimer;
class QTcpSocket;
class QWebSocketServer;

namespace platform::http {

namespace detail {
class ArrivalWatch;
class Connection;
} // namespace detail

// An HTTP/1.1 server on the event loop: keep-alive, pipelining, limits and time-outs (ServerLimits),
// routes (Router), WebSocket upgrades and optional TLS.
//
//     Router router;
//     router.get("/items/{id}", [](Request request) -> QCoro::Task<Response> {
//         co_return Response::json(Json{{"id", request.param("id").toStdString()}});
//     });
//     HttpServer server(std::move(router));
//     server.listen(QHostAddress::LocalHost, 0);   // server.port() tells the port chosen
class HttpServer : public QObject {
    Q_OBJECT
public:
    explicit HttpServer(Router router, ServerLimits limits = {}, QObject* parent = nullptr);
    ~HttpServer() override;

    // Serves HTTPS with this certificate and key from the next listen() on.
    void setTlsConfiguration(const QSslConfiguration& configuration);
    // Gzips complete answers for clients that accept it (connections opened from then on); off by default.
    // Streams, event streams and taken-over connections are never compressed, nor bodies under
    // kMinCompressedBodyBytes, images (SVG aside), fonts, unknown kinds or bodies that name their own
    // Content-Encoding. See compressResponse.
    void setCompression(bool on) { _compress = on; }
    bool compression() const { return _compress; }
    // Port 0 picks a free port. False (see errorString()) when the address cannot be bound.
    bool listen(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    QString errorString() const;
    quint16 port() const;
    QHostAddress address() const;
    bool isListening() const;
    // Stops listening and drops every open connection.
    void close();
    // Stops taking new connections (the port is free again at once); open ones carry on.
    void stopListening();

    int connectionCount() const { return _connections; }
    const ServerLimits& limits() const { return _limits; }

private:
    class Listener;
    struct PendingWebSocket {
        Request request;
        WebSocketHandler handler;
        // The guard's end of the relay, which the upgraded socket reads but does not own.
        QPointer<QTcpSocket> relay;
    };

    void accept(qintptr descriptor);
    void uncount(const QHostAddress& address);
    void onTrimTimer();
    bool overCaps(const QHostAddress& address) const;
    void releaseClosedConnections();
    void refuse(qintptr descriptor, const QHostAddress& address);
    void logRefusal(const QHostAddress& address);
    void handOverWebSocket(QIODevice* device, Request request, const Router::Route* route);
    void onWebSocketConnection();

    std::shared_ptr<const Router> _router;
    ServerLimits _limits;
    std::unique_ptr<Listener> _listener;
    // Plain connections read in the order their input arrives (shared: a taken-over socket may outlive
    // the server).
    std::shared_ptr<detail::ArrivalWatch> _arrivals;
    std::optional<QSslConfiguration> _tls;
    bool _compress = false;
    QWebSocketServer* _webSockets = nullptr;
    // Upgrades on their way through Qt's handshake, by the tag their relayed request carries.
    QHash<quint64, PendingWebSocket> _pendingWebSockets;
    quint64 _lastWebSocketTag = 0;
    QTimer* _trimTimer = nullptr;
    std::chrono::steady_clock::time_point _lastClose;
    std::chrono::steady_clock::time_point _nextReap;
    std::chrono::steady_clock::time_point _nextRefusalLog;
    int _refusedUnlogged = 0;
    int _connections = 0;
    QHash<QHostAddress, int> _perAddress;
};

} // namespace platform::http
