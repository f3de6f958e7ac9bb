/*
 * Exercises the tuning, starting and restarting of the Ollama server while launchctl, systemctl,
 * pkill and open are replaced by fixture programs. A temporary session folder connects the parts:
 * tests write held variables to its "env" file and read the recorded calls from its "calls" file.
 * The server side is a real child process that reports its pid and variables, so a test can prove
 * which process answers and with which settings. A server started by the code under test is
 * detached, so its pid has to be kept for TearDown().
 */
#include "harlune_core/services/ollama/ollama.h"
#include "harlune_core/services/ollama/tests/ollama_standin_fixture.h"
#include "platform/process/process_ids.h"
#include "platform/testing/checkout_paths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using harlune::Ollama;
using harlune::OllamaPlaces;
using harlune::SessionEnvironment;
using harlune::SessionPrograms;
using harlune::testing::isStandin;
using harlune::testing::ollamaFixture;
using harlune::testing::StandinServer;
using platform::testing::runTask;

namespace {

// Same order as serverEnv() lists the variables, since the tests compare the recorded calls in
// sequence.
const QStringList kGetenvs{"launchctl getenv OLLAMA_NUM_PARALLEL", "launchctl getenv OLLAMA_FLASH_ATTENTION",
                           "launchctl getenv OLLAMA_KV_CACHE_TYPE", "launchctl getenv LLAMA_ARG_CACHE_RAM"};
const QStringList kPkills{"pkill -x Ollama", "pkill -f Ollama.app/Contents/Resources/ollama serve"};

SessionPrograms standinPrograms() {
    SessionPrograms programs;
    programs.launchctl = ollamaFixture("launchctl");
    programs.systemctl = ollamaFixture("systemctl");
    programs.pkill = ollamaFixture("pkill");
    programs.open = ollamaFixture("open");
    return programs;
}

// Ollama's start and restart with stand-ins for launchctl, pkill and open that record their calls
// (tools/standins' Ollama as the server program).
class OllamaTuneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.isValid());
        // Set in this process's environment so that the programs started from here inherit the
        // folder.
        qputenv("HL_SESSION_DIR", session.path().toUtf8());
        places.baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
        // By default there is neither a program nor an application folder to start; tests that
        // need one put it in place themselves.
        places.programPaths = {session.filePath("no-ollama-here")};
        places.appFolder = session.filePath("Ollama.app");
        // A server started by the code under test inherits this address, so it listens on the port
        // that baseUrl points to.
        qputenv("OLLAMA_HOST", QStringLiteral("127.0.0.1:%1").arg(port).toUtf8());
    }
    void TearDown() override {
        // A server started detached outlives the test unless ended here.
        if (detachedPid)
            runTask(platform::endOurProcess(detachedPid, isStandin, std::chrono::seconds(2)));
    }

    // Built anew on each call from the current places, so a test has to change places before
    // calling this, not after.
    Ollama ollama() {
        return Ollama(client, SessionEnvironment(SessionEnvironment::Store::launchctl, standinPrograms()),
                      places, harlune::testing::quickTimeouts());
    }
    QStringList calls() const {
        QFile file(session.filePath("calls"));
        // No file means that nothing has been called yet, which tests read as an empty list.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // Replaces whatever was held before, one NAME=value per line; a variable not listed counts as
    // unset.
    void hold(const QList<QPair<QString, QString>>& variables) {
        QFile file(session.filePath("env"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const auto& [name, value] : variables)
            file.write((name + u'=' + value + u'\n').toUtf8());
    }
    Json serverInfo() {
        platform::http::ClientRequest request;
        request.url = QUrl(places.baseUrl + QStringLiteral("/standin/info"));
        return runTask(client.sendJson(request));
    }
    // The server's environment as the stand-in reports it.
    QList<QPair<QString, QString>> serverVariables(const Json& info) {
        QList<QPair<QString, QString>> variables;
        for (const auto& [name, value] : info["env"].items())
            variables.append({QString::fromStdString(name), platform::stringOf(value)});
        return variables;
    }

    QTemporaryDir session;
    quint16 port = harlune::testing::freePort();
    OllamaPlaces places;
    platform::http::HttpClient client;
    // Zero means there is no detached server to end. Tests set it as soon as they know the pid,
    // before their expectations.
    qint64 detachedPid = 0;
    std::chrono::milliseconds poll{250};
};

} // namespace

