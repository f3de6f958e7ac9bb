/*
 * Exercises looking up, signalling and ending processes by id, against real sleep processes. A
 * process counts as ours only when its id is acceptable and a matcher accepts its command line, so
 * the tests pair good and bad ids with matchers that agree or refuse. Where a command line
 * matters, the test first waits for it to settle, since matching too early would fail for the
 * wrong reason.
 */
#include "platform/process/child_process.h"
#include "platform/process/process_ids.h"
#include "platform/process/run_and_capture.h"
#include "platform/process/tests/process_fixtures.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace std::chrono_literals;
using platform::ProcessCommand;
using platform::testing::command;
using platform::testing::processFixture;
using platform::testing::runTask;

namespace {

// Accepts whatever it is given, so where a case using it is refused, the id alone must be the
// cause.
bool anything(const QStringList&) {
    return true;
}

// The kernel fills in a new program's command line a moment after the exec that QProcess reports.
QStringList settledCommandLine(qint64 pid) {
    // Assigned inside the wait's condition, so the line returned is the very one that ended the
    // wait, without a second read that could differ.
    QStringList line;
    if (!QTest::qWaitFor([&] { return !(line = platform::processCommandLine(pid)).isEmpty(); }, 5000))
        return {};
    return line;
}

} // namespace

TEST(ProcessIds, ReadsTheCommandLineOfALiveProcess) {
    platform::ChildProcess child;
    // Every argument is one sleep takes (" 1" too): a refused one would end it before the line is read.
    const QStringList arguments{"60", "--", " 1"};
    runTask(child.start(command("sleep", arguments)));
    const qint64 pid = child.pid();
    const QStringList line = settledCommandLine(pid);
    // The program name is checked apart, by its ending only, as it may carry a path. The leading
    // blank in " 1" shows that arguments keep their own boundaries: three go in and three come
    // back.
    EXPECT_EQ(line.mid(1), arguments);
    EXPECT_TRUE(line.value(0).endsWith(u"sleep"));
    runTask(child.stop(1s));
    EXPECT_TRUE(platform::processCommandLine(pid).isEmpty());
}

TEST(ProcessIds, OnlyLiveProcessesOfOursWithAMatchingCommandLineCount) {
    platform::ChildProcess child;
    runTask(child.start(command("sleep", {"60"})));
    const qint64 pid = child.pid();
    ASSERT_FALSE(settledCommandLine(pid).isEmpty());
    const qint64 self = QCoreApplication::applicationPid();
    // value() gives an empty string for a missing entry, so a short or empty command line simply
    // does not match.
    const platform::CommandLineMatch isSleep = [](const QStringList& line) {
        return line.value(0).endsWith(u"sleep") && line.value(1) == u"60";
    };
    struct Case {
        const char* name;
        qint64 pid;
        platform::CommandLineMatch match;
        bool ours;
    };
    // Ids from pid files are outside input: 0 and -1 would signal groups or everything, 1 is init.
    const Case cases[] = {
        {"our sleep", pid, isSleep, true},
        {"other command line", pid, [](const QStringList& line) { return line.contains("llama-server"); },
         false},
        {"no matcher", pid, nullptr, false},
        {"zero", 0, anything, false},
        {"minus one", -1, anything, false},
        {"process group", -pid, anything, false},
        {"init", 1, anything, false},
        {"no such process", 0x3FFFFFFF, anything, false},
        {"ourselves, when the matcher says so", self, anything, true},
    };
    // A missing matcher must refuse, not match everything, while our own id is accepted like
    // another once its matcher agrees.
    for (const Case& c : cases) {
        EXPECT_EQ(platform::isOurProcess(c.pid, c.match), c.ours) << c.name;
        if (!c.ours) {
            // Signal 0 delivers nothing, so a refusal can be tested on init or a process group
            // without harm.
            EXPECT_FALSE(platform::signalOurProcess(c.pid, 0, c.match)) << c.name;
        }
    }
    // A refused signal must not arrive either: the child is still running 100 ms later. The same
    // signal with the right matcher then ends it, and the exit names SIGTERM.
    EXPECT_FALSE(platform::signalOurProcess(pid, SIGTERM, [](const QStringList&) { return false; }));
    EXPECT_FALSE(runTask(child.waitForExit(100ms)).has_value());
    EXPECT_TRUE(platform::signalOurProcess(pid, SIGTERM, isSleep));
    EXPECT_EQ(runTask(child.waitForExit()).signal, SIGTERM);
}

TEST(ProcessIds, EndsAStrayThatIgnoresSigterm) {
    const qint64 pid = platform::startDetached(command(processFixture("ignore_term.sh")));
    const platform::CommandLineMatch isStray = [](const QStringList& line) {
        return line.value(0).endsWith(u"sleep") && line.value(1) == u"60";
    };
    // The script replaces itself with sleep once its SIGTERM trap is set.
    ASSERT_TRUE(QTest::qWaitFor([&] { return platform::isOurProcess(pid, isStray); }, 5000));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(runTask(platform::endOurProcess(pid, isStray, 300ms)));
    // An ignored signal stays ignored across exec, so sleep survives SIGTERM and the whole 300 ms
    // grace has to pass before it is gone.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
    EXPECT_FALSE(platform::isOurProcess(pid, isStray));
}

TEST(ProcessIds, LeavesAProcessThatIsNotOursAlone) {
    platform::ChildProcess child;
    runTask(child.start(command("sleep", {"60"})));
    EXPECT_FALSE(runTask(platform::endOurProcess(
        child.pid(), [](const QStringList&) { return false; }, 100ms)));
    // False has to mean untouched, not merely that ending it failed.
    EXPECT_TRUE(child.running());
    runTask(child.stop(1s));
}
