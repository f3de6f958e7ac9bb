/*
 * Checks the feeds that turn outside data into knowledge sources: snapshots of what MCP servers
 * list, past chats written as Markdown, and embeddings of tool texts prepared ahead of ranking. A
 * snapshot asks the listing tools of connected servers, writes one file per tool into the server's
 * folder and registers that folder as a source. The fixture runs the real database, MCP manager
 * and knowledge service on one hand-driven clock, with small Node servers that read their data
 * from a file the tests rewrite. Time must be moved past the manager's read cache before changed
 * data can be seen.
 */
#include "harlune_engine/engine/knowledge_feeds.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/knowledge/embedder.h"
#include "harlune_core/services/knowledge/knowledge_service.h"
#include "harlune_core/services/knowledge/tool_ranker.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/testing/db_fixture.h"
#include "harlune_engine/engine/tests/node_command.h"
#include "harlune_model/llm/tool_results.h"
#include "platform/async/clock.h"
#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/json/json.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::testing {
namespace {

using platform::testing::runTask;

// A missing package is reported as a test failure with a hint, but the path is returned all the
// same, so the test goes on and may fail again when it starts the server.
QString npmPeer(const QString& relative) {
    const QString path = platform::testing::sourcePath(QStringLiteral(MCP_NPM_PEERS)) +
                         QStringLiteral("/node_modules/") + relative;
    if (!QFileInfo::exists(path))
        ADD_FAILURE() << "missing " << path.toStdString() << ": run scripts/deps.sh";
    return path;
}

// A file that cannot be opened reads as empty, so a check on its content fails instead of stopping
// the test.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The stamp as a person reads it: local time, the ISO form's first 16 characters with a space for "T".
QString stampAt(qint64 ms) {
    // For example "2026-03-07T18:05:00" is cut to "2026-03-07T18:05" and becomes "2026-03-07
    // 18:05".
    return QDateTime::fromMSecsSinceEpoch(ms).toString(Qt::ISODate).left(16).replace(u'T', u' ');
}

class KnowledgeFeedsTest : public DataFolderTest {
protected:
    // Builds from the bottom up: the data folder, the database in it, the two services that use
    // the database, and last the feeds that use all of them. They share one clock, so moving it
    // moves time for the cache and the stamps together.
    void SetUp() override {
        DataFolderTest::SetUp();
        db = Db::open();
        db->setClock(clock);
        mcp = std::make_unique<McpManager>(
            *db, [](QString) -> QCoro::Task<void> { co_return; }, secrets, clock);
        McpLimits limits;
        // Shorter than the limits the tests put on connecting and on a snapshot, so a server that
        // does not reply is given up before the whole task is.
        limits.reply = std::chrono::seconds(20);
        mcp->setLimits(limits);
        knowledge = std::make_unique<KnowledgeService>(*db, clock);
        // The embedding model is down unless a test gives it a peer: sources are indexed by words alone.
        embedAt(QStringLiteral("http://127.0.0.1:1"));
        KnowledgeFeedsDeps deps;
        // These functions read the fixture's fields when they are called, so a test can change
        // stopping, scenario or bindings after the feeds have been built.
        deps.stopping = [this] { return stopping; };
        deps.scenarioRunning = [this] { return scenario; };
        deps.mcpToolsFor = [this](QStringList scopes) -> QCoro::Task<ToolBindings> {
            askedScopes = scopes;
            // co_return moves what it is given.
            ToolBindings offered = bindings;
            co_return offered;
        };
        feeds = std::make_unique<KnowledgeFeeds>(*db, *mcp, *knowledge, clock, deps);
        dataFile = tempPath(QStringLiteral("list-data.json"));
    }

    // Knowledge work is stopped first, while the database is still there for it. Then the objects
    // go in order of use: the feeds before the services they refer to, and the database after
    // those.
    void TearDown() override {
        runTask(knowledge->stop(), std::chrono::seconds(20));
        feeds.reset();
        mcp.reset();
        knowledge.reset();
        db.reset();
        DataFolderTest::TearDown();
    }

