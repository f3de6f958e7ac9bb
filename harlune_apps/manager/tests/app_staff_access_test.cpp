/*
 * Checks how staff access levels for an app's tables are cleaned, chosen by default, stored and
 * shown. The first tests pass a sample restaurant spec straight to the free functions, with no
 * database. The fixture then adds the same spec as an app and drives AppStaffAccess, which keeps
 * an app's entries as JSON text in one setting. Text written there by store() tests reading, while
 * setStaffAccess() is tested by the stored text, the audit line and the change notice. An unknown
 * app id reads as no entries, but changing or viewing it throws.
 */
#include "harlune_apps/manager/app_staff_access.h"

#include "harlune_apps/manager/app_state_error.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/manager/tests/link_fixture.h"

#include <gtest/gtest.h>

using harlune::AppSpec;
using harlune::AppStaffAccess;
using harlune::AppStaffUser;
using harlune::AppStateError;
using harlune::cleanStaffAccess;
using harlune::defaultStaffAccess;
using harlune::FieldSpec;
using harlune::StaffLevels;
using harlune::TableSpec;

namespace {

// The id doubles as the label, so it is copied twice, while type and link are used once and can be
// moved.
FieldSpec staffField(std::string id, std::string type, std::optional<std::string> link = std::nullopt,
                     bool qty = false) {
    FieldSpec spec;
    spec.id = id;
    spec.label = id;
    spec.type = std::move(type);
    spec.link = std::move(link);
    spec.qty = qty;
    return spec;
}

// The options matter beyond the form: which of them a section may set decides whether its default
// level is "change" or "see".
FieldSpec staffStatus(std::vector<std::string> options) {
    FieldSpec spec = staffField("status", "choice");
    spec.options = std::move(options);
    return spec;
}

TableSpec staffTable(std::string id, bool add, std::vector<FieldSpec> fields, bool single = false) {
    TableSpec spec;
    spec.id = id;
    spec.title = "T " + id;
    spec.single = single;
    spec.access.see = true;
    spec.access.add = add;
    spec.fields = std::move(fields);
    return spec;
}

// A restaurant: a menu, dining tables, orders, bookings at a table and a single record of opening hours.
AppSpec staffRestaurant() {
    AppSpec spec;
    spec.name = "Cafe";
    // The order is relied on below: the view test expects menu at index 0 and hours at index 4,
    // and the waiter test reaches the order status as fields[2].
    spec.tables = {
        staffTable("menu", false, {staffField("name", "text"), staffField("price", "money")}),
        staffTable("dining_tables", false, {staffField("name", "text")}),
        staffTable(
            "orders", true,
            {staffField("name", "text"), staffField("items", "links", "menu", true),
             staffStatus({"New", "Preparing", "Ready", "Out for delivery", "Delivered", "Cancelled"})}),
        staffTable("bookings", true,
                   {staffField("name", "text"), staffField("day", "date"), staffField("at", "time"),
                    staffField("table", "link", "dining_tables"), staffStatus({"Booked", "Seated"})}),
        staffTable("hours", false, {staffField("monday", "text")}, true),
    };
    return spec.cleaned();
}

TEST(CleanStaffAccess, KeepsKnownTablesWithAKnownLevel) {
    const AppSpec spec = staffRestaurant();
    // Two entries survive. "ghosts" is no table of the app, "edit" is no known level, and the
    // number and the array are not strings, so those are dropped one by one without spoiling the
    // rest.
    const Json raw = {{"menu", "see"},      {"orders", "change"}, {"ghosts", "see"},
                      {"bookings", "edit"}, {"hours", 1},         {"dining_tables", Json::array({"see"})}};
    EXPECT_EQ(cleanStaffAccess(spec, raw), (StaffLevels{{"menu", "see"}, {"orders", "change"}}));
    EXPECT_TRUE(cleanStaffAccess(spec, Json::array({"menu"})).isEmpty());
    EXPECT_TRUE(cleanStaffAccess(spec, Json("see")).isEmpty());
}

TEST(DefaultStaffAccess, FollowsEachSection) {
    const AppSpec spec = staffRestaurant();
    struct Case {
        std::optional<QString> section;
        StaffLevels expected;
    };
    // Sections are matched exactly, so "Kitchen" gives nothing while "kitchen" gives four tables.
    // No section, an unknown one and "manager" all give an empty map. Opening hours, a single
    // record without a status, appear for the accountant alone.
    const Case cases[] = {
        {QStringLiteral("accountant"),
         {{"menu", "see"},
          {"dining_tables", "see"},
          {"orders", "see"},
          {"bookings", "see"},
          {"hours", "see"}}},
        {QStringLiteral("manager"), {}},
        {std::nullopt, {}},
        {QStringLiteral("chef"), {}},
        {QStringLiteral("Kitchen"), {}},
        // Kitchen sets some order statuses; it may look at the bookings too.
        {QStringLiteral("kitchen"),
         {{"menu", "change"}, {"dining_tables", "change"}, {"orders", "change"}, {"bookings", "see"}}},
        {QStringLiteral("driver"), {{"menu", "change"}, {"dining_tables", "change"}, {"orders", "change"}}},
        {QStringLiteral("counter"),
         {{"menu", "change"}, {"dining_tables", "change"}, {"orders", "change"}, {"bookings", "change"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section.value_or(QStringLiteral("(none)")).toStdString());
        EXPECT_EQ(defaultStaffAccess(spec, c.section), c.expected);
    }
}

TEST(DefaultStaffAccess, ASectionThatMaySetNoStatusOnlySees) {
    AppSpec spec = staffRestaurant();
    // No status a waiter may set: the orders table is seen, not changed.
    for (TableSpec& each : spec.tables)
        if (each.id == "orders")
            each.fields[2].options = {"New", "Cooking"};
    const StaffLevels waiter = defaultStaffAccess(spec, QStringLiteral("waiter"));
    // The level is worked out per table: bookings keep "Booked" and "Seated", so the same waiter
    // may still change those.
    EXPECT_EQ(waiter.value("orders"), "see");
    EXPECT_EQ(waiter.value("bookings"), "change");
}

// The access object works on the base fixture's database and calls back into the fixture. As a
// member of the derived class it is destroyed before the base members it refers to.
class AppStaffAccessTest : public harlune::testing::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        // The app is looked up by id when needed, so the object can be built before the app is
        // added. The last callback counts change notices.
        access = std::make_unique<AppStaffAccess>(
            *db, [this](qint64 appId) { return app(appId); }, [this] { ++notified; });
        id = addApp(staffRestaurant());
    }
    // Writes the setting directly, past the cleaning, audit and notice of setStaffAccess(), so
    // that tests can plant malformed text.
    void store(const QString& value) { db->setSetting(AppStaffAccess::settingOf(id), value); }
    // Needs at least one audit row, since front() is taken without a check.
    QString lastAudit() {
        return db->select(QStringLiteral("SELECT what FROM audit ORDER BY id DESC LIMIT 1"))
            .front()
            .text(QStringLiteral("what"));
    }

    std::unique_ptr<AppStaffAccess> access;
    qint64 id = 0;
};

TEST_F(AppStaffAccessTest, StoredEntriesAreReadCleaned) {
    EXPECT_TRUE(access->staffAccess(id).isEmpty());
    store(QStringLiteral("not json"));
    EXPECT_TRUE(access->staffAccess(id).isEmpty());
    store(QStringLiteral(R"(["alice"])"));
    EXPECT_TRUE(access->staffAccess(id).isEmpty());
    // "gone" is no table and "all" is no level, so alice keeps just the menu. The entry for bob is
    // not an object and is dropped whole, while m7's empty object stays: an entry with no tables
    // is not the same as no entry.
    store(QStringLiteral(R"({"alice":{"menu":"see","gone":"change","orders":"all"},"bob":"see","m7":{}})"));
    const QMap<QString, StaffLevels> read = access->staffAccess(id);
    EXPECT_EQ(read, (QMap<QString, StaffLevels>{{"alice", {{"menu", "see"}}}, {"m7", {}}}));
    EXPECT_TRUE(access->staffAccess(id + 5).isEmpty());
}

TEST_F(AppStaffAccessTest, SettingAndRemovingAnEntryIsStoredAndAudited) {
    access->setStaffAccess(id, QStringLiteral("alice"),
                           Json{{"orders", "change"}, {"menu", "see"}, {"x", "see"}});
    access->setStaffAccess(id, QStringLiteral("bob"), Json{{"hours", "see"}});
    EXPECT_EQ(lastAudit(), R"(set what {"hours":"see"} for bob in Cafe)");
    EXPECT_EQ(*db->getSetting(AppStaffAccess::settingOf(id)),
              R"({"alice":{"menu":"see","orders":"change"},"bob":{"hours":"see"}})");

    // No value removes the person's entry instead of storing an empty one, so their section's
    // defaults apply again.
    access->setStaffAccess(id, QStringLiteral("alice"), std::nullopt);
    EXPECT_EQ(lastAudit(), "set what their section gives for alice in Cafe");
    EXPECT_EQ(*db->getSetting(AppStaffAccess::settingOf(id)), R"({"bob":{"hours":"see"}})");
    const auto who = db->select(QStringLiteral("SELECT who FROM audit ORDER BY id DESC LIMIT 1"));
    EXPECT_EQ(who.front().text(QStringLiteral("who")), "The owner");
    // Two entries set and one removed make three notices.
    EXPECT_EQ(notified, 3);

    try {
        access->setStaffAccess(id + 5, QStringLiteral("bob"), std::nullopt);
        ADD_FAILURE() << "a gone app was changed";
    } catch (const AppStateError& error) {
        EXPECT_EQ(error.message(), "No such app.");
    }
}

TEST_F(AppStaffAccessTest, TheViewListsTablesAndEachPersonsAccess) {
    // The owner has a stored entry too, to show that the role outweighs it: everything is true and
    // the access list is left empty, yet custom still reports that the entry exists.
    store(QStringLiteral(R"({"alice":{"menu":"change"},"boss":{"menu":"see"}})"));
    const QList<AppStaffUser> people = {{"boss", "Bea Boss", "owner"},
                                        {"alice", "Alice", "staff"},
                                        {"carl", "Carl", "staff"},
                                        {"dee", "Dee", "admin"}};
    const Json view = access->staffAccessView(id, people);

    ASSERT_EQ(view["tables"].size(), 5u);
    EXPECT_EQ(view["tables"][0], (Json{{"id", "menu"}, {"title", "T menu"}, {"single", false}}));
    EXPECT_EQ(view["tables"][4], (Json{{"id", "hours"}, {"title", "T hours"}, {"single", true}}));

    const Json expected = Json::array({
        {{"key", "boss"},
         {"name", "Bea Boss"},
         {"role", "owner"},
         {"everything", true},
         {"custom", true},
         {"access", Json::object()}},
        {{"key", "alice"},
         {"name", "Alice"},
         {"role", "staff"},
         {"everything", false},
         {"custom", true},
         {"access", {{"menu", "change"}}}},
        {{"key", "carl"},
         {"name", "Carl"},
         {"role", "staff"},
         {"everything", false},
         {"custom", false},
         {"access", Json::object()}},
        {{"key", "dee"},
         {"name", "Dee"},
         {"role", "admin"},
         {"everything", true},
         {"custom", false},
         {"access", Json::object()}},
    });
    EXPECT_EQ(view["people"], expected);
    EXPECT_TRUE(access->staffAccessView(id, {})["people"].empty());
    EXPECT_THROW(access->staffAccessView(id + 5, people), AppStateError);
}

} // namespace
