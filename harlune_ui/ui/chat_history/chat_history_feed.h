#pragma once

#include "harlune_ui/ui/chat_history/chat_history_entry.h"
#include "harlune_ui/ui/chat_history/chat_history_labels.h"
#include "harlune_ui/ui/chat_history/history_time.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace harlune::ui {

/**
 * @brief What the caller hands the history list: where its chats come from, what tells of their changes, and
 * what opening, starting, deleting and renaming a chat do. The list owns none of the chats.
 */
class ChatHistoryFeed : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The chat page makes the feed")

public:
    using QObject::QObject;

    /** @brief The chats in display order; read again on every redraw. */
    std::function<QList<ChatHistoryEntry>()> entries{};
    std::function<void(QString id)> onOpen{};
    std::function<void()> onNewChat{};
    std::function<QCoro::Task<void>(QString id)> onDelete{};
    std::function<QCoro::Task<void>(QString id, QString title)> onRename{};
    /** @brief The chat open now, if any. */
    std::optional<QString> currentId{};
    /** @brief The list's heading. */
    QString title{ChatHistoryLabels{}.title};
    ChatHistoryLabels labels{};
    HistoryClock clock{};

    /** @brief Redraws the list whenever `notifier` emits changed() (a platform::Notifier, say). */
    void setChanges(QObject* notifier);
    /** @brief Redraws the list now (after changing the fields above). */
    void refresh() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    QPointer<QObject> _changes{};
    QMetaObject::Connection _connection{};
};

} // namespace harlune::ui
