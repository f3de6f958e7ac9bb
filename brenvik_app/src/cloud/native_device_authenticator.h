#pragma once

#include "brenvik_app/src/cloud/device_facilities.h"

#include "platform/json/json.h"

#include <QCoroTask>

namespace brenvik {

// The platform's passkey authenticator and biometric check as device sign-in uses them: WebAuthn options
// and results in the service's JSON forms.
class NativeDeviceAuthenticator {
public:
    // Null members of `facilities` become the system's own.
    explicit NativeDeviceAuthenticator(DeviceFacilities facilities);

    // An assertion for the service's request options; conditional mediation preferring this device's
    // passkeys when automatic. Cancels a running operation first.
    QCoro::Task<Json> authenticate(Json options, bool automatic);
    // A new passkey from the service's creation options. Cancels a running operation first.
    QCoro::Task<Json> registerPasskey(Json options);
    QCoro::Task<void> cancel();
    QCoro::Task<bool> passkeysAvailable();
    // The device can check biometrics and has one enrolled; false on any failure.
    QCoro::Task<bool> biometricsUsable();

    const DeviceFacilities& facilities() const { return _facilities; }

private:
    DeviceFacilities _facilities;
};

} // namespace brenvik
