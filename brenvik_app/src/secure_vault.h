#pragma once

#include "brenvik_app/src/prefs.h"
#include "brenvik_app/src/token_vault.h"
#include "platform/secure/secure_store.h"

#include <memory>

namespace brenvik {

// The token vault of the device: item "brenvik." + scope + key in the device's secret store (see
// platform::DeviceSecretStore), never the plain preferences. A copy left in the preferences by earlier
// versions
// ("brenvik.vault." + key) is still read, and removed once the value has been written to a secure place.
class SecureVault : public TokenVault {
public:
    SecureVault(Prefs prefs, std::shared_ptr<platform::SecureStore> secrets);

    QString itemKey(const QString& key) const;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, std::optional<QString> value) override;

private:
    Prefs _prefs;
    std::shared_ptr<platform::SecureStore> _secrets;
};

// The process runs under the test harness: its test programs set this variable, so that they never touch
// the session keyring or the user's token file.
bool runsUnderTestHarness();

// The device's secret store: the session keyring when there is one, else the owner-only token file.
QCoro::Task<std::shared_ptr<platform::SecureStore>> deviceSecretStore();

// The vault of this device for a Prefs: under the test harness the plain preferences; otherwise the
// session keyring when there is one, else the owner-only token file.
QCoro::Task<std::shared_ptr<TokenVault>> deviceTokenVault(Prefs prefs);

} // namespace brenvik
