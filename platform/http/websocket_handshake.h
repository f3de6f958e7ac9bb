#pragma once

#include "platform/http/response.h"

#include <optional>

namespace platform::http {
class Request;
}

namespace platform::http::detail {

// The answer to an upgrade request whose WebSocket fields are missing or wrong: 400 with the reason,
// or 426 naming the one version spoken here. nullopt when the request may be upgraded.
[[nodiscard]] std::optional<Response> refuseWebSocketHandshake(const HeaderList& headers);

// The upgrade request as passed on to Qt's WebSocket server: `tag` as its path, so the server can tell
// which route's request it was, and the client's own header fields.
QByteArray relayedHandshake(quint64 tag, const Request& request);

} // namespace platform::http::detail
