#pragma once

#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_engine/caller/caller_words.h"
#include "harlune_engine/engine/after_reply_hooks.h"
#include "harlune_engine/engine/caller_tool_executor.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace harlune {

// What the forced single save of an agreed action is given (the engine adds its tool loop and its current
// model target).
struct SaveAgreedRequest {
    ToolBindingPtr binding;
    Conversation conversation;
    // The pass's executor: the arguments repaired from the conversation, then the caller-tool executor.
    ToolLoop::Call executor;
    std::optional<QString> number;
    // The day this caller last looked up, when they did.
    std::optional<QString> availabilityDate;
    std::optional<QString> system;
};

// The forced single save (the save-agreed pass): one model pass that may call the one tool once; none when
// nothing was saved.
using SaveAgreed = std::function<QCoro::Task<std::optional<CallerToolResult>>(SaveAgreedRequest request)>;

// Runs a caller's tool that the model only claimed to have run (chase an order, cancel, change, save what was
// agreed), with the details taken from the conversation.
class CallerToolRuns {
public:
    explicit CallerToolRuns(CallerToolExecutor& executor, SaveAgreed saveAgreed = {});

    // The forced single save is plugged in once it exists; until then change and save tools give none.
    void setSaveAgreed(SaveAgreed saveAgreed) { _saveAgreed = std::move(saveAgreed); }

    // A chase sends the caller's recent words as a note, a cancel sends their details with whether they just
    // said yes, anything else goes through the forced single save. Errors of the tool or the save pass on.
    QCoro::Task<std::optional<CallerToolResult>> runCallerTool(ToolBindingPtr binding,
                                                               Conversation conversation,
                                                               std::optional<QString> number,
                                                               std::optional<QString> system = std::nullopt);

private:
    QCoro::Task<CallerToolResult> chase(ToolBindingPtr binding, Conversation conversation,
                                        std::optional<QString> number);
    QCoro::Task<CallerToolResult> cancel(ToolBindingPtr binding, Conversation conversation,
                                         std::optional<QString> number);

    CallerToolExecutor& _executor;
    SaveAgreed _saveAgreed;
};

} // namespace harlune
