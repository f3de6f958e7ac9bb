/*
 * Derives a password's text hash, either on the calling thread or on a worker that a coroutine
 * awaits; both ways go through hashPassword, so they give the same text.
 */
#include "harlune_apps/orders/password_hash.h"

#include "platform/async/off_loop.h"
#include "platform/crypto/key_stretch.h"

#include <utility>

namespace harlune {

QString hashPassword(const QString& password, const QString& salt) {
    const QByteArray key =
        platform::pbkdf2HmacSha256(password.toUtf8(), salt.toUtf8(), passwordHashRounds, 32);
    return QString::fromLatin1(key.toBase64(QByteArray::Base64UrlEncoding));
}

QCoro::Task<QString> hashPasswordOffLoop(QString password, QString salt) {
    // The work owns both strings, so it depends on nothing of the caller's while it runs
    // elsewhere.
    auto work = [password = std::move(password), salt = std::move(salt)] {
        return hashPassword(password, salt);
    };
    QCoro::Task<QString> hashing = platform::runOffLoop(std::move(work));
    QString hash = co_await std::move(hashing);
    co_return hash;
}

} // namespace harlune
