#pragma once

#include "brenvik_app/src/cloud/account.h"
#include "brenvik_app/src/prefs.h"
#include "brenvik_app/src/saved_account.h"
#include "brenvik_app/src/token_vault.h"

#include "platform/core/notifier.h"

#include <QCoroTask>

#include <memory>

namespace brenvik {

// The cloud accounts saved on this computer: the list and the active id in the preferences, parked
// refresh tokens and trusted-device tokens in the token vault. Notifies its listeners after every save.
class AccountStore : public platform::Notifier {
    Q_OBJECT
public:
    static constexpr int maxTrustedTokens = 10;

    AccountStore(Prefs prefs, std::shared_ptr<TokenVault> vault, QObject* parent = nullptr);

    // A store over the device's token vault (the session keyring, else the owner-only token file).
    static QCoro::Task<std::unique_ptr<AccountStore>> open(Prefs prefs);

    static QString refreshTokenKey(const QString& accountId) {
        return QStringLiteral("refresh.") + accountId;
    }
    static QString trustedDeviceKey(const QString& email);

    const QList<SavedAccount>& accounts() const { return _accounts; }
    const std::optional<QString>& active() const { return _active; }

    // Reads the list and the active id; an unreadable list loads as empty (and stays stored until the next
    // save replaces it).
    void load();
    std::optional<SavedAccount> byId(const QString& id) const;
    std::optional<SavedAccount> current() const;
    // Replaces the account with the same id in place, or appends it; does not save.
    void put(const SavedAccount& account);
    QCoro::Task<void> save();

    QCoro::Task<void> remember(Account account);
    QCoro::Task<void> setPlace(QString side, std::optional<QString> tenant);
    QCoro::Task<std::optional<QString>> parkedRefresh(QString id);
    QCoro::Task<void> park(std::optional<QString> refreshToken);
    QCoro::Task<void> activate(QString id);
    QCoro::Task<void> forgetSession(QString id);
    QCoro::Task<void> remove(QString id);

    QCoro::Task<void> trust(QString email, std::optional<QString> token);
    QCoro::Task<QStringList> trustedIndex();
    QCoro::Task<std::optional<QString>> trustedTokenFor(QString email);
    // Every trusted-device token this computer holds for the addresses it knows, at most ten.
    QCoro::Task<QStringList> trustedTokens(std::optional<QString> typedEmail);

private:
    // Deletes the account's parked refresh token; a failing secure storage is logged, not thrown.
    QCoro::Task<void> dropParkedRefresh(QString id);

    Prefs _prefs;
    std::shared_ptr<TokenVault> _vault;
    QList<SavedAccount> _accounts;
    std::optional<QString> _active;
};

} // namespace brenvik
