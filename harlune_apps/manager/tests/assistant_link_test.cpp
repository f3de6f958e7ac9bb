/*
 * Exercises the link between an app's own tool server and the assistant, which is kept as two rows
 * in mcp_servers: one for customers and one for the manager. Tests make an app through the
 * inherited fixture, run one link call to its end, then read back the rows, opening the sealed
 * secret where its content matters. The fixture also holds the listening flag and collects log
 * lines, saved specs, grants, PINs and notifications, so these are set or cleared before the call
 * being measured. A local HttpPeer plays the app's server and records the paths and headers it is
 * sent. Later tests cover online audiences, OAuth tokens and table access.
 */
#include "harlune_apps/manager/app_state_error.h"
#include "harlune_apps/manager/assistant_link.h"
#include "harlune_apps/manager/tests/link_fixture.h"
#include "harlune_apps/store/sqlite_oauth_store.h"
#include "harlune_core/services/mcp/mcp_secret_error.h"
#include "platform/testing/http_peer.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

using harlune::Access;
using harlune::AppSpec;
using harlune::AppStateError;
using harlune::AssistantLink;
using harlune::DbRow;
using harlune::McpManager;
using harlune::McpSecretBox;
using harlune::McpSecretError;
using harlune::McpServer;
using harlune::SqliteOAuthStore;
using harlune::TableSpec;
using platform::testing::HttpPeer;

namespace {

// Two different keys, both long enough for toolKey() to keep them, so a test can write out the
// expected headers and tell a changed key from the earlier one.
const QString kLinkKeyA = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
const QString kLinkKeyB = QStringLiteral("BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB");

// Adds the link under test and an HTTP peer to the shared fixture. With no other reply set up, the
// peer answers 503, so tests judge an opening by the requests that arrive, not by a working
// connection.
class AssistantLinkTest : public harlune::testing::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        // The base SetUp has to come first, because db and mcp are dereferenced here.
        link = std::make_unique<AssistantLink>(*db, *mcp, hooks());
        peer.otherwise(HttpPeer::raw("not here", 503));
    }
    void TearDown() override {
        // Base TearDown runs before the members of this class are destroyed, so the link is
        // dropped by hand while the database and the manager it was built on are still there.
        link.reset();
        LinkTest::TearDown();
    }

    // The requests the peer saw from `from` on, as (path, X-Tool-Key, X-Key).
    std::vector<std::tuple<QByteArray, QByteArray, QByteArray>> seenSince(std::size_t from) const {
        std::vector<std::tuple<QByteArray, QByteArray, QByteArray>> seen;
        for (std::size_t i = from; i < peer.seen().size(); ++i) {
            const HttpPeer::Seen& request = peer.seen()[i];
            // A header that was not sent shows up as an empty value. That is how a customers
            // request is told from a manager request, which carries the PIN in X-Key.
            seen.emplace_back(request.target, request.header("X-Tool-Key"), request.header("X-Key"));
        }
        return seen;
    }
    // Folds repeated requests into one entry per path, so a test need not know how many requests
    // opening one server takes.
    std::set<QByteArray> pathsSince(std::size_t from) const {
        std::set<QByteArray> paths;
        for (const auto& [path, key, pin] : seenSince(from))
            paths.insert(path);
        return paths;
    }
    // A plain (pre-sealing) or sealed row of some other server.
    qint64 addOtherServer(const QString& name, const QVariant& secret) {
        // Inserts straight into the table and bypasses the link, so the secret is stored exactly
        // as given: plain JSON, text sealed by any box, or a null QVariant for none. The new row's
        // id is returned for later checks.
        return db->insert(QStringLiteral("mcp_servers"),
                          DbRow{{QStringLiteral("name"), name},
                                {QStringLiteral("kind"), QStringLiteral("http")},
                                {QStringLiteral("target"), QStringLiteral("http://x/")},
                                {QStringLiteral("scope"), QStringLiteral("all")},
                                {QStringLiteral("enabled"), 1},
                                {QStringLiteral("auth_mode"), QStringLiteral("auto")},
                                {QStringLiteral("secret"), secret}});
    }

    HttpPeer peer;
    std::unique_ptr<AssistantLink> link;
};

