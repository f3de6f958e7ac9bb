// Device sign-in: passkeys (WebAuthn registration and assertion, ES256 only, attestation "none") and the
// device credential, a long-lived sign-in whose refresh token a device keeps behind its own lock.
//
// Everything a passkey request carries comes from outside: base64url is decoded strictly, CBOR is read
// with its end checked (a value that runs past its end, trailing bytes, wrong types and repeated map keys
// are refused) and nothing is stored unless every check passed.

#include "tools/standins/cloud/account_json.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/secrets.h"
#include "tools/standins/cloud/sessions.h"

#include <QCborMap>
#include <QCborStreamReader>
#include <QCborValue>
#include <QCryptographicHash>
#include <QHash>
#include <QSet>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <memory>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// The relying party every passkey of the service belongs to, and the page that speaks for it.
const QString kRpId = QStringLiteral("brenvik.test");
const QString kRpName = QStringLiteral("Brenvik");
// Compared as a whole string with the origin in the client data, so a different scheme, an added
// port or a trailing slash is refused.
const QString kOrigin = QStringLiteral("https://brenvik.test");
// Only told to the client in the options. What this code enforces is kChallengeLifetimeMs, so an
// answer after 60 seconds but within 5 minutes still finds its challenge.
constexpr qint64 kCeremonyTimeoutMs = 60'000;
constexpr qint64 kChallengeLifetimeMs = 5 * 60'000;
// Challenges anyone may ask for (sign-in options need no account): the oldest go first beyond this.
constexpr qsizetype kMostChallenges = 10'000;
// COSE: key type EC2, algorithm ES256, curve P-256.
constexpr qint64 kCoseEc2 = 2;
// Both offered in the registration options and required of the returned key by es256Point, so the
// two ends must change together.
constexpr qint64 kCoseEs256 = -7;
constexpr qint64 kCoseP256 = 1;
constexpr qsizetype kP256CoordinateBytes = 32;
// Bounds the id length read from the request, whose two bytes could otherwise say up to 65535.
constexpr qsizetype kLongestCredentialId = 1023;

// Authenticator data: rpIdHash (32), flags (1), signCount (4), then the attested credential data and the
// extensions when their flags are set.
constexpr qsizetype kAuthDataHeadBytes = 37;
// authDataOf steps over these bytes without looking at them: the authenticator's model plays no
// part in what is accepted.
constexpr qsizetype kAaguidBytes = 16;
constexpr quint8 kFlagUserPresent = 0x01;
constexpr quint8 kFlagUserVerified = 0x04;
constexpr quint8 kFlagAttestedData = 0x40;
constexpr quint8 kFlagExtensions = 0x80;

// The reason is set into the middle of a sentence, so callers pass a fragment with no capital at
// the start and no full stop at the end.
CloudError unreadable(const QString& why) {
    return CloudError(400, QStringLiteral("invalid_passkey"),
                      QStringLiteral("The passkey answer can't be used: %1.").arg(why));
}

// One answer for an unknown, spent, expired or mismatched challenge, so the reply does not tell
// these cases apart.
CloudError challengeRefused() {
    return CloudError(
        400, QStringLiteral("passkey_challenge"),
        QStringLiteral("This passkey request has expired or was already used. Please try again."));
}

// What only a credential of this service could have given: refused as a failed sign-in.
CloudError notThisPasskey(const QString& why) {
    return CloudError(401, QStringLiteral("invalid_passkey"),
                      QStringLiteral("This passkey can't sign in here: %1.").arg(why));
}

// base64url without padding, as WebAuthn's JSON forms carry binary values; anything else is refused.
QByteArray base64UrlMember(const Json& body, const char* key) {
    const QString text = requiredText(body, key);
    const QString name = QStringLiteral("\"%1\"").arg(QLatin1String(key));
    // Four characters carry three bytes, and a rest of two or three characters carries one or two
    // more. A rest of one holds only 6 bits, so a text of 5 characters, for example, can't be a
    // whole encoding.
    if (text.isEmpty() || text.size() % 4 == 1)
        throw unreadable(name + QStringLiteral(" is not base64url"));
    // Runs before toLatin1(), which can't represent every QChar and would replace some of them.
    // Padding is refused here too, as '=' is not among the allowed characters.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
                             (u >= u'0' && u <= u'9') || u == u'-' || u == u'_';
        if (!allowed)
            throw unreadable(name + QStringLiteral(" is not base64url"));
    }
    auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw unreadable(name + QStringLiteral(" is not base64url"));
    return std::move(decoded.decoded);
}

