#include "harlune_core/testing/ollama_standin_process.h"
#include "platform/async/timeout_error.h"
#include "platform/process/process_ids.h"
#include "platform/testing/checkout_paths.h"

#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace harlune::testing {
namespace {

using platform::testing::runTask;

// A process counts as gone once no command line can be read for it.
bool gone(qint64 pid) {
    return platform::processCommandLine(pid).isEmpty();
}

class EmbedderServerTest : public EmbedderTest {
protected:
    // Shortens every request so that a hanging embedding times out at once, or gives back the usual length.
    void quickEmbeddings(bool quick = true) {
        EmbedderSettings settings = embedder->settings();
        // Only batchBase goes back to its default; perTwoTexts stays at zero in both modes.
        settings.batchBase = quick ? std::chrono::milliseconds(300) : EmbedderSettings().batchBase;
        settings.perTwoTexts = std::chrono::milliseconds(0);
        embedder->setSettings(settings);
    }
    // One embedding that times out, then the clock past the down window.
    void timeOutOnce() {
        EXPECT_THROW(embed({QStringLiteral("fish")}), platform::TimeoutError);
        clock.advance(std::chrono::seconds(61));
    }
};

TEST_F(EmbedderServerTest, StartsOllamaServeWithTheFourVariables) {
    startPrivate();
    const Json info = privateServer->get("/standin/info");
    // The process that answers must be the very one the embedder reports as its own.
    EXPECT_EQ(info["pid"], embedder->serverPid());
    EXPECT_EQ(info["env"]["OLLAMA_NUM_PARALLEL"], "1");
    EXPECT_EQ(platform::processCommandLine(embedder->serverPid()),
              (QStringList{platform::testing::buildPath(QStringLiteral(OLLAMA_STANDIN_PATH)),
                           QStringLiteral("serve")}));
}

TEST_F(EmbedderServerTest, WithoutProgramOrServerEmbeddingsGoToTheStandardAddress) {
    runTask(embedder->startEmbedder(std::nullopt));
    EXPECT_TRUE(embedder->embedBase().isNull());
    EXPECT_EQ(embedder->serverPid(), 0);
    EXPECT_EQ(embedder->embedUrl(), standard->control->url());
}

// Work still waiting on a server's answer ends with the embedder instead of staying suspended: the
// start-up check of the private address, and an embedding sent to the standard address.
TEST_F(EmbedderServerTest, WorkStillWaitingForAnAnswerEndsWithTheEmbedder) {
    struct Case {
        const char* name;
        bool embedding;
    };
    const Case cases[] = {{"a start", false}, {"an embedding", true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The previous pass destroyed the embedder, so the second case needs one of its own.
        if (!embedder)
            embedder = std::make_unique<Embedder>(*db, clock);
        QTcpServer silent; // takes the request and never answers
        ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
        const QString address = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
        EmbedderSettings settings = embedder->settings();
        (test.embedding ? settings.ollamaUrl : settings.privateUrl) = address;
        // Five minutes is far beyond the ten-second waits below, so a task that ends within them
        // was ended by the embedder's destruction and not by a time-out.
        settings.upTimeout = std::chrono::minutes(5);
        settings.batchBase = std::chrono::minutes(5);
        embedder->setSettings(settings);
        std::optional<QCoro::Task<>> starting;
        std::optional<QCoro::Task<QList<QList<float>>>> embedding;
        if (test.embedding)
            embedding.emplace(embedder->embed({QStringLiteral("fish")}));
        else
            // With a program to start once the address stays silent: nothing may be started meanwhile.
            starting.emplace(
                embedder->startEmbedder(platform::testing::buildPath(QStringLiteral(OLLAMA_STANDIN_PATH))));
        // The embedder may only be destroyed once its request has reached the server; otherwise no
        // work would be waiting on an answer.
        ASSERT_TRUE(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, 10'000));
        embedder.reset();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return test.embedding ? embedding->isReady() : starting->isReady(); }, 10'000));
    }
}

TEST_F(EmbedderServerTest, ServerAlreadyAnsweringIsAdoptedAndLeftAlone) {
    StandinProcess earlier(privatePort);
    ASSERT_TRUE(earlier.ready);
    runTask(embedder->startEmbedder(platform::testing::buildPath(QStringLiteral(OLLAMA_STANDIN_PATH))));
    // Process id 0 together with a base address marks a server that is used but not owned.
    EXPECT_EQ(embedder->serverPid(), 0);
    EXPECT_EQ(embedder->embedBase(), embedder->settings().privateUrl);
    // Cleared after the start, so the empty list at the end speaks only for the check and the
    // stop.
    earlier.control->script(Json{{"clear", true}});
    runTask(embedder->checkEmbedder());
    embedder->stopEmbedder();
    EXPECT_TRUE(earlier.child.running());
    EXPECT_TRUE(earlier.control->seen().isEmpty());
}

TEST_F(EmbedderServerTest, TimeOutWhileVersionAnswersRestartsOnTheThird) {
    startPrivate();
    quickEmbeddings();
    // Only the embedding path hangs, so the server still answers the version request.
    privateServer->script(Json{{"fault", "hang@/api/embed"}});
    const qint64 first = embedder->serverPid();
    // The first two time-outs raise the count to 1 and 2 and keep the process; the third replaces
    // it and sets the count back to 0.
    for (int checks = 1; checks <= 2; ++checks) {
        timeOutOnce();
        ASSERT_TRUE(QTest::qWaitFor([&] { return embedder->timeoutChecks() == checks; }, 5000));
        EXPECT_EQ(embedder->serverPid(), first);
    }
    timeOutOnce();
    // Both conditions are needed: the process id also differs while it is 0 between the two
    // servers, and the base address shows that the new one is in use.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return embedder->serverPid() != first && !embedder->embedBase().isNull(); }, 10'000));
    EXPECT_EQ(embedder->timeoutChecks(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone(first); }, 5000));
    // The new server answers embeddings (its stand-in starts without faults).
    StandinControl(embedder->settings().privateUrl).script(Json{{"models", embedModels()}});
    // With the short limit still set, a slow first answer could fail the test for the wrong
    // reason.
    quickEmbeddings(false);
    EXPECT_EQ(embed({QStringLiteral("fish")}).size(), 1);
}

TEST_F(EmbedderServerTest, TimeOutWhileVersionIsSilentRestartsAtOnce) {
    startPrivate();
    quickEmbeddings();
    // No path is given, so the version request hangs too, and a single time-out is enough for a
    // restart.
    privateServer->script(Json{{"fault", "hang"}});
    const qint64 first = embedder->serverPid();
    timeOutOnce();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return embedder->serverPid() != first && !embedder->embedBase().isNull(); }, 10'000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone(first); }, 5000));
}

