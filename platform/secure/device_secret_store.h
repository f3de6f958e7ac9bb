#pragma once

#include "platform/secure/secure_store.h"

#include <memory>

namespace platform {

// The secrets of this device: the platform's secure store when there is one, else (or when it fails) a
// store only the owner can read. A value written to the secure store drops the fallback's copy, so a
// secret never lingers in two places.
class DeviceSecretStore : public SecureStore {
public:
    DeviceSecretStore(std::shared_ptr<SecureStore> secure, std::shared_ptr<SecureStore> fallback)
        : _secure(std::move(secure))
        , _fallback(std::move(fallback)) {}

    // The session keyring when a session bus offers one, with the owner-only file at `fallbackPath` behind
    // it.
    static QCoro::Task<std::shared_ptr<DeviceSecretStore>> open(QString fallbackPath);

    // Failures of either store are logged (without the item's name) and read as nothing.
    QCoro::Task<std::optional<QString>> read(QString name) override;
    // Raises SecureStoreError only when neither store could take the value.
    QCoro::Task<void> write(QString name, std::optional<QString> value) override;

private:
    std::shared_ptr<SecureStore> _secure;   // may be null
    std::shared_ptr<SecureStore> _fallback; // never null
};

} // namespace platform
