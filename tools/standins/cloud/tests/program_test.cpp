#include "platform/process/child_process.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "tools/standins/cloud/tests/standin_calls.h"
#include <QTcpServer>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::runTask;
using namespace std::chrono_literals;

// The program itself, run and stopped by the test.
class StandinRun {
public:
    // Returns once the listening line has arrived, the child has ended or 15 seconds have passed.
    // In the last two cases no exception marks the missing line: the port stays 0, which is why
    // tests assert on port() before they use url().
    explicit StandinRun(const QStringList& arguments) {
        // Set before the start so that no early output is missed. The handler captures this, so
        // the object must keep its address while the child can still write.
        _child.setOutputHandler(
            [this](platform::OutputChannel, const QByteArray& piece) { _output += piece; });
        platform::ProcessCommand command;
        command.program = platform::testing::buildPath(QStringLiteral(CLOUD_STANDIN_PATH));
        command.arguments = arguments;
        runTask(_child.start(command));
        static const QRegularExpression listening(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)\\n"),
                                                  QRegularExpression::MultilineOption);
        (void)QTest::qWaitFor(
            [&] { return listening.match(QString::fromUtf8(_output)).hasMatch() || !_child.running(); },
            15000);
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(_output));
        if (match.hasMatch())
            _port = quint16(match.captured(1).toUInt());
    }
    // Covers a test that leaves early through a failed assertion. After terminate() the child is
    // no longer running and nothing is left to do.
    ~StandinRun() {
        if (_child.running())
            (void)runTask(_child.stop(1s), 10s);
    }

    quint16 port() const { return _port; }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_port)); }
    const QByteArray& output() const { return _output; }
    // Gives the exit to the test, which the destructor would discard. The outer limit is longer
    // than the one handed to stop(), so stop() can use up its own time first.
    platform::ProcessExit terminate() { return runTask(_child.stop(5s), 10s); }

private:
    platform::ChildProcess _child;
    QByteArray _output;
    // 0 means that no listening line was seen.
    quint16 _port = 0;
};

TEST(CloudStandinProgram, KeepsItsStateAcrossARestartAndEndsCleanlyOnSigterm) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Neither level of this path exists yet, so the program has to create both.
    const QString data = folder.filePath(QStringLiteral("nested/state"));
    // Port 0 asks the system for a free port, so parallel runs do not collide; StandinRun reads
    // the chosen one from the output.
    const QStringList arguments{QStringLiteral("--port"),   QStringLiteral("0"),
                                QStringLiteral("--data"),   data,
                                QStringLiteral("--seed"),   cloud_standin::testing::fixturePath("cloud.json"),
                                QStringLiteral("--control")};
    QString access;
    {
        // The block ends the first process before the second opens the same data folder. Only the
        // access token is carried out of it.
        StandinRun first(arguments);
        ASSERT_NE(first.port(), 0) << first.output().constData();
        StandinCalls calls(first.url());
        const Answer link =
            calls.post(QStringLiteral("/_standin/login-link"), Json{{"account", "acct_owner"}});
        const Answer signedIn =
            calls.post(QStringLiteral("/api/auth/login-link/confirm"),
                       Json{{"token", link.json.value("token", std::string())}, {"confirm", true}});
        ASSERT_EQ(signedIn.status, 200) << signedIn.body.constData();
        access = signedIn.text("accessToken");
        const platform::ProcessExit exit = first.terminate();
        EXPECT_TRUE(exit.succeeded()) << "code " << exit.code << ", signal " << exit.signal;
    }
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("/cloud.sqlite3")));

    StandinRun second(arguments);
    ASSERT_NE(second.port(), 0) << second.output().constData();
    // The seed is not loaded over a state that has data, and what the first run issued still holds.
    EXPECT_TRUE(second.output().contains("--seed is not loaded")) << second.output().constData();
    StandinCalls calls(second.url());
    const Answer me = calls.me(access);
    EXPECT_EQ(me.status, 200) << me.body.constData();
    // The seed was skipped this time, so both tenants come from the stored state.
    EXPECT_EQ(me.json["tenants"].size(), 2u);
}

