/*
 * Keeps the scope choices in one table, built on the first call, and finds a label by exact,
 * case-sensitive comparison with its entries.
 */
#include "harlune_ui/ui/shared/mcp_scopes.h"

namespace harlune::ui {

const QList<McpScopeLabel>& mcpScopeLabels() {
    // Static, so the reference handed out stays valid after the call.
    static const QList<McpScopeLabel> labels{
        {QStringLiteral("all"), QStringLiteral("Phone calls too (callers and calls Duz makes)")},
        {QStringLiteral("contacts"), QStringLiteral("Calls with my contacts")},
        {QStringLiteral("me"), QStringLiteral("Only me (chat and Talk)")},
    };
    return labels;
}

QString mcpScopeLabel(const QString& scope) {
    for (const auto& entry : mcpScopeLabels()) {
        if (entry.scope == scope) {
            return entry.label;
        }
    }
    return {};
}

} // namespace harlune::ui
