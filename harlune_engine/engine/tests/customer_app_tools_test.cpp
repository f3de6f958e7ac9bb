/*
 * Checks which stored tools a caller is offered, how the caller's own records are looked up before
 * they are asked for, which words an app's tables supply and which saved records are remembered.
 * Rows made by addListed hold a tool list with no connection behind it, while addApp gives a
 * server whose tools answer. Look-ups and remembered records are kept in `memory` under the
 * caller's number, and the tests read them back from there. Ages come from `clock`, which moves
 * when a test advances it. A look-up goes on after prefetchCallerRecords returns, so its outcome
 * is read after isSettled turns true.
 */
#include "harlune_engine/engine/tests/caller_tools_fixture.h"

#include "harlune_engine/engine/customer_app_tools.h"
#include "harlune_engine/engine/saved_records.h"
#include "harlune_engine/engine/tests/mcp_server_rows.h"
#include "harlune_engine/engine/tests/test_caller.h"

#include <QTest>

namespace harlune::testing {
namespace {

class CustomerAppToolsTest : public CallerToolsTest {
protected:
    // A server row with a stored tool list, never connected.
    qint64 addListed(const QString& name, const QStringList& tools, const Json& secret,
                     const QString& scope = QStringLiteral("all"), bool enabled = true) {
        // Every tool gets the same bare object schema, because these tests tell tools apart by
        // name.
        Json list = Json::array();
        for (const QString& tool : tools)
            list.push_back(Json{{"name", tool.toStdString()}, {"inputSchema", Json{{"type", "object"}}}});
        return addListedServer(*db, *secrets, name, list, scope, secret, enabled);
    }

    // The stored secret is what ties a server to an app and a role; passing a null Json instead
    // makes a server that belongs to no app.
    static Json customers(int app) { return Json{{"app", app}, {"role", "customers"}}; }

