// Reports and the weekly sales facts over a takeaway's long order history: the window of a report must
// cost the same whether the history behind it is ten weeks or two years.

#include "harlune_apps/bench/bench_site.h"
#include "harlune_apps/reports/report.h"
#include "harlune_apps/reports/sales_facts.h"
#include "platform/testing/run_task.h"

#include <QDateTime>

#include <map>
#include <random>
#include <string>

namespace {

using harlune::AppData;
using harlune::Db;
using harlune::Report;
using harlune::SalesFacts;

const char* const kLayout = R"({"name": "Grill", "site": {"currency": "£"}, "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "category", "label": "Category", "type": "text"}, {"id": "price", "label": "Price", "type": "money"},
     {"id": "sale_price", "label": "Sale", "type": "money"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "phone", "label": "Phone", "type": "phone"},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
     {"id": "type", "label": "Type", "type": "choice", "options": ["Collection", "Delivery"]},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Done", "Cancelled"]},
     {"id": "platform", "label": "Platform", "type": "text"},
     {"id": "total", "label": "Total", "type": "money", "manager_only": true}]}
]})";

constexpr int kDishes = 60;
constexpr qint64 kBigHistory = 1'000'000;
// Two years of a million orders: about 1370 a day, one every 63 seconds.
constexpr qint64 kSpacingMs = 730LL * 24 * 3600 * 1000 / kBigHistory;

// Noon on a Wednesday, local time.
qint64 benchNowMs() {
    return QDateTime(QDate(2026, 4, 1), QTime(12, 0)).toMSecsSinceEpoch();
}

// One app's menu and `orders` orders at the same pace, the newest a minute before now, written in one
// transaction through one prepared statement. Half the orders come from an account (20000 of them), the
// rest from a caller's phone (20000 numbers); a few are cancelled.
void fill(Db& db, qint64 orders) {
    harlune::bench::RowWriter rows(db);
    auto add = [&](const char* table, const std::string& data, qint64 at) { rows.add(table, data, at); };

    const qint64 now = benchNowMs();
    const qint64 first = now - 60'000 - (orders - 1) * kSpacingMs;
    const char* const categories[] = {"Starters", "Grill", "Wraps", "Sides", "Drinks", "Desserts"};
    std::map<int, double> prices;
    for (int dish = 1; dish <= kDishes; ++dish) {
        prices[dish] = 2 + (dish * 37 % 120) / 10.0;
        std::string data = R"({"name":"Dish )" + std::to_string(dish) + R"(","category":")" +
                           categories[dish % 6] + R"(","price":)" + std::to_string(prices[dish]);
        if (dish % 10 == 0)
            data += R"(,"sale_price":)" + std::to_string(prices[dish] - 1);
        add("menu", data + "}", first - 1);
    }

    std::mt19937 random(7);
    std::uniform_int_distribution<int> dishOf(1, kDishes), linesOf(1, 4), qtyOf(1, 3), who(0, 19'999);
    for (qint64 i = 0; i < orders; ++i) {
        const qint64 at = first + i * kSpacingMs;
        std::string items = "[";
        double total = 0;
        for (int line = linesOf(random); line > 0; --line) {
            const int dish = dishOf(random), qty = qtyOf(random);
            total += prices[dish] * qty;
            items += (items.size() > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(dish) +
                     R"(,"qty":)" + std::to_string(qty) + "}";
        }
        items += "]";
        const int person = who(random);
        std::string data = R"({"name":"Customer )" + std::to_string(person) + R"(","items":)" + items +
                           R"(,"type":")" + (i % 3 ? "Collection" : "Delivery") + R"(","status":")" +
                           (i % 50 ? "Done" : "Cancelled") + R"(","total":)" + std::to_string(total);
        if (i % 2)
            data += R"(,"_customer":)" + std::to_string(person + 1) + R"(,"_via":"website")";
        else
            data += R"(,"phone":"07700 )" + std::to_string(900000 + person) + R"(","_via":"phone")";
        if (i % 7 == 0)
            data += R"(,"platform":"Deliveroo")";
        add("orders", data + "}", at);
    }
    rows.commit();
}

// A database file with an order history of one size, made once per run.
struct History : harlune::bench::BenchSite {
    explicit History(qint64 orders)
        : BenchSite(benchNowMs(), QStringLiteral("Grill")) {
        fill(*db, orders);
        openApp(kLayout);
    }
};

Report reportOf(const char* range) {
    Report report;
    report.range = range;
    report.measure = "revenue";
    report.by = "item";
    return *Report::fromJson(report.toJson());
}

void runReport(benchmark::State& state, const char* range) {
    AppData& data = *harlune::bench::onePerSize<History>(state.range(0)).data;
    const Report report = reportOf(range);
    for (auto _ : state) {
        const Json result = platform::testing::runTask(report.run(data), std::chrono::minutes(5));
        benchmark::DoNotOptimize(result);
        state.counters["records"] = double(result["records"].get<qint64>());
    }
}

void ReportRun7d(benchmark::State& state) {
    runReport(state, "7d");
}
void ReportRun30d(benchmark::State& state) {
    runReport(state, "30d");
}

void SalesFactsWeek(benchmark::State& state) {
    AppData& data = *harlune::bench::onePerSize<History>(state.range(0)).data;
    for (auto _ : state) {
        const SalesFacts facts = platform::testing::runTask(SalesFacts::week(data), std::chrono::minutes(5));
        benchmark::DoNotOptimize(facts);
        state.counters["orders"] = double(facts.toJson()["orders"].get<qint64>());
    }
}

} // namespace

// The history sizes: a million orders over two years, and the last tenth of it (about ten weeks).
BENCHMARK(ReportRun7d)->Arg(kBigHistory / 10)->Arg(kBigHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(ReportRun30d)->Arg(kBigHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(SalesFactsWeek)->Arg(kBigHistory)->Unit(benchmark::kMillisecond);

HARLUNE_APPS_BENCHMARK_MAIN()
