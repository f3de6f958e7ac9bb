/*
 * Runs AppData's add against a diner's spec and rows in SQLite, and checks both the refusals and
 * what ends up saved. The fixture stores two dishes and two tables first; a test then builds an
 * AppData, runs its coroutines to the end with runTask and reads the stored JSON and the stock
 * back. The racing tests put a slow store in between, so that adds overlap and the app's lock has
 * work to do. Many expected numbers follow from the fixture's prices and stock.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/app_data/tests/slow_row_store.h"

#include <QCoroTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>

namespace harlune::testing::record_add_test {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;

// A diner that takes orders of counted dishes, books tables and keeps closing days and its hours.
const char* const kDiner = R"({"name": "Harbour Diner",
  "site": {"min_order": "15", "delivery_fee": "2.50", "lat": "51.5", "lng": "-0.12", "delivery_radius_km": "5"},
  "tables": [
  {"id": "dishes", "title": "Dishes", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"}, {"id": "stock", "label": "Stock", "type": "number"},
     {"id": "in_stock", "label": "In stock", "type": "yesno"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [
     {"id": "name", "label": "Name", "type": "text", "required": true},
     {"id": "phone", "label": "Phone", "type": "phone"},
     {"id": "items", "label": "Items", "type": "links", "link": "dishes", "qty": true},
     {"id": "type", "label": "Type", "type": "choice", "options": ["Collection", "Delivery"]},
     {"id": "day", "label": "Day", "type": "date"},
     {"id": "platform", "label": "Platform", "type": "choice", "options": ["Website", "Phone"]},
     {"id": "note", "label": "Note", "type": "text"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Cancelled"], "manager_only": true},
     {"id": "total", "label": "Total", "type": "money", "manager_only": true}]},
  {"id": "tables", "title": "Tables", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "seats", "label": "Seats", "type": "number"}]},
  {"id": "bookings", "title": "Bookings", "access": "see+add", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "phone", "label": "Phone", "type": "phone"},
     {"id": "table", "label": "Table", "type": "link", "link": "tables"},
     {"id": "day", "label": "Day", "type": "date"}, {"id": "time", "label": "Time", "type": "time"},
     {"id": "guests", "label": "Guests", "type": "number"}]},
  {"id": "closures", "title": "Closures", "fields": [{"id": "starts", "label": "Starts", "type": "date"},
     {"id": "ends", "label": "Ends", "type": "date"}, {"id": "reason", "label": "Reason", "type": "text"}]},
  {"id": "details", "title": "Details", "kind": "single", "fields": [
     {"id": "about", "label": "About", "type": "text"}, {"id": "owner", "label": "Owner", "type": "text"}]}
]})";

const QString kOrders = QStringLiteral("orders");
const QString kBookings = QStringLiteral("bookings");

// The order names no day, so the closed-day check stays out of the way unless a test adds one.
// Name and phone are the same in every order made here, which makes a second equal order count as
// a repeat; tests that want separate orders change the name or switch dedupe off.
Json order(Json lines, const char* type = "Collection") {
    return {{"name", "Ann"}, {"phone", "07700 900123"}, {"items", std::move(lines)}, {"type", type}};
}

class RecordAddTest : public AppDataTest {
protected:
    // The tests lean on these numbers. One soup costs 4.50 and one pie 12, both under the delivery
    // minimum of 15, while the two together make 16.50. There is a single pie, so asking for two
    // fails on stock, and the ten soups are enough for the eight racing orders.
    void SetUp() override {
        AppDataTest::SetUp();
        soup = store(QStringLiteral("dishes"),
                     {{"name", "Soup"}, {"price", 4.5}, {"stock", 10}, {"in_stock", true}});
        pie = store(QStringLiteral("dishes"),
                    {{"name", "Pie"}, {"price", 12}, {"stock", 1}, {"in_stock", true}});
        window = store(QStringLiteral("tables"), {{"name", "Window"}, {"seats", 2}});
        booth = store(QStringLiteral("tables"), {{"name", "Booth"}, {"seats", 4}});
    }
    // Takes whole numbers only; tests that need a broken quantity build the line's JSON by hand.
    Json line(qint64 id, qint64 qty) { return Json{{"id", id}, {"qty", qty}}; }
    qint64 stockOf(qint64 dish) { return stored(dish)["stock"].get<qint64>(); }

    // Row ids, filled in by SetUp before the test body runs.
    qint64 soup = 0, pie = 0, window = 0, booth = 0;
};

// When an order breaks several rules, the sentence shows which check ran first. One pie for
// delivery on 25 December costs 12, under the minimum of 15, and falls inside the closure of 24 to
// 26 December; getting the closed sentence proves that the day is checked before the minimum.
TEST_F(RecordAddTest, ChecksRefuseInTheirOrderAndWriteNothing) {
    store(QStringLiteral("closures"),
          {{"starts", "2026-12-24"}, {"ends", "2026-12-26"}, {"reason", "Christmas"}});
    const QString closed = QStringLiteral("Sorry, we are closed on ");
    const QString unavailable = QStringLiteral("Soup is out of stock right now");
    const QString minimum = QStringLiteral("The minimum order for delivery is 15 (this order is 4.50)");
    struct Case {
        const char* name;
        Json data;
        AddOptions options;
        // Only the beginning is compared, because some sentences go on with details such as the
        // reason or advice for the caller.
        QString startsWith;
    };
    Json soldOutSoup = Json::array({line(soup, 1)});
    const std::vector<Case> cases = {
        {"a required field comes first",
         Json{{"items", Json::array({line(soup, 1)})}},
         {},
         "Name is required"},
        {"availability before the closed day",
         with(order(Json::array({line(soup, 1)})), {{"day", "2026-12-25"}}),
         {},
         unavailable},
        {"the closed day before the minimum order",
         with(order(Json::array({line(pie, 1)}), "Delivery"), {{"day", "2026-12-25"}}),
         {},
         closed},
        {"the minimum order", order(Json::array({line(soup, 1)}), "Delivery"), {}, minimum},
        {"stock last", order(Json::array({line(pie, 2)})), {}, "Only 1 × Pie left in stock (asked for 2)."},
    };
    // Soup is switched off only for the availability case, so the others reach their own checks.
    for (const Case& c : cases) {
        // The expected sentence doubles as the marker for the case that needs soup switched off.
        const bool off = c.startsWith == unavailable;
        // Written in each round, not only for the one case, so that soup is back in stock for the
        // round after it. It goes straight to the row store, past AppData's own checks.
        runTask(SqliteRowStore::of(*db).setField(1, QStringLiteral("dishes"), soup,
                                                 QStringLiteral("in_stock"), Json(!off), 1));
        AppData data = dataOf(kDiner);
        const QString refusal = refusalOf(data.add(kOrders, c.data, c.options));
        EXPECT_TRUE(refusal.startsWith(c.startsWith)) << c.name << ": " << refusal.toStdString();
    }
    // The refused order for two pies must leave the one pie in place: stock may be taken only once
    // all checks have passed.
    AppData data = dataOf(kDiner);
    EXPECT_TRUE(runTask(data.rows(kOrders, {})).empty());
    EXPECT_EQ(stockOf(pie), 1);
}

TEST_F(RecordAddTest, AnOrderIsPricedNumberedStampedAndTakesItsStock) {
    AppData data = dataOf(kDiner);
    Json input = order(Json::array({line(soup, 2), line(pie, 1)}));
    // Three values a customer may not choose: a system key with a leading underscore and two
    // manager-only fields. The add must go through and replace them, not refuse the order.
    input["_via"] = "forged";
    input["status"] = "Cancelled";
    input["total"] = 0.01;
    // The key is the caller's own mark for this add and is saved with the order as "_key".
    AddOptions options{.via = QStringLiteral("counter"), .key = QStringLiteral("k-1")};
    const qint64 id = runTask(data.add(kOrders, input, options));
    const Json saved = stored(id);
    EXPECT_EQ(saved["total"], 21.0);       // 2 × 4.50 + 12, a customer's own total ignored
    EXPECT_EQ(saved["status"], "New");     // manager-only: the default, not the caller's
    EXPECT_EQ(saved["_via"], "counter");   // the caller's system key does not survive
    EXPECT_EQ(saved["platform"], "Phone"); // the counter's channel
    EXPECT_EQ(saved["_key"], "k-1");
    // The order gives no day of its own; this stamp is the fixture's date, so the result does not
    // depend on when the test runs.
    EXPECT_EQ(saved["_day"], "2026-12-01");
    // Numbering starts at 1, and this is the app's first order.
    EXPECT_EQ(saved["_no"], 1);
    EXPECT_EQ(stockOf(soup), 8);
    EXPECT_EQ(stockOf(pie), 0);
}

// Three pies are ordered with one in stock, which a customer would be refused. For the manager the
// add succeeds and the stock stops at 0 instead of going to -2. The dishes come to 36, so the
// saved 30 can only be the manager's own figure.
TEST_F(RecordAddTest, TheManagerSetsManagerFieldsAndTakesStockUnchecked) {
    AppData data = dataOf(kDiner);
    Json input = order(Json::array({line(pie, 3)}));
    input["status"] = "New";
    input["total"] = 30;
    AddOptions options{.manager = true};
    const qint64 id = runTask(data.add(kOrders, input, options));
    EXPECT_EQ(stored(id)["status"], "New");
    EXPECT_EQ(stored(id)["total"], 30); // given by the manager, kept
    EXPECT_EQ(stockOf(pie), 0);         // never below nothing
}

TEST_F(RecordAddTest, ThePlatformFollowsTheChannel) {
    const struct {
        const char* name;
        // The channel the order came through. "counter" maps to the option "Phone", while "waiter"
        // matches neither option and leaves the field without a value.
        std::optional<QString> via;
        Json platform; // what the caller sends; null: nothing
        Json stored;   // null: no value
    } cases[] = {
        {"the counter is a phone order", QStringLiteral("counter"), Json(), "Phone"},
        {"a waiter's channel is no option", QStringLiteral("waiter"), Json(), Json()},
        {"the caller's own platform stays", QStringLiteral("counter"), "Website", "Website"},
    };
    qint64 n = 0;
    for (const auto& c : cases) {
        AppData data = dataOf(kDiner);
        Json input = order(Json::array({line(soup, 1)}));
        // The clock stands still during the loop, so equal orders would be taken for repeats of
        // the first one; a new name each round keeps them apart.
        input["name"] = "Guest " + std::to_string(++n);
        if (!c.platform.is_null())
            input["platform"] = c.platform;
        AddOptions options{.via = c.via};
        const qint64 id = runTask(data.add(kOrders, input, options));
        // The default makes an absent platform read as null, which is how the table of cases
        // writes "no value".
        EXPECT_EQ(stored(id).value("platform", Json()), c.stored) << c.name;
    }
}

TEST_F(RecordAddTest, ARepeatWithinHalfAnHourIsTheSameOrder) {
    AppData data = dataOf(kDiner);
    const Json input = order(Json::array({line(soup, 2)}));
    // addLocked is used here because its result also says whether a record was made; add returns
    // the id alone.
    const AppData::Added first = runTask(data.addLocked(kOrders, input, std::nullopt, {}));
    // Ten minutes stay well inside the half hour in which an equal order counts as the same one.
    clock.advance(10min);
    const AppData::Added again = runTask(data.addLocked(kOrders, input, std::nullopt, {}));
    EXPECT_TRUE(first.isNew);
    EXPECT_FALSE(again.isNew);
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(stockOf(soup), 8); // taken once
    // With dedupe off the same input makes a second order, although no more time has passed.
    AddOptions twice{.dedupe = false};
    EXPECT_NE(runTask(data.add(kOrders, input, twice)), first.id);
}

// A repeat that differs only in its table is read as a change of mind: the same record moves and
// keeps its id. The move still has to pass the check that the new table is free at that day and
// time.
TEST_F(RecordAddTest, ARepeatedBookingForAnotherTableMovesItWhenThatOneIsFree) {
    AppData data = dataOf(kDiner);
    const Json booking = {{"name", "Bo"},        {"phone", "07700 900456"}, {"table", window},
                          {"day", "2026-12-05"}, {"time", "19:00"},         {"guests", 2}};
    const qint64 id = runTask(data.add(kBookings, booking, {}));
    const qint64 again = runTask(data.add(kBookings, with(booking, {{"table", booth}}), {}));
    EXPECT_EQ(again, id);
    EXPECT_EQ(stored(id)["table"], booth);

    // Someone else sits at the window now: the repeat cannot move there.
    store(kBookings,
          {{"name", "Cy"}, {"table", window}, {"day", "2026-12-05"}, {"time", "19:00"}, {"guests", 2}});
    // A refused move must leave the earlier booking as it was, at the booth, and not drop it.
    EXPECT_EQ(refusalOf(data.add(kBookings, with(booking, {{"table", window}}), {})),
              QStringLiteral("That table is not free then."));
    EXPECT_EQ(stored(id)["table"], booth);
}

TEST_F(RecordAddTest, SeedDataLoadsPastTheDayAndBookingChecks) {
    store(QStringLiteral("closures"),
          {{"starts", "2026-12-05"}, {"ends", "2026-12-05"}, {"reason", "closed"}});
    // Stored directly, so the window table is already taken on 6 December when the seed record for
    // it arrives.
    store(kBookings,
          {{"name", "Cy"}, {"table", window}, {"day", "2026-12-06"}, {"time", "19:00"}, {"guests", 2}});
    AppData data = dataOf(kDiner);
    const Json closedDay = {
        {"name", "Di"}, {"table", window}, {"day", "2026-12-05"}, {"time", "19:00"}, {"guests", 2}};
    const Json taken = {
        {"name", "Ed"}, {"table", window}, {"day", "2026-12-06"}, {"time", "19:00"}, {"guests", 2}};
    // The same record is first refused as an ordinary add, which shows that the closure is in
    // force and that the "seed" channel is what lets it pass below.
    EXPECT_TRUE(
        refusalOf(data.add(kBookings, closedDay, {})).startsWith(QStringLiteral("Sorry, we are closed")));
    AddOptions seed{.via = QStringLiteral("seed")};
    const qint64 first = runTask(data.add(kBookings, closedDay, seed));
    const qint64 second = runTask(data.add(kBookings, taken, seed));
    EXPECT_EQ(stored(first)["day"], "2026-12-05");
    EXPECT_EQ(stored(second)["table"], window); // saved as it came, though the table is taken
}

// A single-record table has one row that an add merges into: "about" from the first call survives
// the second, which sends only "owner". isNew is false even for the first add, so it cannot be
// used to tell whether the table was empty.
TEST_F(RecordAddTest, AddingToASingleRecordTableChangesItsOneRecord) {
    AppData data = dataOf(kDiner);
    const QString details = QStringLiteral("details");
    const AppData::Added made = runTask(data.addLocked(details, {{"about", "Fish"}}, std::nullopt, {}));
    const AppData::Added changed = runTask(data.addLocked(details, {{"owner", "Flo"}}, std::nullopt, {}));
    EXPECT_FALSE(made.isNew);
    EXPECT_FALSE(changed.isNew);
    EXPECT_EQ(changed.id, made.id);
    // The whole record is compared, so this also shows that no order number, day stamp or other
    // system key is saved with it.
    EXPECT_EQ(stored(made.id), (Json{{"about", "Fish"}, {"owner", "Flo"}}));
}

TEST_F(RecordAddTest, ADeliveryBeyondTheRadiusIsRefusedForCustomersOnly) {
    AppData data = dataOf(kDiner);
    // Pie and soup make 16.50, over the minimum of 15, and both are in stock. That leaves the
    // distance as the reason to refuse.
    const Json input = order(Json::array({line(pie, 1), line(soup, 1)}), "Delivery");
    AddOptions far{.deliverTo = GeoPoint{.lat = 51.75, .lng = -0.12}}; // about 28 km north
    EXPECT_TRUE(refusalOf(data.add(kOrders, input, far)).contains(QStringLiteral("km")));
    // A hundredth of a degree of latitude is about 1.1 km, inside the radius of 5 km. The order
    // can still have the only pie, because the refused one took nothing.
    AddOptions near{.deliverTo = GeoPoint{.lat = 51.51, .lng = -0.12}};
    EXPECT_GT(runTask(data.add(kOrders, input, near)), 0);
}

// Adds one order after another coroutine-friendly pause, noting when it finished.
QCoro::Task<qint64> addNoting(AppData& data, Json input, QStringList& finished, QString name) {
    // The input and name are parameters by value and live in the coroutine's frame, so they
    // outlast the loop round that made them. The data and the list are references and must outlive
    // the task.
    const qint64 id = co_await data.add(kOrders, std::move(input), {});
    // Noted after the add completes, so the list holds the order of finishing, not of starting.
    finished << name;
    co_return id;
}

// QCoro tasks start running when they are called, so all of them are already under way here.
// Awaiting one after another only collects the results, and the ids come back in the order of the
// tasks, whichever finished first.
QCoro::Task<std::vector<qint64>> addAll(std::vector<QCoro::Task<qint64>> tasks) {
    std::vector<qint64> ids;
    for (auto& task : tasks)
        ids.push_back(co_await task);
    co_return ids;
}

TEST_F(RecordAddTest, RacingAddsGetConsecutiveNumbersAndAnotherAppNeverWaits) {
    // Every statement lets the other adds run: only the app's lock keeps them apart.
    SqliteRowStore& sqlite = SqliteRowStore::of(*db);
    SlowRowStore slow(sqlite);
    // Both apps share one store and one spec and differ only in their app id, so any waiting
    // between them would have to come from the lock.
    AppData cafe = dataOver(slow, kDiner, 1);
    AppData salon = dataOver(slow, kDiner, 2);
    const qint64 salonSoup =
        store(QStringLiteral("dishes"), {{"name", "Tea"}, {"price", 2}, {"stock", 5}}, 2);

    QStringList finished;
    std::vector<QCoro::Task<qint64>> tasks;
    // Fewer than the ten soups in stock, so no racing order can be refused for stock.
    constexpr int racing = 8;
    for (int i = 0; i < racing; ++i) {
        Json input = order(Json::array({Json{{"id", soup}, {"qty", 1}}}));
        // Different names keep the racing orders from being merged as repeats.
        input["name"] = "Guest " + std::to_string(i);
        tasks.push_back(addNoting(cafe, std::move(input), finished, QStringLiteral("cafe %1").arg(i)));
    }
    tasks.push_back(addNoting(salon, order(Json::array({Json{{"id", salonSoup}, {"qty", 1}}})), finished,
                              QStringLiteral("salon")));
    const std::vector<qint64> ids = runTask(addAll(std::move(tasks)));

    // The numbers follow the order in which the adds were started: task 0 gets number 1 and task 7
    // gets number 8, with no gap or double.
    for (int i = 0; i < racing; ++i)
        EXPECT_EQ(stored(ids[std::size_t(i)])["_no"], i + 1) << i;
    // The salon counts its own orders, so it starts at 1 whatever the cafe has reached.
    EXPECT_EQ(stored(ids.back())["_no"], 1);
    // The salon's add ran beside the cafe's queue, not after it.
    EXPECT_LT(finished.indexOf(QStringLiteral("salon")), racing / 2) << finished.join(", ").toStdString();
    // Ten less eight leaves 2. A lost update between two overlapping adds would leave more.
    EXPECT_EQ(stockOf(soup), 10 - racing);
}

QCoro::Task<QStringList> raceForTheLastPie(AppData& data, qint64 pie) {
    QStringList outcomes;
    // The lambda is itself a coroutine and reaches its captures through the closure object, so
    // that object must live until both attempts are done. It does, because both are awaited before
    // this function returns.
    auto attempt = [&](std::string name) -> QCoro::Task<void> {
        Json input = order(Json::array({Json{{"id", pie}, {"qty", 1}}}));
        input["name"] = name;
        // A refusal is one of the two expected outcomes, so it is caught and noted; if it escaped,
        // the first co_await to meet it would end the race early.
        try {
            co_await data.add(kOrders, std::move(input), {});
            outcomes << QStringLiteral("sold");
        } catch (const AppDataError& error) {
            outcomes << error.message();
        }
    };
    // Both attempts are started before either is awaited. Awaiting the first at once would run
    // them in turn and nothing would race.
    auto first = attempt("Ann");
    auto second = attempt("Bob");
    co_await first;
    co_await second;
    co_return outcomes;
}

TEST_F(RecordAddTest, TheLastItemSellsOnce) {
    SlowRowStore slow(SqliteRowStore::of(*db));
    AppData data = dataOver(slow, kDiner, 1);
    const QStringList outcomes = runTask(raceForTheLastPie(data, pie));
    // If both adds could read the stock of 1 before either took it, the list would hold "sold"
    // twice. The second must see 0 and get the out-of-stock sentence.
    EXPECT_EQ(outcomes,
              (QStringList{QStringLiteral("sold"),
                           QStringLiteral("Pie is out of stock right now: tell the caller, and offer "
                                          "something else.")}));
    EXPECT_EQ(stockOf(pie), 0);
}

QCoro::Task<qint64> addInsideTheLock(AppData& data, Json input) {
    // The hold tells add that the lock is already taken. Without it, add would wait for a lock
    // that its own caller keeps until add returns.
    auto work = [&](const LockHold& hold) -> QCoro::Task<qint64> {
        co_return co_await data.add(kOrders, std::move(input), {}, &hold);
    };
    // Awaited here rather than returned as a task, so the frame with the captured input stays
    // alive while the work runs.
    co_return co_await data.locked(std::move(work));
}

TEST_F(RecordAddTest, AnAddInsideTheLockGoesThroughTheHolderPassedDown) {
    AppData data = dataOf(kDiner);
    // The two-second limit turns a deadlock into a failed test instead of a hanging one.
    const qint64 id = runTask(addInsideTheLock(data, order(Json::array({line(soup, 1)}))), 2s);
    EXPECT_EQ(stored(id)["_no"], 1);
}

TEST_F(RecordAddTest, BadVisitorDataIsRefusedWithItsSentenceOrCleaned) {
    AppData data = dataOf(kDiner);
    // A thousand lines are ten times the limit of 100, though each one alone would be valid.
    Json many = Json::array();
    for (int i = 0; i < 1000; ++i)
        many.push_back(Json{{"id", soup}, {"qty", 1}});
    const struct {
        const char* name;
        Json input;
        const char* refusal;
    } refused[] = {
        {"a thousand lines", {{"name", "Ann"}, {"items", many}}, "Items: at most 100 items at once."},
        {"an endless quantity",
         {{"name", "Ann"}, {"items", Json::array({Json{{"id", soup}, {"qty", 1e308}}})}},
         "Items: at most 99 of one thing (call us for a bigger order)."},
        {"a day that is no date",
         {{"name", "Ann"}, {"day", "31/02/2026"}, {"items", Json::array({line(soup, 1)})}},
         "Day: give the date as YYYY-MM-DD, not \"31/02/2026\"."},
    };
    // Several of these orders share the name Ann, and a later one must not be answered with the id
    // of an earlier one.
    const AddOptions once{.dedupe = false};
    for (const auto& c : refused)
        EXPECT_EQ(refusalOf(data.add(kOrders, c.input, once)), QString::fromUtf8(c.refusal)) << c.name;
    // Checked before the adds that succeed: the refused ones may have written no row and taken no
    // soup.
    EXPECT_TRUE(runTask(data.rawRows(kOrders)).empty());
    EXPECT_EQ(stockOf(soup), 10);

    // What can be read sensibly is: a quantity that is no number counts one, one below one drops its line,
    // an object where a name belongs is kept as its text.
    const qint64 nan = runTask(data.add(
        kOrders, {{"name", "Ann"}, {"items", Json::array({Json{{"id", soup}, {"qty", std::nan("")}}})}},
        once));
    // The quantity that is not a number was replaced before saving, so the stored line reads as an
    // ordinary one for a single soup.
    EXPECT_EQ(stored(nan)["items"], Json::array({line(soup, 1)}));
    const qint64 negative = runTask(
        data.add(kOrders, {{"name", "Bo"}, {"items", Json::array({Json{{"id", soup}, {"qty", -5}}})}}, once));
    // The line with -5 is gone but the order itself is saved, with an empty list of items. A
    // negative quantity must not add to the stock either.
    EXPECT_EQ(stored(negative)["items"], Json::array());
    const qint64 nested = runTask(
        data.add(kOrders, {{"name", {{"a", {{"b", 1}}}}}, {"items", Json::array({line(soup, 1)})}}, once));
    // The nested object ends up as its compact JSON text, so the field still holds a string.
    EXPECT_EQ(stored(nested)["name"], R"({"a":{"b":1}})");
    // Of the ten soups, the first and third orders took one each and the one with the dropped line
    // took none.
    EXPECT_EQ(stockOf(soup), 8);
}

} // namespace
} // namespace harlune::testing::record_add_test
