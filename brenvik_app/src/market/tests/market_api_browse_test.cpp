#include "brenvik_app/src/market/tests/market_api_fixture.h"

#include <gtest/gtest.h>

namespace {

using brenvik::ApiException;
using brenvik::market::MarketApi;
using brenvik::market::PlacePtr;
using brenvik::market::api_testing::MarketApiStandinTest;
using brenvik::standin_client::standinRefusal;
using platform::testing::runTask;

const std::string kMarketApiDeviceTokenPath = "/api/market/device-token";
const std::string kMarketApiPlacesPath = "/api/market/places/";

TEST_F(MarketApiStandinTest, TheFirstPlaceAsksForATokenWithoutSignInAndTheNextOneReusesIt) {
    signIn();
    const PlacePtr place = runTask(market->place(QStringLiteral("place_harbour")));
    EXPECT_EQ(place->name, QStringLiteral("Harbour Cafe"));
    // The website's own offer is left out; the others stay in order.
    ASSERT_EQ(place->offers.size(), 4u);
    EXPECT_EQ(place->offers.back().id, QStringLiteral("offer_dates"));
    EXPECT_EQ(place->items.size(), 5u);

    const std::vector<Json> tokens = sent("POST", kMarketApiDeviceTokenPath);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0]["query"], Json::object());
    EXPECT_FALSE(hasAuthorization(tokens[0]));
    const std::vector<Json> gets = sent("GET", kMarketApiPlacesPath);
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_TRUE(gets[0]["query"].contains("device_token"));
    EXPECT_TRUE(hasAuthorization(gets[0]));

    clock.advance(std::chrono::minutes(24));
    runTask(market->place(QStringLiteral("place_noodle")));
    EXPECT_EQ(sent("POST", kMarketApiDeviceTokenPath).size(), 1u);
    EXPECT_EQ(sent("GET", kMarketApiPlacesPath).size(), 2u);
}

TEST_F(MarketApiStandinTest, ThePlaceHidesWhatItsOrderingHidesAndReadsABareAnswer) {
    const PlacePtr noodle = runTask(market->place(QStringLiteral("place_noodle")));
    // Gyoza (off) and the pork bun (back later) are hidden; the mochi's return time has passed.
    std::vector<QString> ids;
    for (const auto& item : noodle->items)
        ids.push_back(item.id);
    EXPECT_EQ(ids, (std::vector<QString>{QStringLiteral("dish_ramen"), QStringLiteral("dish_mochi")}));
    EXPECT_TRUE(noodle->canOrder);

    cloud->control("POST", QStringLiteral("/_standin/customer/place"),
                   Json{{"place", Json{{"id", "place_bare"}, {"name", "Bare Place"}}}, {"bare", true}});
    EXPECT_EQ(runTask(market->place(QStringLiteral("place_bare")))->name, QStringLiteral("Bare Place"));
}

TEST_F(MarketApiStandinTest, TwoPlacesStartedTogetherShareOneTokenRequest) {
    auto first = market->place(QStringLiteral("place_harbour"));
    auto second = market->place(QStringLiteral("place_noodle"));
    EXPECT_EQ(runTask(std::move(second))->id, QStringLiteral("place_noodle"));
    EXPECT_EQ(runTask(std::move(first))->id, QStringLiteral("place_harbour"));
    EXPECT_EQ(sent("POST", kMarketApiDeviceTokenPath).size(), 1u);
    EXPECT_EQ(sent("GET", kMarketApiPlacesPath).size(), 2u);
}

TEST_F(MarketApiStandinTest, TheTokenIsRenewedTwentyFiveMinutesAfterItCameWithTheOldOne) {
    runTask(market->place(QStringLiteral("place_harbour")));
    clock.advance(MarketApi::deviceTokenLifetime - std::chrono::seconds(1));
    runTask(market->place(QStringLiteral("place_harbour")));
    EXPECT_EQ(sent("POST", kMarketApiDeviceTokenPath).size(), 1u);
    clock.advance(std::chrono::seconds(1));
    runTask(market->place(QStringLiteral("place_harbour")));
    const std::vector<Json> tokens = sent("POST", kMarketApiDeviceTokenPath);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_TRUE(tokens[1]["query"].contains("device_token"));
    // The stand-in retires the token a renewal names: the later GET went with the new one.
    EXPECT_EQ(sent("GET", kMarketApiPlacesPath).size(), 3u);
}

