/*
 * Exercises compatLoop, which streams answers from an OpenAI-style server, runs the tool calls it
 * pieces together and continues until it has a reply. The helpers build single stream chunks, and
 * a test queues one event stream for each request it expects. After the run it compares the reply,
 * the text shown on the way, the executed calls and the requests, which are counted from zero.
 * Several tests cover the extra messages the loop adds by itself when a call is cut off, an error
 * repeats, the model falls silent or the rounds run out.
 */
#include "harlune_core/services/llm/cloud_error.h"
#include "harlune_core/services/llm/tests/provider_fixture.h"
#include "platform/testing/refusal.h"
#include "platform/testing/run_task.h"

using namespace std::chrono_literals;
using platform::testing::runTask;

namespace harlune::testing {
namespace {

// With no finish given the finish_reason key is left out altogether, as in a chunk from the middle
// of a stream.
Json delta(const Json& value, const Json& finish = Json()) {
    Json choice = {{"delta", value}};
    if (!finish.is_null())
        choice["finish_reason"] = finish;
    return Json{{"choices", Json::array({choice})}};
}

// The index tells which call a chunk belongs to, so a later chunk with the same index continues
// that call's arguments.
Json callChunk(const std::string& id, const std::string& name, const std::string& args, int index = 0) {
    return delta(
        Json{{"tool_calls",
              Json::array({Json{
                  {"index", index}, {"id", id}, {"function", Json{{"name", name}, {"arguments", args}}}}})}});
}

class CompatLoopTest : public ProviderLoopTest {
protected:
    OpenAiServer server() const {
        OpenAiServer s;
        s.baseUrl = peer.url();
        s.model = "local-model";
        return s;
    }
    QString run(ProviderLoopContext c) { return runTask(compatLoop(std::move(c), server(), settings)); }
};

TEST_F(CompatLoopTest, PlainAnswerStreamsItsVisibleText) {
    offered = {tool("list_orders")};
    peer.then(
        HttpPeer::events({delta(Json{{"content", "<think>hm</think>"}}), delta(Json{{"content", "Hello"}}),
                          delta(Json{{"content", " there"}}, "stop")}));
    EXPECT_EQ(run(context()), "Hello there");
    // Each entry is the whole visible text so far, not the new piece. The first chunk holds only
    // hidden thinking, so it shows as an empty text.
    EXPECT_EQ(shown, (std::vector<QString>{"", "Hello", "Hello there"}));
    ASSERT_EQ(peer.seen().size(), 1u);
    EXPECT_EQ(
        platform::dumpJson(body(0)),
        R"({"model":"local-model","messages":[{"role":"user","content":"hi"}],"tools":[{"type":"function",)"
        R"j("function":{"name":"list_orders","description":"Does list_orders (from Shop)","parameters":{"type":)j"
        R"("object"}}}],"stream":true,"max_tokens":321,"temperature":0.4})");
}

TEST_F(CompatLoopTest, ToolCallsSplitOverChunksAreRunAndAnswered) {
    offered = {tool("find")};
    // The arguments arrive in two halves, {"q": and "tea"}, and are joined through index 0. The
    // call at index 1 never gets a name, so it is neither run nor sent back.
    peer.then(HttpPeer::events(
        {delta(Json{{"content", "Let me look"}}), callChunk("c1", "find", "{\"q\":"),
         delta(Json{{"tool_calls",
                     Json::array({Json{{"index", 0}, {"function", Json{{"arguments", "\"tea\"}"}}}}})}},
               "tool_calls"),
         delta(Json{{"tool_calls", Json::array({Json{{"index", 1}, {"id", "nameless"}}})}})}));
    peer.then(HttpPeer::events({delta(Json{{"content", "Found tea."}})}));
    EXPECT_EQ(run(context()), "Found tea.");
    EXPECT_EQ(executed, (std::vector<QString>{R"(find {"q":"tea"})"}));
    // Text shown before the call is withdrawn once the call arrives.
    EXPECT_EQ(shown, (std::vector<QString>{"Let me look", "", "Found tea."}));
    // The text withdrawn from the display still goes back to the model as the content of its own
    // turn.
    EXPECT_EQ(
        sent(1, "messages"),
        R"([{"role":"user","content":"hi"},{"role":"assistant","content":"Let me look","tool_calls":[{"id":"c1",)"
        R"("type":"function","function":{"name":"find","arguments":"{\"q\":\"tea\"}"}}]},)"
        R"({"role":"tool","tool_call_id":"c1","content":"result of find"}])");
}

