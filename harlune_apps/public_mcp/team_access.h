#pragma once

#include "harlune_apps/app_data/customer.h"
#include "harlune_apps/app_server/app_tool.h"
#include "harlune_apps/staff_tools/staff_scope.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace harlune {

class AppServer;

// Who a public access token stands for: a signed-in customer, or a staff member with what they may reach.
struct McpPrincipal {
    std::optional<Customer> customer{};
    // The staff member's role is "manager".
    bool manages = false;
    QString name{};
    // For a staff member: their name and table rights.
    std::optional<StaffScope> scope{};
};

// The person of a grant's "who" object as they are now: {"k": "c"} a customer, {"k": "m"} a staff member,
// with "id" and the account version "v" it was made at. None when the account is gone, the member is no
// longer active, the version moved on, or the kind is anything else. Resolved afresh on every request, so a
// change of the account takes effect at once.
QCoro::Task<std::optional<McpPrincipal>> principal(AppServer& server, Json who);

// The table rights the owner set for a member ("m" + member id) in the site's staff-access setting, or none
// when the setting has no object for them. An entry that leaves no table gives empty rights, not none.
std::optional<TableRights> staffAccessOf(AppServer& server, const QString& memberKey);

// The tools of a staff member on the team endpoint: a manager gets the manager table tools without any
// delete_ tool, then the plain set's list_, get_ and check_ tools; every other member the staff tools of
// their rights.
std::vector<AppTool> teamTools(AppServer& server, const McpPrincipal& principal);

} // namespace harlune
