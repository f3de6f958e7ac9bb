/*
 * Checks how the skills that phone agents use are derived from an app's spec, kept as rows of the
 * skills table, and granted to agents. Specs are built by the small helpers at the top; a spec
 * goes in, and skillsFor gives the kinds and their texts. The later tests store apps and agents in
 * a real database, run syncSkills, grantSkills or migrateSkills, and read the rows back. A skill
 * row is tied to its app by app_id and app_kind, an agent's access is JSON whose appSkills list
 * holds skill row ids, and the skills.websites setting tells whether a migration is still due.
 */
#include "harlune_apps/manager/app_skills.h"

#include "harlune_core/data/db.h"
#include "harlune_core/testing/db_fixture.h"
#include "harlune_model/apps/agent_access.h"
#include "platform/json/json.h"
#include "platform/json/record_error.h"
#include "platform/testing/category_messages.h"

#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using harlune::AgentAccess;
using harlune::AppSkill;
using harlune::AppSkills;
using harlune::AppSkillsApps;
using harlune::AppSpec;
using harlune::BuiltApp;
using harlune::Db;
using harlune::DbQuery;
using harlune::DbRow;
using harlune::FieldSpec;
using harlune::ShowWhen;
using harlune::TableSpec;

// Named rather than anonymous: the package's tests share unity batches.
namespace app_skills_test {

FieldSpec field(const char* id, const char* label, const char* type, bool required = false) {
    FieldSpec made;
    made.id = id;
    made.label = label;
    made.type = type;
    made.required = required;
    return made;
}

// Customers may add rows unless the last argument says otherwise. That right matters here, since a
// table they can't add to is neither a booking nor an order table.
TableSpec listTable(const char* id, const char* title, std::vector<FieldSpec> fields, bool add = true) {
    TableSpec made;
    made.id = id;
    made.title = title;
    made.access.see = true;
    made.access.add = add;
    made.fields = std::move(fields);
    return made;
}

// The qty flag is what marks a quantity, whatever the field's id or label. It is also required, so
// it shows up among the things to ask a caller for.
FieldSpec quantity() {
    FieldSpec qty = field("qty", "Quantity", "number", true);
    qty.qty = true;
    return qty;
}

// Holds one field for each reason to be left out of the question to callers: phone by its type,
// notes because it is optional, the occasion note because it depends on another field, and the
// table number because it is for the manager. What remains is name, day, time and guests.
TableSpec bookings() {
    FieldSpec occasion = field("occasion_note", "Occasion note", "text", true);
    occasion.when = ShowWhen{.field = "occasion", .values = {"birthday"}};
    FieldSpec tableNo = field("table_no", "Table no", "number", true);
    tableNo.managerOnly = true;
    return listTable("bookings", "Table Bookings",
                     {field("name", "Name", "text", true), field("phone", "Phone", "phone", true),
                      field("day", "Day", "date", true), field("time", "Time", "time", true),
                      field("guests", "Guests", "number", true), field("notes", "Notes", "text"), occasion,
                      tableNo});
}

TableSpec orders() {
    return listTable(
        "orders", "Orders",
        {field("dish", "Dish", "text", true), quantity(), field("phone", "Phone", "phone", true)});
}

// A list that callers can only ask about: no adding, no date and no quantity, so it adds no skill
// beyond reception.
TableSpec menu() {
    return listTable("menu", "Menu", {field("dish", "Dish", "text", true), field("price", "Price", "money")},
                     false);
}

// The blanks around the name and summary are deliberate. The expected texts have none, so each
// comparison also shows that they are trimmed.
AppSpec cafe(std::vector<TableSpec> tables) {
    AppSpec spec;
    spec.name = "  Luna Café ";
    spec.summary = " Pizza and pasta ";
    spec.tables = std::move(tables);
    return spec;
}

std::vector<QString> kindsOf(const std::vector<AppSkill>& skills) {
    std::vector<QString> kinds;
    for (const AppSkill& skill : skills)
        kinds.push_back(skill.kind);
    return kinds;
}

// Tables are compared by id, which is enough to tell them apart within a spec and gives readable
// failures.
std::vector<std::string> idsOf(const std::vector<TableSpec>& tables) {
    std::vector<std::string> ids;
    for (const TableSpec& table : tables)
        ids.push_back(table.id);
    return ids;
}

// Shared by the reception skill and the skill for everything, which both start with this text.
const QString kReception = QStringLiteral(
    "You answer the phone for Luna Café (Luna Café: Pizza and pasta). Answer questions from Luna Café’s own "
    "records (its tools: opening times, menu or services, prices, address): look them up, never guess.");
// Follows the text above just in the reception skill of an app that also takes bookings or orders.
// It starts with a blank because it is appended as it stands.
const QString kReceptionAlone = QStringLiteral(" Reception alone lets you answer questions. If the call flow "
                                               "also gives you a booking or ordering skill for "
                                               "this website, use it to take bookings or orders; otherwise "
                                               "say plainly that bookings or orders can't be taken "
                                               "on this call.");

// A real engine database in a fresh folder; the apps are rows of its apps table, read back as the manager
// reads them.
class AppSkillsTest : public harlune::testing::DataFolderTest {
protected:
    // The base class prepares the fresh folder first; opened any earlier, the database would not
    // be in it.
    void SetUp() override {
        DataFolderTest::SetUp();
        db = Db::open();
    }

