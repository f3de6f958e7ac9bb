/*
 * Holds back owner tool calls that are hard to undo until the owner has agreed. The conversation
 * is judged once, when the gate is made, and the returned callback then judges each call by its
 * tool name and arguments. A call that needs a yes and has none ends in NotYet, whose message
 * tells the model what to ask.
 */
#include "harlune_engine/caller/owner_gate.h"

#include "harlune_core/services/llm/not_yet.h"
#include "harlune_engine/caller/caller_patterns.h"
#include "harlune_engine/caller/speakable.h"
#include "harlune_engine/caller/yes_words.h"
#include "platform/text/ecma_text.h"

namespace harlune {

const QString kNotYetMessage = QStringLiteral(
    "Not done yet: this can't easily be undone. Ask the owner in one short question exactly what you "
    "will do (e.g. \"Shall I delete order 12?\"), and call this again only after they say yes.");

namespace {

// As this is a coroutine, the exception is kept in the task and reaches whoever awaits it, not the
// code that merely invokes the callback.
QCoro::Task<bool> approve(bool allowed) {
    if (!allowed)
        throw NotYet(kNotYetMessage);
    co_return true;
}

} // namespace

bool needsOwnerYes(const ToolBinding& binding, const Json& arguments) {
    const QString name = binding.tool.name();
    if (has(Pat::undoable, name))
        return true;
    // The checks below read keys, which only an object has; other arguments leave the decision to
    // the name alone.
    if (!arguments.is_object())
        return false;
    if (arguments.contains("confirm") && arguments["confirm"] == true)
        return true;
    // Only an explicit false counts here; a missing "live" or a true one does not.
    if (name == QStringLiteral("website_publish") && arguments.contains("live") && arguments["live"] == false)
        return true;
    for (const auto& [key, value] : arguments.items())
        if (value.is_string() && has(Pat::cancelledValue, QString::fromStdString(value.get<std::string>())))
            return true;
    return false;
}

bool ownerSaidYes(const Conversation& conversation) {
    qsizetype asked = -1;
    for (qsizetype i = qsizetype(conversation.size()) - 1; i >= 0 && asked < 0; --i)
        if (conversation[size_t(i)].role() == QStringLiteral("assistant"))
            asked = i;
    if (asked < 0)
        return false;
    const QString question = platform::ecma::trim(speakable(conversation[size_t(asked)].content()));
    // Without a question mark, Latin or Arabic, in the last reply, a later "yes" answers nothing
    // and is not counted.
    if (!question.contains(u'?') && !question.contains(u'؟'))
        return false;
    QStringList answers;
    for (size_t i = size_t(asked) + 1; i < conversation.size(); ++i) {
        if (conversation[i].role() != QStringLiteral("user"))
            continue;
        const QString words = platform::ecma::trim(callerWords(conversation[i].content()));
        if (!words.isEmpty())
            answers.append(words);
    }
    bool yes = false;
    // One agreeing sentence in any user message after the question is enough at this stage.
    for (const QString& answer : answers)
        for (const QString& sentence : splitOn(Pat::sentenceSplit, answer))
            yes = yes || saysYes(sentence);
    if (!yes)
        return false;
    // A separate pass over the full answers, so an objection in one message overrules a yes in
    // another.
    for (const QString& answer : answers)
        if (has(Pat::ownerAgainst, answer) || has(Pat::notYesOther, answer))
            return false;
    return true;
}

ToolLoop::Approve ownerConfirmGate(Conversation conversation) {
    // Decided once: the conversation does not change during the turn.
    const bool saidYes = ownerSaidYes(conversation);
    return [saidYes](ToolBindingPtr binding, Json arguments) {
        // The null test must come first, since the next operand dereferences the binding.
        return approve(!binding || !needsOwnerYes(*binding, arguments) || saidYes);
    };
}

} // namespace harlune
