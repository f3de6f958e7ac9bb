/*
 * Answers questions about role and status by exact, case-sensitive comparison of the stored texts.
 */
#include "brenvik_app/src/workspace.h"

namespace brenvik {

bool Workspace::isAdmin() const {
    return role == QStringLiteral("owner") || role == QStringLiteral("admin");
}

bool Workspace::isOwner() const {
    return role == QStringLiteral("owner");
}

bool Workspace::isSuspended() const {
    return status == QStringLiteral("suspended") || status == QStringLiteral("deleted");
}

bool Workspace::isSectionOnly() const {
    // An explicit value wins, even for an owner; otherwise a non-admin with a non-empty section
    // counts.
    if (sectionOnly)
        return *sectionOnly;
    return !isAdmin() && section && !section->isEmpty();
}

} // namespace brenvik
