/*
 * Drives the client's side of an MCP conversation over a transport: the handshake, the paged tool
 * list and the shutdown. initialize comes first, as the protocol expects it before other requests.
 * Failures of the transport pass through to the caller, except in close, which swallows them.
 */
#include "harlune_core/services/mcp/mcp_session.h"

#include "harlune_core/services/mcp/json_rpc.h"
#include "harlune_core/services/mcp/mcp_error.h"
#include "platform/json/record_error.h"

namespace harlune {

namespace {

// Paging stops here even when the server keeps offering a cursor.
constexpr qsizetype maxTools = 500;

} // namespace

QCoro::Task<void> McpSession::initialize() {
    Json clientInfo = Json::object();
    clientInfo["name"] = "Harlune";
    clientInfo["version"] = "0.1.0";
    Json params = Json::object();
    params["protocolVersion"] = jsonrpc::protocolVersion;
    params["capabilities"] = Json::object();
    params["clientInfo"] = std::move(clientInfo);
    // A local share, as in the other methods here: the coroutine can be suspended while the
    // session is replaced, and the transport must outlive that wait.
    std::shared_ptr<McpTransport> transport = _transport;
    co_await transport->request(QStringLiteral("initialize"), std::move(params));
    // Set after the reply and before the notification, so that the notification is already sent in
    // the initialised state.
    transport->markInitialized();
    co_await transport->notify(QStringLiteral("notifications/initialized"), Json::object());
}

QCoro::Task<QList<McpTool>> McpSession::listTools() {
    std::shared_ptr<McpTransport> transport = _transport;
    QList<McpTool> tools;
    std::optional<Json> cursor;
    do {
        Json params = Json::object();
        if (cursor)
            params["cursor"] = *cursor;
        const Json result = co_await transport->request(QStringLiteral("tools/list"), std::move(params));
        // A missing or null "tools" counts as an empty page, and its cursor is still followed.
        if (const auto page = result.find("tools"); page != result.end() && !page->is_null()) {
            if (!page->is_array())
                throw McpError(QStringLiteral("The server sent a tool list that is not a list."));
            for (const Json& entry : *page) {
                try {
                    tools.append(McpTool::fromJson(entry));
                } catch (const platform::RecordError& error) {
                    throw McpError(error.message());
                }
            }
        }
        // The limit is checked between pages and nothing is cut off: 450 tools followed by a page
        // of 100 returns 550.
        cursor.reset();
        if (const auto next = result.find("nextCursor"); next != result.end() && next->is_string())
            cursor = *next;
    } while (cursor && tools.size() < maxTools);
    co_return tools;
}

QCoro::Task<void> McpSession::close() {
    std::shared_ptr<McpTransport> transport = _transport;
    try {
        co_await transport->close();
    } catch (...) {
        // Closing never fails: the server may already be gone.
    }
}

} // namespace harlune
