/*
 * Builds the text keys that identify a save made during a call, and picks the tool that makes it.
 * callKey chooses the scope and writeKey adds the tool key and the count from userTurns, so a
 * repeated save keeps its key until the caller asks for a further one.
 */
#include "harlune_engine/caller/write_key.h"

#include "harlune_engine/caller/caller_patterns.h"

namespace harlune {

int userTurns(const Conversation& conversation) {
    int count = 0;
    for (const ChatMessage& message : conversation) {
        if (message.role() != QStringLiteral("user"))
            continue;
        const QString words = callerWords(message.content());
        // Only messages asking for another one raise the count, and words about adding to an
        // existing one cancel that. The count comes from the whole conversation passed in, so a
        // shortened conversation can yield a lower number and an earlier key.
        if (has(Pat::another, words) && !has(Pat::addingTo, words))
            ++count;
    }
    return count;
}

QString writeKey(const QString& scope, const QString& toolKey, const Conversation& conversation) {
    QString key = scope + u'|' + toolKey;
    const int turns = userTurns(conversation);
    // Scope "call:r1" and tool key "order" give "call:r1|order" at first and "call:r1|order#1"
    // after one further request.
    if (turns > 0)
        key += u'#' + QString::number(turns);
    return key;
}

QString callKey(const CallMemory& memory, const QString& callerNumber, const QString& toolKey,
                const Conversation& conversation) {
    const QString room = memory.roomByNumber.value(callerNumber);
    // The first-turn time separates two calls from one number when no room is known.
    const QString scope = !room.isEmpty()
                              ? QStringLiteral("call:") + room
                              : callerNumber + u'@' + QString::number(memory.firstTurnAt.value(callerNumber));
    return writeKey(scope, toolKey, conversation);
}

ToolBindingPtr toolKind(const ToolBindings& bindings, const QString& kind) {
    const Pat wanted = kind == QStringLiteral("booking") ? Pat::bookingTool : Pat::orderTool;
    for (const ToolBindingPtr& binding : bindings)
        if (binding && has(wanted, binding->tool.name()))
            return binding;
    return nullptr;
}

} // namespace harlune
