#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/app_data/tests/london_time.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <QCoroTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using platform::testing::runTask;

namespace harlune::testing::app_data_test {
namespace {

using namespace std::chrono_literals;

// A restaurant with orders, dishes, dining tables and bookings of those tables.
const char* const kLayout = R"({"name": "Mario's", "tables": [
  {"id": "dishes", "title": "Dishes", "fields": [{"id": "name", "label": "Name", "type": "text"},
                                                  {"id": "price", "label": "Price", "type": "money"}]},
  {"id": "orders", "title": "Orders", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Done"], "manager_only": true}]},
  {"id": "dining_tables", "title": "Tables", "fields": [{"id": "name", "label": "Name", "type": "text"},
                                                        {"id": "seats", "label": "Seats", "type": "number"}]},
  {"id": "bookings", "title": "Bookings", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "table", "label": "Table", "type": "link", "link": "dining_tables"},
     {"id": "date", "label": "Date", "type": "date"}, {"id": "time", "label": "Time", "type": "time"}]}
]})";

QStringList namesOf(const std::vector<Json>& views) {
    QStringList names;
    for (const Json& view : views)
        names << QString::fromStdString(view.value("name", std::string()));
    return names;
}

using AppDataCore = AppDataTest;

TEST_F(AppDataCore, AnUnknownTableIsRefusedByName) {
    AppData data = dataOf(kLayout);
    try {
        runTask(data.rows(QStringLiteral("_customers"), {}));
        FAIL() << "no refusal";
    } catch (const AppDataError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("There is no table \"_customers\"."));
    }
}

TEST_F(AppDataCore, ListsAreLiveRecordsInIdOrderAndSkipRowsThatHoldNoObject) {
    AppData data = dataOf(kLayout);
    store(QStringLiteral("orders"), {{"name", "Ann"}, {"status", "New"}});
    store(QStringLiteral("orders"), Json::array({1, 2}));
    store(QStringLiteral("orders"), {{"name", "Bob"}, {"_deleted", {{"by", "Sam"}}}});
    store(QStringLiteral("orders"), {{"name", "Cy"}});
    store(QStringLiteral("orders"), {{"name", "Other app"}}, 2);

    EXPECT_EQ(namesOf(runTask(data.rows(QStringLiteral("orders"), {}))), (QStringList{"Ann", "Cy"}));
    EXPECT_EQ(namesOf(runTask(data.rows(QStringLiteral("orders"), {.limit = 1}))), QStringList{"Ann"});
    const std::vector<Json> customer = runTask(data.rows(QStringLiteral("orders"), {}));
    EXPECT_FALSE(customer.front().contains("status"));
    const std::vector<Json> manager = runTask(data.rows(QStringLiteral("orders"), {.manager = true}));
    EXPECT_EQ(manager.front()["status"], "New");
    EXPECT_EQ(
        namesOf(runTask(data.where(QStringLiteral("orders"), {}, {.deletedToo = true, .newestFirst = true}))),
        (QStringList{"Cy", "Bob", "Ann"}));
    const std::vector<Json> raw = runTask(data.rawRows(QStringLiteral("orders")));
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(raw[1]["id"], 4);
    EXPECT_EQ(runTask(data.single(QStringLiteral("dishes"), true)), Json::object());
}

