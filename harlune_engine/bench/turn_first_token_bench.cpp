// The first streamed token of a caller's turn, against the same token streamed straight from the model:
//   - DirectStream: HttpClient posts to a loopback OpenAI-compatible stub and reads its event stream up to
//     the first event that holds text;
//   - RunTurnFirstToken: TurnRunner::runTurn for a caller (40 MCP tools of two customer apps, the app named
//     in the question, a 10,000-passage knowledge base with 768-value vectors whose question vector is
//     already cached, tool ranking on), up to the first text its onText gets.
// Each reports the median (p50_ms) and 99th percentile (p99_ms) of single runs; the difference between the
// two is what the engine adds before the model's first token.
//
//     build/harlune_engine/harlune_turn_first_token_bench

#include "harlune_core/data/db.h"
#include "harlune_core/services/knowledge/embedder.h"
#include "harlune_core/services/knowledge/knowledge_service.h"
#include "harlune_core/services/knowledge/vector_blob.h"
#include "harlune_core/services/llm/provider_loop.h"
#include "harlune_core/services/llm/tool_loop.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/turn_runner.h"
#include "platform/async/clock.h"
#include "platform/http/client_stream.h"
#include "platform/http/http_client.h"
#include "platform/http/http_server.h"
#include "platform/http/response_stream.h"
#include "platform/http/router.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace harlune;
using Clock = std::chrono::steady_clock;

// fill() puts 100 passages in a file, so this count makes 100 kn_files rows; a change here alters
// both the search load and the time the set-up takes.
constexpr int kChunks = 10'000;
// Both benchmarks take this many samples. Of 300 sorted samples the 99th percentile is the one at
// index 297, the third slowest, so a much smaller count would let one slow run decide it.
constexpr int kTurns = 300;
// The stub's answers and the stored passages share this length, so a question vector can be
// compared with a passage vector.
constexpr int kDim = 768;
constexpr int kToolsPerApp = 20;
// It names "Pizza Place", one of the two servers that fill() adds, and holds words from the
// passage word list, such as "bread" and "gluten".
const QString kQuestion = QStringLiteral("Is there gluten free bread at Pizza Place this evening, please?");
const QString kNumber = QStringLiteral("+447700900123");

// Builds one chunk in the shape of an OpenAI chat stream. A null `finish` becomes a JSON null,
// which marks a reply still going on; "stop" goes with an empty delta at the end.
QByteArray event(const Json& delta, const char* finish) {
    Json choice = Json::object();
    choice["index"] = 0;
    choice["delta"] = delta;
    choice["finish_reason"] = finish ? Json(finish) : Json();
    return QByteArray::fromStdString(Json{{"choices", Json::array({choice})}}.dump());
}

// The model: every chat request is answered at once with one token, then the end of the reply.
class StubModel {
public:
    StubModel() {
        platform::http::Router router;
        // The handler never looks at the request, so the short direct request and the runner's
        // full prompt get the same reply, and the stub adds the same work to both measurements.
        router.post(QStringLiteral("/v1/chat/completions"),
                    [](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
                        std::shared_ptr<platform::http::ResponseStream> stream = request.startEventStream();
                        // Both benchmarks stop their time at this text. The two events after it
                        // let the reader finish the stream in the normal way.
                        stream->sendEvent(event(Json{{"content", "Yes"}}, nullptr));
                        stream->sendEvent(event(Json::object(), "stop"));
                        stream->sendEvent("[DONE]");
                        stream->finish();
                        // The reply has already gone out through the stream, so the returned
                        // Response stays empty.
                        co_return platform::http::Response();
                    });
        // The embedding model: one fixed vector per text.
        router.post(QStringLiteral("/api/embed"),
                    [](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
                        // A body that is not JSON counts as an empty object, and a missing "input"
                        // as an empty array; the reply then holds no vectors.
                        const Json body = platform::parseJson(request.body()).value_or(Json::object());
                        Json vector = Json::array();
                        // Positions 0, 7, 14 and so on get 1.0, 110 of the 768. The text plays no
                        // part, so tool texts and questions embedded here come out alike.
                        for (int i = 0; i < kDim; ++i)
                            vector.push_back(i % 7 == 0 ? 1.0 : 0.1);
                        Json vectors = Json::array();
                        // The caller matches vectors to texts by count: three texts in "input" get
                        // three vectors.
                        for (std::size_t i = 0; i < body.value("input", Json::array()).size(); ++i)
                            vectors.push_back(vector);
                        co_return platform::http::Response::json(Json{{"embeddings", vectors}});
                    });
        // The router is moved into the server, so both routes have to be added before this.
        _server = std::make_unique<platform::http::HttpServer>(std::move(router));
        // Port 0 lets the system pick a free port; url() can therefore name the real one only
        // after this call.
        _server->listen(QHostAddress::LocalHost, 0);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(_server->port()); }

private:
    std::unique_ptr<platform::http::HttpServer> _server;
};

