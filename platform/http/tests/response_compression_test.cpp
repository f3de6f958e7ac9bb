/*
 * Checks when the server packs a response with gzip and that the client gets the original bytes
 * back. It works from the inside out: first the functions that judge an Accept-Encoding value and
 * a content type, then compressResponse() on single responses, then a running HttpServer asked by
 * curl, Qt and RawClient. The server tests share the routes of makeCompressionRouter(), most of
 * which serve the same page text, so a difference between answers comes from the type, the headers
 * or the way of sending. RawClient shows the bytes as they travelled, and gunzip() unpacks them
 * for comparison.
 */
#include "platform/http/http_server.h"
#include "platform/http/response_compression.h"
#include "platform/http/response_stream.h"
#include "platform/http/tests/raw_client.h"
#include "platform/process/end_with_application.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>

namespace platform::http::testing::response_compression_test {
namespace {

// Text that compresses well but not trivially: numbered lines.
QByteArray pageText(int lines) {
    QByteArray text = "<!doctype html><title>Menu</title>\n";
    for (int i = 0; i < lines; ++i)
        text += "<p>Dish " + QByteArray::number(i) + ": rice, herbs and " + QByteArray::number(i * 7 % 13) +
                " spoons of saffron</p>\n";
    return text;
}

// Bytes that no compressor can shrink.
QByteArray noiseBytes(int size) {
    // Left uninitialised because the loop below writes each byte.
    QByteArray bytes(size, Qt::Uninitialized);
    // A xorshift generator with a fixed start, so each call gives the same bytes and tests can
    // compare them. The start must not be zero, since shifting and xoring would then give zero for
    // ever.
    quint32 state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = char(state & 0xff);
    }
    return bytes;
}

// Failures come back as a readable text instead of the data, so the comparison in the calling test
// fails and shows why.
QByteArray gunzip(const QByteArray& data) {
    z_stream stream{};
    // 15 is the largest window, and adding 16 makes zlib accept only the gzip wrapper, so a bare
    // zlib or deflate stream counts as an error.
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return "inflate failed to start";
    QByteArray out;
    char buffer[16384];
    // zlib's input pointer is not const by default, but inflate() only reads from it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    int result = Z_OK;
    // Each turn unpacks up to 16 KiB. Data that is cut short ends the loop too: without input or
    // progress inflate() returns Z_BUF_ERROR, and the result is "not gzip".
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        // avail_out is the space left over, so the difference is what this turn produced; the last
        // turn rarely fills the buffer.
        out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray("not gzip");
}

// The lines are numbered 0 to 399, so "Dish 399" stands in the last one; the stream test looks for
// it to see that the end arrived.
const QByteArray kPage = pageText(400);
// Each of the 200 repeated objects ends in a comma, so the empty object at the end is needed to
// keep the array valid JSON.
const QByteArray kJson =
    "[" + QByteArray("{\"name\":\"Lamb stew\",\"price_pence\":1250},").repeated(200) + "{}]";

Router makeCompressionRouter() {
    Router router;
    // Makes a handler that answers with the same body and type each time. It holds its own copies
    // and never awaits, so they are read while the lambda is being called.
    auto fixed = [](QByteArray body, QByteArray type) {
        return [body, type](Request) -> QCoro::Task<Response> { co_return Response(200, body, type); };
    };
    router.get("/page", fixed(kPage, "text/html; charset=utf-8"));
    router.get("/json", fixed(kJson, "application/json"));
    router.get("/small", fixed("just a few words", "text/plain; charset=utf-8"));
    router.get("/noise", fixed(noiseBytes(4000), "text/plain"));
    // The same text as "/page", which packs well, under types that are not text. Only the type can
    // then be the reason why it goes out unpacked.
    router.get("/image", fixed(kPage, "image/png"));
    router.get("/font", fixed(kPage, "font/woff2"));
    router.get("/untyped", fixed(kPage, {}));
    router.get("/encoded", [](Request) -> QCoro::Task<Response> {
        Response response(200, kPage, "text/html");
        // The body is plain text in spite of this label. The test needs only a response that
        // already names a coding, which must then pass through unchanged.
        response.setHeader("Content-Encoding", "br");
        co_return response;
    });
    router.get("/stream", [](Request request) -> QCoro::Task<Response> {
        // The answer goes out through the stream. The coroutine must still return a Response, so
        // it ends with an empty one.
        std::shared_ptr<ResponseStream> stream = request.startStream(Response(200, {}, "text/plain"));
        if (stream)
            stream->write(kPage);
        co_return Response();
    });
    router.get("/events", [](Request request) -> QCoro::Task<Response> {
        std::shared_ptr<ResponseStream> stream = request.startEventStream();
        // Line breaks are replaced so that the event's data is a single line.
        if (stream)
            stream->sendEvent(kPage.left(4000).replace('\n', ' '));
        co_return Response();
    });
    router.get("/raw", [](Request request) -> QCoro::Task<Response> {
        // The handler supplies the whole response header itself and from then on writes straight
        // to the connection. It also has to close and delete the socket.
        QIODevice* device =
            request.takeOver("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n");
        if (device) {
            device->write(kPage);
            auto* socket = qobject_cast<QAbstractSocket*>(device);
            // Connected first: with nothing left to write, the socket disconnects within the call.
            QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
            // Closes only after the pending bytes are written, so the page is not cut off.
            socket->disconnectFromHost();
        }
        co_return Response();
    });
    return router;
}

struct RawAnswer {
    // Keeps the line break after the last field but not the blank line, because has() looks for a
    // field between two line breaks.
    QByteArray head;
    QByteArray body;
    bool has(const QByteArray& field) const { return head.contains("\r\n" + field + "\r\n"); }
    QByteArray field(const QByteArray& name) const {
        // Lower-casing both sides makes the name match in any case. It does not change lengths, so
        // the position found also fits the original head.
        const qsizetype at = head.toLower().indexOf("\r\n" + name.toLower() + ": ");
        if (at < 0)
            return {};
        // Skips the line break, the name, the colon and the space: for "Vary" that is 2 + 4 + 2 =
        // 8 bytes past the match.
        const qsizetype start = at + name.size() + 4;
        return head.mid(start, head.indexOf("\r\n", start) - start);
    }
};

// Asks the server to close after answering, so the closed socket marks the end of the body without
// reading any framing. Each field in `extra` must bring its own line break.
RawAnswer rawGet(quint16 port, const QByteArray& method, const QByteArray& path, const QByteArray& extra) {
    RawClient client(port);
    client.send(method + " " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + extra + "\r\n");
    (void)client.waitForClose();
    // Adding 2 leaves the last field's line break in the head; adding 4 steps over the blank line
    // to the body.
    const qsizetype end = client.received.indexOf("\r\n\r\n");
    return RawAnswer{client.received.left(end + 2), client.received.mid(end + 4)};
}

class CompressionServerTest : public ::testing::Test {
protected:
    void SetUp() override { start(true); }

