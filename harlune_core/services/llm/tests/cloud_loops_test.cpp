/*
 * Checks the loops that let a model use tools: a loop sends the conversation, runs the calls in
 * the answer, appends their results and asks again until a text reply comes or the rounds run out.
 * A test sets offered, outcomes or settings, queues answers on the fixture's peer, runs one loop
 * and compares the requests and the executed calls. Each round uses up one queued answer, so
 * body(1) is the request that followed the first answer. The last test sends five different loops
 * through one shared queue, where the order of answers must match the order of loops.
 */
#include "harlune_core/services/llm/cancelled.h"
#include "harlune_core/services/llm/cloud_error.h"
#include "harlune_core/services/llm/tests/provider_fixture.h"
#include "platform/async/timeout_error.h"
#include "platform/testing/refusal.h"
#include "platform/testing/run_task.h"

using namespace std::chrono_literals;
using platform::testing::refusalOf;
using platform::testing::runTask;

namespace harlune::testing {
namespace {

// A distinctive value, so that a leak into an error message would show up in the exact comparisons
// below.
const QString kKey = "sk-cloud-SECRET-42";

// Only the Azure test passes an endpoint; the other providers reach the peer with it left empty.
CloudConfig config(CloudProvider provider, const QString& model, const QString& endpoint = {}) {
    CloudConfig c;
    c.provider = provider;
    c.apiKey = kKey;
    c.model = model;
    c.endpoint = endpoint;
    return c;
}

// Wraps one message as a whole, non-streamed chat completion.
Json openAiAnswer(const Json& message) {
    return Json{{"choices", Json::array({Json{{"index", 0}, {"message", message}}})}};
}

// The arguments are a string holding JSON text, as in the OpenAI format, which lets a test send
// arguments that cannot be parsed.
Json openAiCall(const std::string& id, const std::string& name, const std::string& args) {
    return Json{{"id", id}, {"type", "function"}, {"function", Json{{"name", name}, {"arguments", args}}}};
}

using CloudLoopTest = ProviderLoopTest;

TEST_F(CloudLoopTest, OpenAiRunsEveryCallInOrderAndSendsTheResultsBack) {
    // The false marks b as a tool that changes data; it shows up in the description sent to the
    // model as a note that the user must approve.
    offered = {tool("a"), tool("b", false)};
    // Both calls come in one answer and must both run, in order, before the next request. The
    // arguments of b are not JSON, so it runs with an empty object instead of stopping the turn.
    peer.then(
        HttpPeer::json(openAiAnswer(Json{{"role", "assistant"},
                                         {"content", Json()},
                                         {"tool_calls", Json::array({openAiCall("1", "a", "{\"x\":1}"),
                                                                     openAiCall("2", "b", "nonsense")})}})));
    peer.then(HttpPeer::json(openAiAnswer(Json{{"content", " Both done. "}})));
    ProviderLoopContext c = context({ChatMessage("system", "rules"), ChatMessage("user", "hi")});
    // This loop returns the text with its outer spaces, whereas the Anthropic and Gemini tests
    // below expect a trimmed reply.
    EXPECT_EQ(runTask(openAiLoop(c, config(CloudProvider::openai, "gpt-5-mini"), settings)), " Both done. ");
    EXPECT_EQ(executed, (std::vector<QString>{R"(a {"x":1})", "b {}"}));
    const auto& first = peer.seen()[0];
    EXPECT_EQ(first.target, "/v1/chat/completions");
    EXPECT_EQ(first.header("authorization"), "Bearer " + kKey.toUtf8());
    EXPECT_EQ(first.header("content-type"), "application/json");
    EXPECT_EQ(
        platform::dumpJson(body(0)),
        R"j({"model":"gpt-5-mini","messages":[{"role":"system","content":"rules"},{"role":"user","content":"hi"}],)j"
        R"j("tools":[{"type":"function","function":{"name":"a","description":"Does a (from Shop)","parameters":)j"
        R"j({"type":"object"}}},{"type":"function","function":{"name":"b","description":"Does b (from Shop; )j"
        R"j(changes data, the user must approve)","parameters":{"type":"object"}}}]})j");
    // The assistant turn goes back with null content and its calls as received, so "nonsense"
    // stays as it was although b ran with {}. Each result names its call through tool_call_id.
    EXPECT_EQ(
        sent(1, "messages"),
        R"([{"role":"system","content":"rules"},{"role":"user","content":"hi"},{"role":"assistant","content":)"
        R"(null,"tool_calls":[{"id":"1","type":"function","function":{"name":"a","arguments":"{\"x\":1}"}},)"
        R"({"id":"2","type":"function","function":{"name":"b","arguments":"nonsense"}}]},{"role":"tool",)"
        R"("tool_call_id":"1","content":"result of a"},{"role":"tool","tool_call_id":"2","content":"result of b"}])");
}

