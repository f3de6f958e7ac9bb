// The test bench's own cost of one scripted ten-turn call: the voice set-up, ten caller turns from a script,
// ten streamed replies read and parsed (markers, hang-up, timings), the live view and its file rewritten
// after every line, the engine's voice-turn log searched for the turn's stage timings, and the call's end.
// The engine's local API is played by a loopback stub that answers at once (and appends each turn's
// voice-turn line, as the engine does), so the figure is the bench's share of a call's time; a real call adds
// the engine's own turns on top. The engine and the apps manager behind the runner are real, over a
// temporary data folder. live_file:0 runs the same call without the live file, so what rewriting that file
// costs shows as the difference.

#include "harlune_apps/scenarios/bench_engine.h"
#include "harlune_apps/scenarios/scenario_runner.h"
#include "harlune_apps/scenarios/tool_listeners.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/knowledge/embedder.h"
#include "harlune_core/services/knowledge/knowledge_service.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/voice_turn_log.h"
#include "harlune_engine/testing/quiet_engine_options.h"
#include "platform/http/http_client.h"
#include "platform/testing/free_port.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace {

using namespace harlune;
using platform::testing::HttpPeer;

constexpr int benchTurns = 10;

// Sends the runner's requests for the engine's local API to the stub.
class StubAccess : public QNetworkAccessManager {
public:
    StubAccess(quint16 from, quint16 to)
        : _from(from)
        , _to(to) {}

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override {
        QNetworkRequest moved(request);
        QUrl url = request.url();
        if (url.port() == _from) {
            url.setPort(_to);
            moved.setUrl(url);
        }
        return QNetworkAccessManager::createRequest(op, moved, data);
    }

private:
    quint16 _from = 0;
    quint16 _to = 0;
};

Json replyPiece(const std::string& text) {
    return Json{{"id", "chatcmpl-bench"},
                {"object", "chat.completion.chunk"},
                {"choices", Json::array({Json{{"index", 0}, {"delta", Json{{"content", text}}}}})}};
}

// A reply as the engine streams it: a filler, then the answer a few words at a time, with a question so the
// call goes on.
std::vector<Json> benchReply() {
    std::vector<Json> pieces = {replyPiece("Sure, let me sort that out. ")};
    for (const char* words : {"We have ", "a table ", "for two ", "on Friday ", "at seven, ",
                              "by the window. ", "Shall I ", "book it ", "for you?"})
        pieces.push_back(replyPiece(words));
    return pieces;
}

struct CallBench {
    CallBench() {
        if (!folder.isValid())
            throw std::runtime_error("no temporary folder");
        const QString data = folder.filePath(QStringLiteral("data"));
        Db::supportDir = [data] { return data; };
        BenchEngineOptions options;
        options.dataDir = data;
        options.engine = harlune::testing::quietEngineOptions();
        bench = std::make_unique<BenchEngine>(std::move(options));
        platform::testing::runTask(bench->open(), std::chrono::seconds(60));

        turnLog = QDir(data).filePath(VoiceTurnLog::fileName);
        QFile log(turnLog);
        if (!log.open(QIODevice::WriteOnly))
            throw std::runtime_error("no voice-turn log");
        // Other calls' turns before this one's, as a busy log has them.
        for (int line = 0; line < 500; ++line)
            log.write(QByteArray::fromStdString(
                Json{{"room", "pstn-in-1-_+447700900" + std::to_string(line % 1000) + "_other"},
                     {"stages", Json{{"context", 12}, {"model", 480}, {"tools", 0}}}}
                    .dump() +
                "\n"));
        log.close();

        const std::vector<Json> reply = benchReply();
        stub.otherwise(
            [this, reply](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
                const QString path = request.path();
                if (path == u"/api/voice-config")
                    co_return platform::http::Response::json(
                        Json{{"greeting", "Harbour Bistro, how can I help?"}});
                if (path == u"/v1/chat/completions") {
                    const Json body = Json::parse(request.body().toStdString(), nullptr, false);
                    const std::string room =
                        body.is_object() ? body.value("model", std::string()).substr(10) : "";
                    QFile appended(turnLog);
                    if (appended.open(QIODevice::Append))
                        appended.write(QByteArray::fromStdString(
                            Json{{"room", room}, {"stages", Json{{"context", 10}, {"model", 400}}}}.dump() +
                            "\n"));
                    const HttpPeer::Script events = HttpPeer::events(reply);
                    platform::http::Response response = co_await events(std::move(request));
                    co_return response;
                }
                co_return platform::http::Response::json(Json{{"ok", true}});
            });

        runner = std::make_unique<ScenarioRunner>(bench->engine(), bench->apps(), listeners, std::nullopt);
        access = std::make_unique<StubAccess>(bench->hostPort(), stub.port());
        runner->client = std::make_unique<platform::http::HttpClient>(access.get());
        liveFile = folder.filePath(QStringLiteral("live.json"));
    }

    ~CallBench() {
        runner.reset();
        platform::testing::runTask(bench->close(), std::chrono::seconds(60));
    }

    QTemporaryDir folder;
    QString turnLog;
    QString liveFile;
    std::unique_ptr<BenchEngine> bench;
    ToolListeners listeners;
    HttpPeer stub;
    std::unique_ptr<StubAccess> access;
    std::unique_ptr<ScenarioRunner> runner;
};

// Made once: google-benchmark runs the function several times while it settles the iteration count.
std::unique_ptr<CallBench>& sharedBench() {
    static std::unique_ptr<CallBench> made;
    return made;
}

void ScriptedTenTurnCall(benchmark::State& state) {
    if (!sharedBench())
        sharedBench() = std::make_unique<CallBench>();
    CallBench& call = *sharedBench();
    // A run keeps its live file; without it, what rewriting that file costs shows as the difference.
    call.runner->liveFile = state.range(0) ? std::optional<QString>(call.liveFile) : std::nullopt;
    Json script = Json::array();
    for (int turn = 0; turn < benchTurns; ++turn)
        script.push_back("Could you tell me about the tables on Friday evening, turn " +
                         std::to_string(turn) + "?");
    const Json step{
        {"script", script}, {"max_turns", benchTurns}, {"facts", Json::array()}, {"goal", "Book."}};
    const Json scenario{{"id", "bench-1"}, {"app", "restaurant"}, {"intent", "book_table"}, {"n", 1}};
    int round = 0;
    for (auto _ : state) {
        const CallResult result =
            platform::testing::runTask(call.runner->call(step, QStringLiteral("+447700900555"),
                                                         QStringLiteral("bench-%1").arg(round++), scenario),
                                       std::chrono::seconds(60));
        if (result.turns.size() != 2 * benchTurns + 1) {
            state.SkipWithError("the call did not take ten turns");
            break;
        }
        benchmark::DoNotOptimize(result.times);
    }
    state.counters["turns"] = benchTurns;
}

} // namespace

BENCHMARK(ScriptedTenTurnCall)
    ->ArgName("live_file")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    sharedBench().reset();
    benchmark::Shutdown();
    return 0;
}
