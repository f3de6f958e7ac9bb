#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace harlune::jsonrpc {

// The protocol version this client speaks, sent at initialise and in later streamable-HTTP headers.
inline constexpr const char* protocolVersion = "2025-06-18";

// {"jsonrpc", "id", "method", "params"}.
Json request(qint64 id, const QString& method, Json params);
// {"jsonrpc", "method", "params"}: no id.
Json notification(const QString& method, Json params);
// The id of a message when it is an integer (JSON-RPC ids this client sends always are).
std::optional<qint64> idOf(const Json& message);
// The "result" object of a reply ({} when absent or null); McpError with the error's "message" (or the
// error itself as text) when the reply holds "error", and when "result" is not an object.
Json resultOf(const Json& reply);

} // namespace harlune::jsonrpc
