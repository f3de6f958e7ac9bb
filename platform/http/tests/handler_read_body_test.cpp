/*
 * Checks how a route handler reads a request body itself with readBody(), and what the client sees
 * when the read is refused. Each test starts a real HttpServer on a loopback port with the routes
 * of makeReadingRouter(), then talks to it through curl or through RawClient where the exact bytes
 * matter. The handlers note what they did in a ReadLog shared with the fixture, so a test can
 * check both the answer and how far the handler got. Server and test run in one thread, so waiting
 * has to keep the event loop turning.
 */
#include "platform/http/body_read_error.h"
#include "platform/http/http_server.h"
#include "platform/http/tests/raw_client.h"
#include "platform/process/end_with_application.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace platform::http::testing::handler_read_body_test {
namespace {

// The curl sizes 99, 100 and 101 and the chunk sizes in the wire test are chosen around this
// value, so they have to change with it.
constexpr qint64 kLimit = 100;

// The names go into the JSON answers and into ReadLog::failures, and the tests compare them as
// text. Closed leaves the switch and shares the final return.
const char* reasonName(BodyReadError::Reason reason) {
    switch (reason) {
    case BodyReadError::Reason::TooLarge:
        return "too_large";
    case BodyReadError::Reason::TimedOut:
        return "timed_out";
    case BodyReadError::Reason::Malformed:
        return "malformed";
    case BodyReadError::Reason::Closed:
        break;
    }
    return "closed";
}

// Held by shared_ptr in the route handlers as well as in the fixture, so a handler that is still
// suspended can write to it whatever the fixture does with its own pointer.
struct ReadLog {
    int checks = 0;
    int reads = 0;
    std::vector<std::string> failures;
};

// Suspends only the calling coroutine; the event loop goes on serving sockets meanwhile. The timer
// lives in the coroutine frame and so outlasts the suspension.
QCoro::Task<void> pauseFor(std::chrono::milliseconds duration) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

// Reads the body with the route's limit and answers its size and bytes, or the refusal as JSON the
// way an application would.
QCoro::Task<Response> answerBody(Request request, std::shared_ptr<ReadLog> log, qint64 limit) {
    // Counted before the read is awaited, so a test can wait for reads == 1 and know the handler
    // has started while the body is still incomplete.
    ++log->reads;
    try {
        const QByteArray body = co_await request.readBody(limit);
        Json answer = Json::object();
        answer["size"] = body.size();
        answer["body"] = body.toStdString();
        // Records whether body() gives the same bytes afterwards as the read returned.
        answer["kept"] = request.body() == body;
        co_return Response::json(answer);
    } catch (const BodyReadError& error) {
        log->failures.push_back(reasonName(error.reason()));
        Json answer = Json::object();
        answer["error"] = "That’s too much to send at once.";
        answer["reason"] = reasonName(error.reason());
        // The refusal is an ordinary answer with status 400. A catch block may not contain
        // co_await, so it is built and returned without suspending.
        co_return Response::json(answer, 400);
    }
}

Router makeReadingRouter(std::shared_ptr<ReadLog> log) {
    Router router;
    RouteOptions reads;
    // With this option the handler runs once the header is in, and the body is left for it to ask
    // for. The same options serve the four routes below; "/plain" is registered without them.
    reads.handlerReadsBody = true;
    router.post(
        "/upload",
        [log](Request request) -> QCoro::Task<Response> {
            // The access check comes first: a refused caller's body is never read.
            ++log->checks;
            if (request.header("x-key") != "ok")
                co_return Response::json(Json{{"error", "Not allowed."}}, 403);
            co_return co_await answerBody(std::move(request), log, kLimit);
        },
        reads);
    router.post(
        "/late",
        [log](Request request) -> QCoro::Task<Response> {
            // Work before the read (longer than the body time-out) does not count against the sender.
            co_await pauseFor(400ms);
            // The 400 ms pause is twice the 200 ms body time-out of quickLimits(), so the read
            // would fail if the time-out ran from the end of the header.
            co_return co_await answerBody(std::move(request), log, kLimit);
        },
        reads);
    router.post(
        "/big",
        [](Request request) -> QCoro::Task<Response> {
            // 4 MiB leaves room for the body of just over 3 MiB that the test sends. Answering
            // with its hash keeps the reply short while still covering each byte.
            const QByteArray body = co_await request.readBody(4 * 1024 * 1024);
            co_return Response::text(
                QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex()));
        },
        reads);
    router.post(
        "/twice",
        [log](Request request) -> QCoro::Task<Response> {
            ++log->reads;
            // A QCoro::Task starts running when it is called, not when it is awaited, so this read
            // is already waiting for the rest of the body when the second one is made.
            QCoro::Task<QByteArray> first = request.readBody(kLimit);
            QByteArray second = "none";
            try {
                // The try holds both the call and the await, so the logic_error is caught
                // whichever of them throws it.
                second = co_await request.readBody(kLimit);
            } catch (const std::logic_error&) {
                second = "refused";
            }
            // The refused second read must not disturb the first, which still has to deliver the
            // whole body.
            const QByteArray body = co_await std::move(first);
            co_return Response::text(QString::fromLatin1(body + " " + second));
        },
        reads);
    // An ordinary route: the server has read the body already; readBody still applies its limit.
    router.post("/plain", [log](Request request) -> QCoro::Task<Response> {
        co_return co_await answerBody(std::move(request), log, 10);
    });
    return router;
}

