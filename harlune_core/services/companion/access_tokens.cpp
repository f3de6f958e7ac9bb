/*
 * Creates random bearer tokens, compares secrets without an early exit at the first differing
 * byte, and hashes tokens for storage.
 */
#include "harlune_core/services/companion/access_tokens.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

namespace harlune {

QString newAccessToken(int bytes) {
    QByteArray random(bytes, Qt::Uninitialized);
    // Overwrites every byte, which is why the array may start uninitialized. 32 bytes become 43
    // characters once the padding is dropped.
    QRandomGenerator::system()->generate(random.begin(), random.end());
    return QString::fromLatin1(
        random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool sameToken(QByteArrayView given, QByteArrayView expected) {
    if (given.size() != expected.size())
        return false;
    // volatile keeps the compiler from turning the loop into an early-exit comparison.
    volatile unsigned char difference = 0;
    // XOR gives zero only for equal bytes, and OR keeps any bit once set.
    for (qsizetype i = 0; i < given.size(); ++i)
        difference = difference | static_cast<unsigned char>(given[i] ^ expected[i]);
    return difference == 0;
}

QString tokenHash(const QString& token) {
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace harlune
