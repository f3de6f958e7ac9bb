#pragma once

#include "brenvik_app/src/cloud/settings/backups/backup_records.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

namespace brenvik {

class ControlApi;

// The backups requests of a business, each through ControlApi::_request; the tenant and backup ids are
// percent-encoded as one path segment each. Failures come out as ApiException.
namespace backup_api {

// GET "/api/t/{tenant}/backups".
QCoro::Task<Backups> backups(ControlApi& api, QString tenant);
// POST "/api/t/{tenant}/backups": the answer's "backup" (an empty one when missing).
QCoro::Task<Backup> backUpNow(ControlApi& api, QString tenant);
// POST "/api/t/{tenant}/backups/{id}/restore" {"confirm": true}: the answer's "restore", none unless an
// object.
QCoro::Task<std::optional<BackupRestore>> restoreBackup(ControlApi& api, QString tenant, QString backupId);
// POST "/api/t/{tenant}/backups/{id}/download": the answer's "url" when it is a non-empty text, else its
// "path" (empty when missing) below the API's base address.
QCoro::Task<QUrl> backupDownloadUrl(ControlApi& api, QString tenant, QString backupId);

} // namespace backup_api

} // namespace brenvik