// The one spelling of a credential id used as the database key and sent to clients, so
// registration and sign-in must both go through it.
QString base64Url(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// One CBOR value read from `bytes` at `offset`, which then stands just past it.
QCborValue cborAt(const QByteArray& bytes, qsizetype& offset, const QString& what) {
    // The reader sees only the part from `offset` on, so its own offset starts at 0 and is added
    // to the caller's below.
    QCborStreamReader reader(bytes.constData() + offset, bytes.size() - offset);
    QCborValue value = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError)
        throw unreadable(what + QStringLiteral(" is not whole CBOR (") + reader.lastError().toString() +
                         u')');
    // For example, a key that starts at 87 and takes 77 bytes leaves `offset` at 164. Bytes after
    // the value are no error here: the caller compares the final offset with the size.
    offset += reader.currentOffset();
    return value;
}

// A CBOR map whose keys each appear once.
QCborMap cborMap(const QCborValue& value, const QString& what) {
    if (!value.isMap())
        throw unreadable(what + QStringLiteral(" is not a CBOR map"));
    const QCborMap map = value.toMap();
    // A lookup by key yields a single value, so with a repeated key it would be unclear which of
    // the two was checked and used.
    QSet<QByteArray> keys;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        // The encoded form serves as the key's identity, which works for every key type and keeps
        // the integer 1 apart from the text "1".
        const QByteArray key = it.key().toCbor();
        if (keys.contains(key))
            throw unreadable(what + QStringLiteral(" repeats a key"));
        keys.insert(key);
    }
    return map;
}

// The clientDataJSON of a ceremony: its type, the challenge it answers and the page that asked.
struct ClientData {
    // clientDataOf has already matched this with the expected ceremony. The challenge and the
    // origin are returned unchecked, and the route handlers must check both.
    QString type;
    QString challenge;
    QString origin;
};

// Checks the form and the ceremony type. The type check keeps a registration answer from being
// taken as a sign-in, and the other way round.
ClientData clientDataOf(const QByteArray& bytes, const char* expectedType) {
    const std::optional<Json> parsed = platform::parseJson(bytes);
    if (!parsed || !parsed->is_object())
        throw unreadable(QStringLiteral("\"clientDataJSON\" is not a JSON object"));
    const Json& json = *parsed;
    for (const char* key : {"type", "challenge", "origin"}) {
        if (!json.contains(key) || !json[key].is_string())
            throw unreadable(
                QStringLiteral("\"clientDataJSON\" lacks the text \"%1\"").arg(QLatin1String(key)));
    }
    // The member may be missing or false. The value true is refused, and so is one that is not a
    // boolean, such as the text "false".
    const auto crossOrigin = json.find("crossOrigin");
    if (crossOrigin != json.end() && !(crossOrigin->is_boolean() && !crossOrigin->get<bool>()))
        throw unreadable(QStringLiteral("the ceremony ran inside another site"));
    ClientData data{platform::toQString(json["type"].get<std::string>()),
                    platform::toQString(json["challenge"].get<std::string>()),
                    platform::toQString(json["origin"].get<std::string>())};
    if (data.type != QLatin1String(expectedType))
        throw unreadable(
            QStringLiteral("the ceremony is \"%1\", not \"%2\"").arg(data.type, QLatin1String(expectedType)));
    return data;
}

// Challenges handed out and not yet presented, by their hash. Kept in memory: they live 5 minutes and are
// spent by the first request that presents them, whatever becomes of it.
class Challenges {
public:
    enum class Purpose { registration, signIn };

