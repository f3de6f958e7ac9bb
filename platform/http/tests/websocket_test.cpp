/*
 * Runs an HttpServer on the loopback address with echo routes that differ in limits, idle timeout
 * and admission, and checks what clients get back. Well-behaved traffic goes through QWebSocket.
 * Handshakes and frames that a proper client would not send are built byte by byte with
 * upgradeRequest and frame and go out through RawClient. closeCode then reads the server's close
 * code from the raw bytes received. The fixture starts a new server for each test, and the routes
 * come from echoRoutes.
 */
#include "platform/http/http_server.h"
#include "platform/http/tests/fixture.h"
#include "platform/http/tests/raw_client.h"

#include <QSslKey>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;
using platform::http::HttpServer;
using platform::http::Request;
using platform::http::Router;
using platform::http::ServerLimits;
using platform::http::WebSocketOptions;
using platform::http::testing::RawClient;
using platform::http::testing::readFixture;

namespace {

// The socket is also the context object of its connections, so they end with it. The handler
// deletes the socket itself once it disconnects; deleteLater is used because the signal comes from
// that same socket.
void echo(QWebSocket* socket, Request) {
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                     [socket](const QString& text) { socket->sendTextMessage(text); });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket,
                     [socket](const QByteArray& data) { socket->sendBinaryMessage(data); });
    QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
}

Router echoRoutes() {
    Router router;
    router.addWebSocket("/echo", echo);
    WebSocketOptions small;
    // The two limits can be crossed separately: a frame of 1001 bytes breaks the first, while
    // three fragments of 1000 bytes each keep to it but add up to 3000 and break the second.
    small.maxFrameBytes = 1000;
    small.maxMessageBytes = 2500;
    router.addWebSocket("/small", echo, small);
    WebSocketOptions impatient;
    impatient.idleTimeout = 150ms;
    router.addWebSocket("/impatient", echo, impatient);
    WebSocketOptions guarded;
    // An empty optional lets the handshake go on; a response is sent in its place and refuses the
    // upgrade.
    guarded.admit = [](const Request& request) -> std::optional<platform::http::Response> {
        if (request.queryValue(QStringLiteral("pass")) == u"yes")
            return std::nullopt;
        return platform::http::Response::text(QStringLiteral("Sign in first."), 401);
    };
    router.addWebSocket("/guarded", echo, guarded);
    return router;
}

// A null key or version leaves its header out altogether, which an empty but non-null array would
// not do. The default key is the sample from RFC 6455, so the accept value expected for it is
// fixed.
QByteArray upgradeRequest(const QByteArray& path, const QByteArray& key = "dGhlIHNhbXBsZSBub25jZQ==",
                          const QByteArray& version = "13") {
    QByteArray out = "GET " + path + " HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n";
    if (!key.isNull())
        out += "Sec-WebSocket-Key: " + key + "\r\n";
    if (!version.isNull())
        out += "Sec-WebSocket-Version: " + version + "\r\n";
    return out + "\r\n";
}

// A client frame; masked unless told otherwise, as RFC 6455 requires of clients.
QByteArray frame(int opcode, const QByteArray& payload, bool final = true, bool masked = true) {
    QByteArray out;
    // The top bit marks the last fragment and the low four bits hold the opcode: a final text
    // frame starts with 0x81, an unfinished one with 0x01.
    out.append(char((final ? 0x80 : 0) | opcode));
    const char maskBit = masked ? char(0x80) : char(0);
    const qsizetype size = payload.size();
    // The length takes the shortest of three forms. 5 fits in the second byte itself; 1000 is
    // written as 126, then 0x03 0xE8; from 65536 on, 127 is followed by eight bytes, highest
    // first.
    if (size < 126) {
        out.append(char(maskBit | size));
    } else if (size < 65536) {
        out.append(char(maskBit | 126)).append(char(size >> 8)).append(char(size & 0xff));
    } else {
        out.append(char(maskBit | 127));
        for (int shift = 56; shift >= 0; shift -= 8)
            out.append(char((quint64(size) >> shift) & 0xff));
    }
    if (!masked)
        return out + payload;
    const char mask[4] = {0x12, 0x34, 0x56, 0x78};
    out.append(mask, 4);
    // The mask repeats every four bytes, so the server recovers the payload with the same XOR.
    for (qsizetype i = 0; i < size; ++i)
        out.append(char(payload[i] ^ mask[i % 4]));
    return out;
}

