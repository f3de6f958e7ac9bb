/*
 * Starts, pauses, stops and deletes apps, and keeps three things in step: the live server in
 * _servers, the status stored in the app's row, and the assistant's MCP rows. Whether an app is
 * running is judged by its live server, not by the stored status. A paused app keeps its server
 * and port, while a stopped one loses its server and has a new one built at the next start. These
 * are coroutines, so the map can change at a wait and is looked up again afterwards.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/manager/app_ports.h"
#include "harlune_apps/manager/app_secrets.h"
#include "harlune_apps/manager/app_server_wiring.h"
#include "harlune_apps/manager/app_skills.h"
#include "harlune_apps/manager/app_state_error.h"
#include "harlune_apps/manager/app_versions.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/manager/assistant_link.h"
#include "harlune_apps/print/print_job_store.h"
#include "harlune_apps/store/sqlite_oauth_store.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_model/apps/build_job.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>
#include <utility>

namespace harlune {

namespace {

// App 7 with the suffix "draft" gives "app.7.draft".
QString settingOf(qint64 id, const char* suffix) {
    return QStringLiteral("app.%1.").arg(id) + QLatin1String(suffix);
}

} // namespace

// Builds everything but doesn't listen yet; start does that once it has a port. The order matters:
// the server holds a reference to the data, and the wiring needs the server.
std::unique_ptr<RunningApp> AppsManager::buildServer(const BuiltApp& app) {
    const qint64 id = app.id();
    std::optional<AppSpec> spec = specOf(app);
    if (!spec)
        throw AppStateError(QStringLiteral("The layout of this app cannot be read."));
    // Read now, because the layout is moved into AppData two steps below.
    const bool website = spec->features.website;
    auto running = std::make_unique<RunningApp>();
    running->data = std::make_unique<AppData>(_rowStore, _db, id, std::move(*spec), _clock);
    running->data->setPrintJobs(_printJobs);
    running->server = std::make_unique<AppServer>(*running->data, QString::fromStdString(app.pin()),
                                                  _link->toolKey(id), tableKey(id), filesDir(id), _clock);
    wireServer(*this, *running, id, website);
    running->server->draft = draft(id);
    return running;
}

// Also resumes a paused app: its server still listens, so the building part is skipped and only
// the flag, status and assistant rows change. `quiet` leaves out the log line and `restoring`
// leaves the stored status alone.
QCoro::Task<void> AppsManager::start(qint64 id, bool quiet, bool restoring) {
    const std::optional<BuiltApp> row = app(id);
    if (!row)
        co_return;
    _skills->syncSkills(id);

    const auto existing = _servers.find(id);
    if (existing == _servers.end() || !existing->second->listening()) {
        std::unique_ptr<RunningApp> running = buildServer(*row);
        // Kept apart from `port` so the end of this block can tell whether the app moved.
        const quint16 stored = static_cast<quint16>(row->port());
        quint16 port = stored;
        if (!portFree(port))
            port = co_await movePort(id, port);
        // A co_await isn't allowed inside a catch handler, so the failure is only noted there and
        // the move happens after it.
        bool bound = true;
        try {
            running->server->start(port, bindAddress);
        } catch (const std::runtime_error&) {
            bound = false;
        }
        if (!bound) {
            // Another program took the port between the probe and the bind: one more move, then give up.
            port = co_await movePort(id, port);
            // Not caught: a second failure goes to the caller, before the server enters the map or
            // the status changes.
            running->server->start(port, bindAddress);
        }
        // A start of the same app that finished while this one waited keeps its server.
        const auto raced = _servers.find(id);
        if (raced != _servers.end() && raced->second->listening()) {
            running->server->stop();
        } else {
            _servers[id] = std::move(running);
        }
        co_await _link->refreshToolKeys(id);
        // After a move, say from 8001 to 8002, movePort has already updated the assistant's rows,
        // but they still have to be connected again at the new address.
        if (port != stored) {
            const QList<McpServer> rows = mcpServersOf(id);
            for (const McpServer& each : rows)
                co_await _mcp.connect(each.id());
        }
    }

    // Looked up afresh, since the server in the map may be an earlier one or another start's
    // rather than the one built here.
    if (AppServer* server = serverOf(id))
        server->paused = false;
    if (!restoring)
        setStatus(id, AppRun::running);
    co_await setMcpEnabled(id, true);
    if (!quiet) {
        const QString line = QStringLiteral("Started app ") + QString::fromStdString(row->name());
        co_await log(line);
    }
}

// The server keeps listening and the assistant's rows stay enabled; only the flag and the status
// change. An app without a server is left as it is.
QCoro::Task<void> AppsManager::pause(qint64 id) {
    AppServer* server = serverOf(id);
    if (!server)
        co_return;
    server->paused = true;
    setStatus(id, AppRun::paused);
    const std::optional<BuiltApp> row = app(id);
    const QString name = row ? QString::fromStdString(row->name()) : QString();
    const QString line = QStringLiteral("Paused app ") + name;
    co_await log(line);
}

QCoro::Task<void> AppsManager::stop(qint64 id) {
    if (const auto found = _servers.find(id); found != _servers.end()) {
        // Taken out of the map before it is stopped and before the first wait, so other code that
        // runs meanwhile finds no server for this app.
        std::unique_ptr<RunningApp> running = std::move(found->second);
        _servers.erase(found);
        running->server->stop();
    }
    co_await setMcpEnabled(id, false);
    setStatus(id, AppRun::stopped);
    const std::optional<BuiltApp> row = app(id);
    const QString name = row ? QString::fromStdString(row->name()) : QString();
    const QString line = QStringLiteral("Stopped app ") + name;
    co_await log(line);
}

// The row is written before anyone is told, so a listener that reads it sees the new status.
void AppsManager::setStatus(qint64 id, AppRun run) {
    _db.update(QStringLiteral("apps"), id,
               DbRow{{QStringLiteral("status"), QString::fromLatin1(appRunName(run))}});
    notifyApp(id);
    notifyListeners();
}

QCoro::Task<void> AppsManager::setMcpEnabled(qint64 id, bool on) {
    co_await _link->setEnabled(id, on);
}

AppRun AppsManager::runState(qint64 id) const {
    const auto found = _servers.find(id);
    if (found == _servers.end() || !found->second->listening())
        return AppRun::stopped;
    return found->second->server->paused ? AppRun::paused : AppRun::running;
}

// Made on first use and then kept, so the key stays the same across restarts. A stored value under
// 32 characters is replaced; randomKey gives 43.
QString AppsManager::tableKey(qint64 id) {
    const QString key = settingOf(id, "tablekey");
    const std::optional<QString> stored = _db.getSetting(key);
    if (stored && stored->size() >= 32)
        return *stored;
    QString fresh = randomKey();
    _db.setSetting(key, fresh);
    return fresh;
}

// Runs inside the row store's transaction, opened by deleteApp, so an exception here undoes the
// deletes together.
QCoro::Task<void> AppsManager::deleteRows(RowStore& rows, qint64 id) {
    co_await rows.remove(id);
    _db.execute(QStringLiteral("DELETE FROM skills WHERE app_id = ?"), {id});
    _oauth->removeApp(id);
    _db.deleteById(QStringLiteral("apps"), id);
    deleteSettings({settingOf(id, "draft"), AppVersions::keyOf(id)});
    // The draft in memory isn't part of the transaction, so it goes last, after the writes that
    // could throw.
    _drafts.erase(id);
}

QCoro::Task<void> AppsManager::deleteApp(qint64 id) {
    const std::optional<BuiltApp> row = app(id);
    if (!row)
        co_return;
    const QString name = QString::fromStdString(row->name());
    // A database another program holds refuses the delete here, before the server stops and the assistant
    // rows go, so a refused delete leaves the app running as it was.
    _db.transaction(
        [this, id] { _db.execute(QStringLiteral("UPDATE apps SET status = status WHERE id = ?"), {id}); });
    // Drops a build job only if it belongs to this app; a job for another app goes on.
    if (job && job->appId && *job->appId == id)
        job.reset();
    if (const auto found = _servers.find(id); found != _servers.end()) {
        std::unique_ptr<RunningApp> running = std::move(found->second);
        _servers.erase(found);
        running->server->stop();
    }
    const QList<McpServer> links = mcpServersOf(id);
    for (const McpServer& each : links) {
        // Id and name are copied out first, because both are still needed after the row is
        // deleted.
        const qint64 rowId = each.id();
        const QString rowName = each.name();
        co_await _mcp.disconnect(rowId);
        _db.deleteById(QStringLiteral("mcp_servers"), rowId);
        if (_functions.forgetMcpData)
            co_await _functions.forgetMcpData(rowName, rowId);
    }
    // The records, skills, sign-ins, the row and its draft and versions go together or not at all.
    auto removeAll = [this, id](RowStore& rows) { return deleteRows(rows, id); };
    co_await _rowStore.transaction(std::move(removeAll));
    notifyApp(id);
    _badSpecLogged.remove(id);

    // Then the files. A folder left behind by a crash here is swept at the next start-up.
    const QString files = filesDir(id);
    const QFileInfo filesInfo(files);
    // The link test comes first because isDir follows links: a link to a folder would count as a
    // folder, and the contents of its target would be removed.
    if (filesInfo.isSymLink())
        QFile::remove(files); // the link goes, never what it points at
    else if (filesInfo.isDir())
        QDir(files).removeRecursively();
    // The app's own folder goes too when nothing else is left in it.
    QDir().rmdir(QFileInfo(files).absolutePath());

    const QString line = QStringLiteral("Deleted app ") + name;
    co_await log(line);
    notifyListeners();
}

} // namespace harlune
