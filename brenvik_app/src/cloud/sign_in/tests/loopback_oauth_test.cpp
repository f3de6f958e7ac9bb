/*
 * Tests the browser sign-in that waits on a local port for the browser to come back with a code or
 * an error. start() launches it with an opener that just records the address and an address
 * builder that notes the bound port; the tests then play the browser by writing raw HTTP to that
 * port. watch() stores the result in a shared Ending, which the tests poll. Server and client run
 * on the same Qt event loop, so a helper that expects an answer has to keep that loop turning.
 * Expiry follows a manual clock, while socket waits use real time.
 */
#include "brenvik_app/src/cloud/sign_in/loopback_oauth_io.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brenvik {
namespace {

// How one loopback sign-in ended, once it has.
struct Ending {
    // Needed besides the other two fields, because a sign-in may end with neither an address nor
    // an exception, as when the browser does not open.
    bool done = false;
    std::optional<QUrl> answered{};
    std::exception_ptr failure{};
};

// Nobody awaits this task, so an exception that left it would go unseen; it is kept for the test
// instead. The shared pointer is taken by value, which keeps the Ending alive for as long as the
// sign-in runs, even after a test has replaced its own.
QCoro::Task<void> watch(QCoro::Task<std::optional<QUrl>> signIn, std::shared_ptr<Ending> ending) {
    try {
        ending->answered = co_await std::move(signIn);
    } catch (...) {
        ending->failure = std::current_exception();
    }
    // Set last, so that whoever sees `done` finds the address or the failure already in place.
    ending->done = true;
}

// What came back on one connection of its own, until the server closed it.
struct RawAnswer {
    // May hold more than one response when several requests share the connection.
    QByteArray bytes;

    // "HTTP/1.1 " is nine characters long, so "HTTP/1.1 404 Not Found" gives 404. With no answer,
    // or one that starts differently, the result is 0, which matches no expected status.
    int status() const { return bytes.startsWith("HTTP/1.1 ") ? bytes.mid(9, 3).toInt() : 0; }
    QByteArray head() const { return bytes.left(bytes.indexOf("\r\n\r\n")); }
    QByteArray body() const {
        const qsizetype end = bytes.indexOf("\r\n\r\n");
        return end < 0 ? QByteArray() : bytes.mid(end + 4);
    }
};

// Sends the bytes as they are; with `wait`, reads until the server closes the connection.
RawAnswer sendRaw(quint16 port, const QByteArray& bytes, bool wait = true) {
    QTcpSocket socket;
    RawAnswer answer;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer.bytes += socket.readAll(); });
    // Watching starts before the connection is made, so a close that comes early is still
    // recorded.
    QSignalSpy closed(&socket, &QAbstractSocket::disconnected);
    socket.connectToHost(QHostAddress::LocalHost, port);
    // This blocks without running the event loop. It still succeeds, because the operating system
    // completes the connection for a listening socket before the server accepts it.
    if (!socket.waitForConnected(3000))
        return answer;
    socket.write(bytes);
    // Pushes the bytes out now. Without `wait` the socket is destroyed on return, and nothing
    // later would send what is still buffered.
    socket.flush();
    // If the close has already been seen, waiting for another would use up the full 5 seconds. The
    // wait also runs the event loop, which lets the server read the request and answer.
    if (wait && closed.isEmpty())
        closed.wait(5000);
    answer.bytes += socket.readAll();
    return answer;
}

// Whether a server could take the port now.
bool portFree(quint16 port) {
    // The probe gives the port back when it is destroyed on return, so asking does not occupy it.
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, port);
}

class LoopbackSignIn : public ::testing::Test {
protected:
    // Starts a sign-in whose browser only notes the start address (or fails to open).
    void start(bool opens = true) {
        LoopbackIo io;
        io.timers = &timers;
        io.open = [this, opens](const QUrl& url) {
            opened.push_back(url);
            return opens;
        };
        // Called with the port the server has bound, so listening comes before the browser is sent
        // anywhere. This is also how the tests learn the port.
        const auto address = [this](quint16 bound) {
            port = bound;
            return QUrl(QStringLiteral("http://cloud.test/start?loopback=%1").arg(bound));
        };
        // The returned task is not kept: a QCoro task starts at once and runs up to its first real
        // wait. When the browser fails to open there is no such wait, and the ending is complete
        // before start() returns.
        watch(loopbackSignIn(address, io), ending);
    }

    // A null host leaves the header out. "Connection: close" makes the server close after
    // answering, which is the signal sendRaw waits for.
    QByteArray request(const QByteArray& method, const QByteArray& target, const QByteArray& host) const {
        QByteArray bytes = method + ' ' + target + " HTTP/1.1\r\n";
        if (!host.isNull())
            bytes += "Host: " + host + "\r\n";
        return bytes + "Connection: close\r\n\r\n";
    }
    QByteArray hostWithPort() const { return "127.0.0.1:" + QByteArray::number(port); }

