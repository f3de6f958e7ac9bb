/*
 * Sends the four backup requests through ControlApi::_request and turns each JSON answer into a
 * record, a restore or a link. Each function builds its path from the tenant, awaits the answer
 * and picks out the part its caller needs. No exception is caught here, so failures reach whoever
 * awaits the task. The API is held by reference across the await and has to outlive the task,
 * while the ids are taken by value.
 */
#include "brenvik_app/src/cloud/settings/backups/backup_requests.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"

#include "platform/json/json_fields.h"

namespace brenvik::backup_api {

namespace {

QString backupPath(const QString& tenant, const QString& backupId, const char* action) {
    return tenantPath(tenant,
                      QStringLiteral("/backups/") + pathSegment(backupId) + u'/' + QLatin1String(action));
}

} // namespace

QCoro::Task<Backups> backups(ControlApi& api, QString tenant) {
    QCoro::Task<Json> request =
        api._request(QByteArrayLiteral("GET"), tenantPath(tenant, QStringLiteral("/backups")));
    const Json answer = co_await std::move(request);
    co_return Backups::fromJson(answer);
}

QCoro::Task<Backup> backUpNow(ControlApi& api, QString tenant) {
    QCoro::Task<Json> request =
        api._request(QByteArrayLiteral("POST"), tenantPath(tenant, QStringLiteral("/backups")));
    const Json answer = co_await std::move(request);
    // An answer without a "backup" object is read as an empty one, so Backup::fromJson gets an
    // object in either case.
    const Json& backup = answer_fields::objectOrNull(answer, "backup");
    co_return Backup::fromJson(backup.is_object() ? backup : Json::object());
}

QCoro::Task<std::optional<BackupRestore>> restoreBackup(ControlApi& api, QString tenant, QString backupId) {
    RequestOptions options;
    options.body = Json{{"confirm", true}};
    QCoro::Task<Json> request =
        api._request(QByteArrayLiteral("POST"), backupPath(tenant, backupId, "restore"), std::move(options));
    const Json answer = co_await std::move(request);
    co_return BackupRestore::fromJson(platform::fields::member(answer, "restore"));
}

QCoro::Task<QUrl> backupDownloadUrl(ControlApi& api, QString tenant, QString backupId) {
    QCoro::Task<Json> request =
        api._request(QByteArrayLiteral("POST"), backupPath(tenant, backupId, "download"));
    const Json answer = co_await std::move(request);
    const Json& url = platform::fields::member(answer, "url");
    // An empty "url" counts as absent and falls through to "path". StrictMode turns a malformed
    // link into an invalid QUrl instead of repairing it, so openableLink can refuse it.
    if (url.is_string() && !url.get<std::string>().empty())
        co_return QUrl(platform::toQString(url.get<std::string>()), QUrl::StrictMode);
    const Json& path = platform::fields::member(answer, "path");
    const QString tail = path.is_string() ? platform::toQString(path.get<std::string>()) : QString();
    co_return api._uri(tail, std::nullopt);
}

} // namespace brenvik::backup_api
