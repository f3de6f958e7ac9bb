/*
 * Tests what StockChecks does with orders, viewings and delivery positions: it refuses items the
 * stock cannot cover or that are marked unavailable, takes stock off or gives it back, and refuses
 * places beyond the delivery radius. checkStock compares a record before and after a change, and
 * its two flags turn writing and refusing on separately, so an order can be checked, stored and
 * only then taken off the stock. The tests store rows for a small shop and compare the refusal
 * sentence or the stock left in the row.
 */
#include "harlune_apps/app_data/stock_checks.h"
#include "harlune_apps/app_data/tests/app_data_fixture.h"

#include <QCoroTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using platform::testing::runTask;

namespace harlune::testing::stock_checks_test {
namespace {

using namespace std::chrono_literals;

// A shop that counts its stock, a menu with availability ticks, listings that sell or let, and orders
// that name them.
Json layout(Json site = Json::object()) {
    // Puts the site settings beside the tables, so a test can vary the shop's position and radius
    // without repeating the layout.
    return with(Json{{"site", std::move(site)}}, Json::parse(R"({"name": "Mario's", "tables": [
  {"id": "dishes", "title": "Dishes", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"},
     {"id": "stock", "label": "Stock", "type": "number"},
     {"id": "in_stock", "label": "In stock", "type": "yesno"}]},
  {"id": "cakes", "title": "Cakes", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"},
     {"id": "available", "label": "Available", "type": "yesno"},
     {"id": "sold_out", "label": "Sold out", "type": "yesno"}]},
  {"id": "properties", "title": "Properties", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["For sale", "Under offer", "Sold", "Let agreed"]}]},
  {"id": "orders", "title": "Orders", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "items", "label": "Items", "type": "links", "link": "dishes", "qty": true},
     {"id": "cake", "label": "Cake", "type": "link", "link": "cakes"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Cancelled", "Refunded"], "manager_only": true}]},
  {"id": "viewings", "title": "Viewings", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "property", "label": "Property", "type": "link", "link": "properties"}]}
]})"));
}

// A null quantity leaves qty out of the line instead of writing a null. An id may come twice and
// then gives two lines for one dish.
Json lines(std::vector<std::pair<qint64, Json>> items) {
    Json list = Json::array();
    for (auto& [id, qty] : items)
        list.push_back(qty.is_null() ? Json{{"id", id}} : Json{{"id", id}, {"qty", qty}});
    return {{"name", "Ann"}, {"items", std::move(list)}};
}

class StockChecksTest : public AppDataTest {
protected:
    AppData shop(Json site = Json::object()) {
        const std::string text = layout(std::move(site)).dump();
        return dataOf(text.c_str());
    }
    // The stock is a Json so that a test can also store a fraction or text. in_stock starts as
    // true, so finding it false later proves that it was written.
    qint64 dish(const char* name, Json stock) {
        return store(QStringLiteral("dishes"),
                     {{"name", name}, {"price", 9}, {"stock", stock}, {"in_stock", true}});
    }
    // Takes a function, so that the whole call runs inside the try. The mark for a pass is not
    // empty, so a refusal with an empty message cannot be taken for one.
    static QString refusal(const std::function<void()>& run) {
        try {
            run();
        } catch (const AppDataError& error) {
            return error.message();
        }
        return QStringLiteral("(no refusal)");
    }
};

