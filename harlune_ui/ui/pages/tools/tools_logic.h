#pragma once

#include "harlune_apps/app_server/site_domains.h"
#include "harlune_core/services/mcp/mcp_auth_mode.h"
#include "harlune_core/services/mcp/mcp_server.h"
#include "harlune_model/mcp/mcp_status.h"
#include "harlune_ui/state/mcp_api.h"
#include "platform/json/json.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace harlune::ui {

// The engine's table of MCP servers.
const QString& mcpServersTable();

// The server's credentials as the engine reads them; {} when they cannot be read, so a broken row still
// shows.
Json readableSecret(const McpApi& mcp, const McpServer& server);

// How a server's connection state shows: the pill's words, its tone and its lamp.
struct StatusPill {
    QString text{};
    QString tone{};
    QString lamp{};

    bool operator==(const StatusPill&) const = default;
};

StatusPill statusPill(McpStatus status, qsizetype toolCount);

// "auto", "token" or "none".
QString authModeName(McpAuthMode mode);
// The words for how the server signs in, e.g. "signs in when asked".
QString signInText(McpAuthMode mode);
// The muted line under a server's name: target, sign-in and who may use it.
QString serverInfoLine(const QString& target, McpAuthMode mode, const QString& scope);

// The stored tools of a row; empty when the column is not a readable list, so a broken row still shows.
QList<McpTool> storedTools(const McpServer& server);
// "Show 3 tools" / "Hide 3 tools" and "2 read-only · 1 ask first".
QString toolListHeader(bool open, qsizetype count);
QString toolListCounts(const QList<McpTool>& tools);

// The business app a row belongs to and the audience of its online-tools row; none for other rows.
struct AppRow {
    qint64 appId = 0;
    bool team = false;

    bool operator==(const AppRow&) const = default;
};
std::optional<AppRow> appRowOf(const Json& secret);

// The environment variables of a stdio secret as lines of "name=value".
QString envText(const Json& secret);
// Lines with "=": name before the first "=", value after it, both trimmed; a later name wins.
Json parseEnv(const QString& text);

// Whether a host is this computer (127.0.0.1, ::1 or localhost, in any case).
bool isLoopbackHost(const QString& host);
// Why a server address cannot be saved, or none: https only, plain http only for this computer.
std::optional<QString> urlProblem(const QString& target);

// What the server dialog holds when it saves.
struct McpDraft {
    QString name{};
    QString kind = QStringLiteral("http");
    QString target{};
    McpAuthMode auth = McpAuthMode::automatic;
    QString header = QStringLiteral("Authorization");
    QString value{};
    QString env{};
    QString scope = QStringLiteral("me");
};

// The stored row being edited, as far as saving needs it.
struct McpStored {
    McpAuthMode auth = McpAuthMode::automatic;
    QString kind{};
    QString target{};
    Json secret = Json::object();
};

// The row to write ("secret" as an object, left out when the stored one stays as it is), or the sentence why
// it cannot be saved.
struct McpSave {
    std::optional<QString> error{};
    Json row = Json::object();
};
McpSave mcpSaveRow(const McpDraft& draft, const std::optional<McpStored>& existing);

// The audiences ("customers", "team") of the site setting "mcp": comma-separated, blanks and empty parts
// dropped.
QSet<QString> audiencesOf(const std::optional<QString>& setting);
// The site's address: the first active domain, else the target.
QString siteAddressOf(const SiteDomains& domains);
// The MCP address to give an assistant; empty without a site address.
QString onlineAddress(const QString& siteAddress, bool team);

} // namespace harlune::ui
