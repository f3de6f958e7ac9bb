#pragma once

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace brenvik {

// The platform's key-value preferences: typed values (text, boolean, integer, list of texts) under text
// keys, kept in one JSON file in the user's configuration folder. Reads answer from the in-memory view at
// once; a write updates that view first and completes when the file has been replaced (atomically).
class KeyValueStore {
public:
    // Opens (or starts) the store in that file. A file that cannot be read is moved aside as
    // "<file>.corrupt" and the store starts empty; values of an unknown kind are dropped with a warning.
    static std::shared_ptr<KeyValueStore> open(const QString& path);
    // The default file: <config folder>/brenvik/preferences.json.
    static QString defaultPath();
    // The application's one store, in the default file, opened on first use. Every part of the application
    // uses it: two stores on one file would each write back only their own view, dropping the other's values.
    static std::shared_ptr<KeyValueStore> shared();

    const QString& path() const { return _path; }

    bool containsKey(const QString& key) const { return _values.contains(key); }
    // Every stored key, in sorted order.
    QStringList keys() const { return _values.keys(); }
    // Nothing when absent; a value of another kind is logged and read as absent.
    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;

    // Raise platform::UserError when the file cannot be written; the in-memory view keeps the new value.
    QCoro::Task<void> setString(QString key, QString value);
    QCoro::Task<void> setBool(QString key, bool value);
    QCoro::Task<void> setInt(QString key, qint64 value);
    QCoro::Task<void> setStringList(QString key, QStringList value);
    QCoro::Task<void> remove(QString key);

    // Re-reads the file, so values written by another process become visible.
    void reload();

private:
    explicit KeyValueStore(QString path)
        : _path(std::move(path)) {}
    void load();
    QCoro::Task<void> persist();
    template <typename T>
    std::optional<T> typed(const QString& key, QMetaType::Type type) const;

    QString _path;
    QMap<QString, QVariant> _values;
};

} // namespace brenvik
