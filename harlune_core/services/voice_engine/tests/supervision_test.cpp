/*
 * Launches parts through spawnPart() and checks how the engine supervises them, using an agent
 * program that is told by fault words how to misbehave. A launch goes from the port check to the
 * process and then to a readiness check, repeated until it succeeds, the process ends or the
 * attempts run out. After that, output lines and the exit of the process go on changing the state.
 * The tests compare this state with the pid file, the short log for the panel and the complete log
 * file.
 */
#include "harlune_core/services/voice_engine/tests/voice_fixture.h"
#include "platform/testing/http_peer.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTcpServer>

#include <csignal>

using namespace std::chrono_literals;
using platform::testing::runTask;

namespace harlune {
namespace {

class Supervision : public testing::VoiceTest {
protected:
    // The agent stand-in as the hearing server, then as the agent with `agentFaults`.
    std::pair<VoiceEngine::Process, VoiceEngine::Process> spawnWhisperAndAgent(const QString& agentFaults) {
        // One program plays both parts, so the two differ only in their role and their faults.
        spawnAgent("", EnginePart::whisper);
        spawnAgent(agentFaults);
        return {engine.process(EnginePart::whisper), engine.process(EnginePart::agent)};
    }
};

TEST_F(Supervision, AgentRunsOnceRegisteredAndThePanelShowsOnlyItsNotableLines) {
    spawnAgent("");
    EXPECT_EQ(engine.state(EnginePart::agent), PartState::running);
    EXPECT_TRUE(
        logHas(QStringLiteral("[agent] INFO livekit.agents - registered worker {\"id\": \"AW_standin\"}")));
    // Readiness does not wait for this line, so it may still be on its way when spawnAgent()
    // returns.
    EXPECT_TRUE(logHas(QStringLiteral("[agent] TIMING agent ready")) ||
                waitUntil([&] { return logHas("[agent] TIMING agent ready"); }));
    const QString time = QDateTime::fromMSecsSinceEpoch(clock.nowMs()).toLocalTime().toString("HH:mm:ss");
    for (const QString& line : engine.log()) {
        EXPECT_TRUE(line.startsWith(time + ' ')) << line.toStdString();
        EXPECT_FALSE(line.contains("chatter") || line.contains("starting the agent")) << line.toStdString();
    }
    ASSERT_TRUE(waitUntil([&] { return testing::fileBytes(engine.logFile()).contains("chatter"); }));
    EXPECT_TRUE(
        testing::fileBytes(engine.logFile())
            .startsWith("[agent] starting the agent\n[agent] INFO livekit.agents - registered worker"));
}

TEST_F(Supervision, PidFileListsThePartsInLaunchOrderAndStopDeletesIt) {
    const auto [whisper, agent] = spawnWhisperAndAgent("");
    ASSERT_TRUE(whisper && agent);
    EXPECT_EQ(testing::fileBytes(engine.pidFile()),
              QByteArray::number(whisper->pid()) + ' ' + QByteArray::number(agent->pid()));
    engine.stop();
    EXPECT_FALSE(QFile::exists(engine.pidFile()));
    EXPECT_EQ(runTask(agent->waitForExit()).signal, SIGTERM);
    EXPECT_EQ(runTask(whisper->waitForExit()).signal, SIGTERM);
    // A late exit of a stopped process changes nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(engine.state(EnginePart::agent), PartState::stopped);
    EXPECT_EQ(engine.state(EnginePart::whisper), PartState::stopped);
    EXPECT_FALSE(engine.log().join('\n').contains("stopped (exit"));
}

TEST_F(Supervision, CrashAtStartFails) {
    spawnAgent("crash_at_start");
    EXPECT_EQ(engine.state(EnginePart::agent), PartState::failed);
    EXPECT_TRUE(logHas("[agent] ERROR the agent crashed at start"));
    EXPECT_TRUE(logHas("[agent] stopped (exit 3)"));
    EXPECT_FALSE(engine.process(EnginePart::agent));
}

TEST_F(Supervision, AnEndWithCodeZeroDuringStartUpIsStillAFailedStart) {
    // The readiness check never succeeds and /bin/true ends at once with code 0. Ending before
    // being ready counts as failed whatever the code.
    runTask(engine.spawnPart(EnginePart::whisper, "/bin/true", {},
                             []() -> QCoro::Task<bool> { co_return false; }));
    EXPECT_EQ(engine.state(EnginePart::whisper), PartState::failed);
}

struct EndCase {
    const char* name;
    int signal;
    PartState state;
    const char* line;
};

class SupervisionEnds : public testing::VoiceTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SupervisionEnds, AnEndWhileRunningSetsTheStateAndLogsTheExit) {
    spawnAgent("");
    ASSERT_EQ(engine.state(EnginePart::agent), PartState::running);
    ::kill(pid_t(engine.process(EnginePart::agent)->pid()), GetParam().signal);
    // The engine lets go of the process once it has dealt with the exit, so the state and the log
    // line can be read after this wait.
    ASSERT_TRUE(waitUntil([&] { return !engine.process(EnginePart::agent); }));
    EXPECT_EQ(engine.state(EnginePart::agent), GetParam().state);
    EXPECT_TRUE(logHas(GetParam().line)) << engine.log().join('\n').toStdString();
}

// An end by signal is logged as the negative signal number: SIGTERM, 15, gives -15 and counts as
// stopped, while SIGKILL, 9, gives -9 and counts as failed. On SIGUSR2 the program exits by itself
// with code 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SupervisionEnds,
    ::testing::Values(EndCase{"Sigterm", SIGTERM, PartState::stopped, "[agent] stopped (exit -15)"},
                      EndCase{"Crash", SIGUSR2, PartState::failed, "[agent] stopped (exit 1)"},
                      EndCase{"Killed", SIGKILL, PartState::failed, "[agent] stopped (exit -9)"}),
    [](const ::testing::TestParamInfo<EndCase>& param) { return std::string(param.param.name); });

