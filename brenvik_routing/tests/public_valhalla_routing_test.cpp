#include "brenvik_routing/src/cached_routing.h"
#include "brenvik_routing/src/first_answer_routing.h"
#include "brenvik_routing/src/public_valhalla_routing.h"
#include "brenvik_routing/src/straight_line_routing.h"
#include "brenvik_routing/src/valhalla_answer.h"
#include "platform/http/http_client.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/program_peer.h"
#include "platform/testing/run_task.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;

// Marlow Street's west end, Kestrel Lane's south end and Mill Road's east end in the geo stand-in's area.
const RouteStart valhallaStart{{53.9594, -1.083}};
const LatLng kestrelSouth{53.958, -1.0816};
const LatLng millRoadEast{53.9602, -1.078};

// One geo stand-in for the suite; each test starts from an empty log with no faults.
class PublicValhallaRoutingTest : public ::testing::Test {
protected:
    // A fatal assertion here leaves the function with port still 0, and SetUp then stops the tests
    // on that value instead of letting them talk to a wrong address.
    static void SetUpTestSuite() {
        peer = new platform::testing::ProgramPeer();
        peer->start(platform::testing::buildPath(QStringLiteral(GEO_STANDIN_PATH)),
                    {QStringLiteral("--port"), QStringLiteral("0")});
        // Waiting for the line end matters: the port is read from this output, and a half-received
        // line could give a number with its last digits cut off.
        ASSERT_TRUE(peer->waitFor("\n")) << peer->output().toStdString();
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"))
                .match(QString::fromUtf8(peer->output()));
        ASSERT_TRUE(match.hasMatch()) << peer->output().toStdString();
        port = match.captured(1).toInt();
    }
    static void TearDownTestSuite() {
        delete peer;
        peer = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(port, 0);
        // Faults and logged requests live in the shared program, so without this reset a test
        // would count the requests of the one before it.
        control("POST", "/_geo/reset");
    }

    static QString base() { return QStringLiteral("http://127.0.0.1:%1/valhalla").arg(port); }

    Json control(const QByteArray& method, const char* path, const Json& body = Json()) {
        platform::http::ClientRequest request;
        request.method = method;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(path)));
        if (!body.is_null())
            request.body = QByteArray::fromStdString(platform::dumpJson(body));
        request.timeout = 10s;
        // The outer limit is longer than the request's own 10 s, so a silent server shows up as
        // the client's time-out first.
        const platform::http::ClientResponse answer = runTask(client.send(request), 15s);
        EXPECT_EQ(answer.status, 200) << path << answer.body.toStdString();
        return platform::parseJson(answer.body).value_or(Json());
    }
    Json routeRequests() {
        Json requests = Json::array();
        for (const Json& entry : control("GET", "/_geo/requests")) {
            if (entry["service"] == "valhalla")
                requests.push_back(entry);
        }
        return requests;
    }
    // Taken by value because the path is added here; callers give just the misbehaviour they want.
    void fault(Json rule) {
        rule["path"] = "/valhalla/route";
        control("POST", "/_geo/faults", rule);
    }
    // The default for url is evaluated at each call, so it picks up the port found by
    // SetUpTestSuite. The fixed 1 s is the least gap between two requests, measured on the
    // fixture's clock.
    PublicValhallaRouting engine(std::chrono::milliseconds timeout = 3s, QString url = base()) {
        return PublicValhallaRouting(QStringLiteral("Brenvik Delivery (help@example.com)"), std::move(url),
                                     timeout, 1s, clock);
    }
    // The failure of one request, as the chain would see it.
    QString unavailableMessage(PublicValhallaRouting& routing, std::vector<LatLng> stops = {kestrelSouth}) {
        // Only RoutingUnavailable is turned into text. Another exception leaves the helper and
        // fails the test, and a successful answer gives a marker that matches none of the expected
        // messages.
        try {
            runTask(routing.route(valhallaStart, std::move(stops)), 20s);
        } catch (const RoutingUnavailable& unavailable) {
            return unavailable.message();
        }
        return QStringLiteral("<answered>");
    }

    static inline platform::testing::ProgramPeer* peer = nullptr;
    static inline int port = 0;
    platform::http::HttpClient client;
    platform::ManualClock clock;
};

