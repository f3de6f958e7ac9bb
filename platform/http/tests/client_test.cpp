#include "platform/async/timeout_error.h"
#include "platform/http/http_client.h"
#include "platform/http/http_server.h"
#include "platform/http/response_stream.h"
#include "platform/testing/run_task.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace std::chrono_literals;
using platform::CancelledError;
using platform::CancelSource;
using platform::TimeoutError;
using platform::http::ClientError;
using platform::http::ClientRequest;
using platform::http::ClientResponse;
using platform::http::ClientStream;
using platform::http::HttpClient;
using platform::http::HttpServer;
using platform::http::HttpStatusError;
using platform::http::Request;
using platform::http::Response;
using platform::http::ResponseStream;
using platform::http::Router;
using platform::http::ServerSentEvent;
using platform::testing::runTask;

namespace {

// Every pause's timer lives under this object, so that a test's end can finish the answers still pausing
// instead of leaving their coroutines suspended when the program exits.
QObject& pauses() {
    static QObject holder;
    return holder;
}

// The timer lives in this coroutine's frame, so it leaves the children of pauses() only when the
// coroutine has resumed and ended. An empty child list therefore means that no pause is still
// suspended.
QCoro::Task<void> pause(std::chrono::milliseconds duration) {
    QTimer timer(&pauses());
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

// Six MiB that tell their pieces apart.
QByteArray bigBody() {
    QByteArray body(6 << 20, Qt::Uninitialized);
    // Within a block of 4093 bytes the values repeat every 256; the second term shifts each
    // following block by one. Byte 4096 would equal byte 0 by the first term alone, but comes out
    // as 1, so lost or swapped pieces show up in a comparison.
    for (qsizetype i = 0; i < body.size(); ++i)
        body[i] = char(i * 7 + i / 4093);
    return body;
}

// Only /redirect-away uses the origin. With an empty one its Location is the bare path /whoami,
// which stays on the same server.
Router makeRouter(QString otherOrigin) {
    Router router;
    router.post("/echo", [](Request request) -> QCoro::Task<Response> {
        Json body = request.json();
        body["seen"] = true;
        co_return Response::json(body);
    });
    router.get("/missing", [](Request) -> QCoro::Task<Response> {
        co_return Response::json(Json{{"error", "no such thing"}}, 404);
    });
    router.get("/not-json", [](Request) -> QCoro::Task<Response> { co_return Response::text("plain"); });
    router.get("/hang", [](Request) -> QCoro::Task<Response> {
        // Far longer than the 100 ms the timeout test allows, so the client has to give up first.
        // TearDown cuts short what is left of the wait.
        co_await pause(3s);
        co_return Response::text("too late");
    });
    router.get("/whoami", [](Request request) -> QCoro::Task<Response> {
        // Sends the credentials back as the body, which shows whether the header survived a
        // redirect.
        co_return Response::text(QString::fromLatin1(request.header("authorization")));
    });
    router.get("/redirect-home", [](Request) -> QCoro::Task<Response> {
        Response response(302);
        response.setHeader("Location", "/whoami");
        co_return response;
    });
    router.get("/redirect-away", [otherOrigin](Request) -> QCoro::Task<Response> {
        Response response(302);
        response.setHeader("Location", (otherOrigin + "/whoami").toLatin1());
        co_return response;
    });
    router.get("/events", [](Request request) -> QCoro::Task<Response> {
        std::shared_ptr<ResponseStream> stream = request.startEventStream();
        // The stream is looked at again before each event, because the client may have gone during
        // the pause. Only the third event, n = 2, carries the name "done".
        for (int i = 0; i < 3 && stream && stream->isOpen(); ++i) {
            Json data = {{"n", i}};
            stream->sendEvent(QByteArray::fromStdString(platform::dumpJson(data)), i == 2 ? "done" : "");
            co_await pause(10ms);
        }
        co_return Response();
    });
    router.get("/lines", [](Request request) -> QCoro::Task<Response> {
        std::shared_ptr<ResponseStream> stream =
            request.startStream(Response(200, {}, "application/x-ndjson"));
        for (int i = 0; i < 3 && stream; ++i) {
            // Each line goes out in two writes with a pause between them: {"n": first, then 0} and
            // two newlines. The reader has to join the halves and must not count the blank line as
            // a value.
            stream->write("{\"n\":");
            co_await pause(5ms);
            stream->write(QByteArray::number(i) + "}\n\n");
        }
        co_return Response();
    });
    router.get("/stall", [](Request request) -> QCoro::Task<Response> {
        std::shared_ptr<ResponseStream> stream =
            request.startStream(Response(200, {}, "application/x-ndjson"));
        stream->write("{\"n\":0}\n");
        // Outlasts the 300 ms that readLines passes to openStream, so the wait for a second line
        // ends in a timeout.
        co_await pause(2s);
        co_return Response();
    });
    router.get("/big", [](Request) -> QCoro::Task<Response> {
        co_return Response(200, bigBody(), "application/octet-stream");
    });
    router.get("/stream-error", [](Request) -> QCoro::Task<Response> {
        co_return Response::json(Json{{"error", "quota"}}, 429);
    });
    return router;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This server has to be listening before the main one is built: its port is chosen by
        // listen() and becomes part of the main router's redirect target.
        other = std::make_unique<HttpServer>(makeRouter({}));
        // A second loopback address is another host as far as origins go.
        ASSERT_TRUE(other->listen(QHostAddress("127.0.0.2"), 0));
        server = std::make_unique<HttpServer>(
            makeRouter(QStringLiteral("http://127.0.0.2:%1").arg(other->port())));
        ASSERT_TRUE(server->listen(QHostAddress::LocalHost, 0));
    }

    void TearDown() override {
        // Restarting with 0 makes each pause due on the next turn of the loop. This happens in
        // TearDown because the servers are still alive here, while the resumed handlers run to
        // their end.
        for (QTimer* timer : pauses().findChildren<QTimer*>())
            timer->start(0);
        // A handler may pause again after it resumes, as /events does, so the list is polled until
        // it is empty instead of being checked once.
        EXPECT_TRUE(QTest::qWaitFor([] { return pauses().findChildren<QTimer*>().isEmpty(); }, 3000));
    }

    ClientRequest request(const QString& path, std::chrono::milliseconds timeout = 5s) const {
        ClientRequest request;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server->port()).arg(path));
        request.timeout = timeout;
        return request;
    }

    std::unique_ptr<HttpServer> other;
    std::unique_ptr<HttpServer> server;
    // Declared after the servers and so destroyed before them.
    HttpClient client;
};