    // Returns the plain challenge, of which only the hash is kept. `account` is empty for a
    // sign-in, where nobody is known yet, and spend() must be given the same purpose and account.
    QString issue(Purpose purpose, const QString& account, qint64 nowMs) {
        // Expired entries go first, so a challenge that is still good is pushed out only when live
        // ones alone fill the limit.
        dropExpired(nowMs);
        // Makes room for the one about to be added: with 10,000 held, one is dropped and the count
        // is back at 10,000 after the insert.
        while (_order.size() >= kMostChallenges)
            _live.remove(_order.takeFirst());
        const QString challenge = randomToken();
        const QString key = secretHash(challenge);
        // _live and _order must hold the same keys: one answers the lookup, the other gives the
        // order of removal. Whatever adds to or removes from one has to do the same to the other.
        _live.insert(key, {purpose, account, nowMs + kChallengeLifetimeMs});
        _order.append(key);
        return challenge;
    }

    // Spends the challenge; refused when it is unknown, spent, expired or another ceremony's.
    void spend(const QString& challenge, Purpose purpose, const QString& account, qint64 nowMs) {
        const QString key = secretHash(challenge);
        const auto found = _live.constFind(key);
        if (found == _live.constEnd())
            throw challengeRefused();
        // Copied out because the erase below invalidates the iterator, while the checks after it
        // still need the values.
        const Issued issued = *found;
        // Removed before the purpose, account and expiry are compared, so a challenge presented to
        // the wrong ceremony is used up as well.
        _live.erase(found);
        _order.removeOne(key);
        // The end of the lifetime is exclusive: a challenge issued at 1,000 ms expires at 301,000
        // and is refused from that very millisecond. For a sign-in both account texts are empty
        // and so compare equal.
        if (issued.expiresMs <= nowMs || issued.purpose != purpose || issued.account != account)
            throw challengeRefused();
    }

private:
    struct Issued {
        Purpose purpose = Purpose::signIn;
        QString account;
        qint64 expiresMs = 0;
    };

    void dropExpired(qint64 nowMs) {
        // Stops at the first entry still alive, which is enough because later ones expire no
        // earlier. A key missing from _live would read as a default entry with expiry 0 and be
        // dropped too.
        while (!_order.isEmpty() && _live.value(_order.first()).expiresMs <= nowMs)
            _live.remove(_order.takeFirst());
    }

    QHash<QString, Issued> _live;
    // Oldest first; every challenge lives equally long, so this is also the order of expiry.
    QStringList _order;
};

// For a sign-in the credential id and the public key stay empty, since authDataOf fills them only
// from attested credential data.
struct AuthData {
    quint8 flags = 0;
    quint32 signCount = 0;
    QByteArray credentialId;
    // The uncompressed P-256 point 0x04 | x | y of a new credential.
    QByteArray publicKey;
};

// Needs four bytes from `at` on, which the caller must have checked. Each goes through quint8
// first, as a signed char of 0x80 or more would spread its sign over the higher bits. 00 00 01 02
// gives 258.
quint32 bigEndian32(const QByteArray& bytes, qsizetype at) {
    return (quint32(quint8(bytes[at])) << 24) | (quint32(quint8(bytes[at + 1])) << 16) |
           (quint32(quint8(bytes[at + 2])) << 8) | quint32(quint8(bytes[at + 3]));
}

// Takes the COSE key apart by its integer labels: 1 key type, 3 algorithm, -1 curve, -2 x and -3
// y. Whether the point lies on the curve is not decided here but by p256Key.
QByteArray es256Point(const QCborMap& key) {
    // A label the map lacks yields an undefined value, which is not an integer, so a missing entry
    // fails like a wrong one.
    const auto is = [&key](qint64 label, qint64 expected) {
        const QCborValue value = key.value(label);
        return value.isInteger() && value.toInteger() == expected;
    };
    if (!is(1, kCoseEc2) || !is(3, kCoseEs256) || !is(-1, kCoseP256))
        throw unreadable(QStringLiteral("the credential's key is not an ES256 key on P-256"));
    const QCborValue x = key.value(-2);
    const QCborValue y = key.value(-3);
    if (!x.isByteArray() || !y.isByteArray() || x.toByteArray().size() != kP256CoordinateBytes ||
        y.toByteArray().size() != kP256CoordinateBytes)
        throw unreadable(QStringLiteral("the credential's key has no 32-byte coordinates"));
    // Gives 1 + 32 + 32 = 65 bytes. The coordinates are joined without lengths or separators,
    // which is why both had to be exactly 32 bytes.
    return QByteArray(1, '\x04') + x.toByteArray() + y.toByteArray();
}

