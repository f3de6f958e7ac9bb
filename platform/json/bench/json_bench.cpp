// Parsing JSON from outside: time must grow linearly with the number of keys of one object (bytes per
// second stay flat from 1 to 16 MiB).
#include "platform/json/json.h"

#include <benchmark/benchmark.h>

namespace {

// One object of distinct keys, about `bytes` long.
QByteArray wideObject(qsizetype bytes) {
    QByteArray text = "{";
    text.reserve(bytes + 64);
    for (int i = 0; text.size() < bytes; ++i)
        text += "\"key" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ",";
    text.back() = '}';
    return text;
}

void parseWideObject(benchmark::State& state) {
    const QByteArray text = wideObject(state.range(0) * 1024 * 1024);
    for (auto _ : state) {
        auto parsed = platform::parseJson(text);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(parseWideObject)->RangeMultiplier(2)->Range(1, 16)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