    // Each callback reads the database or the linked set when it is called, not when the object is
    // made. A test can therefore change an app's row and use the same AppSkills again to see the
    // effect. The callbacks point into the fixture, so the object must not outlive the test.
    AppSkills skills() {
        return AppSkills(*db, AppSkillsApps{
                                  .app = [this](qint64 id) -> std::optional<BuiltApp> {
                                      const QList<DbRow> rows =
                                          db->query(QStringLiteral("apps"), {QStringLiteral("id = ?"), {id}});
                                      if (rows.isEmpty())
                                          return std::nullopt;
                                      return BuiltApp::fromValue(rows.first().toJson());
                                  },
                                  .apps =
                                      [this] {
                                          std::vector<BuiltApp> apps;
                                          for (const DbRow& row : db->query(QStringLiteral("apps")))
                                              apps.push_back(BuiltApp::fromValue(row.toJson()));
                                          return apps;
                                      },
                                  .hasMcpServers = [this](qint64 id) { return linked.contains(id); },
                              });
    }

    qint64 addApp(const QString& name, const AppSpec& spec) {
        return addAppText(name, platform::dumpJsonQ(spec.toJson()));
    }
    // Takes the spec as raw text, so that a test can store one that is not JSON. The port and pin
    // are the same for each app, as no test here starts one.
    qint64 addAppText(const QString& name, const QString& spec) {
        return db->insert(QStringLiteral("apps"), DbRow{{QStringLiteral("name"), name},
                                                        {QStringLiteral("request"), QString()},
                                                        {QStringLiteral("spec"), spec},
                                                        {QStringLiteral("port"), 8790},
                                                        {QStringLiteral("pin"), QStringLiteral("123456")},
                                                        {QStringLiteral("created_at"), 1},
                                                        {QStringLiteral("updated_at"), 1}});
    }
    // Replaces the spec column alone. The app's name in its row stays as it was, which matters
    // because row names start with that name and not with the one in the spec.
    void setSpec(qint64 app, const AppSpec& spec) {
        db->update(QStringLiteral("apps"), app,
                   DbRow{{QStringLiteral("spec"), platform::dumpJsonQ(spec.toJson())}});
    }
    // No access is stored as NULL, which is different from an empty text; the grant test checks
    // that the two stay apart. The other columns are fixed, since the handles and the access
    // decide what an agent is given.
    qint64 addAgent(const QString& handles, const std::optional<QString>& access) {
        DbRow row{{QStringLiteral("name"), QStringLiteral("Agent")},
                  {QStringLiteral("role"), QStringLiteral("Reception")},
                  {QStringLiteral("greeting"), QStringLiteral("Hello")},
                  {QStringLiteral("instructions"), QStringLiteral("Be kind.")},
                  {QStringLiteral("handles"), handles}};
        row.set(QStringLiteral("access"), access ? QVariant(*access) : QVariant());
        return db->insert(QStringLiteral("agents"), row);
    }
    // The agent must exist, since first() needs at least one row. NULL comes back as a null
    // variant, so a caller that cares must look at isNull as well as at the text.
    QVariant accessOf(qint64 agent) {
        return db->query(QStringLiteral("agents"), {QStringLiteral("id = ?"), {agent}})
            .first()
            .value(QStringLiteral("access"));
    }
    // The app's skills rows in id order.
    QList<DbRow> rowsOf(qint64 app) {
        return db->query(QStringLiteral("skills"),
                         {QStringLiteral("app_id = ?"), {app}, QStringLiteral("id")});
    }
    // With several rows of one kind this gives the lowest id, because the rows come in id order. 0
    // means there is none.
    qint64 idOfKind(qint64 app, const QString& kind) {
        for (const DbRow& row : rowsOf(app))
            if (row.text(QStringLiteral("app_kind")) == kind)
                return row.integer(QStringLiteral("id"));
        return 0;
    }
    // Counts every later write to skills rows.
    void countWrites() {
        db->execute(QStringLiteral("CREATE TABLE skill_writes (n INTEGER)"));
        // The trigger fires on updates, also on one that sets the values a row already has, so a
        // needless rewrite is counted. Inserts and deletes do not fire it; a test that cares about
        // those must also count the rows.
        db->execute(QStringLiteral("CREATE TRIGGER skills_updated AFTER UPDATE ON skills BEGIN INSERT INTO "
                                   "skill_writes VALUES (1); END"));
    }
    qint64 writes() { return db->count(QStringLiteral("skill_writes")); }