// The region answer the client's start-up reads before it decides on monitoring and push.
TEST(CloudStandinProgram, TheRegionAnswerListsTheServicesItWasStartedWith) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Without the option the list is empty; "sentry,stripe" is split at the comma into two entries
    // in the same order.
    const struct {
        QStringList extra;
        Json services;
    } cases[] = {
        {{}, Json::array()},
        {{QStringLiteral("--region-services"), QStringLiteral("sentry,stripe")}, Json{"sentry", "stripe"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.extra.join(QLatin1Char(' ')).toStdString());
        // Each pass destroys its process before the next one starts on the same folder.
        StandinRun run(QStringList{QStringLiteral("--data"), folder.path()} + row.extra);
        ASSERT_NE(run.port(), 0) << run.output().constData();
        StandinCalls calls(run.url());
        const Answer region = calls.call("GET", QStringLiteral("/api/region"));
        ASSERT_EQ(region.status, 200) << region.body.constData();
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(region.json, (Json{{"code", "ir"}, {"services", row.services}}));
    }
}

TEST(CloudStandinProgram, RefusesArgumentsItCannotUse) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Valid JSON whose only account lacks an email, so it passes the parser and fails on its
    // content.
    QFile broken(folder.filePath(QStringLiteral("broken.json")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(R"({"accounts": [{"id": "x"}]})");
    broken.close();
    QFile notJson(folder.filePath(QStringLiteral("not.json")));
    ASSERT_TRUE(notJson.open(QIODevice::WriteOnly));
    notJson.write("accounts:");
    notJson.close();
    // Stays listening until the test ends, which keeps its port occupied for the "port taken"
    // case.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    const QString data = folder.filePath(QStringLiteral("data"));

    // Code 2 goes with arguments that are missing, out of range or name no readable JSON; code 1
    // goes with a port that is taken or a seed whose content is unusable. 65536 is one above the
    // highest port.
    const struct {
        const char* name;
        QStringList arguments;
        int code;
        const char* says;
    } cases[] = {
        {"no data folder", {QStringLiteral("--port"), QStringLiteral("0")}, 2, "usage:"},
        {"port out of range",
         {QStringLiteral("--data"), data, QStringLiteral("--port"), QStringLiteral("65536")},
         2,
         "usage:"},
        {"port taken",
         {QStringLiteral("--data"), data, QStringLiteral("--port"), QString::number(taken.serverPort())},
         1,
         "brenvik-cloud-standin:"},
        {"missing seed",
         {QStringLiteral("--data"), data, QStringLiteral("--seed"), folder.filePath("none.json")},
         2,
         "--seed must name a readable JSON file"},
        {"seed not JSON",
         {QStringLiteral("--data"), data, QStringLiteral("--seed"), notJson.fileName()},
         2,
         "--seed must name a readable JSON file"},
        {"unusable seed",
         {QStringLiteral("--data"), data, QStringLiteral("--seed"), broken.fileName()},
         1,
         "accounts[0] needs \"email\""},
    };
    for (const auto& c : cases) {
        platform::ProcessCommand command;
        command.program = platform::testing::buildPath(QStringLiteral(CLOUD_STANDIN_PATH));
        command.arguments = c.arguments;
        // The time limits keep a case that starts serving by mistake from blocking the test for
        // good.
        const platform::CapturedRun run = runTask(platform::runAndCapture(command, 20s), 30s);
        EXPECT_EQ(run.exit.code, c.code) << c.name << ": " << run.standardError.constData();
        EXPECT_TRUE(run.standardError.contains(c.says)) << c.name << ": " << run.standardError.constData();
        EXPECT_FALSE(run.standardOutput.contains("listening on")) << c.name;
    }
}

} // namespace
