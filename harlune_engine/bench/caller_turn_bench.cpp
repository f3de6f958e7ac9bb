// One whole caller turn as the voice agent sends it: a POST of "/v1/chat/completions" with "stream" true to
// the engine's own local API (the real AppEngine with LocalApiHost, token checked), answered by the engine's
// event stream, against a stub OpenAI-compatible model on loopback that answers at once (its reply in 100
// streamed pieces, no tools). The client is a bare socket that writes the request and reads the raw bytes
// until the engine closes the connection; a turn's time ends with "data: [DONE]".
//   - DirectModel: the same request sent straight to the stub, read to its end: what the model itself costs
//     the client (loopback, HTTP, 100 events).
//   - CallerTurn/<messages>: the whole turn through the engine, for conversations of 2, 20, 80 and 200
//     messages; its "open" counters are the time from writing the request to the end of the opening event.
//   - CallerTurnUncut: a 400-character reply, so that the after-reply checks run as well (a reply of 500
//     characters is cut for length after 450 and then ends the turn without them).
// The engine's own cost of a turn is measured as the turn's wall time with the model answering at once, less
// the median of DirectModel; it is printed at the end for every conversation length (goal: at most 5 ms at
// 20 messages and 6 ms at 200, whose request to the model is long enough to go in several pieces; the
// opening event at most 10 ms). Every figure is the median (p50) and 99th percentile (p99)
// of single turns, in milliseconds. A turn whose stream does not end in "data: [DONE]" with the stub's text
// in it (for example while the route answers 404) stops the benchmark with an error.
//
//     build/harlune_engine/harlune_caller_turn_bench

#include "harlune_core/data/db.h"
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/knowledge/embedder.h"
#include "harlune_core/services/knowledge/knowledge_service.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/engine_host.h"
#include "harlune_engine/host/local_api_host.h"
#include "harlune_engine/testing/model_peer.h"
#include "platform/http/http_server.h"
#include "platform/http/response_stream.h"
#include "platform/http/router.h"
#include "platform/json/json.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace harlune;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kTurns = 200;
constexpr int kPieces = 100;
constexpr int kFullReply = 500;
constexpr int kUncutReply = 400;
const QString kNumber = QStringLiteral("+447700900123");

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A reply of `length` characters in plain sentences that no check of the engine cuts or corrects.
QString replyText(int length) {
    const QString sentence =
        QStringLiteral("The garden room is bright and quiet, with space for prams and a view of the river. ");
    QString text;
    while (text.size() < length)
        text += sentence;
    return text.left(length);
}

QByteArray dumped(const Json& value) {
    return QByteArray::fromStdString(value.dump());
}

// The model: every chat request is answered at once with the whole reply in 100 events.
class StubModel {
public:
    StubModel() {
        platform::http::Router router;
        router.post(QStringLiteral("/v1/chat/completions"),
                    [this](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
                        ++_requests;
                        std::shared_ptr<platform::http::ResponseStream> stream = request.startEventStream();
                        const QString text = replyText(_replyLength);
                        const qsizetype step = (text.size() + kPieces - 1) / kPieces;
                        for (qsizetype at = 0; at < text.size(); at += step)
                            stream->sendEvent(dumped(
                                testing::modelDelta(Json{{"content", text.mid(at, step).toStdString()}})));
                        stream->sendEvent(dumped(testing::modelDelta(Json::object(), "stop")));
                        stream->sendEvent("[DONE]");
                        stream->finish();
                        co_return platform::http::Response();
                    });
        _server = std::make_unique<platform::http::HttpServer>(std::move(router));
        _server->listen(QHostAddress::LocalHost, 0);
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(_server->port()); }
    quint16 port() const { return _server->port(); }
    int requests() const { return _requests; }
    void setReplyLength(int length) { _replyLength = length; }

private:
    std::unique_ptr<platform::http::HttpServer> _server;
    int _requests = 0;
    int _replyLength = kFullReply;
};

