// How HttpClient tells its failures apart, its body limit and its redirect limits, against real loopback
// peers. HttpPeer comes from platform_testing, which the package's test program links for its own tests.
#include "platform/async/timeout_error.h"
#include "platform/http/bounded_fetch.h"
#include "platform/http/client_stream.h"
#include "platform/http/http_client.h"
#include "platform/http/http_server.h"
#include "platform/http/tests/fixture.h"
#include "platform/testing/free_port.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QCoroTask>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>

using namespace std::chrono_literals;
using platform::http::ClientError;
using platform::http::ClientFailure;
using platform::http::ClientRequest;
using platform::http::ClientResponse;
using platform::http::HttpClient;
using platform::testing::HttpPeer;
using platform::testing::runTask;

namespace platform::http {

// Readable names in failure output.
void PrintTo(ClientFailure kind, std::ostream* out) {
    // The function sits in the enum's own namespace because GoogleTest finds PrintTo by
    // argument-dependent lookup. Each named case returns, so a value without a case of its own
    // leaves the switch and is printed as its number.
    switch (kind) {
    case ClientFailure::other:
        *out << "other";
        return;
    case ClientFailure::tls:
        *out << "tls";
        return;
    case ClientFailure::refused:
        *out << "refused";
        return;
    case ClientFailure::hostNotFound:
        *out << "hostNotFound";
        return;
    case ClientFailure::closed:
        *out << "closed";
        return;
    case ClientFailure::tooLarge:
        *out << "tooLarge";
        return;
    case ClientFailure::redirectRefused:
        *out << "redirectRefused";
        return;
    case ClientFailure::unreadable:
        *out << "unreadable";
        return;
    case ClientFailure::httpStatus:
        *out << "httpStatus";
        return;
    }
    *out << static_cast<int>(kind);
}

} // namespace platform::http

namespace {

// In every address, so that a failure text that quotes it gives itself away.
constexpr char kSecretQuery[] = "?token=s3cret-query";
// Shares the text "s3cret" with kSecretQuery, so one substring search over a failure message
// catches either of them.
constexpr char kSecretBearer[] = "Bearer s3cret-header";

// The location is captured by value because the script runs later, from the event loop, when the
// argument is long gone. It goes into the header as given: a bare path stays on the same peer, a
// full address can lead to another one.
HttpPeer::Script redirectTo(QByteArray location) {
    return [location](platform::http::Request) -> QCoro::Task<platform::http::Response> {
        platform::http::Response response(302);
        response.setHeader("Location", location);
        co_return response;
    };
}

// Answers /x with a redirect to `location` and every other path with `body`.
HttpPeer::Script redirectFromX(QByteArray location, QByteArray body) {
    return [location, body](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
        // to() puts a query on each address it builds, so it is cut off first: "/x?token=..." is
        // compared as "/x". Any other path ends the chain with a 200, which keeps a redirect back
        // to this same peer from looping.
        if (request.target().split('?').front() != "/x")
            co_return platform::http::Response(200, body, "text/plain");
        platform::http::Response response(302);
        response.setHeader("Location", location);
        co_return response;
    };
}

// Answers /hop/<n> with a redirect to /hop/<n-1>, and /hop/0 with "arrived".
HttpPeer::Script hops() {
    return [](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
        // For "/hop/3?token=..." the path is "/hop/3", and the text after its last slash gives 3.
        // The redirects sent below carry no query, so later hops arrive as plain "/hop/2".
        const QByteArray path = request.target().split('?').front();
        bool read = false;
        const int left = path.mid(path.lastIndexOf('/') + 1).toInt(&read);
        // toInt() gives 0 for text that is no number, which would pass for the last hop and answer
        // "arrived". The flag keeps a wrong path apart from a real "/hop/0".
        if (!read)
            co_return platform::http::Response(400, "no hop count", "text/plain");
        if (left == 0)
            co_return platform::http::Response(200, "arrived", "text/plain");
        platform::http::Response response(302);
        // The address is relative, so the chain stays within one origin and credentials give no
        // ground to refuse it. Starting at /hop/3 takes three redirects and four requests.
        response.setHeader("Location", "/hop/" + QByteArray::number(left - 1));
        co_return response;
    };
}

// The failure of a request, or nothing when it succeeded.
std::optional<ClientError> failureOfSending(HttpClient& client, const ClientRequest& request, bool json) {
    // Turns a thrown ClientError into a value the tests can inspect, and drops a successful
    // response. Exceptions of other types are not caught here and go on to the test, which then
    // fails with them.
    try {
        if (json)
            runTask(client.sendJson(request));
        else
            runTask(client.send(request));
    } catch (const ClientError& error) {
        return error;
    }
    return std::nullopt;
}

// GoogleTest builds a new fixture for each test, and for each row of a parameterised one, so the
// scripts and the requests recorded by the peers never carry over from one to the next.
class HttpClientFailures : public ::testing::Test {
public:
    ClientRequest to(const QString& base, const QString& path = QStringLiteral("/x")) const {
        ClientRequest request;
        request.url = QUrl(base + path + QLatin1String(kSecretQuery));
        request.timeout = 10s;
        return request;
    }

