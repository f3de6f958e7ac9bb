#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>

namespace platform {

// The platform's local biometric check (face or fingerprint). Failures raise PlatformException: the code
// "CANCELED" when the person dismissed the prompt, "FAILED" when the face or finger was not recognised,
// "UNAVAILABLE" where the device cannot check biometrics.
class BiometricCheck {
public:
    virtual ~BiometricCheck() = default;

    // The device can check biometrics and has at least one enrolled.
    virtual QCoro::Task<bool> usable() = 0;
    // Asks the person; completes only when the check passed.
    virtual QCoro::Task<void> confirm(QString prompt, QString cancelText) = 0;
    // Names the currently enrolled set: it changes when a finger or face is enrolled or removed. Empty when
    // nothing is enrolled.
    virtual QByteArray enrolment() const = 0;
};

// This desktop's check: it has none, so it is never usable and confirm fails with "UNAVAILABLE".
std::shared_ptr<BiometricCheck> systemBiometricCheck();

} // namespace platform
