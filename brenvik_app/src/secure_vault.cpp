/*
 * Keeps tokens in the device's secret store and carries over values still held in the preferences.
 * A read asks the secret store first and falls back to the preferences, moving what it finds
 * there; a write goes to the secret store and then drops the plain copy. deviceTokenVault picks
 * this vault or, under the test harness, one built on the preferences alone.
 */
#include "brenvik_app/src/secure_vault.h"

#include "platform/secure/device_secret_store.h"

#include <QLoggingCategory>
#include <QStandardPaths>

#include <exception>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcVault, "brenvik.vault")

} // namespace

SecureVault::SecureVault(Prefs prefs, std::shared_ptr<platform::SecureStore> secrets)
    : _prefs(std::move(prefs))
    , _secrets(std::move(secrets)) {}

QString SecureVault::itemKey(const QString& key) const {
    return QStringLiteral("brenvik.") + _prefs.serverScope() + key;
}

QCoro::Task<std::optional<QString>> SecureVault::read(QString key) {
    if (auto value = co_await _secrets->read(itemKey(key)))
        co_return value;
    std::optional<QString> plain = _prefs.vaultValue(key);
    if (!plain)
        co_return std::nullopt;
    // A value an earlier version left in the plain preferences moves to the secret store on its first read.
    try {
        // The secret copy is written before the plain one is cleared. If the write throws, the
        // plain copy is still there and the next read tries the move again.
        auto moving = _secrets->write(itemKey(key), plain);
        co_await std::move(moving);
        auto clearing = _prefs.setVaultValue(key, std::nullopt);
        co_await std::move(clearing);
    } catch (const std::exception& failure) {
        qCWarning(lcVault) << "A stored value could not be moved to the secret store yet:" << failure.what();
    }
    co_return plain;
}

QCoro::Task<void> SecureVault::write(QString key, std::optional<QString> value) {
    co_await _secrets->write(itemKey(key), value);
    // A leftover plain copy would come back through read()'s fallback, for instance after nullopt
    // was written for this key.
    if (_prefs.vaultValue(key))
        co_await _prefs.setVaultValue(key, std::nullopt);
}

bool runsUnderTestHarness() {
    return qEnvironmentVariableIsSet("BRENVIK_TEST_HARNESS");
}

QCoro::Task<std::shared_ptr<platform::SecureStore>> deviceSecretStore() {
    std::shared_ptr<platform::SecureStore> secrets = co_await platform::DeviceSecretStore::open(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
        QStringLiteral("/brenvik/vault.json"));
    co_return secrets;
}

QCoro::Task<std::shared_ptr<TokenVault>> deviceTokenVault(Prefs prefs) {
    if (runsUnderTestHarness())
        co_return std::make_shared<PrefsVault>(std::move(prefs));
    std::shared_ptr<platform::SecureStore> secrets = co_await deviceSecretStore();
    co_return std::make_shared<SecureVault>(std::move(prefs), std::move(secrets));
}

} // namespace brenvik
