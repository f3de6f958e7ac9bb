#pragma once

#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_model/llm/chat_message.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {
class Clock;
}

namespace harlune {

class Db;
class KnowledgeService;
class McpManager;
class McpServer;
struct EngineFeeds;

// What the feeds ask of the rest of the engine.
struct KnowledgeFeedsDeps {
    // Set once the engine shuts down: no snapshot starts afterwards.
    std::function<bool()> stopping;
    // A scenario test runs: it must see the servers' data as the test leaves it, so no snapshot is taken.
    std::function<bool()> scenarioRunning;
    // The MCP tool bindings a turn with these scopes may use, in the order the turns offer them.
    std::function<QCoro::Task<ToolBindings>(QStringList scopes)> mcpToolsFor;
};

// Feeds the engine's own data into the knowledge base: the results of the outside MCP servers' simple
// listing tools as markdown files (one folder per server, one file per tool), and every desktop chat as a
// markdown file in the memory folder. Also warms the tool-vector cache of the MCP tools. The files are
// rewritten only when their content changed, so a file's time says when its data last changed.
class KnowledgeFeeds {
public:
    // At most this many listing tools of one server are snapshotted.
    static constexpr int maxSnapshotTools = 15;
    // Results this long or longer are not written.
    static constexpr qsizetype maxResultChars = 2'000'000;
    // The character budget of one rendered list.
    static constexpr int listBudget = 1'500'000;

    KnowledgeFeeds(Db& db, McpManager& mcp, KnowledgeService& knowledge, const platform::Clock& clock,
                   KnowledgeFeedsDeps deps);

    // Points the engine's timers at these feeds.
    void plugInto(EngineFeeds& feeds);

    // Writes the listing tools' results of every enabled server. One run at a time: a run asked for while
    // one is under way, while the engine stops or while a scenario test runs returns at once.
    QCoro::Task<void> snapshotMcp();
    bool snapshotRunning() const { return _snapshotRunning; }
    // Makes sure the MCP tools' texts have vectors, when there are enough tools for ranking to be used.
    QCoro::Task<void> warmToolVectors();
    // Writes every stored chat that has no memory file yet.
    QCoro::Task<void> saveChatToKnowledge();
    // Writes one chat's memory file and registers (or re-queues) the memory folder as a knowledge source.
    QCoro::Task<void> chatMarkdown(qint64 chatId, QString title, QList<ChatMessage> messages);
    // The memory folder, made with its parents when missing.
    QString memoryDir() const;
    // Removes the snapshot folder of a deleted server (the server's row is gone or going) and its knowledge
    // sources. When it held the plain folder another server of the same slug waited for, that server's
    // data moves there.
    QCoro::Task<void> forgetMcpData(QString name, qint64 id);

    // The server's name lower-cased, each run of characters other than a-z and 0-9 as one "-".
    static QString slug(const QString& name);
    // The name of a server's folder under "mcp": its slug, or its slug, "_" and its id when a server of
    // lower id among `servers` has the same slug (no slug holds "_", so the two never meet).
    static QString snapshotFolderName(qint64 id, const QString& name, const QList<McpServer>& servers);
    // The "mcp" folder in the data folder.
    QString snapshotRoot() const;

private:
    QCoro::Task<void> snapshotServers();
    QCoro::Task<void> snapshotServer(McpServer server, QString folder);
    // Adds the folder as a knowledge source, or queues the one there is.
    QCoro::Task<void> registerSource(QString folder, QString scope, QString name);
    QCoro::Task<void> removeSources(QString folder);
    QString dataDir() const;

    Db& _db;
    McpManager& _mcp;
    KnowledgeService& _knowledge;
    const platform::Clock& _clock;
    KnowledgeFeedsDeps _deps;
    bool _snapshotRunning = false;
};

} // namespace harlune
