#pragma once

#include "platform/async/owned_work.h"
#include "platform/http/body_read_error.h"
#include "platform/http/request.h"
#include "platform/http/request_parser.h"
#include "platform/http/router.h"
#include "platform/http/server_limits.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;
class QAbstractSocket;

namespace platform::http {

class ResponseStream;

namespace detail {

struct BodyRead;

// What a connection needs from its server.
struct ConnectionContext {
    std::shared_ptr<const Router> router;
    ServerLimits limits;
    QHostAddress remoteAddress;
    quint16 remotePort = 0;
    bool secure = false;
    // Complete answers are gzipped where the client accepts it (see compressResponse).
    bool compress = false;
    // Receives a socket whose WebSocket upgrade request is still unread in it.
    std::function<void(QIODevice*, Request, const Router::Route*)> handOverWebSocket;
};

// One client connection: reads requests one after the other (keep-alive and pipelining), enforces the
// limits and time-outs, runs the route's handler and writes its answer. Works on any QIODevice so a
// fuzzer can drive it without a socket. Emits released() once when the device is closed or handed on;
// deletes itself once no handler is running any more.
class Connection : public QObject {
    Q_OBJECT
public:
    Connection(QIODevice* device, ConnectionContext context, QObject* parent = nullptr);
    ~Connection() override;

    // Starts reading (what has already arrived is processed too).
    void start();
    // Drops the connection now (server shutting down).
    void abort();
    // Releases the connection when its client has closed and sent nothing that is still unread.
    void releaseIfPeerClosed();
    bool isReleased() const { return _state == State::Released; }

    // Used by Request and ResponseStream.
    std::shared_ptr<ResponseStream> startStream(quint64 exchange, const Response& head);
    QIODevice* takeOver(quint64 exchange, const QByteArray& rawHead);
    bool writeStreamData(QByteArrayView data);
    void finishStream();
    // Starts (or joins) reading the body a handler-read route left unread, up to `limit` bytes.
    std::shared_ptr<BodyRead> readBody(quint64 exchange, qint64 limit);

signals:
    void released();

private:
    enum class State { Idle, Header, Body, Handling, Closing, Lingering, Released };
    enum class Deadline { None, Header, Body, Idle, Write, Linger };

    void process();
    void processLoop();
    bool onHeaderDone(qsizetype headerBytes);
    void dispatch();
    QCoro::Task<void> runExchange(std::shared_ptr<const Router> router, const Router::Route* route,
                                  Request request);
    void finishExchange(Response response);
    void respond(const Response& response, bool close);
    void respondError(int status, bool close = true);
    void writeResponse(const Response& response, bool close);
    void closeAfterWrite();
    void halfCloseAndLinger();
    bool inputFullyRead() const;
    void release();
    void onPeerClosed();
    void onBytesWritten();
    void onReadyRead();
    void setDeadline(Deadline kind, std::chrono::milliseconds after);
    void onTimer();
    void flush();
    void beginRequest();
    void armBodyDeadline();
    void pumpHandlerBody();
    void endBodyRead(std::optional<BodyReadError::Reason> failure);

    QIODevice* _device = nullptr;
    QAbstractSocket* _socket = nullptr;
    ConnectionContext _context;
    State _state = State::Idle;
    std::unique_ptr<RequestParser> _parser;
    const Router::Route* _route = nullptr;
    QList<QPair<QString, QString>> _params;
    QString _path;
    QByteArray _query;
    bool _headRequest = false;
    int _version = 11;
    bool _keepAlive = true;
    // The request asked for the connection to close after its answer.
    bool _clientCloses = false;
    int _requests = 0;
    bool _processing = false;
    bool _exchangeRunning = false;
    bool _pausedForOutput = false;
    bool _peerGone = false;
    quint64 _exchange = 0;
    // Streaming state of the current exchange.
    bool _answerStarted = false;
    bool _streamChunked = false;
    bool _streamFinished = false;
    std::weak_ptr<ResponseStream> _stream;
    // The request may take a gzipped answer.
    bool _acceptsGzip = false;
    // A handler-read route's body that is not read to its end yet, the read in progress, and whether a
    // "100 Continue" is owed once the handler starts reading.
    bool _bodyPending = false;
    std::shared_ptr<BodyRead> _bodyRead;
    bool _continueOwed = false;

    // When the current body began and how much of it has arrived.
    std::chrono::steady_clock::time_point _bodyStartedAt;
    qint64 _bodyBytes = 0;

    QTimer _timer;
    Deadline _deadline = Deadline::None;
    std::chrono::steady_clock::time_point _deadlineAt;
    std::chrono::steady_clock::time_point _timerDue;
    // Last: the exchanges under way, cancelled when the connection goes.
    platform::OwnedWork _work;
};

} // namespace detail
} // namespace platform::http
