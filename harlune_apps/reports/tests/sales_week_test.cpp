/*
 * Feeds hand-made menus and orders to SalesWeek and compares the weekly facts it works out, all in
 * memory. The helpers build a small takeaway, and factsOf passes the spec, a chosen "now", the
 * menu and then each order to a SalesWeek before asking for its facts. Order times are local UK
 * times, so the tests that involve dates run on the London time fixture. The SalesFactsOrders
 * tests at the end check the rules for a single order: its channel, its customer key and whether
 * its status means it was not sold.
 */
#include "harlune_apps/app_data/tests/london_time.h"
#include "harlune_apps/reports/sales_facts.h"
#include "harlune_apps/reports/sales_week.h"
#include "harlune_apps/reports/tests/spring_week_facts.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

// The id doubles as the label, and settings not named here keep the defaults of FieldSpec.
FieldSpec specField(std::string id, std::string type, bool managerOnly = false) {
    FieldSpec f;
    f.id = id;
    f.label = id;
    f.type = std::move(type);
    f.managerOnly = managerOnly;
    return f;
}

// A field of order lines: link names the table that the line ids point into, and qty makes each
// line carry a quantity.
FieldSpec lines(std::string id, std::string link) {
    FieldSpec f = specField(std::move(id), "links");
    f.link = std::move(link);
    f.qty = true;
    return f;
}

// A field limited to the given options.
FieldSpec choice(std::string id, std::vector<std::string> options) {
    FieldSpec f = specField(std::move(id), "choice");
    f.options = std::move(options);
    return f;
}

// A takeaway: a menu with a sale price and an availability flag, and orders with a phone, a voucher and
// a manager-only total.
AppSpec takeaway() {
    AppSpec spec;
    spec.name = "Pars Grill";
    TableSpec menu;
    menu.id = "menu";
    menu.title = "Menu";
    menu.access = {true, false};
    // sale_price is what lets an order count as an offer without a voucher: Falafel costs 5
    // instead of 6.
    menu.fields = {specField("name", "text"), specField("price", "money"), specField("sale_price", "money"),
                   specField("available", "yesno")};
    TableSpec orders;
    orders.id = "orders";
    orders.title = "Orders";
    orders.access = {false, true};
    orders.fields = {specField("name", "text"),
                     specField("phone", "phone"),
                     lines("items", "menu"),
                     choice("status", {"New", "Done", "Cancelled", "Refused", "No show"}),
                     specField("platform", "text"),
                     specField("voucher_code", "text"),
                     specField("total", "money", true)};
    // orders must stay last, because the test of a site without orders removes it with pop_back().
    spec.tables = {menu, orders};
    return spec;
}

// Order lines refer to these ids. Baklava and Chips are both off sale, one through the available
// field and one through an _unavailable note, so neither counts as a dish left unsold. In the
// spring week that leaves Bread and Lamb, a not_sold of 2.
QList<Json> takeawayMenu() {
    return {
        {{"id", 1}, {"name", "Kebab"}, {"price", 10}},
        {{"id", 2}, {"name", "Falafel"}, {"price", 6}, {"sale_price", 5}},
        {{"id", 3}, {"name", "Soup"}, {"price", 4}},
        {{"id", 4}, {"name", "Baklava"}, {"price", 3}, {"available", false}},
        {{"id", 5}, {"name", "Tea"}, {"price", 2}},
        {{"id", 6}, {"name", "Salad"}, {"price", 5}},
        {{"id", 7}, {"name", "Rice"}, {"price", 2}},
        {{"id", 8}, {"name", "Bread"}, {"price", 1}},
        {{"id", 9}, {"name", "Lamb"}, {"price", 12}},
        {{"id", 10}, {"name", "Chips"}, {"price", 3}, {"_unavailable", "Sold out today"}},
    };
}

// Builds an order record; quantities and totals are taken as Json so that a test can pass unusable
// ones such as "two" or "abc".
Json order(int id, const char* createdAt, Json items, Json total, Json more = Json::object()) {
    Json o = {
        {"id", id}, {"created_at", createdAt}, {"items", std::move(items)}, {"total", std::move(total)}};
    // Extra keys are written last and replace the standard ones, which is how order 8 gets "soon"
    // as its creation time.
    for (auto it = more.begin(); it != more.end(); ++it)
        o[it.key()] = it.value();
    return o;
}

