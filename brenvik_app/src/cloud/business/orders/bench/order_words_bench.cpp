// How the Persian order words grow with the number of lines: a ticket list of 10,000 lines should be
// worded well within a frame budget (under 20 ms), and the time should grow linearly.
#include "brenvik_app/src/cloud/business/orders/order_words.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

QStringList ticketLines(int count) {
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("2 × Lamb koobideh · £%1.50 · 10% off · Table %2").arg(i % 90).arg(i % 40);
    return lines;
}

void orderLineWordsLines(benchmark::State& state) {
    const QStringList lines = ticketLines(int(state.range(0)));
    const QString wording = QStringLiteral("faDigits");
    for (auto _ : state) {
        qsizetype size = 0;
        for (const QString& line : lines)
            size += brenvik::orderLineWords(wording, line).size();
        benchmark::DoNotOptimize(size);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(orderLineWordsLines)
    ->RangeMultiplier(10)
    ->Range(10, 10'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void paymentWordsNotes(benchmark::State& state) {
    const QString note = QStringLiteral("PART REFUNDED: £3.00 · CARD HELD: £9 · not charged yet");
    for (auto _ : state)
        benchmark::DoNotOptimize(brenvik::paymentWords(QStringLiteral("fa"), note));
}
BENCHMARK(paymentWordsNotes);

} // namespace

BENCHMARK_MAIN();