    // Tests run with compression on unless they call this again with false, which replaces the
    // server and changes the port.
    void start(bool compress) {
        server.reset();
        server = std::make_unique<HttpServer>(makeCompressionRouter());
        server->setCompression(compress);
        ASSERT_TRUE(server->listen(QHostAddress::LocalHost, 0));
        port = server->port();
    }

    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
    }

    struct CurlResult {
        int exitCode = -1;
        QByteArray out;
    };
    // Waits by spinning the event loop, because the server answers from this same thread. The exit
    // code is returned too, so a failed transfer or decoding can be told from an empty body.
    CurlResult curl(QStringList arguments) {
        QProcess process;
        arguments.prepend(QStringLiteral("5"));
        arguments.prepend(QStringLiteral("--max-time"));
        arguments.prepend(QStringLiteral("-sS"));
        platform::endWithApplication(process);
        process.start(QStringLiteral("curl"), arguments);
        (void)QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 8000);
        return CurlResult{process.exitCode(), process.readAllStandardOutput()};
    }

    std::unique_ptr<HttpServer> server;
    quint16 port = 0;
};

TEST(AcceptsGzip, HonoursCodingsAndQValues) {
    struct Case {
        const char* value;
        bool gzip;
    };
    // The question is whether gzip is allowed, not whether it is preferred: with br at 1.0 and
    // gzip at 0.8 the answer is still true. A q-value lies between 0 and 1 with at most three
    // decimals, which makes 2 and 0.0001 malformed.
    const Case cases[] = {
        {"gzip", true},
        {"gzip, deflate, br", true},
        {"br;q=1.0, gzip;q=0.8, *;q=0.1", true},
        {"GZIP;Q=0.5", true},
        {"x-gzip", true},
        {"*", true},
        {"", false},
        {"identity", false},
        {"deflate, br", false},
        {"gzip;q=0", false},
        {"gzip;q=0.000", false},
        {"gzip ; q=0.0", false},
        {"*;q=0", false},
        // Named gzip decides over the wildcard, either way.
        {"gzip;q=0, *", false},
        {"*;q=0, gzip", true},
        // Malformed q-values count as if the entry were absent.
        {"gzip;q=abc", false},
        {"gzip;q=2", false},
        {"gzip;q=0.0001", false},
        {",,gzip,,", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(acceptsGzip(c.value), c.gzip);
    }
}

TEST(CompressibleType, TextKindsOnly) {
    struct Case {
        const char* type;
        bool compressible;
    };
    // Letter case and parameters behind the semicolon do not matter, and the endings +json and
    // +xml count as text. A bare "text" without a subtype does not.
    const Case cases[] = {
        {"text/html; charset=utf-8", true},
        {"TEXT/CSS", true},
        {"application/json", true},
        {"application/javascript; charset=utf-8", true},
        {"application/manifest+json", true},
        {"image/svg+xml", true},
        {"application/xml", true},
        {"image/png", false},
        {"image/webp", false},
        {"font/woff2", false},
        {"application/octet-stream", false},
        {"application/zip", false},
        {"application/pdf", false},
        {"", false},
        {"text", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(compressibleType(c.type), c.compressible);
    }
}

TEST(CompressResponse, KeepsOtherVaryFieldsAndLeavesIncompressibleBodiesAlone) {
    Response page(200, kPage, "text/html");
    // A Vary field set by the application has to survive, with Accept-Encoding added behind it.
    page.setHeader("Vary", "Cookie");
    page.setHeader("ETag", "\"abc\"");
    compressResponse(page, true);
    EXPECT_EQ(page.header("Vary"), "Cookie, Accept-Encoding");
    EXPECT_EQ(page.header("Content-Encoding"), "gzip");
    EXPECT_EQ(page.header("ETag"), "\"abc\"");
    EXPECT_EQ(gunzip(page.body()), kPage);

    const QByteArray noise = noiseBytes(4000);
    Response dense(200, noise, "text/plain");
    compressResponse(dense, true);
    EXPECT_EQ(dense.body(), noise) << "gzip that would grow the body is not used";
    EXPECT_TRUE(dense.header("Content-Encoding").isEmpty());
    // Vary is set even though the body stays plain, as also expected of "/noise" on the server
    // below.
    EXPECT_EQ(dense.header("Vary"), "Accept-Encoding");

    // A 304 has no body, so there is nothing a coding could describe.
    Response notModified(304, {}, "text/html");
    compressResponse(notModified, true);
    EXPECT_TRUE(notModified.header("Content-Encoding").isEmpty());

    Response kept(200, kPage, "application/json");
    kept.setCompressible(false);
    compressResponse(kept, true);
    EXPECT_EQ(kept.body(), kPage) << "an answer marked to stay as it is is never packed";
    EXPECT_TRUE(kept.header("Content-Encoding").isEmpty());
    // Unlike the noise above, an answer marked this way does not depend on the request at all, so
    // it gets no Vary either.
    EXPECT_TRUE(kept.header("Vary").isEmpty());
}

TEST_F(CompressionServerTest, CurlAndQtDecodeTheOriginalBytes) {
    for (const char* path : {"/page", "/json"}) {
        SCOPED_TRACE(path);
        const QByteArray original = QByteArray(path) == "/page" ? kPage : kJson;
        // --compressed makes curl ask for the codings it knows and unpack the answer, so the
        // output has to equal the original.
        const CurlResult decoded = curl({"--compressed", url(path)});
        EXPECT_EQ(decoded.exitCode, 0);
        EXPECT_EQ(decoded.out, original);
        // The same answer as it travelled: gzip, smaller, with the length of what was sent.
        const CurlResult headers =
            curl({"--compressed", "-o", "/dev/null", "-D", "-", "-w", "%{size_download}", url(path)});
        EXPECT_TRUE(headers.out.contains("Content-Encoding: gzip\r\n")) << headers.out.toStdString();
        EXPECT_TRUE(headers.out.contains("Vary: Accept-Encoding\r\n"));
        // The headers go to standard output with the -w text behind them, so the digits after the
        // last line break are the size curl downloaded, counted before unpacking.
        const qsizetype sent = headers.out.mid(headers.out.lastIndexOf('\n') + 1).toLongLong();
        EXPECT_GT(sent, 0);
        EXPECT_LT(sent, original.size() / 3);
    }

    // Qt asks for gzip on its own and decodes it.
    QNetworkAccessManager nam;
    // Declared after the manager, so the reply is deleted before it.
    std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(QUrl(url("/page")))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 5000));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(reply->readAll(), kPage);
}

