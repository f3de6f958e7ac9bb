/*
 * Checks that children end with their parent, except those meant to outlive it. Since the test
 * cannot end its own process, a separate probe program plays the application: it starts a child,
 * prints the child's id and ends in the way asked for. The test then follows that id through
 * /proc, while EndsLeftover removes a process that a failed case left behind. The EndWithParent
 * tests put the probe under a shell and look at the probe itself.
 */
#include "platform/process/child_process.h"
#include "platform/process/end_with_application.h"
#include "platform/process/process_ids.h"
#include "platform/process/run_and_capture.h"
#include "platform/process/tests/process_fixtures.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"
#include "platform/testing/signal_wait.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

using namespace std::chrono_literals;
using platform::ChildProcess;
using platform::OutputChannel;
using platform::ProcessExit;
using platform::testing::command;
using platform::testing::isSleep;
using platform::testing::runEventsUntil;
using platform::testing::runTask;

namespace {

// A zombie counts as gone too, since its command line reads as empty. Whether anyone has reaped
// the process therefore does not matter.
bool gone(qint64 pid) {
    return platform::processCommandLine(pid).isEmpty();
}

// Whether a SIGKILL waits for the process (sent, but not yet acted on).
bool killPending(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigPnd:") && !line.startsWith("ShdPnd:"))
            continue;
        // The two masks, for the thread and for the whole process, are hexadecimal with signal n
        // at bit n - 1. SIGKILL is 9, so a pending one shows as 100. The label before the number
        // is 7 characters long.
        if (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (SIGKILL - 1)))
            return true;
    }
    return false;
}

bool isProbe(const QStringList& commandLine) {
    // value(0) gives an empty string for an empty list, so a process that is gone simply does not
    // match.
    return commandLine.value(0).endsWith(u"process_parent_probe");
}

// A process left running by a failing case must not outlast the test.
struct EndsLeftover {
    qint64 pid = 0;
    // Only a process whose command line matches is ended, so an id that has meanwhile passed to
    // some other program is left alone.
    platform::CommandLineMatch matches = isSleep;
    ~EndsLeftover() {
        if (pid >= 2)
            (void)runTask(platform::endOurProcess(pid, matches, 1s));
    }
};

// The probe program: its child's process id and how the probe itself ended.
struct ProbeRun {
    qint64 child = 0;
    ProcessExit exit;
};

QString probeProgram() {
    return platform::testing::buildPath(QStringLiteral(PARENT_PROBE_PATH));
}

ProbeRun runProbe(QStringList arguments) {
    ChildProcess probe;
    QByteArray output;
    probe.setOutputHandler([&output](OutputChannel channel, const QByteArray& piece) {
        if (channel == OutputChannel::standardOutput)
            output += piece;
    });
    runTask(probe.start(command(probeProgram(), std::move(arguments))));
    ProbeRun run;
    run.exit = runTask(probe.waitForExit(), 20s);
    // Parsed after the probe has ended. If it printed no number this gives 0, which the tests
    // reject by asking for an id of at least 2.
    run.child = output.trimmed().toLongLong();
    return run;
}

} // namespace