TEST_F(AssistantLinkTest, ConnectWritesTheTwoRowsWithSealedSecrets) {
    const qint64 id = addApp("Cafe Rio", 8801, QStringLiteral("004217"));
    run(link->connectDuz(id));

    const QList<DbRow> rows = serverRows();
    ASSERT_EQ(rows.size(), 2);
    // Connecting must have stored a tool key by now, since the optional is dereferenced without a
    // check.
    const QString key = *db->getSetting(AssistantLink::toolKeySetting(id));
    // 43 characters is what 32 random bytes take in URL-safe base64 without padding: 256 bits at 6
    // bits per character is 42.67, rounded up to 43.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{43}$")).match(key).hasMatch())
        << key.toStdString();

    // The secret is compared as dumped text, so the order of its keys counts too. The manager row
    // holds the PIN twice, once in the header/value pair and once inside headers, while the
    // customers row must not hold it at all.
    struct Expected {
        const char* name;
        const char* target;
        const char* scope;
        std::string secret;
    };
    const std::string k = key.toStdString();
    const Expected expected[] = {
        {"Cafe Rio", "http://127.0.0.1:8801/mcp", "all",
         R"({"app":)" + std::to_string(id) + R"(,"role":"customers","headers":{"X-Tool-Key":")" + k +
             R"("}})"},
        {"Cafe Rio (manager)", "http://127.0.0.1:8801/mcp/manager", "me",
         R"({"app":)" + std::to_string(id) + R"(,"role":"manager","header":"X-Key","value":"004217",)" +
             R"("headers":{"X-Tool-Key":")" + k + R"(","X-Key":"004217"}})"},
    };
    // Relies on the order of serverRows(): customers at 0, manager at 1. The other tests index the
    // rows the same way.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const DbRow& row = rows[i];
        EXPECT_EQ(row.text("name"), expected[i].name);
        EXPECT_EQ(row.text("kind"), "http");
        EXPECT_EQ(row.text("target"), expected[i].target);
        EXPECT_EQ(row.text("scope"), expected[i].scope);
        // The app is not listening in this test, so both rows are stored switched off. The test
        // that sets listening before connecting expects 1 instead.
        EXPECT_EQ(row.integer("enabled"), 0);
        EXPECT_EQ(row.text("auth_mode"), "token");
        // Sealed at rest: neither the key nor the PIN is in the column.
        EXPECT_TRUE(McpSecretBox::isSealed(row.text("secret")));
        EXPECT_FALSE(row.text("secret").contains(key));
        EXPECT_FALSE(row.text("secret").contains(QStringLiteral("004217")));
        EXPECT_EQ(platform::dumpJson(secretOf(row.integer("id"))), expected[i].secret);
    }
    // One call gives one log line, one grant and one notification, although it writes two rows.
    EXPECT_EQ(lines, QStringList{QStringLiteral("Connected app Cafe Rio to Duz")});
    EXPECT_EQ(granted, std::vector<qint64>{id});
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(link->duzServers(id).size(), 2);
}

