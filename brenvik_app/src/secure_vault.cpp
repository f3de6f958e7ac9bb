#include "brenvik_app/src/secure_vault.h"

#include "brenvik_app/src/file_secret_store.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPrefs)

namespace brenvik {

SecureVault::SecureVault(Prefs prefs, std::shared_ptr<SecureStore> secure,
                         std::shared_ptr<SecureStore> fallback)
    : _prefs(std::move(prefs))
    , _secure(std::move(secure))
    , _fallback(std::move(fallback)) {}

QString SecureVault::itemKey(const QString& key) const {
    return QStringLiteral("brenvik.") + _prefs.serverScope() + key;
}

QCoro::Task<std::optional<QString>> SecureVault::read(QString key) {
    const QString item = itemKey(key);
    if (_secure) {
        try {
            if (auto value = co_await _secure->read(item))
                co_return value;
        } catch (const SecureStoreError&) {
            qCWarning(lcPrefs) << "The system keyring could not be read; using the token file";
        }
    }
    try {
        if (auto value = co_await _fallback->read(item))
            co_return value;
    } catch (const SecureStoreError&) {
        qCWarning(lcPrefs) << "The token file could not be read";
    }
    co_return _prefs.vaultValue(key);
}

QCoro::Task<void> SecureVault::write(QString key, std::optional<QString> value) {
    const QString item = itemKey(key);
    bool written = false;
    if (_secure) {
        try {
            co_await _secure->write(item, value);
            written = true;
        } catch (const SecureStoreError&) {
            qCWarning(lcPrefs) << "The system keyring could not be written; using the token file";
        }
    }
    if (written) {
        // Drop a copy an earlier fallback may hold.
        try {
            co_await _fallback->write(item, std::nullopt);
        } catch (const SecureStoreError&) {
        }
    } else {
        co_await _fallback->write(item, value);
    }
    if (_prefs.vaultValue(key))
        co_await _prefs.setVaultValue(key, std::nullopt);
}

QCoro::Task<std::shared_ptr<TokenVault>> deviceTokenVault(Prefs prefs) {
    std::shared_ptr<SecureStore> secure = co_await detectSecretService();
    auto fallback = std::make_shared<FileSecretStore>(FileSecretStore::defaultPath());
    co_return std::make_shared<SecureVault>(std::move(prefs), std::move(secure), std::move(fallback));
}

} // namespace brenvik
