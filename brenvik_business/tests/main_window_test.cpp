#include "brenvik_business/main_window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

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
    EXPECT_EQ(window.title(), "Brenvik");
    EXPECT_EQ(window.size(), QSize(1320, 860));
    EXPECT_EQ(window.minimumSize(), QSize(420, 560));
    EXPECT_EQ(window.status(), QQuickView::Ready) << window.errors().size();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.rootObject()->width(), 1320);
}

// The real program: it reports the database in its data folder, shows its window, and a stop request ends it
// with 0.
TEST(MainWindow, programShowsTheWindowAndEndsWithZeroWhenClosed) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_LOGGING_RULES", "brenvik.startup.debug=true");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(QStringLiteral(BRENVIK_BUSINESS_EXE), {});
    ASSERT_TRUE(program.waitForStarted());
    QByteArray log;
    QElapsedTimer waited;
    waited.start();
    while (!log.contains("Main window shown") && waited.elapsed() < 20000) {
        program.waitForReadyRead(200);
        log += program.readAllStandardError();
    }
    const QByteArray out = program.readAllStandardOutput();
    EXPECT_TRUE(out.contains("Engine database: " + home.filePath("data/Brenvik Business/").toUtf8()))
        << out.toStdString();
    EXPECT_TRUE(out.contains("Schema version: 18")) << out.toStdString();
    const auto shown = QRegularExpression("shown after (\\d+) ms").match(QString::fromUtf8(log));
    ASSERT_TRUE(shown.hasMatch()) << log.toStdString();
    std::cout << "window shown after " << shown.captured(1).toStdString() << " ms\n";
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(MainWindow, programReportsADatabaseItCannotOpenAndEndsWithOne) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // A file where the data folder should be makes the database impossible to open.
    ASSERT_TRUE(QDir(home.path()).mkpath("data"));
    QFile blocker(home.filePath("data/Brenvik Business"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(BRENVIK_BUSINESS_EXE), {});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_FALSE(program.readAllStandardError().trimmed().isEmpty());
}

} // namespace
} // namespace brenvik
