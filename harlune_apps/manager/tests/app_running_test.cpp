/*
 * Runs apps through start, pause, stop and delete on real local ports and checks that the live
 * server, the stored status and the activity log agree after each step. The fixture supplies the
 * manager, the database, the recorded log lines and a first port, from which the tests count
 * upwards. Other tests occupy ports or make binding fail to follow an app to a new port, and fill
 * the database and the files folder to see what deletion takes away. The last one captures the Qt
 * messages as well and searches them for secrets.
 */
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/manager/app_ports.h"
#include "harlune_apps/manager/assistant_link.h"
#include "harlune_apps/manager/tests/manager_fixture.h"
#include "harlune_model/llm/build_error.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace harlune::testing {
namespace {

using platform::testing::runTask;

// Tells only that something accepts a connection on the loopback address within two seconds. It
// sends no request, so a paused app that still listens counts as answering.
bool appAnswers(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    return socket.waitForConnected(2000);
}

// Compares whole lines, so a longer line that merely contains the text does not count.
bool managerLogHas(const std::vector<QString>& lines, const QString& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Every message of every logging category, debug ones too, while it lives.
class AllMessages {
public:
    // The pointer is set before the handler is installed, so the first message already finds its
    // collector. Filter rules, handler and pointer are all global to the process, so only one such
    // object may live at a time.
    AllMessages() {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        current() = this;
        _previous = qInstallMessageHandler(&AllMessages::handle);
    }
    ~AllMessages() {
        // The former handler goes back first, so Qt no longer calls handle() when the pointer is
        // cleared and the lines are destroyed.
        qInstallMessageHandler(_previous);
        current() = nullptr;
        QLoggingCategory::setFilterRules(QString());
    }
    // A copy would run the destructor a second time, restoring the handler and clearing the
    // pointer while the first object still collects.
    AllMessages(const AllMessages&) = delete;
    AllMessages& operator=(const AllMessages&) = delete;

    QStringList lines;

private:
    // Qt takes a plain function pointer here, so this has to be static and finds the object
    // through current(). Messages are collected and not passed on to the former handler.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text) {
        if (current())
            current()->lines.append(text);
    }
    // Returns a reference to the one static pointer, so the same function serves for reading and
    // for assigning.
    static AllMessages*& current() {
        static AllMessages* messages = nullptr;
        return messages;
    }
    QtMessageHandler _previous = nullptr;
};

class AppRunningTest : public ManagerFixture {};

TEST_F(AppRunningTest, StartListensStoresRunningAndLogs) {
    const qint64 id = addApp(QStringLiteral("Cafe Rosa"), firstPort);
    runTask(manager->start(id));
    EXPECT_EQ(manager->runState(id), AppRun::running);
    EXPECT_EQ(statusOf(id), QStringLiteral("running"));
    EXPECT_TRUE(appAnswers(firstPort));
    EXPECT_TRUE(managerLogHas(logLines, QStringLiteral("Started app Cafe Rosa")));
    AppServer* server = manager->serverOf(id);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->pin, QStringLiteral("012345"));
    EXPECT_EQ(server->toolKey.size(), 43);
    EXPECT_EQ(server->tableSecret.size(), 43);
    EXPECT_EQ(server->filesDir, manager->filesDir(id));
}

