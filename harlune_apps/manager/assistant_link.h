#pragma once

#include "harlune_core/services/mcp/mcp_server.h"
#include "harlune_model/apps/access.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/built_app.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace harlune {

class Db;
class McpManager;

// What the assistant link asks of the apps manager around it. Empty ones are skipped.
struct AssistantLinkHooks {
    // The app's row; none when the app is gone.
    std::function<std::optional<BuiltApp>(qint64 id)> app{};
    // Whether the app's server is listening now (running or paused).
    std::function<bool(qint64 id)> listening{};
    // Hands the app's started server its new PIN.
    std::function<void(qint64 id, QString pin)> pinChanged{};
    // Gives the agents the app's skills.
    std::function<void(qint64 id)> grantSkills{};
    // Stores a changed layout of an existing app (the manager's saveSpec).
    std::function<QCoro::Task<void>(qint64 id, AppSpec spec)> saveSpec{};
    // One activity-log line.
    std::function<QCoro::Task<void>(QString line)> log{};
    // Tells the manager's listeners.
    std::function<void()> changed{};
};

// The phone assistant's link to each app: two mcp_servers rows per app (customers and manager) pointing
// the engine's MCP client at the app's own endpoints, the tool key and PIN behind their headers, the
// audiences whose tools are online, and what the public may do with a table. The rows' credentials are
// sealed at rest: they are written and read only through the MCP manager's secret box. Keys and PINs are
// never logged.
class AssistantLink {
public:
    AssistantLink(Db& db, McpManager& mcp, AssistantLinkHooks hooks);

    // "app.<id>.toolkey"
    static QString toolKeySetting(qint64 appId);
    // "http://127.0.0.1:<port>/mcp", with "/manager" for the manager row.
    static QString targetOf(qint64 port, bool manager);

    // The customers row then the manager row, once; a second call adds nothing. Nothing for a gone app.
    QCoro::Task<void> connectDuz(qint64 id);
    // Every row naming the app is disconnected and deleted, also when the app is gone.
    QCoro::Task<void> disconnectDuz(qint64 id);
    // The rows whose sealed secret names the app, by id.
    QList<McpServer> duzServers(qint64 id);
    bool hasServers(qint64 id);
    // The stored key when it has 32 characters or more, else a new 43-character one, stored.
    QString toolKey(qint64 id);
    // A new six-digit PIN in the apps row, the started server and the manager row; then the headers.
    QCoro::Task<QString> newPin(qint64 id);
    // Brings every row's headers to the tool key (and PIN); a changed row is reconnected while listening.
    QCoro::Task<void> refreshToolKeys(qint64 id);

    // Stores the audiences in the layout's "mcp" setting, then does what onlineToolsSwitched does.
    // AppStateError "No such app." for a gone app.
    QCoro::Task<void> setOnlineTools(qint64 id, bool customers, bool team);
    // After the layout holding the audiences was stored (the site stores it itself): withdraws the grants of
    // an audience switched off and writes the log line.
    QCoro::Task<void> onlineToolsSwitched(qint64 id, bool customers, bool team);
    // Deletes the app's codes and tokens of each audience switched off; registered clients stay. Nothing
    // when both are on.
    void revokeOnlineTokens(qint64 id, bool customers, bool team);
    // The table's public access changed, the layout cleaned and stored. AppStateError for a gone app.
    QCoro::Task<void> setAccess(qint64 id, QString table, Access access);

    // After a layout was saved: each row takes the layout's name (" (manager)" behind it on the manager row),
    // and is reconnected while the app listens, so the assistant sees the new tools.
    QCoro::Task<void> renameServers(qint64 id, QString name);
    // After the app moved from `oldPort` to `newPort`: in each row's target the first ":<old>/" becomes
    // ":<new>/". Not reconnected here: starting the app switches the rows on.
    void moveServers(qint64 id, qint64 oldPort, qint64 newPort);
    // Each row's "enabled" column set, then the row connected (on) or disconnected (off), in order.
    QCoro::Task<void> setEnabled(qint64 id, bool on);

private:
    // The row's decoded secret; an empty object when it is missing or cannot be read.
    Json secretOf(const McpServer& server) const;
    bool listening(qint64 id) const;
    QCoro::Task<void> reconnect(qint64 id, QList<qint64> rows);
    QCoro::Task<void> log(QString line);
    void changed();

    Db& _db;
    McpManager& _mcp;
    AssistantLinkHooks _hooks;
};

} // namespace harlune
