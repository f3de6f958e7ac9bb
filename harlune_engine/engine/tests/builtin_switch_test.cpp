#include "harlune_engine/engine/tests/ai_fixture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"

#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace harlune::testing {
namespace {

// The built-in engine running the llama-server stand-in, started the way the engine starts it: the
// stored model's file, one call at a time.
class BuiltinSwitchTest : public AiSourcesTest {
protected:
    void SetUp() override {
        builtin.setPort(platform::testing::freePort());
        builtin.setStopGrace(std::chrono::milliseconds(300));
        builtin.setSleep([](std::chrono::milliseconds) -> QCoro::Task<void> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        });
        platform::ToolSearch nowhere;
        nowhere.which = dir.filePath(QStringLiteral("no/which"));
        builtin.setToolSearch(nowhere);
        builtin.setPkillProgram(dir.filePath(QStringLiteral("no/pkill")));
        QDir().mkpath(dir.filePath(QStringLiteral("bin")));
        ASSERT_TRUE(QFile::link(platform::testing::buildPath(QStringLiteral(LLAMA_SERVER_STANDIN_PATH)),
                                dir.filePath(QStringLiteral("bin/llama-server"))));
        QDir().mkpath(builtin.modelsDir());
        QFile model(QDir(builtin.modelsDir()).filePath(QStringLiteral("tiny.gguf")));
        ASSERT_TRUE(model.open(QIODevice::WriteOnly));
        model.write("GGUF tiny model");
        model.close();
        qputenv("LLAMA_STANDIN_LOAD_MS", "50");
        qunsetenv("LLAMA_STANDIN_FAULT");
        startHook = [this]() -> QCoro::Task<void> {
            const std::optional<QString> path = builtin.modelPath(ai.builtinModel());
            if (path)
                co_await builtin.start(*path, std::nullopt, 1, 1.0);
        };
        setSetting("llm.builtin", QStringLiteral("tiny.gguf"));
        ai.load(*db);
    }
    void TearDown() override {
        runTask(builtin.stop());
        EXPECT_TRUE(waitUntil([this] { return !builtin.startPending(); }));
    }

    // Runs the event loop until `done`, waking on the built-in engine's change notices.
    bool waitUntil(const std::function<bool()>& done) {
        QSignalSpy changes(&builtin, &platform::Notifier::changed);
        QDeadlineTimer deadline(std::chrono::seconds(20));
        while (!done() && !deadline.hasExpired())
            changes.wait(int(std::max<qint64>(deadline.remainingTime(), 1)));
        return done();
    }
    bool running() const { return builtin.run() == EngineRun::running && !builtin.stopping(); }
};

TEST_F(BuiltinSwitchTest, CloudLeavesTheBuiltinEngineRunningAndTheOwnersServerStopsIt) {
    // The switch starts the engine without waiting for it.
    runTask(ai.setLlmSource(QStringLiteral("builtin")));
    EXPECT_TRUE(waitUntil([this] { return running(); }));
    EXPECT_TRUE(ai.aiReady());
    EXPECT_EQ(ai.modelLabel(), "tiny.gguf");

    runTask(ai.connectCloudLlm(cloudConfig()));
    EXPECT_TRUE(running());

    // Back on the built-in engine, which is asked to start again and keeps running as it was.
    runTask(ai.setLlmSource(QStringLiteral("builtin")));
    EXPECT_TRUE(waitUntil([this] { return running() && !builtin.startPending(); }));
    runTask(ai.connectOpenAiServer(serverAt(QStringLiteral("http://127.0.0.1:1/v1"))));
    EXPECT_TRUE(waitUntil([this] { return builtin.run() != EngineRun::running; }));
    EXPECT_EQ(builtinStarts, 2);
}

} // namespace
} // namespace harlune::testing
