/*
 * Serves scripted answers over loopback HTTP. The constructor routes requests to answer(), which
 * records each one, takes the front script or else the standing one, and awaits it as a coroutine.
 * A script returns a whole response, writes through a stream, or takes the connection over and
 * writes raw bytes; the last two end with an empty response. Delays between writes go through
 * pauseFor, whose timers share one parent so that the destructor can cut them short while it waits
 * for the count of running scripts to reach zero. All of it relies on one thread's event loop and
 * uses no locks.
 */
#include "platform/testing/http_peer.h"

#include "platform/http/response_stream.h"
#include "platform/http/router.h"
#include "platform/http/server_limits.h"

#include <QAbstractSocket>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace platform::testing {

namespace {

// Every pause's timer lives under this object, so that a closing peer can end them early.
QObject* pauses() {
    // Belongs to the thread that first calls this; timers can be its children only on that thread,
    // so all peers must share it.
    static QObject holder;
    return &holder;
}

// Peers closing now: answers still under way must not wait out their pauses. Pauses of other peers end
// early too while one closes, which only shortens their delays.
int closingPeers = 0;

QCoro::Task<void> pauseFor(std::chrono::milliseconds duration) {
    QTimer timer(pauses());
    timer.setSingleShot(true);
    // Even a zero timer fires from the event loop, so a script that writes in a loop still lets
    // other work run between its writes.
    timer.start(closingPeers > 0 ? std::chrono::milliseconds(0) : duration);
    co_await timer;
}

void wakePauses() {
    // Restarting the timers leaves their firing to the event loop. Resuming a coroutine right here
    // would destroy its timer while the list being walked still points to it.
    for (QTimer* timer : pauses()->findChildren<QTimer*>())
        timer->start(0);
}

void dropConnection(QIODevice* device) {
    auto* socket = qobject_cast<QAbstractSocket*>(device);
    if (!socket)
        return;
    socket->abort();
    socket->deleteLater();
}

// Closed in order, so that no byte already written is lost to a reset.
void closeInOrder(QIODevice* device) {
    auto* socket = qobject_cast<QAbstractSocket*>(device);
    if (!socket)
        return;
    // An unconnected socket will not emit disconnected() again, so it is deleted directly.
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
        return;
    }
    // Connected first, because disconnectFromHost() can emit disconnected() before it returns when
    // nothing is left to write.
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
}

// Gives the first field of that name, as a pointer into the caller's list. Null means absent,
// which hasHeader() can tell from an empty value and header() cannot.
const QByteArray* findHeader(const http::HeaderList& headers, const QByteArray& name) {
    const auto found = std::find_if(headers.begin(), headers.end(), [&](const auto& field) {
        return field.first.compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == headers.end() ? nullptr : &found->second;
}

} // namespace

Json HttpPeer::Seen::json() const {
    return parseJson(body).value_or(Json());
}

std::vector<std::string> HttpPeer::Seen::keys() const {
    std::vector<std::string> names;
    const Json value = json();
    if (value.is_object()) {
        for (const auto& field : value.items())
            names.push_back(field.key());
    }
    return names;
}

QByteArray HttpPeer::Seen::header(const QByteArray& name) const {
    const QByteArray* value = findHeader(headers, name);
    return value ? *value : QByteArray();
}

bool HttpPeer::Seen::hasHeader(const QByteArray& name) const {
    return findHeader(headers, name) != nullptr;
}

HttpPeer::HttpPeer(QObject* parent)
    : QObject(parent)
    , _otherwise(raw("no more answers", 500)) {
    http::Router router;
    auto handler = [this](http::Request request) { return answer(std::move(request)); };
    // One handler serves these methods on every path, so scripts are used up in order of arrival,
    // whatever the request asks for.
    for (const char* method : {"GET", "POST", "PUT", "PATCH", "DELETE"})
        router.add(method, QStringLiteral("/{path...}"), handler);
    http::ServerLimits limits;
    limits.maxBodyBytes = 8 * 1024 * 1024;
    limits.writeTimeout = std::chrono::seconds(60);
    _server = std::make_unique<http::HttpServer>(std::move(router), limits);
    _server->listen(QHostAddress::LocalHost, 0);
}

HttpPeer::~HttpPeer() {
    // Both flags go up before anything is woken: a script that reaches hold() from now on does not
    // wait for a signal already sent, and new pauses last no time.
    _closing = true;
    ++closingPeers;
    // Streaming answers stop at their next write once their connection is gone.
    _server->close();
    release(http::Response::text(QStringLiteral("peer closed"), 503));
    if (_active > 0) {
        QEventLoop drained;
        _drained = &drained;
        wakePauses();
        // Bounds the wait at three seconds, should a script not finish; otherwise answer() quits
        // the loop when the last one ends.
        QTimer::singleShot(3000, &drained, &QEventLoop::quit);
        drained.exec();
        _drained = nullptr;
    }
    --closingPeers;
}

QString HttpPeer::url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(_server->port());
}

quint16 HttpPeer::port() const {
    return _server->port();
}

void HttpPeer::then(Script script) {
    _scripts.push_back(std::move(script));
}

void HttpPeer::otherwise(Script script) {
    _otherwise = std::move(script);
}

bool HttpPeer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    while (_seen.size() < count) {
        QSignalSpy seen(this, &HttpPeer::requestSeen);
        // One deadline spans all rounds, so several early requests cannot stretch the wait. The
        // minimum of 1 ms still runs the event loop when no time is left.
        if (!seen.wait(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1))))
            break;
    }
    return _seen.size() >= count;
}