TEST_F(HttpClientTest, SendsAndReceivesJson) {
    ClientRequest post = request("/echo");
    post.method = "POST";
    post.body = R"({"b":1,"a":"ä"})";
    const Json answer = runTask(client.sendJson(post));
    // The answer keeps the order of the keys as sent, b before a, with the added key last, and the
    // ä comes back unescaped.
    EXPECT_EQ(platform::dumpJson(answer), R"({"b":1,"a":"ä","seen":true})");
}

TEST_F(HttpClientTest, ErrorStatusesAndBadAnswersAreTyped) {
    try {
        runTask(client.sendJson(request("/missing")));
        FAIL() << "expected HttpStatusError";
    } catch (const HttpStatusError& error) {
        EXPECT_EQ(error.status(), 404);
        EXPECT_EQ(error.body(), R"({"error":"no such thing"})");
        EXPECT_EQ(error.message(), "The server answered 404 (Not Found).");
    }
    // send() returns any status as it is.
    const ClientResponse response = runTask(client.send(request("/missing")));
    EXPECT_EQ(response.status, 404);
    EXPECT_THROW(runTask(client.sendJson(request("/not-json"))), ClientError);

    ClientRequest closed = request("/x");
    // Listening and then closing gives a port number that was just in use and now has no listener.
    // The port has to be read before close().
    HttpServer gone{Router()};
    ASSERT_TRUE(gone.listen());
    closed.url.setPort(gone.port());
    gone.close();
    EXPECT_THROW(runTask(client.send(closed)), ClientError);
}

TEST_F(HttpClientTest, TimesOutWithATypedError) {
    QElapsedTimer elapsed;
    elapsed.start();
    try {
        runTask(client.send(request("/hang", 100ms)));
        FAIL() << "expected TimeoutError";
    } catch (const TimeoutError& error) {
        EXPECT_EQ(error.timeout(), 100ms);
        EXPECT_EQ(error.message(), "The server at 127.0.0.1 did not answer within 0.1 seconds.");
    }
    // Well under the 3 s that /hang pauses, so the error came from the client's own limit and not
    // from the end of the answer.
    EXPECT_LT(elapsed.elapsed(), 2000);
}

