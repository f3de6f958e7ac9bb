// The agent's own time in a turn over the scripted room: from the end of the caller's speech (the
// endpointer's decision) to the first reply audio written into the room, less the hearing server's, the
// engine's (to its first words) and the speech program's measured times, as each turn's TIMING line
// reports it ("agent_ms"). 50 turns of one call; the median and the 99th percentile are printed.

#include "harlune_voice_agent/tests/agent_rig.h"
#include "harlune_voice_agent/tests/fake_engine.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using harlune::voice::testing::AgentRig;
using harlune::voice::testing::FakeEngine;

constexpr int kTurns = 50;
const QString kRoom = QStringLiteral("pstn-in-0-_+447700900123_bench");

std::vector<double> agentTimes;

void AgentOwnTime(benchmark::State& state) {
    AgentRig rig;
    FakeEngine engine;
    engine.reply = [](const Json&) { return FakeEngine::streamOf({"Yes, we are open today until ten."}); };
    rig.start(engine.url(), engine.url() + QStringLiteral("/v1"));
    if (!rig.registered || !rig.addCaller(kRoom)) {
        state.SkipWithError("the agent did not start");
        return;
    }
    const platform::AudioFrame words =
        harlune::voice::testing::spokenBy(QStringLiteral("are you open today"));
    static const QRegularExpression agentMs(QStringLiteral("agent_ms=(\\d+)"));
    rig.waitFor([&] { return !rig.agentSpans(kRoom).empty(); });
    QTest::qWait(1500);
    for (auto _ : state) {
        const qsizetype before = rig.lines(QStringLiteral("TIMING")).size();
        rig.say(kRoom, words);
        if (!rig.waitFor([&] { return rig.lines(QStringLiteral("TIMING")).size() > before; },
                         std::chrono::seconds(20))) {
            state.SkipWithError("a turn gave no timing");
            return;
        }
        const QRegularExpressionMatch match = agentMs.match(rig.lines(QStringLiteral("TIMING")).last());
        const double ms = match.captured(1).toDouble();
        agentTimes.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        // The reply plays out before the caller speaks again, so no turn talks over the one before.
        QTest::qWait(2500);
    }
    std::vector<double> sorted = agentTimes;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) {
        return sorted[std::min(sorted.size() - 1, std::size_t(q * double(sorted.size())))];
    };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
}

BENCHMARK(AgentOwnTime)->UseManualTime()->Iterations(kTurns)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (!agentTimes.empty()) {
        std::vector<double> sorted = agentTimes;
        std::sort(sorted.begin(), sorted.end());
        std::printf("The agent adds %.0f ms at the median and %.0f ms at the 99th percentile over %zu turns "
                    "(goal: 30 ms and 80 ms).\n",
                    sorted[sorted.size() / 2], sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)],
                    sorted.size());
    }
    benchmark::Shutdown();
    return 0;
}