    int exchange(const QByteArray& bytes) { return sendRaw(port, bytes).status(); }

    // The 5 seconds are real time, not the manual clock's, and the event loop runs meanwhile so
    // that the sign-in can finish.
    bool ended() {
        return QTest::qWaitFor([this] { return ending->done; }, 5000);
    }

    // Time stands still until a test advances it. The clock is declared before the timers because
    // they refer to it and must be destroyed first.
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    std::vector<QUrl> opened;
    quint16 port = 0;
    std::shared_ptr<Ending> ending = std::make_shared<Ending>();
};

// Sends a series of unacceptable requests to one waiting sign-in, then a proper one, to show that
// refusals neither end the wait nor stop the server.
TEST_F(LoopbackSignIn, OnlyABrowserReturnToTheLoopbackAddressEndsTheWait) {
    start();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), QUrl(QStringLiteral("http://cloud.test/start?loopback=%1").arg(port)));
    ASSERT_NE(port, 0);

    // One character over the limit; the next test shows that 2048 is still accepted.
    const QByteArray code2049 = "/signed-in?code=" + QByteArray(2049, 'c');
    struct Row {
        const char* name;
        QByteArray bytes;
        int status;
    };
    // Most rows change one thing in an acceptable request: the method, the host, the path or the
    // query. The "garbage" row gives its length of 15 explicitly, because the bytes contain zeros
    // at which a C string would end.
    const std::vector<Row> rows{
        {"post", request("POST", "/signed-in?code=abc", hostWithPort()), 404},
        {"head", request("HEAD", "/signed-in?code=abc", hostWithPort()), 404},
        {"localhost", request("GET", "/signed-in?code=abc", "localhost:" + QByteArray::number(port)), 404},
        {"bare localhost", request("GET", "/signed-in?code=abc", "localhost"), 404},
        {"user in host", request("GET", "/signed-in?code=abc", "someone@127.0.0.1"), 404},
        {"longer host", request("GET", "/signed-in?code=abc", "127.0.0.1.evil.test"), 404},
        {"host with path", request("GET", "/signed-in?code=abc", "127.0.0.1/x"), 404},
        {"no host", "GET /signed-in?code=abc HTTP/1.0\r\n\r\n", 404},
        // The server itself refuses a request naming two hosts.
        {"two hosts",
         "GET /signed-in?code=abc HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: 127.0.0.1\r\nConnection: "
         "close\r\n\r\n",
         400},
        {"other path", request("GET", "/other?code=abc", hostWithPort()), 404},
        {"trailing slash", request("GET", "/signed-in/?code=abc", hostWithPort()), 404},
        {"root", request("GET", "/", hostWithPort()), 404},
        {"no query", request("GET", "/signed-in", hostWithPort()), 404},
        {"neither code nor error", request("GET", "/signed-in?state=xyz", hostWithPort()), 404},
        {"empty code", request("GET", "/signed-in?code=", hostWithPort()), 404},
        {"two codes", request("GET", "/signed-in?code=a&code=b", hostWithPort()), 404},
        {"code of 2049", request("GET", code2049, hostWithPort()), 404},
        {"garbage", QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15), 400},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(exchange(row.bytes), row.status);
        // Checked after each row, since all rows use the same sign-in: one that ended early would
        // make the remaining refusals meaningless.
        EXPECT_FALSE(ending->done);
    }
    // Garbage without an end of line, left by a client that went away, leaves the server as it was.
    sendRaw(port, QByteArray(300, '\0'), false);
    EXPECT_FALSE(ending->done);

    // A code and an error together: accepted as they came.
    const RawAnswer browser =
        sendRaw(port, request("GET", "/signed-in?code=c0de&error=access_denied", hostWithPort()));
    EXPECT_EQ(browser.status(), 200);
    // Lowered because header names are case-insensitive, so the checks do not depend on how the
    // server spells them.
    const QByteArray head = browser.head().toLower();
    EXPECT_TRUE(head.contains("content-type: text/html; charset=utf-8")) << head.toStdString();
    EXPECT_TRUE(head.contains("cache-control: no-store"));
    EXPECT_TRUE(head.contains("referrer-policy: no-referrer"));
    // An exact match with the fixed page also shows that nothing from the query is echoed into it.
    EXPECT_EQ(browser.body(), signedInPage());

    ASSERT_TRUE(ended());
    ASSERT_FALSE(ending->failure);
    ASSERT_TRUE(ending->answered);
    // The request line carried just a path and query, so the sign-in must have completed them to a
    // full address with host and port.
    EXPECT_EQ(ending->answered->host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ending->answered->port(), port);
    EXPECT_EQ(ending->answered->path(), QStringLiteral("/signed-in"));
    EXPECT_EQ(QUrlQuery(*ending->answered).queryItemValue(QStringLiteral("code")), QStringLiteral("c0de"));
    EXPECT_EQ(QUrlQuery(*ending->answered).queryItemValue(QStringLiteral("error")),
              QStringLiteral("access_denied"));
    // Closed at once: nobody else gets to knock.
    EXPECT_TRUE(portFree(port));
    // The expiry timer has to be cancelled on success, otherwise it would still be pending for a
    // sign-in that is over.
    EXPECT_EQ(timers.activeCount(), 0);
}