// The server starts at the first call and is then shared by both benchmarks. That first call comes
// from a benchmark body, when main() has already made the QCoreApplication.
StubModel& stub() {
    static StubModel model;
    return model;
}

// The engine's services over a data folder filled once: the knowledge base, two customer apps' MCP servers
// and the AI source pointed at the stub.
struct Engine {
    // Member order matters here. The folder comes before the database that lives in it, and the
    // database before the services that refer to it; destruction runs the other way, so the
    // database goes before its folder.
    QTemporaryDir dir;
    std::unique_ptr<Db> db = Db::openFile(dir.filePath(QStringLiteral("harlune.db")));
    // Nothing moves this clock, so the services see one fixed time in all turns. The measurements
    // use the steady `Clock` instead.
    platform::ManualClock clock{1'781'611'200'000};
    platform::http::HttpClient client;
    // fill() encodes the server secrets with this same box that `mcp` receives, so both sides work
    // with one key.
    std::shared_ptr<McpSecretBox> secrets = std::make_shared<McpSecretBox>(QByteArray(32, 'k'));
    McpManager mcp{*db, [](QString) -> QCoro::Task<void> { co_return; }, secrets, clock};
    KnowledgeService knowledge{*db, clock};
    ToolLoop loop{client, standardProviderLoops(), clock};
    // deps() runs while the members are still being built. It only stores a lambda that looks up
    // `db` when called, and `db` is declared earlier.
    AiSources ai{deps()};
    CallMemory memory;
    // It is handed the services above, so it has to stay declared after them.
    TurnRunner runner{TurnServices{*db, mcp, knowledge, ai, loop, memory, clock}};

    AiSourceDeps deps() {
        AiSourceDeps d;
        d.db = [this] { return db.get(); };
        return d;
    }

    Engine() {
        OpenAiServer server;
        server.baseUrl = stub().url();
        server.model = QStringLiteral("stub");
        db->setSetting(QStringLiteral("llm.source"), AiSources::kOpenAi);
        db->setSetting(QStringLiteral("llm.openai"), platform::dumpJsonQ(server.toJson()));
        // Both settings must be in the database by now, as this is where the source is loaded from
        // it.
        ai.load(*db);
        // Starting from the current settings leaves the other fields as they are. Both addresses
        // lead to the stub, so either choice of embedding server stays on this computer.
        EmbedderSettings settings = knowledge.embedder().settings();
        settings.ollamaUrl = stub().url();
        settings.privateUrl = stub().url();
        knowledge.embedder().setSettings(settings);
        fill();
        // The hook hands the runner the tools of the servers stored by fill(). It captures `this`,
        // which stays valid because engine() keeps its one instance in place.
        runner.hooks().customerAppTools = [this](QSet<QString> scopes,
                                                 std::optional<QString> number) -> QCoro::Task<ToolBindings> {
            co_return runner.context().mcpToolsFor(scopes, number);
        };
    }