    std::unique_ptr<Db> db;
    // Ids of the apps that count as having MCP servers. A test may add to it after making the
    // AppSkills, because the callback looks here on each call.
    QSet<qint64> linked;
};

// The texts are compared word for word because they are instructions an agent follows. The table's
// title gives the words in lower case, Table Bookings becoming table bookings, while its id gives
// the tool names, such as add_bookings.
TEST_F(AppSkillsTest, SkillsOfACafeWithBookingsAndOrdersReadExactly) {
    const std::vector<AppSkill> got = skills().skillsFor(cafe({menu(), bookings(), orders()}));
    const std::vector<AppSkill> expected = {
        {QStringLiteral("reception"), QStringLiteral("Reception"),
         QStringLiteral(
             "Answers callers’ questions from Luna Café’s website: opening times, menu or services, "
             "prices, where it is."),
         kReception + kReceptionAlone},
        {QStringLiteral("book:bookings"), QStringLiteral("Take table bookings"),
         QStringLiteral(
             "Books table bookings for callers on Luna Café’s website, and finds, changes or cancels "
             "theirs."),
         QStringLiteral(
             "Take table bookings for Luna Café. For a new one, first check what’s free at the day and "
             "time they want (check_bookings). Ask for name, day, time, guests. Read it back, and save "
             "it with add_bookings once they agree: it isn’t booked until it’s saved. To change or "
             "cancel one, find it first (find_my_bookings) with the number they’re calling from and the "
             "name it’s under.")},
        {QStringLiteral("order:orders"), QStringLiteral("Take orders"),
         QStringLiteral("Takes orders from callers with Luna Café’s menu or products and prices."),
         QStringLiteral(
             "Take orders for Luna Café. Only offer what’s on its list, at its prices (look them up). "
             "Ask for dish, quantity. Read the order and its total back, and save it with add_orders "
             "once they agree: it isn’t placed until it’s saved.")},
        // The skill for everything drops reception's "can't be taken", which its own sentences contradict.
        {QStringLiteral("all"), QStringLiteral("Everything"),
         QStringLiteral("Everything Luna Café’s website lets callers do: questions, bookings and orders."),
         kReception +
             QStringLiteral(" Take table bookings: check what’s free first (check_bookings), save with "
                            "add_bookings once they agree. Take orders: only what’s on its list, save with "
                            "add_orders once they agree. Nothing is booked or ordered until it’s saved.")},
    };
    // Fatal on purpose: the loop below indexes both lists and would run past the shorter one.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t n = 0; n < got.size(); ++n) {
        EXPECT_EQ(got[n].kind, expected[n].kind);
        EXPECT_EQ(got[n].name, expected[n].name) << got[n].kind.toStdString();
        EXPECT_EQ(got[n].description, expected[n].description) << got[n].kind.toStdString();
        EXPECT_EQ(got[n].instructions, expected[n].instructions) << got[n].kind.toStdString();
    }
}

TEST_F(AppSkillsTest, KindsAndWordsFollowTheTablesAnAppHas) {
    // A name of blanks counts as none and is replaced by "the business". A blank summary drops the
    // whole bracket after the name, so no empty brackets are left in the instructions.
    AppSpec unnamed = cafe({menu()});
    unnamed.name = "   ";
    unnamed.summary = "  ";
    // Order of kinds is part of the result: reception, then bookings, then orders, then all. In
    // the last case the spec lists orders first, yet both booking tables come before it, in their
    // own spec order. The appointments table has just a text field and counts by its id.
    const struct {
        const char* name;
        AppSpec spec;
        std::vector<QString> kinds;
        QString allEnds; // the end of the all skill's description, when there is one
    } cases[] = {
        {"questions only", cafe({menu()}), {QStringLiteral("reception")}, {}},
        {"bookings only",
         cafe({bookings()}),
         {QStringLiteral("reception"), QStringLiteral("book:bookings"), QStringLiteral("all")},
         QStringLiteral("questions, bookings.")},
        {"orders only",
         cafe({orders()}),
         {QStringLiteral("reception"), QStringLiteral("order:orders"), QStringLiteral("all")},
         QStringLiteral("questions, orders.")},
        {"bookings, orders, bookings again keep spec order within each kind",
         cafe({orders(), bookings(), listTable("appointments", "Visits", {field("who", "Who", "text")})}),
         {QStringLiteral("reception"), QStringLiteral("book:bookings"), QStringLiteral("book:appointments"),
          QStringLiteral("order:orders"), QStringLiteral("all")},
         QStringLiteral("questions, bookings and orders.")},
    };
    for (const auto& c : cases) {
        const std::vector<AppSkill> got = skills().skillsFor(c.spec);
        EXPECT_EQ(kindsOf(got), c.kinds) << c.name;
        // Reception alone means the app takes neither bookings nor orders. Then there is no skill
        // for everything, and reception must not mention a booking or ordering skill that does not
        // exist.
        const bool takes = c.kinds.size() > 1;
        EXPECT_EQ(got.front().instructions.endsWith(kReceptionAlone), takes) << c.name;
        if (takes) {
            EXPECT_TRUE(got.back().description.endsWith(c.allEnds)) << c.name;
            EXPECT_FALSE(got.back().instructions.contains(QStringLiteral("can't be taken"))) << c.name;
        }
    }

    const std::vector<AppSkill> plain = skills().skillsFor(unnamed);
    ASSERT_EQ(plain.size(), 1U);
    EXPECT_EQ(
        plain[0].instructions,
        QStringLiteral("You answer the phone for the business. Answer questions from the business’s own "
                       "records (its tools: opening times, menu or services, prices, address): look them "
                       "up, never guess."));
}