TEST_F(StockChecksTest, ChecksRefuseWhatTheStockCannotCover) {
    struct Case {
        const char* name;
        Json stock;
        Json before;
        Json after;
        QString refusal;
    };
    const qint64 id = 1; // the one dish of each case
    // What counts is the rise in a dish's total over its lines. A change from 2 to 3 asks for 1
    // and passes with 1 in stock, while 2 + 2 on two lines ask for 4 and fail with 3. A cancelled
    // order claims 0, so even an empty stock covers it.
    const std::vector<Case> cases = {
        {"fewer left than asked", 3, Json(), lines({{id, 5}}),
         QStringLiteral("Only 3 × Margherita left in stock (asked for 5). Ask whether 3 will do, or offer "
                        "something else.")},
        {"a fraction of stock is cut in the sentence", 2.7, Json(), lines({{id, 4}}),
         QStringLiteral("Only 2 × Margherita left in stock (asked for 4). Ask whether 2 will do, or offer "
                        "something else.")},
        {"none left", 0, Json(), lines({{id, 1}}),
         QStringLiteral("Margherita is out of stock right now: tell the caller, and offer something else.")},
        {"lines of one dish add up", 3, Json(), lines({{id, 2}, {id, 2}}),
         QStringLiteral("Only 3 × Margherita left in stock (asked for 4). Ask whether 3 will do, or offer "
                        "something else.")},
        {"enough left", 5, Json(), lines({{id, 5}}), QStringLiteral("(no refusal)")},
        {"a change asks only for the rise", 1, lines({{id, 2}}), lines({{id, 3}}),
         QStringLiteral("(no refusal)")},
        {"a fall is never refused", 0, lines({{id, 3}}), lines({{id, 1}}), QStringLiteral("(no refusal)")},
        {"stock that is no number is not checked", "plenty", Json(), lines({{id, 50}}),
         QStringLiteral("(no refusal)")},
        {"a cancelled order claims nothing", 0, Json(), with(lines({{id, 3}}), Json{{"status", "Cancelled"}}),
         QStringLiteral("(no refusal)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->execute(QStringLiteral("DELETE FROM app_rows"));
        // Deleting the rows is not enough: SQLite keeps the last AUTOINCREMENT id in
        // sqlite_sequence, and the next dish would get a higher id than the one the cases name.
        db->execute(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'app_rows'"));
        ASSERT_EQ(dish("Margherita", c.stock), id);
        AppData data = shop();
        StockChecks checks(data);
        EXPECT_EQ(refusal([&] {
                      runTask(checks.checkStock(QStringLiteral("orders"), c.before, c.after, false, true));
                  }),
                  c.refusal);
        EXPECT_EQ(stored(id)["stock"], c.stock); // a check never writes
    }
}

TEST_F(StockChecksTest, ApplyingTakesStockOffAndGivesItBack) {
    struct Case {
        const char* name;
        Json stock;
        Json before;
        Json after;
        Json left;
        bool inStock;
    };
    const qint64 id = 1;
    // The new stock is the old less the rise, and not below 0. A fall from 3 to 1 with 1 in stock
    // gives 1 + 2 = 3. A refunded order claims 0, so its 2 + 1 come back. A quantity of -3 claims
    // nothing; otherwise an order could add stock. The largest qint64 stays as it is when 5 are
    // returned. in_stock turns false where the stock reaches 0; elsewhere it is the true that dish
    // stored.
    const std::vector<Case> cases = {
        {"the manager's order runs the stock out", 3, Json(), lines({{id, 5}}), 0, false},
        {"an order takes its quantity", 10, Json(), lines({{id, 4}}), 6, true},
        {"a rise of one from 2 to 3", 1, lines({{id, 2}}), lines({{id, 3}}), 0, false},
        {"a fall from 3 to 1 gives 2 back", 1, lines({{id, 3}}), lines({{id, 1}}), 3, true},
        {"cancelling gives all back", 0, lines({{id, 2}, {id, 1}}),
         with(lines({{id, 2}, {id, 1}}), Json{{"status", "Refunded"}}), 3, true},
        {"fractional stock", 2.5, Json(), lines({{id, 1}}), 1.5, true},
        {"a negative quantity claims nothing", 4, Json(), lines({{id, -3}}), 4, true},
        {"huge stock does not wrap", std::numeric_limits<qint64>::max(), lines({{id, 5}}), lines({{id, 0}}),
         std::numeric_limits<qint64>::max(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->execute(QStringLiteral("DELETE FROM app_rows"));
        db->execute(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'app_rows'"));
        ASSERT_EQ(dish("Margherita", c.stock), id);
        AppData data = shop();
        // Writes but refuses nothing, so an order for 5 with 3 in stock goes through and leaves 0.
        runTask(StockChecks(data).checkStock(QStringLiteral("orders"), c.before, c.after, true, false));
        EXPECT_EQ(stored(id)["stock"], c.left);
        EXPECT_EQ(stored(id)["in_stock"], c.inStock);
    }
}

TEST_F(StockChecksTest, StockBackAboveZeroLeavesTheFlagAndMissingItemsAreSkipped) {
    const qint64 id =
        store(QStringLiteral("dishes"), {{"name", "Margherita"}, {"stock", 0}, {"in_stock", false}});
    AppData data = shop();
    StockChecks checks(data);
    // Item 999 has no row and is passed over without an error. The dish gets 0 + 2 = 2, but its
    // flag stays false: returned stock does not switch it back on.
    runTask(checks.checkStock(QStringLiteral("orders"), lines({{id, 2}, {999, 4}}), lines({}), true, true));
    EXPECT_EQ(stored(id)["stock"], 2);
    EXPECT_EQ(stored(id)["in_stock"], false);
}

TEST_F(StockChecksTest, ARefusalWritesNoStockForTheOtherItems) {
    const qint64 plenty = store(QStringLiteral("dishes"), {{"name", "Margherita"}, {"stock", 10}});
    const qint64 short_ = store(QStringLiteral("dishes"), {{"name", "Calzone"}, {"stock", 1}});
    AppData data = shop();
    // Both flags are on, and the item that can be covered comes first. Its stock must still be 10
    // afterwards, so every item has to be checked before the first write.
    EXPECT_EQ(
        refusal([&] {
            runTask(StockChecks(data).checkStock(QStringLiteral("orders"), Json(),
                                                 lines({{plenty, 2}, {short_, 2}}), true, true));
        }),
        QStringLiteral(
            "Only 1 × Calzone left in stock (asked for 2). Ask whether 1 will do, or offer something else."));
    EXPECT_EQ(stored(plenty)["stock"], 10);
}

// One customer's order as the add pipeline places it: check, store, take the stock off, all under the
// app's lock with its hold handed down.
QCoro::Task<QString> placeOrder(AppData& data, Json order) {
    // Captures live in the lambda object and not in the coroutine's frame, so that object must
    // outlive the coroutine it starts. It is moved whole into locked, with its own copy of the
    // order.
    auto work = [&data, order](const LockHold& hold) -> QCoro::Task<QString> {
        StockChecks checks(data);
        const QString table = QStringLiteral("orders");
        try {
            co_await checks.checkStock(table, Json(), order, false, true, &hold);
        } catch (const AppDataError& error) {
            co_return error.message();
        }
        // The store of the order takes a turn of the event loop: another order could slip in here.
        co_await QCoro::sleepFor(5ms);
        // Writes and no longer refuses, as the order counts as stored by now. This holds only
        // while one lock spans both calls; otherwise two orders could pass the check on the same
        // last item.
        co_await checks.checkStock(table, Json(), order, true, false, &hold);
        co_return QStringLiteral("placed");
    };
    co_return co_await data.locked(std::move(work));
}

// Joins the two tasks into one for runTask. A QCoro task starts running when it is created, so
// awaiting the first does not hold back the second, and the outcomes keep the order of the
// arguments whichever ends first.
QCoro::Task<QStringList> placeBoth(QCoro::Task<QString> first, QCoro::Task<QString> second) {
    QStringList outcomes;
    outcomes << co_await std::move(first);
    outcomes << co_await std::move(second);
    co_return outcomes;
}

TEST_F(StockChecksTest, TheLastItemSellsOnceWhenTwoOrdersRace) {
    const qint64 id = dish("Margherita", 1);
    AppData data = shop();
    // Started one after the other: the first takes the lock, the second waits for it.
    QCoro::Task<QString> first = placeOrder(data, lines({{id, 1}}));
    // Its check has to wait until the first order has taken the stock from 1 to 0, and is then
    // refused. Without the wait it could still read 1 and be placed too.
    QCoro::Task<QString> second = placeOrder(data, lines({{id, 1}}));
    const QStringList outcomes = runTask(placeBoth(std::move(first), std::move(second)));
    EXPECT_EQ(outcomes,
              (QStringList{QStringLiteral("placed"),
                           QStringLiteral("Margherita is out of stock right now: tell the caller, and "
                                          "offer something else.")}));
    EXPECT_EQ(stored(id)["stock"], 0);
    EXPECT_EQ(stored(id)["in_stock"], false);
}

TEST_F(StockChecksTest, UnavailableItemsAreRefusedWithWhatToSay) {
    // The holds need a clock between 11:00 UTC on 1 December 2026 and the next midnight:
    // Pepperoni's has then ended and Margherita's has not. The running hold refuses Margherita
    // although in_stock is true.
    const qint64 held =
        store(QStringLiteral("dishes"), {{"name", "Margherita"},
                                         {"price", 9},
                                         {"in_stock", true},
                                         {"_hold", {{"kind", "today"}, {"until", "2026-12-02T00:00:00Z"}}}});
    const qint64 over =
        store(QStringLiteral("dishes"), {{"name", "Pepperoni"},
                                         {"price", 9},
                                         {"_hold", {{"kind", "today"}, {"until", "2026-12-01T11:00:00Z"}}}});
    const qint64 out =
        store(QStringLiteral("dishes"), {{"name", "Calzone"}, {"price", 9}, {"in_stock", false}});
    const qint64 off = store(QStringLiteral("cakes"), {{"name", "Carrot cake"}, {"available", false}});
    // The two flags disagree here, and sold_out decides, with a sentence of its own.
    const qint64 sold =
        store(QStringLiteral("cakes"), {{"name", "Lemon drizzle"}, {"available", true}, {"sold_out", true}});
    const qint64 cake =
        store(QStringLiteral("cakes"), {{"name", "Sponge"}, {"available", true}, {"sold_out", false}});
    const qint64 let = store(QStringLiteral("properties"), {{"name", "Flat 2"}, {"status", "Let agreed"}});
    const qint64 offer = store(QStringLiteral("properties"), {{"name", "Flat 3"}, {"status", "Under offer"}});
    AppData data = shop();
    StockChecks checks(data);
    struct Case {
        const char* name;
        const char* table;
        Json record;
        QString refusal;
    };
    // Pepperoni stands first in its order, so an item that passes must not end the look at the
    // rest. Let agreed refuses a property and Under offer does not. A link written as text finds
    // the same record as a number, and a null link names nothing and passes.
    const std::vector<Case> cases = {
        {"a dish sold out today", "orders", lines({{over, 1}, {held, 1}}),
         QStringLiteral("Margherita is not available right now (sold out today): tell the caller, and offer "
                        "something else.")},
        {"an ended hold passes", "orders", lines({{over, 1}}), QStringLiteral("(no refusal)")},
        {"out of stock", "orders", lines({{out, 1}}),
         QStringLiteral("Calzone is out of stock right now: tell the caller, and offer something else.")},
        {"not available",
         "orders",
         {{"cake", off}},
         QStringLiteral(
             "Carrot cake is not available right now: tell the caller, and offer something else.")},
        {"sold out",
         "orders",
         {{"cake", sold}},
         QStringLiteral("Lemon drizzle is sold out: tell the caller, and offer another one.")},
        {"an available cake", "orders", {{"cake", cake}}, QStringLiteral("(no refusal)")},
        {"a let property",
         "viewings",
         {{"property", let}},
         QStringLiteral(
             "Flat 2 is let agreed, so it is no longer available: tell the caller, and offer another one.")},
        {"under offer passes", "viewings", {{"property", offer}}, QStringLiteral("(no refusal)")},
        {"a link given as text",
         "viewings",
         {{"property", std::to_string(let)}},
         QStringLiteral(
             "Flat 2 is let agreed, so it is no longer available: tell the caller, and offer another one.")},
        {"no link value", "viewings", {{"property", nullptr}}, QStringLiteral("(no refusal)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal([&] { runTask(checks.checkAvailable(QString::fromLatin1(c.table), c.record)); }),
                  c.refusal);
    }
}

TEST_F(StockChecksTest, AvailabilityReadsTheNamedRecordsHoweverManyThereAre) {
    // More listings than a first page of 500 holds: the newest must still be checked.
    db->execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
        "INSERT INTO app_rows (app_id, tbl, data, created_at, updated_at) "
        "SELECT 1, 'properties', json_object('name', 'House ' || i, 'status', 'For sale'), 0, 0 FROM n"));
    // Stored after the 600, which are all for sale, so a read that missed this last row would find
    // nothing to refuse.
    const qint64 newest = store(QStringLiteral("properties"), {{"name", "Cottage"}, {"status", "Sold"}});
    AppData data = shop();
    EXPECT_EQ(
        refusal([&] {
            runTask(StockChecks(data).checkAvailable(QStringLiteral("viewings"), {{"property", newest}}));
        }),
        QStringLiteral(
            "Cottage is sold, so it is no longer available: tell the caller, and offer another one."));
}

TEST_F(StockChecksTest, DeliveriesBeyondTheRadiusAreRefused) {
    // One degree of latitude is 111.1951 km on the sphere the distance uses.
    const double kmPerDegree = 12742.0176 * std::numbers::pi / 360;
    // The test points lie due north of home, where the distance is the difference in degrees times
    // kmPerDegree: 7.9 / 111.1951 is about 0.071 degrees and stays within 8 km.
    const double north = 51.5;
    struct Case {
        const char* name;
        Json site;
        double lat;
        double lng;
        std::optional<QString> refusal;
    };
    const Json home = {{"lat", "51.5"}, {"lng", "-0.1276"}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Nothing is refused when the site has no position or the point is not on the globe. The
    // radius is 8 km unless the site sets one, and the sentence keeps the fraction of 7.5 but
    // writes 8 without one.
    const std::vector<Case> cases = {
        {"no position delivers anywhere", Json::object(), 10, 10, std::nullopt},
        {"within the default 8 km", home, north + 7.9 / kmPerDegree, -0.1276, std::nullopt},
        {"beyond 7.5 km", with(home, {{"delivery_radius_km", "7.5"}}), north + 8 / kmPerDegree, -0.1276,
         QStringLiteral("Mario's delivers up to 7.5 km away.")},
        {"a whole radius is written whole", with(home, {{"delivery_radius_km", "8"}}),
         north + 9 / kmPerDegree, -0.1276, QStringLiteral("Mario's delivers up to 8 km away.")},
        {"the default radius", home, north + 9 / kmPerDegree, -0.1276,
         QStringLiteral("Mario's delivers up to 8 km away.")},
        {"latitude beyond 90 skips the check", home, 91, -0.1276, std::nullopt},
        {"longitude beyond 180 skips the check", home, 51.5, 181, std::nullopt},
        {"not a number skips the check", home, nan, -0.1276, std::nullopt},
        {"infinity skips the check", home, 51.5, std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppData data = shop(c.site);
        EXPECT_EQ(StockChecks(data).outOfReach(c.lat, c.lng), c.refusal);
    }
    // The setting is text and may carry a unit; the number at its start is used.
    AppData radius = shop(with(home, {{"delivery_radius_km", "12.5 km"}}));
    EXPECT_DOUBLE_EQ(StockChecks(radius).deliveryRadiusKm(), 12.5);
}

} // namespace
} // namespace harlune::testing::stock_checks_test
