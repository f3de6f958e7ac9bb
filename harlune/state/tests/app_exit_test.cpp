/*
 * Checks how the application ends: requestExit() runs the shutdowns registered with watchExit()
 * and then calls the quit callback once with code 0. The first test does this with no host running
 * and shows that a throwing shutdown holds up neither the next one nor the quit. The second brings
 * up a real engine with a child process, through start(), an owner account and finishSetup(), and
 * looks at that process from inside the quit callback. The fixture must fill the data folder
 * before the state is built on it.
 */
#include "harlune/state/app_state.h"
#include "harlune/state/tests/app_state_fixture.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/auth/auth_service.h"
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/engine_host.h"
#include "platform/process/find_tool.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/child_processes.h"
#include "platform/testing/run_task.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace harlune::desk::testing {
namespace {

using platform::testing::runTask;

// Relies on Linux's /proc, where a process that has ended but has not been reaped still has its
// entry and so counts as alive. A pid of 0 or less counts as not alive.
bool processAlive(qint64 pid) {
    return pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

TEST_F(AppStateTest, WithoutAHostTheApplicationQuitsAtOnceEvenWhenAShutdownFails) {
    struct Case {
        const char* name;
        std::vector<std::function<QCoro::Task<void>()>> shutdowns;
        QStringList ran;
    };
    auto ran = std::make_shared<QStringList>();
    const QList<Case> cases = {
        {"nothing registered", {}, {}},
        {"a shutdown that fails",
         {[ran]() -> QCoro::Task<void> {
              ran->append(QStringLiteral("failing"));
              throw std::runtime_error("the model server would not stop");
              // Never reached, but the keyword makes the lambda a coroutine, so the exception is
              // stored in the task and surfaces where it is awaited instead of leaving the call
              // itself.
              co_return;
          },
          [ran]() -> QCoro::Task<void> {
              ran->append(QStringLiteral("next"));
              co_return;
          }},
         {QStringLiteral("failing"), QStringLiteral("next")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ran->clear();
        quits.clear();
        AppState state(options());
        for (const auto& shutdown : c.shutdowns)
            state.watchExit(shutdown);
        state.requestExit();
        EXPECT_TRUE(waitUntil([&] { return !quits.empty(); }));
        EXPECT_EQ(quits, std::vector<int>{0});
        // The list is compared with its order: "failing" then "next" proves that the shutdowns ran
        // in the order they were registered and that the second ran despite the first one's
        // exception.
        EXPECT_EQ(*ran, c.ran);
    }
}

// The owner finished the first-run setup, so the host side runs and the engine owns a model server (the
// llama-server stand-in, started by the engine itself for the stored built-in model).
class HostExitTest : public AppStateTest {
protected:
    void SetUp() override {
        AppStateTest::SetUp();
        const QString data = dir.filePath(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/bin")));
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/models/llm")));
        ASSERT_TRUE(QFile::link(platform::testing::buildPath(QStringLiteral(LLAMA_SERVER_STANDIN_PATH)),
                                data + QStringLiteral("/bin/llama-server")));
        QFile model(data + QStringLiteral("/models/llm/tiny.gguf"));
        ASSERT_TRUE(model.open(QIODevice::WriteOnly));
        model.write("GGUF tiny model");
        model.close();
        {
            // The inner scope lets go of the database before a test builds its AppState on the
            // same folder, so the settings are in place when the engine reads them.
            const std::unique_ptr<Db> db =
                Db::openFile(QDir(data).filePath(QString::fromLatin1(Db::fileName)));
            db->setSetting(QStringLiteral("llm.source"), QStringLiteral("builtin"));
            db->setSetting(QStringLiteral("llm.builtin"), QStringLiteral("tiny.gguf"));
        }
        qputenv("LLAMA_STANDIN_LOAD_MS", "50");
        qunsetenv("LLAMA_STANDIN_FAULT");
    }
    void TearDown() override { EXPECT_TRUE(platform::testing::waitForChildProcesses()); }

    AppStateOptions hostOptions() {
        AppStateOptions made = options();
        const QString nowhere = dir.filePath(QStringLiteral("no"));
        made.engine.prepareBuiltin = [nowhere](BuiltinEngine& engine) {
            // The program "true" accepts any arguments and does nothing, so processes on the
            // machine that runs the test are left alone.
            engine.setPkillProgram(QStringLiteral("true"));
            engine.setPort(platform::testing::freePort());
            engine.setStopGrace(std::chrono::milliseconds(2000));
            // Whatever pause the engine asks for, it gets 20 ms, which keeps its waiting loops
            // short while still returning to the event loop.
            engine.setSleep([](std::chrono::milliseconds) -> QCoro::Task<void> {
                co_await QCoro::sleepFor(std::chrono::milliseconds(20));
            });
            platform::ToolSearch search;
            // Nothing creates the folder "no", so this lookup program cannot be started and tools
            // installed on the machine do not influence the test.
            search.which = nowhere + QStringLiteral("/which");
            engine.setToolSearch(search);
        };
        return made;
    }
};

TEST_F(HostExitTest, QuitWhileTheHostRunsWaitsUntilTheEnginesChildrenAreGone) {
    AppState state(hostOptions());
    runTask(state.start(), std::chrono::seconds(60));
    ASSERT_EQ(state.gateKey(), "setup");
    AppEngine& engine = state.appEngine();
    const User owner = runTask(engine.auth().createUser(QStringLiteral("Ana Owner"), QStringLiteral("ana"),
                                                        QStringLiteral("a long password"), Role::owner));
    runTask(state.finishSetup(owner), std::chrono::seconds(60));
    ASSERT_EQ(state.gateKey(), "app");
    ASSERT_NE(engine.hostServer(), nullptr);
    ASSERT_TRUE(engine.hostServer()->listening());

    // finishSetup() may return before the model server is up, so the test polls. The engine object
    // may not exist yet, hence the null check, and its pid is read only once it is running with no
    // start pending.
    ASSERT_TRUE(waitUntil(
        [&] {
            BuiltinEngine* builtin = engine.builtinEngineIfMade();
            return builtin && builtin->run() == EngineRun::running && !builtin->startPending();
        },
        std::chrono::seconds(30)));
    const qint64 server = engine.builtinEngineIfMade()->pid();
    ASSERT_TRUE(processAlive(server));

    // What the exit found when it let the application go.
    bool serverAliveAtQuit = true;
    // Both flags start at the opposite of what is expected, so the checks below also fail if the
    // callback never runs.
    bool engineStoppingAtQuit = false;
    int laterShutdownRuns = 0;
    onQuit = [&] {
        serverAliveAtQuit = processAlive(server);
        engineStoppingAtQuit = engine.stopping();
    };
    state.watchExit([&laterShutdownRuns]() -> QCoro::Task<void> {
        ++laterShutdownRuns;
        co_return;
    });

    state.requestExit();
    // The model server takes its time to stop: nothing has quit yet.
    EXPECT_TRUE(quits.empty());
    EXPECT_TRUE(state.exiting());
    state.requestExit();
    EXPECT_TRUE(waitUntil([&] { return !quits.empty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(quits, std::vector<int>{0});
    EXPECT_FALSE(serverAliveAtQuit);
    EXPECT_TRUE(engineStoppingAtQuit);
    // Exactly one run although requestExit() was called twice before the quit: the call made while
    // exiting did not start the shutdowns a second time.
    EXPECT_EQ(laterShutdownRuns, 1);

    // A second request while exiting, and one after, start nothing again.
    state.requestExit();
    QCoreApplication::processEvents();
    EXPECT_EQ(quits.size(), 1u);
    EXPECT_EQ(laterShutdownRuns, 1);
}

} // namespace
} // namespace harlune::desk::testing
