#include "harlune_core/services/ollama/session_environment.h"
#include "harlune_core/services/ollama/tests/ollama_standin_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using harlune::SessionEnvironment;
using harlune::SessionPrograms;
using harlune::testing::ollamaFixture;
using platform::testing::runTask;

namespace {

class SessionEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running without a directory.
        ASSERT_TRUE(dir.isValid());
        qputenv("HL_SESSION_DIR", dir.path().toUtf8());
        programs.launchctl = ollamaFixture("launchctl");
        programs.systemctl = ollamaFixture("systemctl");
    }
    QStringList calls() const {
        QFile file(dir.filePath("calls"));
        // No file means that no program was started, so the list is empty, which is what the
        // application case expects.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    SessionPrograms programs;
};

} // namespace

TEST_F(SessionEnvironmentTest, EachStoreKeepsWhatWasSet) {
    struct Case {
        SessionEnvironment::Store store;
        QStringList calls;
    };
    // The application case has to stay last: the check after the loop reads the value it leaves in
    // this process.
    const Case cases[] = {
        {SessionEnvironment::Store::launchctl,
         {"launchctl getenv HL_TEST_VALUE", "launchctl setenv HL_TEST_VALUE q8_0",
          "launchctl getenv HL_TEST_VALUE"}},
        {SessionEnvironment::Store::systemdUser,
         {"systemctl --user show-environment", "systemctl --user set-environment HL_TEST_VALUE=q8_0",
          "systemctl --user show-environment"}},
        {SessionEnvironment::Store::application, {}},
    };
    for (const Case& c : cases) {
        // The cases share one directory and one process, so the log, the stored values and the
        // variable are cleared; otherwise the first getenv could find the previous case's "q8_0".
        QFile::remove(dir.filePath("calls"));
        QFile::remove(dir.filePath("env"));
        qunsetenv("HL_TEST_VALUE");
        const SessionEnvironment session(c.store, programs);
        EXPECT_EQ(runTask(session.getenv("HL_TEST_VALUE")), "");
        runTask(session.setenv("HL_TEST_VALUE", "q8_0"));
        EXPECT_EQ(runTask(session.getenv("HL_TEST_VALUE")), "q8_0");
        EXPECT_EQ(calls(), c.calls);
    }
    // The application's own store is its environment, which the programs it starts inherit.
    EXPECT_EQ(qgetenv("HL_TEST_VALUE"), "q8_0");
}

TEST_F(SessionEnvironmentTest, LinuxUsesTheUserManagerOnlyWhenItAnswers) {
    EXPECT_EQ(runTask(SessionEnvironment::detect(programs)).store(), SessionEnvironment::Store::systemdUser);
    QFile bus(dir.filePath("no-bus"));
    ASSERT_TRUE(bus.open(QIODevice::WriteOnly));
    bus.close();
    EXPECT_EQ(runTask(SessionEnvironment::detect(programs)).store(), SessionEnvironment::Store::application);
    // Nothing exists at this path, so this covers a program that cannot be started at all.
    programs.systemctl = dir.filePath("no-systemctl");
    EXPECT_EQ(runTask(SessionEnvironment::detect(programs)).store(), SessionEnvironment::Store::application);
}
