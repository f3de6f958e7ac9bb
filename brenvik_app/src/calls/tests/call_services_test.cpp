/*
 * Checks how a controller and its team calls are tied together and how long they live. The first
 * test works on pairs built directly by makeCallServices; the second works on the process-wide
 * pair behind callServices and setCallServices. That second test ends with its own pair still
 * installed, so code running later in the same process sees it.
 */
#include "brenvik_app/src/calls/call_controller.h"
#include "brenvik_app/src/calls/team_call_line.h"
#include "brenvik_app/src/calls/team_calls.h"

#include <gtest/gtest.h>

namespace {

TEST(CallServices, APairSharesItsLineAndOutlivesItsMaker) {
    std::weak_ptr<brenvik::CallController> gone;
    brenvik::CallServices kept;
    {
        brenvik::CallServices made = brenvik::makeCallServices();
        ASSERT_TRUE(made.controller && made.teamCalls);
        EXPECT_EQ(&made.teamCalls->controller(), made.controller.get());
        EXPECT_EQ(made.controller->lineFor(QStringLiteral("team-1")), &made.teamCalls->line());
        EXPECT_EQ(made.controller->lineFor(QStringLiteral("pstn-1")), nullptr);
        kept.teamCalls = made.teamCalls;
        // A weak pointer watches the controller without owning it, so what follows measures only
        // what teamCalls keeps alive.
        gone = made.controller;
    }
    // The team calls alone keep the controller and the line they use.
    ASSERT_FALSE(gone.expired());
    EXPECT_FALSE(kept.teamCalls->line().hasEnded(QStringLiteral("team-1")));
    EXPECT_EQ(kept.teamCalls->controller().call(), nullptr);
    // kept.controller was never filled, so this drops the last owner. If controller and team calls
    // owned each other in a cycle, the weak pointer would not expire.
    kept.teamCalls.reset();
    EXPECT_TRUE(gone.expired());

    const brenvik::CallServices other = brenvik::makeCallServices();
    const brenvik::CallServices another = brenvik::makeCallServices();
    EXPECT_NE(other.controller, another.controller);
}

TEST(CallServices, TheSharedPairIsTheOneStartUpStoredOrMadeOnce) {
    const brenvik::CallServices first = brenvik::callServices();
    EXPECT_EQ(brenvik::callServices().controller, first.controller);
    EXPECT_EQ(brenvik::callServices().teamCalls, first.teamCalls);

    const brenvik::CallServices installed = brenvik::makeCallServices();
    brenvik::setCallServices(installed);
    EXPECT_EQ(brenvik::callServices().controller, installed.controller);
    EXPECT_EQ(brenvik::callServices().teamCalls, installed.teamCalls);
    EXPECT_NE(brenvik::callServices().controller, first.controller);
}

} // namespace
