/*
 * Decides which MCP servers and tools a call may use. serverNotForCaller rules out whole servers,
 * and callerMayUseTool judges single tools by the caller's allowed kinds; both learn a server's
 * app from its secret through secretOf. When that secret cannot be read they take the strict side,
 * provided the caller is limited or the call is bound to an app. A kind is "all", "reception", or
 * a "book:" or "order:" prefix followed by a table id.
 */
#include "harlune_engine/engine/caller_tool_rules.h"

#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/mcp/mcp_server.h"
#include "harlune_engine/caller/ecma_pattern.h"
#include "harlune_engine/engine/caller_app_bindings.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>

#include <algorithm>
#include <exception>
#include <utility>

namespace harlune {

Q_LOGGING_CATEGORY(lcCallerTools, "harlune.engine.caller_tools")

namespace {

const QString kOrderPrefix = QStringLiteral("order:");
const QString kBookPrefix = QStringLiteral("book:");

const QRegularExpression& payTool() {
    static const QRegularExpression pattern = compileEcma(QStringLiteral("^(text|check)_pay_(.+)$"), {});
    return pattern;
}

// Splits a tool's name into verb and table: "find_my_orders" gives "find_my" and "orders". A name
// with another verb does not match, and kindAllows then refuses it.
const QRegularExpression& verbTool() {
    static const QRegularExpression pattern = compileEcma(
        QStringLiteral("^(list|get|check|find_my|change_my|cancel_my|chase_my|preorder_my|add)_(.+)$"), {});
    return pattern;
}

// The business app a server's secret names, as JSON; null for servers of no app.
const Json& appOf(const Json& secret) {
    return platform::fields::member(secret, "app");
}

bool linksTo(const TableSpec& own, const std::string& table) {
    return std::any_of(own.fields.begin(), own.fields.end(),
                       [&table](const FieldSpec& field) { return field.link == table; });
}

} // namespace

CallerToolRules::CallerToolRules(const CallerAppBindings& bindings, CallerToolDeps deps)
    : _bindings(bindings)
    , _deps(std::move(deps)) {}

// A missing secret box and an unreadable secret give the same empty result; the methods that ask
// decide what that means.
std::optional<Json> CallerToolRules::secretOf(const McpServer& server) const {
    const McpSecretBox* box = _deps.secrets ? _deps.secrets() : nullptr;
    if (!box)
        return std::nullopt;
    try {
        return mcpSecretOf(server, *box);
    } catch (const std::exception&) {
        qCWarning(lcCallerTools) << "The secret of MCP server" << server.id() << "cannot be read";
        return std::nullopt;
    }
}

bool CallerToolRules::callerMayUseTool(const McpServer& server, const QString& tool,
                                       const std::optional<QString>& number) const {
    const AppKinds* allowed = number ? _bindings.callerAppSkills(*number) : nullptr;
    // A call without a number, or a caller with no list of skills, is not limited.
    if (!allowed)
        return true;
    const std::optional<Json> secret = secretOf(server);
    // A limited caller gets no tools of a server that might be an app's but cannot be told apart.
    if (!secret)
        return false;
    const Json& app = appOf(*secret);
    // The kinds govern an app's customer server; servers of no app or of another role stay open to
    // a limited caller.
    if (app.is_null() || platform::fields::member(*secret, "role") != "customers")
        return true;
    if (!app.is_number_integer())
        return false;
    const qint64 appId = app.get<qint64>();
    const auto kinds = allowed->constFind(appId);
    const AppSpec* spec = _bindings.appSpec(appId);
    if (kinds == allowed->cend() || !spec)
        return false;
    return std::any_of(kinds->cbegin(), kinds->cend(),
                       [&](const QString& kind) { return kindAllows(*spec, kind, tool); });
}

bool CallerToolRules::kindAllows(const AppSpec& spec, const QString& kind, const QString& tool) const {
    if (kind == u"all")
        return true;
    // Pay tools are tested before the verbs, because "check_pay_orders" would also read there as
    // "check" on a table "pay_orders". They need the "order:" kind of that very table.
    const QRegularExpressionMatch pay = payTool().match(tool);
    if (pay.hasMatch())
        return kind == kOrderPrefix + pay.captured(2);
    const QRegularExpressionMatch verbMatch = verbTool().match(tool);
    if (!verbMatch.hasMatch())
        return false;
    const QString verb = verbMatch.captured(1);
    const std::string table = verbMatch.captured(2).toStdString();

    if (kind == u"reception") {
        if (verb == u"list" || verb == u"get" || verb == u"check")
            return true;
        // Reception may add records but not bookings or orders, and the "_my" verbs are refused.
        return verb == u"add" && !takesBookingsOrOrders(spec, table);
    }

    QString ownId;
    if (kind.startsWith(kBookPrefix))
        ownId = kind.mid(kBookPrefix.size());
    else if (kind.startsWith(kOrderPrefix))
        ownId = kind.mid(kOrderPrefix.size());
    else
        return false;
    const TableSpec* own = spec.table(ownId.toStdString());
    if (!own)
        return false;
    // On its own table the kind may use the verbs matched above. Elsewhere it may read with "list"
    // or "get", and then just tables its own one links to or single ones.
    if (table == own->id)
        return true;
    if (verb != u"list" && verb != u"get")
        return false;
    const TableSpec* other = spec.table(table);
    return linksTo(*own, table) || (other && other->single);
}

bool CallerToolRules::takesBookingsOrOrders(const AppSpec& spec, const std::string& table) const {
    // Without the apps' judgement every table counts as one: a receptionist then adds nothing.
    if (!_deps.bookingTables || !_deps.orderTables)
        return true;
    for (const auto& tables : {_deps.bookingTables(spec), _deps.orderTables(spec)})
        if (std::find(tables.begin(), tables.end(), table) != tables.end())
            return true;
    return false;
}

bool CallerToolRules::serverNotForCaller(const McpServer& server,
                                         const std::optional<QString>& number) const {
    // The caller's own app goes before the scenario's, and with neither no server is ruled out.
    std::optional<qint64> linked = number ? _bindings.callerApp(*number) : std::nullopt;
    if (!linked)
        linked = _bindings.scenarioApp();
    if (!linked)
        return false;
    const std::optional<Json> secret = secretOf(server);
    // A server that cannot be told apart from another app's stays out of a call bound to one app.
    if (!secret)
        return true;
    const Json& app = appOf(*secret);
    if (app.is_null())
        return false;
    // With the call bound to app 3, a server of app 5 is ruled out, as is one whose app id is not
    // a whole number.
    return !app.is_number_integer() || app.get<qint64>() != *linked;
}

} // namespace harlune
