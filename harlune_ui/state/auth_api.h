#pragma once

#include "harlune_core/services/auth/user.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace harlune::ui {

// The engine's own accounts: who may use its pages, with which role. A refusal fails with its sentence.
class AuthApi {
public:
    virtual ~AuthApi() = default;

    [[nodiscard]] virtual QCoro::Task<QList<User>> users() = 0;
    [[nodiscard]] virtual QCoro::Task<User> createUser(QString name, QString password, Role role,
                                                       QString username) = 0;
    [[nodiscard]] virtual QCoro::Task<void> setRole(qint64 userId, Role role) = 0;
    [[nodiscard]] virtual QCoro::Task<User> signIn(QString username, QString password) = 0;
};

} // namespace harlune::ui
