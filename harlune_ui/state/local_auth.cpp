/*
 * Passes account work on to AuthService and adds the role rules on top. signIn remembers the
 * account it signed in, and setRole falls back to that memory when no signed-in hook was given.
 * Refusals are thrown as AuthError and reach the caller when it awaits the task.
 */
#include "harlune_ui/state/local_auth.h"

#include "harlune_core/services/auth/auth_service.h"

#include <algorithm>

namespace harlune::ui {

namespace {

std::optional<User> userWithId(const QList<User>& users, qint64 id) {
    const auto found =
        std::find_if(users.begin(), users.end(), [id](const User& user) { return user.id == id; });
    if (found == users.end())
        return std::nullopt;
    return *found;
}

} // namespace

QCoro::Task<QList<User>> LocalAuth::users() {
    co_return _auth.users();
}

QCoro::Task<User> LocalAuth::createUser(QString name, QString password, Role role, QString username) {
    // The service takes the username second, while this method takes it last; all three texts are
    // QStrings, so a swap would still compile.
    auto task = _auth.createUser(std::move(name), std::move(username), std::move(password), role);
    co_return co_await std::move(task);
}

QCoro::Task<void> LocalAuth::setRole(qint64 userId, Role role) {
    std::optional<User> who = _lastSignedIn;
    // With a hook set, its answer replaces the remembered account even when it is empty, so nobody
    // signed in there means refusal.
    if (_signedIn)
        who = _signedIn();
    if (!who)
        throw AuthError(QStringLiteral("Sign in as an owner to change roles."));
    const QList<User> accounts = _auth.users();
    // The stored role counts: the signed-in copy may be older than a change made since.
    const std::optional<User> actor = userWithId(accounts, who->id);
    if (!actor || !roleGrants(actor->role, Perm::manageUsers))
        throw AuthError(QStringLiteral("Only an owner can change roles."));
    if (role == Role::owner)
        throw AuthError(QStringLiteral("No one can be made an owner here."));
    const std::optional<User> target = userWithId(accounts, userId);
    if (!target)
        throw AuthError(QStringLiteral("That user no longer exists."));
    // This covers the actor too: an owner passing their own id is refused here.
    if (target->role == Role::owner)
        throw AuthError(QStringLiteral("An owner\u2019s role can\u2019t be changed."));
    _auth.setRole(userId, role);
    co_return;
}

QCoro::Task<User> LocalAuth::signIn(QString username, QString password) {
    auto task = _auth.signIn(std::move(username), std::move(password));
    User user = co_await std::move(task);
    // Reached only when the sign-in succeeded; a failure throws at the await and leaves the
    // earlier account remembered.
    _lastSignedIn = user;
    co_return user;
}

} // namespace harlune::ui