// Shows the accepted side of the limits. An empty "error=" counts as a return, although an empty
// "code=" is refused above.
TEST_F(LoopbackSignIn, TheLongestCodeAndAnErrorAloneAreReturns) {
    for (const QByteArray& query :
         {QByteArray("code=") + QByteArray(2048, 'c'), QByteArray("error=cancelled"), QByteArray("error=")}) {
        SCOPED_TRACE(query.left(40).toStdString());
        // A fresh Ending is needed for each round: the previous one is already done, so ended()
        // would return at once with the old address.
        ending = std::make_shared<Ending>();
        start();
        EXPECT_EQ(exchange(request("GET", "/signed-in?" + query, hostWithPort())), 200);
        ASSERT_TRUE(ended());
        ASSERT_TRUE(ending->answered);
        EXPECT_EQ(ending->answered->query(QUrl::FullyEncoded).toLatin1(), query);
    }
}

TEST_F(LoopbackSignIn, ALaterReturnStillGetsThePageButTheFirstOneCounts) {
    start();
    // Both on one connection, the second behind the first.
    const RawAnswer browser = sendRaw(
        port, request("GET", "/signed-in?code=first", hostWithPort()).replace("Connection: close\r\n", "") +
                  request("GET", "/signed-in?code=second", hostWithPort()));
    ASSERT_TRUE(ended());
    ASSERT_TRUE(ending->answered);
    EXPECT_EQ(QUrlQuery(*ending->answered).queryItemValue(QStringLiteral("code")), QStringLiteral("first"));
    // The server may close before it answers the second request, so one page is enough. If the
    // second is answered, it must not be a 404.
    EXPECT_GE(browser.bytes.count("HTTP/1.1 200"), 1);
    EXPECT_EQ(browser.bytes.count("HTTP/1.1 404"), 0);
}

TEST_F(LoopbackSignIn, NoReturnWithin300SecondsExpiresAndFreesThePort) {
    start();
    const quint16 bound = port;
    // One second short of the limit. Events are processed after firing the timers, so an expiry
    // that came too early would have had its chance to show before `done` is checked.
    clock.advance(std::chrono::seconds(299));
    timers.fireDue();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ending->done);
    EXPECT_FALSE(portFree(bound));

    // 299 + 1 reaches the 300 seconds exactly, so the limit itself already counts as expired.
    clock.advance(std::chrono::seconds(1));
    timers.fireDue();
    ASSERT_TRUE(ended());
    ASSERT_TRUE(ending->failure);
    try {
        // An exception_ptr cannot be inspected directly, so it is thrown again to check its type
        // and message.
        std::rethrow_exception(ending->failure);
    } catch (const BrowserSignInExpired& expired) {
        EXPECT_EQ(expired.message(), QStringLiteral("Browser sign-in expired"));
    } catch (...) {
        ADD_FAILURE() << "another failure than the time-out";
    }
    EXPECT_TRUE(portFree(bound));
}

TEST_F(LoopbackSignIn, ABrowserThatDoesNotOpenEndsAtOnceWithTheServerClosed) {
    start(false);
    // Checked without waiting, as this ending must be complete when start() returns. It is no
    // failure: the answer is simply empty, and both port and timer are released.
    ASSERT_TRUE(ending->done);
    EXPECT_FALSE(ending->failure);
    EXPECT_EQ(ending->answered, std::nullopt);
    EXPECT_TRUE(portFree(port));
    EXPECT_EQ(timers.activeCount(), 0);
}

// The page takes no input, so a single check covers what the browser gets whether the return
// carried a code or an error. It is decoded as UTF-8 because the heading contains a typographic
// apostrophe.
TEST(SignedInPage, IsTheClosingPageWithoutAnythingFromTheReturn) {
    const QString page = QString::fromUtf8(signedInPage());
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<html lang=\"en\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("<title>Brenvik</title>")));
    EXPECT_TRUE(page.contains(QStringLiteral("You\u2019re signed in")));
    EXPECT_TRUE(
        page.contains(QStringLiteral("Go back to Brenvik: it has carried on. You can close this page.")));
    EXPECT_TRUE(page.contains(QStringLiteral("window.close()")));
    EXPECT_TRUE(page.contains(QStringLiteral("1200")));
}

} // namespace
} // namespace brenvik