    // Keeps the order of the bindings, so comparing the result checks the order of the offer as
    // well as its content.
    QStringList names(const ToolBindings& bindings) {
        QStringList found;
        for (const ToolBindingPtr& b : bindings)
            found.append(b->fnName);
        return found;
    }
};

TEST_F(CustomerAppToolsTest, OnlyTheCallersOwnAppsCustomerToolsAreOffered) {
    addListed(QStringLiteral("Mario's Pizza"),
              {QStringLiteral("find_my_orders"), QStringLiteral("add_orders")}, customers(4));
    // This row and the three after it each miss one condition for this caller: switched off, a
    // role other than customers, a scope that was not asked for, no app in the secret.
    addListed(QStringLiteral("Off"), {QStringLiteral("add_x")}, customers(4), QStringLiteral("all"), false);
    addListed(QStringLiteral("Admin"), {QStringLiteral("add_staff")}, Json{{"app", 4}, {"role", "manager"}});
    addListed(QStringLiteral("Private"), {QStringLiteral("add_y")}, customers(4), QStringLiteral("me"));
    addListed(QStringLiteral("Notes"), {QStringLiteral("add_note")}, Json());
    // Differs from the first row in its app number, so it is forOtherApp that has to keep it out.
    addListed(QStringLiteral("Other shop"), {QStringLiteral("add_z")}, customers(5));
    // The name becomes 41 characters; with two underscores and the 29 of the tool's name that
    // makes 72, past the limit of 64.
    addListed(QStringLiteral("A business with a rather long name indeed"),
              {QStringLiteral("find_my_upcoming_reservations")}, customers(4));

    CallerToolServices limited = services();
    // True when a caller's number is given and the server's app is not 4; with no number it
    // answers false for every server.
    limited.forOtherApp = [this](const McpServer& server, const std::optional<QString>& number) {
        return number && mcpSecretOf(server, *secrets)["app"] != Json(4);
    };
    // Refuses one of the two tools of Mario's Pizza, which shows that the filter works per tool
    // and not per server.
    limited.callerMayUseTool = [](const McpServer&, const QString& tool, const std::optional<QString>&) {
        return tool != QStringLiteral("add_orders");
    };
    CustomerAppTools tools(limited);
    const ToolBindings forCaller = runTask(tools.customerAppTools({QStringLiteral("all")}, kNumber));
    const QString longName =
        QStringLiteral("a_business_with_a_rather_long_name_indeed__find_my_upcoming_reservations");
    // Server names are put in lower case, with the apostrophe and spaces turned into underscores.
    // The long name loses its last 8 characters and ends in `find_my_upcoming_rese`.
    EXPECT_EQ(names(forCaller),
              (QStringList{QStringLiteral("mario_s_pizza__find_my_orders"), longName.left(64)}));
    EXPECT_EQ(forCaller.back()->fnName.size(), 64);
    // The bound tool keeps the server's own name for it; the prefix and the cut apply to fnName
    // alone.
    EXPECT_EQ(forCaller.front()->tool.name(), QStringLiteral("find_my_orders"));

    // The owner's scopes and no tie to one app: the private and the other shop's endpoints too.
    CustomerAppTools open(services());
    // Five are the two tools of Mario's Pizza, the long-named server's one, add_y and add_z. The
    // switched-off, manager and app-less servers stay out even here.
    EXPECT_EQ(
        runTask(open.customerAppTools({QStringLiteral("me"), QStringLiteral("all")}, std::nullopt)).size(),
        5u);
}

TEST_F(CustomerAppToolsTest, TheCallersRecordsAreLookedUpOnceEveryTwoMinutes) {
    const qint64 app = addApp();
    // Stores a booking under the caller's number, so that the look-up below has one record to
    // find.
    runTask(mcp.run(
        app, QStringLiteral("add_bookings"),
        Json{{"name", "Sam"}, {"phone", kNumber.toStdString()}, {"date", "2026-12-05"}, {"time", "19:00"}},
        false));
    CustomerAppTools tools(services());
    // An entry of another caller, 200 seconds old and so past the two minutes: a prefetch for
    // kNumber has to clear it too.
    memory.callerFinds.insert(QStringLiteral("+441234567890"), CallerFinds{clock.nowMs() - 200'000, {}});

    tools.prefetchCallerRecords({QStringLiteral("all")}, kNumber);
    EXPECT_FALSE(memory.callerFinds.contains(QStringLiteral("+441234567890")))
        << "stale look-ups are dropped";
    // Look-ups are filed by number and by the full function name, server prefix included.
    const std::shared_ptr<PendingLookup> first =
        memory.prefetched(kNumber, QStringLiteral("mario_s__find_my_bookings"));
    ASSERT_TRUE(first);
    // The add_bookings tool used above must not be run ahead, since running it would write a
    // record.
    EXPECT_EQ(memory.callerFinds.value(kNumber).finds.size(), 1) << "only the find_my_ tools";
    // This waits in real time: the look-up needs the event loop to run, and moving `clock` would
    // not finish it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->isSettled(); }, 15'000));
    EXPECT_FALSE(first->outcome().isError);
    EXPECT_TRUE(first->outcome().text.startsWith(QStringLiteral("Found 1 booking: id 1")))
        << first->outcome().text.toStdString();
    // The number is the sole argument, so the look-up can start before the caller has said
    // anything.
    EXPECT_EQ(lastArguments(), (Json{{"phone", kNumber.toStdString()}}));

    // At 90 seconds the entry is still young enough, so the same PendingLookup object must come
    // back.
    clock.advance(std::chrono::seconds(90));
    tools.prefetchCallerRecords({QStringLiteral("all")}, kNumber);
    EXPECT_EQ(memory.prefetched(kNumber, QStringLiteral("mario_s__find_my_bookings")), first);

    // Now 150 seconds after the first look-up. The reuse at 90 seconds must not have renewed the
    // entry's time, or it would count as 60 seconds old and be kept.
    clock.advance(std::chrono::seconds(60));
    tools.prefetchCallerRecords({QStringLiteral("all")}, kNumber);
    const std::shared_ptr<PendingLookup> fresh =
        memory.prefetched(kNumber, QStringLiteral("mario_s__find_my_bookings"));
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, first);
    EXPECT_EQ(memory.callerFinds.value(kNumber).at, clock.nowMs());
    // Lets the second look-up finish before the fixture it works with is torn down.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fresh->isSettled(); }, 15'000));
}

TEST_F(CustomerAppToolsTest, ALookUpThatFailsSettlesWithoutText) {
    // Nothing answers behind this row, so the look-up starts, is filed in `memory` as usual and
    // then fails.
    addListed(QStringLiteral("Gone"), {QStringLiteral("find_my_orders")}, customers(4));
    CustomerAppTools tools(services());
    tools.prefetchCallerRecords({QStringLiteral("all")}, kNumber);
    const std::shared_ptr<PendingLookup> lookup =
        memory.prefetched(kNumber, QStringLiteral("gone__find_my_orders"));
    ASSERT_TRUE(lookup);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lookup->isSettled(); }, 20'000));
    // A failure arrives as an outcome with isError set and no text, not as an exception.
    EXPECT_TRUE(lookup->outcome().isError);
    EXPECT_TRUE(lookup->outcome().text.isEmpty());
}

TEST_F(CustomerAppToolsTest, ItemWordsComeFromThePublicListsOfTheAgentsApp) {
    // The tables differ in what decides whether they are read: staff has an empty access and hours
    // is a single record, so both are passed over. In menu a number field comes before the text
    // field that supplies the words.
    const Json spec{
        {"name", "Mario's"},
        {"tables",
         {{{"id", "menu"},
           {"access", "see"},
           {"fields", {{{"id", "price"}, {"type", "number"}}, {{"id", "dish"}, {"type", "text"}}}}},
          {{"id", "staff"}, {"access", ""}, {"fields", {{{"id", "who"}, {"type", "text"}}}}},
          {{"id", "hours"},
           {"access", "see"},
           {"kind", "single"},
           {"fields", {{{"id", "open"}, {"type", "text"}}}}},
          {{"id", "rooms"}, {"access", "see"}, {"fields", {{{"id", "room"}, {"type", "text"}}}}},
          {{"id", "broken"}, {"access", "see"}, {"fields", {{{"id", "x"}, {"type", "text"}}}}}}}};
    const BuiltApp mario = BuiltApp::fromValue(Json{{"id", 4}, {"name", "Mario's"}, {"spec", spec.dump()}});
    QStringList read;
    CallerToolServices withApps = services();
    withApps.apps.apps = [mario]() -> QCoro::Task<std::vector<BuiltApp>> {
        co_return std::vector<BuiltApp>{mario};
    };
    // Notes each read as app/table/limit, so the test can tell which tables were asked for and in
    // what order.
    withApps.apps.rows = [&read](qint64 app, QString table, int limit) -> QCoro::Task<std::vector<Json>> {
        read.append(QStringLiteral("%1/%2/%3").arg(app).arg(table).arg(limit));
        if (table == QStringLiteral("broken"))
            throw std::runtime_error("no such table");
        if (table == QStringLiteral("rooms"))
            co_return std::vector<Json>{Json{{"room", "Garden"}}};
        // Of these five rows one word survives: the first is trimmed, the second has 41
        // characters, the third is empty, the fourth has no dish and the fifth repeats the first.
        std::vector<Json> rows{Json{{"dish", " Lamb bhuna "}}, Json{{"dish", std::string(41, 'x')}},
                               Json{{"dish", ""}}, Json{{"price", 3}}, Json{{"dish", "Lamb bhuna"}}};
        // Makes 55 rows in all although 40 were asked for, so itemWords has to apply the limit
        // itself.
        for (int i = 0; i < 50; ++i)
            rows.push_back(Json{{"dish", QStringLiteral("Dish %1").arg(i).toStdString()}});
        co_return rows;
    };
    CustomerAppTools tools(withApps);

    // The app is found by the name after the middle dot in the role; a role without the dot, an
    // unknown name or no agent gives nothing.
    DbRow agent{{QStringLiteral("role"), QStringLiteral("Receptionist \u00b7 Mario's")}};
    const std::optional<BuiltApp> found = runTask(tools.appDataForAgent(agent));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id(), 4);
    EXPECT_FALSE(
        runTask(tools.appDataForAgent(DbRow{{QStringLiteral("role"), QStringLiteral("Receptionist")}})));
    EXPECT_FALSE(runTask(
        tools.appDataForAgent(DbRow{{QStringLiteral("role"), QStringLiteral("Host \u00b7 Luigi's")}})));
    EXPECT_FALSE(runTask(tools.appDataForAgent(std::nullopt)));