TEST_F(CompressionServerTest, AcceptEncodingOfTheRequestDecides) {
    struct Case {
        const char* name;
        QByteArray header;
        bool gzip;
    };
    // Two Accept-Encoding fields count as one list, so br in the first and gzip in the second
    // allow gzip.
    const Case cases[] = {
        {"accepts gzip", "Accept-Encoding: gzip, deflate\r\n", true},
        {"accepts with a q-value", "Accept-Encoding: br, gzip;q=0.4\r\n", true},
        {"wildcard", "Accept-Encoding: *\r\n", true},
        {"split over two fields", "Accept-Encoding: br\r\nAccept-Encoding: gzip\r\n", true},
        {"refuses gzip", "Accept-Encoding: gzip;q=0, deflate\r\n", false},
        {"other codings only", "Accept-Encoding: br, deflate\r\n", false},
        {"no field", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RawAnswer answer = rawGet(port, "GET", "/page", c.header);
        ASSERT_TRUE(answer.head.startsWith("HTTP/1.1 200")) << answer.head.toStdString();
        // Expected in both outcomes: a cache has to know that the plain answer depends on the
        // request as much as the packed one does.
        EXPECT_TRUE(answer.has("Vary: Accept-Encoding"));
        // The length must be that of the bytes sent, so for gzip it is the packed size.
        EXPECT_EQ(answer.field("Content-Length").toLongLong(), answer.body.size());
        if (c.gzip) {
            EXPECT_TRUE(answer.has("Content-Encoding: gzip"));
            EXPECT_EQ(gunzip(answer.body), kPage);
        } else {
            EXPECT_FALSE(answer.head.contains("Content-Encoding"));
            EXPECT_EQ(answer.body, kPage);
        }
    }
}

TEST_F(CompressionServerTest, StreamsMediaSmallAndEncodedBodiesGoOutAsTheyAre) {
    struct Case {
        const char* path;
        // Whether the answer names Accept-Encoding in Vary. Only "/noise" does: its type is one
        // that gets packed, and just its content keeps it plain.
        bool vary;
    };
    const Case cases[] = {
        {"/small", false},   {"/noise", true},   {"/image", false},  {"/font", false}, {"/untyped", false},
        {"/encoded", false}, {"/stream", false}, {"/events", false}, {"/raw", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const RawAnswer answer = rawGet(port, "GET", c.path, "Accept-Encoding: gzip\r\n");
        ASSERT_TRUE(answer.head.startsWith("HTTP/1.1 200")) << answer.head.toStdString();
        // Looks for gzip by name, because "/encoded" rightly carries a Content-Encoding of its
        // own.
        EXPECT_FALSE(answer.has("Content-Encoding: gzip"));
        EXPECT_EQ(answer.has("Vary: Accept-Encoding"), c.vary);
    }
    EXPECT_EQ(rawGet(port, "GET", "/encoded", "Accept-Encoding: gzip\r\n").body, kPage);
    EXPECT_EQ(rawGet(port, "GET", "/image", "Accept-Encoding: gzip\r\n").body, kPage);
    EXPECT_TRUE(rawGet(port, "GET", "/stream", "Accept-Encoding: gzip\r\n").body.contains("Dish 399"));
    EXPECT_EQ(rawGet(port, "GET", "/raw", "Accept-Encoding: gzip\r\n").body, kPage);
}

TEST_F(CompressionServerTest, HeadCarriesTheHeadersOfGetWithoutTheBody) {
    RawClient client(port);
    // Both requests go out in one write, so the HEAD answer is directly followed by the status
    // line of the GET answer.
    client.send("HEAD /page HTTP/1.1\r\nHost: x\r\nAccept-Encoding: gzip\r\n\r\n"
                "GET /page HTTP/1.1\r\nHost: x\r\nAccept-Encoding: gzip\r\n\r\n");
    ASSERT_TRUE(client.waitForResponses(2));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Searching from 1 passes over the status line at position 0 and finds the second
            // answer.
            const qsizetype second = client.received.indexOf("HTTP/1.1 ", 1);
            const qsizetype end = client.received.indexOf("\r\n\r\n", second);
            const RawAnswer get{client.received.mid(second, end - second + 2), client.received.mid(end + 4)};
            // The GET body is complete once it is as long as its own Content-Length says; until
            // its blank line has arrived, end is not positive and the wait goes on.
            return end > 0 && get.body.size() >= get.field("Content-Length").toLongLong();
        },
        3000));
    const qsizetype second = client.received.indexOf("HTTP/1.1 ", 1);
    const QByteArray headAnswer = client.received.left(second);
    const qsizetype end = client.received.indexOf("\r\n\r\n", second);
    const RawAnswer get{client.received.mid(second, end - second + 2), client.received.mid(end + 4)};
    // Any body sent with the HEAD answer would stand between its blank line and the second status
    // line, and this would fail.
    ASSERT_TRUE(headAnswer.endsWith("\r\n\r\n")) << "the HEAD answer has no body";
    // Drops the blank line's break to give the form RawAnswer expects.
    const RawAnswer head{headAnswer.left(headAnswer.size() - 2), {}};
    for (const QByteArray name : {"Content-Encoding", "Content-Length", "Content-Type", "Vary"}) {
        SCOPED_TRACE(name.toStdString());
        // Without this, a field missing from both answers would compare as equal.
        EXPECT_FALSE(get.field(name).isEmpty());
        EXPECT_EQ(head.field(name), get.field(name));
    }
    EXPECT_EQ(gunzip(get.body), kPage);
}

TEST_F(CompressionServerTest, ServerWithCompressionOffNeverGzips) {
    start(false);
    const RawAnswer answer = rawGet(port, "GET", "/page", "Accept-Encoding: gzip\r\n");
    ASSERT_TRUE(answer.head.startsWith("HTTP/1.1 200"));
    EXPECT_FALSE(answer.head.contains("Content-Encoding"));
    // With compression off the answer no longer depends on Accept-Encoding, so Vary must be gone
    // as well.
    EXPECT_FALSE(answer.head.contains("Vary"));
    EXPECT_EQ(answer.body, kPage);
}

} // namespace
} // namespace platform::http::testing::response_compression_test
