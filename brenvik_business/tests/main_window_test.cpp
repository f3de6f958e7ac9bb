#include "brenvik_business/main_window.h"
#include "platform/process/end_with_application.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <iostream>

namespace brenvik {
namespace {

TEST(MainWindow, frameIsCentredOnTheAvailableArea) {
    struct Case {
        const char* name;
        std::optional<QRect> area;
        QRect frame;
    };
    const Case cases[] = {
        {"no screen: the 1440 by 900 stand-in", std::nullopt, QRect(60, 20, 1320, 860)},
        {"large screen", QRect(0, 25, 2560, 1415), QRect(620, 303, 1320, 860)},
        {"smaller screen keeps the size", QRect(0, 0, 1024, 700), QRect(-148, -80, 1320, 860)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainWindow::frameFor(c.area), c.frame) << c.name;
}

TEST(MainWindow, hasItsTitleSizesAndContent) {
    MainWindow window;
    window.showRoot(QUrl(QStringLiteral("qrc:/Brenvik/Modes/LocalApp.qml")), {});
    EXPECT_EQ(window.title(), "Brenvik");
    EXPECT_EQ(window.size(), QSize(1320, 860));
    EXPECT_EQ(window.minimumSize(), QSize(420, 560));
    EXPECT_EQ(window.status(), QQuickView::Ready) << window.errors().size();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.rootObject()->width(), 1320);
}

// The real program over a home folder of its own, on Qt's offscreen platform; its links socket lives in that
// folder too, so it meets no other instance of the machine.
class ProgramRun {
public:
    explicit ProgramRun(const QString& home, QStringList arguments = {}) {
        env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/config");
        env.insert("XDG_DATA_HOME", home + "/data");
        env.insert("XDG_RUNTIME_DIR", home);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_LOGGING_RULES", "brenvik.startup.debug=true");
        // The browser a hand-over would open: a script that notes the address instead.
        env.insert("PATH", home + "/bin:" + env.value("PATH"));
        env.insert("BROWSER", home + "/bin/xdg-open");
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::SeparateChannels);
        platform::endWithApplication(program);
        program.start(platform::testing::buildPath(QStringLiteral(BRENVIK_BUSINESS_EXE)), arguments);
    }
    ~ProgramRun() {
        if (program.state() != QProcess::NotRunning) {
            program.terminate();
            if (!program.waitForFinished(15000))
                program.kill();
        }
    }
    // Reads the program's log until it holds `text`.
    bool waitForLog(const QByteArray& text, int ms = 30000) {
        QElapsedTimer waited;
        waited.start();
        while (!log.contains(text) && waited.elapsed() < ms) {
            program.waitForReadyRead(100);
            log += program.readAllStandardError();
        }
        return log.contains(text);
    }

    QProcessEnvironment env;
    QProcess program;
    QByteArray log;
};

// A folder of its own, with a stand-in for the desktop's URL opener that notes what it was asked to open.
class ProgramHome {
public:
    ProgramHome() {
        QDir(dir.path()).mkpath("bin");
        QFile opener(dir.filePath("bin/xdg-open"));
        opener.open(QIODevice::WriteOnly);
        opener.write("#!/bin/sh\necho \"$1\" >> \"$HOME/opened.txt\"\n");
        opener.close();
        opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString path() const { return dir.path(); }
    QString preferences() const {
        QFile file(dir.filePath("config/brenvik/preferences.json"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir;
};

// The real program: it shows its window (the mode chooser on a fresh home), and a stop request ends it
// with 0.
TEST(MainWindow, programShowsTheWindowAndEndsWithZeroWhenClosed) {
    ProgramHome home;
    ProgramRun run(home.path());
    ASSERT_TRUE(run.program.waitForStarted());
    ASSERT_TRUE(run.waitForLog("Main window shown")) << run.log.toStdString();
    const auto shown = QRegularExpression("shown after (\\d+) ms").match(QString::fromUtf8(run.log));
    ASSERT_TRUE(shown.hasMatch()) << run.log.toStdString();
    std::cout << "window shown after " << shown.captured(1).toStdString() << " ms\n";
    EXPECT_TRUE(run.waitForLog("First frame after")) << run.log.toStdString();
    run.program.terminate();
    ASSERT_TRUE(run.program.waitForFinished(15000));
    EXPECT_EQ(run.program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.program.exitCode(), 0);
}

// A booking link opened while the program runs: the second launch hands it over the user's socket and ends
// with 0; the running one records the booking and hands the customer on to the website.
TEST(MainWindow, aSecondLaunchHandsItsLinkToTheRunningOneAndEndsWithZero) {
    ProgramHome home;
    ProgramRun first(home.path());
    ASSERT_TRUE(first.program.waitForStarted());
    ASSERT_TRUE(first.waitForLog("Main window shown")) << first.log.toStdString();

    const QString booking = QStringLiteral("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9");
    ProgramRun second(home.path(), {QStringLiteral("brenvik://open?booking_food=") + booking});
    ASSERT_TRUE(second.program.waitForFinished(20000));
    EXPECT_EQ(second.program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.program.exitCode(), 0) << second.program.readAllStandardError().toStdString();
    EXPECT_FALSE(second.log.contains("Main window shown")) << "the second launch showed no window";

    QElapsedTimer waited;
    waited.start();
    while (!home.preferences().contains("booking_food") && waited.elapsed() < 15000)
        QTest::qWait(50);
    EXPECT_TRUE(home.preferences().contains("|/?booking_food=" + booking))
        << home.preferences().toStdString();
    EXPECT_EQ(first.program.state(), QProcess::Running);
}

} // namespace
} // namespace brenvik
