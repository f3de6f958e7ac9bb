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
struct Outcome {
    bool done = false;
    int status = 0;
    QByteArray body;
    bool failed = false;
};

QCoro::Task<void> sendInto(HttpClient& client, ClientRequest r, std::shared_ptr<Outcome> outcome) {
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
    const ClientResponse spent = runTask(client.send(request(peer)));
    EXPECT_EQ(spent.status, 500);
    EXPECT_EQ(spent.body, "no more answers");
    peer.otherwise(HttpPeer::raw("ok", 202));
    EXPECT_EQ(runTask(client.send(request(peer))).status, 202);
    EXPECT_EQ(runTask(client.send(request(peer))).status, 202);

    ASSERT_EQ(peer.seen().size(), 5u);
    EXPECT_EQ(peer.remaining(), 0u);
    const HttpPeer::Seen& seen = peer.seen()[0];
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/v1/x?y=1");
    EXPECT_EQ(seen.json(), (Json{{"q", 2}}));
    EXPECT_EQ(seen.header("x-KEY"), "k");
    EXPECT_TRUE(seen.hasHeader("x-key"));
    EXPECT_FALSE(seen.hasHeader("authorization"));
    EXPECT_EQ(peer.seen()[1].method, "DELETE");
    EXPECT_TRUE(peer.seen()[1].json().is_null());
}

TEST(HttpPeer, HeldRequestsWaitForTheRelease) {
    HttpPeer peer;
    HttpClient client;
    peer.otherwise(peer.hold());
    auto first = std::make_shared<Outcome>();
    auto second = std::make_shared<Outcome>();
    auto one = sendInto(client, request(peer), first);
    auto two = sendInto(client, request(peer), second);
    ASSERT_TRUE(peer.waitForRequests(2));
    EXPECT_FALSE(first->done);
    EXPECT_FALSE(second->done);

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
    EXPECT_LT(clock.elapsed(), 2000);
}

// Answers still under way when the peer goes must end at once, not hang the test or run on a peer that
// is gone.
TEST(HttpPeer, ClosingEndsHeldSlowAndEndlessAnswersAtOnce) {
    HttpClient client;
    std::vector<std::shared_ptr<Outcome>> outcomes;
    std::vector<QCoro::Task<void>> sends;
    QElapsedTimer clock;
    {
        auto peer = std::make_unique<HttpPeer>();
        peer->then(peer->hold());
        peer->then(HttpPeer::slow(60s, HttpPeer::json(Json::object())));
        peer->then(HttpPeer::endless("data: x\n\n", 10s));
        peer->then(HttpPeer::pieces({"a", "b"}, 60s));
        for (int i = 0; i < 4; ++i) {
            outcomes.push_back(std::make_shared<Outcome>());
            sends.push_back(sendInto(client, request(*peer), outcomes.back()));
        }
        ASSERT_TRUE(peer->waitForRequests(4));
        clock.start();
    }
    EXPECT_LT(clock.elapsed(), 1000);
    // The connections went with the peer: each exchange ends (as a failure or a cut-off body), or runTask
    // throws.
    for (auto& send : sends)
        runTask(std::move(send), 2s);
}