    // An HTTPS server whose certificate nobody trusts (the test certificate, self-signed).
    QString untrustedServer() {
        // Starts from Qt's defaults and replaces just the certificate and its key, so the protocol
        // and cipher settings stay the usual ones.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(platform::http::testing::readFixture("test_cert.pem")));
        // QSslKey does not work out the algorithm from the PEM text; it must be named, and a
        // fixture key of another type would load as a null key.
        tls.setPrivateKey(QSslKey(platform::http::testing::readFixture("test_key.pem"), QSsl::Ec));
        platform::http::Router router;
        router.get("/x", [](platform::http::Request) -> QCoro::Task<platform::http::Response> {
            co_return platform::http::Response::text(QStringLiteral("secure"));
        });
        // Kept in the fixture since the request is sent after this method has returned; a local
        // server would be gone by then.
        _tls = std::make_unique<platform::http::HttpServer>(std::move(router));
        _tls->setTlsConfiguration(tls);
        // Port 0 lets the system pick a free port, so port() has its value only after listen().
        // The check is an EXPECT because the ASSERT macros return without a value and do not
        // compile in a function that returns a QString.
        EXPECT_TRUE(_tls->listen(QHostAddress::LocalHost, 0));
        return QStringLiteral("https://127.0.0.1:%1").arg(_tls->port());
    }

protected:
    // Null except in a test that calls untrustedServer(). Members are destroyed in reverse order,
    // so the client goes first, while the servers it talked to still exist.
    std::unique_ptr<platform::http::HttpServer> _tls;
    HttpPeer peer;
    HttpPeer other;
    HttpClient client;
};

// One row of the table below: how to set up the peers and build the request, and what failure must
// come out. A row that leaves networkError out expects NoError, as for a body over the limit or an
// answer that is not JSON, where the network itself did its work.
struct FailureCase {
    const char* name = "";
    // Gets the two peers as arguments because they are protected members of the fixture: a lambda
    // in the table can call the fixture's public methods but can't reach its peers.
    std::function<ClientRequest(HttpClientFailures&, HttpPeer&, HttpPeer&)> prepare;
    ClientFailure kind = ClientFailure::other;
    QNetworkReply::NetworkError networkError = QNetworkReply::NoError;
    // Chooses sendJson() over send(). Rows about the status or about unreadable content need it,
    // since send() hands such answers back as they are.
    bool json = false;
};

// Adds the parameter to the shared fixture by a second base class, so the plain TEST_F tests keep
// using HttpClientFailures without having a parameter.
class HttpClientFailureKinds : public HttpClientFailures, public ::testing::WithParamInterface<FailureCase> {
public:
    // As a member of a derived class this can reach the protected peers and pass them on to the
    // row's lambda.
    ClientRequest prepare() { return GetParam().prepare(*this, peer, other); }
};

TEST_P(HttpClientFailureKinds, TellsTheKindAndKeepsSecretsOutOfTheMessage) {
    const FailureCase& which = GetParam();
    // prepare() runs before the request goes out, so the peer already has its script when the
    // client connects.
    const std::optional<ClientError> failure = failureOfSending(client, prepare(), which.json);
    // Must be an ASSERT: the checks below dereference the optional.
    ASSERT_TRUE(failure.has_value()) << which.name << ": the request succeeded";
    EXPECT_EQ(failure->kind(), which.kind) << failure->message().toStdString();
    EXPECT_EQ(failure->networkError(), which.networkError) << failure->message().toStdString();
    // Both the address and, in one row, the Authorization header contain this text, so a message
    // quoting either one fails here.
    EXPECT_FALSE(failure->message().contains(u"s3cret")) << failure->message().toStdString();
}

// The last argument names each test after its row. GoogleTest accepts letters, digits and
// underscores there and wants each name once, so a new row needs a name of that form.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HttpClientFailureKinds,
    ::testing::Values(
        FailureCase{"refused",
                    [](HttpClientFailures& test, HttpPeer&, HttpPeer&) {
                        // The port is picked and then left without a listener, so the system
                        // refuses the connection itself.
                        return test.to(
                            QStringLiteral("http://127.0.0.1:%1").arg(platform::testing::freePort()));
                    },
                    ClientFailure::refused, QNetworkReply::ConnectionRefusedError},
        FailureCase{"hostNotFound",
                    [](HttpClientFailures& test, HttpPeer&, HttpPeer&) {
                        // The top-level domain "invalid" is reserved and never resolves, so the
                        // case does not depend on which names exist.
                        return test.to(QStringLiteral("http://nonexistent.invalid"));
                    },
                    ClientFailure::hostNotFound, QNetworkReply::HostNotFoundError},
        FailureCase{"hangUp",
                    [](HttpClientFailures& test, HttpPeer& peer, HttpPeer&) {
                        // Qt sends a request once more on a fresh connection when the first one is dropped.
                        peer.otherwise(HttpPeer::hangUp());
                        // The script is set with otherwise() and not then(), so Qt's second try
                        // meets a hang-up as well and can't succeed.
                        return test.to(peer.url());
                    },
                    ClientFailure::closed, QNetworkReply::RemoteHostClosedError},
        FailureCase{"cutOff",
                    [](HttpClientFailures& test, HttpPeer& peer, HttpPeer&) {
                        // The reset may reach the client before the part it follows (and Qt then sends
                        // again).
                        peer.otherwise(HttpPeer::breakOff("the first part"));
                        return test.to(peer.url());
                    },
                    ClientFailure::closed, QNetworkReply::RemoteHostClosedError},
        FailureCase{"cutOffThenClosedInOrder",
                    [](HttpClientFailures& test, HttpPeer& peer, HttpPeer&) {
                        // The head announces 100 bytes and 5 follow before an orderly close. No
                        // reset marks the loss; the missing 95 bytes are what shows that the body
                        // is incomplete.
                        peer.otherwise(
                            HttpPeer::rawPieces("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", {"hello"}));
                        return test.to(peer.url());
                    },
                    ClientFailure::closed, QNetworkReply::RemoteHostClosedError},
        FailureCase{"tlsToAPlainPeer",
                    [](HttpClientFailures& test, HttpPeer& peer, HttpPeer&) {
                        peer.otherwise(HttpPeer::raw("plain"));
                        // The address is built by hand because it needs the https scheme on the
                        // port of a peer that speaks plain HTTP. The client's handshake then gets
                        // an answer that is not TLS.
                        return test.to(QStringLiteral("https://127.0.0.1:%1").arg(peer.port()));
                    },
                    ClientFailure::tls, QNetworkReply::SslHandshakeFailedError},
        FailureCase{
            "untrustedCertificate",
            [](HttpClientFailures& test, HttpPeer&, HttpPeer&) { return test.to(test.untrustedServer()); },
            ClientFailure::tls, QNetworkReply::SslHandshakeFailedError},
        FailureCase{"endlessBody",
                    [](HttpClientFailures& test, HttpPeer& peer, HttpPeer&) {
                        peer.otherwise(HttpPeer::endless(QByteArray(4096, 'x'), 1ms));
                        ClientRequest request = test.to(peer.url());
                        // 64 KiB are sixteen of the 4096-byte pieces, so the seventeenth passes
                        // the limit. As the body has no end, the client has to give up while it is
                        // still arriving; one that measured the finished body would run into the
                        // time-out.
                        request.maxBodyBytes = 64 * 1024;
                        return request;
                    },
                    ClientFailure::tooLarge},
        FailureCase{"credentialsRedirectedElsewhere",
                    [](HttpClientFailures& test, HttpPeer& peer, HttpPeer& other) {
                        // The second peer listens on another port and is therefore another origin.
                        // The target has the secret query too, so a message that quotes the
                        // redirect's address is caught like one that quotes the request's.
                        peer.otherwise(redirectTo((other.url() + "/next" + kSecretQuery).toLatin1()));
                        ClientRequest request = test.to(peer.url());
                        // This header is what makes the redirect a refused one; without
                        // credentials the same kind of redirect is followed.
                        request.setHeader("Authorization", kSecretBearer);
                        return request;
                    },
                    ClientFailure::redirectRefused, QNetworkReply::InsecureRedirectError},
        FailureCase{"tooManyRedirects",
                    [](HttpClientFailures& test, HttpPeer& peer, HttpPeer&) {
                        peer.otherwise(hops());
                        // Three redirects are needed and two are allowed: the client gets from
                        // /hop/3 to /hop/1, and the redirect to /hop/0 is one too many.
                        ClientRequest request = test.to(peer.url(), QStringLiteral("/hop/3"));
                        request.maxRedirects = 2;
                        return request;
                    },
                    ClientFailure::redirectRefused, QNetworkReply::TooManyRedirectsError},
        FailureCase{"notJson",
                    [](HttpClientFailures& test, HttpPeer& peer, HttpPeer&) {
                        // The status is 200, so nothing but the content can fail: sendJson() gets
                        // HTML where it expects JSON.
                        peer.otherwise(HttpPeer::raw("<html>Bad gateway</html>", 200, "text/html"));
                        return test.to(peer.url());
                    },
                    ClientFailure::unreadable, QNetworkReply::NoError, true},
        FailureCase{"errorStatus",
                    [](HttpClientFailures& test, HttpPeer& peer, HttpPeer&) {
                        // The reverse of the row above: the body is valid JSON, so the failure
                        // must come from the status 403.
                        peer.otherwise(HttpPeer::json(Json{{"error", "nope"}}, 403));
                        return test.to(peer.url());
                    },
                    ClientFailure::httpStatus, QNetworkReply::NoError, true}),
    [](const ::testing::TestParamInfo<FailureCase>& named) { return std::string(named.param.name); });

