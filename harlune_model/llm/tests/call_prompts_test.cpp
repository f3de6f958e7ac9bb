/*
 * Checks the texts that open a phone call, built from an agent's JSON row. The system prompt joins
 * instructions, name and language with fixed sentences, the greeting has its own fallback, and
 * callOpeningMessages puts the two together in that order. A null Json stands for having no agent.
 */
#include "harlune_model/llm/call_prompts.h"

#include <gtest/gtest.h>

using harlune::agentGreeting;
using harlune::agentSystemPrompt;
using harlune::callOpeningMessages;

namespace {
// Starts with the full stop that ends the language sentence, so the expected texts stop right
// after the language.
const QString tail = QString::fromUtf16(u". Keep replies short and spoken \u2014 no lists, no markdown.");
}

TEST(CallPrompts, NoAgentStartsWithLineBreakNamesDuzAndAsksForEnglish) {
    EXPECT_EQ(agentSystemPrompt(Json()),
              "\nYour name is Duz. You are on a phone call with a caller. Reply in English" + tail);
}

TEST(CallPrompts, AgentRowFillsInstructionsNameAndLanguage) {
    const Json agent =
        Json::parse(R"({"id":3,"name":"Max","instructions":"Take bookings.","language":"Persian",
                                      "greeting":"Salaam!"})");
    EXPECT_EQ(agentSystemPrompt(agent),
              "Take bookings.\nYour name is Max. You are on a phone call with a caller. Reply in Persian" +
                  tail);
}

TEST(CallPrompts, NullColumnsFallBackButEmptyTextsStay) {
    const Json agent = Json::parse(R"({"name":null,"instructions":null,"language":""})");
    // Null counts as missing, so the name becomes Duz, but the empty language is kept and leaves
    // "Reply in " followed directly by the full stop.
    EXPECT_EQ(agentSystemPrompt(agent),
              "\nYour name is Duz. You are on a phone call with a caller. Reply in " + tail);
}

TEST(CallPrompts, GreetingFallsBackWhenMissing) {
    EXPECT_EQ(agentGreeting(Json()), "Hello, how can I help?");
    // A row without a greeting behaves like no row at all.
    EXPECT_EQ(agentGreeting(Json::parse(R"({"name":"Max"})")), "Hello, how can I help?");
    EXPECT_EQ(agentGreeting(Json::parse(R"({"greeting":"Hi, Luigi's here."})")), "Hi, Luigi's here.");
}

TEST(CallPrompts, OpeningMessagesAreSystemPromptThenGreeting) {
    const Json agent = Json::parse(R"({"name":"Max","greeting":"Hi!"})");
    const auto messages = callOpeningMessages(agent);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].role(), "system");
    EXPECT_EQ(messages[0].content(), agentSystemPrompt(agent));
    EXPECT_EQ(messages[1].role(), "assistant");
    EXPECT_EQ(messages[1].content(), "Hi!");
    EXPECT_TRUE(messages[0].images().isEmpty());
    EXPECT_TRUE(messages[1].images().isEmpty());
}
