/*
 * Checks which tables, fields and statuses each section of a shop's staff may see or change.
 * StaffAccess is built from an AppSpec and recognises the orders table, the bookings table and the
 * payment field by their shape, not by table names. The answers per section rest on those finds,
 * so a spec that lacks one mark changes several answers at once. StaffRole supplies the fixed list
 * of sections, and most tests start from the restaurant built here.
 */
#include "harlune_apps/orders/staff_access.h"
#include "harlune_apps/orders/staff_role.h"

#include <gtest/gtest.h>

using harlune::AppSpec;
using harlune::CoreSpec;
using harlune::FieldSpec;
using harlune::StaffAccess;
using harlune::StaffRole;
using harlune::TableSpec;
using Ids = std::set<std::string>;
using Statuses = std::vector<std::string>;

namespace {

// link holds the id of the table the field points to, and qty marks a link that carries
// quantities; StaffAccess needs both to recognise the items of an order.
FieldSpec field(std::string id, std::string type, std::optional<std::string> link = std::nullopt,
                bool qty = false) {
    FieldSpec spec;
    spec.id = std::move(id);
    spec.type = std::move(type);
    spec.link = std::move(link);
    spec.qty = qty;
    return spec;
}

// Both the id "status" and the type "choice" count. A field with only one of them does not make a
// table an orders or bookings table.
FieldSpec status(std::vector<std::string> options = {"New", "Done"}) {
    FieldSpec spec = field("status", "choice");
    spec.options = std::move(options);
    return spec;
}

// see is always on and only add varies, because add is the right that the table finders look at.
TableSpec table(std::string id, bool add, std::vector<FieldSpec> fields) {
    TableSpec spec;
    spec.id = std::move(id);
    spec.access.see = true;
    spec.access.add = add;
    spec.fields = std::move(fields);
    return spec;
}

// Holds wording for each section with limits: the first four are the kitchen's, the next three the
// driver's, and Ready is also the waiter's. Cancelled belongs to none of these and is left to the
// manager and the counter.
const std::vector<std::string> restaurantStatuses = {
    "New", "Preparing", "In the oven", "Ready", "Out for delivery", "Delivered", "Collected", "Cancelled"};

// A restaurant: a menu, dining tables, orders with a payment field and bookings seated at a table.
AppSpec restaurant() {
    AppSpec spec;
    FieldSpec payment = field("payment", "choice");
    payment.options = {"Unpaid", "Paid"};
    // Other tests reach into this list by index: orders is tables[2] and its status is fields[2],
    // so a new table or field in front of them would break those tests. Reviews takes entries but
    // has neither the marks of orders or bookings nor a link from them, which makes it the table
    // that only the manager sees.
    spec.tables = {
        table("menu", false, {field("name", "text"), field("price", "money")}),
        table("dining_tables", false, {field("name", "text")}),
        table("orders", true,
              {field("name", "text"), field("items", "links", "menu", true), status(restaurantStatuses),
               payment, field("notes", "text")}),
        table("bookings", true,
              {field("name", "text"), field("day", "date"), field("at", "time"),
               field("table", "link", "dining_tables"), status({"Booked", "Seated"})}),
        table("reviews", true, {field("text", "text")}),
    };
    return spec;
}

} // namespace

TEST(StaffRole, SectionsInOrderAndFoundByExactId) {
    const std::vector<std::pair<std::string_view, std::string_view>> expected = {
        {"manager", "Manager"},      {"kitchen", "Kitchen"}, {"counter", "Counter / till"},
        {"waiter", "Waiting staff"}, {"driver", "Delivery"},
    };
    const auto& roles = StaffRole::values();
    // Guards the loop, which reads expected with the index of the roles.
    ASSERT_EQ(roles.size(), expected.size());
    for (std::size_t i = 0; i < roles.size(); ++i) {
        EXPECT_EQ(roles[i].id, expected[i].first);
        EXPECT_EQ(roles[i].label, expected[i].second);
        EXPECT_FALSE(roles[i].about.empty());
        EXPECT_EQ(StaffRole::byId(expected[i].first), roles[i]);
    }
    // Index 2 is the counter. The text has a typographic apostrophe, so a plain one would not
    // match.
    EXPECT_EQ(StaffRole::values()[2].about,
              "Today\u2019s orders and bookings: take phone orders, mark them paid and collected");
    // This is the label and not the id; the ids are in small letters.
    EXPECT_EQ(StaffRole::byId("Manager"), std::nullopt);
    EXPECT_EQ(StaffRole::byId(""), std::nullopt);
}