// The limit is the largest body taken, whether its length is announced or it comes in chunks.
TEST_F(HttpClientFailures, BodyLimitTakesBodiesUpToItsSize) {
    constexpr qsizetype limit = 100'000;
    // One body to send: its size, how it is framed, and whether the client must take it.
    struct Case {
        qsizetype size = 0;
        bool chunked = false;
        bool taken = false;
    };
    // Both framings are tried at the limit and one byte over it: 100,000 bytes are taken, 100,001
    // are not. An announced length can be judged from the head, a chunked one only by counting
    // what arrives.
    for (const Case& which :
         {Case{limit - 1, false, true}, Case{limit, false, true}, Case{limit + 1, false, false},
          Case{limit, true, true}, Case{limit + 1, true, false}}) {
        // A chunked body is sent in two halves, for 100,001 bytes as 50,000 and 50,001. Each piece
        // alone is well within the limit, so the client has to add them up to notice the excess.
        const QByteArray body(which.size, 'b');
        if (which.chunked)
            peer.otherwise(
                HttpPeer::pieces({body.left(which.size / 2), body.mid(which.size / 2)}, 0ms, "text/plain"));
        else
            peer.otherwise(HttpPeer::raw(body));
        ClientRequest request = to(peer.url());
        request.maxBodyBytes = limit;
        const std::string label = std::to_string(which.size) + (which.chunked ? " chunked" : " announced");
        // Either way out is checked against the row: a response where a failure was due fails in
        // the try block, and a failure where a response was due fails in the handler.
        try {
            const ClientResponse response = runTask(client.send(request));
            EXPECT_TRUE(which.taken) << label;
            EXPECT_EQ(response.body.size(), which.size) << label;
        } catch (const ClientError& error) {
            EXPECT_FALSE(which.taken) << label << ": " << error.message().toStdString();
            EXPECT_EQ(error.kind(), ClientFailure::tooLarge) << label;
        }
    }
}