TEST(EndWithApplication, TheChildEndsHoweverItsParentEnds) {
    struct Case {
        const char* name;
        const char* ending;
        ProcessExit probeExit;
    };
    const Case cases[] = {
        {"exit without destroying the child's object", "exit", ProcessExit{0, 0}},
        {"abort", "abort", ProcessExit{0, SIGABRT}},
        {"SIGKILL", "kill", ProcessExit{0, SIGKILL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProbeRun run = runProbe({QString::fromLatin1(c.ending)});
        // Set up before the checks, so the child is cleaned up even when an assertion leaves the
        // test early.
        EndsLeftover leftover{run.child};
        EXPECT_EQ(run.exit, c.probeExit);
        ASSERT_GE(run.child, 2);
        EXPECT_TRUE(runEventsUntil([&] { return gone(run.child); }, 5s)) << "the child outlived its parent";
    }
}

TEST(EndWithApplication, AChildMeantToOutliveTheApplicationGoesOn) {
    const ProbeRun run = runProbe({QStringLiteral("kill"), QStringLiteral("--outlives")});
    EndsLeftover leftover{run.child};
    EXPECT_EQ(run.exit, (ProcessExit{0, SIGKILL}));
    ASSERT_GE(run.child, 2);
    // A parent-death signal is sent while the parent exits, before its end is reported to us: by now the
    // child would be gone or have it pending.
    EXPECT_TRUE(isSleep(platform::processCommandLine(run.child)));
    EXPECT_FALSE(killPending(run.child));
    // A true result needs the child to have been alive and matching up to this point, so this is
    // also the last check that it survived. The leftover guard then finds nothing to end.
    EXPECT_TRUE(runTask(platform::endOurProcess(run.child, isSleep, 1s)));
}

TEST(EndWithApplication, KeepsAModifierSetEarlier) {
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    // exec lets cat take the shell's place and keep its process id, so the stat line describes the
    // very process that was started.
    process.setArguments({QStringLiteral("-c"), QStringLiteral("exec cat /proc/self/stat")});
    // Makes the child the leader of its own group. If endWithApplication replaced this modifier
    // instead of adding to it, the group would stay that of the test.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    platform::endWithApplication(process);
    process.start();
    ASSERT_TRUE(process.waitForStarted(10'000));
    // Read while the process runs, because QProcess reports 0 once it has finished.
    const qint64 pid = process.processId();
    ASSERT_TRUE(process.waitForFinished(10'000));
    // "pid (name) state ppid pgrp ...".
    const QByteArray stat = process.readAllStandardOutput();
    // Counting starts after the last ")", as the name may hold spaces. From "412 (cat) R 400 412
    // ..." this gives "R", "400", "412", so index 2 is the group.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    ASSERT_GT(fields.size(), 2);
    EXPECT_EQ(fields[2], QByteArray::number(pid)) << "the child leads no group of its own";
}

TEST(EndWithParent, AProgramUnderAWrapperEndsWithTheWrapper) {
    struct Case {
        const char* name;
        const char* wrapper;
    };
    const Case cases[] = {{"the wrapper named", "sh"}, {"whichever parent it has", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildProcess wrapper;
        QByteArray output;
        wrapper.setOutputHandler([&output](OutputChannel, const QByteArray& piece) { output += piece; });
        // Not the shell's last command, so the shell stays the probe's parent rather than becoming it.
        runTask(wrapper.start(
            command("/bin/sh", {"-c", "\"$0\" wrapped \"$1\" & wait", probeProgram(), c.wrapper})));
        ASSERT_TRUE(runEventsUntil([&] { return output.endsWith('\n'); }, 10s)) << output.toStdString();
        EndsLeftover leftover{output.trimmed().toLongLong(), isProbe};
        ASSERT_GE(leftover.pid, 2);
        ASSERT_FALSE(gone(leftover.pid));

        // SIGKILL gives the shell no chance to pass anything on, so the probe has to notice the
        // end of its parent by itself.
        wrapper.sendSignal(SIGKILL);
        EXPECT_EQ(runTask(wrapper.waitForExit(), 10s), (ProcessExit{0, SIGKILL}));
        EXPECT_TRUE(runEventsUntil([&] { return gone(leftover.pid); }, 5s))
            << "the program outlived its wrapper";
    }
}

TEST(EndWithParent, AProgramWhoseParentIsNotTheWrapperEndsAtOnce) {
    // The probe is told to expect xvfb-run but its parent is sh, so it must refuse to go on. The
    // shell prints the probe's exit code, which makes it visible in the captured output.
    const platform::CapturedRun run = runTask(platform::runAndCapture(
        command("/bin/sh", {"-c", "\"$0\" wrapped xvfb-run; echo \"code=$?\"", probeProgram()}), 10s));
    EXPECT_EQ(run.standardOutput, "code=1\n");
}
