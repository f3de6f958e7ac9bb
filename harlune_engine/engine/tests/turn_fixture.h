/*
 * Gives turn tests real services over a temporary database, with the language model and the
 * embedder replaced by scripted HTTP peers. The constructor points the AI source and the embedder
 * at those peers; the add helpers then write servers, knowledge and skills as database rows for
 * the services to pick up. Servers come in two kinds: rows with a ready-made tool list that are
 * never connected here, and real node processes that are. The member order is part of the design,
 * because later services are built from the database, clock and secret box declared before them.
 */
#pragma once

#include "harlune_core/data/db.h"
#include "harlune_core/services/knowledge/embedder.h"
#include "harlune_core/services/knowledge/knowledge_service.h"
#include "harlune_core/services/llm/provider_loop.h"
#include "harlune_core/services/llm/tool_loop.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/mcp/mcp_server.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/context_builder.h"
#include "harlune_engine/engine/tests/mcp_server_rows.h"
#include "harlune_engine/engine/tests/node_command.h"
#include "harlune_engine/engine/turn_hooks.h"
#include "harlune_engine/testing/model_peer.h"
#include "harlune_model/mcp/mcp_status.h"
#include "platform/async/clock.h"
#include "platform/http/http_client.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::testing {

using platform::testing::HttpPeer;
using platform::testing::runTask;

inline ChatMessage msg(const char* role, const QString& content) {
    return ChatMessage(QString::fromUtf8(role), content);
}

// The npm MCP servers installed for the MCP client's tests.
inline QString mcpServerEntry(const QString& package) {
    // MCP_FIXTURES is a string literal set by the build and is joined to the rest of the path at
    // compile time.
    const QString path =
        platform::testing::sourcePath(QStringLiteral(MCP_FIXTURES "/node_modules/@modelcontextprotocol")) +
        u'/' + package + QStringLiteral("/dist/index.js");
    // ADD_FAILURE marks the test as failed but does not stop it, so the path is still returned and
    // later steps may fail as well; the first message is the one to read.
    if (!QFileInfo::exists(path))
        ADD_FAILURE() << "missing " << path.toStdString() << ": run scripts/deps.sh";
    return path;
}

// An owner's turn covers rows of the scopes "me", "contacts" and "all"; a caller's covers "all"
// alone, so a row added with the scope "me" tells the two apart.
inline QSet<QString> ownerScopes() {
    return {QStringLiteral("me"), QStringLiteral("contacts"), QStringLiteral("all")};
}

inline QSet<QString> callerScopes() {
    return {QStringLiteral("all")};
}

// A tool as an MCP server lists it.
inline Json toolJson(const QString& name, const QString& description = QStringLiteral("Does a thing")) {
    // The description is the same for each tool unless one is given, so by default the name is
    // what distinguishes them, for instance when tools are ranked by meaning.
    return Json{{"name", name.toStdString()},
                {"description", description.toStdString()},
                {"inputSchema", Json{{"type", "object"}}}};
}

// The services a turn uses over a fresh data folder, with the AI source pointed at a loopback model peer
// that speaks the OpenAI-compatible protocol.
class TurnServicesTest : public ::testing::Test {
protected:
    TurnServicesTest() {
        // The model's address has to be in the database before the sources are loaded from it; the
        // other way round, ai would not know the peer.
        useModelAt(*db, model.url());
        ai.load(*db);
        // Meaning search and tool ranking ask this peer; by default the model is down.
        EmbedderSettings settings = knowledge.embedder().settings();
        // Both addresses go to the peer, so whichever one the settings select, no request leaves
        // for a real embedder.
        settings.ollamaUrl = embedder.url();
        settings.privateUrl = embedder.url();
        knowledge.embedder().setSettings(settings);
        // A test that needs vectors replaces this answer with its own otherwise call; the rest run
        // as if meaning search were out of order.
        embedder.otherwise(HttpPeer::raw("down", 503));
    }

    // An MCP server row with a stored tool list (and a secret naming its app and role when given).
    qint64 addServer(const QString& name, const QStringList& tools,
                     const QString& scope = QStringLiteral("all"), const Json& secret = Json(),
                     bool enabled = true) {
        // The names become the JSON list that a server would have returned, and the row is stored
        // with it. No process is started, so the tools can be offered to the model but not really
        // run.
        Json list = Json::array();
        for (const QString& tool : tools)
            list.push_back(toolJson(tool));
        return addListedServer(*db, *secrets, name, list, scope, secret, enabled);
    }

    // A real MCP server run by node over stdio, connected so that its tools are stored in its row.
    qint64 addNodeServer(const QString& name, const QString& package, const QStringList& arguments = {},
                         const QString& scope = QStringLiteral("all"), const Json& secret = Json()) {
        // The row must exist first, since connect is given nothing but its id. A null secret is
        // stored as NULL and not as an encoded null, and any other is encoded by the box that the
        // manager also holds.
        const qint64 id =
            db->insert(QStringLiteral("mcp_servers"),
                       DbRow{{QStringLiteral("name"), name},
                             {QStringLiteral("kind"), QStringLiteral("stdio")},
                             {QStringLiteral("target"), nodeCommand(mcpServerEntry(package), arguments)},
                             {QStringLiteral("scope"), scope},
                             {QStringLiteral("enabled"), 1},
                             {QStringLiteral("auth_mode"), QStringLiteral("none")},
                             {QStringLiteral("secret"),
                              secret.is_null() ? QVariant() : QVariant(secrets->encode(secret))}});
        // Starting node and listing the tools can be slow, hence the generous minute.
        runTask(mcp.connect(id), std::chrono::seconds(60));
        // The row is read back from the database for the status check. The check is not fatal: on
        // a failed connection the id is still returned and the test goes on, already marked as
        // failed.
        EXPECT_EQ(mcp.statusOf(McpServer(
                      db->query(QStringLiteral("mcp_servers"), {QStringLiteral("id = ?"), {id}}).first())),
                  McpStatus::connected);
        return id;
    }

