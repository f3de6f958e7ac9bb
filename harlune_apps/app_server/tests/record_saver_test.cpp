/*
 * Drives a RecordSaver over a test database and checks what ends up in the rows, the print jobs
 * and the returned results. Two AppData objects share that database: one works directly, the other
 * through a slow row store so that two saves can overlap. Plain tests run one save at a time
 * through runTask. Overlap tests start two wrapper coroutines, wait for both, then read the
 * results those coroutines wrote through pointers. The last test needs no database and checks two
 * free functions against small tables of cases.
 */
#include "harlune_apps/app_server/record_saver.h"

#include "harlune_apps/app_data/customer_store.h"
#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/app_data/tests/slow_row_store.h"
#include "harlune_apps/app_server/tests/order_road_fixture.h"
#include "harlune_apps/print/print_job_store.h"
#include "platform/testing/run_task.h"

#include <QCoroTask>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace harlune::testing::record_saver_test {
namespace {

using platform::testing::runTask;

const QString kOrders = QStringLiteral("orders");
const QString kBookings = QStringLiteral("bookings");

class RecordSaverTest : public AppDataTest {
protected:
    // The base SetUp must come first, since db and clock are used below. The menu and table rows
    // are stored last, once the data objects exist.
    void SetUp() override {
        AppDataTest::SetUp();
        AppSpec spec = AppSpec::fromJson(Json::parse(order_road::kBistro));
        // Added before either AppData is built, because both are constructed from this one spec.
        spec.site.emplace_back("printers", order_road::printersSetting());
        jobs = std::make_shared<SqlitePrintJobStore>(*db);
        // Built over the same database as data, so a row saved through slowData is found by
        // stored() and rowsOf() too.
        slow = std::make_unique<SlowRowStore>(SqliteRowStore::of(*db));
        data.emplace(SqliteRowStore::of(*db), *db, 1, spec, clock);
        data->setPrintJobs(jobs);
        slowData.emplace(*slow, *db, 1, spec, clock);
        slowData->setPrintJobs(jobs);
        customers = std::make_unique<CustomerStore>(*data, QString(40, QLatin1Char('k')));
        // The saver is constructed with data, yet each save names its own AppData, which is how
        // one saver serves both data and slowData. The first callback returns a null pointer, so
        // these tests run with no delivery services. The second looks customers up when called and
        // so depends on the fixture still holding it.
        saver = std::make_unique<RecordSaver>(
            *data, [] { return std::shared_ptr<DeliveryServices>(); },
            [this]() -> CustomerStore& { return *customers; }, [] { return QString(40, QLatin1Char('k')); });
        burger = store(QStringLiteral("menu"), {{"name", "Burger"}, {"price", 12.5}});
        table5 = store(QStringLiteral("tables"), {{"number", "5"}, {"seats", 4}});
        table6 = store(QStringLiteral("tables"), {{"number", "6"}, {"seats", 4}});
    }
    // Releases in reverse order of construction: the saver refers to data and customers, slowData
    // refers to slow, and all of it rests on the database that the base class tears down last.
    void TearDown() override {
        saver.reset();
        customers.reset();
        slowData.reset();
        data.reset();
        slow.reset();
        jobs.reset();
        AppDataTest::TearDown();
    }

    // Specs come from data even for saves through slowData; both were built from the same spec, so
    // they describe the same tables.
    const TableSpec& table(const QString& id) const { return data->tableOf(id); }
    Json order(const char* name, const char* phone = "07700 900123") const {
        return Json{{"name", name},
                    {"phone", phone},
                    {"items", Json::array({Json{{"id", burger}, {"qty", 1}}})},
                    {"type", "Collection"}};
    }
    // The resource is Json so that a test can pass a row id, as with table5, or free text such as
    // "Patio". Day and party size are fixed: two guests fit any four-seat table, leaving only
    // table and time to decide whether two bookings clash.
    Json booking(const char* name, Json resource, const char* time) const {
        return Json{{"name", name},
                    {"table", std::move(resource)},
                    {"day", "2026-12-05"},
                    {"time", time},
                    {"guests", 2}};
    }
    // Counts every row of the table, including those from earlier steps of the same test, so a
    // duplicate shows up wherever it came from.
    qint64 rowsOf(const QString& tableId) {
        return db->select(QStringLiteral("SELECT id FROM app_rows WHERE tbl = ?"), QVariantList{tableId})
            .size();
    }
    qint64 printJobsOf(qint64 id) {
        return db->select(QStringLiteral("SELECT id FROM print_jobs WHERE row_id = ?"), QVariantList{id})
            .size();
    }