TEST_F(AssistantLinkTest, WithoutASealingKeyNothingIsStoredInTheClear) {
    const qint64 id = addApp("Cafe");
    McpManager keyless(
        *db, [](QString) -> QCoro::Task<void> { co_return; }, std::make_shared<McpSecretBox>(QByteArray()),
        clock);
    AssistantLink unsealed(*db, keyless, hooks());
    // The failure has to reach the caller and leave no trace: neither of the two rows stays
    // behind, and no line claims that the app was connected.
    EXPECT_THROW(run(unsealed.connectDuz(id)), McpSecretError);
    EXPECT_TRUE(serverRows().isEmpty());
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(AssistantLinkTest, ConnectingTwiceOrAGoneAppAddsAndLogsNothing) {
    const qint64 id = addApp("Cafe");
    run(link->connectDuz(id));
    run(link->connectDuz(id));
    // No app has this id. The call must return quietly instead of throwing, unlike
    // setOnlineTools() and setAccess(), which raise AppStateError for an unknown app.
    run(link->connectDuz(id + 50));
    // Three calls leave the same counts as the first one alone: two rows, one line, one grant.
    EXPECT_EQ(serverRows().size(), 2);
    EXPECT_EQ(lines.size(), 1);
    EXPECT_EQ(granted.size(), 1u);
}

TEST_F(AssistantLinkTest, ConnectWhileListeningOpensBothRowsWithTheirHeaders) {
    // Has to be set before connectDuz(), which decides during the call whether the rows are
    // switched on and opened.
    listening = true;
    // The app is given the peer's port, so the targets written into its rows lead to the peer and
    // the requests can be inspected.
    const qint64 id = addApp("Cafe", peer.port(), QStringLiteral("555000"));
    run(link->connectDuz(id));
    const QByteArray key = db->getSetting(AssistantLink::toolKeySetting(id))->toLatin1();

    for (const DbRow& row : serverRows())
        EXPECT_EQ(row.integer("enabled"), 1);
    std::set<std::tuple<QByteArray, QByteArray, QByteArray>> distinct;
    for (const auto& seen : seenSince(0))
        distinct.insert(seen);
    // Comparing whole sets also proves the negative: no request to /mcp carried the PIN, and none
    // went out without the tool key.
    const std::set<std::tuple<QByteArray, QByteArray, QByteArray>> wanted = {{"/mcp", key, ""},
                                                                             {"/mcp/manager", key, "555000"}};
    EXPECT_EQ(distinct, wanted);
}

TEST_F(AssistantLinkTest, ToolKeyKeepsOnlyStoredKeysOfThirtyTwoCharactersOrMore) {
    struct Case {
        const char* name;
        std::optional<QString> stored;
        bool kept;
    };
    // The two middle cases sit on either side of the limit: 31 characters are replaced by a fresh
    // 43-character key, 32 are kept as they are.
    const Case cases[] = {
        {"none", std::nullopt, false},
        {"31 characters", QString(31, QLatin1Char('x')), false},
        {"32 characters", QString(32, QLatin1Char('y')), true},
        {"50 characters", QString(50, QLatin1Char('z')), true},
    };
    qint64 id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Raised before use, so the four cases run on ids 2 to 5 and none sees a key left by
        // another. No app rows are needed, because the key lives in a setting named after the id.
        ++id;
        db->setSetting(AssistantLink::toolKeySetting(id), c.stored);
        const QString key = link->toolKey(id);
        if (c.kept) {
            EXPECT_EQ(key, *c.stored);
        } else {
            EXPECT_EQ(key.size(), 43);
            EXPECT_NE(key, c.stored.value_or(QString()));
        }
        // A fresh key must be written back and returned again by the next call. Otherwise each
        // call would hand out another key, and the rows already written would hold an outdated
        // one.
        EXPECT_EQ(db->getSetting(AssistantLink::toolKeySetting(id)), key);
        EXPECT_EQ(link->toolKey(id), key);
    }
    // Neither id has a stored key, so both get a fresh one, and two apps must not end up sharing
    // it.
    EXPECT_NE(link->toolKey(100), link->toolKey(101));
}

