/*
 * Runs one HTTP/1.x connection on the server from the first byte to the close, as a state machine
 * driven by device signals and a single timer. processLoop() peeks input and feeds the parser,
 * onHeaderDone() routes the request or refuses it, dispatch() starts the handler coroutine, and
 * finishExchange() sends the answer and either returns to Idle for the next request or closes.
 * While a handler runs it can call back in to stream an answer, read its body or take the device;
 * those calls carry the exchange number, so one left over from an earlier request is turned away.
 * Every way out ends in release(), which puts off deleting the object while a handler is still
 * running.
 */
#include "platform/http/connection.h"
#include "platform/http/http_error.h"
#include "platform/http/log.h"
#include "platform/http/request_data.h"
#include "platform/http/response_compression.h"
#include "platform/http/response_stream.h"
#include "platform/http/websocket_handshake.h"

#include <QAbstractSocket>
#include <QDateTime>
#include <QLocale>
#include <QSslSocket>
#include <QUrl>

#include <sys/ioctl.h>
#include <sys/socket.h>

#include <ctime>

namespace platform::http {

Q_LOGGING_CATEGORY(lcHttp, "platform.http")

namespace detail {

namespace {

using namespace std::chrono_literals;

// How much of a body is looked at in one go.
constexpr qint64 kBodyPeek = 64 * 1024;
// Requests are not read while this much of the answers is unsent (a client pipelining without reading).
constexpr qint64 kMaxPendingOutput = 1024 * 1024;
// A streaming client this far behind is dropped rather than buffered without end.
constexpr qint64 kMaxStreamBacklog = 8 * 1024 * 1024;
// After an answer that closes, unread input is drained this long so the client sees the answer and not
// a reset.
constexpr auto kLinger = 2000ms;

// The formatted date is kept per thread and rebuilt when the second changes, so many answers
// within one second share one formatting. The C locale keeps day and month names in English
// whatever the system language.
QByteArray httpDate() {
    static thread_local std::time_t last = 0;
    static thread_local QByteArray cached;
    const std::time_t now = std::time(nullptr);
    if (now != last) {
        last = now;
        cached =
            QLocale::c()
                .toString(QDateTime::fromSecsSinceEpoch(now, Qt::UTC), u"ddd, dd MMM yyyy hh:mm:ss 'GMT'")
                .toLatin1();
    }
    return cached;
}

// Checks a header field name: letters, digits and the listed punctuation. A space, a colon or an
// empty name fails, as each would change how the header line is split.
bool isToken(const QByteArray& text) {
    if (text.isEmpty())
        return false;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

// CR or LF inside a value would end the line early and let the rest be read as further header
// fields or as the body. Other bytes pass, and so does an empty value.
bool isFieldValue(const QByteArray& text) {
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

bool headersAreSafe(const HeaderList& headers) {
    for (const auto& field : headers) {
        if (!isToken(field.first) || !isFieldValue(field.second))
            return false;
    }
    return true;
}

// True when one of the '/'-separated parts of a decoded path segment is "." or "..".
bool hasDotSegment(QByteArrayView decoded) {
    // The bound is inclusive so that an empty last part is still visited and the loop then ends.
    // For "a/.." the parts are "a" (start 0, end 1) and ".." (start 2, end 4), which returns true;
    // "a..b" is a single part and passes.
    qsizetype start = 0;
    while (start <= decoded.size()) {
        qsizetype end = decoded.indexOf('/', start);
        if (end < 0)
            end = decoded.size();
        const QByteArrayView part = decoded.sliced(start, end - start);
        if (part == "." || part == "..")
            return true;
        start = end + 1;
    }
    return false;
}

// These fields describe how the message is delimited and whether the connection stays open, which
// the connection decides itself. appendHead() drops a handler's copies so that they cannot
// contradict the ones written by writeResponse() and startStream().
bool framingField(const QByteArray& name) {
    return name.compare("content-length", Qt::CaseInsensitive) == 0 ||
           name.compare("transfer-encoding", Qt::CaseInsensitive) == 0 ||
           name.compare("connection", Qt::CaseInsensitive) == 0;
}

// Leaves the head open on purpose: callers still add the length, chunking and connection fields,
// and then the blank line that ends it.
void appendHead(QByteArray& out, int status, const HeaderList& headers) {
    out.append("HTTP/1.1 ").append(QByteArray::number(status)).append(' ');
    out.append(Response::reasonPhrase(status)).append("\r\n");
    for (const auto& field : headers) {
        if (framingField(field.first))
            continue;
        out.append(field.first).append(": ").append(field.second).append("\r\n");
    }
    out.append("Date: ").append(httpDate()).append("\r\n");
}

} // namespace

// Takes ownership of the device by becoming its parent. _socket is the same object seen as a
// QAbstractSocket, or null for another kind of QIODevice; code that needs a descriptor, a flush or
// a read buffer limit tests it first.
Connection::Connection(QIODevice* device, ConnectionContext context, QObject* parent)
    : QObject(parent)
    , _device(device)
    , _socket(qobject_cast<QAbstractSocket*>(device))
    , _context(std::move(context)) {
    device->setParent(this);
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &Connection::onTimer);
    connect(device, &QIODevice::readyRead, this, &Connection::onReadyRead);
    connect(device, &QIODevice::bytesWritten, this, &Connection::onBytesWritten);
    if (_socket) {
        // The read buffer must hold a whole header (it is peeked, not read); beyond that the kernel
        // holds what a client sends ahead.
        _socket->setReadBufferSize(_context.limits.maxHeaderBytes + kBodyPeek);
        connect(_socket, &QAbstractSocket::disconnected, this, &Connection::onPeerClosed);
    } else {
        connect(device, &QIODevice::readChannelFinished, this, &Connection::onPeerClosed);
    }
}

Connection::~Connection() = default;

// Bytes may have arrived before readyRead was connected, and no further signal is due for them, so
// input is processed once right away. The deadline is set first because processing may replace it
// with a later stage's.
void Connection::start() {
    setDeadline(Deadline::Header, _context.limits.headerTimeout);
    process();
}

// Marking the peer as gone makes release() drop a TLS socket at once instead of starting an
// orderly shutdown with it.
void Connection::abort() {
    _peerGone = true;
    release();
}

void Connection::releaseIfPeerClosed() {
    if (!_socket || _state == State::Released || _socket->socketDescriptor() == -1)
        return;
    // MSG_PEEK leaves a waiting byte in place for the real read, and MSG_DONTWAIT keeps the event
    // loop from blocking. The result is 1 when data waits, -1 when nothing has come and 0 at the
    // end of input. Bytes still buffered in the device hold the release back, since they may be a
    // request not yet answered.
    char byte = 0;
    // A zero-length read ahead means the client's close is waiting behind everything it sent.
    if (::recv(int(_socket->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0 &&
        _device->bytesAvailable() == 0)
        onPeerClosed();
}

void Connection::onReadyRead() {
    switch (_state) {
    case State::Idle:
    case State::Header:
    case State::Body:
        process();
        break;
    case State::Closing:
    case State::Lingering:
        // Input after the final answer is thrown away, but it has to be read: closing a socket
        // with unread data can make the kernel send a reset.
        _device->readAll();
        break;
    case State::Handling:
        // Unless the handler has a body read open, bytes arriving now stay in the device. They are
        // either a body nobody has asked for yet or the next pipelined request, and readBody() or
        // finishExchange() picks them up later without needing another signal.
        if (_bodyRead && !_bodyRead->done) {
            pumpHandlerBody();
            flush();
        }
        break;
    case State::Released:
        break;
    }
}

void Connection::process() {
    // A handler that finishes without suspending gets back to finishExchange() while processLoop()
    // is still on the stack. The flag stops a nested run; the outer loop sees the state return to
    // Idle and goes on with the next request.
    if (_processing)
        return;
    _processing = true;
    processLoop();
    _processing = false;
    flush();
}

// Called when the first byte of a request is there, not when the previous answer ends. The wait
// between requests therefore runs under the idle limit, and the header limit starts with the
// request itself.
void Connection::beginRequest() {
    _parser = std::make_unique<RequestParser>(_context.limits.maxHeaderBytes);
    _bodyPending = false;
    _bodyRead.reset();
    _continueOwed = false;
    _state = State::Header;
    setDeadline(Deadline::Header, _context.limits.headerTimeout);
}

void Connection::processLoop() {
    while (_state == State::Idle || _state == State::Header || _state == State::Body) {
        // Stops taking requests until onBytesWritten() sees the backlog fall to half this mark:
        // reading pauses above 1 MiB unsent and resumes at 512 KiB or less. The gap avoids
        // switching on and off around one value. The write deadline ends the connection if the
        // client never reads.
        if (_device->bytesToWrite() > kMaxPendingOutput) {
            _pausedForOutput = true;
            setDeadline(Deadline::Write, _context.limits.writeTimeout);
            return;
        }
        const qint64 available = _device->bytesAvailable();
        if (available <= 0)
            return;
        if (_state == State::Idle)
            beginRequest();
        const bool inHeader = _state == State::Header;
        const qint64 cap = inHeader ? _context.limits.maxHeaderBytes : kBodyPeek;
        // Header bytes are peeked and stay in the device until the header is complete, so a later
        // pass sees the request from its first byte again. That lets a WebSocket upgrade hand over
        // the device with the bytes behind the header untouched. Body bytes are skipped as soon as
        // the parser has consumed them.
        const QByteArray data = _device->peek(std::min(available, cap));
        qsizetype consumed = 0;
        const RequestParser::Result result = _parser->feed(data.constData(), data.size(), consumed);
        if (result == RequestParser::Result::Error) {
            respondError(_parser->errorStatus());
            return;
        }
        if (inHeader) {
            if (result == RequestParser::Result::NeedMore) {
                // The window is as large as the header limit, so a full window without the end of
                // the header means the header is too long. A shorter one just waits for more input
                // under the deadline already running.
                if (data.size() >= cap)
                    respondError(431);
                return;
            }
            if (!onHeaderDone(consumed))
                return;
            // No state is tested here: the loop condition ends the loop if a handler is now
            // running, and carries on if a body is to be read or the request has already been
            // answered.
            continue;
        }
        _device->skip(consumed);
        if (result == RequestParser::Result::Done) {
            dispatch();
            continue;
        }
        // Progress extends the deadline. A pass that consumes nothing does not, so a client cannot
        // gain time with bytes the parser is unable to use yet.
        if (consumed > 0) {
            _bodyBytes += consumed;
            armBodyDeadline();
            continue;
        }
        if (data.size() >= cap) {
            // A chunk-size line longer than anything sensible.
            respondError(400);
        }
        return;
    }
}

// Decides what happens to a request once its header is parsed. Returns true when processLoop() may
// go on with this connection, and false when it is closing or its device has been handed over. The
// header is still in the device on entry and is skipped here after the upgrade case has been
// settled.
bool Connection::onHeaderDone(qsizetype headerBytes) {
    RequestParser& parser = *_parser;
    _keepAlive = parser.keepAlive();
    // Kept apart from _keepAlive, which startStream() may clear later for reasons of its own.
    // halfCloseAndLinger() needs to know what the client itself announced.
    _clientCloses = !_keepAlive;
    _version = parser.version;
    _headRequest = parser.method == "HEAD";
    const bool upgradeToWebSocket = parser.upgrade() && parser.method == "GET" && [&] {
        for (const auto& field : parser.headers) {
            if (field.first.compare("upgrade", Qt::CaseInsensitive) == 0 &&
                field.second.trimmed().compare("websocket", Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }();

    // Requests the router cannot even look at.
    bool malformed = parser.hostFields > 1 || (parser.version == 11 && parser.hostFields == 0);
    QByteArray target = parser.target;
    // A target may also be a complete URL. It is reduced to path and query, so host, path "/a" and
    // query "x=1" give "/a?x=1", and an empty path gives "/". Anything else that does not start
    // with a slash, such as "*", is answered with 400.
    if (!target.startsWith('/')) {
        const QUrl url(QString::fromLatin1(target), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty()) {
            target = url.path(QUrl::FullyEncoded).toLatin1();
            if (target.isEmpty())
                target = "/";
            if (url.hasQuery())
                target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
        } else {
            malformed = true;
        }
    }
    const qsizetype queryAt = target.indexOf('?');
    const QByteArray rawPath = queryAt < 0 ? target : target.left(queryAt);
    _query = queryAt < 0 ? QByteArray() : target.mid(queryAt + 1);
    QStringList segments;
    bool unservable = false;
    if (!malformed) {
        // Splitting comes before decoding so that an encoded slash stays inside its segment:
        // "/a%2Fb" gives the one segment "a/b", not two. The path "/" gives a single empty
        // segment, and "/a/" gives "a" and an empty one. _path joins the decoded segments and
        // cannot be split back reliably, which is why the router receives the list.
        const QList<QByteArray> rawSegments = rawPath.mid(1).split('/');
        segments.reserve(rawSegments.size());
        for (const QByteArray& raw : rawSegments) {
            const QByteArray decoded = raw.contains('%') ? QByteArray::fromPercentEncoding(raw) : raw;
            if (raw.contains('#')) {
                malformed = true;
                break;
            }
            // Dot segments and NUL bytes would let a path parameter walk out of where a handler looks, and
            // an encoded slash must not smuggle one in either: no handler ever sees such a path, since
            // nothing can be found under it.
            if (hasDotSegment(decoded) || decoded.contains('\0')) {
                unservable = true;
                break;
            }
            segments.append(QString::fromUtf8(decoded));
        }
    }
    if (malformed || unservable) {
        respondError(malformed ? 400 : 404);
        return false;
    }
    _path = u'/' + segments.join(u'/');

    Router::Match match = _context.router->match(parser.method, segments);
    _route = match.route;
    _params = std::move(match.params);

    if (_route && _route->webSocketHandler && upgradeToWebSocket && _context.handOverWebSocket) {
        if (std::optional<Response> refusal = refuseWebSocketHandshake(parser.headers)) {
            respond(*refusal, true);
            return false;
        }
        auto data = std::make_shared<RequestData>();
        data->method = parser.method;
        data->target = parser.target;
        data->path = _path;
        data->queryString = _query;
        data->headers = std::move(parser.headers);
        data->params = std::move(_params);
        data->remoteAddress = _context.remoteAddress;
        data->remotePort = _context.remotePort;
        data->secure = _context.secure;
        data->version = parser.version;
        Request request(std::move(data));
        // An empty result admits the client and a response refuses it. An exception counts as a
        // refusal with 500, so a failing check does not let the upgrade through. This runs while
        // the connection still owns the device, since the refusal has to be written to it.
        if (const auto& admit = _route->webSocketOptions.admit) {
            std::optional<Response> refusal;
            try {
                refusal = admit(request);
            } catch (const std::exception& error) {
                qCWarning(lcHttp) << "Upgrade check for" << _path << "failed:" << error.what();
                refusal = Response::text(QStringLiteral("Internal Server Error"), 500);
            }
            if (refusal) {
                respond(*refusal, true);
                return false;
            }
        }
        // Frames the client sent right behind its request stay in the device for the WebSocket side.
        _device->skip(headerBytes);
        // The device must be disconnected, unparented and cleared from the members before
        // release(), which would otherwise close it, and the later deletion of this object would
        // destroy it as a child. Deletion is deferred to the event loop, so _context and _route
        // can still be used for the handover below.
        QIODevice* device = _device;
        disconnect(device, nullptr, this, nullptr);
        device->setParent(nullptr);
        _device = nullptr;
        _socket = nullptr;
        release();
        _context.handOverWebSocket(device, std::move(request), _route);
        return false;
    }

    _device->skip(headerBytes);
    // An early answer closes the connection when a body follows that was not read.
    const bool bodyFollows = parser.hasBody();
    if (!_route) {
        if (match.allow.isEmpty()) {
            respondError(404, bodyFollows || !_keepAlive);
        } else {
            Response response = Response::text(QStringLiteral("Method Not Allowed"), 405);
            response.setHeader("Allow", match.allow);
            respond(response, bodyFollows || !_keepAlive);
        }
        return !bodyFollows && _keepAlive;
    }
    if (_route->webSocketHandler) {
        Response response = Response::text(QStringLiteral("Upgrade Required"), 426);
        response.setHeader("Upgrade", "websocket");
        respond(response, bodyFollows || !_keepAlive);
        return !bodyFollows && _keepAlive;
    }
    // A handler-read body is left alone until the handler asks for it, with its own limit.
    const bool handlerReads = _route->options.handlerReadsBody;
    if (!handlerReads) {
        const qint64 limit = _route->options.maxBodyBytes.value_or(_context.limits.maxBodyBytes);
        // A declared length over the limit is refused before any of the body is read. A chunked
        // body declares none, so the parser is given the limit to apply while reading.
        if (const auto length = parser.contentLength(); length && *length > quint64(limit)) {
            respondError(413);
            return false;
        }
        parser.setBodyLimit(limit);
    }
    const QByteArray expect = [&] {
        for (const auto& field : parser.headers) {
            if (field.first.compare("expect", Qt::CaseInsensitive) == 0)
                return field.second;
        }
        return QByteArray();
    }();
    if (!expect.isEmpty()) {
        if (expect.compare("100-continue", Qt::CaseInsensitive) != 0) {
            respondError(417);
            return false;
        }
        // The interim answer tells the client to start sending its body. It is left out when no
        // body follows and for HTTP/1.0 clients, which do not know it.
        if (bodyFollows && _version == 11) {
            // A handler that refuses without reading spares the client sending the body at all.
            if (handlerReads)
                _continueOwed = true;
            else
                _device->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
    }
    if (parser.done()) {
        dispatch();
        return true;
    }
    if (handlerReads) {
        _bodyPending = true;
        dispatch();
        return true;
    }
    _state = State::Body;
    _bodyStartedAt = std::chrono::steady_clock::now();
    _bodyBytes = 0;
    armBodyDeadline();
    return true;
}

// Two limits apply and the earlier one wins: bodyTimeout without progress, and bodyTimeout plus
// the time the received bytes would take at the minimum rate. With 30 s, 1000 bytes per second and
// 60,000 bytes received, the whole body may take 30 + 60 = 90 s. At 70 s the pause limit would be
// 100 s, so 90 s wins and 20 s remain. Clamping to now keeps the delay from going negative.
void Connection::armBodyDeadline() {
    const ServerLimits& limits = _context.limits;
    const auto now = std::chrono::steady_clock::now();
    const auto allowance =
        std::chrono::milliseconds(_bodyBytes * 1000 / std::max<qint64>(1, limits.minBodyBytesPerSecond));
    const auto whole = _bodyStartedAt + limits.bodyTimeout + allowance;
    const auto nextPause = now + limits.bodyTimeout;
    setDeadline(Deadline::Body, std::chrono::ceil<std::chrono::milliseconds>(
                                    std::max(now, std::min(whole, nextPause)) - now));
}

void Connection::dispatch() {
    _state = State::Handling;
    _deadline = Deadline::None;
    ++_requests;
    // A new number makes calls still carrying an old one fail in startStream(), readBody() and
    // takeOver(), so a handler's leftover reference cannot touch a later request.
    ++_exchange;
    _answerStarted = false;
    _streamChunked = false;
    _streamFinished = false;
    _stream.reset();

    _acceptsGzip = false;
    if (_context.compress) {
        // The field may occur several times; the values are joined with commas, so "gzip" and "br"
        // become "gzip,br,". This must come before the headers are moved into the request data
        // below.
        QByteArray acceptEncoding;
        for (const auto& field : _parser->headers) {
            if (field.first.compare("accept-encoding", Qt::CaseInsensitive) == 0)
                acceptEncoding.append(field.second).append(',');
        }
        _acceptsGzip = acceptsGzip(acceptEncoding);
    }

    auto data = std::make_shared<RequestData>();
    data->method = std::move(_parser->method);
    data->target = std::move(_parser->target);
    data->path = std::move(_path);
    data->queryString = std::move(_query);
    data->headers = std::move(_parser->headers);
    data->body = std::move(_parser->body);
    data->bodyPending = _bodyPending;
    data->params = std::move(_params);
    data->remoteAddress = _context.remoteAddress;
    data->remotePort = _context.remotePort;
    data->secure = _context.secure;
    data->version = _version;
    data->connection = this;
    data->exchange = _exchange;
    data->cancel = _work.cancelSource();
    // A pending body is still to come through the parser.
    if (!_bodyPending)
        _parser.reset();

    // Set before the coroutine is created, because a QCoro task runs at once up to its first
    // suspension and may reach finishExchange() within that call. Set afterwards, it would stay
    // true for an exchange already over, and release() would never delete the connection.
    _exchangeRunning = true;
    // Not awaited: the task finishes on its own and reports back through finishExchange().
    QCoro::Task<void> exchange = runExchange(_context.router, _route, Request(std::move(data)));
    _work.start(std::move(exchange));
}

QCoro::Task<void> Connection::runExchange(std::shared_ptr<const Router> router, const Router::Route* route,
                                          Request request) {
    // `router` keeps the handler (and what it captured) alive even if the server goes away meanwhile.
    QPointer<Connection> self(this);
    Response response;
    try {
        response = co_await route->handler(request);
    } catch (const HttpError& error) {
        // An error thrown with a status outside 400 to 599 is sent as 500, so that an exception
        // cannot turn into a success or a redirect.
        const int status = error.status() >= 400 && error.status() <= 599 ? error.status() : 500;
        response = Response::text(error.message(), status);
    } catch (const std::exception& error) {
        // Cancelled as its connection went: nobody is left to answer or to tell.
        if (!self && dynamic_cast<const platform::CancelledError*>(&error))
            throw;
        qCWarning(lcHttp) << "Handler for" << request.method() << request.path() << "failed:" << error.what();
        response = Response::text(QStringLiteral("Internal Server Error"), 500);
    } catch (...) {
        qCWarning(lcHttp) << "Handler for" << request.method() << request.path() << "failed";
        response = Response::text(QStringLiteral("Internal Server Error"), 500);
    }
    // The handler has returned, so the reference that kept its router alive is given up before the
    // answer goes out. From here on the connection may be gone, hence the test of self.
    router.reset();
    if (self)
        self->finishExchange(std::move(response));
}

// Closes the exchange whichever way the handler answered: by returning a response, by streaming,
// or by giving the device away.
void Connection::finishExchange(Response response) {
    _exchangeRunning = false;
    if (auto stream = _stream.lock())
        stream->_open = false;
    // release() ran while the handler was busy and left the deletion to this point. There is no
    // device left to answer on.
    if (_state == State::Released) {
        deleteLater();
        return;
    }
    if (_state != State::Handling)
        return;
    bool close = !_keepAlive || _requests >= _context.limits.maxRequestsPerConnection;
    if (_bodyPending) {
        // The rest of the body is still on its way and will not be read: the next request cannot be
        // found behind it.
        endBodyRead(BodyReadError::Reason::Closed);
        close = true;
    }
    if (_answerStarted) {
        finishStream();
        // A chunked stream carries its own end mark, so the connection can be used again.
        // Otherwise the end is the close itself or a length the handler declared, which is not
        // compared with the bytes it wrote, so the connection is closed.
        close = close || !_streamChunked;
    } else {
        // appendHead() does not send the handler's Connection field, but its wish to close is
        // honoured here.
        close = close || response.header("Connection").compare("close", Qt::CaseInsensitive) == 0;
        if (_context.compress) {
            try {
                compressResponse(response, _acceptsGzip);
            } catch (const std::exception& error) {
                qCWarning(lcHttp) << "Sending an answer uncompressed:" << error.what();
            }
        }
        writeResponse(response, close);
    }
    if (close) {
        closeAfterWrite();
        return;
    }
    _state = State::Idle;
    setDeadline(Deadline::Idle, _context.limits.idleTimeout);
    // Pipelined input may already be waiting and brings no new readyRead. Inside processLoop() the
    // running loop picks it up instead, so a hundred pipelined requests do not nest a hundred
    // calls.
    if (!_processing)
        process();
}

void Connection::respond(const Response& response, bool close) {
    writeResponse(response, close);
    if (close) {
        closeAfterWrite();
        return;
    }
    _state = State::Idle;
    setDeadline(Deadline::Idle, _context.limits.idleTimeout);
}

void Connection::respondError(int status, bool close) {
    respond(Response::text(QString::fromLatin1(Response::reasonPhrase(status)), status), close);
}

// Sends a complete answer in one write. A status outside 200 to 599 or a malformed header field
// replaces the whole answer with a plain 500, so nothing of the rejected one is sent.
void Connection::writeResponse(const Response& response, bool close) {
    if (!_device)
        return;
    const bool valid =
        response.status() >= 200 && response.status() <= 599 && headersAreSafe(response.headers());
    if (!valid) {
        qCWarning(lcHttp) << "Refusing to send a response with status" << response.status()
                          << "or a header field that is not a single line";
        writeResponse(Response::text(QStringLiteral("Internal Server Error"), 500), close);
        return;
    }
    const int status = response.status();
    QByteArray out;
    out.reserve(160 + response.body().size());
    appendHead(out, status, response.headers());
    // 204 and 304 have no body, so neither length nor body is written. An answer to HEAD keeps the
    // length but not the body: for a 500-byte body it says Content-Length: 500 and ends after the
    // head.
    if (status != 204 && status != 304)
        out.append("Content-Length: ").append(QByteArray::number(response.body().size())).append("\r\n");
    // HTTP/1.1 connections stay open by default, so only closing is announced there. An HTTP/1.0
    // client expects the opposite and has to be told that the connection stays.
    if (close)
        out.append("Connection: close\r\n");
    else if (_version == 10)
        out.append("Connection: keep-alive\r\n");
    out.append("\r\n");
    if (!_headRequest && status != 204 && status != 304)
        out.append(response.body());
    _device->write(out);
    // Hand the answer to the kernel now rather than on the next pass of the event loop, which would add a
    // turn of latency to every answer.
    if (auto* socket = qobject_cast<QAbstractSocket*>(_device))
        socket->flush();
}

std::shared_ptr<ResponseStream> Connection::startStream(quint64 exchange, const Response& head) {
    // Returns null for a stale exchange, a second start, or a connection that is closing or gone.
    // One request gets one answer.
    if (exchange != _exchange || _state != State::Handling || _answerStarted || !_device)
        return nullptr;
    if (head.status() < 200 || head.status() > 599 || !headersAreSafe(head.headers())) {
        qCWarning(lcHttp) << "Refusing to start a stream with an invalid status or header field";
        return nullptr;
    }
    _answerStarted = true;
    const QByteArray length = head.header("Content-Length");
    // Without a declared length, HTTP/1.1 gets chunks. HTTP/1.0 does not know them, so there the
    // end of the body is the close, and _keepAlive is cleared before the head is written so that
    // the head announces it.
    _streamChunked = length.isEmpty() && _version == 11;
    if (!_streamChunked && length.isEmpty())
        _keepAlive = false;
    QByteArray out;
    appendHead(out, head.status(), head.headers());
    if (!length.isEmpty())
        out.append("Content-Length: ").append(length).append("\r\n");
    else if (_streamChunked)
        out.append("Transfer-Encoding: chunked\r\n");
    if (!_keepAlive)
        out.append("Connection: close\r\n");
    out.append("\r\n");
    _device->write(out);
    // An answer to HEAD ends with its head. Counting the stream as finished makes later writes
    // return false and keeps finishStream() from sending an end mark.
    _streamFinished = _headRequest;
    flush();
    // The connection keeps a weak reference only; the stream lives as long as its holder wants.
    // finishExchange() and release() lock it to tell it that no more can be written.
    std::shared_ptr<ResponseStream> stream(new ResponseStream(this));
    _stream = stream;
    return stream;
}

bool Connection::writeStreamData(QByteArrayView data) {
    if (_state != State::Handling || !_answerStarted || _streamFinished || !_device)
        return false;
    if (_device->bytesToWrite() > kMaxStreamBacklog) {
        qCWarning(lcHttp) << "Dropping a client that does not read its stream";
        abort();
        return false;
    }
    if (_streamChunked) {
        QByteArray out;
        out.reserve(data.size() + 16);
        // A chunk is its size in hexadecimal, a line break, the data and another line break: 26
        // bytes go out behind "1a".
        out.append(QByteArray::number(data.size(), 16)).append("\r\n").append(data).append("\r\n");
        _device->write(out);
    } else {
        _device->write(data.data(), data.size());
    }
    flush();
    return true;
}

void Connection::finishStream() {
    if (_streamFinished || !_device || _state != State::Handling)
        return;
    _streamFinished = true;
    if (_streamChunked)
        _device->write("0\r\n\r\n");
    flush();
}

std::shared_ptr<BodyRead> Connection::readBody(quint64 exchange, qint64 limit) {
    // A caller that comes too late gets a read that is already finished as Closed, so it can be
    // handled like any other and nobody waits for a wake-up that will not come.
    if (exchange != _exchange || _state != State::Handling || !_bodyPending || !_parser || !_device) {
        auto gone = std::make_shared<BodyRead>();
        gone->failure = BodyReadError::Reason::Closed;
        gone->done = true;
        return gone;
    }
    // A second call shares the read under way, and its own limit is not applied.
    if (_bodyRead)
        return _bodyRead;
    std::shared_ptr<BodyRead> read = std::make_shared<BodyRead>();
    _bodyRead = read;
    limit = std::max<qint64>(0, limit);
    if (const auto length = _parser->contentLength(); length && *length > quint64(limit)) {
        // Refused on its declared length: not a byte of it is read.
        endBodyRead(BodyReadError::Reason::TooLarge);
        return read;
    }
    if (_continueOwed && !_answerStarted)
        _device->write("HTTP/1.1 100 Continue\r\n\r\n");
    // Cleared whether or not the interim answer was sent: once the final answer has begun, an
    // interim one could no longer precede it.
    _continueOwed = false;
    _parser->setBodyLimit(limit);
    _bodyStartedAt = std::chrono::steady_clock::now();
    _bodyBytes = 0;
    armBodyDeadline();
    // Body bytes that arrived before the handler asked were left in the device by onReadyRead().
    // They are consumed now, as no new signal may follow if the whole body is already there.
    pumpHandlerBody();
    flush();
    return read;
}

// The counterpart of the body part of processLoop() for a body the handler reads. Failures go into
// the read instead of being answered here, because the answer belongs to the handler.
void Connection::pumpHandlerBody() {
    while (_bodyRead && !_bodyRead->done && _device) {
        const qint64 available = _device->bytesAvailable();
        if (available <= 0)
            return;
        const QByteArray data = _device->peek(std::min(available, kBodyPeek));
        qsizetype consumed = 0;
        const RequestParser::Result result = _parser->feed(data.constData(), data.size(), consumed);
        if (result == RequestParser::Result::Error) {
            endBodyRead(_parser->errorStatus() == 413 ? BodyReadError::Reason::TooLarge
                                                      : BodyReadError::Reason::Malformed);
            return;
        }
        _device->skip(consumed);
        _bodyBytes += consumed;
        if (result == RequestParser::Result::Done) {
            endBodyRead(std::nullopt);
            return;
        }
        if (consumed > 0) {
            armBodyDeadline();
            continue;
        }
        if (data.size() >= kBodyPeek)
            endBodyRead(BodyReadError::Reason::Malformed);
        return;
    }
}

// Settles the handler's read; the first outcome stands and later calls change nothing. On failure
// _bodyPending stays true, which makes finishExchange() close the connection, since the rest of
// the body may still be in the way. On success the parser is dropped and the connection can be
// reused.
void Connection::endBodyRead(std::optional<BodyReadError::Reason> failure) {
    const std::shared_ptr<BodyRead> read = _bodyRead;
    if (!read) {
        _continueOwed = false;
        return;
    }
    if (read->done)
        return;
    if (_deadline == Deadline::Body)
        _deadline = Deadline::None;
    if (!failure) {
        read->body = std::move(_parser->body);
        _parser.reset();
        _bodyPending = false;
    }
    read->failure = failure;
    read->done = true;
    // Woken last, so that a reader resuming here finds body, failure and done already set.
    read->wakeup.wake();
}

// Gives the raw device to the handler after sending rawHead exactly as passed. The returned device
// has no parent, so the caller owns it. Returns null once an answer has begun or the exchange is
// over.
QIODevice* Connection::takeOver(quint64 exchange, const QByteArray& rawHead) {
    if (exchange != _exchange || _state != State::Handling || _answerStarted || !_device)
        return nullptr;
    _answerStarted = true;
    _device->write(rawHead);
    flush();
    QIODevice* device = _device;
    disconnect(device, nullptr, this, nullptr);
    device->setParent(nullptr);
    // Zero lifts the limit set in the constructor, which was sized for reading HTTP headers.
    if (_socket)
        _socket->setReadBufferSize(0);
    _device = nullptr;
    _socket = nullptr;
    // With the members cleared, this ends the connection without touching the device. The object
    // itself stays until the handler returns, since its exchange is still running.
    release();
    return device;
}

void Connection::closeAfterWrite() {
    _state = State::Closing;
    flush();
    // Unsent bytes keep the connection in Closing; onBytesWritten() renews the deadline with each
    // bit of progress and goes on to the half-close once all of it is out.
    if (_device && _device->bytesToWrite() > 0) {
        setDeadline(Deadline::Write, _context.limits.writeTimeout);
        return;
    }
    halfCloseAndLinger();
}

// Input can wait in two places, Qt's buffer and the kernel's queue, and both must be empty. A
// failing ioctl counts as not fully read, which leads to the slower close. The caller must have
// checked the socket and its descriptor.
bool Connection::inputFullyRead() const {
    if (_device->bytesAvailable() > 0)
        return false;
    int queued = 0;
    return ::ioctl(int(_socket->socketDescriptor()), FIONREAD, &queued) == 0 && queued == 0;
}

void Connection::halfCloseAndLinger() {
    // Read to its end unless an early answer (a refusal, an unread body) left part of it to come.
    const bool requestRead = !_parser || _parser->done();
    if (_socket && _clientCloses && requestRead && _socket->socketDescriptor() != -1 && inputFullyRead()) {
        // The client said it closes after this answer and sent nothing more: closing now cannot reset
        // the answer, and the connection leaves the caps at once instead of after the client's close.
        // A client with more of its request to send would meet a closed socket and could lose the answer
        // to the reset.
        release();
        return;
    }
    // TLS sockets are left out because shutting down the descriptor underneath would cut off TLS's
    // own closing message; release() closes them in order. Devices without a socket have no
    // half-close and are released too.
    if (_socket && !qobject_cast<QSslSocket*>(_socket) && _socket->socketDescriptor() != -1) {
        // Our side is done; reading on until the client closes keeps unread input from turning the
        // close into a reset that could destroy the answer in flight.
        ::shutdown(int(_socket->socketDescriptor()), SHUT_WR);
        _state = State::Lingering;
        _device->readAll();
        setDeadline(Deadline::Linger, kLinger);
        return;
    }
    release();
}

// The single end of a connection, harmless when called again. The state is set first so that
// anything called from below already sees a released connection, and the device is disconnected
// before it is closed so that its own signals do not come back in.
void Connection::release() {
    if (_state == State::Released)
        return;
    _state = State::Released;
    _deadline = Deadline::None;
    _timer.stop();
    if (_device) {
        disconnect(_device, nullptr, this, nullptr);
        if (auto* ssl = qobject_cast<QSslSocket*>(_socket); ssl && !_peerGone)
            ssl->disconnectFromHost();
        else if (_socket)
            _socket->abort();
        else
            _device->close();
    }
    if (auto stream = _stream.lock())
        stream->markClosed();
    // A handler still waiting for its body is woken with Closed; without this it would wait for
    // bytes that can no longer arrive.
    endBodyRead(BodyReadError::Reason::Closed);
    emit released();
    // While a handler runs, finishExchange() deletes the object instead, after the handler has
    // returned.
    if (!_exchangeRunning)
        deleteLater();
}

void Connection::onPeerClosed() {
    _peerGone = true;
    release();
}

void Connection::onBytesWritten() {
    if (!_device)
        return;
    if (_state == State::Closing) {
        if (_device->bytesToWrite() == 0)
            halfCloseAndLinger();
        else
            setDeadline(Deadline::Write, _context.limits.writeTimeout);
        return;
    }
    if (_pausedForOutput) {
        if (_device->bytesToWrite() > kMaxPendingOutput / 2) {
            setDeadline(Deadline::Write, _context.limits.writeTimeout);
            return;
        }
        _pausedForOutput = false;
        // The pause replaced the idle deadline with the write deadline, which would otherwise run
        // out on a connection that is merely waiting for its next request.
        if (_state == State::Idle)
            setDeadline(Deadline::Idle, _context.limits.idleTimeout);
        process();
    }
}

void Connection::setDeadline(Deadline kind, std::chrono::milliseconds after) {
    _deadline = kind;
    if (kind == Deadline::None)
        return;
    // With the timer due at 10 s, moving the deadline to 30 s leaves the timer alone; it fires at
    // 10 s, finds 20 s left and starts again. Moving the deadline to 5 s restarts it at once, as
    // it would fire too late. Clearing the deadline leaves the timer running, and onTimer() then
    // does nothing.
    const auto now = std::chrono::steady_clock::now();
    _deadlineAt = now + after;
    // A timer armed for an earlier deadline is simply re-armed when it fires, so moving the deadline
    // later, as every request does, costs no timer call.
    if (!_timer.isActive() || _timerDue > _deadlineAt) {
        _timer.start(after);
        _timerDue = _deadlineAt;
    }
}

void Connection::onTimer() {
    if (_deadline == Deadline::None)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now < _deadlineAt) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(_deadlineAt - now);
        _timer.start(left);
        _timerDue = now + left;
        return;
    }
    const Deadline kind = _deadline;
    // Cleared before acting, because the actions below may set a new deadline that clearing
    // afterwards would wipe out.
    _deadline = Deadline::None;
    switch (kind) {
    case Deadline::Header:
        if (_state == State::Header) {
            respondError(408);
            flush();
        } else if (_state == State::Idle) {
            // Still Idle under the header deadline means that not one byte of a request has come,
            // so there is nothing to answer with 408.
            release();
        }
        break;
    case Deadline::Body:
        if (_state == State::Body) {
            respondError(408);
            flush();
        } else if (_state == State::Handling) {
            // The handler reading its body hears of the time-out and answers it.
            endBodyRead(BodyReadError::Reason::TimedOut);
        }
        break;
    case Deadline::Idle:
        if (_state == State::Idle)
            release();
        break;
    case Deadline::Write:
    case Deadline::Linger:
        // The client is not reading or not closing, so waiting for an orderly TLS shutdown would
        // be pointless; the flag makes release() abort the socket.
        _peerGone = true;
        release();
        break;
    case Deadline::None:
        break;
    }
}

void Connection::flush() {
    if (_socket)
        _socket->flush();
}

} // namespace detail
} // namespace platform::http

#include "moc_connection.cpp"
