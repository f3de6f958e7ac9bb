// Reports and the weekly sales facts over a takeaway's long order history: the window of a report must
// cost the same whether the history behind it is ten weeks or two years.

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/reports/report.h"
#include "harlune_apps/reports/sales_facts.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_core/data/db.h"
#include "platform/async/clock.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

namespace {

using harlune::AppData;
using harlune::AppSpec;
using harlune::Db;
using harlune::Report;
using harlune::SalesFacts;
using harlune::SqliteRowStore;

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

void check(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// One app's menu and `orders` orders at the same pace, the newest a minute before now, written in one
// transaction through one prepared statement. Half the orders come from an account (20000 of them), the
// rest from a caller's phone (20000 numbers); a few are cancelled.
void fill(Db& db, qint64 orders) {
    db.insert(QStringLiteral("apps"), {{QStringLiteral("name"), QStringLiteral("Grill")},
                                       {QStringLiteral("request"), QString()},
                                       {QStringLiteral("spec"), QStringLiteral("{}")},
                                       {QStringLiteral("port"), 0},
                                       {QStringLiteral("pin"), QString()},
                                       {QStringLiteral("created_at"), 0},
                                       {QStringLiteral("updated_at"), 0}});
    sqlite3* handle = db.handle();
    check(sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr), handle);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(
              handle,
              "INSERT INTO app_rows (app_id, tbl, data, created_at, updated_at) VALUES (1, ?, ?, ?, ?)", -1,
              &insert, nullptr),
          handle);
    auto add = [&](const char* table, const std::string& data, qint64 at) {
        sqlite3_bind_text(insert, 1, table, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, data.c_str(), int(data.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 3, at);
        sqlite3_bind_int64(insert, 4, at);
        check(sqlite3_step(insert), handle);
        sqlite3_reset(insert);
    };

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
    sqlite3_finalize(insert);
    check(sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr), handle);
}

// A database file with an order history of one size, made once per run.
struct History {
    QTemporaryDir dir;
    std::unique_ptr<Db> db;
    platform::ManualClock clock{benchNowMs()};
    std::unique_ptr<AppData> data;

    explicit History(qint64 orders) {
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        db = Db::openFile(dir.filePath(QStringLiteral("bench.db")));
        fill(*db, orders);
        data = std::make_unique<AppData>(SqliteRowStore::of(*db), *db, 1,
                                         AppSpec::fromJson(Json::parse(kLayout)), clock);
    }
};

History& history(qint64 orders) {
    static std::map<qint64, std::unique_ptr<History>> made;
    std::unique_ptr<History>& one = made[orders];
    if (!one)
        one = std::make_unique<History>(orders);
    return *one;
}

Report reportOf(const char* range) {
    Report report;
    report.range = range;
    report.measure = "revenue";
    report.by = "item";
    return *Report::fromJson(report.toJson());
}

void runReport(benchmark::State& state, const char* range) {
    AppData& data = *history(state.range(0)).data;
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
    AppData& data = *history(state.range(0)).data;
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

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