// Reads authenticator data for this relying party; `attested` says whether a new credential must be in it
// (registration) or must not (sign-in).
AuthData authDataOf(const QByteArray& bytes, bool attested) {
    // Must come first: the hash, flags and counter are read at fixed positions up to byte 36.
    if (bytes.size() < kAuthDataHeadBytes)
        throw unreadable(QStringLiteral("the authenticator data is too short"));
    if (bytes.first(32) != sha256(kRpId.toUtf8()))
        throw unreadable(QStringLiteral("the passkey belongs to another site"));
    AuthData data;
    data.flags = quint8(bytes[32]);
    data.signCount = bigEndian32(bytes, 33);
    // The options ask for user verification, but that is only a request to the client; this is
    // where it is enforced. Flags of 0x01 alone are refused, 0x05 passes.
    if (!(data.flags & kFlagUserPresent) || !(data.flags & kFlagUserVerified))
        throw unreadable(QStringLiteral("the person was not verified"));
    if (bool(data.flags & kFlagAttestedData) != attested)
        throw unreadable(attested ? QStringLiteral("no new credential came with it")
                                  : QStringLiteral("a sign-in carries no new credential"));
    // From here `at` marks the end of what has been read. Each optional part moves it on, and it
    // must finish exactly at the size of the data.
    qsizetype at = kAuthDataHeadBytes;
    if (attested) {
        // The 2 is for the id length that follows, so with a new credential at least 37 + 16 + 2 =
        // 55 bytes are needed before that length may be read.
        if (bytes.size() < at + kAaguidBytes + 2)
            throw unreadable(QStringLiteral("the credential data is cut short"));
        at += kAaguidBytes;
        // Two bytes, high one first: 0x00 0x20 is an id of 32 bytes, 0x01 0x00 one of 256.
        const qsizetype idLength = (qsizetype(quint8(bytes[at])) << 8) | quint8(bytes[at + 1]);
        at += 2;
        if (idLength == 0 || idLength > kLongestCredentialId || bytes.size() < at + idLength)
            throw unreadable(QStringLiteral("the credential id is cut short or too long"));
        data.credentialId = bytes.sliced(at, idLength);
        at += idLength;
        // cborAt moves `at` past the key as it reads it. The key carries no length of its own in
        // the data, so this is how the start of the extensions is found.
        data.publicKey = es256Point(cborMap(cborAt(bytes, at, QStringLiteral("the credential's key")),
                                            QStringLiteral("the credential's key")));
    }
    // The content is not used. It is read so that malformed extensions are refused and `at`
    // reaches their end; without the flag, any such bytes fail the check below.
    if (data.flags & kFlagExtensions)
        (void)cborMap(cborAt(bytes, at, QStringLiteral("the extensions")), QStringLiteral("the extensions"));
    if (at != bytes.size())
        throw unreadable(QStringLiteral("the authenticator data has bytes past its end"));
    return data;
}

// The attestation object of a registration, format "none" only: its authenticator data.
QByteArray noneAttestationAuthData(const QByteArray& bytes) {
    qsizetype at = 0;
    const QCborMap object = cborMap(cborAt(bytes, at, QStringLiteral("the attestation object")),
                                    QStringLiteral("the attestation object"));
    if (at != bytes.size())
        throw unreadable(QStringLiteral("the attestation object has bytes past its end"));
    const QCborValue format = object.value(QStringLiteral("fmt"));
    const QCborValue statement = object.value(QStringLiteral("attStmt"));
    const QCborValue authData = object.value(QStringLiteral("authData"));
    // Three entries in all, with each of the three names present in its right type, leaves no
    // place for an unknown entry.
    if (object.size() != 3 || !format.isString() || !statement.isMap() || !authData.isByteArray())
        throw unreadable(
            QStringLiteral("the attestation object needs \"fmt\", \"attStmt\" and \"authData\""));
    if (format.toString() != u"none")
        throw unreadable(QStringLiteral("only the attestation format \"none\" is taken"));
    if (!statement.toMap().isEmpty())
        throw unreadable(QStringLiteral("an attestation of format \"none\" has an empty statement"));
    return authData.toByteArray();
}

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using PublicKey = std::unique_ptr<EVP_PKEY, KeyFree>;

