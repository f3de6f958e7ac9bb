#pragma once

#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/manager/assistant_link.h"
#include "harlune_apps/manager/stock_photos.h"
#include "harlune_apps/scenarios/bench_engine.h"
#include "harlune_apps/scenarios/scenario_runner.h"
#include "harlune_apps/scenarios/tool_listeners.h"
#include "harlune_apps/testing/quiet_bench_options.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/knowledge/embedder.h"
#include "harlune_core/services/knowledge/knowledge_service.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/mcp/mcp_server.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_core/testing/db_fixture.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/engine_host.h"
#include "harlune_engine/testing/model_peer.h"
#include "harlune_engine/testing/quiet_engine_options.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_model/apps/templates/template_creation.h"
#include "platform/async/clock.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QTime>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace harlune::testing {

// The bench over a fresh data folder, as a test run has it: real SQLite, the engine with its local API on a
// free port and a scripted OpenAI-compatible model (`model`) as its AI source, the apps manager over the
// same database with its servers on loopback ports of this test's own, a stock-picture service on loopback,
// and the bench's tool listeners hearing every app server's tool calls. The clock is a manual one, set to
// noon (UK) on Tuesday 1 December 2026. Subclasses change the set-up in adjust() and add rows before the
// engine starts in fill().
class BenchTest : public DataFolderTest {
protected:
    static constexpr int kAppPorts = 8;

    void SetUp() override {
        DataFolderTest::SetUp();
        clock.setNowMs(QDateTime(QDate(2026, 12, 1), QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch());
        photos.otherwise(platform::testing::HttpPeer::raw(QByteArray(2500, 'j'), 200, "image/jpeg"));
        {
            const std::unique_ptr<Db> db = Db::open();
            useModelAt(*db, model.url());
            db->setSetting(StockPhotos::hostKey(), photos.url());
            fill(*db);
        }
        benchOptions = quietBenchOptions(kAppPorts);
        benchOptions.dataDir = Db::supportDir();
        benchOptions.clock = &clock;
        adjust(benchOptions);
        reopen();
    }

    // Closes the bench when it is open and opens a new one over the same folder and options, as a second
    // run of the bench tool would.
    void reopen() {
        if (bench && bench->isOpen()) {
            apps().testHook = {};
            platform::testing::runTask(bench->close(), std::chrono::seconds(30));
        }
        bench = std::make_unique<BenchEngine>(benchOptions);
        ASSERT_NO_THROW(platform::testing::runTask(bench->open(), std::chrono::seconds(30)));
        apps().testHook = [this](const QString& app, const QString& tool, const Json& arguments,
                                 const QString& text,
                                 bool error) { listeners.dispatch(app, tool, arguments, text, error); };
    }

    void TearDown() override {
        if (bench && bench->isOpen()) {
            apps().testHook = {};
            platform::testing::runTask(bench->close(), std::chrono::seconds(30));
        }
        bench.reset();
        DataFolderTest::TearDown();
    }

    // Changes to the bench's options before it opens.
    virtual void adjust(BenchEngineOptions& options) { (void)options; }
    // Rows and settings written before the engine opens the database.
    virtual void fill(Db& db) { (void)db; }

    AppEngine& engine() const { return bench->engine(); }
    AppsManager& apps() const { return bench->apps(); }
    Db& db() const { return bench->engine().db(); }

    // A lane's runner over the bench, its tool listeners included.
    std::unique_ptr<ScenarioRunner> makeRunner(std::optional<QString> callerModel = std::nullopt) {
        return std::make_unique<ScenarioRunner>(engine(), apps(), listeners, std::move(callerModel));
    }

    // A new running app from a template (by id) under a business name, linked to the engine's assistant
    // with both its MCP rows connected, so the engine's calls reach its tools. 0 (and a failure) when
    // something is missing.
    qint64 makeApp(const std::string& templateId, const std::string& name, bool examples = false) {
        const AppTemplate* from = templateById(templateId);
        if (!from) {
            ADD_FAILURE() << "no template " << templateId;
            return 0;
        }
        SetupAnswers details;
        details.name = name;
        details.phone = "020 7946 0000";
        details.examples = examples;
        details.features = {{"duz", false}};
        const qint64 id =
            platform::testing::runTask(apps().createFromTemplate(*from, details), std::chrono::seconds(30));
        platform::testing::runTask(apps().link().connectDuz(id), std::chrono::seconds(30));
        const QList<McpServer> rows = apps().mcpServersOf(id);
        if (rows.size() != 2) {
            ADD_FAILURE() << "app " << id << " has " << rows.size() << " MCP rows, not 2";
            return 0;
        }
        for (const McpServer& row : rows) {
            if (engine().mcp().statusOf(row) != McpStatus::connected)
                platform::testing::runTask(engine().mcp().connect(row.id()), std::chrono::seconds(30));
            if (engine().mcp().statusOf(row) != McpStatus::connected) {
                ADD_FAILURE() << "MCP row " << row.name().toStdString() << " is not connected";
                return 0;
            }
        }
        return id;
    }

    // The app's records as its website's API shows them to the manager (GET "/api/t/<table>" with the PIN
    // in "x-key"); null (and a failure) when the answer is not a JSON array.
    Json siteRows(qint64 appId, const QString& table) {
        const std::optional<BuiltApp> app = apps().app(appId);
        if (!app) {
            ADD_FAILURE() << "no app " << appId;
            return Json();
        }
        platform::http::ClientRequest request;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/api/t/").arg(app->port()) +
                           QString::fromUtf8(QUrl::toPercentEncoding(table)));
        request.setHeader("x-key", QByteArray::fromStdString(app->pin()));
        const platform::http::ClientResponse response = platform::testing::runTask(client.send(request));
        const Json rows = Json::parse(response.body.toStdString(), nullptr, false);
        if (response.status != 200 || !rows.is_array()) {
            ADD_FAILURE() << "GET /api/t/" << table.toStdString() << ": " << response.status << " "
                          << response.body.toStdString();
            return Json();
        }
        return rows;
    }

