/*
 * Runs the engine's stray-server cleanup against real child processes and checks who gets
 * signalled and which pkill calls are recorded. The fixture can start a server with a full set of
 * engine arguments on a chosen port, and it builds the pkill arguments expected for the engine's
 * own port. The cases cover a pid file with mixed entries, no pid file, a child of the engine that
 * is still running and a pkill program that cannot be found.
 */
#include "harlune_core/services/builtin_llm/tests/server_fixture.h"
#include "platform/process/child_process.h"
#include "platform/testing/checkout_paths.h"

#include <csignal>
#include <unistd.h>

using namespace std::chrono_literals;
using harlune::testing::freePort;
using platform::testing::runTask;

namespace harlune {
namespace {

class StrayServer : public testing::ServerTest {
protected:
    // A llama-server of an earlier run, on that port.
    std::unique_ptr<platform::ChildProcess> leftover(quint16 port) {
        auto child = std::make_unique<platform::ChildProcess>();
        platform::ProcessCommand command;
        command.program = platform::testing::buildPath(QStringLiteral(LLAMA_SERVER_STANDIN_PATH));
        command.arguments = {"-m",      model,
                             "--host",  "127.0.0.1",
                             "--port",  QString::number(port),
                             "--jinja", "-c",
                             "4096",    "-np",
                             "1",       "--cache-type-k",
                             "q8_0",    "--cache-type-v",
                             "q8_0",    "-fa",
                             "on",      "--cache-ram",
                             "0",       "-ngl",
                             "999",     "--no-webui",
                             "--alias", "tiny"};
        runTask(child->start(command));
        return child;
    }
    // The closing ( |$) makes the port match as a whole: without it, a pattern for port 808 would
    // also hit a server on 8080. -U limits the match to processes of the current user.
    QString pattern() const {
        return QString("-U %1 -f llama-server .*--port %2( |$)").arg(::getuid()).arg(engine.port());
    }
};

TEST_F(StrayServer, SignalsOnlyOurServerFromThePidFileThenAsksPkill) {
    auto ours = leftover(engine.port());
    auto otherPort = leftover(freePort());
    platform::ChildProcess sleeper;
    platform::ProcessCommand sleep;
    sleep.program = "sleep";
    sleep.arguments = {"30"};
    runTask(sleeper.start(sleep));

    // After three live pids come entries that must never reach kill(): there 0 means the caller's
    // whole process group and -1 every process it may signal, so passing them on would take down
    // the test run itself.
    testing::writeBytes(
        engine.pidFile(),
        QString("%1 %2 %3 0 -1 1 junk").arg(ours->pid()).arg(otherPort->pid()).arg(sleeper.pid()).toUtf8());
    runTask(engine.killStray());
    const std::optional<platform::ProcessExit> ended = runTask(ours->waitForExit(5s));
    ASSERT_TRUE(ended);
    // Ending by signal, not by a normal exit, shows that the cleanup stopped the process.
    EXPECT_EQ(ended->signal, SIGTERM);
    EXPECT_TRUE(otherPort->running());
    EXPECT_TRUE(sleeper.running());
    EXPECT_FALSE(QFile::exists(engine.pidFile()));
    EXPECT_EQ(pkillCalls(), QStringList({pattern()}));
}

TEST_F(StrayServer, WithoutAPidFileOnlyPkillRuns) {
    runTask(engine.killStray());
    EXPECT_EQ(pkillCalls(), QStringList({pattern()}));
}

TEST_F(StrayServer, NothingHappensWhileOurOwnChildRuns) {
    start();
    ASSERT_EQ(engine.run(), EngineRun::running);
    // Compared with a snapshot, so that calls made up to this point do not count.
    const QStringList before = pkillCalls();
    runTask(engine.killStray());
    EXPECT_EQ(pkillCalls(), before);
    EXPECT_TRUE(runTask(engine.healthy()));
}

TEST_F(StrayServer, MissingPkillIsNoFailure) {
    engine.setPkillProgram(dir.filePath("no/such/pkill"));
    EXPECT_NO_THROW(runTask(engine.killStray()));
}

} // namespace
} // namespace harlune
