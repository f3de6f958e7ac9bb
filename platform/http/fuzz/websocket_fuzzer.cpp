// Sends a valid WebSocket upgrade and then the fuzzer's bytes as frames, in pieces, through the
// connection, the WebSocket guard and Qt's WebSocket server behind it, which echoes every message.
// Checks that the handshake is answered and that the client's input never crashes or stalls the relay.
// Run under AddressSanitizer and UBSan (scripts/build_fuzzers.sh).
#include "platform/http/connection.h"
#include "platform/http/fuzz/fuzz_device.h"
#include "platform/http/websocket_guard.h"
#include "platform/http/websocket_handshake.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using platform::http::Request;
using platform::http::fuzzing::FuzzDevice;

// One server is shared by all inputs and never listens; sockets reach it through
// handleConnection(). Each is deleted on disconnect, as the long-lived server would otherwise keep
// it as its child.
QWebSocketServer* echoServer() {
    static auto* server = [] {
        auto* made = new QWebSocketServer(QStringLiteral("fuzz"), QWebSocketServer::NonSecureMode);
        QObject::connect(made, &QWebSocketServer::newConnection, made, [made] {
            while (QWebSocket* socket = made->nextPendingConnection()) {
                QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                                 [socket](const QString& text) { socket->sendTextMessage(text); });
                QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket,
                                 [socket](const QByteArray& data) { socket->sendBinaryMessage(data); });
                QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return made;
    }();
    return server;
}

std::shared_ptr<const platform::http::Router> makeRouter() {
    auto router = std::make_shared<platform::http::Router>();
    platform::http::WebSocketOptions options;
    // Two full 4096-byte frames add up to the message limit, so small inputs can reach both
    // limits.
    options.maxFrameBytes = 4096;
    options.maxMessageBytes = 8192;
    router->addWebSocket(
        "/ws", [](QWebSocket*, Request) {}, options);
    return router;
}

// Runs pending events in eight rounds of about 5 ms at most. One round can cause work for the
// next, as when bytes pass through the guard to the echo server and back.
void settle() {
    for (int i = 0; i < 8; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::shared_ptr<const platform::http::Router> router = makeRouter();
    if (size == 0)
        return 0;
    const auto [piece, input] = platform::http::fuzzing::piecedInput(data, size);

    auto* device = new FuzzDevice;
    QPointer<platform::http::detail::WebSocketGuard> guard;
    platform::http::detail::ConnectionContext context;
    context.router = router;
    context.remoteAddress = QHostAddress::LocalHost;
    // Captures guard by reference, so the connection must not outlive this function; it is deleted
    // at the end. The server gets the inner socket only when start() returns one.
    context.handOverWebSocket = [&guard](QIODevice* handed, Request request,
                                         const platform::http::Router::Route* route) {
        guard = new platform::http::detail::WebSocketGuard(handed, route->webSocketOptions);
        if (QTcpSocket* inner = guard->start(platform::http::detail::relayedHandshake(1, request)))
            echoServer()->handleConnection(inner);
    };
    QPointer<platform::http::detail::Connection> connection =
        new platform::http::detail::Connection(device, context);
    connection->start();
    device->feed("GET /ws HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    // No events have been processed since feed(), so the hand-over has to happen within its
    // readyRead signal.
    if (!guard)
        abort();
    // guard is tested before device is read, because the device was handed to it. A guard that has
    // gone away ends the wait and is not counted as a failure.
    for (int i = 0; i < 50 && guard && !device->output.startsWith("HTTP/1.1 101 "); ++i)
        settle();
    if (guard && !device->output.startsWith("HTTP/1.1 101 "))
        abort();
    for (qsizetype at = 0; at < input.size() && guard; at += piece) {
        // Settling after each piece lets the relay handle it before the next arrives, so the
        // splits are not merged.
        device->feed(input.mid(at, piece));
        settle();
    }
    if (guard)
        device->end();
    settle();
    // processEvents() does not carry out deleteLater(), so that is done here. Whatever has deleted
    // itself leaves its QPointer null, and deleting null does nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete guard.data();
    delete connection.data();
    return 0;
}
