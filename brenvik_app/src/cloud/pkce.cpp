/*
 * Encodes random bytes as the verifier text, then hashes that text into the challenge, with one
 * URL-safe base64 helper for both.
 */
#include "brenvik_app/src/cloud/pkce.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

#include <array>

namespace brenvik {

namespace {

QString base64Url(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

PkcePair pkcePair() {
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    // Eight 32-bit words make the 32 bytes. Their byte order varies by machine, which doesn't
    // matter for random data.
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof(words));
    PkcePair pair;
    pair.verifier = base64Url(bytes);
    pair.challenge = pkceChallenge(pair.verifier);
    return pair;
}

QString pkceChallenge(const QString& verifier) {
    return base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
}

} // namespace brenvik
