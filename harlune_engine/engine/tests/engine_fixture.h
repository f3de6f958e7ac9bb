/*
 * Lets tests run a real AppEngine against a database on disk, with a clock moved by hand and a
 * host server bound to loopback. A test may first write rows through prepare, then calls started,
 * which builds the engine from options and runs its start-up to the end. The callbacks in those
 * options write back into the fixture's fields, so an engine has to be gone before the fixture is.
 */
#pragma once

#include "harlune_core/data/db.h"
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/knowledge/embedder.h"
#include "harlune_core/services/knowledge/knowledge_service.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_core/testing/db_fixture.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/engine_host.h"
#include "harlune_engine/testing/quiet_engine_options.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace harlune::testing {

// A host server that really listens on a loopback port, so that "listening" means a client can connect.
class LoopbackHost : public EngineHost {
public:
    explicit LoopbackHost(bool portTaken)
        : _portTaken(portTaken) {}

    // Port 0 lets the system pick a free port, so parallel runs do not clash; port() tells which
    // one it was. With the port taken the task still ends normally, and the refusal shows only in
    // failure() and in listening() staying false.
    QCoro::Task<void> start() override {
        if (_portTaken)
            _failure = QStringLiteral("Port in use.");
        else
            _server.listen(QHostAddress::LocalHost, 0);
        co_return;
    }
    bool listening() const override { return _server.isListening(); }
    std::optional<QString> failure() const override { return _failure; }
    QString engineToken() const override { return QStringLiteral("engine-token"); }
    quint16 port() const { return _server.serverPort(); }

private:
    bool _portTaken = false;
    QTcpServer _server;
    std::optional<QString> _failure;
};

// Messages of the engine's own category, in the order they were written.
class EngineMessages {
public:
    EngineMessages() {
        std::lock_guard lock(mutex());
        // Set before the handler goes in, so that the first message already finds its target; the
        // destructor undoes both in reverse order. The process has a single slot, so two of these
        // objects must not overlap.
        current() = this;
        _previous = qInstallMessageHandler(&EngineMessages::handle);
    }
    ~EngineMessages() {
        std::lock_guard lock(mutex());
        qInstallMessageHandler(_previous);
        current() = nullptr;
    }
    QStringList lines;

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& text) {
        // Messages of other categories are dropped, not handed on to the previous handler.
        if (current() && context.category && QByteArray(context.category) == "harlune.engine")
            current()->lines.append(text);
    }
    static EngineMessages*& current() {
        static EngineMessages* messages = nullptr;
        return messages;
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    QtMessageHandler _previous = nullptr;
};

class EngineState : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(Db::supportDir()));
    }

    EngineOptions options() {
        EngineOptions o = quietEngineOptions();
        o.clock = &clock;
        // hostPortTaken is read when the engine asks for its host, not when options() runs, so a
        // test can still set it in between. The engine receives ownership; hosts keeps plain
        // pointers that dangle once the host is destroyed.
        o.makeHost = [this](AppEngine&) {
            auto host = std::make_unique<LoopbackHost>(hostPortTaken);
            hosts.push_back(host.get());
            return host;
        };
        o.connectCompanion = [this](QString base, QString token) {
            companionLinks.append(base + "|" + token);
        };
        o.uncaughtError = [this](std::exception_ptr) { ++uncaught; };
        return o;
    }

    // Settings and rows written before the engine opens the database.
    void prepare(const std::function<void(Db&)>& fill) {
        // Closed again when this function returns, before the engine opens the same database.
        std::unique_ptr<Db> db = Db::open();
        fill(*db);
    }
    using Stored = std::vector<std::pair<const char*, const char*>>;
    static void store(Db& db, const Stored& settings) {
        for (const auto& [key, value] : settings)
            db.setSetting(QString::fromLatin1(key), QString::fromLatin1(value));
    }
    static void addUser(Db& db, const QString& name) {
        db.insert(QStringLiteral("users"), {{QStringLiteral("name"), name},
                                            {QStringLiteral("username"), name.toLower()},
                                            {QStringLiteral("role"), QStringLiteral("owner")},
                                            {QStringLiteral("pw_hash"), QStringLiteral("x")},
                                            {QStringLiteral("created_at"), 1}});
    }

    // An engine goes the way the application ends it: shut down first, so that the work its start-up set off
    // has ended before it is destroyed.
    struct ShutDownFirst {
        void operator()(AppEngine* engine) const {
            // unique_ptr calls this from a noexcept destructor, where an escaping exception would
            // end the whole test program. A failed shutdown is recorded as a test failure instead,
            // and the engine is still deleted.
            try {
                platform::testing::runTask(engine->shutdown());
            } catch (const std::exception& error) {
                ADD_FAILURE() << "shutdown failed: " << error.what();
            }
            delete engine;
        }
    };
    using StartedEngine = std::unique_ptr<AppEngine, ShutDownFirst>;

    StartedEngine started() {
        // Owned before it starts, so that an exception from startEngine still takes the engine
        // through shutdown.
        StartedEngine engine(new AppEngine(options()));
        platform::testing::runTask(engine->startEngine());
        return engine;
    }

    static bool connects(quint16 port) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(2000);
    }

    static QList<DbRow> auditRows(AppEngine& engine) {
        return engine.db().query(QStringLiteral("audit"), DbQuery{{}, {}, QStringLiteral("id")});
    }

    void fireAfter(AppEngine& engine, std::chrono::milliseconds by) {
        // Time moves first: fireDue called earlier would miss the timers that fall due within this
        // step.
        clock.advance(by);
        engine.timers().fireDue();
    }

    platform::ManualClock clock;
    std::vector<LoopbackHost*> hosts;
    bool hostPortTaken = false;
    QStringList companionLinks;
    int uncaught = 0;
};

} // namespace harlune::testing