std::unique_ptr<StubModel> gStub;

StubModel& stub() {
    if (!gStub)
        gStub = std::make_unique<StubModel>();
    return *gStub;
}

// A booking call of `count` messages: the greeting, then the caller and the assistant in turn, ending with
// the caller.
Json conversation(int count) {
    static const char* const caller[] = {
        "Hi, I'd like to book a table for four on Friday evening.",
        "Around half seven if you can.",
        "Do you have anything gluten free on the menu?",
        "Can we sit in the garden if it's warm?",
        "We might bring a dog, is that alright?",
        "And is there somewhere to park close by?",
        "My sister is coming from Leeds, so she may be a little late.",
        "Lovely, that all sounds good.",
    };
    static const char* const assistant[] = {
        "Of course, what time would suit you on Friday?",
        "Half seven on Friday works for four people.",
        "Yes, several of our pizzas come on a gluten free base.",
        "The garden is open when the weather is fine.",
        "Dogs are welcome in the garden room.",
        "There is a public car park just around the corner.",
        "No problem, we will keep the table for her.",
    };
    Json messages = Json::array();
    messages.push_back(Json{{"role", "assistant"}, {"content", "Hello, Pizza Place, how can I help?"}});
    for (int i = 1; i < count; ++i) {
        const bool callerSpeaks = i % 2 == 1;
        const char* text = callerSpeaks ? caller[(i / 2) % std::size(caller)]
                                        : assistant[(i / 2 - 1) % std::size(assistant)];
        messages.push_back(Json{{"role", callerSpeaks ? "user" : "assistant"}, {"content", text}});
    }
    return messages;
}

QByteArray chatPost(quint16 port, const QString& token, const QString& model, int messages) {
    const QByteArray body = QByteArray::fromStdString(
        Json{{"model", model.toStdString()}, {"messages", conversation(messages)}, {"stream", true}}.dump());
    QByteArray head =
        "POST /v1/chat/completions HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
        "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (!token.isEmpty())
        head += "Authorization: Bearer " + token.toUtf8() + "\r\n";
    return head + "\r\n" + body;
}

// One streamed answer as the client saw it.
struct Streamed {
    QByteArray bytes;
    // From writing the request to the end of the first event, and to the end of "data: [DONE]".
    double openMs = 0;
    double wholeMs = 0;
};

// Writes the request and reads up to "data: [DONE]"; with `untilClose` also until the server closes the
// connection, as the engine's stream ends. The event loop runs meanwhile, so the engine and the stub answer.
Streamed stream(quint16 port, const QByteArray& request, bool untilClose) {
    QTcpSocket socket;
    QEventLoop loop;
    Streamed got;
    std::optional<Clock::time_point> opened;
    std::optional<Clock::time_point> done;
    bool failed = false;
    auto take = [&] {
        got.bytes += socket.readAll();
        if (!opened) {
            const qsizetype data = got.bytes.indexOf("data: ");
            if (data >= 0 && got.bytes.indexOf("\n\n", data) >= 0)
                opened = Clock::now();
        }
        if (!done && got.bytes.contains("data: [DONE]\n\n"))
            done = Clock::now();
        // Another answer than a stream: its head is enough to say why.
        const bool other = got.bytes.contains("\r\n\r\n") && !got.bytes.startsWith("HTTP/1.1 200");
        if ((done && !untilClose) || other)
            loop.quit();
    };
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, take);
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, [&] {
        take();
        loop.quit();
    });
    QTimer stall;
    stall.setSingleShot(true);
    QObject::connect(&stall, &QTimer::timeout, &loop, [&] {
        failed = true;
        loop.quit();
    });
    stall.start(30s);
    socket.connectToHost(QHostAddress::LocalHost, port);
    const Clock::time_point sent = Clock::now();
    socket.write(request);
    loop.exec();
    if (failed)
        throw std::runtime_error("the stream stalled for 30 s");
    const Clock::time_point ended = done.value_or(Clock::now());
    got.openMs = msBetween(sent, opened.value_or(ended));
    got.wholeMs = msBetween(sent, ended);
    return got;
}

