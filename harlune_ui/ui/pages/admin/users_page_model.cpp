/*
 * Feeds the users page with rows ready to show and carries out its two changes, setting a role and
 * adding a user. Once modelSet() has joined changed to reload(), _load() asks the auth service for
 * the accounts, turns them into maps and publishes the list with usersChanged. Both changes go to
 * the auth service first, then write a log line, then notify the app model's listeners. The
 * coroutines reach the page or the model through QPointer and check it again after a wait, as
 * either may be gone by then.
 */
#include "harlune_ui/ui/pages/admin/users_page_model.h"

#include "harlune_core/services/auth/auth_service.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/auth_api.h"
#include "harlune_ui/ui/pages/admin/users_logic.h"
#include "harlune_ui/ui/shared/shown_text.h"

#include <QLoggingCategory>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(usersLog, "harlune.ui.admin.users")

QVariantMap userEntry(const User& user) {
    // The role goes out twice: its name, in the form setRole() takes back, and its label for
    // reading.
    return {{QStringLiteral("id"), user.id},
            {QStringLiteral("name"), shownText(user.name)},
            {QStringLiteral("username"), shownText(user.username)},
            {QStringLiteral("initials"), initialsOf(user.name)},
            {QStringLiteral("role"), roleName(user.role)},
            {QStringLiteral("roleLabel"), roleLabel(user.role)},
            {QStringLiteral("owner"), user.role == Role::owner}};
}

} // namespace

bool UsersPageModel::canManage() const {
    return app() && mayManageUsers(app()->user());
}

QVariantList UsersPageModel::roleItems() {
    QVariantList items;
    // Owner is left out, so this list never offers it; roleLabels() does include it.
    for (Role role : {Role::admin, Role::operator_, Role::viewer})
        items.append(QVariantMap{{QStringLiteral("value"), roleName(role)},
                                 {QStringLiteral("label"), roleLabel(role)}});
    return items;
}

QStringList UsersPageModel::roleLabels() {
    QStringList labels;
    // Same order as the grants in permissionRows(), so label n belongs to grant n.
    for (Role role : allRoles)
        labels.append(roleLabel(role));
    return labels;
}

QVariantList UsersPageModel::permissions() {
    return permissionRows();
}

void UsersPageModel::modelSet() {
    // Every rebuild of the page asks for the accounts again.
    if (!_watching) {
        // Without this flag a second call would connect again, and one change would then start two
        // loads.
        _watching = true;
        connect(this, &AdminPage::changed, this, &UsersPageModel::reload);
    }
}

void UsersPageModel::reload() {
    run(_load());
}

QCoro::Task<void> UsersPageModel::_load() {
    QPointer<UsersPageModel> self = this;
    QPointer<AppModel> model = app();
    // Loads can overlap. If the first holds 1 and a second has since taken 2, the first finds that
    // 1 no longer equals _generation and drops its list.
    const quint64 generation = ++_generation;
    QVariantList users;
    if (model) {
        try {
            auto asking = model->auth().users();
            const QList<User> accounts = co_await std::move(asking);
            for (const User& user : accounts)
                users.append(userEntry(user));
        } catch (const std::exception& error) {
            // The section stays empty; the page itself still works.
            qCWarning(usersLog) << "the users did not load:" << error.what();
        }
    }
    // Only the latest answer counts.
    if (!self || generation != self->_generation)
        co_return;
    // After a failure, or without a model, this list is empty and replaces the rows shown before.
    self->_users = users;
    emit self->usersChanged();
}

void UsersPageModel::setRole(qint64 userId, const QString& username, const QString& role) {
    run(_setRole(userId, username, role));
}

QCoro::Task<void> UsersPageModel::_setRole(qint64 userId, QString username, QString role) {
    QPointer<AppModel> model = app();
    if (!model)
        co_return;
    const Role chosen = roleByName(role);
    auto changing = model->auth().setRole(userId, chosen);
    // A failure throws past the rest, so a change that did not happen is neither logged nor
    // announced.
    co_await std::move(changing);
    if (!model)
        co_return;
    auto logging = model->log(roleChangedLine(username, chosen));
    co_await std::move(logging);
    if (model)
        model->notifyListeners();
}

void UsersPageModel::addUser() {
    QPointer<AppModel> model = app();
    // The callback holds the model pointer alone and _create() is static, so saving does not
    // depend on this page still existing.
    run(askForm(context(), QStringLiteral("Add user"), userForm(), QStringLiteral("Add user"),
                [model](FormAnswers answers) { return _create(model, std::move(answers)); }));
}

// Returns the refusal's message when the auth service turns the user down, and nullopt otherwise,
// also when the model is gone. Exceptions other than AuthError pass on to the caller.
QCoro::Task<std::optional<QString>> UsersPageModel::_create(QPointer<AppModel> model, FormAnswers answers) {
    if (!model)
        co_return std::nullopt;
    try {
        auto creating = model->auth().createUser(
            answers.value(QStringLiteral("name")), answers.value(QStringLiteral("password")),
            roleByName(answers.value(QStringLiteral("role"))), answers.value(QStringLiteral("username")));
        co_await std::move(creating);
    } catch (const AuthError& refused) {
        co_return refused.message();
    }
    if (!model)
        co_return std::nullopt;
    auto logging = model->log(userAddedLine(answers));
    co_await std::move(logging);
    if (model)
        model->notifyListeners();
    co_return std::nullopt;
}

} // namespace harlune::ui

#include "moc_users_page_model.cpp"