TEST_F(AssistantLinkTest, NewPinReachesTheRowTheServerAndTheManagerRowOnly) {
    const qint64 id = addApp("Cafe", peer.port(), QStringLiteral("111111"));
    run(link->connectDuz(id));
    const QList<DbRow> before = serverRows();
    // Turned on only after connecting, so the requests counted from seenBefore on belong to
    // newPin() alone.
    listening = true;
    const std::size_t seenBefore = peer.seen().size();

    const QString pin = run(link->newPin(id));

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{6}$")).match(pin).hasMatch()) << pin.toStdString();
    // The PIN must agree in three places: the app's own row, the value handed to the running
    // server (collected in pins), and the manager row's secret checked further down.
    EXPECT_EQ(QString::fromStdString(app(id)->pin()), pin);
    ASSERT_EQ(pins.size(), 1u);
    EXPECT_EQ(pins[0].id, id);
    EXPECT_EQ(pins[0].pin, pin);
    const QList<DbRow> after = serverRows();
    // The customers row's headers were already right: left as it was.
    EXPECT_EQ(after[0].text("secret"), before[0].text("secret"));
    // Both copies of the PIN, value and X-Key, have to change together, while the tool key next to
    // them stays the same.
    const Json manager = secretOf(after[1].integer("id"));
    const std::string key = db->getSetting(AssistantLink::toolKeySetting(id))->toStdString();
    EXPECT_EQ(platform::dumpJson(manager), R"({"app":)" + std::to_string(id) +
                                               R"(,"role":"manager","header":"X-Key","value":")" +
                                               pin.toStdString() + R"(","headers":{"X-Tool-Key":")" + key +
                                               R"(","X-Key":")" + pin.toStdString() + R"("}})");
    // Only the rewritten manager row was opened again, with the new PIN.
    EXPECT_EQ(pathsSince(seenBefore), std::set<QByteArray>{"/mcp/manager"});
    for (const auto& [path, toolKey, sentPin] : seenSince(seenBefore))
        EXPECT_EQ(sentPin, pin.toLatin1());
    // One notification from connectDuz() and one from newPin().
    EXPECT_EQ(notified, 2);
}

TEST_F(AssistantLinkTest, RefreshRewritesRowsWhoseModeOrHeadersDiffer) {
    const qint64 id = addApp("Cafe", 8802, QStringLiteral("222222"));
    // Stored before connecting, so connectDuz() takes this key over instead of making a random
    // one.
    db->setSetting(AssistantLink::toolKeySetting(id), kLinkKeyA);
    run(link->connectDuz(id));
    const qint64 customers = serverRows()[0].integer("id");
    const qint64 manager = serverRows()[1].integer("id");

    // Unchanged: nothing written.
    const QString sealedBefore = serverRow(customers).text("secret");
    run(link->refreshToolKeys(id));
    EXPECT_EQ(serverRow(customers).text("secret"), sealedBefore);

    // Another mode, headers in another order, a new tool key: all brought back.
    db->update(QStringLiteral("mcp_servers"), customers,
               DbRow{{QStringLiteral("auth_mode"), QStringLiteral("auto")}});
    // The same two headers with the same values, only in the other order. Json keeps insertion
    // order, so refreshToolKeys() has to treat this as a difference and rewrite the row.
    Json swapped = secretOf(manager);
    swapped["headers"] = Json{{"X-Key", "222222"}, {"X-Tool-Key", kLinkKeyA.toStdString()}};
    db->update(QStringLiteral("mcp_servers"), manager,
               DbRow{{QStringLiteral("secret"), box->encode(swapped)}});
    run(link->refreshToolKeys(id));
    EXPECT_EQ(serverRow(customers).text("auth_mode"), "token");
    // Compared as dumped text so that the order is checked as well: X-Tool-Key first, then X-Key.
    EXPECT_EQ(platform::dumpJson(secretOf(manager)["headers"]),
              R"({"X-Tool-Key":")" + kLinkKeyA.toStdString() + R"(","X-Key":"222222"})");

    // Changing the setting alone does not touch the rows; the refresh carries the new key into
    // both secrets.
    db->setSetting(AssistantLink::toolKeySetting(id), kLinkKeyB);
    run(link->refreshToolKeys(id));
    EXPECT_EQ(secretOf(customers)["headers"], (Json{{"X-Tool-Key", kLinkKeyB.toStdString()}}));
    EXPECT_EQ(secretOf(manager)["headers"]["X-Tool-Key"], kLinkKeyB.toStdString());
    // Other keys keep their place.
    EXPECT_EQ(secretOf(manager)["value"], "222222");
}