    void fill() {
        // The two 14s below are the length of this list and must change with it.
        static const char* const words[] = {"bread",   "gluten", "pizza",   "oven",   "crust",
                                            "salad",   "table",  "wine",    "garden", "dog",
                                            "parking", "vegan",  "dessert", "soup"};
        // The fixed seed gives the same texts and vectors in each run, so results of separate runs
        // can be compared.
        QRandomGenerator random(42);
        // One transaction around the set-up saves a commit for each of the 10,000 passages.
        db->transaction([&] {
            const qint64 source =
                db->insert(QStringLiteral("knowledge"),
                           {{"name", "Docs"}, {"path", "/docs"}, {"scope", "all"}, {"status", "ready"}});
            qint64 file = 0;
            for (int i = 0; i < kChunks; ++i) {
                // True for i = 0 as well, so `file` is set before the first passage uses it.
                // Passage 250 lands in f2.txt with "ord" 50.
                if (i % 100 == 0)
                    file = db->insert(QStringLiteral("kn_files"),
                                      {{"source_id", source},
                                       {"path", QStringLiteral("/docs/f%1.txt").arg(i / 100)},
                                       {"size", 1},
                                       {"mtime", 1}});
                // Sixty words carry a number, as in "bread17", which gives 700 different ones.
                QStringList text;
                for (int w = 0; w < 60; ++w)
                    text.append(QString::fromLatin1(words[random.bounded(14)]) +
                                QString::number(random.bounded(50)));
                // The last word stands bare, so a whole-word search for "bread" finds passages 0,
                // 14, 28 and so on, 715 of the 10,000, rather than nearly all of them.
                text.append(QString::fromLatin1(words[i % 14]));
                QList<float> vector(kDim);
                // generateDouble() gives 0 up to 1, so the values spread from -1 to 1 before the
                // vector is scaled.
                for (float& value : vector)
                    value = float(random.generateDouble() * 2 - 1);
                scaleToUnitLength(vector);
                const QString joined = text.join(u' ');
                const qint64 id = db->insert(QStringLiteral("kn_chunks"), {{"file_id", file},
                                                                           {"source_id", source},
                                                                           {"ord", i % 100},
                                                                           {"text", joined},
                                                                           {"vec", vectorToBlob(vector)}});
                // The passage's id doubles as the full-text rowid, which is how a text match leads
                // back to its kn_chunks row.
                db->execute(QStringLiteral("INSERT INTO kn_fts(rowid, text, heading) VALUES (?, ?, NULL)"),
                            {id, joined});
            }
            // Both servers get the same tool names, list_things_0 to list_things_19, so a name
            // alone does not tell which app a tool belongs to.
            for (int app = 1; app <= 2; ++app) {
                Json tools = Json::array();
                for (int t = 0; t < kToolsPerApp; ++t)
                    tools.push_back(
                        Json{{"name", QStringLiteral("list_things_%1").arg(t).toStdString()},
                             {"description", "Lists the business's things of one kind for callers."},
                             {"inputSchema", Json{{"type", "object"}}}});
                // The tool list is stored in the row itself, next to a secret encoded by the box
                // that `mcp` also holds.
                db->insert(QStringLiteral("mcp_servers"),
                           {{"name", app == 1 ? "Pizza Place" : "Bistro"},
                            {"kind", "http"},
                            {"target", "http://127.0.0.1:9/mcp"},
                            {"scope", "all"},
                            {"enabled", 1},
                            {"auth_mode", "none"},
                            {"secret", secrets->encode(Json{{"app", app}, {"role", "customers"}})},
                            {"tools", platform::dumpJsonQ(tools)}});
            }
        });
    }

    // One caller turn; the time from its start to its first text.
    Clock::duration firstToken() {
        // The callback moves away with the options, so the time is held in shared memory that
        // lasts as long as either side needs it.
        auto first = std::make_shared<std::optional<Clock::time_point>>();
        TurnOptions options;
        options.callerNumber = kNumber;
        options.abilities = {QStringLiteral("message")};
        // Empty pieces do not count as a first token, and later pieces leave the recorded time
        // alone.
        options.onText = [first](const QString& piece) {
            if (!piece.isEmpty() && !*first)
                *first = Clock::now();
        };
        std::vector<ChatMessage> messages{
            ChatMessage(QStringLiteral("system"), QStringLiteral("You answer calls.")),
            ChatMessage(QStringLiteral("user"), kQuestion)};
        // Approval is granted at once, so no turn waits for a person.
        ToolLoop::Approve approve = [](ToolBindingPtr, Json) -> QCoro::Task<bool> { co_return true; };
        // The messages and options are built before this point and stay out of the measured time.
        const Clock::time_point start = Clock::now();
        // The whole turn runs to its end, so nothing of it is left over to disturb the next
        // sample; the time after the first text is not counted.
        platform::testing::runTask(runner.runTurn(std::move(messages), std::move(approve),
                                                  {QStringLiteral("all")}, std::move(options)),
                                   std::chrono::seconds(30));
        // A turn that gave no text is measured up to its end, which shows as a slow sample and not
        // as a missing one.
        return first->value_or(Clock::now()) - start;
    }
};

