/*
 * Supplies the passkey and biometric interfaces on a desktop that has neither, so callers get an
 * object to ask and need no null test. Passkey requests fail with UNIMPLEMENTED and a biometric
 * confirmation with UNAVAILABLE, each when its task is awaited. The two factory functions at the
 * end build a new, stateless object per call.
 */
#include "platform/core/method_channel.h"
#include "platform/secure/biometric_check.h"
#include "platform/secure/passkey_authenticator.h"

namespace platform {

namespace {

// This desktop has neither a passkey authenticator nor a biometric check.
class UnavailablePasskeys : public PasskeyAuthenticator {
public:
    // Coroutines, so that the failure arrives through the task as a platform's answer would.
    QCoro::Task<bool> passkeysAvailable() override {
        throw unimplemented();
        // Not reached, but its co_return makes this function a coroutine. Without it the exception
        // would leave the call itself instead of being kept in the task.
        co_return false;
    }
    QCoro::Task<PasskeyRegistration> createPasskey(PasskeyRegistrationRequest) override {
        throw unimplemented();
        co_return {};
    }
    QCoro::Task<PasskeyAssertion> getAssertion(PasskeyAssertionRequest) override {
        throw unimplemented();
        co_return {};
    }
    QCoro::Task<void> cancel() override { co_return; }

private:
    static PlatformException unimplemented() {
        return PlatformException(QStringLiteral("UNIMPLEMENTED"),
                                 QStringLiteral("Passkeys are not available on this device."));
    }
};

class UnavailableBiometrics : public BiometricCheck {
public:
    // Answers false instead of failing, so a caller can ask this before it tries confirm.
    QCoro::Task<bool> usable() override { co_return false; }
    QCoro::Task<void> confirm(QString, QString) override {
        throw PlatformException(QStringLiteral("UNAVAILABLE"),
                                QStringLiteral("This device cannot check a face or fingerprint."));
        co_return;
    }
    QByteArray enrolment() const override { return {}; }
};

} // namespace

std::shared_ptr<PasskeyAuthenticator> systemPasskeyAuthenticator() {
    return std::make_shared<UnavailablePasskeys>();
}

std::shared_ptr<BiometricCheck> systemBiometricCheck() {
    return std::make_shared<UnavailableBiometrics>();
}

} // namespace platform
