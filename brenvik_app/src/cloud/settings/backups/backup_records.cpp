#include "brenvik_app/src/cloud/settings/backups/backup_records.h"

#include "brenvik_app/src/cloud/answer_fields.h"

#include <algorithm>

namespace brenvik {

namespace fields = answer_fields;

Backup Backup::fromJson(const Json& json) {
    Backup backup;
    backup.id = fields::textOr(json, "id");
    backup.kind = fields::textOr(json, "kind", backup.kind);
    backup.state = fields::textOr(json, "state", backup.state);
    backup.createdAt = fields::localDate(json, "createdAt");
    backup.expiresAt = fields::localDate(json, "expiresAt");
    backup.sizeBytes = fields::integerOrZero(json, "sizeBytes");
    backup.error = fields::optionalString(json, "error");
    return backup;
}

std::optional<BackupRestore> BackupRestore::fromJson(const Json& json) {
    if (!json.is_object())
        return std::nullopt;
    BackupRestore restore;
    restore.id = fields::textOr(json, "id");
    restore.state = fields::textOr(json, "state", restore.state);
    restore.backupId = fields::textOr(json, "backupId");
    restore.finishedAt = fields::localDate(json, "finishedAt");
    restore.error = fields::optionalString(json, "error");
    return restore;
}

Backups Backups::fromJson(const Json& json) {
    Backups answer;
    answer.available = fields::falseOnlyWhenFalse(json, "available");
    answer.entitled = fields::trueOnlyWhenTrue(json, "entitled");
    answer.running = fields::trueOnlyWhenTrue(json, "running");
    answer.via = fields::optionalString(json, "via");
    const Json& addon = fields::objectOrNull(json, "addon");
    if (addon.is_object()) {
        answer.currentPeriodEnd = fields::localDate(addon, "currentPeriodEnd");
        answer.cancelAtPeriodEnd = fields::trueOnlyWhenTrue(addon, "cancelAtPeriodEnd");
        answer.cancellable = fields::trueOnlyWhenTrue(addon, "cancellable");
    }
    answer.retentionDays = fields::integerOrZero(json, "retentionDays");
    answer.nextBackupNowAt = fields::localDate(json, "nextBackupNowAt");
    answer.restore = BackupRestore::fromJson(json.is_object() ? json.value("restore", Json()) : Json());
    for (const Json& item : fields::objectListOrNull(json, "backups"))
        answer.backups.push_back(Backup::fromJson(item));
    return answer;
}

bool Backups::busy() const {
    return running || restoreRunning() ||
           std::any_of(backups.begin(), backups.end(),
                       [](const Backup& backup) { return backup.state == u"running"; });
}

} // namespace brenvik
