/*
 * Chooses which tools of the connected MCP servers a turn may use and gives each a name the model
 * can call. mcpToolsFor passes each server through the enabled flag, the scope, the caller hook,
 * the agent's own list and the customer-app test, then asks a second hook about each tool. A
 * server has to pass every stage, and what remains is returned as bindings in server order.
 */
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/mcp/mcp_server.h"
#include "harlune_engine/engine/context_builder.h"
#include "harlune_engine/engine/engine_log.h"
#include "platform/core/user_error.h"

#include <QRegularExpression>

namespace harlune {

namespace {

constexpr qsizetype kMaxBindingName = 64;

bool enabled(const McpServer& server) {
    return server.row().integer(QStringLiteral("enabled")) == 1;
}

} // namespace

// Keeps letters, digits, "_" and "-", and turns every other character into "_". Only the server
// part is lowercased: "My Shop" with "add.Item" gives "my_shop__add_Item". The result is cut to 64
// characters, so a long server name can shorten the tool part.
QString ContextBuilder::bindingName(const QString& serverName, const QString& toolName) {
    static const QRegularExpression other(QStringLiteral("[^a-zA-Z0-9_-]"));
    const QString name = QString(serverName).replace(other, QStringLiteral("_")).toLower() +
                         QStringLiteral("__") + QString(toolName).replace(other, QStringLiteral("_"));
    return name.left(kMaxBindingName);
}

Json ContextBuilder::secretOf(const McpServer& server) const {
    try {
        return mcpSecretOf(server, _mcp.secrets());
    } catch (const platform::UserError& error) {
        // A damaged secret must not stop every turn; the server then counts as no app's.
        qCWarning(lcEngine) << "MCP server" << server.id() << "secret unreadable:" << error.message();
        return Json::object();
    }
}

// Both parts are needed: an "app" that is not null and the role "customers". An unreadable secret
// arrives as an empty object and so gives false.
bool ContextBuilder::isCustomerAppServer(const McpServer& server) const {
    const Json secret = secretOf(server);
    return secret.contains("app") && !secret["app"].is_null() && secret.contains("role") &&
           secret["role"] == Json("customers");
}

// Without the hook no server is excluded at this stage.
bool ContextBuilder::serverNotForCaller(const McpServer& server, const std::optional<QString>& number) const {
    return _hooks.serverNotForCaller && _hooks.serverNotForCaller(server, number);
}

ToolBindings ContextBuilder::mcpToolsFor(const QSet<QString>& scopes, const std::optional<QString>& number,
                                         const std::optional<AgentAccess>& access) {
    const bool owner = scopes.contains(QStringLiteral("me"));
    // No value means the agent sets no limit, while an empty list shuts out every server, for the
    // owner as well.
    const std::optional<AgentAccess::Ids> listed = access ? access->mcpServers : std::nullopt;
    ToolBindings bindings;
    for (const McpServer& server : _mcp.servers()) {
        if (!enabled(server) || !scopes.contains(server.row().text(QStringLiteral("scope"))))
            continue;
        if (serverNotForCaller(server, number))
            continue;
        const bool isListed = listed && listed->count(server.id()) != 0;
        if (listed && !isListed)
            continue;
        // Callers reach other systems only through the agent's own list.
        if (!owner && !isCustomerAppServer(server) && !isListed)
            continue;
        for (const McpTool& tool : server.tools()) {
            if (_hooks.callerMayUseTool && !_hooks.callerMayUseTool(server, tool.name(), number))
                continue;
            bindings.push_back(
                makeBinding(server.id(), server.name(), tool, bindingName(server.name(), tool.name())));
        }
    }
    return bindings;
}

} // namespace harlune
