/*
 * Carries device sign-in between the service's JSON and the platform's passkey and biometric
 * interfaces. The two passkey operations run in the same order: read the options, cancel what is
 * running, ask the platform, convert the result back to JSON. Each coroutine copies the shared
 * pointer it needs before its first wait and does not touch the object afterwards, so the facility
 * stays alive even if this object goes away meanwhile.
 */
#include "brenvik_app/src/cloud/native_device_authenticator.h"

#include "brenvik_app/src/cloud/webauthn_json.h"

#include <QLoggingCategory>

#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcSignIn)

namespace brenvik {

NativeDeviceAuthenticator::NativeDeviceAuthenticator(DeviceFacilities facilities)
    : _facilities(std::move(facilities)) {
    // The methods below use both pointers without a null check, so the gaps are filled here once.
    if (!_facilities.passkeys)
        _facilities.passkeys = platform::systemPasskeyAuthenticator();
    if (!_facilities.biometrics)
        _facilities.biometrics = platform::systemBiometricCheck();
}

QCoro::Task<Json> NativeDeviceAuthenticator::authenticate(Json options, bool automatic) {
    // Read first: options that cannot be read must not cancel a prompt that is still wanted.
    platform::PasskeyAssertionRequest request = assertionRequestFromJson(options, automatic);
    const std::shared_ptr<platform::PasskeyAuthenticator> passkeys = _facilities.passkeys;
    // The platform runs one passkey operation at a time; a conditional one may still be waiting.
    auto cancelling = passkeys->cancel();
    // The new prompt starts only after the cancellation has finished; an exception from it ends
    // the call before any prompt is shown.
    co_await std::move(cancelling);
    auto asking = passkeys->getAssertion(std::move(request));
    const platform::PasskeyAssertion assertion = co_await std::move(asking);
    co_return assertionResultJson(assertion);
}

QCoro::Task<Json> NativeDeviceAuthenticator::registerPasskey(Json options) {
    // Read before cancelling for the same reason as in authenticate: a failure here leaves a
    // running prompt alone.
    platform::PasskeyRegistrationRequest request = registrationRequestFromJson(options);
    const std::shared_ptr<platform::PasskeyAuthenticator> passkeys = _facilities.passkeys;
    auto cancelling = passkeys->cancel();
    co_await std::move(cancelling);
    auto creating = passkeys->createPasskey(std::move(request));
    const platform::PasskeyRegistration registration = co_await std::move(creating);
    co_return registrationResultJson(registration);
}

QCoro::Task<void> NativeDeviceAuthenticator::cancel() {
    const std::shared_ptr<platform::PasskeyAuthenticator> passkeys = _facilities.passkeys;
    auto cancelling = passkeys->cancel();
    co_await std::move(cancelling);
}

// Unlike biometricsUsable, this catches nothing, so a failing platform check reaches the caller as
// an exception.
QCoro::Task<bool> NativeDeviceAuthenticator::passkeysAvailable() {
    const std::shared_ptr<platform::PasskeyAuthenticator> passkeys = _facilities.passkeys;
    auto asking = passkeys->passkeysAvailable();
    const bool available = co_await std::move(asking);
    co_return available;
}

QCoro::Task<bool> NativeDeviceAuthenticator::biometricsUsable() {
    const std::shared_ptr<platform::BiometricCheck> biometrics = _facilities.biometrics;
    bool usable = false;
    // Covers both starting the check and waiting for it, so a std::exception from either leaves
    // `usable` false.
    try {
        auto asking = biometrics->usable();
        usable = co_await std::move(asking);
    } catch (const std::exception& error) {
        // A check that cannot answer cannot guard a sign-in either.
        qCInfo(lcSignIn).noquote() << "The biometric check could not tell whether it is usable:"
                                   << error.what();
    }
    co_return usable;
}

} // namespace brenvik