    // Sets the address of the embedding model. The private address always points at a port where
    // no server is expected, so only the given one can answer.
    void embedAt(const QString& url) {
        EmbedderSettings settings;
        settings.ollamaUrl = url;
        settings.privateUrl = QStringLiteral("http://127.0.0.1:1");
        knowledge->embedder().setSettings(settings);
    }

    // The servers were given this path when they started, so writing here changes what their tools
    // list. The file is truncated first, or a shorter text would leave the end of the old one
    // behind it.
    void writeData(const Json& data) {
        QFile file(dataFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(data.dump()));
    }

    // A connected server (its tools stored in its row).
    qint64 addServer(const QString& name, const QString& command,
                     const QString& scope = QStringLiteral("all")) {
        // The row has to exist before connect, which finds the server by its id. It is read again
        // afterwards, because connecting has changed it.
        const qint64 id = db->insert(QStringLiteral("mcp_servers"),
                                     DbRow{{QStringLiteral("name"), name},
                                           {QStringLiteral("kind"), QStringLiteral("stdio")},
                                           {QStringLiteral("target"), command},
                                           {QStringLiteral("scope"), scope},
                                           {QStringLiteral("enabled"), 1},
                                           {QStringLiteral("auth_mode"), QStringLiteral("none")}});
        runTask(mcp->connect(id), std::chrono::seconds(30));
        const McpServer server(
            db->query(QStringLiteral("mcp_servers"), {QStringLiteral("id = ?"), {id}}).first());
        EXPECT_EQ(mcp->statusOf(server), McpStatus::connected)
            << mcp->messageOf(server).value_or("").toStdString();
        return id;
    }
    // With extra above 0 the server is also told to offer that many additional listing tools.
    qint64 addListServer(const QString& name, int extra = 0) {
        QStringList arguments{dataFile};
        if (extra > 0)
            arguments << QStringLiteral("--extra") << QString::number(extra);
        return addServer(name, nodeCommand(platform::testing::sourcePath(
                                               QStringLiteral(FEEDS_FIXTURES "/list_server.mjs")),
                                           arguments));
    }

    void snapshot() { runTask(feeds->snapshotMcp(), std::chrono::seconds(60)); }
    // Past the MCP manager's five-minute read cache, so the next snapshot asks the servers again.
    void later() { clock.advance(std::chrono::minutes(6)); }

