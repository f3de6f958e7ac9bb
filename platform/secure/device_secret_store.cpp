/*
 * Puts the keyring in front of a file store: reads try the keyring first, and writes land in the
 * file only when the keyring is absent or fails. Only SecureStoreError leads to the fallback;
 * other exceptions pass through to the caller.
 */
#include "platform/secure/device_secret_store.h"

#include "platform/secure/file_secret_store.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSecure, "platform.secure")

namespace platform {

QCoro::Task<std::shared_ptr<DeviceSecretStore>> DeviceSecretStore::open(QString fallbackPath) {
    std::shared_ptr<SecureStore> secure = co_await detectSecretService();
    auto fallback = std::make_shared<FileSecretStore>(std::move(fallbackPath));
    co_return std::make_shared<DeviceSecretStore>(std::move(secure), std::move(fallback));
}

QCoro::Task<std::optional<QString>> DeviceSecretStore::read(QString name) {
    if (_secure) {
        try {
            // An empty answer falls through to the file as well, since a value may have been
            // written there while the keyring was failing.
            if (auto value = co_await _secure->read(name))
                co_return value;
        } catch (const SecureStoreError&) {
            qCWarning(lcSecure) << "The system keyring could not be read; using the token file";
        }
    }
    try {
        // Awaited inside the try, so that a failure raised while reading is caught here.
        co_return co_await _fallback->read(name);
    } catch (const SecureStoreError&) {
        qCWarning(lcSecure) << "The token file could not be read";
    }
    co_return std::nullopt;
}

QCoro::Task<void> DeviceSecretStore::write(QString name, std::optional<QString> value) {
    // Carries the outcome out of the try, because co_await is not allowed inside a catch handler.
    bool inKeyring = false;
    if (_secure) {
        try {
            co_await _secure->write(name, value);
            inKeyring = true;
        } catch (const SecureStoreError&) {
            qCWarning(lcSecure) << "The system keyring could not be written; using the token file";
        }
    }
    if (!inKeyring) {
        // Not caught: with no store left to try, the caller must learn of the failure.
        co_await _fallback->write(name, value);
        co_return;
    }
    try {
        co_await _fallback->write(name, std::nullopt);
    } catch (const SecureStoreError&) {
        qCWarning(lcSecure) << "An old copy in the token file could not be removed";
    }
}

} // namespace platform
