#pragma once

#include "harlune_core/services/auth/user.h"
#include "harlune_ui/ui/pages/admin/ask_form.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace harlune::ui {

inline constexpr std::array<Role, 4> allRoles = {Role::owner, Role::admin, Role::operator_, Role::viewer};

// "Owner", "Admin", "Operator", "Viewer".
QString roleLabel(Role role);
// Whether this person may add users and change roles: signed in with a role that manages users.
bool mayManageUsers(const std::optional<User>& user);
// The first letters of the first two words of the trimmed name, upper-cased: "Ada King Lovelace" → "AK".
QString initialsOf(const QString& name);
// The rows of the role table: [{label, grants: [owner, admin, operator, viewer]}] in permission order.
QVariantList permissionRows();
// The add form; the role field offers every role but owner, "operator" first chosen.
QList<FormSpec> userForm();
// "Changed ada to admin" / "Added user Ada as operator".
QString roleChangedLine(const QString& username, Role role);
QString userAddedLine(const FormAnswers& answers);

} // namespace harlune::ui
