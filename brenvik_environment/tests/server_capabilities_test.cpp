#include "brenvik_environment/http_control_api.h"
#include "brenvik_environment/server_capabilities.h"

#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include "platform/http/http_client.h"
#include <QCoroTimer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace brenvik;
using platform::testing::HttpPeer;

namespace {

class CapabilitiesTest : public ::testing::Test {
protected:
    void SetUp() override { ServerCapabilities::resetForTesting(); }
    void TearDown() override {
        ServerCapabilities::resetForTesting();
        clearCurrentRegionForTesting();
    }

    std::set<RegionService> irServices() {
        std::set<RegionService> offered;
        for (const RegionService service : allRegionServices()) {
            if (ServerCapabilities::has(ServerRegion::ir, service))
                offered.insert(service);
        }
        return offered;
    }

    HttpPeer peer;
    platform::http::HttpClient client;
    HttpControlApi api{QUrl(peer.url()), client, std::chrono::seconds(5)};
};

} // namespace

TEST_F(CapabilitiesTest, UkOffersEverythingIrNothingBeforeALoad) {
    for (const RegionService service : allRegionServices()) {
        EXPECT_TRUE(ServerCapabilities::has(ServerRegion::uk, service));
        EXPECT_FALSE(ServerCapabilities::has(ServerRegion::ir, service));
        EXPECT_TRUE(ServerCapabilities::has(std::nullopt, service));
    }
    EXPECT_FALSE(regionHas(RegionService::stripe));
}

TEST_F(CapabilitiesTest, AnswersAreReadByTheirWireNames) {
    struct Case {
        const char* name;
        QByteArray body;
        std::set<RegionService> expected;
    };
    const std::vector<Case> cases = {
        {"mixed items",
         R"({"code":"ir","services":["sentry",7,"google_maps","googleMaps","sentry"]})",
         {RegionService::sentry, RegionService::googleMaps}},
        {"empty list", R"({"code":"ir","services":[]})", {}},
        {"other region", R"({"code":"uk","services":["stripe"]})", {}},
        {"no code", R"({"services":["stripe"]})", {}},
        {"services not a list", R"({"code":"ir","services":"stripe"})", {}},
        {"not JSON", "<html>", {}},
    };
    for (const Case& c : cases) {
        peer.otherwise(HttpPeer::raw(c.body, 200, "application/json"));
        platform::testing::runTask(ServerCapabilities::load(api));
        EXPECT_EQ(irServices(), c.expected) << c.name;
    }
    EXPECT_EQ(peer.seen().back().method, "GET");
    EXPECT_EQ(peer.seen().back().target, "/api/region");
    EXPECT_FALSE(peer.seen().back().hasHeader("authorization"));
}

TEST_F(CapabilitiesTest, FailedReloadWithdrawsAnEarlierAnswer) {
    peer.otherwise(HttpPeer::json(Json{{"code", "ir"}, {"services", Json::array({"stripe"})}}));
    platform::testing::runTask(ServerCapabilities::load(api));
    EXPECT_TRUE(regionHas(RegionService::stripe));

    peer.otherwise(HttpPeer::json(Json::object(), 500));
    platform::testing::runTask(ServerCapabilities::load(api));
    EXPECT_FALSE(regionHas(RegionService::stripe));
}

// Answers each call after its own delay, so a test decides which answer arrives last.
class DelayedApi : public ControlApi {
public:
    std::vector<std::pair<int, Json>> answers; // delay in ms, body; taken in call order

    QCoro::Task<Json> getSignedOut(QString) override {
        const auto [delay, body] = answers.at(_calls++);
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(delay);
        co_await qCoro(timer).waitForTimeout();
        co_return body;
    }

private:
    std::size_t _calls = 0;
};

TEST_F(CapabilitiesTest, AnOlderAnswerArrivingLastIsDropped) {
    DelayedApi slow;
    slow.answers = {{80, Json::parse(R"({"code":"ir","services":["sentry"]})")},
                    {0, Json::parse(R"({"code":"ir","services":["twilio"]})")}};
    auto first = ServerCapabilities::load(slow);
    auto second = ServerCapabilities::load(slow);
    // the reload is under way: nothing is offered
    EXPECT_FALSE(ServerCapabilities::has(ServerRegion::ir, RegionService::sentry));
    platform::testing::runTask(std::move(second));
    EXPECT_EQ(irServices(), std::set<RegionService>{RegionService::twilio});
    platform::testing::runTask(std::move(first));
    EXPECT_EQ(irServices(), std::set<RegionService>{RegionService::twilio});
}