TEST_F(MarketApiStandinTest, AChallengeIsAnsweredOnceAfterTwoSecondsOnTheClock) {
    runTask(market->place(QStringLiteral("place_harbour")));
    cloud->clearRequests();
    layChallenge(1, "ch-1");
    auto loading = market->place(QStringLiteral("place_noodle"));
    ASSERT_TRUE(waitForClientTimer());
    clock.advance(MarketApi::challengeWait - std::chrono::milliseconds(1));
    timers.fireDue();
    EXPECT_EQ(sent("GET", kMarketApiPlacesPath).size(), 1u);
    clock.advance(std::chrono::milliseconds(1));
    timers.fireDue();
    EXPECT_EQ(runTask(std::move(loading))->name, QStringLiteral("Noodle Bar"));
    const std::vector<Json> gets = sent("GET", kMarketApiPlacesPath);
    ASSERT_EQ(gets.size(), 2u);
    EXPECT_EQ(gets[1]["query"]["browse_challenge"], "ch-1");
    EXPECT_TRUE(gets[1]["query"].contains("device_token"));
    EXPECT_EQ(sent("POST", kMarketApiDeviceTokenPath).size(), 0u);
}

TEST_F(MarketApiStandinTest, ASecondChallengeReachesTheCaller) {
    layChallenge(2, "ch-2");
    auto loading = market->place(QStringLiteral("place_harbour"));
    ASSERT_TRUE(waitForClientTimer());
    clock.advance(MarketApi::challengeWait);
    timers.fireDue();
    const ApiException error = standinRefusal(std::move(loading));
    EXPECT_EQ(error.code(), QStringLiteral("browse_challenge"));
    EXPECT_EQ(error.status(), 403);
    EXPECT_EQ(sent("GET", kMarketApiPlacesPath).size(), 2u);
}

TEST_F(MarketApiStandinTest, AChallengeWithoutItsTextIsNotRetried) {
    layChallenge(1, Json());
    const ApiException error = standinRefusal(market->place(QStringLiteral("place_harbour")));
    EXPECT_EQ(error.code(), QStringLiteral("browse_challenge"));
    EXPECT_EQ(timers.activeCount(), 0);
    EXPECT_EQ(sent("GET", kMarketApiPlacesPath).size(), 1u);
}

TEST_F(MarketApiStandinTest, AFailedTokenRequestFailsTheBrowseAndTheNextBrowseAsksAgain) {
    layChallenge(1, "ch-3", "device-token");
    auto first = market->place(QStringLiteral("place_harbour"));
    auto second = market->place(QStringLiteral("place_noodle"));
    // Both waited for the one request; its failure reaches both.
    EXPECT_EQ(standinRefusal(std::move(first)).code(), QStringLiteral("browse_challenge"));
    EXPECT_EQ(standinRefusal(std::move(second)).code(), QStringLiteral("browse_challenge"));
    EXPECT_EQ(sent("GET", kMarketApiPlacesPath).size(), 0u);
    EXPECT_EQ(runTask(market->place(QStringLiteral("place_harbour")))->id, QStringLiteral("place_harbour"));
    EXPECT_EQ(sent("POST", kMarketApiDeviceTokenPath).size(), 2u);
}

TEST_F(MarketApiStandinTest, ATokenAnswerWithoutATextTokenFailsTheBrowse) {
    answerOnce("POST", QString::fromStdString(kMarketApiDeviceTokenPath), Json{{"token", 42}});
    EXPECT_EQ(standinRefusal(market->place(QStringLiteral("place_harbour"))).code(),
              QStringLiteral("invalid_answer"));
    EXPECT_EQ(sent("GET", kMarketApiPlacesPath).size(), 0u);
}

TEST_F(MarketApiStandinTest, IdsTravelAsOneEncodedSegment) {
    signIn();
    // A slash or a space left as it is would reach another route or none.
    EXPECT_EQ(runTask(market->place(QStringLiteral("p 1/2")))->name, QStringLiteral("Odd Id Deli"));
    EXPECT_EQ(runTask(market->order(QStringLiteral("ord 1002/x"))).status, QStringLiteral("Cancelled"));
    cloud->clearRequests();
    const ApiException dots = standinRefusal(market->order(QStringLiteral("..")));
    EXPECT_EQ(dots.code(), QStringLiteral("client_error"));
    EXPECT_EQ(cloud->requests().size(), 0u);
}

} // namespace
