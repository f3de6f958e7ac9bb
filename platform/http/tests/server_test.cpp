/*
 * Drives the HTTP server over loopback sockets, from routing and request parsing to limits,
 * time-outs, streaming, WebSockets, TLS and shutdown. The handlers in makeRouter answer with what
 * reached them, and the fixture starts a fresh server around them for each of its tests. A test
 * that needs other limits calls start again before it opens a client, since that replaces the
 * server, the stream log and the port. Raw clients send exact bytes, while curl and Qt's own
 * classes stand for ordinary clients. Waiting is done by running the event loop, which the
 * server's sockets depend on.
 */
#include "platform/async/pause.h"
#include "platform/http/http_error.h"
#include "platform/http/http_server.h"
#include "platform/http/response_stream.h"
#include "platform/http/tests/fixture.h"
#include "platform/http/tests/raw_client.h"
#include "platform/process/end_with_application.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslKey>
#include <QTcpServer>
#include <QTimer>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>

using namespace std::chrono_literals;
using platform::http::HttpError;
using platform::http::HttpServer;
using platform::http::Request;
using platform::http::Response;
using platform::http::ResponseStream;
using platform::http::RouteOptions;
using platform::http::Router;
using platform::http::ServerLimits;
using platform::http::testing::RawClient;
using platform::http::testing::readFixture;

namespace {

// Suspends the calling coroutine on a single-shot timer kept in its own frame, so the event loop
// goes on serving other connections meanwhile. It takes no cancel source and therefore runs its
// full time.
QCoro::Task<void> pause(std::chrono::milliseconds duration) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

// Progress of the /events handler, held jointly by the route and the fixture so that a test can
// watch the handler while it runs and still read the outcome after the stream has ended.
struct StreamLog {
    int eventsSent = 0;
    bool sawClientLeave = false;
    bool handlerDone = false;
};

Router makeRouter(std::shared_ptr<StreamLog> streamLog) {
    Router router;
    router.get("/hello", [](Request) -> QCoro::Task<Response> { co_return Response::text("hello"); });
    // Returns the values as the server decoded them, so a test compares decoded text and not the
    // raw request. The port is the client's, which shows whether two requests came over one
    // connection.
    router.get("/items/{id}", [](Request request) -> QCoro::Task<Response> {
        Json body = Json::object();
        body["id"] = request.param("id").toStdString();
        body["q"] = request.queryValue("q").toStdString();
        body["session"] = request.cookie("session").toStdString();
        body["remote"] = request.remoteAddress().toString().toStdString();
        body["port"] = request.remotePort();
        body["secure"] = request.isSecure();
        co_return Response::json(body);
    });
    router.get("/files/{rest...}", [](Request request) -> QCoro::Task<Response> {
        co_return Response::text(request.param("rest"));
    });
    router.post("/echo", [](Request request) -> QCoro::Task<Response> {
        co_return Response(200, request.body(), request.header("content-type"));
    });
    RouteOptions small;
    // The two routes below sit on either side of the fixture's default of 1024 bytes: 16 shows
    // that a route can lower the limit, 4096 that it can raise it.
    small.maxBodyBytes = 16;
    router.post(
        "/small",
        [](Request request) -> QCoro::Task<Response> {
            co_return Response::text(QString::number(request.body().size()));
        },
        small);
    RouteOptions large;
    large.maxBodyBytes = 4096;
    router.post(
        "/large",
        [](Request request) -> QCoro::Task<Response> {
            co_return Response::text(QString::number(request.body().size()));
        },
        large);
    router.get("/forbidden", [](Request) -> QCoro::Task<Response> {
        throw HttpError(403, QStringLiteral("No entry."));
        // Not reached, but its co_return makes the lambda a coroutine. The exception is then
        // stored in the task and surfaces when the task is awaited, instead of leaving the call
        // itself.
        co_return Response();
    });
    router.get("/crash", [](Request) -> QCoro::Task<Response> {
        throw std::runtime_error("bug");
        co_return Response();
    });
    router.get("/inject", [](Request) -> QCoro::Task<Response> {
        Response response = Response::text("x");
        // Written out as it stands, the CR LF would end this field and begin a Set-Cookie field of
        // its own. The server is expected to answer 500 instead.
        response.setHeader("X-Note", "a\r\nSet-Cookie: stolen=1");
        co_return response;
    });
    router.get("/big", [](Request) -> QCoro::Task<Response> {
        co_return Response(200, QByteArray(512 * 1024, 'b'));
    });
    router.get("/slow", [](Request) -> QCoro::Task<Response> {
        // Long enough that a later pipelined request would overtake this one if answers went out
        // as soon as they were ready.
        co_await pause(30ms);
        co_return Response::text("late");
    });
    router.get("/events", [streamLog](Request request) -> QCoro::Task<Response> {
        std::shared_ptr<ResponseStream> stream = request.startEventStream();
        // The stream can be null, in which case the loop is skipped and the handler just finishes.
        while (stream && stream->isOpen()) {
            // The line break inside the data is deliberate: an event has to carry it as two data
            // lines, since a raw line break would end the field.
            const QByteArray data = "tick " + QByteArray::number(streamLog->eventsSent) + "\nline two";
            if (!stream->sendEvent(data, "tick"))
                break;
            ++streamLog->eventsSent;
            // Waits for the closed signal for at most 20 ms. The time-out sets the pace of the
            // ticks, while a client that leaves ends the wait at once.
            co_await qCoro(stream.get(), &ResponseStream::closed, 20ms);
        }
        // Stays false when there was no stream at all or when sending failed on a stream that
        // still counts as open.
        streamLog->sawClientLeave = stream && !stream->isOpen();
        streamLog->handlerDone = true;
        // The answer has already gone out through the stream, so this empty response just ends the
        // coroutine and adds nothing to what the client receives.
        co_return Response();
    });
    router.get("/countdown", [](Request request) -> QCoro::Task<Response> {
        std::shared_ptr<ResponseStream> stream = request.startStream(Response(200, {}, "text/plain"));
        // Writes "3", "2" and "1" on separate lines, with a pause after each so that the body
        // leaves in several pieces and its length is not known at the start.
        for (int i = 3; i > 0 && stream; --i) {
            stream->write(QByteArray::number(i) + "\n");
            co_await pause(5ms);
        }
        co_return Response();
    });
    router.get("/raw", [](Request request) -> QCoro::Task<Response> {
        // The text handed over is the complete response head, including the blank line. From here
        // on the handler writes to the connection directly and has to close and delete the socket
        // itself.
        QIODevice* device = request.takeOver("HTTP/1.1 200 OK\r\nX-Raw: yes\r\n\r\n");
        if (device) {
            device->write("raw bytes then close");
            auto* socket = qobject_cast<QAbstractSocket*>(device);
            // Connected first: with nothing left to write, the socket disconnects within the call.
            QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
            // Qt first sends what is still waiting to be written and then disconnects, so the text
            // above is not cut off.
            socket->disconnectFromHost();
        }
        co_return Response();
    });
    router.addWebSocket("/ws/{room}", [](QWebSocket* socket, Request request) {
        const QString room = request.param("room");
        // The socket is also the context object, so the connection ends with it and the lambda
        // cannot run with a dangling pointer. The room is copied because the request does not
        // outlast this call.
        QObject::connect(
            socket, &QWebSocket::textMessageReceived, socket,
            [socket, room](const QString& text) { socket->sendTextMessage(room + u':' + text); });
        QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    });
    return router;
}

class HttpServerTest : public ::testing::Test {
protected:
    void SetUp() override { start(defaultLimits()); }