// The P-256 public key of an uncompressed point; none when the point is not on the curve.
PublicKey p256Key(const QByteArray& point) {
    // The builder may keep only pointers to what is pushed, so `curve` and `point` must stay alive
    // until OSSL_PARAM_BLD_to_param has run.
    std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> build(OSSL_PARAM_BLD_new(),
                                                                          &OSSL_PARAM_BLD_free);
    char curve[] = "prime256v1";
    // "prime256v1" is OpenSSL's name for P-256, and a length of 0 lets it measure the text itself.
    if (!build || !OSSL_PARAM_BLD_push_utf8_string(build.get(), OSSL_PKEY_PARAM_GROUP_NAME, curve, 0) ||
        !OSSL_PARAM_BLD_push_octet_string(build.get(), OSSL_PKEY_PARAM_PUB_KEY, point.constData(),
                                          size_t(point.size())))
        return {};
    std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> params(OSSL_PARAM_BLD_to_param(build.get()),
                                                                   &OSSL_PARAM_free);
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr), &EVP_PKEY_CTX_free);
    EVP_PKEY* made = nullptr;
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
        EVP_PKEY_fromdata(context.get(), &made, EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
        return {};
    // Takes ownership at once, so the returns below release the key when the check fails.
    PublicKey key(made);
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> check(
        EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr), &EVP_PKEY_CTX_free);
    // Tests that the point is a valid public key on the curve. An empty result therefore covers
    // both a bad point and a failure inside OpenSSL.
    if (!check || EVP_PKEY_public_check(check.get()) != 1)
        return {};
    return key;
}

// ECDSA with SHA-256, the signature DER-encoded as WebAuthn gives it.
bool es256Verifies(const QByteArray& point, const QByteArray& message, const QByteArray& signature) {
    // The key is built anew from the stored 65 bytes on each call, and an empty result counts as a
    // failed verification.
    const PublicKey key = p256Key(point);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!key || !context ||
        EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return false;
    // Only 1 means a match. Both 0 for a wrong signature and a negative value for an error, such
    // as broken DER, must read as false, hence the comparison instead of a plain truth test.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char*>(message.constData()),
                            size_t(message.size())) == 1;
}

struct StoredPasskey {
    QString account;
    QByteArray publicKey;
    // The counter of the last accepted use. If 5 is stored, an answer with 5 is refused and one
    // with 6 passes. With 0 on both sides the authenticator keeps no counter and the comparison is
    // skipped.
    qint64 signCount = 0;
};

std::optional<StoredPasskey> storedPasskey(CloudState& state, const QString& credentialId) {
    // The columns are read by position below, so their order here and the indexes there belong
    // together.
    const std::optional<QVariantList> row = state.file().row(
        "SELECT account, public_key, sign_count FROM passkeys WHERE credential_id = ?", {credentialId});
    if (!row)
        return std::nullopt;
    return StoredPasskey{row->at(0).toString(), row->at(1).toByteArray(), row->at(2).toLongLong()};
}

// What the five routes share. The challenges live in this object, so the options route and the
// route that spends them must work on the same desk.
struct DeviceSignInDesk {
    CloudState& state;
    Challenges challenges;
};

