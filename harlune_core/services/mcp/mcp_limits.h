#pragma once

#include <QtGlobal>

#include <chrono>

namespace harlune {

// How long the MCP transports wait for a server and how much they read from it. Tests shorten them; the
// product uses the defaults.
struct McpLimits {
    // Streamable HTTP: until the head of a POST answer.
    std::chrono::milliseconds postHead{30'000};
    // Streamable HTTP: until the reply has been read from a POST answer's body, counted from its head.
    // Without it a server that keeps the body open without replying would hold the request for ever.
    std::chrono::milliseconds postBody{60'000};
    // Event-stream transport: until the head of the stream, then again until its endpoint.
    std::chrono::milliseconds streamHead{15'000};
    std::chrono::milliseconds endpoint{15'000};
    // Event-stream and command transports: until the answer to one request.
    std::chrono::milliseconds reply{60'000};
    // The DELETE that ends a streamable-HTTP session.
    std::chrono::milliseconds closeSession{3'000};
    // The largest message (one line, one event, one JSON body) read from a server; larger ones are
    // skipped on streams and refused as answers.
    qsizetype maxMessageBytes = 64 * 1024 * 1024;
};

} // namespace harlune
