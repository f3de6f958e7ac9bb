// The Persian form of the fee lines a payments page shows, at page sizes up to a long statement.

#include "brenvik_app/src/cloud/business/payment_copy/payment_copy.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// Repeats the four samples in turn, so 10 lines hold the first two samples three times and the
// others twice. No line break follows the last line.
QString feeLines(int count) {
    const QStringList samples{
        QStringLiteral("In-restaurant or own-customer collection: 1% commission · 20p per order"),
        QStringLiteral("Customers Brenvik found: 5% for your first 3 months, then 8% for the next 6"),
        QStringLiteral("Delivery uses the normal 10% fee; card processing separately, known from month 2"),
        QStringLiteral("Payment fee (Stripe + Brenvik services) from 1.5% + 20p, no fee while a demo"),
    };
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << samples.at(i % samples.size());
    return lines.join(u'\n');
}

// The text is built before the timed loop, so only the conversion is measured. The line count is
// reported as N, which the complexity fit needs.
void paymentCopyPersian(benchmark::State& state) {
    const QString text = feeLines(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(brenvik::PaymentCopy::persian(QStringLiteral("faDigits"), text));
    state.SetComplexityN(state.range(0));
}

} // namespace

// Runs with 10, 100, 1000 and 10000 lines.
BENCHMARK(paymentCopyPersian)
    ->RangeMultiplier(10)
    ->Range(10, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

BENCHMARK_MAIN();
