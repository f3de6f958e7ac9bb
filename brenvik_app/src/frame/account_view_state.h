#pragma once

#include "brenvik_app/src/accounts/accounts_controller.h"
#include "brenvik_app/src/frame/frame_scopes.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// What the side menu's account views share: the accounts controller they are given, the nearest role
// scope above the item they sit in (found once the view is complete) and the wording. Any change of the
// three, and every notification of the controller or the scope, is one `changed`.
class AccountViewState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    // The accounts controller in scope, or null.
    Q_PROPERTY(QObject* controller READ controllerObject WRITE setController NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)

public:
    explicit AccountViewState(QObject* parent = nullptr);
    ~AccountViewState() override;

    void classBegin() override {}
    void componentComplete() override;

    QObject* controllerObject() const;
    void setController(QObject* controller);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);

signals:
    void changed();

protected:
    AccountsController* controller() const { return _controller.data(); }
    RoleScope* scope() const { return _scope.data(); }
    // The controller's account in use; none without a controller.
    std::optional<SavedAccount> currentAccount() const;

private:
    void follow(RoleScope* scope);

    QPointer<AccountsController> _controller{};
    QMetaObject::Connection _controllerConnection{};
    QPointer<RoleScope> _scope{};
    QMetaObject::Connection _scopeConnection{};
    QString _wording = QStringLiteral("en");
};

} // namespace brenvik
