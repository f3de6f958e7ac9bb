#pragma once

#include "harlune_core/services/llm/provider_loop.h"
#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_core/services/llm/tool_loop.h"
#include "harlune_engine/caller/caller_words.h"
#include "harlune_engine/engine/turn_runner.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace harlune {

struct TurnContext;

// The answer of a tool run on the caller's behalf: whether it did what was asked, and its text.
struct CallerToolResult {
    bool ok = false;
    QString text;

    bool operator==(const CallerToolResult&) const = default;
};

// What the steps after a caller's reply use of the stream and of the engine around them. An empty hook
// gives the answer of an engine without that part: no tools, nothing saved, no log.
struct AfterReplyHooks {
    using Number = std::optional<QString>;

    // Streams one piece of text to the caller as it stands.
    std::function<void(const QString& delta)> chunk;
    // Records how far the turn has got (the stage's time since the turn started).
    std::function<void(const QString& stage)> mark;
    // Speech shaping's last call with the whole reply: speaks what is not spoken yet.
    std::function<void(const QString& reply)> flush;
    // One more model run of the turn (the turn runner).
    std::function<QCoro::Task<QString>(std::vector<ChatMessage> messages, ToolLoop::Approve approve,
                                       QSet<QString> scopes, TurnOptions options)>
        runTurn;
    // Runs a caller's tool with arguments taken from the conversation; none when it could not run.
    std::function<QCoro::Task<std::optional<CallerToolResult>>(ToolBindingPtr tool, Conversation conversation,
                                                               Number number, std::optional<QString> system)>
        runCallerTool;
    // The customer-app tools offered to this caller.
    std::function<QCoro::Task<ToolBindings>(QSet<QString> scopes, Number number)> customerAppTools;
    // One call of a business app's MCP tool.
    std::function<QCoro::Task<ToolOutcome>(qint64 server, QString tool, Json arguments)> callTool;
    // The owner's call-task extraction of the reply.
    std::function<QCoro::Task<void>(QString reply)> saveTask;
    // The forced save of what the caller agreed to; none when nothing was saved.
    std::function<QCoro::Task<std::optional<CallerToolResult>>(Conversation conversation, QString reply,
                                                               QSet<QString> scopes, Number number,
                                                               std::optional<QString> system)>
        safetyNetSave;
    // Starts the message safety net in the background.
    std::function<void(QStringList abilities, Conversation conversation, QString agentName, Number number)>
        startMessageNet;
    // The records saved for the number on this call, one line each.
    std::function<QCoro::Task<QStringList>(Number number)> bookingsSavedOnCall;
    // One activity-log line.
    std::function<QCoro::Task<void>(QString what)> log;
};

} // namespace harlune
