#pragma once

#include "harlune_model/llm/chat_message.h"
#include "harlune_ui/ui/chat_parts/chat_labels.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace platform {
class Clock;
}

namespace harlune::ui {

/**
 * @brief The messages a chat shows, in order. Each row keeps its message, a key ("m" + a counter that only
 * grows, so a row keeps its delegate while the list changes around it) and the time it was written, if known.
 * Streaming an answer changes one row's content and tells the view about that row alone.
 */
class ChatMessages : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the chat page holds the messages")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        RoleRole = Qt::UserRole + 1,
        ContentRole,
        KeyRole,
        /** The shown time ("14:05", "3 Mar 14:05"), empty when the time is unknown. */
        TimeTextRole,
        /** Owner's messages, and the first of Duz's after a question: avatar, name and time show. */
        HeaderRole,
        /** The pictures as "data:" addresses for an image view. */
        ImagesRole,
        /** The message is the owner's (role "user"). */
        MineRole,
        /** The content as shown: without direction controls, cut after `shownLongest` characters. */
        ShownRole,
    };
    Q_ENUM(Role)

    static constexpr qsizetype shownLongest = 20000;

    explicit ChatMessages(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return static_cast<int>(_rows.size()); }

    /** @brief Adds a message at the end; returns its key. */
    QString append(const ChatMessage& message, std::optional<QDateTime> time = std::nullopt);
    /** @brief Inserts a message before `row` (at the end when `row` is out of range); returns its key. */
    QString insertBefore(int row, const ChatMessage& message, std::optional<QDateTime> time = std::nullopt);
    /** @brief Changes one row's text, keeping its role, pictures, key and time. False for no such row. */
    bool setContent(int row, const QString& content);
    bool setContent(const QString& key, const QString& content);
    /** @brief Removes one row; false for no such row. */
    bool removeAt(int row);
    void clear();
    /** @brief All rows anew (new keys); `times[i]` is the time of `messages[i]` (missing ones unknown). */
    void replace(const QList<ChatMessage>& messages, const QList<std::optional<QDateTime>>& times = {});

    QList<ChatMessage> messages() const;
    const ChatMessage& at(int row) const { return _rows.at(row).message; }
    QString keyAt(int row) const { return _rows.at(row).key; }
    std::optional<QDateTime> timeAt(int row) const { return _rows.at(row).time; }
    /** @brief The row of a key, -1 when none. */
    int rowOf(const QString& key) const;
    /** @brief Whether the row shows Duz's avatar and name (or is the owner's). */
    bool headerAt(int row) const;
    QString timeTextAt(int row) const;

    /** @brief The labels whose message-time formatter (when set) writes the times. */
    void setLabels(const ChatLabels& labels);
    /** @brief What "today" is measured against; the system clock unless a test sets one. */
    void setClock(const platform::Clock* clock);

Q_SIGNALS:
    void countChanged();

private:
    struct Row {
        ChatMessage message{};
        QString key{};
        std::optional<QDateTime> time{};
    };
    Row made(const ChatMessage& message, std::optional<QDateTime> time);
    void headerMayHaveChanged(int row);

    QList<Row> _rows{};
    quint64 _nextKey{0};
    ChatLabels _labels{};
    const platform::Clock* _clock{nullptr};
};

} // namespace harlune::ui
