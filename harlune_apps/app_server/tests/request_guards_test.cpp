/*
 * Checks the request guards against real HTTP traffic: rate limits, the PIN lockout, the host and
 * origin rules, the tool key, the open paths and the JSON body readers. CapturingServer sends raw
 * bytes to a real server on this computer and hands back the Request its handler kept; the tests
 * pass that Request to RequestGuards directly, as often as they like, so sending alone never
 * counts as an attempt. Time comes from a ManualClock that stands still until a test advances it,
 * so limits can be probed to the millisecond. Body limits on a route that reads its own body go
 * through JsonReadingServer instead, where the guard runs inside the handler. The last part
 * measures through page faults which bytes sameSecret reads.
 */
#include "harlune_apps/app_server/request_guards.h"

#include "harlune_apps/app_data/app_data_error.h"
#include "platform/async/clock.h"
#include "platform/crypto/same_secret.h"
#include "platform/http/http_error.h"
#include "platform/http/http_server.h"
#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"
#include "platform/testing/run_task.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace harlune::testing::request_guards_test {
namespace {

using namespace std::chrono_literals;
using platform::http::HttpServer;
using platform::http::Request;
using platform::http::Response;
using platform::http::Router;
using platform::testing::runTask;
using Headers = QList<QPair<QByteArray, QByteArray>>;

const QString kPin = QStringLiteral("493817");

// What a test client sends: raw bytes over TCP, so that a Host header can be left out (HTTP/1.0), cased
// oddly or malformed, and the connection can come from any address of the loopback network.
struct Ask {
    QByteArray method = "GET";
    QByteArray target = "/api/x";
    QByteArray host = "localhost:8080";
    // False also switches the request line to HTTP/1.0, because HTTP/1.1 does not permit a request
    // without Host.
    bool withHost = true;
    // Written after Host in this order, names and values unchanged, so a case can choose its own
    // capitals or an empty value.
    Headers headers;
    QByteArray body;
    QHostAddress from = QHostAddress(QStringLiteral("127.0.0.1"));
};

// A real server on loopback that keeps every request it is sent and answers 204.
class CapturingServer {
public:
    explicit CapturingServer(QHostAddress listenOn = QHostAddress::LocalHost)
        : _seen(std::make_shared<std::vector<Request>>())
        , _address(listenOn == QHostAddress::Any || listenOn == QHostAddress::AnyIPv4
                       ? QHostAddress::LocalHost
                       : listenOn) {
        Router router;
        // The handler holds its own share of the list instead of a pointer to this object, so the
        // list lives as long as either of them.
        const auto seen = _seen;
        const platform::http::Handler keep = [seen](Request request) -> QCoro::Task<Response> {
            seen->push_back(request);
            co_return Response::empty(204);
        };
        // One catch-all route per method, so a test can send any target without registering it
        // first.
        for (const char* method : {"GET", "POST", "PUT", "DELETE", "PATCH"})
            router.add(method, QStringLiteral("/{rest...}"), keep);
        _server = std::make_unique<HttpServer>(std::move(router));
        listening = _server->listen(listenOn, 0);
    }

    quint16 port() const { return _server->port(); }

    // Sends the request and gives it as the server saw it.
    Request send(const Ask& ask) {
        // Compared again at the end: exactly one more request must have arrived. Without it, a
        // request the server refused on its own would hand back the one captured before, and a
        // test could pass on the wrong data.
        const std::size_t before = _seen->size();
        QTcpSocket socket;
        // Binding has to come before connecting, since the source address is fixed once the
        // connection is made. After any failure here the caller gets an empty Request, which has
        // no peer address, and the failure is already recorded.
        if (!socket.bind(ask.from)) {
            ADD_FAILURE() << "cannot send from " << ask.from.toString().toStdString();
            return Request();
        }
        socket.connectToHost(_address, port());
        if (!socket.waitForConnected(3000)) {
            ADD_FAILURE() << "no connection";
            return Request();
        }
        QByteArray bytes = ask.method + ' ' + ask.target + (ask.withHost ? " HTTP/1.1\r\n" : " HTTP/1.0\r\n");
        if (ask.withHost)
            bytes += "Host: " + ask.host + "\r\n";
        for (const auto& [name, value] : ask.headers)
            bytes += name + ": " + value + "\r\n";
        // A method that usually carries a body states its length even when that is 0, so the
        // server does not have to guess whether a body follows. A GET or HEAD gets the header only
        // when a case gives it a body.
        if (!ask.body.isEmpty() || (ask.method != "GET" && ask.method != "HEAD"))
            bytes += "Content-Length: " + QByteArray::number(ask.body.size()) + "\r\n";
        // Asking the server to close makes the end of the connection the sign that the answer is
        // complete, so nothing here has to parse the answer's length.
        bytes += "Connection: close\r\n\r\n" + ask.body;
        socket.write(bytes);
        QByteArray answer;
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
        QSignalSpy gone(&socket, &QTcpSocket::disconnected);
        // The state is looked at first because a disconnect that happened before the spy existed
        // would never reach it, and the wait would then run its full 5 seconds. The wait runs an
        // event loop, which also lets the answer be collected for the failure message.
        const bool closed = socket.state() == QAbstractSocket::UnconnectedState || gone.wait(5000);
        if (!closed || _seen->size() != before + 1) {
            ADD_FAILURE() << "the server did not take the request: " << answer.left(200).toStdString();
            return Request();
        }
        // Handed out by value: later requests are appended to the same vector and may move its
        // elements.
        return _seen->back();
    }

    bool listening = false;

private:
    // Shared with the handler that fills it; entries are only appended, so the newest request is
    // at the back.
    std::shared_ptr<std::vector<Request>> _seen;
    QHostAddress _address;
    std::unique_ptr<HttpServer> _server;
};

QHostAddress at(const QByteArray& address) {
    return QHostAddress(QString::fromLatin1(address));
}

Ask askFrom(const QHostAddress& from) {
    Ask ask;
    ask.from = from;
    return ask;
}

// A POST with the given key in X-Key and the extra headers after it. The key is sent as it stands,
// so an empty or wrong one reaches the guard unchanged.
Ask askWithKey(const QByteArray& key, const QByteArray& from, Headers more = {}) {
    Ask ask;
    ask.method = "POST";
    ask.headers = {{"X-Key", key}};
    ask.headers += more;
    ask.from = at(from);
    return ask;
}

class RequestGuardsTest : public ::testing::Test {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so no test goes on to send to a
    // port nobody listens on.
    void SetUp() override { ASSERT_TRUE(server.listening); }

    // A wrong and a right PIN request from one address, captured once and presented as often as needed.
    struct Pair {
        Request wrong;
        Request right;
    };
    // The two differ only in the key, so a different verdict for them comes from the PIN and an
    // equal one from the address or the headers. Capturing them does not touch `guards`: a wrong
    // PIN counts only when the test calls pinOk with it, and at the clock's time of that call.
    Pair pinRequests(const QByteArray& from, Headers more = {}) {
        return Pair{server.send(askWithKey("000000", from, more)),
                    server.send(askWithKey(kPin.toUtf8(), from, more))};
    }
    // Five wrong PINs from each of 127.0.1.1 onwards, as many addresses as asked.
    void fiveWrongPinsFrom(int addresses) {
        // Each address sends one real request, which is then presented five times. Five is exactly
        // what locks an address, and tries made while locked are not counted, so more per address
        // would add nothing to the total. Six addresses give 6 × 5 = 30, the number that locks
        // strangers.
        for (int address = 0; address < addresses; ++address) {
            const Request wrong =
                server.send(askWithKey("111111", QByteArray("127.0.1." + QByteArray::number(address + 1))));
            for (int attempt = 0; attempt < 5; ++attempt)
                guards.pinOk(wrong, kPin);
        }
    }

