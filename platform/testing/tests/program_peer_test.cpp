/*
 * Runs short shell scripts as child processes to check that the peer finds text on either output
 * channel, stops waiting once the child has ended, and asks a child still running to stop when it
 * is destroyed. Each script prints a word the test can wait for or look up, which shows how far
 * the child has come.
 */
#include "platform/testing/child_processes.h"
#include "platform/testing/program_peer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace platform::testing {
namespace {

using namespace std::chrono_literals;

TEST(ProgramPeer, WaitsForTextOnEitherChannel) {
    struct Case {
        const char* script;
        const char* channel;
    };
    // The short sleep makes the text arrive after the wait has begun. exec puts the long sleep in
    // the shell's place, so no second process is left behind when the peer ends.
    const Case cases[] = {
        {"sleep 0.2; echo ready; exec sleep 30", "standard output"},
        {"sleep 0.2; echo ready >&2; exec sleep 30", "standard error"},
    };
    for (const Case& c : cases) {
        ProgramPeer peer;
        peer.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromUtf8(c.script)});
        EXPECT_TRUE(peer.waitFor("ready")) << c.channel;
        EXPECT_TRUE(peer.running()) << c.channel;
    }
}

TEST(ProgramPeer, StopsWaitingWhenTheProgramEndsWithoutTheText) {
    ProgramPeer peer;
    peer.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo failed; exit 3")});
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(peer.waitFor("ready", 30s));
    // Below the 30 s allowed, so only an early return passes.
    EXPECT_LT(waited.elapsed(), 20'000) << "waited out the time although the program had ended";
    EXPECT_TRUE(peer.output().contains("failed"));
    EXPECT_EQ(runTask(peer.waitForExit()).code, 3);
}

TEST(ProgramPeer, AsksAProgramStillRunningToStopWhenDestroyed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString said = dir.filePath(QStringLiteral("said"));
    {
        ProgramPeer peer;
        // A program that tidies up on SIGTERM, as sipp and redis do; SIGKILL would give it no chance.
        peer.start(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"),
             QStringLiteral("trap 'echo bye > \"$0\"; kill $!; exit 0' TERM; echo up; sleep 30 & wait"),
             said});
        // The script sets its trap before it prints "up", so the signal cannot arrive too early.
        ASSERT_TRUE(peer.waitFor("up"));
    }
    EXPECT_TRUE(waitForChildProcesses(5s)) << "the peer outlived its owner";
    QFile file(said);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the program was not asked to stop";
    EXPECT_EQ(file.readAll(), "bye\n");
}

} // namespace
} // namespace platform::testing
