#pragma once

#include <QString>

#include <optional>

namespace harlune {

class Db;

// A paired device as the local API knows it: its devices row id and name.
struct PairedDevice {
    qint64 id = 0;
    QString name{};
};

// The devices whose tokens the local API accepts, kept in the devices table. Only a token's hash is
// stored; the token itself is handed out once, when the device is added.
class DeviceTokens {
public:
    explicit DeviceTokens(Db& db);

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
    Db& _db;
};

} // namespace harlune