TEST_F(Supervision, NeverReadyFailsAfterSixtyChecksOnTheClockAndRegisteringLaterMakesItRun) {
    const qint64 before = clock.nowMs();
    spawnAgent("on_signal");
    EXPECT_EQ(engine.state(EnginePart::agent), PartState::failed);
    // Sixty checks half a second apart make 60 x 500 ms = 30,000 ms, counted on the test clock and
    // not in real time.
    EXPECT_EQ(clock.nowMs() - before, 30'000);
    // Failing to become ready does not end the process, so its later output can still change the
    // state.
    ASSERT_TRUE(engine.process(EnginePart::agent));
    // Still running after its failed start: a late "registered worker" makes it running.
    ::kill(pid_t(engine.process(EnginePart::agent)->pid()), SIGUSR1);
    EXPECT_TRUE(waitUntil([&] { return engine.state(EnginePart::agent) == PartState::running; }));
}

TEST_F(Supervision, AFailedPartStillRunningIsEndedBeforeItsRelaunchEvenWhenItIgnoresSigterm) {
    spawnAgent("never_ready,ignore_term");
    ASSERT_EQ(engine.state(EnginePart::agent), PartState::failed);
    const auto first = engine.process(EnginePart::agent);
    ASSERT_TRUE(first && first->running());
    spawnAgent("");
    // The exit is already known here without a wait, which shows that the second launch came back
    // only after the old process had ended.
    ASSERT_TRUE(first->exit());
    EXPECT_EQ(first->exit()->signal, SIGKILL);
    EXPECT_EQ(engine.state(EnginePart::agent), PartState::running);
    EXPECT_EQ(testing::fileBytes(engine.pidFile()),
              QByteArray::number(engine.process(EnginePart::agent)->pid()));
    // The replaced process's end is not the new one's.
    EXPECT_FALSE(engine.log().join('\n').contains("stopped (exit"));
}

TEST_F(Supervision, StopKillsAPartThatIgnoresSigtermAfterTheGrace) {
    spawnAgent("ignore_term");
    const auto agent = engine.process(EnginePart::agent);
    engine.stop();
    // The state changes at once, while the process ignores SIGTERM and lives on until the kill
    // that the next line waits for.
    EXPECT_EQ(engine.state(EnginePart::agent), PartState::stopped);
    EXPECT_EQ(runTask(agent->waitForExit()).signal, SIGKILL);
}

TEST_F(Supervision, ShutdownReturnsOnceThePartsItEndsHaveGoneEvenOneThatIgnoresSigterm) {
    const auto [whisper, agent] = spawnWhisperAndAgent("ignore_term");
    ASSERT_TRUE(whisper && agent);
    runTask(engine.shutdown());
    // Unlike after stop(), both exits are known as soon as shutdown() returns, so nothing is
    // awaited here.
    ASSERT_TRUE(whisper->exit() && agent->exit());
    EXPECT_EQ(whisper->exit()->signal, SIGTERM);
    EXPECT_EQ(agent->exit()->signal, SIGKILL);
    EXPECT_EQ(platform::testing::childProcessCount(), 0);
    EXPECT_EQ(engine.state(EnginePart::agent), PartState::stopped);
}

TEST_F(Supervision, MalformedOutputReachesTheLogReadable) {
    spawnAgent("bad_output");
    ASSERT_TRUE(waitUntil([&] { return logHas("[agent] ERROR three"); }));
    EXPECT_TRUE(logHas(QStringLiteral("[agent] bad \uFFFD\uFFFD bytes ERROR")));
    EXPECT_TRUE(logHas(QStringLiteral("[agent] nul\uFFFDinside ERROR")));
    EXPECT_TRUE(logHas("[agent] ERROR one"));
    EXPECT_TRUE(logHas("[agent] ERROR two"));
    // The file keeps the raw bytes, and a lone \r begins no new tagged line in it, whereas the
    // panel shows "ERROR one" and "ERROR two" as two lines.
    EXPECT_TRUE(testing::fileBytes(engine.logFile())
                    .contains(QByteArray("[agent] bad \xff\xfe bytes ERROR\n[agent] nul\0inside ERROR\n"
                                         "[agent] ERROR one\rERROR two\r\n[agent] ERROR three\n",
                                         89)));
}

TEST_F(Supervision, AMegabyteLineIsCutInThePanelKeptWholeInTheFileAndStillFoundRegistering) {
    spawnAgent("long_line,never_ready");
    // The program is told never_ready, so running can only come from the words being found in the
    // long line, past the part that the panel shows.
    EXPECT_EQ(engine.state(EnginePart::agent), PartState::running);
    // The cut leaves 300 characters of the line itself, "ERROR " and 294 x; the tag comes on top
    // of that.
    const QString shown = "[agent] ERROR " + QString(294, 'x');
    EXPECT_TRUE(logHas(shown)) << engine.log().join('\n').left(2000).toStdString();
    EXPECT_GT(QFileInfo(engine.logFile()).size(), 1024 * 1024);
}

// Resident memory of this process in kB, read from Linux's /proc. Without a match the captured
// text is empty and the result is 0.
qint64 residentKb() {
    const QString status = QString::fromLatin1(testing::fileBytes("/proc/self/status"));
    static const QRegularExpression rss("VmRSS:\\s+(\\d+) kB");
    return rss.match(status).captured(1).toLongLong();
}

TEST_F(Supervision, ATenMegabyteFloodKeepsMemoryAndThePanelBounded) {
    // Both readings are in kB, so the limit of 16 * 1024 allows 16 MiB of growth in the test's own
    // process, where the engine lives.
    const qint64 before = residentKb();
    spawnAgent("flood", EnginePart::whisper);
    ASSERT_TRUE(waitUntil([&] { return logHas("[whisper] TIMING flood done"); }, 60s));
    EXPECT_EQ(engine.log().size(), VoiceEngine::kLogLines);
    EXPECT_GT(QFileInfo(engine.logFile()).size(), 10 * 1024 * 1024);
#ifndef __SANITIZE_ADDRESS__
    // AddressSanitizer holds freed memory back in quarantine, so the resident size says nothing there.
    EXPECT_LT(residentKb() - before, 16 * 1024);
#else
    (void)before;
#endif
}

TEST_F(Supervision, LogKeepsTheNewest300Lines) {
    for (int i = 1; i <= 301; ++i)
        engine.logLine(QString::number(i));
    // 301 lines went in, so just the oldest has been dropped and the first one left is "2".
    ASSERT_EQ(engine.log().size(), 300);
    EXPECT_EQ(engine.log().first().mid(9), "2");
    EXPECT_EQ(engine.log().last().mid(9), "301");
}

TEST_F(Supervision, APortTakenByAnotherProgramFailsThePartWithoutALaunch) {
    QTcpServer foreign;
    ASSERT_TRUE(foreign.listen(QHostAddress::LocalHost, 0));
    // The readiness check would say yes at once, so a failed state can only come from the port
    // check made before the launch.
    runTask(engine.spawnPart(
        EnginePart::livekit, engine.pythonPath(), {engine.agentScript(), "start"},
        []() -> QCoro::Task<bool> { co_return true; }, agentEnv(), foreign.serverPort()));
    EXPECT_EQ(engine.state(EnginePart::livekit), PartState::failed);
    EXPECT_TRUE(logHas(QString("[livekit] port %1 is in use by another program.").arg(foreign.serverPort())));
    EXPECT_FALSE(engine.process(EnginePart::livekit));
    EXPECT_FALSE(QFile::exists(engine.pidFile()));
}

TEST_F(Supervision, AProgramThatCannotStartFailsThePartAndTheCall) {
    // A program that cannot be launched gives the caller an exception besides the failed state;
    // one that starts but never gets ready only changes the state.
    EXPECT_THROW(runTask(engine.spawnPart(EnginePart::redis, dir.filePath("no/redis-server"), {},
                                          []() -> QCoro::Task<bool> { co_return true; })),
                 platform::ProcessError);
    EXPECT_EQ(engine.state(EnginePart::redis), PartState::failed);
}

TEST_F(Supervision, ProbeHttpCountsAnyAnswerBelow500WithinASecond) {
    struct Case {
        const char* name;
        platform::testing::HttpPeer::Script answer;
        bool up;
    };
    // What counts is a server that answers and is not in trouble, so 404 is up and 503 is not. The
    // slow answer takes 1500 ms, past the limit of one second, so its OK comes too late.
    const std::vector<Case> cases = {
        {"ok", platform::testing::HttpPeer::raw("OK"), true},
        {"not found", platform::testing::HttpPeer::raw("", 404), true},
        {"server error", platform::testing::HttpPeer::raw("", 503), false},
        {"slow", platform::testing::HttpPeer::slow(1500ms, platform::testing::HttpPeer::raw("OK")), false},
        {"hang-up", platform::testing::HttpPeer::hangUp(), false},
    };
    for (const Case& c : cases) {
        platform::testing::HttpPeer peer;
        peer.then(c.answer);
        EXPECT_EQ(runTask(engine.probeHttp(QUrl(peer.url()))), c.up) << c.name;
    }
    // Opened and closed again to get a port number on which nothing is listening any more.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    EXPECT_FALSE(runTask(engine.probeHttp(QUrl(QString("http://127.0.0.1:%1/").arg(port)))));
}

} // namespace
} // namespace harlune
