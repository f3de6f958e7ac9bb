#pragma once

#include "platform/secure/biometric_secret_items.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

// Device sign-in's secrets behind the biometric check, in the device's secret store.
class BiometricVault {
public:
    BiometricVault(std::shared_ptr<platform::SecureStore> secrets,
                   std::shared_ptr<platform::BiometricCheck> check);

    // The current UI language code; the check's prompt is Persian for "fa".
    std::function<QString()> language{};

    // Asks for the biometric check; absent when no item exists.
    QCoro::Task<std::optional<QString>> read(QString key);
    // Nothing deletes the item.
    QCoro::Task<void> write(QString key, std::optional<QString> value);

private:
    platform::BiometricSecretItems _items;
};

} // namespace brenvik