TEST_F(AppSkillsTest, BookingAndOrderTablesByTheirShape) {
    // Has both an id that says order and a quantity, so nothing but the single flag can keep it
    // from being an order table.
    TableSpec single = listTable("order_settings", "Order settings", {quantity()});
    single.single = true;
    const TableSpec rooms = listTable("rooms", "Rooms", {field("name", "Name", "text")});
    const TableSpec guestsList = listTable("guests", "Guests", {field("name", "Name", "text")});
    // Two links that differ in what they point at. With two dates beside it, the link to rooms
    // makes a table of stays, while the link to guests makes no booking.
    FieldSpec roomLink = field("room", "Room", "link");
    roomLink.link = "rooms";
    FieldSpec guestLink = field("guest", "Guest", "link");
    guestLink.link = "guests";
    FieldSpec tableLink = field("table", "Table", "link");
    tableLink.link = "rooms";

    // Covers the ways a table can count: a date with a time, two dates with a link to something
    // bookable, or an id that says so in any case. A booking wins over an order, so reservations
    // with a quantity are not listed twice. Where customers may not add, neither fields nor id
    // help.
    const struct {
        const char* name;
        TableSpec table;
        bool booking;
        bool order;
    } cases[] = {
        {"a date and a time",
         listTable("visits", "Visits", {field("d", "D", "date"), field("t", "T", "time")}), true, false},
        {"reservations with a quantity stay bookings",
         listTable("table_reservations", "Reservations",
                   {field("d", "D", "date"), field("t", "T", "time"), quantity()}),
         true, false},
        {"a resource link with a date and a time",
         listTable("sittings", "Sittings", {tableLink, field("d", "D", "date"), field("t", "T", "time")}),
         true, false},
        {"stays of nights in a room",
         listTable("lets", "Lets", {roomLink, field("in", "In", "date"), field("out", "Out", "date")}), true,
         false},
        {"two dates linked to no bookable thing",
         listTable("loans", "Loans", {guestLink, field("from", "From", "date"), field("to", "To", "date")}),
         false, false},
        {"a date alone", listTable("events", "Events", {field("d", "D", "date")}), false, false},
        {"an id that says appointments", listTable("Appointments", "Visits", {field("who", "Who", "text")}),
         true, false},
        {"an id that says booking in capitals", listTable("MyBOOKINGS", "Visits", {}), true, false},
        {"an id that says reserve", listTable("reserve_slots", "Slots", {}), true, false},
        {"customers may not add",
         listTable("bookings", "Bookings", {field("d", "D", "date"), field("t", "T", "time")}, false), false,
         false},
        {"a quantity field", listTable("baskets", "Baskets", {quantity()}), false, true},
        {"an id that says order in any case", listTable("PreOrders", "Pre-orders", {field("x", "X", "text")}),
         false, true},
        {"orders customers may not add", listTable("orders", "Orders", {quantity()}, false), false, false},
        {"a single table", single, false, false},
        {"a plain list", listTable("messages", "Messages", {field("text", "Text", "text", true)}), false,
         false},
    };
    for (const auto& c : cases) {
        // Rooms and guests are in each spec so that the links have a table to lead to. Comparing
        // whole lists also shows that these two plain tables are never picked up themselves.
        const AppSpec spec = cafe({rooms, guestsList, c.table});
        const std::vector<std::string> bookingIds = idsOf(skills().bookingTables(spec));
        const std::vector<std::string> orderIds = idsOf(skills().orderTables(spec));
        const std::vector<std::string> just = {c.table.id};
        EXPECT_EQ(bookingIds, c.booking ? just : std::vector<std::string>{}) << c.name;
        EXPECT_EQ(orderIds, c.order ? just : std::vector<std::string>{}) << c.name;
    }
}

TEST_F(AppSkillsTest, TheAskSentenceNamesOnlyWhatACallerMustGive) {
    // Required, yet it applies just when another field says yes, so asking each caller for it
    // would be wrong. The staff field below is required too, but it is for the manager to fill in.
    FieldSpec conditional = field("allergy", "Allergy", "text", true);
    conditional.when = ShowWhen{.field = "has_allergy", .values = {"yes"}};
    FieldSpec staff = field("staff", "Staff", "text", true);
    staff.managerOnly = true;
    const struct {
        const char* name;
        std::vector<FieldSpec> fields;
        QString sentence;
    } cases[] = {
        {"required fields in field order, lower case",
         {field("day", "Day", "date", true), field("x", "Party Size", "number", true),
          field("n", "Notes", "text")},
         QStringLiteral(" Ask for day, party size.")},
        {"one field", {field("name", "Your NAME", "text", true)}, QStringLiteral(" Ask for your name.")},
        {"phone, conditional and manager-only fields are never named",
         {field("phone", "Phone", "phone", true), conditional, staff, field("name", "Name", "text", true)},
         QStringLiteral(" Ask for name.")},
        {"nothing required",
         {field("n", "Notes", "text"), field("phone", "Phone", "phone", true)},
         QString()},
    };
    // The sentence carries its own leading blank so it can be appended to the one before. With
    // nothing to ask for it is empty, and no stray "Ask for" remains. In the first case Day and
    // Party Size give "day, party size", and Notes, being optional, is dropped.
    for (const auto& c : cases)
        EXPECT_EQ(AppSkills::asks(listTable("t", "T", c.fields)), c.sentence) << c.name;
}

