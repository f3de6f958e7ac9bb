#pragma once

#include "platform/secure/secure_store.h"

#include <QMap>

namespace platform {

// Secrets kept in one JSON file that only its owner may read or write (mode 600), in a folder
// of the application's. It stands in where the session has no keyring. Values are never logged.
class FileSecretStore : public SecureStore {
public:
    explicit FileSecretStore(QString path);

    QCoro::Task<std::optional<QString>> read(QString name) override;
    QCoro::Task<void> write(QString name, std::optional<QString> value) override;

private:
    QMap<QString, QString> load() const;
    void persist(const QMap<QString, QString>& items) const;

    QString _path;
};

} // namespace platform
