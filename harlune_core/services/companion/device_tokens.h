#pragma once

#include <QHash>
#include <QString>

#include <optional>

struct sqlite3_context;
struct sqlite3_value;

namespace harlune {

class Db;

// A paired device as the local API knows it: its devices row id and name.
struct PairedDevice {
    qint64 id = 0;
    QString name{};
};

// The devices whose tokens the local API accepts, kept in the devices table. Only a token's hash is
// stored; the token itself is handed out once, when the device is added.
//
// Devices found once are remembered by token hash, so a busy device's requests do not read the database.
// Temporary triggers on the devices table forget them all whenever a row is added, removed or has its
// name, id or token hash changed, by whatever code writes it on this connection: a removed device is
// refused on its next request.
class DeviceTokens {
public:
    explicit DeviceTokens(Db& db);
    ~DeviceTokens();
    DeviceTokens(const DeviceTokens&) = delete;
    DeviceTokens& operator=(const DeviceTokens&) = delete;

    struct Added {
        qint64 id = 0;
        QString token{};
    };
    // Makes a token for a new device and stores the device with the token's hash.
    Added add(const QString& name, const QString& platform);

    // The device holding this token, or nullopt (also for an empty token). A found device's last_seen
    // becomes now unless it was set less than 30 seconds ago.
    std::optional<PairedDevice> find(const QString& token);

private:
    struct Known {
        PairedDevice device{};
        // The last_seen this object last read or wrote; nullopt while the row has none.
        std::optional<qint64> lastSeen{};
    };

    std::optional<Known> read(const QString& hash);
    // Drops this object's triggers and SQL function.
    void unwatch();
    // The SQL function the triggers call; its user data is the DeviceTokens.
    static void forgetAll(sqlite3_context* context, int, sqlite3_value**);

    Db& _db;
    // The names of this object's SQL function and triggers; several objects may share one connection.
    QString _hook;
    QHash<QString, Known> _known;
};

} // namespace harlune
