/*
 * Checks and creates JSON Web Tokens signed with HMAC-SHA256. Signing and checking share one
 * helper that computes the signature over the encoded header and claims, so both sides produce the
 * same text. No state is kept; the caller supplies the keys.
 */
#include "tools/standins/livekit/access_token.h"

#include <QByteArrayList>
#include <QDateTime>
#include <QMessageAuthenticationCode>

namespace standin {

namespace {

// The unpadded URL form that tokens use. Signatures are compared as encoded text, so a different
// option here would make valid tokens fail.
constexpr auto base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray signature(const QByteArray& signedPart, const QString& secret) {
    return QMessageAuthenticationCode::hash(signedPart, secret.toUtf8(), QCryptographicHash::Sha256)
        .toBase64(base64Url);
}

} // namespace

std::optional<Json> verifiedClaims(const QString& token, const QMap<QString, QString>& keys) {
    const QByteArrayList parts = token.toUtf8().split('.');
    if (parts.size() != 3)
        return std::nullopt;
    const std::optional<Json> header =
        platform::parseJson(QByteArray::fromBase64(parts[0], QByteArray::Base64UrlEncoding));
    const std::optional<Json> claims =
        platform::parseJson(QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding));
    // Pins the algorithm, so a token cannot choose another one, such as "none", through its own
    // header.
    if (!header || !header->is_object() || header->value("alg", Json()) != "HS256" || !claims ||
        !claims->is_object())
        return std::nullopt;
    const QString key = platform::stringOf(claims->value("iss", Json()));
    // The issuer is only a claim until this comparison holds; it merely selects the secret. The
    // signature is computed over the parts as received, because writing the JSON out again could
    // change its bytes.
    if (!keys.contains(key) || signature(parts[0] + '.' + parts[1], keys.value(key)) != parts[2])
        return std::nullopt;
    const Json nbf = claims->value("nbf", Json(0));
    const Json exp = claims->value("exp", Json());
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // A missing nbf counts as 0, but a missing exp is null and refused. With nbf 1000 and exp 1300
    // the token holds from 1000 to 1299.
    if (!nbf.is_number() || !exp.is_number() || nbf.get<double>() > double(now) ||
        double(now) >= exp.get<double>())
        return std::nullopt;
    return claims;
}

QString signToken(const QString& keyName, const QString& secret, Json claims, int ttlSeconds) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // These three replace values of the same name in the caller's claims.
    claims["iss"] = platform::toStdString(keyName);
    claims["nbf"] = now;
    claims["exp"] = now + ttlSeconds;
    const QByteArray head =
        QByteArray::fromStdString(platform::dumpJson(Json{{"alg", "HS256"}, {"typ", "JWT"}}))
            .toBase64(base64Url) +
        '.' + QByteArray::fromStdString(platform::dumpJson(claims)).toBase64(base64Url);
    return QString::fromLatin1(head + '.' + signature(head, secret));
}

QString bearerToken(const QByteArray& authorization) {
    static const QByteArray prefix = "Bearer ";
    // The empty string returned for other schemes has no three parts, so verifiedClaims refuses
    // it.
    return authorization.startsWith(prefix) ? QString::fromLatin1(authorization.mid(prefix.size()).trimmed())
                                            : QString();
}

} // namespace standin
