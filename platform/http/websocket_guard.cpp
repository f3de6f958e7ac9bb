#include "platform/http/websocket_guard.h"

#include "platform/http/log.h"

#include <QAbstractSocket>
#include <QLocalSocket>
#include <QTcpSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace platform::http::detail {

namespace {

using namespace std::chrono_literals;

// Read in pieces of this size; a side whose unsent output passes the backlog is not fed more until it
// drains, so a slow reader on either side holds only bounded memory here.
constexpr qint64 kPiece = 64 * 1024;
constexpr qint64 kBacklog = 256 * 1024;
constexpr qint64 kMaxAnswerHead = 16 * 1024;
// How long a closing client may take to read what is left before it is cut off.
constexpr auto kCloseGrace = 2s;

QByteArray closeFrame(const WebSocketRefusal& refusal) {
    const QByteArray reason(refusal.reason);
    QByteArray frame;
    frame.append(char(0x88)).append(char(2 + reason.size()));
    frame.append(char(refusal.code >> 8)).append(char(refusal.code & 0xff)).append(reason);
    return frame;
}

} // namespace

WebSocketGuard::WebSocketGuard(QIODevice* client, WebSocketOptions options, QObject* parent)
    : QObject(parent)
    , _client(client)
    , _clientSocket(qobject_cast<QAbstractSocket*>(client))
    , _options(options)
    , _scanner(options.maxFrameBytes, options.maxMessageBytes) {
    client->setParent(this);
    connect(client, &QIODevice::readyRead, this, &WebSocketGuard::relayFromClient);
    connect(client, &QIODevice::bytesWritten, this, &WebSocketGuard::relayFromInner);
    if (_clientSocket) {
        _clientSocket->setReadBufferSize(kPiece);
        connect(_clientSocket, &QAbstractSocket::disconnected, this, &WebSocketGuard::finish);
    } else {
        connect(client, &QIODevice::readChannelFinished, this, &WebSocketGuard::finish);
    }
    _idleTimer.setSingleShot(true);
    connect(&_idleTimer, &QTimer::timeout, this, &WebSocketGuard::onIdleTimer);
}

WebSocketGuard::~WebSocketGuard() = default;

QTcpSocket* WebSocketGuard::start(const QByteArray& handshake) {
    int fds[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) {
        qCWarning(lcHttp) << "Cannot make a socket pair for a WebSocket:" << strerror(errno);
        abort();
        return nullptr;
    }
    _inner = new QLocalSocket(this);
    auto* qtSide = new QTcpSocket;
    if (!_inner->setSocketDescriptor(fds[0]) || !qtSide->setSocketDescriptor(fds[1])) {
        ::close(fds[0]);
        ::close(fds[1]);
        delete qtSide;
        abort();
        return nullptr;
    }
    _inner->setReadBufferSize(kPiece);
    connect(_inner, &QLocalSocket::readyRead, this, &WebSocketGuard::relayFromInner);
    connect(_inner, &QLocalSocket::bytesWritten, this, &WebSocketGuard::relayFromClient);
    connect(_inner, &QLocalSocket::disconnected, this, &WebSocketGuard::onInnerClosed);
    _inner->write(handshake);
    // The idle clock starts once the connection is open: until then the client waits on our own server,
    // which bounds the handshake itself (QWebSocketServer's handshake time-out).
    return qtSide;
}

void WebSocketGuard::abort() {
    dropInner();
    if (_clientSocket)
        _clientSocket->abort();
    finish();
}

void WebSocketGuard::relayFromClient() {
    if (_phase != Phase::Open) {
        // Before the handshake answer the client's frames wait; after a close its input is dropped.
        if (_phase != Phase::Handshake)
            _client->readAll();
        return;
    }
    while (_inner->bytesToWrite() < kBacklog && _client->bytesAvailable() > 0) {
        const QByteArray data = _client->read(kPiece);
        if (const auto refusal = _scanner.scan(data)) {
            closeWith(*refusal);
            return;
        }
        _inner->write(data);
        touch();
    }
}

void WebSocketGuard::relayFromInner() {
    if (!_inner)
        return;
    if (_phase == Phase::Handshake) {
        passHandshakeAnswer();
        return;
    }
    if (_phase != Phase::Open && _phase != Phase::Closing)
        return;
    while (_client->bytesToWrite() < kBacklog && _inner->bytesAvailable() > 0) {
        _client->write(_inner->read(kPiece));
        touch();
    }
}

void WebSocketGuard::passHandshakeAnswer() {
    _answerHead += _inner->read(kMaxAnswerHead - _answerHead.size());
    const qsizetype end = _answerHead.indexOf("\r\n\r\n");
    if (end < 0) {
        if (_answerHead.size() >= kMaxAnswerHead)
            abort();
        return;
    }
    const QByteArray head = _answerHead.left(end + 4);
    const QByteArray rest = _answerHead.mid(end + 4);
    _answerHead.clear();
    _client->write(head);
    if (!head.startsWith("HTTP/1.1 101 ")) {
        // Qt refused the handshake: the client gets its answer and the connection ends.
        _phase = Phase::Closing;
        dropInner();
        closeClient();
        return;
    }
    _phase = Phase::Open;
    touch();
    _client->write(rest);
    relayFromInner();
    relayFromClient();
}

void WebSocketGuard::closeWith(const WebSocketRefusal& refusal) {
    qCInfo(lcHttp) << "Closing a WebSocket with" << refusal.code << refusal.reason;
    _phase = Phase::Closing;
    dropInner();
    _client->write(closeFrame(refusal));
    closeClient();
}

void WebSocketGuard::onInnerClosed() {
    if (_phase == Phase::Done)
        return;
    // What Qt sent last (its close frame) still goes out before the client's connection is closed.
    if (_phase == Phase::Open && _inner->bytesAvailable() > 0)
        _client->write(_inner->readAll());
    _phase = Phase::Closing;
    dropInner();
    closeClient();
}

void WebSocketGuard::closeClient() {
    _idleTimer.stop();
    _client->readAll();
    if (!_clientSocket) {
        _client->close();
        finish();
        return;
    }
    QTimer::singleShot(kCloseGrace, this, [this] {
        _clientSocket->abort();
        finish();
    });
    _clientSocket->disconnectFromHost();
}

void WebSocketGuard::dropInner() {
    if (!_inner)
        return;
    disconnect(_inner, nullptr, this, nullptr);
    _inner->abort();
    _inner->deleteLater();
    _inner = nullptr;
}

void WebSocketGuard::finish() {
    if (_phase == Phase::Done)
        return;
    _phase = Phase::Done;
    _idleTimer.stop();
    dropInner();
    disconnect(_client, nullptr, this, nullptr);
    deleteLater();
}

void WebSocketGuard::touch() {
    _lastActivity = std::chrono::steady_clock::now();
    if (!_idleTimer.isActive())
        _idleTimer.start(_options.idleTimeout);
}

void WebSocketGuard::onIdleTimer() {
    const auto idle = std::chrono::steady_clock::now() - _lastActivity;
    if (idle < _options.idleTimeout) {
        _idleTimer.start(std::chrono::ceil<std::chrono::milliseconds>(_options.idleTimeout - idle));
        return;
    }
    if (_phase == Phase::Open)
        closeWith(WebSocketRefusal{1001, "Idle for too long."});
    else
        abort();
}

} // namespace platform::http::detail

#include "moc_websocket_guard.cpp"
