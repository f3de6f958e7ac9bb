#pragma once

#include "harlune_core/services/mcp/mcp_http.h"
#include "harlune_core/services/mcp/mcp_limits.h"
#include "harlune_core/services/mcp/mcp_transport.h"
#include "platform/async/cancel_source.h"
#include "platform/http/http_client.h"

#include <QUrl>

#include <optional>

namespace harlune {

// The streamable HTTP transport: one POST per message, answered with a JSON body or an event stream. It
// holds no connection and is usable at once; the server's session id is learnt from its answers.
class HttpTransport final : public McpTransport {
public:
    HttpTransport(QUrl url, McpHeaders headers, McpLimits limits = {});
    ~HttpTransport() override;

    [[nodiscard]] QCoro::Task<Json> request(QString method, Json params) override;
    [[nodiscard]] QCoro::Task<void> notify(QString method, Json params) override;
    // Ends the server's session (DELETE) when one is held; requests under way fail.
    [[nodiscard]] QCoro::Task<void> close() override;
    void markInitialized() override { _initialized = true; }

    const std::optional<QString>& sessionId() const { return _sessionId; }
    bool initialized() const { return _initialized; }

private:
    platform::http::ClientRequest baseRequest(QByteArray method) const;
    [[nodiscard]] QCoro::Task<mcphttp::Answer> post(const Json& message);
    [[nodiscard]] QCoro::Task<std::optional<Json>> readReply(mcphttp::Answer& answer, qint64 id,
                                                             QString method);

    QUrl _url;
    McpHeaders _headers;
    McpLimits _limits;
    platform::http::HttpClient _client;
    std::optional<QString> _sessionId;
    bool _initialized = false;
    qint64 _nextId = 0;
    // Cancelled by close(): requests under way stop.
    platform::CancelSource _closing;
};

} // namespace harlune
