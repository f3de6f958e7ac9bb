#pragma once

#include "harlune_core/services/llm/provider_loop.h"
#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_core/services/llm/tool_loop.h"
#include "harlune_engine/caller/caller_words.h"
#include "harlune_engine/engine/caller_tool_services.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace harlune {

// Runs one caller tool with these arguments.
using CallerToolCall = std::function<QCoro::Task<ToolOutcome>(Json arguments)>;

// A forced save's arguments brought back to what the caller said: the phone they gave, the day they said
// (or the day looked up), their words and a guardian's name. The refusal when the postcode was not heard.
std::optional<ToolOutcome> repairAgreedSave(const ToolBinding& binding, Json& arguments,
                                            const Conversation& conversation,
                                            const std::optional<QString>& availabilityDate, QDate today);

// The single save of a forced save pass: fixes the arguments from the conversation, runs the save once and
// then ends the pass by throwing Cancelled; a first failure the model can mend goes back to it once.
class SaveOnce {
public:
    SaveOnce(Conversation conversation, CallerToolCall inner, std::optional<QString> availabilityDate,
             QDate today);

    // The tool loop's executor for the pass.
    QCoro::Task<ToolOutcome> call(ToolBindingPtr binding, Json arguments);
    // The pass's last result; none before the first call.
    const std::optional<ToolOutcome>& lastResult() const { return _last; }
    int errors() const { return _errors; }

private:
    Conversation _conversation;
    CallerToolCall _inner;
    std::optional<QString> _availabilityDate;
    QDate _today;
    std::optional<ToolOutcome> _last;
    int _errors = 0;
};

// Saves through a business app on a call, with the caller's details checked against what they said: the
// postcode of a UK business, the phone number, the time, the write key that makes a repeated save one
// record, and the records saved on the call.
class CallerToolExecutor {
public:
    explicit CallerToolExecutor(CallerToolServices services);

    // An "add_" or "change_my_" tool of a business app, run for a caller (or, without a number, as it is).
    QCoro::Task<ToolOutcome> saveThroughApp(ToolBindingPtr binding, Json arguments,
                                            std::optional<QString> number, Conversation conversation);
    // saveThroughApp for one binding, after refusing a name field that holds an agent's name or a tool's.
    CallerToolCall callerToolExecutor(ToolBindingPtr binding, Conversation conversation,
                                      std::optional<QString> number);
    // The tool loop's executor of a forced save's pass: the arguments repaired from the conversation (phone,
    // postcode, day, heard words, guardian), then the caller-tool executor of the tool called.
    ToolLoop::Call agreedSaveCall(Conversation conversation, std::optional<QString> number,
                                  std::optional<QString> availabilityDate);
    // The executor of one forced save pass around `inner`.
    std::shared_ptr<SaveOnce> saveOnceExecutor(Conversation conversation, CallerToolCall inner,
                                               std::optional<QString> availabilityDate) const;

    QDate today() const;
    CallerToolServices& services() { return _services; }

private:
    QCoro::Task<ToolOutcome> checkedSave(ToolBindingPtr binding, Json arguments,
                                         std::optional<QString> number, Conversation conversation);
    QCoro::Task<void> logSave(QString line);
    QCoro::Task<ToolOutcome> agreedSave(ToolBindingPtr binding, Json arguments, Conversation conversation,
                                        std::optional<QString> number,
                                        std::optional<QString> availabilityDate);

    CallerToolServices _services;
};

} // namespace harlune
