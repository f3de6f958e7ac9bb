#pragma once

#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/mcp/mcp_server.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/caller_apps.h"
#include "harlune_engine/engine/context_builder.h"
#include "harlune_engine/engine/tests/caller_tools_fixture.h"
#include "harlune_engine/host/tests/caller_turn_stream.h"
#include "harlune_engine/host/tests/engine_api_fixture.h"
#include "harlune_engine/testing/model_peer.h"
#include "platform/http/http_client.h"
#include "platform/testing/http_peer.h"

#include <QCoroSignal>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTime>

#include <memory>
#include <optional>
#include <vector>

namespace harlune::testing {

// One message of the conversation the voice agent sends.
struct Said {
    const char* role;
    QString text;
};

inline Said caller(const QString& text) {
    return Said{"user", text};
}
inline Said assistant(const QString& text) {
    return Said{"assistant", text};
}

// The receptionist's greeting, which opens every call of these scenarios.
inline const QString kGreeting = QStringLiteral("Hello, Mario's, how can I help?");

// The text without the zero-width non-joiners of its Persian words.
inline QString withoutJoiners(QString text) {
    return text.remove(QChar(0x200C));
}

// A row of the agents table as these scenarios need it.
struct AgentEntry {
    QString name;
    QString role;
    QString handles = QStringLiteral("incoming");
    QString greeting = kGreeting;
    std::optional<QString> transferWhen{};
    std::optional<QString> voice{};
};

// Whole caller turns against real peers: the engine with its local API, a scripted OpenAI-compatible model
// (each model request answered by the next script, every request kept), the business app's customer endpoint
// (node, Streamable HTTP) registered and connected as the app's MCP server, an agent that answers caller
// rooms for that app, and a stand-in of the apps. One node endpoint serves the whole suite and is reset
// before each test.
class CallerTurnTest : public EngineApiTest {
protected:
    static constexpr qint64 appId = 4;
    static inline const QString appName = QStringLiteral("Mario's");
    static inline const QString number = QStringLiteral("+447700900123");
    static inline const QString room = QStringLiteral("pstn-in-1-_+447700900123_a1b2");
    static inline const QString agentName = QStringLiteral("Ava");
    static inline const QString managerName = QStringLiteral("Mario's manager");

    static void SetUpTestSuite() { _app = std::make_unique<AppMcpServer>(); }
    static void TearDownTestSuite() { _app.reset(); }

    void SetUp() override {
        EngineApiTest::SetUp();
        ASSERT_TRUE(_app && _app->listening);
        postTo(_app->url(QStringLiteral("/reset")));
        // Noon on Tuesday 1 December 2026, so that days and times the caller says mean one thing.
        clock.setNowMs(QDateTime(QDate(2026, 12, 1), QTime(12, 0)).toMSecsSinceEpoch());
    }

    void TearDown() override {
        engine.reset();
        EngineApiTest::TearDown();
    }

    // The engine's options: its local API, and the apps as the stand-in has them.
    EngineOptions callerOptions() {
        EngineOptions o = withLocalApi();
        o.callerApps = standInApps();
        return o;
    }

    // Starts the engine over a data folder with the owner, the model, the agents (the receptionist of the
    // app first) and the app's endpoint, then connects the endpoint. `fill` adds rows before the start.
    void startEngine(const std::vector<AgentEntry>& others = {}, const std::function<void(Db&)>& fill = {}) {
        prepare([&](Db& db) {
            addUser(db, QStringLiteral("Ana"));
            useModelAt(db, model.url());
            agentIds.push_back(addAgent(db, receptionist()));
            for (const AgentEntry& other : others)
                agentIds.push_back(addAgent(db, other));
            serverId = addAppServer(db, QStringLiteral("customers"));
            managerId = addAppServer(db, QStringLiteral("manager"));
            if (fill)
                fill(db);
        });
        engine = std::make_unique<AppEngine>(callerOptions());
        runTask(engine->startEngine());
        ASSERT_TRUE(engine && engine->hostServer() && engine->hostServer()->listening());
        engine->mcp().setLimits(patientMcpLimits());
        for (const qint64 id : {serverId, managerId}) {
            runTask(engine->mcp().connect(id), std::chrono::seconds(60));
            ASSERT_EQ(engine->mcp().statusOf(serverRow(id)), McpStatus::connected);
        }
        approveCustomersTools();
    }