// A HEAD answer announces the length of a body it does not send: neither too long nor cut off.
TEST_F(HttpClientFailures, HeadAnswersAreNotMeasuredByTheirAnnouncedLength) {
    platform::http::Router router;
    router.get("/x", [](platform::http::Request) -> QCoro::Task<platform::http::Response> {
        co_return platform::http::Response(200, QByteArray(1000, 'x'), "text/plain");
    });
    platform::http::HttpServer server(std::move(router));
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    ClientRequest head = to(QStringLiteral("http://127.0.0.1:%1").arg(server.port()));
    head.method = "HEAD";
    // Far below the announced 1000 bytes, so a client that compared the Content-Length with its
    // limit would report tooLarge here.
    head.maxBodyBytes = 10;
    const ClientResponse response = runTask(client.send(head));
    EXPECT_EQ(response.status, 200);
    // Shows that the length really was announced; without it the test would pass and prove nothing
    // about the limit.
    EXPECT_EQ(response.header("Content-Length"), "1000");
    EXPECT_TRUE(response.body.isEmpty());
}

TEST_F(HttpClientFailures, RedirectLimitCountsTheRedirectsFollowed) {
    // A limit and a chain length, with or without credentials, and whether the landing page is
    // reached. An empty maxRedirects leaves the client to its default, while 0 forbids redirects
    // altogether.
    struct Case {
        const char* name = "";
        std::optional<int> maxRedirects;
        int hops = 0;
        bool credentials = false;
        bool arrives = false;
    };
    // One script serves all the rows, since the path itself carries the number of hops left.
    peer.otherwise(hops());
    // The limit counts redirects, not requests: with a limit of 2, /hop/2 arrives after three
    // requests and /hop/3 fails at its third redirect. The rows with credentials stay within one
    // origin, so the limit is the one reason they can be refused.
    for (const Case& which :
         {Case{"as many as allowed", 2, 2, false, true}, Case{"one more than allowed", 2, 3, false, false},
          Case{"none allowed", 0, 1, false, false}, Case{"none needed", 0, 0, false, true},
          Case{"five of five", 5, 5, false, true}, Case{"six of five", 5, 6, false, false},
          Case{"with credentials, five of five", 5, 5, true, true},
          Case{"Qt's default", std::nullopt, 5, false, true},
          Case{"with credentials, as many as allowed", 1, 1, true, true},
          Case{"with credentials, one more", 1, 2, true, false}}) {
        ClientRequest request = to(peer.url(), QStringLiteral("/hop/%1").arg(which.hops));
        request.maxRedirects = which.maxRedirects;
        if (which.credentials)
            request.setHeader("Authorization", kSecretBearer);
        try {
            const ClientResponse response = runTask(client.send(request));
            EXPECT_TRUE(which.arrives) << which.name;
            EXPECT_EQ(response.body, "arrived") << which.name;
        } catch (const ClientError& error) {
            EXPECT_FALSE(which.arrives) << which.name << ": " << error.message().toStdString();
            EXPECT_EQ(error.kind(), ClientFailure::redirectRefused) << which.name;
        }
    }
}

