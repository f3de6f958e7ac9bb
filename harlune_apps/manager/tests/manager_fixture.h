/*
 * Sets up an AppsManager with its database, clock, timers and MCP manager for each test, and
 * replaces the functions it calls outward with ones that play scripts and record. Tests queue
 * model replies, insert apps rows directly, run the manager's coroutines, and then read the rows
 * or the recorded prompts and log lines. The manager is built by a separate method, so a test can
 * replace it while the database and the records stay.
 */
#pragma once

#include "harlune_apps/manager/apps_manager.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_model/apps/app_spec.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/json/json.h"
#include "platform/testing/free_port.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace harlune::testing {

// An apps manager over a fresh database in a temporary folder, on a manual clock, with a scripted model,
// a vision model that can be switched off, the activity log and forgotten MCP data kept for checks, and
// a port range of its own so tests running side by side never share a port.
class ManagerFixture : public ::testing::Test {
protected:
    // Used both to reserve the ports and to set the manager's range, so the two cannot drift
    // apart.
    static constexpr int kPorts = 6;

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        db = Db::openFile(folder.filePath(QStringLiteral("harlune.db")));
        db->setClock(clock);
        timers = std::make_unique<platform::ClockTimers>(clock);
        secrets = std::make_shared<McpSecretBox>(QByteArray(32, 'k'));
        mcp = std::make_unique<McpManager>(
            *db, [](QString) -> QCoro::Task<void> { co_return; }, secrets, clock);
        makeManager();
    }

    // Takes things down in the reverse order of SetUp, because the manager holds on to the MCP
    // manager, the timers and the database it was given.
    void TearDown() override {
        manager.reset();
        mcp.reset();
        timers.reset();
        db.reset();
    }

    // May be called again within a test to put a new manager over the same rows. The functions
    // capture this, so they keep recording into the same members.
    void makeManager() {
        AppsManagerFunctions functions;
        functions.ask = [this](QList<ChatMessage> messages, bool json,
                               std::optional<QString> model) -> QCoro::Task<QString> {
            prompts.push_back(messages);
            models.push_back(model);
            (void)json;
            // Runs after the prompt is recorded but before the queue is checked, so the callback
            // can still supply the reply for this very ask.
            if (onAsk)
                onAsk();
            if (replies.empty())
                throw std::runtime_error("no scripted reply left");
            QString reply = replies.front();
            replies.pop_front();
            co_return reply;
        };
        functions.log = [this](QString line) -> QCoro::Task<void> {
            logLines.push_back(line);
            if (onLog)
                onLog(line);
            co_return;
        };
        functions.forgetMcpData = [this](QString name, qint64 id) -> QCoro::Task<void> {
            forgotten.emplace_back(name, id);
            co_return;
        };
        // Reads the member at each call, so resetting vision during a test switches the vision
        // model off without a new manager.
        functions.visionModel = [this]() -> QCoro::Task<std::optional<QString>> { co_return vision; };
        // The old manager is destroyed before the new one is built, so two never work on the same
        // database at once.
        manager.reset();
        manager = std::make_unique<AppsManager>(*db, *mcp, std::move(functions), clock, *timers);
        // The range ends on the last reserved port: with a first port of 9000 and six ports it
        // runs from 9000 to 9005.
        manager->ports = AppPortRange{firstPort, static_cast<quint16>(firstPort + kPorts - 1)};
    }

    static QString specText(const QString& name) {
        Json spec = AppSpec().toJson();
        spec["name"] = name.toStdString();
        return QString::fromStdString(spec.dump());
    }

    // Without a spec the row gets a default layout carrying the same name. A caller that passes
    // its own spec has to keep the name inside it in line with the name argument.
    qint64 addApp(const QString& name, int port, const QString& status = QStringLiteral("stopped"),
                  std::optional<QString> spec = std::nullopt) {
        return db->insert(QStringLiteral("apps"),
                          DbRow{{QStringLiteral("name"), name},
                                {QStringLiteral("request"), QStringLiteral("test")},
                                {QStringLiteral("spec"), spec.value_or(specText(name))},
                                {QStringLiteral("port"), port},
                                {QStringLiteral("pin"), QStringLiteral("012345")},
                                {QStringLiteral("status"), status},
                                {QStringLiteral("created_at"), clock.nowMs()},
                                {QStringLiteral("updated_at"), clock.nowMs()}});
    }

    // An empty text means the row is gone, which lets a test check for a deleted app without a
    // separate query.
    QString statusOf(qint64 id) {
        const QList<DbRow> rows = db->query(QStringLiteral("apps"), DbQuery{QStringLiteral("id = ?"), {id}});
        return rows.isEmpty() ? QString() : rows.first().text(QStringLiteral("status"));
    }
    // Gives 0 for an app that does not exist, the same as for a row stored with port 0.
    qint64 portOf(qint64 id) {
        const QList<DbRow> rows = db->query(QStringLiteral("apps"), DbQuery{QStringLiteral("id = ?"), {id}});
        return rows.isEmpty() ? 0 : rows.first().integer(QStringLiteral("port"));
    }
    QString appsFolder() const { return folder.filePath(QStringLiteral("apps")); }

    QTemporaryDir folder;
    platform::ManualClock clock;
    std::unique_ptr<Db> db;
    std::unique_ptr<platform::ClockTimers> timers;
    std::shared_ptr<McpSecretBox> secrets;
    std::unique_ptr<McpManager> mcp;
    std::unique_ptr<AppsManager> manager;
    // Chosen once when the fixture object is made, before SetUp runs, so a manager built again in
    // the same test keeps the same ports.
    quint16 firstPort = platform::testing::freePortRange(kPorts);

    std::deque<QString> replies;
    std::vector<QList<ChatMessage>> prompts;
    // The model asked for with each prompt, at the same index as in prompts; no value means the
    // caller named none.
    std::vector<std::optional<QString>> models;
    std::function<void()> onAsk;
    // Called with each activity line as it is written, so a test can act at that moment.
    std::function<void(const QString&)> onLog;
    std::optional<QString> vision = QStringLiteral("llava");
    std::vector<QString> logLines;
    std::vector<std::pair<QString, qint64>> forgotten;
};

} // namespace harlune::testing
