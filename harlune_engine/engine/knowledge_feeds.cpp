/*
 * Feeds the knowledge base from two places: listings read from connected MCP servers and saved
 * chats, both written as Markdown files beside the database. snapshotMcp walks the enabled
 * servers, and snapshotServer calls their listing tools, writes one file per tool and registers
 * the folder as a source. saveChatToKnowledge does the same for chats in one shared folder, and
 * warmToolVectors prepares tool ranking. Folder paths tie files to rows of the knowledge table, so
 * snapshotFolderName has to give the same answer when data is written and when forgetMcpData
 * removes it.
 */
#include "harlune_engine/engine/knowledge_feeds.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/knowledge/knowledge_service.h"
#include "harlune_core/services/knowledge/tool_ranker.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_server.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_model/llm/tool_results.h"
#include "platform/async/clock.h"
#include "platform/json/record_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>

#include <optional>

namespace harlune {

namespace {

Q_LOGGING_CATEGORY(lcFeeds, "harlune.engine.feeds")

const QString kMemorySource = QStringLiteral("Past conversations");

// Read-only listing tools that need no argument. A name that could not be a file name in the server's
// folder is left out: it comes from the outside server.
bool isSnapshotTool(const McpTool& tool) {
    const QString& name = tool.name();
    if (!tool.readOnly() || !name.startsWith(QLatin1String("list")))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return false;
    // The tool is later called with an empty object, so it qualifies only if its schema requires
    // nothing. A missing schema, or a "required" that is absent, empty or not an array, counts as
    // requiring nothing.
    const Json& schema = tool.inputSchema();
    if (!schema.is_object())
        return true;
    const auto required = schema.find("required");
    return required == schema.end() || !required->is_array() || required->empty();
}

// The kind of thing a listing tool lists: list_customers gives customer, list_order_items gives item.
QString entityWord(QString name) {
    // "list_order_items" becomes "order_items", then "order_item", then "item". Without an
    // underscore lastIndexOf gives -1, so the cut starts at 0 and keeps the whole word.
    if (name.startsWith(QLatin1String("list_")))
        name = name.mid(5);
    if (name.endsWith(QLatin1Char('s')))
        name.chop(1);
    return name.mid(name.lastIndexOf(QLatin1Char('_')) + 1);
}

// Content without its stamp, to see whether the data changed.
QString withoutStamp(QString content) {
    static const QRegularExpression stamp(QStringLiteral("\\(snapshot [^)]*\\)"));
    const QRegularExpressionMatch found = stamp.match(content);
    if (found.hasMatch())
        content.remove(found.capturedStart(), found.capturedLength());
    return content;
}

// A file that cannot be opened reads as empty. That differs from any snapshot content, so a first
// snapshot gets written.
QString readUtf8(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Replaces the file as a whole, so a failed write leaves the old content.
bool writeUtf8(const QString& path, const QString& content) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(content.toUtf8()) >= 0 && file.commit())
        return true;
    qCWarning(lcFeeds) << "could not write" << path << file.errorString();
    return false;
}

// Messages of other roles are left out, and so are assistant messages without content.
QString chatText(const QString& title, const QList<ChatMessage>& messages) {
    QString text = QStringLiteral("# Chat: ") + title + QStringLiteral("\n\n");
    for (const ChatMessage& message : messages) {
        if (message.role() == QLatin1String("user"))
            text += QStringLiteral("**You:** ") + message.content() + QStringLiteral("\n\n");
        else if (message.role() == QLatin1String("assistant") && !message.content().isEmpty())
            text += QStringLiteral("**Duz:** ") + message.content() + QStringLiteral("\n\n");
    }
    return text;
}

} // namespace

KnowledgeFeeds::KnowledgeFeeds(Db& db, McpManager& mcp, KnowledgeService& knowledge,
                               const platform::Clock& clock, KnowledgeFeedsDeps deps)
    : _db(db)
    , _mcp(mcp)
    , _knowledge(knowledge)
    , _clock(clock)
    , _deps(std::move(deps)) {}

// The callbacks hold this object's address, so it has to live for as long as the feeds may call
// them.
void KnowledgeFeeds::plugInto(EngineFeeds& feeds) {
    feeds.warmToolVectors = [this] { return warmToolVectors(); };
    feeds.saveChatToKnowledge = [this] { return saveChatToKnowledge(); };
    feeds.snapshotMcp = [this] { return snapshotMcp(); };
}

// Each run of other characters becomes one hyphen: "My Shop & Co." gives "my-shop-co-". The result
// holds no underscore, which snapshotFolderName relies on.
QString KnowledgeFeeds::slug(const QString& name) {
    static const QRegularExpression other(QStringLiteral("[^a-z0-9]+"));
    return name.toLower().replace(other, QStringLiteral("-"));
}