// One order line. A quantity that isn't a number counts as one, as the single Soup of order 3
// shows.
Json line(int id, Json qty) {
    return {{"id", id}, {"qty", std::move(qty)}};
}

// Five weeks of orders around the week of 23 to 29 March 2026, whose Sunday the clocks went forward.
QList<Json> springOrders() {
    // The times sit on the edges: order 101 falls in the first minute of the four-week window and
    // order 100 an hour before it, so its Chips never show among the dishes but its customer 9
    // counts as returning. Orders 2 and 5 write one phone number in two ways and must count as one
    // customer. Orders 6 and 7 were refused or not collected, order 8 has no readable time and
    // order 9 belongs to the next week, so none of them adds to the week.
    return {
        // Before the four weeks of sales: only who ordered counts.
        order(100, "2026-02-22 23:00", {line(10, 1)}, 3, {{"_customer", 9}}),
        order(101, "2026-02-23 00:00", {line(4, 1)}, 3),
        order(102, "2026-03-03 12:00", {line(9, 2)}, 24),
        // The week before.
        order(103, "2026-03-16 00:00", {line(1, 1)}, 10, {{"_customer", 7}}),
        order(104, "2026-03-20 19:00", {line(1, 3)}, 30, {{"status", "cancelled"}, {"_customer", 5}}),
        order(105, "2026-03-22 23:30", {line(4, 1)}, 3, {{"via", "website"}}),
        // The week.
        order(1, "2026-03-23 00:30", {line(1, 2)}, 20, {{"via", "website"}, {"_customer", 7}}),
        order(2, "2026-03-24 12:15", {line(1, 1), line(2, 1)}, 15.005,
              {{"via", "phone"}, {"platform", "Deliveroo"}, {"phone", "07700 900 123"}, {"status", "Done"}}),
        order(3, "2026-03-24 12:40", {line(3, "two")}, "abc", {{"via", "table"}}),
        order(4, "2026-03-28 18:05", {line(5, 3), line(6, 1), line(7, 1)}, 12.5,
              {{"via", "counter"}, {"voucher_code", "SPRING"}, {"_customer", 9}}),
        order(5, "2026-03-28 18:55", {line(1, 1)}, 10, {{"via", "brenvik"}, {"phone", "+44 7700 900 123"}}),
        order(6, "2026-03-29 23:59", {line(1, 5)}, 50, {{"status", "Refused"}, {"_customer", 42}}),
        order(7, "2026-03-29 09:00", {line(1, 1)}, 10, {{"status", "No show"}, {"_customer", 43}}),
        order(8, "2026-03-29 10:00", {line(8, 1)}, "not a time", {{"created_at", "soon"}}),
        // This week so far.
        order(9, "2026-03-30 09:00", {line(8, 4)}, 4, {{"_customer", 44}}),
    };
}

// "now" is passed in and not read from a clock, and it alone decides which week is reported.
Json factsOf(const AppSpec& spec, const QDateTime& now, const QList<Json>& menu, const QList<Json>& orders) {
    SalesWeek week(spec, now);
    week.setMenu(menu);
    for (const Json& o : orders)
        week.add(o);
    return week.facts();
}

using SalesWeekTest = testing::LondonTimeTest;

// Uses the time zone of the process, so it means UK time only under the London fixture.
QDateTime localAt(int y, int m, int d, int h, int min) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// Every figure below is worked out by hand from springOrders().
TEST_F(SalesWeekTest, MondayRunAfterTheSpringChangeGivesTheWholeWeek) {
    const AppSpec spec = takeaway();
    const Json expected = Json::parse(springWeekFacts);
    // Orders 1 to 5 count: 20 + 15.005 + 0 + 12.5 + 10 = 57.505, written as 57.51, against 13 the
    // week before, up 342%. Kebab sells 2 + 1 + 1 = 4. Falafel, Soup, Salad and Rice tie at one;
    // the first three take the remaining best seller places and Rice goes to the least sold.
    // Tuesday and Saturday tie at two orders, and the earlier day wins.
    const Json facts = factsOf(spec, localAt(2026, 3, 30, 10, 0), takeawayMenu(), springOrders());
    EXPECT_EQ(facts, expected);
    // Keys come in the order the owner's page reads them.
    std::vector<std::string> keys;
    for (auto it = facts.begin(); it != facts.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"week_start", "week_end", "currency", "has_orders", "orders",
                                              "revenue", "average_order", "previous", "change",
                                              "best_sellers", "least_sold", "not_sold", "busiest_hours",
                                              "busiest_day", "customers", "channels", "offers"}));
}

