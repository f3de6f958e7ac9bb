#pragma once

#include "brenvik_app/src/cloud/account.h"
#include "brenvik_app/src/workspace.h"

#include "platform/json/json.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace brenvik {

// The answer of GET "/api/me": the person, their businesses and a few flags.
struct Me {
    Account account{};
    std::vector<Workspace> workspaces{};
    bool ownsBusiness = false;
    int inviteCount = 0;
    bool marketDemoBuyer = false;

    // Throws SignedIn::invalidAnswer() when "user" is missing or not an object, when "tenants" is not a
    // list of objects, or when "invites" or the owns-business flag has the wrong type.
    static Me fromJson(const Json& json);
    // Without `ownsBusiness`: whether any workspace has the role "owner".
    static Me make(Account account, std::vector<Workspace> workspaces, int inviteCount,
                   std::optional<bool> ownsBusiness, bool marketDemoBuyer = false);
};

} // namespace brenvik