    // Small limits, so that short requests can pass them: a 3000-byte field breaks the header
    // limit and a declared length of 1025 breaks the body limit.
    static ServerLimits defaultLimits() {
        ServerLimits limits;
        limits.maxHeaderBytes = 2048;
        limits.maxBodyBytes = 1024;
        return limits;
    }

    // Drops the running server before making the next one, then listens on a port chosen by the
    // system. Clients, URLs and the log pointer taken before this call belong to the old server.
    void start(ServerLimits limits) {
        server.reset();
        streamLog = std::make_shared<StreamLog>();
        server = std::make_unique<HttpServer>(makeRouter(streamLog), limits);
        ASSERT_TRUE(server->listen(QHostAddress::LocalHost, 0)) << server->errorString().toStdString();
        port = server->port();
    }

    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path));
    }

    struct Fetched {
        int status = 0;
        QByteArray body;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
    };
    Fetched fetch(QNetworkRequest request, const QByteArray& method = "GET", const QByteArray& body = {}) {
        std::unique_ptr<QNetworkReply> reply(nam.sendCustomRequest(request, method, body));
        (void)QTest::qWaitFor([&] { return reply->isFinished(); }, 5000);
        Fetched fetched;
        // Without an answer the attribute is missing and converts to 0. For an HTTP error such as
        // 404 the reply reports an error too, yet its status and body can still be read.
        fetched.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        fetched.body = reply->readAll();
        fetched.error = reply->error();
        return fetched;
    }

    struct CurlResult {
        int exitCode = -1;
        QByteArray out;
    };
    CurlResult curl(QStringList arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        // These calls build "-sS --max-time 5" in front of the caller's arguments: no progress
        // output, but error messages, and at most five seconds for a transfer.
        arguments.prepend(QStringLiteral("--max-time"));
        arguments.insert(1, QStringLiteral("5"));
        arguments.prepend(QStringLiteral("-sS"));
        platform::endWithApplication(process);
        process.start(QStringLiteral("curl"), arguments);
        (void)QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 8000);
        // The wait above polls the process state while the event loop runs.
        // QProcess::waitForFinished would block this thread, and the server could not answer the
        // curl it is waiting for.
        return CurlResult{process.exitCode(), process.readAllStandardOutput()};
    }

    QNetworkAccessManager nam;
    std::shared_ptr<StreamLog> streamLog;
    // Members are destroyed in reverse order, so the server goes before the fixture's log pointer
    // and the network manager.
    std::unique_ptr<HttpServer> server;
    quint16 port = 0;
};

TEST_F(HttpServerTest, ServesRoutesWithParametersQueryAndCookies) {
    // Covers the decoding rules in one request: %20 in the path and + in the query become spaces,
    // %26 becomes an ampersand that does not split the query, and the quotes around the cookie
    // value are dropped.
    QNetworkRequest request(url("/items/a%20b?q=x+y%26z"));
    request.setRawHeader("Cookie", "theme=dark; session=\"s1\"");
    const Fetched fetched = fetch(request);
    EXPECT_EQ(fetched.status, 200);
    const Json body = Json::parse(fetched.body.toStdString());
    EXPECT_EQ(body["id"], "a b");
    EXPECT_EQ(body["q"], "x y&z");
    EXPECT_EQ(body["session"], "s1");
    EXPECT_EQ(body["remote"], "127.0.0.1");
}

