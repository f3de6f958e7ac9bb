#pragma once

#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_core/services/llm/tool_event.h"
#include "harlune_core/services/llm/tool_loop.h"
#include "harlune_engine/caller/speech_shaper.h"
#include "harlune_engine/engine/agent_chooser.h"
#include "harlune_model/apps/agent_access.h"
#include "harlune_model/llm/chat_message.h"
#include "platform/json/json.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace harlune {

// The state of one assistant turn, made when the turn starts and shared by reference by everything the turn
// runs: the tool guard of each tool call and, on a call's turn, the stream writers, speech shaping, the tool
// callbacks and the after-reply checks. It lives until the turn ends; what must outlast it goes into the
// engine's per-call memory. The speech-shaping part (mode, language, conversation, modelMessages, callerText,
// callerNumber, saved, lookedUp, handOver, spoken and the shaping flags) is the base.
struct TurnContext : SpeechTurn {
    // ---- Set by the turn runner ----
    // The conversation as the model gets it: the turn's messages with the context note added.
    std::vector<ChatMessage> messages;
    ToolLoop::Approve approve;
    // "me" is among them only on the owner's turns.
    QSet<QString> scopes;
    std::optional<QString> agentName;
    std::function<bool()> cancelled;
    // The owner conversation's id ("talk:<room>" on a call); write keys of saves made off the phone are built
    // from it.
    std::optional<QString> conversationId;
    std::function<void(const ToolEvent&)> onEvent;
    std::function<void(const QString&)> onText;
    // The customer-app tools offered to this caller, after trimming and focusing.
    ToolBindings appTools;
    // MCP server ids of the business apps' manager endpoints, and of all their endpoints.
    QSet<qint64> managerServers;
    QSet<qint64> appServers;
    // Set by the guard when it refused an invitation to an address nobody gave.
    bool inviteRefused = false;

    // ---- A call's turn (one streamed chat-completions request of the voice agent) ----
    // The media room; empty when none.
    QString room;
    // The content of the last assistant message, trimmed; empty when there is none.
    QString lastReply;
    // The agent answering the room and what it may use; none without a room.
    std::optional<RoomAgent> agent;
    std::optional<AgentAccess> access;
    // Tool callbacks: a tool of this turn finished, an "add_" tool failed, the caller was already asked for
    // a detail a save needs (stops the model), and the facts of the turn (each result after a space).
    bool toolRan = false;
    bool addFailed = false;
    bool askedForDetail = false;
    QString turnFacts;
    // Stage timings in milliseconds since the turn started, by stage name.
    QMap<QString, qint64> stages;
    QString completionId;
    // The voice agent went away.
    bool clientGone = false;
    // A filler line was said.
    bool filled = false;
    // The conversation has two messages or more and the one before the last is the caller's.
    bool twoCallerLines = false;
    // The previous reply was only a holding line.
    bool lastWasFiller = false;
    bool alreadyChecked = false;
    bool recentFiller = false;
    bool onlyThanked = false;
    bool correctionPending = false;
    bool detailMissing = false;
    // The save tool the caller just agreed to.
    ToolBindingPtr saveOnYesTool;
    // The greeting of the agent a hand-over passed the call to.
    QString greetingText;
    bool greetingAsked = false;
    // The second model pass.
    QString moreText;
    qsizetype moreStart = -1;
    bool priceCutBefore = false;
    // The after-reply checks and the caller's own records.
    QString recentCallerText;
    bool bookingNotOrder = false;
    ToolBindings customerTools;
    bool orderWords = false;
    // The owner's holding line and when it was said (milliseconds after the turn started).
    std::optional<QString> quickLine;
    qint64 quickMs = 0;
    // The note about the caller's number; reused by a hand-over's greeting.
    QString numberNote;
    // When the stream opened, in milliseconds since the epoch.
    qint64 turnStart = 0;

    bool owner() const { return mode == QStringLiteral("owner"); }
    // The caller's number; none on owner turns.
    std::optional<QString> number() const {
        return callerNumber.isEmpty() ? std::nullopt : std::optional<QString>(callerNumber);
    }
    // Throws Cancelled once the turn's cancel test says so.
    void check() const;
    // The refusal of an invitation to an address the owner never typed (manager servers' tools only).
    std::optional<QString> madeUp(const ToolBinding& binding, const Json& arguments) const;
};

} // namespace harlune
