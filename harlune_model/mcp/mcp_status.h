#pragma once

#include <QString>

namespace harlune {

// The live state of an MCP server in the client; not what mcp_servers.status stores.
enum class McpStatus { unknown, connecting, connected, needsSignIn, error };

// The name sent to the remote desktop, for example "needsSignIn".
QString mcpStatusName(McpStatus status);

// The state shown for a stored status word when the client has no live state: "needs_sign_in" and
// "error" keep their meaning; anything else, "connected" included, is unknown until the client connects.
McpStatus mcpStatusFromStored(const QString& word);

} // namespace harlune
