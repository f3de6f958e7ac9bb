/*
 * Turns a grant's stored identity into a live principal and works out which tools a staff member
 * may use. principal() takes kind, id and version from the grant, then reads the account again and
 * compares versions, so nothing is cached between calls. A member's rights come from the owner's
 * setting first, and from the role only when that gives none. teamTools() then picks the list by
 * the principal's manages flag or its scope.
 */
#include "harlune_apps/public_mcp/team_access.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/customer_store.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/mcp/data_tools.h"
#include "harlune_apps/orders/staff_store.h"
#include "harlune_apps/staff_tools/staff_tools.h"
#include "harlune_core/data/db.h"
#include "platform/json/json_fields.h"

#include <algorithm>

namespace harlune {

namespace {

namespace fields = platform::fields;

// "id" and "v" are always numbers in the grants this server writes; anything else resolves to nobody.
std::optional<qint64> teamWhoNumber(const Json& who, const char* key) {
    const Json& value = fields::member(who, key);
    if (!value.is_number())
        return std::nullopt;
    return fields::truncatedInteger(value);
}

QCoro::Task<std::optional<McpPrincipal>> teamCustomer(AppServer& server, qint64 id,
                                                      std::optional<qint64> version) {
    const std::optional<Customer> customer = co_await server.customers().get(id);
    // A grant without a numeric version ends here just like an outdated one: with the account at
    // version 3, a grant made at 2 gives nobody.
    if (!customer || !version || customer->version() != *version)
        co_return std::nullopt;
    McpPrincipal found;
    found.customer = *customer;
    found.name = customer->name();
    co_return found;
}

QCoro::Task<std::optional<McpPrincipal>> teamMember(AppServer& server, qint64 id,
                                                    std::optional<qint64> version) {
    const std::vector<StaffMember> members = co_await server.team().all();
    const auto member =
        std::find_if(members.begin(), members.end(), [id](const StaffMember& each) { return each.id == id; });
    if (member == members.end() || !member->active || !version || member->version != *version)
        co_return std::nullopt;
    // Member 12 is looked up as "m12". An entry with empty rights still counts as set, so a member
    // the owner left without tables does not get the role's tables back.
    std::optional<TableRights> rights =
        staffAccessOf(server, QStringLiteral("m") + QString::number(member->id));
    if (!rights)
        rights = roleRights(server.data.spec(), member->role);
    McpPrincipal found;
    found.manages = member->role == u"manager";
    found.name = member->name;
    found.scope = StaffScope{.name = member->name, .rights = std::move(*rights)};
    co_return found;
}

bool teamStartsWith(const AppTool& tool, std::initializer_list<const char*> prefixes) {
    for (const char* prefix : prefixes)
        if (tool.name.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

} // namespace

QCoro::Task<std::optional<McpPrincipal>> principal(AppServer& server, Json who) {
    const Json& kind = fields::member(who, "k");
    const std::optional<qint64> id = teamWhoNumber(who, "id");
    const std::optional<qint64> version = teamWhoNumber(who, "v");
    if (!kind.is_string() || !id)
        co_return std::nullopt;
    const std::string k = kind.get<std::string>();
    if (k == "c")
        co_return co_await teamCustomer(server, *id, version);
    if (k == "m")
        co_return co_await teamMember(server, *id, version);
    co_return std::nullopt;
}

std::optional<TableRights> staffAccessOf(AppServer& server, const QString& memberKey) {
    AppData& data = server.data;
    const std::optional<QString> stored = data.db().getSetting(
        QStringLiteral("app.") + QString::number(data.appId()) + QStringLiteral(".staffaccess"));
    if (!stored)
        return std::nullopt;
    // With exceptions turned off, broken text parses to a discarded value, which the object check
    // below turns into none.
    const Json setting = Json::parse(stored->toStdString(), nullptr, false);
    if (!setting.is_object())
        return std::nullopt;
    const Json& entry = fields::member(setting, memberKey.toStdString().c_str());
    if (!entry.is_object())
        return std::nullopt;
    return rightsFrom(data.spec(), entry);
}

std::vector<AppTool> teamTools(AppServer& server, const McpPrincipal& principal) {
    // A principal that neither manages nor has a scope, as teamCustomer() makes it, gets an empty
    // list.
    if (!principal.manages)
        return principal.scope ? staffTools(server, *principal.scope) : std::vector<AppTool>{};
    std::vector<AppTool> tools;
    for (AppTool& tool : dataTools(server.data, true))
        if (!tool.name.startsWith(QLatin1String("delete_")))
            tools.push_back(std::move(tool));
    // The prefixes keep the reading tools of the plain set: check_pay_orders would pass,
    // text_pay_orders would not.
    for (AppTool& tool : dataTools(server.data, false))
        if (teamStartsWith(tool, {"list_", "get_", "check_"}))
            tools.push_back(std::move(tool));
    return tools;
}

} // namespace harlune