// A redirect on a kept connection: the peer answers in turn, so a first request sent again would be answered
// with the landing page and the landing page's request with "no more answers".
TEST_F(HttpClientFailures, ARedirectReachesTheServerOnceAHopAndBringsTheLandingPage) {
    for (int round = 0; round < 30; ++round) {
        // A new peer each round starts with an empty record and its own two answers, while the
        // client is the fixture's and lives through all thirty rounds.
        HttpPeer inTurn;
        // The target has a query of its own, so the checks below also show that it is passed on
        // whole and that the first address's query is not added to it.
        inTurn.then(redirectTo("/landed?x=1"));
        inTurn.then(HttpPeer::raw("<p>done</p>", 200, "text/html"));
        const ClientResponse response = runTask(client.send(to(inTurn.url(), QStringLiteral("/start"))));
        ASSERT_EQ(response.status, 200) << "round " << round;
        ASSERT_EQ(response.body, "<p>done</p>") << "round " << round;
        // The response reports the address it finally came from, not the one that was asked for.
        EXPECT_EQ(response.url, QUrl(inTurn.url() + QStringLiteral("/landed?x=1")));
        // One request for each hop. It is an ASSERT because the next line reads the second entry.
        ASSERT_EQ(inTurn.seen().size(), 2u) << "round " << round;
        EXPECT_EQ(inTurn.seen()[1].target, "/landed?x=1");
    }
}

// What the next hop sends, by status and method: as browsers do.
TEST_F(HttpClientFailures, RedirectsKeepOrDropTheMethodAndBodyByTheirStatus) {
    // The status and method of the first request, then the method expected on the next hop and
    // whether the body goes along.
    struct Case {
        int status = 0;
        QByteArray method;
        QByteArray nextMethod;
        bool keepsBody = false;
    };
    // Status and method decide together: 302 turns a POST into a GET but leaves a PUT as it is,
    // body included. 303 turns both into a GET, while 307 and 308 change nothing.
    for (const Case& which :
         {Case{301, "POST", "GET", false}, Case{302, "POST", "GET", false}, Case{302, "PUT", "PUT", true},
          Case{303, "PUT", "GET", false}, Case{303, "POST", "GET", false}, Case{307, "POST", "POST", true},
          Case{308, "PATCH", "PATCH", true}}) {
        const std::string label = std::to_string(which.status) + " " + which.method.toStdString();
        HttpPeer inTurn;
        // The first answer is written out here because redirectTo() is fixed to 302. The status is
        // copied into the closure, so the script does not refer to the loop's row.
        inTurn.then(
            [status = which.status](platform::http::Request) -> QCoro::Task<platform::http::Response> {
                platform::http::Response response(status);
                response.setHeader("Location", "/next");
                co_return response;
            });
        inTurn.then(HttpPeer::raw("next"));
        ClientRequest request = to(inTurn.url());
        request.method = which.method;
        request.body = R"({"n":1})";
        request.setHeader("Content-Type", "application/json");
        const ClientResponse response = runTask(client.send(request));
        EXPECT_EQ(response.body, "next") << label;
        ASSERT_EQ(inTurn.seen().size(), 2u) << label;
        const HttpPeer::Seen& next = inTurn.seen()[1];
        EXPECT_EQ(next.method, which.nextMethod) << label;
        EXPECT_EQ(next.target, "/next") << label;
        EXPECT_EQ(next.body, which.keepsBody ? QByteArray(R"({"n":1})") : QByteArray()) << label;
        // Content-Type describes the body, so it must go when the body goes: a GET that still
        // announced JSON would describe nothing.
        EXPECT_EQ(next.hasHeader("content-type"), which.keepsBody) << label;
    }
}

// Only web addresses are followed; a redirect without a usable address is the answer itself.
TEST_F(HttpClientFailures, RedirectsToOtherSchemesAreRefusedAndEmptyOnesAreAnswers) {
    for (const QByteArray& location :
         {QByteArray("file:///etc/passwd"), QByteArray("brenvik-business://x")}) {
        // Queues one answer for the one request that follows. A refused redirect sends nothing
        // further to this peer, so the next round starts with an empty queue.
        peer.then(redirectTo(location));
        const std::optional<ClientError> failure = failureOfSending(client, to(peer.url()), false);
        ASSERT_TRUE(failure.has_value()) << location.toStdString();
        EXPECT_EQ(failure->kind(), ClientFailure::redirectRefused) << location.toStdString();
    }
    // An empty Location names nowhere to go. send() returns the 302 to its caller as an ordinary
    // response and does not throw.
    peer.then(redirectTo(""));
    const ClientResponse response = runTask(client.send(to(peer.url())));
    EXPECT_EQ(response.status, 302);
}

// The time-out covers every hop together.
TEST_F(HttpClientFailures, TheTimeOutCoversAllHopsTogether) {
    // Each answer takes 150 ms and /hop/4 needs five of them, about 750 ms in all. The limit of
    // 400 ms passes during the third. Were it counted anew for each hop it would never be reached,
    // since no single hop takes that long.
    peer.otherwise(HttpPeer::slow(150ms, hops()));
    ClientRequest request = to(peer.url(), QStringLiteral("/hop/4"));
    request.timeout = 400ms;
    EXPECT_THROW(runTask(client.send(request)), platform::TimeoutError);
    // Five requests would mean that the chain got as far as /hop/0 in spite of the time-out.
    EXPECT_LT(peer.seen().size(), 5u);
}

