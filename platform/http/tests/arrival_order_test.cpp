#include "platform/http/http_server.h"
#include "platform/http/tests/raw_client.h"

#include <QTest>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

// Clients that close at once, some after part of a request: their bytes and their end reach the server
// together, and each connection is let go at once, not held until its time-out (under a connection limit
// they kept every later client out).
TEST(HttpServerArrival, ClientsThatCloseAtOnceAreLetGo) {
    auto served = std::make_shared<Served>();
    ServerLimits limits;
    limits.maxConnectionsPerAddress = 1;
    const auto server = startServer(served, limits);
    ASSERT_TRUE(server);
    const QByteArray sent[] = {"", "GET /n/", "GET /n/1 HTTP/1.1\r\nHost: x\r\n\r\n"};
    for (const QByteArray& bytes : sent) {
        // A plain socket: the server's event loop runs only while this test waits, so the bytes and the end
        // are both in the kernel before the server next looks.
        const int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(descriptor, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(server->port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return server->connectionCount() == 1; }, 3000));
        if (!bytes.isEmpty()) {
            ASSERT_EQ(::send(descriptor, bytes.constData(), size_t(bytes.size()), 0), bytes.size());
        }
        ::close(descriptor);
        EXPECT_TRUE(QTest::qWaitFor([&] { return server->connectionCount() == 0; }, 3000))
            << "sent \"" << bytes.toStdString() << "\": the connection is still held";
    }
    RawClient client(server->port());
    client.send("GET /n/last HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(client.waitForResponses(1));
    ASSERT_FALSE(served->names.empty());
    EXPECT_EQ(served->names.back(), "last");
}
