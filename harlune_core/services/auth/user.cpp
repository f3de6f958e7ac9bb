/*
 * Maps roles and permissions to stored names, labels and grants, and builds a User from a database
 * row. roleName holds the one list of stored names; roleByName searches through it, and fromRow
 * reads the role column that way. A role text that matches nothing becomes viewer, so a damaged
 * row loses rights and gains none.
 */
#include "harlune_core/services/auth/user.h"

namespace harlune {

QString roleName(Role role) {
    switch (role) {
    case Role::owner:
        return QStringLiteral("owner");
    case Role::admin:
        return QStringLiteral("admin");
    case Role::operator_:
        return QStringLiteral("operator");
    case Role::viewer:
        // Leaves the switch for the shared return below, which also answers for a value outside
        // the enum.
        break;
    }
    return QStringLiteral("viewer");
}

Role roleByName(const QString& name) {
    for (Role role : {Role::owner, Role::admin, Role::operator_, Role::viewer}) {
        if (roleName(role) == name)
            return role;
    }
    return Role::viewer;
}

QString permLabel(Perm perm) {
    switch (perm) {
    case Perm::viewCalls:
        return QStringLiteral("See calls & transcripts");
    case Perm::takeOver:
        return QStringLiteral("Take over live calls");
    case Perm::approve:
        return QStringLiteral("Approve AI actions");
    case Perm::editAssistant:
        return QStringLiteral("Edit assistant, skills & knowledge");
    case Perm::manageEngine:
        return QStringLiteral("Manage models & phone lines");
    case Perm::manageUsers:
        return QStringLiteral("Manage users");
    }
    return QString();
}

bool roleGrants(Role role, Perm perm) {
    switch (role) {
    case Role::owner:
        return true;
    case Role::admin:
        // Written as an exception, so a permission added to Perm later goes to admins at once,
        // while operators and viewers get it only when listed.
        return perm != Perm::manageUsers;
    case Role::operator_:
        return perm == Perm::viewCalls || perm == Perm::takeOver || perm == Perm::approve;
    case Role::viewer:
        return perm == Perm::viewCalls;
    }
    return false;
}

User User::fromRow(const DbRow& row) {
    // The values are positional and must keep the order of User's members.
    return User{row.integer(QStringLiteral("id")), row.text(QStringLiteral("name")),
                row.text(QStringLiteral("username")), roleByName(row.text(QStringLiteral("role")))};
}

} // namespace harlune
