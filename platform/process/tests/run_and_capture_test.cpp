/*
 * Runs real programs in the two ways that need no ChildProcess in the caller: a captured run,
 * which yields output and exit, and a detached start, which yields only a process id. The
 * long-running programs are then followed by id through their command lines, to show that a
 * timed-out one is gone and a detached one is alive until ended.
 */
#include "platform/async/timeout_error.h"
#include "platform/process/process_ids.h"
#include "platform/process/run_and_capture.h"
#include "platform/process/tests/process_fixtures.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace std::chrono_literals;
using platform::CapturedRun;
using platform::ProcessCommand;
using platform::testing::command;
using platform::testing::isSleep;
using platform::testing::processFixture;
using platform::testing::runTask;

namespace {

// Gives 0 when the file is missing or holds no number, which the caller's check for at least 2
// turns into a failure.
qint64 pidIn(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toLongLong();
}

} // namespace

TEST(RunAndCapture, KeepsBothChannelsAndTheExitCode) {
    const CapturedRun run =
        runTask(platform::runAndCapture(command(processFixture("report.sh"), {"x"}), 10s));
    // A non-zero exit is a result to read, not an exception.
    EXPECT_EQ(run.exit.code, 3);
    EXPECT_TRUE(run.standardOutput.startsWith("arg=x\n"));
    EXPECT_EQ(run.standardError, "to stderr\n");
    EXPECT_FALSE(run.truncated);
}

TEST(RunAndCapture, KeepsOnlyTheFirstBytesOfLongOutput) {
    const CapturedRun run =
        runTask(platform::runAndCapture(command("head", {"-c", "500000", "/dev/zero"}), 10s, 1000));
    // The limit cuts what is kept, not the program: head writes 500000 bytes, 1000 are kept, and
    // it still succeeds because the rest is read and dropped.
    EXPECT_TRUE(run.exit.succeeded());
    EXPECT_EQ(run.standardOutput, QByteArray(1000, '\0'));
    EXPECT_TRUE(run.truncated);
}

TEST(RunAndCapture, StopsAProgramThatOutlivesItsTimeout) {
    QTemporaryDir folder;
    const QString pidFile = folder.filePath("pid");
    // Endless output as well as no end: the time-out must hold while output keeps arriving.
    ProcessCommand endless = command("sh", {"-c", QStringLiteral("echo $$ > %1; exec yes").arg(pidFile)});
    EXPECT_THROW(runTask(platform::runAndCapture(endless, 300ms, 4096)), platform::TimeoutError);
    // exec keeps the shell's process id, so the number written by $$ is also that of yes.
    const qint64 pid = pidIn(pidFile);
    ASSERT_GE(pid, 2);
    EXPECT_TRUE(platform::processCommandLine(pid).isEmpty());
}

TEST(RunAndCapture, AProgramThatCannotStartFails) {
    EXPECT_THROW(runTask(platform::runAndCapture(command("/nonexistent/program"), 5s)),
                 platform::ProcessError);
}

TEST(StartDetached, RunsInItsOwnSessionWithEnvironmentFolderAndOutputFile) {
    QTemporaryDir folder;
    const QString output = folder.filePath("out.log");
    ProcessCommand what =
        command("sh", {"-c", "echo \"var=$HL_PROCESS_TEST\"; echo \"pwd=$(pwd)\"; echo $$; exec sleep 60"});
    what.workingDirectory = folder.path();
    what.environment.insert("HL_PROCESS_TEST", "detached");

    const qint64 pid = platform::startDetached(what, output);

    ASSERT_GE(pid, 2);
    QByteArray written;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QFile file(output);
            written = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            // Three line ends mean the output is complete, but the shell may not have become sleep
            // yet. Waiting for both keeps the later call, which matches on sleep, from refusing
            // the process.
            return written.count('\n') == 3 && isSleep(platform::processCommandLine(pid));
        },
        5000));
    // The id the shell prints for itself must equal the one returned, so no process in between is
    // reported instead.
    EXPECT_EQ(written, QStringLiteral("var=detached\npwd=%1\n%2\n").arg(folder.path()).arg(pid).toUtf8());
    // getsid(0) is the test's own session; a different one shows the program was detached from it.
    EXPECT_NE(::getsid(pid_t(pid)), ::getsid(0));
    // Nothing else ends the detached sleep, which would otherwise linger for up to a minute.
    EXPECT_TRUE(runTask(platform::endOurProcess(pid, isSleep, 2s)));
}

TEST(StartDetached, AProgramThatCannotStartFails) {
    EXPECT_THROW(platform::startDetached(command("/nonexistent/program")), platform::ProcessError);
}
