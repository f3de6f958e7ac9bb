/*
 * Loads a JSON object into a map of typed values, answers reads from that map, and writes the
 * whole map back after a change. A setter changes the map first and then awaits persist(), so a
 * failed save leaves memory ahead of the file. Loading accepts the same four kinds that the
 * setters store, and both the strict reads and the saving depend on no other kind entering the
 * map.
 */
#include "brenvik_app/src/key_value_store.h"

#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcPrefs, "brenvik.app.prefs")

namespace brenvik {

std::shared_ptr<KeyValueStore> KeyValueStore::open(const QString& path) {
    std::shared_ptr<KeyValueStore> store(new KeyValueStore(path));
    store->load();
    return store;
}

// The static is initialised once, also when several threads call at the same time; later calls
// return that store without reading the file again.
std::shared_ptr<KeyValueStore> KeyValueStore::shared() {
    static const std::shared_ptr<KeyValueStore> store = open(defaultPath());
    return store;
}

QString KeyValueStore::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/brenvik/preferences.json");
}

// load() only inserts, so without the clearing a key that has gone from the file would stay.
// Values whose save failed are lost here, and a missing file leaves the store empty.
void KeyValueStore::reload() {
    _values.clear();
    load();
}

void KeyValueStore::load() {
    QFile file(_path);
    if (!file.exists())
        return;
    // A file that cannot be opened yields empty bytes, which are not a JSON object, so it takes
    // the same way as a damaged one.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const auto parsed = platform::parseJson(bytes);
    if (!parsed || !parsed->is_object()) {
        const QString aside = _path + QStringLiteral(".corrupt");
        // QFile::rename() does not overwrite, so an earlier copy has to go first; only the latest
        // damaged file is kept.
        QFile::remove(aside);
        QFile::rename(_path, aside);
        qCWarning(lcPrefs) << "The preferences file could not be read; it was moved to" << aside
                           << "and the preferences start empty";
        return;
    }
    for (const auto& [key, value] : parsed->items()) {
        const QString name = platform::toQString(key);
        if (value.is_string()) {
            _values.insert(name, platform::stringOf(value));
        } else if (value.is_boolean()) {
            _values.insert(name, value.get<bool>());
        } else if (value.is_number_integer()) {
            // Stored explicitly as qint64, because getInt() compares the exact type id. 3 is
            // accepted here, while 3.0 is a floating-point number and is dropped below.
            _values.insert(name, QVariant::fromValue<qint64>(value.get<qint64>()));
        } else if (value.is_array() && std::all_of(value.begin(), value.end(),
                                                   [](const Json& item) { return item.is_string(); })) {
            // An empty array also gets here, as all_of holds for no items, and loads as an empty
            // list.
            QStringList list;
            for (const Json& item : value)
                list << platform::stringOf(item);
            _values.insert(name, list);
        } else {
            // Null, fractions, objects and mixed arrays end here. The next save removes them from
            // the file too, since it writes only what the map holds.
            qCWarning(lcPrefs) << "Dropping the preference" << name
                               << "because its stored value has no known kind";
        }
    }
}

// Compares the stored type id before reading, because QVariant would otherwise convert: the text
// "1" could be read as a number.
template <typename T>
std::optional<T> KeyValueStore::typed(const QString& key, QMetaType::Type type) const {
    const auto found = _values.constFind(key);
    if (found == _values.constEnd())
        return std::nullopt;
    if (found->typeId() != type) {
        qCWarning(lcPrefs) << "The preference" << key
                           << "holds a value of another kind; it is read as absent";
        return std::nullopt;
    }
    return found->value<T>();
}

std::optional<QString> KeyValueStore::getString(const QString& key) const {
    return typed<QString>(key, QMetaType::QString);
}

std::optional<bool> KeyValueStore::getBool(const QString& key) const {
    return typed<bool>(key, QMetaType::Bool);
}

std::optional<qint64> KeyValueStore::getInt(const QString& key) const {
    return typed<qint64>(key, QMetaType::LongLong);
}

std::optional<QStringList> KeyValueStore::getStringList(const QString& key) const {
    return typed<QStringList>(key, QMetaType::QStringList);
}

QCoro::Task<void> KeyValueStore::setString(QString key, QString value) {
    _values.insert(key, value);
    co_await persist();
}

QCoro::Task<void> KeyValueStore::setBool(QString key, bool value) {
    _values.insert(key, value);
    co_await persist();
}

QCoro::Task<void> KeyValueStore::setInt(QString key, qint64 value) {
    _values.insert(key, QVariant::fromValue<qint64>(value));
    co_await persist();
}

QCoro::Task<void> KeyValueStore::setStringList(QString key, QStringList value) {
    _values.insert(key, value);
    co_await persist();
}

QCoro::Task<void> KeyValueStore::remove(QString key) {
    // Removing an absent key touches no file, so it cannot fail.
    if (_values.remove(key) == 0)
        co_return;
    co_await persist();
}

QCoro::Task<void> KeyValueStore::persist() {
    Json document = Json::object();
    for (auto it = _values.constBegin(); it != _values.constEnd(); ++it) {
        const std::string key = platform::toStdString(it.key());
        switch (it->typeId()) {
        case QMetaType::QString:
            document[key] = platform::toStdString(it->toString());
            break;
        case QMetaType::Bool:
            document[key] = it->toBool();
            break;
        case QMetaType::LongLong:
            document[key] = it->toLongLong();
            break;
        // Lists are the one kind left; a new kind needs its own case, or it would be written as a
        // list of texts.
        default: {
            Json list = Json::array();
            for (const QString& item : it->toStringList())
                list.push_back(platform::toStdString(item));
            document[key] = std::move(list);
        }
        }
    }
    const QByteArray bytes = QByteArray::fromStdString(platform::dumpJson(document));
    QDir().mkpath(QFileInfo(_path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the real one on commit(). If a step fails,
    // the chain stops and the previous preferences stay as they were. The permissions are set
    // before the content is written.
    QSaveFile file(_path);
    // Preferences hold account ids and e-mail addresses: readable by their owner only.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcPrefs) << "The preferences could not be saved to" << _path;
        throw platform::UserError(QStringLiteral("Your settings could not be saved."));
    }
    // The only coroutine keyword in this body; without it the function would not be a coroutine
    // and would return no task.
    co_return;
}

} // namespace brenvik