TEST_F(CompatLoopTest, CallsCutOffAtTheTokenLimitAreAskedForAgainTwice) {
    offered = {tool("save")};
    // Three answers stop in the middle of a string with finish reason "length". The first two lead
    // to a new request, and the third is run as it is.
    for (int i = 0; i < 3; ++i)
        peer.then(HttpPeer::events(
            {callChunk("s", "save", "{\"note\":\"very lo"), delta(Json::object(), "length")}));
    peer.then(HttpPeer::events({delta(Json{{"content", "Saved."}})}));
    EXPECT_EQ(run(context()), "Saved.");
    const std::string cutOff =
        "Your call to save was cut off. Call it again now with short, plain values — only the "
        "fields you know, no long text.";
    EXPECT_EQ(body(1)["messages"].back()["content"], cutOff);
    // The messages are "hi" and two notes about the cut-off call; the broken calls themselves are
    // not sent back.
    EXPECT_EQ(body(2)["messages"].size(), 3u);
    // The third time the call runs with what could be read: nothing.
    EXPECT_EQ(executed, (std::vector<QString>{"save {}"}));
    // Index 3, after "hi" and the two notes, is the assistant turn of the third call, which had no
    // text and so has null content.
    EXPECT_EQ(body(3)["messages"][3]["content"], Json());
}

TEST_F(CompatLoopTest, TheSameErrorTwiceEndsWithAnAnswerWithoutTools) {
    offered = {tool("book", false)};
    // The second error differs only in the whitespace around it and must still count as the same
    // answer.
    outcomes = {ToolOutcome{"Missing date.", true}, ToolOutcome{" Missing date.\n", true}};
    peer.then(HttpPeer::events({callChunk("1", "book", "{}")}));
    peer.then(HttpPeer::events({callChunk("2", "book", "{}")}));
    peer.then(HttpPeer::events({delta(Json{{"content", "Which date?"}})}));
    EXPECT_EQ(run(context()), "Which date?");
    ASSERT_EQ(peer.seen().size(), 3u);
    // Without the tools key the model is offered nothing to call, so the request matches the
    // instruction added at its end.
    EXPECT_FALSE(body(2).contains("tools"));
    EXPECT_EQ(body(2)["messages"].back()["content"],
              "That tool gave the same answer again, so don't call any tool now. Reply to me in one or "
              "two sentences, "
              "doing what its answer said (for example, ask me what it needs).");
}

TEST_F(CompatLoopTest, SilenceAfterToolsAsksForAShortReply) {
    offered = {tool("find")};
    peer.then(HttpPeer::events({callChunk("1", "find", "{}")}));
    // A stream with no events has neither text nor calls. After a tool result that leads to one
    // more request, while at the start of a turn it is accepted as an empty reply.
    peer.then(HttpPeer::events({}));
    peer.then(HttpPeer::events({delta(Json{{"content", "Done."}})}));
    EXPECT_EQ(run(context()), "Done.");
    EXPECT_EQ(body(2)["messages"].back()["content"],
              "Reply to me now in one or two sentences, from the tool answers above.");
    // An empty first answer is just the empty reply.
    peer.then(HttpPeer::events({}));
    EXPECT_EQ(run(context()), "");
}

TEST_F(CompatLoopTest, NudgesContinueTheConversation) {
    // Each nudge is added as a user message after a text answer, so two nudges make three
    // requests, and only the last answer is returned.
    nudges = {"Finish the plan.", "Really."};
    peer.then(HttpPeer::events({delta(Json{{"content", "one"}})}));
    peer.then(HttpPeer::events({delta(Json{{"content", "two"}})}));
    peer.then(HttpPeer::events({delta(Json{{"content", "three"}})}));
    EXPECT_EQ(run(context()), "three");
    EXPECT_EQ(
        sent(2, "messages"),
        R"([{"role":"user","content":"hi"},{"role":"assistant","content":"one"},{"role":"user","content":)"
        R"("Finish the plan."},{"role":"assistant","content":"two"},{"role":"user","content":"Really."}])");
}

TEST_F(CompatLoopTest, TwelveRoundsOfToolsEndWithoutTools) {
    offered = {tool("find")};
    // The tool gives the same result in all twelve rounds, but it is not an error, so the rule for
    // repeated errors does not end the turn early.
    for (int i = 0; i < 12; ++i)
        peer.then(HttpPeer::events({callChunk("c" + std::to_string(i), "find", "{}")}));
    peer.then(HttpPeer::events({delta(Json{{"content", "Best I can do."}})}));
    EXPECT_EQ(run(context()), "Best I can do.");
    // Twelve rounds with tools and one closing request without them.
    ASSERT_EQ(peer.seen().size(), 13u);
    EXPECT_FALSE(body(12).contains("tools"));
    EXPECT_EQ(body(12)["messages"].back()["content"],
              "Stop using tools now. Give the best answer you can from the results above, and say "
              "briefly what you "
              "could not find.");
}

TEST_F(CompatLoopTest, ContextOverflowIsSaidPlainly) {
    // The service's wording is recognised as an overflow and replaced by the fixed text.
    peer.then(HttpPeer::json(
        Json{{"error", Json{{"message", "This model's maximum context length is 4096"}}}}, 400));
    EXPECT_EQ(platform::testing::refusalOf<CloudError>([&] { run(context()); }), kContextTooLong);
    // Also a 400 that speaks of a limit, but not about the context, so the service's own message
    // must come through unchanged.
    peer.then(HttpPeer::json(Json{{"error", Json{{"message", "tool choice exceeds the limit"}}}}, 400));
    EXPECT_EQ(platform::testing::refusalOf<CloudError>([&] { run(context()); }),
              "tool choice exceeds the limit");
}

} // namespace
} // namespace harlune::testing
