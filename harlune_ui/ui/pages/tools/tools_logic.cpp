/*
 * Holds the rules of the tools page that need no page object: the words for a server's state, the
 * reading of stored secrets and the building of the row a save writes. The functions keep no state
 * between calls and take what they need as arguments. For display, readableSecret feeds appRowOf,
 * and storedTools feeds the pill and the tool counts. For saving, mcpSaveRow checks the draft with
 * urlProblem, settles what happens to the secret and returns either a row or an error.
 */
#include "harlune_ui/ui/pages/tools/tools_logic.h"

#include "harlune_ui/ui/shared/mcp_scopes.h"

#include <QLoggingCategory>
#include <QStringList>
#include <QUrl>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(logicLog, "harlune.ui.tools.secret")

// Keys the dialog itself writes, and keys of a browser sign-in; every other key of a stored secret
// belongs to whoever made the row (the apps manager's "app", "role" and "headers") and is kept.
const QStringList kDialogKeys{QStringLiteral("header"), QStringLiteral("value"), QStringLiteral("env")};
// These are dropped whenever a secret is rewritten, so tokens obtained for one address do not move
// on to another. They survive only when mcpSaveRow leaves the stored secret alone.
const QStringList kSignInKeys{QStringLiteral("clientId"),    QStringLiteral("redirectUri"),
                              QStringLiteral("accessToken"), QStringLiteral("refreshToken"),
                              QStringLiteral("expiresAt"),   QStringLiteral("tokenEndpoint"),
                              QStringLiteral("resource"),    QStringLiteral("preset")};

} // namespace

// A throw and a value that is not an object end in the same warning and the same {}, so callers
// can look up keys without testing the type first.
Json readableSecret(const McpApi& mcp, const McpServer& server) {
    try {
        Json secret = mcp.secretOf(server);
        if (secret.is_object())
            return secret;
    } catch (const std::exception&) {
        // The text of a secret is never logged.
    }
    qCWarning(logicLog) << "the credentials of MCP server" << server.id() << "cannot be read";
    return Json::object();
}

// The function-local static is built on first use and lives until the program ends, so the
// returned reference stays valid.
const QString& mcpServersTable() {
    static const QString table = QStringLiteral("mcp_servers");
    return table;
}

// With 4 stored tools, unknown gives "4 tools · not connected yet"; connected with 1 tool gives
// "Connected · 1 tool". The error state leaves the switch and takes the last return, as would a
// value outside the enum.
StatusPill statusPill(McpStatus status, qsizetype toolCount) {
    switch (status) {
    case McpStatus::unknown:
        if (toolCount > 0)
            return {QString::number(toolCount) + QStringLiteral(" tools · not connected yet"),
                    QStringLiteral("neutral"), QStringLiteral("off")};
        return {QStringLiteral("Not connected"), QStringLiteral("neutral"), QStringLiteral("off")};
    case McpStatus::connecting:
        return {QStringLiteral("Connecting…"), QStringLiteral("amber"), QStringLiteral("ring")};
    case McpStatus::connected:
        return {QStringLiteral("Connected · ") + QString::number(toolCount) + QStringLiteral(" tool") +
                    (toolCount == 1 ? QString() : QStringLiteral("s")),
                QStringLiteral("green"), QStringLiteral("on")};
    case McpStatus::needsSignIn:
        return {QStringLiteral("Needs sign-in"), QStringLiteral("amber"), QStringLiteral("off")};
    case McpStatus::error:
        break;
    }
    return {QStringLiteral("Can’t connect"), QStringLiteral("red"), QStringLiteral("err")};
}

// mcpSaveRow stores these words in "auth_mode" and the page model reads that column back through
// mcpAuthModeByName, so changing a word here affects rows already stored.
QString authModeName(McpAuthMode mode) {
    switch (mode) {
    case McpAuthMode::token:
        return QStringLiteral("token");
    case McpAuthMode::none:
        return QStringLiteral("none");
    case McpAuthMode::automatic:
        break;
    }
    return QStringLiteral("auto");
}

