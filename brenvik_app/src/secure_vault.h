#pragma once

#include "brenvik_app/src/prefs.h"
#include "brenvik_app/src/secure_store.h"
#include "brenvik_app/src/token_vault.h"

#include <memory>

namespace brenvik {

// The token vault of the device: the platform's secure store, item "brenvik." + scope + key. Where that
// store is missing or fails, the value goes to the fallback store (a file only its owner can read) instead
// of the plain preferences. A copy left in the preferences by earlier versions ("brenvik.vault." + key) is
// still read, and removed once the value has been written to a secure place.
class SecureVault : public TokenVault {
public:
    SecureVault(Prefs prefs, std::shared_ptr<SecureStore> secure, std::shared_ptr<SecureStore> fallback);

    QString itemKey(const QString& key) const;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, std::optional<QString> value) override;

private:
    Prefs _prefs;
    std::shared_ptr<SecureStore> _secure;   // may be null
    std::shared_ptr<SecureStore> _fallback; // never null
};

// The vault of this device for a Prefs: the session keyring when there is one, else the owner-only file.
QCoro::Task<std::shared_ptr<TokenVault>> deviceTokenVault(Prefs prefs);

} // namespace brenvik