    // The read of `broken` throws, yet the words of the other tables must still come back.
    const QStringList words = runTask(tools.itemWords(*found));
    EXPECT_EQ(read, (QStringList{QStringLiteral("4/menu/40"), QStringLiteral("4/rooms/40"),
                                 QStringLiteral("4/broken/40")}));
    // Of the first 40 records: the trimmed names of 1 to 40 characters, once each.
    ASSERT_EQ(words.size(), 36 + 1);
    // Rows 6 to 40 are Dish 0 to Dish 34, which makes 36 words with Lamb bhuna; Garden from the
    // next table is the 37th.
    EXPECT_EQ(words.front(), QStringLiteral("Lamb bhuna"));
    EXPECT_EQ(words.at(35), QStringLiteral("Dish 34"));
    EXPECT_EQ(words.back(), QStringLiteral("Garden"));
}

TEST_F(CustomerAppToolsTest, OnlyRecordsTheAppNamesAreRemembered) {
    const qint64 app = addListed(QStringLiteral("Mario's"), {}, customers(4));
    const qint64 plain = addListed(QStringLiteral("Notes"), {}, Json());
    auto tool = [](qint64 server, const char* name) {
        return makeBinding(server, QStringLiteral("x"),
                           McpTool::make(QString::fromUtf8(name), {}, Json::object(), false, false),
                           QString::fromUtf8(name));
    };
    // An empty key means that the outcome must leave nothing behind.
    struct Case {
        qint64 server;
        const char* tool;
        std::optional<QString> number;
        ToolOutcome result;
        QString key;
    };
    // A key is app, table and record id: change_my_bookings with `(id 17)` on app 4 gives
    // `4|bookings|17`. The last six cases each lack something: an id, an accepted opening word,
    // success, a tool that writes, a caller's number, an app.
    const std::vector<Case> cases{
        {app,
         "change_my_bookings",
         kNumber,
         {QStringLiteral("Done: moved to 8pm (id 17)"), false},
         QStringLiteral("4|bookings|17")},
        {app,
         "cancel_my_bookings",
         kNumber,
         {QStringLiteral("Cancelled booking id 17"), false},
         QStringLiteral("4|bookings|17")},
        {app,
         "add_orders",
         kNumber,
         {QStringLiteral("Done. Order placed with id 3"), false},
         QStringLiteral("4|orders|3")},
        {app, "add_orders", kNumber, {QStringLiteral("Done."), false}, QString()},
        {app, "add_orders", kNumber, {QStringLiteral("Booked with id 5"), false}, QString()},
        {app, "add_orders", kNumber, {QStringLiteral("Done with id 6"), true}, QString()},
        {app, "find_my_bookings", kNumber, {QStringLiteral("Done id 7"), false}, QString()},
        {app, "add_orders", std::nullopt, {QStringLiteral("Done id 8"), false}, QString()},
        {plain, "add_orders", kNumber, {QStringLiteral("Done id 9"), false}, QString()},
    };
    QStringList expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result.text.toStdString());
        // Gives each case its own second. The cancellation is noted at second 2 and the loop ends
        // at second 9, hence the 7'000 checked below.
        clock.advance(std::chrono::seconds(1));
        noteSavedRecord(memory, mcp, clock, c.number, *tool(c.server, c.tool), c.result);
        // The change and the cancellation concern the same booking, so two keys are expected from
        // three accepted cases.
        if (!c.key.isEmpty() && !expected.contains(c.key))
            expected.append(c.key);
    }
    QStringList kept;
    const SavedRecords saved = memory.savedRecords.value(kNumber);
    for (const SavedRecord& record : saved.records())
        kept.append(SavedRecords::keyOf(record));
    EXPECT_EQ(kept, expected);
    // Written again, an entry keeps its place with the newer time.
    EXPECT_EQ(saved.records().front().at, clock.nowMs() - 7'000);
}

} // namespace
} // namespace harlune::testing
