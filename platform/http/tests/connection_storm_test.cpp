// A client that keeps opening more connections than its address may have, as wrk does with more
// connections than the cap: every refused one reconnects at once, so the refusals come as fast as the
// server makes them. The server must go on serving the connections it admitted and other addresses.
#include "platform/http/http_server.h"
#include "platform/http/tests/open_sockets.h"
#include "platform/http/tests/raw_client.h"
#include "platform/process/end_with_application.h"
#include "platform/testing/signal_wait.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

using namespace std::chrono_literals;
using platform::http::HttpServer;
using platform::http::Request;
using platform::http::Response;
using platform::http::Router;
using platform::http::ServerLimits;
using platform::http::testing::OpenSocket;
using platform::http::testing::openSockets;
using platform::http::testing::RawClient;
using platform::testing::runEventsUntil;

namespace {

constexpr int kCapPerAddress = 4;
// Only a limit for a failing run: wrk storms for this long, and whatever the server answers after that
// was not answered during the storm.
constexpr auto kStormLasts = 20s;

// The connections this process holds open on the server's side of `port` (the listening socket aside).
int serverSideSockets(quint16 port) {
    int count = 0;
    for (const OpenSocket& socket : openSockets())
        count += socket.localPort == port && socket.peerPort ? 1 : 0;
    return count;
}

// How many connections wait in the kernel for the server on `port` to take them; -1 when not listening.
int backlogOf(quint16 port) {
    for (const OpenSocket& socket : openSockets()) {
        if (socket.localPort != port || socket.peerPort)
            continue;
        tcp_info info{};
        socklen_t length = sizeof info;
        // For a listening socket the kernel reports its accept queue as the unacknowledged count.
        if (::getsockopt(socket.descriptor, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 &&
            info.tcpi_state == TCP_LISTEN)
            return int(info.tcpi_unacked);
    }
    return -1;
}

// A client that has connected (the kernel completed it) and sent its request, made without the event loop.
struct Newcomer {
    explicit Newcomer(quint16 port) {
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(port);
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0)
            connected = ::send(descriptor, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) > 0;
    }
    ~Newcomer() { ::close(descriptor); }
    Newcomer(const Newcomer&) = delete;
    Newcomer& operator=(const Newcomer&) = delete;

    QByteArray answer() const {
        char bytes[512];
        const ssize_t count = ::recv(descriptor, bytes, sizeof bytes, MSG_DONTWAIT);
        return count > 0 ? QByteArray(bytes, count) : QByteArray();
    }

    static constexpr char kRequest[] = "GET /hello HTTP/1.1\r\nHost: x\r\n\r\n";
    int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
    bool connected = false;
};

// wrk still running (not yet exited): what is answered now is answered during the storm.
bool running(const QProcess& process) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process.processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype state = line.lastIndexOf(')') + 2;
    return state > 1 && state < line.size() && line[state] != 'Z';
}

class ConnectionStormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ServerLimits limits;
        limits.maxConnectionsPerAddress = kCapPerAddress;
        start(limits);
    }

    void start(ServerLimits limits) {
        Router router;
        router.get("/hello", [](Request) -> QCoro::Task<Response> { co_return Response::text("hello"); });
        server = std::make_unique<HttpServer>(std::move(router), limits);
        ASSERT_TRUE(server->listen(QHostAddress::LocalHost, 0)) << server->errorString().toStdString();
        port = server->port();
    }

    void TearDown() override {
        if (storm.state() != QProcess::NotRunning) {
            storm.kill();
            (void)runEventsUntil([this] { return storm.state() == QProcess::NotRunning; }, 10s);
        }
    }

    // wrk from 127.0.0.1 with four times the connections the cap allows; returns once it holds the cap's
    // last free places, so that from then on every other connection it opens is refused.
    bool startStorm() {
        platform::endWithApplication(storm);
        storm.start(QStringLiteral("wrk"),
                    {"-t1", QStringLiteral("-c%1").arg(4 * kCapPerAddress),
                     QStringLiteral("-d%1s").arg(std::chrono::seconds(kStormLasts).count()),
                     QStringLiteral("http://127.0.0.1:%1/hello").arg(port)});
        if (!storm.waitForStarted(10'000))
            return false;
        return runEventsUntil([&] { return server->connectionCount() == kCapPerAddress; }, kStormLasts);
    }

    std::unique_ptr<HttpServer> server;
    quint16 port = 0;
    QProcess storm;
};

TEST_F(ConnectionStormTest, AdmittedConnectionsAndOtherAddressesAreServedWhileNewcomersAreRefused) {
    RawClient admitted(port);
    ASSERT_TRUE(admitted.isOpen());
    ASSERT_TRUE(runEventsUntil([&] { return server->connectionCount() == 1; }, 5s));
    ASSERT_TRUE(startStorm()) << "wrk did not take the places left under the cap";

    // The connection admitted before the storm keeps being answered, request after request.
    constexpr int kRequests = 50;
    for (int i = 1; i <= kRequests; ++i) {
        admitted.send("GET /hello HTTP/1.1\r\nHost: x\r\n\r\n");
        ASSERT_TRUE(admitted.waitForResponses(i, int(std::chrono::milliseconds(kStormLasts).count())))
            << "answer " << i;
    }
    EXPECT_EQ(admitted.received.count("HTTP/1.1 200 OK\r\n"), kRequests);
    EXPECT_TRUE(running(storm)) << "the answers came only once the storm was over";

    // Another address is served as if nothing were going on.
    constexpr int kOthers = 10;
    int served = 0;
    for (int i = 0; i < kOthers; ++i) {
        RawClient other(port, QHostAddress(QStringLiteral("127.0.0.2")));
        other.send("GET /hello HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        if (other.waitFor("hello", int(std::chrono::milliseconds(kStormLasts).count())) &&
            other.status() == 200)
            ++served;
    }
    EXPECT_EQ(served, kOthers);
    EXPECT_TRUE(running(storm)) << "the other address was answered only once the storm was over";

    // A newcomer over the cap is told why and closed at once; the server keeps no socket for it, nor for
    // any of the storm's refused connections.
    RawClient refused(port);
    refused.send("GET /hello HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(refused.waitForClose(int(std::chrono::milliseconds(kStormLasts).count())));
    EXPECT_EQ(refused.status(), 503);
    EXPECT_LE(serverSideSockets(port), kCapPerAddress + 1);
    EXPECT_TRUE(running(storm));
}

TEST_F(ConnectionStormTest, ABurstOfNewcomersIsTakenOverSeveralTurnsOfTheEventLoop) {
    // The one place is taken, so every newcomer is refused.
    ServerLimits limits;
    limits.maxConnections = 1;
    start(limits);
    RawClient holder(port);
    ASSERT_TRUE(runEventsUntil([&] { return server->connectionCount() == 1; }, 5s));

    constexpr int kNewcomers = 150;
    std::vector<std::unique_ptr<Newcomer>> newcomers;
    for (int i = 0; i < kNewcomers; ++i) {
        newcomers.push_back(std::make_unique<Newcomer>(port));
        ASSERT_TRUE(newcomers.back()->connected) << i;
    }
    ASSERT_EQ(backlogOf(port), kNewcomers);

    // One turn takes some of them, not the whole burst: what else is waiting gets its turn in between.
    QCoreApplication::processEvents();
    const int waiting = backlogOf(port);
    EXPECT_GT(waiting, 0);
    EXPECT_LT(waiting, kNewcomers);

    ASSERT_TRUE(runEventsUntil([&] { return backlogOf(port) == 0; }, 10s));
    int told = 0;
    for (const auto& newcomer : newcomers)
        told += newcomer->answer().startsWith("HTTP/1.1 503 Service Unavailable\r\n") ? 1 : 0;
    EXPECT_EQ(told, kNewcomers);
    holder.send("GET /hello HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(holder.waitFor("hello"));
}

} // namespace
