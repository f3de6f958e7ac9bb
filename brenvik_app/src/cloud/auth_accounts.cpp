// The token keeper's part in changes of saved account: parking the session in use and making a parked
// one active again.

#include "brenvik_app/src/account_store.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/device_sign_in.h"
#include "brenvik_app/src/cloud/stored_sign_in.h"

#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QPointer>

#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcCloudAuth)

namespace brenvik {

namespace {

// Runs on its own: the store and the device sign-in are shared, so it may outlive the keeper.
QCoro::Task<void> recordSignedIn(std::shared_ptr<AccountStore> accounts, std::shared_ptr<DeviceSignIn> device,
                                 Account account) {
    std::optional<QString> user;
    if (device->isSetUp(account.id))
        user = account.id;
    try {
        co_await accounts->remember(account);
    } catch (const std::exception& error) {
        // The sign-in holds without it; the next sign-in records the account again.
        qCWarning(lcCloudAuth) << "The signed-in account could not be saved on this device:" << error.what();
    }
    co_await device->setUser(user);
}

} // namespace

void Auth::accountSignedIn(const Account& account) {
    if (_tokens)
        platform::startGuarded(nullptr, recordSignedIn(_accounts, _deviceSignIn, account));
    // A copy: the hook may replace itself while it runs.
    const auto hook = onAccountSignedIn;
    if (hook)
        hook(account);
}

QCoro::Task<std::optional<QString>> Auth::currentRefreshToken() {
    const QPointer<Auth> self(this);
    // A renewal under way may rotate the token: parking the one it spends would park a dead session.
    if (_renewing) {
        auto renewal = renew();
        try {
            co_await std::move(renewal);
        } catch (...) {
        }
        if (!self)
            co_return std::nullopt;
    }
    try {
        _prefs.reload();
    } catch (...) {
    }
    const std::optional<QString> stored = co_await storedRefreshToken();
    if (!self || !_tokens)
        co_return stored;
    // Only another copy's newer token beats the held one; a save still under way leaves this keeper's
    // own spent token in the store.
    std::optional<QString> token = _tokens->refreshToken;
    if (isNewerStored(stored, *token))
        token = stored;
    co_return token;
}

QCoro::Task<void> Auth::parkHeld() {
    const QPointer<Auth> self(this);
    const std::shared_ptr<AccountStore> accounts = _accounts;
    auto unregister = runPushUnregister(QStringLiteral("while parking the session"));
    co_await std::move(unregister);
    if (!self)
        co_return;
    auto reading = currentRefreshToken();
    const std::optional<QString> refreshToken = co_await std::move(reading);
    co_await accounts->park(refreshToken);
}

QCoro::Task<void> Auth::park() {
    if (!_tokens)
        co_return;
    const QPointer<Auth> self(this);
    const std::shared_ptr<DeviceSignIn> device = _deviceSignIn;
    auto parking = parkHeld();
    co_await std::move(parking);
    if (!self)
        co_return;
    auto forget = forgetHeldTokens(std::nullopt);
    co_await std::move(forget);
    const std::optional<QString> nobody;
    co_await device->setUser(nobody);
    if (self && !_disposed)
        notifyListeners();
}

QCoro::Task<bool> Auth::activate(QString id) {
    const QPointer<Auth> self(this);
    const std::shared_ptr<AccountStore> accounts = _accounts;
    const std::shared_ptr<DeviceSignIn> device = _deviceSignIn;
    ControlApi& api = _api;
    if (_tokens && accounts->active() == id)
        co_return true;
    const std::optional<QString> parked = co_await accounts->parkedRefresh(id);
    if (!parked)
        co_return false;

    Tokens fresh;
    std::exception_ptr refused;
    try {
        fresh = co_await api.refresh(*parked);
    } catch (const ApiException& error) {
        if (error.status() != 401 && error.status() != 403)
            throw;
        refused = std::current_exception();
    }
    if (refused) {
        co_await accounts->forgetSession(id);
        std::rethrow_exception(refused);
    }
    if (!self)
        co_return false;

    if (_tokens && accounts->active() != id) {
        auto parking = parkHeld();
        co_await std::move(parking);
        if (!self)
            co_return false;
    }
    setSignInNotKept(false);
    auto adopt = setTokens(std::move(fresh));
    co_await std::move(adopt);
    co_await accounts->activate(id);
    std::optional<QString> user;
    if (device->isSetUp(id))
        user = id;
    co_await device->setUser(user);
    if (!self)
        co_return true;
    ++accountCounter;
    if (!_disposed)
        notifyListeners();
    co_return true;
}

} // namespace brenvik