// Of servers sharing a slug, the one with the lowest id gets the plain folder. With ids 3 and 7
// both named "Shop", 3 gets "shop" and 7 gets "shop_7". Since a slug has no underscore, a numbered
// folder cannot clash with another server's plain one. An empty name gets the number too, so the
// path does not end at the root folder.
QString KnowledgeFeeds::snapshotFolderName(qint64 id, const QString& name, const QList<McpServer>& servers) {
    const QString own = slug(name);
    bool taken = own.isEmpty();
    for (const McpServer& server : servers) {
        if (server.id() < id && slug(server.name()) == own)
            taken = true;
    }
    return taken ? own + QLatin1Char('_') + QString::number(id) : own;
}

QString KnowledgeFeeds::dataDir() const {
    return QFileInfo(_db.path()).absolutePath();
}

QString KnowledgeFeeds::snapshotRoot() const {
    return dataDir() + QStringLiteral("/mcp");
}

QString KnowledgeFeeds::memoryDir() const {
    const QString folder = dataDir() + QStringLiteral("/memory");
    QDir().mkpath(folder);
    return folder;
}

QCoro::Task<void> KnowledgeFeeds::snapshotMcp() {
    if (_snapshotRunning || (_deps.stopping && _deps.stopping()) ||
        (_deps.scenarioRunning && _deps.scenarioRunning()))
        co_return;
    // Set before the first suspension, so a call that arrives while servers are being read returns
    // at once instead of writing the same files. The guard object below clears the flag on every
    // way out, exceptions included.
    _snapshotRunning = true;
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } running{_snapshotRunning};
    co_await snapshotServers();
}

QCoro::Task<void> KnowledgeFeeds::snapshotServers() {
    const QList<McpServer> servers = _mcp.servers();
    const QString root = snapshotRoot();
    for (const McpServer& server : servers) {
        // Shutdown may have begun while the last server was read.
        if (_deps.stopping && _deps.stopping())
            co_return;
        if (server.row().integer(QStringLiteral("enabled")) != 1)
            continue;
        // The whole list is passed, disabled servers included, so switching one off does not shift
        // the folder names of the others.
        co_await snapshotServer(server, root + QLatin1Char('/') +
                                            snapshotFolderName(server.id(), server.name(), servers));
    }
}

QCoro::Task<void> KnowledgeFeeds::snapshotServer(McpServer server, QString folder) {
    QList<McpTool> tools;
    try {
        tools = server.tools();
    } catch (const platform::RecordError& error) {
        qCWarning(lcFeeds) << "unreadable tools of MCP server" << server.id() << error.message();
        co_return;
    }
    QList<McpTool> chosen;
    for (const McpTool& tool : tools) {
        // The limit counts the tools that qualified, not the ones looked at.
        if (chosen.size() == maxSnapshotTools)
            break;
        if (isSnapshotTool(tool))
            chosen.append(tool);
    }
    if (chosen.isEmpty())
        co_return;
    if (!QDir().mkpath(folder)) {
        qCWarning(lcFeeds) << "could not make" << folder;
        co_return;
    }

    // Every result is gathered before anything is written, because the names found in one list are
    // used to render the others.
    QList<QPair<QString, QString>> kept;
    for (const McpTool& tool : chosen) {
        McpToolResult result;
        try {
            result = co_await _mcp.run(server.id(), tool.name(), Json::object(), true);
        } catch (const std::exception& error) {
            qCInfo(lcFeeds) << "snapshot of" << tool.name() << "skipped:" << error.what();
            // One failing tool does not stop the rest, and its file from an earlier snapshot stays
            // as it was. The same holds for error results and for texts of maxResultChars or more,
            // which are dropped below.
            continue;
        }
        if (!result.isError && result.text.size() < maxResultChars)
            kept.append({tool.name(), result.text});
    }

    ToolResults::Lookups lookups;
    for (const auto& [tool, text] : kept) {
        QHash<QString, QString> names = ToolResults::idNames(text);
        // Keyed by the kind of thing listed, so the names from "list_customers" are stored under
        // "customer".
        if (!names.isEmpty())
            lookups.insert(entityWord(tool), std::move(names));
    }
    const QString stamp =
        QDateTime::fromMSecsSinceEpoch(_clock.nowMs()).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    for (const auto& [tool, text] : kept) {
        const QString content = QStringLiteral("# ") + server.name() + QStringLiteral(" — ") + tool +
                                QStringLiteral(" (snapshot ") + stamp + QStringLiteral(")\n\n") +
                                ToolResults::listText(text, listBudget, lookups).second +
                                QStringLiteral("\n");
        const QString path = folder + QLatin1Char('/') + tool + QStringLiteral(".md");
        // Without this comparison the new time alone would rewrite every file each round. It also
        // means that the stamp in a file tells when its data last changed, not when it was last
        // read.
        if (withoutStamp(readUtf8(path)) != withoutStamp(content))
            writeUtf8(path, content);
    }
    co_await registerSource(folder, server.row().text(QStringLiteral("scope")),
                            QStringLiteral("MCP: ") + server.name());
}

