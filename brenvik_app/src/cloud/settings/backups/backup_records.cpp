/*
 * Reads the answer about a business's backups into records, and tells from them whether work is
 * under way. Backups::fromJson reads the general fields itself and passes the restore and each
 * listed backup to the fromJson of their own types. The field readers in answer_fields do the
 * conversion; the code here chooses the reader and the fallback for each key.
 */
#include "brenvik_app/src/cloud/settings/backups/backup_records.h"

#include "brenvik_app/src/cloud/answer_fields.h"

#include <algorithm>

namespace brenvik {

Backup Backup::fromJson(const Json& json) {
    Backup backup;
    backup.id = answer_fields::textOr(json, "id");
    // The fallback is the value the new record already holds, so the defaults for kind and state
    // are kept in one place, with the type.
    backup.kind = answer_fields::textOr(json, "kind", backup.kind);
    backup.state = answer_fields::textOr(json, "state", backup.state);
    backup.createdAt = answer_fields::localDate(json, "createdAt");
    backup.expiresAt = answer_fields::localDate(json, "expiresAt");
    backup.sizeBytes = answer_fields::integerOrZero(json, "sizeBytes");
    backup.error = answer_fields::optionalString(json, "error");
    return backup;
}

std::optional<BackupRestore> BackupRestore::fromJson(const Json& json) {
    // An absent or null restore gives none, so callers can tell it from a restore with empty
    // fields.
    if (!json.is_object())
        return std::nullopt;
    BackupRestore restore;
    restore.id = answer_fields::textOr(json, "id");
    restore.state = answer_fields::textOr(json, "state", restore.state);
    restore.backupId = answer_fields::textOr(json, "backupId");
    restore.finishedAt = answer_fields::localDate(json, "finishedAt");
    restore.error = answer_fields::optionalString(json, "error");
    return restore;
}

Backups Backups::fromJson(const Json& json) {
    Backups answer;
    answer.available = answer_fields::falseOnlyWhenFalse(json, "available");
    answer.entitled = answer_fields::trueOnlyWhenTrue(json, "entitled");
    answer.running = answer_fields::trueOnlyWhenTrue(json, "running");
    answer.via = answer_fields::optionalString(json, "via");
    const Json& addon = answer_fields::objectOrNull(json, "addon");
    // Without an add-on these three fields keep their initial values.
    if (addon.is_object()) {
        answer.currentPeriodEnd = answer_fields::localDate(addon, "currentPeriodEnd");
        answer.cancelAtPeriodEnd = answer_fields::trueOnlyWhenTrue(addon, "cancelAtPeriodEnd");
        answer.cancellable = answer_fields::trueOnlyWhenTrue(addon, "cancellable");
    }
    answer.retentionDays = answer_fields::integerOrZero(json, "retentionDays");
    answer.nextBackupNowAt = answer_fields::localDate(json, "nextBackupNowAt");
    // The kind is tested first because value() throws on JSON that is not an object. A missing
    // "restore" becomes null, which BackupRestore::fromJson turns into none.
    answer.restore = BackupRestore::fromJson(json.is_object() ? json.value("restore", Json()) : Json());
    for (const Json& item : answer_fields::objectListOrNull(json, "backups"))
        answer.backups.push_back(Backup::fromJson(item));
    return answer;
}

// Any one of three signs is enough: the running flag, a running restore or a listed backup in
// state "running". A listed backup can thus make this true while the flag is false; an empty list
// adds nothing.
bool Backups::busy() const {
    return running || restoreRunning() ||
           std::any_of(backups.begin(), backups.end(),
                       [](const Backup& backup) { return backup.state == u"running"; });
}

} // namespace brenvik
