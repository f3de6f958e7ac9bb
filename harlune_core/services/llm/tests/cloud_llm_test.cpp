/*
 * Drives CloudLlm's model listing and chat streaming against a scripted HTTP peer, so the request
 * sent for each provider and the reading of its answer can be compared exactly. The fixture points
 * the OpenAI, Anthropic and Gemini hosts at the peer, while Azure reaches it through the endpoint
 * in its config. A test queues an answer with peer.then, runs the call to its end and then reads
 * the latest request from peer.seen(). Queued answers are used in order, so an answer has to be
 * queued before the call that needs it.
 */
#include "harlune_core/services/llm/cloud_llm.h"
#include "platform/async/timeout_error.h"
#include "platform/http/http_client.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/refusal.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

using platform::testing::refusalOf;
using platform::testing::runTask;

namespace harlune {
namespace {

using platform::testing::HttpPeer;

class CloudLlmTest : public ::testing::Test {
protected:
    // The members are constructed before this body runs, so the peer already has its address when
    // the three hosts take it.
    CloudLlmTest() { hosts.openAi = hosts.anthropic = hosts.gemini = peer.url(); }
    CloudConfig config(CloudProvider provider, const QString& model = "m") const {
        CloudConfig c;
        c.provider = provider;
        c.apiKey = "key-ABCDEFG";
        c.model = model;
        // The extra slashes must be dropped when an Azure address is built: the target expected
        // below starts with a single slash.
        c.endpoint = peer.url() + "//";
        return c;
    }
    // The temporary client lives until the end of the full expression, and runTask finishes the
    // task within it, so the task never outlives its client.
    QStringList list(const CloudConfig& c) { return runTask(CloudLlm(http, hosts).listModels(c)); }
    QString refusal(const CloudConfig& c) {
        return refusalOf<CloudError>([&] { list(c); });
    }
    QStringList chat(const CloudConfig& c, QList<ChatMessage> messages) {
        QStringList pieces;
        // The callback writes into a local list by reference, which holds because runTask returns
        // only after the stream has ended.
        std::function<void(const QString&)> onPiece = [&](const QString& piece) { pieces << piece; };
        runTask(CloudLlm(http, hosts).chat(c, std::move(messages), onPiece));
        return pieces;
    }

