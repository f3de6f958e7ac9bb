#pragma once

#include "harlune_core/services/auth/user.h"
#include "platform/core/user_error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

namespace harlune {

class Db;

// A refused sign-in or account change; the message is shown as it is.
class AuthError : public platform::UserError {
public:
    using UserError::UserError;
};

// The desktop engine's own accounts. Passwords are stored only as argon2id records of the form
// "argon2id$<memory KiB>$<iterations>$<parallelism>$<base64 salt>$<base64 hash>".
class AuthService {
public:
    static constexpr int memoryKiB = 19456;
    static constexpr int iterations = 2;
    static constexpr int parallelism = 1;
    static constexpr int saltBytes = 16;
    static constexpr int hashBytes = 32;

    explicit AuthService(Db& db)
        : _db(db) {}

    bool hasUsers();
    QList<User> users();
    void setRole(qint64 userId, Role role);

    QCoro::Task<User> createUser(QString name, QString username, QString password, Role role);
    QCoro::Task<User> signIn(QString username, QString password);

    // Hashing runs on a worker thread: one derivation costs about 19 MiB and tens of milliseconds.
    static QCoro::Task<QString> hashPassword(QString password);
    [[nodiscard]] static QCoro::Task<bool> verifyPassword(QString password, QString record);

    // Synchronous forms, for the worker thread and for tests.
    static QString hashPasswordNow(const QString& password);
    static QString hashPasswordWithSalt(const QString& password, const QByteArray& salt);
    [[nodiscard]] static bool verifyPasswordNow(const QString& password, const QString& record);
    // Argon2id, 32 bytes of output, no secret key or associated data. Throws platform::UserError when the
    // library refuses the parameters.
    static QByteArray derive(const QByteArray& passwordUtf8, const QByteArray& salt, int memoryKiB,
                             int iterations, int parallelism);

private:
    Db& _db;
};

} // namespace harlune
