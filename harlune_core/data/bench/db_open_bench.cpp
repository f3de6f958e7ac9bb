#include "harlune_core/data/db.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Opening a new file and migrating it to the current schema: the cost of the first engine start.
static void OpenAndMigrateEmptyDatabase(benchmark::State& state) {
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        const QString path = dir.filePath(QStringLiteral("bench%1.db").arg(n++));
        auto db = harlune::Db::openFile(path);
        benchmark::DoNotOptimize(db->userVersion());
    }
}
BENCHMARK(OpenAndMigrateEmptyDatabase)->Unit(benchmark::kMillisecond);

// Opening a file that is already current: the cost of every later start.
static void OpenCurrentDatabase(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("current.db"));
    harlune::Db::openFile(path);
    for (auto _ : state) {
        auto db = harlune::Db::openFile(path);
        benchmark::DoNotOptimize(db->userVersion());
    }
}
BENCHMARK(OpenCurrentDatabase)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
