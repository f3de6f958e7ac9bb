/*
 * Runs the built apps on top of the database: it restores them at start-up, hands out their data
 * and deliveries, and reacts to changed records. The constructor connects the helpers and the
 * database's watcher to this object, and close() and the destructor undo those ties before servers
 * are stopped. Apps are read from the database at each call instead of being cached, while
 * `_servers` holds what is running. Failures in background work and in a single app are mostly
 * logged and contained, so that the other apps go on.
 */
#include "harlune_apps/manager/apps_manager.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/delivery_error.h"
#include "harlune_apps/deliveries/delivery_services.h"
#include "harlune_apps/geocode/geocoder.h"
#include "harlune_apps/manager/app_server_wiring.h"
#include "harlune_apps/manager/app_skills.h"
#include "harlune_apps/manager/assistant_link.h"
#include "harlune_apps/manager/unreadable_records.h"
#include "harlune_apps/offers/offers.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_apps/print/print_job_store.h"
#include "harlune_apps/store/sqlite_oauth_store.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"
#include "platform/json/record_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <chrono>
#include <utility>

// The one definition of this category; app_upgrades.cpp only declares it.
Q_LOGGING_CATEGORY(lcAppsManager, "harlune.apps.manager")

namespace harlune {

namespace {

// Six hours: 21,600,000 ms divided by 3,600,000 ms an hour.
constexpr std::chrono::milliseconds kMaintenanceEvery{21'600'000};
// How long a record must stay unchanged before its offers are settled; each further change starts
// the wait again.
constexpr std::chrono::milliseconds kOfferSyncDelay{300};

QString nameOf(const BuiltApp& app) {
    return QString::fromStdString(app.name());
}

} // namespace

AppsManager::AppsManager(Db& db, McpManager& mcp, AppsManagerFunctions functions, platform::Clock& clock,
                         platform::ClockTimers& timers, QObject* parent)
    : Notifier(parent)
    , _db(db)
    , _mcp(mcp)
    , _functions(std::move(functions))
    , _clock(clock)
    , _timers(timers)
    , _rowStore(SqliteRowStore::of(db))
    , _printJobs(std::make_shared<SqlitePrintJobStore>(db))
    , _oauth(std::make_unique<SqliteOAuthStore>(db)) {
    // The helpers get functions instead of the manager itself. These capture `this`, so they must
    // not be called once the manager is gone; the helpers are members and are not meant to outlive
    // it.
    AppSkillsApps skillApps;
    skillApps.app = [this](qint64 id) { return app(id); };
    skillApps.apps = [this] { return apps(); };
    skillApps.hasMcpServers = [this](qint64 id) { return hasMcpServers(id); };
    _skills = std::make_unique<AppSkills>(_db, std::move(skillApps));
    AssistantLinkHooks linkHooks;
    linkHooks.app = [this](qint64 id) { return app(id); };
    linkHooks.listening = [this](qint64 id) { return runState(id) != AppRun::stopped; };
    linkHooks.pinChanged = [this](qint64 id, QString pin) {
        // Only a running server holds a pin that needs replacing; for an app without one there is
        // nothing to do.
        if (AppServer* server = serverOf(id))
            server->pin = std::move(pin);
    };
    linkHooks.grantSkills = [this](qint64 id) { _skills->grantSkills(id); };
    linkHooks.saveSpec = [this](qint64 id, AppSpec spec) { return saveSpec(id, std::move(spec), false); };
    linkHooks.log = [this](QString line) { return log(std::move(line)); };
    linkHooks.changed = [this] { notifyListeners(); };
    _link = std::make_unique<AssistantLink>(_db, _mcp, std::move(linkHooks));
    // Registered last, when the members that recordChanged uses are in place.
    AppData::watch(_db, [this](qint64 appId, std::optional<QString> table, std::optional<qint64> recordId) {
        recordChanged(appId, std::move(table), recordId);
    });
    AppData::setFilesAt(_db, [this](qint64 id) -> std::optional<QString> { return filesDir(id); });
}

AppsManager::~AppsManager() {
    // The timers' callbacks capture `this`, so each pending one is cancelled first.
    if (_maintenanceTimer)
        _timers.cancel(*_maintenanceTimer);
    for (const quint64 timer : std::as_const(_recordTimers))
        _timers.cancel(timer);
    // Nothing of the database may call back into a manager that is gone.
    AppData::watch(_db, nullptr);
    AppData::setFilesAt(_db, nullptr);
    for (auto& [id, running] : _servers)
        running->server->stop();
    _servers.clear();
}

QCoro::Task<void> AppsManager::log(QString line) {
    // Without a log function the line is dropped. A failing one is only warned about, so callers
    // can wait for this in the middle of their work without an activity line breaking it.
    if (!_functions.log)
        co_return;
    try {
        co_await _functions.log(std::move(line));
    } catch (const std::exception& error) {
        qCWarning(lcAppsManager) << "an activity line was not written:" << error.what();
    }
}

void AppsManager::notifyApp(qint64 id) {
    // The data object is made for this one call with an empty layout, so an app whose stored
    // layout cannot be read can be notified too.
    AppData(_rowStore, _db, id, AppSpec{}, _clock).notify(std::nullopt, std::nullopt);
}

// The layout of an app, or none when its text is unreadable; callers treat none like an app that
// is not there.
std::optional<AppSpec> AppsManager::specOf(const BuiltApp& app) {
    try {
        return app.spec();
    } catch (const platform::RecordError&) {
    }
    // The row keeps its text untouched; a copy is put aside so that no later save can lose it, and the
    // other apps go on working.
    const qint64 id = app.id();
    // A string is kept exactly as it stands; anything else, or a missing value, is kept as its
    // JSON text.
    const QString text = app.row.contains("spec") && app.row["spec"].is_string()
                             ? QString::fromStdString(app.row["spec"].get<std::string>())
                             : QString::fromStdString(app.row.value("spec", Json()).dump());
    const QString aside = QStringLiteral("app.%1.layout.unreadable").arg(id);
    // Layouts are read often, so the copy is written only when it differs from the one already
    // there. For app 7 it goes under "app.7.layout.unreadable".
    if (_db.getSetting(aside) != text)
        _db.setSetting(aside, text);
    // Logged once per app for the life of this manager, not at each read.
    if (!_badSpecLogged.contains(id)) {
        _badSpecLogged.insert(id);
        const QString line =
            QStringLiteral("The layout of app %1 (%2) is not readable JSON; it was kept under "
                           "the setting %3 and the app is left out.")
                .arg(id)
                .arg(nameOf(app), aside);
        qCWarning(lcAppsManager).noquote() << line;
        // Started without waiting, because this function is not a coroutine and has to return its
        // answer at once.
        platform::startGuarded(this, log(line));
    }
    return std::nullopt;
}

// Start-up and shut-down

void AppsManager::sweepFolders() {
    static const QRegularExpression unfinished(QStringLiteral("^_new_[0-9]+$"));
    // At most 18 digits, so that the name always fits a qint64; a longer number could fail to
    // convert and be taken for the id of no app.
    static const QRegularExpression appFolder(QStringLiteral("^[0-9]{1,18}$"));
    const QString root = QFileInfo(_db.path()).absolutePath() + QStringLiteral("/apps");
    const QFileInfoList entries =
        QDir(root).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        bool leftover = unfinished.match(name).hasMatch();
        if (!leftover && appFolder.match(name).hasMatch())
            leftover = !app(name.toLongLong());
        if (!leftover)
            continue;
        // A link is removed itself; what it points at is never touched.
        const bool removed = entry.isSymLink() || !entry.isDir() ? QFile::remove(entry.filePath())
                                                                 : QDir(entry.filePath()).removeRecursively();
        qCInfo(lcAppsManager).noquote()
            << (removed ? "removed the leftover" : "could not remove the leftover") << name
            << "from the apps folder";
    }
}

