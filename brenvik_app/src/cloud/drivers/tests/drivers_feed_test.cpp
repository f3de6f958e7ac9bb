#include "brenvik_app/src/cloud/deliveries/deliveries_changed.h"
#include "brenvik_app/src/cloud/deliveries/tests/deliveries_fixture.h"
#include "brenvik_app/src/cloud/deliveries/tests/scripted_deliveries_api.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_signals.h"
#include "brenvik_app/src/cloud/drivers/feed/driver_etas.h"
#include "brenvik_app/src/cloud/drivers/feed/drivers_feed.h"
#include "brenvik_app/src/cloud/drivers/tests/feed_doubles.h"
#include "platform/testing/category_messages.h"
#include "platform/testing/run_task.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::drivers_testing {
namespace {

using namespace std::chrono_literals;
using deliveries_testing::ScriptedDeliveriesApi;
using platform::testing::CategoryMessages;
using platform::testing::runTask;

// Used both as the base handed to the times and as the base in the scripted board, so a route's
// last point can be compared with it to prove the way back was included.
const LatLng kFeedShop{53.96, -1.08};

// A driver without a position gets no times, and without stops gets only the way back; the tests
// leave these parts out to reach those cases.
OnDutyDriver feedDriver(const QString& id, std::optional<LatLng> position, std::vector<RunStop> stops = {}) {
    OnDutyDriver driver;
    driver.id = id;
    driver.name = QStringLiteral("Driver ") + id;
    driver.position = position;
    driver.stops = std::move(stops);
    return driver;
}

// The order is Json because ids may be numbers or text such as "A-7". A stop without a place is
// legal input: it cannot be routed to and has to be skipped.
RunStop feedStop(Json order, qint64 seq, std::optional<LatLng> at) {
    return RunStop{std::move(order), seq, at};
}

// A fresh DriverEtas is made for each test, so times it keeps carry over between calls inside one
// test but not from one test to the next.
class DriverEtasTest : public ::testing::Test {
protected:
    std::optional<DriverEta> etaOf(const OnDutyDriver& driver, std::optional<LatLng> base) {
        return runTask(etas.etaFor(driver, base));
    }
    platform::ManualClock clock{};
    std::shared_ptr<ScriptedRouting> routing = std::make_shared<ScriptedRouting>();
    // Stays below routing and clock, because members are initialised in declaration order and this
    // one is built from both.
    DriverEtas etas{routing, clock};
};

// The first driver has a stop and a shop but no position to start from; the second has a position,
// but its one stop has no place and there is no base, so the route would have no destination.
TEST_F(DriverEtasTest, WithoutAPositionOrAnywhereToGoThereAreNoTimes) {
    EXPECT_EQ(etaOf(feedDriver("a", std::nullopt, {feedStop(1, 1, LatLng{53.9, -1.0})}), kFeedShop),
              std::nullopt);
    EXPECT_EQ(etaOf(feedDriver("b", LatLng{53.9, -1.0}, {feedStop(1, 1, std::nullopt)}), std::nullopt),
              std::nullopt);
    // Both cases must be settled before routing is asked, so neither costs a request.
    EXPECT_TRUE(routing->asked.empty());
}

TEST_F(DriverEtasTest, TheRouteRunsThroughThePlannedStopsBySeqThenBackToTheShop) {
    // One duration in seconds for each leg: to A-7, on to 12, then to the shop. The next drop is
    // 299.6, rounded to 300 s, and the return is the sum of 459.8, rounded to 460 s.
    routing->answers.push_back(routeOf({299.6, 100.2, 60.0}, true));
    // The stops are listed out of order, so A-7 can come first only by its seq of 1. Order 13 has
    // the lowest seq but no place, so it must neither enter the route nor become the next drop.
    const OnDutyDriver driver =
        feedDriver("a", LatLng{53.95, -1.09},
                   {feedStop(12, 2, LatLng{53.97, -1.07}), feedStop("A-7", 1, LatLng{53.98, -1.06}),
                    feedStop(13, 0, std::nullopt)});
    const std::optional<DriverEta> eta = etaOf(driver, kFeedShop);
    ASSERT_EQ(routing->asked.size(), 1u);
    EXPECT_EQ(routing->asked[0].start, (LatLng{53.95, -1.09}));
    EXPECT_EQ(routing->asked[0].stops, (std::vector<LatLng>{{53.98, -1.06}, {53.97, -1.07}, kFeedShop}));
    ASSERT_TRUE(eta.has_value());
    EXPECT_EQ(eta->nextDrop, 300s);
    EXPECT_EQ(eta->backAtShop, 460s);
    EXPECT_EQ(eta->nextOrderId, Json("A-7"));
    EXPECT_TRUE(eta->exact);
    // The key holds the routed orders in seq order and then the base, with "null,null" for a
    // missing one. The driver's position is not part of it, which is why moving does not discard
    // kept times.
    EXPECT_EQ(DriverEtas::keyOf(driver, std::nullopt), QStringLiteral("A-7|12|null,null"));
}

TEST_F(DriverEtasTest, WithoutStopsOnlyTheWayBackIsTimed) {
    // With no stops the route has a single leg, position to shop, so the 420 s belong to the
    // return and no drop or order may be named.
    routing->answers.push_back(routeOf({420}, false));
    const std::optional<DriverEta> eta = etaOf(feedDriver("a", LatLng{53.95, -1.09}), kFeedShop);
    ASSERT_TRUE(eta.has_value());
    EXPECT_EQ(eta->nextDrop, std::nullopt);
    EXPECT_EQ(eta->nextOrderId, std::nullopt);
    EXPECT_EQ(eta->backAtShop, 420s);
    EXPECT_FALSE(eta->exact);
}

TEST_F(DriverEtasTest, TheSameStopsAndBaseKeepTheirTimesForAMinuteWhereverTheDriverMoves) {
    // The first legs differ, so the value read back tells which answer was used: 100 means the
    // first route is still kept, 200 and 300 that routing was asked again.
    routing->answers = {routeOf({100, 50}), routeOf({200, 50}), routeOf({300, 50})};
    OnDutyDriver driver = feedDriver("a", LatLng{53.95, -1.09}, {feedStop(12, 1, LatLng{53.97, -1.07})});
    EXPECT_EQ(etaOf(driver, kFeedShop)->nextDrop, 100s);
    clock.advance(59s);
    driver.position = LatLng{53.90, -1.20};
    EXPECT_EQ(etaOf(driver, kFeedShop)->nextDrop, 100s);
    EXPECT_EQ(routing->asked.size(), 1u);
    // The kept times are now exactly 60 s old. At 59 s they were still used, so the limit is
    // exclusive: an age of a full minute already asks again.
    clock.advance(1s);
    EXPECT_EQ(etaOf(driver, kFeedShop)->nextDrop, 200s);
    // A new stop is a new run: asked again at once.
    driver.stops.push_back(feedStop(14, 2, LatLng{53.99, -1.05}));
    EXPECT_EQ(etaOf(driver, kFeedShop)->nextDrop, 300s);
    EXPECT_EQ(routing->asked.size(), 3u);
}

TEST_F(DriverEtasTest, AFailedRouteFallsBackOnlyToTimesOfTheSameStops) {
    routing->answers = {routeOf({100, 50})};
    OnDutyDriver driver = feedDriver("a", LatLng{53.95, -1.09}, {feedStop(12, 1, LatLng{53.97, -1.07})});
    const std::optional<DriverEta> first = etaOf(driver, kFeedShop);
    ASSERT_TRUE(first.has_value());
    // Well past the minute, so the next call has to ask routing instead of answering from the kept
    // times.
    clock.advance(10min);
    CategoryMessages log("brenvik.drivers");
    // A text in place of a route makes the scripted call fail with that text, which comes back in
    // the log line checked at the end.
    routing->answers.push_back(QStringLiteral("rate limited"));
    // Stale, but for the same stops and base.
    EXPECT_EQ(etaOf(driver, kFeedShop), first);
    // The run changed: the old times would name the wrong next drop.
    routing->answers.push_back(QStringLiteral("rate limited"));
    // Replacing the order changes the key, so the failure finds no earlier times to fall back on
    // and the result is empty.
    driver.stops = {feedStop(99, 1, LatLng{53.91, -1.01})};
    EXPECT_EQ(etaOf(driver, kFeedShop), std::nullopt);
    // Two lines, one per failure: the failure covered by older times is logged just like the one
    // that left the driver without any.
    EXPECT_EQ(log.lines,
              QStringList(2, QStringLiteral("[drivers] times to go: RoutingUnavailable: rate limited")));
}

TEST(DriversOverviewsTest, OpenDeliveriesGoFirstByStopThenTheDeliveredOnesInBoardOrder) {
    DeliveryBoard board;
    board.app = 4;
    // Status and timestamps stay at their defaults, so a delivery made here and put among the
    // orders counts as waiting until a test sets more on it.
    const auto delivery = [](qint64 id, std::optional<QString> driverId, std::optional<qint64> stop) {
        Delivery one;
        one.id = id;
        one.stop = stop;
        if (driverId)
            one.driver = Driver{*driverId, QString()};
        return one;
    };
    Delivery picked = delivery(1, QStringLiteral("a"), 3);
    picked.pickedAt = QStringLiteral("2027-01-02T10:00:00Z");
    // Being cancelled does not remove it from the driver's list: it is expected as waiting, and
    // last among the open ones because it has no stop.
    Delivery cancelled = delivery(2, QStringLiteral("a"), std::nullopt);
    cancelled.status = QStringLiteral("cancelled");
    // Has the lowest stop but already a delivery time, and is still among the orders rather than
    // in done. It must show up neither as open nor as delivered.
    Delivery finished = delivery(5, QStringLiteral("a"), 1);
    finished.deliveredAt = QStringLiteral("2027-01-02T09:00:00Z");
    board.orders = {picked,
                    cancelled,
                    delivery(3, QStringLiteral("a"), 2),
                    delivery(4, QStringLiteral("b"), 1),
                    finished,
                    delivery(6, std::nullopt, 1)};
    board.done = {delivery(8, QStringLiteral("a"), std::nullopt),
                  delivery(7, QStringLiteral("b"), std::nullopt),
                  delivery(9, QStringLiteral("a"), std::nullopt)};
    const std::map<QString, DriverEta> etas{
        {QStringLiteral("b"), DriverEta{60s, std::nullopt, Json(4), true}}};

    const std::vector<DriverOverview> overviews =
        buildOverviews({feedDriver("a", std::nullopt), feedDriver("b", std::nullopt)}, board, etas);
    ASSERT_EQ(overviews.size(), 2u);
    std::vector<std::pair<Json, DeliveryState>> seen;
    for (const DriverDelivery& each : overviews[0].deliveries) {
        seen.emplace_back(each.delivery.id, each.state);
        EXPECT_EQ(each.app, 4);
    }
    // Driver a's open deliveries sort by stop: 3 (stop 2), 1 (stop 3), then 2 without a stop. Then
    // come 8 and 9 in the order of the board's done list. Orders 4 and 7 belong to b, and 6 to
    // nobody.
    EXPECT_EQ(seen, (std::vector<std::pair<Json, DeliveryState>>{{Json(3), DeliveryState::waiting},
                                                                 {Json(1), DeliveryState::onTheWay},
                                                                 {Json(2), DeliveryState::waiting},
                                                                 {Json(8), DeliveryState::delivered},
                                                                 {Json(9), DeliveryState::delivered}}));
    // The times are looked up by driver id, and a driver without an entry simply has none.
    EXPECT_EQ(overviews[0].eta, std::nullopt);
    EXPECT_EQ(overviews[1].eta, etas.at(QStringLiteral("b")));
    EXPECT_EQ(overviews[1].deliveries.size(), 2u);
    // A missing board still yields an overview for the driver, just without deliveries.
    EXPECT_TRUE(buildOverviews({feedDriver("a", std::nullopt)}, std::nullopt, {})[0].deliveries.empty());
}

// Holds scripted sources for a feed with one driver whose single stop, order 1, is also on the
// board under the same driver id. The feed itself is made in each test, so answers can be changed
// before it first refreshes.
class DriversFeedTest : public ::testing::Test {
protected:
    DriversFeedTest() {
        // One queued list serves repeated refreshes: the failed board test refreshes twice and
        // still finds driver a without an error.
        driversApi->answers.push_back(std::vector<OnDutyDriver>{
            feedDriver("a", LatLng{53.95, -1.09}, {feedStop(1, 1, LatLng{53.97, -1.07})})});
        boardApi->boardAnswer =
            Json{{"app", 1},
                 {"base", Json{{"lat", kFeedShop.lat}, {"lng", kFeedShop.lng}, {"name", "Shop"}}},
                 {"orders", Json::array({Json{{"id", 1}, {"driver", Json{{"id", "a"}}}}})},
                 {"done", Json::array()}};
    }
    // Passing false gives the feed a null board source, the case of a business without an engine
    // link. The times are new for each feed, so nothing is kept from an earlier one.
    std::unique_ptr<DriversFeed> makeFeed(bool withBoard = true) {
        auto etas = std::make_shared<DriverEtas>(routing, clock);
        return std::make_unique<DriversFeed>(withBoard ? boardApi : nullptr, driversApi, etas, clock);
    }
    platform::ManualClock clock{};
    std::shared_ptr<FeedDriversApi> driversApi = std::make_shared<FeedDriversApi>();
    std::shared_ptr<ScriptedDeliveriesApi> boardApi = std::make_shared<ScriptedDeliveriesApi>();
    std::shared_ptr<ScriptedRouting> routing = std::make_shared<ScriptedRouting>();
};

TEST_F(DriversFeedTest, PollingRunsFromTheFirstListenerUntilTheLastOneLeaves) {
    std::unique_ptr<DriversFeed> feed = makeFeed();
    int told = 0;
    const auto first = feed->addListener([&told] { ++told; });
    EXPECT_TRUE(feed->polling());
    EXPECT_EQ(driversApi->calls, 1) << "the first listener refreshes at once";
    const auto second = feed->addListener([] {});
    EXPECT_EQ(driversApi->calls, 1) << "a second listener changes nothing";
    // Advancing the clock makes the 15 s poll due, but the refresh runs only when the feed's
    // timers are fired as well.
    clock.advance(15s);
    feed->timers().fireDue();
    EXPECT_EQ(driversApi->calls, 2);
    // Each of the two signals starts a refresh of its own, taking the calls from 2 to 4 without
    // waiting for the poll.
    deliveriesChanged().bump();
    teamMessagesChanged().raise();
    EXPECT_EQ(driversApi->calls, 4);
    feed->removeListener(first);
    EXPECT_TRUE(feed->polling());
    feed->removeListener(second);
    EXPECT_FALSE(feed->polling());
    deliveriesChanged().bump();
    teamMessagesChanged().raise();
    clock.advance(15s);
    feed->timers().fireDue();
    EXPECT_EQ(driversApi->calls, 4) << "nothing refreshes without listeners";
    // One notice per finished refresh: the first listener's own, the poll and the two signals, all
    // before it was removed.
    EXPECT_EQ(told, 4);
}

TEST_F(DriversFeedTest, ARefreshAskedForWhileOneRunsIsDropped) {
    std::unique_ptr<DriversFeed> feed = makeFeed();
    int told = 0;
    feed->addListener([&told] { ++told; });
    // The held gate keeps the next driver request open, so the feed stays busy while further
    // refreshes are asked for. The request is counted before it waits, hence 2 calls below but
    // still one notice.
    driversApi->gate.held = true;
    feed->refreshSoon();
    ASSERT_TRUE(feed->busy());
    // Returns although the gate is still held, because a dropped refresh finishes at once instead
    // of waiting for the running one.
    runTask(feed->refresh());
    deliveriesChanged().bump();
    EXPECT_EQ(driversApi->calls, 2);
    EXPECT_EQ(told, 1);
    driversApi->gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !feed->busy(); }));
    EXPECT_EQ(told, 2);
    EXPECT_EQ(driversApi->calls, 2) << "the dropped refreshes are not run afterwards";
}

