/*
 * Keeps each app's pair of mcp_servers rows in step with the app itself. No column ties a row to
 * its app: the link is the "app" member inside the row's sealed secret, so each operation first
 * finds its rows by decoding secrets and then rewrites, renames, moves, switches or deletes them.
 * Changes that touch several rows are mostly grouped in one transaction, and the connecting that
 * needs waiting comes after it. The surrounding manager is reached only through hooks, each tested
 * before it is called. The tool key lives in the settings and is copied into the rows' headers.
 */
#include "harlune_apps/manager/assistant_link.h"

#include "harlune_apps/manager/app_secrets.h"
#include "harlune_apps/manager/app_state_error.h"
#include "harlune_apps/store/sqlite_oauth_store.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "platform/json/json_fields.h"

#include <algorithm>

namespace harlune {

namespace {

const QString kLinkServers = QStringLiteral("mcp_servers");
const QString kLinkToken = QStringLiteral("token");
constexpr qsizetype kShortestToolKey = 32;

QString linkText(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Anything but exactly "manager" counts as a customers row, so a secret with another role gets no
// PIN in its headers and no suffix on its name.
bool isManagerSecret(const Json& secret) {
    return platform::fields::member(secret, "role") == Json("manager");
}

// Whether the secret's "app" names the app: the id as a number, or as decimal text.
bool secretNamesApp(const Json& secret, qint64 id) {
    const Json& app = platform::fields::member(secret, "app");
    if (app.is_number_integer())
        return app.get<qint64>() == id;
    if (app.is_string())
        return platform::fields::parseInteger(platform::fields::trimmed(platform::stringOf(app))) == id;
    // Other kinds of value name no app, so 7 and "7" match id 7 while true or 7.5 match nothing.
    return false;
}

// Without a PIN the X-Key header is left out altogether. An empty PIN is still a PIN here: it
// gives X-Key with an empty value, so the two cases compare as different headers.
Json wantedLinkHeaders(const QString& toolKey, const std::optional<QString>& pin) {
    Json headers = Json::object();
    headers["X-Tool-Key"] = platform::toStdString(toolKey);
    if (pin)
        headers["X-Key"] = platform::toStdString(*pin);
    return headers;
}

// The same keys in the same order, values compared as text.
bool sameLinkHeaders(const Json& stored, const Json& wanted) {
    // Equal sizes are what let the loop below advance both iterators together without running past
    // the end of the stored headers. A customers row that still carries an X-Key fails here, with
    // 2 headers against 1.
    if (!stored.is_object() || stored.size() != wanted.size())
        return false;
    auto mine = stored.begin();
    for (auto other = wanted.begin(); other != wanted.end(); ++other, ++mine) {
        if (mine.key() != other.key())
            return false;
        if (platform::fields::textForm(mine.value()) != platform::fields::textForm(other.value()))
            return false;
    }
    return true;
}

} // namespace

AssistantLink::AssistantLink(Db& db, McpManager& mcp, AssistantLinkHooks hooks)
    : _db(db)
    , _mcp(mcp)
    , _hooks(std::move(hooks)) {}

QString AssistantLink::toolKeySetting(qint64 appId) {
    return QStringLiteral("app.") + QString::number(appId) + QStringLiteral(".toolkey");
}

QString AssistantLink::targetOf(qint64 port, bool manager) {
    QString target = QStringLiteral("http://127.0.0.1:") + QString::number(port) + QStringLiteral("/mcp");
    if (manager)
        target += QStringLiteral("/manager");
    return target;
}

// Called for every server the MCP manager knows, also those that belong to no app. One unreadable
// row must not end the search in duzServers, so the failure becomes an empty object, which matches
// no id.
Json AssistantLink::secretOf(const McpServer& server) const {
    try {
        return mcpSecretOf(server, _mcp.secrets());
    } catch (const std::exception&) {
        // A row whose credentials cannot be opened here names no app of ours.
        return Json::object();
    }
}

// A missing hook counts as not listening: connectDuz then writes its rows disabled and reconnect
// does nothing.
bool AssistantLink::listening(qint64 id) const {
    return _hooks.listening && _hooks.listening(id);
}

QCoro::Task<void> AssistantLink::log(QString line) {
    if (_hooks.log)
        co_await _hooks.log(std::move(line));
}

void AssistantLink::changed() {
    if (_hooks.changed)
        _hooks.changed();
}

// The row ids are taken by value, because the coroutine still needs them after its first wait.
// Listening is asked once at the start, and the rows are then connected one after another in the
// given order.
QCoro::Task<void> AssistantLink::reconnect(qint64 id, QList<qint64> rows) {
    if (!listening(id))
        co_return;
    for (const qint64 row : rows)
        co_await _mcp.connect(row);
}

QList<McpServer> AssistantLink::duzServers(qint64 id) {
    QList<McpServer> mine;
    for (McpServer& server : _mcp.servers())
        if (secretNamesApp(secretOf(server), id))
            mine.append(std::move(server));
    // The order is made independent of how the MCP manager lists its servers. disconnectDuz relies
    // on it when it takes the name of the first row for a gone app.
    std::sort(mine.begin(), mine.end(),
              [](const McpServer& a, const McpServer& b) { return a.id() < b.id(); });
    return mine;
}

bool AssistantLink::hasServers(qint64 id) {
    return !duzServers(id).isEmpty();
}

// Reading can also write: an absent key, or one of 31 characters or fewer, is replaced and stored
// at once, so later calls return the same key. A key made here does not reach existing rows by
// itself; refreshToolKeys has to copy it into their headers.
QString AssistantLink::toolKey(qint64 id) {
    const QString key = toolKeySetting(id);
    if (const std::optional<QString> stored = _db.getSetting(key);
        stored && stored->size() >= kShortestToolKey)
        return *stored;
    const QString made = randomKey();
    _db.setSetting(key, made);
    return made;
}

QCoro::Task<void> AssistantLink::connectDuz(qint64 id) {
    const std::optional<BuiltApp> app = _hooks.app ? _hooks.app(id) : std::nullopt;
    // A single row is enough to count as linked, so this never adds a missing partner to an
    // existing row.
    if (!app || hasServers(id))
        co_return;
    const QString key = toolKey(id);
    const QString name = linkText(app->name());
    const QString pin = linkText(app->pin());
    const bool on = listening(id);

    // The "app" member is what duzServers later matches. A secret written without it would leave a
    // row that no other method here can find.
    Json customers = Json::object();
    customers["app"] = id;
    customers["role"] = "customers";
    customers["headers"] = wantedLinkHeaders(key, std::nullopt);
    Json manager = Json::object();
    manager["app"] = id;
    manager["role"] = "manager";
    // The manager secret holds the PIN twice, as "value" and as the X-Key header. newPin changes
    // the first itself and leaves the second to refreshToolKeys, so both places have to be kept in
    // step.
    manager["header"] = "X-Key";
    manager["value"] = platform::toStdString(pin);
    manager["headers"] = wantedLinkHeaders(key, pin);

    const McpSecretBox& box = _mcp.secrets();
    // Both rows are built, secrets sealed included, before the transaction starts, so a failure to
    // seal leaves the table untouched. The customers row gets scope "all" and the manager row
    // scope "me".
    const auto rowOf = [&](const QString& rowName, bool managerRow, const Json& secret) {
        return DbRow{{QStringLiteral("name"), rowName},
                     {QStringLiteral("kind"), QStringLiteral("http")},
                     {QStringLiteral("target"), targetOf(app->port(), managerRow)},
                     {QStringLiteral("scope"), managerRow ? QStringLiteral("me") : QStringLiteral("all")},
                     {QStringLiteral("enabled"), on ? 1 : 0},
                     {QStringLiteral("auth_mode"), kLinkToken},
                     {QStringLiteral("secret"), box.encode(secret)}};
    };
    const DbRow customersRow = rowOf(name, false, customers);
    const DbRow managerRow = rowOf(name + QStringLiteral(" (manager)"), true, manager);
    // Both rows or neither: a half pair would never be completed, since a second connect sees the app linked.
    QList<qint64> rows;
    _db.transaction([&] {
        rows.append(_db.insert(kLinkServers, customersRow));
        rows.append(_db.insert(kLinkServers, managerRow));
    });
    // Connecting goes by row id, so it waits until the inserts are done. For an app that is not
    // listening this does nothing, and the rows stay disabled until setEnabled switches them on.
    co_await reconnect(id, rows);

    if (_hooks.grantSkills)
        _hooks.grantSkills(id);
    const QString line = QStringLiteral("Connected app ") + name + QStringLiteral(" to Duz");
    co_await log(line);
    changed();
}

QCoro::Task<void> AssistantLink::disconnectDuz(qint64 id) {
    // The rows are read before anything is deleted, since for a gone app the name in the log line
    // comes from the first of them.
    const QList<McpServer> rows = duzServers(id);
    const std::optional<BuiltApp> app = _hooks.app ? _hooks.app(id) : std::nullopt;
    QString name;
    if (app)
        name = linkText(app->name());
    else if (!rows.isEmpty())
        name = rows.front().name();
    for (const McpServer& server : rows) {
        // The connection is ended while its row still exists; only then is the row deleted.
        co_await _mcp.disconnect(server.id());
        _db.deleteById(kLinkServers, server.id());
    }
    // With neither app nor rows nothing has happened, so nothing is logged or told. An existing
    // app without rows still gets its log line.
    if (!app && rows.isEmpty())
        co_return;
    const QString line = QStringLiteral("Disconnected app ") + name + QStringLiteral(" from Duz");
    co_await log(line);
    changed();
}

QCoro::Task<QString> AssistantLink::newPin(qint64 id) {
    const QString pin = randomPin();
    const McpSecretBox& box = _mcp.secrets();
    const QList<McpServer> rows = duzServers(id);
    // One transaction covers the apps row and the manager row, so a failure part way cannot leave
    // them with different PINs.
    _db.transaction([&] {
        _db.update(QStringLiteral("apps"), id, DbRow{{QStringLiteral("pin"), pin}});
        for (const McpServer& server : rows) {
            Json secret = secretOf(server);
            if (!isManagerSecret(secret))
                continue;
            secret["value"] = platform::toStdString(pin);
            _db.update(kLinkServers, server.id(), DbRow{{QStringLiteral("secret"), box.encode(secret)}});
        }
    });
    if (_hooks.pinChanged)
        _hooks.pinChanged(id, pin);
    // Has to follow the update of the apps row, because the PIN is read again there through the
    // app hook. The manager row's X-Key now differs, so that row is rewritten and reconnected; a
    // customers row whose headers already match is left alone.
    co_await refreshToolKeys(id);
    changed();
    co_return pin;
}

QCoro::Task<void> AssistantLink::refreshToolKeys(qint64 id) {
    const QString key = toolKey(id);
    const std::optional<BuiltApp> app = _hooks.app ? _hooks.app(id) : std::nullopt;
    // For a gone app the PIN is empty, and a manager row then gets an empty X-Key header instead
    // of none.
    const QString pin = app ? linkText(app->pin()) : QString();
    const McpSecretBox& box = _mcp.secrets();
    QList<qint64> rewritten;
    _db.transaction([&] {
        for (const McpServer& server : duzServers(id)) {
            Json secret = secretOf(server);
            const std::optional<QString> managerPin =
                isManagerSecret(secret) ? std::optional<QString>(pin) : std::nullopt;
            const Json wanted = wantedLinkHeaders(key, managerPin);
            // A row in another auth mode is rewritten even when its headers already match, so that
            // it ends in token mode.
            const bool tokenMode = server.row().text(QStringLiteral("auth_mode")) == kLinkToken;
            if (tokenMode && sameLinkHeaders(platform::fields::member(secret, "headers"), wanted))
                continue;
            secret["headers"] = wanted;
            _db.update(kLinkServers, server.id(),
                       DbRow{{QStringLiteral("auth_mode"), kLinkToken},
                             {QStringLiteral("secret"), box.encode(secret)}});
            // Only rewritten rows are noted, so a second run with the same key and PIN changes
            // nothing and drops no connection.
            rewritten.append(server.id());
        }
    });
    co_await reconnect(id, rewritten);
}

QCoro::Task<void> AssistantLink::setOnlineTools(qint64 id, bool customers, bool team) {
    const std::optional<BuiltApp> app = _hooks.app ? _hooks.app(id) : std::nullopt;
    if (!app)
        throw AppStateError(QStringLiteral("No such app."));
    const AppSpec live = app->spec();
    QStringList audiences;
    if (customers)
        audiences.append(QStringLiteral("customers"));
    if (team)
        audiences.append(QStringLiteral("team"));
    // Gives "customers,team", "customers", "team" or an empty text. Empty means that no audience
    // is online, and the setting is then removed below instead of being stored empty.
    const std::string value = platform::toStdString(audiences.join(QLatin1Char(',')));

    SiteSettings site = live.site;
    const auto mcp =
        std::find_if(site.begin(), site.end(), [](const auto& entry) { return entry.first == "mcp"; });
    if (!value.empty() && mcp != site.end())
        mcp->second = value;
    else if (!value.empty())
        site.emplace_back("mcp", value);
    else if (mcp != site.end())
        site.erase(mcp);
    AppSpec changedSpec = live;
    changedSpec.site = std::move(site);
    // The layout goes through its JSON form first, so what is handed on for saving is what reading
    // that JSON gives back.
    AppSpec stored = AppSpec::fromJson(changedSpec.toJson());
    if (_hooks.saveSpec)
        co_await _hooks.saveSpec(id, std::move(stored));
    // Grants are withdrawn only after the layout is saved; when saving throws, the old audiences
    // and their tokens both stay.
    co_await onlineToolsSwitched(id, customers, team);
}

QCoro::Task<void> AssistantLink::onlineToolsSwitched(qint64 id, bool customers, bool team) {
    // Withdrawal comes before the app is looked up, so the grants of a gone app are removed too.
    // Only the log line needs the app's name.
    if (!customers || !team)
        revokeOnlineTokens(id, customers, team);
    const std::optional<BuiltApp> app = _hooks.app ? _hooks.app(id) : std::nullopt;
    if (!app)
        co_return;
    const QString name = linkText(app->name());
    QString line;
    if (customers && team)
        line = QStringLiteral("Put the tools of %1 on the internet (for customers and team)").arg(name);
    else if (customers)
        line = QStringLiteral("Put the tools of %1 on the internet (for customers)").arg(name);
    else if (team)
        line = QStringLiteral("Put the tools of %1 on the internet (for team)").arg(name);
    else
        line = QStringLiteral("Took the tools of %1 off the internet").arg(name);
    co_await log(line);
}

void AssistantLink::revokeOnlineTokens(qint64 id, bool customers, bool team) {
    // The second argument of removeGrants picks the audience: false for customers, true for the
    // team, none for both. With customers off and team on, the call is removeGrants(id, false) and
    // the team's tokens stay.
    SqliteOAuthStore grants(_db);
    if (!customers && !team)
        grants.removeGrants(id, std::nullopt);
    else if (!customers)
        grants.removeGrants(id, false);
    else if (!team)
        grants.removeGrants(id, true);
}

QCoro::Task<void> AssistantLink::setAccess(qint64 id, QString table, Access access) {
    const std::optional<BuiltApp> app = _hooks.app ? _hooks.app(id) : std::nullopt;
    if (!app)
        throw AppStateError(QStringLiteral("No such app."));
    AppSpec spec = app->spec();
    const std::string tableId = platform::toStdString(table);
    // An unknown table id changes no table, but the layout is still cleaned and saved.
    for (TableSpec& each : spec.tables)
        if (each.id == tableId)
            each.access = access;
    AppSpec cleaned = spec.cleaned();
    if (_hooks.saveSpec)
        co_await _hooks.saveSpec(id, std::move(cleaned));
}

QCoro::Task<void> AssistantLink::renameServers(qint64 id, QString name) {
    QList<qint64> rows;
    _db.transaction([&] {
        for (const McpServer& server : duzServers(id)) {
            // The suffix follows from the role in the secret and not from the old name, so
            // repeated renames cannot double it. The name passed in must come without it: "Shop"
            // gives "Shop" and "Shop (manager)".
            QString rowName = name;
            if (isManagerSecret(secretOf(server)))
                rowName += QStringLiteral(" (manager)");
            _db.update(kLinkServers, server.id(), DbRow{{QStringLiteral("name"), rowName}});
            rows.append(server.id());
        }
    });
    co_await reconnect(id, rows);
}

void AssistantLink::moveServers(qint64 id, qint64 oldPort, qint64 newPort) {
    // The colon and slash make the whole port match: looking for port 80 does not hit ":8080/".
    // Moving from 8100 to 8101 turns ":8100/mcp/manager" into ":8101/mcp/manager".
    const QString from = QLatin1Char(':') + QString::number(oldPort) + QLatin1Char('/');
    const QString to = QLatin1Char(':') + QString::number(newPort) + QLatin1Char('/');
    _db.transaction([&] {
        for (const McpServer& server : duzServers(id)) {
            QString target = server.target();
            const qsizetype at = target.indexOf(from);
            // A target without the old port is left as it is, so rows that have already moved are
            // not touched again.
            if (at < 0)
                continue;
            target.replace(at, from.size(), to);
            _db.update(kLinkServers, server.id(), DbRow{{QStringLiteral("target"), target}});
        }
    });
}

QCoro::Task<void> AssistantLink::setEnabled(qint64 id, bool on) {
    for (const McpServer& server : duzServers(id)) {
        // The column is written before the connection is switched, so the stored state is already
        // the new one when the MCP manager is asked to act on the row.
        _db.update(kLinkServers, server.id(), DbRow{{QStringLiteral("enabled"), on ? 1 : 0}});
        if (on)
            co_await _mcp.connect(server.id());
        else
            co_await _mcp.disconnect(server.id());
    }
}

} // namespace harlune