TEST_F(HttpClientTest, CancelStopsTheRequest) {
    CancelSource cancel;
    ClientRequest hang = request("/hang");
    hang.cancel = &cancel;
    // The source is also the timer's context object, so the call is dropped if the source is
    // destroyed first. The request holds only a pointer to it, and the source has to outlive both
    // sends.
    QTimer::singleShot(50ms, &cancel, &CancelSource::cancel);
    EXPECT_THROW(runTask(client.send(hang)), CancelledError);
    // An already cancelled source never sends.
    EXPECT_THROW(runTask(client.send(hang)), CancelledError);
}

TEST_F(HttpClientTest, RequestsWithCredentialsStayOnTheirOrigin) {
    ClientRequest away = request("/redirect-away");
    away.setHeader("Authorization", "Bearer secret");
    EXPECT_THROW(runTask(client.send(away)), ClientError);

    ClientRequest home = request("/redirect-home");
    home.setHeader("Authorization", "Bearer secret");
    EXPECT_EQ(runTask(client.send(home)).body, "Bearer secret");

    // Without credentials a redirect elsewhere is followed.
    const ClientResponse followed = runTask(client.send(request("/redirect-away")));
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.url.host(), "127.0.0.2");
}

// The request is taken by value so that the coroutine frame owns it across suspensions. The client
// is only referred to and has to outlive the task.
QCoro::Task<std::vector<ServerSentEvent>> readEvents(HttpClient& client, ClientRequest request) {
    std::unique_ptr<ClientStream> stream = co_await client.openStream(std::move(request), 2s);
    std::vector<ServerSentEvent> events;
    while (std::optional<ServerSentEvent> event = co_await stream->nextEvent())
        events.push_back(*event);
    co_return events;
}

TEST_F(HttpClientTest, ReadsServerSentEventsAsTheyArrive) {
    const std::vector<ServerSentEvent> events = runTask(readEvents(client, request("/events")));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].data, R"({"n":0})");
    EXPECT_EQ(events[2].event, "done");
}

QCoro::Task<std::vector<Json>> readLines(HttpClient& client, ClientRequest request) {
    std::unique_ptr<ClientStream> stream = co_await client.openStream(std::move(request), 300ms);
    std::vector<Json> lines;
    while (std::optional<Json> line = co_await stream->nextJsonLine())
        lines.push_back(*line);
    co_return lines;
}

TEST_F(HttpClientTest, ReadsNewlineDelimitedJsonAcrossPieces) {
    const std::vector<Json> lines = runTask(readLines(client, request("/lines")));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2]["n"], 2);
}

TEST_F(HttpClientTest, StreamThatStallsTimesOut) {
    // The first line does arrive, but the exception leaves readLines before it returns, so the
    // lines read so far are lost with it.
    EXPECT_THROW(runTask(readLines(client, request("/stall"))), TimeoutError);
}

TEST_F(HttpClientTest, StreamWithErrorStatusThrowsWithItsBody) {
    try {
        // Opening and reading both happen inside readLines, so the test holds whichever of the two
        // reports the status.
        runTask(readLines(client, request("/stream-error")));
        FAIL() << "expected HttpStatusError";
    } catch (const HttpStatusError& error) {
        EXPECT_EQ(error.status(), 429);
        EXPECT_EQ(error.body(), R"({"error":"quota"})");
    }
}

