// The order apps over a busy site's history: giving an order its daily number must cost the same whatever
// the number of orders before today.

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/order_numbers.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_core/data/db.h"
#include "platform/async/clock.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using harlune::AppData;
using harlune::AppSpec;
using harlune::Db;
using harlune::OrderNumbers;
using harlune::SqliteRowStore;

const char* const kNumbered = R"({"name": "Grill", "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Done"]}]}
]})";

constexpr qint64 kDayMs = 24LL * 3600 * 1000;

// Noon on a Wednesday in winter, so UK days are UTC days.
qint64 numberedNowMs() {
    return QDateTime(QDate(2026, 12, 2), QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch();
}

void sqliteCheck(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// `orders` numbered orders, 1370 a day back from this morning, each with the day and number it was given.
void fillNumbered(Db& db, qint64 orders) {
    db.insert(QStringLiteral("apps"), {{QStringLiteral("name"), QStringLiteral("Grill")},
                                       {QStringLiteral("request"), QString()},
                                       {QStringLiteral("spec"), QStringLiteral("{}")},
                                       {QStringLiteral("port"), 0},
                                       {QStringLiteral("pin"), QString()},
                                       {QStringLiteral("created_at"), 0},
                                       {QStringLiteral("updated_at"), 0}});
    sqlite3* handle = db.handle();
    sqliteCheck(sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr), handle);
    sqlite3_stmt* insert = nullptr;
    sqliteCheck(sqlite3_prepare_v2(handle,
                                   "INSERT INTO app_rows (app_id, tbl, data, created_at, updated_at) "
                                   "VALUES (1, 'orders', ?, ?, ?)",
                                   -1, &insert, nullptr),
                handle);
    constexpr qint64 perDay = 1370;
    const qint64 spacing = kDayMs / perDay;
    for (qint64 i = 0; i < orders; ++i) {
        // Newest first from 11:55 today backwards; today's orders are a morning's worth.
        const qint64 at = numberedNowMs() - 5 * 60'000 - i * spacing;
        const QDate day = QDateTime::fromMSecsSinceEpoch(at, QTimeZone::utc()).date();
        const qint64 number =
            (at - QDateTime(day, QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch()) / spacing + 1;
        const std::string data = R"({"name":"Guest","status":"Done","_day":")" +
                                 day.toString(Qt::ISODate).toStdString() + R"(","_no":)" +
                                 std::to_string(number) + "}";
        sqlite3_bind_text(insert, 1, data.c_str(), int(data.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, at);
        sqlite3_bind_int64(insert, 3, at);
        sqliteCheck(sqlite3_step(insert), handle);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqliteCheck(sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr), handle);
}

struct NumberedHistory {
    QTemporaryDir dir;
    std::unique_ptr<Db> db;
    platform::ManualClock clock{numberedNowMs()};
    std::unique_ptr<AppData> data;

    explicit NumberedHistory(qint64 orders) {
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        db = Db::openFile(dir.filePath(QStringLiteral("orders.db")));
        fillNumbered(*db, orders);
        data = std::make_unique<AppData>(SqliteRowStore::of(*db), *db, 1,
                                         AppSpec::fromJson(Json::parse(kNumbered)), clock);
    }
};

NumberedHistory& numberedHistory(qint64 orders) {
    static std::map<qint64, std::unique_ptr<NumberedHistory>> made;
    std::unique_ptr<NumberedHistory>& one = made[orders];
    if (!one)
        one = std::make_unique<NumberedHistory>(orders);
    return *one;
}

// Prints the plan of the day's read once, so a run shows the index at work.
void printDayPlan(Db& db) {
    static bool printed = false;
    if (printed)
        return;
    printed = true;
    const QList<harlune::DbRow> steps = db.select(
        QStringLiteral("EXPLAIN QUERY PLAN SELECT id FROM app_rows WHERE app_id = 1 AND tbl = 'orders' AND "
                       "created_at >= 0 AND json_extract(data, '$._day') = '2026-12-02'"));
    for (const harlune::DbRow& step : steps)
        std::cerr << "plan: " << step.text(QStringLiteral("detail")).toStdString() << "\n";
}

void OrderNumbersAssign(benchmark::State& state) {
    NumberedHistory& history = numberedHistory(state.range(0));
    printDayPlan(*history.db);
    OrderNumbers numbers = *OrderNumbers::of(*history.data);
    qint64 given = 0;
    for (auto _ : state) {
        Json row{{"name", "Ann"}};
        platform::testing::runTask(numbers.assign(row));
        given = row["_no"].get<qint64>();
    }
    state.counters["number"] = double(given);
}

} // namespace

BENCHMARK(OrderNumbersAssign)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