// The peers answer by path rather than in turn.
TEST_F(HttpClientFailures, CredentialsFollowRedirectsOnlyWithinTheirOrigin) {
    // /x leads to /next on the same peer, which answers "home". The relative address keeps the
    // origin, so the header may go along.
    peer.otherwise(redirectFromX("/next", "home"));
    ClientRequest home = to(peer.url());
    home.setHeader("Authorization", kSecretBearer);
    const ClientResponse response = runTask(client.send(home));
    EXPECT_EQ(response.body, "home");
    // The first request and the one redirect, each once.
    ASSERT_EQ(peer.seen().size(), 2u);
    EXPECT_EQ(peer.seen().back().target, "/next");
    // The header must arrive on the second hop as well; a client that dropped it on each redirect
    // would still get the body and pass the checks above.
    EXPECT_EQ(peer.seen().back().header("authorization"), kSecretBearer);

    // Another port of the same host is another origin.
    other.otherwise(HttpPeer::raw("elsewhere"));
    peer.otherwise(redirectFromX((other.url() + "/next").toLatin1(), "home"));
    ClientRequest away = to(peer.url());
    away.setHeader("Authorization", kSecretBearer);
    const std::optional<ClientError> failure = failureOfSending(client, away, false);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind(), ClientFailure::redirectRefused);
    // The refusal has to come before anything is sent: an error raised after the second peer had
    // got the header would be too late.
    EXPECT_TRUE(other.seen().empty());

    // Without credentials the same redirect is followed.
    EXPECT_EQ(runTask(client.send(to(peer.url()))).body, "elsewhere");
    // Shows that the second peer can be reached, so its empty record above was due to the refusal
    // and not to a broken address.
    EXPECT_FALSE(other.seen().empty());
}

// Qt sends a request again on its own when the connection drops before the answer; a request that is not
// safe to repeat must reach the server once at most and fail instead.
TEST_F(HttpClientFailures, RequestsThatMayNotBeRepeatedAreSentOnce) {
    peer.otherwise(HttpPeer::hangUp());
    for (const QByteArray method : {"POST", "PATCH"}) {
        // The peer is shared by both methods and its record grows, so each round counts from where
        // the last one ended.
        const std::size_t before = peer.seen().size();
        ClientRequest request = to(peer.url());
        request.method = method;
        request.body = R"({"pay":1})";
        const std::optional<ClientError> failure = failureOfSending(client, request, false);
        ASSERT_TRUE(failure.has_value()) << method.toStdString();
        EXPECT_EQ(failure->kind(), ClientFailure::closed) << failure->message().toStdString();
        // The hang-up comes after the request was recorded, so a silent second try by Qt would
        // show up here as 2.
        EXPECT_EQ(peer.seen().size() - before, 1u) << method.toStdString();
    }
}

// Answers the first request on each connection and closes the connection after reading the second, without
// answering it: a kept-alive connection that a server drops under a request, as when its idle time runs out.
class DroppingPeer {
public:
    DroppingPeer() {
        platform::http::Router router;
        // The route takes any method and path. The handler captures this, so the peer must stay at
        // one address while its server runs.
        router.any(QStringLiteral("/{path...}"),
                   [this](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
                       // Recorded before it is decided whether to answer, so dropped requests
                       // count too. That is what lets the test tell one sending from two.
                       seen.push_back(request.method());
                       // The client's port number stands for the connection. A first GET from port
                       // 50001 is answered and a second one from there is dropped; sent again on a
                       // new connection, say from port 50002, it counts as a first request and is
                       // answered.
                       if (!_answered.contains(request.remotePort())) {
                           _answered.insert(request.remotePort());
                           co_return platform::http::Response(200, "answered", "text/plain");
                       }
                       // Taking the socket over lets the handler end the connection without an
                       // answer. The handler then has to see to its deletion, which waits for the
                       // disconnected signal so that the socket is not destroyed while it is still
                       // closing.
                       if (auto* socket = qobject_cast<QAbstractSocket*>(request.takeOver({}))) {
                           QObject::connect(socket, &QAbstractSocket::disconnected, socket,
                                            &QObject::deleteLater);
                           socket->disconnectFromHost();
                       }
                       // A coroutine of this type must return a response; by now the socket has
                       // been taken from the server.
                       co_return platform::http::Response();
                   });
        server = std::make_unique<platform::http::HttpServer>(std::move(router));
        server->listen(QHostAddress::LocalHost, 0);
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(server->port())); }

    std::unique_ptr<platform::http::HttpServer> server;
    std::vector<QByteArray> seen;

private:
    QSet<quint16> _answered;
};

