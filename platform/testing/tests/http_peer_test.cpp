/*
 * Drives the scripted HTTP peer with the project's own client and checks both what the client
 * receives and what the peer recorded. Scripts queued with then are used up one per request, and
 * otherwise sets the answer for requests that come after them. Simple exchanges are run to their
 * end with runTask. Tests of unfinished answers start sendInto coroutines instead, which report
 * through a shared SendOutcome while the test goes on. receive reads a response as a stream, so
 * that a body cut off early can still be measured.
 */
#include "platform/testing/http_peer.h"

#include "platform/http/client_error.h"
#include "platform/http/http_client.h"
#include "platform/testing/run_task.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;
using platform::http::ClientError;
using platform::http::ClientRequest;
using platform::http::ClientResponse;
using platform::http::HttpClient;
using platform::testing::HttpPeer;
using platform::testing::runTask;

namespace {

// The path is appended to the peer's URL as it is and may carry a query. The timeout ends an
// exchange that gets no answer, so it shows up as a failure and not as a hang.
ClientRequest request(const HttpPeer& peer, QByteArray method = "GET", const QString& path = "/",
                      QByteArray body = {}) {
    ClientRequest r;
    r.method = std::move(method);
    r.url = QUrl(peer.url() + path);
    r.body = std::move(body);
    r.timeout = 10s;
    return r;
}

// Sends and records when the answer came, so a test can tell a held request from an answered one.
struct SendOutcome {
    // Set last, after success and after a ClientError alike, so once it is true the other fields
    // are final.
    bool done = false;
    int status = 0;
    QByteArray body;
    bool failed = false;
};

// The outcome is shared, so the coroutine can still write to it after the test drops its own
// pointer. The client is only referenced and must outlive the task. An exception other than
// ClientError passes on to whoever awaits the task and leaves done false.
QCoro::Task<void> sendInto(HttpClient& client, ClientRequest r, std::shared_ptr<SendOutcome> outcome) {
    try {
        const ClientResponse response = co_await client.send(std::move(r));
        outcome->status = response.status;
        outcome->body = response.body;
    } catch (const ClientError&) {
        outcome->failed = true;
    }
    outcome->done = true;
}

} // namespace

TEST(HttpPeer, AnswersWithTheScriptsInOrderThenTheStandingAnswerAndKeepsWhatItWasSent) {
    HttpPeer peer;
    HttpClient client;
    peer.then(HttpPeer::json(Json{{"a", 1}}));
    peer.then(HttpPeer::raw("gone", 404));
    ClientRequest first = request(peer, "POST", "/v1/x?y=1", R"({"q":2})");
    first.setHeader("X-Key", "k");
    const ClientResponse a = runTask(client.send(first));
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, R"({"a":1})");
    EXPECT_EQ(runTask(client.send(request(peer, "DELETE", "/z"))).status, 404);
    // Both scripts are used up and no standing answer is set yet, so the peer answers 500 instead
    // of leaving the client waiting.
    const ClientResponse spent = runTask(client.send(request(peer)));
    EXPECT_EQ(spent.status, 500);
    EXPECT_EQ(spent.body, "no more answers");
    // Unlike a queued script, the standing answer is not used up: both requests that follow get
    // 202.
    peer.otherwise(HttpPeer::raw("ok", 202));
    EXPECT_EQ(runTask(client.send(request(peer))).status, 202);
    EXPECT_EQ(runTask(client.send(request(peer))).status, 202);

    // One POST, one DELETE and three GETs. The request answered with 500 is recorded like the
    // others.
    ASSERT_EQ(peer.seen().size(), 5u);
    EXPECT_EQ(peer.remaining(), 0u);
    const HttpPeer::Seen& seen = peer.seen()[0];
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/v1/x?y=1");
    EXPECT_EQ(seen.json(), (Json{{"q", 2}}));
    // Sent as X-Key and looked up in two other spellings: header names match without regard to
    // case.
    EXPECT_EQ(seen.header("x-KEY"), "k");
    EXPECT_TRUE(seen.hasHeader("x-key"));
    EXPECT_FALSE(seen.hasHeader("authorization"));
    EXPECT_EQ(peer.seen()[1].method, "DELETE");
    // An empty body reads as null JSON and does not throw.
    EXPECT_TRUE(peer.seen()[1].json().is_null());
}

TEST(HttpPeer, HeldRequestsWaitForTheRelease) {
    HttpPeer peer;
    HttpClient client;
    peer.otherwise(peer.hold());
    auto first = std::make_shared<SendOutcome>();
    auto second = std::make_shared<SendOutcome>();
    // A QCoro task starts running when it is called, so both requests are under way before
    // anything awaits them.
    auto one = sendInto(client, request(peer), first);
    auto two = sendInto(client, request(peer), second);
    ASSERT_TRUE(peer.waitForRequests(2));
    EXPECT_FALSE(first->done);
    EXPECT_FALSE(second->done);

    // One release answers both waiting requests with the same response, which is why the status is
    // checked on one and the body on the other.
    peer.release(platform::http::Response(201, "late"));
    runTask(std::move(one));
    runTask(std::move(two));
    EXPECT_EQ(first->status, 201);
    EXPECT_EQ(second->body, "late");
}

TEST(HttpPeer, WaitingForRequestsThatNeverComeEndsInTime) {
    HttpPeer peer;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(peer.waitForRequests(1, 100ms));
    // Far above the 100 ms asked for, so a busy machine does not fail the test.
    EXPECT_LT(clock.elapsed(), 2000);
}

