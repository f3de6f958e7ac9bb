#include "platform/http/http_server.h"
#include "platform/http/tests/raw_client.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using platform::http::HttpServer;
using platform::http::Request;
using platform::http::Response;
using platform::http::Router;
using platform::http::ServerLimits;
using platform::http::testing::RawClient;

namespace {

struct Served {
    std::vector<QString> names;
};

std::unique_ptr<HttpServer> startServer(std::shared_ptr<Served> served, ServerLimits limits = {}) {
    Router router;
    router.get("/n/{name}", [served](Request request) -> QCoro::Task<Response> {
        served->names.push_back(request.param("name"));
        co_return Response::text(QStringLiteral("ok"));
    });
    auto server = std::make_unique<HttpServer>(std::move(router), limits);
    if (!server->listen(QHostAddress::LocalHost, 0))
        return nullptr;
    return server;
}

} // namespace

// Requests waiting on several connections are served in the order they arrived, not in the order the
// connections were opened: under load the latter kept a request that came just too late waiting for
// every older connection's next request too.
TEST(HttpServerArrival, ConnectionsAreServedInTheOrderTheirRequestsArrived) {
    auto served = std::make_shared<Served>();
    const auto server = startServer(served);
    ASSERT_TRUE(server);
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int index = 0; index < 4; ++index)
        clients.push_back(std::make_unique<RawClient>(server->port()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->connectionCount() == 4; }, 3000));

    // All four are in the server's sockets before its event loop looks, newest connection first.
    for (int index = 3; index >= 0; --index)
        clients[std::size_t(index)]->send("GET /n/" + QByteArray::number(index) +
                                          " HTTP/1.1\r\nHost: x\r\n\r\n");
    for (const auto& client : clients)
        ASSERT_TRUE(client->waitForResponses(1));
    EXPECT_EQ(served->names, (std::vector<QString>{"3", "2", "1", "0"}));
}

// A client sending far more than the server reads ahead at once (pipelined requests here) is still
// served to the last byte: reading resumes as the server takes what it read.
TEST(HttpServerArrival, InputBeyondTheReadAheadLimitIsReadAsItIsTaken) {
    auto served = std::make_shared<Served>();
    ServerLimits limits;
    limits.maxHeaderBytes = 1024;
    const auto server = startServer(served, limits);
    ASSERT_TRUE(server);
    RawClient client(server->port());
    QByteArray requests;
    constexpr int kCount = 6000;
    for (int index = 0; index < kCount; ++index)
        requests += "GET /n/" + QByteArray::number(index) + " HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_GT(requests.size(), 2 * (limits.maxHeaderBytes + 64 * 1024));
    client.send(requests);
    ASSERT_TRUE(client.waitForResponses(kCount, 10000)) << served->names.size();
    ASSERT_EQ(served->names.size(), std::size_t(kCount));
    EXPECT_EQ(served->names.back(), QString::number(kCount - 1));
    EXPECT_TRUE(client.isOpen());
}
