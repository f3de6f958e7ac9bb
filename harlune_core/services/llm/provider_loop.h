#pragma once

#include "harlune_core/services/llm/model_target.h"
#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_core/services/llm/usage_tag.h"
#include "harlune_model/llm/chat_message.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace platform::http {
class HttpClient;
}

namespace harlune {

class ToolLoop;

// The outcome of one tool call: the text given back to the model, and whether the call failed.
struct ToolOutcome {
    QString text;
    bool isError = false;
};

// What every provider loop receives from ToolLoop::run. The provider loop owns the wire format and the
// request rounds; everything about tools goes through `exec` and `nudge`.
//
// Rules every provider loop keeps:
// - at most 12 model requests with tools, reading `offered()` anew for each one (exec may add tools
//   between rounds, never during one);
// - each tool call of a reply, in order: `co_await exec(fnName, args)` and give the text back as that
//   call's result, marking it failed when isError;
// - a reply without tool calls: ask `nudge(replyText)`; none means the reply is the answer, a text means
//   the reply and that text (as a user message) join the conversation and the loop goes on;
// - when the rounds are used up: the local-model and OpenAI-compatible loops ask once more without tools,
//   the cloud loops answer "I used several tools but couldn’t finish. Try asking more specifically.";
// - failures (network, provider errors, Cancelled from exec) leave the loop unchanged.
//
// The context is cheap to copy; the pointers stay valid until the provider loop's task completes.
struct ProviderLoopContext {
    // Shared by every reply; owned by the engine.
    platform::http::HttpClient* http = nullptr;
    ToolLoop* loop = nullptr;
    // The conversation with the rules note added.
    std::vector<ChatMessage> messages;
    // The live list of tools to declare; read it anew before each request.
    const ToolBindings* offered = nullptr;
    // Runs one tool call: (function name as the model called it, arguments object).
    std::function<QCoro::Task<ToolOutcome>(QString fnName, Json args)> exec;
    // Asked when a reply has no tool calls; the argument is that reply's text.
    std::function<std::optional<QString>(const QString& replyText)> nudge;
    // Streamed reply text (local-model and OpenAI-compatible loops only); may be empty.
    std::function<void(const QString&)> onText;
    // Reply length cap (local-model and OpenAI-compatible loops only).
    int maxTokens = 1500;
    // The work this reply belongs to, for servers that label their requests; none: the loop's own.
    std::optional<UsageTag> usage;

    const ToolBindings& tools() const { return *offered; }
};

// One entry per provider loop. ToolLoop picks by target kind; tests put fakes in.
struct ProviderLoops {
    std::function<QCoro::Task<QString>(ProviderLoopContext, LocalTarget)> local;
    std::function<QCoro::Task<QString>(ProviderLoopContext, OpenAiServer)> openAiCompat;
    // CloudProvider::openai and ::azure.
    std::function<QCoro::Task<QString>(ProviderLoopContext, CloudConfig)> openAi;
    std::function<QCoro::Task<QString>(ProviderLoopContext, CloudConfig)> anthropic;
    std::function<QCoro::Task<QString>(ProviderLoopContext, CloudConfig)> gemini;
};

// The real provider loops over HTTP (defined with the provider loops).
ProviderLoops standardProviderLoops();

} // namespace harlune