// Each stage has its own guard, so a failing one is logged and start-up goes on with the next.
// Unreadable records are set aside before the list of apps is read and the apps are restored.
QCoro::Task<void> AppsManager::init() {
    try {
        sweepFolders();
    } catch (const std::exception& error) {
        qCWarning(lcAppsManager) << "the apps folder was not swept:" << error.what();
    }
    QStringList setAside;
    try {
        setAside = setAsideUnreadableRecords(_db, _clock.nowMs());
    } catch (const std::exception& error) {
        qCWarning(lcAppsManager) << "unreadable records were not looked for:" << error.what();
    }
    for (const QString& line : std::as_const(setAside)) {
        qCWarning(lcAppsManager).noquote() << line;
        co_await log(line);
    }
    // A second call must not arm a second chain of timers.
    if (!_maintenanceTimer)
        armMaintenance();
    // The first sweep runs now instead of six hours later, and start-up does not wait for it.
    platform::startGuarded(this, maintenanceTick());

    try {
        _skills->migrateSkills();
    } catch (const std::exception& error) {
        qCWarning(lcAppsManager) << "the app skills were not migrated:" << error.what();
    }
    // Announced once, and before the apps are restored, so listeners do not wait for each app to
    // start.
    if (!_ready) {
        _ready = true;
        emit becameReady();
    }

    std::vector<BuiltApp> all;
    try {
        all = apps();
    } catch (const std::exception& error) {
        qCWarning(lcAppsManager) << "the apps could not be read at start-up:" << error.what();
    }
    for (const BuiltApp& each : all) {
        try {
            giveAddress(nameOf(each));
            // An app that was stopped stays stopped; running and paused ones are brought back.
            if (each.run() == AppRun::stopped)
                continue;
            co_await restore(each);
        } catch (const std::exception& error) {
            qCWarning(lcAppsManager) << "an app was not restored:" << error.what();
        } catch (...) {
            qCWarning(lcAppsManager) << "an app was not restored";
        }
    }
}

