/*
 * Checks which engines a FirstAnswerRouting asks, in what order, and which failures make it move
 * on. The tests chain scripted engines, send one fixed request through askChain and then look at
 * the calls each engine recorded. RoutingUnavailable leads to the next engine, while any other
 * exception must reach the caller at once.
 */
#include "brenvik_routing/src/first_answer_routing.h"
#include "brenvik_routing/tests/scripted_routing.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using platform::testing::runTask;
using testing::ScriptedRouting;

const RouteStart chainStart{LatLng{53.959, -1.081}};
const std::vector<LatLng> chainStops{{53.96, -1.08}, {53.958, -1.079}};

// Runs the chain's coroutine to its end, so its result or exception arrives here as from a plain
// call.
RouteAnswer askChain(FirstAnswerRouting& chain, int alternatives = 0) {
    return runTask(chain.route(chainStart, chainStops, alternatives));
}

TEST(FirstAnswerRouting, TheFirstAnswerIsReturnedAndLaterEnginesAreNotAsked) {
    auto first = std::make_shared<ScriptedRouting>();
    auto second = std::make_shared<ScriptedRouting>();
    first->answer(ScriptedRouting::exactAnswer(123));
    FirstAnswerRouting chain({first, second});
    // A count of 2 differs from the default 0, so the check below would notice if the chain
    // dropped it.
    EXPECT_EQ(askChain(chain, 2), ScriptedRouting::exactAnswer(123));
    ASSERT_EQ(first->calls.size(), 1u);
    EXPECT_EQ(first->calls[0].stops, chainStops);
    EXPECT_EQ(first->calls[0].start.position, chainStart.position);
    EXPECT_EQ(first->calls[0].alternatives, 2);
    EXPECT_TRUE(second->calls.empty());
}

TEST(FirstAnswerRouting, AnUnavailableEngineHandsTheSameRequestToTheNext) {
    auto first = std::make_shared<ScriptedRouting>();
    auto second = std::make_shared<ScriptedRouting>();
    first->fail(RoutingUnavailable(QStringLiteral("HTTP 429")));
    // An estimate counts as an answer too: the chain passes it on with `exact` still false.
    second->answer(ScriptedRouting::answerOf(77, false));
    FirstAnswerRouting chain({first, second});
    EXPECT_EQ(askChain(chain, 1), ScriptedRouting::answerOf(77, false));
    ASSERT_EQ(second->calls.size(), 1u);
    EXPECT_EQ(second->calls[0].stops, chainStops);
    EXPECT_EQ(second->calls[0].alternatives, 1);
}

TEST(FirstAnswerRouting, WhenNoEngineAnswersTheLastUnavailabilityIsRaised) {
    auto first = std::make_shared<ScriptedRouting>();
    auto second = std::make_shared<ScriptedRouting>();
    first->fail(RoutingUnavailable(QStringLiteral("first")));
    second->fail(RoutingUnavailable(QStringLiteral("second")));
    FirstAnswerRouting chain({first, second});
    try {
        askChain(chain);
        ADD_FAILURE() << "no failure";
    } catch (const RoutingUnavailable& unavailable) {
        // The failure of the first engine is dropped in favour of the last one.
        EXPECT_EQ(unavailable.message(), QStringLiteral("second"));
        EXPECT_STREQ(unavailable.what(), "RoutingUnavailable: second");
    }
}

TEST(FirstAnswerRouting, AnEmptyChainHasNoRoutingEngine) {
    // With nobody to ask there is no earlier failure to raise, so the chain must supply its own
    // message, and as RoutingUnavailable like any other lack of an answer.
    FirstAnswerRouting chain({});
    try {
        askChain(chain);
        ADD_FAILURE() << "no failure";
    } catch (const RoutingUnavailable& unavailable) {
        EXPECT_EQ(unavailable.message(), QStringLiteral("no routing engine"));
    }
}

TEST(FirstAnswerRouting, AnyOtherErrorPassesUpWithoutAskingTheNextEngine) {
    auto first = std::make_shared<ScriptedRouting>();
    auto second = std::make_shared<ScriptedRouting>();
    first->fail(platform::UserError(QStringLiteral("No stops.")));
    FirstAnswerRouting chain({first, second});
    try {
        askChain(chain);
        ADD_FAILURE() << "no failure";
    } catch (const RoutingUnavailable&) {
        // Landing here would mean that the chain had turned a fault of the request into
        // unavailability.
        ADD_FAILURE() << "turned into a fallback";
    } catch (const platform::UserError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("No stops."));
    }
    // The error alone is not enough: a chain that asked the second engine first and then raised it
    // would fail here.
    EXPECT_TRUE(second->calls.empty());
}

} // namespace
} // namespace brenvik
