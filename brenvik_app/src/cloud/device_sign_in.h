#pragma once

#include "brenvik_app/src/prefs.h"

#include "platform/core/notifier.h"
#include "platform/secure/secure_store.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace brenvik {

class ControlApi;

// How passkey or biometric sign-in is set up on this device, per account, and the one operation that
// turns it off. Every value is a region-scoped preference; the biometric secret itself sits in the
// biometric vault under vaultKey.
class DeviceSignIn : public platform::Notifier {
    Q_OBJECT
public:
    DeviceSignIn(ControlApi& api, Prefs prefs, std::shared_ptr<platform::SecureStore> biometricVault);

    // "passkey", "biometric" or "declined"; none when device sign-in was never offered.
    std::optional<QString> kind(const QString& accountId) const;
    // The id of this device's credential at the cloud.
    std::optional<QString> sessionFlag(const QString& accountId) const;
    // The account that set up device sign-in on this device.
    std::optional<QString> user() const;
    bool isSetUp(const QString& accountId) const;
    QString vaultKey(const QString& accountId) const;

    QCoro::Task<void> setFlag(QString accountId, QString value);
    // None removes the credential id.
    QCoro::Task<void> setSession(QString accountId, std::optional<QString> value);
    // None removes the user.
    QCoro::Task<void> setUser(std::optional<QString> accountId);

    struct ForgetOptions {
        // The client to revoke the credential with; null: this device sign-in's own.
        ControlApi* controlApi = nullptr;
        // Whether the biometric secret is deleted.
        bool erase = true;
        // Whether the credential is revoked at the cloud.
        bool revoke = true;
    };
    // Turns device sign-in off for the account: the kind becomes "declined", the credential id goes, and
    // the credential is revoked at the cloud when one was known. Vault and revocation failures are ignored.
    QCoro::Task<void> forget(QString accountId, ForgetOptions options);
    // With the default options (a default argument cannot use the options' initialisers inside the class).
    QCoro::Task<void> forget(QString accountId);

private:
    ControlApi& _api;
    Prefs _prefs;
    std::shared_ptr<platform::SecureStore> _biometricVault;
};

} // namespace brenvik
