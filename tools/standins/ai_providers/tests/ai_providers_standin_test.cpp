#include "harlune_core/services/llm/cloud_llm.h"
#include "harlune_core/services/llm/open_ai_compat.h"
#include "harlune_core/testing/ai_providers_process.h"
#include "platform/http/http_client.h"
#include "platform/testing/refusal.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

namespace {

using harlune::CloudConfig;
using harlune::CloudError;
using harlune::CloudLlm;
using harlune::CloudProvider;
using platform::testing::refusalOf;
using platform::testing::runTask;

// The product's own clients against the stand-in: what they send must be what it answers.
class AiProvidersStandinTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(standin.ready) << "the stand-in did not answer";
        // Three of the providers take their host from this struct; config() also sets the endpoint
        // to the same address, whatever the provider.
        hosts.openAi = hosts.anthropic = hosts.gemini = standin.url();
    }
    CloudConfig config(CloudProvider provider, const QString& key) const {
        CloudConfig made;
        made.provider = provider;
        made.apiKey = key;
        made.endpoint = standin.url();
        made.model = QStringLiteral("gpt-4o-mini");
        return made;
    }
    // An error thrown inside the task comes out of runTask() here, which is what lets refusalOf()
    // catch it around a call of list().
    QStringList list(const CloudConfig& made) { return runTask(CloudLlm(http, hosts).listModels(made)); }
    harlune::OpenAiServer server(const QString& key = QStringLiteral("sk-good")) const {
        harlune::OpenAiServer made;
        made.baseUrl = standin.url();
        made.apiKey = key;
        made.model = QStringLiteral("gpt-4o-mini");
        return made;
    }

    // Members are destroyed in reverse order, so the process outlives the client that talks to it.
    // The three model names are picked to show each client's filter: one chat model, one Gemini
    // model and one embedding model.
    ai_standin::ProvidersProcess standin{{QStringLiteral("--key"), QStringLiteral("sk-good"),
                                          QStringLiteral("--models"),
                                          QStringLiteral("gpt-4o-mini,gemini-2.5-flash,text-embedding-3")}};
    platform::http::HttpClient http;
    harlune::CloudHosts hosts;
};

TEST_F(AiProvidersStandinTest, EachProviderListsWithTheRightKeyAndRefusesAWrongOne) {
    struct Case {
        CloudProvider provider;
        QStringList listed;
        QString refused;
    };
    const Case cases[] = {
        {CloudProvider::openai,
         {"gpt-4o-mini"},
         "OpenAI: the key was rejected (Incorrect API key provided.)"},
        {CloudProvider::anthropic,
         {"gpt-4o-mini", "gemini-2.5-flash", "text-embedding-3"},
         "Anthropic: the key was rejected (invalid x-api-key)"},
        {CloudProvider::google,
         {"gemini-2.5-flash"},
         "Google: error 400 (API key not valid. Please pass a valid API key.)"},
        {CloudProvider::azure,
         {"gpt-4o-mini"},
         "Azure: the key was rejected (Access denied due to invalid subscription key or wrong API endpoint. "
         "Make sure to provide a valid key for an active subscription and use a correct regional API "
         "endpoint for your resource.)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.provider));
        EXPECT_EQ(list(config(c.provider, QStringLiteral("sk-good"))), c.listed);
        EXPECT_EQ(refusalOf<CloudError>([&] { list(config(c.provider, QStringLiteral("sk-bad"))); }),
                  c.refused);
    }
    // Four providers times two listings, one with the good key and one with the bad, make 8. A
    // client that retried a refusal or fetched a second page would raise the count.
    EXPECT_EQ(standin.seen().size(), 8);
}

TEST_F(AiProvidersStandinTest, StatusSwitchesAnswerInTheProvidersErrorForm) {
    struct Case {
        const char* fault;
        QString sentence;
    };
    const Case cases[] = {
        {"401", "OpenAI: the key was rejected (Incorrect API key provided.)"},
        {"403", "OpenAI: the key was rejected (Your key is not allowed to use this resource.)"},
        {"404", "OpenAI: not found — check the endpoint or deployment name (The model or deployment does not "
                "exist.)"},
        {"429", "OpenAI: rate limited or out of credit (Rate limit reached. Try again later.)"},
        {"500", "OpenAI: error 500 (The server had an error while processing your request.)"},
    };
    // The key is the good one in every round, so even the 401 comes from the scripted fault and
    // not from the key check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // A refused script would leave the previous round's fault active and make the next check
        // misleading, so it ends the test.
        ASSERT_TRUE(standin.script(Json{{"fault", c.fault}}));
        EXPECT_EQ(refusalOf<CloudError>([&] { list(config(CloudProvider::openai, "sk-good")); }), c.sentence);
    }
    // A fault bound to another route leaves this one alone.
    ASSERT_TRUE(standin.script(Json{{"fault", "500@/v1/chat/completions"}}));
    // FaultSwitch::appliesTo() compares the whole path for equality, and a model listing asks for
    // another path than the chat route.
    EXPECT_EQ(list(config(CloudProvider::openai, "sk-good")), QStringList{"gpt-4o-mini"});
}

