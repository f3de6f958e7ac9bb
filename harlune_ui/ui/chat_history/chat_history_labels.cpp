/*
 * Builds the three sentences that quote a chat title or a search text, using the caller's function
 * when one is set and the English wording otherwise.
 */
#include "harlune_ui/ui/chat_history/chat_history_labels.h"

namespace harlune::ui {

QString ChatHistoryLabels::more(const QString& chatTitle) const {
    // moreText starts out as englishMore, so the fallback matters only after a caller assigns an
    // empty function, which would throw std::bad_function_call if called.
    return moreText ? moreText(chatTitle) : englishMore(chatTitle);
}

QString ChatHistoryLabels::deletedForGood(const QString& chatTitle) const {
    return deletedForGoodText ? deletedForGoodText(chatTitle) : englishDeletedForGood(chatTitle);
}

QString ChatHistoryLabels::noMatch(const QString& text) const {
    return noMatchText ? noMatchText(text) : englishNoMatch(text);
}

QString ChatHistoryLabels::englishMore(const QString& title) {
    return QStringLiteral("More for “") + title + QStringLiteral("”");
}

QString ChatHistoryLabels::englishDeletedForGood(const QString& title) {
    return QStringLiteral("“") + title + QStringLiteral("” is deleted for good.");
}

QString ChatHistoryLabels::englishNoMatch(const QString& text) {
    return QStringLiteral("No chats match “") + text + QStringLiteral("”.");
}

} // namespace harlune::ui

#include "moc_chat_history_labels.cpp"
