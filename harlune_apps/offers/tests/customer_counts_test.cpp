/*
 * Checks the customer list with its order, booking and points counts against a real store. Each
 * test writes accounts, orders, bookings and ledger entries as rows, runs the listing to its end
 * and compares the JSON, in two tests as exact text so that key order counts too. The fixture
 * opens a site with orders and bookings before each test, and a test may switch to another layout
 * before it stores anything. Listing can also write: with loyalty on, it may add expiry entries to
 * the ledger.
 */
#include "harlune_apps/offers/customer_counts.h"

#include "harlune_apps/app_data/customer_store.h"
#include "harlune_apps/offers/offers.h"
#include "harlune_apps/offers/tests/offers_fixture.h"
#include "harlune_core/data/db.h"
#include "platform/testing/run_task.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace harlune::testing::customer_counts_test {
namespace {

using platform::testing::runTask;

// A restaurant whose customers order dishes and book tables.
const char* const kBookingSite = R"({"name": "Harbour Kitchen", "tables": [
  {"id": "menu", "title": "Menu", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Done"], "manager_only": true}]},
  {"id": "bookings", "title": "Table bookings", "access": "add", "fields": [
     {"id": "name", "label": "Name", "type": "text"}, {"id": "date", "label": "Date", "type": "date"},
     {"id": "time", "label": "Time", "type": "time"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["Booked", "Cancelled"], "manager_only": true}]}
]})";

// The same tables without what makes them the orders and the bookings (no status, no times).
const char* const kListsOnlySite = R"({"name": "Harbour Kitchen", "tables": [
  {"id": "orders", "title": "Orders", "access": "add", "fields": [{"id": "name", "label": "Name", "type": "text"}]},
  {"id": "bookings", "title": "Table bookings", "access": "add", "fields": [
     {"id": "name", "label": "Name", "type": "text"}, {"id": "date", "label": "Date", "type": "date"}]}
]})";

qint64 utcMs(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc()).toMSecsSinceEpoch();
}

// Adds a customer store to the offers fixture. SetUp opens the booking site, so a test needs
// openSite() only for a different layout.
class CustomerCountsTest : public OffersTest {
protected:
    void SetUp() override {
        OffersTest::SetUp();
        openSite(kBookingSite);
    }
    void openSite(const char* layout) {
        // The store is built over *data, so the old one goes before the layout changes and a new
        // one is made from the data that is there afterwards.
        customers.reset();
        useLayout(layout);
        customers = std::make_unique<CustomerStore>(*data, QStringLiteral("table-key-of-app-1"));
    }

    // An account record as sign-up leaves it, with the marketing consent given (none when null).
    qint64 account(const char* name, const char* email, const char* phone = "", Json marketing = Json()) {
        // The hash and salt are placeholders, as no test here signs in. A null `marketing` leaves
        // the key out altogether, which is how a customer who was never asked looks.
        Json record{{"name", name}, {"email", email}, {"phone", phone},
                    {"hash", "h"},  {"salt", "s"},    {"v", 1}};
        if (!marketing.is_null())
            record["marketing"] = std::move(marketing);
        return store(QStringLiteral("_customers"), record);
    }
    Json listed() {
        // A named local, so that it stays alive until runTask has finished the listing and
        // returned its result.
        Offers site = offers();
        return runTask(listWithCounts(*customers, site));
    }
    // Gives only the start of an entry and ends in a comma; the caller appends the counts,
    // "offers" and the closing brace. Values go in unescaped, so they must hold no quotes or
    // backslashes. The "since" date is fixed and must match the day on which the fixture creates
    // its rows.
    static std::string customerText(qint64 id, const char* name, const char* email, const char* phone) {
        return R"({"id":)" + std::to_string(id) + R"(,"name":")" + name + R"(","email":")" + email +
               R"(","phone":")" + phone + R"(","since":"2026-12-01",)";
    }

    std::unique_ptr<CustomerStore> customers;
};