TEST_F(DriversFeedTest, ARefreshJoinsTheBoardAndTheTimes) {
    // The first leg gives the next drop at 125 s; both legs together give the return at 125 + 300
    // = 425 s.
    routing->answers.push_back(routeOf({125, 300}));
    std::unique_ptr<DriversFeed> feed = makeFeed();
    // Null means nothing has been loaded yet, which differs from a loaded list with no drivers in
    // it.
    EXPECT_EQ(feed->overviews(), nullptr);
    EXPECT_EQ(feed->overviewFor(QStringLiteral("a")), std::nullopt);
    runTask(feed->refresh());
    ASSERT_NE(feed->overviews(), nullptr);
    const std::optional<DriverOverview> overview = feed->overviewFor(QStringLiteral("a"));
    ASSERT_TRUE(overview.has_value());
    EXPECT_EQ(overview->deliveries.size(), 1u);
    EXPECT_EQ(overview->eta, (DriverEta{125s, 425s, Json(1), true}));
    EXPECT_EQ(routing->asked[0].stops.back(), kFeedShop);
    EXPECT_EQ(feed->base().name, QStringLiteral("Shop"));
    EXPECT_EQ(feed->overviewFor(QStringLiteral("zz")), std::nullopt);
}

TEST_F(DriversFeedTest, AFailedBoardIsLoggedAndTheLastBaseStays) {
    routing->answers = {routeOf({100, 200}), routeOf({100, 200})};
    std::unique_ptr<DriversFeed> feed = makeFeed();
    runTask(feed->refresh());
    boardApi->fail(QStringLiteral("deliveries.board"), QStringLiteral("The engine is busy."));
    CategoryMessages log("brenvik.drivers");
    // Moves past the minute for which times are kept, so the second refresh has to ask for a route
    // and shows which base it uses.
    clock.advance(2min);
    runTask(feed->refresh());
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].startsWith(QStringLiteral("[drivers] the deliveries board: "))) << log.lines[0];
    EXPECT_TRUE(log.lines[0].contains(QStringLiteral("The engine is busy."))) << log.lines[0];
    EXPECT_EQ(feed->base().name, QStringLiteral("Shop"));
    // A failed board is only logged. The feed's error is left for the driver list, since the
    // drivers can still be shown.
    EXPECT_EQ(feed->error(), std::nullopt);
    // Of the last good board only the base survives; its deliveries are not carried over to the
    // new overviews.
    EXPECT_TRUE(feed->overviewFor(QStringLiteral("a"))->deliveries.empty());
    EXPECT_EQ(routing->asked[1].stops.back(), kFeedShop) << "the kept base still times the way back";
}

