#pragma once

#include "harlune_core/services/llm/model_target.h"
#include "harlune_core/services/llm/provider_loop.h"
#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_core/services/llm/tool_event.h"
#include "harlune_model/llm/chat_message.h"
#include "platform/async/clock.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::http {
class HttpClient;
}

namespace harlune {

// The named options of one ToolLoop::run.
struct ToolRunOptions {
    // Offered in every request; while non-empty no question-selected tools are offered.
    ToolBindings always;
    // Offer `calculate`.
    bool builtins = true;
    // Nesting level; helper agents run one deeper.
    int depth = 0;
    // Ids already known from earlier work.
    QStringList knownIds;
    // Reply length cap for the local-model and OpenAI-compatible loops.
    int maxTokens = 1500;
    std::function<void(const ToolEvent&)> onEvent;
    std::function<void(const QString&)> onText;
    // Told just before a tool that passed its checks is approved and called.
    std::function<void(const ToolBindingPtr&)> onToolStart;
    // Considered first in the selection (the same objects as in the tool list).
    ToolBindings preferred;
    // Function names remembered from earlier replies of the conversation; refilled in place.
    std::shared_ptr<QStringList> sticky;
    // Only load the model and the prompt; the reply is "".
    bool warmOnly = false;
    // The work this reply belongs to (a call's room), sent to OpenAI-compatible servers.
    std::optional<UsageTag> usage;
};

// Drives a language model through one assistant reply with tools. One ToolLoop serves every reply of the
// engine; each run keeps its own state, so replies may run at the same time and share only the HTTP
// client.
class ToolLoop {
public:
    // (binding, cleaned arguments) -> allowed. May throw NotYet.
    using Approve = std::function<QCoro::Task<bool>(ToolBindingPtr, Json)>;
    // (binding, cleaned arguments) -> outcome. May throw anything, Cancelled included.
    using Call = std::function<QCoro::Task<ToolOutcome>(ToolBindingPtr, Json)>;

    // Helper agents nest at most this deep: deeper `delegate` calls are refused.
    static constexpr int maxDelegateDepth = 2;

    ToolLoop(platform::http::HttpClient& http, ProviderLoops loops,
             const platform::Clock& clock = platform::systemClock());

    // The reply text. Failures of the provider loop (Cancelled too) pass through unchanged.
    QCoro::Task<QString> run(Approve approve, std::vector<ChatMessage> messages, Call call,
                             ModelTarget target, ToolBindings tools, ToolRunOptions options = {});

    platform::http::HttpClient& http() const { return *_http; }

    // The conversation with the dated rules note added to (or put before) the first system message.
    std::vector<ChatMessage> prepare(const std::vector<ChatMessage>& messages) const;
    // A user text cut before "\n\n(System note" and after the first "\n\nQuestion: ".
    static QString question(const QString& text);
    // The Ollama context window for a prompt of `chars` characters: the first of 8192, 16384, 32768 and
    // 65536 that holds chars / 3 + 2048 and is not above `contextSize`, else `contextSize`.
    static int numCtx(qint64 chars, int contextSize);

private:
    // Loads the model and the prompt without asking for a reply.
    QCoro::Task<void> warm(ModelTarget target, std::vector<ChatMessage> prepared, ToolBindings offered);

    platform::http::HttpClient* _http = nullptr;
    ProviderLoops _loops;
    const platform::Clock* _clock = nullptr;
};

} // namespace harlune