Response registerOptions(DeviceSignInDesk& desk, const Request& request) {
    (void)bodyObject(request);
    const Caller caller = requireBearer(desk.state, request);
    const AccountRecord& account = caller.account;
    // Tells the client which passkeys the account already has, so an authenticator holding one of
    // them is not registered a second time.
    Json exclude = Json::array();
    for (const QVariantList& row : desk.state.file().rows(
             "SELECT credential_id FROM passkeys WHERE account = ? ORDER BY created_ms", {account.id}))
        exclude.push_back(Json{{"type", "public-key"}, {"id", platform::toStdString(row.at(0).toString())}});
    // Bound to this account: registerPasskey spends it under the caller's account id, so another
    // account can't finish the registration.
    const QString challenge =
        desk.challenges.issue(Challenges::Purpose::registration, account.id, desk.state.nowMs());
    Json answer = Json::object();
    answer["challenge"] = platform::toStdString(challenge);
    answer["rp"] = Json{{"name", platform::toStdString(kRpName)}, {"id", platform::toStdString(kRpId)}};
    // The user id is binary in WebAuthn, so the account id travels as base64url of its UTF-8
    // bytes. An account without a name is shown by its email.
    answer["user"] =
        Json{{"id", platform::toStdString(base64Url(account.id.toUtf8()))},
             {"name", platform::toStdString(account.email)},
             {"displayName", platform::toStdString(account.name.isEmpty() ? account.email : account.name)}};
    answer["pubKeyCredParams"] = Json::array({Json{{"type", "public-key"}, {"alg", kCoseEs256}}});
    answer["timeout"] = kCeremonyTimeoutMs;
    answer["attestation"] = "none";
    // The passkey must be discoverable because loginOptions names no credentials. User
    // verification is asked for here and checked again in authDataOf.
    answer["authenticatorSelection"] = Json{{"residentKey", "required"}, {"userVerification", "required"}};
    answer["excludeCredentials"] = std::move(exclude);
    return Response::json(answer);
}

Response registerPasskey(DeviceSignInDesk& desk, const Request& request) {
    const Json body = bodyObject(request);
    const Caller caller = requireBearer(desk.state, request);
    const QByteArray clientDataBytes = base64UrlMember(body, "clientDataJSON");
    const QByteArray attestation = base64UrlMember(body, "attestationObject");
    const ClientData clientData = clientDataOf(clientDataBytes, "webauthn.create");
    // Comes after the decoding, so a request refused as unreadable before this line leaves its
    // challenge unspent. Whatever fails from here on costs the challenge, and the client must ask
    // for new options.
    desk.challenges.spend(clientData.challenge, Challenges::Purpose::registration, caller.account.id,
                          desk.state.nowMs());
    if (clientData.origin != kOrigin)
        throw unreadable(QStringLiteral("the ceremony ran on another site"));
    const AuthData authData = authDataOf(noneAttestationAuthData(attestation), true);
    // The key is built only to test the point. What gets stored is the raw point, so one that is
    // not on the curve has to be refused now and not at the first sign-in.
    if (!p256Key(authData.publicKey))
        throw unreadable(QStringLiteral("the credential's key is not a point on P-256"));
    const QString credentialId = base64Url(authData.credentialId);
    // The lookup is by credential id alone, so a passkey registered to another account is refused
    // as well.
    if (storedPasskey(desk.state, credentialId))
        throw CloudError(409, QStringLiteral("passkey_exists"),
                         QStringLiteral("This passkey is already registered."));
    // The counter from registration is stored as the starting value that the first sign-in is
    // compared with.
    desk.state.file().run("INSERT INTO passkeys (credential_id, account, public_key, sign_count, created_ms) "
                          "VALUES (?, ?, ?, ?, ?)",
                          {credentialId, caller.account.id, authData.publicKey, qint64(authData.signCount),
                           desk.state.nowMs()});
    return Response::json(Json{{"ok", true}});
}

Response loginOptions(DeviceSignInDesk& desk, const Request& request) {
    (void)bodyObject(request);
    // No account is known yet, so the challenge is issued for an empty one, and loginWithPasskey
    // must spend it with an empty one too.
    const QString challenge =
        desk.challenges.issue(Challenges::Purpose::signIn, QString(), desk.state.nowMs());
    // No "allowCredentials": a passkey of this service is discoverable and names its own account.
    Json answer = Json::object();
    answer["challenge"] = platform::toStdString(challenge);
    answer["rpId"] = platform::toStdString(kRpId);
    answer["timeout"] = kCeremonyTimeoutMs;
    answer["userVerification"] = "required";
    return Response::json(answer);
}

