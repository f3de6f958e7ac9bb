/*
 * Turns the account answer's JSON into a Me with its Workspace list, and answers permission
 * questions about a workspace. Me::fromJson checks the outer shape, hands each tenant object to
 * Workspace::fromJson and finishes in Me::make, which settles the owner flag. Wrong containers and
 * wrongly typed optional flags reject the whole answer with SignedIn::invalidAnswer(), while a
 * workspace's texts go through textForm and fall back to defaults on null. Workspace::can later
 * relies on the parse keeping an absent permission list apart from an empty one.
 */
#include "brenvik_app/src/cloud/me.h"

#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_app/src/cloud/team_scope.h"
#include "brenvik_environment/api_exception.h"
#include "platform/json/json_fields.h"

#include <algorithm>
#include <limits>

namespace brenvik {

namespace {

std::optional<QString> workspaceTextOrNone(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    return platform::fields::textForm(value);
}

QString workspaceTextOr(const Json& value, const QString& fallback) {
    return value.is_null() ? fallback : platform::fields::textForm(value);
}

// A flat "plan_name" wins over the "name" inside a "plan" object. A "plan" that is not an object,
// such as a bare text, gives no name.
std::optional<QString> planName(const Json& json) {
    if (const Json& name = platform::fields::member(json, "plan_name"); !name.is_null())
        return platform::fields::textForm(name);
    if (const Json& plan = platform::fields::member(json, "plan"); plan.is_object())
        return workspaceTextOrNone(platform::fields::member(plan, "name"));
    return std::nullopt;
}

// A list wins even when it is empty; only a value that is not a list falls back to the single
// section. With section "bar", null sections give one entry, "bar", while an empty list gives
// none.
QStringList sectionList(const Json& sections, const std::optional<QString>& section) {
    QStringList list;
    if (!sections.is_array()) {
        if (section && !section->isEmpty())
            list << *section;
        return list;
    }
    for (const Json& entry : sections) {
        QString text = platform::fields::textForm(entry);
        if (!text.isEmpty())
            list << std::move(text);
    }
    return list;
}

// Keeps three states apart: null is "not said", a boolean is taken as it is, and anything else,
// such as 1 or "true", throws.
std::optional<bool> optionalFlag(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    if (!value.is_boolean())
        throw SignedIn::invalidAnswer();
    return value.get<bool>();
}

bool anyOwner(const std::vector<Workspace>& workspaces) {
    return std::any_of(workspaces.begin(), workspaces.end(), [](const Workspace& w) { return w.isOwner(); });
}

} // namespace

Workspace Workspace::fromJson(const Json& json) {
    Workspace workspace;
    workspace.id = platform::fields::textForm(platform::fields::member(json, "id"));
    const Json& slug = platform::fields::member(json, "slug");
    // The id must be read before this, because it stands in for a missing slug.
    workspace.slug = slug.is_null() ? workspace.id : platform::fields::textForm(slug);
    workspace.name = platform::fields::textForm(platform::fields::member(json, "name"));
    // Each field passes its own current value as the fallback, so null leaves the struct's default
    // in place.
    workspace.role = workspaceTextOr(platform::fields::member(json, "role"), workspace.role);
    workspace.status = workspaceTextOr(platform::fields::member(json, "status"), workspace.status);
    workspace.country = workspaceTextOr(platform::fields::member(json, "country"), workspace.country);
    workspace.language = workspaceTextOr(platform::fields::member(json, "language"), workspace.language);
    // Only a JSON true counts; a 1 or a text reads as false here instead of throwing.
    workspace.tourDone = platform::fields::member(json, "tour_done") == Json(true);
    workspace.plan = planName(json);
    workspace.section = workspaceTextOrNone(platform::fields::member(json, "section"));
    workspace.sections = sectionList(platform::fields::member(json, "sections"), workspace.section);
    // An empty list still sets `permissions`, to an empty set, and can() then denies everything.
    // Any value that is not a list leaves it unset, and the role's defaults apply.
    if (const Json& permissions = platform::fields::member(json, "permissions"); permissions.is_array()) {
        QSet<QString> held;
        for (const Json& entry : permissions)
            held.insert(platform::fields::textForm(entry));
        workspace.permissions = std::move(held);
    }
    workspace.sectionOnly = optionalFlag(platform::fields::member(json, "sectionOnly"));
    return workspace;
}

bool Workspace::hasDriverSection() const {
    return sections.contains(TeamScope().driverSection());
}

// A permission set from the service decides alone, so even an owner's role adds nothing to it. The
// role's defaults, which also depend on whether a section is set, count only without one.
bool Workspace::can(const QString& permission) const {
    if (permissions)
        return permissions->contains(permission);
    return roleDefaultPermissions(role, section && !section->isEmpty()).contains(permission);
}

Me Me::fromJson(const Json& json) {
    const Json& user = platform::fields::member(json, "user");
    if (!user.is_object())
        throw SignedIn::invalidAnswer();
    std::vector<Workspace> workspaces;
    if (const Json& tenants = platform::fields::member(json, "tenants"); !tenants.is_null()) {
        if (!tenants.is_array())
            throw SignedIn::invalidAnswer();
        workspaces.reserve(tenants.size());
        for (const Json& tenant : tenants) {
            // One bad entry rejects the whole answer; no tenant is skipped silently.
            if (!tenant.is_object())
                throw SignedIn::invalidAnswer();
            workspaces.push_back(Workspace::fromJson(tenant));
        }
    }
    int inviteCount = 0;
    if (const Json& invites = platform::fields::member(json, "invites"); !invites.is_null()) {
        // Fractions pass this check and are cut to an integer below. After the clamp, -3 becomes 0
        // and 3000000000 becomes 2147483647.
        if (!invites.is_number())
            throw SignedIn::invalidAnswer();
        // A count below zero or past int is a broken answer, not a number of invitations to show.
        inviteCount = int(std::clamp<qint64>(platform::fields::truncatedInteger(invites), 0,
                                             std::numeric_limits<int>::max()));
    }
    // The second spelling is looked at only when the first is null, so an explicit false in
    // "owns_business" stands.
    std::optional<bool> owns = optionalFlag(platform::fields::member(json, "owns_business"));
    if (!owns)
        owns = optionalFlag(platform::fields::member(json, "ownsBusiness"));
    return make(Account::fromJson(user), std::move(workspaces), inviteCount, owns,
                platform::fields::member(json, "market_demo_buyer") == Json(true));
}

Me Me::make(Account account, std::vector<Workspace> workspaces, int inviteCount,
            std::optional<bool> ownsBusiness, bool marketDemoBuyer) {
    Me me;
    me.account = std::move(account);
    // Has to run before the move below, which would leave anyOwner an emptied list. A given flag,
    // false included, beats the roles.
    me.ownsBusiness = ownsBusiness ? *ownsBusiness : anyOwner(workspaces);
    me.workspaces = std::move(workspaces);
    me.inviteCount = inviteCount;
    me.marketDemoBuyer = marketDemoBuyer;
    return me;
}

} // namespace brenvik