TEST_F(DriversFeedTest, AFailedListKeepsTheLastOverviewsAndTellsTheListeners) {
    routing->answers.push_back(routeOf({100, 200}));
    std::unique_ptr<DriversFeed> feed = makeFeed();
    runTask(feed->refresh());
    const auto before = feed->overviews();
    driversApi->answers = {QStringLiteral("Exception: No connection.")};
    int told = 0;
    // The first listener triggers the refresh that fails, so it is told once even though no new
    // list arrived.
    feed->addListener([&told] { ++told; });
    ASSERT_EQ(told, 1);
    // The leading "Exception: " is stripped, leaving text fit to show to a user.
    EXPECT_EQ(feed->error(), QStringLiteral("No connection."));
    EXPECT_EQ(feed->overviews(), before);
    // An empty list is a successful answer: it clears the error and replaces the kept overviews,
    // unlike the failure before it.
    driversApi->answers = {std::vector<OnDutyDriver>{}};
    runTask(feed->refresh());
    EXPECT_EQ(feed->error(), std::nullopt);
    EXPECT_TRUE(feed->overviews()->empty());
    EXPECT_EQ(told, 2);
}

TEST_F(DriversFeedTest, WithoutAnEngineLinkNoBoardIsAskedFor) {
    std::unique_ptr<DriversFeed> feed = makeFeed(false);
    runTask(feed->refresh());
    EXPECT_EQ(boardApi->count(QStringLiteral("deliveries.board")), 0);
    // With no board there are no deliveries to count, so the summary falls back to the stops of
    // the driver's own run.
    EXPECT_EQ(feed->overviewFor(QStringLiteral("a"))->summary(QStringLiteral("en")),
              QStringLiteral("1 on their run"));
    EXPECT_EQ(feed->overviewFor(QStringLiteral("a"))->eta, std::nullopt) << "no base and the route failed";
}

