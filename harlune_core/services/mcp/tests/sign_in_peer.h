#pragma once

#include "harlune_core/services/mcp/tests/mcp_peers.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"

#include <memory>

namespace harlune::testing {

// The Node authorisation server and protected MCP resource of the sign-in tests, with its options.
inline std::unique_ptr<NodeHttpServer> startSignInPeer(const Json& options = Json::object()) {
    return std::make_unique<NodeHttpServer>(mcpFixture(QStringLiteral("auth_server.mjs")),
                                            QStringList{platform::dumpJsonQ(options)});
}

// What the peer has seen (registrations, sign-in queries, token requests), from its GET /_stats.
inline Json peerStats(const NodeHttpServer& peer) {
    platform::http::HttpClient client;
    platform::http::ClientRequest request;
    request.url = QUrl(peer.url(QStringLiteral("/_stats")));
    return platform::testing::runTask(client.sendJson(request));
}

} // namespace harlune::testing