TEST_F(AppDataCore, ViewsOfChosenFieldsKeepTheSystemKeysAndTheLocalCreationMinute) {
    const LondonZone london;
    AppData data = dataOf(kLayout);
    const qint64 summerNoon =
        QDateTime(QDate(2026, 7, 1), QTime(11, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    store(QStringLiteral("orders"), {{"name", "Ann"}, {"status", "Done"}, {"_via", "phone"}}, 1, summerNoon);
    const AppData::WhereOptions statusOnly{.fields = std::vector<std::string>{"status"}};
    const std::vector<Json> views = runTask(data.where(QStringLiteral("orders"), {}, statusOnly));
    ASSERT_EQ(views.size(), 1u);
    // 11:00 UTC in July is noon in London: the view writes the reader's wall clock.
    EXPECT_EQ(views.front(), (Json{{"id", views.front()["id"]},
                                   {"status", "Done"},
                                   {"created_at", "2026-07-01 12:00"},
                                   {"via", "phone"}}));
}

TEST_F(AppDataCore, PatchSetsAndRemovesSystemPartsOnly) {
    AppData data = dataOf(kLayout);
    const qint64 id = store(QStringLiteral("orders"), {{"name", "Ann"}, {"_stop", {{"n", 2}}}});
    const Json before = stored(id);

    EXPECT_THROW(runTask(data.patch(QStringLiteral("orders"), id, {{"name", "Eve"}})), std::invalid_argument);
    EXPECT_THROW(runTask(data.patch(QStringLiteral("orders"), id, {{"_pay", {{"state", "paid"}}}})),
                 std::invalid_argument);
    EXPECT_EQ(stored(id), before);

    clock.advance(1min);
    runTask(data.patch(QStringLiteral("orders"), id, {{"_stop", nullptr}, {"_driver", {{"name", "Dee"}}}}));
    EXPECT_EQ(stored(id), (Json{{"name", "Ann"}, {"_driver", {{"name", "Dee"}}}}));
    EXPECT_EQ(updatedAt(id), clock.nowMs());

    try {
        runTask(data.patch(QStringLiteral("orders"), 99, {{"_stop", nullptr}}));
        FAIL() << "no refusal";
    } catch (const AppDataError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("No orders record with id 99."));
    }
}

TEST_F(AppDataCore, PatchIfWritesOnlyWhenTheStoredDataPassesTheTest) {
    AppData data = dataOf(kLayout);
    const qint64 id = store(QStringLiteral("orders"), {{"name", "Ann"}});
    auto free = [](const Json& stored) { return !stored.contains("_driver"); };
    EXPECT_TRUE(runTask(data.patchIf(QStringLiteral("orders"), id, free, {{"_driver", {{"name", "Dee"}}}})));
    EXPECT_FALSE(runTask(data.patchIf(QStringLiteral("orders"), id, free, {{"_driver", {{"name", "Eve"}}}})));
    EXPECT_EQ(stored(id)["_driver"]["name"], "Dee");
}

TEST_F(AppDataCore, TheLogKeepsTheNewestThirtyWithoutTouchingTheUpdatedTime) {
    AppData data = dataOf(kLayout);
    const qint64 id = store(QStringLiteral("orders"), {{"name", "Ann"}, {"_log", "not a list"}});
    const qint64 updated = updatedAt(id);
    for (int entry = 1; entry <= 31; ++entry) {
        clock.advance(1s);
        runTask(data.addLog(QStringLiteral("orders"), id, {{"status", entry}}));
    }
    const Json log = stored(id)["_log"];
    ASSERT_EQ(log.size(), 30u);
    EXPECT_EQ(log.front()["status"], 2);
    EXPECT_EQ(log.back()["status"], 31);
    EXPECT_EQ(log.back()["at"].get<std::string>().size(), 19u);
    EXPECT_EQ(updatedAt(id), updated);
    // A missing record is skipped without a word.
    EXPECT_NO_THROW(runTask(data.addLog(QStringLiteral("orders"), 99, {{"status", "x"}})));
}

TEST_F(AppDataCore, SoftDeletionHidesRecordsAndFreesTheirWriteKey) {
    AppData data = dataOf(kLayout);
    const qint64 first = store(QStringLiteral("orders"), {{"name", "Ann"}, {"_key", "call:7"}});
    const qint64 second = store(QStringLiteral("orders"), {{"name", "Bob"}});
    std::vector<std::optional<QString>> told;
    AppData::watch(
        *db, [&](qint64, std::optional<QString> table, std::optional<qint64>) { told.push_back(table); });

    EXPECT_EQ(runTask(data.softDelete(QStringLiteral("orders"), {first, 99, second}, {"Sam", "b1"})), 2);
    EXPECT_EQ(runTask(data.softDelete(QStringLiteral("orders"), {first}, {"Sam", "b2"})), 0);
    EXPECT_EQ(told.size(), 1u);

    EXPECT_TRUE(runTask(data.rows(QStringLiteral("orders"), {})).empty());
    EXPECT_FALSE(runTask(data.row(QStringLiteral("orders"), first, true)).has_value());
    EXPECT_EQ(runTask(data.where(QStringLiteral("orders"), {}, {.deletedToo = true})).size(), 2u);
    const Json mark = stored(first)["_deleted"];
    EXPECT_EQ(mark["by"], "Sam");
    EXPECT_EQ(mark["batch"], "b1");
    EXPECT_TRUE(mark["at"].get<std::string>().ends_with("Z"));
    EXPECT_TRUE(stored(first)["_key"].is_null());
    EXPECT_EQ(runTask(data.findByKey(QStringLiteral("orders"), QStringLiteral("call:7"))), std::nullopt);
    const qint64 again = store(QStringLiteral("orders"), {{"name", "Ann"}, {"_key", "call:7"}});
    EXPECT_EQ(runTask(data.findByKey(QStringLiteral("orders"), QStringLiteral("call:7"))), again);
    EXPECT_EQ(runTask(data.findByKey(QStringLiteral("orders"), QString())), std::nullopt);
    AppData::watch(*db, nullptr);
}

TEST_F(AppDataCore, RemovingARecordDeletesOnlyItsOwnReceiptPhotos) {
    const QString folder = tempPath(QStringLiteral("files"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/receipts")));
    for (const char* name : {"r-ab12.jpg", "r-AB12.jpg", "x-ab12.jpg", "r-ab12.png", "r-keep.jpg"}) {
        QFile file(folder + QStringLiteral("/receipts/") + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    AppData::setFilesAt(*db, [&](qint64 app) { return app == 1 ? std::optional(folder) : std::nullopt; });
    AppData::setFilesAt(
        *db, [](qint64) { return std::optional<QString>(); }, true);
    AppData data = dataOf(kLayout);
    const qint64 id =
        store(QStringLiteral("orders"), {{"name", "Ann"},
                                         {"_receipt",
                                          {{"photos",
                                            {"/files/receipts/r-ab12.jpg", "/files/receipts/r-AB12.jpg",
                                             "x-ab12.jpg", "r-ab12.png", "../../r-keep.jpg/..", 7}}}}});

    runTask(data.remove(QStringLiteral("orders"), id));
    EXPECT_TRUE(stored(id).is_null());
    EXPECT_EQ(QDir(folder + QStringLiteral("/receipts")).entryList(QDir::Files),
              (QStringList{"r-AB12.jpg", "r-ab12.png", "r-keep.jpg", "x-ab12.jpg"}));
    try {
        runTask(data.remove(QStringLiteral("orders"), id));
        FAIL() << "no refusal";
    } catch (const AppDataError& error) {
        EXPECT_EQ(error.message(), QString("No orders record with id %1.").arg(id));
    }
}

// Work under the lock that takes a while, and the order in which such work began and ended.
QCoro::Task<void> slowly(AppData& data, QStringList& seen, QString name, const LockHold* held = nullptr) {
    auto work = [&seen, name](const LockHold&) -> QCoro::Task<void> {
        seen << name + QStringLiteral(" in");
        co_await QCoro::sleepFor(30ms);
        seen << name + QStringLiteral(" out");
    };
    co_await data.locked(std::move(work), held);
}

TEST_F(AppDataCore, OneAppsLockedWorkRunsInTurnWhileAnotherAppsRunsAlongside) {
    AppData cafe = dataOf(kLayout);
    AppData cafeAgain = dataOf(kLayout);
    AppData salon = dataOf(kLayout, 2);
    QStringList seen;
    auto all = [&]() -> QCoro::Task<void> {
        auto first = slowly(cafe, seen, QStringLiteral("a"));
        auto second = slowly(cafeAgain, seen, QStringLiteral("b"));
        auto other = slowly(salon, seen, QStringLiteral("s"));
        co_await first;
        co_await second;
        co_await other;
    };
    runTask(all());
    EXPECT_LT(seen.indexOf("a out"), seen.indexOf("b in"));
    EXPECT_LT(seen.indexOf("s in"), seen.indexOf("a out"));
}

QCoro::Task<void> logged(AppData& data, QStringList& seen, QString table, qint64 id) {
    // Built outside the await: g++ 12 cannot keep an initializer list alive across one.
    Json entry = Json::parse(R"({"status": "x"})");
    co_await data.addLog(table, id, std::move(entry));
    seen << table + QStringLiteral(" logged");
}

TEST_F(AppDataCore, WorkThatHoldsTheLockReentersItAndBookingChangesTakeIt) {
    AppData data = dataOf(kLayout);
    QStringList seen;
    runTask(data.locked([&](const LockHold& hold) -> QCoro::Task<void> {
        co_await slowly(data, seen, QStringLiteral("inner"), &hold);
    }));
    EXPECT_EQ(seen, (QStringList{"inner in", "inner out"}));
    EXPECT_TRUE(data.worksAsBookings(QStringLiteral("bookings")));
    EXPECT_FALSE(data.worksAsBookings(QStringLiteral("orders")));
    EXPECT_FALSE(data.worksAsBookings(QStringLiteral("nothing")));

    // A booking change waits for locked work of its app; a change of another table does not.
    const qint64 booking = store(QStringLiteral("bookings"), {{"name", "Ann"}});
    const qint64 order = store(QStringLiteral("orders"), {{"name", "Ann"}});
    seen.clear();
    auto all = [&]() -> QCoro::Task<void> {
        auto held = slowly(data, seen, QStringLiteral("lock"));
        auto bookingLog = logged(data, seen, QStringLiteral("bookings"), booking);
        auto orderLog = logged(data, seen, QStringLiteral("orders"), order);
        co_await held;
        co_await bookingLog;
        co_await orderLog;
    };
    runTask(all());
    EXPECT_LT(seen.indexOf("orders logged"), seen.indexOf("lock out"));
    EXPECT_LT(seen.indexOf("lock out"), seen.indexOf("bookings logged"));
}

TEST_F(AppDataCore, TheWatcherHearsOfChangesAndWhatItThrowsIsDropped) {
    AppData data = dataOf(kLayout);
    const qint64 id = store(QStringLiteral("orders"), {{"name", "Ann"}});
    Json heard = Json::array();
    AppData::watch(*db, [&](qint64 app, std::optional<QString> table, std::optional<qint64> record) {
        heard.push_back({app, table ? table->toStdString() : "-", record ? *record : -1});
        throw std::runtime_error("watcher broke");
    });
    runTask(data.patch(QStringLiteral("orders"), id, {{"_stop", {{"n", 1}}}}));
    EXPECT_EQ(heard, Json::parse(QStringLiteral(R"([[1, "orders", %1]])").arg(id).toStdString()));
    EXPECT_EQ(stored(id)["_stop"]["n"], 1);

    // Without a watcher nobody is told.
    AppData::watch(*db, nullptr);
    data.notify(QStringLiteral("orders"), id);
    EXPECT_EQ(heard.size(), 1u);
}

QCoro::Task<void> writeStep(AppData& tx, qint64 id, const LockHold* hold, bool failAtTheEnd) {
    Json status = {{"status", "Done"}};
    co_await tx.update(QStringLiteral("orders"), id, std::move(status), false, hold);
    Json parts = {{"_delivery", {{"delivered_at", "2026-12-01T12:00:00.000Z"}}}};
    co_await tx.patch(QStringLiteral("orders"), id, std::move(parts), false, hold);
    Json entry = {{"note", "Delivered"}, {"by", "Dan"}};
    co_await tx.addLog(QStringLiteral("orders"), id, std::move(entry), hold);
    if (failAtTheEnd)
        throw std::runtime_error("the last step failed");
}

QCoro::Task<void> stepInOneWrite(AppData* data, qint64 id, bool failAtTheEnd) {
    auto underLock = [data, id, failAtTheEnd](const LockHold& hold) -> QCoro::Task<void> {
        auto inside = [&hold, id, failAtTheEnd](AppData& tx) {
            return writeStep(tx, id, &hold, failAtTheEnd);
        };
        co_await data->inTransaction(inside);
    };
    co_await data->locked(underLock);
}

TEST_F(AppDataCore, AChangeMadeOfSeveralWritesIsStoredWholeOrNotAtAll) {
    AppData data = dataOf(kLayout);
    const qint64 failing = store(QStringLiteral("orders"), {{"name", "Ann"}, {"status", "New"}});
    const Json before = stored(failing);
    EXPECT_THROW(runTask(stepInOneWrite(&data, failing, true)), std::runtime_error);
    EXPECT_EQ(stored(failing), before);
    EXPECT_FALSE(db->inTransaction());

    const qint64 kept = store(QStringLiteral("orders"), {{"name", "Bob"}, {"status", "New"}});
    runTask(stepInOneWrite(&data, kept, false));
    const Json after = stored(kept);
    EXPECT_EQ(after.value("status", ""), "Done");
    EXPECT_EQ(after["_delivery"].dump(), R"({"delivered_at":"2026-12-01T12:00:00.000Z"})");
    ASSERT_EQ(after["_log"].size(), 1u);
    EXPECT_EQ(after["_log"][0].value("note", ""), "Delivered");
}

} // namespace
} // namespace harlune::testing::app_data_test