TEST_F(DriversFeedTest, DisposingStopsThePolling) {
    std::unique_ptr<DriversFeed> feed = makeFeed();
    feed->addListener([] {});
    feed->dispose();
    EXPECT_FALSE(feed->polling());
    // A disposed feed refuses the listener: it returns 0 as the id and starts no refresh, so the
    // calls below stay at 1.
    EXPECT_EQ(feed->addListener([] {}), 0u);
    deliveriesChanged().bump();
    EXPECT_EQ(driversApi->calls, 1);
}

class DriversFeedStandinTest : public deliveries_testing::DeliveriesTest {
protected:
    void SetUp() override { readyAs(standin_client::ownerId, false); }
};

TEST_F(DriversFeedStandinTest, TheFeedReadsTheDriversTheCloudHasOnDuty) {
    // Dan has a position and one stop, which is enough for a time; Eve has neither, so optional
    // fields missing from the answer are covered too.
    cloud->control("POST", QStringLiteral("/_standin/drivers"), Json::parse(R"({"business": "biz_bakery",
        "drivers": [{"id": "site-1", "name": "Dan",
          "position": {"lat": 53.9594, "lng": -1.083},
          "stops": [{"order": 12, "seq": 1, "lat": 53.9595, "lng": -1.0818}]},
         {"id": "site-2", "name": "Eve"}]})"));
    auto routingEngine = std::make_shared<ScriptedRouting>();
    // Without a board there is no base, so the route has one leg, to Dan's stop. Its 240 s become
    // 4 min, and the false makes the line say "(approximate)".
    routingEngine->answers.push_back(routeOf({240}, false));
    platform::ManualClock feedClock;
    DriversFeed feed(
        nullptr, std::shared_ptr<DriversApi>(DriversApi::make(session->api(), deliveries_testing::kTenant)),
        std::make_shared<DriverEtas>(routingEngine, feedClock), feedClock);
    runTask(feed.refresh(), 20s);
    ASSERT_EQ(feed.error(), std::nullopt);
    ASSERT_EQ(feed.overviews()->size(), 2u);
    int asked = 0;
    for (const Json& request : cloud->requests())
        if (request.value("method", "") == "GET" && request.value("path", "") == "/api/t/biz_bakery/drivers")
            ++asked;
    EXPECT_EQ(asked, 1);
    const DriverOverview dan = feed.overviews()->at(0);
    EXPECT_EQ(dan.driver.name, QStringLiteral("Dan"));
    EXPECT_EQ(dan.etaLines(QStringLiteral("en")),
              QStringList{QStringLiteral("Next drop: about 4 min (approximate)")});
    EXPECT_EQ(feed.overviews()->at(1).summary(QStringLiteral("en")), QStringLiteral("No deliveries on them"));
}

} // namespace
} // namespace brenvik::drivers_testing