// Takes a copy of the row from before the start. Its run state still says whether the app was
// paused, whatever start() does to the stored row. A paused app is therefore started first and
// then paused.
QCoro::Task<void> AppsManager::restore(BuiltApp app) {
    const qint64 id = app.id();
    co_await start(id, true, true);
    if (app.run() == AppRun::paused)
        co_await pause(id);
}

void AppsManager::armMaintenance() {
    _maintenanceTimer = _timers.start(kMaintenanceEvery, [this] {
        // Armed again before the sweep begins, so neither a slow nor a failing sweep can break the
        // chain.
        armMaintenance();
        platform::startGuarded(this, maintenanceTick());
    });
}

QCoro::Task<void> AppsManager::maintenanceTick() {
    try {
        co_await sweepReceipts();
    } catch (...) {
        // A failed sweep counts as nothing pruned; the next tick tries again.
    }
}

QCoro::Task<void> AppsManager::close() {
    // Reset as well as cancelled, so the destructor does not cancel the same timer again.
    if (_maintenanceTimer) {
        _timers.cancel(*_maintenanceTimer);
        _maintenanceTimer.reset();
    }
    deliveryServices()->dispose();
    for (const quint64 timer : std::as_const(_recordTimers))
        _timers.cancel(timer);
    // Cleared for the same reason: the destructor walks this map too.
    _recordTimers.clear();
    AppData::watch(_db, nullptr);
    // Taken out first, so nothing started meanwhile finds a server being stopped.
    std::map<qint64, std::unique_ptr<RunningApp>> servers;
    servers.swap(_servers);
    for (auto& [id, running] : servers)
        running->server->stop();
    // Nothing in here waits; this statement is what makes the function a coroutine.
    co_return;
}

std::shared_ptr<DeliveryServices> AppsManager::deliveryServices() {
    // Made on first use and then shared by the deliveries of every app, so they use one geocoder.
    if (!_deliveryServices) {
        // A geocoder of its own, and a team lookup that finds nobody.
        _deliveryServices =
            std::make_shared<DeliveryServices>(std::make_shared<Geocoder>(), nullptr, &_clock);
    }
    return _deliveryServices;
}

// Queries

std::optional<BuiltApp> AppsManager::app(qint64 id) {
    // Each call reads the row anew. The result is a snapshot and does not follow later changes, so
    // code that waits has to ask again.
    const QList<DbRow> rows = _db.query(QStringLiteral("apps"), DbQuery{QStringLiteral("id = ?"), {id}});
    if (rows.isEmpty())
        return std::nullopt;
    return BuiltApp::fromValue(rows.first().toJson());
}

