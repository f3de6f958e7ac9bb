#pragma once

#include "harlune_ui/ui/chat_history/chat_history_entry.h"
#include "harlune_ui/ui/chat_history/chat_history_labels.h"
#include "harlune_ui/ui/chat_history/history_time.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace harlune::ui {

/** @brief One line of the history list: a date-group heading or a chat. */
struct ChatHistoryRow {
    enum class Kind { group, chat };
    Kind kind{Kind::chat};
    /** @brief The line's objectName: "chat-group-" + the English group, or "conversation-" + id. */
    QString key{};
    /** @brief A chat's id (empty for a heading). */
    QString chatId{};
    /** @brief A chat's title, or a heading's text in upper case. */
    QString text{};
    QString timeText{};
    bool current{false};
    /** @brief What a screen reader announces for a chat. */
    QString accessibleName{};

    bool operator==(const ChatHistoryRow&) const = default;
};

/** @brief The search text as the list filters by it: trimmed, in lower case. */
QString historyQuery(const QString& searchText);
/**
 * @brief The lines for the entries in their order: those whose title holds the query, each run of one date
 * group after its heading (a group seen before gets a heading again).
 */
std::vector<ChatHistoryRow> historyRows(const QList<ChatHistoryEntry>& entries, const QString& searchText,
                                        const std::optional<QString>& currentId,
                                        const ChatHistoryLabels& labels, const HistoryClock& clock = {});

/** @brief The history's lines as a list model for the view. */
class ChatHistoryRows : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        KeyRole,
        ChatIdRole,
        TextRole,
        TimeTextRole,
        CurrentRole,
        AccessibleNameRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_rows.size()); }
    const std::vector<ChatHistoryRow>& rows() const { return _rows; }
    /** @brief Takes new lines; lines that stay the same keep their delegates. */
    void setRows(std::vector<ChatHistoryRow> rows);

Q_SIGNALS:
    void countChanged();

private:
    std::vector<ChatHistoryRow> _rows{};
};

} // namespace harlune::ui
