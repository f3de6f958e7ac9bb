#include "harlune_ui/state/local_auth.h"

#include "harlune_core/services/auth/auth_service.h"

namespace harlune::ui {

QCoro::Task<QList<User>> LocalAuth::users() {
    co_return _auth.users();
}

QCoro::Task<User> LocalAuth::createUser(QString name, QString password, Role role, QString username) {
    auto task = _auth.createUser(std::move(name), std::move(username), std::move(password), role);
    co_return co_await std::move(task);
}

QCoro::Task<void> LocalAuth::setRole(qint64 userId, Role role) {
    _auth.setRole(userId, role);
    co_return;
}

QCoro::Task<User> LocalAuth::signIn(QString username, QString password) {
    auto task = _auth.signIn(std::move(username), std::move(password));
    co_return co_await std::move(task);
}

} // namespace harlune::ui
