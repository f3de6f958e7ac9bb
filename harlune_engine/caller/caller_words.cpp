/*
 * Picks out the caller's own words from a conversation by stripping what surrounds them in each
 * user message.
 */
#include "harlune_engine/caller/caller_words.h"

namespace harlune {

bool isCallerMessage(const ChatMessage& message) {
    return message.role() == QStringLiteral("user");
}

QString callerWords(const QString& content) {
    const qsizetype note = content.indexOf(QStringLiteral("\n\n(System note"));
    QString words = note < 0 ? content : content.left(note);
    static const QString question = QStringLiteral("\n\nQuestion: ");
    // Searched after the note is cut, so a marker inside the note is ignored; with no marker the
    // whole remainder is returned.
    const qsizetype asked = words.lastIndexOf(question);
    if (asked >= 0)
        words = words.mid(asked + question.size());
    return words;
}

QStringList callerTexts(const Conversation& conversation) {
    QStringList out;
    for (const ChatMessage& message : conversation)
        if (isCallerMessage(message))
            out.append(callerWords(message.content()));
    return out;
}

} // namespace harlune
