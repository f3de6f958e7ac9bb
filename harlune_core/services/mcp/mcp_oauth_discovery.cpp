/*
 * Finds out where and how to sign in for one MCP server, using plain JSON fetches. discover works
 * in two stages: it looks for a resource document that vouches for the server's own origin, then
 * for the metadata of the authorisation server which that document names. Each stage tries its
 * addresses in order and keeps the first usable answer. Since fetchJson turns a refusal, a timeout
 * or a malformed body into none, a failed address only moves the search on, and built-in endpoint
 * paths end it.
 */
#include "harlune_core/services/mcp/mcp_oauth.h"
#include "harlune_core/services/mcp/oauth_form.h"
#include "platform/http/http_client.h"

#include <QRegularExpression>

namespace harlune {

namespace {

constexpr std::chrono::seconds kMetadataTimeout{15};

// The quoted text must start right after the name: scope="a b" gives a b, while an unquoted
// scope=a or an empty scope="" gives none.
std::optional<QString> quotedAfter(const QString& header, const QString& name) {
    const qsizetype at = header.indexOf(name);
    if (at < 0)
        return std::nullopt;
    // Static, so the pattern is compiled once and shared by later calls.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    const QRegularExpressionMatch match =
        quoted.match(header, at + name.size(), QRegularExpression::NormalMatch,
                     QRegularExpression::AnchorAtOffsetMatchOption);
    return match.hasMatch() ? std::optional(match.captured(1)) : std::nullopt;
}

// The path part that follows a well-known prefix: nothing for the root.
QString pathSuffix(const QUrl& url) {
    // Stays percent-encoded because the result is pasted into another address: a path of /mcp
    // gives "/mcp", and a lone "/" gives nothing, so no stray slash ends up behind the well-known
    // name.
    const QString path = url.path(QUrl::FullyEncoded);
    return path == QLatin1String("/") ? QString() : path;
}

} // namespace

McpChallenge McpOAuth::parseChallenge(const QString& header) {
    return McpChallenge{quotedAfter(header, QStringLiteral("resource_metadata=")),
                        quotedAfter(header, QStringLiteral("scope="))};
}

QCoro::Task<std::optional<Json>> McpOAuth::fetchJson(QUrl url) {
    // Documents named by outside servers are only ever fetched from the web, never from local files.
    if (webOrigin(url).isEmpty())
        co_return std::nullopt;
    platform::http::ClientRequest request;
    request.url = url;
    request.setHeader("Accept", "application/json");
    request.timeout = kMetadataTimeout;
    try {
        const platform::http::ClientResponse response = co_await _client->send(std::move(request));
        if (response.status != 200)
            co_return std::nullopt;
        std::optional<Json> json = platform::parseJson(response.body);
        if (json && json->is_object())
            co_return json;
    } catch (...) {
        // Unreachable, slow or broken: the next address is tried.
    }
    co_return std::nullopt;
}

QCoro::Task<McpDiscovery> McpOAuth::discover(QString address, std::optional<QString> challenge) {
    const QUrl url(address);
    const QString origin = webOrigin(url);
    const McpChallenge named = challenge ? parseChallenge(*challenge) : McpChallenge{};

    QList<QUrl> resourceCandidates;
    if (named.resourceMetadata)
        resourceCandidates.append(QUrl(*named.resourceMetadata));
    // The document for this exact path comes before the one for the whole host. For a server at
    // /mcp the order is /.well-known/oauth-protected-resource/mcp, then the same address without
    // /mcp.
    resourceCandidates.append(
        QUrl(origin + QStringLiteral("/.well-known/oauth-protected-resource") + pathSuffix(url)));
    resourceCandidates.append(QUrl(origin + QStringLiteral("/.well-known/oauth-protected-resource")));
    Json resourceMetadata = Json::object();
    for (const QUrl& candidate : resourceCandidates) {
        std::optional<Json> document = co_await fetchJson(candidate);
        if (!document)
            continue;
        // A document that speaks for another site could send the person, and the tokens, anywhere.
        const auto resource = document->find("resource");
        // The origin must be non-empty as well as equal, since two addresses without a web origin
        // would both yield an empty text and so match.
        if (resource == document->end() || !resource->is_string() ||
            webOrigin(QUrl(platform::stringOf(*resource))) != origin || origin.isEmpty())
            continue;
        resourceMetadata = std::move(*document);
        break;
    }

    // Without an accepted resource document, or without a text entry in its list, the MCP server's
    // own origin acts as the authorisation server. Otherwise the first text entry wins.
    QString serverAddress = origin;
    if (const auto servers = resourceMetadata.find("authorization_servers");
        servers != resourceMetadata.end() && servers->is_array()) {
        for (const Json& server : *servers) {
            if (server.is_string()) {
                serverAddress = platform::stringOf(server);
                break;
            }
        }
    }
    const QUrl serverUrl(serverAddress);
    const QString serverOrigin = webOrigin(serverUrl);
    const QString serverPath = pathSuffix(serverUrl);
    // The well-known part goes between host and path here: /tenant becomes
    // /.well-known/oauth-authorization-server/tenant. The address added below for servers with a
    // path puts it last, as in /tenant/.well-known/openid-configuration.
    QList<QUrl> serverCandidates{
        QUrl(serverOrigin + QStringLiteral("/.well-known/oauth-authorization-server") + serverPath),
        QUrl(serverOrigin + QStringLiteral("/.well-known/openid-configuration") + serverPath)};
    if (!serverPath.isEmpty())
        serverCandidates.append(QUrl(serverAddress + QStringLiteral("/.well-known/openid-configuration")));

    McpDiscovery found;
    bool haveMetadata = false;
    for (const QUrl& candidate : serverCandidates) {
        if (std::optional<Json> document = co_await fetchJson(candidate)) {
            found.as = std::move(*document);
            haveMetadata = true;
            break;
        }
    }
    if (!haveMetadata) {
        found.as = Json{
            {"authorization_endpoint", platform::toStdString(serverOrigin + QStringLiteral("/authorize"))},
            {"token_endpoint", platform::toStdString(serverOrigin + QStringLiteral("/token"))},
            {"registration_endpoint", platform::toStdString(serverOrigin + QStringLiteral("/register"))}};
    }

    // A scope named in the challenge wins over the document's list, which is joined with spaces:
    // ["read", "write"] becomes "read write".
    if (named.scope) {
        found.scope = named.scope;
    } else if (const auto scopes = resourceMetadata.find("scopes_supported");
               scopes != resourceMetadata.end() && scopes->is_array()) {
        QStringList words;
        for (const Json& scope : *scopes) {
            if (scope.is_string())
                words.append(platform::stringOf(scope));
        }
        if (!words.isEmpty())
            found.scope = words.join(QLatin1Char(' '));
    }
    // Present only if a document passed the origin check above, which also made sure that this
    // value is a string.
    if (const auto resource = resourceMetadata.find("resource"); resource != resourceMetadata.end())
        found.resource = platform::stringOf(*resource);
    co_return found;
}

} // namespace harlune