void HttpPeer::release(const http::Response& response) {
    // Stored before the signal, since held scripts read it when they resume. The signal is not
    // remembered: a request held later waits for the next release.
    _release = response;
    emit released();
}

HttpPeer::Script HttpPeer::json(const Json& body, int status) {
    return [body, status](http::Request) -> QCoro::Task<http::Response> {
        co_return http::Response::json(body, status);
    };
}

HttpPeer::Script HttpPeer::raw(QByteArray body, int status, QByteArray type) {
    return [body, status, type](http::Request) -> QCoro::Task<http::Response> {
        co_return http::Response(status, body, type);
    };
}

HttpPeer::Script HttpPeer::pieces(std::vector<QByteArray> parts, std::chrono::milliseconds gap,
                                  QByteArray type) {
    return [parts, gap, type](http::Request request) -> QCoro::Task<http::Response> {
        std::shared_ptr<http::ResponseStream> stream = request.startStream(http::Response(200, {}, type));
        for (const QByteArray& part : parts) {
            if (!stream || !stream->write(part))
                break;
            // Without a gap, all parts are written in one go, with no return to the event loop in
            // between.
            if (gap.count() > 0)
                co_await pauseFor(gap);
        }
        co_return http::Response();
    };
}

HttpPeer::Script HttpPeer::rawPieces(QByteArray head, std::vector<QByteArray> parts, Pace pace) {
    return [head, parts, pace](http::Request request) -> QCoro::Task<http::Response> {
        // Becomes null if the connection object is deleted during a pause, hence the fresh check
        // after each wait.
        QPointer<QIODevice> device = request.takeOver(head);
        for (int index = 0; index < int(parts.size()) && device; ++index) {
            if (pace.before)
                co_await pace.before(index);
            if (!device)
                break;
            // Advanced before the write: with a step of 100 ms, the third piece leaves when the
            // clock stands 300 ms further on.
            if (pace.clock)
                pace.clock->advance(pace.clockStep);
            device->write(parts[std::size_t(index)]);
            // Lets each piece leave on its own before the next one or the end.
            co_await pauseFor(pace.gap);
        }
        // With three pieces, the calls get 0, 1 and 2 before the writes and 3 here, before the
        // close.
        if (pace.before && device)
            co_await pace.before(int(parts.size()));
        closeInOrder(device);
        co_return http::Response();
    };
}

HttpPeer::Script HttpPeer::events(const std::vector<Json>& values, bool done) {
    std::vector<QByteArray> parts;
    for (const Json& value : values)
        parts.push_back("data: " + QByteArray::fromStdString(dumpJson(value)) + "\n\n");
    if (done)
        parts.push_back("data: [DONE]\n\n");
    return pieces(std::move(parts));
}

HttpPeer::Script HttpPeer::endless(QByteArray piece, std::chrono::milliseconds gap, QByteArray type) {
    return [piece, gap, type](http::Request request) -> QCoro::Task<http::Response> {
        std::shared_ptr<http::ResponseStream> stream = request.startStream(http::Response(200, {}, type));
        while (stream && stream->write(piece))
            co_await pauseFor(gap);
        co_return http::Response();
    };
}

HttpPeer::Script HttpPeer::breakOff(QByteArray part) {
    return [part](http::Request request) -> QCoro::Task<http::Response> {
        QIODevice* device = request.takeOver(
            "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nContent-Length: 100000\r\n\r\n");
        if (device) {
            device->write(part);
            // dropConnection() aborts, which discards unsent bytes, so the event loop first gets
            // time to send the part.
            co_await pauseFor(std::chrono::milliseconds(30));
            dropConnection(device);
        }
        co_return http::Response();
    };
}

HttpPeer::Script HttpPeer::hangUp() {
    return [](http::Request request) -> QCoro::Task<http::Response> {
        dropConnection(request.takeOver({}));
        co_return http::Response();
    };
}

HttpPeer::Script HttpPeer::slow(std::chrono::milliseconds delay, Script then) {
    return [delay, then](http::Request request) -> QCoro::Task<http::Response> {
        // The request is already recorded by now, so waitForRequests() can succeed while the
        // answer is still delayed.
        co_await pauseFor(delay);
        co_return co_await then(std::move(request));
    };
}

HttpPeer::Script HttpPeer::hold() {
    return [this](http::Request) -> QCoro::Task<http::Response> {
        if (!_closing)
            co_await qCoro(this, &HttpPeer::released);
        // A copy: QCoro moves from an lvalue that is co_returned, and every held request gets this answer.
        http::Response answer = _release;
        co_return answer;
    };
}

QCoro::Task<http::Response> HttpPeer::answer(http::Request request) {
    _seen.push_back(Seen{request.method(), request.target(), request.headers(), request.body()});
    // The coroutine uses the captures of the lambda it came from, so this local copy must live
    // until the script ends. Running _otherwise itself would break if otherwise() replaced it
    // meanwhile.
    Script script = _otherwise;
    if (!_scripts.empty()) {
        // Removed before it runs, so a request arriving while this one is suspended gets the next
        // script.
        script = std::move(_scripts.front());
        _scripts.pop_front();
    }
    ++_active;
    emit requestSeen();
    http::Response response;
    // Kept until the count has gone down; a throwing script would otherwise leave the destructor
    // waiting for its full time limit.
    std::exception_ptr failure;
    try {
        response = co_await script(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (--_active == 0 && _drained)
        _drained->quit();
    if (failure)
        std::rethrow_exception(failure);
    co_return response;
}

} // namespace platform::testing

#include "moc_http_peer.cpp"
