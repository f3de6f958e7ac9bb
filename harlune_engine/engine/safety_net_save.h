#pragma once

#include "harlune_core/services/llm/model_target.h"
#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_core/services/llm/tool_loop.h"
#include "harlune_engine/caller/caller_words.h"
#include "harlune_engine/engine/after_reply_hooks.h"

#include <QCoroTask>
#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace platform {
class Clock;
}

namespace harlune {

class CallMemory;

// A record saved on a call, as the tool guard keeps it per caller number.
struct SavedRecordRef {
    qint64 app = 0;
    // When it was saved, in ms since 1970.
    qint64 at = 0;
    qint64 id = 0;
    QString table;
};

// What the safety net uses of the engine and the apps.
struct SafetyNetDeps {
    using Number = std::optional<QString>;

    ToolLoop* loop = nullptr;
    CallMemory* memory = nullptr;
    const platform::Clock* clock = nullptr;
    // The AI source can answer, and the model target of the current source.
    std::function<bool()> aiReady;
    std::function<ModelTarget()> target;
    std::function<QCoro::Task<ToolBindings>(QSet<QString> scopes, Number number)> customerAppTools;
    // The caller-tool executor for one tool (it repairs the arguments from the conversation first).
    std::function<ToolLoop::Call(ToolBindingPtr tool, Conversation conversation, Number number,
                                 std::optional<QString> availabilityDate)>
        executor;
    // The day whose availability was last looked up for the number.
    std::function<std::optional<QString>(const QString& number)> availabilityDate;
    // The records saved for the number, in the order they were saved.
    std::function<std::vector<SavedRecordRef>(const QString& number)> savedRecords;
    // A saved record as text; none when it cannot be read (or the apps are not ready).
    std::function<QCoro::Task<std::optional<QString>>(qint64 app, QString table, qint64 id)> recordText;
};

// Makes the model save what the caller agreed to when its reply claims or promises a save that no tool
// made: one small tool pass offering only the fitting save tool, which may call it once (and once more
// after a fixable error).
class SafetyNetSave {
public:
    explicit SafetyNetSave(SafetyNetDeps deps);

    // The save's result; none when no save was tried or the model called no tool. Loop failures other than
    // the pass's own stop reach the caller.
    QCoro::Task<std::optional<CallerToolResult>> safetyNetSave(Conversation conversation, QString reply,
                                                               QSet<QString> scopes,
                                                               std::optional<QString> number,
                                                               std::optional<QString> system);
    // The pass itself: with a system prompt first in the call's own form, then without.
    QCoro::Task<std::optional<CallerToolResult>>
    saveAgreed(ModelTarget target, ToolBindingPtr tool, Conversation conversation, ToolLoop::Call executor,
               std::optional<QString> number, std::optional<QString> system);
    // One line per record saved for the number since its call's first turn.
    QCoro::Task<QStringList> bookingsSavedOnCall(std::optional<QString> number);

    // The messages of the pass in each form.
    static std::vector<ChatMessage> firstForm(const ToolBinding& tool, const Conversation& conversation,
                                              const std::optional<QString>& number, const QString& system);
    static std::vector<ChatMessage> secondForm(const ToolBinding& tool, const Conversation& conversation,
                                               const std::optional<QString>& number, const QDate& today);

private:
    QCoro::Task<std::optional<CallerToolResult>>
    pass(ModelTarget target, ToolBindingPtr tool, std::vector<ChatMessage> messages, ToolLoop::Call executor);

    SafetyNetDeps _deps;
};

// The reply claims or promises a save and waits for nothing.
bool replyClaimsSave(const QString& reply);

} // namespace harlune
