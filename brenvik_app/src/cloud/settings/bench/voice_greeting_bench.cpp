// A greeting of 10,000 characters with the old name in it many times, renamed as a whole word; the figure
// printed is the time of one rename (it must stay within a millisecond).

#include "brenvik_app/src/cloud/settings/voice/greeting_rename.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

QString longGreeting() {
    const QString piece =
        QStringLiteral("Hi, this is Duz from the bakery; Duzy and Avalon stay. سلام، من آوا هستم. ");
    QString text;
    while (text.size() < 10'000)
        text += piece;
    text.truncate(10'000);
    return text;
}

void renameLongGreeting(benchmark::State& state) {
    const QString greeting = longGreeting();
    for (auto _ : state) {
        QString renamed = brenvik::replaceWholeWord(greeting, QStringLiteral("Duz"), QStringLiteral("Sam"));
        benchmark::DoNotOptimize(renamed);
    }
    state.counters["characters"] = double(greeting.size());
}
BENCHMARK(renameLongGreeting)->Unit(benchmark::kMicrosecond);

void renamePersianName(benchmark::State& state) {
    const QString greeting = longGreeting();
    for (auto _ : state) {
        QString renamed = brenvik::replaceWholeWord(greeting, QStringLiteral("آوا"), QStringLiteral("سم"));
        benchmark::DoNotOptimize(renamed);
    }
}
BENCHMARK(renamePersianName)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
