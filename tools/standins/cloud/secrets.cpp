/*
 * Draws random values from the system's generator and turns secret values into one-way forms that
 * can be kept or compared in their place. Ordinary secrets get a plain SHA-256, which gives the
 * same text for the same input; passwords get a salted Argon2id record. Nothing here keeps state
 * between calls.
 */
#include "tools/standins/cloud/secrets.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <argon2.h>

#include <array>
#include <stdexcept>
#include <string>

namespace cloud_standin {

namespace {

// The lightest costs: the stand-in keeps test accounts only, and it hashes every fixture password each time
// a test starts it, which thousands of tests do (at 8 MiB and two passes that was a fifth of their CPU).
constexpr uint32_t kPasswordPasses = 1;
constexpr uint32_t kPasswordMemoryKiB = 1024;
constexpr uint32_t kPasswordLanes = 1;
constexpr size_t kPasswordSaltBytes = 16;
constexpr size_t kPasswordHashBytes = 32;

QByteArray randomBytes(qsizetype count) {
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes;
}

} // namespace

// 32 bytes become 43 characters once the padding is dropped.
QString randomToken() {
    return QString::fromLatin1(
        randomBytes(32).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString randomId() {
    return QString::fromLatin1(randomBytes(12).toHex());
}

QString randomDigits() {
    // The upper bound is excluded, so the number runs from 0 to 999999, and the zero fill keeps
    // the width: 42 becomes 000042. SentCodes::check refuses anything shorter than six digits.
    return QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1'000'000), 6, 10, QLatin1Char('0'));
}

QString secretHash(const QString& value) {
    return QString::fromLatin1(QCryptographicHash::hash(value.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString verifierChallenge(const QString& verifier) {
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString hashPassword(const QString& password) {
    const QByteArray utf8 = password.toUtf8();
    const QByteArray salt = randomBytes(kPasswordSaltBytes);
    // The length counts the terminating NUL, so the string below has room for it; reading it back
    // through c_str() keeps the NUL out of the record.
    const size_t length = argon2_encodedlen(kPasswordPasses, kPasswordMemoryKiB, kPasswordLanes,
                                            uint32_t(salt.size()), kPasswordHashBytes, Argon2_id);
    std::string encoded(length, '\0');
    const int code = argon2id_hash_encoded(
        kPasswordPasses, kPasswordMemoryKiB, kPasswordLanes, utf8.constData(), size_t(utf8.size()),
        salt.constData(), size_t(salt.size()), kPasswordHashBytes, encoded.data(), encoded.size());
    if (code != ARGON2_OK)
        throw std::runtime_error(std::string("hashing a password failed: ") + argon2_error_message(code));
    return QString::fromLatin1(encoded.c_str());
}

bool passwordMatches(const QString& password, const QString& record) {
    const QByteArray utf8 = password.toUtf8();
    const QByteArray encoded = record.toLatin1();
    // Costs and salt are read from the record, so records made before a change of the constants
    // above still verify. A malformed record gives false, like a wrong password.
    return argon2id_verify(encoded.constData(), utf8.constData(), size_t(utf8.size())) == ARGON2_OK;
}

} // namespace cloud_standin
