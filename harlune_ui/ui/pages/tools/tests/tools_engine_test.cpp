/*
 * Drives the tools page model over a real engine and checks that its rows follow what the engine
 * and the database hold. openPage() gives a page that loads its list by itself; connections start
 * when a test calls open() or connectServer(). The engine's state is polled with waitFor() and the
 * page's rows with shows() or rowOf(), because the page catches up a little later. Peers are local
 * server processes, or a socket that never answers. Each test opens the engine before it adds
 * servers or makes a page.
 */
#include "harlune_ui/ui/pages/tools/tools_page_model.h"

#include "harlune_ui/ui/pages/tools/tests/tools_fixture.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

// The page model over the real engine, its MCP client and SQLite, with the npm servers as peers.
class ToolsPageOnEngine : public testing::ToolsOnEngine {
protected:
    // A second call gives a new page over the same engine, which is how the tests show the page
    // again within one run.
    std::unique_ptr<ToolsPageModel> openPage() {
        auto page = std::make_unique<ToolsPageModel>();
        page->setModelObject(model.get());
        return page;
    }
    // A copy of the row as it is now, so it has to be fetched again after a change. An unknown id
    // gives an empty map, whose values read as empty text, 0 or false.
    QVariantMap rowOf(const ToolsPageModel& page, qint64 id) {
        for (const QVariant& row : page.servers())
            if (row.toMap().value("id").toLongLong() == id)
                return row.toMap();
        return {};
    }
    // Polls the engine's status, not the page. qWaitFor keeps the event loop turning meanwhile,
    // without which the connection could not go on.
    bool waitFor(qint64 id, McpStatus status, int ms = 60'000) {
        return QTest::qWaitFor([&] { return statusOf(id) == status; }, ms);
    }
    // Polls the text on the page's row, for the moment after the engine has changed but the page
    // hasn't followed yet.
    bool shows(ToolsPageModel& page, qint64 id, const QString& pill, int ms = 10'000) {
        return QTest::qWaitFor([&] { return rowOf(page, id).value("pill").toString() == pill; }, ms);
    }
};

// Five servers: three that can connect, one already stored as needing a sign-in and one switched
// off. Opening may touch just the first three.
TEST_F(ToolsPageOnEngine, OpeningConnectsEachEnabledServerOncePerRunButNoneThatNeedsASignIn) {
    openEngine();
    const auto http = testing::startPeer(testing::everythingEntry(), {QStringLiteral("streamableHttp")});
    ASSERT_TRUE(http->listening);
    const qint64 overHttp =
        addServer(QStringLiteral("Everything"), QStringLiteral("http"), http->url("/mcp"));
    const qint64 overStdio =
        addServer(QStringLiteral("Everything here"), QStringLiteral("stdio"),
                  testing::nodeCommand(testing::everythingEntry(), {QStringLiteral("stdio")}));
    const qint64 files = addServer(QStringLiteral("Files"), QStringLiteral("stdio"),
                                   testing::nodeCommand(testing::filesystemEntry(), {folder.path()}));
    // The status is stored along with the row, so the page knows about the sign-in before any
    // attempt has been made.
    const qint64 signIn =
        addServer(QStringLiteral("Calendar"), QStringLiteral("http"), http->url("/mcp"),
                  QStringLiteral("auto"), Json::object(), 1, QStringLiteral("needs_sign_in"));
    // The 0 stores the row switched off, so its status has to stay unknown.
    const qint64 off = addServer(QStringLiteral("Off"), QStringLiteral("http"), http->url("/mcp"),
                                 QStringLiteral("none"), Json::object(), 0);

    auto page = openPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->loaded(); }, 5000));
    EXPECT_EQ(page->servers().size(), 5);
    page->open();
    for (const qint64 id : {overHttp, overStdio, files})
        ASSERT_TRUE(waitFor(id, McpStatus::connected)) << id;
    EXPECT_EQ(statusOf(signIn), McpStatus::needsSignIn);
    EXPECT_EQ(statusOf(off), McpStatus::unknown);

    const qsizetype toolCount = server(files)->tools().size();
    ASSERT_GT(toolCount, 1);
    // The number comes from the tools stored for the server; with 14 of them the pill reads
    // "Connected · 14 tools".
    EXPECT_TRUE(shows(*page, files, QStringLiteral("Connected · %1 tools").arg(toolCount)));
    const QVariantMap connected = rowOf(*page, files);
    EXPECT_EQ(connected.value("connectLabel"), "Refresh");
    EXPECT_EQ(connected.value("tone"), "green");
    const QVariantMap waiting = rowOf(*page, signIn);
    EXPECT_EQ(waiting.value("pill"), "Needs sign-in");
    EXPECT_TRUE(waiting.value("askSignIn").toBool());
    // No plain connect is offered here, because the row asks for the sign-in instead.
    EXPECT_EQ(waiting.value("connectLabel"), "");
    EXPECT_EQ(rowOf(*page, off).value("connectLabel"), "Connect");

    // Shown again in the same run, the page starts no connection: one would record "connecting" at once.
    auto again = openPage();
    // Run to its end before the statuses are read, so an attempt started by it would already show.
    run(again->_autoConnect());
    for (const qint64 id : {overHttp, overStdio, files})
        EXPECT_EQ(statusOf(id), McpStatus::connected) << id;
    EXPECT_EQ(statusOf(overHttp), McpStatus::connected);
}

