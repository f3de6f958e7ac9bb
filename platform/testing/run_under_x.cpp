/*
 * Runs one test of this same executable again in a child process, on an Xvfb display started just
 * for it. The display number read from the server goes into the child's environment together with
 * a marker variable, by which the child knows it is the inner run. The child's output and exit are
 * collected and the server is stopped before the result is judged.
 */
#include "platform/testing/run_under_x.h"

#include "platform/process/end_with_application.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace platform::testing {

namespace {

const QString kUnderX = QStringLiteral("PLATFORM_TEST_UNDER_X");

// Xvfb picks a free display and writes its number on the descriptor given; empty when it does not start.
QString startDisplay(QProcess& server) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return {};
    // Tied to this program before the start, so there is no moment when the server runs without
    // that tie.
    platform::endWithApplication(server);
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1600x1000x24")});
    if (!server.waitForStarted())
        return {};
    // Output can arrive in pieces, so only a full line is taken: "99" and a newline give "99",
    // later used as ":99". The 30 seconds apply to each wait, not to the whole loop.
    while (!server.canReadLine()) {
        if (!server.waitForReadyRead(30000))
            return {};
    }
    return QString::fromLatin1(server.readLine().trimmed());
}

} // namespace

bool runningUnderX() {
    return qEnvironmentVariableIsSet("PLATFORM_TEST_UNDER_X");
}

QProcessEnvironment webEngineEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    // Every address but the loopback ones goes to a proxy where nothing listens.
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                       QStringLiteral("--proxy-server=http://127.0.0.1:9"));
    // The environment starts as a copy of the system's, so a value set there would otherwise reach
    // the run.
    environment.remove(QStringLiteral("HARLUNE_NO_WEB_VIEW"));
    return environment;
}

void expectPassesUnderX(const QString& gtestFilter, QProcessEnvironment environment,
                        std::chrono::milliseconds timeout) {
    QProcess server;
    const QString display = startDisplay(server);
    ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start: " << server.readAllStandardError().toStdString();

    // Without the marker the inner run would take itself for the outer one and start yet another
    // run.
    environment.insert(kUnderX, QStringLiteral("1"));
    environment.insert(QStringLiteral("DISPLAY"), u':' + display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("XAUTHORITY"));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    platform::endWithApplication(run);
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + gtestFilter});
    ASSERT_TRUE(run.waitForStarted());
    const bool finished = run.waitForFinished(int(timeout.count()));
    // A run that is over time is killed, and the second wait lets it end so that its output so far
    // can be read.
    if (!finished)
        run.kill();
    run.waitForFinished();
    const QByteArray output = run.readAll();
    // A failed ASSERT returns at once, so the server is ended before the checks below.
    server.terminate();
    server.waitForFinished();
    ASSERT_TRUE(finished) << "the run under X took over " << timeout.count()
                          << " ms: " << output.toStdString();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    // A filter that matches nothing also exits with 0, but reports 0 tests passed; a skipped test
    // is not counted as passed either.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace platform::testing
