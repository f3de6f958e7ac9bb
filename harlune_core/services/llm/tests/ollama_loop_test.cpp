/*
 * Drives ollamaLoop() against a scripted HTTP peer and checks both directions: the JSON requests
 * that go out, and the text, tool runs or errors that come back. Each test queues answers with
 * peer.then(), calls run() and compares; one answer is used per request, in the order queued.
 * Requests are numbered across all runs of a test, so body(1) may belong to its second run.
 */
#include "harlune_core/services/llm/cloud_error.h"
#include "harlune_core/services/llm/tests/provider_fixture.h"
#include "platform/testing/refusal.h"
#include "platform/testing/run_task.h"

using namespace std::chrono_literals;
using platform::testing::refusalOf;
using platform::testing::runTask;

namespace harlune::testing {
namespace {

// Builds one line of newline-delimited JSON. Several tests leave `done` false throughout, so the
// end of the body must be enough to finish an answer.
QByteArray line(const Json& message, bool done = false) {
    Json object = {{"model", "q"}, {"message", message}, {"done", done}};
    return QByteArray::fromStdString(platform::dumpJson(object)) + "\n";
}

HttpPeer::Script lines(std::vector<QByteArray> parts) {
    return HttpPeer::pieces(std::move(parts), 0ms, "application/x-ndjson");
}

class OllamaLoopTest : public ProviderLoopTest {
protected:
    LocalTarget target(int context = 32768, bool noThink = false) const {
        LocalTarget t;
        t.model = "qwen3:8b";
        // The extra slash checks that paths are joined without doubling it: the first test expects
        // the target to be exactly /api/chat.
        t.baseUrl = peer.url() + "/";
        t.noThink = noThink;
        t.contextSize = context;
        return t;
    }
    QString run(ProviderLoopContext c, LocalTarget t) {
        return runTask(ollamaLoop(std::move(c), t, settings));
    }
};

TEST_F(OllamaLoopTest, StreamsLinesRunsToolsAndNamesTheirResults) {
    offered = {tool("menu")};
    const Json call = {{"function", Json{{"name", "menu"}, {"arguments", Json{{"dish", "soup"}}}}}};
    // The blank line must be skipped. Text also goes on after the tool call: " me" reaches the
    // message sent back ("Let me") but is not among the texts shown.
    peer.then(lines({line(Json{{"role", "assistant"}, {"content", "Let"}}),
                     line(Json{{"role", "assistant"}, {"content", ""}, {"tool_calls", Json::array({call})}}),
                     "   \n", line(Json{{"role", "assistant"}, {"content", " me"}}, true)}));
    peer.then(lines({line(Json{{"content", "<think>x</think>"}}), line(Json{{"content", " Soup is "}}),
                     line(Json{{"content", "£4."}}, true)}));
    ProviderLoopContext c = context({ChatMessage("system", "s"), ChatMessage("user", "soup?", {"iVBO"})});
    EXPECT_EQ(run(c, target(32768, true)), "Soup is £4.");
    EXPECT_EQ(executed, (std::vector<QString>{R"(menu {"dish":"soup"})"}));
    // Entries hold the visible text so far, not the new piece: "Soup is" grows into "Soup is £4.".
    // The space after "is" is held back until more text follows, and the think block shows
    // nothing.
    EXPECT_EQ(shown, (std::vector<QString>{"Let", "", "", "Soup is", "Soup is £4."}));
    EXPECT_EQ(peer.seen()[0].target, "/api/chat");
    // Comparing the dumped text pins the order of the keys as well as their values. The target
    // allows a context of 32768, yet this short conversation asks for only 16384.
    EXPECT_EQ(
        platform::dumpJson(body(0)),
        R"({"model":"qwen3:8b","messages":[{"role":"system","content":"s"},{"role":"user","content":"soup?",)"
        R"("images":["iVBO"]}],"tools":[{"type":"function","function":{"name":"menu","description":)"
        R"j("Does menu (from Shop)","parameters":{"type":"object"}}}],"stream":true,"keep_alive":-1,"think":false,)j"
        R"("options":{"num_ctx":16384,"temperature":0.4,"num_predict":321}})");
    EXPECT_EQ(
        platform::dumpJson(body(1)["messages"][2]),
        R"({"role":"assistant","content":"Let me","tool_calls":[{"function":{"name":"menu","arguments":{"dish":"soup"}}}]})");
    // The call carries no id, so its result is tied to it by tool_name.
    EXPECT_EQ(platform::dumpJson(body(1)["messages"][3]),
              R"({"role":"tool","content":"result of menu","tool_name":"menu"})");
}

TEST_F(OllamaLoopTest, ContextGrowsWithTheConversation) {
    peer.then(lines({line(Json{{"content", "a"}})}));
    // The long message raises the request to 32768, where the short conversation above got 16384
    // under the same limit. In the second run the same text meets a limit of 8192, and the limit
    // wins.
    run(context({ChatMessage("user", QString(43011, 'x'))}), target(32768));
    EXPECT_EQ(body(0)["options"]["num_ctx"], 32768);
    peer.then(lines({line(Json{{"content", "a"}})}));
    run(context({ChatMessage("user", QString(43011, 'x'))}), target(8192));
    EXPECT_EQ(body(1)["options"]["num_ctx"], 8192);
    // With noThink unset and no tools offered, the keys are left out, not sent as false or as an
    // empty list.
    EXPECT_FALSE(body(1).contains("think"));
    EXPECT_FALSE(body(1).contains("tools"));
}

TEST_F(OllamaLoopTest, RejectedToolArgumentsAreRetriedTwice) {
    const Json error = {
        {"error", "error parsing tool call: invalid tool call arguments for \"save_note\": eof"}};
    for (int i = 0; i < 2; ++i)
        peer.then(HttpPeer::json(error, 500));
    peer.then(lines({line(Json{{"content", "Saved"}})}));
    EXPECT_EQ(run(context(), target()), "Saved");
    // Two refusals and one good answer make three requests, so body(2) is the last try. The tool's
    // name in this message comes from the error text.
    EXPECT_EQ(body(2)["messages"].back()["content"], "Your call to save_note was cut off. Call it again now "
                                                     "with short, plain values — only the fields you "
                                                     "know, no long text.");
    // A new run gets its own tries. These three refusals use up the first request and both
    // retries, so the third error reaches the caller.
    for (int i = 0; i < 3; ++i)
        peer.then(HttpPeer::json(error, 500));
    EXPECT_EQ(refusalOf<CloudError>([&] { run(context(), target()); }),
              "Model error 500: error parsing tool call: invalid tool call arguments for \"save_note\": eof");
}

TEST_F(OllamaLoopTest, ErrorsAreModelErrors) {
    // The error follows good text in an answer that began with status 200; the run must fail and
    // not return "a".
    peer.then(lines({line(Json{{"content", "a"}}), "{\"error\":\"model crashed\"}\n"}));
    EXPECT_EQ(refusalOf<CloudError>([&] { run(context(), target()); }), "Model error: model crashed");
    peer.then(HttpPeer::json(Json{{"error", "model \"qwen3:8b\" not found, try pulling it first"}}, 404));
    EXPECT_EQ(refusalOf<CloudError>([&] { run(context(), target()); }),
              "Model error 404: model \"qwen3:8b\" not found, try pulling it first");
    // The page is 406 characters long, of which the message keeps 300.
    peer.then(HttpPeer::raw("<html>" + QByteArray(400, 'x'), 502, "text/html"));
    EXPECT_EQ(refusalOf<CloudError>([&] { run(context(), target()); }).size(),
              QString("Model error 502: ").size() + 300);
    peer.then(HttpPeer::json(Json{{"error", "the input length exceeds the context length"}}, 500));
    EXPECT_EQ(refusalOf<CloudError>([&] { run(context(), target()); }), kContextTooLong);
    peer.then(lines({"garbage\n"}));
    EXPECT_EQ(refusalOf<platform::UserError>([&] { run(context(), target()); }),
              "Ollama sent an answer line that is not a JSON object.");
    peer.then(HttpPeer::breakOff(line(Json{{"content", "a"}})));
    EXPECT_TRUE(
        refusalOf<platform::UserError>([&] { run(context(), target()); }).contains("middle of the answer"));
}

TEST_F(OllamaLoopTest, UnfinishedReasoningStaysAndTwelveRoundsEndWithoutTools) {
    // A think block that never closes is given back as it came, so the user does not end up with
    // an empty answer.
    peer.then(lines({line(Json{{"content", "<think>still"}})}));
    EXPECT_EQ(run(context(), target()), "<think>still");
    offered = {tool("menu")};
    // The arguments are a JSON string here and an object in the first test; the loop takes both
    // forms.
    const Json call = {{"function", Json{{"name", "menu"}, {"arguments", "{}"}}}};
    for (int i = 0; i < 12; ++i)
        peer.then(lines({line(Json{{"content", ""}, {"tool_calls", Json::array({call})}})}));
    peer.then(lines({line(Json{{"content", "Best effort."}})}));
    EXPECT_EQ(run(context(), target(8192)), "Best effort.");
    // One request from the run above, twelve tool rounds and the closing one make 14, so this
    // reads body(13).
    const Json closing = body(peer.seen().size() - 1);
    EXPECT_FALSE(closing.contains("tools"));
    EXPECT_EQ(closing["options"]["num_ctx"], 8192);
    EXPECT_EQ(closing["messages"].back()["content"], kStopUsingTools.toStdString());
}

} // namespace
} // namespace harlune::testing