std::vector<BuiltApp> AppsManager::apps() {
    // Newest first; the count of apps over their room below depends on this order.
    const QList<DbRow> rows = _db.query(QStringLiteral("apps"), DbQuery{{}, {}, QStringLiteral("id DESC")});
    std::vector<BuiltApp> all;
    all.reserve(static_cast<std::size_t>(rows.size()));
    for (const DbRow& row : rows)
        all.push_back(BuiltApp::fromValue(row.toJson()));
    // The engine sets no room, so no app lies beyond it.
    _overAllowance.clear();
    if (_maxApps && static_cast<qsizetype>(all.size()) > *_maxApps) {
        // The oldest apps keep their room; the newest beyond it are over.
        const qsizetype over = static_cast<qsizetype>(all.size()) - *_maxApps;
        // With five apps and room for three, `over` is 2 and the first two entries, the newest,
        // are marked. The set is rebuilt at each call, so it is as fresh as the last reading of
        // the list.
        for (qsizetype n = 0; n < over; ++n)
            _overAllowance.insert(all[static_cast<std::size_t>(n)].id());
    }
    return all;
}

QList<McpServer> AppsManager::mcpServersOf(qint64 id) {
    return _link->duzServers(id);
}

bool AppsManager::hasMcpServers(qint64 id) {
    return _link->hasServers(id);
}

QString AppsManager::filesDir(qint64 id) const {
    // With the database at /data/main.db, app 7 has /data/apps/7/files. sweepFolders looks in the
    // same "apps" folder and reads the number as the app's id, so the two must stay in step.
    return QFileInfo(_db.path()).absolutePath() + QStringLiteral("/apps/") + QString::number(id) +
           QStringLiteral("/files");
}

AppServer* AppsManager::serverOf(qint64 id) const {
    // The server stays owned by `_servers`. The pointer is good only while the app's entry is
    // there, so it should not be held across a wait.
    const auto found = _servers.find(id);
    return found == _servers.end() ? nullptr : found->second->server.get();
}

std::shared_ptr<AppData> AppsManager::dataOf(qint64 id) {
    // A running app gives a copy of its server's data object, so the caller may keep it after the
    // server has gone. Otherwise one is built from the stored row; null means no such app or an
    // unreadable layout.
    if (const auto found = _servers.find(id); found != _servers.end())
        return std::make_shared<AppData>(*found->second->data);
    const std::optional<BuiltApp> row = app(id);
    if (!row)
        return nullptr;
    std::optional<AppSpec> spec = specOf(*row);
    if (!spec)
        return nullptr;
    auto data = std::make_shared<AppData>(_rowStore, _db, id, std::move(*spec), _clock);
    data->setPrintJobs(_printJobs);
    return data;
}

std::shared_ptr<Deliveries> AppsManager::deliveriesOf(qint64 id) {
    std::shared_ptr<AppData> data = dataOf(id);
    // Unlike dataOf, a missing app is an exception here, so callers get a usable object or an
    // error, never null.
    if (!data)
        throw DeliveryError(QStringLiteral("No such website."), QStringLiteral("not_found"));
    // The deliveries refer to the data; the holder keeps both alive together. Deliveries has no virtual
    // destructor, so the holder is only ever released through the shared pointer made for it, whose
    // deleter knows its real type.
    struct Held : Deliveries {
        // The base is built before the member, so `*kept` is read before the pointer is moved. The
        // move leaves the data itself where it is, and the reference inside Deliveries stays good.
        Held(std::shared_ptr<AppData> kept, std::optional<QString> files,
             std::shared_ptr<DeliveryServices> services)
            : Deliveries(*kept, std::move(files), std::move(services))
            , data(std::move(kept)) {}
        std::shared_ptr<AppData> data;
    };
    return std::make_shared<Held>(data, filesDir(id), deliveryServices());
}

QCoro::Task<int> AppsManager::sweepReceipts() {
    int total = 0;
    const std::vector<BuiltApp> all = apps();
    for (const BuiltApp& each : all) {
        try {
            // Inside the guard because it throws for an app with an unreadable layout; that app is
            // skipped and the others are still swept.
            std::shared_ptr<Deliveries> deliveries = deliveriesOf(each.id());
            total += co_await deliveries->sweepReceipts();
        } catch (const std::exception& error) {
            qCWarning(lcAppsManager) << "receipt photos of an app were not swept:" << error.what();
        }
    }
    co_return total;
}