TEST_F(AppRunningTest, QuietAndRestoringStartsLeaveLogAndStatus) {
    const qint64 id = addApp(QStringLiteral("Quiet"), firstPort, QStringLiteral("paused"));
    // With both flags set the app really runs, but the stored status keeps the value it had before
    // and no line is logged. Live state and stored status may therefore differ after such a start.
    runTask(manager->start(id, true, true));
    EXPECT_EQ(manager->runState(id), AppRun::running);
    EXPECT_EQ(statusOf(id), QStringLiteral("paused"));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(AppRunningTest, StartOfUnknownAppDoesNothing) {
    // No app was added under this id; the start must end without an exception, a server or a log
    // line.
    runTask(manager->start(404));
    EXPECT_EQ(manager->runState(404), AppRun::stopped);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(AppRunningTest, PauseThenStartResumesTheSameServer) {
    const qint64 id = addApp(QStringLiteral("Barber"), firstPort);
    runTask(manager->start(id));
    // Kept to compare after the second start: the same address shows that pausing leaves the
    // server object alive and that starting again resumes it instead of building another.
    AppServer* first = manager->serverOf(id);
    runTask(manager->pause(id));
    EXPECT_EQ(manager->runState(id), AppRun::paused);
    EXPECT_EQ(statusOf(id), QStringLiteral("paused"));
    EXPECT_TRUE(appAnswers(firstPort)) << "a paused app keeps listening";
    EXPECT_TRUE(managerLogHas(logLines, QStringLiteral("Paused app Barber")));

    // Without this the "Started app Barber" line of the first start would satisfy the last check.
    logLines.clear();
    runTask(manager->start(id));
    EXPECT_EQ(manager->serverOf(id), first);
    EXPECT_EQ(manager->runState(id), AppRun::running);
    EXPECT_EQ(statusOf(id), QStringLiteral("running"));
    EXPECT_TRUE(managerLogHas(logLines, QStringLiteral("Started app Barber")));
}

TEST_F(AppRunningTest, PauseWithoutServerChangesNothing) {
    // The row says running though no server exists. Pausing acts on a live server only, so even
    // this stale status stays, unlike stopping, which the next test shows writing the status
    // without a server.
    const qint64 id = addApp(QStringLiteral("Idle"), firstPort, QStringLiteral("running"));
    runTask(manager->pause(id));
    EXPECT_EQ(statusOf(id), QStringLiteral("running"));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(AppRunningTest, StopClosesThePortAndStoresStoppedEvenWhenNeverStarted) {
    const qint64 started = addApp(QStringLiteral("Started"), firstPort);
    // Stored as running but not started here, so the later "stopped" can only come from stop()
    // itself.
    const qint64 never = addApp(QStringLiteral("Never"), firstPort + 1, QStringLiteral("running"));
    runTask(manager->start(started));
    runTask(manager->stop(started));
    runTask(manager->stop(never));
    EXPECT_EQ(manager->runState(started), AppRun::stopped);
    EXPECT_EQ(manager->serverOf(started), nullptr);
    EXPECT_TRUE(portFree(firstPort));
    EXPECT_EQ(statusOf(started), QStringLiteral("stopped"));
    EXPECT_EQ(statusOf(never), QStringLiteral("stopped"));
    EXPECT_TRUE(managerLogHas(logLines, QStringLiteral("Stopped app Started")));
    EXPECT_TRUE(managerLogHas(logLines, QStringLiteral("Stopped app Never")));
}

// A port another program holds, on every address or on the loopback address alone, moves the app to the
// lowest port no other app holds; the row and the assistant's rows follow.
TEST_F(AppRunningTest, HeldPortMovesTheAppAndItsAssistantRows) {
    const struct {
        const char* name;
        QHostAddress::SpecialAddress held;
    } cases[] = {{"every address", QHostAddress::AnyIPv4}, {"loopback only", QHostAddress::LocalHost}};
    // Both passes use the same ports. That works because each pass deletes its two apps at the end
    // and the blocking socket closes when it goes out of scope.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTcpServer other;
        ASSERT_TRUE(other.listen(QHostAddress(c.held), firstPort));
        EXPECT_FALSE(portFree(firstPort));
        // The next port belongs to another (stopped) app, so the move skips it.
        const qint64 neighbour = addApp(QStringLiteral("Neighbour"), firstPort + 1);
        const qint64 id = addApp(QStringLiteral("Mover"), firstPort);
        // Connected before the start, so the assistant's two rows are first written with the old
        // port and the move has to rewrite them.
        runTask(manager->link().connectDuz(id));
        ASSERT_EQ(manager->mcpServersOf(id).size(), 2);

        runTask(manager->start(id));
        // The first port is held by the socket and the second is claimed by the neighbour's row,
        // which leaves the third. The neighbour must keep its port although it is not running.
        EXPECT_EQ(portOf(id), firstPort + 2);
        EXPECT_EQ(portOf(neighbour), firstPort + 1);
        EXPECT_TRUE(appAnswers(firstPort + 2));
        // The assistant reaches the app at its new address.
        for (const McpServer& row : manager->mcpServersOf(id)) {
            EXPECT_TRUE(row.target().contains(QStringLiteral(":%1/").arg(firstPort + 2)))
                << row.target().toStdString();
            EXPECT_EQ(mcp->statusOf(row), McpStatus::connected)
                << mcp->messageOf(row).value_or(QString()).toStdString();
        }

        runTask(manager->deleteApp(id));
        runTask(manager->deleteApp(neighbour));
    }
}

// A bind that fails after the probe said free moves the app once more; a second failure reaches the caller
// and leaves no server behind.
TEST_F(AppRunningTest, BindFailureMovesOnceThenGivesUp) {
    const qint64 id = addApp(QStringLiteral("Nowhere"), firstPort);
    // An address of no interface here: every bind on it fails.
    manager->bindAddress = QHostAddress(QStringLiteral("192.0.2.1"));
    EXPECT_ANY_THROW(runTask(manager->start(id)));
    // The port after the one move stays stored even though the start failed: from firstPort to
    // firstPort + 1 and no further. Status and log show no trace of a start.
    EXPECT_EQ(portOf(id), firstPort + 1);
    EXPECT_EQ(manager->serverOf(id), nullptr);
    EXPECT_EQ(manager->runState(id), AppRun::stopped);
    EXPECT_EQ(statusOf(id), QStringLiteral("stopped"));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(AppRunningTest, FreePortSkipsPortsOfStoppedAppsAndFailsWhenNoneIsLeft) {
    addApp(QStringLiteral("A"), firstPort);
    addApp(QStringLiteral("B"), firstPort + 1);
    // Neither app was started, so nothing listens on these two ports; they are skipped because
    // rows claim them. The socket opened next tests the other reason, a port in use that no app
    // claims.
    EXPECT_EQ(manager->freePort(), firstPort + 2);

    QTcpServer held;
    ASSERT_TRUE(held.listen(QHostAddress(QHostAddress::LocalHost), firstPort + 2));
    EXPECT_EQ(manager->freePort(), firstPort + 3);

    // Two rows and the open socket now take every port of the range. The cast is needed because
    // adding an int to a 16-bit port gives an int, which braces refuse to narrow.
    manager->ports = AppPortRange{firstPort, static_cast<quint16>(firstPort + 2)};
    try {
        manager->freePort();
        // Reached only if no exception came; without it the test would pass silently when a port
        // is returned.
        ADD_FAILURE() << "a port was given";
    } catch (const BuildError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("No free port for the app."));
    }
}

TEST_F(AppRunningTest, TableKeyIsReplacedWhenShortAndKeptOtherwise) {
    const qint64 id = addApp(QStringLiteral("Keys"), firstPort);
    const QString setting = QStringLiteral("app.%1.tablekey").arg(id);
    // Five characters are too few, so a new key is made and stored, and the next call returns that
    // same key. The 32-character key further down is long enough and comes back untouched.
    db->setSetting(setting, QStringLiteral("short"));
    const QString made = manager->tableKey(id);
    EXPECT_EQ(made.size(), 43);
    EXPECT_EQ(db->getSetting(setting), made);
    EXPECT_EQ(manager->tableKey(id), made);
    const QString longKey(32, QLatin1Char('x'));
    db->setSetting(setting, longKey);
    EXPECT_EQ(manager->tableKey(id), longKey);
}

TEST_F(AppRunningTest, DeleteRemovesEverythingButTheKeys) {
    const qint64 id = addApp(QStringLiteral("Gone"), firstPort);
    // The control app: it gets assistant rows and a table row of its own, so a delete that forgets
    // to filter by app shows up in the counts.
    const qint64 other = addApp(QStringLiteral("Stays"), firstPort + 1);
    runTask(manager->link().connectDuz(id));
    runTask(manager->link().connectDuz(other));
    // Fetched before the delete, because afterwards the names and ids to look for among the
    // forgotten servers could no longer be read.
    const QList<McpServer> rows = manager->mcpServersOf(id);
    ASSERT_EQ(rows.size(), 2);
    runTask(manager->start(id));
    // Both keys are read in advance, so the checks at the end compare their values and not just
    // their presence.
    const QString toolKey = db->getSetting(QStringLiteral("app.%1.toolkey").arg(id)).value_or(QString());
    const QString tableKey = manager->tableKey(id);

    db->execute(QStringLiteral("INSERT INTO app_rows (app_id, tbl, data, created_at, updated_at) "
                               "VALUES (?, 'menu', '{}', 1, 1), (?, 'menu', '{}', 1, 1)"),
                {id, other});
    db->execute(
        QStringLiteral("INSERT INTO skills (name, description, enabled, instructions, app_id, app_kind) "
                       "VALUES ('x', 'x', 1, 'x', ?, 'reception')"),
        {id});
    // The expiry lies far ahead, so the row cannot be missing later merely because it ran out.
    db->execute(QStringLiteral("INSERT INTO app_oauth (app_id, kind, hash, data, expires) "
                               "VALUES (?, 'client', 'h', '{}', 9999999999999)"),
                {id});
    db->setSetting(QStringLiteral("app.%1.draft").arg(id), QStringLiteral("{}"));
    db->setSetting(QStringLiteral("app.%1.versions").arg(id), QStringLiteral("[]"));
    const QString files = manager->filesDir(id);
    ASSERT_TRUE(QDir().mkpath(files));
    // A file inside makes sure the delete copes with a folder that is not empty.
    QFile photo(files + QStringLiteral("/a.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write("x");
    photo.close();

    runTask(manager->deleteApp(id));

    EXPECT_FALSE(manager->app(id));
    EXPECT_EQ(manager->runState(id), AppRun::stopped);
    EXPECT_TRUE(portFree(firstPort));
    EXPECT_TRUE(manager->mcpServersOf(id).isEmpty());
    EXPECT_EQ(manager->mcpServersOf(other).size(), 2);
    // Exactly two, so the other app's connections were not dropped along with these; the loop then
    // checks that both belong to the deleted app.
    EXPECT_EQ(forgotten.size(), 2u);
    for (const McpServer& row : rows)
        EXPECT_NE(std::find(forgotten.begin(), forgotten.end(), std::make_pair(row.name(), row.id())),
                  forgotten.end());
    EXPECT_EQ(db->count(QStringLiteral("app_rows"), DbFilter{QStringLiteral("app_id = ?"), {id}}), 0);
    EXPECT_EQ(db->count(QStringLiteral("app_rows"), DbFilter{QStringLiteral("app_id = ?"), {other}}), 1);
    EXPECT_EQ(db->count(QStringLiteral("skills"), DbFilter{QStringLiteral("app_id = ?"), {id}}), 0);
    EXPECT_EQ(db->count(QStringLiteral("app_oauth"), DbFilter{QStringLiteral("app_id = ?"), {id}}), 0);
    EXPECT_FALSE(db->getSetting(QStringLiteral("app.%1.draft").arg(id)));
    EXPECT_FALSE(db->getSetting(QStringLiteral("app.%1.versions").arg(id)));
    // The two key settings outlast the app on purpose of this rule: everything else stored under
    // the id goes, while these must keep their values.
    EXPECT_EQ(db->getSetting(QStringLiteral("app.%1.toolkey").arg(id)), toolKey);
    EXPECT_EQ(db->getSetting(QStringLiteral("app.%1.tablekey").arg(id)), tableKey);
    EXPECT_FALSE(QFileInfo::exists(files));
    EXPECT_TRUE(managerLogHas(logLines, QStringLiteral("Deleted app Gone")));
}

TEST_F(AppRunningTest, DeleteRemovesALinkedFilesFolderWithoutFollowingIt) {
    const qint64 id = addApp(QStringLiteral("Linked"), firstPort);
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    QFile precious(outside.filePath(QStringLiteral("precious.jpg")));
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.write("keep");
    precious.close();
    const QString files = manager->filesDir(id);
    // Only the parent folder is made, since the link itself must take the name of the files
    // folder.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(files).absolutePath()));
    ASSERT_TRUE(QFile::link(outside.path(), files));

    runTask(manager->deleteApp(id));

    // Asks for the link itself, because exists() follows links and would also report a link with a
    // missing target as absent. The next check expects the parent folder to be gone too, while the
    // file behind the link is still there.
    EXPECT_FALSE(QFileInfo(files).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(files).absolutePath()));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath(QStringLiteral("precious.jpg"))));
}

// The PIN, the keys and the preview token are made from the system's random source and never written to
// the activity log or to any logging category, whatever the step that makes or uses them.
TEST_F(AppRunningTest, SecretsNeverReachALog) {
    // Created before the app, so messages from every later step are captured, the making of the
    // first secrets included.
    AllMessages messages;
    const qint64 id = addApp(QStringLiteral("Cafe Rosa"), firstPort);
    runTask(manager->start(id));
    const QString pin = runTask(manager->link().newPin(id));
    runTask(manager->link().refreshToolKeys(id));
    // Gathered while the app still exists, since its row is gone after the delete. The steps that
    // follow use the app with these secrets in place, and the search runs only after all of them.
    const QStringList madeSecrets = {pin, QString::fromStdString(manager->app(id)->pin()),
                                     manager->link().toolKey(id), manager->tableKey(id),
                                     manager->startDraft(id).token};
    runTask(manager->pause(id));
    runTask(manager->start(id));
    runTask(manager->stop(id));
    runTask(manager->deleteApp(id));

    QStringList written = messages.lines;
    for (const QString& line : logLines)
        written.append(line);
    // With nothing captured the loops below would pass without checking anything.
    ASSERT_FALSE(written.isEmpty());
    for (const QString& secret : madeSecrets) {
        // An empty text is contained in every line and a very short one could match by chance, so
        // each secret must have at least 6 characters, the length of a PIN such as 012345.
        ASSERT_GE(secret.size(), 6) << secret.toStdString();
        for (const QString& line : written)
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    }
}

} // namespace
} // namespace harlune::testing
