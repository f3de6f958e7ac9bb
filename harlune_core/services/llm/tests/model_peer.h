/*
 * Runs an HTTP server on a free local port and plays back queued coroutines as its answers, so a
 * client can be tested against chosen replies and failures. A test queues scripts with then(),
 * points the client at url() and afterwards reads seen(). Each request goes through answer(),
 * which records it, takes the front script and awaits it on the event loop, so client and peer can
 * share one thread. Scripts that wait do so through pause(), whose timers hang on one shared
 * object; the destructor uses that object and the _active count to bring waiting scripts to an
 * end.
 */
#pragma once

#include "platform/http/http_server.h"
#include "platform/http/response_stream.h"
#include "platform/json/json.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace harlune::testing {

// A local stand-in for a model service: answers each request with the next scripted answer and keeps
// what it was sent.
class ModelPeer {
public:
    using Script = std::function<QCoro::Task<platform::http::Response>(platform::http::Request)>;

    struct Seen {
        QByteArray method;
        QByteArray target;
        platform::http::HeaderList headers;
        QByteArray body;

        // A body that does not parse gives a null Json instead of an error.
        Json json() const { return platform::parseJson(body).value_or(Json()); }
        // The first field with that name wins, in any letter case. A missing field and one with an
        // empty value both come back empty; hasHeader() tells them apart.
        QByteArray header(const QByteArray& name) const {
            for (const auto& field : headers) {
                if (field.first.compare(name, Qt::CaseInsensitive) == 0)
                    return field.second;
            }
            return {};
        }
        bool hasHeader(const QByteArray& name) const {
            for (const auto& field : headers) {
                if (field.first.compare(name, Qt::CaseInsensitive) == 0)
                    return true;
            }
            return false;
        }
    };

    ModelPeer() {
        platform::http::Router router;
        // The handler holds `this`, so the peer must stay where it was built. The unique_ptr
        // member rules out copying, and since a destructor is declared there is no implicit move
        // either.
        auto handler = [this](platform::http::Request request) { return answer(std::move(request)); };
        router.post("/{path...}", handler);
        router.get("/{path...}", handler);
        platform::http::ServerLimits limits;
        limits.maxBodyBytes = 8 * 1024 * 1024;
        limits.writeTimeout = std::chrono::seconds(60);
        _server = std::make_unique<platform::http::HttpServer>(std::move(router), limits);
        // Port 0 lets the system pick a free port, so several peers can run side by side; url()
        // asks the server for the number.
        _server->listen(QHostAddress::LocalHost, 0);
    }

