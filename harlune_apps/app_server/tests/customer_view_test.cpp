/*
 * Checks the account page a signed-in customer gets from `_customer/orders`: membership figures,
 * order and booking lists, paging and loyalty points. Rows and point entries are written straight
 * to the stores, so the tests can set up states of payment and refund directly, and the page is
 * then fetched over HTTP with Ann's session cookie. Bo is a second customer whose rows must never
 * show up in Ann's answer. The last test times the same request as the number of orders grows.
 */
#include "harlune_apps/app_server/customer_view.h"
#include "harlune_apps/app_server/tests/customer_site.h"
#include "harlune_apps/offers/offers.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace harlune::testing::customer_view_test {
namespace {

using namespace customer_site;
using platform::testing::runTask;

// Raw settings text for the loyalty scheme, split over two literals that the compiler joins. The
// points in the test are added by hand, so the expected balance does not come from the earning
// rate here.
const char* const kPointsOn = R"({"on":true,"earn_per_pound":1,"reward":"points","reward_points":100,)"
                              R"("reward_pence":500,"stamps":10,"stamp_items":[],"expiry_months":0})";

// Keys come out in the order the object holds them, so comparing with a vector checks the order of
// the keys as well as their presence.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

// Each test starts with both accounts signed up on the full café; a test that needs another site
// calls serve() again.
class CustomerViewTest : public CustomerSiteTest {
protected:
    // serve() must come before the sign-ups, which go through its routes. Only Ann's token is
    // kept, so view() is always her page.
    void SetUp() override {
        CustomerSiteTest::SetUp();
        serve(cafeWithAccounts());
        token = signUp("ann@cafe.test");
        ann = customerByEmail(QStringLiteral("ann@cafe.test"));
        signUp("bo@cafe.test", "Bo");
        bo = customerByEmail(QStringLiteral("bo@cafe.test"));
    }

    // Stores an order owned by the given customer. The clock moves on a minute first, so orders
    // made later have later times and "newest first" has one right answer. `values` is a copy, so
    // the caller's object stays free of "_customer".
    qint64 order(Json values, qint64 customer) {
        values["_customer"] = customer;
        clock.advance(std::chrono::minutes(1));
        return store(QStringLiteral("orders"), values);
    }
    Json view(const QString& query = {}) {
        const Answer answer = send("GET", QStringLiteral("_customer/orders") + query, signedIn(token));
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        return jsonOf(answer);
    }
    // The pointer leads into `page`, so the page must outlive it; do not pass a temporary. An
    // order that is absent fails the test and gives null.
    static const Json* orderIn(const Json& page, qint64 id) {
        for (const Json& shown : page["orders"])
            if (shown["id"] == id)
                return &shown;
        ADD_FAILURE() << "order " << id << " is not on the page";
        return nullptr;
    }