TEST_F(AssistantLinkTest, RefreshAndDisconnectStillWorkOnRowsOfAGoneApp) {
    const qint64 id = addApp("Old Shop", 8803, QStringLiteral("333333"));
    run(link->connectDuz(id));
    const qint64 manager = serverRows()[1].integer("id");
    // Deletes only the row in apps, directly in the database, so the two server rows stay behind
    // with nothing to belong to.
    db->deleteById(QStringLiteral("apps"), id);

    run(link->refreshToolKeys(id));
    // With the app's row gone there is no PIN to read, so the header stays but 333333 is emptied
    // out of it.
    EXPECT_EQ(secretOf(manager)["headers"]["X-Key"], "");

    lines.clear();
    run(link->disconnectDuz(id));
    EXPECT_TRUE(serverRows().isEmpty());
    // The apps table can no longer supply the name, yet the log line must still give it.
    EXPECT_EQ(lines, QStringList{QStringLiteral("Disconnected app Old Shop from Duz")});
}

TEST_F(AssistantLinkTest, DisconnectAndListingTouchOnlyTheAppsOwnRows) {
    const qint64 id = addApp("Cafe");
    const qint64 other = addApp("Bakery");
    run(link->connectDuz(id));
    run(link->connectDuz(other));
    // An unsealed secret with the app id as text: for id 7 it reads
    // {"app":"7","role":"customers"}, where connectDuz() writes the number 7. Both forms must
    // count as belonging to the app.
    const qint64 plain =
        addOtherServer(QStringLiteral("Legacy"), QStringLiteral(R"({"app":")") + QString::number(id) +
                                                     QStringLiteral(R"(","role":"customers"})"));
    const qint64 foreign = addOtherServer(QStringLiteral("Files"), QVariant());
    McpSecretBox otherKey(QByteArray(32, '\x11'));
    // The sealed content does name this app, but it was sealed with another key than the fixture's
    // box uses. A row that cannot be opened must be skipped, neither listed nor deleted nor
    // allowed to end the call with an error.
    const qint64 unreadable = addOtherServer(QStringLiteral("Locked"), otherKey.encode(Json{{"app", id}}));

    std::vector<qint64> listed;
    for (const McpServer& server : link->duzServers(id))
        listed.push_back(server.id());
    // The plain row names the app as text; the row sealed under another key names nothing readable.
    EXPECT_EQ(listed.size(), 3u);
    // Two connected rows plus the plain one make three, and the plain one was inserted last.
    EXPECT_EQ(listed.back(), plain);

    lines.clear();
    run(link->disconnectDuz(id));
    std::set<qint64> left;
    for (const DbRow& row : serverRows())
        left.insert(row.integer("id"));
    // Seven rows existed: two for each app and the three added by hand. Disconnecting removes
    // Cafe's two and the plain one, which leaves Bakery's two, Files and Locked.
    EXPECT_EQ(left.size(), 4u);
    EXPECT_TRUE(left.contains(foreign));
    EXPECT_TRUE(left.contains(unreadable));
    EXPECT_EQ(link->duzServers(other).size(), 2);
    EXPECT_FALSE(link->hasServers(id));
    EXPECT_EQ(lines, QStringList{QStringLiteral("Disconnected app Cafe from Duz")});
}