    // Takes a folder or a path below one, since the name is simply appended to the snapshot root.
    QString folder(const QString& name) const { return feeds->snapshotRoot() + QLatin1Char('/') + name; }
    // Folders are listed as well, so an unexpected subfolder would show up. Sorting by name makes
    // the lists comparable, and a missing folder gives an empty list.
    QStringList filesIn(const QString& name) const {
        return QDir(folder(name)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    QList<DbRow> sourcesAt(const QString& path) {
        return db->query(QStringLiteral("knowledge"), {QStringLiteral("path = ?"), {path}});
    }
    void removeServerRow(qint64 id) { db->deleteById(QStringLiteral("mcp_servers"), id); }

    // Made from local time, so the stamps read 18:05 in whichever time zone the tests run.
    platform::ManualClock clock{QDateTime(QDate(2026, 3, 7), QTime(18, 5)).toMSecsSinceEpoch()};
    std::unique_ptr<Db> db;
    std::shared_ptr<McpSecretBox> secrets = std::make_shared<McpSecretBox>(QByteArray(32, 's'));
    std::unique_ptr<McpManager> mcp;
    std::unique_ptr<KnowledgeService> knowledge;
    std::unique_ptr<KnowledgeFeeds> feeds;
    bool stopping = false;
    bool scenario = false;
    ToolBindings bindings;
    QStringList askedScopes;
    QString dataFile;
};

// The order refers to customer 1, which lets a test see whether Ann Lee's name is put beside that
// id.
const Json kShop = Json::parse(R"({
  "customers": [{"id": 1, "name": "Ann Lee"}, {"id": 2, "name": "Bob Roy"}],
  "orders": [{"id": 10, "customerId": 1, "total": "£12.50"}]
})");

TEST(KnowledgeFeedsSlugTest, EveryOtherRunBecomesOneDash) {
    // Letters are lowered, and each run of other characters becomes one dash, also at the ends: "
    // A__b  " gives "-a-b-". An accented letter counts as other, so "é " in "Café Nord" is a
    // single run and gives "caf-nord".
    const struct {
        const char* name;
        const char* slug;
    } cases[] = {
        {"Corner Shop!", "corner-shop-"},
        {"Café Nord", "caf-nord"},
        {"shop", "shop"},
        {"  A__b  ", "-a-b-"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KnowledgeFeeds::slug(QString::fromUtf8(c.name)), QString::fromUtf8(c.slug)) << c.name;
}

TEST_F(KnowledgeFeedsTest, SnapshotsReadOnlyListingToolsAndRegistersTheFolder) {
    writeData(kShop);
    const qint64 id = addListServer(QStringLiteral("Corner Shop!"));
    snapshot();

    // Needs an argument, changes data, fails, or names a path: none of these is written.
    EXPECT_EQ(filesIn(QStringLiteral("corner-shop-")),
              (QStringList{QStringLiteral("list_customers.md"), QStringLiteral("list_orders.md")}));
    // A tool name that holds a path must not lead out of the server's folder, neither to the
    // support folder nor to the snapshot root.
    EXPECT_FALSE(QFileInfo::exists(QDir(Db::supportDir()).filePath(QStringLiteral("escaped.md"))));
    EXPECT_FALSE(QFileInfo::exists(feeds->snapshotRoot() + QStringLiteral("/escaped.md")));

    const QString customers =
        QString::fromUtf8(bytesOf(folder(QStringLiteral("corner-shop-/list_customers.md"))));
    const QString listed = QString::fromStdString(kShop["customers"].dump());
    // The expected file is put together from the same parts: the customers serve as the lookup for
    // "customer" ids, and the list is rendered with a limit of 1,500,000.
    ToolResults::Lookups lookups;
    lookups.insert(QStringLiteral("customer"), ToolResults::idNames(listed));
    EXPECT_EQ(customers, QStringLiteral("# Corner Shop! — list_customers (snapshot ") +
                             stampAt(clock.nowMs()) + QStringLiteral(")\n\n") +
                             ToolResults::listText(listed, 1'500'000, lookups).second + QStringLiteral("\n"));
    // Pins the stamp as a literal, since the expectation above uses stampAt itself and would not
    // notice a mistake in it.
    EXPECT_EQ(stampAt(clock.nowMs()), QStringLiteral("2026-03-07 18:05"));
    // The customers' names stand beside their ids in the orders.
    EXPECT_TRUE(bytesOf(folder(QStringLiteral("corner-shop-/list_orders.md"))).contains("Ann Lee"));

    // The folder is the source, so there is one row for the server and not one for each file.
    const QList<DbRow> sources = sourcesAt(folder(QStringLiteral("corner-shop-")));
    ASSERT_EQ(sources.size(), 1);
    EXPECT_EQ(sources.first().text(QStringLiteral("name")), QStringLiteral("MCP: Corner Shop!"));
    EXPECT_EQ(sources.first().text(QStringLiteral("scope")), QStringLiteral("all"));
    (void)id;
}

TEST_F(KnowledgeFeedsTest, RewritesOnlyTheFilesWhoseDataChanged) {
    writeData(kShop);
    addListServer(QStringLiteral("Shop"));
    snapshot();
    const QString customersFile = folder(QStringLiteral("shop/list_customers.md"));
    const QString ordersFile = folder(QStringLiteral("shop/list_orders.md"));
    const QByteArray customers = bytesOf(customersFile);
    const QByteArray orders = bytesOf(ordersFile);
    // File times come from the real clock, not the manual one. Together with the content they show
    // whether a file was written again, even with the same bytes.
    const QDateTime customersTime = QFileInfo(customersFile).lastModified();
    const QDateTime ordersTime = QFileInfo(ordersFile).lastModified();
    ASSERT_TRUE(customers.contains("(snapshot 2026-03-07 18:05)"));

    // The clock now stands at 18:11, so a needless rewrite would show in the stamp as well as in
    // the file time.
    later();
    snapshot();
    EXPECT_EQ(bytesOf(customersFile), customers) << "unchanged data keeps the first stamp";
    EXPECT_EQ(QFileInfo(customersFile).lastModified(), customersTime);

    // Only a customer without orders is added. The names shown in the orders stay the same, so
    // that file must not change.
    Json changed = kShop;
    changed["customers"].push_back(Json{{"id", 3}, {"name", "Cy Dunn"}});
    writeData(changed);
    later();
    snapshot();
    const QByteArray rewritten = bytesOf(customersFile);
    EXPECT_TRUE(rewritten.contains("Cy Dunn"));
    // Two steps of six minutes after 18:05, the new stamp is 18:17.
    EXPECT_TRUE(rewritten.contains("(snapshot " + stampAt(clock.nowMs()).toUtf8() + ")"));
    EXPECT_EQ(bytesOf(ordersFile), orders);
    EXPECT_EQ(QFileInfo(ordersFile).lastModified(), ordersTime);
    // Later snapshots queue the source they added first.
    EXPECT_EQ(sourcesAt(folder(QStringLiteral("shop"))).size(), 1);
}

TEST_F(KnowledgeFeedsTest, TakesAtMostFifteenListingToolsOfAServer) {
    writeData(kShop);
    // Qualifying in order: customers, orders, failing, then the extras: list_extra_12 is the 15th.
    addListServer(QStringLiteral("Big"), 13);
    snapshot();
    // Fifteen tools are taken: three named ones and twelve extras. The thirteenth extra would be
    // the sixteenth tool. The failing one uses up a place without leaving a file, hence 14 files.
    const QStringList files = filesIn(QStringLiteral("big"));
    EXPECT_TRUE(files.contains(QStringLiteral("list_extra_12.md")));
    EXPECT_FALSE(files.contains(QStringLiteral("list_extra_13.md")));
    EXPECT_EQ(files.size(), 14) << "the failing tool writes nothing";
}

TEST_F(KnowledgeFeedsTest, RealPeersListOnlyTheirArgumentFreeListingTools) {
    // The space in the folder name also checks that an argument reaches the server in one piece.
    const QString shared = tempPath(QStringLiteral("shared files"));
    ASSERT_TRUE(QDir().mkpath(shared));
    // The scope "me" differs from the default "all", so the check on the source below shows that
    // it is taken from the server.
    addServer(QStringLiteral("Files"),
              nodeCommand(npmPeer(QStringLiteral("@modelcontextprotocol/server-filesystem/dist/index.js")),
                          {shared}),
              QStringLiteral("me"));
    addServer(QStringLiteral("Everything"),
              nodeCommand(npmPeer(QStringLiteral("@modelcontextprotocol/server-everything/dist/index.js")),
                          {QStringLiteral("stdio")}));
    snapshot();

    // list_directory needs a path; list_allowed_directories needs nothing.
    EXPECT_EQ(filesIn(QStringLiteral("files")), QStringList{QStringLiteral("list_allowed_directories.md")});
    EXPECT_TRUE(
        bytesOf(folder(QStringLiteral("files/list_allowed_directories.md"))).contains("shared files"));
    const QList<DbRow> sources = sourcesAt(folder(QStringLiteral("files")));
    ASSERT_EQ(sources.size(), 1);
    EXPECT_EQ(sources.first().text(QStringLiteral("scope")), QStringLiteral("me"));
    // A server without a listing tool gets no folder and no source.
    EXPECT_FALSE(QFileInfo::exists(folder(QStringLiteral("everything"))));
    EXPECT_TRUE(sourcesAt(folder(QStringLiteral("everything"))).isEmpty());
}

TEST_F(KnowledgeFeedsTest, OneSnapshotAtATime) {
    writeData(kShop);
    addListServer(QStringLiteral("Shop"));
    // A QCoro task starts at once and runs to its first wait. The snapshot has therefore marked
    // itself as running before anything waits for it.
    QCoro::Task<void> first = feeds->snapshotMcp();
    ASSERT_TRUE(feeds->snapshotRunning());
    snapshot();
    EXPECT_TRUE(feeds->snapshotRunning()) << "the second run returned without waiting for the first";
    // No file is there yet, so the second call neither did the work itself nor waited for the
    // first to do it.
    EXPECT_FALSE(QFileInfo::exists(folder(QStringLiteral("shop/list_customers.md"))));
    // Lets the first snapshot finish before the fixture is torn down, since it still uses the
    // services.
    runTask(std::move(first), std::chrono::seconds(60));
    EXPECT_FALSE(feeds->snapshotRunning());
    EXPECT_TRUE(QFileInfo::exists(folder(QStringLiteral("shop/list_customers.md"))));
}

TEST_F(KnowledgeFeedsTest, AFailureThatEndsASnapshotLetsTheNextOneRun) {
    writeData(kShop);
    addListServer(QStringLiteral("Shop"));
    // The trigger refuses each new knowledge row, so the snapshot fails when it registers its
    // source.
    db->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON knowledge BEGIN SELECT RAISE(ABORT, "
                               "'disk full'); END"));
    EXPECT_THROW(snapshot(), std::exception);
    // The mark has to be cleared on failure too. If it stayed set, each later snapshot would
    // return at once, as a second one does while the first is running.
    EXPECT_FALSE(feeds->snapshotRunning());
    db->execute(QStringLiteral("DROP TRIGGER refuse"));
    snapshot();
    EXPECT_EQ(sourcesAt(folder(QStringLiteral("shop"))).size(), 1);
}

TEST_F(KnowledgeFeedsTest, NoSnapshotWhileAScenarioRunsOrTheEngineStops) {
    writeData(kShop);
    addListServer(QStringLiteral("Shop"));
    // The row that writes must come last: all rows share one server and one folder, and a file
    // once written would make the later checks for its absence fail.
    const struct {
        const char* name;
        bool scenario;
        bool stopping;
        bool written;
    } cases[] = {
        {"scenario test", true, false, false},
        {"shutting down", false, true, false},
        {"neither", false, false, true},
    };
    for (const auto& c : cases) {
        scenario = c.scenario;
        stopping = c.stopping;
        snapshot();
        EXPECT_EQ(QFileInfo::exists(folder(QStringLiteral("shop/list_customers.md"))), c.written) << c.name;
        EXPECT_FALSE(feeds->snapshotRunning()) << c.name;
    }
}

TEST_F(KnowledgeFeedsTest, ServersOfOneSlugKeepTheirOwnFoldersAndForgetOnlyTheirOwn) {
    writeData(kShop);
    // Both names have the slug "shop". The first server gets the plain folder, and the second gets
    // its id added.
    const qint64 first = addListServer(QStringLiteral("Shop"));
    const qint64 second = addListServer(QStringLiteral("shop"));
    snapshot();
    // With id 2 this is "shop_2". A slug turns underscores into dashes, so such a name cannot be
    // the slug of another server.
    const QString secondFolder = QStringLiteral("shop_%1").arg(second);
    ASSERT_EQ(filesIn(QStringLiteral("shop")).size(), 2);
    ASSERT_EQ(filesIn(secondFolder).size(), 2);
    // The heading carries the server's name as it was typed, which tells the two folders' files
    // apart.
    EXPECT_TRUE(bytesOf(folder(secondFolder + QStringLiteral("/list_orders.md"))).startsWith("# shop — "));
    EXPECT_EQ(sourcesAt(folder(QStringLiteral("shop"))).first().text(QStringLiteral("name")),
              QStringLiteral("MCP: Shop"));
    EXPECT_EQ(sourcesAt(folder(secondFolder)).first().text(QStringLiteral("name")),
              QStringLiteral("MCP: shop"));

    // The later server goes: only its own folder and source.
    removeServerRow(second);
    runTask(feeds->forgetMcpData(QStringLiteral("shop"), second));
    EXPECT_FALSE(QFileInfo::exists(folder(secondFolder)));
    EXPECT_TRUE(sourcesAt(folder(secondFolder)).isEmpty());
    EXPECT_EQ(filesIn(QStringLiteral("shop")).size(), 2);
    EXPECT_EQ(sourcesAt(folder(QStringLiteral("shop"))).size(), 1);
    (void)first;
}

TEST_F(KnowledgeFeedsTest, ForgettingThePlainFolderHandsItToTheNextServerOfThatSlug) {
    writeData(kShop);
    const qint64 first = addListServer(QStringLiteral("Shop"));
    const qint64 second = addListServer(QStringLiteral("SHOP"));
    snapshot();
    // Kept before the change, to compare with the file once it lies in the plain folder.
    const QByteArray secondOrders = bytesOf(folder(QStringLiteral("shop_%1/list_orders.md").arg(second)));

    removeServerRow(first);
    runTask(feeds->forgetMcpData(QStringLiteral("Shop"), first));
    // The second server's folder is moved, not copied: the old place is gone, and the file in the
    // new one has the same bytes, old stamp included.
    EXPECT_FALSE(QFileInfo::exists(folder(QStringLiteral("shop_%1").arg(second))));
    EXPECT_EQ(bytesOf(folder(QStringLiteral("shop/list_orders.md"))), secondOrders);
    // The source moves along with the folder. One row remains for the plain path, now with the
    // second server's name, and none for the old path.
    const QList<DbRow> sources = sourcesAt(folder(QStringLiteral("shop")));
    ASSERT_EQ(sources.size(), 1);
    EXPECT_EQ(sources.first().text(QStringLiteral("name")), QStringLiteral("MCP: SHOP"));
    EXPECT_TRUE(sourcesAt(folder(QStringLiteral("shop_%1").arg(second))).isEmpty());

    // The next snapshot has to accept the new place as the second server's own. The data is
    // unchanged, so the file keeps its stamp, and no further source is added.
    later();
    snapshot();
    EXPECT_EQ(bytesOf(folder(QStringLiteral("shop/list_orders.md"))), secondOrders);
    EXPECT_EQ(sourcesAt(folder(QStringLiteral("shop"))).size(), 1);
}

TEST_F(KnowledgeFeedsTest, ForgettingAServerWithoutFolderChangesNothingElse) {
    writeData(kShop);
    addListServer(QStringLiteral("Shop"));
    snapshot();
    // An empty name has an empty slug, and a folder path built from that would be the snapshot
    // root itself. The last check makes sure that the root is still there.
    runTask(feeds->forgetMcpData(QString(), 99));
    runTask(feeds->forgetMcpData(QStringLiteral("Other"), 98));
    EXPECT_EQ(filesIn(QStringLiteral("shop")).size(), 2);
    EXPECT_TRUE(QFileInfo(feeds->snapshotRoot()).isDir());
}

// Adds chats and their messages straight to the database, so the tests control the roles and texts
// that the feed finds.
class ChatMemoryTest : public KnowledgeFeedsTest {
protected:
    qint64 addChat(const QString& title, const QList<QPair<QString, QString>>& messages) {
        const qint64 id = db->insert(QStringLiteral("chats"), DbRow{{QStringLiteral("title"), title},
                                                                    {QStringLiteral("updated_at"), 1}});
        for (const auto& [role, content] : messages)
            addMessage(id, role, content);
        return id;
    }
    void addMessage(qint64 chat, const QString& role, const QString& content) {
        db->insert(QStringLiteral("chat_messages"), DbRow{{QStringLiteral("chat_id"), chat},
                                                          {QStringLiteral("role"), role},
                                                          {QStringLiteral("content"), content},
                                                          {QStringLiteral("at"), 1}});
    }
    // Files are named by chat id, so two chats with the same title do not share one.
    QString chatFile(qint64 id) { return feeds->memoryDir() + QStringLiteral("/chat-%1.md").arg(id); }
};

TEST_F(ChatMemoryTest, WritesEachChatOnceAsMarkdown) {
    // The three chats cover what is left out: the empty answer in the first, the system and tool
    // messages in the second, and the whole file for the third, which has no messages.
    const qint64 short_ = addChat(QStringLiteral("Soup"), {{"user", "Is there soup?"}, {"assistant", ""}});
    const qint64 mixed = addChat(QStringLiteral("Menu ideas"), {{"system", "Be brief."},
                                                                {"user", "Ideas for lunch?"},
                                                                {"tool", "[]"},
                                                                {"assistant", "Try a salad."},
                                                                {"user", "Thanks"}});
    const qint64 empty = addChat(QStringLiteral("Nothing"), {});
    runTask(feeds->saveChatToKnowledge());

    EXPECT_EQ(bytesOf(chatFile(short_)), QByteArray("# Chat: Soup\n\n**You:** Is there soup?\n\n"));
    EXPECT_EQ(bytesOf(chatFile(mixed)),
              QByteArray("# Chat: Menu ideas\n\n**You:** Ideas for lunch?\n\n**Duz:** Try a salad.\n\n"
                         "**You:** Thanks\n\n"));
    EXPECT_FALSE(QFileInfo::exists(chatFile(empty)));
    // All chats share one source, the folder, and its scope is "me".
    const QList<DbRow> sources = sourcesAt(feeds->memoryDir());
    ASSERT_EQ(sources.size(), 1);
    EXPECT_EQ(sources.first().text(QStringLiteral("name")), QStringLiteral("Past conversations"));
    EXPECT_EQ(sources.first().text(QStringLiteral("scope")), QStringLiteral("me"));

    // A chat with a file is not written again by the start feed.
    addMessage(short_, QStringLiteral("user"), QStringLiteral("And bread?"));
    runTask(feeds->saveChatToKnowledge());
    EXPECT_EQ(bytesOf(chatFile(short_)), QByteArray("# Chat: Soup\n\n**You:** Is there soup?\n\n"));
    EXPECT_EQ(sourcesAt(feeds->memoryDir()).size(), 1);
}

// Gives the knowledge service an embedding server that answers, so tests can see which tool texts
// are sent and kept.
class ToolVectorTest : public KnowledgeFeedsTest {
protected:
    void SetUp() override {
        KnowledgeFeedsTest::SetUp();
        // Answers with one vector per input text, [1, 1] for the first and [1, 2] for the second,
        // so the counts match and no two are equal. Parsing is told not to throw; a body that is
        // not a JSON object gets an empty list.
        peer.otherwise([](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
            const Json body = Json::parse(request.body().toStdString(), nullptr, false);
            Json vectors = Json::array();
            for (std::size_t n = 0; body.is_object() && n < body.value("input", Json::array()).size(); ++n)
                vectors.push_back(Json::array({1.0, double(n + 1)}));
            co_return platform::http::Response::json(Json{{"embeddings", vectors}});
        });
        // Has to follow the base class's SetUp, which points the embedder at an address where
        // nobody answers.
        embedAt(peer.url());
    }
    // Numbering goes on from the tools already there: after ten, the next is list_thing_10. No
    // name is repeated between calls.
    void offerTools(int count) {
        const int first = int(bindings.size());
        for (int n = first; n < first + count; ++n) {
            const QString name = QStringLiteral("list_thing_%1").arg(n);
            bindings.push_back(makeBinding(
                1, QStringLiteral("Shop"),
                McpTool::make(name, QStringLiteral("Lists things %1").arg(n), Json::object(), true, false),
                QStringLiteral("shop__") + name));
        }
    }
    // A set, because the order in which the texts were stored does not matter.
    QSet<QString> cachedTexts() {
        QSet<QString> texts;
        for (const DbRow& row : db->select(QStringLiteral("SELECT text FROM tool_vecs")))
            texts.insert(row.text(QStringLiteral("text")));
        return texts;
    }

