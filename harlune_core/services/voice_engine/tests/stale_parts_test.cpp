/*
 * Starts processes that the engine did not launch itself and checks which of them killStale()
 * ends. It takes the pids in the pid file first and ends only those that are parts of ours, then
 * makes one pkill call for each command-line pattern. While a part of the engine is running it
 * does neither. The last test uses the real pkill instead of recorded calls.
 */
#include "harlune_core/services/voice_engine/tests/voice_fixture.h"
#include "platform/process/process_ids.h"
#include "platform/testing/signal_wait.h"

#include <csignal>
#include <unistd.h>

using namespace std::chrono_literals;
using platform::testing::runTask;

namespace harlune {
namespace {

// A program left by an earlier run: the agent stand-in at `script`, or any command.
std::unique_ptr<platform::ChildProcess> leftover(const QString& program, const QStringList& arguments,
                                                 const QMap<QString, QString>& env = {}) {
    auto child = std::make_unique<platform::ChildProcess>();
    platform::ProcessCommand command;
    command.program = program;
    command.arguments = arguments;
    command.environment = env;
    runTask(child->start(command));
    // Its command line is readable once it has replaced the forked copy of ours.
    (void)platform::testing::runEventsUntil(
        [&] { return platform::processCommandLine(child->pid()).contains(arguments.value(0)); }, 5s,
        std::chrono::milliseconds(10));
    // The caller owns the process and has to end it where killStale() is expected to spare it.
    return child;
}

class StaleParts : public testing::VoiceTest {
protected:
    // The script is named by its path inside dataDir, because that path in the command line is
    // what the pkill pattern looks for.
    std::unique_ptr<platform::ChildProcess> strayAgent(const QString& dataDir) {
        return leftover(QDir(dataDir).filePath("engine/.venv/bin/python"),
                        {QDir(dataDir).filePath("engine/harlune_voice.py"), "start"}, agentEnv());
    }
};

TEST_F(StaleParts, EndsOnlyOurPartsFromThePidFileThenAsksPkillForThisUser) {
    auto agent = strayAgent(dir.path());
    auto sleeper = leftover("sleep", {"30"});
    // Only the first pid may be ended: the sleeper is alive but is no part of ours. To kill(), 0
    // means the caller's own process group and -1 every process it may signal, so such entries
    // must not be passed on.
    testing::writeFile(engine.pidFile(),
                       QString("%1 %2 0 -1 1 junk").arg(agent->pid()).arg(sleeper->pid()).toUtf8());
    runTask(engine.killStale());
    EXPECT_TRUE(agent->exit());
    EXPECT_TRUE(sleeper->running());
    EXPECT_FALSE(QFile::exists(engine.pidFile()));
    sleeper->sendSignal(SIGKILL);

    const QString user = QString::number(::getuid());
    QStringList expected;
    // pkill -f reads these as regular expressions, hence the escaped dots. The pattern 89[34][0-9]
    // covers ports 8930 to 8949.
    for (const QString& pattern :
         {dir.filePath("engine/harlune_voice\\.py"), dir.filePath("engine/morvale_voice\\.py"),
          QString("whisper-server .*--port 8910"), QString("whisper-server .*--port 8912"),
          QString("whisper-server .*--port 89[34][0-9]"),
          "livekit-server --config " + dir.filePath("livekit\\.yaml"), QString("redis-server .*:6390"),
          dir.filePath("bin/livekit-sip"), dir.filePath("bin/hl-sipreg"), dir.filePath("bin/hl-sipgw")})
        expected.append("-U " + user + " -f " + pattern);
    EXPECT_EQ(pkillCalls(), expected);
}

TEST_F(StaleParts, NothingHappensWhileAPartOfOursRuns) {
    spawnAgent("");
    const QByteArray pids = testing::fileBytes(engine.pidFile());
    runTask(engine.killStale());
    EXPECT_TRUE(pkillCalls().isEmpty());
    EXPECT_EQ(testing::fileBytes(engine.pidFile()), pids);
    EXPECT_EQ(engine.state(EnginePart::agent), PartState::running);
}

TEST_F(StaleParts, AMissingPkillIsNoFailure) {
    engine.setPkillProgram(dir.filePath("no/pkill"));
    EXPECT_NO_THROW(runTask(engine.killStale()));
}

// The real pkill: the data folder's path is matched literally, so a look-alike folder's agent survives.
// Its fixed-port patterns could reach other tests' servers, hence the lock.
class VoicePortsStaleParts : public StaleParts {};

TEST_F(VoicePortsStaleParts, RealPkillMatchesTheDataFolderLiterally) {
    QTemporaryDir parent;
    // As a regular expression v+1 means one or more v and then 1, so unescaped it would match the
    // folder vv1 and miss the folder v+1.
    const QString ours = parent.filePath("v+1");
    const QString lookAlike = parent.filePath("vv1");
    testing::installAgent(ours);
    testing::installAgent(lookAlike);
    VoiceEngine other("k", "http://127.0.0.1:7420", ours, clock);
    auto oursStray = strayAgent(ours);
    auto lookAlikeStray = strayAgent(lookAlike);
    runTask(other.killStale());
    const std::optional<platform::ProcessExit> ended = runTask(oursStray->waitForExit(5s));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->signal, SIGTERM);
    EXPECT_TRUE(lookAlikeStray->running());
    lookAlikeStray->sendSignal(SIGKILL);
    runTask(lookAlikeStray->waitForExit());
}

} // namespace
} // namespace harlune
