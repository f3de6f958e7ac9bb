/*
 * Runs the dialog that adds or edits an MCP server against a test engine and checks what ends up
 * in the database. A test opens the engine, builds a dialog with dialog(), fills its fields and
 * runs _save() to its end. It then reads back the row, the opened secret, the connection status
 * and the log. Saving also connects, so tests that reach that point allow it up to a minute, some
 * of them with a real server process as the peer.
 */
#include "harlune_ui/ui/pages/tools/mcp_dialog_model.h"

#include "harlune_ui/ui/pages/tools/tests/tools_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using testing::EngineTestModel;
using testing::EngineTestModelOptions;

// An engine seen from a cloud view: no local commands there.
class HostedEngineModel : public EngineTestModel {
public:
    using EngineTestModel::EngineTestModel;
    bool isHosted() const override { return true; }
};

class McpDialogOnEngine : public testing::ToolsOnEngine {
protected:
    // Read when makeModel() runs, so a test has to set it before it opens the engine.
    bool hosted = false;

    // Picks the kind of model for the fixture; the two differ just in what isHosted() answers.
    std::unique_ptr<EngineTestModel> makeModel(EngineTestModelOptions options) override {
        if (hosted)
            return std::make_unique<HostedEngineModel>(std::move(options));
        return std::make_unique<EngineTestModel>(std::move(options));
    }
    // Without an id this is the form for a new server, with one the form for that row. The row is
    // read afresh on each call, so a second dialog sees what the first one saved.
    std::unique_ptr<McpDialogModel> dialog(std::optional<qint64> id = std::nullopt) {
        std::optional<McpServer> existing;
        if (id)
            existing = server(*id);
        return std::make_unique<McpDialogModel>(model.get(), existing);
    }
    qint64 serverCount() { return run(model->db().count(QStringLiteral("mcp_servers"))); }
};

TEST_F(McpDialogOnEngine, AddsAUrlServerSealedAndConnectsItAtOnce) {
    openEngine();
    const auto peer = testing::startPeer(testing::everythingEntry(), {QStringLiteral("streamableHttp")});
    ASSERT_TRUE(peer->listening);
    auto adding = dialog();
    EXPECT_EQ(adding->title(), "Add MCP server");
    EXPECT_EQ(adding->saveLabel(), "Add and connect");
    // The blanks around the name and the address are there to be trimmed; both are compared
    // exactly below.
    adding->name()->setText(QStringLiteral("  Everything  "));
    adding->target()->setText(QStringLiteral(" ") + peer->url(QStringLiteral("/mcp")) + QStringLiteral(" "));
    adding->setAuth(QStringLiteral("none"));
    adding->setScope(QStringLiteral("contacts"));
    QSignalSpy finished(adding.get(), &McpDialogModel::finished);
    run(adding->_save(), std::chrono::seconds(60));

    ASSERT_EQ(finished.count(), 1);
    // Read after the save has ended, so the row already includes the tools found while connecting.
    const QList<McpServer> servers = run(model->mcp().servers());
    ASSERT_EQ(servers.size(), 1);
    const McpServer& saved = servers.first();
    EXPECT_EQ(saved.name(), "Everything");
    EXPECT_EQ(saved.target(), peer->url(QStringLiteral("/mcp")));
    EXPECT_EQ(saved.row().text("auth_mode"), "none");
    EXPECT_EQ(saved.row().text("scope"), "contacts");
    EXPECT_EQ(saved.row().integer("enabled"), 1);
    // Even a server without credentials gets a sealed secret: the column holds sealed text, which
    // opens to an empty object.
    EXPECT_TRUE(McpSecretBox::isSealed(saved.row().text("secret")));
    EXPECT_EQ(secretOf(saved.id()), Json::object());
    EXPECT_EQ(model->mcp().statusOf(saved), McpStatus::connected)
        << model->mcp().errorOf(saved).value_or("").toStdString();
    EXPECT_FALSE(saved.tools().isEmpty());
    EXPECT_TRUE(logTexts().contains("Added MCP server Everything"));
}

