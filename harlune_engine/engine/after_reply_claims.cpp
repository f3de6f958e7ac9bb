/*
 * Compares what the model said in a finished reply with what the turn really did, and acts on the
 * difference. afterReply lets AfterReply finish the spoken text first, then run goes through the
 * steps here in a fixed order over one shared TurnContext. Lines said on the way are added to
 * spoken, so later patterns read them too. A step that saves sets saved, and the later claim steps
 * then return at once. claimTail carries claimed text that the caller may not have heard yet, and
 * several steps speak it, replace it or clear it.
 */
#include "harlune_engine/engine/after_reply_claims.h"

#include "harlune_engine/caller/call_endings.h"
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/caller/caller_details.h"
#include "harlune_engine/caller/caller_lines.h"
#include "harlune_engine/caller/caller_patterns.h"
#include "harlune_engine/caller/own_records.h"
#include "harlune_engine/caller/tool_wording.h"
#include "harlune_engine/engine/after_reply_lines.h"
#include "harlune_engine/engine/turn_context.h"
#include "platform/async/start_guarded.h"
#include "platform/text/ecma_text.h"

#include <utility>

namespace harlune {

namespace {

const QRegularExpression& toldTeamPattern() {
    static const QRegularExpression p = compileEcma(
        QStringLiteral(
            uR"re(\bi(?:'ll| will)\s+(?:let|tell|ask|remind|update)\s+(?:the |our )?(?:restaurant|kitchen|team|staff|manager)|\bi(?:'ve| have)\s+(?:just\s+)?(?:added a note|let (?:the |them )?(?:restaurant|kitchen|team|staff|manager)|asked (?:the |a )?(?:restaurant|kitchen|team|staff|manager|someone|somebody|a person|them)|passed (?:it|that|this|your \w+|a note|the \w+) on|passed (?:on )?(?:an? |your )?(?:urgent )?(?:note|message|request)|sent (?:a |an urgent )?(?:note|message) to|told (?:the )?(?:restaurant|kitchen|team|staff))|(?:someone|a person|the (?:restaurant|team|manager)) will (?:call|ring) you back|(?:به|برای) (?:رستوران|آشپزخانه)[^.؟?]{0,30}(?:اطلاع دادم|اطلاع می‌دم|اطلاع می‌دهم|گفتم|می‌گم|میگم|یادداشت|پیام))re"),
        kIgnoreCase);
    return p;
}

// The English words need a word boundary on both sides, so "nuts" matches and "doughnuts" does
// not. The Persian words have no such boundary and also match inside longer words.
const QRegularExpression& allergenPattern() {
    static const QRegularExpression p = compileEcma(
        QStringLiteral(
            uR"re(\b(milk|dairy|nuts?|peanuts?|gluten|wheat|sesame|eggs?|soya?|fish|shellfish|crustaceans?|molluscs?|celery|mustard|lupin|sulphites?)\b|شیر|آجیل|بادام|گردو|پسته|گلوتن|کنجد|تخم ?مرغ)re"),
        kIgnoreCase);
    return p;
}

// The caller words of the newest user messages, newest first.
QStringList recentCallerWords(const Conversation& conversation, int count) {
    QStringList lines;
    // Only user messages use up the count; the replies between them are passed over. A short
    // conversation gives fewer lines, or none.
    for (auto it = conversation.rbegin(); it != conversation.rend() && lines.size() < count; ++it)
        if (it->role() == QStringLiteral("user"))
            lines.append(callerWords(it->content()));
    return lines;
}

// Tests each message by itself, so a match cannot run from one message into the next. An empty
// list gives false.
bool anyMatches(const QRegularExpression& pattern, const QStringList& lines) {
    for (const QString& line : lines)
        if (found(pattern, line))
            return true;
    return false;
}

// Searched in turnFacts. A match makes toldTeam return, so a note that went out earlier in the
// turn is not passed a second time.
const QRegularExpression& passedAlreadyPattern() {
    static const QRegularExpression p =
        compileEcma(QStringLiteral("the team has the urgent note|Passed on: if"), kCaseSensitive);
    return p;
}

const QRegularExpression& cancelClaimPattern() {
    static const QRegularExpression p = compileEcma(
        QStringLiteral(u"\\b(is|are|has been|have been|now) (now )?cancell?ed\\b|\\bi(?:'ve| have) "
                       u"cancell?ed\\b|cancellation is (done|confirmed)|لغو شد|کنسل شد|لغوش کردم|لغو کردم"),
        kIgnoreCase);
    return p;
}

// No boundary closes the word, so "cancelling" and "cancellation" count as asking too.
const QRegularExpression& cancelAskedPattern() {
    static const QRegularExpression p = compileEcma(QStringLiteral(u"\\bcancel|لغو|کنسل"), kIgnoreCase);
    return p;
}

// These are stems: "chang" takes in both "change" and "changing".
const QRegularExpression& changeAskedPattern() {
    static const QRegularExpression p =
        compileEcma(QStringLiteral(R"re(\b(chang|mov|reschedul))re"), kIgnoreCase);
    return p;
}

const QRegularExpression& changeClaimPattern() {
    static const QRegularExpression p = compileEcma(
        QStringLiteral(
            R"re(\b(has been|have been|is now|is|I(?:'ve| have))\s+(successfully\s+)?(changed|moved|updated|rescheduled)\b)re"),
        kIgnoreCase);
    return p;
}

const QRegularExpression& callBackPattern() {
    static const QRegularExpression p =
        compileEcma(QStringLiteral(u"call (me |them |you |that number |the number |him |her "
                                   u")?back|callback|ring (me |them )?back|زنگ بزن|تماس بگیر"),
                    kIgnoreCase);
    return p;
}

// Accepts the Latin and the Arabic-script mark, with white space after it.
const QRegularExpression& endsAskingPattern() {
    static const QRegularExpression p = compileEcma(QStringLiteral(u"[?؟]\\s*$"), kCaseSensitive);
    return p;
}

} // namespace

std::optional<QString> allergenNote(const QString& callerWords, const QString& spoken,
                                    const QString& language) {
    static const QRegularExpression asks =
        compileEcma(QStringLiteral(u"allerg|intoleran|آلرژی|حساسیت"), kIgnoreCase);
    static const QRegularExpression about = compileEcma(
        QStringLiteral(
            uR"re(\b(in it|in them|in there|contains?|free|safe|ok(ay)? for|suitable|is there|are there|have any|has any)\b|داره|دارد|دارن)re"),
        kIgnoreCase);
    static const QRegularExpression referred = compileEcma(
        QStringLiteral(
            uR"re(check with|restaurant['’]s own|their own information|ask the restaurant|member of (our )?staff|با رستوران|خود رستوران|کارکنان)re"),
        kIgnoreCase);
    // Naming an allergy is enough by itself. An allergen's name counts only beside a question
    // phrase: "does it contain nuts" does, "two eggs please" does not.
    const bool asked =
        found(asks, callerWords) || (found(allergenPattern(), callerWords) && found(about, callerWords));
    // The note's own wording matches the referred pattern, so text that already holds the note
    // does not get it twice.
    if (!asked || !found(allergenPattern(), spoken) || found(referred, spoken))
        return std::nullopt;
    // The space in front parts the note from the speech before it, as sayLine joins the texts
    // without a separator.
    return u' ' + allergenLine().line(language);
}

// A coroutine that keeps references to turn, memory, callbacks and hooks, so all four must outlive
// it. The reply is copied for the checks and moved only at its last use.
QCoro::Task<void> afterReply(TurnContext& turn, CallMemory& memory, TurnCallbacks& callbacks,
                             const AfterReplyHooks& hooks, QString reply, bool byName,
                             bool secondPassAllowed) {
    AfterReply checks(turn, memory, callbacks, hooks);
    const ReplyFlags flags = co_await checks.run(reply, byName, secondPassAllowed);
    AfterReplyClaims claims(turn, memory, hooks);
    co_await claims.run(std::move(reply), flags);
}

AfterReplyClaims::AfterReplyClaims(TurnContext& turn, CallMemory& memory, const AfterReplyHooks& hooks)
    : _turn(turn)
    , _memory(memory)
    , _hooks(hooks) {}

// Read again before each step, so a client that goes away during one co_await stops the next step
// that asks.
bool AfterReplyClaims::quiet() const {
    return _turn.mode == QStringLiteral("owner") || _turn.clientGone;
}

// Skipping an empty line lets run pass an absent allergen note as an empty string.
void AfterReplyClaims::say(const QString& line) {
    if (!line.isEmpty())
        sayLine(_turn, _hooks.chunk, line);
}

// The log coroutine is started but not awaited, so the caller's turn does not wait for it.
void AfterReplyClaims::log(const QString& line) {
    if (_hooks.log)
        platform::startGuarded(nullptr, _hooks.log(line));
}

// Fetches the tools on first use and keeps them for the rest of this reply's steps. An empty
// result is kept too, so the hook is not asked again.
QCoro::Task<ToolBindings> AfterReplyClaims::customerTools() {
    if (!_tools) {
        ToolBindings tools;
        if (_hooks.customerAppTools)
            tools = co_await _hooks.customerAppTools(_turn.scopes, _turn.number());
        _tools = std::move(tools);
    }
    // A copy: co_return of a non-const lvalue moves it out, and the next check of the turn would find none.
    co_return std::as_const(*_tools);
}

// None means that the tool could not run, through a missing hook or an exception, and the steps
// then say nothing. A result with ok false is a real answer that they do put to the caller. The
// arguments are taken by value so that they live in the coroutine frame across the wait.
QCoro::Task<std::optional<CallerToolResult>>
AfterReplyClaims::runTool(ToolBindingPtr tool, Conversation conversation, std::optional<QString> system) {
    if (!_hooks.runCallerTool)
        co_return std::nullopt;
    try {
        co_return co_await _hooks.runCallerTool(std::move(tool), std::move(conversation), _turn.number(),
                                                std::move(system));
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> AfterReplyClaims::run(QString reply, ReplyFlags flags) {
    TurnContext& t = _turn;
    if (!quiet())
        say(allergenNote(callerWords(t.callerText), t.spoken, t.language).value_or(QString()));
    // Not guarded by quiet, so it also runs for the owner and after the client has gone.
    if (_hooks.saveTask)
        co_await _hooks.saveTask(reply);
    if (!quiet())
        co_await toldTeam();
    if (!quiet())
        co_await cancelClaim();
    if (!quiet())
        co_await changeClaim();
    if (!quiet())
        co_await unsavedBooking();
    // Only owner mode keeps this step out. With the client gone it tries no save but can still
    // start the message net.
    if (t.mode != QStringLiteral("owner"))
        co_await safetyNet(flags);
    if (!quiet())
        ending();
    if (_hooks.mark)
        _hooks.mark(QStringLiteral("safety_net"));
    // Recorded last, so the steps above judge the room by saves from before this point and not by
    // the one just made.
    if (t.saved && !t.room.isEmpty())
        _memory.savedRooms.insert(t.room);
}

QCoro::Task<void> AfterReplyClaims::toldTeam() {
    TurnContext& t = _turn;
    if (t.handOver || !found(toldTeamPattern(), t.spoken) || found(passedAlreadyPattern(), t.turnFacts))
        co_return;
    const QStringList recent = recentCallerWords(t.conversation, 3);
    const QString joined = recent.join(u' ');
    // Words of both kinds leave this false: it holds only for a booking with no sign of an order.
    t.bookingNotOrder = has(Pat::bookingWords, joined) && !has(Pat::orderOrDeliver, joined);
    const ToolBindings tools = co_await customerTools();
    const ToolBindingPtr tool = chaseTool(tools, t.conversation);
    if (!tool)
        co_return;
    Json arguments = Json::object();
    if (std::optional<Json> details = callerDetails(t.conversation, t.callerNumber, _memory.callerNames);
        details && details->is_object())
        arguments = *details;
    // Set after callerDetails has filled the object, so the turn's own number replaces any phone
    // found there.
    arguments["phone"] = platform::toStdString(t.callerNumber);
    // The list is newest first. Messages said as A, B, C arrive as C, B, A and are turned round,
    // so the note reads "A B C".
    QStringList oldestFirst(recent.rbegin(), recent.rend());
    arguments["note"] = platform::toStdString(oldestFirst.join(u' '));
    // Either side can ask for the call back: the caller's recent words or the reply itself.
    arguments["callback"] = found(callBackPattern(), joined + u' ' + t.spoken);
    ToolOutcome result;
    if (_hooks.callTool) {
        try {
            result = co_await _hooks.callTool(tool->serverId, tool->tool.name(), arguments);
        } catch (const std::exception&) {
            // An exception becomes an error outcome, so that logging and wording below have one
            // path for failures.
            result = ToolOutcome{platform::failureMessage(std::current_exception()), true};
        }
    } else {
        result = ToolOutcome{QStringLiteral("The team cannot be reached from here."), true};
    }
    log((result.isError ? QStringLiteral("Could not pass") : QStringLiteral("Passed")) +
        QStringLiteral(" on what ") + agentLogName(t) +
        QStringLiteral(" said it passed to the team on a call"));
    // A confirmed success stays silent, because the reply has already told the caller. An error,
    // or a success that savedAction does not recognise, is put into words.
    if (!result.isError && savedAction(tool->tool.name(), result.text))
        co_return;
    say(passedWording(result.text));
}

QCoro::Task<void> AfterReplyClaims::cancelClaim() {
    TurnContext& t = _turn;
    // Needs both a claim and a request in the caller's last four messages. The tail is searched as
    // well, since the claim may sit in the part not spoken yet.
    if (t.saved || t.handOver || t.callerNumber.isEmpty() ||
        !found(cancelClaimPattern(), t.spoken + u' ' + t.claimTail) ||
        !anyMatches(cancelAskedPattern(), recentCallerWords(t.conversation, 4)))
        co_return;
    QStringList recent;
    // Unlike recentCallerWords this takes messages of every role, up to eight, newest first.
    // cancelTool gets the joined text.
    for (auto it = t.conversation.rbegin(); it != t.conversation.rend() && recent.size() < 8; ++it)
        recent.append(it->content());
    t.recentCallerText = recent.join(u' ');
    const ToolBindings tools = co_await customerTools();
    const ToolBindingPtr tool = cancelTool(tools, t.recentCallerText);
    if (!tool)
        co_return;
    const std::optional<CallerToolResult> result = co_await runTool(tool, t.conversation, std::nullopt);
    if (!result)
        co_return;
    if (result->ok) {
        t.saved = true;
        if (!t.claimTail.isEmpty()) {
            // Leaves out the start of the tail that spoken already ends with, so nothing is heard
            // twice: an overlap of 12 characters resumes speech at index 12.
            const QString rest = t.claimTail.mid(overlapLength(t.spoken, t.claimTail));
            if (!platform::ecma::trim(rest).isEmpty())
                say(u' ' + rest);
            // The claim is now true and said. A failed cancel keeps the tail for the steps that
            // follow.
            t.claimTail.clear();
        }
        log(QStringLiteral("Cancelled what ") + agentLogName(t) +
            QStringLiteral(" said was cancelled on a call"));
    } else if (result->text.startsWith(QStringLiteral("First ask the caller"))) {
        // The tool is asking for a detail, recognised by the exact start of its text, and the
        // caller hears a fixed question instead of that text.
        say(u' ' + whichNameLine().line(t.language));
    } else {
        say(passedWording(result->text));
    }
}

QCoro::Task<void> AfterReplyClaims::changeClaim() {
    TurnContext& t = _turn;
    const QString claimed = t.spoken + u' ' + t.claimTail;
    if (t.saved || t.handOver || t.callerNumber.isEmpty() ||
        !anyMatches(changeAskedPattern(), recentCallerWords(t.conversation, 4)) ||
        !found(changeClaimPattern(), claimed))
        co_return;
    const ToolBindings tools = co_await customerTools();
    const ToolBindingPtr tool = changeTool(tools);
    if (!tool)
        co_return;
    // The tool takes its arguments from the conversation, so the claim joins a copy as an
    // assistant message. The turn's own conversation stays as it was.
    Conversation withClaim = t.conversation;
    withClaim.emplace_back(QStringLiteral("assistant"), claimed);
    std::optional<QString> system;
    if (!t.modelMessages.empty())
        system = t.modelMessages.front().content();
    const std::optional<CallerToolResult> result =
        co_await runTool(tool, std::move(withClaim), std::move(system));
    if (!result)
        co_return;
    if (result->ok)
        t.saved = true;
    // Cleared on failure too, since the tool's answer below takes the claim's place.
    // unsavedBooking then finds no tail and returns.
    t.claimTail.clear();
    say(u' ' + (result->ok ? doneWording(result->text) : saveQuestion(result->text)));
}

// Handles a claim in a room that saved before and has no correction pending, which is the case
// safetyNet leaves alone. It looks the records up and saves nothing.
QCoro::Task<void> AfterReplyClaims::unsavedBooking() {
    TurnContext& t = _turn;
    if (t.saved || t.claimTail.isEmpty() || !_memory.savedRooms.contains(t.room) || t.correctionPending ||
        t.callerNumber.isEmpty())
        co_return;
    QStringList records;
    if (_hooks.bookingsSavedOnCall)
        records = co_await _hooks.bookingsSavedOnCall(t.number());
    if (records.isEmpty())
        say(u' ' + bookingNotSeenLine().line(t.language));
    else
        say(u' ' + doneWording(QStringLiteral("Done.\n") + records.last()));
}

QCoro::Task<void> AfterReplyClaims::safetyNet(ReplyFlags flags) {
    TurnContext& t = _turn;
    if (t.saved || t.addFailed || t.detailMissing || t.handOver ||
        (_memory.savedRooms.contains(t.room) && !t.correctionPending))
        co_return;
    // This text goes to the save hook and is not spoken. For a save written as text, the added
    // sentence states the intent in words.
    const QString text = flags.writtenSave
                             ? t.spoken + QStringLiteral(" I'll place it now.")
                             : t.spoken + (t.claimTail.isEmpty() ? QString() : u' ' + t.claimTail);
    std::optional<CallerToolResult> result;
    // With the caller gone there is nobody to confirm a save to: none is tried.
    if (!t.clientGone && _hooks.safetyNetSave) {
        std::optional<QString> system;
        if (!t.modelMessages.empty() && t.modelMessages.front().role() == QStringLiteral("system"))
            system = t.modelMessages.front().content();
        try {
            result =
                co_await _hooks.safetyNetSave(t.conversation, text, t.scopes, t.number(), std::move(system));
        } catch (const std::exception&) {
            // A failed save is treated like no save, so the caller still gets the question below.
            result.reset();
        }
    }
    if (!result) {
        // Turns the unheard claim into a question, unless the reply already ends with one.
        if (!t.claimTail.isEmpty() && !t.clientGone && !endsWithQuestion(t.spoken))
            say(u' ' + goAheadLine().line(t.language));
        if (t.agent && !has(Pat::waitsForCaller, platform::ecma::trim(t.spoken)) && _hooks.startMessageNet) {
            // The background net gets its own copy, since it may run on after this turn's step has
            // ended.
            Conversation withSpoken = t.conversation;
            withSpoken.emplace_back(QStringLiteral("assistant"), t.spoken);
            _hooks.startMessageNet(agentAbilities(t), std::move(withSpoken),
                                   t.agent->agent.text(QStringLiteral("name")), t.number());
        }
        co_return;
    }
    if (result->ok) {
        t.saved = true;
        log(QStringLiteral("Saved what ") + agentLogName(t) + QStringLiteral(" agreed on a call"));
        // Asked again because the client may have left while the save was running; the save itself
        // still counts.
        if (!t.clientGone)
            say(u' ' + doneWording(result->text));
        co_return;
    }
    // An item that could not be found leads to asking for the order afresh; other refusals become
    // the question that saveQuestion makes of them.
    say(u' ' + (notFoundItem(result->text, t.conversation) ? whatOrderLine().line(t.language)
                                                           : saveQuestion(result->text)));
}

void AfterReplyClaims::ending() {
    TurnContext& t = _turn;
    // askedAnythingElse keeps the offer from being made twice in one turn.
    if (t.onlyThanked && !t.handOver && !platform::ecma::trim(t.spoken).endsWith(u'?') &&
        !askedAnythingElse(t.spoken))
        say(u' ' + anythingElseLine().line(t.language));
    // Reads spoken after the step above. Every wording of the offer ends in a question mark, so a
    // turn that has just made it does not hang up.
    if (t.callerDone && !t.handOver && !t.spoken.contains(QStringLiteral("[hangup]")) &&
        !found(endsAskingPattern(), t.spoken)) {
        const QString goodbye =
            has(Pat::byeSaid, t.spoken) ? QString() : u' ' + goodbyeLine().line(t.language);
        // Streams the marker without going through say, so [hangup] reaches the stream but not the
        // record of what the caller heard. It is sent even when no goodbye is needed.
        if (_hooks.chunk)
            _hooks.chunk(goodbye + QStringLiteral(" [hangup]"));
        t.spoken += goodbye;
    }
}

} // namespace harlune