// The folder path is the key: a folder already in the table is queued again by its id, and a new
// one is added with the scope and name. The path has to be spelled exactly as it was stored, or a
// second source appears.
QCoro::Task<void> KnowledgeFeeds::registerSource(QString folder, QString scope, QString name) {
    const QList<DbRow> rows =
        _db.query(QStringLiteral("knowledge"), DbQuery{QStringLiteral("path = ?"), {folder}});
    if (rows.isEmpty())
        co_await _knowledge.addSource(folder, scope, name);
    else
        _knowledge.queueSource(rows.first().integer(QStringLiteral("id")));
}

QCoro::Task<void> KnowledgeFeeds::removeSources(QString folder) {
    const QList<DbRow> rows =
        _db.query(QStringLiteral("knowledge"), DbQuery{QStringLiteral("path = ?"), {folder}});
    for (const DbRow& row : rows)
        co_await _knowledge.removeSource(row.integer(QStringLiteral("id")));
}

QCoro::Task<void> KnowledgeFeeds::warmToolVectors() {
    if (!_deps.mcpToolsFor)
        co_return;
    QStringList scopes{QStringLiteral("me"), QStringLiteral("contacts"), QStringLiteral("all")};
    // This covers the tools of all three scopes together, and exactly 10 of them still skip the
    // work.
    const ToolBindings bindings = co_await _deps.mcpToolsFor(std::move(scopes));
    // Ranking only runs for more tools than this.
    if (bindings.size() <= 10)
        co_return;
    ToolRanker::ToolSet set;
    for (const ToolBindingPtr& binding : bindings)
        set.append(
            {binding->fnName, ToolRanker::toolText(binding->tool.name(), binding->tool.description())});
    co_await _knowledge.toolVectors(std::move(set));
}

QCoro::Task<void> KnowledgeFeeds::saveChatToKnowledge() {
    const QList<DbRow> chats = _db.query(QStringLiteral("chats"));
    for (const DbRow& chat : chats) {
        const qint64 id = chat.integer(QStringLiteral("id"));
        // An existing file marks the chat as done, so this pass does not write it again. A chat
        // without messages gets no file and is looked at again next time.
        if (QFileInfo::exists(memoryDir() + QStringLiteral("/chat-%1.md").arg(id)))
            continue;
        QList<ChatMessage> messages;
        const QList<DbRow> rows =
            _db.query(QStringLiteral("chat_messages"),
                      DbQuery{QStringLiteral("chat_id = ?"), {id}, QStringLiteral("id ASC")});
        for (const DbRow& row : rows)
            messages.append(
                ChatMessage(row.text(QStringLiteral("role")), row.text(QStringLiteral("content"))));
        if (messages.isEmpty())
            continue;
        co_await chatMarkdown(id, chat.text(QStringLiteral("title")), std::move(messages));
    }
}

QCoro::Task<void> KnowledgeFeeds::chatMarkdown(qint64 chatId, QString title, QList<ChatMessage> messages) {
    const QString folder = memoryDir();
    // A failed write stops before registration, so the source is not queued for a file that did
    // not change.
    if (!writeUtf8(folder + QStringLiteral("/chat-%1.md").arg(chatId), chatText(title, messages)))
        co_return;
    // All chats share one folder and therefore one source; after the first chat this just queues
    // that source again.
    co_await registerSource(folder, QStringLiteral("me"), kMemorySource);
}

// Works whether or not the server is still in the manager's list, because its id is filtered out
// first. The folder name comes out the same either way, as only servers with a lower id affect it.
// Sources go before the files, so the table does not keep pointing at a deleted folder.
QCoro::Task<void> KnowledgeFeeds::forgetMcpData(QString name, qint64 id) {
    QList<McpServer> others;
    for (McpServer& server : _mcp.servers()) {
        if (server.id() != id)
            others.append(std::move(server));
    }
    const QString root = snapshotRoot();
    const QString own = snapshotFolderName(id, name, others);
    const QString ownPath = root + QLatin1Char('/') + own;
    co_await removeSources(ownPath);
    QDir folder(ownPath);
    if (folder.exists())
        folder.removeRecursively();

    // The plain folder is free now: the next server of that slug (lowest id) takes it, with its data.
    if (own != slug(name))
        co_return;
    std::optional<McpServer> next;
    for (const McpServer& server : others) {
        if (slug(server.name()) == own) {
            next = server;
            break;
        }
    }
    if (!next)
        co_return;
    // With "Shop" servers 3 and 7, removing 3 means 7 is now given "shop" by snapshotFolderName,
    // so "shop_7" is renamed to match. Otherwise its next snapshot would start a second folder and
    // leave the old one behind.
    const QString moved = root + QLatin1Char('/') + own + QLatin1Char('_') + QString::number(next->id());
    // Without a numbered folder there is nothing to move.
    if (!QFileInfo(moved).isDir() || !QDir().rename(moved, ownPath))
        co_return;
    // Done after the rename, so if the rename fails the old folder keeps its source. Once it has
    // worked, the old path is dropped and the new one registered under the remaining server's
    // scope and name.
    co_await removeSources(moved);
    co_await registerSource(ownPath, next->row().text(QStringLiteral("scope")),
                            QStringLiteral("MCP: ") + next->name());
}

} // namespace harlune
