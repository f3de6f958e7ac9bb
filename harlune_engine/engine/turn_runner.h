#pragma once

#include "harlune_core/services/llm/model_target.h"
#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_core/services/llm/tool_event.h"
#include "harlune_core/services/llm/tool_loop.h"
#include "harlune_engine/caller/caller_words.h"
#include "harlune_engine/engine/caller_tool_trim.h"
#include "harlune_engine/engine/context_builder.h"
#include "harlune_engine/engine/turn_context.h"
#include "harlune_engine/engine/turn_hooks.h"
#include "harlune_model/apps/agent_access.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Clock;
}

namespace harlune {

class AiSources;
class CallMemory;
class Db;
class KnowledgeService;
class McpManager;

// The engine services every turn uses; all outlive the runner.
struct TurnServices {
    Db& db;
    McpManager& mcp;
    KnowledgeService& knowledge;
    AiSources& ai;
    ToolLoop& loop;
    // What the caller rules remember of live calls (the room of a number, its first turn).
    CallMemory& calls;
    const platform::Clock& clock;
};

// The named inputs of one turn; all optional.
struct TurnOptions {
    // The agent's abilities among "message", "booking" and "order", in the order they are offered.
    QStringList abilities;
    // What the agent may use; none means no limits.
    std::optional<AgentAccess> access;
    std::optional<QString> agentName;
    // Set on a phone call's turns only.
    std::optional<QString> callerNumber;
    // Polled between pieces of the reply and before every tool call: true ends the turn with Cancelled.
    std::function<bool()> cancelled;
    std::optional<QString> conversation;
    // Results of tools that ran earlier in this chat.
    QStringList earlier;
    std::optional<QString> excludeFile;
    std::function<void(const ToolEvent&)> onEvent;
    // Told once, before the model runs, what the model was given.
    std::function<void(const QString&)> onFacts;
    std::function<void(const QString&)> onText;
    std::function<void(const ToolBindingPtr&)> onToolStart;
    // Tool names kept offered across a conversation's turns; the loop rewrites the list in place.
    std::shared_ptr<QStringList> sticky;
    // None: the current AI source's target.
    std::optional<ModelTarget> target;
    bool useTools = true;
    bool warmOnly = false;
    // The work the turn's model requests belong to; none: the loop's own.
    std::optional<UsageTag> usage;
    // A call's turn state, which the runner fills and its tool guard reads and writes; none: the runner
    // keeps its own.
    TurnContext* state = nullptr;
};

// The named inputs of a warm-up.
struct WarmOptions {
    std::shared_ptr<QStringList> sticky;
    std::optional<ModelTarget> target;
    bool useTools = true;
};

// Runs every assistant turn of the engine (phone callers, outbound calls, the owner's chats, companions'
// chats and talks): chooses the tools the model may see, adds the context note, prefers the tools that
// best fit the question when many are offered, and runs the tool loop with the turn's tool guard.
class TurnRunner {
public:
    static constexpr int callerMaxTokens = 1000;
    static constexpr int ownerMaxTokens = 1500;
    // More tools than this are ranked against the question.
    static constexpr int rankAbove = 10;

    TurnRunner(TurnServices services, TurnHooks hooks = {});
    TurnRunner(const TurnRunner&) = delete;
    TurnRunner& operator=(const TurnRunner&) = delete;

    // The reply text. Fails with Cancelled once `cancelled` says so, and with what the context step or the
    // loop throws.
    QCoro::Task<QString> runTurn(std::vector<ChatMessage> messages, ToolLoop::Approve approve,
                                 QSet<QString> scopes, TurnOptions options = {});
    // Loads a local model with the turn's prompt before the caller speaks; answers nothing.
    QCoro::Task<void> warmUp(std::vector<ChatMessage> messages, QSet<QString> scopes,
                             WarmOptions options = {});
    // The write key of a record saved on a caller's call.
    QString callKey(const QString& number, const QString& tool, const Conversation& messages) const;

    // What the model received: system messages whole, of the others the notes before their question.
    static QString factsText(const std::vector<ChatMessage>& messages);

    // The parts the engine plugs in once they exist (the caller tool rules, the guard, the apps).
    TurnHooks& hooks() { return _hooks; }
    ContextBuilder& context() { return _context; }
    const CallerToolTrim& trim() const { return _trim; }

private:
    // The apps' customer tools for this turn, and those kept of them for this caller.
    QCoro::Task<std::pair<std::optional<ToolBindings>, ToolBindings>>
    appToolsFor(const TurnOptions& options, const QSet<QString>& scopes, const Conversation& messages);
    QCoro::Task<ToolBindings> preferredTools(const ToolBindings& tools, const Conversation& messages);
    void findAppServers(TurnContext& turn);
    QCoro::Task<ToolOutcome> runTool(TurnContext& turn, ToolBindingPtr binding, Json arguments);
    ToolRunOptions loopOptions(TurnContext& turn, const TurnOptions& options) const;

    TurnServices _services;
    TurnHooks _hooks;
    ContextBuilder _context;
    CallerToolTrim _trim;
};

} // namespace harlune
