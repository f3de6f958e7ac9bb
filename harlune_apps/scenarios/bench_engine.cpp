#include "harlune_apps/scenarios/bench_engine.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/order_facts.h"
#include "harlune_apps/table_chat/table_chat.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/engine_host.h"
#include "harlune_engine/engine/knowledge_feeds.h"
#include "harlune_engine/host/local_api_host.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"

#include <QDir>
#include <QPointer>
#include <QTcpServer>

#include <stdexcept>
#include <utility>

namespace harlune {

namespace {

// A port nothing listens on right now, from the system's own choice.
quint16 benchFreePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw BenchError(QStringLiteral("No free port for the engine's local API."));
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

QCoro::Task<std::optional<BuiltApp>> benchApp(AppsManager** apps, qint64 id) {
    if (!*apps)
        co_return std::nullopt;
    co_return (*apps)->app(id);
}

QCoro::Task<std::vector<BuiltApp>> benchApps(AppsManager** apps) {
    if (!*apps)
        co_return std::vector<BuiltApp>{};
    co_return (*apps)->apps();
}

QCoro::Task<std::vector<Json>> benchRows(AppsManager** apps, qint64 id, QString table, int limit) {
    std::shared_ptr<AppData> data = *apps ? (*apps)->dataOf(id) : nullptr;
    if (!data)
        co_return std::vector<Json>{};
    AppData::RowsOptions options;
    options.limit = limit;
    options.manager = true;
    co_return co_await data->rows(std::move(table), options);
}

QCoro::Task<std::optional<QString>> benchRecordText(AppsManager** apps, qint64 id, QString table,
                                                    qint64 row) {
    if (!*apps)
        co_return std::nullopt;
    co_return co_await (*apps)->recordText(id, std::move(table), row);
}

QCoro::Task<QString> benchOrderFacts(AppsManager** apps, qint64 id) {
    std::shared_ptr<AppData> data = *apps ? (*apps)->dataOf(id) : nullptr;
    if (!data)
        co_return QString();
    const OrderFacts facts = co_await OrderFacts::orderFacts(*data);
    co_return facts.describe();
}

QCoro::Task<QList<AppStaffUser>> benchStaff(AppEngine* engine) {
    const QList<StaffUser> users = co_await engine->staffUsers();
    QList<AppStaffUser> staff;
    for (const StaffUser& user : users)
        staff.append(AppStaffUser{user.key, user.name, user.role});
    co_return staff;
}

} // namespace

BenchEngine::BenchEngine(BenchEngineOptions options)
    : _options(std::move(options)) {}

BenchEngine::~BenchEngine() {
    closeNow();
}

AppEngine& BenchEngine::engine() const {
    if (!_engine)
        throw std::logic_error("the bench engine is not open");
    return *_engine;
}

AppsManager& BenchEngine::apps() const {
    if (!_apps)
        throw std::logic_error("the bench engine is not open");
    return *_apps;
}

quint16 BenchEngine::hostPort() const {
    return _engine && _engine->hostServer() ? _engine->hostServer()->port() : _port;
}

CallerApps BenchEngine::callerApps() {
    // The manager is made after the engine's start-up, which already wants these hooks: they look it up
    // at each call through the slot that will hold it.
    AppsManager** slot = &_appsSlot;
    CallerApps apps;
    apps.app = [slot](qint64 id) { return benchApp(slot, id); };
    apps.apps = [slot] { return benchApps(slot); };
    apps.rows = [slot](qint64 id, QString table, int limit) {
        return benchRows(slot, id, std::move(table), limit);
    };
    apps.recordText = [slot](qint64 id, QString table, qint64 row) {
        return benchRecordText(slot, id, std::move(table), row);
    };
    apps.orderFacts = [slot](qint64 id) { return benchOrderFacts(slot, id); };
    return apps;
}

QCoro::Task<void> BenchEngine::open() {
    if (_open)
        co_return;
    try {
        co_await openSteps();
    } catch (const BenchError&) {
        closeNow();
        throw;
    } catch (...) {
        const QString reason = platform::failureMessage(std::current_exception());
        closeNow();
        throw BenchError(QStringLiteral("The engine could not start: ") + reason);
    }
    _open = true;
}

QCoro::Task<void> BenchEngine::openSteps() {
    if (!_options.dataDir.isEmpty()) {
        const QString folder = QDir(_options.dataDir).absolutePath();
        Db::supportDir = [folder] { return folder; };
    }
    _dataDir = Db::ensureSupportDir();
    {
        // Checked before start-up, which would link a companion to its host.
        const std::unique_ptr<Db> db = Db::open();
        if (db->getSetting(QStringLiteral("app.role")) == QStringLiteral("companion"))
            throw BenchError(
                QStringLiteral("This computer is a companion of another engine. Run the test bench "
                               "on the engine's computer."));
    }
    _port = _options.hostPort.value_or(0);
    if (_port == 0)
        _port = benchFreePort();

    EngineOptions engineOptions = _options.engine;
    engineOptions.makeHost = LocalApiHost::make;
    engineOptions.hostPort = _port;
    engineOptions.clock = _options.clock;
    engineOptions.callerApps = callerApps();
    _engine = std::make_unique<AppEngine>(std::move(engineOptions));
    AppEngine& engine = *_engine;
    co_await engine.startEngine();

    // Without a local user the gate stays at setup and the host side waits; the bench needs only the
    // local API, so it starts the host side itself.
    if (!engine.hostServer())
        co_await engine.startHost();
    EngineHost* host = engine.hostServer();
    if (!host || !host->listening()) {
        const QString reason =
            host && host->failure() ? *host->failure() : QStringLiteral("it did not start");
        throw BenchError(
            QStringLiteral("The engine's local API is not listening on port %1: %2").arg(_port).arg(reason));
    }

    AppsManagerFunctions functions;
    AppEngine* const self = &engine;
    functions.ask = [self](QList<ChatMessage> messages, bool json, std::optional<QString> model) {
        return self->ai().askBuilder(std::move(messages), json, std::move(model));
    };
    functions.log = [self](QString line) { return self->log(std::move(line)); };
    functions.forgetMcpData = [self](QString name, qint64 id) {
        return self->knowledgeFeeds().forgetMcpData(std::move(name), id);
    };
    functions.visionModel = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    platform::Clock& clock = engine.clock();
    _apps = std::make_unique<AppsManager>(engine.db(), engine.mcp(), std::move(functions), clock,
                                          engine.timers());
    _appsSlot = _apps.get();
    AppsManager& apps = *_apps;
    apps.bindAddress = _options.appsAddress;
    if (_options.appPorts)
        apps.ports = *_options.appPorts;
    apps.complete = [self](QList<ChatMessage> messages, QString usage, bool json) {
        return self->ai().askForApp(std::move(messages), json, std::move(usage));
    };
    apps.tableChat = askThrough(engine.toolLoop(), [self] { return self->ai().currentTarget(); });
    apps.agentLanguage = [self]() -> std::optional<QString> {
        const QList<DbRow> rows =
            self->db().select(QStringLiteral("SELECT language FROM agents ORDER BY id LIMIT 1"));
        if (rows.isEmpty())
            return std::nullopt;
        return rows.first().text(QStringLiteral("language"));
    };
    apps.staff = [self] { return benchStaff(self); };
    co_await apps.init();
}

QCoro::Task<void> BenchEngine::close() {
    _open = false;
    if (_apps) {
        co_await _apps->close();
        _appsSlot = nullptr;
        _apps.reset();
    }
    if (_engine) {
        co_await _engine->shutdown();
        _engine.reset();
    }
}

void BenchEngine::closeNow() {
    _open = false;
    _appsSlot = nullptr;
    _apps.reset();
    if (_engine) {
        _engine->dispose();
        _engine.reset();
    }
}

} // namespace harlune