// The record watcher

void AppsManager::recordChanged(qint64 appId, std::optional<QString> table, std::optional<qint64> recordId) {
    // Raised for every change, including those that name no table or record.
    if (const auto found = _servers.find(appId); found != _servers.end())
        ++found->second->server->rev;
    // Offers are settled for one known record only, so a change of a whole app or table ends here,
    // as does one in a table whose name starts with an underscore.
    if (!table || !recordId || table->startsWith(QLatin1Char('_')))
        return;
    queueOfferSync(appId, *table, *recordId);
}

void AppsManager::queueOfferSync(qint64 appId, QString table, qint64 recordId) {
    // One timer per record, under a key such as "7|orders|12", so changes to different records do
    // not delay each other.
    const QString key =
        QString::number(appId) + QLatin1Char('|') + table + QLatin1Char('|') + QString::number(recordId);
    if (const auto pending = _recordTimers.constFind(key); pending != _recordTimers.constEnd())
        _timers.cancel(*pending);
    _recordTimers.insert(key, _timers.start(kOfferSyncDelay, [this, key, appId, table, recordId] {
        // Removed before the work starts: the timer has fired, and a change arriving during the
        // sync must get a new one instead of cancelling this spent one.
        _recordTimers.remove(key);
        platform::startGuarded(this, syncOffers(appId, table, recordId));
    }));
}

QCoro::Task<void> AppsManager::syncOffers(qint64 appId, QString table, qint64 recordId) {
    try {
        std::shared_ptr<AppData> data = dataOf(appId);
        if (!data)
            co_return;
        const TableSpec* orders = StaffAccess(data->spec()).ordersTable();
        // Changes in any table arrive here; only those of the app's orders table go further.
        if (!orders || QString::fromStdString(orders->id) != table)
            co_return;
        auto offers = std::make_shared<Offers>(*data);
        const TableSpec ordersTable = *orders;
        // The closure shares ownership of the offers and has its own copy of the table's
        // description, so it does not depend on the pointer into the layout. The held lock is
        // passed on to settleOrder because this runs inside the queue.
        auto settle = [offers, ordersTable, recordId](const LockHold& held) {
            return offers->settleOrder(ordersTable, recordId, &held);
        };
        co_await offers->inQueue(std::move(settle));
    } catch (const std::exception& error) {
        // The change itself stands; the next change of the order settles it again.
        qCWarning(lcAppsManager) << "the offers of a changed order were not settled:" << error.what();
    }
}

// Small operations

QCoro::Task<void> AppsManager::removePart(qint64 id, std::optional<QString> table,
                                          std::optional<QString> page) {
    const std::optional<BuiltApp> row = app(id);
    if (!row)
        co_return;
    std::optional<AppSpec> current = specOf(*row);
    if (!current)
        co_return;
    AppSpec spec = *current;
    if (table) {
        const std::string tableId = table->toStdString();
        std::erase_if(spec.tables, [&tableId](const TableSpec& each) { return each.id == tableId; });
    }
    if (page) {
        const std::string pageId = page->toStdString();
        std::erase_if(spec.pages, [&pageId](const PageSpec& each) { return each.id == pageId; });
    }
    // Cleaned after the removal, so the layout that is saved has been checked without the table or
    // page.
    AppSpec cleaned = spec.cleaned();
    co_await saveSpec(id, std::move(cleaned), false);
    if (table) {
        // The rows go only after the layout without the table is saved. If saving fails, the
        // exception ends the function here and the records are still in place.
        co_await _rowStore.remove(id, *table);
        AppData(_rowStore, _db, id, AppSpec{}, _clock).notify(*table, std::nullopt);
    }
}

QCoro::Task<std::optional<QString>> AppsManager::setAddress(qint64, QString) {
    // The text is the refusal shown to the owner, and it is given for every app and every address.
    co_return QStringLiteral("Website addresses can’t be chosen here.");
}

void AppsManager::giveAddress(const QString&) {
    // The engine has no service that hands out web addresses.
}

} // namespace harlune

#include "moc_apps_manager.cpp"