    // A business app marks its customer tools as needing nobody's approval (callers book and order without
    // one); the endpoint stand-in does not, so its stored tool list gets the mark the app would have sent.
    void approveCustomersTools() {
        Json tools = Json::array();
        for (const McpTool& tool : serverRow().tools()) {
            Json listed = tool.toJson();
            if (!tool.readOnly())
                listed["annotations"]["harluneAutoApprove"] = true;
            tools.push_back(listed);
        }
        engine->db().update(QStringLiteral("mcp_servers"), serverId,
                            DbRow{{QStringLiteral("tools"), platform::dumpJsonQ(tools)}});
        const QList<McpTool> stored = serverRow().tools();
        ASSERT_TRUE(std::any_of(stored.cbegin(), stored.cend(), [](const McpTool& tool) {
            return tool.name() == QStringLiteral("add_bookings") && tool.autoApprove();
        }));
    }

    static AgentEntry receptionist() {
        return AgentEntry{agentName, QStringLiteral("Receptionist \u00b7 ") + appName};
    }

    static qint64 addAgent(Db& db, const AgentEntry& entry) {
        return db.insert(QStringLiteral("agents"),
                         DbRow{{QStringLiteral("name"), entry.name},
                               {QStringLiteral("role"), entry.role},
                               {QStringLiteral("greeting"), entry.greeting},
                               {QStringLiteral("instructions"), QString()},
                               {QStringLiteral("handles"), entry.handles},
                               {QStringLiteral("enabled"), 1},
                               {QStringLiteral("transfer_when"),
                                entry.transferWhen ? QVariant(*entry.transferWhen) : QVariant()},
                               {QStringLiteral("voice"), entry.voice ? QVariant(*entry.voice) : QVariant()}});
    }

    // The app's endpoint for a role as an MCP server row, its secret sealed with the engine's key: for
    // callers (shared with every scope), or for the owner alone.
    static qint64 addAppServer(Db& db, const QString& role) {
        const McpSecretBox box(QByteArray(32, 'k'));
        const bool customers = role == QStringLiteral("customers");
        return db.insert(
            QStringLiteral("mcp_servers"),
            DbRow{
                {QStringLiteral("name"), customers ? appName : managerName},
                {QStringLiteral("kind"), QStringLiteral("http")},
                {QStringLiteral("target"), _app->url(QStringLiteral("/mcp"))},
                {QStringLiteral("scope"), customers ? QStringLiteral("all") : QStringLiteral("me")},
                {QStringLiteral("enabled"), 1},
                {QStringLiteral("auth_mode"), QStringLiteral("none")},
                {QStringLiteral("secret"), box.encode(Json{{"app", appId}, {"role", role.toStdString()}})}});
    }

    McpServer serverRow(std::optional<qint64> id = std::nullopt) const {
        return McpServer(
            engine->db()
                .query(QStringLiteral("mcp_servers"), {QStringLiteral("id = ?"), {id.value_or(serverId)}})
                .first());
    }

    // The app as the apps manager would hold it: a booking table, a menu and an order table.
    static BuiltApp marios() {
        auto field = [](const char* id, const char* type) { return Json{{"id", id}, {"type", type}}; };
        const Json spec{
            {"name", appName.toStdString()},
            {"tables",
             {{{"id", "bookings"},
               {"access", ""},
               {"fields",
                {field("name", "text"), field("date", "date"), field("time", "time"),
                 field("guests", "number"), field("phone", "phone")}}},
              {{"id", "menu"},
               {"access", "see"},
               {"fields", {field("dish", "text"), field("price", "number")}}},
              {{"id", "orders"},
               {"access", ""},
               {"fields", {field("items", "text"), field("name", "text"), field("phone", "phone")}}}}}};
        return BuiltApp::fromValue(
            Json{{"id", appId}, {"name", appName.toStdString()}, {"spec", spec.dump()}});
    }