// On the Sunday the week reported is the one before; the current week takes no part, and a week before
// without orders leaves both changes null.
TEST_F(SalesWeekTest, SundayRunReportsTheWeekBeforeTheCurrentOne) {
    // Orders 103 and 105 make up this week, 10 + 3 = 13; order 104 was cancelled and adds neither
    // money nor a customer.
    const Json facts = factsOf(takeaway(), localAt(2026, 3, 29, 20, 0), takeawayMenu(), springOrders());
    EXPECT_EQ(facts["week_start"], "2026-03-16");
    EXPECT_EQ(facts["week_end"], "2026-03-22");
    EXPECT_EQ(facts["orders"], 2);
    EXPECT_EQ(facts["revenue"], 13);
    EXPECT_EQ(facts["average_order"], 6.5);
    EXPECT_EQ(facts["previous"], Json::parse(R"({"orders": 0, "revenue": 0})"));
    // Null and not 0 or 100, because a change from zero has no percentage; the texts then leave
    // the phrase out.
    EXPECT_EQ(facts["change"], Json::parse(R"({"orders_pct": null, "revenue_pct": null})"));
    EXPECT_EQ(facts["busiest_day"], Json::parse(R"({"day": "Monday", "orders": 1})"));
    // Equal hours are listed from the earliest.
    EXPECT_EQ(facts["busiest_hours"],
              Json::parse(R"([{"hour": "00:00", "orders": 1}, {"hour": "23:00", "orders": 1}])"));
    // Customer 7 is new here, as the order of 16 March is the first one seen. Order 105 names
    // nobody, so it counts as an order but not towards the known customers.
    EXPECT_EQ(facts["customers"],
              Json::parse(R"({"known": 1, "returning": 0, "new": 1, "returning_pct": 0})"));
}

// The week is whole local calendar days on either side of both changes of the clocks.
TEST_F(SalesWeekTest, WeeksAreLocalCalendarDays) {
    // Weeks run from Monday to Sunday, and a Sunday still belongs to the current week, so the
    // report moves on only at Monday midnight.
    const struct {
        const char* name;
        QDateTime now;
        const char* weekStart;
        const char* weekEnd;
    } cases[] = {
        {"Monday just after midnight", localAt(2026, 3, 30, 0, 1), "2026-03-23", "2026-03-29"},
        {"Sunday just before midnight", localAt(2026, 3, 29, 23, 59), "2026-03-16", "2026-03-22"},
        {"Wednesday in summer time", localAt(2026, 4, 1, 12, 0), "2026-03-23", "2026-03-29"},
        {"Monday after the autumn change", localAt(2026, 10, 26, 9, 0), "2026-10-19", "2026-10-25"},
        {"Sunday of the autumn change", localAt(2026, 10, 25, 1, 30), "2026-10-12", "2026-10-18"},
        {"across a new year", localAt(2027, 1, 2, 12, 0), "2026-12-21", "2026-12-27"},
    };
    for (const auto& c : cases) {
        const QDateTime start = SalesFacts::lastWeekStart(c.now);
        // The time part proves a local midnight. Going back 168 hours from Monday 30 March 00:00
        // would land on Sunday 22 March at 23:00.
        EXPECT_EQ(start.toString(Qt::ISODate), QString::fromLatin1(c.weekStart) + "T00:00:00") << c.name;
        // No menu and no orders are needed: the dates come from "now" alone.
        const Json facts = factsOf(takeaway(), c.now, {}, {});
        EXPECT_EQ(facts["week_start"], c.weekStart) << c.name;
        EXPECT_EQ(facts["week_end"], c.weekEnd) << c.name;
    }
}

