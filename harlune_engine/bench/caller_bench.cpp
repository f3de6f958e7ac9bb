// Speed of the caller rules on one turn and of reply shaping.
#include "harlune_engine/caller/speakable.h"

#include <benchmark/benchmark.h>

namespace {

QString reply(int size) {
    const QString sentence =
        QStringLiteral("Your table for four is free at 19:30 on 2026-06-13, shall I book it? ");
    QString text;
    while (text.size() < size)
        text += sentence;
    return text.left(size);
}

void speakableOfReply(benchmark::State& state) {
    const QString text = reply(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(harlune::speakable(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(speakableOfReply)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
