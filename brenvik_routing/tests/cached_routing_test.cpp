/*
 * Checks how the route cache builds its keys, how long and how many answers it keeps, and what it
 * refuses to store. The fixture puts a CachedRouting in front of a scripted engine and a manual
 * clock, so time moves only when a test advances it. The number of calls the engine has recorded
 * tells a cache hit from a miss. Tests that queue no answer rely on the engine still giving an
 * exact one.
 */
#include "brenvik_routing/src/cached_routing.h"
#include "brenvik_routing/tests/scripted_routing.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;
using testing::ScriptedRouting;

// One row of the key table. `name` becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores.
struct CacheKeyCase {
    const char* name = "";
    RouteStart start{};
    std::vector<LatLng> stops{};
    int alternatives = 0;
    const char* key = "";
};

class CachedRoutingKeys : public ::testing::TestWithParam<CacheKeyCase> {};

TEST_P(CachedRoutingKeys, RoundTheStartToThreeAndTheStopsToFiveDecimals) {
    const CacheKeyCase& c = GetParam();
    EXPECT_EQ(routeCacheKey(c.start, c.stops, c.alternatives), QString::fromLatin1(c.key));
}

// A key reads start|stops|alternatives, with the stops separated by semicolons. In the second row
// the start 53.95949 becomes 53.959 while the stop 53.1234567 becomes 53.12346; without stops the
// middle part is empty but both bars remain.
INSTANTIATE_TEST_SUITE_P(Table, CachedRoutingKeys,
                         ::testing::Values(CacheKeyCase{"london",
                                                        {{51.5074, -0.1278}},
                                                        {{51.501234, -0.123456}},
                                                        0,
                                                        "51.507,-0.128|51.50123,-0.12346|0"},
                                           CacheKeyCase{"twoStopsAndAlternatives",
                                                        {{53.95949, -1.08051}},
                                                        {{53.96, -1.08}, {53.1234567, 1.7654321}},
                                                        2,
                                                        "53.959,-1.081|53.96000,-1.08000;53.12346,1.76543|2"},
                                           CacheKeyCase{"noStops", {{0, 0}}, {}, 0, "0.000,0.000||0"}),
                         [](const auto& named) { return std::string(named.param.name); });

class CachedRoutingTest : public ::testing::Test {
protected:
    RouteAnswer ask(RouteStart from, std::vector<LatLng> stops) {
        return runTask(cache.route(from, std::move(stops), 0));
    }
    // Only the stop's latitude varies, so the argument alone decides which cache entry is asked
    // for.
    RouteAnswer askAt(double stopLat) { return ask(start, {{stopLat, -1.08}}); }

    platform::ManualClock clock;
    std::shared_ptr<ScriptedRouting> inner = std::make_shared<ScriptedRouting>();
    // Declared after `inner` and `clock` because members are initialised in order of declaration
    // and the cache takes both.
    CachedRouting cache{inner, 300s, 50, clock};
    RouteStart start{{53.959, -1.081}};
};

TEST_F(CachedRoutingTest, KeepsAnExactAnswerFor300SecondsAndNotAMillisecondLonger) {
    inner->answer(ScriptedRouting::exactAnswer(100));
    inner->answer(ScriptedRouting::exactAnswer(200));
    EXPECT_EQ(askAt(53.96).best().totalSeconds(), 100);
    // An age of exactly 300 s is still a hit; the extra millisecond below turns it into a miss,
    // which fetches the second queued answer.
    clock.advance(300s);
    EXPECT_EQ(askAt(53.96).best().totalSeconds(), 100);
    EXPECT_EQ(inner->calls.size(), 1u);
    clock.advance(1ms);
    EXPECT_EQ(askAt(53.96).best().totalSeconds(), 200);
    EXPECT_EQ(inner->calls.size(), 2u);
}