TEST_F(PublicValhallaRoutingTest, PostsTheBodyWithItsUserAgentToTheBaseFollowedByRoute) {
    // The extra slashes must be dropped: a base ending in "//" still gives one slash before
    // "route".
    PublicValhallaRouting routing = engine(3s, base() + QStringLiteral("//"));
    EXPECT_EQ(routing.routeUrl(), base() + QStringLiteral("/route"));
    const RouteAnswer answer = runTask(routing.route(valhallaStart, {kestrelSouth, millRoadEast}, 1), 20s);
    const Json requests = routeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["method"], "POST");
    EXPECT_EQ(requests[0]["path"], "/valhalla/route");
    EXPECT_EQ(requests[0]["headers"]["user-agent"], "Brenvik Delivery (help@example.com)");
    EXPECT_EQ(requests[0]["headers"]["content-type"], "application/json");
    // The alternatives count is not sent.
    EXPECT_EQ(platform::toQString(requests[0]["body"].get<std::string>()),
              valhallaRequestBody(valhallaStart, {kestrelSouth, millRoadEast}));

    EXPECT_TRUE(answer.exact);
    ASSERT_EQ(answer.routes.size(), 1u);
    ASSERT_EQ(answer.best().legs.size(), 2u);
    for (const NavLeg& leg : answer.best().legs) {
        EXPECT_GT(leg.seconds, 0);
        EXPECT_GT(leg.metres, 50);
        ASSERT_GE(leg.maneuvers.size(), 2u);
        EXPECT_EQ(leg.maneuvers.front().kind, QStringLiteral("depart"));
        EXPECT_EQ(leg.maneuvers.back().kind, QStringLiteral("arrive"));
        // Shape indexes count from 0 within the leg's own points, so the arrival ends on index
        // size - 1. The second leg would fail here if its indexes ran on from the first.
        EXPECT_EQ(leg.maneuvers.back().endShapeIndex, qint64(leg.points.size()) - 1);
    }
    // Leg one: east along Marlow Street, then right into Kestrel Lane, ending on the snapped stop.
    const NavLeg& first = answer.best().legs[0];
    EXPECT_EQ(first.points.front(), valhallaStart.position);
    EXPECT_EQ(first.points.back(), kestrelSouth);
    ASSERT_EQ(first.maneuvers.size(), 3u);
    EXPECT_EQ(first.maneuvers[0].street, QStringLiteral("Marlow Street"));
    EXPECT_EQ(first.maneuvers[1].kind, QStringLiteral("right"));
    EXPECT_EQ(first.maneuvers[1].street, QStringLiteral("Kestrel Lane"));
    // The spoken "Then" reads on in lower case.
    EXPECT_EQ(first.maneuvers[0].preTransition,
              QStringLiteral("Drive east on Marlow Street. Then turn right onto Kestrel Lane."));
    double maneuverMetres = 0;
    for (const NavManeuver& step : first.maneuvers)
        maneuverMetres += step.metres;
    // With lengths rounded to 0.001 mile, about 1.6 m, each figure can be off by 0.8 m. Three
    // maneuvers and the leg's total make at most about 3.2 m, which the 5 m allows for.
    EXPECT_NEAR(maneuverMetres, first.metres, 5);
    // Along Marlow Street to the corner and down Kestrel Lane: about 95 m and 155 m.
    EXPECT_NEAR(first.metres, 250, 10);
}

TEST_F(PublicValhallaRoutingTest, ReadsLengthsInTheUnitsTheServerAnswersIn) {
    PublicValhallaRouting routing = engine();
    const double miles = runTask(routing.route(valhallaStart, {millRoadEast}), 20s).best().legs[0].metres;
    // The engine's request body still asks for miles, so this makes the server answer in a unit
    // that was not asked for. The reader must go by the units named in the answer.
    control("POST", "/_geo/valhalla", Json{{"units", "kilometers"}});
    // Both requests use one engine, which would refuse the second within the same second.
    clock.advance(1s);
    const double kilometres =
        runTask(routing.route(valhallaStart, {millRoadEast}), 20s).best().legs[0].metres;
    // Reading kilometres as miles would stretch the length by 1.6, at least 180 m on a route this
    // long, far outside the tolerance below. Rounding accounts for at most 0.8 m + 0.5 m.
    EXPECT_GT(miles, 300);
    // The server rounds to a thousandth of its unit.
    EXPECT_NEAR(kilometres, miles, 2.5);
}

