/*
 * Gives the tools page tests a real engine over a temporary data folder, plus helpers that build
 * command lines for Node peers. A test calls openEngine first, since the model is null until then
 * and the row helpers read through it. Servers go in as table rows through addServer or insertRaw
 * and are read back as McpServer values through the model's MCP interface. TearDown undoes the
 * set-up, including the process-wide Db::supportDir hook that openEngine replaces.
 */
#pragma once

#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_limits.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/mcp_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "harlune_ui/testing/silent_voice_engine.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/node_http_server.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace harlune::ui::testing {

// The npm MCP peers (server-everything, server-filesystem, the sign-in server), installed by scripts/deps.sh.
inline QString peersDir() {
    return platform::testing::sourcePath(QStringLiteral(MCP_PEERS_DIR));
}

inline QString peerFile(const QString& relative) {
    return peersDir() + QLatin1Char('/') + relative;
}

inline QString everythingEntry() {
    return peerFile(QStringLiteral("node_modules/@modelcontextprotocol/server-everything/dist/index.js"));
}

inline QString filesystemEntry() {
    return peerFile(QStringLiteral("node_modules/@modelcontextprotocol/server-filesystem/dist/index.js"));
}

// Wraps the text in single quotes for a POSIX shell. A quote inside closes the string, adds an
// escaped quote and opens it again, so it's becomes 'it'\''s'. An empty text still yields '' and
// so remains a word of its own.
inline QString shellQuoted(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1String("'"), QLatin1String("'\\''")) +
           QLatin1Char('\'');
}

// A stdio server's command line: node on the entry file with its arguments.
inline QString nodeCommand(const QString& entry, const QStringList& arguments = {}) {
    // findExecutable returns an empty string when node is not on the PATH; the command then starts
    // with '' and cannot run.
    QStringList words{shellQuoted(QStandardPaths::findExecutable(QStringLiteral("node"))),
                      shellQuoted(entry)};
    for (const QString& argument : arguments)
        words.append(shellQuoted(argument));
    return words.join(QLatin1Char(' '));
}

// A node peer serving HTTP on a free loopback port, run in the peers' folder.
inline std::unique_ptr<platform::testing::NodeHttpServer> startPeer(const QString& entry,
                                                                    const QStringList& arguments = {}) {
    return std::make_unique<platform::testing::NodeHttpServer>(entry, arguments, peersDir());
}

// The tools pages over a real engine on a fresh data folder; the person's browser follows every sign-in link
// it is given.
class ToolsOnEngine : public ::testing::Test {
protected:
    // The engine is not opened here, so a test can prepare the folder or its peers first.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    // Runs even when SetUp failed or openEngine was never called, hence the null check. The model
    // is closed while its engine still exists, then destroyed, and the support folder hook is put
    // back last.
    void TearDown() override {
        if (model)
            platform::testing::runTask(model->close(), kEngineUp);
        model.reset();
        if (previousSupportDir)
            Db::supportDir = previousSupportDir;
    }

    // A derived fixture can override this to supply its own model; openEngine passes it the
    // finished options.
    virtual std::unique_ptr<EngineTestModel> makeModel(EngineTestModelOptions options) {
        return std::make_unique<EngineTestModel>(std::move(options));
    }

    void openEngine() {
        const QString data = folder.filePath(QStringLiteral("data"));
        previousSupportDir = Db::supportDir;
        // The hook is replaced before the model is built and opened, so whatever asks for the
        // support folder from then on gets the temporary one.
        Db::supportDir = [data] { return data; };
        EngineTestModelOptions options = silentVoiceEngineOptions(folder);
        // The link is recorded before the request goes out, so opened holds it even if the request
        // fails. The closure uses this fixture's members, which outlive the model that TearDown
        // destroys.
        options.bench->engine.openExternal = [this](QString link) -> QCoro::Task<void> {
            opened.append(link);
            platform::http::ClientRequest request;
            request.url = QUrl(link);
            co_await browser->send(request);
        };
        model = makeModel(std::move(options));
        ASSERT_NO_THROW(platform::testing::runTask(model->open(), kEngineUp));
        McpManager& manager = model->engine().mcp();
        McpLimits limits;
        limits.postHead = std::chrono::seconds(15);
        limits.postBody = std::chrono::seconds(15);
        limits.streamHead = std::chrono::seconds(15);
        limits.reply = std::chrono::seconds(15);
        manager.setLimits(limits);
        manager.oauth().setCallbackPorts({});
    }

    template <typename T>
    T run(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        return platform::testing::runTask(std::move(task), timeout);
    }

    // The secret is stored as JSON text, not as a nested object. The status key is left out of the
    // row unless one is given. Returns the id of the new row.
    qint64 addServer(const QString& name, const QString& kind, const QString& target,
                     const QString& auth = QStringLiteral("none"), const Json& secret = Json::object(),
                     int enabled = 1, const std::optional<QString>& status = std::nullopt) {
        Json row{{"name", platform::toStdString(name)},
                 {"kind", platform::toStdString(kind)},
                 {"target", platform::toStdString(target)},
                 {"scope", "me"},
                 {"enabled", enabled},
                 {"auth_mode", platform::toStdString(auth)},
                 {"secret", platform::dumpJson(secret)}};
        if (status)
            row["status"] = platform::toStdString(*status);
        return run(model->db().insert(QStringLiteral("mcp_servers"), row));
    }

    // A row as it may lie in the table, past the data service's checks.
    qint64 insertRaw(const DbRow& row) {
        return model->engine().db().insert(QStringLiteral("mcp_servers"), row);
    }

    std::optional<McpServer> server(qint64 id) {
        for (const McpServer& each : run(model->mcp().servers()))
            if (each.id() == id)
                return each;
        return std::nullopt;
    }

    // A missing row also gives unknown, so that value alone does not prove the server exists.
    McpStatus statusOf(qint64 id) {
        const std::optional<McpServer> row = server(id);
        return row ? model->mcp().statusOf(*row) : McpStatus::unknown;
    }

    // The id must belong to a stored row, because the optional is dereferenced directly.
    Json secretOf(qint64 id) { return model->mcp().secretOf(*server(id)); }

    QStringList logTexts() {
        QStringList texts;
        for (const Json& row : run(model->db().all(QStringLiteral("audit"))))
            texts.append(platform::stringOf(row.value("what", Json())));
        return texts;
    }

    // Declared first and therefore destroyed last, after the members that may still use files in
    // it.
    QTemporaryDir folder;
    std::function<QString()> previousSupportDir{};
    std::unique_ptr<EngineTestModel> model;
    std::shared_ptr<platform::http::HttpClient> browser = std::make_shared<platform::http::HttpClient>();
    // Links in the order they were handed to openExternal.
    QStringList opened;
};

} // namespace harlune::ui::testing
