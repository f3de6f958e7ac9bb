#pragma once

#include "harlune_core/services/mcp/mcp_error.h"
#include "harlune_core/services/mcp/tests/mcp_peers.h"
#include "platform/http/http_client.h"
#include "platform/testing/run_task.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cctype>

namespace harlune::testing {

// The requests the fault server has received: {"method", "path", "headers": [name, value, ...], "body"}.
inline Json seenBy(const NodeHttpServer& server) {
    platform::http::HttpClient client;
    platform::http::ClientRequest request;
    request.url = QUrl(server.url(QStringLiteral("/seen")));
    return platform::testing::runTask(client.sendJson(request));
}

// A header of a seen request; null when it was not sent.
inline Json seenHeader(const Json& seen, std::string name) {
    const Json& headers = seen.at("headers");
    for (size_t i = 0; i + 1 < headers.size(); i += 2) {
        std::string key = headers[i].get<std::string>();
        std::transform(key.begin(), key.end(), key.begin(), ::tolower);
        std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        if (key == name)
            return headers[i + 1];
    }
    return nullptr;
}

} // namespace harlune::testing