TEST_F(CachedRoutingTest, ASmallMoveOfTheStartKeepsTheKeyAndAStopMovedPastTheRoundingMakesANewOne) {
    // Both starts round to 53.959,-1.081 and 53.960004 rounds to 53.96000, so the second request
    // is a hit.
    EXPECT_EQ(ask({{53.9591, -1.0811}}, {{53.96, -1.08}}), ask({{53.9589, -1.0809}}, {{53.960004, -1.08}}));
    EXPECT_EQ(inner->calls.size(), 1u);
    // 53.96002 differs in the fifth decimal, the last one kept for stops.
    ask({{53.9591, -1.0811}}, {{53.96002, -1.08}});
    EXPECT_EQ(inner->calls.size(), 2u);
}

TEST_F(CachedRoutingTest, TheSweepRunsOnEveryRequestWhateverItsKey) {
    askAt(53.96);
    clock.advance(301s);
    // This request has another key, yet it must clear out the entry that is 301 s old; otherwise
    // the size would be 2.
    askAt(53.97);
    EXPECT_EQ(cache.size(), 1);
}

TEST_F(CachedRoutingTest, The51stAnswerEvictsTheOldestAndReadingDoesNotRenew) {
    for (int i = 0; i < 50; ++i) {
        // Steps of 0.01 give fifty different keys, and the fifty seconds that pass stay well under
        // 300 s, so only the count can evict an entry.
        askAt(50 + i * 0.01);
        clock.advance(1s);
    }
    ASSERT_EQ(inner->calls.size(), 50u);
    // Reading the oldest entry does not make it newer.
    askAt(50);
    EXPECT_EQ(inner->calls.size(), 50u);
    askAt(60);
    EXPECT_EQ(cache.size(), 50);
    EXPECT_EQ(inner->calls.size(), 51u);
    // The second oldest is still there; the oldest was evicted.
    askAt(50.01);
    EXPECT_EQ(inner->calls.size(), 51u);
    // The call count rises here, which shows that the first entry went although it had just been
    // read.
    askAt(50);
    EXPECT_EQ(inner->calls.size(), 52u);
}

TEST_F(CachedRoutingTest, AnEstimateIsReturnedButNeverStored) {
    inner->answer(ScriptedRouting::answerOf(40, false));
    inner->answer(ScriptedRouting::exactAnswer(50));
    EXPECT_EQ(askAt(53.96), ScriptedRouting::answerOf(40, false));
    EXPECT_EQ(cache.size(), 0);
    // The same request reaches the engine again and gets the exact answer, because the estimate
    // left no entry behind.
    EXPECT_EQ(askAt(53.96), ScriptedRouting::exactAnswer(50));
    EXPECT_EQ(inner->calls.size(), 2u);
}

TEST_F(CachedRoutingTest, FailuresPassUpUnchangedAndStoreNothing) {
    inner->fail(RoutingUnavailable(QStringLiteral("HTTP 429")));
    inner->fail(platform::UserError(QStringLiteral("No stops.")));
    try {
        askAt(53.96);
        // Reached only when askAt does not throw, so a lost failure cannot pass unnoticed.
        ADD_FAILURE() << "no failure";
    } catch (const RoutingUnavailable& unavailable) {
        EXPECT_EQ(unavailable.message(), QStringLiteral("HTTP 429"));
    }
    try {
        askAt(53.96);
        ADD_FAILURE() << "no failure";
    } catch (const platform::UserError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("No stops."));
    }
    EXPECT_EQ(cache.size(), 0);
    // The third call shows that neither failure was remembered for this key.
    askAt(53.96);
    EXPECT_EQ(inner->calls.size(), 3u);
}

// Start and stops are equal in both requests, so the second can miss only through its count.
TEST_F(CachedRoutingTest, TheAlternativesCountIsPartOfTheKeyAndPassedOn) {
    runTask(cache.route(start, {{53.96, -1.08}}, 0));
    runTask(cache.route(start, {{53.96, -1.08}}, 1));
    ASSERT_EQ(inner->calls.size(), 2u);
    EXPECT_EQ(inner->calls[1].alternatives, 1);
}

} // namespace
} // namespace brenvik
