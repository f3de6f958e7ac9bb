#pragma once

#include "platform/http/client_stream.h"
#include "platform/http/http_client.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>

namespace harlune {

// Extra headers of an HTTP MCP server (sign-in, tool keys), laid over the standard ones.
using McpHeaders = QMap<QString, QString>;

namespace mcphttp {

// The head of an answer, with its body still to read from `stream` (a 2xx answer) or already read into
// `errorBody` (any other status; at most 1 MiB).
struct Answer {
    int status = 0;
    platform::http::HeaderList headers;
    std::unique_ptr<platform::http::ClientStream> stream;
    QByteArray errorBody;

    QByteArray header(const QByteArray& name) const;
};

// Lays `extra` over the request's headers (a same-named standard header is replaced). Requests carrying
// extra headers are treated as carrying credentials: they are never redirected to another site.
void addHeaders(platform::http::ClientRequest& request, const McpHeaders& extra);

// Sends the request and waits for the head of the answer. HTTP 401 raises McpNeedsAuth; a time-out, a
// failed connection or a cancelled request raise McpError.
[[nodiscard]] QCoro::Task<Answer> open(platform::http::HttpClient& client,
                                       platform::http::ClientRequest request,
                                       std::chrono::milliseconds idleTimeout);

// Cancels a stream's reads once `limit` has passed from construction, so that a body that keeps coming
// (or never comes) cannot hold its reader longer.
class StreamDeadline {
public:
    StreamDeadline(platform::http::ClientStream* stream, std::chrono::milliseconds limit);
    bool expired() const { return _expired; }

private:
    QTimer _timer;
    bool _expired = false;
};

// Reads and drops the rest of a body, for at most `limit`.
[[nodiscard]] QCoro::Task<void> discard(std::unique_ptr<platform::http::ClientStream> stream,
                                        std::chrono::milliseconds limit);

// The message of a request that was stopped because its transport was closed.
QString closedMessage();

// True when both addresses have the same scheme, host and port.
bool sameOrigin(const QUrl& a, const QUrl& b);

} // namespace mcphttp

} // namespace harlune