    HttpPeer peer;
    platform::http::HttpClient http;
    CloudHosts hosts;
};

TEST_F(CloudLlmTest, ListsEachProvidersChatModelsBestFirst) {
    // Of six models three remain: the realtime, moderation and image models are dropped.
    // gpt-5-mini arrives last but is listed first, so the order is a ranking and not the order of
    // arrival.
    peer.then(HttpPeer::json(
        Json{{"data", Json::array({Json{{"id", "gpt-4o"}}, Json{{"id", "gpt-4o-realtime-preview"}},
                                   Json{{"id", "o3-mini"}}, Json{{"id", "omni-moderation-latest"}},
                                   Json{{"id", "dall-e-3"}}, Json{{"id", "gpt-5-mini"}}})}}));
    EXPECT_EQ(list(config(CloudProvider::openai)), (QStringList{"gpt-5-mini", "gpt-4o", "o3-mini"}));
    EXPECT_EQ(peer.seen().back().target, "/v1/models");
    EXPECT_EQ(peer.seen().back().header("authorization"), "Bearer key-ABCDEFG");

    const Json generate = Json::array({"generateContent"});
    // embedding-001 names no generateContent method and is left out, and the "models/" prefix is
    // stripped from the rest. Flash is ranked ahead of pro although pro arrives first, and
    // flash-lite comes last.
    peer.then(HttpPeer::json(
        Json{{"models",
              Json::array(
                  {Json{{"name", "models/gemini-2.5-pro"}, {"supportedGenerationMethods", generate}},
                   Json{{"name", "models/gemini-2.5-flash"}, {"supportedGenerationMethods", generate}},
                   Json{{"name", "models/gemini-2.5-flash-lite"}, {"supportedGenerationMethods", generate}},
                   Json{{"name", "models/embedding-001"}}})}}));
    EXPECT_EQ(list(config(CloudProvider::google)),
              (QStringList{"gemini-2.5-flash", "gemini-2.5-pro", "gemini-2.5-flash-lite"}));
    EXPECT_EQ(peer.seen().back().target, "/v1beta/models?pageSize=200");
    EXPECT_EQ(peer.seen().back().header("x-goog-api-key"), "key-ABCDEFG");

    // Here the service's own order is kept: claude-b stays ahead of claude-a, so sorting by name
    // would break this.
    peer.then(
        HttpPeer::json(Json{{"data", Json::array({Json{{"id", "claude-b"}}, Json{{"id", "claude-a"}}})}}));
    EXPECT_EQ(list(config(CloudProvider::anthropic)), (QStringList{"claude-b", "claude-a"}));
    EXPECT_EQ(peer.seen().back().target, "/v1/models?limit=100");
    EXPECT_EQ(peer.seen().back().header("anthropic-version"), "2023-06-01");

    // For Azure the listing sends a very small chat request to the deployment instead. Any
    // readable success is enough, even with no choices, and the result is the deployment name with
    // its spaces trimmed.
    peer.then(HttpPeer::json(Json{{"choices", Json::array()}}));
    EXPECT_EQ(list(config(CloudProvider::azure, " dep ")), QStringList{"dep"});
    EXPECT_EQ(peer.seen().back().target, "/openai/deployments/dep/chat/completions?api-version=2024-10-21");
    EXPECT_EQ(peer.seen().back().body,
              R"({"messages":[{"role":"user","content":"Say OK."}],"max_completion_tokens":16})");
}

TEST_F(CloudLlmTest, RefusesBeforeSendingAndDescribesErrorAnswers) {
    CloudConfig blank = config(CloudProvider::openai);
    // A key made only of spaces counts as missing.
    blank.apiKey = "   ";
    EXPECT_EQ(refusal(blank), "Paste your API key first.");
    // The endpoint is set here, so the blank deployment name alone is enough for this refusal.
    CloudConfig azure = config(CloudProvider::azure, " ");
    EXPECT_EQ(refusal(azure), "Add the endpoint and the deployment name.");
    // Both refusals happen before any request goes out, which is why no answer was queued for
    // them.
    EXPECT_TRUE(peer.seen().empty());

    peer.then(HttpPeer::json(Json{{"error", Json{{"message", "Quota exceeded"}}}}, 429));
    EXPECT_EQ(refusal(config(CloudProvider::openai)),
              "OpenAI: rate limited or out of credit (Quota exceeded)");
    // A body that is not JSON adds nothing to the message, so the HTML does not reach the user.
    peer.then(HttpPeer::raw("<html>nope</html>", 404));
    EXPECT_EQ(refusal(config(CloudProvider::azure)),
              "Azure: not found — check the endpoint or deployment name");
    // An error given as a bare string is not quoted either; only the status remains.
    peer.then(HttpPeer::json(Json{{"error", "plain"}}, 500));
    EXPECT_EQ(refusal(config(CloudProvider::google)), "Google: error 500");
    // An error object without a message is written out as JSON, and the key inside it is replaced
    // by [key].
    peer.then(HttpPeer::json(Json{{"error", Json{{"type", "auth"}, {"key", "key-ABCDEFG"}}}}, 401));
    EXPECT_EQ(refusal(config(CloudProvider::anthropic)),
              R"(Anthropic: the key was rejected ({"type":"auth","key":"[key]"}))");
    // The 150 ms answer limit has to end the call well before the peer's 2 s delay is over.
    ModelTimeouts quick;
    quick.answer = std::chrono::milliseconds(150);
    peer.then(HttpPeer::slow(std::chrono::seconds(2), HttpPeer::json(Json{{"data", Json::array()}})));
    EXPECT_FALSE(refusalOf<platform::TimeoutError>([&] {
                     runTask(CloudLlm(http, hosts, quick).listModels(config(CloudProvider::openai)),
                             std::chrono::milliseconds(1500));
                 }).isEmpty());
    // Status 200 with readable JSON but no data list is refused, not taken for an empty list of
    // models.
    peer.then(HttpPeer::json(Json{{"nothing", 1}}));
    EXPECT_EQ(refusalOf<platform::UserError>([&] { list(config(CloudProvider::openai)); }),
              "OpenAI sent a list of models in a form this version cannot read.");
}

TEST_F(CloudLlmTest, ChatsWithEachProvidersStream) {
    // The two system messages stand on either side of the user message to show that they are
    // gathered into one, and the two pictures start differently so that each gets its own media
    // type.
    const QList<ChatMessage> messages = {ChatMessage("system", "a"),
                                         ChatMessage("user", "look", {"/9j/x", "UklGy"}),
                                         ChatMessage("system", "b")};
    peer.then(
        HttpPeer::events({Json{{"choices", Json::array({Json{{"delta", Json{{"content", "Hi"}}}}})}}}, true));
    EXPECT_EQ(chat(config(CloudProvider::openai), messages), QStringList{"Hi"});
    // The system texts are joined by a blank line and moved to the front. A message with pictures
    // becomes a list of parts, with the text before the pictures.
    EXPECT_EQ(
        peer.seen().back().body,
        R"({"model":"m","stream":true,"messages":[{"role":"system","content":"a\n\nb"},{"role":"user","content":)"
        R"([{"type":"text","text":"look"},{"type":"image_url","image_url":{"url":"data:image/jpeg;base64,/9j/x"}},)"
        R"({"type":"image_url","image_url":{"url":"data:image/webp;base64,UklGy"}}]}]})");

    // The ping is skipped, while the error event ends the stream with a refusal even though the
    // HTTP status was a success.
    peer.then(HttpPeer::pieces(
        {"event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"delta\":{\"type\":"
         "\"text_delta\",\"text\":\"Yo\"}}\n\n",
         "data: {\"type\":\"ping\"}\n\ndata: "
         "{\"type\":\"error\",\"error\":{\"message\":\"Overloaded\"}}\n\n"}));
    QStringList pieces;
    std::function<void(const QString&)> onPiece = [&](const QString& piece) { pieces << piece; };
    EXPECT_EQ(refusalOf<CloudError>([&] {
                  runTask(CloudLlm(http, hosts)
                              .chat(config(CloudProvider::anthropic, "claude-fable-1"), messages, onPiece));
              }),
              "Anthropic: Overloaded");
    // Text that came before the error has already been handed over, so a caller can hold a partial
    // reply when the call throws.
    EXPECT_EQ(pieces, QStringList{"Yo"});
    // Anthropic takes the system text as a field of its own, and here the pictures go before the
    // text, the reverse of the OpenAI body.
    EXPECT_EQ(
        peer.seen().back().body,
        R"({"model":"claude-fable-1","max_tokens":4096,"stream":true,"output_config":{"effort":"low"},"system":)"
        R"("a\n\nb","messages":[{"role":"user","content":[{"type":"image","source":{"type":"base64","media_type":)"
        R"("image/jpeg","data":"/9j/x"}},{"type":"image","source":{"type":"base64","media_type":"image/webp",)"
        R"("data":"UklGy"}},{"type":"text","text":"look"}]}]})");

    // The text parts of one event are joined into one piece, "A" and "B" giving "AB", and the part
    // without text is skipped. The [DONE] line does not stop the reading, since "C" after it still
    // arrives.
    peer.then(HttpPeer::pieces(
        {"data: "
         "{\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"A\"},{\"x\":1},{\"text\":\"B\"}]}}]}\n\n",
         "data: [DONE]\n\ndata: {\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"C\"}]}}]}\n\n"}));
    EXPECT_EQ(chat(config(CloudProvider::google, "gemini-x"),
                   {ChatMessage("user", "q"), ChatMessage("assistant", "r")}),
              (QStringList{"AB", "C"}));
    EXPECT_EQ(peer.seen().back().target, "/v1beta/models/gemini-x:streamGenerateContent?alt=sse");
    // The assistant role is sent to Gemini as "model".
    EXPECT_EQ(
        peer.seen().back().body,
        R"({"contents":[{"role":"user","parts":[{"text":"q"}]},{"role":"model","parts":[{"text":"r"}]}]})");

    // Status 403 is worded as a rejected key, just as 401 is in the listing test.
    peer.then(HttpPeer::json(Json{{"error", Json{{"message", "bad"}}}}, 403));
    EXPECT_EQ(refusalOf<CloudError>([&] { chat(config(CloudProvider::azure), messages); }),
              "Azure OpenAI: the key was rejected (bad)");
    // The address already names the deployment, so the body carries no model even though the
    // config has one.
    EXPECT_FALSE(peer.seen().back().body.contains("\"model\""));
}

} // namespace
} // namespace harlune
