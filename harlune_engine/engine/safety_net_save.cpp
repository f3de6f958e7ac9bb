/*
 * Makes a save when the assistant's reply claims one was agreed. safetyNetSave checks the reply
 * and the conversation, picks a booking or order tool and hands over to saveAgreed, which runs up
 * to two model passes with different prompts. In a pass the model's tool calls go through
 * saveOnce, which notes the outcome in a shared PassState and throws to end the loop.
 * bookingsSavedOnCall stands apart and lists what was saved for a number.
 */
#include "harlune_engine/engine/safety_net_save.h"

#include "harlune_engine/caller/tool_wording.h"

#include "harlune_core/services/llm/cancelled.h"
#include "harlune_engine/caller/call_endings.h"
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/caller/caller_patterns.h"
#include "harlune_engine/caller/save_on_yes.h"
#include "harlune_engine/caller/times_from_words.h"
#include "harlune_engine/caller/write_key.h"
#include "harlune_engine/engine/after_reply_lines.h"
#include "platform/async/clock.h"
#include "platform/text/ecma_text.h"

#include <QDateTime>

namespace harlune {

namespace {

constexpr int kPassTokens = 200;

// Ends the pass once its save is made or cannot be made; the loop passes it through as a cancellation.
class SaveStopped : public Cancelled {
public:
    SaveStopped()
        : Cancelled(QStringLiteral("The save pass is over.")) {}
};

// Carries results from saveOnce back to pass, since the exception that ends the loop holds no
// outcome. `kept` is the latest outcome, error or not; `errors` counts the failed calls so far.
struct PassState {
    std::optional<ToolOutcome> kept;
    int errors = 0;
};

// Error texts that end the pass at once. The first group matches only at the start of the text,
// the other phrases anywhere: "Nothing" in mid-sentence does not match, "not free then" does.
const QRegularExpression& finalError() {
    static const QRegularExpression final = compileEcma(
        QStringLiteral(
            R"re(^(Ask the caller|Sorry, nothing is free|Nothing)|already booked|not free then|too small)re"),
        kCaseSensitive);
    return final;
}

QCoro::Task<ToolOutcome> saveOnce(std::shared_ptr<PassState> state, ToolLoop::Call executor,
                                  ToolBindingPtr binding, Json arguments) {
    ToolOutcome outcome = co_await executor(std::move(binding), std::move(arguments));
    // Stored before any throw, because pass reads it after the loop has been cut short.
    state->kept = outcome;
    if (!outcome.isError)
        throw SaveStopped();
    // The count is tested before it rises. At 0, the first error goes back to the model for
    // another try unless its text is final; at 1, the next error ends the pass.
    if (state->errors++ > 0 || found(finalError(), outcome.text))
        throw SaveStopped();
    co_return outcome;
}

QCoro::Task<bool> approveAll(ToolBindingPtr, Json) {
    co_return true;
}

} // namespace

// Rules replies out first and looks for a claim last. A reply that asks for a detail, asks another
// open question or speaks of a problem is no claim even if it also confirms: "Booked! What name is
// it for?" already stops at asksDetail.
bool replyClaimsSave(const QString& reply) {
    static const QRegularExpression asksDetail = compileEcma(
        QStringLiteral(R"re(\b(name|number|phone|postcode|address|email|time|day|date)\b[^.?!]*\?)re"),
        kIgnoreCase);
    // Each match runs from the previous sentence end to the question mark, Latin or Arabic, so
    // questions are judged one by one. A single one that askedAnythingElse does not accept is
    // enough to refuse the reply.
    static const QRegularExpression question = compileEcma(QStringLiteral(u"[^.!?]*[?؟]"), kCaseSensitive);
    static const QRegularExpression problem = compileEcma(
        QStringLiteral(
            R"re(\b(sorry|already (booked|taken|reserved)|not (free|available)|isn.t (free|available)|fully booked|all\b.{0,25}\bbooked|instead|one of (those|these|them)|(another|other) (option|room|table|time|day)s?)\b)re"),
        kIgnoreCase);
    if (found(asksDetail, reply))
        return false;
    bool otherQuestion = false;
    forEachMatch(question, reply, [&otherQuestion](const QRegularExpressionMatch& m) {
        if (!askedAnythingElse(m.captured(0)))
            otherQuestion = true;
    });
    if (otherQuestion || found(problem, reply))
        return false;
    if (has(Pat::confirmed, reply))
        return true;
    // A promise counts only when the reply is not also waiting for the caller; a confirmation was
    // accepted above without that test.
    return has(Pat::promisedAction, reply) && !has(Pat::waitsForCaller, platform::ecma::trim(reply));
}

SafetyNetSave::SafetyNetSave(SafetyNetDeps deps)
    : _deps(std::move(deps)) {}

QCoro::Task<std::optional<CallerToolResult>> SafetyNetSave::safetyNetSave(Conversation conversation,
                                                                          QString reply, QSet<QString> scopes,
                                                                          std::optional<QString> number,
                                                                          std::optional<QString> system) {
    if (!replyClaimsSave(reply) || !_deps.aiReady || !_deps.aiReady() || !wantsNewRecord(conversation))
        co_return std::nullopt;
    // Without a number or a call memory this test is skipped, not failed.
    if (number && _deps.memory && !proposedAction(conversation, *number, *_deps.memory))
        co_return std::nullopt;
    if (!_deps.customerAppTools || !_deps.loop || !_deps.executor)
        co_return std::nullopt;
    const ToolBindings tools = co_await _deps.customerAppTools(scopes, number);
    QStringList recent;
    // Takes at most the six latest messages, then the reply, so an order mentioned much earlier
    // does not sway the choice of tool. They are only searched, so their reversed order does no
    // harm.
    for (auto it = conversation.rbegin(); it != conversation.rend() && recent.size() < 6; ++it)
        recent.append(it->content());
    recent.append(reply);
    const bool order = recent.join(u' ').contains(QStringLiteral("order"), Qt::CaseInsensitive);
    ToolBindingPtr tool = toolKind(tools, order ? QStringLiteral("order") : QStringLiteral("booking"));
    // Falls back to the other kind, so an app that offers just one of the two can still take the
    // save.
    if (!tool)
        tool = toolKind(tools, order ? QStringLiteral("booking") : QStringLiteral("order"));
    if (!tool)
        co_return std::nullopt;
    Conversation withReply = conversation;
    withReply.emplace_back(QStringLiteral("assistant"), reply);
    const std::optional<QString> day =
        number && _deps.availabilityDate ? _deps.availabilityDate(*number) : std::nullopt;
    ToolLoop::Call executor = _deps.executor(tool, withReply, number, day);
    const ModelTarget target = _deps.target ? _deps.target() : ModelTarget{};
    co_return co_await saveAgreed(target, tool, std::move(withReply), std::move(executor), number,
                                  std::move(system));
}

// Continues the call under the given system prompt: user and assistant turns stay separate
// messages, other roles are left out, and the instruction to save comes last as a user message.
std::vector<ChatMessage> SafetyNetSave::firstForm(const ToolBinding& tool, const Conversation& conversation,
                                                  const std::optional<QString>& number,
                                                  const QString& system) {
    std::vector<ChatMessage> messages{ChatMessage(QStringLiteral("system"), system)};
    for (const ChatMessage& message : conversation)
        if (message.role() == QStringLiteral("user") || message.role() == QStringLiteral("assistant"))
            messages.push_back(message);
    QString note =
        QStringLiteral("(System note: save what was agreed now: call ") + tool.fnName +
        QStringLiteral(" exactly once with the details from this call — only what was said, short values");
    if (number)
        note += QStringLiteral("; no phone number said? use ") + *number;
    note += QStringLiteral(". Then reply with one short sentence.)");
    messages.emplace_back(QStringLiteral("user"), note);
    return messages;
}

// Poses the save as a fresh task instead: a system prompt of its own, and the conversation
// flattened into one user message of "Caller:" and "Assistant:" lines. Today's date is spelled out
// so that a word such as "tomorrow" can become a date.
std::vector<ChatMessage> SafetyNetSave::secondForm(const ToolBinding& tool, const Conversation& conversation,
                                                   const std::optional<QString>& number, const QDate& today) {
    QString system =
        QStringLiteral("You save what was agreed on a phone call into ") + tool.serverName +
        QStringLiteral(". Call ") + tool.fnName +
        QStringLiteral(" exactly once with the details from the call. Dates as YYYY-MM-DD (today is ") +
        today.toString(Qt::ISODate) + QStringLiteral("), times as HH:MM (7pm = 19:00).");
    if (number)
        system += QStringLiteral(" If no phone number was said, use the caller's number: ") + *number + u'.';
    system += datesNote(today);
    system +=
        QStringLiteral("  Only fields that were said, short values; notes only for a special request, in a "
                       "few words. Then reply with one short sentence.");
    QStringList lines;
    for (const ChatMessage& message : conversation) {
        if (message.role() == QStringLiteral("user"))
            lines.append(QStringLiteral("Caller: ") + message.content());
        else if (message.role() == QStringLiteral("assistant"))
            lines.append(QStringLiteral("Assistant: ") + message.content());
    }
    return {ChatMessage(QStringLiteral("system"), system),
            ChatMessage(QStringLiteral("user"), lines.join(u'\n') + QStringLiteral("\n\nSave it now."))};
}

// Gives none when the tool was never run to an outcome, which tells saveAgreed to try the other
// prompt. An error outcome is still a result, with its success flag false.
QCoro::Task<std::optional<CallerToolResult>> SafetyNetSave::pass(ModelTarget target, ToolBindingPtr tool,
                                                                 std::vector<ChatMessage> messages,
                                                                 ToolLoop::Call executor) {
    auto state = std::make_shared<PassState>();
    // The state is captured as a shared pointer, so it lives as long as any copy of this callable.
    ToolLoop::Call call = [state, executor](ToolBindingPtr binding, Json arguments) {
        return saveOnce(state, executor, std::move(binding), std::move(arguments));
    };
    ToolRunOptions options;
    options.always = {tool};
    options.builtins = false;
    options.maxTokens = kPassTokens;
    ToolLoop::Approve approve = approveAll;
    ToolBindings offered{tool};
    // SaveStopped is the normal way out after a save or a final error; other exceptions pass on to
    // the caller.
    try {
        co_await _deps.loop->run(std::move(approve), std::move(messages), std::move(call), std::move(target),
                                 std::move(offered), std::move(options));
    } catch (const SaveStopped&) {
    }
    if (!state->kept)
        co_return std::nullopt;
    // An app that answers a change of the caller's own record with anything but its done line ("Not changed
    // yet: ...") changed nothing, error or not.
    const QString name = tool->tool.name();
    // A tool whose name matches ownToolName must also have a text that savedAction accepts; for
    // other tools the absence of an error is enough.
    const bool done = !has(Pat::ownToolName, name) || savedAction(name, state->kept->text);
    co_return CallerToolResult{!state->kept->isError && done, state->kept->text};
}

QCoro::Task<std::optional<CallerToolResult>>
SafetyNetSave::saveAgreed(ModelTarget target, ToolBindingPtr tool, Conversation conversation,
                          ToolLoop::Call executor, std::optional<QString> number,
                          std::optional<QString> system) {
    if (!_deps.loop || !tool)
        co_return std::nullopt;
    // Without a system prompt there is nothing to continue under, so only the second form runs.
    if (system) {
        std::optional<CallerToolResult> first =
            co_await pass(target, tool, firstForm(*tool, conversation, number, *system), executor);
        // Any outcome ends it here, a failed one too. The second form is for a first pass in which
        // no tool call was completed, so a failed save is not repeated.
        if (first)
            co_return first;
    }
    // The date is taken in the machine's local time zone, so near midnight it can differ from the
    // UTC date.
    const QDate today = QDateTime::fromMSecsSinceEpoch(_deps.clock ? _deps.clock->nowMs()
                                                                   : QDateTime::currentMSecsSinceEpoch())
                            .date();
    co_return co_await pass(std::move(target), tool, secondForm(*tool, conversation, number, today),
                            std::move(executor));
}

QCoro::Task<QStringList> SafetyNetSave::bookingsSavedOnCall(std::optional<QString> number) {
    QStringList lines;
    if (!number || !_deps.savedRecords || !_deps.recordText)
        co_return lines;
    // Records from before the call's first turn are skipped, and one at exactly that time is kept.
    // With no memory or no entry for the number the bound is 0, so earlier calls' records are
    // listed too.
    const qint64 since = _deps.memory ? _deps.memory->firstTurnAt.value(*number, 0) : 0;
    const std::vector<SavedRecordRef> records = _deps.savedRecords(*number);
    for (const SavedRecordRef& record : records) {
        if (record.at < since)
            continue;
        std::optional<QString> text;
        // A record whose text cannot be read is left out, and the rest are still listed.
        try {
            text = co_await _deps.recordText(record.app, record.table, record.id);
        } catch (const std::exception&) {
            text.reset();
        }
        // Keeps each record on one line: "Table 4", a line break and "19:00" become "Table 4 |
        // 19:00".
        if (text)
            lines.append(platform::ecma::trim(*text).replace(u'\n', QStringLiteral(" | ")));
    }
    co_return lines;
}

} // namespace harlune
