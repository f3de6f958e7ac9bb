#pragma once

#include "harlune_engine/caller/caller_words.h"
#include "harlune_engine/engine/after_reply_hooks.h"

#include <QCoroTask>
#include <QString>

namespace harlune {

class CallMemory;
class TurnCallbacks;
struct TurnContext;

// What the checks make of a finished reply, once, before they act on it.
struct ReplyFlags {
    // The whole reply was withheld because it repeated a recent one.
    bool withheldRepeat = false;
    // The reply wrote a save tool call as text.
    bool writtenSave = false;
    // Nothing was said and the reply has nothing speakable.
    bool nothingSpoken = false;
    // The reply promises an action although nothing was saved.
    bool brokenPromise = false;
};

// The checks that complete what a caller hears once the model's reply is done: the last of the reply, the
// hours and price lines, a second model pass for a reply that stalls or says nothing, "hear more" after a
// trailing comma, the line for a save that was not spoken, the save the caller just agreed to, and a reply
// withheld as a repeat said in another way. Each later check sees the spoken text as the earlier left it.
class AfterReply {
public:
    AfterReply(TurnContext& turn, CallMemory& memory, TurnCallbacks& callbacks, const AfterReplyHooks& hooks);

    // Runs the checks on the whole reply. byName: transfer by name answered the turn without the model.
    // secondPassAllowed: the turn's model is not a local one (or the owner's words need tools).
    QCoro::Task<ReplyFlags> run(QString reply, bool byName, bool secondPassAllowed);

private:
    bool quiet() const;
    void say(const QString& line);
    ReplyFlags flagsOf(const QString& reply) const;
    QCoro::Task<void> saveOnYesFollowUp(const QString& reply);
    void withheldRepeat(const QString& reply);

    TurnContext& _turn;
    CallMemory& _memory;
    TurnCallbacks& _callbacks;
    const AfterReplyHooks& _hooks;
};

// The reply stalls instead of answering (a hold request, or a promise to check or act left undone).
bool promisedCheck(const QString& reply, bool settled, bool toolRan);
bool promisedAction(const QString& text);
// The text stops on a comma, semicolon or colon, Latin or Arabic-script.
bool endsWithColon(const QString& text);
// A reply that would repeat the last one, said as a repetition.
QString rewordRepeat(const QString& text);
// The previous reply asked for a detail before saving and the caller's words do not give it.
bool detailMissing(const QString& lastReply, const QString& callerWords);
// In a room that saved already, the caller is correcting or completing a save.
bool correctionPending(const Conversation& conversation);

} // namespace harlune
