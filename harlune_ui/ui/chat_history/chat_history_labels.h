#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace harlune::ui {

/** @brief Overrides of the group headings' text style; each set field wins over the list's own. */
struct HistoryTextStyle {
    std::optional<qreal> size{};
    std::optional<qreal> letterSpacing{};
    std::optional<int> weight{};
    std::optional<QColor> color{};
};

/**
 * @brief Every visible text of the chat history views. A default-made value holds the English texts; a
 * caller with another wording (Persian, say) fills its own.
 */
struct ChatHistoryLabels {
    Q_GADGET
    QML_VALUE_TYPE(chatHistoryLabels)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString newChat MEMBER newChat)
    Q_PROPERTY(QString startNewChat MEMBER startNewChat)
    Q_PROPERTY(QString search MEMBER search)
    Q_PROPERTY(QString clear MEMBER clear)
    Q_PROPERTY(QString close MEMBER close)
    Q_PROPERTY(QString closeHistory MEMBER closeHistory)
    Q_PROPERTY(QString today MEMBER today)
    Q_PROPERTY(QString yesterday MEMBER yesterday)
    Q_PROPERTY(QString previous7Days MEMBER previous7Days)
    Q_PROPERTY(QString older MEMBER older)
    Q_PROPERTY(QString openNow MEMBER openNow)
    Q_PROPERTY(QString rename MEMBER rename)
    Q_PROPERTY(QString renameChat MEMBER renameChat)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString cancel MEMBER cancel)
    Q_PROPERTY(QString delete MEMBER delete_)
    Q_PROPERTY(QString deleteThisChat MEMBER deleteThisChat)
    Q_PROPERTY(QString keep MEMBER keep)
    Q_PROPERTY(QString couldNotDelete MEMBER couldNotDelete)
    Q_PROPERTY(QString empty MEMBER empty)

public:
    QString title{QStringLiteral("Chat history")};
    QString newChat{QStringLiteral("New chat")};
    QString startNewChat{QStringLiteral("Start a new chat")};
    QString search{QStringLiteral("Search chats")};
    QString clear{QStringLiteral("Clear")};
    QString close{QStringLiteral("Close")};
    QString closeHistory{QStringLiteral("Close the chat history")};
    QString today{QStringLiteral("Today")};
    QString yesterday{QStringLiteral("Yesterday")};
    QString previous7Days{QStringLiteral("Previous 7 days")};
    QString older{QStringLiteral("Older")};
    QString openNow{QStringLiteral("open now")};
    QString rename{QStringLiteral("Rename")};
    QString renameChat{QStringLiteral("Rename chat")};
    QString name{QStringLiteral("Name")};
    QString cancel{QStringLiteral("Cancel")};
    // `delete` is a keyword; QML still reads it as `delete`.
    QString delete_{QStringLiteral("Delete")};
    QString deleteThisChat{QStringLiteral("Delete this chat?")};
    QString keep{QStringLiteral("Keep")};
    QString couldNotDelete{QStringLiteral("Couldn’t delete it. Please try again.")};
    QString empty{QStringLiteral("Your chats show here.")};
    std::function<QString(const QString& chatTitle)> moreText{&ChatHistoryLabels::englishMore};
    std::function<QString(const QString& chatTitle)> deletedForGoodText{
        &ChatHistoryLabels::englishDeletedForGood};
    std::function<QString(const QString& text)> noMatchText{&ChatHistoryLabels::englishNoMatch};
    /** @brief Formats a chat's time from (local time, local now); absent: the English day-or-time form. */
    std::function<QString(const QDateTime& time, const QDateTime& now)> historyTime{};
    std::optional<HistoryTextStyle> groupStyle{};

    /** @brief The menu button's tooltip for a chat. */
    Q_INVOKABLE QString more(const QString& chatTitle) const;
    /** @brief The delete confirmation's body for a chat. */
    Q_INVOKABLE QString deletedForGood(const QString& chatTitle) const;
    /** @brief The line shown when the search keeps no chat. */
    Q_INVOKABLE QString noMatch(const QString& text) const;
    /** @brief The New chat button's tooltip: the longer text when the button shows its label. */
    Q_INVOKABLE QString newChatTooltip(bool showLabel) const { return showLabel ? startNewChat : newChat; }

    static QString englishMore(const QString& title);
    static QString englishDeletedForGood(const QString& title);
    static QString englishNoMatch(const QString& text);
};

} // namespace harlune::ui