    // Handlers still waiting (slow or endless answers) are woken and run to their end, so that none is left
    // suspended when the server goes.
    ~ModelPeer() {
        for (QTimer* timer : pauses()->findChildren<QTimer*>())
            timer->start(0);
        QElapsedTimer waited;
        waited.start();
        // One wake-up may not be enough: pieces() and endless() can start a fresh pause after each
        // write, so the timers are restarted on each pass. The server still exists here, because
        // members are destroyed after this body. After 3000 ms the loop gives up instead of
        // hanging the test.
        while (_active > 0 && waited.elapsed() < 3000) {
            for (QTimer* timer : pauses()->findChildren<QTimer*>())
                timer->start(0);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(_server->port()); }
    void then(Script script) { _scripts.push_back(std::move(script)); }
    const std::vector<Seen>& seen() const { return _seen; }
    std::size_t remaining() const { return _scripts.size(); }

    // Every pause's timer lives under this object, so that a closing peer can end them early.
    static QObject* pauses() {
        static QObject holder;
        return &holder;
    }
    static QCoro::Task<void> pause(std::chrono::milliseconds duration) {
        // The timer lives in the coroutine's frame and only borrows its parent: when the frame
        // ends, the timer removes itself from the holder.
        QTimer timer(pauses());
        timer.setSingleShot(true);
        timer.start(duration);
        co_await timer;
    }

    // A complete answer.
    static Script json(const Json& body, int status = 200) {
        return [body, status](platform::http::Request) -> QCoro::Task<platform::http::Response> {
            co_return platform::http::Response::json(body, status);
        };
    }
    static Script raw(QByteArray body, int status = 200, QByteArray type = "text/plain") {
        return [body, status, type](platform::http::Request) -> QCoro::Task<platform::http::Response> {
            co_return platform::http::Response(status, body, type);
        };
    }
    // A body sent in pieces, `gap` apart.
    static Script pieces(std::vector<QByteArray> parts,
                         std::chrono::milliseconds gap = std::chrono::milliseconds(0),
                         QByteArray type = "text/event-stream") {
        return [parts, gap, type](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
            std::shared_ptr<platform::http::ResponseStream> stream =
                request.startStream(platform::http::Response(200, {}, type));
            for (const QByteArray& part : parts) {
                if (!stream || !stream->write(part))
                    break;
                // The gap also follows the last part, so three parts 10 ms apart keep the handler
                // running for about 30 ms.
                if (gap.count() > 0)
                    co_await pause(gap);
            }
            co_return platform::http::Response();
        };
    }
    // Server-sent "data:" lines, one per value.
    static Script events(const std::vector<Json>& values, bool done = true) {
        std::vector<QByteArray> parts;
        for (const Json& value : values)
            parts.push_back("data: " + QByteArray::fromStdString(platform::dumpJson(value)) + "\n\n");
        if (done)
            parts.push_back("data: [DONE]\n\n");
        return pieces(std::move(parts));
    }
    // Announces a longer answer, sends `part`, then drops the connection before the body is complete.
    static Script breakOff(QByteArray part) {
        return [part](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
            // The announced length of 100000 is what lets the client tell a cut body from a
            // finished one, so `part` has to stay shorter.
            QIODevice* device = request.takeOver(
                "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nContent-Length: 100000\r\n\r\n");
            if (device) {
                device->write(part);
                // abort() throws away bytes not yet sent, so the event loop first gets 30 ms to
                // push `part` out.
                co_await pause(std::chrono::milliseconds(30));
                auto* socket = qobject_cast<QAbstractSocket*>(device);
                socket->abort();
                socket->deleteLater();
            }
            co_return platform::http::Response();
        };
    }
    // Drops the connection before any answer.
    static Script hangUp() {
        return [](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
            if (QIODevice* device = request.takeOver({})) {
                auto* socket = qobject_cast<QAbstractSocket*>(device);
                socket->abort();
                socket->deleteLater();
            }
            co_return platform::http::Response();
        };
    }
    // Answers only after `delay`.
    static Script slow(std::chrono::milliseconds delay, Script then) {
        return [delay, then](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
            co_await pause(delay);
            co_return co_await then(std::move(request));
        };
    }
    // Sends data lines every `gap` for as long as the client reads.
    static Script endless(std::chrono::milliseconds gap) {
        return [gap](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
            std::shared_ptr<platform::http::ResponseStream> stream = request.startEventStream();
            // The line ends are a separate ordinary literal, because \n inside a raw string would
            // be two plain characters.
            const QByteArray line = R"(data: {"choices":[{"delta":{"content":"la "}}]})"
                                    "\n\n";
            while (stream && stream->write(line))
                co_await pause(gap);
            co_return platform::http::Response();
        };
    }

private:
    QCoro::Task<platform::http::Response> answer(platform::http::Request request) {
        // Recorded before the check for a script, so a request that gets the 500 answer still
        // shows up in seen(). The vector may reallocate here, which ends references to earlier
        // entries.
        _seen.push_back(Seen{request.method(), request.target(), request.headers(), request.body()});
        if (_scripts.empty())
            co_return platform::http::Response::text(QStringLiteral("no more answers"), 500);
        // The script is moved into this coroutine's frame because a coroutine lambda reads its
        // captures from the closure object, which must outlive the await. Popping before the await
        // lets a second request take the next script meanwhile.
        Script script = std::move(_scripts.front());
        _scripts.pop_front();
        ++_active;
        platform::http::Response response = co_await script(std::move(request));
        --_active;
        co_return response;
    }

    std::unique_ptr<platform::http::HttpServer> _server;
    std::deque<Script> _scripts;
    std::vector<Seen> _seen;
    int _active = 0;
};

} // namespace harlune::testing
