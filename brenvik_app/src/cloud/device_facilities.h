#pragma once

#include "platform/secure/biometric_check.h"
#include "platform/secure/passkey_authenticator.h"

#include <memory>

namespace brenvik {

class PrinterConnector;

// The platform's passkey authenticator and biometric check that device sign-in works with, and the shop
// network this device's print station reaches receipt printers on. Null members stand for the system's
// own (which this desktop lacks, or, for the printers, its TCP sockets).
struct DeviceFacilities {
    std::shared_ptr<platform::PasskeyAuthenticator> passkeys{};
    std::shared_ptr<platform::BiometricCheck> biometrics{};
    std::shared_ptr<PrinterConnector> printerNetwork{};
};

} // namespace brenvik
