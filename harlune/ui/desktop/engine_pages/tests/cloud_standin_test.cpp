/*
 * Checks what a user reads after pressing the test in the cloud panel, with a local program
 * playing the providers. A case starts that program with its own switches, and the fixture's
 * options hook points the engine at its address before startState() runs. The panel is then filled
 * in as a user would fill it, runTest() is awaited, and the sentence, the models and the ok flag
 * are compared with the case. Short engine limits keep the cases where the program misbehaves from
 * lasting long.
 */
#include "harlune/ui/desktop/engine_pages/cloud_panel_model.h"

#include "harlune/ui/desktop/engine_pages/tests/setup_fixture.h"
#include "harlune_core/testing/ai_providers_process.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <chrono>

namespace harlune::desk {
namespace {

using platform::testing::runTask;
using testing::SetupTest;

// An empty list of models also means that ok() must be false, so a case has no separate field for
// success. The message is compared as a prefix, and an empty one leaves the wording open.
struct StandinCase {
    const char* name;
    // Added after the key and the models on the program's command line, for example "--fault" and
    // "429".
    QStringList switches;
    const char* provider;
    // The key typed (the stand-in knows "sk-right").
    const char* key;
    // The listed models when the test passes; empty when it is refused.
    QStringList models;
    // The start of the sentence shown.
    const char* message;
};

class CloudStandinTest : public SetupTest, public ::testing::WithParamInterface<StandinCase> {};

// The cloud panel's test against the providers' stand-in program: each provider's wire shape, its refusals
// and its faults, within short time-outs.
TEST_P(CloudStandinTest, TheProvidersAnswerBecomesTheSentence) {
    const StandinCase& c = GetParam();
    // The same five models are served whichever provider is asked, so the lists expected below
    // show what the panel keeps for each one.
    ai_standin::ProvidersProcess providers(
        QStringList{QStringLiteral("--key"), QStringLiteral("sk-right"), QStringLiteral("--models"),
                    QStringLiteral("gpt-4o,gpt-5-mini,claude-haiku-4-5,gemini-2.5-flash,my-deployment")} +
        c.switches);
    ASSERT_TRUE(providers.ready);
    const QString url = providers.url();
    // The address is captured by value because the hook is kept in the fixture and called later.
    // Three providers share one process; Azure gets the same address through the panel's endpoint
    // field instead.
    more = [url](AppStateOptions& o) {
        o.engine.cloudHosts.openAi = url;
        o.engine.cloudHosts.anthropic = url;
        o.engine.cloudHosts.gemini = url;
        o.engine.modelTimeouts.answer = std::chrono::milliseconds(1500);
        // This is 262,144 bytes, well under the 2,000,000 that the Huge case asks for.
        o.engine.modelTimeouts.maxStreamBytes = 256 * 1024;
    };
    startState();
    CloudPanelModel cloud;
    cloud.setModelObject(state.get());
    cloud.chooseProvider(QString::fromLatin1(c.provider));
    cloud.setApiKey(QString::fromLatin1(c.key));
    if (cloud.azure()) {
        cloud.setEndpoint(url);
        cloud.setDeployment(QStringLiteral("my-deployment"));
    }
    // The wait allows 10 seconds but the test must end in under 6. A run of 7 seconds therefore
    // fails the time check and still has its result compared below.
    const auto started = std::chrono::steady_clock::now();
    runTask(cloud.runTest(), std::chrono::seconds(10));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(6));
    // Every string starts with an empty prefix, so for Huge, Endless, Stall and Hang this line is
    // what proves that the user is told something.
    EXPECT_FALSE(cloud.message().isEmpty());
    EXPECT_TRUE(cloud.message().startsWith(QString::fromUtf8(c.message))) << cloud.message().toStdString();
    EXPECT_EQ(cloud.models(), c.models);
    EXPECT_EQ(cloud.ok(), !c.models.isEmpty());
    // The key must not appear in the sentence, whether the provider accepted it or not.
    EXPECT_FALSE(cloud.message().contains(QStringLiteral("sk-right")));
}

const QStringList kNone;

// The lists are compared in order. OpenAI is served gpt-4o before gpt-5-mini, yet gpt-5-mini must
// come first and the names of other families must be gone. A wrong key reads as "error 400" for
// Google, unlike the other three. OddTypes expects the normal OpenAI list, so that fault must not
// spoil the usable entries. The last argument turns the case's name into the test's name, so names
// must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Providers, CloudStandinTest,
    ::testing::Values(
        StandinCase{"OpenAiLists",
                    kNone,
                    "openai",
                    "sk-right",
                    {"gpt-5-mini", "gpt-4o"},
                    "Connected. Choose a model and press Use."},
        // Anthropic's list is all Claude: the account's every model is offered, the preferred one first.
        StandinCase{"AnthropicLists",
                    kNone,
                    "anthropic",
                    "sk-right",
                    {"claude-haiku-4-5", "gpt-4o", "gpt-5-mini", "gemini-2.5-flash", "my-deployment"},
                    "Connected. Choose a model and press Use."},
        StandinCase{"GeminiLists",
                    kNone,
                    "google",
                    "sk-right",
                    {"gemini-2.5-flash"},
                    "Connected. Choose a model and press Use."},
        StandinCase{"AzureAnswers",
                    kNone,
                    "azure",
                    "sk-right",
                    {"my-deployment"},
                    "Connected. Choose a model and press Use."},
        StandinCase{"OpenAiWrongKey", kNone, "openai", "sk-wrong", {}, "OpenAI: the key was rejected"},
        StandinCase{
            "AnthropicWrongKey", kNone, "anthropic", "sk-wrong", {}, "Anthropic: the key was rejected"},
        StandinCase{"GeminiWrongKey", kNone, "google", "sk-wrong", {}, "Google: error 400"},
        StandinCase{"AzureWrongKey", kNone, "azure", "sk-wrong", {}, "Azure: the key was rejected"},
        StandinCase{
            "Forbidden", {"--fault", "403"}, "anthropic", "sk-right", {}, "Anthropic: the key was rejected"},
        StandinCase{"NotFound",
                    {"--fault", "404"},
                    "google",
                    "sk-right",
                    {},
                    "Google: not found — check the endpoint or deployment name"},
        StandinCase{"RateLimited",
                    {"--fault", "429"},
                    "openai",
                    "sk-right",
                    {},
                    "OpenAI: rate limited or out of credit"},
        StandinCase{"ServerError", {"--fault", "500"}, "azure", "sk-right", {}, "Azure: error 500"},
        StandinCase{"Html",
                    {"--fault", "html"},
                    "openai",
                    "sk-right",
                    {},
                    "OpenAI sent a list of models in a form this version cannot read."},
        StandinCase{"NotAList",
                    {"--fault", "not-list"},
                    "anthropic",
                    "sk-right",
                    {},
                    "Anthropic sent a list of models in a form this version cannot read."},
        StandinCase{"OddTypes",
                    {"--fault", "odd-types"},
                    "openai",
                    "sk-right",
                    {"gpt-5-mini", "gpt-4o"},
                    "Connected. Choose a model and press Use."},
        StandinCase{"Huge", {"--fault", "huge", "--huge-bytes", "2000000"}, "google", "sk-right", {}, ""},
        StandinCase{"Endless", {"--fault", "endless"}, "openai", "sk-right", {}, ""},
        StandinCase{"Stall", {"--fault", "stall"}, "anthropic", "sk-right", {}, ""},
        StandinCase{"Hang", {"--fault", "hang"}, "openai", "sk-right", {}, ""}),
    [](const auto& each) { return std::string(each.param.name); });

} // namespace
} // namespace harlune::desk