TEST_F(McpDialogOnEngine, AddsALocalCommandWithItsEnvironment) {
    openEngine();
    auto adding = dialog();
    adding->name()->setText(QStringLiteral("Files"));
    adding->setKind(QStringLiteral("stdio"));
    // The sign-in choice of the URL form does not follow a command.
    adding->setAuth(QStringLiteral("token"));
    adding->target()->setText(testing::nodeCommand(testing::filesystemEntry(), {folder.path()}));
    // Three cases in one text: a line without "=" is skipped, blanks around name and value are
    // trimmed, and a later line wins over an earlier one. SHOP is first 1 and then 2, so just
    // SHOP=2 is stored.
    adding->env()->setText(QStringLiteral("SHOP=1\nno value line\n SHOP = 2 "));
    run(adding->_save(), std::chrono::seconds(60));

    const McpServer saved = run(model->mcp().servers()).first();
    EXPECT_EQ(saved.kind(), "stdio");
    EXPECT_EQ(saved.row().text("auth_mode"), "none");
    EXPECT_EQ(secretOf(saved.id()), (Json{{"env", {{"SHOP", "2"}}}}));
    EXPECT_EQ(model->mcp().statusOf(saved), McpStatus::connected)
        << model->mcp().errorOf(saved).value_or("").toStdString();
    QStringList names;
    for (const McpTool& tool : saved.tools())
        names.append(tool.name());
    EXPECT_TRUE(names.contains("list_directory")) << names.join(',').toStdString();
}

TEST_F(McpDialogOnEngine, BadInputStaysInTheDialogAndSavesNothing) {
    openEngine();
    const struct {
        const char* name;
        const char* target;
        const char* kind;
        const char* error;
    } cases[] = {
        {"", "https://a.example/mcp", "http", "Add a name and a URL or command."},
        {"Tools", "   ", "stdio", "Add a name and a URL or command."},
        {"Tools", "http://tools.example.com/mcp", "http", "The URL must start with https://"},
        {"Tools", "tools.example.com/mcp", "http", "The URL must start with https://"},
    };
    // A new dialog for each case, so no error or text is left over from the case before.
    for (const auto& c : cases) {
        auto adding = dialog();
        adding->name()->setText(QString::fromUtf8(c.name));
        adding->setKind(QString::fromUtf8(c.kind));
        adding->target()->setText(QString::fromUtf8(c.target));
        QSignalSpy finished(adding.get(), &McpDialogModel::finished);
        run(adding->_save());
        EXPECT_EQ(adding->error(), QString::fromUtf8(c.error)) << c.target;
        EXPECT_EQ(finished.count(), 0) << c.target;
        EXPECT_FALSE(adding->saving()) << c.target;
    }
    // Counted once at the end: none of the cases may have left a row.
    EXPECT_EQ(serverCount(), 0);
}

TEST_F(McpDialogOnEngine, EditingAnAppsRowKeepsTheKeysTheDialogDoesNotShow) {
    openEngine();
    // The dialog shows just "header" and "value" of this secret. The app, the role and the
    // "headers" map have no field, so saving has to carry them over.
    const Json appSecret{{"app", 3},
                         {"role", "manager"},
                         {"header", "X-Key"},
                         {"value", "old-key"},
                         {"headers", {{"X-Key", "old-key"}, {"X-Pin", "0000"}}}};
    const qint64 id = addServer(QStringLiteral("Bella (manager)"), QStringLiteral("http"),
                                QStringLiteral("http://127.0.0.1:1/mcp"), QStringLiteral("token"), appSecret);
    auto editing = dialog(id);
    EXPECT_EQ(editing->title(), "Edit MCP server");
    EXPECT_EQ(editing->saveLabel(), "Save and connect");
    EXPECT_EQ(editing->auth(), "token");
    EXPECT_EQ(editing->header()->text(), "X-Key");
    EXPECT_EQ(editing->value()->text(), "old-key");
    // The hint about "Bearer " belongs to the Authorization header; for X-Key there is none.
    EXPECT_EQ(editing->valueHelp(), "");
    editing->value()->setText(QStringLiteral("new-key"));
    run(editing->_save(), std::chrono::seconds(60));

    // Only the top-level value changes. The "headers" map is kept exactly as it was, including its
    // own X-Key entry.
    EXPECT_EQ(secretOf(id), (Json{{"app", 3},
                                  {"role", "manager"},
                                  {"headers", {{"X-Key", "old-key"}, {"X-Pin", "0000"}}},
                                  {"header", "X-Key"},
                                  {"value", "new-key"}}));
    EXPECT_TRUE(logTexts().contains("Updated MCP server Bella (manager)"));
    // Still one row, so the save updated it and did not insert a second.
    EXPECT_EQ(serverCount(), 1);
}

