/*
 * Carries out changes of account over the auth object, the account store and the preferences. Each
 * public change queues in _turns through oneAtATime and then runs its matching Now method, which
 * calls the other Now methods directly: asking for a second turn from inside one would wait
 * forever. A change first records the place and the previous account, then parks or activates a
 * session, rewrites the preferences and resets the sessions. The controller can go away during an
 * await, so the steps check a QPointer before they touch members again.
 */
#include "brenvik_app/src/accounts/accounts_controller.h"

#include "brenvik_app/src/account_store.h"
#include "brenvik_app/src/accounts/change_turns.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/sign_in_records.h"
#include "brenvik_app/src/modes/mode_controller.h"

#include "brenvik_environment/api_exception.h"

#include <QPointer>

#include <utility>

namespace brenvik {

namespace {

const QString businessSide = QStringLiteral("business");

bool onBusinessSide(const SavedAccount& account) {
    return account.side == businessSide;
}

} // namespace

AccountsController::AccountsController(Auth& auth, ModeController& modes, std::function<void()> resetSessions,
                                       QObject* parent)
    : platform::Notifier(parent)
    , _auth(auth)
    , _modes(modes)
    , _resetSessions(std::move(resetSessions))
    , _turns(std::make_unique<ChangeTurns>()) {
    _storeListener = _auth.accounts().addListener([this] { notifyListeners(); });
    // The account in use needs a session as well: a restore that finds the account already saved changes
    // nothing in the store.
    _authListener = _auth.addListener([this] { notifyListeners(); });
}

AccountsController::~AccountsController() {
    dispose();
}

AccountsFactory AccountsController::factory() {
    return [](Auth& auth, ModeController& modes,
              std::function<void()> restart) -> std::unique_ptr<AccountsPort> {
        return std::make_unique<AccountsController>(auth, modes, std::move(restart));
    };
}

// Runs again from the destructor, so a second call must do nothing. The listeners capture this and
// have to be removed before it goes; closing the turns wakes the waiting changes, which then leave
// without running.
void AccountsController::dispose() {
    if (_disposed)
        return;
    _disposed = true;
    _auth.accounts().removeListener(_storeListener);
    _auth.removeListener(_authListener);
    _turns->close();
    platform::Notifier::dispose();
}

AccountStore& AccountsController::store() const {
    return _auth.accounts();
}

std::optional<SavedAccount> AccountsController::current() const {
    // The store can still name an active account when no tokens are held, so the session is asked
    // first.
    if (!_auth.tokens())
        return std::nullopt;
    return store().current();
}

QList<SavedAccount> AccountsController::others() const {
    const std::optional<SavedAccount> inUse = current();
    QList<SavedAccount> found;
    for (const SavedAccount& account : store().accounts()) {
        if (!inUse || account.id != inUse->id)
            found.append(account);
    }
    return found;
}

std::optional<SavedAccount> AccountsController::previousAccount() const {
    const QList<SavedAccount> candidates = others();
    if (candidates.isEmpty())
        return std::nullopt;
    // The stored id counts only while it is among the other accounts. With a1, a2 and a3 saved and
    // a2 in use, a stored a3 gives a3, while a stored a2 or an id no longer in the list gives a1,
    // the first candidate.
    if (const std::optional<QString> stored = _modes.prefs().previousAccount()) {
        for (const SavedAccount& account : candidates) {
            if (account.id == *stored)
                return account;
        }
    }
    return candidates.first();
}

// Copies the tenant preference into the account in use. It has to run before a change overwrites
// that preference or ends the session, otherwise the place is lost or lands on another account.
QCoro::Task<void> AccountsController::rememberPlace() {
    if (!current())
        co_return;
    const std::optional<QString> tenant = _modes.prefs().tenant();
    co_await store().setPlace(businessSide, tenant);
}

QCoro::Task<void> AccountsController::savePrevious() {
    const std::optional<SavedAccount> inUse = current();
    if (!inUse)
        co_return;
    const std::optional<QString> id = inUse->id;
    co_await _modes.prefs().setPreviousAccount(id);
}

QCoro::Task<void> AccountsController::oneAtATime(std::function<QCoro::Task<void>()> change) {
    const QPointer<AccountsController> self(this);
    // The turn is a local of this coroutine, so it is held until the change has ended and is
    // passed on even when the change throws.
    const ChangeTurns::Turn turn = co_await _turns->next();
    if (!self || !turn.held())
        co_return;
    auto running = change();
    co_await std::move(running);
}

QCoro::Task<void> AccountsController::addAccount() {
    auto run = oneAtATime([this] { return addAccountNow(); });
    co_await std::move(run);
}

QCoro::Task<void> AccountsController::addAccountNow() {
    const QPointer<AccountsController> self(this);
    // Both steps read the account in use, so they come before park, after which there is no
    // current account.
    co_await rememberPlace();
    co_await savePrevious();
    if (!self)
        co_return;
    Auth& auth = _auth;
    co_await auth.park();
    if (!self)
        co_return;
    // This is a copy, so both sign-in records are cleared even if the controller goes away between
    // the two writes. Only the reset needs the controller itself.
    Prefs prefs = _modes.prefs();
    const std::optional<QString> none;
    co_await saveLastEmail(prefs, none);
    co_await prefs.setTenant(none);
    if (self)
        _resetSessions();
}

QCoro::Task<bool> AccountsController::switchToPrevious() {
    // Stays false when the turn never comes or no previous account is found.
    const auto switched = std::make_shared<bool>(false);
    auto run = oneAtATime([this, switched] { return switchToPreviousNow(switched); });
    co_await std::move(run);
    co_return *switched;
}

QCoro::Task<void> AccountsController::switchToPreviousNow(std::shared_ptr<bool> switched) {
    // Looked up inside the turn, so it reflects the changes that ran while this one was waiting.
    const std::optional<SavedAccount> previous = previousAccount();
    if (!previous)
        co_return;
    *switched = true;
    auto switching = switchToNow(*previous);
    co_await std::move(switching);
}

// The switch makes the account's own business current; `place` does not change that.
QCoro::Task<void> AccountsController::switchTo(SavedAccount account, std::optional<QString> /*place*/) {
    auto run = oneAtATime([this, account] { return switchToNow(account); });
    co_await std::move(run);
}

QCoro::Task<void> AccountsController::switchToNow(SavedAccount account) {
    const QPointer<AccountsController> self(this);
    if (const std::optional<SavedAccount> inUse = current(); inUse && inUse->id == account.id)
        co_return;
    co_await rememberPlace();
    co_await savePrevious();
    if (!self)
        co_return;
    Auth& auth = _auth;
    // Remains false both when activate says so and when the service refuses with a status such as
    // 403; either way the sign-in below follows. Status 0 is thrown on before the tenant is
    // touched, but the previous account has been stored by then.
    bool activated = false;
    try {
        activated = co_await auth.activate(account.id);
    } catch (const ApiException& error) {
        // No answer at all leaves everything as it is; a refusal is a sign-in again.
        if (error.status() == 0)
            throw;
    }
    if (!self)
        co_return;
    if (!activated) {
        auto again = signInAgainNow(std::move(account));
        co_await std::move(again);
        co_return;
    }
    // Stored before the reset, so that the reset and openSide find the account's own business in
    // the preferences. The tenant comes from the account as handed in, not from a new look at the
    // store, so an outdated copy would bring back an outdated place.
    co_await _modes.prefs().setTenant(account.tenant);
    if (!self)
        co_return;
    _resetSessions();
    // The reset callback may destroy this controller, and openSide reads _modes.
    if (self)
        co_await openSide(account);
}

// A side other than business or customer, or none at all, opens nothing.
QCoro::Task<void> AccountsController::openSide(SavedAccount account) {
    ModeController& modes = _modes;
    if (onBusinessSide(account)) {
        auto opening = modes.openBusiness();
        co_await std::move(opening);
    } else if (account.side == QStringLiteral("customer")) {
        auto opening = modes.openSiteHandOff(Audience::customer);
        co_await std::move(opening);
    }
}

QCoro::Task<void> AccountsController::signInAgain(SavedAccount account) {
    auto run = oneAtATime([this, account] { return signInAgainNow(account); });
    co_await std::move(run);
}

// Leaves no session in use, with the account's email and tenant in the preferences for the sign-in
// that follows. It takes no turn of its own, because switchToNow calls it while holding one.
QCoro::Task<void> AccountsController::signInAgainNow(SavedAccount account) {
    const QPointer<AccountsController> self(this);
    Auth& auth = _auth;
    co_await auth.park();
    if (!self)
        co_return;
    Prefs prefs = _modes.prefs();
    const std::optional<QString> email = account.email;
    co_await saveLastEmail(prefs, email);
    co_await prefs.setTenant(account.tenant);
    if (!self)
        co_return;
    // The business side opens in the new sessions; any other side is left before they are made.
    if (onBusinessSide(account)) {
        _resetSessions();
        if (self)
            co_await openSide(account);
    } else {
        co_await openSide(account);
        if (self)
            _resetSessions();
    }
}

QCoro::Task<void> switchToPreviousOrElse(AccountsController* controller, std::function<void()> fallback,
                                         std::function<void(const QString& message)> showMessage) {
    if (!controller || !controller->previousAccount()) {
        if (fallback)
            fallback();
        co_return;
    }
    // Filled for every ApiException, including one with status 0 for no answer. The fallback does
    // not run in that case, since there was an account to switch to.
    std::optional<QString> refused;
    try {
        co_await controller->switchToPrevious();
    } catch (const ApiException& error) {
        refused = error.message();
    }
    if (refused && showMessage)
        showMessage(*refused);
}

} // namespace brenvik

#include "moc_accounts_controller.cpp"