    // The stand-in of the apps: the one app, its menu, and each record's text as the endpoint keeps it.
    CallerApps standInApps() {
        CallerApps apps;
        apps.app = [](qint64 id) -> QCoro::Task<std::optional<BuiltApp>> {
            co_return id == appId ? std::optional<BuiltApp>(marios()) : std::nullopt;
        };
        apps.apps = []() -> QCoro::Task<std::vector<BuiltApp>> { co_return std::vector<BuiltApp>{marios()}; };
        apps.rows = [](qint64 id, QString table, int) -> QCoro::Task<std::vector<Json>> {
            if (id != appId || table != QStringLiteral("menu"))
                co_return std::vector<Json>{};
            co_return std::vector<Json>{Json{{"dish", "Margherita"}, {"price", 9.5}},
                                        Json{{"dish", "Lamb bhuna"}, {"price", 12}}};
        };
        apps.recordText = [this](qint64 id, QString table,
                                 qint64 rowId) -> QCoro::Task<std::optional<QString>> {
            platform::http::ClientRequest request;
            request.url = QUrl(_app->url(QStringLiteral("/calls")));
            const Json kept = co_await client.sendJson(request);
            for (const Json& row : kept["rows"])
                if (id == appId && row.value("table", "") == table.toStdString() &&
                    row.value("id", 0) == rowId)
                    co_return QStringLiteral("id: %1\n").arg(rowId) +
                        QString::fromStdString(row["data"].dump());
            co_return std::nullopt;
        };
        apps.orderFacts = [](qint64) -> QCoro::Task<QString> {
            co_return QStringLiteral(
                "Collection only, 17:00 to 22:00. Menu: Margherita £9.50, Lamb bhuna £12.00.");
        };
        return apps;
    }

    // Another call, from another number, so that what the engine remembers of one call stays out of the next.
    static QString numberOf(int call) {
        return QStringLiteral("+4477009002%1").arg(call, 2, 10, QLatin1Char('0'));
    }
    static QString roomOf(int call) {
        return QStringLiteral("pstn-in-1-_") + numberOf(call) + QStringLiteral("_c%1").arg(call);
    }

    // The model text of a turn: mode, language and room.
    static QString callerModel(const QString& lang = QStringLiteral("en"), const QString& inRoom = room) {
        return QStringLiteral("caller:") + lang + u':' + inRoom;
    }
    static QString ownerModel(const QString& lang = QStringLiteral("en")) {
        return QStringLiteral("owner:") + lang + QStringLiteral(":talk-owner-1");
    }

    static QByteArray chatBody(const QString& modelText, const std::vector<Said>& conversation, bool stream) {
        Json messages = Json::array();
        for (const Said& said : conversation)
            messages.push_back(Json{{"role", said.role}, {"content", said.text.toStdString()}});
        return QByteArray::fromStdString(
            Json{{"model", modelText.toStdString()}, {"messages", messages}, {"stream", stream}}.dump());
    }

    // One turn as the voice agent sends it, read until the engine closes the connection.
    HeardStream turn(const QString& modelText, const std::vector<Said>& conversation, bool stream = true) {
        return RawExchange(port, engine->hostServer()->engineToken(), "/v1/chat/completions",
                           chatBody(modelText, conversation, stream))
            .finish();
    }

    // The name under which the model is offered one of the app's tools, for callers or for the owner.
    static QString offered(const char* tool) {
        return ContextBuilder::bindingName(appName, QString::fromLatin1(tool));
    }
    static QString offeredToOwner(const char* tool) {
        return ContextBuilder::bindingName(managerName, QString::fromLatin1(tool));
    }