// Filling the database is put off until the first call, so a run of DirectStream alone does not
// pay for it.
Engine& engine() {
    static Engine e;
    return e;
}

// `client` is a reference held across the awaits, so the caller must keep it alive until the task
// is done; the address is a copy for the same reason.
QCoro::Task<Clock::duration> directFirstToken(platform::http::HttpClient& client, QString url) {
    platform::http::ClientRequest request;
    request.method = "POST";
    request.url = QUrl(url + QStringLiteral("/v1/chat/completions"));
    request.setHeader("Content-Type", "application/json");
    request.body = R"({"model":"stub","stream":true,"messages":[{"role":"user","content":"Hi"}]})";
    // The time covers sending the request and opening the stream as well as the wait for the first
    // event.
    const Clock::time_point start = Clock::now();
    std::unique_ptr<platform::http::ClientStream> stream = co_await client.openStream(std::move(request));
    std::optional<Clock::time_point> first;
    // The loop reads on to the end of the stream after the first text, so each sample leaves a
    // finished reply behind.
    while (std::optional<platform::http::ServerSentEvent> next = co_await stream->nextEvent()) {
        // The closing event has an empty delta and "[DONE]" has no JSON at all, so neither can be
        // taken for text.
        if (!first && next->data.contains(QStringLiteral("\"content\"")))
            first = Clock::now();
    }
    co_return first.value_or(Clock::now()) - start;
}

// Median and 99th percentile of each benchmark, for the difference printed at the end.
std::map<std::string, std::pair<double, double>> gPercentiles;

// `samples` are milliseconds, taken by value because they are sorted here. They must not be empty:
// size() - 1 would wrap round and at() would throw.
void report(benchmark::State& state, const std::string& name, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) {
        // With 300 samples, 0.50 picks index 150 and 0.99 picks index 297; the min keeps a `q` of
        // 1 inside the vector.
        return samples.at(std::min(samples.size() - 1, std::size_t(q * double(samples.size()))));
    };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    // Repeated runs of a benchmark write to the same name, so the last one is what main()
    // compares.
    gPercentiles[name] = {at(0.50), at(0.99)};
}

void DirectStream(benchmark::State& state) {
    platform::http::HttpClient client;
    const QString url = stub().url();
    std::vector<double> samples;
    for (auto _ : state) {
        const Clock::duration took = platform::testing::runTask(directFirstToken(client, url));
        const double ms = std::chrono::duration<double, std::milli>(took).count();
        // The library expects seconds here, and with UseManualTime() it reports this value, not
        // the time of the whole loop body.
        state.SetIterationTime(ms / 1000);
        samples.push_back(ms);
    }
    report(state, "DirectStream", std::move(samples));
}
// The fixed number of iterations stops the library from choosing its own, so the percentiles rest
// on the same sample count in both benchmarks.
BENCHMARK(DirectStream)->UseManualTime()->Iterations(kTurns)->Unit(benchmark::kMillisecond);

void RunTurnFirstToken(benchmark::State& state) {
    // Building the engine and the warm-up turn both come before the loop, so neither becomes a
    // sample.
    Engine& e = engine();
    // The first turn embeds the tool texts and the question; later ones find both cached.
    e.firstToken();
    std::vector<double> samples;
    for (auto _ : state) {
        const double ms = std::chrono::duration<double, std::milli>(e.firstToken()).count();
        state.SetIterationTime(ms / 1000);
        samples.push_back(ms);
    }
    report(state, "RunTurnFirstToken", std::move(samples));
}
BENCHMARK(RunTurnFirstToken)->UseManualTime()->Iterations(kTurns)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Qt's event loop and network classes need the application object, so it comes before the
    // benchmarks run.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark filter can leave one of the two out; operator[] would then add a pair of zeros
    // and the difference would mean nothing.
    if (gPercentiles.count("DirectStream") && gPercentiles.count("RunTurnFirstToken")) {
        const auto [directP50, directP99] = gPercentiles["DirectStream"];
        const auto [turnP50, turnP99] = gPercentiles["RunTurnFirstToken"];
        // These are differences between percentiles, not percentiles of differences: medians of
        // 1.2 and 5.0 ms print as 3.80.
        std::printf(
            "The turn runner adds %.2f ms at the median and %.2f ms at the 99th percentile before the "
            "first token.\n",
            turnP50 - directP50, turnP99 - directP99);
    }
    return 0;
}
