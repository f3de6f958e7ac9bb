#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/builtin_llm/tests/server_fixture.h"
#include "harlune_core/services/llm/open_ai_compat.h"
#include "platform/testing/http_peer.h"

#include <QElapsedTimer>

#include <csignal>
#include <memory>
#include <vector>

using namespace std::chrono_literals;
using harlune::testing::ServerTest;
using harlune::testing::writeBytes;
using platform::testing::runTask;

namespace harlune {
namespace {

bool alive(qint64 pid) {
    // Signal 0 delivers nothing and only asks whether the process exists. The lower bound matters
    // because kill treats 0 and negative numbers as process groups: pid 0, which the engine
    // reports when it has no server, would otherwise seem alive. A child that has ended but was
    // not yet reaped still counts as alive.
    return pid > 1 && ::kill(pid_t(pid), 0) == 0;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class BuiltinServer : public ServerTest {};

TEST_F(BuiltinServer, RunsTheModelAndAnswersThroughTheCompatibleClient) {
    start(2);
    ASSERT_EQ(engine.run(), EngineRun::running) << engine.error().value_or("").toStdString();
    EXPECT_EQ(engine.error(), std::nullopt);
    EXPECT_EQ(engine.lines(), 2);
    // Skips the nine characters of the time stamp, as in "09:05:07 ".
    EXPECT_EQ(engine.logLines().last().mid(9), "Running tiny.gguf for 2 calls at once (16k each).");
    EXPECT_EQ(readFile(engine.pidFile()), QByteArray::number(engine.pid()));
    EXPECT_TRUE(logFile().contains("main: arguments: -m " + model.toUtf8()))
        << "the server's own output is logged";
    EXPECT_TRUE(runTask(engine.healthy()));

    platform::http::HttpClient client;
    OpenAiCompat compat(client);
    const OpenAiServer server = engine.server(false);
    // The model name is the file name without its ending, the same as the --alias given to the
    // server.
    EXPECT_EQ(server.model, "tiny");
    EXPECT_EQ(server.baseUrl, QString("http://127.0.0.1:%1/v1").arg(engine.port()));
    EXPECT_EQ(runTask(compat.listModels(server)), QStringList({"tiny"}));
    QString streamed;
    auto onText = [&streamed](const QString& piece) { streamed += piece; };
    const ChatMessage question("user", "Hello?");
    const QString reply = runTask(compat.stream(server, {question}, {}, onText));
    EXPECT_EQ(reply, "Hello from the built-in engine.");
    // The pieces passed to the callback must add up to exactly the reply returned at the end.
    EXPECT_EQ(streamed, reply);
}

TEST_F(BuiltinServer, ArgumentsFollowTheComputersMemory) {
    // 2.497 GB with 4 billion parameters (80 KB a token) and 2 calls: three slots.
    writeBytes(model, "GGUF", 2'497'281'120);
    Hardware twelve;
    // Works back from the memory wanted for the model: 13.5 / 0.6 = 22.5 GB in all, and 22.5 x 0.6
    // - 1.5 = 12 GB usable.
    twelve.memoryGb = (12 + 1.5) / 0.6;
    start(2, twelve, 4.0);
    ASSERT_EQ(engine.run(), EngineRun::running) << engine.error().value_or("").toStdString();
    // -c holds the context of all slots together: 16384 for each of 3 slots is 49152.
    EXPECT_TRUE(engine.logLines()[0].endsWith(
        QString("$ llama-server -m %1 --host 127.0.0.1 --port %2 --jinja -c 49152 "
                "-np 3 --cache-type-k q8_0 --cache-type-v q8_0 -fa on "
                "--cache-ram 1024 -ngl 999 --no-webui --alias tiny")
            .arg(model)
            .arg(engine.port())))
        << engine.logLines()[0].toStdString();

    Hardware five;
    five.memoryGb = (5 + 1.5) / 0.6;
    // The same model and calls with less memory need another command line, so this start replaces
    // the running server.
    start(2, five, 4.0);
    EXPECT_EQ(engine.contextSize(), 4096);
    // 4096 tokens x 3 slots = 12288, and exactly one launch used it.
    EXPECT_TRUE(engine.logLines().filter("-c 12288 -np 3").size() == 1);
    EXPECT_EQ(engine.run(), EngineRun::running) << "the stand-in accepted the command line";
}

TEST_F(BuiltinServer, SameSettingsKeepTheServerAndOtherCallsRestartIt) {
    start(1);
    const qint64 first = engine.pid();
    start(1);
    EXPECT_EQ(engine.pid(), first);
    EXPECT_EQ(launches(), 1);
    start(3);
    EXPECT_NE(engine.pid(), first);
    // The old process has to be gone by the time the start returns, as both servers use the same
    // port.
    EXPECT_FALSE(alive(first));
    EXPECT_EQ(engine.run(), EngineRun::running);
    EXPECT_EQ(launches(), 2);
}

TEST_F(BuiltinServer, StartsCalledTogetherRunOneAfterTheOther) {
    // A QCoro task runs at once up to its first wait, so both starts are already under way before
    // the event loop turns.
    QCoro::Task<void> a = engine.start(model, std::nullopt, 1, 1.0);
    QCoro::Task<void> b = engine.start(model, std::nullopt, 1, 1.0);
    EXPECT_TRUE(engine.startPending());
    runTask(std::move(a), 30s);
    runTask(std::move(b), 30s);
    EXPECT_FALSE(engine.startPending());
    EXPECT_EQ(launches(), 1) << "the second start found the first one's server unchanged";

    QCoro::Task<void> c = engine.start(model, std::nullopt, 2, 1.0);
    QCoro::Task<void> d = engine.start(model, std::nullopt, 3, 1.0);
    runTask(std::move(c), 30s);
    runTask(std::move(d), 30s);
    // One launch from before plus one each for 2 and 3 calls: differing starts are neither merged
    // nor skipped, and the last one called decides the final setting.
    EXPECT_EQ(launches(), 3);
    EXPECT_EQ(engine.lines(), 3);
    EXPECT_EQ(engine.run(), EngineRun::running);
}

TEST_F(BuiltinServer, ListenersHearWhenAStartOrARestartEnds) {
    // Shared, as the listener and the sleep outlive this body: the fixture stops the engine afterwards.
    const auto pending = std::make_shared<std::vector<bool>>();
    // Records the pending state at each notification, so the first entry shows how the start began
    // and the last what listeners were left with.
    engine.addListener([this, pending] { pending->push_back(engine.startPending()); });
    start();
    ASSERT_EQ(engine.run(), EngineRun::running);
    ASSERT_FALSE(pending->empty());
    EXPECT_TRUE(pending->front());
    EXPECT_FALSE(pending->back()) << "the start's end is heard";

    // The wait before each restart counts as a pending start.
    const auto pendingWhileWaiting = std::make_shared<std::vector<bool>>();
    engine.setSleep([this, pendingWhileWaiting](std::chrono::milliseconds wait) {
        // Picks out the waits before a restart by their length; the health checks wait 500 ms.
        if (wait == 2s)
            pendingWhileWaiting->push_back(engine.startPending());
        return fakeSleep(wait);
    });
    runTask(engine.stop());
    setFault("exit-at-start");
    start();
    // Four exits are the first launch and its three restarts, which leaves three waits in between.
    ASSERT_TRUE(waitUntil([this] { return engine.exits().size() == 4 && !engine.startPending(); }));
    EXPECT_EQ(*pendingWhileWaiting, std::vector<bool>(3, true));
    EXPECT_FALSE(pending->back());
}

TEST_F(BuiltinServer, ServerThatNeverLoadsFailsAfterThreeMinutesAndKeepsRunning) {
    setFault("hang");
    // 360 health checks at the usual 20 ms would take over seven real seconds; at 1 ms they take
    // well under one.
    realGap = 1ms;
    const auto began = clock.steadyNow();
    start();
    EXPECT_EQ(engine.run(), EngineRun::failed);
    EXPECT_EQ(engine.error(), "The engine did not start in time.");
    // The manual clock moves only by the waits asked for, so the difference is exact: 360 x 500 ms
    // = 180 s.
    EXPECT_EQ(clock.steadyNow() - began, 360 * 500ms);
    // Giving up on the wait does not end the process, so a failed engine can still have a live
    // server that a stop must end.
    EXPECT_TRUE(alive(engine.pid()));
}

TEST_F(BuiltinServer, StopDuringTheHealthWaitEndsTheStartQuietly) {
    setFault("hang");
    QCoro::Task<void> starting = engine.start(model, std::nullopt, 1, 1.0);
    // Waits for the process id as well as the state, so the stop meets a launched server and not a
    // start that is still preparing.
    ASSERT_TRUE(waitUntil([this] { return engine.run() == EngineRun::starting && engine.pid() != 0; }));
    const qint64 pid = engine.pid();
    runTask(engine.stop());
    runTask(std::move(starting));
    EXPECT_EQ(engine.run(), EngineRun::stopped);
    EXPECT_EQ(engine.error(), std::nullopt);
    EXPECT_FALSE(alive(pid));
    EXPECT_FALSE(QFile::exists(engine.pidFile()));
    EXPECT_TRUE(engine.exits().empty()) << "a stopped server is no exit";
    EXPECT_EQ(launches(), 1);
}

TEST_F(BuiltinServer, StopWhileTheStartEndsAStrayWaitsForTheStartWhichLaunchesNothing) {
    // A pkill that ends only once the test lets it.
    const QString pkill = dir.filePath("bin/pkill");
    // Overwriting the fixture's script keeps its execute permission. The loop holds the start at
    // the point where it ends stray servers, until the file `go` appears beside the script.
    writeBytes(pkill, "#!/bin/sh\nwhile [ ! -e \"$(dirname \"$0\")/go\" ]; do sleep 0.02; done\n");
    QCoro::Task<void> starting = engine.start(model, std::nullopt, 1, 1.0);
    ASSERT_TRUE(engine.startPending());
    // Called while the start is suspended in pkill, before there is a server to end.
    QCoro::Task<void> stopping = engine.stop();
    EXPECT_FALSE(stopping.isReady()) << "the stop returned while the start was still under way";
    writeBytes(dir.filePath("bin/go"), "go");
    runTask(std::move(stopping), 10s);
    // The stop may finish only after the start has, or a server could still be launched once the
    // engine counts as stopped.
    EXPECT_TRUE(starting.isReady());
    runTask(std::move(starting));
    EXPECT_FALSE(engine.startPending());
    EXPECT_EQ(engine.run(), EngineRun::stopped);
    EXPECT_EQ(engine.pid(), 0);
    EXPECT_EQ(launches(), 0) << "a stopped start launched the server";
}

TEST_F(BuiltinServer, ServerThatKeepsEndingIsRestartedThreeTimesThenLeftFailed) {
    const std::vector<std::pair<const char*, QString>> cases = {
        {"exit-at-start", "The engine stopped (exit 1). See builtin-llm.log."},
        {"crash-later", "The engine stopped (exit -6). See builtin-llm.log."},
    };
    for (const auto& [fault, message] : cases) {
        runTask(engine.stop());
        setFault(fault);
        // Launch lines of earlier cases stay in the log, so only the difference belongs to this
        // case.
        const int before = launches();
        // Moves the exits of the case before out of the ten-minute window, so they do not use up
        // this case's restarts.
        clock.advance(11min);
        start();
        // The first launch plus three restarts makes four. Waiting for the fourth exit too means
        // the last server has ended before the state is checked.
        ASSERT_TRUE(waitUntil([&] { return launches() - before == 4 && engine.exits().size() == 4; }))
            << fault;
        EXPECT_EQ(engine.run(), EngineRun::failed) << fault;
        EXPECT_EQ(engine.error(), message) << fault;
        EXPECT_EQ(launches() - before, 4) << fault;
        // The restarts came 2 s after each exit.
        EXPECT_GE(engine.exits().back() - engine.exits().front(), 3 * 2000) << fault;
    }
    // Exits older than ten minutes no longer count: the next exit is restarted again.
    setFault("exit-at-start");
    clock.advance(11min);
    const int before = launches();
    start();
    ASSERT_TRUE(waitUntil([&] { return launches() - before == 4 && engine.exits().size() == 4; }));
}

TEST_F(BuiltinServer, ServerIgnoringSigtermIsKilled) {
    setFault("ignore-sigterm");
    start();
    ASSERT_EQ(engine.run(), EngineRun::running);
    const qint64 pid = engine.pid();
    // Measures real time. A wait through the fixture's fake sleep would last about 20 ms, so 250
    // ms or more shows that the grace runs on a real timer.
    QElapsedTimer took;
    took.start();
    runTask(engine.stop());
    // The grace of 300 ms passed before SIGKILL (timers may fire a little early).
    EXPECT_GE(took.elapsed(), 250);
    EXPECT_FALSE(alive(pid));
    EXPECT_EQ(engine.run(), EngineRun::stopped);
    // An end that was asked for is not recorded as an exit, even when it took SIGKILL, so it costs
    // no restart.
    EXPECT_TRUE(engine.exits().empty());
}

TEST_F(BuiltinServer, PortTakenShowsAsAnEndedServer) {
    // Someone else answers on the port, never healthy.
    platform::testing::HttpPeer other;
    // Replaces the free port chosen by the fixture with one that is already in use, so each launch
    // fails to bind and ends.
    engine.setPort(other.port());
    start();
    ASSERT_TRUE(waitUntil([this] { return engine.exits().size() == 4; }));
    EXPECT_EQ(engine.error(), "The engine stopped (exit 1). See builtin-llm.log.");
    EXPECT_TRUE(logFile().contains("couldn't bind HTTP server socket"));
}

TEST_F(BuiltinServer, OutputIsLoggedByteForByteHoweverMuchComes) {
    setFault("invalid-utf8,endless-output");
    start();
    ASSERT_EQ(engine.run(), EngineRun::running);
    // Stops first, so the server writes nothing more while the log is read.
    runTask(engine.stop());
    const QByteArray log = logFile();
    // These bytes are not valid UTF-8, so a log that passed through QString would hold replacement
    // characters instead. The space after \x28 also ends the escape, which would otherwise take in
    // the `e` of "end".
    EXPECT_TRUE(log.contains("main: odd bytes \xff\xfe\xc3\x28 end\n"));
    EXPECT_GT(log.size(), 1024 * 1024);
    EXPECT_EQ(engine.run(), EngineRun::stopped);
}

TEST_F(BuiltinServer, LargeLogIsKeptOnceAsOld) {
    writeBytes(engine.logFile() + ".old", "older");
    // One byte over the limit of 5,000,000, so the next start moves the log aside.
    writeBytes(engine.logFile(), QByteArray(5'000'001, 'a'));
    start();
    // The size shows that the earlier .old file, five bytes long, was replaced and not added to.
    EXPECT_EQ(QFileInfo(engine.logFile() + ".old").size(), 5'000'001);
    EXPECT_LT(QFileInfo(engine.logFile()).size(), 100'000);
    runTask(engine.stop());
    // The server is stopped before this, as a running one would still be writing to the file being
    // replaced.
    writeBytes(engine.logFile(), QByteArray(5'000'000, 'b'));
    start();
    EXPECT_GT(QFileInfo(engine.logFile()).size(), 5'000'000) << "exactly 5,000,000 bytes is not rotated";
}

TEST_F(BuiltinServer, ProgramThatCannotRunLeavesTheEngineFailed) {
    // The private copy is there but cannot run.
    QFile::remove(dir.filePath("bin/llama-server"));
    writeBytes(dir.filePath("bin/llama-server"), "#!/bin/sh\n");
    start();
    EXPECT_EQ(engine.run(), EngineRun::failed);
    ASSERT_TRUE(engine.error());
    EXPECT_TRUE(engine.error()->contains("could not be started")) << engine.error()->toStdString();
    EXPECT_FALSE(engine.startPending());
    EXPECT_EQ(engine.pid(), 0);

    // A failed start must not stick: once the program can run again, the next start clears the
    // error.
    installServer();
    start();
    EXPECT_EQ(engine.run(), EngineRun::running);
    EXPECT_EQ(engine.error(), std::nullopt);
}

TEST_F(BuiltinServer, MissingProgramStaysMissingThroughAStop) {
    QFile::remove(dir.filePath("bin/llama-server"));
    start();
    // A program that is not found is a state of its own, apart from `failed`, which is for one
    // that is there but does not run.
    EXPECT_EQ(engine.run(), EngineRun::missing);
    EXPECT_EQ(engine.error(), "llama.cpp is not installed");
    runTask(engine.stop());
    // Stopping must not turn `missing` into `stopped`, which would hide that there is nothing to
    // start.
    EXPECT_EQ(engine.run(), EngineRun::missing);
}

TEST_F(BuiltinServer, SettingBeforeAnyStart) {
    const OpenAiServer server = engine.server(true);
    // With no model started there is no file name to use, so a fixed name stands in.
    EXPECT_EQ(server.model, "harlune");
    EXPECT_EQ(server.maxCtx, 16384);
    EXPECT_EQ(server.kind, ServerKind::llamaCpp);
    EXPECT_TRUE(server.disableThinking);
    EXPECT_TRUE(server.apiKey.isEmpty());
    EXPECT_TRUE(server.usage.isEmpty());
    // Without a server the health check answers false and does not fail.
    EXPECT_FALSE(runTask(engine.healthy()));
}

TEST(BuiltinServerSizing, ContextPerSlotShrinksWithFreeMemory) {
    // Memory and model size are in GB and parameters in billions; `expected` is the context of one
    // slot.
    struct Case {
        int slotCount;
        double usable, model, params;
        int expected;
    };
    // Free memory is what is usable less the model and 1 GB: 12 - 2.497 - 1 = 8.503. The pair
    // around 2.949 brackets a limit: 12288 x 80 x 3 / 10^6 = 2.94912, so 2.9492 still gets 12288
    // and 2.9490 drops to 8192.
    const std::vector<Case> cases = {
        // free 8.503 GB; 16384 x 80 x 3 / 10^6 = 3.93 GB
        {3, 12, 2.497, 4, 16384},
        // free 1.503 GB: not even 8192 x 80 x 3 / 10^6 = 1.97 GB
        {3, 5, 2.497, 4, 4096},
        // 12288 x 80 x 3 / 10^6 = 2.949 GB free is enough for 12288, not for 16384 (3.932 GB)
        {3, 2.9492 + 1 + 1, 1, 4, 12288},
        {3, 2.9490 + 1 + 1, 1, 4, 8192},
        {2, 3, 0.5, 0.5, 16384},
        {1, 2.4, 1, 8, 4096},
        {1, 3.2, 1, 8, 8192},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuiltinEngine::contextFor(c.slotCount, c.usable, c.model, c.params), c.expected)
            << c.slotCount << " " << c.usable;
}

} // namespace
} // namespace harlune
