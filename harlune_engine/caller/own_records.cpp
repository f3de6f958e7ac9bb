/*
 * Recognises talk about records a caller already has and picks the matching tool from those on
 * offer. Tools are told apart by name alone: a prefix such as "find_my_" gives the action, and
 * whether "order" occurs in the name gives the kind of record. The pickers share one selection
 * routine and differ in which caller text they weigh and which kind they fall back on. They return
 * null when no tool has the prefix.
 */
#include "harlune_engine/caller/own_records.h"

#include "harlune_engine/caller/caller_patterns.h"

namespace harlune {

namespace {

bool callerSays(Pat pattern, const ChatMessage& message) {
    return has(pattern, callerWords(message.content()));
}

ToolBindingPtr toolNamed(const ToolBindings& tools, const QString& name) {
    for (const ToolBindingPtr& tool : tools)
        if (tool && tool->tool.name() == name)
            return tool;
    return nullptr;
}

// Keeps the list order: the first candidate that fits, else the first candidate.
ToolBindingPtr choose(const ToolBindings& tools, const QString& prefix,
                      const std::function<bool(const QString&)>& fits) {
    // The kind is a preference, not a condition: if "find_my_order" is the only find tool, it is
    // returned for a booking question too.
    ToolBindingPtr first;
    for (const ToolBindingPtr& tool : tools) {
        if (!tool || !tool->tool.name().startsWith(prefix))
            continue;
        if (fits(tool->tool.name()))
            return tool;
        if (!first)
            first = tool;
    }
    return first;
}

// A negative newest takes all user messages; otherwise at most that many are taken, counted from
// the end. The words flag chooses between callerWords and the raw content.
QString userContents(const Conversation& conversation, int newest, bool words) {
    QStringList parts;
    for (auto it = conversation.rbegin(); it != conversation.rend(); ++it) {
        if (it->role() != QStringLiteral("user"))
            continue;
        if (newest >= 0 && parts.size() >= newest)
            break;
        parts.append(words ? callerWords(it->content()) : it->content());
    }
    // Only the unlimited text is put back in spoken order. For user messages A, B, C, D, a newest
    // of -1 gives "A B C D" and 3 gives "D C B".
    if (newest < 0)
        std::reverse(parts.begin(), parts.end());
    return parts.join(u' ');
}

} // namespace

bool asksAboutOwn(const ChatMessage& message) {
    return message.role() == QStringLiteral("user") && callerSays(Pat::aboutMine, message);
}

// Unlike asksAboutOwn, this and asksToCancel do not look at the role, so the choice of message is
// up to the code that calls them.
bool asksToChange(const ChatMessage& message) {
    return callerSays(Pat::asksChange, message);
}

bool asksToCancel(const ChatMessage& message) {
    return callerSays(Pat::asksCancel, message);
}

QString act(const ToolBinding& findTool, const ToolBindings& customerTools) {
    // Drops the 8 characters of "find_my_", so the tool's name must start with that prefix:
    // "find_my_booking" leaves "booking", and the change tool looked for is "change_my_booking".
    const QString kind = findTool.tool.name().mid(8);
    QStringList sentences;
    // The tool is matched by its own name, but the sentence gives the model fnName to call.
    // Without a matching tool the sentence is left out.
    if (ToolBindingPtr change = toolNamed(customerTools, QStringLiteral("change_my_") + kind))
        sentences.append(
            QStringLiteral("If they want to change it, call ") + change->fnName +
            QStringLiteral(" with only what changes: it answers with the change to read back; make it "
                           "only once they say yes."));
    if (ToolBindingPtr cancel = toolNamed(customerTools, QStringLiteral("cancel_my_") + kind))
        sentences.append(
            QStringLiteral("If they want to cancel it, call ") + cancel->fnName +
            QStringLiteral(": it answers what to confirm; it is cancelled only once they say yes."));
    if (ToolBindingPtr chase = toolNamed(customerTools, QStringLiteral("chase_my_") + kind))
        sentences.append(
            QStringLiteral("If they want the restaurant told (hurry up, a problem, a callback, a refund "
                           "question), call ") +
            chase->fnName + QStringLiteral(" in this reply."));
    sentences.append(QStringLiteral("Otherwise tell them what it says, briefly and honestly."));
    return sentences.join(u' ');
}

ToolBindingPtr lookupTool(const ToolBindings& customerTools, const Conversation& conversation) {
    // Weighs the raw text of all user messages, so order talk from early in the call still counts.
    // Without any, a tool whose name lacks "order" is preferred.
    const bool orderWords = has(Pat::orderTalk, userContents(conversation, -1, false));
    return choose(customerTools, QStringLiteral("find_my_"), [orderWords](const QString& name) {
        return name.contains(QStringLiteral("order")) == orderWords;
    });
}

ToolBindingPtr cancelTool(const ToolBindings& customerTools, const QString& recentCallerText) {
    const bool order = has(Pat::orderOnly, recentCallerText);
    return choose(customerTools, QStringLiteral("cancel_my_"),
                  [order](const QString& name) { return name.contains(QStringLiteral("order")) == order; });
}

ToolBindingPtr chaseTool(const ToolBindings& customerTools, const Conversation& conversation) {
    const QString words = userContents(conversation, 3, true);
    // Only booking words without order words in the last three user messages point to a booking
    // tool. In other cases, including no hint at all, the order tool is preferred, the reverse of
    // lookupTool's fallback.
    const bool bookingNotOrder = has(Pat::bookingWords, words) && !has(Pat::orderOrDeliver, words);
    return choose(customerTools, QStringLiteral("chase_my_"), [bookingNotOrder](const QString& name) {
        return name.contains(QStringLiteral("order"), Qt::CaseInsensitive) != bookingNotOrder;
    });
}

ToolBindingPtr changeTool(const ToolBindings& customerTools) {
    // Every candidate fits, so the first "change_my_" tool in the list is taken.
    return choose(customerTools, QStringLiteral("change_my_"), [](const QString&) { return true; });
}

} // namespace harlune
