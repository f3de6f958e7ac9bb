#pragma once

#include "harlune_engine/engine/after_reply_hooks.h"

#include <QCoroTask>
#include <QString>

namespace harlune {

class CallMemory;
class TurnCallbacks;
struct TurnContext;

// Asks the model once more in the same turn when its first reply cannot stand (a price no source holds, the
// caller's words written as its own, nothing speakable, a promise to check that it did not keep) and
// streams the answer after what was already said, without repeating it.
class SecondPass {
public:
    static const QString answerOnlyNote;
    static const QString priceNote;
    static const QString goAheadNote;

    // nothingSaid: nothing was spoken, the first reply has no speakable text and is no written save call.
    SecondPass(TurnContext& turn, TurnCallbacks& callbacks, const AfterReplyHooks& hooks, bool nothingSaid);

    // Runs the pass after the first reply; the text it sent joins the spoken text.
    QCoro::Task<void> run(QString firstReply);

    // The pass's text callback: text is the cumulative text of the current segment (empty at its end).
    void onMore(const QString& text, bool last = false);

    // What the model is given for the pass.
    std::vector<ChatMessage> messages(const QString& firstReply) const;

private:
    TurnContext& _turn;
    TurnCallbacks& _callbacks;
    const AfterReplyHooks& _hooks;
    bool _nothingSaid = false;
    // The claim the first pass withheld, when it withheld one.
    QString _firstClaimTail;
};

} // namespace harlune
