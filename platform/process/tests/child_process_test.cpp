/*
 * Tests ChildProcess with real programs and scripts: starting, output, input, signals, stopping,
 * and waits that outlast the object. Most cases start a child, let runTask drive the coroutine to
 * its result and compare the ProcessExit, which holds the exit code first and the ending signal
 * second. Output arrives through a handler while the event loop runs, so tests that depend on a
 * printed line wait for it with qWaitFor before they go on.
 */
#include "platform/process/child_process.h"
#include "platform/process/process_ids.h"
#include "platform/process/tests/process_fixtures.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

using namespace std::chrono_literals;
using platform::ChildProcess;
using platform::OutputChannel;
using platform::ProcessCommand;
using platform::ProcessExit;
using platform::testing::command;
using platform::testing::processFixture;
using platform::testing::runTask;

namespace {

struct Output {
    QByteArray standardOutput;
    QByteArray standardError;
    qsizetype pieces = 0;
    qsizetype largestPiece = 0;
};

// The handler keeps a reference to `output`, so that must stay alive for as long as pieces can
// arrive. Pieces of one channel are joined in the order they come, because one line may be spread
// over several of them.
void collectInto(ChildProcess& child, Output& output) {
    child.setOutputHandler([&output](OutputChannel channel, const QByteArray& piece) {
        (channel == OutputChannel::standardOutput ? output.standardOutput : output.standardError) += piece;
        ++output.pieces;
        output.largestPiece = std::max(output.largestPiece, piece.size());
    });
}

// `child` is held by reference across the suspensions and must outlive the task, while `what` is a
// copy that the coroutine owns. The wait has no time limit of its own; a child that never ends has
// to be caught by the caller.
QCoro::Task<ProcessExit> runToEnd(ChildProcess& child, ProcessCommand what) {
    co_await child.start(std::move(what));
    co_return co_await child.waitForExit();
}

} // namespace

TEST(ChildProcess, PassesArgumentsVerbatimWithEnvironmentAndWorkingFolder) {
    QTemporaryDir folder;
    ChildProcess child;
    Output output;
    collectInto(child, output);
    // Shell syntax in an argument must arrive as text: nothing here may run.
    const QString argument =
        QStringLiteral("a b; touch %1/ran $(touch %1/ran2) 'q' \"\\\"").arg(folder.path());
    // The argument holds spaces, a semicolon, a command substitution and both kinds of quotes. If
    // it passed through a shell, the two touch commands would leave files in the folder, which is
    // why their absence is checked below.
    ProcessCommand what = command(processFixture("report.sh"), {argument});
    what.workingDirectory = folder.path();
    what.environment.insert("HL_PROCESS_TEST", "value with spaces");

    const ProcessExit exit = runTask(runToEnd(child, what));

    // The script ends with code 3. A non-zero code is an ordinary result that the wait returns,
    // not an exception, and only succeeded() turns it into false.
    EXPECT_EQ(exit, (ProcessExit{3, 0}));
    EXPECT_FALSE(exit.succeeded());
    EXPECT_EQ(QString::fromUtf8(output.standardOutput),
              QStringLiteral("arg=%1\nvar=value with spaces\npwd=%2\n").arg(argument, folder.path()));
    EXPECT_EQ(output.standardError, "to stderr\n");
    EXPECT_FALSE(QFile::exists(folder.filePath("ran")));
    EXPECT_FALSE(QFile::exists(folder.filePath("ran2")));
    EXPECT_FALSE(child.running());
    // Once the child has ended its id reads 0, so a caller cannot go on using a number the system
    // may give to another process.
    EXPECT_EQ(child.pid(), 0);
}

TEST(ChildProcess, ReportsTheSignalThatEndedIt) {
    for (int signal : {SIGKILL, SIGTERM, SIGSEGV}) {
        ChildProcess child;
        // The script gets the signal number as its argument and ends itself with it. The expected
        // value for SIGKILL is {0, 9}: the code stays 0 and the signal tells how it ended.
        const ProcessExit exit =
            runTask(runToEnd(child, command(processFixture("kill_self.sh"), {QString::number(signal)})));
        EXPECT_EQ(exit, (ProcessExit{0, signal})) << signal;
        EXPECT_TRUE(exit.signalled());
    }
}

