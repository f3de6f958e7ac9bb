/*
 * Runs the connect action end to end: a command is really started, the row goes through the
 * engine's database, and the status comes from the live MCP client. `SetUp` changes the process's
 * PATH and working folder before it opens the engine, and `TearDown` undoes this in reverse. Each
 * test calls `connectTo` and then reads the outcome from several sides: the server list, the raw
 * table row, the toasts and the cards. One test covers a folder name full of shell characters, the
 * other a mail command that stops at once.
 */
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/mcp_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "harlune_ui/ui/pages/tools/connectors_section_model.h"
#include "harlune_ui/ui/shared/folder_pick.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <memory>

namespace harlune::ui {
namespace {

using platform::testing::runTask;
using testing::EngineTestModel;

using testing::kEngineUp;

// Gives its folder on each call and has no way to cancel.
class FixedFolder : public FolderPicker {
public:
    QString folder{};
    QCoro::Task<std::optional<QString>> chooseFolder(QString) override { co_return folder; }
};

// Files named "x" anywhere under `root`: what `touch x` would leave if a shell ran part of a folder name.
QStringList touchedFiles(const QString& root) {
    QStringList found;
    // Hidden files are included and folders are not, so a folder that happens to be called "x"
    // does not count.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (QFileInfo(it.next()).fileName() == QLatin1String("x"))
            found << it.filePath();
    return found;
}

// The connectors over a real engine and its MCP client, with the npx stand-in first on PATH and the working
// folder a fresh one, so that anything a shell ran by mistake would show there.
class ConnectorsEngine : public ::testing::Test {
protected:
    // Created in `SetUp` and not with the fixture, because the engine must open only after PATH
    // and the working folder are in place.
    std::unique_ptr<EngineTestModel> model;
    ConnectorsSectionModel section;
    FixedFolder picker;
    QQuickWindow window;
    QTemporaryDir work;
    // This and `previousPath` are read while the fixture is constructed, before `SetUp` changes
    // either of them.
    QString previousFolder = QDir::currentPath();
    QByteArray previousPath = qgetenv("PATH");

    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        qputenv("PATH", QFileInfo(platform::testing::buildPath(QStringLiteral(NPX_STANDIN_PATH)))
                                .absolutePath()
                                .toUtf8() +
                            ':' + previousPath);
        ASSERT_TRUE(QDir::setCurrent(work.path()));
        model = std::make_unique<EngineTestModel>();
        ASSERT_NO_THROW(runTask(model->open(), kEngineUp));
        // Set before a server is connected. Only the reply limit is changed, to 30 seconds; the
        // other limits keep their defaults.
        model->engine().mcp().setLimits([] {
            McpLimits limits;
            limits.reply = std::chrono::seconds(30);
            return limits;
        }());
        section.setModelObject(model.get());
        section.setFolderPicker(&picker);
    }
    void TearDown() override {
        // `TearDown` also runs when `SetUp` stopped at a failed ASSERT, and then there may be no
        // model yet.
        if (model) {
            // The servers are disconnected while the engine is still open, as both the list and
            // the disconnect need it.
            for (const McpServer& server : runTask(model->mcp().servers(), kEngineUp))
                runTask(model->mcp().disconnect(server.id()), kEngineUp);
            runTask(model->close(), kEngineUp);
        }
        // Leaves the temporary folder before the destructor of `work` removes it.
        QDir::setCurrent(previousFolder);
        qputenv("PATH", previousPath);
    }
    // Uses EXPECT because an ASSERT cannot be used in a function that returns a value.
    McpServer onlyServer() {
        const QList<McpServer> servers = runTask(model->mcp().servers(), kEngineUp);
        EXPECT_EQ(servers.size(), 1);
        return servers.first();
    }
};

TEST_F(ConnectorsEngine, AFolderWithShellCharactersIsListedAndNothingElseRuns) {
    // Without the C++ escapes the name holds a double quote, a $(...) command, a backtick command
    // and a backslash. If the shell ran either command, a file "x" would appear in the working
    // folder, which is `work`.
    const QString folder = work.filePath(QStringLiteral("we\"ird $(touch x) `touch x` back\\slash"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile menu(folder + QStringLiteral("/menu.txt"));
    ASSERT_TRUE(menu.open(QIODevice::WriteOnly));
    menu.write("Soup of the day\n");
    menu.close();
    picker.folder = folder;

    runTask(section.connectTo(QStringLiteral("files"), window.contentItem()), kEngineUp);

    const McpServer server = onlyServer();
    EXPECT_EQ(server.name(), QStringLiteral("Files on this computer"));
    EXPECT_EQ(server.kind(), QStringLiteral("stdio"));
    // The stored command has a backslash before each of those characters: we"ird becomes we\"ird,
    // and back\slash becomes back\\slash.
    EXPECT_EQ(server.target(), QStringLiteral("npx -y @modelcontextprotocol/server-filesystem \"") +
                                   work.path() +
                                   QStringLiteral("/we\\\"ird \\$(touch x) \\`touch x\\` back\\\\slash\""));
    EXPECT_EQ(model->mcp().statusOf(server), McpStatus::connected)
        << model->mcp().errorOf(server).value_or("").toStdString();
    EXPECT_TRUE(model->toasts().contains(QStringLiteral("Files on this computer is connected.")));

    // The call passes the plain folder name, without escapes. A listing that shows menu.txt means
    // the server received exactly this path after the shell had taken the quoting away.
    const McpToolResult listed =
        runTask(model->engine().mcp().call(server.id(), QStringLiteral("list_directory"),
                                           Json{{"path", platform::toStdString(folder)}}),
                kEngineUp);
    EXPECT_FALSE(listed.isError) << listed.text.toStdString();
    EXPECT_TRUE(listed.text.contains(QStringLiteral("[FILE] menu.txt"))) << listed.text.toStdString();

    // Searched after the tool call, so both the start of the command and its use are covered.
    EXPECT_EQ(touchedFiles(work.path()), QStringList());
    // The section learns of the new row through a notification and reads it asynchronously, so the
    // cards are checked only once it has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return section.added().size() == 1; }, 5000));
    // The comparison works both ways: the files card must be marked and no other card may be.
    for (const QVariant& group : section.groups())
        for (const QVariant& card : group.toMap().value(QStringLiteral("cards")).toList())
            EXPECT_EQ(card.toMap().value(QStringLiteral("added")).toBool(),
                      card.toMap().value(QStringLiteral("id")).toString() == QLatin1String("files"));
}

TEST_F(ConnectorsEngine, AMailConnectorWhosePackageIsMissingKeepsItsRowWithTheError) {
    section.setFieldAsker([](QPointer<QQuickItem>, QPointer<AppModel>,
                             AskFieldsRequest) -> QCoro::Task<std::optional<QStringList>> {
        co_return QStringList{"ann@example.com", "app password"};
    });
    // Returns normally although the command fails: the failure ends up in the server's status and
    // not as an exception.
    runTask(section.connectTo(QStringLiteral("icloud"), window.contentItem()), kEngineUp);
    const McpServer server = onlyServer();
    EXPECT_EQ(server.target(), QStringLiteral("npx -y mcp-mail-server #icloud"));
    EXPECT_EQ(model->mcp().statusOf(server), McpStatus::error);
    const QString error = model->mcp().errorOf(server).value_or(QString());
    EXPECT_TRUE(error.startsWith(QStringLiteral("The command stopped (exit 1)."))) << error.toStdString();
    // The credentials are stored sealed, and the MCP client reads them back.
    const QList<Json> rows = runTask(model->db().all(QStringLiteral("mcp_servers")), kEngineUp);
    ASSERT_EQ(rows.size(), 1);
    const QString stored = platform::stringOf(rows.first()["secret"]);
    EXPECT_TRUE(McpSecretBox::isSealed(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("app password")));
    const Json secret = model->mcp().secretOf(server);
    EXPECT_EQ(secret["env"]["EMAIL_USER"], "ann@example.com");
    // The port is kept as text, like the other values meant for the command's environment.
    EXPECT_EQ(secret["env"]["SMTP_PORT"], "587");
    // Only the success toast is ruled out here; other toasts are allowed.
    EXPECT_TRUE(model->toasts().filter(QStringLiteral("is connected")).isEmpty());
}

} // namespace
} // namespace harlune::ui
