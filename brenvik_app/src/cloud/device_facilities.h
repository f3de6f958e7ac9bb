#pragma once

#include "platform/secure/biometric_check.h"
#include "platform/secure/passkey_authenticator.h"

#include <memory>

namespace brenvik {

// The platform's passkey authenticator and biometric check that device sign-in works with. Null members
// stand for the system's own (which this desktop lacks).
struct DeviceFacilities {
    std::shared_ptr<platform::PasskeyAuthenticator> passkeys{};
    std::shared_ptr<platform::BiometricCheck> biometrics{};
};

} // namespace brenvik
