/*
 * Decides what a caller may do with an app's tables and route groups, and whether a request is
 * held back by the website gate or a rate limit. The record checks go from the strongest right to
 * the weakest: manager, then staff section, then the table's public access. Unknown tables are
 * refused for reading, adding and deleting, even to the manager. The functions at the end stand
 * apart from the class and work on the caller and the route path, with the counts kept in
 * RequestGuards.
 */
#include "harlune_apps/app_server/api_access.h"

#include "harlune_apps/app_server/request_guards.h"
#include "platform/http/request.h"
#include "platform/json/json_fields.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace harlune {

namespace {

// Shared by an unusable body and a field outside the section, so the answer doesn't say which key
// was refused.
const QString apiSectionCantChange = QStringLiteral("Your section can’t change that.");

// False for a caller without a section, which includes managers, so the manager has to be tested
// separately.
bool apiIsSection(const ApiCaller& caller, const char* name) {
    return caller.section && *caller.section == QLatin1String(name);
}

std::string apiSectionId(const ApiCaller& caller) {
    return caller.section ? caller.section->toStdString() : std::string();
}

bool apiReadOnlyMethod(const platform::http::Request& request) {
    return request.method() == "GET" || request.method() == "HEAD";
}

} // namespace

// Both arguments are kept by reference, so a temporary caller passed here would dangle once the
// statement ends.
ApiAccess::ApiAccess(const AppSpec& spec, const ApiCaller& caller)
    : _spec(spec)
    , _caller(caller)
    , _staff(spec) {}

const TableSpec* ApiAccess::tableOf(std::string_view table) const {
    return _spec.table(table);
}

bool ApiAccess::allows(ApiGroup group, std::string_view table) const {
    switch (group) {
    case ApiGroup::Team:
        // The owners and admins are kept by the cloud service, never here.
        return false;
    case ApiGroup::Availability:
        return _caller.manager || apiIsSection(_caller, "kitchen") || apiIsSection(_caller, "counter");
    // Staff get no rule of their own here: their section is not consulted, and they pass or fail
    // by the table's public see right like a visitor.
    case ApiGroup::Places: {
        const TableSpec* found = tableOf(table);
        return found && (_caller.manager || found->access.see);
    }
    case ApiGroup::Stays: {
        const TableSpec* found = tableOf(table);
        return found && (_caller.manager || found->access.add);
    }
    case ApiGroup::Accept:
    case ApiGroup::StaffAccounts:
    case ApiGroup::Menu:
    case ApiGroup::SiteAdmin:
    case ApiGroup::Overview:
    case ApiGroup::Occupancy:
        return _caller.manager;
    }
    // The switch has no default, so a new group without a case lands here and is refused.
    return false;
}

bool ApiAccess::mayRead(std::string_view table) const {
    const TableSpec* found = tableOf(table);
    if (!found)
        return false;
    if (_caller.manager)
        return true;
    // The section's list is final. A table open to visitors is still refused to a section that
    // doesn't list it, because there is no fall through to access.see.
    if (_caller.section)
        return _staff.tablesFor(apiSectionId(_caller)).count(found->id) > 0;
    return found->access.see;
}

bool ApiAccess::mayAdd(std::string_view table) const {
    const TableSpec* found = tableOf(table);
    if (!found)
        return false;
    if (_caller.manager)
        return true;
    if (_caller.section)
        return _staff.mayAdd(apiSectionId(_caller), found->id);
    return found->access.add;
}

bool ApiAccess::mayDelete(std::string_view table) const {
    return _caller.manager && tableOf(table);
}

// An empty optional means the change may go ahead. The manager passes before the body is looked
// at, so shape and field checks bind staff only.
std::optional<QString> ApiAccess::changeRefusal(std::string_view table, const Json& body) const {
    if (_caller.manager)
        return std::nullopt;
    if (!_caller.section)
        return kOnlyManagerSentence;
    const std::string section = apiSectionId(_caller);
    // A section with no field list of its own may change nothing.
    const std::set<std::string> fields = _staff.fieldsFor(section, table).value_or(std::set<std::string>{});
    if (!body.is_object() || body.empty())
        return apiSectionCantChange;
    // One foreign key refuses the whole body. With only "status" allowed, a body holding "status"
    // and "name" changes nothing.
    for (const auto& entry : body.items())
        if (fields.count(entry.key()) == 0)
            return apiSectionCantChange;
    // Reached only when "status" is among the section's fields. Without a status list for the
    // section, any value passes; with one, the text must match an entry exactly.
    if (platform::fields::has(body, "status")) {
        const std::optional<std::vector<std::string>> statuses = _staff.statusesFor(section, table);
        const QString status = platform::fields::textForm(platform::fields::member(body, "status"));
        if (statuses &&
            std::find(statuses->begin(), statuses->end(), status.toStdString()) == statuses->end())
            return QStringLiteral("Your section can’t set “") + status + QStringLiteral("”.");
    }
    return std::nullopt;
}

bool passesWebsiteGate(bool hasWebsite, const ApiCaller& caller, const QString& routePath) {
    return hasWebsite || caller.staff() || RequestGuards::openPaths(routePath);
}

bool writeLimited(RequestGuards& guards, const platform::http::Request& request, const QString& routePath,
                  const ApiCaller& caller) {
    // Exempt requests return before the guards are asked, so they use up nobody's allowance.
    if (caller.manager || RequestGuards::fromLoopback(request) || apiReadOnlyMethod(request) ||
        routePath == QStringLiteral("_login"))
        return false;
    const QString client = RequestGuards::clientOf(request);
    // An upload counts under uploads alone and takes nothing from the client's ordinary writes.
    if (routePath == QStringLiteral("_upload"))
        return guards.limited(RequestGuards::uploads, client);
    return guards.limited(RequestGuards::writes, client);
}

// Reads count here too, unlike in writeLimited, so a GET on "_places/" uses up the allowance.
bool lookLimited(RequestGuards& guards, const platform::http::Request& request, const QString& routePath,
                 const ApiCaller& caller) {
    if (caller.manager || RequestGuards::fromLoopback(request))
        return false;
    if (!routePath.startsWith(QStringLiteral("_places/")) &&
        !routePath.startsWith(QStringLiteral("_stay/")) && !routePath.startsWith(QStringLiteral("_plan")))
        return false;
    return guards.limited(RequestGuards::lookups, RequestGuards::clientOf(request));
}

} // namespace harlune
