/*
 * Reads and writes sign-in secrets through one BiometricSecretItems, adding only the wording that
 * a read shows at the biometric check.
 */
#include "brenvik_app/src/cloud/biometric_vault.h"

namespace brenvik {

BiometricVault::BiometricVault(std::shared_ptr<platform::SecureStore> secrets,
                               std::shared_ptr<platform::BiometricCheck> check)
    : _items(std::move(secrets), std::move(check), QStringLiteral("brenvik.biometric.signin")) {}

QCoro::Task<std::optional<QString>> BiometricVault::read(QString key) {
    // Asked anew on each read, so a language change shows at the next prompt. With no callback
    // set, or any code but exactly "fa", the prompt is English.
    const bool persian = language && language() == u"fa";
    const QString prompt = persian ? QStringLiteral("ورود به Brenvik") : QStringLiteral("Sign in to Brenvik");
    const QString cancelText = persian ? QStringLiteral("لغو") : QStringLiteral("Cancel");
    auto reading = _items.read(std::move(key), prompt, cancelText);
    std::optional<QString> value = co_await std::move(reading);
    co_return value;
}

QCoro::Task<void> BiometricVault::write(QString key, std::optional<QString> value) {
    auto writing = _items.write(std::move(key), std::move(value));
    co_await std::move(writing);
}

} // namespace brenvik
