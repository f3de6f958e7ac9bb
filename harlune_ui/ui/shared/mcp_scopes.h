#pragma once

#include <QList>
#include <QString>

namespace harlune::ui {

// Who may use an outside tool, with the words the owner reads for it.
struct McpScopeLabel {
    QString scope{};
    QString label{};
};

// "all", "contacts" and "me" with their labels, in the order the choices are offered.
const QList<McpScopeLabel>& mcpScopeLabels();
// The label of a scope; empty for a scope outside the list.
QString mcpScopeLabel(const QString& scope);

} // namespace harlune::ui
