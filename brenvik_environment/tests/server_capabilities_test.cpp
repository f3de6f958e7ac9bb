#include "brenvik_environment/api_exception.h"
#include "brenvik_environment/server_capabilities.h"

#include "platform/testing/run_task.h"

#include <QCoroTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace brenvik;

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
};

QCoro::Task<Json> answerWith(Json answer) {
    co_return answer;
}

QCoro::Task<Json> refuseWith(ApiException error) {
    throw error;
    co_return Json();
}

// Answers after `delay`, so a test decides which of two answers arrives last.
QCoro::Task<Json> answerAfter(std::chrono::milliseconds delay, Json answer) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await qCoro(timer).waitForTimeout();
    co_return answer;
}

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
        Json answer;
        std::set<RegionService> expected;
    };
    const std::vector<Case> cases = {
        {"mixed items",
         Json::parse(R"({"code":"ir","services":["sentry",7,"google_maps","googleMaps","sentry"]})"),
         {RegionService::sentry, RegionService::googleMaps}},
        {"empty list", Json::parse(R"({"code":"ir","services":[]})"), {}},
        {"other region", Json::parse(R"({"code":"uk","services":["stripe"]})"), {}},
        {"no code", Json::parse(R"({"services":["stripe"]})"), {}},
        {"services not a list", Json::parse(R"({"code":"ir","services":"stripe"})"), {}},
        {"unreadable answer (the empty object)", Json::object(), {}},
        {"not an object", Json::parse(R"([{"code":"ir","services":["stripe"]}])"), {}},
    };
    for (const Case& c : cases) {
        std::vector<QString> paths;
        const Json answer = c.answer;
        platform::testing::runTask(ServerCapabilities::load([&paths, answer](QString path) {
            paths.push_back(path);
            return answerWith(answer);
        }));
        EXPECT_EQ(irServices(), c.expected) << c.name;
        EXPECT_EQ(paths, std::vector<QString>{QStringLiteral("/api/region")}) << c.name;
    }
}

TEST_F(CapabilitiesTest, FailedReloadWithdrawsAnEarlierAnswer) {
    const Json offered = Json{{"code", "ir"}, {"services", Json::array({"stripe"})}};
    platform::testing::runTask(ServerCapabilities::load([offered](QString) { return answerWith(offered); }));
    EXPECT_TRUE(regionHas(RegionService::stripe));

    const ApiException refusal(500, QStringLiteral("http_500"),
                               QStringLiteral("Something went wrong (500)."));
    platform::testing::runTask(ServerCapabilities::load([refusal](QString) { return refuseWith(refusal); }));
    EXPECT_FALSE(regionHas(RegionService::stripe));
}

TEST_F(CapabilitiesTest, AnOlderAnswerArrivingLastIsDropped) {
    struct Delayed {
        std::chrono::milliseconds delay;
        Json answer;
    };
    auto answers = std::make_shared<std::vector<Delayed>>(std::vector<Delayed>{
        {std::chrono::milliseconds(80), Json::parse(R"({"code":"ir","services":["sentry"]})")},
        {std::chrono::milliseconds(0), Json::parse(R"({"code":"ir","services":["twilio"]})")}});
    auto calls = std::make_shared<std::size_t>(0);
    const ServerCapabilities::SignedOutGet get = [answers, calls](QString) {
        const Delayed next = answers->at((*calls)++);
        return answerAfter(next.delay, next.answer);
    };
    auto first = ServerCapabilities::load(get);
    auto second = ServerCapabilities::load(get);
    // the reload is under way: nothing is offered
    EXPECT_FALSE(ServerCapabilities::has(ServerRegion::ir, RegionService::sentry));
    platform::testing::runTask(std::move(second));
    EXPECT_EQ(irServices(), std::set<RegionService>{RegionService::twilio});
    platform::testing::runTask(std::move(first));
    EXPECT_EQ(irServices(), std::set<RegionService>{RegionService::twilio});
}
