/*
 * Exercises a route that takes any HTTP method, partly through a server on loopback and partly by
 * asking the router for a match directly. The fixture serves the routes of makeAnyRouter, and its
 * fetch sends one request and runs the event loop until the reply ends. The any-method handler
 * echoes method, path and body, so a test can read from the answer which route took the request
 * and what arrived there. The order in which routes are added matters, because some of them match
 * the same path.
 */
#include "platform/http/http_server.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace platform::http::testing::router_any_test {
namespace {

Router makeAnyRouter() {
    Router router;
    // Added before the any-method route, whose pattern also covers this path, so that GET gets
    // "fixed" and not the echo.
    router.get("/site/fixed", [](Request) -> QCoro::Task<Response> { co_return Response::text("fixed"); });
    RouteOptions reads;
    reads.handlerReadsBody = true;
    router.any(
        "/site/{rest...}",
        [](Request request) -> QCoro::Task<Response> {
            const QByteArray body = co_await request.readBody(1024);
            // An empty body leaves the second separator at the end: DELETE on /site/fixed gives
            // "DELETE /site/fixed " with a trailing space.
            Response response = Response::text(QString::fromLatin1(request.method()) + u' ' + request.path() +
                                               u' ' + QString::fromUtf8(body));
            // Repeats the method in a header because an answer to HEAD has no body to read it
            // from.
            response.setHeader("X-Method", request.method());
            co_return response;
        },
        reads);
    router.get("/only-get", [](Request) -> QCoro::Task<Response> { co_return Response::text("get"); });
    return router;
}

class AnyMethodRouteTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<HttpServer>(makeAnyRouter());
        // Port 0 lets the system pick a free port, which fetch then asks the server for.
        ASSERT_TRUE(server->listen(QHostAddress::LocalHost, 0));
    }

    struct Fetched {
        int status = 0;
        QByteArray body;
        QByteArray method;
    };
    Fetched fetch(const QByteArray& method, const QString& path, const QByteArray& body = {}) {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server->port()).arg(path)));
        // A custom "HEAD" would make Qt wait for a body.
        std::unique_ptr<QNetworkReply> reply(method == "HEAD" ? nam.head(request)
                                                              : nam.sendCustomRequest(request, method, body));
        (void)QTest::qWaitFor([&] { return reply->isFinished(); }, 5000);
        // If no answer came within the five seconds, the missing attribute converts to status 0,
        // so the caller's comparison fails instead of hanging.
        return Fetched{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                       reply->rawHeader("X-Method")};
    }

    QNetworkAccessManager nam;
    std::unique_ptr<HttpServer> server;
};

TEST_F(AnyMethodRouteTest, TakesEveryMethodWithItsBody) {
    for (const QByteArray method : {"GET", "POST", "PUT", "DELETE", "PATCH", "OPTIONS", "BREW"}) {
        SCOPED_TRACE(method.toStdString());
        const QByteArray body = method == "GET" ? QByteArray() : "data of " + method;
        const Fetched fetched = fetch(method, QStringLiteral("/site/a/b"), body);
        EXPECT_EQ(fetched.status, 200);
        EXPECT_EQ(fetched.method, method);
        EXPECT_EQ(fetched.body, method + " /site/a/b " + body);
    }
    // HEAD reaches the handler as HEAD and goes out without its body.
    const Fetched head = fetch("HEAD", QStringLiteral("/site/x"));
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.method, "HEAD");
    EXPECT_TRUE(head.body.isEmpty());
}

TEST_F(AnyMethodRouteTest, EarlierRoutesWinAndOtherPathsKeepTheirAnswers) {
    struct Case {
        QByteArray method;
        QString path;
        int status;
        QByteArray body;
    };
    // The rest parameter may be empty, so plain "/site" reaches the any-method route too. A path
    // known only for another method gives 405, an unknown one 404.
    const Case cases[] = {
        {"GET", "/site/fixed", 200, "fixed"},
        // The fixed route takes only GET; other methods on its path fall to the any-method route.
        {"DELETE", "/site/fixed", 200, "DELETE /site/fixed "},
        {"GET", "/site", 200, "GET /site "},
        {"POST", "/only-get", 405, "Method Not Allowed"},
        {"BREW", "/elsewhere", 404, "Not Found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.method + " " + c.path.toUtf8()).toStdString());
        const Fetched fetched = fetch(c.method, c.path);
        EXPECT_EQ(fetched.status, c.status);
        EXPECT_EQ(fetched.body, c.body);
    }
}

TEST(RouterAny, MatchesEveryMethodButNeverAWebSocketUpgradeRoute) {
    Router router;
    router.addWebSocket("/ws", [](QWebSocket*, Request) {});
    router.any("/{rest...}", [](Request) -> QCoro::Task<Response> { co_return Response(); });
    for (const QByteArray method : {"GET", "HEAD", "POST", "M-SEARCH"}) {
        SCOPED_TRACE(method.toStdString());
        // The path is passed already split into segments; the rest parameter joins them again with
        // a slash, so "a" and "b" become "a/b".
        const Router::Match match = router.match(method, {"a", "b"});
        ASSERT_NE(match.route, nullptr);
        EXPECT_EQ(match.route->method, "*");
        EXPECT_EQ(match.params.value(0).second, "a/b");
    }
    // A GET on the WebSocket path still finds the WebSocket route first.
    EXPECT_TRUE(router.match("GET", {"ws"}).route->webSocketHandler);
    // POST passes over the WebSocket route and lands on the any-method one, which has no WebSocket
    // handler.
    EXPECT_FALSE(router.match("POST", {"ws"}).route->webSocketHandler);
}

} // namespace
} // namespace platform::http::testing::router_any_test