    QByteArray token;
    Customer ann;
    Customer bo;
};

// Twenty-one orders of one customer, worked out by hand:
//  placed (neither cancelled nor unfinished): all but the cancelled, awaiting and refunded ones = 18;
//  spent: 10 + 8.50 + (20 - 5 refunded) + 12.90 priced + 11 x 2.50 = 73.90.
TEST_F(CustomerViewTest, MembershipFiguresOverTwentyOneOrders) {
    // Written after the site is already being served, yet before the first view, which is expected
    // to pick it up.
    db->setSetting(QStringLiteral("app.1.loyalty"), QString::fromUtf8(kPointsOn));
    const qint64 flatWhite = store(QStringLiteral("menu"), Json{{"name", "Flat white"}, {"price", 3.2}});
    const qint64 toastie = store(QStringLiteral("menu"), Json{{"name", "Toastie"}, {"price", 6.5}});
    const qint64 gone = store(QStringLiteral("menu"), Json{{"name", "Old scone"}, {"price", 2}});

    // The oldest of the 21 orders, so with 20 to a page it is the one left for the second page.
    const qint64 done = order({{"status", "Done"}, {"total", 10}}, ann.id);
    const qint64 cancelledPaid =
        order({{"status", "Cancelled by customer"}, {"total", 12}, {"_pay", {{"state", "paid"}}}}, ann.id);
    const qint64 delivered = order({{"status", "Delivered"}, {"total", 8.5}, {"payment", ""}}, ann.id);
    const qint64 awaiting =
        order({{"status", "Done"}, {"total", 9}, {"_pay", {{"state", "awaiting"}}}}, ann.id);
    // The refund is in pence while totals are in pounds: 500 is £5, so this order adds 20 - 5 = 15
    // to the spending and shows "refunded" as 5.
    const qint64 partRefunded =
        order({{"status", "New"}, {"total", 20}, {"_pay", {{"state", "part_refunded"}, {"refunded", 500}}}},
              ann.id);
    // A zero total makes the view price the lines from the menu: 2 x 3.20 + 6.50 = 12.90. The
    // payment text "Paid cash" is what lets it count although its status is still New.
    const qint64 priced =
        order({{"status", "New"},
               {"total", 0},
               {"payment", "Paid cash"},
               {"items", Json::array({{{"id", flatWhite}, {"qty", 2}}, {{"id", toastie}, {"qty", 1}}})}},
              ann.id);
    const qint64 refunded = order(
        {{"status", "New"}, {"total", 7}, {"_pay", {{"state", "refunded"}, {"refunded", 700}}}}, ann.id);
    // This order and the next two are placed but not paid for: they are among the 18 orders, yet
    // add nothing to the spending.
    const qint64 disputed =
        order({{"status", "New"}, {"total", 5}, {"_pay", {{"state", "disputed"}}}}, ann.id);
    const qint64 later = order({{"status", "Ready"}, {"total", 6}, {"_pay", {{"state", "later"}}}}, ann.id);
    const qint64 byCard = order({{"status", "New"}, {"total", 4}, {"payment", "card"}}, ann.id);
    std::vector<qint64> small;
    for (int i = 0; i < 10; ++i)
        small.push_back(order({{"status", "Done"}, {"total", 2.5}}, ann.id));
    // Combines the cases of the detailed key check: a hidden note, a discount in pence, a line
    // without "qty", a line with its own note and a menu item that is about to be deleted.
    const qint64 newest =
        order({{"status", "Done"},
               {"total", 2.5},
               {"kitchen_note", "regular"},
               {"_offer", {{"discount_pence", 150}}},
               {"items", Json::array({{{"id", gone}}, {{"id", flatWhite}, {"qty", 2}, {"note", "oat"}}})}},
              ann.id);
    // A large order of Bo's: if it leaked into Ann's figures, both the count and the spending
    // would be off.
    order({{"status", "Done"}, {"total", 99}}, bo.id);
    // Deleted only after the newest order refers to it, so that order is left with a line whose
    // item no longer exists.
    runTask(data->remove(QStringLiteral("menu"), gone));

    Offers offers(*data);
    // Ann's balance is 10 + 12 - 12 + 7 - 5 + 3 = 15. An order's own "points" takes in earnings
    // and reversals but not redemptions: partRefunded shows 12 - 12 = 0, while newest shows 7
    // despite the 5 redeemed on it. Bo's 50 must stay out of both.
    runTask(offers.addPoints(ann.id, QStringLiteral("earn"), 10, done));
    runTask(offers.addPoints(ann.id, QStringLiteral("earn"), 12, partRefunded));
    runTask(offers.addPoints(ann.id, QStringLiteral("reverse"), -12, partRefunded));
    runTask(offers.addPoints(ann.id, QStringLiteral("earn"), 7, newest));
    runTask(offers.addPoints(ann.id, QStringLiteral("redeem"), -5, newest));
    runTask(offers.addPoints(ann.id, QStringLiteral("adjust"), 3));
    runTask(offers.addPoints(bo.id, QStringLiteral("earn"), 50, std::nullopt));

    const Json first = view();
    EXPECT_EQ(keysOf(first),
              (std::vector<std::string>{"me", "member", "loyalty", "orders_table", "bookings_table", "orders",
                                        "bookings", "page", "more", "more_orders", "more_bookings"}));
    // Compared as text, which also fixes the order of the keys and the way the numbers are
    // written.
    EXPECT_EQ(first["member"].dump(), R"({"since":"2026-12-01","orders":18,"spent":73.9,"points":15})");
    EXPECT_EQ(first["me"]["email"], "ann@cafe.test");
    EXPECT_EQ(first["loyalty"]["balance"], 15);
    EXPECT_EQ(first["orders_table"], "orders");
    EXPECT_EQ(first["bookings_table"], "bookings");
    ASSERT_EQ(first["orders"].size(), 20u);
    EXPECT_EQ(first["orders"][0]["id"], newest) << "newest first";
    // Index 19 is the second oldest order. It is a cancelled one, so being left out of the figures
    // does not remove an order from the list.
    EXPECT_EQ(first["orders"][19]["id"], cancelledPaid);
    EXPECT_EQ(first["more_orders"], true);
    EXPECT_EQ(first["more"], true);
    EXPECT_EQ(first["page"], 0);

    // `counts` tells whether the order adds to the spending, which is not the same as being
    // placed. Status alone does not settle it: `awaiting` is Done but its payment is unfinished,
    // and `cancelledPaid` was paid but cancelled. `delivered` counts with no payment text at all.
    const struct {
        qint64 id;
        Json total;
        bool counts;
        const char* paid;
        qint64 points;
    } cases[] = {
        {cancelledPaid, 12, false, "Paid by card", 0},
        {delivered, 8.5, true, "", 0},
        {awaiting, 9, false, "Payment not finished", 0},
        {partRefunded, 20, true, "Paid by card · part refunded", 0},
        {priced, 12.9, true, "Paid cash", 0},
        {refunded, 7, false, "Refunded", 0},
        {disputed, 5, false, "Payment disputed with your bank", 0},
        {later, 6, false, "Pay on collection", 0},
        {byCard, 4, false, "card", 0},
        {small[0], 2.5, true, "", 0},
        {newest, 2.5, true, "", 7},
    };
    for (const auto& c : cases) {
        const Json* shown = orderIn(first, c.id);
        // orderIn() has already reported the failure; skipping lets the remaining cases still be
        // checked.
        if (!shown)
            continue;
        EXPECT_EQ((*shown)["total"], c.total) << c.id;
        EXPECT_EQ((*shown)["counts"], c.counts) << c.id;
        EXPECT_EQ((*shown)["paid"], c.paid) << c.id;
        EXPECT_EQ((*shown)["points"], c.points) << c.id;
    }
    EXPECT_EQ((*orderIn(first, partRefunded))["refunded"], 5);
    // "discount" appears only on an order that carries an offer; it is absent here, not zero.
    EXPECT_FALSE(orderIn(first, refunded)->contains("discount"));

    const Json& top = first["orders"][0];
    // kitchen_note is missing although this order has one. delivery_fee is listed although the
    // order never set it, and the money fields follow the ordinary ones instead of keeping their
    // place in the spec.
    EXPECT_EQ(keysOf(top), (std::vector<std::string>{"id", "created_at", "name", "items", "status", "address",
                                                     "total", "payment", "delivery_fee", "items_lines",
                                                     "counts", "paid", "points", "discount"}))
        << "no hidden note, the shown money fields, then the order's own keys";
    // The deleted item keeps its id and gets a substitute name, so the line does not vanish. A
    // missing "qty" reads as 1, and "note" is present only where the line has one.
    EXPECT_EQ(top["items_lines"].dump(), R"([{"id":)" + std::to_string(gone) +
                                             R"(,"qty":1,"name":"An item no longer on the menu"},{"id":)" +
                                             std::to_string(flatWhite) +
                                             R"(,"qty":2,"name":"Flat white","note":"oat"}])");
    // The stored 150 pence shown in pounds.
    EXPECT_EQ(top["discount"], 1.5);

    // Pages count from zero, so this is the second one, holding the single order left over from
    // 21.
    const Json second = view(QStringLiteral("?page=1"));
    ASSERT_EQ(second["orders"].size(), 1u);
    EXPECT_EQ(second["orders"][0]["id"], done);
    EXPECT_EQ(second["orders"][0]["points"], 10);
    EXPECT_EQ(second["more_orders"], false);
    EXPECT_EQ(second["member"], first["member"]) << "the figures cover every order on every page";
    EXPECT_EQ(second["page"], 1);
}

TEST_F(CustomerViewTest, PagesBookingsAndLoyaltyOff) {
    // No loyalty setting is written in this test, so the checks below describe a site where the
    // scheme was never turned on.
    order({{"status", "Done"}, {"total", 3}}, ann.id);
    const qint64 booking =
        store(QStringLiteral("bookings"),
              Json{{"name", "Ann"}, {"day", "2026-12-24"}, {"at", "19:00"}, {"_customer", ann.id}});
    // Bo's booking must not appear, which the size check of one below confirms.
    store(QStringLiteral("bookings"), Json{{"name", "Bo"}, {"_customer", bo.id}});

    const Json first = view();
    EXPECT_EQ(first["member"].dump(), R"({"since":"2026-12-01","orders":1,"spent":3})")
        << "no points while off";
    EXPECT_FALSE(first["orders"][0].contains("points"));
    EXPECT_EQ(first["loyalty"].dump(), R"({"on":false,"balance":0,"history":[]})");
    ASSERT_EQ(first["bookings"].size(), 1u);
    EXPECT_EQ(first["bookings"][0]["id"], booking);
    EXPECT_EQ(keysOf(first["bookings"][0]),
              (std::vector<std::string>{"id", "created_at", "name", "day", "at", "status"}));
    EXPECT_EQ(first["more"], false);

    const struct {
        const char* query;
        qint64 page;
    } pages[] = {{"?page=20000", 10000}, {"?page=abc", 0}, {"?page=-3", 0}, {"?page=1e3", 0}, {"?page=2", 2}};
    // Text that is not a plain non-negative whole number falls back to page 0, even "1e3", while
    // 20000 is cut to the limit of 10000. A page past the end is a valid, empty answer, so only
    // page 0 shows the single order.
    for (const auto& c : pages) {
        const Json shown = view(QString::fromLatin1(c.query));
        EXPECT_EQ(shown["page"], c.page) << c.query;
        EXPECT_EQ(shown["orders"].size(), c.page == 0 ? 1u : 0u) << c.query;
    }
}

TEST_F(CustomerViewTest, SiteWithoutBookingsOrOrders) {
    AppSpec spec = cafeWithAccounts();
    // Drops bookings, the last table of the café spec. The token from SetUp() still works after
    // the second serve(), as the accounts are in the database.
    spec.tables.pop_back();
    serve(spec);
    const Json onlyOrders = view();
    EXPECT_FALSE(onlyOrders.contains("bookings_table"));
    EXPECT_EQ(onlyOrders["bookings"], Json::array());
    EXPECT_EQ(onlyOrders["more_bookings"], false);

    // Without an orders table the figures are zero (accounts stay on through the customers audience).
    AppSpec noOrders = cafeWithAccounts(false);
    // Index 1 is orders; menu and bookings stay. The helper was called with accounts off, so the
    // "mcp" entry below is all that keeps the customer signed in.
    noOrders.tables.erase(noOrders.tables.begin() + 1);
    noOrders.site.emplace_back("mcp", "customers");
    serve(noOrders);
    // view() itself checks for status 200, so a site that lost its accounts would fail here before
    // the figures are compared.
    const Json none = view();
    EXPECT_FALSE(none.contains("orders_table"));
    EXPECT_EQ(none["member"]["orders"], 0);
    EXPECT_EQ(none["member"]["spent"], 0);
    EXPECT_EQ(none["orders"], Json::array());
    EXPECT_EQ(none["more_orders"], false);
}

// The account view reads every order of the customer on every page; it must stay quick and grow in step
// with the orders.
TEST_F(CustomerViewTest, TwoThousandOrdersAnswerWithinTwoHundredMilliseconds) {
    const qint64 dish = store(QStringLiteral("menu"), Json{{"name", "Flat white"}, {"price", 3.2}});
    const Json line = Json::array({{{"id", dish}, {"qty", 1}}});
    // Writes rows directly in the table's own form instead of through store(). The app id, table
    // name and "_customer" key must therefore match what the view reads. The clock does not move,
    // so the rows of a batch share one time.
    auto addOrders = [&](int count) {
        // One transaction: thousands of separate commits would take longer than the view itself.
        db->transaction([&] {
            // Every fifth order (i = 0, 5, 10 and so on) has a zero total and has to be priced
            // from its line, so 400 of the 2000 take that longer path.
            for (int i = 0; i < count; ++i) {
                const Json values{
                    {"status", "Done"}, {"total", i % 5 ? 3.2 : 0}, {"items", line}, {"_customer", ann.id}};
                db->execute(
                    QStringLiteral("INSERT INTO app_rows (app_id, tbl, data, created_at, updated_at) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {1, QStringLiteral("orders"), platform::dumpJsonQ(values), clock.nowMs(), clock.nowMs()});
            }
        });
    };
    // Takes the quickest of three runs, so that one slow moment on the machine does not decide the
    // result; -1 means no run yet. It uses the real steady clock, not the fixture's, and includes
    // the loopback trip and the parsing of the answer.
    auto bestOfThree = [&] {
        qint64 best = -1;
        for (int run = 0; run < 3; ++run) {
            const auto started = std::chrono::steady_clock::now();
            view();
            const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - started)
                                  .count();
            best = best < 0 ? ms : std::min(best, ms);
        }
        return best;
    };
    addOrders(500);
    const qint64 at500 = bestOfThree();
    addOrders(500);
    const qint64 at1000 = bestOfThree();
    // Batches add up: 500 + 500 + 1000 makes the 2000 orders of the last measurement.
    addOrders(1000);
    const qint64 at2000 = bestOfThree();
    std::printf("[ account view ] 500 orders %lld ms, 1000 orders %lld ms, 2000 orders %lld ms\n",
                static_cast<long long>(at500), static_cast<long long>(at1000),
                static_cast<long long>(at2000));
    // Proves that the view really read the hand-written rows; without this, a fast time could just
    // mean an empty list. It runs under the sanitizers too, where only the time limit is dropped.
    EXPECT_EQ(view()["member"]["orders"], 2000);
#ifndef __SANITIZE_ADDRESS__ // the sanitizers' own checks make every step many times slower
    EXPECT_LE(at2000, 200);
#endif
}

} // namespace
} // namespace harlune::testing::customer_view_test
