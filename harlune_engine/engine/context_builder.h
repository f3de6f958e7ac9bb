#pragma once

#include "harlune_core/data/db_row.h"
#include "harlune_core/services/knowledge/knowledge_hit.h"
#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_engine/engine/turn_hooks.h"
#include "harlune_model/apps/agent_access.h"
#include "harlune_model/llm/chat_message.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace platform {
class Clock;
}

namespace harlune {

class AiSources;
class Db;
class KnowledgeService;
class McpManager;
class McpSecretBox;
class McpServer;
class ToolLoop;

// The named inputs of ContextBuilder::addContext.
struct ContextOptions {
    // What the agent may use; none means no limits.
    std::optional<AgentAccess> access;
    // Results of tools that ran earlier in the chat, one text each.
    QStringList earlier;
    // Knowledge hits whose file path ends with this are left out.
    std::optional<QString> excludeFile;
    // The caller's phone number; none off the phone.
    std::optional<QString> number;
    // Whether the exact price quote may run.
    bool quote = true;
    // The apps' customer tools for this caller when the turn already has them; asked for otherwise.
    std::optional<ToolBindings> customerTools;
};

// What a turn's model is given beyond the conversation: the skills it has, reference notes in front of
// the question (tool results from earlier in the chat, a complete list from the MCP data snapshots,
// passages of the business's documents, an exact price quote), and the MCP tools it may use.
class ContextBuilder {
public:
    // Snapshot files larger than this are never sent.
    static constexpr qint64 maxSnapshotBytes = 12000;
    // Knowledge hits asked for and used.
    static constexpr int searchLimit = 5;
    static constexpr int maxHits = 4;
    static constexpr double minScore = 0.28;
    static constexpr double minKeywordScore = 0.12;

    ContextBuilder(Db& db, McpManager& mcp, KnowledgeService& knowledge, AiSources& ai, ToolLoop& loop,
                   const platform::Clock& clock, const TurnHooks& hooks);

    // The messages with the skills section added to the first system message and the reference notes put
    // in front of the last user message. `model` is the local model to translate the search text with.
    QCoro::Task<std::vector<ChatMessage>> addContext(std::vector<ChatMessage> messages,
                                                     std::optional<QString> model, QSet<QString> scopes,
                                                     ContextOptions options = {});
    // The tools of the enabled MCP servers this turn may use, in server and tool order.
    ToolBindings mcpToolsFor(const QSet<QString>& scopes, const std::optional<QString>& number = std::nullopt,
                             const std::optional<AgentAccess>& access = std::nullopt);
    // The enabled skills of the apps the caller's agent works for, by id.
    QList<DbRow> callerSkills(const std::optional<QString>& number);
    // A complete list from the MCP data snapshots when the question asks for one; none otherwise.
    std::optional<QString> listSnapshot(const QString& question, const QSet<QString>& scopes,
                                        const std::optional<QString>& number);

    // The name a model sees for a tool: both names with every character but letters, digits, "_" and "-"
    // as "_", the server's lower-cased, joined by "__", at most 64 characters.
    static QString bindingName(const QString& serverName, const QString& toolName);
    // The search hits worth showing: close in meaning, or matching words and not far off in meaning (any
    // word match when the search had nothing by meaning); at most four.
    static QList<KnowledgeHit> keptHits(const QList<KnowledgeHit>& hits,
                                        const std::optional<QString>& excludeFile);
    // The file name, then the page and the heading where known.
    static QString hitLabel(const KnowledgeHit& hit);
    // A long passage cut to its lines that hold a question word, and to 900 characters.
    static QString cutText(const QString& text, const QSet<QString>& questionWords);

    // The server row's secret; one that cannot be read counts as none.
    Json secretOf(const McpServer& server) const;
    // The server is a business app's customer endpoint.
    bool isCustomerAppServer(const McpServer& server) const;

private:
    bool serverNotForCaller(const McpServer& server, const std::optional<QString>& number) const;
    QList<DbRow> skillsFor(const std::optional<AgentAccess>& access, const QSet<QString>& scopes,
                           const std::optional<QString>& number);
    QSet<qint64> skillSourcesOff(const std::optional<AgentAccess>& access);
    QCoro::Task<std::optional<QSet<QString>>> allowedMcpSources(QSet<QString> scopes, ContextOptions options);
    QCoro::Task<QString> knowledgeLines(std::vector<ChatMessage> users, std::optional<QString> model,
                                        QSet<qint64> sources, std::optional<QString> excludeFile);
    QCoro::Task<std::optional<QString>> priceNote(std::vector<ChatMessage> messages, QSet<qint64> sources);
    QString label(const KnowledgeHit& hit, std::optional<qint64> lastActivity) const;
    qint64 minutesSince(qint64 ms) const;
    QString snapshotFolder() const;

    Db& _db;
    McpManager& _mcp;
    KnowledgeService& _knowledge;
    AiSources& _ai;
    ToolLoop& _loop;
    const platform::Clock& _clock;
    const TurnHooks& _hooks;
};

} // namespace harlune