TEST_F(CloudLoopTest, AzureUsesTheDeploymentAddressAndItsKeyHeader) {
    peer.then(HttpPeer::json(openAiAnswer(Json{{"content", "ok"}})));
    // The spaces around the endpoint and its trailing slashes have to go before the path is
    // appended, or the target below would not match.
    EXPECT_EQ(runTask(openAiLoop(
                  context(), config(CloudProvider::azure, "my-deploy", " " + peer.url() + "// "), settings)),
              "ok");
    const auto& seen = peer.seen()[0];
    EXPECT_EQ(seen.target, "/openai/deployments/my-deploy/chat/completions?api-version=2024-10-21");
    EXPECT_EQ(seen.header("api-key"), kKey.toUtf8());
    // Azure takes the key in api-key, and the bearer header used for OpenAI must not be sent along
    // with it.
    EXPECT_FALSE(seen.hasHeader("authorization"));
    // There is no model, because the address names the deployment, and no tools key at all when
    // nothing is offered.
    EXPECT_EQ(platform::dumpJson(body(0)), R"({"messages":[{"role":"user","content":"hi"}]})");
}

TEST_F(CloudLoopTest, CloudLoopsGiveUpAfterTwelveRounds) {
    offered = {tool("a")};
    // Exactly twelve answers are queued, each asking for a tool again, so a thirteenth request
    // would find nothing left in the queue.
    for (int i = 0; i < 12; ++i)
        peer.then(
            HttpPeer::json(openAiAnswer(Json{{"tool_calls", Json::array({openAiCall("x", "a", "{}")})}})));
    // Running out of rounds is an ordinary reply with a fixed text, not an exception, and no final
    // request without tools is made, unlike in compatLoop.
    EXPECT_EQ(runTask(openAiLoop(context(), config(CloudProvider::openai, "m"), settings)), kGaveUp);
    EXPECT_EQ(peer.seen().size(), 12u);
    // The call in the twelfth answer still runs, even though its result is never sent.
    EXPECT_EQ(executed.size(), 12u);
}

TEST_F(CloudLoopTest, ProviderErrorsAreClearAndNeverCarryTheKey) {
    // The service repeats the key in its own error text, so the key has to be replaced before the
    // message is thrown.
    peer.then(HttpPeer::json(
        Json{{"error", Json{{"message", "Incorrect API key provided: " + kKey.toStdString()}}}}, 401));
    const QString message = refusalOf<CloudError>(
        [&] { runTask(openAiLoop(context(), config(CloudProvider::openai, "m"), settings)); });
    EXPECT_EQ(message, "Incorrect API key provided: [key]");
    // An error body that is not JSON is quoted after the status, and the key is replaced there as
    // well.
    peer.then(HttpPeer::raw("<html>echo " + kKey.toUtf8() + "</html>", 503, "text/html"));
    EXPECT_EQ(refusalOf<CloudError>([&] {
                  runTask(anthropicLoop(context(), config(CloudProvider::anthropic, "m"), settings));
              }),
              "Model error 503: <html>echo [key]</html>");
    // A success status with JSON that breaks off is refused as unreadable, before any provider's
    // fields are looked at.
    peer.then(HttpPeer::raw("{\"choices\": [", 200, "application/json"));
    EXPECT_EQ(refusalOf<CloudError>(
                  [&] { runTask(geminiLoop(context(), config(CloudProvider::google, "g"), settings)); }),
              "The model service sent an answer that is not a JSON object.");
    // This answer is a proper JSON object but has no choices, which gives a different message from
    // the unreadable one above.
    peer.then(HttpPeer::json(Json{{"id", "x"}}));
    EXPECT_EQ(refusalOf<CloudError>(
                  [&] { runTask(openAiLoop(context(), config(CloudProvider::openai, "m"), settings)); }),
              "OpenAI sent an answer without the expected parts.");
    // Shortened only here, because the setting stays in force for the rest of the test. With 150
    // ms against a delay of 2 s, the timeout must come first.
    settings.timeouts.answer = 150ms;
    peer.then(HttpPeer::slow(2s, HttpPeer::json(openAiAnswer(Json{{"content", "late"}}))));
    EXPECT_FALSE(refusalOf<platform::TimeoutError>([&] {
                     runTask(openAiLoop(context(), config(CloudProvider::openai, "m"), settings), 1500ms);
                 }).isEmpty());
}

