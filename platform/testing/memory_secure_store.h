#pragma once

#include "platform/secure/secure_store.h"

#include <QMap>

namespace platform::testing {

// An in-memory secure store that can be switched to fail, as a locked or missing keyring does.
class MemorySecureStore : public SecureStore {
public:
    QMap<QString, QString> items;
    bool failing = false;

    QCoro::Task<std::optional<QString>> read(QString name) override {
        if (failing)
            throw SecureStoreError("keyring locked");
        co_return items.contains(name) ? std::optional(items.value(name)) : std::nullopt;
    }
    QCoro::Task<void> write(QString name, std::optional<QString> value) override {
        if (failing)
            throw SecureStoreError("keyring locked");
        if (value)
            items.insert(name, *value);
        else
            items.remove(name);
        co_return;
    }
};

} // namespace platform::testing