// Meant for a buffer holding a single answer: everything behind the first blank line goes to the
// parser, so it is called before a second request is sent on the connection.
Json jsonBody(const QByteArray& answer) {
    const qsizetype start = answer.indexOf("\r\n\r\n");
    std::optional<Json> value = parseJson(answer.mid(start + 4));
    return value ? *value : Json("no JSON");
}

class HandlerReadBodyTest : public ::testing::Test {
protected:
    void SetUp() override { start(quickLimits()); }

    // A short time-out lets the slow-sender tests finish quickly. Tests that need other limits
    // change a copy of these and call start() again.
    static ServerLimits quickLimits() {
        ServerLimits limits;
        limits.bodyTimeout = 200ms;
        return limits;
    }

    void start(ServerLimits limits) {
        server.reset();
        // The log has to exist before the router is made, because the handlers copy the pointer. A
        // log made afterwards would never be written to.
        log = std::make_shared<ReadLog>();
        server = std::make_unique<HttpServer>(makeReadingRouter(log), limits);
        // Port 0 lets the system pick a free port, so the real number is known only after
        // listen(). It changes with each start(), so clients must be made after it.
        ASSERT_TRUE(server->listen(QHostAddress::LocalHost, 0));
        port = server->port();
    }

    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
    }

    // Runs curl and gives its standard output. The wait spins the event loop instead of blocking
    // on the process, because the server that has to answer curl lives in this thread.
    QByteArray curl(QStringList arguments) {
        QProcess process;
        // Prepending runs backwards: "5", "--max-time", "-sS" end up as "-sS --max-time 5" in
        // front of the caller's arguments. curl therefore gives up after 5 s, before the 8 s wait
        // below ends.
        arguments.prepend(QStringLiteral("5"));
        arguments.prepend(QStringLiteral("--max-time"));
        arguments.prepend(QStringLiteral("-sS"));
        platform::endWithApplication(process);
        process.start(QStringLiteral("curl"), arguments);
        (void)QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 8000);
        return process.readAllStandardOutput();
    }

    std::shared_ptr<ReadLog> log;
    std::unique_ptr<HttpServer> server;
    quint16 port = 0;
};