TEST_F(CloudLoopTest, AnthropicSendsSystemTextPicturesAndToolResults) {
    offered = {tool("lookup")};
    // Outcomes are handed out in call order: u1 gets "fine" and u2 gets the failure.
    outcomes = {ToolOutcome{"fine", false}, ToolOutcome{"No such id.", true}};
    // One input is an object and the other a string holding JSON. Both must reach the tool as
    // objects, so the second runs with {"id":2}.
    const Json uses =
        Json::array({Json{{"type", "text"}, {"text", "Checking."}},
                     Json{{"type", "tool_use"}, {"id", "u1"}, {"name", "lookup"}, {"input", Json{{"id", 1}}}},
                     Json{{"type", "tool_use"}, {"id", "u2"}, {"name", "lookup"}, {"input", "{\"id\":2}"}}});
    peer.then(HttpPeer::json(Json{{"content", uses}, {"stop_reason", "tool_use"}}));
    // A tool use without the tool_use stop reason is not acted on.
    peer.then(HttpPeer::json(
        Json{{"content", Json::array({Json{{"type", "text"}, {"text", " All "}},
                                      Json{{"type", "tool_use"}, {"id", "u3"}, {"name", "lookup"}},
                                      Json{{"type", "text"}, {"text", "set. "}}})},
             {"stop_reason", "end_turn"}}));
    ProviderLoopContext c =
        context({ChatMessage("system", "one"), ChatMessage("user", "look", {"/9j/A", "iVB"}),
                 ChatMessage("system", "two")});
    // The reply is built from the last answer alone: " All " and "set. " are joined and then
    // trimmed. "Checking." from the first round is not part of it.
    EXPECT_EQ(runTask(anthropicLoop(c, config(CloudProvider::anthropic, "claude-sonnet-5-5"), settings)),
              "All set.");
    // Two entries, not three: u3 came with end_turn and was not run.
    EXPECT_EQ(executed, (std::vector<QString>{R"(lookup {"id":1})", R"(lookup {"id":2})"}));
    const auto& first = peer.seen()[0];
    EXPECT_EQ(first.target, "/v1/messages");
    EXPECT_EQ(first.header("x-api-key"), kKey.toUtf8());
    EXPECT_EQ(first.header("anthropic-version"), "2023-06-01");
    // The system texts are joined by a blank line into the system field, pictures come before the
    // text, and the tool's schema is sent as input_schema.
    EXPECT_EQ(
        platform::dumpJson(body(0)),
        R"({"model":"claude-sonnet-5-5","max_tokens":8192,"output_config":{"effort":"low"},"system":"one\n\ntwo",)"
        R"("messages":[{"role":"user","content":[{"type":"image","source":{"type":"base64","media_type":)"
        R"("image/jpeg","data":"/9j/A"}},{"type":"image","source":{"type":"base64","media_type":"image/png",)"
        R"("data":"iVB"}},{"type":"text","text":"look"}]}],"tools":[{"name":"lookup","description":)"
        R"j("Does lookup (from Shop)","input_schema":{"type":"object"}}]})j");
    // The model's turn is sent back unchanged, including the input that came as a string, so that
    // the tool results can refer to its ids.
    EXPECT_EQ(platform::dumpJson(body(1)["messages"][1]),
              platform::dumpJson(Json{{"role", "assistant"}, {"content", uses}}));
    // Both results share one user message, in call order, and is_error appears only on the failed
    // one.
    EXPECT_EQ(platform::dumpJson(body(1)["messages"][2]),
              R"({"role":"user","content":[{"type":"tool_result","tool_use_id":"u1","content":"fine"},)"
              R"({"type":"tool_result","tool_use_id":"u2","content":"No such id.","is_error":true}]})");
    // Older families get no output_config and no system key without system text.
    offered.clear();
    peer.then(HttpPeer::json(Json{{"content", Json::array()}, {"stop_reason", "end_turn"}}));
    runTask(anthropicLoop(context(), config(CloudProvider::anthropic, "claude-3-haiku"), settings));
    // This is the third request of the test, hence body(2). With nothing offered the tools key is
    // absent, and a message without pictures has plain text as its content.
    EXPECT_EQ(platform::dumpJson(body(2)),
              R"({"model":"claude-3-haiku","max_tokens":8192,"messages":[{"role":"user","content":"hi"}]})");
}

