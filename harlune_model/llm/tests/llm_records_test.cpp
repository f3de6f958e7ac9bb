/*
 * Checks how the stored settings for model servers and cloud providers are read from JSON and
 * written back. Three outcomes are kept apart: a usable record, nullopt when the deciding value is
 * missing or unknown, and a RecordError when a value has the wrong type. Written JSON is compared
 * as text, which also fixes the order of the keys.
 */
#include "harlune_model/llm/cloud_config.h"
#include "harlune_model/llm/open_ai_server.h"
#include "harlune_model/llm/server_kind.h"
#include "platform/json/record_error.h"

#include <gtest/gtest.h>

using namespace harlune;

TEST(ServerKind, ByNameMatchesOnlyTheExactName) {
    struct Case {
        std::optional<QString> name;
        ServerKind expected;
    };
    // The display label and another letter case both miss, since the comparison is exact.
    const Case cases[] = {
        {"lmStudio", ServerKind::lmStudio}, {"vllm", ServerKind::vllm},      {"ollama", ServerKind::ollama},
        {"LM Studio", ServerKind::other},   {"lmstudio", ServerKind::other}, {"", ServerKind::other},
        {std::nullopt, ServerKind::other},  {"other", ServerKind::other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serverKindByName(c.name), c.expected) << c.name.value_or("(none)").toStdString();
    // The round trip catches a kind without a name of its own: it would be written as "other" and
    // come back as that.
    for (ServerKind kind : allServerKinds)
        EXPECT_EQ(serverKindByName(serverKindName(kind)), kind);
}

TEST(OpenAiServer, ReadsDefaultsAndWritesKeysInOrder) {
    // The input has the kind before the base URL, but the output must follow the fixed order and
    // include the defaults.
    const auto server =
        OpenAiServer::fromJson(Json::parse(R"({"kind":"jan","baseUrl":"http://127.0.0.1:1337/v1"})"));
    ASSERT_TRUE(server.has_value());
    EXPECT_EQ(server->kind, ServerKind::jan);
    EXPECT_EQ(server->maxCtx, 16384);
    EXPECT_FALSE(server->disableThinking);
    EXPECT_TRUE(server->usage.isEmpty());
    EXPECT_EQ(platform::dumpJson(server->toJson()),
              R"({"baseUrl":"http://127.0.0.1:1337/v1","apiKey":"","model":"","kind":"jan","maxCtx":16384,)"
              R"("disableThinking":false})");
}

TEST(OpenAiServer, NoBaseUrlIsNoServer) {
    EXPECT_FALSE(OpenAiServer::fromJson(Json::parse(R"({"apiKey":"k"})")).has_value());
    // An empty base URL counts the same as a missing one.
    EXPECT_FALSE(OpenAiServer::fromJson(Json::parse(R"({"baseUrl":""})")).has_value());
}

TEST(OpenAiServer, DisableThinkingOnlyForTrueAndMaxCtxTruncated) {
    // The text "true" is not the boolean, so the switch stays off without an error. The fraction
    // of 8192.7 is cut off, not rounded, and "Other" falls back because it is no exact name.
    const auto server = OpenAiServer::fromJson(
        Json::parse(R"({"baseUrl":"x","disableThinking":"true","maxCtx":8192.7,"kind":"Other"})"));
    ASSERT_TRUE(server.has_value());
    EXPECT_FALSE(server->disableThinking);
    EXPECT_EQ(server->maxCtx, 8192);
    EXPECT_EQ(server->kind, ServerKind::other);
}

TEST(OpenAiServer, WrongTypesAreRefused) {
    EXPECT_THROW(OpenAiServer::fromJson(Json::parse(R"({"baseUrl":5})")), platform::RecordError);
    // Unlike disableThinking, a maxCtx of the wrong type is an error and doesn't fall back to its
    // default.
    EXPECT_THROW(OpenAiServer::fromJson(Json::parse(R"({"baseUrl":"x","maxCtx":"big"})")),
                 platform::RecordError);
    // The record itself has to be an object; a list is refused in the same way as a wrong value.
    EXPECT_THROW(OpenAiServer::fromJson(Json::parse(R"(["x"])")), platform::RecordError);
}

TEST(CloudConfig, ReadsKnownProvidersOnly) {
    const auto config = CloudConfig::fromJson(
        Json::parse(R"({"model":"claude-haiku-4-5","provider":"anthropic","apiKey":"sk"})"));
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->provider, CloudProvider::anthropic);
    EXPECT_EQ(config->endpoint, "");
    EXPECT_EQ(platform::dumpJson(config->toJson()),
              R"({"provider":"anthropic","apiKey":"sk","endpoint":"","model":"claude-haiku-4-5"})");
    // An unknown provider, one in another letter case and a missing one all give nullopt and not
    // an exception.
    EXPECT_FALSE(CloudConfig::fromJson(Json::parse(R"({"provider":"mistral"})")).has_value());
    EXPECT_FALSE(CloudConfig::fromJson(Json::parse(R"({"provider":"OpenAI"})")).has_value());
    EXPECT_FALSE(CloudConfig::fromJson(Json::parse(R"({"apiKey":"k"})")).has_value());
}

TEST(CloudConfig, NonTextValueIsATypeError) {
    EXPECT_THROW(CloudConfig::fromJson(Json::parse(R"({"provider":"openai","apiKey":42})")),
                 platform::RecordError);
    // A provider that isn't text throws, whereas an unknown text only gives no config.
    EXPECT_THROW(CloudConfig::fromJson(Json::parse(R"({"provider":1})")), platform::RecordError);
    try {
        CloudConfig::fromJson(Json::parse(R"({"provider":"openai","apiKey":["sk-secret"]})"));
        // Reached when nothing was thrown; without it the test would pass and never look at the
        // message.
        FAIL();
    } catch (const platform::RecordError& error) {
        EXPECT_FALSE(error.message().contains("sk-secret")) << "the key never reaches an error text";
    }
}