    // A booking the app already holds for a number, made through the engine's MCP client.
    void seedBooking(const QString& phone = number) {
        const McpToolResult made = runTask(engine->mcp().call(serverId, QStringLiteral("add_bookings"),
                                                              Json{{"date", "2026-12-04"},
                                                                   {"time", "19:00"},
                                                                   {"guests", "4"},
                                                                   {"name", "Sam Taylor"},
                                                                   {"phone", phone.toStdString()}}));
        ASSERT_FALSE(made.isError) << made.text.toStdString();
    }

    // A turn under way, for a test that acts while the engine answers.
    std::unique_ptr<RawExchange> startTurn(const QString& modelText, const std::vector<Said>& conversation) {
        return std::make_unique<RawExchange>(port, engine->hostServer()->engineToken(),
                                             "/v1/chat/completions", chatBody(modelText, conversation, true));
    }

    // A model answer held back until the test calls model.release().
    platform::testing::HttpPeer::Script heldUntilReleased(platform::testing::HttpPeer::Script then) {
        return [this, then](platform::http::Request request) {
            return afterRelease(&model, then, std::move(request));
        };
    }
    static QCoro::Task<platform::http::Response> afterRelease(platform::testing::HttpPeer* peer,
                                                              platform::testing::HttpPeer::Script then,
                                                              platform::http::Request request) {
        co_await qCoro(peer, &platform::testing::HttpPeer::released);
        co_return co_await then(std::move(request));
    }

    // The requests the model received, as JSON.
    Json modelRequest(std::size_t i) const {
        if (i >= model.seen().size()) {
            ADD_FAILURE() << "the model had " << model.seen().size() << " requests, not " << (i + 1);
            return Json();
        }
        return model.seen()[i].json();
    }
    static QStringList offeredTools(const Json& request) {
        QStringList names;
        for (const Json& tool : request.value("tools", Json::array()))
            names.append(QString::fromStdString(tool["function"].value("name", "")));
        return names;
    }
    // The content of the last message of a model request.
    static QString lastContent(const Json& request) {
        const Json& messages = request["messages"];
        return messages.empty() ? QString() : QString::fromStdString(messages.back().value("content", ""));
    }

    // What the app endpoint received and keeps.
    Json appCalls() { return getFrom(_app->url(QStringLiteral("/calls")))["calls"]; }
    Json appRows() { return getFrom(_app->url(QStringLiteral("/calls")))["rows"]; }
    QStringList calledTools() {
        QStringList names;
        for (const Json& call : appCalls())
            names.append(QString::fromStdString(call.value("name", "")));
        return names;
    }
    // The arguments of every call of one tool, in order.
    std::vector<Json> callsOf(const char* tool) {
        std::vector<Json> found;
        for (const Json& call : appCalls())
            if (call.value("name", "") == tool)
                found.push_back(call["arguments"]);
        return found;
    }

    QStringList auditLines() {
        QStringList lines;
        for (const DbRow& row : auditRows(*engine))
            lines << row.text(QStringLiteral("what"));
        return lines;
    }

    // Waits for an activity-log line written without being awaited.
    bool waitForAudit(const QString& line) {
        return QTest::qWaitFor([&] { return auditLines().contains(line); }, 10'000);
    }

    // The lines of "voice-turns.jsonl" beside the engine database.
    static std::vector<Json> voiceTurns() {
        std::vector<Json> lines;
        QFile file(QDir(Db::supportDir()).filePath(QStringLiteral("voice-turns.jsonl")));
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                lines.push_back(Json::parse(line.toStdString(), nullptr, false));
        return lines;
    }

    // The endpoint's own routes, reached with curl while the event loop runs.
    static Json getFrom(const QString& url) {
        return Json::parse(curl({url}).body.toStdString(), nullptr, false);
    }
    static void postTo(const QString& url) {
        EXPECT_EQ(curl({QStringLiteral("-X"), QStringLiteral("POST"), url}).status, 200);
    }

    static inline std::unique_ptr<AppMcpServer> _app;
    platform::http::HttpClient client;
    platform::testing::HttpPeer model;
    std::vector<qint64> agentIds;
    qint64 serverId = 0;
    qint64 managerId = 0;
    std::unique_ptr<AppEngine> engine;
};

} // namespace harlune::testing