    platform::testing::HttpPeer peer;
};

TEST_F(ToolVectorTest, WarmsTheToolTextsOnlyWhenRankingWouldRun) {
    // Ten is the largest number of tools that is not ranked, so nothing is embedded. One more,
    // added below, crosses the limit.
    offerTools(10);
    runTask(feeds->warmToolVectors());
    // The tools were asked for with all three scopes, even though there turned out to be nothing
    // to embed.
    EXPECT_EQ(askedScopes,
              (QStringList{QStringLiteral("me"), QStringLiteral("contacts"), QStringLiteral("all")}));
    EXPECT_TRUE(peer.seen().empty()) << "ten tools are never ranked";

    offerTools(1);
    runTask(feeds->warmToolVectors(), std::chrono::seconds(30));
    QSet<QString> expected;
    // All eleven texts must be stored, not only that of the tool added last.
    for (const ToolBindingPtr& binding : bindings)
        expected.insert(ToolRanker::toolText(binding->tool.name(), binding->tool.description()));
    EXPECT_EQ(cachedTexts(), expected);
    // Pins the form of the text: underscores become spaces, and the description follows after a
    // colon.
    EXPECT_TRUE(expected.contains(QStringLiteral("list thing 3: Lists things 3")));
}

} // namespace
} // namespace harlune::testing
