/*
 * Runs ToolLoop with the standard provider loops over real HTTP, with a peer in the model's place
 * and the tool calls answered by test functions. run and runWith build the same two-message
 * conversation; they differ in who answers the tool calls. The tests follow a streamed reply
 * through its tool calls to the next request, a cancellation from inside a tool, and warm-up
 * requests. Replies are queued in the order the loop will ask for them, so the number of requests
 * seen tells how far a turn got.
 */
#include "harlune_core/services/llm/cancelled.h"
#include "harlune_core/services/llm/provider_loops.h"
#include "harlune_core/services/llm/tool_loop.h"
#include "platform/http/http_client.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

namespace harlune::testing {

using platform::testing::HttpPeer;
namespace {

QCoro::Task<bool> allow(ToolBindingPtr, Json) {
    co_return true;
}

// Logs the name and arguments of each call that leaves the loop, then gives a fixed order list.
// The id "o-1" is what a test looks for in the next model request.
QCoro::Task<ToolOutcome> answerFromShop(ToolBindingPtr binding, Json args,
                                        std::shared_ptr<QStringList> calls) {
    *calls << binding->fnName + QStringLiteral(" ") + platform::dumpJsonQ(args);
    co_return ToolOutcome{QStringLiteral(R"([{"id": "o-1", "total": 1250}])"), false};
}

// Wraps a piece of a reply as one streamed chunk. finish_reason is null until a chunk names one,
// as in "tool_calls" for a reply that wants tools run or "stop" for a finished answer.
Json delta(const Json& value, const char* finish = nullptr) {
    Json choice = Json::object();
    choice["index"] = 0;
    choice["delta"] = value;
    choice["finish_reason"] = finish ? Json(finish) : Json();
    return Json{{"choices", Json::array({choice})}};
}

class ToolLoopOverHttp : public ::testing::Test {
protected:
    ToolLoopOverHttp()
        : loop(client, standardProviderLoops(), clock) {}

    QString run(ModelTarget target, ToolBindings tools, ToolRunOptions options = {}) {
        // The callback holds its own share of the list and does not need the fixture pointer.
        auto sink = calls;
        ToolLoop::Call call = [sink](ToolBindingPtr binding, Json args) {
            return answerFromShop(std::move(binding), std::move(args), sink);
        };
        return runWith(std::move(call), std::move(target), std::move(tools), std::move(options));
    }

    // Takes the tool function from the test, for tools that do more than give a fixed answer. The
    // limit of 20 seconds keeps a turn that hangs from blocking the whole run.
    QString runWith(ToolLoop::Call call, ModelTarget target, ToolBindings tools,
                    ToolRunOptions options = {}) {
        std::vector<ChatMessage> messages;
        messages.emplace_back(QStringLiteral("system"), QStringLiteral("You help the shop."));
        messages.emplace_back(QStringLiteral("user"),
                              QStringLiteral("What is 2 times 3, and list the orders"));
        ToolLoop::Approve approve = allow;
        return platform::testing::runTask(loop.run(std::move(approve), std::move(messages), std::move(call),
                                                   std::move(target), std::move(tools), std::move(options)),
                                          std::chrono::seconds(20));
    }

    OpenAiTarget compatTarget() const {
        OpenAiTarget target;
        target.server.baseUrl = peer.url();
        target.server.model = "local-model";
        target.server.maxCtx = 8192;
        return target;
    }

    // A fixed time, so that the system prompt's "Today is Tuesday" can be checked.
    platform::ManualClock clock{1'781'611'200'000};
    HttpPeer peer;
    platform::http::HttpClient client;
    ToolLoop loop;
    std::shared_ptr<QStringList> calls = std::make_shared<QStringList>();
};

TEST_F(ToolLoopOverHttp, ToolCallsOfAStreamedReplyRunAndTheirResultsGoBack) {
    // The first call's arguments arrive in two chunks joined by index 0; the second chunk has
    // neither id nor name. {"expression": and "2*3"} are each broken JSON and parse just when put
    // together. The call with index 1 must be kept apart from them.
    Json firstCall = Json::parse(R"({"tool_calls": [{"index": 0, "id": "c1", "type": "function",
        "function": {"name": "calculate", "arguments": "{\"expression\": "}}]})");
    Json firstRest = Json::parse(R"({"tool_calls": [{"index": 0, "function": {"arguments": "\"2*3\"}"}}]})");
    Json secondCall = Json::parse(R"({"tool_calls": [{"index": 1, "id": "c2", "type": "function",
        "function": {"name": "list_orders", "arguments": "{}"}}]})");
    peer.then(HttpPeer::events({delta(firstCall), delta(firstRest), delta(secondCall, "tool_calls")}));
    peer.then(HttpPeer::events({delta(Json{{"content", "2 × 3 = 6; one order."}}, "stop")}));
    const ToolBindingPtr orders = makeBinding(
        3, "Shop", McpTool::make("list_orders", "Lists orders", Json::object(), true, false), "list_orders");
    EXPECT_EQ(run(compatTarget(), {orders}), "2 × 3 = 6; one order.");
    // calculate is missing here although the model called it: the loop answers its built-in tool
    // itself, and the shop's function sees list_orders alone.
    EXPECT_EQ(*calls, QStringList({"list_orders {}"}));
    ASSERT_EQ(peer.seen().size(), 2u);
    const Json first = peer.seen()[0].json();
    EXPECT_TRUE(platform::stringOf(first["messages"][0]["content"])
                    .startsWith("You help the shop.\n\nToday is Tuesday"));
    Json declared = Json::array();
    for (const Json& tool : first["tools"])
        declared.push_back(tool["function"]["name"]);
    EXPECT_EQ(declared, Json::parse(R"(["calculate", "list_orders"])"));
    // The follow-up request must carry both results, the built-in one as "2*3 = 6" and the shop's
    // with its order id.
    const std::string second = peer.seen()[1].json()["messages"].dump();
    EXPECT_NE(second.find("2*3 = 6"), std::string::npos) << second;
    EXPECT_NE(second.find("o-1"), std::string::npos) << second;
}