TEST(StaffAccess, FindsTheOrdersBookingsPaymentAndLinkedTables) {
    const AppSpec spec = restaurant();
    const StaffAccess access(spec);
    // A null pointer must end the test here, before it is followed. The same goes for the two
    // checks below.
    ASSERT_NE(access.ordersTable(), nullptr);
    EXPECT_EQ(access.ordersTable()->id, "orders");
    ASSERT_NE(access.bookingsTable(), nullptr);
    EXPECT_EQ(access.bookingsTable()->id, "bookings");
    ASSERT_NE(access.paymentField(), nullptr);
    EXPECT_EQ(access.paymentField()->id, "payment");
    // The menu is linked from the items of an order and the dining tables from a booking; both
    // sets of links are put together.
    EXPECT_EQ(access.linkedTables(), (Ids{"menu", "dining_tables"}));
}

// Orders need the right to add, a links field with quantities and a status choice. Bookings need
// the right to add, a date, a time and a status choice, and must not be the orders table. Nearly
// every case takes one of these marks away; in "first that fits" table a lacks the status, so b is
// taken before c.
TEST(StaffAccess, TableFindersNeedEveryMark) {
    const struct {
        const char* name;
        std::vector<TableSpec> tables;
        // An empty text stands for no table found, here and for the bookings.
        const char* orders;
        const char* bookings;
    } cases[] = {
        // Customers may not add: a staff-only list is not where orders arrive.
        {"closed orders",
         {table("orders", false, {field("items", "links", "menu", true), status()})},
         "",
         ""},
        {"links without quantities",
         {table("orders", true, {field("items", "links", "menu"), status()})},
         "",
         ""},
        {"single link", {table("orders", true, {field("items", "link", "menu", true), status()})}, "", ""},
        {"no status choice", {table("orders", true, {field("items", "links", "menu", true)})}, "", ""},
        {"status as text",
         {table("orders", true, {field("items", "links", "menu", true), field("status", "text")})},
         "",
         ""},
        {"state, not status",
         {table("orders", true, {field("items", "links", "menu", true), field("state", "choice")})},
         "",
         ""},
        {"first that fits",
         {table("a", true, {field("items", "links", "menu", true)}),
          table("b", true, {field("items", "links", "menu", true), status()}),
          table("c", true, {field("items", "links", "menu", true), status()})},
         "b",
         ""},
        // An orders table with a date and time is still not its own bookings table.
        {"never both",
         {table("orders", true,
                {field("items", "links", "menu", true), field("d", "date"), field("t", "time"), status()}),
          table("visits", true, {field("d", "date"), field("t", "time"), status()})},
         "orders",
         "visits"},
        {"booking without time", {table("bookings", true, {field("d", "date"), status()})}, "", ""},
        {"booking without status",
         {table("bookings", true, {field("d", "date"), field("t", "time")})},
         "",
         ""},
        {"closed bookings",
         {table("bookings", false, {field("d", "date"), field("t", "time"), status()})},
         "",
         ""},
        {"bookings alone",
         {table("bookings", true, {field("d", "date"), field("t", "time"), status()})},
         "",
         "bookings"},
    };
    for (const auto& c : cases) {
        AppSpec spec;
        spec.tables = c.tables;
        const StaffAccess access(spec);
        // Turns a null pointer into an empty text, so a missing table can be compared like an id.
        EXPECT_EQ(access.ordersTable() ? access.ordersTable()->id : "", c.orders) << c.name;
        EXPECT_EQ(access.bookingsTable() ? access.bookingsTable()->id : "", c.bookings) << c.name;
    }
}