// The close code of the server's close frame after the handshake answer, 0 when there is none.
int closeCode(const QByteArray& received) {
    qsizetype at = received.indexOf("\r\n\r\n");
    if (at < 0)
        return 0;
    at += 4;
    // Walks frame by frame instead of searching for a close byte, since echoed payloads may
    // contain any value.
    while (at + 2 <= received.size()) {
        const int opcode = quint8(received[at]) & 0x0f;
        qsizetype length = quint8(received[at + 1]) & 0x7f;
        qsizetype header = 2;
        if (length == 126) {
            if (at + 4 > received.size())
                return 0;
            length = quint8(received[at + 2]) << 8 | quint8(received[at + 3]);
            header = 4;
        }
        // A close payload begins with its code, high byte first: 0x03 0xEA gives 1002. Control
        // frames carry at most 125 bytes, so the code directly follows the two-byte header.
        if (opcode == 0x8 && length >= 2 && at + 4 <= received.size())
            return quint8(received[at + 2]) << 8 | quint8(received[at + 3]);
        // Steps over header and payload; an echoed "within" takes 2 + 6 bytes.
        at += header + length;
    }
    return 0;
}

class WebSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<HttpServer>(echoRoutes(), ServerLimits{});
        // Port 0 lets the system pick a free one, which can be read back only after listening. A
        // failure here keeps the test body from running.
        ASSERT_TRUE(server->listen(QHostAddress::LocalHost, 0));
        port = server->port();
    }

    // Sends a binary message and waits for the echo; empty when none came.
    static QByteArray roundTrip(QWebSocket& socket, const QByteArray& message) {
        QByteArray echoed;
        QObject::connect(&socket, &QWebSocket::binaryMessageReceived,
                         [&](const QByteArray& data) { echoed = data; });
        socket.sendBinaryMessage(message);
        (void)QTest::qWaitFor([&] { return !echoed.isEmpty(); }, 5000);
        return echoed;
    }

    std::unique_ptr<HttpServer> server;
    // Belongs to the server made in SetUp; a test that replaces the server must ask the new one
    // for its port.
    quint16 port = 0;
};

TEST_F(WebSocketTest, MessagesLargerThanTheHttpBuffersArriveWhole) {
    QWebSocket socket;
    socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/echo").arg(port)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 3000));
    QByteArray message(100'000, 'm');
    // A different last byte makes a lost or misplaced tail show up in the comparison.
    message[99'999] = 'z';
    EXPECT_EQ(roundTrip(socket, message), message);
    socket.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server->connectionCount() == 0; }, 3000));
}

TEST_F(WebSocketTest, FramesSentWithTheUpgradeRequestAreDelivered) {
    RawClient client(port);
    // Request and frame go out in one send, so the frame may already be waiting when the
    // connection changes from HTTP to WebSocket.
    client.send(upgradeRequest("/echo") + frame(0x1, "early"));
    ASSERT_TRUE(client.waitFor("early"));
    EXPECT_TRUE(client.received.startsWith("HTTP/1.1 101 "));
    EXPECT_TRUE(client.received.contains("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"));
}