TEST_F(AppSkillsTest, SyncWritesTheRowsOnceAndLeavesOthersAlone) {
    // A skill made by hand, with no app_id. No sync may touch it, which the last check looks at.
    const qint64 own =
        db->insert(QStringLiteral("skills"), DbRow{{QStringLiteral("name"), QStringLiteral("Mine")},
                                                   {QStringLiteral("description"), QStringLiteral("d")},
                                                   {QStringLiteral("enabled"), 1}});
    const qint64 cafeApp = addApp(QStringLiteral("Luna"), cafe({menu(), bookings(), orders()}));
    const qint64 other = addApp(QStringLiteral("Sole"), cafe({menu()}));
    AppSkills appSkills = skills();
    // The other app is synced first, so the café's rows do not begin at the start of the table and
    // a mix-up between the two apps would show in the counts.
    appSkills.syncSkills(other);
    appSkills.syncSkills(cafeApp);

    const std::vector<AppSkill> wanted = appSkills.skillsFor(cafe({menu(), bookings(), orders()}));
    const QList<DbRow> rows = rowsOf(cafeApp);
    // Four rows for reception, bookings, orders and all. They are read in id order and compared by
    // position, so the first sync must insert them in the order skillsFor gives.
    ASSERT_EQ(rows.size(), 4);
    for (qsizetype n = 0; n < rows.size(); ++n) {
        const AppSkill& skill = wanted[static_cast<size_t>(n)];
        EXPECT_EQ(rows[n].text(QStringLiteral("app_kind")), skill.kind);
        // The prefix is the name in the app's row, Luna, while the texts use the name in the spec,
        // Luna Café. The two are independent.
        EXPECT_EQ(rows[n].text(QStringLiteral("name")), QStringLiteral("Luna: ") + skill.name);
        EXPECT_EQ(rows[n].text(QStringLiteral("description")), skill.description);
        EXPECT_EQ(rows[n].text(QStringLiteral("instructions")), skill.instructions);
        EXPECT_EQ(rows[n].integer(QStringLiteral("enabled")), 1);
    }
    EXPECT_EQ(rowsOf(other).size(), 1);

    // Nothing changed: nothing is written.
    countWrites();
    appSkills.syncSkills(cafeApp);
    // Counting updates is not enough by itself, because deleting and inserting rows again would
    // also go uncounted; the row count beside it covers extra rows.
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(rowsOf(cafeApp).size(), 4);

    // A missing app is left alone.
    appSkills.syncSkills(999);
    EXPECT_TRUE(rowsOf(999).isEmpty());
    EXPECT_EQ(db->count(QStringLiteral("skills"), {QStringLiteral("id = ? AND name = 'Mine'"), {own}}), 1);
}

TEST_F(AppSkillsTest, ARenamedTableKeepsItsRowAndTheOwnersSwitch) {
    // A table's skill is found again by its kind, which holds the table's id and not its title. A
    // new title therefore rewrites the same row, and agents that refer to that row's id keep the
    // skill.
    const qint64 app = addApp(QStringLiteral("Luna"), cafe({bookings(), orders()}));
    AppSkills appSkills = skills();
    appSkills.syncSkills(app);
    const qint64 bookingRow = idOfKind(app, QStringLiteral("book:bookings"));
    const qint64 orderRow = idOfKind(app, QStringLiteral("order:orders"));
    // Stands for the owner switching this skill off. A sync may rewrite the name and texts but
    // must leave this column alone, or each change to the app would switch the skill on again.
    db->update(QStringLiteral("skills"), bookingRow, DbRow{{QStringLiteral("enabled"), 0}});

    TableSpec renamed = bookings();
    renamed.title = "Dinner Reservations";
    // One sync has two things to do here: the bookings table has a new title, and the orders table
    // is missing from the new spec.
    setSpec(app, cafe({renamed}));
    appSkills.syncSkills(app);

    const DbRow row = db->query(QStringLiteral("skills"), {QStringLiteral("id = ?"), {bookingRow}}).first();
    EXPECT_EQ(row.text(QStringLiteral("name")), QStringLiteral("Luna: Take dinner reservations"));
    EXPECT_TRUE(
        row.text(QStringLiteral("description")).startsWith(QStringLiteral("Books dinner reservations ")));
    EXPECT_TRUE(
        row.text(QStringLiteral("instructions")).startsWith(QStringLiteral("Take dinner reservations for ")));
    EXPECT_EQ(row.integer(QStringLiteral("enabled")), 0);
    // The orders table is gone, and its skill with it.
    EXPECT_EQ(db->count(QStringLiteral("skills"), {QStringLiteral("id = ?"), {orderRow}}), 0);
    // Reception, bookings and all are left. The skill for everything stays because the app still
    // takes bookings.
    EXPECT_EQ(rowsOf(app).size(), 3);

    // Renaming the app renames every row of it.
    db->update(QStringLiteral("apps"), app, DbRow{{QStringLiteral("name"), QStringLiteral("Luna Nuova")}});
    appSkills.syncSkills(app);
    // The texts come from the spec, which did not change, so just the names are looked at.
    for (const DbRow& skill : rowsOf(app))
        EXPECT_TRUE(skill.text(QStringLiteral("name")).startsWith(QStringLiteral("Luna Nuova: ")));
}

