/*
 * Follows an accounts controller that is set from outside and a role scope that is looked up from
 * the parent. Each source has its own stored connection, so replacing one leaves the other alone,
 * and their notifications are passed on as one signal.
 */
#include "brenvik_app/src/frame/account_view_state.h"

#include "brenvik_app/src/accounts/accounts_controller.h"
#include "brenvik_app/src/frame/frame_scopes.h"
#include "brenvik_app/src/saved_account.h"

namespace brenvik {

AccountViewState::AccountViewState(QObject* parent)
    : QObject(parent) {}

AccountViewState::~AccountViewState() = default;

void AccountViewState::componentComplete() {
    // QML calls this once the object is in place; in the constructor the parents above could still
    // be missing.
    follow(RoleScope::of(parent()));
}

void AccountViewState::follow(RoleScope* scope) {
    if (_scope == scope)
        return;
    // Without this, a scope no longer followed would go on raising changed.
    disconnect(_scopeConnection);
    _scope = scope;
    if (scope)
        _scopeConnection = connect(scope, &RoleScope::changed, this, &AccountViewState::changed);
    emit changed();
}

QObject* AccountViewState::controllerObject() const {
    return _controller.data();
}

void AccountViewState::setController(QObject* controller) {
    // An object of another type becomes null and so clears the controller.
    auto* accounts = qobject_cast<AccountsController*>(controller);
    if (_controller == accounts)
        return;
    disconnect(_controllerConnection);
    _controller = accounts;
    if (accounts)
        _controllerConnection =
            connect(accounts, &AccountsController::changed, this, &AccountViewState::changed);
    emit changed();
}

void AccountViewState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    emit changed();
}

std::optional<SavedAccount> AccountViewState::currentAccount() const {
    return _controller ? _controller->current() : std::nullopt;
}

} // namespace brenvik

#include "moc_account_view_state.cpp"