    // Has to stand before `guards`, which is constructed from it: members are initialised in the
    // order they are declared and destroyed in reverse.
    platform::ManualClock clock;
    RequestGuards guards{clock};
    CapturingServer server;
};

// ---- rate limits

struct BucketCase {
    const char* name;
    // Refers to the bucket inside RequestGuards, so the case measures the real one; prefix, max
    // and window beside it are the expected values, written out independently.
    const RateBucket& bucket;
    const char* prefix;
    int max;
    std::chrono::seconds window;
};

// Traced for a maximum of 10 in 15 minutes: one hit at 0 s and nine at 1 s fill the bucket, and
// two more at 1 s are refused. At exactly 15 min the first hit still counts; 1 ms later it has
// gone and one hit fits, after which the nine from 1 s and the new one fill the bucket again. Had
// the two refusals been stored at 1 s, that one hit would have been refused as well.
TEST(RequestGuardsLimits, EveryBucketLetsItsMaximumThroughAndSlidesAtTheWindowsEnd) {
    const BucketCase cases[] = {
        {"table orders", RequestGuards::tableOrders, "torder:", 10, 15min},
        {"table chat", RequestGuards::tableChat, "tchat:", 20, 5min},
        {"table chat per hour", RequestGuards::tableChatHourly, "tchat-h:", 80, 1h},
        {"table chat per table", RequestGuards::tableChatPerTable, "tchat-t:", 150, 1h},
        {"staff sign-in", RequestGuards::staffSignIns, "sl:", 10, 15min},
        {"staff sign-in per e-mail", RequestGuards::staffSignInEmails, "se:", 6, 15min},
        {"uploads", RequestGuards::uploads, "up:", 10, 1h},
        {"writes", RequestGuards::writes, "w:", 20, 10min},
        {"look-ups", RequestGuards::lookups, "look:", 120, 5min},
        {"offer codes", RequestGuards::offerCodes, "code:", 20, 15min},
        {"offer quotes", RequestGuards::offerQuotes, "quote:", 120, 10min},
        {"payment links", RequestGuards::payLinks, "pay:", 20, 15min},
        {"reports asked", RequestGuards::reportsAsked, "rep:", 30, 1h},
        {"insights", RequestGuards::insightsRefreshed, "ins:", 6, 1h},
        {"marketing texts", RequestGuards::marketingWrites, "mw:", 30, 1h},
        {"customer sign-up", RequestGuards::customerSignUps, "cs:", 10, 1h},
        {"customer sign-in", RequestGuards::customerSignIns, "cl:", 20, 15min},
        {"customer single sign-on", RequestGuards::customerSso, "csso:", 30, 15min},
        {"customer sign-in per e-mail", RequestGuards::customerSignInEmails, "ce:", 6, 15min},
        {"customer address changes", RequestGuards::customerAddressChanges, "cu:", 30, 10min},
        {"customer profile changes", RequestGuards::customerProfileChanges, "cu:", 20, 10min},
        {"customer passwords", RequestGuards::customerPasswords, "cp:", 6, 15min},
        {"order tracking", RequestGuards::orderTracking, "ct:", 30, 1min},
        {"public tool calls", RequestGuards::mcpCalls, "ocall:", 120, 1min},
        {"public tool refusals", RequestGuards::mcpRefusals, "obad:", 1000, 1min},
        {"OAuth tokens", RequestGuards::oauthTokens, "otok:", 120, 15min},
        {"OAuth authorisation", RequestGuards::oauthAuthorizations, "oauth:", 60, 15min},
        {"OAuth registration", RequestGuards::oauthRegistrations, "oreg:", 20, 1h},
    };
    for (const BucketCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case: some buckets share a prefix, here "cu:", and with common guards the
        // hits of one case would use up the next one's maximum.
        platform::ManualClock clock;
        RequestGuards guards(clock);
        // The part of the key that follows the bucket's prefix, not a time. For most buckets a
        // client address would stand here, for others an e-mail address or an id; the limiter sees
        // only text.
        const QString second = QStringLiteral("203.0.113.9");
        EXPECT_EQ(c.bucket.keyOf(second), QString::fromLatin1(c.prefix) + second);
        // The first hit a second before the others, so the window slides off it alone.
        EXPECT_FALSE(guards.limited(c.bucket, second));
        clock.advance(1s);
        // Starts at 2 because the first hit was made above. The fatal assertion stops at the first
        // early refusal instead of reporting up to a thousand of them.
        for (int hit = 2; hit <= c.max; ++hit)
            ASSERT_FALSE(guards.limited(c.bucket, second)) << "hit " << hit;
        EXPECT_TRUE(guards.limited(c.bucket, second)) << "the first hit over the maximum";
        EXPECT_TRUE(guards.limited(c.bucket, second)) << "refusals are not counted, and still refused";
        // Another client has its own window.
        EXPECT_FALSE(guards.limited(c.bucket, QStringLiteral("203.0.113.10")));
        // One second has passed since the first hit, so this lands exactly one window after it.
        clock.advance(c.window - 1s);
        EXPECT_TRUE(guards.limited(c.bucket, second))
            << "the first hit is exactly a window old: still counted";
        clock.advance(1ms);
        EXPECT_FALSE(guards.limited(c.bucket, second)) << "the first hit has left the window";
        EXPECT_TRUE(guards.limited(c.bucket, second)) << "only the one place it left was free";
    }
}

// The `writes` bucket lets 20 through in 10 minutes, so a factor of 3 gives 60 and 100 gives 2000,
// while 1, 0 and -5 leave it at 20. Only the maximum grows; the window keeps its length, which is
// why the first hit leaves at the same moment whatever the factor.
TEST(RequestGuardsLimits, RaisedLimitsLetTheFactorTimesTheMaximumThroughAndStillSlide) {
    struct RaiseCase {
        int factor;
        int letThrough;
    };
    // A factor below 1 must never lower a limit, nor turn it off.
    const RaiseCase cases[] = {{100, 2000}, {3, 60}, {1, 20}, {0, 20}, {-5, 20}};
    for (const RaiseCase& c : cases) {
        SCOPED_TRACE(c.factor);
        platform::ManualClock clock;
        RequestGuards guards(clock);
        guards.raiseLimits(c.factor);
        const QString client = QStringLiteral("203.0.113.9");
        EXPECT_FALSE(guards.limited(RequestGuards::writes, client));
        clock.advance(1s);
        for (int hit = 2; hit <= c.letThrough; ++hit)
            ASSERT_FALSE(guards.limited(RequestGuards::writes, client)) << "hit " << hit;
        EXPECT_TRUE(guards.limited(RequestGuards::writes, client)) << "the first hit over the raised maximum";
        // Brings the clock to the window's length plus 1 ms after the first hit, the earliest
        // millisecond at which that hit no longer counts.
        clock.advance(RequestGuards::writes.window - 1s + 1ms);
        EXPECT_FALSE(guards.limited(RequestGuards::writes, client)) << "the first hit has left the window";
        EXPECT_TRUE(guards.limited(RequestGuards::writes, client));
    }
}

// Both buckets write to the key "cu:41" but judge it by their own maximum, 30 for addresses and 20
// for profiles. After 20 address changes a profile change is therefore refused, while ten more
// address changes still fit. The refused profile change leaves no trace: had it been stored, the
// thirtieth address change would have been refused.
TEST(RequestGuardsLimits, AddressAndProfileChangesShareTheirCustomersKey) {
    platform::ManualClock clock;
    RequestGuards guards(clock);
    const QString customer = QStringLiteral("41");
    for (int hit = 1; hit <= 20; ++hit)
        ASSERT_FALSE(guards.limited(RequestGuards::customerAddressChanges, customer));
    EXPECT_TRUE(guards.limited(RequestGuards::customerProfileChanges, customer));
    for (int hit = 21; hit <= 30; ++hit)
        ASSERT_FALSE(guards.limited(RequestGuards::customerAddressChanges, customer));
    EXPECT_TRUE(guards.limited(RequestGuards::customerAddressChanges, customer));
}

// Cutting the e-mail address bounds the size of a key that a client chooses. Two addresses that
// differ only after character 200 become the same key, so three hits from each fill the maximum of
// 6.
TEST(RequestGuardsLimits, CustomerSignInPerEmailKeysOnItsFirst200Characters) {
    platform::ManualClock clock;
    RequestGuards guards(clock);
    const QString stem = QString(200, u'a');
    const QString first = stem + QStringLiteral("@one.example");
    const QString second = stem + QStringLiteral("@two.example");
    EXPECT_EQ(RequestGuards::customerSignInEmails.keyOf(first), QStringLiteral("ce:") + stem);
    for (int hit = 0; hit < 3; ++hit) {
        ASSERT_FALSE(guards.limited(RequestGuards::customerSignInEmails, first));
        ASSERT_FALSE(guards.limited(RequestGuards::customerSignInEmails, second));
    }
    EXPECT_TRUE(guards.limited(RequestGuards::customerSignInEmails, first));
    // Other buckets keep the whole second part.
    EXPECT_EQ(RequestGuards::staffSignInEmails.keyOf(first), QStringLiteral("se:") + first);
}

// The sweep runs at the start of a hit, before its own key is added. "recent" finds exactly 5000
// keys, so nothing is swept and the count becomes 5001. "new" finds 5001 and sweeps: the old keys
// are idle for an hour and a millisecond and go, "recent" is half an hour old and stays, and with
// "new" itself two are left.
TEST(RequestGuardsLimits, MoreThan5000KeysDropsTheIdleOnesOnTheNextHit) {
    platform::ManualClock clock;
    RequestGuards guards(clock);
    for (int key = 0; key < 5000; ++key)
        guards.limited(QStringLiteral("old:") + QString::number(key), 5, 10min);
    clock.advance(30min);
    guards.limited(QStringLiteral("recent"), 1, 1h);
    ASSERT_EQ(guards.limitKeys(), 5001u);
    clock.advance(30min + 1ms);
    // The old keys' hits are now an hour and a millisecond old.
    EXPECT_FALSE(guards.limited(QStringLiteral("new"), 5, 10min));
    EXPECT_EQ(guards.limitKeys(), 2u);
    EXPECT_TRUE(guards.limited(QStringLiteral("recent"), 1, 1h)) << "a recent key keeps its hits";
}

TEST(RequestGuardsLimits, ManyKeysAllInUseDoNotMakeEveryHitSweepThemAll) {
    // One sender putting a new text into a keyed bucket with every request (a scanner's payloads as an
    // e-mail address): a sweep at every hit past 5000 keys took seconds here, one per doubling milliseconds.
    platform::ManualClock clock;
    RequestGuards guards(clock);
    // Measures real time, since the manual clock does not move during the loop and could not show
    // the cost of the sweeps.
    QElapsedTimer timer;
    timer.start();
    for (int key = 0; key < 80'000; ++key)
        guards.limited(QStringLiteral("login:") + QString::number(key), 5, 10min);
    EXPECT_LT(timer.elapsed(), 2'000);
    // Every key was hit at the same moment of the manual clock, so no sweep found an idle one and
    // none may be lost.
    EXPECT_EQ(guards.limitKeys(), 80'000u);
    clock.advance(1h + 1ms);
    guards.limited(QStringLiteral("later"), 5, 10min);
    // After a sweep the next one waits until the keys have doubled, so the idle keys do not leave
    // at the first hit after the hour. The last sweep left at most 80,000 keys and so waits for at
    // most 160,000; 100,000 more hits are enough, and the bound only keeps the loop from running
    // for ever if no sweep comes.
    for (int key = 0; key < 100'000 && guards.limitKeys() >= 80'000u; ++key)
        guards.limited(QStringLiteral("later:") + QString::number(key), 5, 10min);
    EXPECT_LT(guards.limitKeys(), 80'000u) << "idle keys still go, at the next sweep";
}

// Two edges of the sweep: it needs more than 5000 keys, and a key is idle only when its last hit
// is more than an hour old. In the first part "next" finds 5000 and sweeps nothing, while "next2"
// finds 5001, drops the idle 5000 and leaves the two. In the second part the same sweep meets hits
// exactly an hour old and has to keep them, giving 5000 + 2.
TEST(RequestGuardsLimits, PruningWaitsForMoreThan5000KeysAndKeepsAnHourOldHit) {
    {
        platform::ManualClock clock;
        RequestGuards guards(clock);
        for (int key = 0; key < 5000; ++key)
            guards.limited(QStringLiteral("idle:") + QString::number(key), 5, 10min);
        clock.advance(2h);
        guards.limited(QStringLiteral("next"), 1, 2h);
        EXPECT_EQ(guards.limitKeys(), 5001u) << "5000 idle keys: no pruning yet";
        guards.limited(QStringLiteral("next2"), 1, 2h);
        EXPECT_EQ(guards.limitKeys(), 2u) << "5001 keys: the idle ones go";
    }
    {
        platform::ManualClock clock;
        RequestGuards guards(clock);
        for (int key = 0; key < 5000; ++key)
            guards.limited(QStringLiteral("idle:") + QString::number(key), 5, 10min);
        clock.advance(1h);
        guards.limited(QStringLiteral("next"), 1, 2h);
        guards.limited(QStringLiteral("next2"), 1, 2h);
        EXPECT_EQ(guards.limitKeys(), 5002u) << "hits exactly an hour old are kept";
        clock.advance(1ms);
        // The sweep that kept them waits for twice the keys it left; then the idle ones go.
        int added = 0;
        while (guards.limitKeys() >= 5002u && added < 20'000)
            guards.limited(QStringLiteral("more:") + QString::number(added++), 5, 10min);
        // What is left is the added keys plus "next" and "next2"; the 5000 idle ones are missing
        // from the sum, so a later sweep did take them.
        EXPECT_EQ(guards.limitKeys(), std::size_t(added) + 2u);
        EXPECT_GT(added, 5000);
    }
}

// ---- the client address

TEST_F(RequestGuardsTest, ClientOfIsTheRemoteAddress) {
    EXPECT_EQ(RequestGuards::clientOf(server.send(askFrom(at("127.0.0.1")))), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(RequestGuards::clientOf(server.send(askFrom(at("127.0.3.7")))), QStringLiteral("127.0.3.7"));
    // A default Request has no peer. It still gets a fixed text, so whatever is keyed by client
    // has something to count under.
    EXPECT_EQ(RequestGuards::clientOf(Request()), QStringLiteral("?"));
}

// A socket listening on both IPv4 and IPv6 reports an IPv4 peer in its mapped form,
// ::ffff:127.0.0.1. It must be turned back into the dotted form: otherwise the same client would
// have another key, and this computer would no longer be recognised as loopback.
TEST(RequestGuardsClient, IPv4OnADualStackSocketIsDottedAndLoopbackStaysLoopback) {
    CapturingServer dual(QHostAddress::Any);
    ASSERT_TRUE(dual.listening);
    const Request request = dual.send(askFrom(at("127.0.0.1")));
    EXPECT_EQ(RequestGuards::clientOf(request), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(RequestGuards::fromLoopback(request));
}

TEST(RequestGuardsClient, IPv6Loopback) {
    CapturingServer six(QHostAddress::LocalHostIPv6);
    // Not every machine has IPv6 switched on; a missing ::1 is a property of the machine and no
    // failure of the guards.
    if (!six.listening)
        GTEST_SKIP() << "no IPv6 loopback here";
    const Request request = six.send(askFrom(QHostAddress::LocalHostIPv6));
    EXPECT_EQ(RequestGuards::clientOf(request), QStringLiteral("::1"));
    EXPECT_TRUE(RequestGuards::fromLoopback(request));
}

// ---- the manager PIN

TEST_F(RequestGuardsTest, FiveWrongPinsLockAnAddressUntilTheOldestIs15MinutesOld) {
    const Pair outside = pinRequests("127.0.0.5");
    const Pair neighbour = pinRequests("127.0.0.6");
    for (int wrong = 1; wrong <= 4; ++wrong) {
        EXPECT_FALSE(guards.pinOk(outside.wrong, kPin));
        clock.advance(1s);
    }
    EXPECT_FALSE(guards.pinLocked(outside.wrong)) << "four wrong PINs do not lock";
    EXPECT_FALSE(guards.pinOk(outside.wrong, kPin));
    EXPECT_TRUE(guards.pinLocked(outside.right));
    EXPECT_FALSE(guards.pinOk(outside.right, kPin)) << "the right PIN is not even compared while locked";
    EXPECT_TRUE(guards.pinOk(neighbour.right, kPin)) << "another address is not locked";
    // The oldest wrong PIN was at the start; 4 s have passed.
    clock.advance(900s - 4s - 1ms);
    EXPECT_FALSE(guards.pinOk(outside.right, kPin));
    clock.advance(1ms);
    EXPECT_TRUE(guards.pinOk(outside.right, kPin)) << "the oldest is 900 s old: four remain";
}

// With a factor of 3 an address locks at 15 wrong PINs instead of 5, and strangers at 90 from
// outside instead of 30. The right PIN given after 14 wrong ones does not wipe them, since one
// more wrong one completes the 15.
TEST_F(RequestGuardsTest, RaisedLimitsRaiseBothPinLockoutsByTheFactor) {
    guards.raiseLimits(3);
    const Pair loopback = pinRequests("127.0.0.1");
    for (int wrong = 1; wrong <= 14; ++wrong)
        ASSERT_FALSE(guards.pinOk(loopback.wrong, kPin)) << wrong;
    EXPECT_TRUE(guards.pinOk(loopback.right, kPin)) << "14 wrong PINs, 15 lock";
    EXPECT_FALSE(guards.pinOk(loopback.wrong, kPin));
    EXPECT_TRUE(guards.pinLocked(loopback.right));
    // Strangers are locked after 90 wrong PINs from outside, not 30.
    const Pair stranger = pinRequests("127.0.2.1");
    // Each address stops at 14, one short of its own lock, so that every try is counted towards
    // the total: 6 × 14 = 84. A seventh address adds the six that are missing to 90.
    for (int address = 0; address < 6; ++address) {
        const Request wrong =
            server.send(askWithKey("111111", QByteArray("127.0.1." + QByteArray::number(address + 1))));
        for (int attempt = 0; attempt < 14; ++attempt)
            guards.pinOk(wrong, kPin);
    }
    EXPECT_FALSE(guards.pinLocked(stranger.right)) << "84 from outside";
    const Request more = server.send(askWithKey("111111", "127.0.1.7"));
    for (int attempt = 0; attempt < 6; ++attempt)
        guards.pinOk(more, kPin);
    EXPECT_TRUE(guards.pinLocked(stranger.right)) << "90 from outside";
}

TEST_F(RequestGuardsTest, AttemptsWhileLockedAreNotCounted) {
    const Pair outside = pinRequests("127.0.0.5");
    for (int wrong = 1; wrong <= 5; ++wrong)
        guards.pinOk(outside.wrong, kPin);
    for (int tries = 0; tries < 50; ++tries)
        guards.pinOk(outside.wrong, kPin);
    clock.advance(900s);
    EXPECT_TRUE(guards.pinOk(outside.right, kPin));
}

TEST_F(RequestGuardsTest, LoopbackIsLockedByItsOwnWrongPinsButNeverCountsTowardsAll) {
    const Pair loopback = pinRequests("127.0.0.1");
    for (int wrong = 1; wrong <= 5; ++wrong)
        EXPECT_FALSE(guards.pinOk(loopback.wrong, kPin));
    EXPECT_FALSE(guards.pinOk(loopback.right, kPin)) << "locked for 15 minutes like anyone";
    // 25 more wrong PINs from five outside addresses: with the loopback ones 30, but those don't count.
    std::vector<Pair> outside;
    // The sixth address is kept back for the steps from 25 to 29 and 30. It needs to be a fresh
    // one, because the first five are locked after their five tries and add nothing more.
    for (const char* from : {"127.0.1.1", "127.0.1.2", "127.0.1.3", "127.0.1.4", "127.0.1.5", "127.0.1.6"})
        outside.push_back(pinRequests(from));
    for (int address = 0; address < 5; ++address) {
        for (int wrong = 0; wrong < 5; ++wrong)
            guards.pinOk(outside[address].wrong, kPin);
    }
    // Has given no wrong PIN itself, so if it is locked, the common count from outside is the
    // reason.
    const Pair stranger = pinRequests("127.0.2.1");
    EXPECT_FALSE(guards.pinLocked(stranger.right)) << "25 from outside";
    for (int wrong = 0; wrong < 4; ++wrong)
        guards.pinOk(outside[5].wrong, kPin);
    EXPECT_FALSE(guards.pinLocked(stranger.right)) << "29 from outside";
    guards.pinOk(outside[5].wrong, kPin);
    EXPECT_TRUE(guards.pinLocked(stranger.right)) << "30 from outside";
    EXPECT_FALSE(guards.pinOk(stranger.right, kPin));
}

// The lock for strangers spares direct requests from this computer and addresses that gave the
// right PIN within the last 30 days. Right PINs are given at day 0 and the 30 failures follow 10
// minutes before day 30, so one run crosses both ends: the known device loses its exemption at
// exactly 30 days, and the failures lapse 1 ms after they are an hour old. Visitors behind a front
// share one address, so a right PIN from one of them must not exempt the rest.
TEST_F(RequestGuardsTest, ThirtyOutsideFailuresLockStrangersForAnHourButNotKnownDevicesOrThisComputer) {
    const Pair known = pinRequests("127.0.0.9");
    const Pair loopback = pinRequests("127.0.0.1");
    const Pair relayed = pinRequests("127.0.0.1", {{"X-HL-Host", "shop.example"}});
    const Pair stranger = pinRequests("127.0.2.1");
    ASSERT_TRUE(guards.pinOk(known.right, kPin));
    ASSERT_TRUE(guards.pinOk(relayed.right, kPin))
        << "a relayed right PIN is remembered for the front's address";
    clock.advance(30 * 24h - 10min);
    for (int address = 0; address < 6; ++address) {
        const Request wrong =
            server.send(askWithKey("111111", QByteArray("127.0.1." + QByteArray::number(address + 1))));
        for (int attempt = 0; attempt < 5; ++attempt)
            guards.pinOk(wrong, kPin);
    }
    EXPECT_TRUE(guards.pinLocked(stranger.right));
    EXPECT_FALSE(guards.pinLocked(known.right)) << "gave the right PIN 30 days less 10 minutes ago";
    EXPECT_FALSE(guards.pinLocked(loopback.right));
    EXPECT_TRUE(guards.pinLocked(relayed.right))
        << "a request through a front gets neither the loopback nor the known-device exemption";
    EXPECT_TRUE(guards.pinOk(loopback.right, kPin));
    EXPECT_FALSE(guards.pinOk(relayed.right, kPin));
    clock.advance(10min - 1ms);
    EXPECT_FALSE(guards.pinLocked(known.right)) << "29 days, 23 h 59 min 59.999 s";
    clock.advance(1ms);
    EXPECT_TRUE(guards.pinLocked(known.right)) << "30 days: no longer a known device";
    // The outside failures end an hour after they were made, 10 minutes ago.
    clock.advance(1h - 10min);
    EXPECT_TRUE(guards.pinLocked(stranger.right)) << "the failures are exactly an hour old";
    clock.advance(1ms);
    EXPECT_FALSE(guards.pinLocked(stranger.right));
    EXPECT_TRUE(guards.pinOk(stranger.right, kPin));
}

// noteGoodPin remembers the address of the request and does not look at its X-Key, which is why
// the wrong request can be used here. It suits a sign-in whose PIN travelled in the body and never
// went through pinOk.
TEST_F(RequestGuardsTest, AnAddressNotedAfterAPinSignInIsAKnownDevice) {
    const Pair signedIn = pinRequests("127.0.0.9");
    const Pair stranger = pinRequests("127.0.2.1");
    guards.noteGoodPin(signedIn.wrong); // the sign-in compared the PIN from its body
    for (int address = 0; address < 6; ++address) {
        const Request wrong =
            server.send(askWithKey("111111", QByteArray("127.0.1." + QByteArray::number(address + 1))));
        for (int attempt = 0; attempt < 5; ++attempt)
            guards.pinOk(wrong, kPin);
    }
    EXPECT_TRUE(guards.pinLocked(stranger.right));
    EXPECT_FALSE(guards.pinLocked(signedIn.right)) << "signed in with the PIN: a known device";
    EXPECT_TRUE(guards.pinOk(signedIn.right, kPin));
}

TEST_F(RequestGuardsTest, WrongPinsThroughAFrontCountTowardsAll) {
    const Pair relayed = pinRequests("127.0.0.1", {{"X-HL-Host", "shop.example"}});
    for (int address = 0; address < 5; ++address) {
        const Request wrong =
            server.send(askWithKey("111111", QByteArray("127.0.1." + QByteArray::number(address + 1))));
        for (int attempt = 0; attempt < 5; ++attempt)
            guards.pinOk(wrong, kPin);
    }
    const Pair stranger = pinRequests("127.0.2.1");
    ASSERT_FALSE(guards.pinLocked(stranger.right)) << "25 from outside";
    for (int attempt = 0; attempt < 5; ++attempt)
        guards.pinOk(relayed.wrong, kPin);
    EXPECT_TRUE(guards.pinLocked(stranger.right)) << "25 from outside and 5 relayed by the front";
}

TEST_F(RequestGuardsTest, WrongPinsThroughAFrontNeverLockThisComputer) {
    // The front relays from this computer's own address: its visitors' tries are not this computer's.
    const Pair relayed = pinRequests("127.0.0.1", {{"X-HL-Host", "shop.example"}});
    const Pair loopback = pinRequests("127.0.0.1");
    for (int wrong = 1; wrong <= 5; ++wrong)
        EXPECT_FALSE(guards.pinOk(relayed.wrong, kPin)) << wrong;
    EXPECT_TRUE(guards.pinLocked(relayed.right)) << "the requests through the front are locked";
    EXPECT_FALSE(guards.pinLocked(loopback.right));
    EXPECT_TRUE(guards.pinOk(loopback.right, kPin)) << "this computer still signs in";
    EXPECT_FALSE(guards.pinOk(relayed.right, kPin));
}

TEST_F(RequestGuardsTest, RetryAfterIsTheWholeSecondsUntilTheLockEnds) {
    const Pair outside = pinRequests("127.0.0.5");
    EXPECT_EQ(guards.pinRetryAfter(outside.right), 0s) << "not locked";
    // Wrong PINs at 0 to 4 s: the lock ends when the first is 15 minutes old.
    for (int wrong = 1; wrong <= 5; ++wrong) {
        guards.pinOk(outside.wrong, kPin);
        // No advance after the fifth, so the clock stands at 4 s when the steps begin.
        if (wrong < 5)
            clock.advance(1s);
    }
    struct Step {
        const char* name;
        std::chrono::milliseconds at;
        std::chrono::seconds retryAfter;
    };
    // The first wrong PIN was at 0 s, so the lock ends at 900 s: from 4 s that is 896 s. At
    // 899.001 s only 0.999 s is left and it is rounded up to 1, because 0 means not locked.
    const Step steps[] = {
        {"at the fifth wrong PIN", 4s, 896s},
        {"with a part of a second left", 899s + 1ms, 1s},
        {"when the first is 15 minutes old", 900s, 0s},
    };
    std::chrono::milliseconds now = 4s;
    for (const Step& step : steps) {
        // The steps name absolute times since the first wrong PIN, while the clock only moves by
        // differences, so the time already reached is taken off.
        clock.advance(step.at - now);
        now = step.at;
        EXPECT_EQ(guards.pinRetryAfter(outside.right), step.retryAfter) << step.name;
        // The two answers have to agree at every moment: a wait above zero exactly while locked.
        EXPECT_EQ(guards.pinLocked(outside.right), step.retryAfter > 0s) << step.name;
    }

    // Strangers locked by 30 wrong PINs from outside wait until the oldest of them is an hour old; a
    // failure exactly an hour old still counts, so it still says to wait. The ones above are gone by then.
    clock.advance(1h);
    const Pair stranger = pinRequests("127.0.2.1");
    fiveWrongPinsFrom(6);
    // Thirty failures at one moment make the wait a full hour. Exactly an hour later nothing is
    // left to wait, yet the failures still count, so the answer is 1 s and not 0, which would
    // contradict the lock; it falls to 0 one millisecond after.
    EXPECT_EQ(guards.pinRetryAfter(stranger.right), 3600s);
    clock.advance(1h);
    EXPECT_EQ(guards.pinRetryAfter(stranger.right), 1s);
    clock.advance(1ms);
    EXPECT_EQ(guards.pinRetryAfter(stranger.right), 0s);
}

// The table of failing addresses has a fixed upper size, so a flood of new addresses cannot make
// it grow without end. When room is needed, an address that is not locked has to go first;
// otherwise one could get rid of a lock by failing from enough other addresses.
TEST_F(RequestGuardsTest, WrongPinsFromManyAddressesKeepABoundedTableAndTheirLocks) {
    // Locked by its own wrong PINs alone: the count from outside never locks this computer.
    const Pair locked = pinRequests("127.0.0.1");
    for (int wrong = 1; wrong <= 5; ++wrong)
        guards.pinOk(locked.wrong, kPin);
    // One wrong PIN from each of twice as many addresses as are kept.
    for (int n = 0; n < 2 * RequestGuards::maxPinAddresses; ++n)
        guards.notePinFailure(QStringLiteral("10.0.%1.%2").arg(n / 250).arg(n % 250 + 1), false);
    EXPECT_EQ(guards.pinAddresses(), std::size_t(RequestGuards::maxPinAddresses));
    EXPECT_TRUE(guards.pinLocked(locked.right)) << "addresses that are not locked make room first";
    // A table whose tries are all 15 minutes old empties when the next address comes.
    clock.advance(15min);
    guards.notePinFailure(QStringLiteral("10.1.0.1"), false);
    EXPECT_EQ(guards.pinAddresses(), 1u);
}

struct PinCase {
    const char* name;
    // The PIN the app is set up with, empty for an app that has none; what the client sends is in
    // `headers`.
    QString pin;
    Headers headers;
    bool ok;
};

// An app without a PIN refuses everybody, even an empty X-Key that would compare equal to the
// empty PIN. X-Visitor set to 1 refuses even the right PIN, while the value 0 changes nothing.
TEST_F(RequestGuardsTest, WhoPassesThePinCheck) {
    const PinCase cases[] = {
        {"the right PIN", kPin, {{"X-Key", kPin.toUtf8()}}, true},
        {"a wrong PIN", kPin, {{"X-Key", "493818"}}, false},
        {"the PIN with one more digit", kPin, {{"X-Key", kPin.toUtf8() + "7"}}, false},
        {"no x-key", kPin, {}, false},
        {"an empty x-key", kPin, {{"X-Key", ""}}, false},
        {"the right PIN from a public page", kPin, {{"X-Key", kPin.toUtf8()}, {"X-Visitor", "1"}}, false},
        {"x-visitor not 1", kPin, {{"X-Key", kPin.toUtf8()}, {"X-Visitor", "0"}}, true},
        {"an app without a PIN, empty x-key", QString(), {{"X-Key", ""}}, false},
        {"an app without a PIN, some x-key", QString(), {{"X-Key", "000000"}}, false},
    };
    for (const PinCase& c : cases) {
        Ask ask;
        ask.headers = c.headers;
        ask.from = at("127.0.0.5");
        // New for each case, so the wrong PINs of earlier cases, all from the same address, cannot
        // add up to a lock and decide a later one.
        RequestGuards fresh(clock);
        EXPECT_EQ(fresh.pinOk(server.send(ask), c.pin), c.ok) << c.name;
    }
}

// Three kinds of refusal are settled before any PIN is compared: a request from a public page, an
// empty key and an app without a PIN. Each is repeated ten times, twice what would lock the
// address, and the right PIN must still pass. A page that merely sends an empty key therefore
// cannot lock its own user out.
TEST_F(RequestGuardsTest, RefusalsBeforeTheComparisonAreNotWrongPins) {
    const Request visitor = server.send(askWithKey("000000", "127.0.0.5", {{"X-Visitor", "1"}}));
    Ask empty;
    empty.headers = {{"X-Key", ""}};
    empty.from = at("127.0.0.5");
    const Request emptyKey = server.send(empty);
    const Pair outside = pinRequests("127.0.0.5");
    for (int attempt = 0; attempt < 10; ++attempt) {
        guards.pinOk(visitor, kPin);
        guards.pinOk(emptyKey, kPin);
        guards.pinOk(outside.right, QString());
    }
    EXPECT_TRUE(guards.pinOk(outside.right, kPin));
}

// ---- the public origin

struct OriginCase {
    const char* name;
    QByteArray host;
    // False sends the request as HTTP/1.0 without a Host line, which gives another answer than a
    // Host line that is empty.
    bool withHost;
    Headers headers;
    QString origin;
};

// X-HL-Host is looked at before Host, and the name is lower-cased. A name that is not acceptable
// becomes plain localhost without a port, and a bad front host does not fall back to Host. Only
// when Host is missing altogether is the bound port added, even to the front's name. The Kelvin
// sign shows that the characters must be judged before lower-casing, which would turn it into an
// ordinary k.
TEST_F(RequestGuardsTest, OriginOfOddHosts) {
    const QString port = QString::number(server.port());
    const OriginCase cases[] = {
        {"capitals and a port", "Till.Example:8080", true, {}, QStringLiteral("http://till.example:8080")},
        {"a plain name", "shop.local", true, {}, QStringLiteral("http://shop.local")},
        {"an underscore", "my_shop.local", true, {}, QStringLiteral("http://localhost")},
        {"a space", "my shop", true, {}, QStringLiteral("http://localhost")},
        {"two ports", "shop.local:80:81", true, {}, QStringLiteral("http://localhost")},
        {"a port that is no number", "shop.local:eighty", true, {}, QStringLiteral("http://localhost")},
        {"an IPv6 literal", "[::1]:8080", true, {}, QStringLiteral("http://localhost")},
        {"a Kelvin sign, which lower-cases to k",
         "\xe2\x84\xaaiosk.local",
         true,
         {},
         QStringLiteral("http://localhost")},
        {"an empty Host", "", true, {}, QStringLiteral("http://localhost")},
        {"the front's host first",
         "localhost:9",
         true,
         {{"X-HL-Host", "Front.Example"}},
         QStringLiteral("http://front.example")},
        {"a bad front host is not replaced by Host",
         "shop.local",
         true,
         {{"X-HL-Host", "front example"}},
         QStringLiteral("http://localhost")},
        {"no Host: the bound port", "", false, {}, QStringLiteral("http://localhost:") + port},
        {"no Host, a front host: the bound port",
         "",
         false,
         {{"X-HL-Host", "front.example"}},
         QStringLiteral("http://front.example:") + port},
    };
    for (const OriginCase& c : cases) {
        Ask ask;
        ask.host = c.host;
        ask.withHost = c.withHost;
        ask.headers = c.headers;
        EXPECT_EQ(RequestGuards::origin(server.send(ask), server.port()), c.origin) << c.name;
    }
}

// ---- the host guard

struct HostCase {
    QByteArray host;
    bool allowed;
};

// A name passes only as a whole: localhost itself, a name ending in ".local", or an IP address,
// each with an optional port. So "localhost.example.com" fails although it begins well, "notlocal"
// fails for want of the dot, "192.168.1.20.nip.io" is a name and not an address, and "[::1]evil"
// has something other than a port after the bracket. An empty Host is let through.
TEST_F(RequestGuardsTest, HostGuardTakesThisComputerLocalNamesAndAddressesOnly) {
    const HostCase cases[] = {
        {"localhost", true},
        {"LocalHost:8080", true},
        {"till.local", true},
        {"Till.Local:8080", true},
        {"192.168.1.20", true},
        {"192.168.1.20:8080", true},
        {"[::1]:8080", true},
        {"[fe80::1]", true},
        {"[2001:db8::7]", true},
        {"", true},
        {"shop.example.com", false},
        {"shop.example.com:8080", false},
        {"localhost.example.com", false},
        {"evil.local.example", false},
        {"notlocal", false},
        {"[::1]evil", false},
        {"[::1", false},
        {"192.168.1.20.nip.io", false},
    };
    for (const HostCase& c : cases) {
        for (const QByteArray& method : {QByteArray("GET"), QByteArray("POST")}) {
            Ask ask;
            ask.method = method;
            ask.host = c.host;
            // A POST needs one of the site's own headers to pass. Sending one every time leaves
            // the host as the only thing that can decide the case; the key's value plays no part
            // here.
            ask.headers = {{"X-Key", "000000"}};
            EXPECT_EQ(RequestGuards::hostAllowed(server.send(ask)), c.allowed)
                << method.toStdString() << " with Host " << c.host.toStdString();
        }
    }
}

struct MethodCase {
    const char* name;
    QByteArray method;
    Headers headers;
    bool allowed;
};

// GET and HEAD need nothing; the writing methods need X-Key, X-Visitor or X-Tool-Key to be
// present, whatever its value, even an empty one. A plain HTML form on another website can make
// the browser send a cookie but cannot add a header of its own, so the header shows that the
// site's own script made the request. That is also why a cookie alone is not enough.
TEST_F(RequestGuardsTest, HostGuardLetsWritesThroughOnlyWithTheSitesOwnHeaders) {
    const MethodCase cases[] = {
        {"GET, nothing", "GET", {}, true},
        {"HEAD, nothing", "HEAD", {}, true},
        {"POST, nothing", "POST", {}, false},
        {"PUT, nothing", "PUT", {}, false},
        {"DELETE, nothing", "DELETE", {}, false},
        {"PATCH, nothing", "PATCH", {}, false},
        {"POST, an empty x-key", "POST", {{"X-Key", ""}}, true},
        {"POST, x-visitor", "POST", {{"X-Visitor", "1"}}, true},
        {"DELETE, x-tool-key", "DELETE", {{"x-tool-key", "k"}}, true},
        {"PUT, x-visitor of any value", "PUT", {{"X-Visitor", "no"}}, true},
        {"POST, only a cookie and x-section",
         "POST",
         {{"Cookie", "hl_staff=abc"}, {"X-Section", "kitchen"}},
         false},
    };
    for (const MethodCase& c : cases) {
        for (const QByteArray& host : {QByteArray("localhost:8080"), QByteArray("till.local")}) {
            Ask ask;
            ask.method = c.method;
            ask.host = host;
            ask.headers = c.headers;
            EXPECT_EQ(RequestGuards::hostAllowed(server.send(ask)), c.allowed)
                << c.name << " on " << host.toStdString();
        }
    }
    Ask foreign;
    foreign.method = "POST";
    foreign.host = "shop.example.com";
    foreign.headers = {{"X-Visitor", "1"}, {"x-tool-key", "k"}};
    EXPECT_FALSE(RequestGuards::hostAllowed(server.send(foreign)))
        << "the headers don't make a foreign host good";
}

// ---- the engine's tool key

struct ToolKeyCase {
    const char* name;
    const char* from;
    Headers headers;
    // The key the app is set up with; empty means it has none, and then nothing passes, not even
    // an empty header that would compare equal.
    QString toolKey;
    bool ok;
};

TEST_F(RequestGuardsTest, ToolKeyOnlyFromThisComputerAndNeverThroughAFront) {
    const QString key = QStringLiteral("tk-7f3a9c");
    const ToolKeyCase cases[] = {
        {"the right key from loopback", "127.0.0.1", {{"X-Tool-Key", "tk-7f3a9c"}}, key, true},
        {"a wrong key", "127.0.0.1", {{"X-Tool-Key", "tk-7f3a9d"}}, key, false},
        {"a longer key", "127.0.0.1", {{"X-Tool-Key", "tk-7f3a9cc"}}, key, false},
        {"no header", "127.0.0.1", {}, key, false},
        {"an app without a tool key, no header", "127.0.0.1", {}, QString(), false},
        {"an app without a tool key, an empty header", "127.0.0.1", {{"X-Tool-Key", ""}}, QString(), false},
        {"the right key from another computer", "127.0.0.5", {{"X-Tool-Key", "tk-7f3a9c"}}, key, false},
        {"the right key through a front",
         "127.0.0.1",
         {{"X-Tool-Key", "tk-7f3a9c"}, {"X-HL-Host", "shop.example"}},
         key,
         false},
        {"the right key, an empty front host",
         "127.0.0.1",
         {{"X-Tool-Key", "tk-7f3a9c"}, {"X-HL-Host", ""}},
         key,
         false},
    };
    for (const ToolKeyCase& c : cases) {
        Ask ask;
        ask.method = "POST";
        ask.target = "/mcp";
        ask.headers = c.headers;
        ask.from = at(c.from);
        EXPECT_EQ(RequestGuards::toolKeyOk(server.send(ask), c.toolKey), c.ok) << c.name;
    }
    EXPECT_FALSE(RequestGuards::toolKeyOk(Request(), key)) << "no peer address";
}

// ---- open paths without a website

TEST(RequestGuardsPaths, OpenPathsWithoutAWebsite) {
    // Paths come without their leading slash. Most open ones match as a whole and by case, so
    // "_spec/x" and "_Spec" stay closed; only "_team/" opens what is below it. Under that prefix,
    // "..", a backslash or a control character closes the path again, since "_team/../orders"
    // could otherwise lead to a path that is not open.
    const struct {
        const char* path;
        bool open;
    } cases[] = {
        {"_spec", true},
        {"_login", true},
        {"_staff_login", true},
        {"_staff_logout", true},
        {"_screen/board", true},
        {"_team/", true},
        {"_team/members/3", true},
        {"_team", false},
        {"_teams/x", false},
        {"_TEAM/x", false},
        {"_Spec", false},
        {"_spec/x", false},
        {"_screen/board/x", false},
        {"_screen", false},
        {"orders", false},
        {"", false},
        {"_team/../orders", false},
        {"_team/..", false},
        {"_team/a\\b", false},
        {"_team/a\nb", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RequestGuards::openPaths(QString::fromUtf8(c.path)), c.open) << c.path;
    // Stands outside the table because a C string ends at its first zero byte: the case would have
    // arrived as "_team/a", which is open.
    EXPECT_FALSE(RequestGuards::openPaths(QStringLiteral("_team/a") + QChar(0) + QStringLiteral("b")));
}

// ---- JSON bodies

QByteArray objectOfBytes(qsizetype size) {
    // {"a":"xxx…"} padded to exactly `size` bytes.
    const QByteArray head = R"({"a":")";
    const QByteArray tail = R"("})";
    // The frame around the filler takes 8 bytes, 6 before and 2 after, so a size of 40 holds 32
    // letters. The size must be at least 8.
    return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

struct BodyCase {
    const char* name;
    QByteArray body;
    const char* json;  // the object read, or nullptr when it fails
    const char* error; // the sentence it fails with
};

// The limit is 262,144 bytes and is checked before the content, so one byte more of mere white
// space is too much and not blank. Valid JSON that is no object, and a blank body, read as an
// empty object, so callers can look up fields without checking the kind first. Bytes that are not
// valid UTF-8 are replaced one by one with U+FFFD instead of failing the request: \xff\xfe becomes
// two of them.
TEST_F(RequestGuardsTest, ReadJsonTakesObjectsUpTo256KiB) {
    const char* tooMuch = "That’s too much to send at once.";
    const char* notJson = "The request body is not valid JSON.";
    const BodyCase cases[] = {
        {"an object", R"({"name": "Ada", "n": 2})", R"({"name":"Ada","n":2})", nullptr},
        {"a blank body", "", "{}", nullptr},
        {"white space only", " \r\n\t ", "{}", nullptr},
        {"a list", "[1, 2]", "{}", nullptr},
        {"a number", "42", "{}", nullptr},
        {"a text", R"("hello")", "{}", nullptr},
        {"null", "null", "{}", nullptr},
        {"malformed UTF-8 in a text",
         "{\"name\": \"A\xff\xfe"
         "da\"}",
         "{\"name\":\"A\xef\xbf\xbd\xef\xbf\xbd"
         "da\"}",
         nullptr},
        {"a lone continuation byte in a key", "{\"\x80\": 1}", "{\"\xef\xbf\xbd\":1}", nullptr},
        {"broken JSON", R"({"name": )", nullptr, notJson},
        {"a form post", "name=Ada&n=2", nullptr, notJson},
        {"trailing text", R"({} and more)", nullptr, notJson},
        {"nested past any sane depth", QByteArray(300, '[') + QByteArray(300, ']'), nullptr, notJson},
        {"262145 bytes", objectOfBytes(262'145), nullptr, tooMuch},
        {"262145 bytes of white space", QByteArray(262'145, ' '), nullptr, tooMuch},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ask ask;
        ask.method = "POST";
        ask.headers = {{"Content-Type", "application/json"}};
        ask.body = c.body;
        const Request request = server.send(ask);
        // Makes sure the whole body arrived, so a verdict on its size comes from readJson and not
        // from a server that cut it short.
        ASSERT_EQ(request.body().size(), c.body.size());
        try {
            const Json read = runTask(RequestGuards::readJson(request));
            // If a case that should fail is read after all, "(fails)" is compared with what was
            // read, so the message shows the unexpected object. The catch below does the same the
            // other way round.
            EXPECT_EQ(c.json ? c.json : "(fails)", read.dump());
        } catch (const AppDataError& error) {
            EXPECT_EQ(c.error ? c.error : "(reads)", error.message().toStdString());
        }
    }
}

TEST_F(RequestGuardsTest, ReadJsonAtExactly256KiB) {
    Ask ask;
    ask.method = "POST";
    ask.headers = {{"Content-Type", "application/json"}};
    ask.body = objectOfBytes(262'144);
    const Json read = runTask(RequestGuards::readJson(server.send(ask)));
    ASSERT_TRUE(read.contains("a"));
    // The text is the body less the 8 bytes of braces, key and quotes: 262,144 - 8 = 262,136.
    EXPECT_EQ(read["a"].get<std::string>().size(), 262'144u - 8u);
}

// With a limit of 40, an object of 40 bytes is read and one of 41 is refused. A blank body fails
// here as invalid JSON, while readJson takes it as an empty object; a list becomes an empty object
// in both.
TEST_F(RequestGuardsTest, ReadJsonUpToTakesTheCallersLimitAndRefusesABlankBody) {
    const struct {
        const char* name;
        QByteArray body;
        const char* json;
        const char* error;
    } cases[] = {
        {"at the limit", objectOfBytes(40), nullptr, nullptr},
        {"one byte over", objectOfBytes(41), nullptr, "That’s too much to send at once."},
        {"blank", "", nullptr, "The request body is not valid JSON."},
        {"white space", "   ", nullptr, "The request body is not valid JSON."},
        {"a list", "[true]", "{}", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ask ask;
        ask.method = "POST";
        ask.headers = {{"Content-Type", "application/json"}};
        ask.body = c.body;
        const Request request = server.send(ask);
        try {
            const Json read = runTask(RequestGuards::readJsonUpTo(request, 40));
            // Reaching this line means the body was read, so a case that names an error fails here
            // and shows what came out.
            EXPECT_EQ(c.error, nullptr) << "read " << read.dump();
            if (c.json)
                EXPECT_EQ(read.dump(), c.json);
            else
                EXPECT_TRUE(read.contains("a"));
        } catch (const AppDataError& error) {
            EXPECT_EQ(c.error ? c.error : "(reads)", error.message().toStdString());
        }
    }
}

// readJson insists on a JSON content type and answers 415, Unsupported Media Type, for another one
// or none. readJsonAsSent skips only that check and parses the same body. The refusal is an
// HttpError and no AppDataError, so code that catches just the latter would let it pass.
TEST_F(RequestGuardsTest, OnlyThePublicEndpointsReaderTakesJsonNotSentAsJson) {
    for (const QByteArray& type : {QByteArray("text/plain"), QByteArray()}) {
        SCOPED_TRACE(type.toStdString());
        Ask ask;
        ask.method = "POST";
        if (!type.isEmpty())
            ask.headers = {{"Content-Type", type}};
        ask.body = R"({"jsonrpc": "2.0"})";
        const Request request = server.send(ask);
        EXPECT_EQ(runTask(RequestGuards::readJsonAsSent(request)).dump(), R"({"jsonrpc":"2.0"})");
        try {
            runTask(RequestGuards::readJson(request));
            ADD_FAILURE() << "read";
        } catch (const platform::http::HttpError& error) {
            EXPECT_EQ(error.status(), 415);
        }
    }
}

// A server whose one route reads its own JSON body, answering what it read or the refusal's sentence;
// bytes go out as written, so lengths can lie and chunks break off.
class JsonReadingServer {
public:
    JsonReadingServer() {
        Router router;
        platform::http::RouteOptions options;
        // Leaves the body on the connection for the handler, so readJson meets it while it is
        // still arriving. This is what makes it possible to refuse by the declared length before
        // any of the body has come.
        options.handlerReadsBody = true;
        router.add(
            "POST", QStringLiteral("/read"),
            [](Request request) -> QCoro::Task<Response> {
                // Both kinds of refusal are turned into an answer, so the client can compare the
                // sentence: an AppDataError always as 400, an HttpError with its own status. Only
                // the size of the text is sent back for a body that was read, which keeps a 256
                // KiB case readable.
                try {
                    const Json read = co_await RequestGuards::readJson(request);
                    co_return Response::json(Json{{"size", read.value("a", std::string()).size()}});
                } catch (const AppDataError& error) {
                    co_return Response::json(Json{{"error", error.message().toStdString()}}, 400);
                } catch (const platform::http::HttpError& error) {
                    co_return Response::json(Json{{"error", error.message().toStdString()}}, error.status());
                }
            },
            options);
        _server = std::make_unique<HttpServer>(std::move(router));
        listening = _server->listen(QHostAddress::LocalHost, 0);
    }

    // The answer's status line and body; whatever came before the server closed or 5 s passed.
    QByteArray exchange(const QByteArray& head, const QByteArray& body) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, _server->port());
        if (!socket.waitForConnected(3000))
            return "no connection";
        // `head` holds complete header lines with their own line ends; the blank line that closes
        // the headers is added here. Nothing is checked against the body, so a stated length may
        // differ from what is sent.
        socket.write("POST /read HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n"
                     "Content-Type: application/json\r\n" +
                     head + "\r\n" + body);
        QByteArray answer;
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
        QSignalSpy gone(&socket, &QTcpSocket::disconnected);
        // Waiting only makes sense while the connection is open: a disconnect that came earlier
        // would not be seen by the spy.
        if (socket.state() != QAbstractSocket::UnconnectedState)
            gone.wait(5000);
        // Picks up bytes that are still buffered in the socket when the wait ends.
        answer += socket.readAll();
        const qsizetype end = answer.indexOf("\r\n\r\n");
        // Keeps the status line and the body with one space between them and drops the headers,
        // whose content may vary. An answer without a blank line is given back as it came, so a
        // broken one shows in full.
        return end < 0 ? answer : answer.left(answer.indexOf("\r\n")) + " " + answer.mid(end + 4);
    }

    bool listening = false;

private:
    std::unique_ptr<HttpServer> _server;
};

TEST(ReadJsonOnHandlerReadBodies, LimitsHoldForDeclaredAndChunkedBodies) {
    JsonReadingServer server;
    ASSERT_TRUE(server.listening);
    const QByteArray atLimit = objectOfBytes(262'144);
    const QByteArray overLimit = objectOfBytes(262'145);
    // Chunk sizes are written in hexadecimal, as chunked transfer asks. A body of 262,144 bytes
    // becomes five pieces of 50,000 (c350) and one of 12,144 (2f70), closed by the empty chunk.
    // The pieces are far smaller than the limit, so only their sum can exceed it.
    auto chunked = [](const QByteArray& body) {
        QByteArray out;
        for (qsizetype at = 0; at < body.size(); at += 50'000) {
            const QByteArray piece = body.mid(at, 50'000);
            out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        }
        return out + "0\r\n\r\n";
    };
    const struct {
        const char* name;
        QByteArray head;
        QByteArray body;
        const char* answer;
    } cases[] = {
        {"at the limit by length", "Content-Length: 262144\r\n", atLimit,
         "HTTP/1.1 200 OK {\"size\":262136}"},
        {"at the limit in chunks", "Transfer-Encoding: chunked\r\n", chunked(atLimit),
         "HTTP/1.1 200 OK {\"size\":262136}"},
        // Refused from the declared length alone: the body is never sent, and nothing waits for it.
        {"one byte over by length, body never sent", "Content-Length: 262145\r\n", "",
         "HTTP/1.1 400 Bad Request {\"error\":\"That’s too much to send at once.\"}"},
        {"one byte over in chunks", "Transfer-Encoding: chunked\r\n", chunked(overLimit),
         "HTTP/1.1 400 Bad Request {\"error\":\"That’s too much to send at once.\"}"},
        {"a chunk size that is not hexadecimal", "Transfer-Encoding: chunked\r\n", "zz\r\n{}\r\n0\r\n\r\n",
         "HTTP/1.1 400 Bad Request {\"error\":\"The request body is malformed.\"}"},
        {"not JSON", "Content-Length: 8\r\n", "name=Ada",
         "HTTP/1.1 400 Bad Request {\"error\":\"The request body is not valid JSON.\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(server.exchange(c.head, c.body).toStdString(), c.answer);
    }
}

// ---- comparing secrets

// Counts the pages of a region that are touched: every page starts unreadable, the first touch of each is
// counted and opens it.
class TouchedPages {
public:
    explicit TouchedPages(int pages)
        : _pages(pages) {
        _pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        // mmap gives memory that starts on a page boundary, which mprotect needs, and anonymous
        // memory of its own, so closing these pages cannot hit unrelated data.
        _base = static_cast<char*>(
            mmap(nullptr, _pageSize * _pages, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    }
    ~TouchedPages() { munmap(_base, _pageSize * _pages); }

    char* base() const { return _base; }
    std::size_t pageSize() const { return _pageSize; }
    // Makes every page unreadable again, and forgets the count.
    void arm() {
        touched = 0;
        mprotect(_base, _pageSize * _pages, PROT_NONE);
    }
    // Half open: the first byte after the region is no longer part of it, so a fault there is not
    // counted as ours.
    bool contains(const void* address) const {
        const char* at = static_cast<const char*>(address);
        return at >= _base && at < _base + _pageSize * _pages;
    }
    // Called from the fault handler.
    void open(void* address) {
        touched = touched + 1;
        // Clears the lower bits to get the start of the page, which works because a page size is a
        // power of two: with 4096, the address 0x5123 becomes 0x5000. Once the handler returns,
        // the interrupted read is repeated and succeeds, so further reads of that page cause no
        // fault and it counts once.
        const std::uintptr_t page = reinterpret_cast<std::uintptr_t>(address) & ~(_pageSize - 1);
        mprotect(reinterpret_cast<void*>(page), _pageSize, PROT_READ | PROT_WRITE);
    }

    // Changed inside a signal handler and read outside it: sig_atomic_t is the type meant for
    // that, and volatile keeps the compiler from reusing an old value.
    volatile sig_atomic_t touched = 0;

private:
    int _pages = 0;
    std::size_t _pageSize = 0;
    char* _base = nullptr;
};

// A signal handler gets no argument of our own, so the regions reach it through globals. They
// point to locals of the test and are null outside it; the handler skips a null one.
TouchedPages* gGiven = nullptr;
TouchedPages* gSecret = nullptr;
struct sigaction gPrevious {};

// A fault inside one of the regions is counted, its page opened and the read repeated. For any
// other address the earlier action is put back and the handler returns; the same instruction then
// faults again and is dealt with as if this handler had never been there.
void countTouch(int signal, siginfo_t* info, void* context) {
    for (TouchedPages* region : {gGiven, gSecret}) {
        if (region && region->contains(info->si_addr)) {
            region->open(info->si_addr);
            return;
        }
    }
    // Not ours: let the previous handler (or the default) deal with it.
    sigaction(SIGSEGV, &gPrevious, nullptr);
    (void)signal;
    (void)context;
}

// How long a comparison takes must not tell how much of a secret was guessed. So sameSecret has to
// read all of the given text whether it differs at the first byte, at the last or only in length,
// and must not read beyond a shorter secret. Time is hard to measure reliably; touched pages can
// be counted exactly.
TEST(RequestGuardsSecrets, SameSecretReadsEveryByteOfTheGivenTextAndNothingPastTheSecret) {
    TouchedPages given(4);
    TouchedPages secret(2);
    const std::size_t page = given.pageSize();
    // The given text fills all four pages; the secret fills the first page of its region, so that any read
    // past its end touches the second.
    const qsizetype givenSize = static_cast<qsizetype>(4 * page);
    std::memset(given.base(), 'k', 4 * page);
    std::memset(secret.base(), 'k', page);
    gGiven = &given;
    gSecret = &secret;
    struct sigaction counting {};
    counting.sa_sigaction = countTouch;
    // Asks for the handler form that receives siginfo_t, whose si_addr is the address that caused
    // the fault.
    counting.sa_flags = SA_SIGINFO;
    sigemptyset(&counting.sa_mask);
    ASSERT_EQ(sigaction(SIGSEGV, &counting, &gPrevious), 0);

    const struct {
        const char* name;
        qsizetype secretSize;
        qsizetype differsAt; // -1: the texts agree where both have bytes
        bool same;
    } cases[] = {
        {"equal", givenSize, -1, true},
        {"differs at the first byte", givenSize, 0, false},
        {"differs at the last byte", givenSize, givenSize - 1, false},
        {"a one-byte secret", 1, -1, false},
        {"a one-byte secret differing at once", 1, 0, false},
        {"a one-page secret", static_cast<qsizetype>(page), -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fills the text anew, because the case before may have left its 'q' in it. The pages are
        // open at this point, since every case opens them again before it ends.
        std::memset(given.base(), 'k', 4 * page);
        if (c.differsAt >= 0)
            given.base()[c.differsAt] = 'q';
        // A short secret sits at the end of its first page, right before the second.
        const char* secretStart =
            c.secretSize <= static_cast<qsizetype>(page) ? secret.base() + page - c.secretSize : nullptr;
        if (!secretStart) {
            // As long as the given text: compare against an unguarded copy, so only the given pages count.
            const QByteArray copy(c.secretSize, 'k');
            given.arm();
            const bool same =
                platform::sameSecret(QByteArrayView(given.base(), givenSize), QByteArrayView(copy));
            // The count is taken first and the pages are opened again before anything is checked,
            // so later access to the text does not run through the handler.
            const int pagesRead = given.touched;
            mprotect(given.base(), 4 * page, PROT_READ | PROT_WRITE);
            EXPECT_EQ(same, c.same);
            EXPECT_EQ(pagesRead, 4) << "every page of the given text is read, wherever the texts differ";
            continue;
        }
        given.arm();
        secret.arm();
        // Arming closed both pages of the secret's region. Opening the first lets the secret
        // itself be read without a count, so whatever `touched` shows comes from the second page,
        // past its end.
        mprotect(secret.base(), page, PROT_READ | PROT_WRITE);
        const bool same = platform::sameSecret(QByteArrayView(given.base(), givenSize),
                                               QByteArrayView(secretStart, c.secretSize));
        const int givenRead = given.touched;
        const int pastSecret = secret.touched;
        mprotect(given.base(), 4 * page, PROT_READ | PROT_WRITE);
        mprotect(secret.base(), 2 * page, PROT_READ | PROT_WRITE);
        EXPECT_EQ(same, c.same);
        EXPECT_EQ(givenRead, 4);
        EXPECT_EQ(pastSecret, 0) << "nothing past the secret's end is read";
    }
    // The earlier handler has to be back and the pointers cleared before `given` and `secret` go
    // out of scope, or a later fault would be checked against regions that no longer exist.
    sigaction(SIGSEGV, &gPrevious, nullptr);
    gGiven = nullptr;
    gSecret = nullptr;
}

// A text that is only the beginning of the other must not match, whichever of the two is given
// first. The last line checks equal texts outside ASCII, which take several bytes per character in
// UTF-8.
TEST(RequestGuardsSecrets, SameSecretOfTexts) {
    EXPECT_FALSE(platform::sameSecret(QStringLiteral("493817"), QStringLiteral("49381")));
    EXPECT_FALSE(platform::sameSecret(QStringLiteral("49381"), QStringLiteral("493817")));
    EXPECT_TRUE(platform::sameSecret(QString::fromUtf8("çay-ü-ش"), QString::fromUtf8("çay-ü-ش")));
}

} // namespace
} // namespace harlune::testing::request_guards_test