TEST_F(AppSkillsTest, TheOldestRowOfAKindStandsForIt) {
    const qint64 app = addApp(QStringLiteral("Luna"), cafe({menu()}));
    // Puts in a row for this app as it might look from before, with "old" in each text, so a
    // rewritten row is easy to tell from an untouched one.
    const auto stale = [&](const QString& kind) {
        return db->insert(QStringLiteral("skills"),
                          DbRow{{QStringLiteral("name"), QStringLiteral("old")},
                                {QStringLiteral("description"), QStringLiteral("old")},
                                {QStringLiteral("instructions"), QStringLiteral("old")},
                                {QStringLiteral("enabled"), 1},
                                {QStringLiteral("app_id"), app},
                                {QStringLiteral("app_kind"), kind}});
    };
    // Two rows for a kind the app still has, and two for one it lacks, since a menu alone gives no
    // skill for everything.
    const qint64 older = stale(QStringLiteral("reception"));
    const qint64 newer = stale(QStringLiteral("reception"));
    const qint64 goneOlder = stale(QStringLiteral("all"));
    const qint64 goneNewer = stale(QStringLiteral("all"));
    // For each kind the sync looks at the lower id alone: it rewrites the older reception row and
    // deletes the older row for everything. The newer ones are not touched, so they still read
    // "old" below.
    skills().syncSkills(app);

    const auto nameOf = [&](qint64 id) {
        const QList<DbRow> rows = db->query(QStringLiteral("skills"), {QStringLiteral("id = ?"), {id}});
        return rows.isEmpty() ? QStringLiteral("(deleted)") : rows.first().text(QStringLiteral("name"));
    };
    EXPECT_EQ(nameOf(older), QStringLiteral("Luna: Reception"));
    EXPECT_EQ(nameOf(newer), QStringLiteral("old"));
    EXPECT_EQ(nameOf(goneOlder), QStringLiteral("(deleted)"));
    EXPECT_EQ(nameOf(goneNewer), QStringLiteral("old"));
}

TEST_F(AppSkillsTest, GrantAddsTheSkillForEverythingToIncomingAgentsWithALimit) {
    const qint64 app = addApp(QStringLiteral("Luna"), cafe({bookings()}));
    const qint64 otherApp = addApp(QStringLiteral("Sole"), cafe({orders()}));
    AppSkills appSkills = skills();
    // Both apps are synced before the agents are made, because the access texts below need real
    // row ids: one from the other app and one from this app.
    appSkills.syncSkills(otherApp);
    const qint64 othersAll = idOfKind(otherApp, QStringLiteral("all"));
    appSkills.syncSkills(app);
    const qint64 reception = idOfKind(app, QStringLiteral("reception"));

    // An agent is granted the skill when it takes incoming calls, its access has a real appSkills
    // list, and that list holds none of this app's skills yet. An agent without a list is not
    // limited, and adding one would take away skills it has now. The id written as %1.0 checks
    // that a whole number stored with a decimal point still counts as that id.
    const struct {
        const char* name;
        QString handles;
        std::optional<QString> access;
        bool granted;
    } cases[] = {
        {"a list of another app's skills", QStringLiteral("incoming"),
         QStringLiteral(R"({"tools":[1],"appSkills":[%1]})").arg(othersAll), true},
        {"an empty list", QStringLiteral("incoming"), QStringLiteral(R"({"appSkills":[]})"), true},
        {"no list: not limited", QStringLiteral("incoming"), QStringLiteral(R"({"tools":[1]})"), false},
        {"no access at all", QStringLiteral("incoming"), std::nullopt, false},
        {"empty access", QStringLiteral("incoming"), QString(), false},
        {"a list that is not one", QStringLiteral("incoming"), QStringLiteral(R"({"appSkills":"all"})"),
         false},
        {"damaged access", QStringLiteral("incoming"), QStringLiteral("{not json"), false},
        {"access that is not an object", QStringLiteral("incoming"), QStringLiteral("[1,2]"), false},
        {"already holding one of the app's skills", QStringLiteral("incoming"),
         QStringLiteral(R"({"appSkills":[%1.0]})").arg(reception), false},
        {"an agent for outgoing calls", QStringLiteral("outgoing"), QStringLiteral(R"({"appSkills":[]})"),
         false},
        {"a hand-off agent", QStringLiteral("handoff"), QStringLiteral(R"({"appSkills":[]})"), false},
    };
    std::vector<qint64> agents;
    for (const auto& c : cases)
        agents.push_back(addAgent(c.handles, c.access));

    appSkills.grantSkills(app);
    const qint64 all = idOfKind(app, QStringLiteral("all"));
    // Fatal, because idOfKind gives 0 for a missing row and the expected lists below would be
    // built with that.
    ASSERT_NE(all, 0);
    for (size_t n = 0; n < agents.size(); ++n) {
        const auto& c = cases[n];
        const QVariant stored = accessOf(agents[n]);
        // An agent that is not granted must keep its access to the letter, damaged text included.
        // NULL must stay NULL and an empty text must stay a text, which comparing the strings
        // alone would not show.
        if (!c.granted) {
            EXPECT_EQ(stored.isNull(), !c.access.has_value()) << c.name;
            EXPECT_EQ(stored.toString(), c.access.value_or(QString())) << c.name;
            continue;
        }
        // The new id goes at the end and all else stays. If the other app's row is 4 and this
        // one's is 7, appSkills goes from [4] to [4,7], and tools keeps its [1].
        Json expected = *platform::parseJson(*c.access);
        expected["appSkills"].push_back(all);
        EXPECT_EQ(stored.toString(), platform::dumpJsonQ(expected)) << c.name;
    }

    // A second grant leaves every agent as it is.
    std::vector<QString> before;
    for (const qint64 agent : agents)
        before.push_back(accessOf(agent).toString());
    // By now the granted agents hold one of the app's skills, which is itself a reason to skip
    // them, so no id is added twice.
    appSkills.grantSkills(app);
    for (size_t n = 0; n < agents.size(); ++n)
        EXPECT_EQ(accessOf(agents[n]).toString(), before[n]) << cases[n].name;
}

