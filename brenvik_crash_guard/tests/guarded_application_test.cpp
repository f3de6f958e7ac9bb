/*
 * Runs the probe program in a child process, one scenario per run, and judges it from outside by
 * its exit status, exit code and output. An exception that ends the process would take the tests
 * with it if it were thrown here. The guarded scenarios must report and leave normally; the
 * unguarded one must crash.
 */
#include "brenvik_crash_guard/crash_guard.h"
#include "platform/process/end_with_application.h"
#include "platform/testing/checkout_paths.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

struct ProbeRun {
    QProcess::ExitStatus status = QProcess::NormalExit;
    // Stays -1 only until runProbe fills it, a value no scenario expects.
    int code = -1;
    QString out;
    QStringList notices;
};

ProbeRun runProbe(const QString& scenario) {
    QTemporaryDir dir;
    QProcess probe;
    probe.setWorkingDirectory(dir.path());
    platform::endWithApplication(probe);
    probe.start(platform::testing::buildPath(QStringLiteral(GUARDED_APP_PROBE_PATH)), {scenario});
    // Longer than the probe's own bound of 20 seconds, so a probe that hangs in its event loop
    // leaves by itself with code 3.
    EXPECT_TRUE(probe.waitForFinished(60000));
    ProbeRun run;
    run.status = probe.exitStatus();
    run.code = probe.exitCode();
    run.out = QString::fromUtf8(probe.readAllStandardOutput());
    for (const QString& line : QString::fromUtf8(probe.readAllStandardError()).split(u'\n')) {
        // Other lines on stderr do not count as notices.
        if (line.startsWith(QString::fromLatin1(CrashGuard::noticePrefix)))
            run.notices << line;
    }
    return run;
}

TEST(GuardedApplicationTest, AnExceptionEscapingAnEventHandlerIsReportedAndTheProcessGoesOn) {
    for (const char* scenario : {"timer", "posted-event", "queued-slot"}) {
        SCOPED_TRACE(scenario);
        const ProbeRun run = runProbe(QString::fromLatin1(scenario));
        EXPECT_EQ(run.status, QProcess::NormalExit);
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.notices,
                  QStringList{QStringLiteral("Brenvik: something failed: The handler let this escape.")});
        // "alive" is printed by a call queued from the report hook, so it proves that the event
        // loop turned again after the exception.
        EXPECT_EQ(run.out, QStringLiteral("reported: The handler let this escape. (with stack)\nalive\n"));
    }
}

// Shows that the probe's exception really ends a process that has no guarded application object.
TEST(GuardedApplicationTest, WithoutItTheSameExceptionEndsTheProcess) {
    const ProbeRun run = runProbe(QStringLiteral("unguarded"));
    // An exception nobody catches ends in std::terminate, which aborts the process instead of
    // returning an exit code.
    EXPECT_EQ(run.status, QProcess::CrashExit);
    EXPECT_FALSE(run.out.contains(QStringLiteral("alive")));
}

} // namespace
} // namespace brenvik
