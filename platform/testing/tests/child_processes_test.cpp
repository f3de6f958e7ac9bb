/*
 * Starts real sleep processes to check that children are counted until reaped, and that waiting
 * for them ends at its deadline.
 */
#include "platform/process/end_with_application.h"
#include "platform/testing/child_processes.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace platform::testing {
namespace {

TEST(ChildProcesses, CountsChildrenUntilTheyAreReaped) {
    const int before = childProcessCount();
    QProcess quick;
    platform::endWithApplication(quick);
    quick.start(QStringLiteral("/bin/sleep"), {QStringLiteral("0.3")});
    ASSERT_TRUE(quick.waitForStarted());
    EXPECT_EQ(childProcessCount(), before + 1);
    EXPECT_TRUE(waitForChildProcesses(std::chrono::seconds(10)));
    // Zero rather than the earlier count: a successful wait means no child is left at all.
    EXPECT_EQ(childProcessCount(), 0);
    EXPECT_EQ(quick.state(), QProcess::NotRunning) << "the exit was delivered";
}

TEST(ChildProcesses, GivesUpAtTheDeadlineWhileAChildRuns) {
    QProcess slow;
    platform::endWithApplication(slow);
    slow.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(slow.waitForStarted());
    // The child sleeps 30 s against a 200 ms limit, so the wait must fail.
    EXPECT_FALSE(waitForChildProcesses(std::chrono::milliseconds(200)));
    // Killed and reaped here so that it does not count in later tests.
    slow.kill();
    slow.waitForFinished();
}

} // namespace
} // namespace platform::testing
