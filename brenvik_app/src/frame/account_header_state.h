#pragma once

#include "brenvik_app/src/frame/account_view_state.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace brenvik {

// The account header at the top of the side menu: who is signed in, in which place, and the quick switch
// back to the account used before. The role scope is the nearest one above the item the state sits in.
class AccountHeaderState : public AccountViewState {
    Q_OBJECT
    QML_NAMED_ELEMENT(AccountHeaderState)
    Q_PROPERTY(bool accountsOpen READ accountsOpen WRITE setAccountsOpen NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString placeText READ placeText NOTIFY changed)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY changed)
    // For AccountAvatar.
    Q_PROPERTY(QVariantMap face READ face NOTIFY changed)

public:
    explicit AccountHeaderState(QObject* parent = nullptr);
    ~AccountHeaderState() override;

    bool accountsOpen() const { return _accountsOpen; }
    void setAccountsOpen(bool open);

    QString title() const;
    QString placeText() const;
    QString accessibleLabel() const;
    QVariantMap face() const;

    // The long press: back to the previous account, or the switcher expands (expandRequested) when there
    // is none. A refused switch shows its message in the snack bar above `from`.
    Q_INVOKABLE void quickSwitch(QObject* from);
    QCoro::Task<void> runQuickSwitch(QQuickItem* from);

signals:
    void expandRequested();

private:
    bool _accountsOpen = false;
};

} // namespace brenvik