TEST_F(ToolsPageOnEngine, SwitchingOffDisconnectsAndTheServerWaitsForTheNextOpening) {
    openEngine();
    const qint64 files = addServer(QStringLiteral("Files"), QStringLiteral("stdio"),
                                   testing::nodeCommand(testing::filesystemEntry(), {folder.path()}));
    auto page = openPage();
    page->open();
    ASSERT_TRUE(waitFor(files, McpStatus::connected));
    // Taken while connected: the tools stay stored after the switch-off, and the pill must still
    // give this number.
    const qsizetype tools = server(files)->tools().size();

    run(page->_setEnabled(files, false));
    EXPECT_EQ(server(files)->row().integer("enabled"), 0);
    EXPECT_EQ(statusOf(files), McpStatus::unknown);
    EXPECT_TRUE(shows(*page, files, QStringLiteral("%1 tools · not connected yet").arg(tools)));
    EXPECT_FALSE(rowOf(*page, files).value("enabled").toBool());

    run(page->_setEnabled(files, true));
    EXPECT_EQ(statusOf(files), McpStatus::unknown) << "switching on connects nothing";
    // Opening connects a server once per run, yet this second opening has to connect it again:
    // switching off has cleared that memory for this server.
    auto reopened = openPage();
    reopened->open();
    EXPECT_TRUE(waitFor(files, McpStatus::connected));
}

TEST_F(ToolsPageOnEngine, TheToolListOpensWithEachToolAndItsKind) {
    openEngine();
    const qint64 files = addServer(QStringLiteral("Files"), QStringLiteral("stdio"),
                                   testing::nodeCommand(testing::filesystemEntry(), {folder.path()}));
    // Connected through the engine directly, so the page only has to show the result and open()
    // isn't needed.
    run(model->mcp().connect(files), std::chrono::seconds(60));
    auto page = openPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rowOf(*page, files).isEmpty(); }, 5000));
    const QList<McpTool> stored = server(files)->tools();
    QVariantMap row = rowOf(*page, files);
    EXPECT_EQ(row.value("toolHeader"), QStringLiteral("Show %1 tools").arg(stored.size()));
    // A closed list carries no tools at all; just the header tells how many there are.
    EXPECT_TRUE(row.value("tools").toList().isEmpty());

    // Takes effect at once, so the row is read again without waiting.
    page->toggleTools(files);
    row = rowOf(*page, files);
    EXPECT_EQ(row.value("toolHeader"), QStringLiteral("Hide %1 tools").arg(stored.size()));
    const QVariantList tools = row.value("tools").toList();
    ASSERT_EQ(tools.size(), stored.size());
    qsizetype readOnly = 0;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QVariantMap tool = tools[i].toMap();
        // A tool without a title is shown by its name.
        EXPECT_EQ(tool.value("title"), stored[i].title().value_or(stored[i].name()));
        EXPECT_EQ(tool.value("readOnly").toBool(), stored[i].readOnly());
        readOnly += stored[i].readOnly() ? 1 : 0;
    }
    // Every tool that isn't read-only counts as one that asks first: with 9 read-only tools out of
    // 14 the text is "9 read-only · 5 ask first".
    EXPECT_EQ(row.value("toolCounts"),
              QStringLiteral("%1 read-only · %2 ask first").arg(readOnly).arg(stored.size() - readOnly));
    page->toggleTools(files);
    EXPECT_TRUE(rowOf(*page, files).value("tools").toList().isEmpty());
}

TEST_F(ToolsPageOnEngine, RemovingDisconnectsDeletesAndLogs) {
    openEngine();
    const qint64 files = addServer(QStringLiteral("Files"), QStringLiteral("stdio"),
                                   testing::nodeCommand(testing::filesystemEntry(), {folder.path()}));
    run(model->mcp().connect(files), std::chrono::seconds(60));
    auto page = openPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->servers().size() == 1; }, 5000));
    run(page->_remove(files));
    // The row is gone from the database as soon as the removal has run; the page's list is polled
    // below because it follows on its own.
    EXPECT_FALSE(server(files));
    EXPECT_EQ(statusOf(files), McpStatus::unknown);
    EXPECT_TRUE(logTexts().contains("Removed MCP server Files"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->servers().isEmpty(); }, 5000));
}