TEST(StaffAccess, BookingsSwitchedOffLeaveNoBookingsTable) {
    AppSpec spec = restaurant();
    // Some other part being switched off leaves the bookings table alone; only "booking" removes
    // it.
    spec.core =
        CoreSpec{.templateId = "restaurant", .pages = {}, .tables = {}, .blocks = {}, .off = {"delivery"}};
    EXPECT_NE(StaffAccess(spec).bookingsTable(), nullptr);
    // The table itself stays in the spec, so what follows comes from the switch and not from a
    // missing table.
    spec.core->off.push_back("booking");
    const StaffAccess access(spec);
    EXPECT_EQ(access.bookingsTable(), nullptr);
    // Only bookings linked to the dining tables, so they drop out together with it, and out of
    // what the counter sees as well.
    EXPECT_EQ(access.linkedTables(), (Ids{"menu"}));
    EXPECT_EQ(access.tablesFor("counter"), (Ids{"orders", "menu"}));
    // The counter may add bookings as long as they are switched on.
    EXPECT_FALSE(access.mayAdd("counter", "bookings"));
    EXPECT_EQ(access.fieldsFor("waiter", "bookings"), Ids{});
}

TEST(StaffAccess, TablesEachSectionSees) {
    const AppSpec spec = restaurant();
    const StaffAccess access(spec);
    // A section sees its own tables plus all the linked ones. That is why the kitchen and the
    // driver see dining_tables, which is linked from bookings, although they do not see bookings
    // itself. Ids are exact, so "Manager" is an unknown section and sees nothing.
    const struct {
        const char* section;
        Ids tables;
    } cases[] = {
        {"manager", {"menu", "dining_tables", "orders", "bookings", "reviews"}},
        {"kitchen", {"orders", "menu", "dining_tables"}},
        {"driver", {"orders", "menu", "dining_tables"}},
        {"counter", {"orders", "bookings", "menu", "dining_tables"}},
        {"waiter", {"orders", "bookings", "menu", "dining_tables"}},
        {"Manager", {}},
        {"", {}},
        {"cleaner", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(access.tablesFor(c.section), c.tables) << c.section;
}

TEST(StaffAccess, FieldsEachSectionMayChange) {
    const AppSpec spec = restaurant();
    const StaffAccess access(spec);
    const struct {
        const char* section;
        const char* table;
        // nullopt means no limit, while an empty set means that nothing may be changed; mixing
        // them up would turn a ban into full access.
        std::optional<Ids> fields;
    } cases[] = {
        {"manager", "orders", std::nullopt},
        {"manager", "menu", std::nullopt},
        {"kitchen", "orders", Ids{"status"}},
        {"driver", "orders", Ids{"status"}},
        {"waiter", "orders", Ids{"status"}},
        {"counter", "orders", Ids{"status", "payment"}},
        {"cleaner", "orders", Ids{}},
        {"counter", "bookings", Ids{"status", "table"}},
        {"waiter", "bookings", Ids{"status", "table"}},
        {"kitchen", "bookings", Ids{}},
        {"driver", "bookings", Ids{}},
        // Seen but not changed.
        {"kitchen", "menu", Ids{}},
        {"counter", "menu", Ids{}},
        {"waiter", "reviews", Ids{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(access.fieldsFor(c.section, c.table), c.fields) << c.section << " " << c.table;
}

TEST(StaffAccess, CounterWithoutPaymentFieldChangesStatusOnly) {
    AppSpec spec = restaurant();
    // tables[2] is the orders table. The field has to go first, or the choice would still be found
    // beside the text field added below.
    std::erase_if(spec.tables[2].fields, [](const FieldSpec& f) { return f.id == "payment"; });
    // A "payment" field that is not a choice is no payment field.
    spec.tables[2].fields.push_back(field("payment", "text"));
    const StaffAccess access(spec);
    EXPECT_EQ(access.paymentField(), nullptr);
    // The counter keeps its right to the status; only the payment part falls away.
    EXPECT_EQ(access.fieldsFor("counter", "orders"), Ids{"status"});
}

TEST(StaffAccess, StatusesEachSectionMaySet) {
    const AppSpec spec = restaurant();
    const StaffAccess access(spec);
    const struct {
        const char* section;
        const char* table;
        // nullopt again means no limit and an empty list means none. Limits exist for the orders
        // table only, so even the unknown "cleaner" gets nullopt for the menu. A caller must
        // therefore ask fieldsFor as well, which gives the kitchen no field of bookings.
        std::optional<Statuses> statuses;
    } cases[] = {
        {"manager", "orders", std::nullopt},
        {"counter", "orders", std::nullopt},
        {"kitchen", "orders", Statuses{"New", "Preparing", "In the oven", "Ready"}},
        {"driver", "orders", Statuses{"Out for delivery", "Delivered", "Collected"}},
        {"waiter", "orders", Statuses{"Ready"}},
        {"cleaner", "orders", Statuses{}},
        {"kitchen", "bookings", std::nullopt},
        {"cleaner", "menu", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(access.statusesFor(c.section, c.table), c.statuses) << c.section << " " << c.table;
}

TEST(StaffAccess, StatusPatternsIgnoreCaseAndMatchWholeOrPart) {
    AppSpec spec = restaurant();
    // Replaces the options of the orders table's status with wording that tests the edges of each
    // pattern. The results below keep the spelling and the order used here.
    spec.tables[2].fields[2].options = {"NEW",        "cooking",       "Baking", "In the kitchen",
                                        "Ready now",  "ready\n",       "Served", "DONE",
                                        "Delivering", "Not collected", "Undone", "in the fridge"};
    const StaffAccess access(spec);
    // "Ready now" and "ready\n" are missing because ready must be the whole text, with not even a
    // line break after it. "in the fridge" shows that "in the" is not enough.
    EXPECT_EQ(access.statusesFor("kitchen", "orders"),
              (Statuses{"NEW", "cooking", "Baking", "In the kitchen"}));
    // Here a part is enough: "Undone" contains done and "Not collected" contains collected.
    EXPECT_EQ(access.statusesFor("driver", "orders"),
              (Statuses{"DONE", "Delivering", "Not collected", "Undone"}));
    // The waiter's words must match as a whole, so DONE counts and "Undone" does not. One status
    // may belong to two sections, as DONE does.
    EXPECT_EQ(access.statusesFor("waiter", "orders"), (Statuses{"Served", "DONE"}));
}

TEST(StaffAccess, WithoutOrdersTableNobodyTouchesOrders) {
    AppSpec spec = restaurant();
    spec.tables[2].fields.erase(spec.tables[2].fields.begin() + 2); // the status choice
    const StaffAccess access(spec);
    // Without its status choice the table loses a needed mark, even though its id is still
    // "orders".
    EXPECT_EQ(access.ordersTable(), nullptr);
    // The field is still in the spec, but it is only looked for in a recognised orders table.
    EXPECT_EQ(access.paymentField(), nullptr);
    // The menu was reached through the orders, so it goes too; the dining tables are still linked
    // from bookings.
    EXPECT_EQ(access.tablesFor("kitchen"), (Ids{"dining_tables"}));
    for (const char* section : {"kitchen", "driver", "waiter", "counter"}) {
        EXPECT_FALSE(access.mayAdd(section, "orders")) << section;
        EXPECT_EQ(access.fieldsFor(section, "orders"), Ids{}) << section;
    }
    // With no orders table there is no status limit to apply; it is the empty set from fieldsFor
    // that keeps these sections out.
    EXPECT_EQ(access.statusesFor("kitchen", "orders"), std::nullopt);
}

TEST(StaffAccess, WhoMayAdd) {
    const AppSpec spec = restaurant();
    const StaffAccess access(spec);
    // Seeing a table does not bring the right to add to it: the waiter sees bookings and the
    // kitchen sees orders, yet neither may add there. The manager may add even to the menu, where
    // the table's own add right is off.
    const struct {
        const char* section;
        const char* table;
        bool may;
    } cases[] = {
        {"manager", "menu", true},     {"manager", "reviews", true}, {"counter", "orders", true},
        {"counter", "bookings", true}, {"counter", "menu", false},   {"waiter", "orders", true},
        {"waiter", "bookings", false}, {"kitchen", "orders", false}, {"driver", "orders", false},
        {"cleaner", "orders", false},  {"Counter", "orders", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(access.mayAdd(c.section, c.table), c.may) << c.section << " " << c.table;
}