    std::shared_ptr<SqlitePrintJobStore> jobs;
    std::unique_ptr<SlowRowStore> slow;
    // Optional because construction has to wait for the database and spec made in SetUp.
    std::optional<AppData> data;
    std::optional<AppData> slowData;
    std::unique_ptr<CustomerStore> customers;
    std::unique_ptr<RecordSaver> saver;
    qint64 burger = 0;
    qint64 table5 = 0;
    qint64 table6 = 0;
};

// Table, values and options are taken by value so that the coroutine frame owns them; a reference
// to a temporary such as booking(...) would dangle once the save suspends. The result is filled
// only when the save finishes, so an empty optional means it did not complete.
QCoro::Task<void> saveInto(RecordSaver* saver, AppData* data, TableSpec table, Json values, bool manager,
                           SaveOptions options, std::optional<SaveResult>* result) {
    *result = co_await saver->saveRecord(*data, std::move(table), std::move(values), manager,
                                         QStringLiteral("counter"), std::move(options));
}

// The same wrapper for the website path, whose result is an AppData::Added rather than a
// SaveResult.
QCoro::Task<void> websiteInto(RecordSaver* saver, AppData* data, TableSpec table, Json values, bool manager,
                              std::optional<AppData::Added>* result) {
    WebsiteSave save{.table = std::move(table), .values = std::move(values), .manager = manager};
    *result = co_await saver->saveFromWebsite(*data, std::move(save));
}

// Awaiting one after the other does not run them one after the other: a QCoro::Task starts when it
// is created and runs to its first suspension. Both saves are therefore already under way here,
// and this only waits until the two are done.
QCoro::Task<void> both(QCoro::Task<void> first, QCoro::Task<void> second) {
    co_await first;
    co_await second;
}

// The key is stored on the row as "_key", and a later save with the same key finds that row: same
// id, isNew false, name replaced.
TEST_F(RecordSaverTest, SavingTwiceWithOneKeyChangesTheOneRecord) {
    const TableSpec& orders = table(kOrders);
    SaveOptions keyed{.key = QStringLiteral("call-7")};
    const SaveResult first =
        runTask(saver->saveRecord(*data, orders, order("Ann"), true, QStringLiteral("counter"), keyed));
    EXPECT_TRUE(first.isNew);
    const SaveResult second =
        runTask(saver->saveRecord(*data, orders, order("Ann Lee"), true, QStringLiteral("counter"), keyed));
    EXPECT_EQ(second.id, first.id);
    EXPECT_FALSE(second.isNew);
    EXPECT_FALSE(second.swapped);
    EXPECT_EQ(rowsOf(kOrders), 1);
    EXPECT_EQ(stored(first.id)["name"], "Ann Lee");
    EXPECT_EQ(stored(first.id)["_key"], "call-7");
    EXPECT_EQ(printJobsOf(first.id), 1); // the change is no new record
}

// Either save may win the race, so the test asks for one shared id and exactly one isNew, not for
// a particular winner.
TEST_F(RecordSaverTest, RacingKeyedSavesLeaveOneRecord) {
    struct Case {
        QString table;
        Json values;
        qint64 prints;
    };
    // Both cases run against the same database with the same key. The messages save must still
    // create its own row although an order already carries "tap-1", so a key counts only within
    // its table.
    const std::vector<Case> cases = {
        {kOrders, order("Ann"), 1},
        {QStringLiteral("messages"), Json{{"name", "Ann"}, {"message", "Hi"}}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        std::optional<SaveResult> a;
        std::optional<SaveResult> b;
        SaveOptions keyed{.key = QStringLiteral("tap-1")};
        QCoro::Task<void> one = saveInto(saver.get(), &*slowData, table(c.table), c.values, false, keyed, &a);
        QCoro::Task<void> two = saveInto(saver.get(), &*slowData, table(c.table), c.values, false, keyed, &b);
        runTask(both(std::move(one), std::move(two)));
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->id, b->id);
        EXPECT_NE(a->isNew, b->isNew);
        EXPECT_EQ(rowsOf(c.table), 1);
        EXPECT_EQ(printJobsOf(a->id), c.prints);
    }
}

// Knowing the key is not enough for a save with manager false: the phone must match the stored
// 07700 900123 as well. "900123" is the tail of that number but too short to count.
TEST_F(RecordSaverTest, AKeyedResaveByAGuestNeedsTheSamePhone) {
    const TableSpec& orders = table(kOrders);
    SaveOptions keyed{.key = QStringLiteral("guest-1")};
    const SaveResult first =
        runTask(saver->saveRecord(*data, orders, order("Ann"), false, QStringLiteral("website"), keyed));
    struct Case {
        const char* name;
        const char* phone;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"another number", "07700 900999", false},
        {"too few digits", "900123", false},
        {"no phone", "", false},
        {"the same number written with the country code", "+44 7700 900 123", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read afresh for each case and compared whole, so a refused save that altered any field
        // would show, not just the name.
        const Json before = stored(first.id);
        Json changed = order("Ann Changed", c.phone);
        const QString refusal =
            refusalOf(saver->saveRecord(*data, orders, changed, false, QStringLiteral("website"), keyed));
        if (c.accepted) {
            EXPECT_EQ(refusal, QStringLiteral("(no refusal)"));
            EXPECT_EQ(stored(first.id)["name"], "Ann Changed");
        } else {
            EXPECT_EQ(refusal, QStringLiteral("That was saved for another phone number: nothing changed."));
            EXPECT_EQ(stored(first.id), before);
        }
    }
    // A refused save must not fall back to adding a second row either.
    EXPECT_EQ(rowsOf(kOrders), 1);
}

// "Patio" names none of the stored tables. The guest's booking is saved anyway with table 5 or 6,
// and the test leaves open which; the manager gets a refusal and no row.
TEST_F(RecordSaverTest, AGuestsRefusedTableIsTriedAgainWithoutIt) {
    const TableSpec& bookings = table(kBookings);
    const SaveResult guest = runTask(saver->saveRecord(*data, bookings, booking("Ann", "Patio", "19:00"),
                                                       false, QStringLiteral("website")));
    EXPECT_TRUE(guest.isNew);
    const Json saved = stored(guest.id);
    EXPECT_TRUE(saved["table"] == table5 || saved["table"] == table6) << saved.dump();
    EXPECT_TRUE(refusalOf(saver->saveRecord(*data, bookings, booking("Bo", "Patio", "20:00"), true,
                                            QStringLiteral("counter")))
                    .startsWith(QStringLiteral("Table: \"Patio\"")));
    EXPECT_EQ(rowsOf(kBookings), 1);
}

// A guest's save that may move its booking overlaps a manager's save that may not: each keeps its own
// switch and note, through both savers.
TEST_F(RecordSaverTest, OverlappingBookingsKeepTheirOwnSwapNotes) {
    // At 19:00 table 5 is taken by Early, so Ann moves to table 6, and later Cy, also asking for
    // table 5, gets table 7. Bo and Di book 21:00, when their tables are free, and must stay put.
    store(kBookings, booking("Early", table5, "19:00"));
    const qint64 table7 = store(QStringLiteral("tables"), {{"number", "7"}, {"seats", 4}});
    const TableSpec& bookings = table(kBookings);
    std::optional<SaveResult> moved;
    std::optional<SaveResult> stays;
    QCoro::Task<void> one =
        saveInto(saver.get(), &*slowData, bookings, booking("Ann", table5, "19:00"), false, {}, &moved);
    QCoro::Task<void> two =
        saveInto(saver.get(), &*slowData, bookings, booking("Bo", table5, "21:00"), true, {}, &stays);
    runTask(both(std::move(one), std::move(two)));
    ASSERT_TRUE(moved && stays);
    EXPECT_EQ(stored(moved->id)["table"], table6);
    ASSERT_TRUE(moved->swapped);
    EXPECT_FALSE(moved->swapped->isEmpty());
    // The streamed text is evaluated only if the expectation fails, which is when swapped holds a
    // value, so the dereference is valid.
    EXPECT_FALSE(stays->swapped) << stays->swapped->toStdString();
    EXPECT_EQ(stored(stays->id)["table"], table5);

    std::optional<AppData::Added> guest;
    std::optional<AppData::Added> owner;
    QCoro::Task<void> three =
        websiteInto(saver.get(), &*slowData, bookings, booking("Cy", table5, "19:00"), false, &guest);
    QCoro::Task<void> four =
        websiteInto(saver.get(), &*slowData, bookings, booking("Di", table6, "21:00"), true, &owner);
    runTask(both(std::move(three), std::move(four)));
    ASSERT_TRUE(guest && owner);
    EXPECT_EQ(stored(guest->id)["table"], table7);
    // The switch lives on the AppData that both saves share, so it has to be off again once they
    // finish, or a later manager's save could be moved.
    EXPECT_FALSE(slowData->mayMove);
    // The manager's choice of a taken table is refused, never moved.
    EXPECT_NE(refusalOf(saver->saveRecord(*data, bookings, booking("Ed", table5, "19:00"), true,
                                          QStringLiteral("counter"))),
              QStringLiteral("(no refusal)"));
}

TEST_F(RecordSaverTest, HeldOrdersAwaitPaymentUnannouncedAndNotedOnesAreLogged) {
    const TableSpec& orders = table(kOrders);
    // A note is passed along with the hold on purpose: the held order must still have no "_log"
    // and no print job while its payment state is "awaiting".
    SaveOptions held{.hold = true,
                     .noted = NotedBy{.by = QStringLiteral("Cass"), .role = QStringLiteral("counter")}};
    const SaveResult paying =
        runTask(saver->saveRecord(*data, orders, order("Ann"), false, QStringLiteral("website"), held));
    const Json kept = stored(paying.id);
    EXPECT_EQ(kept["_pay"]["state"], "awaiting");
    EXPECT_FALSE(kept.contains("_log"));
    EXPECT_EQ(printJobsOf(paying.id), 0);

    // The same note without the hold gives one log entry with status "New", and the order prints
    // at once.
    SaveOptions noted{.noted = NotedBy{.by = QStringLiteral("Cass"), .role = QStringLiteral("counter")}};
    const SaveResult placed =
        runTask(saver->saveRecord(*data, orders, order("Bo"), true, QStringLiteral("counter"), noted));
    const Json log = stored(placed.id)["_log"];
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["status"], "New");
    EXPECT_EQ(log[0]["by"], "Cass");
    EXPECT_EQ(log[0]["role"], "counter");
    EXPECT_EQ(stored(placed.id)["_via"], "counter");
    EXPECT_EQ(printJobsOf(placed.id), 1);
}