TEST_F(AiProvidersStandinTest, StreamsTheScriptedReplyInPiecesAndRecordsTheRequest) {
    // The reply is cut at each "|", so "O|K|!" arrives as three pieces whose joined text is "OK!".
    ASSERT_TRUE(standin.script(Json{{"reply", "O|K|!"}, {"clear", true}}));
    QStringList pieces;
    harlune::OpenAiCompat compat(http);
    harlune::OpenAiCompat::StreamOptions options;
    options.maxTokens = 16;
    const QString text = runTask(
        compat.stream(server(), {harlune::ChatMessage(QStringLiteral("user"), QStringLiteral("Say OK."))},
                      options, [&](const QString& piece) { pieces.append(piece); }));
    EXPECT_EQ(text, "OK!");
    EXPECT_EQ(pieces, (QStringList{"O", "K", "!"}));
    // Requests are kept oldest first, so the last one is the stream call. It has to be read before
    // the listings below add newer ones.
    const Json request = standin.requests().back();
    EXPECT_EQ(request["path"], "/v1/chat/completions");
    EXPECT_EQ(request["headers"]["authorization"], "Bearer sk-good");
    EXPECT_EQ(request["body"]["max_tokens"], 16);
    EXPECT_EQ(request["body"]["stream"], true);

    // This client drops the embedding model but keeps the Gemini one, while the OpenAI listing of
    // CloudLlm keeps only "gpt-4o-mini".
    EXPECT_EQ(runTask(compat.listModels(server())), (QStringList{"gpt-4o-mini", "gemini-2.5-flash"}));
    EXPECT_EQ(refusalOf<CloudError>([&] { runTask(compat.listModels(server("sk-bad"))); }),
              "The server refused the API key.");
}

TEST_F(AiProvidersStandinTest, ListFaultsGiveOddElementsOrNoList) {
    ASSERT_TRUE(standin.script(Json{{"fault", "odd-types"}}));
    harlune::OpenAiCompat compat(http);
    // Elements without a text id are read as what they hold or left out, never a crash.
    const QStringList odd = runTask(compat.listModels(server()));
    // Only the first two entries are fixed, because the odd elements that follow may add further
    // names.
    EXPECT_EQ(odd.mid(0, 2), (QStringList{"gpt-4o-mini", "gemini-2.5-flash"}));
    EXPECT_TRUE(odd.contains("a-bare-string"));
    ASSERT_TRUE(standin.script(Json{{"fault", "not-list"}}));
    // An object in place of the list has to end in an error; reading it as an empty list would
    // hide the broken answer.
    EXPECT_EQ(refusalOf<CloudError>([&] { runTask(compat.listModels(server())); }),
              "The server’s list of models has the wrong form.");
}

TEST_F(AiProvidersStandinTest, ScriptRefusesWrongMembersAndKeepsItsState) {
    // The "reply" member is valid, but one bad member refuses the whole change.
    EXPECT_FALSE(standin.script(Json{{"reply", "changed"}, {"fault", "no-such-fault"}}));
    EXPECT_FALSE(standin.script(Json{{"models", Json::array({1, 2})}}));
    EXPECT_FALSE(standin.script(Json{{"unknown", true}}));
    // The listing still works and shows the starting models, so neither the refused fault nor the
    // refused "models" took effect.
    EXPECT_EQ(runTask(harlune::OpenAiCompat(http).listModels(server())),
              (QStringList{"gpt-4o-mini", "gemini-2.5-flash"}));
}

} // namespace
