// The row store at the size of a busy site: keyed adds in one transaction, each checked against the
// write-key index, and a filtered query and count over one table. Each run reports its time against the
// bound the site needs (adds of 100,000 within 3 s, the query within 150 ms) and whether it kept it.

#include "harlune_apps/bench/bench_site.h"
#include "harlune_apps/store/row_filter.h"
#include "platform/testing/run_task.h"

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using harlune::RowComparison;
using harlune::RowFilter;
using harlune::RowMatch;
using harlune::RowStore;
using harlune::RowValue;
using harlune::SqliteRowStore;

constexpr qint64 kNowMs = 1'796'000'000'000;
constexpr double kAddBoundMs = 3'000; // for 100,000 adds
constexpr double kQueryBoundMs = 150; // over 100,000 records

QString orderData(qint64 i, bool keyed) {
    static const char* const statuses[] = {"New",  "Waiting", "Done", "Done", "Done",
                                           "Done", "Done",    "Done", "Done", "Cancelled"};
    Json data{{"name", "Guest " + std::to_string(i)},
              {"phone", "07700 9" + std::to_string(100'000 + i % 90'000)},
              {"items", Json::array({Json{{"id", 1 + i % 40}, {"qty", 1 + i % 3}}})},
              {"status", statuses[i % 10]},
              {"total", 4.5 + double(i % 50)}};
    if (keyed)
        data["_key"] = "web-" + std::to_string(i);
    return platform::dumpJsonQ(data);
}

QCoro::Task<void> addAll(RowStore& store, const QList<QString>& records) {
    // Named first: g++ 12 may destroy a temporary made inside a co_await twice.
    RowStore::TransactionAction action = [&records](RowStore& transaction) -> QCoro::Task<void> {
        for (const QString& data : records)
            co_await transaction.add(1, QStringLiteral("orders"), data, kNowMs, kNowMs);
    };
    co_await store.runTransaction(std::move(action));
}

// A bound is per 100,000 records; smaller runs get their share, so a cost that grows faster than the
// records also shows. The mean run is held to it ("within_bound" 1 or 0) and the slowest reported beside
// it. Nothing here marks a run as errored: the benchmark library's complexity fit crashes on a family
// with an errored run.
// A wrong result ends the program: the figures of a store that loses records mean nothing.
[[noreturn]] void wrongResult(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

void reportBound(benchmark::State& state, double totalMs, double slowestMs, double boundMs) {
    const double share = boundMs * double(state.range(0)) / 100'000;
    const double meanMs = totalMs / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["mean_ms"] = meanMs;
    state.counters["slowest_ms"] = slowestMs;
    state.counters["bound_ms"] = share;
    state.counters["within_bound"] = meanMs <= share ? 1 : 0;
}

// Keyed adds through the store in one transaction, each into a fresh database.
void RowStoreKeyedAdds(benchmark::State& state) {
    const qint64 records = state.range(0);
    QList<QString> data;
    for (qint64 i = 0; i < records; ++i)
        data.append(orderData(i, true));
    double totalMs = 0;
    double slowestMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto site = std::make_unique<harlune::bench::BenchSite>(kNowMs, QStringLiteral("Harbour Kitchen"));
        SqliteRowStore& store = SqliteRowStore::of(*site->db);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        platform::testing::runTask(addAll(store, data), std::chrono::minutes(2));
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        totalMs += ms;
        slowestMs = std::max(slowestMs, ms);
        state.PauseTiming();
        if (site->db->count(QStringLiteral("app_rows")) != records)
            wrongResult("the adds did not all land");
        site.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.SetComplexityN(records);
    reportBound(state, totalMs, slowestMs, kAddBoundMs);
}

// One table of `records` orders (a tenth waiting, half keyed) beside 5,000 menu records.
struct OrderSite : harlune::bench::BenchSite {
    explicit OrderSite(qint64 records)
        : BenchSite(kNowMs, QStringLiteral("Harbour Kitchen")) {
        harlune::bench::RowWriter rows(*db);
        for (qint64 i = 0; i < records; ++i)
            rows.add("orders", platform::toStdString(orderData(i, i % 2 == 0)),
                     kNowMs - (records - i) * 1'000);
        for (qint64 i = 0; i < 5'000; ++i)
            rows.add("menu", Json{{"name", "Dish " + std::to_string(i)}, {"price", 4.5}}.dump(), kNowMs);
        rows.commit();
        store = &SqliteRowStore::of(*db);
    }

    SqliteRowStore* store = nullptr;
};

RowFilter waitingOrders() {
    return harlune::notDeleted(RowMatch{.value = RowValue{.key = QStringLiteral("status")},
                                        .comparison = RowComparison::equal,
                                        .operand = QStringLiteral("Waiting")});
}

void RowStoreFilteredQuery(benchmark::State& state) {
    OrderSite& site = harlune::bench::onePerSize<OrderSite>(state.range(0));
    const RowFilter filter = waitingOrders();
    double totalMs = 0;
    double slowestMs = 0;
    qsizetype found = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QList<harlune::DbRow> rows = platform::testing::runTask(
            site.store->query(1, {.table = QStringLiteral("orders"), .filter = filter}));
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        totalMs += ms;
        slowestMs = std::max(slowestMs, ms);
        found = rows.size();
    }
    if (found != state.range(0) / 10)
        wrongResult("the query found the wrong records");
    state.counters["rows"] = double(found);
    state.SetComplexityN(state.range(0));
    reportBound(state, totalMs, slowestMs, kQueryBoundMs);
}

void RowStoreFilteredCount(benchmark::State& state) {
    OrderSite& site = harlune::bench::onePerSize<OrderSite>(state.range(0));
    const RowFilter filter = waitingOrders();
    double totalMs = 0;
    double slowestMs = 0;
    qint64 counted = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        counted = platform::testing::runTask(site.store->count(1, QStringLiteral("orders"), filter));
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        totalMs += ms;
        slowestMs = std::max(slowestMs, ms);
    }
    if (counted != state.range(0) / 10)
        wrongResult("the count is wrong");
    state.SetComplexityN(state.range(0));
    reportBound(state, totalMs, slowestMs, kQueryBoundMs);
}

} // namespace

BENCHMARK(RowStoreKeyedAdds)
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Iterations(3)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RowStoreFilteredQuery)
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RowStoreFilteredCount)
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

HARLUNE_APPS_BENCHMARK_MAIN()