// Two edits of the same row: a new name keeps the stored tokens, a new address drops them.
TEST_F(McpDialogOnEngine, AnAutomaticSignInSurvivesOnlyAnUnchangedAddress) {
    openEngine();
    const Json signedIn{{"accessToken", "tok"}, {"refreshToken", "ref"}, {"clientId", "client"}};
    const QString address = QStringLiteral("http://127.0.0.1:1/mcp");
    // The last argument stores the row switched off, which lets the test see that saving switches
    // it on.
    const qint64 id = addServer(QStringLiteral("Calendar"), QStringLiteral("http"), address,
                                QStringLiteral("auto"), signedIn, 0);
    auto renaming = dialog(id);
    renaming->name()->setText(QStringLiteral("My calendar"));
    run(renaming->_save(), std::chrono::seconds(60));
    EXPECT_EQ(secretOf(id), signedIn);
    EXPECT_EQ(server(id)->row().integer("enabled"), 1) << "saving switches it on again";

    auto moving = dialog(id);
    // Both addresses name this computer, but the text differs, and that is enough to count as
    // another server.
    moving->target()->setText(QStringLiteral("http://localhost:1/mcp"));
    run(moving->_save(), std::chrono::seconds(60));
    EXPECT_EQ(secretOf(id), Json::object());
}

TEST_F(McpDialogOnEngine, AnUnreadableSecretOpensWithTheDefaults) {
    openEngine();
    // Written straight to the table, so the unknown sign-in mode and the broken secret get there
    // without the dialog's checks. The dialog has to open all the same, with "auto" for the mode
    // and empty fields for what it can't read.
    const qint64 id = insertRaw(DbRow{{"name", "Broken"},
                                      {"kind", "http"},
                                      {"target", "https://x.example/mcp"},
                                      {"scope", "nobody"},
                                      {"enabled", 1},
                                      {"auth_mode", "weird"},
                                      {"secret", "{not json"}});
    auto editing = dialog(id);
    EXPECT_EQ(editing->auth(), "auto");
    EXPECT_EQ(editing->header()->text(), "Authorization");
    EXPECT_EQ(editing->valueHelp(), "Usually “Bearer ” followed by the token");
    EXPECT_EQ(editing->value()->text(), "");
    EXPECT_EQ(editing->env()->text(), "");
}

TEST_F(McpDialogOnEngine, ARemoteViewOffersNoLocalCommand) {
    hosted = true;
    openEngine();
    auto adding = dialog();
    ASSERT_EQ(adding->kindItems().size(), 1);
    EXPECT_EQ(adding->kindItems().first().toMap().value("value"), "http");

    // The row is put in by the fixture, as the dialog offers no command here. Hiding the choice
    // isn't enough: an edit of an existing command row must be refused as well, and its old
    // command kept.
    const qint64 id = addServer(QStringLiteral("Shell"), QStringLiteral("stdio"), QStringLiteral("echo hi"));
    auto editing = dialog(id);
    editing->target()->setText(QStringLiteral("touch /tmp/owned"));
    QSignalSpy finished(editing.get(), &McpDialogModel::finished);
    run(editing->_save());
    EXPECT_FALSE(editing->error().isEmpty());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(server(id)->target(), "echo hi");
}

} // namespace
} // namespace harlune::ui
