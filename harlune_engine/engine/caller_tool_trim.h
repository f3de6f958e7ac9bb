#pragma once

#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_engine/caller/caller_words.h"
#include "harlune_engine/engine/turn_hooks.h"

#include <QSet>
#include <QString>

namespace harlune {

class ContextBuilder;
class McpManager;

// Narrows the business apps' customer tools to those that fit what the caller talks about, so that a
// small model is not handed dozens of tools on every caller turn.
class CallerToolTrim {
public:
    // Up to this many tools are offered as they are.
    static constexpr int maxUntrimmed = 14;

    CallerToolTrim(McpManager& mcp, const ContextBuilder& context, const TurnHooks& hooks);

    // The tools of tables callers use, for payments, of apps the engine cannot read, and those whose
    // names hold a word the caller said; in their order.
    ToolBindings trimCallerTools(const ToolBindings& tools, const Conversation& messages) const;
    // The tools of the one app the caller speaks of: by its name (the longest named), else by the most
    // words of its tool names; none when nothing points to an app.
    ToolBindings focusCallerApp(const ToolBindings& tools, const Conversation& messages) const;

    // A tool's name without its first verb ("add_", "find_my_", "list_" ...).
    static QString withoutVerb(const QString& toolName);

private:
    // Per app server, the tables and links whose tools callers always see; none for a server without an
    // app the engine can read.
    std::optional<QSet<QString>> visibleNames(qint64 serverId) const;

    McpManager& _mcp;
    const ContextBuilder& _context;
    const TurnHooks& _hooks;
};

} // namespace harlune
