/*
 * Answers who the business is and what the person may do, from the workspace stored in the scope
 * or else the session's. The permission tests take a null workspace as a refusal, so callers need
 * not check first.
 */
#include "brenvik_app/src/cloud/business/hub/hub_scope.h"

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/team_scope.h"
#include "brenvik_app/src/workspace.h"

namespace brenvik {

// The stored workspace wins, so one scope keeps giving the same answers while the session moves
// on. The pointer is borrowed from the scope or the session.
const Workspace* HubScope::workspace() const {
    if (seenWorkspace)
        return seenWorkspace.get();
    if (!session || !session->workspace())
        return nullptr;
    return &*session->workspace();
}

QString HubScope::tenant() const {
    const Workspace* current = workspace();
    return current ? current->id : QString();
}

bool HubScope::allows(const QString& key) const {
    return canOpen(workspace(), key);
}

QString HubScope::name() const {
    // An overview with an empty name counts as having none.
    if (overview && !overview->name.isEmpty())
        return overview->name;
    if (const Workspace* current = workspace())
        return current->name;
    return {};
}

bool canSeeDeliveries(const Workspace* workspace) {
    if (!workspace)
        return false;
    return workspace->isAdmin() || workspace->can(QStringLiteral("website_manage"));
}

bool canUseReceipts(const Workspace* workspace) {
    return workspace && (workspace->isAdmin() || workspace->can(QStringLiteral("receipts")));
}

bool hubIsAdmin(const HubScope& scope) {
    const Workspace* current = scope.workspace();
    return current && current->isAdmin();
}

} // namespace brenvik
