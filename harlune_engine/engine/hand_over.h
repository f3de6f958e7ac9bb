#pragma once

#include "harlune_core/data/db_row.h"
#include "harlune_core/services/llm/tool_loop.h"
#include "harlune_engine/engine/handover.h"
#include "harlune_engine/engine/turn_runner.h"
#include "harlune_model/apps/agent_access.h"
#include "harlune_model/llm/chat_message.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace harlune {

class AgentChooser;
class CallerPrompt;
struct TurnContext;

// What passing a call uses of the engine.
struct HandOverDeps {
    // Leaves the room's pending hand-over to a person, for the voice agent's connect request.
    std::function<void(const QString& room, Handover handover)> pendingConnect{};
    // What the new agent may use; none means no limits.
    std::function<std::optional<AgentAccess>(const DbRow& agent)> accessFor{};
    // An activity-log line.
    std::function<QCoro::Task<void>(QString what)> log{};
};

// What a hand-over says and runs through the turn's own stream and turn runner.
struct HandOverCalls {
    // Streams one content delta to the voice agent.
    std::function<void(const QString& content)> chunk{};
    std::function<QCoro::Task<QString>(std::vector<ChatMessage> messages, ToolLoop::Approve approve,
                                       QSet<QString> scopes, TurnOptions options)>
        runTurn{};
};

// Carries out the hand-over a reply chose, once the reply has been spoken: to a person, a connect marker on
// which the voice agent rings them; to another AI agent, a voice marker, the room's new agent, and that
// agent's greeting in the same reply, which ends at its first question.
class HandOverStep {
public:
    HandOverStep(AgentChooser& chooser, CallerPrompt& prompt, HandOverDeps deps);

    // Nothing happens without a hand-over, for a name that is not among the agent's others, for the agent
    // already answering, or when the voice agent has gone. `reply` is the first pass's final reply. A
    // greeting cancelled because the voice agent went away ends the whole turn with Cancelled.
    QCoro::Task<void> handOver(TurnContext& turn, QString reply, HandOverCalls calls);

    // The new agent's greeting text so far (cumulative; empty at the end of a model step): sends what the
    // caller has not heard yet, up to and including its first question mark.
    static void greeting(TurnContext& turn, const QString& text,
                         const std::function<void(const QString&)>& chunk);
    // The greeting has asked its question, or nobody is listening any more.
    static bool greetingDone(const TurnContext& turn);

private:
    QCoro::Task<void> toAgent(TurnContext& turn, DbRow target, QString reply, HandOverCalls calls);
    void logUnawaited(QString what);

    AgentChooser& _chooser;
    CallerPrompt& _prompt;
    HandOverDeps _deps;
};

} // namespace harlune
