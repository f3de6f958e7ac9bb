#pragma once

#include "harlune_apps/manager/apps_manager.h"
#include "harlune_engine/engine/engine_options.h"
#include "platform/core/user_error.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QString>

#include <memory>
#include <optional>

namespace platform {
class Clock;
}

namespace harlune {

class AppEngine;

// Why the engine and its apps could not be brought up for a test run: one sentence for the person.
class BenchError : public platform::UserError {
public:
    using platform::UserError::UserError;
};

// How to bring the engine and its apps up over one data folder.
struct BenchEngineOptions {
    // The engine's data folder; empty: the folder the engine uses already. A folder given becomes the
    // process's data folder (Db::supportDir), where the engine and its services find their files.
    QString dataDir{};
    // The engine's own options. The host maker, the host port, the clock and the apps' hooks for callers'
    // turns are set by the bench engine; everything else is passed on as given.
    EngineOptions engine{};
    // The port of the engine's local API; none: a free one.
    std::optional<quint16> hostPort{};
    // Null: the system clock.
    platform::Clock* clock = nullptr;
    // Where the apps' servers listen and which ports they take; test runs only need loopback.
    QHostAddress appsAddress = QHostAddress(QHostAddress::LocalHost);
    std::optional<AppPortRange> appPorts{};
};

// The engine and the apps manager joined over one database, as a test run needs them: the engine with its
// local API (the voice agent's door, which test calls go through), the apps manager over the engine's
// database, MCP manager, clock and timers, its model asks through the engine's AI and its activity lines in
// the engine's log, and the engine's callers' turns reading the apps through the manager. open() brings
// them up in order (engine start-up, the host side, the manager's init); close() takes them down in reverse.
//
// The host side normally starts once a local user exists. A data folder without one (a fresh folder, or a
// computer only used for test runs) still gets its local API: the bench starts the host side itself, which
// makes no account and opens nothing but the token-guarded local API. A companion device has no engine of
// its own to test and is refused.
class BenchEngine {
public:
    explicit BenchEngine(BenchEngineOptions options = {});
    // Takes down what is still open without waiting for running work.
    ~BenchEngine();
    BenchEngine(const BenchEngine&) = delete;
    BenchEngine& operator=(const BenchEngine&) = delete;

    // BenchError with the reason when a step fails; what the failed steps made is closed again.
    QCoro::Task<void> open();
    QCoro::Task<void> close();
    bool isOpen() const { return _open; }

    // Valid between open() and close(); std::logic_error otherwise.
    AppEngine& engine() const;
    AppsManager& apps() const;
    // The port the engine's local API listens on.
    quint16 hostPort() const;
    // The data folder in use.
    const QString& dataDir() const { return _dataDir; }

    // The engine's callers' view of the apps, read through the manager once it exists.
    CallerApps callerApps();

private:
    QCoro::Task<void> openSteps();
    void closeNow();

    BenchEngineOptions _options;
    QString _dataDir;
    quint16 _port = 0;
    std::unique_ptr<AppEngine> _engine;
    std::unique_ptr<AppsManager> _apps;
    // The manager while it exists, for the engine's hooks made before it.
    AppsManager* _appsSlot = nullptr;
    bool _open = false;
};

} // namespace harlune