// In the autumn the week is 169 hours long: an order in its first local hour belongs to it, one half an
// hour earlier to the week before.
TEST_F(SalesWeekTest, AutumnWeekKeepsItsFirstHour) {
    // Going back 168 hours from Monday 26 October 00:00 would reach 01:00 on the 19th and lose
    // order 2. Order 4 already belongs to the new week. The 01:30 of order 3 happens twice that
    // Sunday, and either reading gives the same day and hour.
    const QList<Json> orders = {
        order(1, "2026-10-18 23:30", {line(1, 1)}, 10),
        order(2, "2026-10-19 00:30", {line(1, 1)}, 10),
        order(3, "2026-10-25 01:30", {line(2, 1)}, 6),
        order(4, "2026-10-26 00:10", {line(3, 1)}, 4),
    };
    const Json facts = factsOf(takeaway(), localAt(2026, 10, 26, 9, 0), takeawayMenu(), orders);
    EXPECT_EQ(facts["orders"], 2);
    EXPECT_EQ(facts["revenue"], 16);
    EXPECT_EQ(facts["previous"]["orders"], 1);
    EXPECT_EQ(facts["busiest_hours"],
              Json::parse(R"([{"hour": "00:00", "orders": 1}, {"hour": "01:00", "orders": 1}])"));
    EXPECT_EQ(facts["busiest_day"], Json::parse(R"({"day": "Monday", "orders": 1})"));
}

// Fewer than five dishes sold: every one of them is a best seller and none is among the least sold.
TEST_F(SalesWeekTest, BestSellersNeverAppearAmongTheLeastSold) {
    // Salad sold just one this week but is already a best seller, so it may not be listed again.
    // Soup sold in the four-week window and not this week, which puts it among the least sold with
    // 0. The totals of 0 don't stop the orders from counting.
    const QList<Json> orders = {
        order(1, "2026-03-02 12:00", {line(3, 1), line(6, 2)}, 0),
        order(2, "2026-03-24 12:00", {line(1, 2), line(6, 1)}, 0),
    };
    const Json facts = factsOf(takeaway(), localAt(2026, 3, 30, 10, 0), takeawayMenu(), orders);
    EXPECT_EQ(facts["best_sellers"],
              Json::parse(R"([{"name": "Kebab", "qty": 2}, {"name": "Salad", "qty": 1}])"));
    EXPECT_EQ(facts["least_sold"], Json::parse(R"([{"name": "Soup", "qty": 0}])"));
    EXPECT_EQ(facts["offers"], Json::parse(R"({"orders": 0, "revenue": 0, "share_pct": 0})"));
}

TEST_F(SalesWeekTest, DishWithoutANameOrMenuRecordIsCalledByItsId) {
    // Dish 77 has no menu record and dish 11 has a blank name; both fall back to "Item" and the
    // id. The quantity 2.5 is kept as a fraction.
    const QList<Json> orders = {order(1, "2026-03-24 12:00", {line(77, 1), line(11, 2.5)}, 0)};
    QList<Json> menu = takeawayMenu();
    menu.push_back({{"id", 11}, {"name", ""}, {"price", 1}});
    const Json facts = factsOf(takeaway(), localAt(2026, 3, 30, 10, 0), menu, orders);
    EXPECT_EQ(facts["best_sellers"],
              Json::parse(R"([{"name": "Item 11", "qty": 2.5}, {"name": "Item 77", "qty": 1}])"));
}

TEST_F(SalesWeekTest, SiteWithoutAnOrdersTableHasTheShortFacts) {
    AppSpec spec = takeaway();
    spec.tables.pop_back();
    spec.site = {{"currency", "€"}};
    // The orders are still handed over, to show that they are ignored when the spec has no orders
    // table.
    const Json facts = factsOf(spec, localAt(2026, 3, 30, 10, 0), takeawayMenu(), springOrders());
    // Comparing the dumped text pins the order of the keys as well as their values.
    EXPECT_EQ(
        facts.dump(),
        R"({"week_start":"2026-03-23","week_end":"2026-03-29","currency":"€","has_orders":false,"orders":0})");
}