// The client is a plain pointer and has to outlive the task, while the url is copied into it. The
// QPointer turns null if the cancel source is destroyed first.
QCoro::Task<ToolOutcome> askShop(platform::http::HttpClient* client, QString url,
                                 QPointer<platform::CancelSource> cancel) {
    platform::http::ClientRequest request;
    request.url = QUrl(url + QStringLiteral("/orders"));
    request.cancel = cancel;
    const platform::http::ClientResponse response = co_await client->send(std::move(request));
    co_return ToolOutcome{QString::fromUtf8(response.body), false};
}

// A tool whose own HTTP request is cancelled while the shop is still answering ends the turn as cancelled:
// the failure is neither reported as the tool's nor shown to the model.
TEST_F(ToolLoopOverHttp, ATurnEndsCancelledWhenItsToolsRequestIsCancelled) {
    Json toolCall = Json::parse(R"({"tool_calls": [{"index": 0, "id": "c1", "type": "function",
        "function": {"name": "list_orders", "arguments": "{}"}}]})");
    peer.then(HttpPeer::events({delta(toolCall, "tool_calls")}));
    // Must stay unused. It is queued so that a loop which wrongly passed the failure to the model
    // would get an answer and fail the checks below, not wait for one.
    peer.then(HttpPeer::events({delta(Json{{"content", "The shop could not be reached."}}, "stop")}));
    platform::CancelSource cancel;
    HttpPeer shop;
    // The shop holds the request; the turn is cancelled once the request has reached it.
    shop.then(shop.hold());
    // Cancelling on the peer's own signal, not after a delay, makes sure the request is already in
    // flight when it is cancelled.
    QObject::connect(&shop, &HttpPeer::requestSeen, &cancel, &platform::CancelSource::cancel);
    platform::http::HttpClient* http = &client;
    const QString shopUrl = shop.url();
    QPointer<platform::CancelSource> source(&cancel);
    ToolLoop::Call call = [http, shopUrl, source](ToolBindingPtr, Json) {
        return askShop(http, shopUrl, source);
    };
    auto events = std::make_shared<std::vector<ToolEvent>>();
    ToolRunOptions options;
    options.builtins = false;
    options.onEvent = [events](const ToolEvent& event) { events->push_back(event); };
    const ToolBindingPtr orders = makeBinding(
        3, "Shop", McpTool::make("list_orders", "Lists orders", Json::object(), true, false), "list_orders");

    // The exception alone would not show where the turn stopped. One shop request proves that the
    // tool ran, one model request that its failure was not sent on, and the empty event list that
    // it was not reported.
    EXPECT_THROW(runWith(std::move(call), compatTarget(), {orders}, std::move(options)), Cancelled);
    EXPECT_EQ(shop.seen().size(), 1u);
    EXPECT_EQ(peer.seen().size(), 1u);
    EXPECT_TRUE(events->empty());
}

// A warm-up sends the same kind of request as a real turn, system text, question and tools
// included, but with num_predict at 0, and returns an empty answer. No tools were passed in, so
// the single one declared comes from the built-ins.
TEST_F(ToolLoopOverHttp, WarmingALocalModelAsksForNoOutput) {
    peer.then(HttpPeer::json(Json{{"done", true}}));
    LocalTarget target;
    target.model = "qwen3:4b";
    target.baseUrl = peer.url();
    target.noThink = true;
    target.contextSize = 32768;
    ToolRunOptions options;
    options.warmOnly = true;
    EXPECT_EQ(run(target, {}, options), "");
    ASSERT_EQ(peer.seen().size(), 1u);
    EXPECT_EQ(peer.seen()[0].target, "/api/chat");
    const Json body = peer.seen()[0].json();
    EXPECT_EQ(peer.seen()[0].keys(), std::vector<std::string>({"model", "messages", "tools", "stream",
                                                               "keep_alive", "think", "options"}));
    EXPECT_EQ(body["options"], Json::parse(R"({"num_ctx": 16384, "num_predict": 0})"));
    EXPECT_EQ(body["tools"].size(), 1u);
    EXPECT_EQ(body["messages"][1],
              Json::parse(R"({"role": "user", "content": "What is 2 times 3, and list the orders"})"));
}

// A 404 during warm-up gives the same empty answer as success and does not throw. Here the request
// is limited by max_tokens of 1, where the local target uses num_predict of 0.
TEST_F(ToolLoopOverHttp, WarmUpFailuresAreIgnored) {
    peer.then(HttpPeer::json(Json{{"error", "no such model"}}, 404));
    ToolRunOptions options;
    options.warmOnly = true;
    options.builtins = false;
    EXPECT_EQ(run(compatTarget(), {}, options), "");
    ASSERT_EQ(peer.seen().size(), 1u);
    const Json body = peer.seen()[0].json();
    EXPECT_EQ(body["max_tokens"], 1);
    EXPECT_EQ(body["stream"], false);
    // Accepts a missing tools key as well as an empty list, since either offers the model nothing.
    EXPECT_FALSE(body.contains("tools") && !body["tools"].empty());
}

} // namespace
} // namespace harlune::testing