// Without bookings or orders there is no skill for everything, so there is nothing to grant, even
// to an agent with an empty list. The app's rows are written all the same.
TEST_F(AppSkillsTest, GrantChangesNoAgentForAnAppThatOnlyAnswersQuestions) {
    const qint64 app = addApp(QStringLiteral("Luna"), cafe({menu()}));
    const qint64 agent = addAgent(QStringLiteral("incoming"), QStringLiteral(R"({"appSkills":[]})"));
    skills().grantSkills(app);
    EXPECT_EQ(accessOf(agent).toString(), QStringLiteral(R"({"appSkills":[]})"));
    EXPECT_EQ(rowsOf(app).size(), 1); // synced all the same
    // An app that does not exist is passed over without an error and without a change to the
    // agents.
    skills().grantSkills(4242);
    EXPECT_EQ(accessOf(agent).toString(), QStringLiteral(R"({"appSkills":[]})"));
}

TEST_F(AppSkillsTest, TheFirstMigrationGivesEveryCallAgentTheAppsSkills) {
    // The questions-only app sits between the other two, so its reception gets an id between their
    // two rows for everything. That makes the order of the granted list visible.
    const qint64 bookingApp = addApp(QStringLiteral("Luna"), cafe({bookings()}));
    const qint64 questionsApp = addApp(QStringLiteral("Sole"), cafe({menu()}));
    const qint64 orderApp = addApp(QStringLiteral("Mare"), cafe({orders()}));
    // One agent for each way the migration can go: unlimited access gains a list, NULL access
    // becomes an object, an existing list is kept, an agent for outgoing calls is skipped, and
    // damaged access is replaced.
    const qint64 incoming = addAgent(QStringLiteral("incoming"), QStringLiteral(R"({"tools":[3]})"));
    const qint64 handoff = addAgent(QStringLiteral("handoff"), std::nullopt);
    const qint64 limited = addAgent(QStringLiteral("incoming"), QStringLiteral(R"({"appSkills":[77]})"));
    const qint64 outgoing = addAgent(QStringLiteral("outgoing"), QStringLiteral("{}"));
    const qint64 damaged = addAgent(QStringLiteral("incoming"), QStringLiteral("{\"tools\":"));

    // Collecting must begin before the migration runs, as the line about damaged access is logged
    // during it.
    platform::testing::CategoryMessages log("harlune.apps.manager");
    AppSkills appSkills = skills();
    appSkills.migrateSkills();

    // The rows for everything in id order (apps sync newest first), then the receptions of apps without one.
    const qint64 lunaAll = idOfKind(bookingApp, QStringLiteral("all"));
    const qint64 mareAll = idOfKind(orderApp, QStringLiteral("all"));
    const qint64 soleReception = idOfKind(questionsApp, QStringLiteral("reception"));
    // Shows that the newest app is synced first. If row ids start at 1, Mare takes 1 to 3, Sole 4
    // and Luna 5 to 7. The list is then [3,7,4]: the rows for everything come first, in id order,
    // and Sole's reception follows although 4 is below 7.
    ASSERT_LT(mareAll, soleReception);
    ASSERT_LT(soleReception, lunaAll);
    const Json list = Json::array({mareAll, lunaAll, soleReception});
    EXPECT_EQ(accessOf(incoming).toString(),
              platform::dumpJsonQ(Json{{"tools", Json::array({3})}, {"appSkills", list}}));
    EXPECT_EQ(accessOf(handoff).toString(), platform::dumpJsonQ(Json{{"appSkills", list}}));
    // A list that is already there is someone's choice and is not widened, even though 77 belongs
    // to neither of these apps.
    EXPECT_EQ(accessOf(limited).toString(), QStringLiteral(R"({"appSkills":[77]})"));
    EXPECT_EQ(accessOf(outgoing).toString(), QStringLiteral("{}"));
    EXPECT_EQ(db->getSetting(QStringLiteral("skills.websites")), QStringLiteral("2"));

    // Damaged access allowed nothing; it still allows nothing but the app skills.
    const std::optional<AgentAccess> rewritten = AgentAccess::fromJson(accessOf(damaged).toString(), {});
    ASSERT_TRUE(rewritten.has_value());
    EXPECT_EQ(rewritten->mcpServers, AgentAccess::Ids{});
    EXPECT_EQ(rewritten->skills, AgentAccess::Ids{});
    EXPECT_EQ(rewritten->docs, AgentAccess::Ids{});
    EXPECT_EQ(platform::parseJson(accessOf(damaged).toString())->at("appSkills"), list);
    EXPECT_EQ(log.lines.size(), 1);

    // Current now: a second start changes nothing.
    std::vector<QString> before;
    for (const qint64 agent : {incoming, handoff, limited, outgoing, damaged})
        before.push_back(accessOf(agent).toString());
    // This name is a marker. Any sync of the app would put back "Luna: Everything", so finding the
    // x afterwards shows that the second run did not even sync.
    db->update(QStringLiteral("skills"), idOfKind(bookingApp, QStringLiteral("all")),
               DbRow{{QStringLiteral("name"), QStringLiteral("x")}});
    appSkills.migrateSkills();
    std::vector<QString> after;
    for (const qint64 agent : {incoming, handoff, limited, outgoing, damaged})
        after.push_back(accessOf(agent).toString());
    EXPECT_EQ(after, before);
    EXPECT_EQ(db->count(QStringLiteral("skills"), {QStringLiteral("name = 'x'"), {}}), 1);
}

