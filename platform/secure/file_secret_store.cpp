#include "platform/secure/file_secret_store.h"

#include "platform/json/json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QSaveFile>

Q_DECLARE_LOGGING_CATEGORY(lcSecure)

namespace platform {

FileSecretStore::FileSecretStore(QString path)
    : _path(std::move(path)) {}

// Read afresh every time: another running copy of the application may have changed the file meanwhile
// (a rotated sign-in token), and a copy served from memory would hand out, and later write back, a stale
// value.
QMap<QString, QString> FileSecretStore::load() const {
    QMap<QString, QString> items;
    QFile file(_path);
    if (!file.exists())
        return items;
    if (!file.open(QIODevice::ReadOnly))
        throw SecureStoreError(QStringLiteral("The token file could not be read."));
    const auto parsed = parseJson(file.readAll());
    if (!parsed || !parsed->is_object()) {
        // Keep the damaged file for inspection rather than overwrite what may still be recovered.
        const QString aside = _path + QStringLiteral(".corrupt");
        QFile::remove(aside);
        QFile::rename(_path, aside);
        qCWarning(lcSecure) << "The token file could not be read; it was moved to" << aside;
        return items;
    }
    for (const auto& [key, value] : parsed->items()) {
        if (value.is_string())
            items.insert(toQString(key), stringOf(value));
    }
    return items;
}

void FileSecretStore::persist(const QMap<QString, QString>& items) const {
    Json document = Json::object();
    for (auto it = items.constBegin(); it != items.constEnd(); ++it)
        document[toStdString(it.key())] = toStdString(it.value());
    const QByteArray bytes = QByteArray::fromStdString(dumpJson(document));
    QSaveFile file(_path);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.commit())
        throw SecureStoreError(QStringLiteral("The token file could not be written."));
}

QCoro::Task<std::optional<QString>> FileSecretStore::read(QString name) {
    const QMap<QString, QString> items = load();
    const auto found = items.constFind(name);
    co_return found == items.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

QCoro::Task<void> FileSecretStore::write(QString name, std::optional<QString> value) {
    const QString folder = QFileInfo(_path).absolutePath();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Read, change and write under a lock, so that two copies writing at once keep each other's items.
    QLockFile lock(_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(5000);
    if (!lock.tryLock(2000))
        throw SecureStoreError(QStringLiteral("The token file is in use by another program."));
    QMap<QString, QString> items = load();
    if (value)
        items.insert(name, *value);
    else if (items.remove(name) == 0)
        co_return;
    persist(items);
}

} // namespace platform