TEST_F(CloudLoopTest, GeminiDeclaresFunctionsAndAnswersEveryCallInOneMessage) {
    // A schema with a list of types and a title, neither of which is sent to Gemini as it stands:
    // ["string","null"] becomes type "string" with nullable true, and the title is dropped.
    Json when = Json::object();
    when["type"] = Json::array({"string", "null"});
    when["title"] = "W";
    Json schema = Json::object();
    schema["type"] = "object";
    schema["properties"] = Json{{"when", when}};
    offered = {tool("find", true, schema)};
    // The second call has no args and must run with an empty object.
    const Json modelTurn = {
        {"role", "model"},
        {"parts", Json::array({Json{{"functionCall", Json{{"name", "find"}, {"args", Json{{"q", 1}}}}}},
                               Json{{"functionCall", Json{{"name", "find"}}}}})}};
    peer.then(HttpPeer::json(Json{{"candidates", Json::array({Json{{"content", modelTurn}}})}}));
    // The part without text is skipped; " Found " and "it." are joined and then trimmed to "Found
    // it.".
    peer.then(HttpPeer::json(Json{
        {"candidates",
         Json::array({Json{{"content", Json{{"parts", Json::array({Json{{"text", " Found "}}, Json{{"x", 1}},
                                                                   Json{{"text", "it."}}})}}}}})}}));
    ProviderLoopContext c = context({ChatMessage("system", "rules"), ChatMessage("user", "a"),
                                     ChatMessage("assistant", "b"), ChatMessage("user", "c", {"iVBO"})});
    EXPECT_EQ(runTask(geminiLoop(c, config(CloudProvider::google, "gemini-2.5-flash"), settings)),
              "Found it.");
    EXPECT_EQ(peer.seen()[0].target, "/v1beta/models/gemini-2.5-flash:generateContent");
    EXPECT_EQ(peer.seen()[0].header("x-goog-api-key"), kKey.toUtf8());
    // The system text moves out of the conversation into systemInstruction, and the assistant role
    // becomes "model".
    EXPECT_EQ(
        platform::dumpJson(body(0)),
        R"({"systemInstruction":{"parts":[{"text":"rules"}]},"contents":[{"role":"user","parts":[{"text":"a"}]},)"
        R"({"role":"model","parts":[{"text":"b"}]},{"role":"user","parts":[{"text":"c"}]}],"tools":[)"
        R"j({"functionDeclarations":[{"name":"find","description":"Does find (from Shop)","parameters":{"type":)j"
        R"("object","properties":{"when":{"type":"string","nullable":true}}}}]}]})");
    EXPECT_EQ(executed, (std::vector<QString>{R"(find {"q":1})", "find {}"}));
    // Indexes 0 to 2 are the three earlier turns, the system text not being counted; 3 is the
    // model's turn sent back whole and 4 holds the results.
    EXPECT_EQ(platform::dumpJson(body(1)["contents"][3]), platform::dumpJson(modelTurn));
    // The responses carry a name but no id, so with two calls to the same tool only their order
    // tells which result belongs to which call.
    EXPECT_EQ(
        platform::dumpJson(body(1)["contents"][4]),
        R"({"role":"user","parts":[{"functionResponse":{"name":"find","response":{"result":"result of find"}}},)"
        R"({"functionResponse":{"name":"find","response":{"result":"result of find"}}}]})");
    // A blocked answer has no content: the reply is empty.
    peer.then(HttpPeer::json(Json{{"candidates", Json::array({Json{{"finishReason", "SAFETY"}}})}}));
    EXPECT_EQ(runTask(geminiLoop(context(), config(CloudProvider::google, "g"), settings)), "");
}

} // namespace
} // namespace harlune::testing