TEST(ChildProcess, ProgramsThatCannotRunFailToStart) {
    QTemporaryDir folder;
    QFile plain(folder.filePath("not-executable"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    // The content is a valid script, so the missing execute permission is what keeps it from
    // running.
    plain.write("#!/bin/sh\necho should not run\n");
    plain.close();
    struct Case {
        const char* name;
        ProcessCommand what;
    };
    // The program itself exists, which leaves the working folder as the reason for the failure.
    ProcessCommand badFolder = command("/bin/true");
    badFolder.workingDirectory = folder.filePath("missing-folder");
    const Case cases[] = {
        {"missing program", command(folder.filePath("no-such-program"))},
        {"not executable", command(plain.fileName())},
        {"unknown bare name", command("harlune-no-such-program")},
        {"missing working folder", badFolder},
    };
    for (const Case& c : cases) {
        ChildProcess child;
        // The failure comes out of start itself as ProcessError, so no wait is needed to learn of
        // it.
        EXPECT_THROW(runTask(child.start(c.what)), platform::ProcessError) << c.name;
        EXPECT_FALSE(child.running()) << c.name;
    }
}

TEST(ChildProcess, StandardInputIsClosed) {
    ChildProcess child;
    // cat would wait for input forever if its input stayed open.
    EXPECT_TRUE(runTask(runToEnd(child, command("cat"))).succeeded());
}

TEST(ChildProcess, HandsOverLargeOutputInBoundedPieces) {
    ChildProcess child;
    Output output;
    qsizetype total = 0;
    // Counts the bytes and drops them, so the test does not hold the whole 64 MiB in memory.
    child.setOutputHandler([&](OutputChannel, const QByteArray& piece) {
        total += piece.size();
        output.largestPiece = std::max(output.largestPiece, piece.size());
    });
    const qsizetype size = 64 * 1024 * 1024;
    EXPECT_TRUE(runTask(runToEnd(child, command("head", {"-c", QString::number(size), "/dev/zero"})), 60s)
                    .succeeded());
    EXPECT_EQ(total, size);
    // With pieces of at most 4 MiB, 64 MiB must arrive in 16 or more. One piece with everything
    // would give the right total and still fail here.
    EXPECT_LE(output.largestPiece, 4 * 1024 * 1024);
}

TEST(ChildProcess, StopEndsWithSigtermOrSigkillAfterTheGrace) {
    struct Case {
        const char* name;
        ProcessCommand what;
        int endedBy;
    };
    const Case cases[] = {
        {"obeys SIGTERM", command("sleep", {"60"}), SIGTERM},
        {"ignores SIGTERM", command(processFixture("ignore_term.sh")), SIGKILL},
    };
    for (const Case& c : cases) {
        ChildProcess child;
        Output output;
        collectInto(child, output);
        runTask(child.start(c.what));
        ASSERT_TRUE(child.running()) << c.name;
        const qint64 pid = child.pid();
        EXPECT_GE(pid, 2) << c.name;
        // The script prints its pid once its SIGTERM trap is set.
        if (c.endedBy == SIGKILL) {
            // Without this wait SIGTERM could arrive before the trap is set and end the script,
            // and the case would see SIGTERM where it expects SIGKILL.
            ASSERT_TRUE(QTest::qWaitFor([&] { return output.standardOutput.endsWith('\n'); }, 5000));
        }
        const ProcessExit exit = runTask(child.stop(300ms));
        EXPECT_EQ(exit, (ProcessExit{0, c.endedBy})) << c.name;
        EXPECT_FALSE(child.running()) << c.name;
        // After the end there is nothing to signal, and sendSignal reports that with false.
        EXPECT_FALSE(child.sendSignal(SIGTERM)) << c.name;
    }
}

TEST(ChildProcess, WaitWithTimeoutLeavesTheChildRunning) {
    ChildProcess child;
    runTask(child.start(command("sleep", {"60"})));
    // An empty optional means that the time ran out; the wait itself does not touch the child.
    EXPECT_FALSE(runTask(child.waitForExit(50ms)).has_value());
    EXPECT_TRUE(child.running());
    EXPECT_TRUE(runTask(child.stop(2s)).signalled());
    // The exit is remembered: a wait begun after the child has ended still gets it.
    EXPECT_TRUE(runTask(child.waitForExit(50ms)).has_value());
}

TEST(ChildProcess, WritesToStandardInputOnlyWhenKeptOpen) {
    ChildProcess echo;
    Output output;
    collectInto(echo, output);
    // Must come before start, because by default the input is closed as the program starts.
    echo.keepInputOpen();
    runTask(echo.start(command("/bin/cat", {})));
    ASSERT_TRUE(echo.writeInput("first line\n"));
    // cat sends back what it reads, so the line coming back shows that the write reached the
    // program while it was still running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return output.standardOutput == "first line\n"; }, 5000));
    runTask(echo.stop(2s));
    EXPECT_FALSE(echo.writeInput("after the end\n"));

    // By default the input is closed at start, so cat ends at once and nothing can be written.
    ChildProcess closed;
    runTask(closed.start(command("/bin/cat", {})));
    EXPECT_FALSE(closed.writeInput("ignored\n"));
    EXPECT_EQ(runTask(closed.waitForExit()), (ProcessExit{0, 0}));
}

TEST(ChildProcess, OwnProcessGroupStopsWhatTheProgramStarted) {
    ChildProcess shell;
    Output output;
    collectInto(shell, output);
    // The shell starts sleep in the background, prints its id through $! and stays alive in wait.
    // The sleep is therefore a grandchild of the test, and stopping only the shell would leave it
    // running.
    ProcessCommand line = command("/bin/sh", {"-c", "sleep 30 & echo $!; wait"});
    line.ownProcessGroup = true;
    runTask(shell.start(line));
    ASSERT_TRUE(QTest::qWaitFor([&] { return output.standardOutput.endsWith('\n'); }, 5000));
    // ChildProcess knows only the shell, so the sleep is followed through /proc by the id the
    // shell printed.
    const qint64 sleeper = output.standardOutput.trimmed().toLongLong();
    // Its command line reads empty while it is still being started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !platform::processCommandLine(sleeper).isEmpty(); }, 5000));
    runTask(shell.stop(2s));
    // Gone, or a zombie waiting to be reaped: either way it no longer runs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return platform::processCommandLine(sleeper).isEmpty(); }, 5000));
}

TEST(ChildProcess, WaitingEndsWhenTheObjectDeletesItself) {
    struct Case {
        const char* name;
        ProcessCommand what;
        bool deletedWhileRunning;
        std::optional<std::chrono::milliseconds> timeout;
        ProcessExit expected;
    };
    // Long enough that the wait is under way before the program ends.
    const ProcessCommand brief = command("sleep", {"0.3"});
    const Case cases[] = {
        {"deleted once ended", brief, false, std::nullopt, {0, 0}},
        {"deleted once ended, waiting with a time-out", brief, false, 5s, {0, 0}},
        {"deleted while running", command("sleep", {"60"}), true, std::nullopt, {0, SIGKILL}},
        {"deleted while running, waiting with a time-out", command("sleep", {"60"}), true, 5s, {0, SIGKILL}},
    };
    for (const Case& c : cases) {
        // Allocated on the heap because the object is deleted through deleteLater while the wait
        // is under way. It must not be used after the wait returns.
        auto* child = new ChildProcess;
        runTask(child->start(c.what));
        if (c.deletedWhileRunning)
            QTimer::singleShot(100ms, child, &QObject::deleteLater);
        else
            QObject::connect(child, &ChildProcess::exited, child, &QObject::deleteLater);
        std::optional<ProcessExit> exit;
        if (c.timeout)
            exit = runTask(child->waitForExit(*c.timeout));
        else
            exit = runTask(child->waitForExit());
        // The 5 s limit is far beyond either end, so an empty result would mean that the wait
        // missed the deletion and ran into its time-out.
        ASSERT_TRUE(exit.has_value()) << c.name;
        EXPECT_EQ(*exit, c.expected) << c.name;
    }
}

TEST(ChildProcess, WaitingOnAnObjectDestroyedBeforeItsStartFails) {
    auto* child = new ChildProcess;
    // The wait begins with no program started, so there is no exit to report. When the object
    // goes, the wait has to fail rather than hang.
    QCoro::Task<ProcessExit> waiting = child->waitForExit();
    QTimer::singleShot(0, child, &QObject::deleteLater);
    EXPECT_THROW(runTask(std::move(waiting)), platform::ProcessError);
}

TEST(ChildProcess, AStartUnderWayEndsWhenTheObjectIsDestroyed) {
    auto child = std::make_unique<ChildProcess>();
    QCoro::Task<void> starting = child->start(command("sleep", {"60"}));
    ASSERT_FALSE(starting.isReady()) << "a start waits for the program's own word that it runs";
    // Destroys the object while start is suspended. The task outlives it and must resume with
    // ProcessError; the 5 s limit catches one that never resumes.
    child.reset();
    EXPECT_THROW(runTask(std::move(starting), 5s), platform::ProcessError);
}
