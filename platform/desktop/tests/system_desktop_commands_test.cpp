/*
 * Runs the real command class against small shell scripts standing in for the opener and the
 * capture program. Each script records the arguments it received in a file, which the test reads
 * back once the command's task has completed. That one file shows both that the arguments arrived
 * unchanged and that the command waited. A second test points at programs that do not exist and
 * expects the start failure to reach the caller.
 */
#include "platform/desktop/system_desktop_commands.h"
#include "platform/process/process_command.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using platform::DesktopPrograms;
using platform::SystemDesktopCommands;
using platform::testing::runTask;

namespace {

// A program that writes its arguments, one a line, to `out` only after a pause, then fails: a command
// that did not wait would find nothing, and one that looked at the exit code would fail.
QString recorder(const QTemporaryDir& dir, const QString& name, const QString& out) {
    const QString path = dir.filePath(name);
    QFile script(path);
    // The empty path then becomes the program name, so the case fails in the test body rather than
    // here.
    if (!script.open(QIODevice::WriteOnly))
        return {};
    // printf repeats its format for each argument, and the quoted "$@" keeps an argument with
    // spaces on one line.
    script.write(
        QStringLiteral("#!/bin/sh\nsleep 0.3\nprintf '%s\\n' \"$@\" > '%1'\nexit 3\n").arg(out).toUtf8());
    // Closing writes out the buffered text, and Linux refuses to execute a file that is still open
    // for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QStringList linesOf(const QString& path) {
    QFile file(path);
    // A placeholder that matches no expected list, so a missing file shows up as a readable
    // mismatch.
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<nothing written>")};
    QString text = QString::fromUtf8(file.readAll());
    // Drops the final newline, which would otherwise add an empty last entry:
    // "--select\n/tmp/x.png\n" gives two entries, not three.
    text.chop(1);
    return text.split(u'\n');
}

struct CommandCase {
    const char* name;
    std::function<QCoro::Task<void>(SystemDesktopCommands&, QString)> run;
    QString argument;
    QStringList expected;
};

TEST(SystemDesktopCommands, RunEachProgramWithItsArgumentsAndWaitForItsEnd) {
    // Texts a shell would split or expand reach the program as one argument, unchanged.
    const QString tricky = QStringLiteral("/tmp/a folder/$(touch x); rm -rf ~ 'quoted' \"dq\"");
    const QList<CommandCase> cases = {
        {"open a folder",
         [](SystemDesktopCommands& c, QString t) { return c.open(std::move(t)); },
         QStringLiteral("/home/me/.local/share/harlune"),
         {QStringLiteral("/home/me/.local/share/harlune")}},
        {"open a link",
         [](SystemDesktopCommands& c, QString t) { return c.open(std::move(t)); },
         QStringLiteral("https://example.com/a?b=c&d=e"),
         {QStringLiteral("https://example.com/a?b=c&d=e")}},
        {"open shell text",
         [](SystemDesktopCommands& c, QString t) { return c.open(std::move(t)); },
         tricky,
         {tricky}},
        {"capture a region",
         [](SystemDesktopCommands& c, QString p) { return c.captureRegion(std::move(p)); },
         QStringLiteral("/tmp/harlune-shot-1.png"),
         {QStringLiteral("--select"), QStringLiteral("/tmp/harlune-shot-1.png")}},
        {"capture to shell text",
         [](SystemDesktopCommands& c, QString p) { return c.captureRegion(std::move(p)); },
         tricky,
         {QStringLiteral("--select"), tricky}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so arguments recorded by an earlier one cannot satisfy a
        // later one.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString out = dir.filePath(QStringLiteral("args.txt"));
        DesktopPrograms programs;
        programs.opener = recorder(dir, QStringLiteral("opener"), out);
        programs.capture = recorder(dir, QStringLiteral("capture"), out);
        SystemDesktopCommands commands(programs);
        // The script exits with 3, so this also holds the rule that an exit code is not reported
        // as a failure.
        EXPECT_NO_THROW(runTask(c.run(commands, c.argument)));
        EXPECT_EQ(linesOf(out), c.expected);
    }
}

TEST(SystemDesktopCommands, FailWhenTheProgramCannotStart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DesktopPrograms programs;
    programs.opener = dir.filePath(QStringLiteral("no-such-opener"));
    programs.capture = dir.filePath(QStringLiteral("no-such-capture"));
    SystemDesktopCommands commands(programs);
    // The directory exists but the program in it does not, so the error comes from starting it,
    // not from its exit code.
    EXPECT_THROW(runTask(commands.open(QStringLiteral("/tmp"))), platform::ProcessError);
    EXPECT_THROW(runTask(commands.captureRegion(dir.filePath(QStringLiteral("shot.png")))),
                 platform::ProcessError);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("shot.png"))));
}

} // namespace