// Goes from no credentials to signed in and back. Opening the page tries to connect but stops at
// the need for a sign-in; the browser is left to the user's own step.
TEST_F(ToolsPageOnEngine, SignsInInTheBrowserAndOutAgainstTheAuthorisationServer) {
    openEngine();
    const auto peer =
        testing::startPeer(testing::peerFile(QStringLiteral("auth_server.mjs")), {QStringLiteral("{}")});
    ASSERT_TRUE(peer->listening);
    const qint64 id = addServer(QStringLiteral("Calendar"), QStringLiteral("http"), peer->url("/mcp"),
                                QStringLiteral("auto"));
    auto page = openPage();
    page->open();
    ASSERT_TRUE(waitFor(id, McpStatus::needsSignIn));
    EXPECT_TRUE(opened.isEmpty()) << "opening the page never opens the browser";
    EXPECT_TRUE(shows(*page, id, QStringLiteral("Needs sign-in")));
    EXPECT_FALSE(rowOf(*page, id).value("signOut").toBool());

    // With true the sign-in may go through the browser, so the list of opened pages grows from
    // none to exactly one.
    page->connectServer(id, true);
    ASSERT_TRUE(waitFor(id, McpStatus::connected))
        << model->mcp().errorOf(*server(id)).value_or("").toStdString();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(secretOf(id).contains("accessToken"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(*page, id).value("signOut").toBool(); }, 5000));

    // Drops the access token and puts the server back to needing a sign-in, in the engine's status
    // as well as in the stored row. The sign-out action goes away with the token.
    page->signOut(id);
    ASSERT_TRUE(waitFor(id, McpStatus::needsSignIn));
    EXPECT_FALSE(secretOf(id).contains("accessToken"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rowOf(*page, id).value("signOut").toBool(); }, 5000));
    EXPECT_EQ(server(id)->row().text("status"), "needs_sign_in");
}