TEST_F(AssistantLinkTest, RevokingTokensFollowsTheAudiencesSwitchedOff) {
    const qint64 id = addApp("Cafe");
    const qint64 other = addApp("Bakery");
    SqliteOAuthStore store(*db);
    // One hour ahead of the fixture's clock, so a missing token was revoked and did not merely
    // expire.
    const qint64 later = clock.nowMs() + 3'600'000;
    // Refills the table for both apps before each case, because revoking deletes rows and the next
    // case needs the full set again.
    const auto fill = [&] {
        db->execute(QStringLiteral("DELETE FROM app_oauth"));
        for (const qint64 app : {id, other}) {
            store.put(app, SqliteOAuthStore::client, QStringLiteral("client-1"), R"({"team":true})", later);
            store.put(app, SqliteOAuthStore::code, SqliteOAuthStore::hashOf("c-staff"), R"({"team":true})",
                      later);
            store.put(app, SqliteOAuthStore::access, SqliteOAuthStore::hashOf("a-staff"), R"({"team":true})",
                      later);
            store.put(app, SqliteOAuthStore::access, SqliteOAuthStore::hashOf("a-cust"), R"({"team":false})",
                      later);
            store.put(app, SqliteOAuthStore::refresh, SqliteOAuthStore::hashOf("r-cust"), R"({"team":false})",
                      later);
        }
    };
    // Joins kind and data into one text, such as access {"team":false}, so a staff token and a
    // customer token of the same kind stay distinct in the set.
    const auto left = [&](qint64 app) {
        std::set<QString> kinds;
        for (const DbRow& row :
             db->select(QStringLiteral("SELECT kind, data FROM app_oauth WHERE app_id = ?"), {app}))
            kinds.insert(row.text("kind") + QLatin1Char(' ') + row.text("data"));
        return kinds;
    };
    const std::set<QString> all = {"client {\"team\":true}", "code {\"team\":true}", "access {\"team\":true}",
                                   "access {\"team\":false}", "refresh {\"team\":false}"};
    // The two flags name the audiences that stay switched on. Tokens go by the team value in their
    // data, but the client entry survives every case, even with both audiences off and team set to
    // true in it.
    struct Case {
        bool customers;
        bool team;
        std::set<QString> left;
    };
    const Case cases[] = {
        {true, true, all},
        {true, false, {"client {\"team\":true}", "access {\"team\":false}", "refresh {\"team\":false}"}},
        {false, true, {"client {\"team\":true}", "code {\"team\":true}", "access {\"team\":true}"}},
        {false, false, {"client {\"team\":true}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "customers " << c.customers << " team " << c.team);
        fill();
        link->revokeOnlineTokens(id, c.customers, c.team);
        EXPECT_EQ(left(id), c.left);
        EXPECT_EQ(left(other), all);
    }
}

AppSpec linkSpecWithTables(const std::string& appName) {
    AppSpec spec;
    spec.name = appName;
    TableSpec menu;
    menu.id = "menu";
    menu.title = "Menu";
    menu.access = {.see = true, .add = false};
    harlune::FieldSpec name;
    name.id = "name";
    name.label = "Name";
    menu.fields = {name};
    // Copied from menu, so both tables have the same field and differ in id, title and access.
    // That lets a test change one table and see that the other kept its access.
    TableSpec notes = menu;
    notes.id = "notes";
    notes.title = "Notes";
    notes.access = {};
    spec.tables = {menu, notes};
    return spec.cleaned();
}

TEST_F(AssistantLinkTest, SetOnlineToolsStoresTheAudiencesAndLogs) {
    struct Case {
        bool customers;
        bool team;
        const char* mcp; // nullptr: the key is absent
        const char* line;
    };
    const Case cases[] = {
        {true, true, "customers,team", "Put the tools of Cafe on the internet (for customers and team)"},
        {true, false, "customers", "Put the tools of Cafe on the internet (for customers)"},
        {false, true, "team", "Put the tools of Cafe on the internet (for team)"},
        {false, false, nullptr, "Took the tools of Cafe off the internet"},
    };
    AppSpec spec = linkSpecWithTables("Cafe");
    // The spec starts with a value for mcp between two other settings, so storing the audiences
    // has to replace or remove an existing entry without disturbing its neighbours.
    spec.site = {{"phone", "0123"}, {"mcp", "team"}, {"email", "a@b.c"}};
    const qint64 id = addApp(spec);
    SqliteOAuthStore store(*db);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        lines.clear();
        saved.clear();
        db->execute(QStringLiteral("DELETE FROM app_oauth"));
        // A single staff token is put back for each case. It survives exactly when team stays on,
        // which is why the count at the end is 1 or 0.
        store.put(id, SqliteOAuthStore::access, SqliteOAuthStore::hashOf("t"), R"({"team":true})",
                  clock.nowMs() + 9999);
        run(link->setOnlineTools(id, c.customers, c.team));
        ASSERT_EQ(saved.size(), 1u);
        const std::string* value = saved[0].spec.siteValue("mcp");
        if (c.mcp) {
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(*value, c.mcp);
        } else {
            EXPECT_EQ(value, nullptr);
        }
        // The other settings and the tables stay.
        EXPECT_EQ(*saved[0].spec.siteValue("phone"), "0123");
        EXPECT_EQ(saved[0].spec.tables.size(), 2u);
        EXPECT_EQ(lines, QStringList{QString::fromUtf8(c.line)});
        EXPECT_EQ(db->count(QStringLiteral("app_oauth")), c.team ? 1 : 0);
    }
    EXPECT_THROW(run(link->setOnlineTools(id + 9, true, true)), AppStateError);
}

TEST_F(AssistantLinkTest, SetAccessChangesOnlyThatTable) {
    const qint64 id = addApp(linkSpecWithTables("Cafe"));
    run(link->setAccess(id, QStringLiteral("notes"), Access{.see = true, .add = true}));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].id, id);
    const AppSpec& spec = saved[0].spec;
    EXPECT_EQ(spec.table("notes")->access, (Access{.see = true, .add = true}));
    EXPECT_EQ(spec.table("menu")->access, (Access{.see = true, .add = false}));
    // Unlike setOnlineTools(), a change of table access writes no log line.
    EXPECT_TRUE(lines.isEmpty());
    // Caught by hand because the message is checked too. ADD_FAILURE is reached only if nothing
    // was thrown.
    try {
        run(link->setAccess(id + 9, QStringLiteral("notes"), Access{}));
        ADD_FAILURE() << "a gone app was changed";
    } catch (const AppStateError& error) {
        EXPECT_EQ(error.message(), "No such app.");
    }
}

