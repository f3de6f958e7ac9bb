#pragma once

#include "harlune_ui/state/auth_api.h"

namespace harlune {
class AuthService;
}

namespace harlune::ui {

// The accounts of the engine in this process.
class LocalAuth : public AuthApi {
public:
    explicit LocalAuth(AuthService& auth)
        : _auth(auth) {}

    QCoro::Task<QList<User>> users() override;
    QCoro::Task<User> createUser(QString name, QString password, Role role, QString username) override;
    QCoro::Task<void> setRole(qint64 userId, Role role) override;
    QCoro::Task<User> signIn(QString username, QString password) override;

private:
    AuthService& _auth;
};

} // namespace harlune::ui
