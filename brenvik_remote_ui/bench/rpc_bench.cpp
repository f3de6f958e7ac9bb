// Calls through the RPC link to a node `ws` server that answers every request at once, one call at a time
// and with many in flight: what the link itself costs per call (framing, numbering, matching, JSON).
#include "brenvik_remote_ui/rpc/rpc_client.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json.h"
#include "platform/process/child_process.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// A multiple of both lane counts, 1 and 100, so callsInFlight() divides it without a remainder.
constexpr int callsPerRun = 10'000;

// The echo peer and one connected client, shared by every run.
struct EchoLink {
    platform::ChildProcess peer;
    QByteArray output;
    std::unique_ptr<brenvik::RpcClient> client;

    // Each step needs the one before: the peer must run to print its port, and the client needs
    // the port to connect. A failed step throws, and the benchmarks then never start.
    EchoLink() {
        // The peer ends when its input closes.
        peer.keepInputOpen();
        peer.setOutputHandler([this](platform::OutputChannel, const QByteArray& piece) { output += piece; });
        platform::ProcessCommand command;
        command.program = QStandardPaths::findExecutable(QStringLiteral("node"));
        command.arguments = {QStringLiteral("rpc_peer.mjs"), QStringLiteral("--echo")};
        command.workingDirectory = platform::testing::sourcePath(QStringLiteral(RPC_PEERS_DIR));
        platform::testing::runTask(peer.start(command));
        // The first line may come in pieces, so the wait is for a newline in the gathered output,
        // for at most ten seconds.
        if (!QTest::qWaitFor([this] { return output.contains('\n'); }, 10000))
            throw std::runtime_error("the echo peer did not start (run scripts/deps.sh)");
        // Only the text before the first newline is parsed: {"listening": 4000} makes the client
        // connect to port 4000.
        const std::optional<Json> listening = platform::parseJson(output.left(output.indexOf('\n')));
        if (!listening || !listening->contains("listening"))
            throw std::runtime_error("the echo peer did not listen");
        brenvik::RpcClient::Options options;
        options.base = QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg((*listening)["listening"].get<int>()));
        options.ticket = []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("bench"); };
        client = std::make_unique<brenvik::RpcClient>(std::move(options));
        platform::testing::runTask(client->connect());
        if (!client->connected())
            throw std::runtime_error("the link did not open");
    }
    // The client goes while its peer still runs, so the link is not cut from the other side first.
    ~EchoLink() {
        client.reset();
        if (peer.running())
            platform::testing::runTask(peer.stop(std::chrono::seconds(3)));
    }
};

// Made in main, while the application object exists.
EchoLink* theLink = nullptr;

// One lane: the next call starts only after the last answer is checked. The peer must send the
// first argument back as a[0], so call 7 expects 7 there; anything else throws and ends the run.
QCoro::Task<void> callsInTurn(brenvik::RpcClient* client, int calls) {
    for (int i = 0; i < calls; ++i) {
        QString method = QStringLiteral("bench.echo");
        Json args = Json::array({i, "order 1234"});
        Json named = Json::object();
        named["table"] = "orders";
        const Json answer = co_await client->call(std::move(method), std::move(args), std::move(named));
        if (!answer.is_object() || answer["a"][0] != i)
            throw std::runtime_error("a wrong answer came back");
    }
}

// A QCoro task runs as soon as it is made, up to its first wait, so every lane has started before
// the first one is awaited. With 10,000 calls and 100 in flight, 100 lanes make 100 calls each.
QCoro::Task<void> callsInFlight(brenvik::RpcClient* client, int total, int inFlight) {
    std::vector<QCoro::Task<void>> lanes;
    for (int lane = 0; lane < inFlight; ++lane)
        lanes.push_back(callsInTurn(client, total / inFlight));
    // Awaiting the lanes in order does not serialise them: the later ones go on while an earlier
    // one is awaited.
    for (QCoro::Task<void>& lane : lanes)
        co_await std::move(lane);
}

void RpcCallsThroughEcho(benchmark::State& state) {
    EchoLink& link = *theLink;
    const int inFlight = int(state.range(0));
    for (auto _ : state)
        platform::testing::runTask(callsInFlight(link.client.get(), callsPerRun, inFlight),
                                   std::chrono::minutes(2));
    // One iteration is 10,000 calls, so three iterations count 30,000, which the library divides
    // by the elapsed time.
    state.counters["calls/s"] =
        benchmark::Counter(double(callsPerRun) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

// Real time is used because much of a call is spent waiting for the peer process, which this
// process's CPU time would leave out.
BENCHMARK(RpcCallsThroughEcho)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // A mistyped option ends the program here, before a node process is started.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        // The inner scope closes the link while the application object still exists, as the
        // destructor may have to run a task to its end.
        EchoLink link;
        theLink = &link;
        benchmark::RunSpecifiedBenchmarks();
        theLink = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
