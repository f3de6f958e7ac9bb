#include "harlune_apps/scenarios/bench_engine.h"

#include "harlune_apps/engine_apps/engine_apps.h"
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
#include <QRandomGenerator>
#include <QTcpServer>

#include <exception>
#include <stdexcept>
#include <utility>

namespace harlune {

namespace {

// A port nothing listens on right now, from the system's own choice.
quint16 benchFreePort() {
    // Below the system's ephemeral range (from 32768): a port it hands out for outgoing connections could be
    // taken again between this probe and the engine's own listen, as many engines on one machine found.
    for (int attempt = 0; attempt < 64; ++attempt) {
        const auto port = static_cast<quint16>(QRandomGenerator::global()->bounded(20000, 32000));
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, port))
            return port;
    }
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw BenchError(QStringLiteral("No free port for the engine's local API."));
    return probe.serverPort();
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
    return callerAppsThrough([slot] { return *slot; });
}

QCoro::Task<void> BenchEngine::open() {
    if (_open)
        co_return;
    std::exception_ptr failure;
    try {
        co_await openSteps();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Shut down, not disposed: the engine's start-up work still under way ends before it goes.
        co_await close();
        try {
            std::rethrow_exception(failure);
        } catch (const BenchError&) {
            throw;
        } catch (...) {
            throw BenchError(QStringLiteral("The engine could not start: ") +
                             platform::failureMessage(std::current_exception()));
        }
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

    _apps = makeEngineApps(engine);
    _appsSlot = _apps.get();
    AppsManager& apps = *_apps;
    apps.bindAddress = _options.appsAddress;
    if (_options.appPorts)
        apps.ports = *_options.appPorts;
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
