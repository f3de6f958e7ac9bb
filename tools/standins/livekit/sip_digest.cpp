/*
 * Computes and checks SIP digest authentication with MD5. digestParams() splits a field into a
 * map, and response() hashes such a map, so the answering side and the checking side share one
 * calculation. digestAnswer() fills the map from a challenge plus its own values, while
 * digestMatches() takes it from received credentials. Nothing is stored here, so the caller has to
 * keep the nonce it issued.
 */
#include "tools/standins/livekit/sip_digest.h"

#include "tools/standins/livekit/sip_message.h"

#include <QCryptographicHash>

namespace standin {

namespace {

QByteArray md5(const QByteArray& text) {
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// Without qop the hash covers only the nonce between the two inner hashes; with it, nc, cnonce and
// qop are included as well. The map must hold the same values that are sent, or the other side
// computes a different result.
QByteArray response(const QMap<QByteArray, QByteArray>& p, const QByteArray& password,
                    const QByteArray& method) {
    const QByteArray ha1 = md5(p.value("username") + ':' + p.value("realm") + ':' + password);
    const QByteArray ha2 = md5(method + ':' + p.value("uri"));
    if (p.value("qop").isEmpty())
        return md5(ha1 + ':' + p.value("nonce") + ':' + ha2);
    return md5(ha1 + ':' + p.value("nonce") + ':' + p.value("nc") + ':' + p.value("cnonce") + ':' +
               p.value("qop") + ':' + ha2);
}

} // namespace

// Another scheme gives an empty map. Malformed text ends the loop, and the parameters read up to
// that point are returned.
QMap<QByteArray, QByteArray> digestParams(const QByteArray& fieldValue) {
    QMap<QByteArray, QByteArray> params;
    QByteArray rest = fieldValue.trimmed();
    if (!rest.startsWith("Digest ") && !rest.startsWith("digest "))
        return params;
    rest = rest.mid(7);
    qsizetype i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && (rest[i] == ' ' || rest[i] == ','))
            ++i;
        const qsizetype equals = rest.indexOf('=', i);
        if (equals < 0)
            break;
        const QByteArray name = rest.mid(i, equals - i).trimmed().toLower();
        i = equals + 1;
        QByteArray value;
        // Quoted values are read up to the closing quote because they may contain commas, as in
        // qop="auth,auth-int". Backslash escapes are not interpreted.
        if (i < rest.size() && rest[i] == '"') {
            const qsizetype close = rest.indexOf('"', i + 1);
            if (close < 0)
                break;
            value = rest.mid(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const qsizetype comma = rest.indexOf(',', i);
            value = rest.mid(i, comma < 0 ? -1 : comma - i).trimmed();
            i = comma < 0 ? rest.size() : comma;
        }
        params.insert(name, value);
    }
    return params;
}

QByteArray digestAnswer(const QByteArray& challenge, const QByteArray& user, const QByteArray& password,
                        const QByteArray& method, const QByteArray& uri) {
    QMap<QByteArray, QByteArray> p = digestParams(challenge);
    p.insert("username", user);
    p.insert("uri", uri);
    const bool qop = p.value("qop").split(',').contains("auth");
    // An empty qop selects the shorter hash in response() and leaves qop, nc and cnonce out of the
    // field.
    p.insert("qop", qop ? "auth" : "");
    p.insert("nc", "00000001");
    p.insert("cnonce", randomToken(16));
    QByteArray out = "Digest username=\"" + user + "\", realm=\"" + p.value("realm") + "\", nonce=\"" +
                     p.value("nonce") + "\", uri=\"" + uri + "\", response=\"" +
                     response(p, password, method) + "\", algorithm=MD5";
    if (qop)
        out += ", qop=auth, nc=00000001, cnonce=\"" + p.value("cnonce") + '"';
    // Echoed back unchanged, and only when the challenge carried it.
    if (p.contains("opaque"))
        out += ", opaque=\"" + p.value("opaque") + '"';
    return out;
}

QByteArray digestChallenge(const QByteArray& realm, const QByteArray& nonce) {
    return "Digest realm=\"" + realm + "\", nonce=\"" + nonce + "\", algorithm=MD5, qop=\"auth\"";
}

bool digestMatches(const QByteArray& credentials, const QByteArray& nonce, const QByteArray& user,
                   const QByteArray& password, const QByteArray& method) {
    const QMap<QByteArray, QByteArray> p = digestParams(credentials);
    // A missing parameter reads as empty, so the explicit checks stop an empty nonce or response
    // from counting as a match.
    return !nonce.isEmpty() && p.value("nonce") == nonce && p.value("username") == user &&
           !p.value("response").isEmpty() && p.value("response") == response(p, password, method);
}

} // namespace standin
