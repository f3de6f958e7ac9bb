#pragma once

#include "harlune_core/services/mcp/mcp_http.h"
#include "harlune_core/services/mcp/mcp_limits.h"
#include "harlune_core/services/mcp/mcp_transport.h"
#include "harlune_core/services/mcp/pending_replies.h"
#include "platform/http/http_client.h"

#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>

namespace harlune {

namespace detail {
// What the stream reader shares with its transport; it outlives the transport until the reader ends.
class SseStreamState : public QObject {
    Q_OBJECT
public:
    explicit SseStreamState(qint64 maxBytes)
        : maxMessageBytes(maxBytes) {}

    // Owned here with the stream it opened, so neither outlives the other.
    platform::http::HttpClient client;
    PendingReplies pending;
    std::optional<QUrl> endpoint;
    // Why the stream cannot serve requests, once it cannot (ended, or named another site).
    std::optional<QString> failure;
    std::shared_ptr<platform::http::ClientStream> stream;
    qint64 maxMessageBytes = 0;

signals:
    void changed();
};
} // namespace detail

// The older HTTP transport: a long-lived event stream (GET) on which the server first names the address
// to post messages to ("endpoint") and then sends every reply. connect() must succeed before requests.
class SseTransport final : public McpTransport {
public:
    SseTransport(QUrl url, McpHeaders headers, McpLimits limits = {});
    ~SseTransport() override;

    // Opens the stream and waits for the endpoint. McpNeedsAuth on 401; McpError for any other status
    // but 200, when no endpoint comes in time, and when the endpoint is on another site (it would
    // receive the sign-in headers).
    [[nodiscard]] QCoro::Task<void> connect();

    [[nodiscard]] QCoro::Task<Json> request(QString method, Json params) override;
    [[nodiscard]] QCoro::Task<void> notify(QString method, Json params) override;
    // Stops the stream; requests still waiting fail.
    [[nodiscard]] QCoro::Task<void> close() override;

    std::optional<QUrl> endpoint() const { return _state->endpoint; }

private:
    [[nodiscard]] QCoro::Task<void> post(const Json& message, std::chrono::milliseconds headTimeout);

    QUrl _url;
    McpHeaders _headers;
    McpLimits _limits;
    std::shared_ptr<detail::SseStreamState> _state;
    qint64 _nextId = 0;
};

} // namespace harlune