TEST_F(HttpServerTest, AnswersByRouteAndHandlerOutcome) {
    struct Case {
        const char* name;
        QByteArray method;
        QString path;
        int status;
        QByteArray body;
    };
    // The two failing handlers are told apart by their answers: HttpError passes its own status
    // and text to the client, while the "bug" text of the other exception must not show up
    // anywhere.
    const Case cases[] = {
        {"plain", "GET", "/hello", 200, "hello"},
        {"rest of path", "GET", "/files/a/b/c.txt", 200, "a/b/c.txt"},
        {"async handler", "GET", "/slow", 200, "late"},
        {"unknown path", "GET", "/nothing", 404, "Not Found"},
        {"wrong method", "DELETE", "/hello", 405, "Method Not Allowed"},
        {"HttpError", "GET", "/forbidden", 403, "No entry."},
        {"other exception hides details", "GET", "/crash", 500, "Internal Server Error"},
        {"header injection refused", "GET", "/inject", 500, "Internal Server Error"},
        {"empty parameter does not match", "GET", "/items/", 404, "Not Found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Fetched fetched = fetch(QNetworkRequest(url(c.path)), c.method);
        EXPECT_EQ(fetched.status, c.status);
        EXPECT_EQ(fetched.body, c.body);
    }
}

TEST_F(HttpServerTest, MethodNotAllowedListsTheAllowedMethodsAndHeadHasNoBody) {
    RawClient client(port);
    // Both requests go out in one write, so the second is answered only if the 405 leaves the
    // connection open.
    client.send(
        "PUT /hello HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\nHEAD /hello HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(client.waitForResponses(2));
    EXPECT_TRUE(client.received.contains("Allow: GET, HEAD\r\n"));
    // Cuts off the 405 so that the checks see the HEAD answer alone. It has to announce the 5
    // bytes of "hello" and then stop at the blank line.
    const QByteArray head = client.received.mid(client.received.indexOf("HTTP/1.1 200"));
    EXPECT_TRUE(head.contains("Content-Length: 5\r\n"));
    EXPECT_TRUE(head.endsWith("\r\n\r\n")) << head.toStdString();
    EXPECT_TRUE(client.isOpen());
}

TEST_F(HttpServerTest, CurlPostsJsonAndReadsItBack) {
    const CurlResult result = curl({"-X", "POST", "-H", "Content-Type: application/json", "--data-binary",
                                    R"({"name":"Mira"})", url("/echo").toString()});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, R"({"name":"Mira"})");
}

TEST_F(HttpServerTest, CurlReusesTheConnectionForSeveralRequests) {
    // curl prints the number of new connections after each body, so the output looks like {...}1,
    // a line break, {...}0 and another line break.
    const CurlResult result =
        curl({"-w", "%{num_connects}\\n", url("/items/1").toString(), url("/items/2").toString()});
    ASSERT_EQ(result.exitCode, 0);
    // Both answers name the same client port, and only the first transfer had to connect.
    const QList<QByteArray> lines = result.out.split('\n');
    ASSERT_GE(lines.size(), 2);
    // Finds the "1" and line break that follow the first object; adding 2 skips them and lands on
    // the opening brace of the second. The objects are flat, so the next closing brace ends each
    // of them.
    const qsizetype split = result.out.indexOf("1\n{") + 2;
    const Json first = Json::parse(result.out.left(result.out.indexOf("}") + 1).toStdString());
    const Json second =
        Json::parse(result.out.mid(split, result.out.indexOf("}", split) - split + 1).toStdString());
    EXPECT_EQ(first["port"], second["port"]);
    // A 0 after the second object means that its transfer opened no connection.
    EXPECT_TRUE(result.out.endsWith("}0\n")) << result.out.toStdString();
}

TEST_F(HttpServerTest, PipelinedRequestsAreAnsweredInOrder) {
    RawClient client(port);
    // The slow request comes first, so the other three are waiting while it runs. The chunked one
    // sends "de" and then "f", the second chunk with an extension that must be skipped, and its
    // body has to read "def".
    client.send("GET /slow HTTP/1.1\r\nHost: x\r\n\r\n"
                "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc"
                "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: "
                "chunked\r\n\r\n2\r\nde\r\n1;x=y\r\nf\r\n0\r\n\r\n"
                "GET /hello HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(client.waitForResponses(4));
    const qsizetype late = client.received.indexOf("late");
    const qsizetype abc = client.received.indexOf("abc");
    const qsizetype def = client.received.indexOf("def");
    const qsizetype hello = client.received.indexOf("hello");
    // The markers have to appear in the order of the requests. A missing one gives -1 and breaks
    // the chain.
    EXPECT_TRUE(late > 0 && late < abc && abc < def && def < hello) << client.received.toStdString();
    EXPECT_TRUE(client.isOpen());
}

TEST_F(HttpServerTest, BodyLimitsFollowTheRoute) {
    struct Case {
        const char* name;
        QByteArray request;
        int status;
    };
    const QByteArray kb2(2000, 'x');
    // The chunked cases show when a refusal comes: after 8 bytes, a chunk of 9 would make 17
    // against a limit of 16, so its size line is enough. FFFFFFFF is refused in the same way
    // before a single byte of data has arrived.
    const Case cases[] = {
        {"declared length over the default", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 1025\r\n\r\n",
         413},
        {"declared length at the default",
         "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 1024\r\n\r\n" + QByteArray(1024, 'a'), 200},
        {"route lowers the limit", "POST /small HTTP/1.1\r\nHost: x\r\nContent-Length: 17\r\n\r\n", 413},
        {"route raises the limit", "POST /large HTTP/1.1\r\nHost: x\r\nContent-Length: 2000\r\n\r\n" + kb2,
         200},
        {"chunked body grows over the limit",
         "POST /small HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n8\r\n12345678\r\n9\r\n", 413},
        {"chunk size alone over the limit",
         "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFF\r\n", 413},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient client(port);
        client.send(c.request);
        ASSERT_TRUE(client.waitForResponses(1));
        EXPECT_EQ(client.status(), c.status);
        if (c.status == 413) {
            // Refused before the body was sent or read, and the connection is closed.
            EXPECT_TRUE(client.received.contains("Connection: close"));
            EXPECT_TRUE(client.waitForClose());
        }
    }
}

TEST_F(HttpServerTest, HeaderLimitGets431AndClose) {
    RawClient client(port);
    // This header is complete but, with 3000 bytes in one field, larger than the 2048 allowed.
    client.send("GET /hello HTTP/1.1\r\nHost: x\r\nX-Big: " + QByteArray(3000, 'a') + "\r\n\r\n");
    ASSERT_TRUE(client.waitForResponses(1));
    EXPECT_EQ(client.status(), 431);
    EXPECT_TRUE(client.waitForClose());

    // Here the header never ends: only a request line of over 4000 bytes is sent. The limit must
    // act on what has arrived, without waiting for the blank line.
    RawClient longLine(port);
    longLine.send("GET /" + QByteArray(4000, 'a') + " HTTP/1.1\r\n");
    ASSERT_TRUE(longLine.waitForResponses(1));
    EXPECT_EQ(longLine.status(), 431);
    EXPECT_TRUE(longLine.waitForClose());
}

TEST_F(HttpServerTest, MalformedRequestsGet400AndUnservablePaths404AndClose) {
    struct Case {
        const char* name;
        QByteArray request;
    };
    // Several cases leave it open where the body ends, such as two different lengths or a length
    // next to chunked coding. The start of a following request would then be a guess, which is why
    // the connection has to close after the answer.
    const Case cases[] = {
        {"garbage request line", "HELLO\r\n\r\n"},
        {"missing version", "GET /hello\r\nHost: x\r\n\r\n"},
        {"unknown version", "GET /hello HTTP/2.0\r\nHost: x\r\n\r\n"},
        {"space in target", "GET /he llo HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"no Host in HTTP/1.1", "GET /hello HTTP/1.1\r\n\r\n"},
        {"two Host fields", "GET /hello HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n"},
        {"conflicting Content-Length",
         "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd"},
        {"Content-Length with chunked", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: "
                                        "3\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
        {"unknown transfer coding", "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\nabc"},
        {"negative Content-Length", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n"},
        {"bad chunk size",
         "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n"},
        {"chunk without its CRLF",
         "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabcX\r\n0\r\n\r\n"},
        {"NUL in a field value", QByteArray("GET /hello HTTP/1.1\r\nHost: x\r\nX-A: a\0b\r\n\r\n", 39)},
        {"CR inside a field value", "GET /hello HTTP/1.1\r\nHost: x\r\nX-A: a\rSet-Cookie: b\r\n\r\n"},
        {"space before the colon", "GET /hello HTTP/1.1\r\nHost: x\r\nX-A : b\r\n\r\n"},
        {"bare LF line ends", "GET /hello HTTP/1.1\nHost: x\n\n"},
        {"target not a path", "GET hello HTTP/1.1\r\nHost: x\r\n\r\n"},
    };
    // Well-formed targets naming what can never be found: no handler sees them.
    const Case unservable[] = {
        {"dot segment", "GET /files/../secret HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"encoded dot segment", "GET /files/%2e%2e/secret HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"dot segments behind encoded slashes",
         "GET /files/a/..%2f..%2fetc%2fpasswd HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"encoded dots and slashes", "GET /files/%2e%2e%2f%2e%2e%2fetc HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"encoded trailing dot segment", "GET /files/a%2f%2e%2e HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"encoded single dot", "GET /items/%2E%2Fb HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"encoded NUL", "GET /items/a%00b HTTP/1.1\r\nHost: x\r\n\r\n"},
    };
    // Runs both tables through the same checks, each paired with its expected status. The spans
    // let arrays of different sizes share one loop.
    for (const auto& [table, status] :
         {std::pair{std::span<const Case>(cases), 400}, std::pair{std::span<const Case>(unservable), 404}}) {
        for (const Case& c : table) {
            SCOPED_TRACE(c.name);
            RawClient client(port);
            client.send(c.request);
            ASSERT_TRUE(client.waitForResponses(1)) << client.received.toStdString();
            EXPECT_EQ(client.status(), status);
            EXPECT_TRUE(client.waitForClose());
            // Some requests leave bytes behind the point where they fail, like the "abc" after a
            // bad chunk size. Those must not be read as a further request and answered again.
            EXPECT_EQ(client.received.count("HTTP/1.1 "), 1);
        }
    }
    // The server is still fine.
    EXPECT_EQ(fetch(QNetworkRequest(url("/hello"))).status, 200);
}

TEST_F(HttpServerTest, EncodedSlashesWithoutDotSegmentsStayInTheParameter) {
    RawClient client(port);
    // Decodes to the segments a, b, ..c, .d and "...". The last three merely begin with dots; a
    // segment is refused when it is exactly one or two dots, so the path is served with its
    // slashes decoded.
    client.send("GET /files/a%2fb/..c/.d%2f... HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(client.waitForResponses(1));
    EXPECT_EQ(client.status(), 200);
    EXPECT_TRUE(client.received.endsWith("\r\n\r\na/b/..c/.d/...")) << client.received.toStdString();
}

TEST_F(HttpServerTest, AbsoluteFormTargetsAndHttp10AreServed) {
    RawClient client(port);
    // The first target is a full URL, of which the path and query are used for routing. The second
    // request has no Host field, which HTTP/1.0 does not demand.
    client.send("GET http://example.test/items/7?q=1 HTTP/1.1\r\nHost: example.test\r\n\r\n"
                "GET /hello HTTP/1.0\r\n\r\n");
    ASSERT_TRUE(client.waitForResponses(2));
    EXPECT_TRUE(client.received.contains(R"("id":"7")"));
    // HTTP/1.0 without keep-alive closes after its answer.
    EXPECT_TRUE(client.waitForClose());
    EXPECT_TRUE(client.received.endsWith("hello"));
}

TEST_F(HttpServerTest, TimeOutsAnswer408OrCloseIdleConnections) {
    ServerLimits limits = defaultLimits();
    limits.headerTimeout = 150ms;
    limits.bodyTimeout = 150ms;
    limits.idleTimeout = 150ms;
    start(limits);

    // Each client stops at another stage: before the blank line of its header, after 3 of 10 body
    // bytes, after a complete answer, and before sending anything. The first two are in the middle
    // of a request and get a 408; the others are closed without one.
    RawClient partialHeader(port);
    partialHeader.send("GET /hello HTTP/1.1\r\nHost: x\r\n");
    RawClient partialBody(port);
    partialBody.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\nabc");
    RawClient idle(port);
    idle.send("GET /hello HTTP/1.1\r\nHost: x\r\n\r\n");
    RawClient silent(port);

    for (RawClient* client : {&partialHeader, &partialBody, &idle, &silent})
        EXPECT_TRUE(client->waitForClose(3000));
    EXPECT_EQ(partialHeader.status(), 408);
    EXPECT_EQ(partialBody.status(), 408);
    EXPECT_EQ(idle.status(), 200);
    // A single status line shows that the idle time-out closed the connection without adding a 408
    // behind the answer.
    EXPECT_EQ(idle.received.count("HTTP/1.1 "), 1);
    EXPECT_TRUE(silent.received.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return server->connectionCount() == 0; }, 2000));
}

// A client that said it closes and was refused before it sent its body still gets its answer: the server
// waits for the rest of the request instead of closing at once, which met the body with a reset.
TEST_F(HttpServerTest, ARefusedClosingClientStillSendingItsBodyGetsTheAnswerWithoutAReset) {
    // A plain socket is used because the test needs the exact errno of each send and receive, and
    // two sends with no event loop running in between.
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // The declared 4096 bytes exceed the limit of 1024, so the server can refuse on the header
    // alone while the body is still to come.
    const QByteArray head =
        "POST /echo HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 4096\r\n\r\n";
    ASSERT_EQ(::send(client, head.constData(), std::size_t(head.size()), MSG_NOSIGNAL), head.size());
    // Waits until the answer has begun to arrive before any body is sent. MSG_PEEK leaves the byte
    // in the queue, so the later reading still sees the answer from its start.
    char byte = 0;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ::recv(client, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 1; }, 3000));

    // Sent in two parts, as a client writing its body in pieces does: over loopback a socket closed under
    // the first part has answered it with a reset before the second is sent.
    const QByteArray half(2048, 'x');
    // MSG_NOSIGNAL turns a send on a broken connection into an error code; without it SIGPIPE
    // would end the whole test program.
    const ssize_t first = ::send(client, half.constData(), std::size_t(half.size()), MSG_NOSIGNAL);
    const ssize_t second = ::send(client, half.constData(), std::size_t(half.size()), MSG_NOSIGNAL);
    // Kept right away, because the calls that follow may overwrite errno.
    const int sendFailure = second < 0 ? errno : 0;
    EXPECT_EQ(first, half.size());
    EXPECT_EQ(second, half.size()) << "the second part met: " << std::strerror(sendFailure);
    ::shutdown(client, SHUT_WR);
    QByteArray received;
    int failure = 0;
    // Reads until the server ends the connection. A result of 0 is an orderly end, EAGAIN or
    // EWOULDBLOCK means nothing has arrived yet, and any other error, such as a reset, is kept and
    // stops the wait.
    const bool ended = QTest::qWaitFor(
        [&] {
            char buffer[4096];
            const ssize_t got = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0)
                received.append(buffer, qsizetype(got));
            else if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                failure = errno;
            return got == 0 || failure != 0;
        },
        5000);
    ::close(client);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(received.startsWith("HTTP/1.1 413 ")) << received.toStdString();
    EXPECT_EQ(failure, 0) << "the connection ended with: " << std::strerror(failure);
}

TEST_F(HttpServerTest, SlowSenderWithinTheBodyTimeOutIsServed) {
    // The body time-out limits each pause; the whole upload may take longer as long as it keeps the
    // minimum rate: four pauses outlast the time-out together.
    ServerLimits limits = defaultLimits();
    // Four pauses of 150 ms make 600 ms, more than this time-out, though each single pause is
    // shorter. At 10 bytes per second the 10 bytes may take a second on top of it, so the rate
    // rule does not interfere.
    limits.bodyTimeout = 400ms;
    limits.minBodyBytesPerSecond = 10;
    start(limits);
    RawClient client(port);
    client.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\nab");
    for (const char* piece : {"cd", "ef", "gh", "ij"}) {
        QTest::qWait(150);
        client.send(piece);
    }
    ASSERT_TRUE(client.waitForResponses(1));
    EXPECT_TRUE(client.received.endsWith("abcdefghij"));
}

TEST_F(HttpServerTest, BodyTricklingBelowTheMinimumRateGets408) {
    // Every pause is well within the body time-out, but 100 bytes at 100 bytes/s may take at most
    // 300 ms + 1 s; a byte every 60 ms would take 6 s.
    ServerLimits limits = defaultLimits();
    limits.bodyTimeout = 300ms;
    limits.minBodyBytesPerSecond = 100;
    start(limits);
    RawClient client(port);
    client.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n");
    QTimer trickle;
    // The timer is declared after the client and so destroyed before it; the lambda cannot fire on
    // a client that is gone.
    QObject::connect(&trickle, &QTimer::timeout, [&] { client.send("x"); });
    trickle.start(60ms);
    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_TRUE(client.waitForClose(5000));
    EXPECT_EQ(client.status(), 408);
    // The bound lies between the 1.3 s after which the server should give up and the 6 s the full
    // upload would need, with room for a slow machine.
    EXPECT_LT(elapsed.elapsed(), 3000);
}

TEST_F(HttpServerTest, ConnectionCapsRefuseNewcomersAndKeepServingOthers) {
    ServerLimits limits = defaultLimits();
    // The overall cap is one higher than the cap per address, so the third connection can be
    // refused only by the latter.
    limits.maxConnections = 3;
    limits.maxConnectionsPerAddress = 2;
    start(limits);

    RawClient first(port);
    RawClient second(port);
    (void)QTest::qWaitFor([&] { return server->connectionCount() == 2; }, 2000);
    // A third connection from the same address is over the per-address cap.
    RawClient third(port);
    third.send("GET /hello HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(third.waitForResponses(1));
    EXPECT_EQ(third.status(), 503);
    EXPECT_TRUE(third.waitForClose());
    // The ones already admitted are still served.
    first.send("GET /hello HTTP/1.1\r\nHost: x\r\n\r\n");
    second.send("GET /hello HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(first.waitFor("hello"));
    EXPECT_TRUE(second.waitFor("hello"));
    // Once one leaves, a newcomer gets in.
    first.socket.disconnectFromHost();
    (void)QTest::qWaitFor([&] { return server->connectionCount() == 1; }, 2000);
    // Opened after the count has dropped to 1, since the server learns of the disconnect through
    // the event loop and would refuse a newcomer until then.
    RawClient fourth(port);
    fourth.send("GET /hello HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(fourth.waitFor("hello"));
    EXPECT_EQ(fourth.status(), 200);
}

TEST_F(HttpServerTest, ClosedConnectionsLeaveThePerAddressCapAtOnce) {
    // As many wrk connections as the cap allows, each closing after one request: the server must never
    // count a connection it has answered and closed.
    ServerLimits limits = defaultLimits();
    // Equal to the 8 connections of wrk, so there is no slack: wrk reconnects as soon as one
    // closes, and a connection counted for too long would make the server answer 503, which wrk
    // reports as "Non-2xx".
    limits.maxConnectionsPerAddress = 8;
    start(limits);
    QProcess wrk;
    platform::endWithApplication(wrk);
    wrk.start(QStringLiteral("wrk"),
              {"-t1", "-c8", "-d1s", "-H", "Connection: close", url("/hello").toString()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return wrk.state() == QProcess::NotRunning; }, 10000));
    const QByteArray report = wrk.readAllStandardOutput();
    ASSERT_EQ(wrk.exitCode(), 0) << report.toStdString();
    // Makes sure that wrk really printed a report; with empty output the next check would pass
    // without proving anything.
    EXPECT_TRUE(report.contains("requests in")) << report.toStdString();
    EXPECT_FALSE(report.contains("Non-2xx")) << report.toStdString();
}

TEST_F(HttpServerTest, ListensWithALongBacklog) {
    // For a listening socket ss shows the backlog in its Send-Q column.
    QProcess ss;
    // Prints one line without a heading for the listening TCP socket on this port, with numeric
    // addresses. Its columns begin with state, Recv-Q and Send-Q, hence index 2 below.
    ss.start(QStringLiteral("ss"), {"-Hltn", QStringLiteral("sport = :%1").arg(port)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ss.state() == QProcess::NotRunning; }, 5000));
    const QStringList columns =
        QString::fromLatin1(ss.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
    ASSERT_GE(columns.size(), 3);
    QFile somaxconn(QStringLiteral("/proc/sys/net/core/somaxconn"));
    ASSERT_TRUE(somaxconn.open(QIODevice::ReadOnly));
    // Linux cuts a requested backlog down to somaxconn. With a setting of 4096 the expected value
    // is 511, with 128 it is 128.
    EXPECT_EQ(columns[2].toInt(), std::min(511, somaxconn.readAll().trimmed().toInt()));
}

TEST_F(HttpServerTest, OverallConnectionCapAppliesAcrossAddresses) {
    ServerLimits limits = defaultLimits();
    limits.maxConnections = 1;
    start(limits);
    RawClient first(port);
    (void)QTest::qWaitFor([&] { return server->connectionCount() == 1; }, 2000);
    // Throws the body away and prints the status code alone. The raw client has sent nothing yet,
    // but its open connection already takes the one place.
    const CurlResult refused = curl({"-o", "/dev/null", "-w", "%{http_code}", url("/hello").toString()});
    EXPECT_EQ(refused.out, "503");
    first.send("GET /hello HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(first.waitFor("hello"));
}

TEST_F(HttpServerTest, UpgradedWebSocketsCountAgainstTheCaps) {
    ServerLimits limits = defaultLimits();
    limits.maxConnectionsPerAddress = 1;
    start(limits);
    auto socket = std::make_unique<QWebSocket>();
    socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws/a").arg(port)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket->state() == QAbstractSocket::ConnectedState; }, 3000));
    // The upgraded connection still holds the one place for this address, so an ordinary request
    // is refused until the WebSocket has closed.
    EXPECT_EQ(fetch(QNetworkRequest(url("/hello"))).status, 503);
    socket->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->connectionCount() == 0; }, 3000));
    EXPECT_EQ(fetch(QNetworkRequest(url("/hello"))).status, 200);
}

TEST_F(HttpServerTest, ClientThatDoesNotReadIsDroppedAfterTheWriteTimeOut) {
    ServerLimits limits = defaultLimits();
    limits.writeTimeout = 200ms;
    start(limits);
    QTcpSocket socket;
    // Takes in almost nothing, so the answers back up in the kernel and then in the server.
    socket.setReadBufferSize(1);
    socket.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 3000));
    QByteArray requests;
    // Forty answers of 512 KiB make 20 MiB, meant to be more than the socket buffers on both sides
    // take in, so that the server is left with data it cannot write.
    for (int i = 0; i < 40; ++i)
        requests += "GET /big HTTP/1.1\r\nHost: x\r\n\r\n";
    socket.write(requests);
    // The connection must be seen first. Otherwise the wait for 0 below could succeed before the
    // server had accepted anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->connectionCount() == 1; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return server->connectionCount() == 0; }, 5000));
}