// A peer that answers every connection with the given bytes and then hangs up.
class CuttingPeer : public QTcpServer {
public:
    explicit CuttingPeer(QByteArray answer)
        : _answer(std::move(answer)) {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    socket->write(_answer);
                    // Qt closes the socket only after the pending bytes are written, so the whole
                    // answer goes out before the hang-up.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

private:
    QByteArray _answer;
};

QCoro::Task<QByteArray> readPieces(HttpClient& client, ClientRequest request) {
    std::unique_ptr<ClientStream> stream = co_await client.openStream(std::move(request), 2s);
    QByteArray body;
    while (std::optional<QByteArray> piece = co_await stream->nextChunk())
        body += *piece;
    co_return body;
}

// What a cut-off answer brought before its end, and whether that end was reported as a failure.
QCoro::Task<std::pair<QByteArray, bool>> readUntilCut(HttpClient& client, ClientRequest request) {
    // Opening stays outside the try block: a stream that fails to open throws to the caller, and
    // only a failure while reading sets the flag.
    std::unique_ptr<ClientStream> stream = co_await client.openStream(std::move(request), 2s);
    QByteArray body;
    bool failed = false;
    try {
        while (std::optional<QByteArray> piece = co_await stream->nextChunk())
            body += *piece;
    } catch (const ClientError&) {
        failed = true;
    }
    co_return std::make_pair(body, failed);
}

// A body read only after a while, with the given read buffer limit (0: none): the sizes of its pieces, and
// it.
QCoro::Task<std::pair<std::vector<qsizetype>, QByteArray>> readLate(HttpClient& client, ClientRequest request,
                                                                    qint64 limit) {
    std::unique_ptr<ClientStream> stream = co_await client.openStream(std::move(request), 5s);
    // The limit is set before the pause, so it already applies while the backlog builds up.
    stream->setReadBufferSize(limit);
    co_await pause(300ms);
    std::pair<std::vector<qsizetype>, QByteArray> read;
    while (std::optional<QByteArray> piece = co_await stream->nextChunk()) {
        read.first.push_back(piece->size());
        read.second += *piece;
    }
    co_return read;
}

// A reader that falls behind gets the backlog in pieces of at most a MiB, never as one block of its whole
// size; with a read buffer limit the sender waits for it, and the body still arrives whole.
TEST_F(HttpClientTest, ABacklogIsReadInBoundedPieces) {
    for (const qint64 limit : {qint64(0), qint64(256 << 10)}) {
        const auto [sizes, body] = runTask(readLate(client, request("/big"), limit));
        // Compared inside EXPECT_TRUE so that a mismatch does not print two bodies of 6 MiB.
        EXPECT_TRUE(body == bigBody()) << limit;
        // The maximum below is dereferenced, which needs at least one piece.
        ASSERT_FALSE(sizes.empty());
        EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()), 1 << 20) << limit;
    }
}

TEST(HttpClientCutOff, AnAnswerShorterThanItsLengthIsAnErrorNotAShortBody) {
    // The head promises 100 bytes and 5 follow, so the connection closes with 95 still owed.
    CuttingPeer peer("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhello");
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, 0));
    ClientRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(peer.serverPort()));
    request.timeout = 5s;
    HttpClient client;
    EXPECT_THROW(runTask(client.send(request)), ClientError);
    EXPECT_THROW(runTask(readPieces(client, request)), ClientError);
}

// The head, a short body and the close all arrive while the event loop is busy, before the stream is opened:
// the stream still opens, hands over what came, and then reports the cut.
TEST(HttpClientCutOff, AShortAnswerThatEndedBeforeTheStreamOpenedKeepsWhatCame) {
    // A plain socket served by a thread, because a Qt server on this event loop could not answer
    // while the loop is blocked.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t length = sizeof address;
    // Binding to port 0 lets the kernel choose; this reads the chosen port back, in network byte
    // order, for the URL below.
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::atomic<bool> asked = false;
    std::thread peer([listener, &asked] {
        const int connection = ::accept(listener, nullptr, nullptr);
        char request[4096];
        (void)::recv(connection, request, sizeof request, 0);
        asked = true;
        // Gives the 1 ms timer on the main thread time to see the flag and block the loop before
        // the answer leaves.
        std::this_thread::sleep_for(50ms);
        const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhello";
        (void)::send(connection, answer, sizeof answer - 1, 0);
        ::close(connection);
    });
    // Once the request is out, the loop is kept busy while the peer answers and hangs up.
    QTimer busy;
    busy.setInterval(1ms);
    QObject::connect(&busy, &QTimer::timeout, [&busy, &asked] {
        if (!asked)
            return;
        busy.stop();
        // The peer answers and closes about 50 ms after the request, so both wait in the kernel
        // when the loop runs again. The timer is stopped first, so this happens once.
        std::this_thread::sleep_for(300ms);
    });
    busy.start();
    ClientRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(ntohs(address.sin_port)));
    request.timeout = 5s;
    HttpClient client;
    std::pair<QByteArray, bool> read;
    QString thrown;
    // An exception is kept as text so that the join below is still reached; destroying a thread
    // that was not joined would end the program.
    try {
        read = runTask(readUntilCut(client, request));
    } catch (const std::exception& error) {
        thrown = QString::fromUtf8(error.what());
    }
    peer.join();
    ::close(listener);
    EXPECT_TRUE(thrown.isEmpty()) << thrown.toStdString();
    EXPECT_EQ(read.first, "hello");
    EXPECT_TRUE(read.second);
}

} // namespace