EngineOptions benchOptions(quint16 hostPort) {
    EngineOptions o;
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(platform::testing::freePort());
    o.ollamaPlaces.baseUrl = closed;
    o.ollamaPlaces.programPaths = {};
    o.detectHardware = []() -> QCoro::Task<Hardware> { co_return Hardware{}; };
    o.defaultLines = [] { return 3; };
    o.hostPort = hostPort;
    o.makeHost = LocalApiHost::make;
    o.openSecretBox = []() -> QCoro::Task<std::shared_ptr<McpSecretBox>> {
        co_return std::make_shared<McpSecretBox>(QByteArray(32, 'k'));
    };
    o.openExternal = [](QString) -> QCoro::Task<void> { co_return; };
    o.prepareBuiltin = [](BuiltinEngine& engine) { engine.setPkillProgram(QStringLiteral("true")); };
    o.prepareVoiceEngine = [](VoiceEngine& engine) { engine.setPkillProgram(QStringLiteral("true")); };
    o.prepareKnowledge = [closed](KnowledgeService& knowledge) {
        EmbedderSettings settings;
        settings.ollamaUrl = closed;
        settings.privateUrl = closed;
        settings.upTimeout = 100ms;
        knowledge.embedder().setSettings(settings);
    };
    return o;
}

// The engine over a data folder with one owner and the stub as its AI source, listening on a free port.
struct Engine {
    QTemporaryDir dir;
    quint16 port = platform::testing::freePort();
    std::unique_ptr<AppEngine> app;
    int rooms = 0;

    Engine() {
        const QString folder = dir.filePath(QStringLiteral("data"));
        QDir().mkpath(folder);
        Db::supportDir = [folder] { return folder; };
        {
            std::unique_ptr<Db> db = Db::open();
            db->insert(QStringLiteral("users"), {{QStringLiteral("name"), QStringLiteral("Ana")},
                                                 {QStringLiteral("username"), QStringLiteral("ana")},
                                                 {QStringLiteral("role"), QStringLiteral("owner")},
                                                 {QStringLiteral("pw_hash"), QStringLiteral("x")},
                                                 {QStringLiteral("created_at"), 1}});
            harlune::testing::useModelAt(*db, stub().url(), QStringLiteral("stub"));
        }
        app = std::make_unique<AppEngine>(benchOptions(port));
        platform::testing::runTask(app->startEngine(), 60s);
    }

    // A new phone room for every turn, so that no call's live transcript grows over the runs.
    QString nextModel() {
        return QStringLiteral("caller:en:pstn-in-1-_%1_bench%2").arg(kNumber).arg(++rooms);
    }

    QString token() const { return app->hostServer() ? app->hostServer()->engineToken() : QString(); }
};

// Made on first use and dropped before the application object.
std::unique_ptr<Engine> gEngine;

Engine& engine() {
    if (!gEngine)
        gEngine = std::make_unique<Engine>();
    return *gEngine;
}

// Median and 99th percentile of a series, kept for the summary printed at the end.
struct Percentiles {
    double p50 = 0;
    double p99 = 0;

    static Percentiles of(std::vector<double> samples) {
        if (samples.empty())
            return {};
        std::sort(samples.begin(), samples.end());
        auto at = [&](double q) {
            return samples.at(std::min(samples.size() - 1, std::size_t(q * double(samples.size()))));
        };
        return {at(0.50), at(0.99)};
    }
};
std::map<std::string, Percentiles> gWhole;
std::map<std::string, Percentiles> gOpen;

void count(benchmark::State& state, const std::string& name, const std::vector<double>& whole,
           const std::vector<double>& open) {
    gWhole[name] = Percentiles::of(whole);
    state.counters["p50_ms"] = gWhole[name].p50;
    state.counters["p99_ms"] = gWhole[name].p99;
    if (!open.empty()) {
        gOpen[name] = Percentiles::of(open);
        state.counters["open_p50_ms"] = gOpen[name].p50;
        state.counters["open_p99_ms"] = gOpen[name].p99;
    }
}

