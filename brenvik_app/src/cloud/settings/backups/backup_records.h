#pragma once

#include "platform/json/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

// One stored backup of the business. Moments are in the device's time; a missing or unreadable one is none.
struct Backup {
    QString id{};
    // "daily", "manual", "pre_restore" or another.
    QString kind = QStringLiteral("daily");
    // "stored", "running", "failed" or another.
    QString state = QStringLiteral("stored");
    std::optional<QDateTime> createdAt{};
    std::optional<QDateTime> expiresAt{};
    qint64 sizeBytes = 0;
    std::optional<QString> error{};

    // Any "id" value as text. A present value of the wrong kind throws SignedIn::invalidAnswer().
    static Backup fromJson(const Json& json);
};

// A restore of a backup: "running", "done" or anything else (shown as failed).
struct BackupRestore {
    QString id{};
    QString state = QStringLiteral("running");
    QString backupId{};
    std::optional<QDateTime> finishedAt{};
    std::optional<QString> error{};

    // None unless the value is an object.
    static std::optional<BackupRestore> fromJson(const Json& json);
};

// The answer of GET "/api/t/{tenant}/backups".
struct Backups {
    bool available = true;
    bool entitled = false;
    bool running = false;
    // "addon", "staff", or anything else for "included in the plan"; none when absent.
    std::optional<QString> via{};
    std::optional<QDateTime> currentPeriodEnd{};
    bool cancelAtPeriodEnd = false;
    bool cancellable = false;
    qint64 retentionDays = 0;
    std::optional<QDateTime> nextBackupNowAt{};
    std::optional<BackupRestore> restore{};
    std::vector<Backup> backups{};

    // Every key is optional; "backups" must be a list of objects.
    static Backups fromJson(const Json& json);
    // A backup or a restore is under way.
    bool busy() const;
    bool restoreRunning() const { return restore && restore->state == u"running"; }
};

} // namespace brenvik
