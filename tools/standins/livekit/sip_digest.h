#pragma once

#include <QByteArray>
#include <QMap>

namespace standin {

// The parameters of a "Digest ..." challenge or credentials field, quotes removed, names lower-cased.
QMap<QByteArray, QByteArray> digestParams(const QByteArray& fieldValue);

// The Authorization value answering a WWW-Authenticate / Proxy-Authenticate challenge (MD5, with
// qop=auth when the challenge offers it).
QByteArray digestAnswer(const QByteArray& challenge, const QByteArray& user, const QByteArray& password,
                        const QByteArray& method, const QByteArray& uri);

// A challenge with a fresh nonce in `realm`, offering qop=auth.
QByteArray digestChallenge(const QByteArray& realm, const QByteArray& nonce);

// True when `credentials` (an Authorization value) answers `nonce` for this user and password.
bool digestMatches(const QByteArray& credentials, const QByteArray& nonce, const QByteArray& user,
                   const QByteArray& password, const QByteArray& method);

} // namespace standin
