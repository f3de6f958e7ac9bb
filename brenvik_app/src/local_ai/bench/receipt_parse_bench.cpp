/*
 * Times parseReceiptAnswer() on generated answers of growing length and fits the results to linear
 * growth, so that a parser slowing down faster than its input shows up.
 */
#include "brenvik_app/src/local_ai/receipt_parse.h"

#include <benchmark/benchmark.h>

namespace {

// A fenced answer as a model writes it, grown to about `bytes` with item lines.
QString answerOf(qsizetype bytes) {
    // Every item line ends in a comma, the last one included, so the list closes after a trailing
    // comma and the parser has to cope with it. Prices cycle from £1.49 to £40.49.
    QString items;
    for (int i = 0; items.size() < bytes; ++i)
        items += QStringLiteral(
                     R"({"name": "%1 x Chicken burger meal, extra cheese", "qty": 1, "price": "£%2.49"},)")
                     .arg(i % 3 + 1)
                     .arg(i % 40 + 1) +
                 QLatin1Char('\n');
    return QStringLiteral(
               "Here is the receipt:\n```json\n{\"platform\": \"Just Eat\", \"ref\": \"#4411\", "
               "\"phone\": \"+44 7700 900123 code 1234\", \"address\": \"10 High Street, Leeds, LS1 4AP\", "
               "\"due\": \"7:30pm\", \"items\": [\n") +
           items + QStringLiteral("], \"delivery_fee\": \"£2.50\", \"total\": \"£27.80\",}\n```");
}

void BM_parseReceiptAnswer(benchmark::State& state) {
    const QString answer = answerOf(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(brenvik::parseReceiptAnswer(answer));
    state.SetBytesProcessed(state.iterations() * answer.size());
    state.SetComplexityN(answer.size());
}
// Five sizes, each four times the last: 4096, 16384, 65536, 262144 and 1048576.
BENCHMARK(BM_parseReceiptAnswer)
    ->RangeMultiplier(4)
    ->Range(4 << 10, 1 << 20)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