    // appSecret(2, "customers") gives {"app": 2, "role": "customers"}, which ties a server row to
    // app 2 in that role.
    static Json appSecret(int app, const char* role) { return Json{{"app", app}, {"role", role}}; }

    // The source is marked ready straight away and "/docs" is just stored text here; passages are
    // put in by addChunk with the returned id.
    qint64 addSource(const QString& name, const QString& scope = QStringLiteral("all")) {
        return db->insert(QStringLiteral("knowledge"),
                          DbRow{{QStringLiteral("name"), name},
                                {QStringLiteral("path"), QStringLiteral("/docs")},
                                {QStringLiteral("scope"), scope},
                                {QStringLiteral("status"), QStringLiteral("ready")}});
    }

    // One indexed passage of a source's file, found by its words (no vectors: meaning search is off).
    qint64 addChunk(qint64 source, const QString& path, const QString& text,
                    const QVariant& heading = QVariant(), const QVariant& page = QVariant()) {
        // Each call adds its own file row, so two passages with the same path belong to two files,
        // and both have the position 0.
        const qint64 file =
            db->insert(QStringLiteral("kn_files"), DbRow{{QStringLiteral("source_id"), source},
                                                         {QStringLiteral("path"), path},
                                                         {QStringLiteral("size"), 1},
                                                         {QStringLiteral("mtime"), 1}});
        const qint64 id = db->insert(QStringLiteral("kn_chunks"), DbRow{{QStringLiteral("file_id"), file},
                                                                        {QStringLiteral("source_id"), source},
                                                                        {QStringLiteral("ord"), 0},
                                                                        {QStringLiteral("heading"), heading},
                                                                        {QStringLiteral("page"), page},
                                                                        {QStringLiteral("text"), text}});
        // The full-text row takes the passage's id as its rowid, which is the link from a word
        // match back to kn_chunks. Without this insert the passage would exist but no word search
        // would find it.
        db->execute(QStringLiteral("INSERT INTO kn_fts(rowid, text, heading) VALUES (?, ?, ?)"),
                    {id, text, heading});
        return id;
    }

    // An empty QVariant is stored as NULL, so a skill belongs to no source and no app unless the
    // ids are passed.
    qint64 addSkill(const QString& name, const QString& instructions, bool enabled = true,
                    const QVariant& sourceId = QVariant(), const QVariant& appId = QVariant(),
                    const QVariant& appKind = QVariant()) {
        return db->insert(QStringLiteral("skills"), DbRow{{QStringLiteral("name"), name},
                                                          {QStringLiteral("description"), QString()},
                                                          {QStringLiteral("enabled"), enabled ? 1 : 0},
                                                          {QStringLiteral("instructions"), instructions},
                                                          {QStringLiteral("source_id"), sourceId},
                                                          {QStringLiteral("app_id"), appId},
                                                          {QStringLiteral("app_kind"), appKind}});
    }

    // Runs while the members are still being initialised, to build ai. The database is fetched
    // through the pointer on each call, so the lambda must not outlive the fixture.
    AiSourceDeps aiDeps() {
        AiSourceDeps deps;
        deps.db = [this] { return db.get(); };
        return deps;
    }

    // std::get throws if the current target is of another kind, so this works as long as the
    // source set up in the constructor is the one in use.
    OpenAiTarget modelTarget() const { return std::get<OpenAiTarget>(ai.currentTarget()); }

    // Declared before db, which opens a file inside it. Members are destroyed in reverse order, so
    // the database is closed before the folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<Db> db = Db::openFile(dir.filePath(QStringLiteral("harlune.db")));
    // Snapshot files carry real modification times, so the clock starts at the real time.
    platform::ManualClock clock{QDateTime::currentMSecsSinceEpoch()};
    platform::http::HttpClient client;
    HttpPeer model;
    HttpPeer embedder;
    // Shared with the manager below: secrets that the helpers encode must be readable by the
    // service that uses the rows.
    std::shared_ptr<McpSecretBox> secrets = std::make_shared<McpSecretBox>(QByteArray(32, 's'));
    // The callback ignores its text and finishes at once. The database, secrets and clock have to
    // be declared above this line, as they are already used to build it.
    McpManager mcp{*db, [](QString) -> QCoro::Task<void> { co_return; }, secrets, clock};
    KnowledgeService knowledge{*db, clock};
    // The loop gets the real provider loops and HTTP client; the model is replaced at the far end
    // of the connection, so requests are built and replies parsed as in normal use.
    ToolLoop loop{client, standardProviderLoops(), clock};
    // Built with no target loaded; the constructor body fills it once the peer's address is known.
    AiSources ai{aiDeps()};
    TurnHooks hooks;
};

} // namespace harlune::testing
