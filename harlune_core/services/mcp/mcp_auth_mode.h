#pragma once

#include <QString>

namespace harlune {

// How the engine authenticates to an HTTP MCP server: OAuth sign-in when asked ("auto"), a stored API key
// or token ("token"), or nothing ("none").
enum class McpAuthMode { automatic, token, none };

// The mode a row's auth_mode names; anything unknown is automatic.
inline McpAuthMode mcpAuthModeByName(const QString& name) {
    if (name == QLatin1String("token"))
        return McpAuthMode::token;
    if (name == QLatin1String("none"))
        return McpAuthMode::none;
    return McpAuthMode::automatic;
}

} // namespace harlune