TEST_F(PublicValhallaRoutingTest, AlternatesFollowTheMainRoute) {
    control("POST", "/_geo/valhalla", Json{{"alternates", 1}});
    PublicValhallaRouting routing = engine();
    // No alternatives are asked for in this call, yet two routes come back: the engine passes on
    // what the server includes, with the main trip first.
    const RouteAnswer answer = runTask(routing.route(valhallaStart, {{53.95865, -1.08}}), 20s);
    ASSERT_EQ(answer.routes.size(), 2u);
    EXPECT_NE(answer.routes[0], answer.routes[1]);
    EXPECT_LE(answer.routes[0].totalSeconds(), answer.routes[1].totalSeconds());
}

TEST_F(PublicValhallaRoutingTest, AsksAtMostOnceASecond) {
    PublicValhallaRouting routing = engine();
    runTask(routing.route(valhallaStart, {kestrelSouth}), 20s);
    // Half way through the gap the request is refused without reaching the server, as the log's
    // count of 1 shows.
    clock.advance(500ms);
    EXPECT_EQ(unavailableMessage(routing), QStringLiteral("one request a second at most"));
    EXPECT_EQ(routeRequests().size(), 1u);
    clock.advance(500ms);
    // Exactly 1000 ms after the first request is enough. It also shows that a refusal does not
    // restart the gap: counted from the refused try at 500 ms, this one would come too early.
    EXPECT_TRUE(runTask(routing.route(valhallaStart, {kestrelSouth}), 20s).exact);
    EXPECT_EQ(routeRequests().size(), 2u);
}

TEST_F(PublicValhallaRoutingTest, ASecondRequestIsRefusedWhileTheFirstStillWaits) {
    fault(Json{{"delayMs", 200}});
    PublicValhallaRouting routing = engine();
    // A QCoro task starts running when it is called, so the first request has taken its turn
    // before the second is made, although neither has been awaited yet.
    auto first = routing.route(valhallaStart, {kestrelSouth});
    clock.advance(100ms);
    auto second = routing.route(valhallaStart, {millRoadEast});
    try {
        // Refused before the first has its answer.
        runTask(std::move(second), 100ms);
        ADD_FAILURE() << "answered";
    } catch (const RoutingUnavailable& unavailable) {
        EXPECT_EQ(unavailable.message(), QStringLiteral("one request a second at most"));
    }
    EXPECT_TRUE(runTask(std::move(first), 20s).exact);
    // The refusal happened before sending: the server saw the first request alone.
    EXPECT_EQ(routeRequests().size(), 1u);
}

TEST_F(PublicValhallaRoutingTest, GivesUpAfterItsTimeOutAndTheSlowRequestStillCounts) {
    fault(Json{{"delayMs", 2000}});
    PublicValhallaRouting routing = engine(300ms);
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(unavailableMessage(routing), QStringLiteral("no answer in 300 ms"));
    // The lower bound leaves a little room for a timer that fires early. The upper one stays below
    // the 2000 ms delay, which proves that the engine gave up instead of waiting for the answer.
    EXPECT_GE(waited.elapsed(), 280);
    EXPECT_LT(waited.elapsed(), 1500);
    // The manual clock stood still during the real wait, so this is 900 ms after sending. The
    // timed-out request still holds its second.
    clock.advance(900ms);
    EXPECT_EQ(unavailableMessage(routing), QStringLiteral("one request a second at most"));
}

TEST_F(PublicValhallaRoutingTest, TheStandardTimeOutIsThreeSeconds) {
    fault(Json{{"delayMs", 4000}});
    // Built without the fixture's helper, because that always passes a time-out and would hide the
    // constructor's default.
    PublicValhallaRouting routing(QStringLiteral("Brenvik Delivery (help@example.com)"), base());
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(unavailableMessage(routing), QStringLiteral("no answer in 3000 ms"));
    // Coarse timers may fire a few per cent early.
    EXPECT_GE(waited.elapsed(), 2800);
    EXPECT_LT(waited.elapsed(), 3900);
}

