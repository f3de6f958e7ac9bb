#pragma once

#include "platform/secure/biometric_check.h"
#include "platform/secure/secure_store.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace platform {

// Secure-storage items whose reading needs the biometric check, kept in the device's secret store under
// one storage name. An item is bound to the enrolled set it was written under: enrolling or removing a
// finger or face makes it unreadable, and such an item reads as absent and is deleted.
class BiometricSecretItems {
public:
    BiometricSecretItems(std::shared_ptr<SecureStore> store, std::shared_ptr<BiometricCheck> check,
                         QString storageName);

    // Asks for the biometric check first; its failure (PlatformException) is passed on. Absent when no item
    // exists or its enrolment has changed.
    QCoro::Task<std::optional<QString>> read(QString key, QString prompt, QString cancelText);
    // Writes the item, or deletes it when no value is given. Writing needs a usable check (PlatformException
    // "UNAVAILABLE" otherwise); deleting never asks.
    QCoro::Task<void> write(QString key, std::optional<QString> value);

private:
    std::shared_ptr<SecureStore> _store;
    std::shared_ptr<BiometricCheck> _check;
    QString _storageName;
};

} // namespace platform
