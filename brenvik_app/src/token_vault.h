#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace brenvik {

// A small key-value store for secrets. Writing nothing deletes the key.
class TokenVault {
public:
    virtual ~TokenVault() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, std::optional<QString> value) = 0;
};

} // namespace brenvik
