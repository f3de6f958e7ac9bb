#pragma once

#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_core/services/llm/tool_event.h"
#include "harlune_core/services/llm/tool_loop.h"
#include "harlune_model/llm/chat_message.h"
#include "platform/json/json.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace harlune {

// The state of one assistant turn, made when the turn starts and shared by reference with the tool guard
// that runs each of its tool calls. It lives until the turn ends.
struct TurnContext {
    // The conversation as the model gets it: the turn's messages with the context note added.
    std::vector<ChatMessage> messages;
    ToolLoop::Approve approve;
    // "me" is among them only on the owner's turns.
    QSet<QString> scopes;
    std::optional<QString> agentName;
    std::optional<QString> callerNumber;
    std::function<bool()> cancelled;
    // The owner conversation's id; write keys of saves made off the phone are built from it.
    std::optional<QString> conversation;
    std::function<void(const ToolEvent&)> onEvent;
    std::function<void(const QString&)> onText;
    // The customer-app tools offered to this caller, after trimming and focusing.
    ToolBindings appTools;
    // MCP server ids of the business apps' manager endpoints, and of all their endpoints.
    QSet<qint64> managerServers;
    QSet<qint64> appServers;
    // Set by the guard when it refused an invitation to an address nobody gave.
    bool inviteRefused = false;

    // Throws Cancelled once the turn's cancel test says so.
    void check() const;
    // The refusal of an invitation to an address the owner never typed (manager servers' tools only).
    std::optional<QString> madeUp(const ToolBinding& binding, const Json& arguments) const;
};

} // namespace harlune
