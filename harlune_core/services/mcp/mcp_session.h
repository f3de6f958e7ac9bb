#pragma once

#include "harlune_core/services/mcp/mcp_transport.h"
#include "harlune_model/mcp/mcp_tool.h"

#include <QCoroTask>
#include <QList>

#include <memory>

namespace harlune {

// A JSON-RPC conversation with one MCP server over one transport, which it owns. The client offers no
// capabilities of its own: it initialises, lists tools, and callers run "tools/call" on transport().
class McpSession {
public:
    explicit McpSession(std::shared_ptr<McpTransport> transport)
        : _transport(std::move(transport)) {}

    // The handshake: "initialize", then "notifications/initialized".
    [[nodiscard]] QCoro::Task<void> initialize();
    // Every tool, page by page, until the server gives no cursor or 500 tools have been collected.
    [[nodiscard]] QCoro::Task<QList<McpTool>> listTools();
    // Closes the transport; never fails.
    [[nodiscard]] QCoro::Task<void> close();

    McpTransport& transport() const { return *_transport; }
    // Shared, so a call under way keeps the transport alive while the session is replaced.
    const std::shared_ptr<McpTransport>& sharedTransport() const { return _transport; }

private:
    std::shared_ptr<McpTransport> _transport;
};

} // namespace harlune
