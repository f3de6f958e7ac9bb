#pragma once

#include <QCoroTask>
#include <QString>

namespace harlune {

// Rounds of the apps' password hash (customer and staff accounts alike).
inline constexpr int passwordHashRounds = 60000;

// PBKDF2-HMAC-SHA256 of the password's UTF-8 bytes, salted with the UTF-8 bytes of the salt text itself,
// 60000 rounds, 32 bytes as base64url with padding (44 characters). Slow on purpose: code on the event
// loop awaits hashPasswordOffLoop instead.
QString hashPassword(const QString& password, const QString& salt);
// The same on Qt's worker pool, so the event loop keeps turning while it works.
QCoro::Task<QString> hashPasswordOffLoop(QString password, QString salt);

} // namespace harlune
