#pragma once

#include "harlune_core/services/llm/provider_loop.h"
#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_engine/caller/caller_words.h"
#include "harlune_engine/engine/caller_tool_services.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace harlune {

class CallerToolExecutor;
struct TurnContext;

// Sits between the model and the business on every tool call of a turn: strips the arguments only the
// engine may set and sets its own (the room, the caller's number, the write key, a photo), brings the
// arguments back to what the caller said, refuses with a sentence for the model a call that would save or
// change the wrong thing, runs the tool, and remembers per caller number what the call learnt (the name a
// record is under, fruitless look-ups, the day looked up, the last availability answer).
class ToolGuard {
public:
    ToolGuard(CallerToolServices services, CallerToolExecutor& executor);

    // One tool call of the turn. Throws Cancelled when the turn's cancel test says so; errors of the tool
    // run pass on to the tool loop.
    QCoro::Task<ToolOutcome> toolGuard(TurnContext& turn, ToolBindingPtr binding, Json arguments);
    // The guard as the turn runner's hook.
    std::function<QCoro::Task<ToolOutcome>(TurnContext&, ToolBindingPtr, Json)> hook();

    // The caller asked for a message to be passed on (a call-back, the manager, a complaint) and the message
    // is not really a booking or an order.
    static bool wantsMessage(const Json& arguments, const Conversation& conversation);
    // The caller's words ask for a message to be taken or passed on (a call-back, the manager, a complaint).
    static bool asksForMessage(const QString& callerWords);
    // "Caller: <content>" for the caller's messages, "<label>: <content>" for the others.
    static QString transcriptLine(const QString& label, const ChatMessage& message);

private:
    // Steps that only shape or refuse; none lets the call go on.
    std::optional<ToolOutcome> callerDetailsRule(TurnContext& turn, const ToolBinding& binding,
                                                 Json& args) const;
    std::optional<ToolOutcome> phoneCallRules(TurnContext& turn, const ToolBinding& binding, Json& args);
    QCoro::Task<ToolOutcome> run(TurnContext& turn, ToolBindingPtr binding, Json args);
    bool namesMatch(const QString& name, const QString& heard) const;

    CallerToolServices _services;
    CallerToolExecutor& _executor;
};

} // namespace harlune