TEST(OllamaServerEnv, FollowsTheNumberOfLines) {
    using Env = QList<QPair<QString, QString>>;
    struct Case {
        int lines;
        Env env;
    };
    // Only two values move with the lines. The parallel count is one more than the lines and the
    // cache is 512 for each line: 4 lines give 5 and 2048.
    const Case cases[] = {
        {1,
         {{"OLLAMA_NUM_PARALLEL", "2"},
          {"OLLAMA_FLASH_ATTENTION", "1"},
          {"OLLAMA_KV_CACHE_TYPE", "q8_0"},
          {"LLAMA_ARG_CACHE_RAM", "512"}}},
        {2,
         {{"OLLAMA_NUM_PARALLEL", "3"},
          {"OLLAMA_FLASH_ATTENTION", "1"},
          {"OLLAMA_KV_CACHE_TYPE", "q8_0"},
          {"LLAMA_ARG_CACHE_RAM", "1024"}}},
        {4,
         {{"OLLAMA_NUM_PARALLEL", "5"},
          {"OLLAMA_FLASH_ATTENTION", "1"},
          {"OLLAMA_KV_CACHE_TYPE", "q8_0"},
          {"LLAMA_ARG_CACHE_RAM", "2048"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ollama::serverEnv(c.lines), c.env) << c.lines;
}

TEST_F(OllamaTuneTest, ValuesAlreadyHeldCostFourReadsAndNothingElse) {
    // Holds exactly what tune(2) wants, so it returns false, and the four reads are the only calls
    // recorded.
    hold(Ollama::serverEnv(2));
    EXPECT_FALSE(runTask(ollama().tune(2)));
    EXPECT_EQ(calls(), kGetenvs);
}

TEST_F(OllamaTuneTest, ChangedValuesWithoutAServerAreSetAndNothingStarts) {
    // For two lines the parallel count 3 and "q8_0" already fit, flash attention differs and the
    // cache size is unset. That makes four reads and two writes, each write directly after its own
    // read.
    hold({{"OLLAMA_NUM_PARALLEL", "3"}, {"OLLAMA_FLASH_ATTENTION", "0"}, {"OLLAMA_KV_CACHE_TYPE", "q8_0"}});
    // The program exists this time, so the missing server afterwards shows that tune() does not
    // start one where none was running.
    places.programPaths = {platform::testing::buildPath(QStringLiteral(OLLAMA_STANDIN_PATH))};
    EXPECT_TRUE(runTask(ollama().tune(2)));
    const QStringList expected{kGetenvs[0], kGetenvs[1], "launchctl setenv OLLAMA_FLASH_ATTENTION 1",
                               kGetenvs[2], kGetenvs[3], "launchctl setenv LLAMA_ARG_CACHE_RAM 1024"};
    EXPECT_EQ(calls(), expected);
    EXPECT_EQ(runTask(ollama().version()), std::nullopt);
    // The next tune finds every value in place.
    EXPECT_FALSE(runTask(ollama().tune(2)));
}

TEST_F(OllamaTuneTest, ARunningServerIsRestartedWithTheNewValues) {
    auto old = std::make_unique<StandinServer>();
    // Points the client at the server that is already running, in place of the port chosen by the
    // fixture.
    places.baseUrl = old->url();
    // The replacement has to come up on the old server's port, or the client would not find it
    // again.
    qputenv("OLLAMA_HOST", QStringLiteral("127.0.0.1:%1").arg(old->port).toUtf8());
    ASSERT_TRUE(old->ready);
    const qint64 oldPid = old->child.pid();
    QFile pidFile(session.filePath("server.pid"));
    ASSERT_TRUE(pidFile.open(QIODevice::WriteOnly));
    pidFile.write(QByteArray::number(oldPid));
    // Closed before the tune so that the pid is on disk by the time pkill runs.
    pidFile.close();
    // The first path does not exist, so the search has to go on to the second.
    places.programPaths = {session.filePath("missing"),
                           platform::testing::buildPath(QStringLiteral(OLLAMA_STANDIN_PATH))};

    Ollama restarting = ollama();
    // Set along with the argument of tune(), so that the restarted server is given the values for
    // three lines as well.
    restarting.lines = 3;
    EXPECT_TRUE(runTask(restarting.tune(3), std::chrono::seconds(20)));

    const QStringList seen = calls();
    // Both pkill calls come last, after all launchctl calls, and no "open" follows because the
    // program itself is started.
    EXPECT_EQ(seen.mid(seen.size() - 2), kPkills);
    const Json info = serverInfo();
    // Stored before the checks below, so that the new server is ended even if one of them fails.
    detachedPid = info["pid"].get<qint64>();
    EXPECT_NE(detachedPid, oldPid);
    EXPECT_EQ(serverVariables(info), Ollama::serverEnv(3));
    // The old server ended by SIGTERM, so it was asked to stop and did not exit by itself.
    EXPECT_EQ(runTask(old->child.waitForExit()).signal, SIGTERM);
}

TEST_F(OllamaTuneTest, AServerThatDoesNotStopCostsTwentyChecksAndStillCounts) {
    StandinServer server;
    ASSERT_TRUE(server.ready);
    places.baseUrl = server.url();
    poll = std::chrono::milliseconds(20);
    const auto started = std::chrono::steady_clock::now();
    // True although the old server never stops: the result tells that values changed, not that a
    // restart worked.
    EXPECT_TRUE(runTask(ollama().tune(2), std::chrono::seconds(20)));
    // Twenty pauses of 20 ms between checks.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(400));
    const QStringList seen = calls();
    EXPECT_EQ(seen.mid(seen.size() - 2), kPkills);
    EXPECT_TRUE(server.child.running());
}

TEST_F(OllamaTuneTest, TheApplicationIsOpenedEvenWithoutAProgram) {
    // The folder only has to exist; nothing is put into it.
    ASSERT_TRUE(QDir().mkpath(places.appFolder));
    poll = std::chrono::milliseconds(20);
    EXPECT_FALSE(runTask(ollama().ensureRunning(), std::chrono::seconds(20)));
    EXPECT_EQ(calls(), QStringList{"open -g -a Ollama"});
}

TEST_F(OllamaTuneTest, NothingToStartGivesFalseAtOnce) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(runTask(ollama().ensureRunning()));
    // With nothing to start there is nothing to wait for, so the answer has to come without the
    // usual checks.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(OllamaTuneTest, TheProgramIsStartedDetachedWithTheServerVariables) {
    places.programPaths = {session.filePath("missing"),
                           platform::testing::buildPath(QStringLiteral(OLLAMA_STANDIN_PATH))};
    Ollama starting = ollama();
    // Four lines have to show up in the started server as a parallel count of 5 and a cache of
    // 2048.
    starting.lines = 4;
    EXPECT_TRUE(runTask(starting.ensureRunning(), std::chrono::seconds(20)));
    const Json info = serverInfo();
    detachedPid = info["pid"].get<qint64>();
    EXPECT_EQ(serverVariables(info), Ollama::serverEnv(4));
    // A different session id proves the detachment: the server does not belong to the session of
    // the test process.
    EXPECT_NE(::getsid(pid_t(detachedPid)), ::getsid(0));
    // With the server up, a second call answers true again.
    EXPECT_TRUE(runTask(starting.ensureRunning()));
}

TEST_F(OllamaTuneTest, ALaunchctlThatCannotRunFailsTheTune) {
    SessionPrograms programs = standinPrograms();
    // The path does not exist, so the very first read cannot be run, and the ProcessError reaches
    // the caller instead of counting as an unset variable.
    programs.launchctl = session.filePath("no-launchctl");
    Ollama broken(client, SessionEnvironment(SessionEnvironment::Store::launchctl, programs), places,
                  harlune::testing::quickTimeouts());
    EXPECT_THROW(runTask(broken.tune(2)), platform::ProcessError);
}
