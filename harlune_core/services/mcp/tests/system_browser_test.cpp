/*
 * Runs systemBrowser against small shell scripts in a temporary folder, so that no real browser is
 * opened. A test names a program, lets the coroutine finish through runTask, and then checks the
 * error text or the file its script left behind. The scripts need /bin/sh, and the folder is
 * removed with the fixture, so nothing carries over from one test to the next.
 */
#include "harlune_core/services/mcp/mcp_auth_error.h"
#include "harlune_core/services/mcp/system_browser.h"
#include "platform/testing/child_processes.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using harlune::McpAuthError;
using harlune::systemBrowser;
using platform::testing::runTask;

namespace {

using namespace std::chrono_literals;

class SystemBrowserTest : public ::testing::Test {
protected:
    // A stand-in opener: a shell script with the given body.
    QString opener(const QString& name, const QByteArray& body) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        // Closing flushes the text and must come before the script is run: Linux refuses to
        // execute a file that is still open for writing.
        file.close();
        // A newly created file has no execute permission, and without it the script could not be
        // started by its path.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return path;
    }
    // The McpAuthError message opening ends with, empty when it succeeds.
    QString failureOf(const QString& program) {
        try {
            // The link holds "&", which a shell would take as the end of a command if the link
            // were passed through one unquoted. Exceptions other than McpAuthError are not caught
            // here and fail the test.
            runTask(systemBrowser(program, 3s)(QStringLiteral("http://127.0.0.1/authorize?a=1&b=2")), 10s);
        } catch (const McpAuthError& error) {
            return error.message();
        }
        return {};
    }

    QTemporaryDir dir;
};

TEST_F(SystemBrowserTest, TheLinkIsTheOpenersOneArgument) {
    const QString seen = dir.filePath("seen");
    // The script records the argument count and the first argument, so a link that was split or
    // came with extra options shows up as a different count or text.
    const QString program = opener("open", "printf '%s|%s' \"$#\" \"$1\" > '" + seen.toUtf8() + "'");
    EXPECT_EQ(failureOf(program), QString());
    QFile file(seen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "1|http://127.0.0.1/authorize?a=1&b=2");
}

TEST_F(SystemBrowserTest, AMissingOrFailingOpenerIsAClearSentence) {
    EXPECT_EQ(failureOf(dir.filePath("xdg-open")),
              "The browser could not be opened for sign-in: " + dir.filePath("xdg-open") +
                  " was not found (it comes with the xdg-utils package).");
    // The exit code 3 has to come back as the number in the message.
    const QString failing = opener("failing", "exit 3");
    EXPECT_EQ(failureOf(failing),
              "The browser could not be opened for sign-in: " + failing + " ended with code 3.");
}

TEST_F(SystemBrowserTest, AnOpenerThatWaitsForItsBrowserDoesNotHoldUpTheSignIn) {
    const QString done = dir.filePath("done");
    const QString program = opener("waiting", "sleep 1; touch '" + done.toUtf8() + "'");
    QElapsedTimer timer;
    timer.start();
    // The script needs at least one second but is given 200 ms, so the task has to return without
    // an error while the script is still running. An exception here would fail the test.
    runTask(systemBrowser(program, 200ms)(QStringLiteral("http://127.0.0.1/")), 3s);
    EXPECT_LT(timer.elapsed(), 3000);
    // Left running, not killed: it finishes its work.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(done); }, 10'000));
    // And once it has ended nothing is left waiting for it.
    EXPECT_TRUE(platform::testing::waitForChildProcesses());
}

} // namespace