TEST_F(HandlerReadBodyTest, CurlBodiesUnderAtAndOverTheLimit) {
    struct Case {
        const char* name;
        int size;
        bool chunked;
        // Status and result in one text: the size that was read after a 200, the reason after a
        // 400.
        QByteArray answer;
    };
    const QByteArray fits = "200 " + QByteArray::number(kLimit);
    const Case cases[] = {
        {"length under", 99, false, "200 99"},
        {"length at", 100, false, fits},
        {"length over", 101, false, "400 too_large"},
        {"chunked under", 99, true, "200 99"},
        {"chunked at", 100, true, fits},
        {"chunked over", 101, true, "400 too_large"},
        // Large enough for curl to wait for 100 Continue, which never comes: the refusal does.
        {"length far over", 300000, false, "400 too_large"},
        {"chunked far over", 300000, true, "400 too_large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray data;
        // A repeating alphabet rather than one letter, so bytes that are lost or swapped show up
        // in the comparison.
        for (int i = 0; i < c.size; ++i)
            data += char('a' + i % 26);
        // The process id in the name keeps test processes running at the same time from writing to
        // each other's file.
        QFile file(QDir::temp().filePath(
            QStringLiteral("handler_read_body_%1.bin").arg(QCoreApplication::applicationPid())));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        // Closing writes out what QFile still buffers; curl opens the file by name and would
        // otherwise find it short.
        file.close();
        // "@" makes curl read the body from the file, and -w adds a line break and the status code
        // behind the answer.
        QStringList arguments{"-H", "x-key: ok",     "--data-binary", "@" + file.fileName(),
                              "-w", "\n%{http_code}"};
        // Given this header, curl sends the file in chunks and declares no length, so the server
        // can find the excess only by counting.
        if (c.chunked)
            arguments << "-H"
                      << "Transfer-Encoding: chunked";
        const QByteArray out = curl(arguments << url("/upload"));
        file.remove();
        // Splits at the last line break, the one written by -w: {"size":99,...}, line break, 200
        // gives the JSON on the left and the status on the right.
        const qsizetype split = out.lastIndexOf('\n');
        const std::optional<Json> answer = parseJson(out.left(split));
        ASSERT_TRUE(answer.has_value()) << out.toStdString();
        const QByteArray status = out.mid(split + 1);
        if (status == "200") {
            EXPECT_EQ(status + " " + QByteArray::number(int((*answer)["size"])), c.answer);
            EXPECT_EQ((*answer)["body"], data.toStdString());
            EXPECT_EQ((*answer)["kept"], true) << "body() gives what readBody() read";
        } else {
            EXPECT_EQ(status + " " + QByteArray::fromStdString((*answer)["reason"].get<std::string>()),
                      c.answer);
            EXPECT_EQ((*answer)["error"], "That’s too much to send at once.");
        }
    }
}

TEST_F(HandlerReadBodyTest, LargeBodyWithinALargeLimitArrivesWhole) {
    // Far more than the connection's read buffer holds at once, and more than the server's default
    // body limit, which a handler-read route does not apply.
    QByteArray data;
    // Running numbers make each stretch of the data different, so a block that is repeated or out
    // of place changes the hash. The loop stops a few bytes past 3 MiB, below the 4 MiB limit of
    // "/big".
    for (int i = 0; data.size() < 3 * 1024 * 1024; ++i)
        data += QByteArray::number(i) + ',';
    QFile file(QDir::temp().filePath(
        QStringLiteral("handler_read_big_%1.bin").arg(QCoreApplication::applicationPid())));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    const QByteArray expected = QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
    for (const bool chunked : {false, true}) {
        SCOPED_TRACE(chunked ? "chunked" : "length");
        QStringList arguments{"--data-binary", "@" + file.fileName()};
        if (chunked)
            arguments << "-H"
                      << "Transfer-Encoding: chunked";
        EXPECT_EQ(curl(arguments << url("/big")), expected);
    }
    file.remove();
}

TEST_F(HandlerReadBodyTest, BodyFramingAndLimitsOnTheWire) {
    struct Case {
        const char* name;
        QByteArray request;
        int status;
        const char* result; // the size read, or the reason of the refusal
        bool staysOpen;
    };
    // Ends without the blank line, so each case can add its own framing field and close the header
    // itself.
    const QByteArray head = "POST /upload HTTP/1.1\r\nHost: x\r\nx-key: ok\r\n";
    const QByteArray chunked = head + "Transfer-Encoding: chunked\r\n\r\n";
    // Chunk sizes are hexadecimal: 3c is 60 and 28 is 40, together exactly 100. With 29, which is
    // 41, the sum would be 101, and the refusal has to come on the size line, since none of that
    // chunk's data is sent.
    const Case cases[] = {
        {"length at the limit", head + "Content-Length: 100\r\n\r\n" + QByteArray(100, 'a'), 200, "100",
         true},
        {"empty body", head + "Content-Length: 0\r\n\r\n", 200, "0", true},
        {"chunks up to the limit",
         chunked + "3c\r\n" + QByteArray(60, 'b') + "\r\n28\r\n" + QByteArray(40, 'c') + "\r\n0\r\n\r\n", 200,
         "100", true},
        // Refused on the declared length: no byte of the body was sent at all.
        {"declared length over", head + "Content-Length: 101\r\n\r\n", 400, "too_large", false},
        {"declared length huge", head + "Content-Length: 99999999999\r\n\r\n", 400, "too_large", false},
        {"chunks pass the limit", chunked + "3c\r\n" + QByteArray(60, 'b') + "\r\n29\r\n", 400, "too_large",
         false},
        {"one chunk far too large", chunked + "FFFFFFFF\r\n", 400, "too_large", false},
        {"broken chunk size", chunked + "zz\r\nabc\r\n0\r\n\r\n", 400, "malformed", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient client(port);
        client.send(c.request);
        ASSERT_TRUE(client.waitForResponses(1)) << client.received.toStdString();
        EXPECT_EQ(client.status(), c.status);
        // The status line can arrive before the body. Each answer is a JSON object, so a closing
        // brace at the end shows that it is whole enough to parse.
        ASSERT_TRUE(QTest::qWaitFor([&] { return client.received.endsWith("}"); }, 3000));
        const Json answer = jsonBody(client.received);
        if (c.status == 200)
            EXPECT_EQ(std::to_string(int(answer["size"])), c.result);
        else
            EXPECT_EQ(answer["reason"], c.result);
        // A connection can carry on only when the body was read to its end. After a refusal the
        // rest of it is still unread, and its bytes would be taken for the next request, so those
        // connections must close.
        if (c.staysOpen) {
            // The next request on the same connection is found right behind the body.
            client.send(head + "Content-Length: 2\r\n\r\nok");
            ASSERT_TRUE(client.waitForResponses(2));
            EXPECT_TRUE(client.waitFor(R"("body":"ok")"));
            EXPECT_TRUE(client.isOpen());
        } else {
            EXPECT_TRUE(client.received.contains("Connection: close\r\n"));
            EXPECT_TRUE(client.waitForClose());
        }
    }
}

TEST_F(HandlerReadBodyTest, RefusalWithoutReadingLeavesTheBodyUnreadAndCloses) {
    // The handler answers from the header alone, while the client has not sent a byte of its body, and
    // does not ask for the body with 100 Continue.
    RawClient refused(port);
    // There is no x-key field, so the handler answers 403 before it gets to the read.
    refused.send("POST /upload HTTP/1.1\r\nHost: x\r\nContent-Length: 50\r\nExpect: 100-continue\r\n\r\n");
    ASSERT_TRUE(refused.waitForResponses(1));
    EXPECT_EQ(refused.status(), 403);
    EXPECT_FALSE(refused.received.contains("100 Continue"));
    EXPECT_TRUE(refused.received.contains("Connection: close\r\n"));
    EXPECT_TRUE(refused.received.endsWith(R"({"error":"Not allowed."})"));
    // What the client sends now is never taken as a request of its own.
    refused.send(QByteArray(20, 'x') + "GET /x HTTP/1.1\r\nHost: x\r\n\r\n" + QByteArray(10, 'y'));
    EXPECT_TRUE(refused.waitForClose());
    // Status lines are counted by "HTTP/1.1 " with its trailing space, so a second answer of any
    // status would show.
    EXPECT_EQ(refused.received.count("HTTP/1.1 "), 1);
    // The handler ran once, for the first header, and never got as far as answerBody().
    EXPECT_EQ(log->checks, 1);
    EXPECT_EQ(log->reads, 0);

    // A caller who passes the check is asked for the body and read.
    RawClient allowed(port);
    allowed.send(
        "POST /upload HTTP/1.1\r\nHost: x\r\nx-key: ok\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n");
    // The body is held back until this interim answer arrives, which shows that the read is what
    // asks for it.
    ASSERT_TRUE(allowed.waitFor("HTTP/1.1 100 Continue\r\n\r\n"));
    allowed.send("hello");
    EXPECT_TRUE(allowed.waitFor(R"("body":"hello")"));
}

TEST_F(HandlerReadBodyTest, SlowSenderIsBoundByTheBodyTimeOut) {
    RawClient stalled(port);
    // Sends 10 of the 50 declared bytes and then nothing more.
    stalled.send("POST /upload HTTP/1.1\r\nHost: x\r\nx-key: ok\r\nContent-Length: 50\r\n\r\n0123456789");
    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_TRUE(stalled.waitForResponses(1, 3000));
    // Ten times the 200 ms time-out: enough room for a slow machine, yet well below the 3 s the
    // wait would allow.
    EXPECT_LT(elapsed.elapsed(), 2000);
    EXPECT_EQ(stalled.status(), 400);
    EXPECT_TRUE(stalled.waitFor(R"("reason":"timed_out")"));
    EXPECT_TRUE(stalled.waitForClose());

    // A handler that works a while before it reads does not make a prompt sender time out.
    RawClient prompt(port);
    prompt.send("POST /late HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n\r\nfast");
    ASSERT_TRUE(prompt.waitForResponses(1, 3000));
    EXPECT_EQ(prompt.status(), 200);
    EXPECT_TRUE(prompt.waitFor(R"("body":"fast")"));
}

// One byte every 60 ms is about 17 bytes a second, below the required 50. No gap comes near the
// 300 ms time-out, so a limit on silence alone would not end this read; and the full 100 bytes
// would take 6 s, longer than the 5 s wait.
TEST_F(HandlerReadBodyTest, TricklingBelowTheMinimumRateTimesOut) {
    ServerLimits limits = quickLimits();
    limits.bodyTimeout = 300ms;
    limits.minBodyBytesPerSecond = 50;
    // Replaces the server that SetUp() started; the client below has to be made after this to get
    // the new port.
    start(limits);
    RawClient client(port);
    client.send("POST /upload HTTP/1.1\r\nHost: x\r\nx-key: ok\r\nContent-Length: 100\r\n\r\n");
    // Declared after the client and so destroyed before it, which keeps the timer from calling
    // send() on a client that is gone.
    QTimer trickle;
    QObject::connect(&trickle, &QTimer::timeout, [&] { client.send("x"); });
    trickle.start(60ms);
    ASSERT_TRUE(client.waitForResponses(1, 5000));
    EXPECT_TRUE(client.waitFor(R"("reason":"timed_out")"));
    EXPECT_TRUE(client.waitForClose(5000));
}

TEST_F(HandlerReadBodyTest, ClientLeavingMidBodyEndsTheRead) {
    {
        RawClient client(port);
        client.send("POST /upload HTTP/1.1\r\nHost: x\r\nx-key: ok\r\nContent-Length: 80\r\n\r\nabc");
        // Aborting before the handler has begun its read would test something else, so the test
        // waits for the count first.
        ASSERT_TRUE(QTest::qWaitFor([&] { return log->reads == 1; }, 3000));
        client.socket.abort();
    }
    // The client can no longer receive an answer, so the log is the only place where the outcome
    // of the read can be seen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log->failures.empty(); }, 3000));
    EXPECT_EQ(log->failures, std::vector<std::string>{"closed"});
    // Once the read has ended, the server must also let go of the connection.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server->connectionCount() == 0; }, 3000));
}

TEST_F(HandlerReadBodyTest, SecondReadWhileTheFirstWaitsIsRefusedNotLeftHanging) {
    RawClient client(port);
    // Only 2 of the 6 bytes are sent, so the first read cannot finish before the second is tried.
    client.send("POST /twice HTTP/1.1\r\nHost: x\r\nContent-Length: 6\r\n\r\nab");
    // Both calls are made while only part of the body is in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->reads == 1; }, 3000));
    client.send("cdef");
    // The blank line in front ties the match to the start of the body: all six bytes from the
    // first read, then the refusal of the second.
    EXPECT_TRUE(client.waitFor("\r\n\r\nabcdef refused")) << client.received.toStdString();
}

TEST_F(HandlerReadBodyTest, ReadBodyOnAnOrdinaryRouteAppliesItsLimit) {
    RawClient client(port);
    // Two requests in one write, with bodies of 10 and 11 bytes against the route's limit of 10.
    // Only the second is refused.
    client.send("POST /plain HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\n0123456789"
                "POST /plain HTTP/1.1\r\nHost: x\r\nContent-Length: 11\r\n\r\n0123456789A");
    ASSERT_TRUE(client.waitForResponses(2));
    // Answers on one connection come in the order of the requests, so once the refusal is here the
    // first answer is too.
    EXPECT_TRUE(client.waitFor(R"("reason":"too_large")"));
    EXPECT_TRUE(client.received.contains(R"("body":"0123456789")"));
    // The whole body was read by the server, so the connection carries on.
    EXPECT_FALSE(client.received.contains("Connection: close"));
    EXPECT_TRUE(client.isOpen());
}

} // namespace
} // namespace platform::http::testing::handler_read_body_test
