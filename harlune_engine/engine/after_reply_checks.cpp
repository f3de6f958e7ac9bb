/*
 * Runs once the model has replied and makes sure the caller hears something fitting.
 * AfterReply::run speaks what is left of the reply, may ask the model for a second pass, adds
 * fixed lines for gaps, carries out a save the caller agreed to, and finally deals with a withheld
 * repeat. The steps share the TurnContext and reread its spoken text, so their order decides which
 * line is heard. The free functions judge single texts or the conversation.
 */
#include "harlune_engine/engine/after_reply_checks.h"

#include "harlune_engine/caller/call_endings.h"
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/caller/caller_lines.h"
#include "harlune_engine/caller/caller_patterns.h"
#include "harlune_engine/caller/speakable.h"
#include "harlune_engine/caller/tool_wording.h"
#include "harlune_engine/engine/after_reply_lines.h"
#include "harlune_engine/engine/second_pass.h"
#include "harlune_engine/engine/turn_callbacks.h"
#include "harlune_engine/engine/turn_context.h"
#include "platform/text/ecma_text.h"

namespace harlune {

namespace {

// Matches a whole sentence that opens with a filler, including the words after it, such as "Okay,
// let me see." A full stop inside, as in "Sure, 7.30 is free.", prevents the match.
const QRegularExpression& fillerLine() {
    static const QRegularExpression p = compileEcma(
        QStringLiteral(
            R"re(^(sure|okay|ok|right|hmm|mm|one moment|one sec|let me (check|see|look)|i'?ll check)\b[^.!?]*[.!?]?$)re"),
        kIgnoreCase);
    return p;
}

const QRegularExpression& promisedCheckPattern() {
    static const QRegularExpression p = compileEcma(
        QStringLiteral(
            uR"re(\b(let me|i[’']?ll|i will|i[’']?m going to|going to)\s+(just\s+|now\s+|go ahead and\s+)?(check|look|see|find|confirm|search|verify|get|book|reserve|cancel|place|save|put|make|do)\b)re"),
        kIgnoreCase);
    return p;
}

const QRegularExpression& holdOnly() {
    static const QRegularExpression p = compileEcma(
        QStringLiteral(
            uR"re(^\W*(?:(?:okay|ok|sure|right|alright),?\s*)?(?:please\s+)?(?:hold on|hang on|bear with me|one moment|just a (?:moment|second|sec)|give me a (?:moment|second|sec)|one sec)\b[^.!?]{0,30}[.!…]*\s*$)re"),
        kIgnoreCase);
    return p;
}

// Finds a tool call the model wrote as plain text, such as [add_booking] or add_booking({, instead
// of really making it.
const QRegularExpression& fakeTool() {
    static const QRegularExpression p = compileEcma(
        QStringLiteral(
            R"re(\[(add|check|find|cancel|change_my|list|get)_\w*\]|\b\w*(add|check|find_my|cancel_my|change_my|list|get)_\w+\s*\(\s*\{)re"),
        kCaseSensitive);
    return p;
}

const QRegularExpression& writtenSavePattern() {
    static const QRegularExpression p =
        compileEcma(QStringLiteral(R"re(<tool_call>\s*\{\s*"name"\s*:\s*"\w*add_\w+")re"), kCaseSensitive);
    return p;
}

// The last match of a pattern in the text, or no match.
QRegularExpressionMatch lastMatch(const QRegularExpression& pattern, const QString& text) {
    QRegularExpressionMatch last;
    forEachMatch(pattern, text, [&last](const QRegularExpressionMatch& m) { last = m; });
    return last;
}

QString trimmed(const QString& text) {
    return platform::ecma::trim(text);
}

// Takes a tool's "Done." note up to the end of its line; tellTailPattern then cuts the instruction
// to the model, so "Done. Friday at 7. Tell the caller it is booked." becomes "Done. Friday at 7."
const QRegularExpression& donePattern() {
    static const QRegularExpression p = compileEcma(QStringLiteral(R"re(Done\.[^\n]*)re"), kCaseSensitive);
    return p;
}

const QRegularExpression& sayQuotedPattern() {
    static const QRegularExpression p = compileEcma(QStringLiteral(R"re(Say: "([^"]+)")re"), kCaseSensitive);
    return p;
}

const QRegularExpression& tellTailPattern() {
    static const QRegularExpression p =
        compileEcma(QStringLiteral(R"re(\s*Tell the caller.*$)re"), kCaseSensitive);
    return p;
}

const QRegularExpression& asksDetailPattern() {
    static const QRegularExpression p = compileEcma(
        QStringLiteral(R"re(\b(name|number|phone|postcode|address|email|time|date)\b[^.?!]*\?)re"),
        kIgnoreCase);
    return p;
}

// The dot in isn.t and don.t accepts either kind of apostrophe.
const QRegularExpression& unavailablePattern() {
    static const QRegularExpression p = compileEcma(
        QStringLiteral(
            R"re(\b(already (booked|taken|reserved)|not (free|available)|isn.t (free|available)|fully booked|(don.t|do not|doesn.t) (currently )?(have|offer|run)|no longer)\b)re"),
        kIgnoreCase);
    return p;
}

} // namespace

bool promisedAction(const QString& text) {
    return has(Pat::promisedAction, text);
}

// The tests run from strongest to weakest. A bare "hold on" counts even after a tool ran or a save
// was made. Next, a reply that waits for the caller is no open promise. An announced check counts
// only if no tool ran, and a promised action only if nothing is settled.
bool promisedCheck(const QString& reply, bool settled, bool toolRan) {
    const QString rest = trimmed(removeAll(Pat::fillerStart, reply));
    if (found(holdOnly(), rest))
        return true;
    if (has(Pat::waitsForCaller, trimmed(reply)))
        return false;
    if (!toolRan && found(promisedCheckPattern(), reply))
        return true;
    if (!settled)
        return promisedAction(reply);
    return false;
}

// Also accepts a comma, a semicolon and the Arabic comma and semicolon, with white space after
// them.
bool endsWithColon(const QString& text) {
    static const QRegularExpression p = compileEcma(QStringLiteral(u"[,;:،؛]\\s*$"), kCaseSensitive);
    return found(p, text);
}

QString rewordRepeat(const QString& text) {
    static const QRegularExpression opening = compileEcma(
        QStringLiteral(uR"re(^((I['’]m sorry|Sorry),\s*|(hi|hello|hey)( there)?[!,.]\s*)+)re"), kIgnoreCase);
    static const QRegularExpression startsWithI = compileEcma(QStringLiteral(R"re(^I\b)re"), kCaseSensitive);
    QString rest = trimmed(text);
    rest.remove(opening);
    // A text made up only of greetings or apologies would leave nothing to repeat, so it is
    // returned unchanged.
    if (rest.isEmpty())
        return text;
    if (!found(startsWithI, rest))
        rest = rest.left(1).toLower() + rest.mid(1);
    return (rest.endsWith(u'?') ? QStringLiteral("Sorry, I just need to check:")
                                : QStringLiteral("As I said,")) +
           u' ' + rest;
}

// Applies only if the last reply ended with the fixed request for a detail; correctionPending
// looks for the same wording, so a change to that sentence must reach both.
bool detailMissing(const QString& lastReply, const QString& callerWords) {
    static const QRegularExpression asked =
        compileEcma(QStringLiteral(R"re(before I can save that, could I have (?:your|the) ([^?]+)\?\s*$)re"),
                    kCaseSensitive);
    static const QRegularExpression nameGiven = compileEcma(
        QStringLiteral(
            uR"re(\b(name is|i[’']?m|i am|it[’']?s|this is|call me)\s+[A-Z]|^\W*[A-Z][a-z’'-]+(\s+[A-Z][a-z’'-]+)?\W*$)re"),
        kCaseSensitive);
    static const QRegularExpression postcodeGiven =
        compileEcma(QStringLiteral(R"re(\b[A-Z]{1,2}\d[A-Z\d]?\s*\d[A-Z]{2}\b)re"), kIgnoreCase);
    const QRegularExpressionMatch m = asked.match(wellFormed(lastReply));
    if (!m.hasMatch())
        return false;
    const QString detail = m.captured(1);
    // Names are case-sensitive: "my name is Sam" or a bare "Sam" answers the request, "sam" does
    // not. Postcodes match in either case, with or without the space, as in "ab1 2cd".
    if (detail == QStringLiteral("name"))
        return !found(nameGiven, callerWords);
    if (detail == QStringLiteral("postcode"))
        return !found(postcodeGiven, callerWords);
    // Other details are not checked, so they are never reported as missing.
    return false;
}

bool correctionPending(const Conversation& conversation) {
    int replies = 0;
    // Searches the three newest assistant messages for an open request for a detail. A newer reply
    // matching Pat::appDone ends this search, since the older request no longer stands.
    for (auto it = conversation.rbegin(); it != conversation.rend() && replies < 3; ++it) {
        if (it->role() != QStringLiteral("assistant"))
            continue;
        ++replies;
        if (has(Pat::appDone, it->content()))
            break;
        if (it->content().contains(QStringLiteral("before I can save that, could I have")))
            return true;
    }
    int lines = 0;
    // This scan runs even when the one above stopped early, so a correction among the caller's
    // four newest messages still counts after a completed save.
    for (auto it = conversation.rbegin(); it != conversation.rend() && lines < 4; ++it) {
        if (it->role() != QStringLiteral("user"))
            continue;
        ++lines;
        if (has(Pat::correcting, callerWords(it->content())))
            return true;
    }
    return false;
}

AfterReply::AfterReply(TurnContext& turn, CallMemory& memory, TurnCallbacks& callbacks,
                       const AfterReplyHooks& hooks)
    : _turn(turn)
    , _memory(memory)
    , _callbacks(callbacks)
    , _hooks(hooks) {}

// Most added lines are held back in owner mode or once the client has gone. The line after a
// trailing comma or colon and the withheld repeat test clientGone alone, so they can be spoken in
// owner mode too.
bool AfterReply::quiet() const {
    return _turn.mode == QStringLiteral("owner") || _turn.clientGone;
}

void AfterReply::say(const QString& line) {
    sayLine(_turn, _hooks.chunk, line);
}

ReplyFlags AfterReply::flagsOf(const QString& reply) const {
    const TurnContext& t = _turn;
    const QString spokenReply = trimmed(speakable(reply));
    ReplyFlags flags;
    // The repeat guard is taken as the reason for silence only when the reply has text, nothing
    // was spoken and no other cause, such as a bad price or a hand-over, explains it.
    flags.withheldRepeat = t.repeatGuard && !t.badPrice && !t.wroteCallerWords && !t.handOver &&
                           !t.clientGone && t.spoken.isEmpty() && !trimmed(reply).isEmpty() &&
                           t.claimTail.isEmpty();
    flags.writtenSave = found(writtenSavePattern(), reply);
    // Neither the spoken text nor the speakable part of the reply holds anything. A save written
    // out as text is excluded and reported through writtenSave instead.
    flags.nothingSpoken = !t.handOver && !t.clientGone && trimmed(t.spoken).isEmpty() &&
                          spokenReply.isEmpty() && !flags.writtenSave;
    // The reply promises an action after a real or written-out tool call, yet nothing was saved
    // and no add failed. A reply that waits for the caller is not a broken promise.
    flags.brokenPromise = !t.saved && !t.addFailed && (t.toolRan || found(fakeTool(), reply)) &&
                          promisedAction(reply) && !has(Pat::waitsForCaller, spokenReply);
    return flags;
}

QCoro::Task<ReplyFlags> AfterReply::run(QString reply, bool byName, bool secondPassAllowed) {
    TurnContext& t = _turn;
    const QString lang = t.language;
    // 1. What the reply still holds that was not spoken.
    if (!byName && !t.clientGone && !t.cutLong && !trimmed(reply).isEmpty() && _hooks.flush)
        _hooks.flush(reply);
    // 2. Opening hours the business does not have.
    if (!quiet() && t.hoursCut && !t.spoken.contains(hoursLine().line(lang)))
        say((t.spoken.isEmpty() ? QString() : QStringLiteral(" ")) + hoursLine().line(lang));
    if (_hooks.mark)
        _hooks.mark(QStringLiteral("reply"));
    // Taken after the flush, so the flags judge what has been spoken by then. They are not
    // refreshed after the second pass, which is why later steps test t.spoken again.
    const ReplyFlags flags = flagsOf(reply);
    // 5. One more model pass for a reply that cannot stand.
    const bool settled = t.saved || (_memory.savedRooms.contains(t.room) && !t.correctionPending);
    const bool needed =
        t.badPrice || t.wroteCallerWords || flags.nothingSpoken || promisedCheck(reply, settled, t.toolRan);
    // A broken promise, an agreed save, a missing detail and a withheld repeat each rule out the
    // second pass. The save and the repeat have their own steps below, and the broken promise goes
    // back to the caller of run in the flags.
    if (!t.handOver && !t.clientGone && !flags.brokenPromise && !t.saveOnYesTool && !t.detailMissing &&
        !flags.withheldRepeat && needed && secondPassAllowed) {
        SecondPass pass(t, _callbacks, _hooks, flags.nothingSpoken);
        co_await pass.run(reply);
    }
    // 6. A price the business does not have.
    if (!quiet() && t.badPrice && !t.spoken.contains(priceLine().line(lang)))
        say((t.spoken.isEmpty() ? QString() : QStringLiteral(" ")) + priceLine().line(lang));
    // 7. A reply that stops on a comma or colon.
    if (!t.clientGone && endsWithColon(t.spoken))
        say(u' ' + hearMoreLine().line(lang));
    // 8. Saved, but nothing was said about it.
    if (!quiet() && t.saved && !t.handOver && trimmed(t.spoken).isEmpty() && !t.callerDone) {
        // The last note wins when several tools ran. Its wording is used only for English; other
        // languages get the fixed line.
        const QRegularExpressionMatch m = lastMatch(donePattern(), t.turnFacts);
        say(lang == QStringLiteral("en") && m.hasMatch()
                ? doneWording(m.captured(0).remove(tellTailPattern())) +
                      QStringLiteral(" Is there anything else?")
                : doneLine().line(lang));
    }
    // 9. Nothing was said at all.
    if (!quiet() && flags.nothingSpoken && !t.handOver && trimmed(t.spoken).isEmpty() && !t.saved &&
        !t.callerDone) {
        // The most specific source comes first: a sentence the tool quoted for the caller, then a
        // request for the order name, then the general askMissing wording.
        const QRegularExpressionMatch m = lastMatch(sayQuotedPattern(), t.turnFacts);
        if (lang == QStringLiteral("en") && m.hasMatch())
            say(m.captured(1));
        else if (t.turnFacts.contains(QStringLiteral("first ask the caller to say the name")))
            say(orderNameLine().line(lang));
        else
            say(askMissing(t.turnFacts, callerWords(t.callerText), lang));
    }
    if (_hooks.mark)
        _hooks.mark(QStringLiteral("follow_up"));
    if (!quiet())
        co_await saveOnYesFollowUp(reply);
    // Comes last, so the repeat is dealt with only if none of the steps above has spoken.
    if (!t.clientGone && flags.withheldRepeat && trimmed(t.spoken).isEmpty())
        withheldRepeat(reply);
    co_return flags;
}

// The reference to reply stays valid across the co_await because run keeps the string in its own
// frame while it waits for this task.
QCoro::Task<void> AfterReply::saveOnYesFollowUp(const QString& reply) {
    TurnContext& t = _turn;
    const ToolBindingPtr tool = t.saveOnYesTool;
    // Prevents a second save in the same turn or room, unless the caller is correcting the earlier
    // one.
    if (!tool || t.saved || (_memory.savedRooms.contains(t.room) && !t.correctionPending))
        co_return;
    // The agreed save is dropped when the reply says the item is unavailable or still asks for a
    // detail, as saving would contradict what the caller hears.
    if (found(unavailablePattern(), speakable(reply)) || found(asksDetailPattern(), reply))
        co_return;
    std::optional<CallerToolResult> result;
    if (_hooks.runCallerTool) {
        std::optional<QString> system;
        // The front model message is handed to the tool run as its system text; with no messages
        // it stays unset.
        if (!t.modelMessages.empty())
            system = t.modelMessages.front().content();
        try {
            result = co_await _hooks.runCallerTool(tool, t.conversation, t.number(), system);
        } catch (const std::exception&) {
            // A standard exception is treated like a missing hook: nothing is marked as saved and
            // no line is spoken here.
            result.reset();
        }
    }
    if (result) {
        // Set before the silence test, so a save that is not announced still counts as made.
        if (result->ok)
            t.saved = true;
        const QString& text = result->text;
        // Three results stay unspoken: an instruction to ask the caller first, a refusal with its
        // own "Say:" sentence after something was already spoken, and a successful chase_my_ tool
        // when the reply has already said something.
        const bool silent =
            text.startsWith(QStringLiteral("First ask the caller")) ||
            (!result->ok && !t.spoken.isEmpty() && text.contains(QStringLiteral("Say: \""))) ||
            (result->ok && tool->tool.name().startsWith(QStringLiteral("chase_my_")) &&
             !trimmed(t.spoken).isEmpty());
        if (!silent) {
            // A refusal because of an item the caller never named leads to a question about what
            // they want, rather than the tool's own complaint.
            const QString line = result->ok                           ? doneWording(text)
                                 : notFoundItem(text, t.conversation) ? whatOrderLine().line(t.language)
                                                                      : saveQuestion(text);
            say(u' ' + line);
        }
    }
    if (_hooks.mark)
        _hooks.mark(QStringLiteral("save_on_yes"));
}

void AfterReply::withheldRepeat(const QString& reply) {
    static const QRegularExpression transfer = compileEcma(QStringLiteral(R"re(\[transfer)re"), kIgnoreCase);
    static const QRegularExpression tag = compileEcma(QStringLiteral(R"re(\[[^\]]*\]?)re"), kCaseSensitive);
    static const QRegularExpression sentenceGap =
        compileEcma(QStringLiteral(R"re((?<=[.!?])\s+)re"), kCaseSensitive);
    static const QRegularExpression thank = compileEcma(QStringLiteral(R"re(\bthank)re"), kIgnoreCase);
    static const QRegularExpression space = compileEcma(QStringLiteral(R"re(\s+)re"), kCaseSensitive);
    TurnContext& t = _turn;
    const QRegularExpressionMatch cut = transfer.match(wellFormed(reply));
    // The position comes from wellFormed(reply) but cuts reply itself, so both must have the same
    // length up to that point. Everything from the transfer tag on is left out.
    QString candidate = speakable(cut.hasMatch() ? reply.left(cut.capturedStart()) : reply);
    // Removes remaining tags; one that is never closed takes the rest of the text with it.
    candidate.remove(tag);
    QStringList kept;
    for (const QString& sentence : candidate.split(sentenceGap)) {
        const QString s = trimmed(sentence);
        if (!s.isEmpty() && !found(fillerLine(), s))
            kept.append(s);
    }
    // More than two sentences shrink to the first and the last, to keep the repeat short.
    const QString text = kept.size() > 2 ? kept.first() + u' ' + kept.last() : kept.join(u' ');
    // count holds the earlier withheld repeats in this room. It is raised on every visit,
    // including those answered with a thank-you line.
    const int count = _memory.repeatCounts.value(t.room, 0);
    _memory.repeatCounts.insert(t.room, count + 1);
    const QString words = callerWords(t.callerText);
    const bool en = t.language == QStringLiteral("en");
    QString line;
    // Thanks or a finished caller come before the count. Otherwise, in English, the first repeat
    // (count 0) is reworded if the caller said at least three words, the second (count 1) gets the
    // apology, and from the third (count 2) on the text is spoken as it stands. Other languages
    // repeat the text from the second time on. With no text left, or a short first message, the
    // fixed line is used.
    if (en && (thankedOnly(t.callerText) || t.callerDone || found(thank, words)))
        line = QStringLiteral("You’re welcome.");
    else if (en && count + 1 >= 3 && !text.isEmpty())
        line = text;
    else if (en && count == 1)
        line = QStringLiteral(
            "I’m sorry, I can’t do that on this call. Is there anything else I can help with?");
    else if (en && trimmed(words).split(space, Qt::SkipEmptyParts).size() >= 3 && !text.isEmpty())
        line = rewordRepeat(text);
    else if (!en && !text.isEmpty() && count >= 1)
        line = text;
    else
        line = notFollowedAfterLine().line(t.language);
    say(line);
}

} // namespace harlune
