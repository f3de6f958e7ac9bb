#include "harlune_core/services/voice_engine/media_token.h"

#include "platform/json/json.h"

#include <QMessageAuthenticationCode>

namespace harlune {

namespace {

constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray jsonPart(const Json& value) {
    return QByteArray::fromStdString(platform::dumpJson(value)).toBase64(kBase64Url);
}

// The keys and their order are what the media server's SDKs write, so our tokens read like theirs.
Json videoGrant(const TokenGrants& grants) {
    Json video = Json::object();
    video["room"] = platform::toStdString(grants.room);
    video["roomJoin"] = !grants.room.isEmpty();
    video["roomCreate"] = grants.sipAdmin;
    video["roomAdmin"] = grants.sipAdmin;
    if (grants.sipAdmin || grants.roomList)
        video["roomList"] = true;
    video["canPublish"] = grants.canPublish;
    video["canSubscribe"] = true;
    video["canPublishData"] = grants.canPublishData;
    if (grants.hidden)
        video["hidden"] = true;
    if (grants.canUpdateOwnMetadata)
        video["canUpdateOwnMetadata"] = true;
    if (grants.agent)
        video["agent"] = true;
    return video;
}

} // namespace

QString mediaToken(const QString& apiSecret, const QString& identity, const TokenGrants& grants,
                   qint64 nowSeconds) {
    return mediaToken(QString::fromLatin1(kMediaApiKey), apiSecret, identity, grants, nowSeconds);
}

QString mediaToken(const QString& apiKey, const QString& apiSecret, const QString& identity,
                   const TokenGrants& grants, qint64 nowSeconds) {
    Json header = Json::object();
    header["alg"] = "HS256";
    header["typ"] = "JWT";

    Json claims = Json::object();
    claims["iss"] = platform::toStdString(apiKey);
    claims["sub"] = platform::toStdString(identity);
    claims["name"] = platform::toStdString(grants.name.value_or(identity));
    claims["nbf"] = nowSeconds - 10;
    claims["exp"] = nowSeconds + qint64(grants.ttl.count());
    claims["video"] = videoGrant(grants);
    if (grants.sipAdmin)
        claims["sip"] = Json{{"admin", true}, {"call", true}};
    if (grants.agent)
        claims["kind"] = "agent";

    const QByteArray signedPart = jsonPart(header) + '.' + jsonPart(claims);
    const QByteArray signature =
        QMessageAuthenticationCode::hash(signedPart, apiSecret.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(signedPart + '.' + signature.toBase64(kBase64Url));
}

} // namespace harlune