// A request that is not safe to repeat is sent once whether or not its caller thought of it, on a plain
// exchange as on a stream; the others are sent again on a new connection, as Qt does.
TEST(HttpClientResends, ADroppedKeptAliveConnectionResendsOnlyWhatMayBeRepeated) {
    // The second request on a kept connection, sent plainly or as a stream, and whether it may be
    // sent again after the drop.
    struct Case {
        QByteArray method;
        QByteArray body;
        bool stream = false;
        bool resent = false;
    };
    // The method decides, not the body: a POST without a body is not repeated, while a PUT with
    // one is. LOCK stands for a method outside the usual set, which must count as not repeatable.
    const Case cases[] = {
        {"POST", R"({"pay":1})", false, false},
        {"POST", R"({"pay":1})", true, false},
        {"POST", "", false, false},
        {"PATCH", R"({"name":"x"})", false, false},
        {"LOCK", "x", false, false},
        {"GET", "", false, true},
        {"GET", "", true, true},
        {"PUT", R"({"name":"x"})", false, true},
        {"DELETE", "", false, true},
        {"OPTIONS", "", false, true},
    };
    for (const Case& which : cases) {
        const std::string name = which.method.toStdString() + (which.stream ? " streamed" : "");
        // A new peer and a new client for each row, so the first exchange opens a connection of
        // its own and the request under test is the second one on it.
        DroppingPeer peer;
        HttpClient client;
        ClientRequest request;
        request.url = peer.url();
        request.timeout = 10s;
        // Opens the connection the next request finds kept alive.
        ASSERT_EQ(runTask(client.send(request)).body, "answered") << name;
        // Counting from here leaves out the opening request, even where its method is the same as
        // the row's.
        const auto before = std::ptrdiff_t(peer.seen.size());
        request.method = which.method;
        request.body = which.body;
        std::optional<ClientError> failure;
        QByteArray answer;
        // A stream can fail while it is opened or while it is read; both calls are inside the
        // block, so either error ends up in failure.
        try {
            if (which.stream) {
                std::unique_ptr<platform::http::ClientStream> stream =
                    runTask(client.openStream(request, 10s));
                // The loop ends at an empty optional, not at an empty piece, because the condition
                // tests whether there is a value.
                while (std::optional<QByteArray> piece = runTask(stream->nextChunk()))
                    answer += *piece;
            } else {
                answer = runTask(client.send(request)).body;
            }
        } catch (const ClientError& error) {
            failure = error;
        }
        const auto times = std::count(peer.seen.begin() + before, peer.seen.end(), which.method);
        // Two sightings are the dropped request and its repeat on a new connection, which is
        // answered as the first one there.
        if (which.resent) {
            // What follows the check is evaluated only if the check fails, and then failure holds
            // a value, so the dereference is valid.
            EXPECT_FALSE(failure.has_value()) << name << ": " << failure->message().toStdString();
            EXPECT_EQ(answer, "answered") << name;
            EXPECT_EQ(times, 2) << name;
        } else {
            ASSERT_TRUE(failure.has_value()) << name << " was answered: " << answer.toStdString();
            EXPECT_EQ(failure->kind(), ClientFailure::closed)
                << name << ": " << failure->message().toStdString();
            // Callers that send again themselves after a dropped connection go by these words.
            EXPECT_TRUE(failure->message().contains("Connection closed")) << failure->message().toStdString();
            EXPECT_EQ(times, 1) << name;
        }
    }
}

// Qt ends some replies whose connection was reset mid-body without an error, depending on when the reset
// comes; repeated so that a client or stream that takes such a body as whole is caught.
TEST_F(HttpClientFailures, ResetAnswersAreNeverTakenAsWhole) {
    peer.otherwise(HttpPeer::breakOff("the first part"));
    // Each round puts the same broken answer through the three ways of reading one: a plain
    // exchange, a bounded fetch and a stream.
    for (int round = 0; round < 20; ++round) {
        const std::optional<ClientError> sent = failureOfSending(client, to(peer.url()), false);
        ASSERT_TRUE(sent.has_value()) << "send, round " << round;
        EXPECT_EQ(sent->kind(), ClientFailure::closed) << sent->message().toStdString();
        try {
            // The limit of 1 << 20 is 1,048,576 bytes, far more than the short text sent, so
            // tooLarge can't take the place of the expected failure.
            runTask(platform::http::fetchBounded(client, to(peer.url()), 5s, 1 << 20));
            FAIL() << "bounded fetch, round " << round;
        } catch (const ClientError& error) {
            EXPECT_EQ(error.kind(), ClientFailure::closed) << error.message().toStdString();
        }
        try {
            std::unique_ptr<platform::http::ClientStream> stream =
                runTask(client.openStream(to(peer.url()), 5s));
            // Pieces that came before the reset are dropped. The loop has to be left by an
            // exception: an empty optional would mean a whole body, and the FAIL after it is
            // reached.
            while (runTask(stream->nextChunk())) {
            }
            FAIL() << "stream, round " << round;
        } catch (const ClientError& error) {
            EXPECT_EQ(error.kind(), ClientFailure::closed) << error.message().toStdString();
        }
    }
}