TEST_F(HttpServerTest, ServerSentEventsStopWhenTheClientLeaves) {
    RawClient client(port);
    client.send("GET /events HTTP/1.1\r\nHost: x\r\n\r\n");
    // The ticks count from 0, so this waits for the third event and shows that the stream goes on
    // after the first.
    ASSERT_TRUE(client.waitFor("tick 2"));
    EXPECT_TRUE(client.received.contains("Content-Type: text/event-stream\r\n"));
    EXPECT_TRUE(client.received.contains("Transfer-Encoding: chunked\r\n"));
    // Both lines of the data carry their own "data:" prefix, and the blank line ends the event.
    EXPECT_TRUE(client.received.contains("event: tick\ndata: tick 0\ndata: line two\n\n"));
    EXPECT_FALSE(streamLog->handlerDone);
    client.socket.disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return streamLog->handlerDone; }, 3000));
    EXPECT_TRUE(streamLog->sawClientLeave);
    (void)QTest::qWaitFor([&] { return server->connectionCount() == 0; }, 2000);
    EXPECT_EQ(server->connectionCount(), 0);
}

TEST_F(HttpServerTest, StreamedBodiesArriveWhole) {
    // With -N curl passes data on without buffering. The second URL follows in the same run, and
    // "hello" directly after the countdown shows that the end of the stream was recognised.
    const CurlResult result = curl({"-N", url("/countdown").toString(), url("/hello").toString()});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "3\n2\n1\nhello");
    QNetworkRequest request(url("/countdown"));
    EXPECT_EQ(fetch(request).body, "3\n2\n1\n");
}