TEST_F(PublicValhallaRoutingTest, EveryServerFailureIsUnavailable) {
    // The HTTP status is judged before the body: the same "no route" answer gives "HTTP 400" under
    // its usual status, and Valhalla's own text once the status is forced to 200.
    const struct {
        const char* name;
        Json rule;
        const char* message;
    } cases[] = {
        {"tooMany", Json{{"status", 429}}, "HTTP 429"},
        {"noRouteAsValhallaSaysIt", Json{{"noRoute", true}}, "HTTP 400"},
        {"noRouteWithStatus200", Json{{"noRoute", true}, {"status", 200}},
         "Valhalla: No path could be found"},
        {"notJson", Json{{"garbage", true}}, "Valhalla: not JSON"},
        {"serverError", Json{{"status", 503}}, "HTTP 503"},
    };
    for (const auto& c : cases) {
        fault(c.rule);
        // The gap is kept per engine and the clock does not move in this loop, so a reused engine
        // would refuse the second case before sending it.
        PublicValhallaRouting routing = engine();
        EXPECT_EQ(unavailableMessage(routing), QString::fromLatin1(c.message)) << c.name;
    }
    // One logged request per case also shows that a failure is not retried.
    EXPECT_EQ(routeRequests().size(), std::size(cases));
}

TEST_F(PublicValhallaRoutingTest, ARefusedConnectionIsUnavailable) {
    PublicValhallaRouting routing =
        engine(3s, QStringLiteral("http://127.0.0.1:%1").arg(platform::testing::freePort()));
    const QString message = unavailableMessage(routing);
    EXPECT_NE(message, QStringLiteral("<answered>"));
    EXPECT_FALSE(message.isEmpty());
    // The wording comes from the network layer, so the test asks just for the address that could
    // not be reached.
    EXPECT_TRUE(message.contains(QStringLiteral("127.0.0.1"))) << message.toStdString();
}

TEST_F(PublicValhallaRoutingTest, NoStopsIsAnErrorOfTheRequestAndSendsNothing) {
    PublicValhallaRouting routing = engine();
    try {
        runTask(routing.route(valhallaStart, {}), 20s);
        ADD_FAILURE() << "answered";
    } catch (const RoutingUnavailable&) {
        ADD_FAILURE() << "reported as unavailable";
    } catch (const platform::UserError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("No stops."));
    }
    EXPECT_TRUE(routeRequests().empty());
    // It did not count against the gap either.
    EXPECT_TRUE(runTask(routing.route(valhallaStart, {kestrelSouth}), 20s).exact);
}

// The chain the application uses: the cached road router, then the straight line.
struct StandardShapedChain {
    // One clock goes to both the router and its cache, so advancing it moves the request gap and
    // the cache's time together.
    StandardShapedChain(const QString& url, const platform::Clock& clock)
        : valhalla(std::make_shared<PublicValhallaRouting>(
              QStringLiteral("Brenvik Delivery (help@example.com)"), url, 3s, 1s, clock))
        , chain({std::make_shared<CachedRouting>(valhalla, 300s, 50, clock),
                 std::make_shared<StraightLineRouting>(1.3, 45.0)}) {}

    // Must stay declared before chain: members are initialised in declaration order, and the
    // chain's cache is built from this pointer.
    std::shared_ptr<PublicValhallaRouting> valhalla;
    FirstAnswerRouting chain;
};

TEST_F(PublicValhallaRoutingTest, TheStandardChainFallsBackToTheStraightLine) {
    StandardShapedChain offline(QStringLiteral("http://127.0.0.1:%1").arg(platform::testing::freePort()),
                                clock);
    const RouteAnswer estimate = runTask(offline.chain.route(valhallaStart, {kestrelSouth}), 20s);
    EXPECT_FALSE(estimate.exact);
    ASSERT_EQ(estimate.best().legs.size(), 1u);
    EXPECT_GT(estimate.best().legs[0].seconds, 0);

    // A second chain with a router and cache of its own, so nothing from the offline one can
    // answer here.
    StandardShapedChain online(base(), clock);
    EXPECT_TRUE(runTask(online.chain.route(valhallaStart, {kestrelSouth}), 20s).exact);
    // Within the same second: the same request comes from the cache, another one from the straight line.
    EXPECT_TRUE(runTask(online.chain.route(valhallaStart, {kestrelSouth}), 20s).exact);
    // The router refuses this one because of the gap, and the chain turns the refusal into an
    // estimate. The cache wraps the road router alone, so the estimate is not kept in it.
    EXPECT_FALSE(runTask(online.chain.route(valhallaStart, {millRoadEast}), 20s).exact);
    EXPECT_EQ(routeRequests().size(), 1u);
    // A bad answer falls back too.
    fault(Json{{"garbage", true}});
    // Without this step the gap would refuse the request, and the estimate would appear without
    // the bad answer ever being read.
    clock.advance(1s);
    EXPECT_FALSE(runTask(online.chain.route(valhallaStart, {millRoadEast}), 20s).exact);
}

} // namespace
} // namespace brenvik