// The bounded fetch reads through a stream, which a reset connection can end quietly.
TEST_F(HttpClientFailures, BoundedFetchTellsCutOffAndOverlongAnswers) {
    // An answer and the failure it must lead to; an empty kind means that the fetch succeeds.
    struct Case {
        const char* name = "";
        HttpPeer::Script answer;
        std::optional<ClientFailure> kind;
    };
    // The limit used below is 100 bytes. The 101-byte body is one too long, whereas the answer
    // closed in order announces exactly 100 and so fits: its failure must be closed, not tooLarge.
    const std::vector<Case> cases = {
        {"whole", HttpPeer::raw("twelve bytes"), std::nullopt},
        {"reset", HttpPeer::breakOff("the first part"), ClientFailure::closed},
        {"closed in order", HttpPeer::rawPieces("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", {"hello"}),
         ClientFailure::closed},
        {"longer than the limit", HttpPeer::raw(QByteArray(101, 'x')), ClientFailure::tooLarge},
    };
    for (const Case& which : cases) {
        peer.otherwise(which.answer);
        try {
            const ClientResponse response =
                runTask(platform::http::fetchBounded(client, to(peer.url()), 5s, 100));
            EXPECT_FALSE(which.kind.has_value()) << which.name;
            EXPECT_EQ(response.body, "twelve bytes") << which.name;
        } catch (const ClientError& error) {
            // Stops before the next line dereferences kind, which is empty for the row that should
            // succeed.
            ASSERT_TRUE(which.kind.has_value()) << which.name << ": " << error.message().toStdString();
            EXPECT_EQ(error.kind(), *which.kind) << which.name;
        }
    }
}

} // namespace

// A peer that answers with the head of an endless event stream and then waits, or takes the request and
// never answers.
class HoldingPeer {
public:
    explicit HoldingPeer(bool sendHead)
        : _sendHead(sendHead) {
        // No port is given, so the system chooses one; url() reads it back from the server and is
        // valid once the constructor is done.
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                // The sockets stay children of the server, which deletes them with itself. The
                // list merely keeps them in reach for finish() and lets a test see that a
                // connection has come in.
                held.append(socket);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    // The request is read and thrown away, not parsed; its arrival alone triggers
                    // the head. The head gives no Content-Length, so the body lasts until the
                    // connection closes.
                    if (_sendHead)
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n");
                });
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort())); }
    // More of the stream, then its end.
    void finish() {
        for (QTcpSocket* socket : held) {
            // Written to a peer without a head as well, where these bytes are no HTTP answer at
            // all. disconnectFromHost() still sends what is queued before it closes.
            socket->write("data: late\n\n");
            socket->disconnectFromHost();
        }
    }

    QTcpServer server;
    QList<QTcpSocket*> held;

private:
    bool _sendHead = false;
};

// A client that closes while a stream or a request is still open takes its replies with it: what arrives
// later reaches nothing, and the open stream reads as ended.
TEST(HttpClientLifetime, ExchangesStillOpenEndWithTheirClient) {
    HoldingPeer streaming(true);
    auto client = std::make_unique<HttpClient>();
    ClientRequest request;
    request.url = streaming.url();
    std::unique_ptr<platform::http::ClientStream> stream = runTask(client->openStream(request), 10s);
    ASSERT_TRUE(stream);
    // A reader already waiting reads the end as well.
    QCoro::Task<std::optional<QByteArray>> reading = stream->nextChunk();
    // A QCoro task starts running when it is created, so the read above is already waiting when
    // the client goes. The client must go before finish(), or the late data could still be
    // delivered.
    client.reset();
    streaming.finish();
    EXPECT_EQ(runTask(std::move(reading), 5s), std::nullopt);
    // Reading once more after the end gives the end again and does not wait.
    EXPECT_EQ(runTask(stream->nextChunk(), 5s), std::nullopt);
    // The stream outlives its client up to this point, so its destructor also runs without one.
    stream.reset();

    HoldingPeer silent(false);
    client = std::make_unique<HttpClient>();
    request.url = silent.url();
    QCoro::Task<ClientResponse> sending = client->send(request);
    // Waits until the peer holds the connection, so that the client is destroyed in the middle of
    // an exchange and not before it has begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !silent.held.isEmpty(); }, 10'000));
    client.reset();
    silent.finish();
    // The exchange ends as cancelled, never with what the peer sends later.
    EXPECT_THROW(runTask(std::move(sending), 5s), platform::CancelledError);
}

// A bounded fetch stops when its caller's own cancel source fires, not only at its time-out.
TEST(HttpClientLifetime, ABoundedFetchEndsWhenItsCallerCancels) {
    HoldingPeer silent(false);
    HttpClient client;
    // The request stores the address of this source, so it has to live as long as the fetches that
    // use it.
    platform::CancelSource cancel;
    ClientRequest request;
    request.url = silent.url();
    request.cancel = &cancel;
    // Five minutes is far beyond the five seconds the test waits below, so the time-out can't be
    // what ends this fetch.
    QCoro::Task<ClientResponse> fetching = platform::http::fetchBounded(client, request, 5min, 1 << 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !silent.held.isEmpty(); }, 10'000));
    cancel.cancel();
    EXPECT_THROW(runTask(std::move(fetching), 5s), platform::CancelledError);
    // Already cancelled: nothing is sent.
    EXPECT_THROW(runTask(platform::http::fetchBounded(client, request, 5min, 1 << 20), 5s),
                 platform::CancelledError);
    // The one connection is the first fetch's. The second fetch found the source already cancelled
    // and opened none.
    EXPECT_EQ(silent.held.size(), 1);
}