// From layout 1 the migration does less than the first one: it adds to lists that exist and gives
// no agent a new one. An app that is not linked gets no rows at all.
TEST_F(AppSkillsTest, TheOlderLayoutGrantsOnlyAppsLinkedToTheAssistant) {
    const qint64 linkedApp = addApp(QStringLiteral("Luna"), cafe({bookings()}));
    const qint64 unlinkedApp = addApp(QStringLiteral("Mare"), cafe({orders()}));
    linked.insert(linkedApp);
    const qint64 agent = addAgent(QStringLiteral("incoming"), QStringLiteral(R"({"appSkills":[]})"));
    // Differs from the agent above in having no appSkills list. The first migration would give it
    // one; this one must leave it unlimited.
    const qint64 free = addAgent(QStringLiteral("incoming"), QStringLiteral("{}"));
    db->setSetting(QStringLiteral("skills.websites"), QStringLiteral("1"));

    skills().migrateSkills();

    EXPECT_EQ(
        accessOf(agent).toString(),
        platform::dumpJsonQ(Json{{"appSkills", Json::array({idOfKind(linkedApp, QStringLiteral("all"))})}}));
    EXPECT_EQ(accessOf(free).toString(), QStringLiteral("{}"));
    EXPECT_TRUE(rowsOf(unlinkedApp).isEmpty());
    EXPECT_EQ(db->getSetting(QStringLiteral("skills.websites")), QStringLiteral("2"));
}

TEST_F(AppSkillsTest, AnyOtherLayoutValueIsCurrent) {
    // The rounds share one database, so each adds another app and agent. Everything is set up as
    // the older layout would need it, with a linked app and an empty list, so the setting's value
    // is the only thing that can stop a grant.
    for (const QString& value : {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("old")}) {
        const qint64 app = addApp(QStringLiteral("Luna"), cafe({bookings()}));
        linked.insert(app);
        const qint64 agent = addAgent(QStringLiteral("incoming"), QStringLiteral(R"({"appSkills":[]})"));
        db->setSetting(QStringLiteral("skills.websites"), value);
        skills().migrateSkills();
        EXPECT_TRUE(rowsOf(app).isEmpty()) << value.toStdString();
        EXPECT_EQ(accessOf(agent).toString(), QStringLiteral(R"({"appSkills":[]})")) << value.toStdString();
        // The value is left as found, even one that is higher than 2 or no number, so a run never
        // lowers it.
        EXPECT_EQ(db->getSetting(QStringLiteral("skills.websites")), value);
    }
}

TEST_F(AppSkillsTest, AnAppWithAnUnreadableLayoutHoldsBackNoOther) {
    // The broken app is added last. As the newest app is synced first, it is met before the good
    // one, and an error that ended the run would leave the good app without rows.
    const qint64 good = addApp(QStringLiteral("Luna"), cafe({bookings()}));
    const qint64 bad = addAppText(QStringLiteral("Broken"), QStringLiteral("{not json"));
    const qint64 agent = addAgent(QStringLiteral("incoming"), std::nullopt);

    platform::testing::CategoryMessages log("harlune.apps.manager");
    AppSkills appSkills = skills();
    appSkills.migrateSkills();

    // Reception, bookings and all for the good app; the broken one gets none, not even a
    // reception.
    EXPECT_EQ(rowsOf(good).size(), 3);
    EXPECT_TRUE(rowsOf(bad).isEmpty());
    EXPECT_EQ(accessOf(agent).toString(),
              platform::dumpJsonQ(Json{{"appSkills", Json::array({idOfKind(good, QStringLiteral("all"))})}}));
    // The migration counts as done despite the broken app, so it is not repeated at each start
    // because of one app that can't be read.
    EXPECT_EQ(db->getSetting(QStringLiteral("skills.websites")), QStringLiteral("2"));
    ASSERT_EQ(log.lines.size(), 1);
    // The line names the app by its id, so the log shows which layout could not be read.
    EXPECT_TRUE(log.lines[0].contains(QString::number(bad)));

    // Saving or starting that app reports its layout.
    EXPECT_THROW(appSkills.syncSkills(bad), platform::RecordError);
}

} // namespace app_skills_test
