/*
 * Keeps the saved accounts, the id of the active one and the tokens that belong to them. The list
 * and the active id live in the preferences and are mirrored in memory; tokens go to the vault.
 * Changes to the accounts are made in memory first, and save() then writes them and tells the
 * listeners. park() puts the active account's refresh token in the vault, and activate() clears it
 * again. Trusted-device tokens are separate: one vault entry per e-mail address, plus an index
 * that lists the addresses.
 */
#include "brenvik_app/src/account_store.h"

#include "brenvik_app/src/secure_vault.h"
#include "platform/secure/secure_store.h"

#include <QLoggingCategory>

#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(lcPrefs)

namespace brenvik {

namespace {

QString normalEmail(const QString& email) {
    return email.trimmed().toLower();
}

} // namespace

AccountStore::AccountStore(Prefs prefs, std::shared_ptr<TokenVault> vault, QObject* parent)
    : platform::Notifier(parent)
    , _prefs(std::move(prefs))
    , _vault(std::move(vault)) {
    // Reads only the preferences, so it needs no co_await and the accounts are there as soon as
    // the object exists.
    load();
}

// A constructor cannot co_await, so the vault is fetched here first and handed over ready. `prefs`
// is moved from only after that call has used it.
QCoro::Task<std::unique_ptr<AccountStore>> AccountStore::open(Prefs prefs) {
    std::shared_ptr<TokenVault> vault = co_await deviceTokenVault(prefs);
    co_return std::make_unique<AccountStore>(std::move(prefs), std::move(vault));
}

QString AccountStore::trustedDeviceKey(const QString& email) {
    return QStringLiteral("trusted.") + normalEmail(email);
}

void AccountStore::load() {
    _accounts.clear();
    if (const auto stored = _prefs.savedAccountsJson()) {
        try {
            const auto parsed = platform::parseJson(*stored);
            if (!parsed || !parsed->is_array())
                throw std::invalid_argument("not a JSON list");
            // Filled aside and moved over only when the whole list has been read: if the third of
            // five entries throws, the store starts with no accounts rather than with two.
            QList<SavedAccount> accounts;
            for (const Json& item : *parsed)
                accounts.append(SavedAccount::fromJson(item));
            _accounts = std::move(accounts);
        } catch (const std::exception& error) {
            qCWarning(lcPrefs) << "The saved accounts could not be read (" << error.what()
                               << "); starting with none until the next save";
        }
    }
    // Read whether or not the list was. The id may therefore match no saved account, and current()
    // then returns nullopt.
    _active = _prefs.activeAccount();
}

// Returns a copy; a change to it has no effect until it goes back through put().
std::optional<SavedAccount> AccountStore::byId(const QString& id) const {
    for (const SavedAccount& account : _accounts) {
        if (account.id == id)
            return account;
    }
    return std::nullopt;
}

std::optional<SavedAccount> AccountStore::current() const {
    return _active ? byId(*_active) : std::nullopt;
}

// Replaces an account in its place, so the order of the list is kept, and appends one with a new
// id. Only memory changes; the caller has to await save().
void AccountStore::put(const SavedAccount& account) {
    for (SavedAccount& saved : _accounts) {
        if (saved.id == account.id) {
            saved = account;
            return;
        }
    }
    _accounts.append(account);
}

QCoro::Task<void> AccountStore::save() {
    if (_accounts.isEmpty()) {
        // An empty list removes the stored value instead of writing "[]".
        co_await _prefs.setAccounts(std::nullopt);
    } else {
        Json list = Json::array();
        for (const SavedAccount& account : _accounts)
            list.push_back(account.toJson());
        co_await _prefs.setAccounts(platform::dumpJsonQ(list));
    }
    co_await _prefs.setActiveAccount(_active);
    // Comes last, so listeners are told only after both writes have finished; a write that throws
    // skips it.
    notifyListeners();
}

QCoro::Task<void> AccountStore::remember(Account account) {
    const std::optional<SavedAccount> saved = byId(account.id);
    // When nothing differs and the account is already active, there is no write and no
    // notification.
    if (saved && saved->email == account.email && saved->name == account.name &&
        saved->avatarUrl == account.avatarUrl && saved->signedIn && _active == account.id)
        co_return;
    // Starting from the saved entry keeps what `account` does not carry, such as the side and
    // tenant set by setPlace().
    SavedAccount base;
    if (saved) {
        base = *saved;
    } else {
        base.id = account.id;
        base.email = account.email;
    }
    SavedAccount::Changes changes;
    changes.email = account.email;
    changes.name = account.name;
    changes.signedIn = true;
    const std::optional<QString> avatar = account.avatarUrl;
    // A function returning an optional lets "no avatar" be passed as a value, which is different
    // from leaving the field unset as the other methods do.
    changes.avatarUrl = [avatar] { return avatar; };
    put(base.copyWith(changes));
    // Taken before _active is overwritten, to tell a switch of account from a refresh of the same
    // one. Only a switch clears the parked token.
    const std::optional<QString> previous = _active;
    _active = account.id;
    if (previous != account.id)
        co_await _vault->write(refreshTokenKey(account.id), std::nullopt);
    co_await save();
}

QCoro::Task<void> AccountStore::setPlace(QString side, std::optional<QString> tenant) {
    const std::optional<SavedAccount> account = current();
    if (!account)
        co_return;
    SavedAccount::Changes changes;
    changes.side = side;
    changes.tenant = tenant;
    put(account->copyWith(changes));
    co_await save();
}

QCoro::Task<std::optional<QString>> AccountStore::parkedRefresh(QString id) {
    // Reading leaves the entry in place. It has to be read before activate(), which clears it.
    co_return co_await _vault->read(refreshTokenKey(id));
}

QCoro::Task<void> AccountStore::park(std::optional<QString> refreshToken) {
    if (!_active)
        co_return;
    const QString id = *_active;
    // Written while the account is still active: if the vault throws, _active is unchanged and the
    // token has not been left without an owner.
    co_await _vault->write(refreshTokenKey(id), refreshToken);
    _active.reset();
    co_await save();
}

QCoro::Task<void> AccountStore::activate(QString id) {
    _active = id;
    co_await _vault->write(refreshTokenKey(id), std::nullopt);
    // An id without a saved entry still becomes active; there is just no entry to mark as signed
    // in.
    if (const auto account = byId(id)) {
        SavedAccount::Changes changes;
        changes.signedIn = true;
        put(account->copyWith(changes));
    }
    co_await save();
}

// Ends the session but keeps the account in the list, marked as signed out; remove() takes it off
// the list as well.
QCoro::Task<void> AccountStore::forgetSession(QString id) {
    co_await dropParkedRefresh(id);
    if (const auto account = byId(id)) {
        SavedAccount::Changes changes;
        changes.signedIn = false;
        put(account->copyWith(changes));
    }
    if (_active == id)
        _active.reset();
    co_await save();
}

QCoro::Task<void> AccountStore::remove(QString id) {
    co_await dropParkedRefresh(id);
    _accounts.removeIf([&id](const SavedAccount& account) { return account.id == id; });
    if (_active == id)
        _active.reset();
    co_await save();
}

QCoro::Task<void> AccountStore::dropParkedRefresh(QString id) {
    bool failed = false;
    // Only a vault error is absorbed. Any other exception reaches the caller before the account
    // list is touched.
    try {
        co_await _vault->write(refreshTokenKey(id), std::nullopt);
    } catch (const platform::SecureStoreError&) {
        failed = true;
    }
    // Signing out or ending a session must still update the list: a vault that cannot be reached now
    // keeps its entry, which no saved account points to any more.
    if (failed)
        qCWarning(lcPrefs).noquote() << "The vault entry" << refreshTokenKey(id) << "could not be removed";
}

// Without a token this withdraws the trust: the vault entry is cleared and the address leaves the
// index. With the index [a, b], trusting b gives [b, a] and withdrawing b gives [a].
QCoro::Task<void> AccountStore::trust(QString email, std::optional<QString> token) {
    const QString address = normalEmail(email);
    if (address.isEmpty())
        co_return;
    co_await _vault->write(trustedDeviceKey(address), token);
    // The copy in the preferences goes only after the vault write has succeeded, so a failed write
    // does not lose the token.
    co_await _prefs.server().remove(QStringLiteral("brenvik.trusted.") + address);
    const QStringList old = co_await trustedIndex();
    QStringList index;
    if (token)
        index << address;
    // Skipping the old position avoids a duplicate and keeps the latest address first, which
    // matters because trustedTokens() stops at a limit.
    for (const QString& entry : old) {
        if (entry != address)
            index << entry;
    }
    if (index.isEmpty()) {
        co_await _vault->write(QStringLiteral("trusted.index"), std::nullopt);
    } else {
        Json list = Json::array();
        for (const QString& entry : index)
            list.push_back(platform::toStdString(entry));
        co_await _vault->write(QStringLiteral("trusted.index"), platform::dumpJsonQ(list));
    }
}

QCoro::Task<QStringList> AccountStore::trustedIndex() {
    QStringList index;
    try {
        const std::optional<QString> stored = co_await _vault->read(QStringLiteral("trusted.index"));
        if (!stored)
            co_return index;
        const auto parsed = platform::parseJson(*stored);
        if (!parsed || !parsed->is_array()) {
            qCWarning(lcPrefs) << "The trusted-device index could not be read; it counts as empty";
            co_return index;
        }
        for (const Json& item : *parsed)
            index << textForm(item);
    } catch (const std::exception&) {
        qCWarning(lcPrefs) << "The trusted-device index could not be read; it counts as empty";
        // Drops entries read before the failure, so the result is the whole index or nothing.
        index.clear();
    }
    co_return index;
}

QCoro::Task<std::optional<QString>> AccountStore::trustedTokenFor(QString email) {
    const QString address = normalEmail(email);
    if (address.isEmpty())
        co_return std::nullopt;
    if (auto token = co_await _vault->read(trustedDeviceKey(address)))
        co_return token;
    const std::optional<QString> legacy =
        _prefs.server().getString(QStringLiteral("brenvik.trusted.") + address);
    if (!legacy)
        co_return std::nullopt;
    // Moves the token from the preferences to the vault and adds the address to the index, so the
    // next call is answered by the vault.
    co_await trust(address, legacy);
    co_return legacy;
}

QCoro::Task<QStringList> AccountStore::trustedTokens(std::optional<QString> typedEmail) {
    // The order is the priority, since the limit below can cut off the end: the typed address, the
    // index with its latest entry first, the saved accounts, then the last e-mail in the
    // preferences.
    QStringList addresses;
    const auto gather = [&addresses](const QString& email) {
        const QString address = normalEmail(email);
        if (!address.isEmpty() && !addresses.contains(address))
            addresses << address;
    };
    if (typedEmail)
        gather(*typedEmail);
    const QStringList index = co_await trustedIndex();
    for (const QString& entry : index)
        gather(entry);
    for (const SavedAccount& account : _accounts)
        gather(account.email);
    if (const auto last = _prefs.server().getString(QStringLiteral("brenvik.email")))
        gather(*last);

    QStringList tokens;
    for (const QString& address : addresses) {
        const std::optional<QString> token = co_await trustedTokenFor(address);
        if (token && !tokens.contains(*token))
            tokens << *token;
        // The limit counts distinct tokens, not addresses: an address without a token, or with one
        // already listed, uses up no place. Once it is reached, no further vault entries are read.
        if (tokens.size() >= maxTrustedTokens)
            break;
    }
    co_return tokens;
}

} // namespace brenvik

#include "moc_account_store.cpp"