TEST_F(HttpServerTest, HandlerCanTakeOverTheConnection) {
    RawClient client(port);
    client.send("GET /raw HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(client.waitForClose());
    // Compares everything received, so a header, chunk size or second answer added by the server
    // after the takeover would fail here.
    EXPECT_EQ(client.received, "HTTP/1.1 200 OK\r\nX-Raw: yes\r\n\r\nraw bytes then close");
    (void)QTest::qWaitFor([&] { return server->connectionCount() == 0; }, 2000);
    EXPECT_EQ(server->connectionCount(), 0);
}

TEST_F(HttpServerTest, WebSocketUpgradeReachesTheRouteHandler) {
    QWebSocket socket;
    QStringList received;
    QObject::connect(&socket, &QWebSocket::textMessageReceived,
                     [&](const QString& text) { received << text; });
    socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws/kitchen").arg(port)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 3000));
    socket.sendTextMessage("order 12");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 3000));
    // The text comes back behind the value of the room parameter, which shows that the upgrade
    // request reached the handler with its path parameters.
    EXPECT_EQ(received, QStringList{"kitchen:order 12"});
    socket.close();

    // Without the upgrade the route answers 426.
    EXPECT_EQ(fetch(QNetworkRequest(url("/ws/kitchen"))).status, 426);
}

