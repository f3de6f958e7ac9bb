/*
 * Feeds host events to a CompanionRing and checks which ring, if any, it still shows and how often
 * it tells its listeners. A ring event replaces the current ring, a ring_end removes it only when
 * the callId matches, and clear removes it without any event from the host.
 */
#include "harlune_engine/engine/companion_ring.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

Json ring(const char* callId) {
    return Json{{"type", "ring"}, {"callId", callId}, {"from", "Sam"}, {"number", "+447700900123"},
                {"line", "Shop"}, {"seconds", 20}};
}

// The id is Json and not text, so a case can send an end whose callId is null.
Json ringEnd(const Json& callId) {
    return Json{{"type", "ring_end"}, {"callId", callId}, {"answeredBy", "Till phone"}, {"action", "me"}};
}

TEST(CompanionRingTest, TheRingLastsUntilItsOwnCallEnds) {
    struct Case {
        const char* name;
        std::vector<Json> events;
        std::optional<std::string> ringing;
    };
    const std::vector<Case> cases = {
        {"ringing", {ring("a")}, "a"},
        {"ended", {ring("a"), ringEnd("a")}, std::nullopt},
        {"a newer call rings", {ring("a"), ring("b")}, "b"},
        // The end of an older call leaves the newer ring alone.
        {"older end", {ring("a"), ring("b"), ringEnd("a")}, "b"},
        {"end without id", {ring("a"), ringEnd(Json())}, "a"},
        {"end before any ring", {ringEnd("a"), ring("b")}, "b"},
        {"connection events", {ring("a"), Json{{"type", "disconnected"}}, Json{{"type", "connected"}}}, "a"},
        {"not objects", {ring("a"), Json::array({"ring_end"}), Json("ring_end"), Json()}, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompanionRing state;
        int notices = 0;
        state.addListener([&] { ++notices; });
        for (const Json& event : c.events)
            state.onHostEvent(event);
        // Every event reaches the listeners, whatever its type.
        EXPECT_EQ(notices, int(c.events.size()));
        // No ring is expected here, so the loop moves on before the lines below dereference it.
        if (!c.ringing) {
            EXPECT_FALSE(state.currentRing());
            continue;
        }
        // Stops the test when the ring is missing, since reading an empty optional is undefined.
        ASSERT_TRUE(state.currentRing());
        EXPECT_EQ((*state.currentRing())["callId"], *c.ringing);
        EXPECT_EQ((*state.currentRing())["from"], "Sam");
    }
}

TEST(CompanionRingTest, AChoiceOnTheCardClearsTheRingUntilTheNextOne) {
    CompanionRing state;
    int notices = 0;
    state.addListener([&] { ++notices; });
    state.onHostEvent(ring("a"));
    state.clear();
    EXPECT_FALSE(state.currentRing());
    // One notice came from the ring event and one from clear(), which makes 2.
    EXPECT_EQ(notices, 2) << "clearing notifies, so the card goes";
    // The host's end of the same call comes after the choice and changes nothing.
    state.onHostEvent(ringEnd("a"));
    EXPECT_FALSE(state.currentRing());
    // Clearing holds for the ring that was on show, not for later calls.
    state.onHostEvent(ring("b"));
    ASSERT_TRUE(state.currentRing());
    EXPECT_EQ((*state.currentRing())["callId"], "b");
}

} // namespace
} // namespace harlune
