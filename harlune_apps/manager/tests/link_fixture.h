/*
 * Gives each test a database in a temporary folder with an MCP manager on top, and hands out link
 * hooks whose callbacks write into the fixture's own members. A test inserts an apps row, passes
 * the hooks to the code it exercises, drives the coroutines with run(), then checks the recorded
 * vectors or queries the rows again. Apps are read from the database on each lookup, so a spec
 * saved through the hooks shows up in the next one.
 */
#pragma once

#include "harlune_apps/manager/assistant_link.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_model/apps/built_app.h"
#include "platform/async/clock.h"
#include "platform/json/json.h"
#include "platform/testing/run_task.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace harlune::testing {

// A real engine database and MCP manager (with a sealing key) for one test, the apps rows written
// directly, and the manager side of the link recorded: log lines, saved specs, PINs handed on, skills
// granted and notifications.
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db = Db::openFile(dir.filePath(QStringLiteral("harlune.db")));
        db->setClock(clock);
        box = std::make_shared<McpSecretBox>(QByteArray(32, '\x5a'));
        mcp = std::make_unique<McpManager>(
            *db, [](QString) -> QCoro::Task<void> { co_return; }, box, clock);
    }
    // The MCP manager was built on *db, so it has to go while the database still exists.
    void TearDown() override {
        mcp.reset();
        db.reset();
    }

    // The callbacks capture this, so the hooks must not outlive the fixture. The listening flag is
    // read when the hook is called, so a test can flip it after handing the hooks over.
    AssistantLinkHooks hooks() {
        AssistantLinkHooks made;
        made.app = [this](qint64 id) { return app(id); };
        made.listening = [this](qint64) { return listening; };
        made.pinChanged = [this](qint64 id, QString pin) { pins.push_back({id, pin}); };
        made.grantSkills = [this](qint64 id) { granted.push_back(id); };
        made.saveSpec = [this](qint64 id, AppSpec spec) -> QCoro::Task<void> {
            saved.push_back({id, spec});
            // The name column is written together with the spec, so the row and the name inside
            // its layout stay equal after a save.
            db->update(QStringLiteral("apps"), id,
                       DbRow{{QStringLiteral("spec"), platform::dumpJsonQ(spec.toJson())},
                             {QStringLiteral("name"), QString::fromStdString(spec.name)}});
            co_return;
        };
        made.log = [this](QString line) -> QCoro::Task<void> {
            lines.append(line);
            co_return;
        };
        made.changed = [this] { ++notified; };
        return made;
    }

    // The default port is the same for each app, so a test that needs two apps on different ports
    // must pass them itself.
    qint64 addApp(const AppSpec& spec, qint64 port = 8790, const QString& pin = QStringLiteral("123456")) {
        return db->insert(QStringLiteral("apps"),
                          DbRow{{QStringLiteral("name"), QString::fromStdString(spec.name)},
                                {QStringLiteral("request"), QString()},
                                {QStringLiteral("spec"), platform::dumpJsonQ(spec.toJson())},
                                {QStringLiteral("port"), port},
                                {QStringLiteral("pin"), pin},
                                {QStringLiteral("status"), QStringLiteral("stopped")},
                                {QStringLiteral("created_at"), clock.nowMs()},
                                {QStringLiteral("updated_at"), clock.nowMs()}});
    }
    qint64 addApp(const std::string& name, qint64 port = 8790,
                  const QString& pin = QStringLiteral("123456")) {
        AppSpec spec;
        spec.name = name;
        return addApp(spec, port, pin);
    }

    // Gives no value for an id without a row, which is also what the link sees through the app
    // hook.
    std::optional<BuiltApp> app(qint64 id) {
        const QList<DbRow> rows = db->query(QStringLiteral("apps"), DbQuery{QStringLiteral("id = ?"), {id}});
        if (rows.isEmpty())
            return std::nullopt;
        return BuiltApp::fromValue(rows.front().toJson());
    }

    QList<DbRow> serverRows() {
        return db->query(QStringLiteral("mcp_servers"), DbQuery{{}, {}, QStringLiteral("id ASC")});
    }
    // The row must exist, because front() is called without a check for an empty result.
    DbRow serverRow(qint64 id) {
        return db->query(QStringLiteral("mcp_servers"), DbQuery{QStringLiteral("id = ?"), {id}}).front();
    }
    // Uses the same box the MCP manager was given, so both work with one key.
    Json secretOf(qint64 id) { return mcpSecretOf(McpServer(serverRow(id)), *box); }

    template <typename T>
    T run(QCoro::Task<T> task) {
        return platform::testing::runTask(std::move(task), std::chrono::seconds(20));
    }

    struct SavedSpec {
        qint64 id = 0;
        AppSpec spec{};
    };
    struct HandedPin {
        qint64 id = 0;
        QString pin{};
    };

    QTemporaryDir dir;
    platform::ManualClock clock;
    std::unique_ptr<Db> db;
    std::shared_ptr<McpSecretBox> box;
    std::unique_ptr<McpManager> mcp;

    bool listening = false;
    QStringList lines;
    std::vector<SavedSpec> saved;
    std::vector<HandedPin> pins;
    std::vector<qint64> granted;
    int notified = 0;
};

} // namespace harlune::testing
