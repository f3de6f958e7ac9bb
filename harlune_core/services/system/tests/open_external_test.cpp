/*
 * Runs openExternalWith against real programs: shell scripts that record their argument, and a
 * path where no program exists.
 */
#include "harlune_core/services/system/open_external.h"

#include "platform/desktop/system_desktop_commands.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

using harlune::openExternalWith;
using platform::DesktopPrograms;
using platform::SystemDesktopCommands;
using platform::testing::runTask;

namespace {

// An opener that writes its one argument to `out` after a pause and then ends with `code`.
QString opener(const QTemporaryDir& dir, const QString& out, int code) {
    const QString path = dir.filePath(QStringLiteral("opener-%1").arg(code));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    // The pause comes before the write, so a call that returned without waiting would find no file
    // yet.
    script.write(QStringLiteral("#!/bin/sh\nsleep 0.2\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                     .arg(out)
                     .arg(code)
                     .toUtf8());
    // Closed before it is run, because Linux refuses to execute a file that is still open for
    // writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString contents(const QString& path) {
    QFile file(path);
    // The marker keeps a file that was never written apart from one written empty.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<nothing>");
}

TEST(OpenExternal, WaitsForTheOpenerWhateverItsExitCode) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const int code : {0, 4}) {
        const QString out = dir.filePath(QStringLiteral("seen-%1").arg(code));
        SystemDesktopCommands commands(DesktopPrograms{opener(dir, out, code), QStringLiteral("scrot")});
        // A shell would act on the & and the $(x); the link arriving unchanged shows that it
        // travelled as one plain argument.
        const QString link = QStringLiteral("https://ollama.com/download?a=1&b=$(x)");
        runTask(openExternalWith(commands, link), std::chrono::seconds(10));
        EXPECT_EQ(contents(out), link) << "exit code " << code;
    }
}

TEST(OpenExternal, AnOpenerThatCannotStartCompletesQuietly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SystemDesktopCommands commands(
        DesktopPrograms{dir.filePath(QStringLiteral("no-such-opener")), QStringLiteral("scrot")});
    // The failed start must end inside the task, as an exception that left it would fail the test
    // here.
    EXPECT_NO_THROW(
        runTask(openExternalWith(commands, QStringLiteral("/no/such/file")), std::chrono::seconds(10)));
}

} // namespace