// Phones match across notations: 07700 900123 and +44 7700 900123 share 7700900123 after the
// leading 0 or 44. Two identical numbers still do not match when short or empty, so blank phones
// never link two people. The prefix needs a whole number in "_no" or "order_no"; text, fractions
// and a missing number give an empty string, without the trailing space.
TEST(RecordSaverRules, SamePhoneAndOrderPrefix) {
    struct PhoneCase {
        const char* a;
        const char* b;
        bool same;
    };
    for (const PhoneCase& c : std::vector<PhoneCase>{{"07700 900123", "+44 7700 900123", true},
                                                     {"07700 900123", "07700 900124", false},
                                                     {"900123", "900123", false},
                                                     {"", "", false},
                                                     {"(020) 7946-0958", "2079460958", true}})
        EXPECT_EQ(samePhone(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.same)
            << c.a << " / " << c.b;
    struct PrefixCase {
        const char* record;
        const char* prefix;
    };
    for (const PrefixCase& c : std::vector<PrefixCase>{{R"({"_no": 12})", "#12 "},
                                                       {R"({"order_no": 4})", "#4 "},
                                                       {R"({"_no": "12"})", ""},
                                                       {R"({"_no": 2.5})", ""},
                                                       {R"({})", ""}})
        EXPECT_EQ(orderPrefix(Json::parse(c.record)), QString::fromLatin1(c.prefix)) << c.record;
}

} // namespace
} // namespace harlune::testing::record_saver_test
