/*
 * Runs a second model turn on the state of the first and streams only what it adds. The messages
 * are built from the reason the first reply fell short, then the hook runs the turn and feeds its
 * growing text to onMore. There the text is cleaned, checked for claims and prices and stripped of
 * what was already said before the new tail goes out as a chunk. What was sent is kept in the turn
 * and joins the spoken text once the run is over.
 */
#include "harlune_engine/engine/second_pass.h"

#include "harlune_engine/caller/caller_patterns.h"
#include "harlune_engine/caller/fact_checks.h"
#include "harlune_engine/caller/speakable.h"
#include "harlune_engine/caller/speech_shaper.h"
#include "harlune_engine/engine/after_reply_lines.h"
#include "harlune_engine/engine/turn_callbacks.h"
#include "harlune_engine/engine/turn_context.h"
#include "platform/text/ecma_text.h"

namespace harlune {

const QString SecondPass::answerOnlyNote = QStringLiteral(
    "\n\n(System note: you are the assistant answering for the business, not the caller: never "
    "write the caller's words. Reply to what the caller just said, in one or two sentences.)");
const QString SecondPass::priceNote = QStringLiteral(
    "(The price you gave isn't what the business has. Look it up now with your tools and say the price "
    "exactly "
    "as the tool gives it, in one sentence. If no tool has it, say you don't have that price to hand.)");
const QString SecondPass::goAheadNote = QStringLiteral(
    "(Go ahead: use your tools now and tell me the result in one or two sentences. Don't say you will check "
    "again.)");

// The turn, the callbacks and the hooks are held by reference, so they must outlive the awaited
// run.
SecondPass::SecondPass(TurnContext& turn, TurnCallbacks& callbacks, const AfterReplyHooks& hooks,
                       bool nothingSaid)
    : _turn(turn)
    , _callbacks(callbacks)
    , _hooks(hooks)
    , _nothingSaid(nothingSaid) {}

std::vector<ChatMessage> SecondPass::messages(const QString& firstReply) const {
    std::vector<ChatMessage> out(_turn.modelMessages.begin(), _turn.modelMessages.end());
    // A bad price outranks the other reasons: with both a bad price and caller's words, the model
    // gets the price note.
    const bool answerOnly = (_turn.wroteCallerWords || _nothingSaid) && !_turn.badPrice;
    if (answerOnly) {
        if (out.empty())
            return {ChatMessage(QStringLiteral("user"), answerOnlyNote)};
        // The note is added to the last message instead of following the first reply, so the model
        // does not see the reply it should not continue. The role becomes user whatever it was
        // before.
        const QString last = out.back().content();
        out.back() = ChatMessage(QStringLiteral("user"), last + answerOnlyNote);
        return out;
    }
    if (_turn.badPrice) {
        // The model is shown what was really spoken as its own words, not the full first reply, so
        // its correction follows on from what the caller heard.
        out.emplace_back(QStringLiteral("assistant"), _turn.spoken);
        out.emplace_back(QStringLiteral("user"), priceNote);
    } else {
        out.emplace_back(QStringLiteral("assistant"), speakable(firstReply));
        out.emplace_back(QStringLiteral("user"), goAheadNote);
    }
    return out;
}

QCoro::Task<void> SecondPass::run(QString firstReply) {
    TurnContext& turn = _turn;
    // onMore overwrites badPrice with the verdict on the new text, so the reason for this pass is
    // kept separately; it also decides whether prices are checked again.
    turn.priceCutBefore = turn.badPrice;
    turn.moreText.clear();
    turn.moreStart = -1;
    // Kept before the pass starts, because withholdClaim may replace the turn's claim while the
    // new text streams.
    _firstClaimTail = turn.claimTail;
    std::vector<ChatMessage> passMessages = messages(firstReply);
    QString reply;
    if (_hooks.runTurn) {
        TurnOptions options;
        options.access = turn.access;
        options.abilities = agentAbilities(turn);
        options.agentName = turn.agent ? turn.agent->agent.text(QStringLiteral("name")) : QString();
        options.callerNumber = turn.number();
        if (!turn.room.isEmpty())
            options.conversation = QStringLiteral("talk:") + turn.room;
        options.cancelled = [&turn] { return turn.clientGone; };
        options.onFacts = [this](const QString& facts) { _callbacks.onFacts(facts); };
        options.onEvent = [this](const ToolEvent& event) { _callbacks.onMoreEvent(event); };
        options.onText = [this](const QString& text) { onMore(text); };
        // The tool guard of the pass works on this turn's state, as in the first pass.
        options.state = &turn;
        reply =
            co_await _hooks.runTurn(std::move(passMessages), turn.approve, turn.scopes, std::move(options));
    }
    // The full reply goes through once more as the last text, which releases the tail held back
    // after the last break. A client that has gone gets nothing further.
    if (!turn.clientGone && !platform::ecma::trim(reply).isEmpty())
        onMore(reply, true);
    if (!turn.moreText.isEmpty())
        turn.spoken += u' ' + turn.moreText;
}

void SecondPass::onMore(const QString& whole, bool last) {
    TurnContext& turn = _turn;
    if (whole.isEmpty()) {
        turn.moreText.clear();
        turn.moreStart = -1;
        return;
    }
    // While text still streams, only the part up to lastBreak is used; the rest waits for a later
    // call, which brings the whole text again.
    QString text = last ? whole : whole.left(lastBreak(whole));
    // The search leaves out the closing bracket, so a marker that has only half arrived is cut
    // too, with everything after it.
    const qsizetype transfer = text.indexOf(QStringLiteral("[transfer"));
    if (transfer >= 0)
        text.truncate(transfer);
    text = speakable(text);
    if (!turn.saved)
        text = removeAll(Pat::appDoneStart, beforeFirst(Pat::appDone, text));
    // A confirmation that no tool of the turn made is no truer in the second pass; the first pass's withheld
    // claim, if any, stays the one the later checks act on.
    if (withholdClaim(turn, text) && !_firstClaimTail.isEmpty())
        turn.claimTail = _firstClaimTail;
    if (turn.moreStart < 0) {
        // Until new words turn up, moreStart stays negative and each longer text is compared
        // again. Once set, it stays fixed for the segment, so later calls cut the repeated opening
        // at the same place.
        const QString said = lastReplyOf(turn.conversation) + u' ' + turn.earlierText + u' ' + turn.spoken;
        if (alreadySaid(said, QString(text).remove(QStringLiteral("[hangup]"))))
            return;
        turn.moreStart = newStart(said, text);
    }
    QString fresh = turn.moreStart < text.size() ? text.mid(turn.moreStart) : QString();
    if (turn.priceCutBefore) {
        const std::optional<qsizetype> cut =
            checkPrices(fresh, turn.priceSources ? turn.priceSources() : QString());
        // The new verdict replaces the old one: a corrected price clears the flag, while another
        // unsupported one sets it again and ends the text before it.
        turn.badPrice = cut.has_value();
        if (cut)
            fresh = platform::ecma::trimRight(fresh.left(*cut));
    }
    // Progress is measured by length: with 20 characters sent and 32 now ready, the last 12 go
    // out. Text that became shorter or stayed equal sends nothing.
    if (fresh.size() <= turn.moreText.size())
        return;
    // The first chunk starts with a space to part it from the words already spoken; run adds the
    // same space when it joins the two texts.
    const QString delta =
        (turn.moreText.isEmpty() ? QStringLiteral(" ") : QString()) + fresh.mid(turn.moreText.size());
    if (_hooks.chunk)
        _hooks.chunk(delta);
    turn.moreText = fresh;
}

} // namespace harlune
