#pragma once

#include "harlune_core/data/db_row.h"

#include <QList>
#include <QString>

#include <array>

namespace harlune {

// Roles from most to least trusted. `operator` is a C++ keyword, hence the trailing underscore; the
// stored name is "operator".
enum class Role { owner, admin, operator_, viewer };

QString roleName(Role role);
// The role with that exact stored name; viewer for anything else (unknown, empty or mis-cased).
Role roleByName(const QString& name);

enum class Perm { viewCalls, takeOver, approve, editAssistant, manageEngine, manageUsers };

inline constexpr std::array<Perm, 6> allPerms = {Perm::viewCalls,     Perm::takeOver,     Perm::approve,
                                                 Perm::editAssistant, Perm::manageEngine, Perm::manageUsers};

// What the desktop shows for a permission.
QString permLabel(Perm perm);
// Whether a role holds a permission.
bool roleGrants(Role role, Perm perm);

// A local account of the desktop engine.
struct User {
    qint64 id = 0;
    QString name;
    QString username;
    Role role = Role::viewer;

    static User fromRow(const DbRow& row);
    bool operator==(const User&) const = default;
};

} // namespace harlune
