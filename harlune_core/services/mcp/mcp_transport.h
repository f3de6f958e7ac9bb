#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace harlune {

// One way of exchanging JSON-RPC messages with an MCP server. Each transport numbers its own requests
// (the first is 1) and owns everything it opens. Several requests may be under way at once. Held by
// shared_ptr, a transport stays alive until its requests under way have ended, even when its owner
// drops it meanwhile.
class McpTransport : public std::enable_shared_from_this<McpTransport> {
public:
    virtual ~McpTransport() = default;

    // The reply's "result" object ({} when it has none). Throws McpError or McpNeedsAuth.
    [[nodiscard]] virtual QCoro::Task<Json> request(QString method, Json params) = 0;
    // A notification: no id, no answer awaited.
    [[nodiscard]] virtual QCoro::Task<void> notify(QString method, Json params) = 0;
    // Ends the connection; never fails.
    [[nodiscard]] virtual QCoro::Task<void> close() = 0;
    // Told once the initialise request has been answered (streamable HTTP then sends the protocol version).
    virtual void markInitialized() {}
};

} // namespace harlune