TEST_F(HttpServerTest, ExpectContinueGetsAnInterimAnswer) {
    RawClient client(port);
    // Holds the body back, as a client with this Expect field may do until it is told to go on. A
    // server that waited silently for the two bytes would leave both sides stuck.
    client.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nExpect: 100-continue\r\n\r\n");
    ASSERT_TRUE(client.waitFor("HTTP/1.1 100 Continue\r\n\r\n"));
    client.send("ok");
    // Matching from the blank line on ties "ok" to the body of the final answer.
    EXPECT_TRUE(client.waitFor("\r\n\r\nok"));
}

TEST_F(HttpServerTest, ServesHttpsWithTheGivenCertificate) {
    const QSslCertificate certificate(readFixture("test_cert.pem"));
    ASSERT_FALSE(certificate.isNull());
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(QSslKey(readFixture("test_key.pem"), QSsl::Ec));
    // Built here instead of through start, because the TLS configuration has to be set between
    // making the server and listening. The port must be read again, as the clients below use the
    // fixture's copy.
    server = std::make_unique<HttpServer>(makeRouter(streamLog), defaultLimits());
    server->setTlsConfiguration(tls);
    ASSERT_TRUE(server->listen(QHostAddress::LocalHost, 0));
    port = server->port();

    QNetworkRequest request(QUrl(QStringLiteral("https://127.0.0.1:%1/items/5").arg(port)));
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    // Trusts this certificate and no other, so the request succeeds only if the server presents
    // the one it was given.
    trusting.setCaCertificates({certificate});
    request.setSslConfiguration(trusting);
    const Fetched fetched = fetch(request);
    EXPECT_EQ(fetched.status, 200);
    const Json body = Json::parse(fetched.body.toStdString());
    EXPECT_EQ(body["id"], "5");
    EXPECT_EQ(body["secure"], true);

    // Plain HTTP on the TLS port is never answered in the clear.
    RawClient plain(port);
    // These bytes are no TLS handshake, so the server has to drop the connection without passing
    // them to a route.
    plain.send("GET /hello HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(plain.waitForClose());
    EXPECT_FALSE(plain.received.contains("hello"));
}

TEST_F(HttpServerTest, CloseDropsOpenConnections) {
    RawClient client(port);
    // The events handler does not end on its own while the client stays, so it is certain to be
    // running when the server closes.
    client.send("GET /events HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(client.waitFor("tick 0"));
    server->close();
    EXPECT_TRUE(client.waitForClose());
    // Closing also has to reach the handler: its stream is no longer open, its loop ends, and the
    // coroutine finishes instead of staying suspended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return streamLog->handlerDone; }, 3000));
}

} // namespace

TEST_F(HttpServerTest, StopListeningFreesThePortAndKeepsOpenConnections) {
    start(defaultLimits());
    RawClient open(port);
    // One complete answer proves that the server has accepted this connection before it stops
    // listening; a connection still in the backlog would not show the same.
    open.send("GET /hello HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(open.waitForResponses(1));
    server->stopListening();
    EXPECT_FALSE(server->isListening());
    QTcpServer again;
    // A second listener on the same port succeeds only if the server has really released it,
    // although an accepted connection still uses that port number.
    EXPECT_TRUE(again.listen(QHostAddress::LocalHost, port)) << "the port is free at once";
    open.send("GET /hello HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(open.waitForResponses(2)) << "a connection made before still gets its answers";
}

// A handler still waiting when its server goes ends with it, when it waits on the request's cancel source;
// its frame was left suspended before.
TEST(HttpServerLifetime, AHandlerWaitingOnTheRequestEndsWhenTheServerGoes) {
    // Sets its flag when destroyed. As a local of the coroutine it reports the end of the handler
    // however that comes about: by return, by exception or by destruction of the frame.
    struct Ends {
        std::shared_ptr<bool> ended;
        ~Ends() { *ended = true; }
    };
    // Both flags are shared because the handler writes to them from its own frame, whose end is
    // not tied to the scope of this test.
    auto ended = std::make_shared<bool>(false);
    auto started = std::make_shared<bool>(false);
    Router router;
    router.get("/wait", [ended, started](Request request) -> QCoro::Task<Response> {
        Ends marker{ended};
        *started = true;
        // Sixty seconds is far beyond the five that the test waits, so the handler can end in time
        // only through the cancel source.
        co_await platform::pause(60s, request.cancelSource());
        co_return Response::text(QStringLiteral("late"));
    });
    auto server = std::make_unique<HttpServer>(std::move(router));
    ASSERT_TRUE(server->listen(QHostAddress::LocalHost, 0));
    RawClient client(server->port());
    client.send("GET /wait HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return *started; }, 5000));
    // The handler is known to be waiting at this point, so the server is destroyed with a request
    // still unanswered.
    server.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return *ended; }, 5000));
    EXPECT_TRUE(client.waitForClose());
    EXPECT_TRUE(client.received.isEmpty()) << "nothing is answered for a server that is gone";
}
