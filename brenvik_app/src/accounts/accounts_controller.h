#pragma once

#include "brenvik_app/src/root/accounts_port.h"
#include "brenvik_app/src/saved_account.h"

#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

class AccountStore;
class Auth;
class ChangeTurns;
class ModeController;
class AccountsController;

// `AccountsController.controller`: the controller the root provides to every view below where it is set
// (inherited by children that set none).
class AccountsControllerAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(
        brenvik::AccountsController* controller READ controller WRITE setController NOTIFY controllerChanged)
public:
    explicit AccountsControllerAttached(QObject* owner);
    AccountsController* controller() const;
    void setController(AccountsController* controller);
    // The nearest controller above `item` (through its attached property), or null.
    static AccountsController* of(QObject* item);

signals:
    void controllerChanged();

private:
    QObject* _owner{nullptr};
    QPointer<AccountsController> _controller{};
    bool _placed{false};
};

// The accounts saved on this computer as the views use them: which one is in use, signing in to another
// and switching back. Changes of account run one at a time: a second waits for the first to end.
class AccountsController : public platform::Notifier, public AccountsPort {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The root state makes the accounts controller")
    QML_ATTACHED(brenvik::AccountsControllerAttached)

public:
    AccountsController(Auth& auth, ModeController& modes, std::function<void()> resetSessions,
                       QObject* parent = nullptr);
    ~AccountsController() override;

    // The factory the root's options take.
    static AccountsFactory factory();

    Auth& auth() const { return _auth; }
    AccountStore& store() const;

    // None while no session is held.
    std::optional<SavedAccount> current() const;
    // The saved accounts other than the one in use, in list order.
    QList<SavedAccount> others() const;
    std::optional<SavedAccount> previousAccount() const;

    QCoro::Task<void> addAccount();
    // False when there is no previous account.
    QCoro::Task<bool> switchToPrevious();
    QCoro::Task<void> switchTo(SavedAccount account, std::optional<QString> place = std::nullopt);
    QCoro::Task<void> rememberPlace();
    QCoro::Task<void> savePrevious();
    QCoro::Task<void> openSide(SavedAccount account);
    QCoro::Task<void> signInAgain(SavedAccount account);

    QObject* object() override { return this; }
    void dispose() override;

    static AccountsControllerAttached* qmlAttachedProperties(QObject* owner) {
        return new AccountsControllerAttached(owner);
    }

private:
    // Runs the change once every earlier one has ended; nothing once the controller is gone.
    QCoro::Task<void> oneAtATime(std::function<QCoro::Task<void>()> change);
    // The steps of the changes, run inside a turn.
    QCoro::Task<void> addAccountNow();
    // Sets `switched` when there was a previous account to switch to.
    QCoro::Task<void> switchToPreviousNow(std::shared_ptr<bool> switched);
    QCoro::Task<void> switchToNow(SavedAccount account);
    QCoro::Task<void> signInAgainNow(SavedAccount account);

    Auth& _auth;
    ModeController& _modes;
    std::function<void()> _resetSessions;
    // Held apart: its coroutine machinery stays out of the views' headers.
    std::unique_ptr<ChangeTurns> _turns;
    platform::Notifier::ListenerId _storeListener = 0;
    platform::Notifier::ListenerId _authListener = 0;
    bool _disposed = false;
};

// The quick switch of the frame's menu button and account header: switches to the previous account when
// there is one (an ApiException's message goes to `showMessage`, other failures pass on), else runs
// `fallback`.
QCoro::Task<void> switchToPreviousOrElse(AccountsController* controller, std::function<void()> fallback,
                                         std::function<void(const QString& message)> showMessage);

} // namespace brenvik
