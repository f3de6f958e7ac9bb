#pragma once

#include "harlune_core/services/mcp/mcp_auth_state.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Clock;
}
namespace platform::http {
class HttpClient;
}

namespace harlune {

// Opens a link in the person's browser; completes once the browser has been asked to.
using OpenLink = std::function<QCoro::Task<void>(QString)>;

// Where to sign in for one MCP server.
struct McpDiscovery {
    // The authorisation server's metadata (endpoints).
    Json as = Json::object();
    std::optional<QString> resource;
    std::optional<QString> scope;
};

// What a "www-authenticate" challenge names.
struct McpChallenge {
    std::optional<QString> resourceMetadata;
    std::optional<QString> scope;
};

// Signs in to outside MCP servers as an OAuth 2 public client: discovery, dynamic registration, the
// browser with PKCE and a loopback callback page, the code exchange, and token refresh. Keeps nothing
// between calls: the state travels in and out as McpAuthState. Tokens and codes are never logged.
class McpOAuth {
public:
    McpOAuth(std::shared_ptr<platform::http::HttpClient> client, OpenLink openUrl);

    // Runs a whole sign-in. McpAuthError with a sentence for the person; errors of the HTTP client pass.
    QCoro::Task<McpAuthState> signIn(QString address, std::optional<QString> challenge, McpAuthState prior);
    // The renewed state, or none on any failure.
    QCoro::Task<std::optional<McpAuthState>> refresh(McpAuthState state);
    // Never fails: missing documents lead to the default endpoints.
    QCoro::Task<McpDiscovery> discover(QString address, std::optional<QString> challenge);

    // A JSON object served at `url` with status 200 within 15 s, else none.
    QCoro::Task<std::optional<Json>> fetchJson(QUrl url);
    static McpChallenge parseChallenge(const QString& header);
    // `bytes` secure random bytes in base64url without "=".
    static QString randomText(int bytes);
    // A state from a token answer; `earlierRefresh` carries on when the answer brings none.
    McpAuthState tokenState(const Json& answer, std::optional<QString> earlierRefresh) const;

    // The loopback ports the callback page tries, in order, before any free port.
    void setCallbackPorts(QList<quint16> ports) { _callbackPorts = std::move(ports); }
    // How long a sign-in waits for the browser to come back.
    void setCallbackWait(std::chrono::milliseconds wait) { _callbackWait = wait; }
    // Expiry times are counted from this clock.
    void setClock(const platform::Clock& clock) { _clock = &clock; }

private:
    QCoro::Task<QString> registerClient(const Json& metadata, QString redirectUri);

    std::shared_ptr<platform::http::HttpClient> _client;
    OpenLink _openUrl;
    const platform::Clock* _clock = nullptr;
    QList<quint16> _callbackPorts{33418, 33419, 33420};
    std::chrono::milliseconds _callbackWait{300'000};
};

} // namespace harlune
