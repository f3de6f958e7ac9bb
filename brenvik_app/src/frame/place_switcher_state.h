#pragma once

#include "brenvik_app/src/frame/account_view_state.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQuickItem;

namespace brenvik {

// The place switcher that replaces the side menu's items while the account header is expanded: the account
// in use and its places, or the sign-in prompt when the controller holds no session. While a row's action
// runs (`busy`) every row is inert. The role scope is the nearest one above the item the state sits in.
class PlaceSwitcherState : public AccountViewState {
    Q_OBJECT
    QML_NAMED_ELEMENT(PlaceSwitcherState)
    // Shown in the frame's drawer: an action closes the drawer first.
    Q_PROPERTY(bool drawer READ drawer WRITE setDrawer NOTIFY changed)
    // A controller without a session: only the sign-in prompt.
    Q_PROPERTY(bool signInOnly READ signInOnly NOTIFY changed)
    Q_PROPERTY(bool hasAccount READ hasAccount NOTIFY changed)
    Q_PROPERTY(QString accountName READ accountName NOTIFY changed)
    // The e-mail line under the name; empty when the name is the e-mail.
    Q_PROPERTY(QString accountLine READ accountLine NOTIFY changed)
    Q_PROPERTY(QString accountId READ accountId NOTIFY changed)
    // No places: the account row is the one in use.
    Q_PROPERTY(bool accountInUse READ accountInUse NOTIFY changed)
    Q_PROPERTY(QVariantMap face READ face NOTIFY changed)
    // [{key, label, current}] in the scope's order.
    Q_PROPERTY(QVariantList places READ places NOTIFY changed)
    // The key of the row whose action runs, or "".
    Q_PROPERTY(QString busy READ busy NOTIFY busyChanged)

public:
    explicit PlaceSwitcherState(QObject* parent = nullptr);
    ~PlaceSwitcherState() override;

    bool drawer() const { return _drawer; }
    void setDrawer(bool drawer);

    bool signInOnly() const;
    bool hasAccount() const;
    QString accountName() const;
    QString accountLine() const;
    QString accountId() const;
    bool accountInUse() const;
    QVariantMap face() const;
    QVariantList places() const;
    const QString& busy() const { return _busy; }

    // A place row's tap: nothing for the current place, for an unknown key or while something runs.
    Q_INVOKABLE void choosePlace(const QString& key, QObject* from);
    // The sign-in prompt's press: a new sign-in through the controller.
    Q_INVOKABLE void signIn(QObject* from);

    // Runs one row's action: busy, close the drawer, collapse (doneRequested), await; an ApiException's
    // message goes to the snack bar taken at the start; busy clears while this state still exists.
    QCoro::Task<void> runAction(QString key, std::function<QCoro::Task<void>()> action, QQuickItem* from);

signals:
    void busyChanged();
    // The switcher collapses (the frame's accountsOpen becomes false).
    void doneRequested();
    // The frame's drawer closes.
    void drawerCloseRequested();

private:
    void setBusy(const QString& key);
    QString placeKey(int index) const;

    bool _drawer = false;
    QString _busy{};
};

} // namespace brenvik
