#pragma once

#include "harlune/state/app_state.h"
#include "harlune/ui/desktop/companion/companion_pairing.h"
#include "harlune/ui/desktop/engine_kit/tests/desk_engine_fixture.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/auth/auth_service.h"
#include "harlune_core/services/companion/host_client.h"
#include "harlune_core/services/companion/host_server.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/host/local_api_host.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/testing/free_port.h"
#include "platform/testing/memory_secure_store.h"
#include "platform/testing/run_task.h"

#include <QHostAddress>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace harlune::desk::testing {

// Two real desktop states on loopback, each on its own data folder of one temporary folder: `host`, the
// business's main computer with its owner signed in and its host server listening on 127.0.0.1, and the
// fresh companion (the desk fixture's `state`, so show() and the toasts are the companion's) that finds
// it by sending its discovery probes to 127.0.0.1. Each engine runs on a clock of its own that the test
// moves, and keeps its own in-memory secret store for the life of the test, so a restarted engine finds
// what the one before it stored. Change options with customiseHost / customiseCompanion (not `customise`).
class TwoEnginesTest : public DeskEngineTest {
protected:
    void SetUp() override {
        DeskEngineTest::SetUp();
        _supportDir = Db::supportDir;
        hostPort = platform::testing::freePort();
        discoveryPort = platform::testing::freePort();
        customise = [this](AppStateOptions& made) {
            made.engine.hostAddress = QHostAddress(QHostAddress::LocalHost);
            made.engine.discoverTarget = QHostAddress(QHostAddress::LocalHost);
            made.engine.discoveryPort = discoveryPort;
            made.engine.openSecureStore = storeOpener(companionSecrets);
            if (customiseCompanion)
                customiseCompanion(made);
        };
        if (startBoth) {
            startHost();
            if (HasFatalFailure())
                return;
            startState();
        }
    }
    void TearDown() override {
        DeskEngineTest::TearDown();
        if (host)
            shutDown(*host);
        host.reset();
        Db::supportDir = _supportDir;
    }

    // The main computer: made on its folder and port, started, its owner made on the first start and signed
    // in; returns once its host server listens. After stopHost() it comes back on the same folder and port.
    void startHost() {
        host = std::make_unique<AppState>(hostOptions());
        platform::testing::runTask(host->start(), std::chrono::seconds(60));
        AppEngine& made = host->appEngine();
        if (!made.auth().hasUsers()) {
            const User owner = platform::testing::runTask(
                made.auth().createUser(QStringLiteral("Ana Owner"), QStringLiteral("ana"),
                                       QStringLiteral("a long password"), Role::owner));
            platform::testing::runTask(host->finishSetup(owner), std::chrono::seconds(60));
        }
        ASSERT_TRUE(waitUntil([&] { return made.hostServer() && made.hostServer()->listening(); }))
            << "the main computer's host server did not start: "
            << (made.hostServer() ? made.hostServer()->failure().value_or(QStringLiteral("no error"))
                                  : QStringLiteral("none"))
                   .toStdString();
    }
    // The main computer goes away: its state is destroyed and its port closes.
    void stopHost() { host.reset(); }

    // A new companion state on the same folder with the same secret store, as after quitting and opening
    // the application again; returns once it started.
    void restartCompanion() {
        state.reset();
        startState();
    }

    // Pairs the companion with a fresh code of the main computer, as the pairing screen does, and waits
    // until its link to the main computer is open.
    void pairCompanionDirectly() {
        const QString code = newCode();
        ASSERT_FALSE(code.isEmpty()) << "the main computer made no code";
        platform::testing::runTask(pairAsCompanion(*state, hostBase(), code), std::chrono::seconds(20));
        ASSERT_TRUE(waitUntil([&] {
            return companionEngine().hostClient() && companionEngine().hostClient()->isConnected();
        })) << "the companion's link did not open";
    }

    AppEngine& hostEngine() const { return host->appEngine(); }
    AppEngine& companionEngine() const { return state->appEngine(); }
    AppState& companion() const { return *state; }
    QString hostBase() const { return QStringLiteral("http://127.0.0.1:%1").arg(hostPort); }
    // The main computer's companion server (its pairing code, paired devices and live links).
    HostServer& hostServer() const {
        auto* local = dynamic_cast<LocalApiHost*>(hostEngine().hostServer());
        if (!local)
            throw std::logic_error("the main computer has no local host server");
        return local->server();
    }
    // A new pairing code, as the devices dialog shows it.
    QString newCode() const {
        EngineHost* server = hostEngine().hostServer();
        return server ? server->newCode().value_or(QString()) : QString();
    }

    // Moves a clock and runs the timers that came due on it (the engine's, and the companion's link).
    void advanceHost(std::chrono::milliseconds by) {
        hostClock.advance(by);
        hostEngine().timers().fireDue();
        hostServer().timers().fireDue();
    }
    void advanceCompanion(std::chrono::milliseconds by) {
        clock.advance(by);
        companionEngine().timers().fireDue();
        if (HostClient* link = companionEngine().hostClient())
            link->timers().fireDue();
    }

    // The desk fixture's `clock` is the companion's; the main computer's is this one.
    platform::ManualClock hostClock;
    std::shared_ptr<platform::testing::MemorySecureStore> hostSecrets =
        std::make_shared<platform::testing::MemorySecureStore>();
    std::shared_ptr<platform::testing::MemorySecureStore> companionSecrets =
        std::make_shared<platform::testing::MemorySecureStore>();
    std::function<void(AppStateOptions&)> customiseHost;
    std::function<void(AppStateOptions&)> customiseCompanion;
    // Set false in a derived SetUp before calling this one to start the engines later, by hand.
    bool startBoth = true;
    // Kept across restarts of the main computer, so the companion's base address stays right.
    quint16 hostPort = 0;
    quint16 discoveryPort = 0;
    std::unique_ptr<AppState> host;

private:
    static std::function<QCoro::Task<std::shared_ptr<platform::SecureStore>>()>
    storeOpener(std::shared_ptr<platform::testing::MemorySecureStore> store) {
        return [store]() -> QCoro::Task<std::shared_ptr<platform::SecureStore>> { co_return store; };
    }

    AppStateOptions hostOptions() {
        AppStateOptions made = options();
        made.dataDir = dir.filePath(QStringLiteral("host-data"));
        made.engine.clock = &hostClock;
        made.engine.hostPort = hostPort;
        made.engine.discoveryPort = discoveryPort;
        made.engine.hostAddress = QHostAddress(QHostAddress::LocalHost);
        made.engine.discoverTarget = QHostAddress(QHostAddress::LocalHost);
        made.engine.openSecureStore = storeOpener(hostSecrets);
        if (customiseHost)
            customiseHost(made);
        return made;
    }

    std::function<QString()> _supportDir;
};

} // namespace harlune::desk::testing
