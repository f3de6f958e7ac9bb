#pragma once

#include "platform/json/json.h"

#include <QMap>
#include <QString>

#include <optional>

namespace standin {

// The claims of a media access token signed with HS256 by one of `keys` (API key name -> secret): "iss"
// names the key, and now lies inside nbf..exp. nullopt for anything else.
std::optional<Json> verifiedClaims(const QString& token, const QMap<QString, QString>& keys);

// A token the way LiveKit's SDKs sign one: HS256, "iss" the key name, "nbf" now, "exp" now + ttl.
QString signToken(const QString& keyName, const QString& secret, Json claims, int ttlSeconds = 300);

// The bearer token of an Authorization field value, empty when it is not one.
QString bearerToken(const QByteArray& authorization);

} // namespace standin