TEST_F(WebSocketTest, ClientsBreakingTheRulesAreClosedWithTheirCode) {
    struct Case {
        const char* name;
        QByteArray frames;
        int code;
    };
    const QByteArray piece(1000, 'p');
    // Codes are 1002 for a protocol error and 1009 for too much data. The last case keeps only the
    // first byte of a binary frame; of the 13 bytes 0xff after it, one announces a masked
    // eight-byte length, eight are that length and four are the mask.
    const Case cases[] = {
        {"unmasked frame", frame(0x1, "hello", true, false), 1002},
        {"frame over the limit", frame(0x2, QByteArray(1001, 'b')), 1009},
        {"fragmented message over the limit",
         frame(0x2, piece, false) + frame(0x0, piece, false) + frame(0x0, piece), 1009},
        {"fragmented control frame", frame(0x9, "ping", false), 1002},
        {"length with the top bit set", frame(0x2, {}).left(1) + QByteArray(13, char(0xff)), 1002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient client(port);
        client.send(upgradeRequest("/small"));
        ASSERT_TRUE(client.waitFor("\r\n\r\n"));
        ASSERT_TRUE(client.received.startsWith("HTTP/1.1 101 "));
        // Messages within the limits pass.
        client.send(frame(0x2, piece, false) + frame(0x0, piece) + frame(0x1, "within"));
        // The two pieces total 2000 bytes, under 2500, and each is exactly at the frame limit.
        // Seeing the later text echoed shows that the connection survived them, so the close below
        // is due to the case's own frames.
        ASSERT_TRUE(client.waitFor("within"));
        client.send(c.frames);
        EXPECT_TRUE(client.waitForClose());
        EXPECT_EQ(closeCode(client.received), c.code);
        EXPECT_TRUE(QTest::qWaitFor([&] { return server->connectionCount() == 0; }, 3000));
    }
}

TEST_F(WebSocketTest, BadHandshakesGetAnAnswerWithTheReason) {
    struct Case {
        const char* name;
        QByteArray request;
        int status;
        QByteArray text;
    };
    // The 426 case looks for a header rather than body text, because the answer has to tell the
    // client which version to use.
    const Case cases[] = {
        {"no key", upgradeRequest("/echo", QByteArray()), 400, "Missing Sec-WebSocket-Key."},
        {"short key", upgradeRequest("/echo", "abc"), 400, "Invalid Sec-WebSocket-Key."},
        {"key not base64", upgradeRequest("/echo", "!!!!!!!!!!!!!!!!!!!!!!=="), 400,
         "Invalid Sec-WebSocket-Key."},
        {"no version", upgradeRequest("/echo", "dGhlIHNhbXBsZSBub25jZQ==", QByteArray()), 400,
         "Missing Sec-WebSocket-Version."},
        {"other version", upgradeRequest("/echo", "dGhlIHNhbXBsZSBub25jZQ==", "8"), 426,
         "Sec-WebSocket-Version: 13\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient client(port);
        client.send(c.request);
        ASSERT_TRUE(client.waitForClose());
        EXPECT_EQ(client.status(), c.status);
        EXPECT_TRUE(client.received.contains(c.text)) << client.received.toStdString();
    }
}

TEST_F(WebSocketTest, AnUpgradeCheckRefusesBeforeTheHandshakeAndLetsOthersThrough) {
    RawClient refused(port);
    refused.send(upgradeRequest("/guarded?pass=no") + frame(0x1, "early"));
    ASSERT_TRUE(refused.waitForClose());
    EXPECT_EQ(refused.status(), 401);
    // The answer must end with the refusal text, so nothing may follow it for the early frame.
    EXPECT_TRUE(refused.received.endsWith("Sign in first.")) << refused.received.toStdString();

    RawClient admitted(port);
    admitted.send(upgradeRequest("/guarded?pass=yes") + frame(0x1, "early"));
    ASSERT_TRUE(admitted.waitFor("early"));
    EXPECT_TRUE(admitted.received.startsWith("HTTP/1.1 101 "));
}

TEST_F(WebSocketTest, IdleConnectionsAreClosedAsGoingAway) {
    RawClient client(port);
    client.send(upgradeRequest("/impatient") + frame(0x1, "once"));
    ASSERT_TRUE(client.waitFor("once"));
    EXPECT_TRUE(client.waitForClose());
    // The echo of "once" precedes the close frame, and closeCode skips it.
    EXPECT_EQ(closeCode(client.received), 1001);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server->connectionCount() == 0; }, 3000));
}

TEST_F(WebSocketTest, GuardsSecureWebSocketsToo) {
    const QSslCertificate certificate(readFixture("test_cert.pem"));
    ASSERT_FALSE(certificate.isNull());
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(QSslKey(readFixture("test_key.pem"), QSsl::Ec));
    // Replaces the plain server from SetUp; TLS is configured before listening.
    server = std::make_unique<HttpServer>(echoRoutes(), ServerLimits{});
    server->setTlsConfiguration(tls);
    ASSERT_TRUE(server->listen(QHostAddress::LocalHost, 0));

    QWebSocket socket;
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    // The client trusts the test certificate alone, so verification does not depend on the
    // system's store.
    trusting.setCaCertificates({certificate});
    socket.setSslConfiguration(trusting);
    // Starts with a code other than the expected one, so a close that was never reported fails the
    // check.
    QWebSocketProtocol::CloseCode closedWith = QWebSocketProtocol::CloseCodeNormal;
    QObject::connect(&socket, &QWebSocket::disconnected, [&] { closedWith = socket.closeCode(); });
    socket.open(QUrl(QStringLiteral("wss://127.0.0.1:%1/small").arg(server->port())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 3000));
    const QByteArray message(900, 's');
    EXPECT_EQ(roundTrip(socket, message), message);
    // 2000 bytes are under the message limit of 2500, so it is the frame limit of 1000 that ends
    // the connection.
    socket.sendBinaryMessage(QByteArray(2000, 'x'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 3000));
    EXPECT_EQ(closedWith, QWebSocketProtocol::CloseCodeTooMuchData);
}

} // namespace