Response loginWithPasskey(DeviceSignInDesk& desk, const Request& request) {
    const Json body = bodyObject(request);
    // Decoded and encoded again so that the lookup uses the same spelling registerPasskey stored.
    const QString credentialId = base64Url(base64UrlMember(body, "id"));
    const QByteArray clientDataBytes = base64UrlMember(body, "clientDataJSON");
    const QByteArray authDataBytes = base64UrlMember(body, "authenticatorData");
    const QByteArray signature = base64UrlMember(body, "signature");
    const ClientData clientData = clientDataOf(clientDataBytes, "webauthn.get");
    desk.challenges.spend(clientData.challenge, Challenges::Purpose::signIn, QString(), desk.state.nowMs());
    if (clientData.origin != kOrigin)
        throw unreadable(QStringLiteral("the ceremony ran on another site"));
    // Refuses another site's passkey, an unverified person and attested data before the database
    // is asked.
    const AuthData authData = authDataOf(authDataBytes, false);
    const std::optional<StoredPasskey> passkey = storedPasskey(desk.state, credentialId);
    if (!passkey)
        throw notThisPasskey(QStringLiteral("it is not registered"));
    // The signature covers the authenticator data followed by the SHA-256 of the client data. Both
    // must be the bytes as received, since client data written out again from its parsed form
    // could differ and no longer match.
    if (!es256Verifies(passkey->publicKey, authDataBytes + sha256(clientDataBytes), signature))
        throw notThisPasskey(QStringLiteral("its signature does not match"));
    // A counter that does not grow means a copy of the key signed: the original or the copy is a fake.
    if ((authData.signCount != 0 || passkey->signCount != 0) &&
        qint64(authData.signCount) <= passkey->signCount)
        throw notThisPasskey(QStringLiteral("its counter went back"));
    // The account comes from the stored passkey, not from the request, which names just the
    // credential.
    const AccountRecord account = activeAccount(desk.state, passkey->account);
    Json answer = Json::object();
    // Puts the new counter and the start of the session in one transaction, so that they are
    // recorded together. `answer` is declared outside because the lambda fills it by reference.
    desk.state.file().transaction([&] {
        desk.state.file().run("UPDATE passkeys SET sign_count = ? WHERE credential_id = ?",
                              {qint64(authData.signCount), credentialId});
        const SessionTokens session = startSession(desk.state, account.id);
        answer["accessToken"] = platform::toStdString(session.accessToken);
        answer["refreshToken"] = platform::toStdString(session.refreshToken);
        answer["expiresIn"] = session.expiresIn;
        answer["user"] = userJson(account);
    });
    return Response::json(answer);
}

// Needs a bearer sign-in first: the new credential is issued to the caller's account, and nothing
// in the body has a say in it.
Response newDeviceCredential(DeviceSignInDesk& desk, const Request& request) {
    (void)bodyObject(request);
    const Caller caller = requireBearer(desk.state, request);
    const DeviceCredential credential = issueDeviceCredential(desk.state, caller.account.id);
    return Response::json(Json{{"session_id", platform::toStdString(credential.id)},
                               {"refresh_token", platform::toStdString(credential.refreshToken)}});
}

} // namespace

// The desk keeps a reference to `state`, so `state` must outlive the routes added here.
void addDeviceSignInRoutes(CloudRoutes& routes, CloudState& state) {
    // Each handler holds a copy of this pointer, which keeps the desk alive after this function
    // returns and gives the five routes one set of challenges.
    auto desk = std::make_shared<DeviceSignInDesk>(DeviceSignInDesk{state, {}});
    // This helper may capture by reference because it is used only within this function. The inner
    // lambda is kept by the routes, so it copies `desk` and `answer`.
    const auto post = [&](const char* path, Response (*answer)(DeviceSignInDesk&, const Request&)) {
        routes.add("POST", QLatin1String(path),
                   [desk, answer](const Request& request) { return answer(*desk, request); });
    };
    post("/api/auth/passkey/register/options", registerOptions);
    post("/api/auth/passkey/register", registerPasskey);
    post("/api/auth/passkey/login/options", loginOptions);
    post("/api/auth/passkey/login", loginWithPasskey);
    post("/api/auth/device-credential", newDeviceCredential);
}

} // namespace cloud_standin