QString signInText(McpAuthMode mode) {
    switch (mode) {
    case McpAuthMode::token:
        return QStringLiteral("API key / token");
    case McpAuthMode::none:
        return QStringLiteral("no sign-in");
    case McpAuthMode::automatic:
        break;
    }
    return QStringLiteral("signs in when asked");
}

QString serverInfoLine(const QString& target, McpAuthMode mode, const QString& scope) {
    return target + QStringLiteral(" · ") + signInText(mode) + QStringLiteral(" · ") + mcpScopeLabel(scope);
}

// The page rebuilds all its rows in one loop, so an exception let through here would cost the
// whole list and not just one server's tools.
QList<McpTool> storedTools(const McpServer& server) {
    try {
        return server.tools();
    } catch (const std::exception&) {
        return {};
    }
}

QString toolListHeader(bool open, qsizetype count) {
    return (open ? QStringLiteral("Hide ") : QStringLiteral("Show ")) + QString::number(count) +
           QStringLiteral(" tools");
}

// A tool that is not read-only counts as asking first, so the two numbers add up to the size of
// the list.
QString toolListCounts(const QList<McpTool>& tools) {
    qsizetype readOnly = 0;
    for (const McpTool& tool : tools)
        readOnly += tool.readOnly() ? 1 : 0;
    return QString::number(readOnly) + QStringLiteral(" read-only · ") +
           QString::number(tools.size() - readOnly) + QStringLiteral(" ask first");
}

// Both keys must be there with the right type: {"app": 7, "role": "manager"} gives app 7 with team
// true, while "app": "7" as a string or an unknown role gives none.
std::optional<AppRow> appRowOf(const Json& secret) {
    if (!secret.is_object())
        return std::nullopt;
    const auto app = secret.find("app");
    const auto role = secret.find("role");
    // The end tests come before each dereference, and the type tests keep the get calls below from
    // throwing.
    if (app == secret.end() || !app->is_number_integer() || role == secret.end() || !role->is_string())
        return std::nullopt;
    const std::string word = role->get<std::string>();
    if (word != "customers" && word != "manager")
        return std::nullopt;
    return AppRow{app->get<qint64>(), word == "manager"};
}

// The counterpart of parseEnv for filling the dialog. A value that is not a string is written as
// JSON, so {"PORT": 8080} becomes "PORT=8080", and parseEnv then turns it into the string "8080".
QString envText(const Json& secret) {
    if (!secret.is_object())
        return {};
    const auto env = secret.find("env");
    if (env == secret.end() || !env->is_object())
        return {};
    QStringList lines;
    for (const auto& [name, value] : env->items())
        lines.append(
            platform::toQString(name) + QLatin1Char('=') +
            (value.is_string() ? platform::toQString(value.get<std::string>()) : platform::dumpJsonQ(value)));
    return lines.join(QLatin1Char('\n'));
}

Json parseEnv(const QString& text) {
    Json env = Json::object();
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Only the first "=" splits, so "KEY = a=b" gives the name "KEY" and the value "a=b".
        // Lines without "=" are skipped; trimming also removes a carriage return left by pasted
        // text.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        env[platform::toStdString(line.left(equals).trimmed())] =
            platform::toStdString(line.mid(equals + 1).trimmed());
    }
    return env;
}

// The whole name is compared, so a host such as "localhost.example" does not match.
bool isLoopbackHost(const QString& host) {
    const QString name = host.toLower();
    return name == QLatin1String("127.0.0.1") || name == QLatin1String("::1") ||
           name == QLatin1String("[::1]") || name == QLatin1String("localhost");
}

