#pragma once

#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

class ControlApi;

// The blocked people page's state: the latest load of the list. A new load (retry, or after an unblock)
// keeps the previous outcome on show until it ends; only the newest load is applied.
class BlockedPeoplePageState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    // The CloudSession whose client loads the list; the first load starts once there is a client.
    Q_PROPERTY(QObject* session READ session WRITE setSession NOTIFY changed)
    Q_PROPERTY(QString wording MEMBER wording NOTIFY changed)
    // "loading" (before the first outcome), "failed", "empty" or "list".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    // {id, label} per person, in the answer's order; the id as text.
    Q_PROPERTY(QVariantList people READ people NOTIFY changed)

public:
    using platform::Notifier::Notifier;

    QObject* session() const { return _session; }
    void setSession(QObject* session);
    // Loads through `api` in place of a session's client (tests); starts the first load.
    void setApi(ControlApi* api);
    QString phase() const { return _phase; }
    QVariantList people() const { return _people; }

    Q_INVOKABLE void retry();
    // "Unblock" of the person whose block id is `id`, pressed in `context` (where a failure is told).
    Q_INVOKABLE void unblock(const QString& id, QQuickItem* context);

    QCoro::Task<void> _load();
    // The message to show for a failed unblock; empty after a successful one (which starts a new load).
    QCoro::Task<QString> _unblock(QString id);
    QCoro::Task<void> _unblockFrom(QString id, QPointer<QQuickItem> context);

    QString wording = QStringLiteral("en");

private:
    ControlApi* client() const;
    void startFirstLoad();

    QPointer<QObject> _session{};
    ControlApi* _api = nullptr;
    bool _started = false;
    int _generation = 0;
    QString _phase = QStringLiteral("loading");
    QVariantList _people{};
};

// Opens the blocked people page over the window of `context`, for the session's account.
class BlockedPeopleTileModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* session MEMBER session NOTIFY inputsChanged)
    Q_PROPERTY(QString wording MEMBER wording NOTIFY inputsChanged)

public:
    using QObject::QObject;

    Q_INVOKABLE void open(QQuickItem* context);

    QObject* session = nullptr;
    QString wording = QStringLiteral("en");

signals:
    void inputsChanged();
};

} // namespace brenvik
