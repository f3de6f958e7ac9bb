#pragma once

#include "platform/http/router.h"
#include "platform/http/websocket_frame_scanner.h"

#include <QObject>
#include <QTimer>

#include <chrono>

class QAbstractSocket;
class QIODevice;
class QLocalSocket;
class QTcpSocket;

namespace platform::http::detail {

// Stands between a WebSocket client and Qt's WebSocket server, which talks to the guard over a socket
// pair. The guard passes the upgrade request on, holds the client's first frames back until the
// handshake answer is through (Qt drops frames that arrive together with the request), checks every
// client frame (masking, frame and message size) before Qt assembles it, and closes idle connections.
// Deletes itself once the client's connection is closed.
class WebSocketGuard : public QObject {
    Q_OBJECT
public:
    // `client` (an upgrade request already read from it) becomes the guard's.
    WebSocketGuard(QIODevice* client, WebSocketOptions options, QObject* parent = nullptr);
    ~WebSocketGuard() override;

    // Writes `handshake` to the inner side and returns the socket for QWebSocketServer::handleConnection,
    // or nullptr (and the guard closes the client) when no socket pair can be made.
    QTcpSocket* start(const QByteArray& handshake);
    // Drops both sides now (server shutting down).
    void abort();

private:
    enum class Phase { Handshake, Open, Closing, Done };

    void relayFromInner();
    void relayFromClient();
    void passHandshakeAnswer();
    void closeWith(const WebSocketRefusal& refusal);
    void onInnerClosed();
    void closeClient();
    void dropInner();
    void finish();
    void touch();
    void onIdleTimer();

    QIODevice* _client = nullptr;
    QAbstractSocket* _clientSocket = nullptr;
    QLocalSocket* _inner = nullptr;
    WebSocketOptions _options;
    WebSocketFrameScanner _scanner;
    Phase _phase = Phase::Handshake;
    QByteArray _answerHead;
    QTimer _idleTimer;
    std::chrono::steady_clock::time_point _lastActivity;
};

} // namespace platform::http::detail