TEST_F(EmbedderServerTest, StopEndsTheServerAndItsRunnerButNoOtherLlamaServer) {
    startPrivate();
    // The embedding makes the server start its runner, whose id is read next.
    embed({QStringLiteral("fish")});
    const qint64 runner = privateServer->get("/standin/info")["runner"].get<qint64>();
    ASSERT_GT(runner, 1);
    // An unrelated llama.cpp server of this user.
    platform::ChildProcess unrelated;
    platform::ProcessCommand command;
    command.program = platform::testing::buildPath(QStringLiteral(OLLAMA_STANDIN_PATH));
    // The argument makes this process look like a runner by its command line, but it does not
    // descend from the private server, so the stop must spare it.
    command.arguments = QStringList{QStringLiteral("runner"), QStringLiteral("llama-server")};
    command.environment.insert(QStringLiteral("OLLAMA_STANDIN_RUNNER_STAYS"), QStringLiteral("1"));
    runTask(unrelated.start(command));

    // Kept before the stop, which sets the embedder's own copy to 0.
    const qint64 server = embedder->serverPid();
    embedder->stopEmbedder();
    EXPECT_EQ(embedder->serverPid(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone(server) && gone(runner); }, 5000));
    EXPECT_TRUE(unrelated.running());
    runTask(unrelated.stop(std::chrono::seconds(2)));
}

TEST_F(EmbedderServerTest, StartEndsRunnersOrphanedByAnEarlierPrivateServerOnly) {
    // An earlier run's private server whose runner stays when the server dies.
    auto earlier = std::make_unique<StandinProcess>(privatePort);
    ASSERT_TRUE(earlier->ready);
    earlier->control->script(Json{{"models", embedModels()}, {"orphanRunner", true}});
    EmbedderSettings settings = embedder->settings();
    const QString standardUrl = settings.ollamaUrl;
    // Pointing the standard address at the earlier server sends it the embedding that makes it
    // start a runner.
    settings.ollamaUrl = earlier->control->url();
    embedder->setSettings(settings);
    embed({QStringLiteral("fish")});
    const qint64 orphan = earlier->control->get("/standin/info")["runner"].get<qint64>();
    ASSERT_GT(orphan, 1);
    // A runner of the standard Ollama, orphaned too: not ours to end.
    standard->control->script(Json{{"models", embedModels()}, {"orphanRunner", true}});
    settings.ollamaUrl = standardUrl;
    embedder->setSettings(settings);
    embed({QStringLiteral("fish")});
    const qint64 foreign = standard->control->get("/standin/info")["runner"].get<qint64>();
    ASSERT_GT(foreign, 1);
    // SIGKILL cannot be caught, so neither server gets a chance to end its runner.
    earlier->child.sendSignal(SIGKILL);
    standard->child.sendSignal(SIGKILL);
    earlier.reset();
    standard.reset();
    // Were the orphan already dead, the wait below would succeed without proving anything.
    ASSERT_FALSE(gone(orphan));

    // No program is given, so no new server appears and only the clean-up is observed.
    runTask(embedder->startEmbedder(std::nullopt));
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone(orphan); }, 5000));
    // Looked at after the orphan has ended, when the clean-up has demonstrably done its work.
    EXPECT_FALSE(gone(foreign));
    // The test ends this runner itself, so that it does not outlive the run.
    platform::signalOurProcess(foreign, SIGTERM, [](const QStringList&) { return true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone(foreign); }, 5000));
}

} // namespace
} // namespace harlune::testing