TEST_F(CustomerCountsTest, ListsEveryCustomerNewestFirstWithOrdersBookingsAndConsent) {
    const qint64 ann = account("Ann", "ann@example.com", "07700 900123", Json{{"on", true}, {"at", 5}});
    const qint64 bob = account("Bob", "bob@example.com", "", Json{{"on", false}});
    // Consent counts only as an object with "on": a bare true here, no record for Di and an object
    // without "on" for Eve all list as null, while Bob's explicit false stays false.
    const qint64 cy = account("Cy", "cy@example.com", "", true);
    const qint64 di = account("Di", "di@example.com");
    const qint64 eve = account("Eve", "eve@example.com", "", Json{{"at", 5}});
    for (int i = 0; i < 3; ++i)
        storeOrder(Json{{"name", "Ann"}}, OrderKeys{.customer = ann});
    storeOrder(Json{{"name", "Bob"}}, OrderKeys{.customer = bob});
    // Not Ann's: her id as text, and an order with no customer at all.
    storeOrder(Json{{"name", "Ann?"}, {"_customer", std::to_string(ann)}});
    // Four orders carry an account's numeric id, three of Ann's and one of Bob's; these last two
    // must not raise any count.
    storeOrder(Json{{"name", "Walk-in"}});
    store(QStringLiteral("bookings"), Json{{"name", "Bob"}, {"_customer", bob}});
    store(QStringLiteral("bookings"), Json{{"name", "Bob"}, {"_customer", bob}});
    store(QStringLiteral("bookings"), Json{{"name", "Di"}, {"_customer", di}});
    // Rows of other tables are neither orders nor bookings.
    store(QStringLiteral("menu"), Json{{"name", "Soup"}, {"_customer", cy}});

    // Accounts were stored from Ann to Eve, so newest first means the reverse. Cy stays at 0 and 0
    // although a menu row carries his id.
    const std::string expected =
        "[" + customerText(eve, "Eve", "eve@example.com", "") + R"("orders":0,"bookings":0,"offers":null},)" +
        customerText(di, "Di", "di@example.com", "") + R"("orders":0,"bookings":1,"offers":null},)" +
        customerText(cy, "Cy", "cy@example.com", "") + R"("orders":0,"bookings":0,"offers":null},)" +
        customerText(bob, "Bob", "bob@example.com", "") + R"("orders":1,"bookings":2,"offers":false},)" +
        customerText(ann, "Ann", "ann@example.com", "07700 900123") +
        R"("orders":3,"bookings":0,"offers":true}])";
    EXPECT_EQ(listed().dump(), expected);
}

// Covers three balances beside a customer without entries: 120 is shown as it is, 10 - 15 = -5 is
// shown as 0, and an old 50 expires to 0.
TEST_F(CustomerCountsTest, PointsShowOnlyWhileLoyaltyIsOnAndNeverBelowZero) {
    const qint64 ann = account("Ann", "ann@example.com");
    const qint64 bob = account("Bob", "bob@example.com");
    const qint64 cy = account("Cy", "cy@example.com");
    const qint64 di = account("Di", "di@example.com");
    storePoints(ann, "earn", 120, 40);
    storePoints(bob, "adjust", 10);
    storePoints(bob, "reverse", -15, 41);
    // Earned 13 months ago and idle since: lapsed under 12 months.
    store(QStringLiteral("_points"), Json{{"c", cy}, {"k", "earn"}, {"n", 50}, {"o", 42}}, 1,
          utcMs(2025, 11, 1, 12, 0));

    for (const Json& entry : listed())
        EXPECT_FALSE(entry.contains("points")) << entry.dump();
    // With loyalty off the listing leaves the ledger alone: still the four entries stored above,
    // with no expiry for Cy.
    EXPECT_EQ(pointsRows().size(), 4u);

    setLoyalty(Json{{"on", true}, {"expiry_months", 12}});
    const Json list = listed();
    // Has to stop the test on a wrong size, because the loop below indexes four entries.
    ASSERT_EQ(list.size(), 4u);
    const struct {
        qint64 customer;
        qint64 points;
    } expected[] = {{di, 0}, {cy, 0}, {bob, 0}, {ann, 120}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i]["id"], expected[i].customer) << i;
        EXPECT_EQ(list[i]["points"], expected[i].points) << list[i].dump();
        std::vector<std::string> keys;
        for (const auto& [key, value] : list[i].items())
            keys.push_back(key);
        // "points" sits between "bookings" and "offers", not at the end, once the programme is on.
        EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "email", "phone", "since", "orders",
                                                  "bookings", "points", "offers"}));
    }
    // Cy's balance went through the balance check, which wrote the expiry.
    ASSERT_EQ(pointsRows().size(), 5u);
    EXPECT_EQ(pointsRows().back()["k"], "expire");
    // Cy's zero is real, 50 earned and 50 expired, whereas Bob's ledger keeps its -5 and only the
    // list shows 0.
    EXPECT_EQ(ledgerBalance(cy), 0);
    EXPECT_EQ(ledgerBalance(bob), -5);
}

// Table names alone do not make orders or bookings: both rows carry Ann's id, yet each count is 0.
TEST_F(CustomerCountsTest, ASiteWithoutOrdersOrBookingsCountsNoneAndDamagedRulesShowNoPoints) {
    openSite(kListsOnlySite);
    const qint64 ann = account("Ann", "ann@example.com");
    store(QStringLiteral("orders"), Json{{"name", "Ann"}, {"_customer", ann}});
    store(QStringLiteral("bookings"), Json{{"name", "Ann"}, {"_customer", ann}});
    storePoints(ann, "adjust", 30);
    // This is not JSON, so the rules read as the defaults with the programme off, and Ann's 30
    // points get no "points" key.
    db->setSetting(offers().loyaltyKey(), QStringLiteral("on, please"));
    EXPECT_EQ(listed().dump(), "[" + customerText(ann, "Ann", "ann@example.com", "") +
                                   R"("orders":0,"bookings":0,"offers":null}])");
}

TEST_F(CustomerCountsTest, NoCustomersListNothing) {
    storeOrder(Json{{"name", "Walk-in"}});
    // Orders without an account create no customer, and the empty result is still an array, not
    // null.
    EXPECT_EQ(listed(), Json::array());
}

} // namespace
} // namespace harlune::testing::customer_counts_test
