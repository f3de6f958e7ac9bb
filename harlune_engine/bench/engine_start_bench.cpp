#include "harlune_core/data/db.h"
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/knowledge/embedder.h"
#include "harlune_core/services/knowledge/knowledge_service.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/app_engine.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using harlune::AppEngine;
using harlune::Db;
using harlune::DbRow;

// A data folder whose database holds `rows` agents, phone lines and MCP servers and one local user, so
// that start-up goes through the host side to the sign-in gate.
void fill(Db& db, int rows) {
    // One transaction around all inserts: 10000 rows mean 30001 of them, and a commit for each
    // would make the preparation very slow.
    db.transaction([&] {
        db.insert(QStringLiteral("users"), {{QStringLiteral("name"), QStringLiteral("Ana")},
                                            {QStringLiteral("username"), QStringLiteral("ana")},
                                            {QStringLiteral("role"), QStringLiteral("owner")},
                                            {QStringLiteral("pw_hash"), QStringLiteral("x")},
                                            {QStringLiteral("created_at"), 1}});
        for (int i = 0; i < rows; ++i) {
            const QString n = QString::number(i);
            db.insert(QStringLiteral("agents"),
                      {{QStringLiteral("name"), QStringLiteral("Agent ") + n},
                       {QStringLiteral("role"), QStringLiteral("Reception")},
                       {QStringLiteral("greeting"), QStringLiteral("Hello")},
                       {QStringLiteral("instructions"), QStringLiteral("Be brief.")}});
            // Lines that do not answer here: the scan runs over all of them and starts no voice stack.
            const bool sip = i % 2 == 0;
            // Even rows are sip lines and odd rows twilio lines, so 100 rows give 50 of each, and
            // each kind is switched off by its own setting.
            db.insert(QStringLiteral("lines"),
                      {{QStringLiteral("provider"), sip ? QStringLiteral("sip") : QStringLiteral("twilio")},
                       {QStringLiteral("label"), QStringLiteral("Line ") + n},
                       {QStringLiteral("config"),
                        sip ? QStringLiteral(R"({"answerMode": "off", "server": "sip.example"})")
                            : QStringLiteral(R"({"inbound": false, "sid": "AC1"})")},
                       {QStringLiteral("status"), QStringLiteral("ok")}});
            db.insert(QStringLiteral("mcp_servers"),
                      {{QStringLiteral("name"), QStringLiteral("Server ") + n},
                       {QStringLiteral("kind"), QStringLiteral("http")},
                       {QStringLiteral("target"), QStringLiteral("http://127.0.0.1:9/mcp")},
                       {QStringLiteral("scope"), QStringLiteral("all")},
                       {QStringLiteral("enabled"), 0}});
        }
    });
}

// Called once per iteration inside the timed part, so finding the two free ports counts towards
// the start.
harlune::EngineOptions benchOptions() {
    harlune::EngineOptions o;
    // A port that was free when asked for, so connections to it are normally refused at once
    // instead of waiting for an answer.
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(platform::testing::freePort());
    o.ollamaPlaces.baseUrl = closed;
    o.ollamaPlaces.programPaths = {};
    o.detectHardware = []() -> QCoro::Task<harlune::Hardware> { co_return harlune::Hardware{}; };
    o.defaultLines = [] { return 2; };
    o.hostPort = platform::testing::freePort();
    o.openSecretBox = []() -> QCoro::Task<std::shared_ptr<harlune::McpSecretBox>> {
        co_return std::make_shared<harlune::McpSecretBox>(QByteArray(32, 'k'));
    };
    o.openExternal = [](QString) -> QCoro::Task<void> { co_return; };
    // `true` is the standard command that does nothing and succeeds, so a start cannot kill
    // processes on the machine running the benchmark.
    o.prepareBuiltin = [](harlune::BuiltinEngine& engine) { engine.setPkillProgram(QStringLiteral("true")); };
    o.prepareVoiceEngine = [](harlune::VoiceEngine& engine) {
        engine.setPkillProgram(QStringLiteral("true"));
    };
    // `closed` is captured by value because the callback runs after this function has returned.
    o.prepareKnowledge = [closed](harlune::KnowledgeService& knowledge) {
        harlune::EmbedderSettings settings;
        settings.ollamaUrl = closed;
        settings.privateUrl = closed;
        settings.upTimeout = std::chrono::milliseconds(100);
        knowledge.embedder().setSettings(settings);
    };
    return o;
}

// From the application's call to the gate it shows, on a database of the given size.
void StartToGate(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count. Each
    // call gets its own folder, so the rows never add up over calls.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(folder);
    Db::supportDir = [folder] { return folder; };
    // The opened database lives only until the end of this statement, so it is closed before the
    // first engine starts.
    fill(*Db::open(), int(state.range(0)));
    for (auto _ : state) {
        auto engine = std::make_unique<AppEngine>(benchOptions());
        platform::testing::runTask(engine->startEngine(), std::chrono::seconds(60));
        if (engine->gate() != harlune::Gate::signIn)
            state.SkipWithError("start-up did not reach the sign-in gate");
        // Teardown stays out of the measured time. Pending events are delivered here too, so that
        // leftovers of the old engine do not run during the next start.
        state.PauseTiming();
        engine.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(state.range(0));
}
// Wall time, because a start also waits on tasks and files, which CPU time would leave out.
BENCHMARK(StartToGate)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The application object comes first, as the engine's tasks need Qt's event loop, and it outlives
// every engine because those are gone when their benchmark returns.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
