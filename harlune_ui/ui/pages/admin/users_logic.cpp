/*
 * Holds the wording and rules of the users page, without touching the engine or any state. Roles
 * and permissions come from roleGrants and the lists allRoles and allPerms, so the owner gate and
 * the permission table rest on the same rules. The form offers roles by their stored names, and
 * the log lines use those names too.
 */
#include "harlune_ui/ui/pages/admin/users_logic.h"

#include <QRegularExpression>
#include <QVariantMap>

namespace harlune::ui {

// There is no default case, so compilers can warn about a role that is not handled here. Viewer
// leaves the switch and shares the final return.
QString roleLabel(Role role) {
    switch (role) {
    case Role::owner:
        return QStringLiteral("Owner");
    case Role::admin:
        return QStringLiteral("Admin");
    case Role::operator_:
        return QStringLiteral("Operator");
    case Role::viewer:
        break;
    }
    return QStringLiteral("Viewer");
}

// The user is tested first, so nobody signed in gives false without reading a role.
bool mayManageUsers(const std::optional<User>& user) {
    return user && roleGrants(user->role, Perm::manageUsers);
}

QString initialsOf(const QString& name) {
    // Static, so the pattern is compiled once and not for each name.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    QString initials;
    // The smaller of 2 and the word count, so "ada" gives "A" and a blank name gives an empty
    // string.
    for (qsizetype i = 0; i < std::min<qsizetype>(2, words.size()); ++i) {
        // A letter outside the basic plane is two code units; keep it whole.
        const QString& word = words[i];
        const qsizetype length = word.size() > 1 && word[0].isHighSurrogate() ? 2 : 1;
        initials += word.left(length).toUpper();
    }
    return initials;
}

// The grants follow the order of allRoles and carry no role names, so whoever shows them must use
// the same column order.
QVariantList permissionRows() {
    QVariantList rows;
    for (Perm perm : allPerms) {
        QVariantList grants;
        for (Role role : allRoles)
            grants.append(roleGrants(role, perm));
        rows.append(
            QVariantMap{{QStringLiteral("label"), permLabel(perm)}, {QStringLiteral("grants"), grants}});
    }
    return rows;
}

QList<FormSpec> userForm() {
    QList<QPair<QString, QString>> roles;
    // Owner is not offered, so this form cannot be used to pick that role.
    for (Role role : {Role::admin, Role::operator_, Role::viewer})
        roles.append({roleName(role), roleLabel(role)});
    // The role's initial value has to equal the stored name of one of the options, not its label.
    return {
        FormSpec{.key = QStringLiteral("name"), .label = QStringLiteral("Name")},
        FormSpec{.key = QStringLiteral("username"), .label = QStringLiteral("Username")},
        FormSpec{.key = QStringLiteral("password"),
                 .label = QStringLiteral("Temporary password"),
                 .obscure = true,
                 .help = QStringLiteral("At least 10 characters.")},
        FormSpec{.key = QStringLiteral("role"),
                 .label = QStringLiteral("Role"),
                 .initial = QStringLiteral("operator"),
                 .options = roles},
    };
}

// Uses the stored name, as in "Changed opal to admin", not the capitalised label.
QString roleChangedLine(const QString& username, Role role) {
    return QStringLiteral("Changed ") + username + QStringLiteral(" to ") + roleName(role);
}

// The username is taken from the answers as they stand, so it can differ in case from the stored
// one.
QString userAddedLine(const FormAnswers& answers) {
    return QStringLiteral("Added user ") + answers.value(QStringLiteral("username")) +
           QStringLiteral(" as ") + answers.value(QStringLiteral("role"));
}

} // namespace harlune::ui
