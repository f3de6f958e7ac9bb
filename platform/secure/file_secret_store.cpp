#include "platform/secure/file_secret_store.h"

#include "platform/json/json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

Q_DECLARE_LOGGING_CATEGORY(lcSecure)

namespace platform {

FileSecretStore::FileSecretStore(QString path)
    : _path(std::move(path)) {}

void FileSecretStore::load() {
    if (_loaded)
        return;
    QFile file(_path);
    if (!file.exists()) {
        _loaded = true;
        return;
    }
    if (!file.open(QIODevice::ReadOnly))
        throw SecureStoreError(QStringLiteral("The token file could not be read."));
    const auto parsed = parseJson(file.readAll());
    if (!parsed || !parsed->is_object()) {
        // Keep the damaged file for inspection rather than overwrite what may still be recovered.
        const QString aside = _path + QStringLiteral(".corrupt");
        QFile::remove(aside);
        QFile::rename(_path, aside);
        qCWarning(lcSecure) << "The token file could not be read; it was moved to" << aside;
    } else {
        for (const auto& [key, value] : parsed->items()) {
            if (value.is_string())
                _items.insert(toQString(key), stringOf(value));
        }
    }
    _loaded = true;
}

void FileSecretStore::persist() const {
    Json document = Json::object();
    for (auto it = _items.constBegin(); it != _items.constEnd(); ++it)
        document[toStdString(it.key())] = toStdString(it.value());
    const QByteArray bytes = QByteArray::fromStdString(dumpJson(document));
    const QString folder = QFileInfo(_path).absolutePath();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSaveFile file(_path);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.commit())
        throw SecureStoreError(QStringLiteral("The token file could not be written."));
}

QCoro::Task<std::optional<QString>> FileSecretStore::read(QString name) {
    load();
    const auto found = _items.constFind(name);
    co_return found == _items.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

QCoro::Task<void> FileSecretStore::write(QString name, std::optional<QString> value) {
    load();
    if (value)
        _items.insert(name, *value);
    else if (_items.remove(name) == 0)
        co_return;
    persist();
}

} // namespace platform
