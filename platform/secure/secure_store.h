#pragma once

#include "platform/core/user_error.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace platform {

class SecureStoreError : public UserError {
public:
    using UserError::UserError;
};

// The platform's storage for secrets, by item name. Failures raise SecureStoreError.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString name) = 0;
    // Nothing deletes the item.
    virtual QCoro::Task<void> write(QString name, std::optional<QString> value) = 0;
};

// The desktop session's Secret Service (libsecret), when a session bus offers one; nothing otherwise.
// Detection runs off the event loop.
QCoro::Task<std::shared_ptr<SecureStore>> detectSecretService();

} // namespace platform
