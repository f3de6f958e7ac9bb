#pragma once

// What the apps' benchmarks share: a site's database in a temporary folder, rows written straight into it
// (a long history in seconds, past the checks a real add runs), one site per size made on first use, and a
// main that gives the benchmarks the Qt application their coroutines need.

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_core/data/db.h"
#include "platform/async/clock.h"
#include "platform/json/json.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace harlune::bench {

// Rows of app 1 written into app_rows through one prepared statement inside one transaction; what is not
// committed is rolled back.
class RowWriter {
public:
    explicit RowWriter(Db& db)
        : _handle(db.handle()) {
        check(sqlite3_exec(_handle, "BEGIN", nullptr, nullptr, nullptr));
        check(sqlite3_prepare_v2(
            _handle,
            "INSERT INTO app_rows (app_id, tbl, data, created_at, updated_at) VALUES (1, ?, ?, ?, ?)", -1,
            &_insert, nullptr));
    }
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;
    ~RowWriter() {
        sqlite3_finalize(_insert);
        if (!_committed)
            sqlite3_exec(_handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    // The new row's id; created and updated at `at`.
    qint64 add(const char* table, const std::string& data, qint64 at) {
        sqlite3_bind_text(_insert, 1, table, -1, SQLITE_STATIC);
        sqlite3_bind_text(_insert, 2, data.c_str(), int(data.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(_insert, 3, at);
        sqlite3_bind_int64(_insert, 4, at);
        check(sqlite3_step(_insert));
        sqlite3_reset(_insert);
        return sqlite3_last_insert_rowid(_handle);
    }

    void commit() {
        check(sqlite3_exec(_handle, "COMMIT", nullptr, nullptr, nullptr));
        _committed = true;
    }

private:
    void check(int code) const {
        if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
            throw std::runtime_error(sqlite3_errmsg(_handle));
    }

    sqlite3* _handle = nullptr;
    sqlite3_stmt* _insert = nullptr;
    bool _committed = false;
};

// The apps row (id 1 in a new database) the benchmark's records belong to.
inline void addBenchApp(Db& db, const QString& name) {
    db.insert(QStringLiteral("apps"), {{QStringLiteral("name"), name},
                                       {QStringLiteral("request"), QString()},
                                       {QStringLiteral("spec"), QStringLiteral("{}")},
                                       {QStringLiteral("port"), 0},
                                       {QStringLiteral("pin"), QString()},
                                       {QStringLiteral("created_at"), 0},
                                       {QStringLiteral("updated_at"), 0}});
}

// A database file in a temporary folder holding app 1; the caller fills it, then opens the app's data.
struct BenchSite {
    QTemporaryDir dir;
    std::unique_ptr<Db> db;
    platform::ManualClock clock;
    std::unique_ptr<AppData> data;

    BenchSite(qint64 nowMs, const QString& appName)
        : clock(nowMs) {
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        db = Db::openFile(dir.filePath(QStringLiteral("bench.db")));
        addBenchApp(*db, appName);
    }

    void openApp(const char* layout) {
        data = std::make_unique<AppData>(SqliteRowStore::of(*db), *db, 1,
                                         AppSpec::fromJson(Json::parse(layout)), clock);
    }
};

// What the sites made on first use need undone while the Qt application still exists (their servers and
// sockets cannot outlive it): run by the benchmark main before it ends.
inline std::vector<std::function<void()>>& benchTeardowns() {
    static std::vector<std::function<void()>> teardowns;
    return teardowns;
}

// One T(size) per size, made on first use: the benchmarks of one size share its database.
template <typename T>
T& onePerSize(qint64 size) {
    static std::map<qint64, std::unique_ptr<T>> made;
    if (made.empty())
        benchTeardowns().push_back([] { made.clear(); });
    std::unique_ptr<T>& one = made[size];
    if (!one)
        one = std::make_unique<T>(size);
    return *one;
}

} // namespace harlune::bench

// The benchmark program's main, with the Qt application the awaited tasks run on.
#define HARLUNE_APPS_BENCHMARK_MAIN()                                                                        \
    int main(int argc, char** argv) {                                                                        \
        QCoreApplication app(argc, argv);                                                                    \
        benchmark::Initialize(&argc, argv);                                                                  \
        if (benchmark::ReportUnrecognizedArguments(argc, argv))                                              \
            return 1;                                                                                        \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        for (const auto& teardown : harlune::bench::benchTeardowns())                                        \
            teardown();                                                                                      \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
