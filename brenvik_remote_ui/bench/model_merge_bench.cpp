// Merging one engine state snapshot of a busy business into the remote model: 50 calls in progress with
// 2,000 transcript lines between them, the recent calls, and the plain keys the getters read. The model
// merges every snapshot on the UI thread, so this is time the pages cannot draw in.
#include "brenvik_remote_ui/model/remote_model.h"

#include <QCoreApplication>
#include <QWebSocket>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int liveCalls = 50;
constexpr int linesPerCall = 40;

Json transcriptLine(int call, int line, const std::string& words) {
    return Json{{"who", line % 2 == 0 ? "caller" : "ai"},
                {"text", "Line " + std::to_string(line) + " of call " + std::to_string(call) + ": " + words},
                {"name", line % 2 == 0 ? Json("Ann") : Json()},
                {"done", line + 1 < linesPerCall},
                {"at", 1'700'000'000'000 + call * 1000 + line}};
}

// The state of a busy moment; `words` makes every transcript line differ from another moment's.
Json busySnapshot(const std::string& words) {
    Json calls = Json::object();
    Json text = Json::object();
    Json recent = Json::array();
    for (int call = 0; call < liveCalls; ++call) {
        const std::string room = "pstn-in-" + std::to_string(call);
        calls[room] = Json{{"agent", "Duz"},
                           {"caller", "+4420700900" + std::to_string(call)},
                           {"number", "+442079460000"},
                           {"name", "Caller " + std::to_string(call)},
                           {"at", 1'700'000'000'000 + call}};
        Json lines = Json::array();
        for (int line = 0; line < linesPerCall; ++line)
            lines.push_back(transcriptLine(call, line, words));
        text[room] = std::move(lines);
        if (call < 10)
            recent.push_back(Json{{"room", "pstn-in-old-" + std::to_string(call)},
                                  {"number", "+44"},
                                  {"ended", 1'700'000'000'000},
                                  {"lines", Json::array({transcriptLine(call, 0, words)})}});
    }
    return Json{{"user", {{"id", 1}, {"name", "Olivia"}, {"username", "olivia"}, {"role", "owner"}}},
                {"liveCalls", std::move(calls)},
                {"liveText", std::move(text)},
                {"recentLive", std::move(recent)},
                {"lines", 10},
                {"activeCalls", liveCalls},
                {"answering", true},
                {"ownerName", "Olivia"},
                {"ringing", Json::object()},
                {"sipStatus", {{"1", {{"state", "registered"}, {"detail", ""}}}}}};
}

std::unique_ptr<brenvik::RemoteModel> benchModel() {
    brenvik::RemoteModelOptions options;
    options.base = QUrl(QStringLiteral("http://127.0.0.1:9/api/t/bench/rpc"));
    // The socket never opens: the benchmark runs no event loop, so only the merge is measured.
    options.connector = [](const QUrl&) { return std::make_unique<QWebSocket>(); };
    return std::make_unique<brenvik::RemoteModel>(std::move(options));
}

// While calls run: each snapshot is the last one with one more word spoken on one of the calls.
void mergeWhileCallsRun(benchmark::State& state) {
    auto model = benchModel();
    std::vector<Json> moments;
    Json snapshot = busySnapshot("could I book a table for four at seven tonight, please?");
    for (int step = 0; step < 64; ++step) {
        Json& line = snapshot["liveText"]["pstn-in-" + std::to_string(step % liveCalls)].back();
        line["text"] = line["text"].get<std::string>() + " more";
        moments.push_back(snapshot);
    }
    std::size_t next = 0;
    for (auto _ : state) {
        model->mergeState(moments[next]);
        next = (next + 1) % moments.size();
        benchmark::DoNotOptimize(model->liveText().size());
    }
    state.counters["lines"] = liveCalls * linesPerCall;
}
BENCHMARK(mergeWhileCallsRun)->Unit(benchmark::kMillisecond);

// Every line of every transcript new: the whole snapshot is copied and read.
void mergeAllNew(benchmark::State& state) {
    auto model = benchModel();
    const Json first = busySnapshot("could I book a table for four at seven tonight, please?");
    const Json second = busySnapshot("do you have anything gluten free on the menu today?");
    bool flip = false;
    for (auto _ : state) {
        model->mergeState(flip ? first : second);
        flip = !flip;
        benchmark::DoNotOptimize(model->liveText().size());
    }
    state.counters["lines"] = liveCalls * linesPerCall;
}
BENCHMARK(mergeAllNew)->Unit(benchmark::kMillisecond);

// The same, with each snapshot handed over by the link (the copy is made outside the timing).
void mergeAllNewHandedOver(benchmark::State& state) {
    auto model = benchModel();
    const Json first = busySnapshot("could I book a table for four at seven tonight, please?");
    const Json second = busySnapshot("do you have anything gluten free on the menu today?");
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        Json snapshot = flip ? first : second;
        flip = !flip;
        state.ResumeTiming();
        model->mergeState(std::move(snapshot));
        benchmark::DoNotOptimize(model->liveText().size());
    }
    state.counters["lines"] = liveCalls * linesPerCall;
}
BENCHMARK(mergeAllNewHandedOver)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