TEST_F(ToolsPageOnEngine, HostileRowsShowAsShortPlainTextWithoutHanging) {
    openEngine();
    // 10 × 1024 × 1024, so a little over ten million characters, used for both a server name and a
    // tool description.
    const QString huge(10 * 1024 * 1024, QLatin1Char('x'));
    // Mixes markup with U+202E, which turns the reading direction round, and U+2066, which opens
    // an isolated run. The markup has to stay visible as text, while both control characters have
    // to go.
    const QString bidi = QStringLiteral("<b>Evil</b>\u202Egnp.exe\u2066");
    Json tools = Json::array({{{"name", platform::toStdString(bidi)},
                               {"description", platform::toStdString(QStringLiteral("<img src=x>") + huge)},
                               {"inputSchema", Json::object()}}});
    // Written straight to the table, since the secret isn't JSON and the name is far longer than
    // the page will show.
    const qint64 listed = insertRaw(DbRow{{"name", bidi + huge},
                                          {"kind", "http"},
                                          {"target", "https://x.example/mcp"},
                                          {"scope", "me"},
                                          {"enabled", 0},
                                          {"secret", "{junk"},
                                          {"tools", QString::fromStdString(tools.dump())}});
    // Kept from before plain http was refused for other computers: it still lists.
    const qint64 notAList = insertRaw(DbRow{{"name", "Odd"},
                                            {"kind", "http"},
                                            {"target", "http://old.example/mcp"},
                                            {"scope", "me"},
                                            {"enabled", 0},
                                            {"tools", "{\"a\": 1}"}});
    QElapsedTimer timer;
    timer.start();
    auto page = openPage();
    // Waits for longer than the limit measured below, so a load of 12 seconds fails on its time
    // and the checks after it still run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->servers().size() == 2; }, 20'000));
    page->toggleTools(listed);
    EXPECT_LT(timer.elapsed(), 10'000);

    const QVariantMap row = rowOf(*page, listed);
    const QString name = row.value("name").toString();
    // The name is cut to at most 301 characters, and a tool's description further down to at most
    // 601.
    EXPECT_LE(name.size(), 301);
    EXPECT_TRUE(name.startsWith("<b>Evil</b>")) << "shown as written, as plain text";
    EXPECT_FALSE(name.contains(QChar(0x202E)) || name.contains(QChar(0x2066)));
    // A secret that can't be read counts as no sign-in and no app, not as an error.
    EXPECT_FALSE(row.value("signOut").toBool());
    EXPECT_EQ(row.value("appId").toLongLong(), 0);
    const QVariantList shownTools = row.value("tools").toList();
    ASSERT_EQ(shownTools.size(), 1);
    EXPECT_LE(shownTools.first().toMap().value("description").toString().size(), 601);
    EXPECT_FALSE(shownTools.first().toMap().value("title").toString().contains(QChar(0x202E)));

    const QVariantMap odd = rowOf(*page, notAList);
    // The tools column holds an object where a list belongs, so it counts as no tools and the row
    // still shows.
    EXPECT_EQ(odd.value("toolCount").toInt(), 0);
    EXPECT_EQ(odd.value("pill"), "Not connected");
    EXPECT_TRUE(odd.value("info").toString().startsWith("http://old.example/mcp · signs in when asked"))
        << odd.value("info").toString().toStdString();
}

// Sign-out needs both the automatic mode and an access token: the third case has a token but uses
// a key, so it gets none. An app's id is passed on just for the roles customers and manager, and
// team is true for the manager alone. The role "owner" therefore gives the app id 0.
TEST_F(ToolsPageOnEngine, SignOutAndTheOnlineRowFollowTheStoredCredentials) {
    openEngine();
    const struct {
        const char* name;
        const char* auth;
        Json secret;
        bool signOut;
        qint64 appId;
        bool team;
    } cases[] = {
        {"automatic with a token", "auto", {{"accessToken", "tok"}}, true, 0, false},
        {"automatic without one", "auto", Json::object(), false, 0, false},
        {"a key, not a sign-in",
         "token",
         {{"accessToken", "tok"}, {"header", "X"}, {"value", "y"}},
         false,
         0,
         false},
        {"an app's customers", "none", {{"app", 12}, {"role", "customers"}}, false, 12, false},
        {"an app's manager",
         "token",
         {{"app", 12}, {"role", "manager"}, {"header", "X-Key"}},
         false,
         12,
         true},
        {"another role", "none", {{"app", 12}, {"role", "owner"}}, false, 0, false},
    };
    // Filled in the order of the cases, so ids[i] belongs to cases[i]. The rows are then found by
    // id, so the order on the page doesn't matter.
    QList<qint64> ids;
    for (const auto& c : cases)
        ids.append(addServer(QString::fromUtf8(c.name), QStringLiteral("http"),
                             QStringLiteral("https://x.example/mcp"), QString::fromUtf8(c.auth), c.secret,
                             0));
    auto page = openPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->servers().size() == ids.size(); }, 5000));
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QVariantMap row = rowOf(*page, ids[i]);
        EXPECT_EQ(row.value("signOut").toBool(), cases[i].signOut) << cases[i].name;
        EXPECT_EQ(row.value("appId").toLongLong(), cases[i].appId) << cases[i].name;
        EXPECT_EQ(row.value("team").toBool(), cases[i].team) << cases[i].name;
    }
}

TEST_F(ToolsPageOnEngine, WhileConnectingNoConnectIsOfferedButTheOtherActionsStay) {
    openEngine();
    // Takes the connection and never answers.
    QTcpServer silent;
    // No port is given, so the system picks a free one; the address below asks for it with
    // serverPort().
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const qint64 id = addServer(QStringLiteral("Slow"), QStringLiteral("http"),
                                QStringLiteral("http://127.0.0.1:%1/mcp").arg(silent.serverPort()));
    auto page = openPage();
    // Returns without waiting for the connection, which is what lets the test look at the row
    // while the attempt is still under way.
    page->connectServer(id, false);
    ASSERT_TRUE(shows(*page, id, QStringLiteral("Connecting…")));
    const QVariantMap row = rowOf(*page, id);
    EXPECT_EQ(row.value("connectLabel"), "");
    EXPECT_FALSE(row.value("askSignIn").toBool());
    EXPECT_EQ(row.value("lamp"), "ring");
    EXPECT_TRUE(row.value("enabled").toBool()) << "the switch stays";
    // Switching off has to reset the status at once, although the attempt hasn't ended.
    run(page->_setEnabled(id, false));
    EXPECT_EQ(statusOf(id), McpStatus::unknown);

    // The attempt given up by switching off records nothing when the server finally fails it, and the engine
    // may close while it is still under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, 10'000));
    // Ends when no connection is left and the call returns null. Aborting drops each connection at
    // once, so the client sees a failure and not an answer.
    while (QTcpSocket* socket = silent.nextPendingConnection())
        socket->abort();
    silent.close();
    // Meant to run out: for a full second the late failure must not show up as an error. This is
    // the one place where false is the wanted result of waitFor().
    EXPECT_FALSE(waitFor(id, McpStatus::error, 1'000));
    EXPECT_EQ(statusOf(id), McpStatus::unknown);
}

} // namespace
} // namespace harlune::ui
