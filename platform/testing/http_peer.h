#pragma once

#include "platform/async/clock.h"
#include "platform/http/http_server.h"
#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QEventLoop;

namespace platform::testing {

// How a body in pieces is sent: `gap` apart, and `clock` moved on by `clockStep` before each piece, so that
// the time the client sees pass between pieces is the test's to decide.
struct PiecePace {
    std::chrono::milliseconds gap{0};
    platform::ManualClock* clock = nullptr;
    std::chrono::milliseconds clockStep{0};
    // Awaited before piece i is sent (i == the number of pieces: before the connection closes), so that a
    // test can keep the pieces in step with what the client has taken. It should end within two seconds.
    std::function<QCoro::Task<void>(int piece)> before{};
};

// A loopback HTTP peer for tests, on the product's own server: answers each request with the next scripted
// answer (or the standing one) and keeps what it was sent. Tests wait for requests with waitForRequests(),
// which waits on the requestSeen() signal, never by polling.
//
//     HttpPeer peer;
//     peer.then(HttpPeer::json(Json{{"ok", true}}));      // the first request's answer
//     peer.otherwise(HttpPeer::raw("down", 503));         // every later one's
//     ... point the client at peer.url() ...
//     ASSERT_TRUE(peer.waitForRequests(1));
//     EXPECT_EQ(peer.seen()[0].target, "/v1/items");
class HttpPeer : public QObject {
    Q_OBJECT
public:
    using Script = std::function<QCoro::Task<http::Response>(http::Request)>;

    struct Seen {
        QByteArray method;
        QByteArray target;
        http::HeaderList headers;
        QByteArray body;

        // The body as JSON; null when it is not JSON.
        Json json() const;
        // The JSON body's keys in the order they were sent; empty when the body is not a JSON object.
        std::vector<std::string> keys() const;
        // Header names compare without case; empty when absent.
        QByteArray header(const QByteArray& name) const;
        bool hasHeader(const QByteArray& name) const;
    };

    using Pace = PiecePace;

    explicit HttpPeer(QObject* parent = nullptr);
    // Drops the connections, then lets every answer still under way (slow, held or endless) run to its
    // end, so that none is left suspended on a peer that is gone.
    ~HttpPeer() override;

    QString url() const;
    quint16 port() const;

    // The answer to the next request not yet answered by an earlier script.
    void then(Script script);
    // The answer once the scripts have run out (at first a 500 "no more answers").
    void otherwise(Script script);

    const std::vector<Seen>& seen() const { return _seen; }
    std::size_t remaining() const { return _scripts.size(); }
    // True once `count` requests have arrived in all, false when the time is up first.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // Answers every request held by hold() with this response.
    void release(const http::Response& response);

    // A complete answer.
    static Script json(const Json& body, int status = 200);
    static Script raw(QByteArray body, int status = 200, QByteArray type = "text/plain");
    // A body sent in pieces, `gap` apart.
    static Script pieces(std::vector<QByteArray> parts,
                         std::chrono::milliseconds gap = std::chrono::milliseconds(0),
                         QByteArray type = "text/event-stream");
    // Sends `head` as it stands (status line and header fields), the body in pieces, then closes the
    // connection in order, even where the body is shorter than the head announces.
    static Script rawPieces(QByteArray head, std::vector<QByteArray> parts, Pace pace = {});
    // Server-sent "data:" lines, one per value, then "[DONE]" unless `done` is false.
    static Script events(const std::vector<Json>& values, bool done = true);
    // Sends `piece` every `gap` for as long as the client reads.
    static Script endless(QByteArray piece, std::chrono::milliseconds gap,
                          QByteArray type = "text/event-stream");
    // Announces a longer answer, sends `part`, then drops the connection before the body is complete.
    static Script breakOff(QByteArray part);
    // Drops the connection before any answer.
    static Script hangUp();
    // Answers only after `delay`.
    static Script slow(std::chrono::milliseconds delay, Script then);
    // Keeps the request waiting until the test calls release() (or the peer closes).
    Script hold();

signals:
    void requestSeen();
    void released();

private:
    QCoro::Task<http::Response> answer(http::Request request);

    std::unique_ptr<http::HttpServer> _server;
    std::deque<Script> _scripts;
    Script _otherwise;
    std::vector<Seen> _seen;
    int _active = 0;
    bool _closing = false;
    // While closing: the loop that waits for the last answer under way.
    QEventLoop* _drained = nullptr;
    http::Response _release;
};

} // namespace platform::testing
