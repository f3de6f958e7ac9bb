#pragma once

#include "brenvik_app/src/cloud/device_facilities.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_app/src/prefs.h"

#include "platform/core/notifier.h"
#include "platform/secure/secure_store.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace brenvik {

class BiometricVault;
class ControlApi;
class NativeDeviceAuthenticator;
struct Account;

// Signing in again on this device without a password: with a passkey of the platform's authenticator,
// or with a device credential (a long-lived refresh token) kept behind the biometric check. One account
// per device at a time. Every value is a region-scoped preference; the biometric secret itself sits in the
// biometric vault under vaultKey.
class DeviceSignIn : public platform::Notifier {
    Q_OBJECT
public:
    // `secrets` is the device's secret store the biometric vault keeps its items in.
    DeviceSignIn(ControlApi& api, Prefs prefs, std::shared_ptr<platform::SecureStore> secrets,
                 DeviceFacilities facilities = {});
    ~DeviceSignIn() override;

    NativeDeviceAuthenticator& authenticator() const { return *_authenticator; }
    BiometricVault& vault() const { return *_vault; }
    // An enable or a sign-in is running.
    bool busy() const { return _busy; }
    // Advanced by every sign-in attempt and by cancel.
    int attempt() const { return _attempt; }

    // Signs the remembered account in; none when device sign-in is not usable now or the attempt was
    // cancelled. Fails with ApiException or the platform's PlatformException.
    QCoro::Task<std::optional<SignedIn>> signIn(bool automatic);
    // Turns device sign-in on for the account signed in through the api: a passkey when the service and
    // the platform offer them, else a device credential. Returns at once while busy. Fails with
    // ApiException (503 "device_signin_unavailable" when neither can be used).
    QCoro::Task<void> enable(QString accountId);
    // Makes a running sign-in give up and cancels the platform's passkey prompt. Never fails.
    QCoro::Task<void> cancel();
    // Stores "declined": the offer is not shown again for the account.
    QCoro::Task<void> decline(QString accountId);
    // Whether the offer may be shown: never asked, biometrics usable, and the service offers a device
    // credential or a passkey the platform supports.
    QCoro::Task<bool> shouldOffer(QString accountId);
    // The device can check biometrics and has one enrolled; any failure is a no.
    QCoro::Task<bool> biometricsUsable();
    // A remembered account is set up.
    bool hasUser() const;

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
    // Issues a device credential through `api` (signed in as the account), keeps its refresh token in the
    // vault and its id in the preferences; revokes it again when keeping fails.
    QCoro::Task<void> storeDeviceCredential(QString accountId, ControlApi& api);
    // The SignedIn when `attemptNumber` is still current; otherwise logs the new session out.
    QCoro::Task<std::optional<SignedIn>> finish(int attemptNumber, Account account, Tokens tokens);

    // True once the kind and the user are stored; false when this object went away meanwhile.
    QCoro::Task<bool> enableSteps(QString accountId);
    // The steps of signIn after the busy flag and the attempt are set.
    QCoro::Task<std::optional<SignedIn>> signInSteps(QString accountId, QString kind, bool automatic,
                                                     int attemptNumber);
    QCoro::Task<std::optional<SignedIn>> passkeySignIn(QString accountId, bool automatic, int attemptNumber);
    QCoro::Task<std::optional<SignedIn>> biometricSignIn(QString accountId, int attemptNumber);
    // The platform's answer; an authenticator that cannot answer has no passkeys.
    QCoro::Task<bool> passkeysSupported();
    // Ends a session this object obtained but hands to nobody; failures are ignored.
    QCoro::Task<void> logOut(QString accessToken);

    ControlApi& _api;
    Prefs _prefs;
    std::unique_ptr<NativeDeviceAuthenticator> _authenticator;
    std::unique_ptr<BiometricVault> _vault;
    bool _busy = false;
    int _attempt = 0;
};

} // namespace brenvik
