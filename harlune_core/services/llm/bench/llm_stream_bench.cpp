/*
 * Measures what a streamed chat reply costs per event, once in the parser alone and once through a
 * local HTTP server and client. Both benchmarks feed on the same synthetic stream from tokenStream
 * and read the visible text after each accepted piece. The streams are built before the timed
 * loops, so only the reading, and in the second case the transport, is measured.
 */
#include "harlune_core/services/llm/open_ai_compat.h"
#include "harlune_core/services/llm/streamed_reply.h"
#include "platform/http/http_client.h"
#include "platform/http/http_server.h"
#include "platform/http/response_stream.h"
#include "platform/http/server_limits.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

// A reply streamed as one server-sent event per 4-character token, the way a model server sends it: of
// `bytes` characters of text, or (wire) of `bytes` bytes of stream.
QByteArray tokenStream(qint64 bytes, qint64* events, bool wire = false) {
    QByteArray body;
    *events = 0;
    // Each event adds the 4 characters of " tok", so 128 KB of text makes 32768 events. In wire
    // mode the size of the body decides instead, and it ends slightly above `bytes` because events
    // are never cut and the closing line comes on top.
    for (qint64 sent = 0; (wire ? body.size() : sent) < bytes; sent += 4) {
        body +=
            R"(data: {"id":"c","object":"chat.completion.chunk","choices":[{"index":0,"delta":{"content":" tok"},)"
            R"("finish_reason":null}]})"
            "\n\n";
        ++*events;
    }
    body += "data: [DONE]\n\n";
    return body;
}

// The reader alone: every line parsed and the visible text read after every piece, as the tool loop does.
void ReadTokenStream(benchmark::State& state) {
    qint64 events = 0;
    const QByteArray body = tokenStream(state.range(0), &events);
    const QList<QByteArray> lines = body.split('\n');
    for (auto _ : state) {
        // A new reply for each iteration, since it gathers text as it goes and would otherwise
        // start with the previous round's.
        harlune::StreamedReply reply;
        qsizetype shown = 0;
        for (const QByteArray& line : lines) {
            if (reply.add(QString::fromUtf8(line)))
                shown += reply.visibleText().size();
        }
        benchmark::DoNotOptimize(shown);
    }
    state.SetItemsProcessed(state.iterations() * events);
    state.SetBytesProcessed(state.iterations() * body.size());
    // The rate is events per second, and inverting it gives the time per event: 32768 events in
    // 8.192 ms come out as 250 ns.
    state.counters["ns_per_event"] = benchmark::Counter(
        double(state.iterations() * events), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The time per event should be compared across the sizes: if it climbs with the length, the work
// per piece depends on how much text came before.
BENCHMARK(ReadTokenStream)->Arg(128 << 10)->Arg(512 << 10)->Arg(2 << 20)->Unit(benchmark::kMillisecond);

// The whole road: a local server sends a stream of the given size in 16 KB writes and the client reads it
// through HTTP.
void StreamOverHttp(benchmark::State& state) {
    qint64 events = 0;
    const QByteArray body = tokenStream(state.range(0), &events, true);
    platform::http::Router router;
    router.post("/v1/chat/completions",
                [body](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
                    std::shared_ptr<platform::http::ResponseStream> stream = request.startEventStream();
                    // A null stream skips the loop. The last write is shorter: a body just over
                    // 512 KB goes out as 32 full writes and a small remainder.
                    for (qsizetype at = 0; stream && at < body.size(); at += 16384) {
                        stream->write(
                            QByteArrayView(body).sliced(at, std::min<qsizetype>(16384, body.size() - at)));
                        // Let the socket drain, as a real server's pacing would.
                        QTimer pace;
                        pace.setSingleShot(true);
                        pace.start(0);
                        co_await pace;
                    }
                    co_return platform::http::Response();
                });
    platform::http::ServerLimits limits;
    // Well above the 120 seconds the client run is given below, so this limit is not what ends a
    // slow run.
    limits.writeTimeout = std::chrono::minutes(10);
    platform::http::HttpServer server(std::move(router), limits);
    // Port 0 lets the system pick a free one, so the address can be built only after this call.
    server.listen(QHostAddress::LocalHost, 0);
    platform::http::HttpClient client;
    harlune::OpenAiCompat compat(client);
    harlune::OpenAiServer target;
    target.baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
    const Json request = harlune::OpenAiCompat::body(target, Json::array(), 100);
    for (auto _ : state) {
        qsizetype shown = 0;
        // Captures shown by reference, which holds because runTask finishes the stream within the
        // same iteration.
        harlune::OpenAiCompat::PieceFn onPiece = [&shown](const QString&,
                                                          const harlune::StreamedReply& reply) {
            shown += reply.visibleText().size();
        };
        harlune::StreamedReply reply = platform::testing::runTask(
            compat.streamReply(target, request, onPiece), std::chrono::seconds(120));
        benchmark::DoNotOptimize(reply.buffer().size());
        benchmark::DoNotOptimize(shown);
    }
    state.SetItemsProcessed(state.iterations() * events);
    state.SetBytesProcessed(state.iterations() * body.size());
    state.counters["ns_per_event"] = benchmark::Counter(
        double(state.iterations() * events), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(StreamOverHttp)->Arg(512 << 10)->Arg(2 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must exist before the benchmarks run, as Qt's timers and sockets rely on the application's
    // event handling.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