// Why a turn's stream is not a whole turn that carried the stub's reply, or nothing.
std::optional<std::string> notATurn(const QByteArray& bytes) {
    if (!bytes.startsWith("HTTP/1.1 200"))
        return "the engine answered " + bytes.left(bytes.indexOf('\r')).toStdString() +
               ": the caller turn is not served";
    if (!bytes.endsWith("data: [DONE]\n\n"))
        return "the stream did not end with data: [DONE]";
    if (!bytes.contains("The garden room is bright"))
        return "the stream did not carry the model's reply";
    if (bytes.contains("Sorry, I had a problem"))
        return "the turn failed and apologised";
    return std::nullopt;
}

void DirectModel(benchmark::State& state) {
    stub().setReplyLength(kFullReply);
    std::vector<double> whole;
    for (auto _ : state) {
        const Streamed got = stream(stub().port(), chatPost(stub().port(), {}, "stub", 20), false);
        state.SetIterationTime(got.wholeMs / 1000);
        whole.push_back(got.wholeMs);
    }
    count(state, "DirectModel", whole, {});
}
BENCHMARK(DirectModel)->UseManualTime()->Iterations(kTurns)->Unit(benchmark::kMillisecond);

void turns(benchmark::State& state, const std::string& name, int messages, int replyLength) {
    Engine& e = engine();
    stub().setReplyLength(replyLength);
    const int requestsBefore = stub().requests();
    std::vector<double> whole;
    std::vector<double> open;
    for (auto _ : state) {
        const Streamed got = stream(e.port, chatPost(e.port, e.token(), e.nextModel(), messages), true);
        if (const std::optional<std::string> why = notATurn(got.bytes)) {
            state.SkipWithError(why->c_str());
            return;
        }
        state.SetIterationTime(got.wholeMs / 1000);
        whole.push_back(got.wholeMs);
        open.push_back(got.openMs);
    }
    state.counters["messages"] = messages;
    state.counters["model_calls_per_turn"] =
        double(stub().requests() - requestsBefore) / double(std::max<std::size_t>(whole.size(), 1));
    count(state, name, whole, open);
}

void CallerTurn(benchmark::State& state) {
    const int messages = int(state.range(0));
    turns(state, "CallerTurn/" + std::to_string(messages), messages, kFullReply);
}
BENCHMARK(CallerTurn)
    ->Arg(2)
    ->Arg(20)
    ->Arg(80)
    ->Arg(200)
    ->UseManualTime()
    ->Iterations(kTurns)
    ->Unit(benchmark::kMillisecond);

void CallerTurnUncut(benchmark::State& state) {
    turns(state, "CallerTurnUncut", 20, kUncutReply);
}
BENCHMARK(CallerTurnUncut)->UseManualTime()->Iterations(kTurns)->Unit(benchmark::kMillisecond);

void printSummary() {
    if (!gWhole.count("DirectModel"))
        return;
    const Percentiles model = gWhole["DirectModel"];
    std::printf("\nThe model alone: p50 %.2f ms, p99 %.2f ms.\n", model.p50, model.p99);
    for (const auto& [name, turn] : gWhole) {
        if (name == "DirectModel")
            continue;
        const Percentiles opening = gOpen[name];
        const int goal = name == "CallerTurn/200" ? 6 : 5;
        std::printf("%s: the engine's own cost p50 %.2f ms, p99 %.2f ms (goal %d ms); the opening event p50 "
                    "%.2f ms, p99 %.2f ms (goal 10 ms).\n",
                    name.c_str(), turn.p50 - model.p50, turn.p99 - model.p50, goal, opening.p50, opening.p99);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    gEngine.reset();
    gStub.reset();
    return 0;
}