// Answers still under way when the peer goes must end at once, not hang the test or run on a peer that
// is gone.
TEST(HttpPeer, ClosingEndsHeldSlowAndEndlessAnswersAtOnce) {
    HttpClient client;
    // Kept outside the block so that the exchanges outlive the peer, and declared after the
    // client, which the tasks refer to, so that they are destroyed before it.
    std::vector<std::shared_ptr<SendOutcome>> outcomes;
    std::vector<QCoro::Task<void>> sends;
    QElapsedTimer clock;
    {
        auto peer = std::make_unique<HttpPeer>();
        // Four answers that cannot finish by themselves during the test: one never released, one
        // delayed, one without an end, and one with a long gap between its pieces.
        peer->then(peer->hold());
        peer->then(HttpPeer::slow(60s, HttpPeer::json(Json::object())));
        peer->then(HttpPeer::endless("data: x\n\n", 10s));
        peer->then(HttpPeer::pieces({"a", "b"}, 60s));
        for (int i = 0; i < 4; ++i) {
            outcomes.push_back(std::make_shared<SendOutcome>());
            sends.push_back(sendInto(client, request(*peer), outcomes.back()));
        }
        ASSERT_TRUE(peer->waitForRequests(4));
        // Started as the last step of the block, so the time measured is that of destroying the
        // peer.
        clock.start();
    }
    EXPECT_LT(clock.elapsed(), 1000);
    // The connections went with the peer: each exchange ends (as a failure or a cut-off body), or runTask
    // throws.
    for (auto& send : sends)
        runTask(std::move(send), 2s);
}

TEST(HttpPeer, SeenKeysFollowTheBodyOrder) {
    // The first case is in neither alphabetical nor reverse order, so sorted keys would fail, and
    // the nested "y" must not appear. An array or text that is not JSON gives an empty list.
    const std::vector<std::pair<QByteArray, std::vector<std::string>>> cases = {
        {R"({"z": 1, "a": {"y": 2}, "m": 3})", {"z", "a", "m"}},
        {"[1, 2]", {}},
        {"not json", {}},
    };
    for (const auto& [body, keys] : cases) {
        HttpPeer::Seen seen;
        seen.body = body;
        EXPECT_EQ(seen.keys(), keys) << body.toStdString();
    }
}

namespace {

struct Received {
    int status = 0;
    QByteArray contentRange;
    QByteArray body;
};

QCoro::Task<Received> receive(HttpClient& client, ClientRequest r) {
    Received received;
    // Status and headers are known once the stream is open, before any of the body. A ClientError
    // from opening is outside the try block and reaches the caller.
    std::unique_ptr<platform::http::ClientStream> stream = co_await client.openStream(std::move(r));
    received.status = stream->status();
    received.contentRange = stream->header("Content-Range");
    try {
        while (std::optional<QByteArray> chunk = co_await stream->nextChunk())
            received.body += *chunk;
    } catch (const ClientError&) {
        // A short body: what came is kept.
    }
    co_return received;
}

} // namespace

TEST(HttpPeer, RawPiecesSendTheHeadAsWrittenAndStepTheClockBeforeEachPiece) {
    // The clock and the list are captured by reference below, so they are declared before the peer
    // and outlive it.
    platform::ManualClock clock;
    std::vector<std::pair<int, std::chrono::milliseconds>> before;
    HttpPeer peer;
    HttpClient client;
    // The real gap is 1 ms while the manual clock moves 100 ms per piece, so the recorded times
    // are exact whatever the machine's speed.
    HttpPeer::Pace pace{.gap = 1ms, .clock = &clock, .clockStep = 100ms};
    pace.before = [&before, &clock](int piece) -> QCoro::Task<void> {
        before.emplace_back(piece, std::chrono::duration_cast<std::chrono::milliseconds>(
                                       clock.steadyNow().time_since_epoch()));
        co_return;
    };
    // Two pieces give three calls: before(0) at 0 ms, step and send "ab", before(1) at 100 ms,
    // step and send "cd", then before(2) at 200 ms ahead of the close. The head gives no length,
    // so the close is what ends the body.
    peer.then(
        HttpPeer::rawPieces("HTTP/1.1 206 Partial\r\nContent-Range: bytes 2-5/6\r\nConnection: close\r\n\r\n",
                            {"ab", "cd"}, pace));
    const Received received = runTask(receive(client, request(peer)));
    EXPECT_EQ(received.status, 206);
    EXPECT_EQ(received.contentRange, "bytes 2-5/6");
    EXPECT_EQ(received.body, "abcd");
    // Each piece's step comes after the wait before it; the last wait is before the end, which ends the body.
    EXPECT_EQ(before,
              (std::vector<std::pair<int, std::chrono::milliseconds>>{{0, 0ms}, {1, 100ms}, {2, 200ms}}));
}

// A body shorter than announced arrives whole before the connection ends: the close loses nothing written.
TEST(HttpPeer, RawPiecesCloseInOrderAfterAShortBody) {
    HttpPeer peer;
    HttpClient client;
    // 4 << 20 is 4194304 bytes, well under the 10000000 announced, so the client sees the body
    // break off and receive keeps what came.
    const QByteArray piece(4 << 20, 'x');
    peer.then(HttpPeer::rawPieces("HTTP/1.1 200 OK\r\nContent-Length: 10000000\r\n\r\n", {piece}));
    const Received received = runTask(receive(client, request(peer)));
    EXPECT_EQ(received.body.size(), piece.size());
}