namespace harlune::testing {
namespace {

// A cancelled turn leaves every provider loop as the same Cancelled, never as a tool result or a model error.
TEST_F(CloudLoopTest, CancellationPassesThroughEveryLoop) {
    offered = {tool("a")};
    const Json openAiCall = {
        {"id", "1"}, {"type", "function"}, {"function", Json{{"name", "a"}, {"arguments", "{}"}}}};
    // compatLoop reads a stream, so its call sits in a delta, while the OpenAI loop's call sits in
    // a whole message.
    const Json compatCall = {
        {"choices",
         Json::array({Json{
             {"delta",
              Json{{"tool_calls",
                    Json::array({Json{{"index", 0}, {"id", "1"}, {"function", Json{{"name", "a"}}}}})}}}}})}};
    // The five answers are queued in the order in which the loops are listed below. Changing one
    // order without the other would give a loop an answer in the wrong format.
    peer.then(HttpPeer::events({compatCall}));
    peer.then(HttpPeer::json(Json{
        {"choices", Json::array({Json{{"message", Json{{"tool_calls", Json::array({openAiCall})}}}}})}}));
    peer.then(HttpPeer::json(
        Json{{"content", Json::array({Json{{"type", "tool_use"}, {"id", "u"}, {"name", "a"}}})},
             {"stop_reason", "tool_use"}}));
    peer.then(HttpPeer::json(Json{
        {"candidates",
         Json::array({Json{
             {"content", Json{{"parts", Json::array({Json{{"functionCall", Json{{"name", "a"}}}}})}}}}})}}));
    // The Ollama loop reads one JSON object per line, so the object ends with a newline.
    peer.then(HttpPeer::pieces(
        {"{\"message\":{\"content\":\"\",\"tool_calls\":[{\"function\":{\"name\":\"a\"}}]}}\n"}, 0ms,
        "application/x-ndjson"));
    ProviderLoopContext c = context();
    // The co_return is never reached, but it makes the lambda a coroutine. The exception is then
    // kept in the task and comes out where the loop awaits the tool, as it would from a real one.
    c.exec = [](QString, Json) -> QCoro::Task<ToolOutcome> {
        throw Cancelled();
        co_return ToolOutcome();
    };
    OpenAiServer server;
    server.baseUrl = peer.url();
    LocalTarget local;
    local.baseUrl = peer.url();
    // Functions rather than finished tasks, so that a loop starts only when its turn comes and
    // takes its own answer from the queue.
    const std::vector<std::function<QCoro::Task<QString>()>> loops = {
        [&] { return compatLoop(c, server, settings); },
        [&] { return openAiLoop(c, config(CloudProvider::openai, "m"), settings); },
        [&] { return anthropicLoop(c, config(CloudProvider::anthropic, "m"), settings); },
        [&] { return geminiLoop(c, config(CloudProvider::google, "m"), settings); },
        [&] { return ollamaLoop(c, local, settings); },
    };
    // The index is printed on failure, since it is all that tells the loops apart here.
    for (std::size_t i = 0; i < loops.size(); ++i)
        EXPECT_THROW(runTask(loops[i]()), Cancelled) << i;
    // Five answers for five loops, all used: each loop got as far as its request. One that carried
    // on after the cancellation would have asked again and taken an answer meant for the next.
    EXPECT_EQ(peer.remaining(), 0u);
}

} // namespace
} // namespace harlune::testing
