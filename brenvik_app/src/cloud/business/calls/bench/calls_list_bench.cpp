// Pages of fifty calls appended to the calls list until it holds 1,000 rows, as "Older calls" does: each
// page is an insertion at the end, never a reset of the model.

#include "brenvik_app/src/cloud/business/calls/calls_list_model.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QList<brenvik::CallRow> benchPage(qint64 first) {
    QList<brenvik::CallRow> rows;
    for (qint64 i = 0; i < 50; ++i) {
        brenvik::CallRow row;
        row.id = first - i;
        row.who = QStringLiteral("Caller %1").arg(row.id);
        row.at = QDateTime::fromMSecsSinceEpoch(1767225600000 - row.id * 60'000);
        row.durationSeconds = 65;
        row.outcome = QStringLiteral("order");
        rows.append(row);
    }
    return rows;
}

void callsPagesToAThousandRows(benchmark::State& state) {
    qint64 resets = 0;
    for (auto _ : state) {
        brenvik::CallsListModel model;
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        for (qint64 first = 1000; first > 0; first -= 50) {
            model.append(benchPage(first));
            // What a delegate reads of the newest line.
            benchmark::DoNotOptimize(
                model.index(model.rowCount() - 1).data(brenvik::CallsListModel::WhenRole));
        }
        resets += reset.count();
        if (model.rowCount() != 1000)
            state.SkipWithError("the list does not hold 1,000 rows");
    }
    state.counters["resets"] = double(resets);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(callsPagesToAThousandRows)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