TEST_F(SalesWeekTest, LastWeeksCustomersNotSeenBeforeAreAskedAbout) {
    SalesWeek week(takeaway(), localAt(2026, 3, 30, 10, 0));
    for (const Json& o : springOrders())
        if (o["id"] != 100)
            week.add(o);
    // c:9 ordered only before the four weeks of sales; without that order nothing shows them.
    EXPECT_EQ(week.unknownCustomers(), (std::set<QString>{"c:9", "p:700900123"}));
}

// A named platform normally wins over via and keeps its own spelling; the app's own name is
// recognised whatever its case or surrounding spaces. "Walk-in" is the exception: it gives "In
// person" when a manager entered the order but stays "Walk-in" for one from the website. With
// neither key the order counts as "Website".
TEST(SalesFactsOrders, ChannelOfAnOrder) {
    const struct {
        Json order;
        const char* channel;
    } cases[] = {
        {{{"via", "brenvik"}}, "Customer app"},
        {{{"platform", " BRENVIK "}}, "Customer app"},
        {{{"via", "phone"}, {"platform", "Deliveroo"}}, "Deliveroo"},
        {{{"via", "receipt"}}, "Other apps"},
        {{{"via", "receipt"}, {"platform", "Just Eat"}}, "Just Eat"},
        {{{"platform", "justeat.co.uk"}}, "justeat.co.uk"},
        {{{"platform", "Uber Eats"}, {"via", "table"}}, "Uber Eats"},
        {{{"via", "table"}}, "Table QR"},
        {{{"via", "phone"}}, "Phone"},
        {{{"via", "counter"}}, "In person"},
        {{{"via", "waiter"}}, "In person"},
        {{{"via", "manager"}, {"platform", "Walk-in"}}, "In person"},
        {{{"via", "website"}, {"platform", "Walk-in"}}, "Walk-in"},
        {{{"platform", "Website"}}, "Website"},
        {Json::object(), "Website"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SalesFacts::channelOf(c.order), c.channel) << c.order.dump();
}

// A numeric _customer comes first; the text "12" is not accepted and the phone is used instead. A
// phone is cut down to its last nine digits, so 07700 900123 and +44 (0)7700-900-123 both give
// 700900123. A number of five digits is passed over for the next phone field, while one of six is
// kept whole. Fields are picked by their type, so a number typed as a name is ignored.
TEST(SalesFactsOrders, CustomerKeyOfAnOrder) {
    TableSpec orders;
    orders.fields = {specField("name", "text"), specField("home", "phone"), specField("mobile", "phone")};
    const struct {
        Json order;
        std::optional<QString> key;
    } cases[] = {
        {{{"_customer", 12}, {"home", "07700 900123"}}, "c:12"},
        {{{"_customer", "12"}, {"home", "07700 900 123"}}, "p:700900123"},
        {{{"home", "+44 (0)7700-900-123"}}, "p:700900123"},
        {{{"home", "12345"}, {"mobile", "020 7946 0018"}}, "p:079460018"},
        {{{"home", "123 456"}}, "p:123456"},
        {{{"home", "ext. 12"}}, std::nullopt},
        {{{"name", "07700900123"}}, std::nullopt},
        {Json::object(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SalesFacts::whoOf(orders, c.order), c.key) << c.order.dump();
}

// Case doesn't matter, and "no show" matches with a space, a hyphen or nothing between the words.
TEST(SalesFactsOrders, NotSoldStatuses) {
    for (const char* status :
         {"Cancelled", "declined", "REFUSED", "Expired", "rejected", "No show", "no-show", "noshow"})
        EXPECT_TRUE(SalesFacts::notSold().match(status).hasMatch()) << status;
    // Empty text must not match: an order without a status, such as order 1 of springOrders(),
    // counts as sold.
    for (const char* status : {"New", "Done", "Ready", "Out for delivery", ""})
        EXPECT_FALSE(SalesFacts::notSold().match(status).hasMatch()) << status;
}

} // namespace
} // namespace harlune