TEST_F(AssistantLinkTest, RenameMoveAndSwitchFollowTheApp) {
    const qint64 id = addApp("Cafe", 8804);
    run(link->connectDuz(id));

    run(link->renameServers(id, QStringLiteral("Cafe Nova")));
    EXPECT_EQ(serverRows()[0].text("name"), "Cafe Nova");
    EXPECT_EQ(serverRows()[1].text("name"), "Cafe Nova (manager)");

    // Takes the old port and then the new one. Moving the rows to the peer's port also lets the
    // openings below reach the peer.
    link->moveServers(id, 8804, peer.port());
    const QString port = QString::number(peer.port());
    EXPECT_EQ(serverRows()[0].text("target"), "http://127.0.0.1:" + port + "/mcp");
    EXPECT_EQ(serverRows()[1].text("target"), "http://127.0.0.1:" + port + "/mcp/manager");

    const std::size_t seenBefore = peer.seen().size();
    run(link->setEnabled(id, true));
    for (const DbRow& row : serverRows())
        EXPECT_EQ(row.integer("enabled"), 1);
    EXPECT_EQ(pathsSince(seenBefore), (std::set<QByteArray>{"/mcp", "/mcp/manager"}));

    // While listening a rename opens the rows again, so the assistant sees the new tools.
    listening = true;
    const std::size_t seenOn = peer.seen().size();
    // The name is the one the rows already have, so the reopening must not depend on the name
    // having changed.
    run(link->renameServers(id, QStringLiteral("Cafe Nova")));
    EXPECT_EQ(pathsSince(seenOn), (std::set<QByteArray>{"/mcp", "/mcp/manager"}));

    run(link->setEnabled(id, false));
    for (const DbRow& row : serverRows())
        EXPECT_EQ(row.integer("enabled"), 0);
}

} // namespace
