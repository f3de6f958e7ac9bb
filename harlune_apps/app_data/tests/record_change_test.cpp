/*
 * Changes stored records through AppData for a small diner and checks both the answer and the row
 * left behind. Rows are put in place with the fixture's store, which runs no booking or stock
 * checks, and then go through change, the customer's path, or update, the manager's; patch,
 * preview, payOnCollection and SitePay::update cover narrower cases. A refused call is read as
 * text with refusalOf, and stored(id) then shows that the row kept its old values. SetUp gives
 * each test the same dish, tables and hours, so expected numbers count from a stock of 10 soups.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/site_pay.h"
#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/app_data/tests/slow_row_store.h"

#include <gtest/gtest.h>

#include <chrono>

namespace harlune::testing::record_change_test {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;

// A diner with counted dishes, orders whose delivery address shows only for deliveries, and bookable
// tables with hours.
const char* const kDiner = R"({"name": "Harbour Diner", "site": {"pay_online": "yes", "table_qr": "yes"},
  "tables": [
  {"id": "dishes", "title": "Dishes", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"}, {"id": "stock", "label": "Stock", "type": "number"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [
     {"id": "name", "label": "Name", "type": "text", "required": true},
     {"id": "items", "label": "Items", "type": "links", "link": "dishes", "qty": true},
     {"id": "type", "label": "Type", "type": "choice", "options": ["Collection", "Delivery", "Eat in"]},
     {"id": "address", "label": "Address", "type": "text", "when": {"type": ["delivery"]}},
     {"id": "table", "label": "Table", "type": "link", "link": "tables"},
     {"id": "note", "label": "Note", "type": "text"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Cancelled"], "manager_only": true},
     {"id": "total", "label": "Total", "type": "money", "manager_only": true}]},
  {"id": "tables", "title": "Tables", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "seats", "label": "Seats", "type": "number"}]},
  {"id": "bookings", "title": "Bookings", "access": "see+add", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "table", "label": "Table", "type": "link", "link": "tables"},
     {"id": "day", "label": "Day", "type": "date"}, {"id": "time", "label": "Time", "type": "time"},
     {"id": "guests", "label": "Guests", "type": "number"}, {"id": "note", "label": "Note", "type": "text"}]},
  {"id": "hours", "title": "Opening hours", "kind": "single", "fields": [
     {"id": "opens", "label": "Opens", "type": "time"}, {"id": "closes", "label": "Closes", "type": "time"}]}
]})";

const QString kOrders = QStringLiteral("orders");
const QString kBookings = QStringLiteral("bookings");
const QString kTables = QStringLiteral("tables");
const char* const kDay = "2026-12-05";

class RecordChangeTest : public AppDataTest {
protected:
    void SetUp() override {
        AppDataTest::SetUp();
        store(QStringLiteral("hours"), {{"opens", "12:00"}, {"closes", "23:00"}});
        soup = store(QStringLiteral("dishes"), {{"name", "Soup"}, {"price", 4.5}, {"stock", 10}});
        // Two tables for 2 and one for 4: a party of 4 fits the booth alone, or window and corner
        // together once the booth is taken.
        window = store(kTables, {{"name", "Window"}, {"seats", 2}});
        booth = store(kTables, {{"name", "Booth"}, {"seats", 4}});
        corner = store(kTables, {{"name", "Corner"}, {"seats", 2}});
    }
    // Stores the booking without looking for a free table, so a test can also set up two bookings
    // that clash. The named arguments are merged over more and win where both give a key.
    qint64 book(qint64 table, const char* time, qint64 guests = 2, Json more = Json::object()) {
        more.update({{"name", "Guest"}, {"table", table}, {"day", kDay}, {"time", time}, {"guests", guests}});
        return store(kBookings, more);
    }
    // Writes the total by hand, 4.5 × 2 = 9 for two soups, and leaves the stock at 10 although the
    // order already holds its portions.
    qint64 anOrder(qint64 qty) {
        return store(kOrders, {{"name", "Ann"},
                               {"items", Json::array({Json{{"id", soup}, {"qty", qty}}})},
                               {"type", "Delivery"},
                               {"address", "1 Quay"},
                               {"total", 4.5 * double(qty)}});
    }
    qint64 stockOf(qint64 dish) { return stored(dish)["stock"].get<qint64>(); }

    qint64 soup = 0, window = 0, booth = 0, corner = 0;
};

TEST_F(RecordChangeTest, AChangedBookingIsFittedToAFreeTableAgain) {
    AppData data = dataOf(kDiner);
    struct Case {
        const char* name;
        Json changes;
        Json table;      // where the booking ends up
        Json tables;     // its "_tables"; null: none
        QString refusal; // empty: accepted
    };
    // The booking being changed does not stand in its own way: the refusal for the taken corner
    // still lists Window, the table it holds itself. Nine guests are refused because even the
    // three tables together seat 2 + 4 + 2 = 8.
    const std::vector<Case> cases = {
        {"a later time keeps its own table", {{"time", "20:00"}}, window, Json(), {}},
        {"a bigger party moves to the smallest table that seats it", {{"guests", 4}}, booth, Json(), {}},
        {"naming a taken table",
         {{"table", corner}},
         window,
         Json(),
         QStringLiteral("That one is not free then. Free tables then: Window, Booth.")},
        {"a party nothing seats",
         {{"guests", 9}},
         window,
         Json(),
         QStringLiteral("Sorry, nothing is free at 19:00 on Saturday 2026-12-05. Try another time.")},
    };
    // Holds the corner for the whole loop, so with the case's own booking in the window, the booth
    // is the one table left free at 19:00.
    book(corner, "19:00");
    for (const Case& c : cases) {
        const qint64 id = book(window, "19:00");
        const QString refusal = refusalOf(data.change(kBookings, id, c.changes));
        EXPECT_EQ(refusal, c.refusal.isEmpty() ? QStringLiteral("(no refusal)") : c.refusal) << c.name;
        EXPECT_EQ(stored(id)["table"], c.table) << c.name;
        EXPECT_EQ(stored(id).value("_tables", Json()), c.tables) << c.name;
        // Frees the table for the next case. Left in place, the party moved to the booth would
        // take Booth out of the free tables that the third case expects.
        runTask(data.remove(kBookings, id));
    }
}

TEST_F(RecordChangeTest, OnlyWhenNoTableSeatsThePartyAloneAreTablesCombined) {
    AppData data = dataOf(kDiner);
    book(booth, "19:00");
    const qint64 id = book(window, "19:00");
    // With the booth taken, no free table seats four, so the window's 2 and the corner's 2 are
    // joined. The window stays in "table" and "_tables" lists just the one added to it.
    runTask(data.change(kBookings, id, {{"guests", 4}}));
    EXPECT_EQ(stored(id)["table"], window);
    EXPECT_EQ(stored(id)["_tables"], Json::array({corner}));
    // A note alone still fits it again: the window now seats the party alone, so the combination goes.
    runTask(data.change(kBookings, id, {{"guests", 2}}));
    runTask(data.change(kBookings, id, {{"note", "Birthday"}}));
    EXPECT_EQ(stored(id)["table"], window);
    EXPECT_FALSE(stored(id).contains("_tables"));
}

TEST_F(RecordChangeTest, AChangeRepricesDropsUnmetFieldsAndMovesStock) {
    AppData data = dataOf(kDiner);
    const qint64 id = anOrder(2);
    runTask(
        data.change(kOrders, id, {{"items", Json::array({Json{{"id", soup}, {"qty", 3}}})}, {"note", ""}}));
    Json saved = stored(id);
    EXPECT_EQ(saved["total"], 13.5);
    EXPECT_EQ(stockOf(soup), 9); // one more taken; the two of the first order were never taken here
    // The layout's condition says "delivery" and the order "Delivery": letter case does not matter
    // when a field's condition is tested.
    EXPECT_EQ(saved["address"], "1 Quay");
    // The status is left out silently rather than refused, so the rest of the change is still
    // saved.
    runTask(data.change(kOrders, id, {{"type", "Collection"}, {"status", "Cancelled"}}));
    saved = stored(id);
    EXPECT_FALSE(saved.contains("address")); // shown only for deliveries
    EXPECT_FALSE(saved.contains("status"));  // the manager's field, not a customer's
    EXPECT_EQ(
        refusalOf(data.change(kOrders, id, {{"items", Json::array({Json{{"id", soup}, {"qty", 40}}})}})),
        QStringLiteral("Only 9 × Soup left in stock (asked for 40). Ask whether 9 will do, or offer "
                       "something else."));
    // Compares the whole record, so a refused change that had saved a part of itself would show up
    // here.
    EXPECT_EQ(stored(id), saved);
}

TEST_F(RecordChangeTest, TheManagersCancellationReturnsTheStock) {
    AppData data = dataOf(kDiner);
    const qint64 id = anOrder(2);
    runTask(data.update(kOrders, id, {{"status", "Cancelled"}}));
    EXPECT_EQ(stored(id)["status"], "Cancelled");
    // 10 + 2: cancelling gives back the order's two portions. The result is above the starting
    // stock because anOrder had not taken them.
    EXPECT_EQ(stockOf(soup), 12);
}

TEST_F(RecordChangeTest, AnUnchangedUpdateStillWritesButChecksNothing) {
    AppData data = dataOf(kDiner);
    // Stored clashing, as old data may be: re-saving it unchanged must not refuse.
    book(window, "19:00");
    const qint64 id = book(window, "19:00");
    std::vector<std::optional<qint64>> told;
    AppData::watch(
        *db, [&](qint64, std::optional<QString>, std::optional<qint64> record) { told.push_back(record); });
    // Without this step the time of the write would equal the time of storing, and the next check
    // could not tell whether update wrote anything.
    clock.advance(1min);
    runTask(data.update(kBookings, id, {{"time", "19:00"}, {"guests", 2}}));
    EXPECT_EQ(updatedAt(id), clock.nowMs());
    EXPECT_EQ(told, (std::vector<std::optional<qint64>>{id}));
    // A real move is checked: the window is taken at 19:00 and booking it by name there is refused.
    const qint64 other = book(booth, "20:00");
    EXPECT_NE(refusalOf(data.update(kBookings, other, {{"table", window}, {"time", "19:00"}})),
              QStringLiteral("(no refusal)"));
    EXPECT_EQ(stored(other)["table"], booth);
    // The callback refers to the local told, so it has to be taken off before the test returns and
    // told goes away.
    AppData::watch(*db, nullptr);
}

TEST_F(RecordChangeTest, TheManagersUpdateCannotEmptyARequiredField) {
    AppData data = dataOf(kDiner);
    const qint64 id = anOrder(1);
    // The blank case holds a zero-width space, which trimming ordinary spaces would leave behind.
    // The last case names the field by its label instead of its id.
    const struct {
        const char* name;
        Json changes;
    } cases[] = {
        {"emptied", {{"name", ""}}},
        {"blank", {{"name", " \u200B "}}},
        {"null", {{"name", nullptr}}},
        {"by its label", {{"Name", ""}, {"note", "ring twice"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusalOf(data.update(kOrders, id, c.changes)), QStringLiteral("Name is required."))
            << c.name;
        EXPECT_EQ(stored(id)["name"], "Ann") << c.name;
        // The valid note sent along with the empty name is not saved either: a refusal drops the
        // whole change.
        EXPECT_FALSE(stored(id).contains("note")) << c.name;
    }
    // A field that is not required is still cleared by an empty value.
    runTask(data.update(kOrders, id, {{"note", "ring twice"}}));
    runTask(data.update(kOrders, id, {{"note", ""}}));
    EXPECT_EQ(stored(id)["note"], nullptr);
    // A customer's change leaves out what it gives empty, the required name too.
    runTask(data.change(kOrders, id, {{"name", ""}, {"note", "at the back"}}));
    EXPECT_EQ(stored(id)["name"], "Ann");
    EXPECT_EQ(stored(id)["note"], "at the back");
}

// Starts three writes before waiting for any. A QCoro task runs from its call up to its first
// suspension, so the writes can overlap; awaiting each one right after its call would run them one
// after another, with no race to test.
QCoro::Task<void> threeChangesAtOnce(AppData& data, qint64 id) {
    auto name = data.update(kTables, id, {{"name", "Bay window"}});
    auto seats = data.update(kTables, id, {{"seats", 3}});
    auto stop = data.patch(kTables, id, {{"_stop", 2}});
    co_await name;
    co_await seats;
    co_await stop;
}

TEST_F(RecordChangeTest, RacingChangesOfDifferentFieldsKeepBoth) {
    // Declared ahead of data, which is built over it, so that it is destroyed later.
    SlowRowStore slow(SqliteRowStore::of(*db));
    AppData data = dataOver(slow, kDiner, 1);
    runTask(threeChangesAtOnce(data, window));
    // Had one write put back a whole record read before the others finished, an old name, old
    // seats or a missing "_stop" would show here.
    EXPECT_EQ(stored(window), (Json{{"name", "Bay window"}, {"seats", 3}, {"_stop", 2}}));
}

TEST_F(RecordChangeTest, APreviewShowsTheChangeAndSavesNothing) {
    AppData data = dataOf(kDiner);
    const qint64 id = book(window, "19:00");
    const Json before = stored(id);
    const Json view = *runTask(data.row(kBookings, id, true));
    const Json preview = runTask(data.preview(kBookings, id, {{"time", "8pm"}, {"note", ""}, {"guests", 3}}));
    EXPECT_EQ(preview["guests"], 3);
    EXPECT_EQ(preview["id"], id);
    EXPECT_EQ(preview["time"], "20:00");
    // The booking was stored without a note, so the empty one must read just as it does in the
    // plain row view.
    EXPECT_EQ(preview["note"], view["note"]); // an empty value changes nothing
    EXPECT_EQ(stored(id), before);
    EXPECT_EQ(refusalOf(data.preview(kBookings, 999, {})), QStringLiteral("No bookings record with id 999."));
}

TEST_F(RecordChangeTest, AnUnpaidOnlineOrderBecomesPayOnCollection) {
    AppData data = dataOf(kDiner);
    // An awaiting or expired payment is switched and a paid one is not; with cardOnly set, even an
    // awaiting one stays as it is.
    const struct {
        const char* state;
        bool cardOnly;
        bool changed;
    } cases[] = {{"awaiting", false, true},
                 {"expired", false, true},
                 {"paid", false, false},
                 {"awaiting", true, false}};
    for (const auto& c : cases) {
        const qint64 id = store(kOrders, {{"name", "Ann"}, {"_pay", {{"state", c.state}, {"id", "pi_1"}}}});
        EXPECT_EQ(runTask(data.payOnCollection(kOrders, id, c.cardOnly)), c.changed) << c.state;
        const Json saved = stored(id);
        EXPECT_EQ(saved["_pay"]["state"], c.changed ? "later" : c.state) << c.state;
        // An untouched order must not gain a log entry. The checks after this hold for switched
        // orders alone.
        if (!c.changed) {
            EXPECT_FALSE(saved.contains("_log")) << c.state;
            continue;
        }
        EXPECT_EQ(saved["_pay"]["id"], "pi_1");
        EXPECT_EQ(saved["_pay"]["at"], "2026-12-01T12:00:00");
        EXPECT_EQ(saved["_log"],
                  Json::parse(R"([{"payment": "To pay on collection", "by": "Customer", "role": "website",
                                   "at": "2026-12-01T12:00:00"}])"));
    }
}

TEST_F(RecordChangeTest, APaymentWriteKeepsADeletedOrderAndSkipsAMissingOne) {
    AppData data = dataOf(kDiner);
    const qint64 id = store(kOrders, {{"name", "Ann"}, {"_deleted", {{"at", "x"}}}});
    // A payment still reaches an order marked as deleted, and the write leaves its name alone.
    runTask(SitePay::update(data, kOrders, id, {{"state", "paid"}}));
    EXPECT_EQ(stored(id)["_pay"], (Json{{"state", "paid"}}));
    EXPECT_EQ(stored(id)["name"], "Ann");
    // A missing id is passed over without an exception, and no row is created for it.
    runTask(SitePay::update(data, kOrders, 999, {{"state", "paid"}}));
    EXPECT_TRUE(stored(999).is_null());
}

TEST_F(RecordChangeTest, ATableNumberReadsAsTheTablesName) {
    AppData data = dataOf(kDiner);
    // A number is looked up as a record id; 999 has no record and reads as its own digits, and a
    // text comes back as it stands.
    EXPECT_EQ(runTask(data.tableName(Json(window))), u"Window");
    EXPECT_EQ(runTask(data.tableName(Json(999))), u"999");
    EXPECT_EQ(runTask(data.tableName(Json("Terrace"))), u"Terrace");
}

} // namespace
} // namespace harlune::testing::record_change_test