    // An address of the engine's local API with the engine token in the query.
    QUrl engineUrl(const QString& path, QUrlQuery query = {}) const {
        query.addQueryItem(QStringLiteral("token"), engine().hostServer()->engineToken());
        QUrl url(QStringLiteral("http://127.0.0.1:%1").arg(bench->hostPort()) + path);
        url.setQuery(query);
        return url;
    }
    // A request to the local API: GET without a body, a JSON POST with one.
    platform::http::ClientResponse local(const QString& path, const Json& body = Json(),
                                         QUrlQuery query = {}) {
        platform::http::ClientRequest request;
        request.url = engineUrl(path, std::move(query));
        if (!body.is_null()) {
            request.method = "POST";
            request.setHeader("content-type", "application/json");
            request.body = QByteArray::fromStdString(body.dump());
        }
        return platform::testing::runTask(client.send(request), std::chrono::seconds(30));
    }

    // The text of an event stream of chat.completion chunks, as a caller would hear it.
    static QString streamedText(const QByteArray& events) {
        QString text;
        for (const QByteArray& line : events.split('\n')) {
            if (!line.startsWith("data: ") || line == "data: [DONE]")
                continue;
            const Json chunk = Json::parse(line.mid(6).toStdString(), nullptr, false);
            if (!chunk.is_object() || !chunk.contains("choices") || !chunk["choices"].is_array() ||
                chunk["choices"].empty())
                continue;
            const Json delta = chunk["choices"][0].value("delta", Json::object());
            if (delta.is_object() && delta.contains("content") && delta["content"].is_string())
                text += QString::fromStdString(delta["content"].get<std::string>());
        }
        return text;
    }

    platform::ManualClock clock;
    ModelPeer model;
    platform::testing::HttpPeer photos;
    ToolListeners listeners;
    platform::http::HttpClient client;
    BenchEngineOptions benchOptions;
    std::unique_ptr<BenchEngine> bench;
};

} // namespace harlune::testing