std::optional<QString> urlProblem(const QString& target) {
    static const QString problem = QStringLiteral("The URL must start with https://");
    const bool secure = target.startsWith(QLatin1String("https://"));
    // The prefix test is case-sensitive and runs on the raw text, which must therefore be trimmed
    // before, as mcpSaveRow does.
    if (!secure && !target.startsWith(QLatin1String("http://")))
        return problem;
    const QUrl url(target, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return problem;
    // Plain http only reaches this computer, where the business's own apps answer.
    if (!secure && !isLoopbackHost(url.host()))
        return problem;
    return std::nullopt;
}

// The checks come first and return with only the error set; the row is filled in only once they
// have passed. A stdio target is a command, so it skips the URL check.
McpSave mcpSaveRow(const McpDraft& draft, const std::optional<McpStored>& existing) {
    McpSave save;
    const QString name = draft.name.trimmed();
    const QString target = draft.target.trimmed();
    if (name.isEmpty() || target.isEmpty()) {
        save.error = QStringLiteral("Add a name and a URL or command.");
        return save;
    }
    const bool stdio = draft.kind == QLatin1String("stdio");
    if (!stdio) {
        if (auto problem = urlProblem(target)) {
            save.error = *problem;
            return save;
        }
    }

    // An engaged value means the secret is written, even if it is {}; an empty optional means the
    // stored one is not touched.
    std::optional<Json> secret = Json::object();
    // A sign-in belongs to one address, so it is kept only if both the old and the new row are
    // http with automatic sign-in and the trimmed target is unchanged. Editing just the name keeps
    // it; changing the target by one character drops it.
    const bool keepSignIn = !stdio && draft.auth == McpAuthMode::automatic && existing &&
                            existing->auth == McpAuthMode::automatic &&
                            existing->kind != QLatin1String("stdio") && existing->target == target;
    if (keepSignIn) {
        // Not written at all: the stored sign-in and its saved state stay as they are.
        secret.reset();
    } else if (existing && existing->secret.is_object()) {
        // From {"app": 7, "role": "manager", "value": "x", "accessToken": "y"} only "app" and
        // "role" are carried over; appRowOf needs both to recognise the row later.
        for (const auto& [key, value] : existing->secret.items()) {
            const QString word = platform::toQString(key);
            if (!kDialogKeys.contains(word) && !kSignInKeys.contains(word))
                (*secret)[key] = value;
        }
    }
    // A server with no sign-in, or a fresh automatic one, adds nothing here, so a key or token it
    // had before is gone from the new secret.
    if (secret && stdio) {
        (*secret)["env"] = parseEnv(draft.env);
    } else if (secret && draft.auth == McpAuthMode::token) {
        (*secret)["header"] = platform::toStdString(draft.header.trimmed());
        (*secret)["value"] = platform::toStdString(draft.value.trimmed());
    }

    save.row =
        Json{{"name", platform::toStdString(name)},
             {"kind", stdio ? "stdio" : "http"},
             {"target", platform::toStdString(target)},
             {"scope", platform::toStdString(draft.scope)},
             {"auth_mode", platform::toStdString(stdio ? QStringLiteral("none") : authModeName(draft.auth))},
             {"enabled", 1}};
    // Leaving the key out differs from writing {}, which would erase the stored sign-in.
    if (secret)
        save.row["secret"] = *secret;
    return save;
}

// An unset setting and an empty one both give the empty set. "team, ,customers,team" gives two
// entries, as the set folds duplicates.
QSet<QString> audiencesOf(const std::optional<QString>& setting) {
    QSet<QString> audiences;
    if (!setting)
        return audiences;
    for (const QString& part : setting->split(QLatin1Char(','))) {
        const QString word = part.trimmed();
        if (!word.isEmpty())
            audiences.insert(word);
    }
    return audiences;
}

// The order of the list decides when several domains are active. The target, used when none is,
// may be empty, and onlineAddress then returns an empty string.
QString siteAddressOf(const SiteDomains& domains) {
    for (const SiteDomain& domain : domains.domains) {
        if (domain.active)
            return domain.domain;
    }
    return domains.target;
}

QString onlineAddress(const QString& siteAddress, bool team) {
    if (siteAddress.isEmpty())
        return {};
    return QStringLiteral("https://") + siteAddress + QStringLiteral("/mcp") +
           (team ? QStringLiteral("/team") : QString());
}

} // namespace harlune::ui
