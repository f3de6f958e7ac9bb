#pragma once

#include "harlune_engine/engine/after_reply_checks.h"
#include "harlune_engine/engine/after_reply_hooks.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace harlune {

class CallMemory;
struct TurnContext;

// The steps after what the caller hears is complete: the allergen note, the owner's call task, acting on
// what the model claims it did (told the team, cancelled, changed, saved) with the caller's own tools, the
// save the caller agreed to that no tool made, "anything else" after thanks and the goodbye when the caller
// has nothing more. The engine does not take the model's word for any of it.
class AfterReplyClaims {
public:
    AfterReplyClaims(TurnContext& turn, CallMemory& memory, const AfterReplyHooks& hooks);

    QCoro::Task<void> run(QString reply, ReplyFlags flags);

private:
    bool quiet() const;
    void say(const QString& line);
    QCoro::Task<ToolBindings> customerTools();
    QCoro::Task<void> toldTeam();
    QCoro::Task<void> cancelClaim();
    QCoro::Task<void> changeClaim();
    QCoro::Task<void> unsavedBooking();
    QCoro::Task<void> safetyNet(ReplyFlags flags);
    QCoro::Task<std::optional<CallerToolResult>> runTool(ToolBindingPtr tool, Conversation conversation,
                                                         std::optional<QString> system);
    void log(const QString& line);
    void ending();

    TurnContext& _turn;
    CallMemory& _memory;
    const AfterReplyHooks& _hooks;
    std::optional<ToolBindings> _tools;
};

class TurnCallbacks;

// Every step after a caller's reply, in order: the checks that complete what the caller hears, then the
// claims, safety nets and endings. byName and secondPassAllowed as for AfterReply::run.
QCoro::Task<void> afterReply(TurnContext& turn, CallMemory& memory, TurnCallbacks& callbacks,
                             const AfterReplyHooks& hooks, QString reply, bool byName,
                             bool secondPassAllowed);

// The note that allergen facts are the restaurant's own, when the caller asked about allergens and the
// reply named one without sending them to the staff.
std::optional<QString> allergenNote(const QString& callerWords, const QString& spoken,
                                    const QString& language);

} // namespace harlune
