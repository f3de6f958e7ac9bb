/*
 * Plays a passkey authenticator in software, with real P-256 keys and signatures, so that a
 * relying party's checks can run against its answers. Registration validates the request, makes a
 * key and stores it in memory together with the relying party and user handle; an assertion later
 * looks the passkey up, raises its counter and signs with it. Binary values cross the interface as
 * unpadded base64url and are decoded strictly. A test can hold assertions at the prompt, then
 * release or cancel them, and can make the next request that gets as far as the prompt's outcome
 * fail with a chosen code.
 */
#include "platform/testing/software_passkey_authenticator.h"

#include "platform/core/method_channel.h"

#include <QCborMap>
#include <QCborValue>
#include <QCryptographicHash>
#include <QtEndian>

#include <QCoroSignal>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>

namespace platform::testing {

namespace {

constexpr qint64 es256 = -7;
// Also written into the attested data as a two-byte length, so it must fit in 16 bits.
constexpr int credentialIdLength = 16;
constexpr int coordinateLength = 32;
// WebAuthn bounds the user handle to 64 bytes.
constexpr qsizetype maxUserHandle = 64;
// Bits of the flags byte in the authenticator data. A registration sets the three of them, 0x01 |
// 0x04 | 0x40 = 0x45; an assertion carries no key and sends 0x05.
constexpr char flagUserPresent = 0x01;
constexpr char flagUserVerified = 0x04;
constexpr char flagAttestedData = 0x40;

// Lets a unique_ptr own the OpenSSL key, so it is freed on the paths that throw as well.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using PasskeyKey = std::unique_ptr<EVP_PKEY, KeyFree>;

PlatformException passkeyFailure(const char* code, const char* message) {
    return PlatformException(QString::fromLatin1(code), QString::fromLatin1(message));
}

// Only the unpadded URL alphabet: a "+", "/", "=" or a stray bit count is a malformed value, as a browser's
// decoder would refuse it.
std::optional<QByteArray> fromBase64UrlStrict(const QString& text) {
    // Checked on the QString, before toLatin1() could turn a foreign character into something
    // else. Empty text passes here and is refused by decodedOption().
    const bool alphabet = std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
               c == u'-' || c == u'_';
    });
    // Four characters carry three bytes, so one left over holds 6 bits, less than a byte. A text
    // of 22 characters (22 % 4 = 2) decodes to 16 bytes; one of 21 is refused.
    if (!alphabet || text.size() % 4 == 1)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

QByteArray decodedOption(const QString& text, const char* what) {
    const auto bytes = fromBase64UrlStrict(text);
    // An option that decodes to nothing is as malformed as one that does not decode.
    if (!bytes || bytes->isEmpty())
        throw PlatformException(
            QStringLiteral("BAD_OPTIONS"),
            QStringLiteral("The passkey options hold a malformed %1.").arg(QLatin1String(what)));
    return *bytes;
}

QString toBase64Url(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A relying party id is a host name; keeping to its characters also keeps clientDataJSON plain to write.
void requireRpId(const QString& rpId) {
    // Capital letters, ports and schemes are refused too, since just a-z, 0-9, the dot and the
    // hyphen pass. clientData() relies on this when it puts the id into JSON unescaped.
    const bool host = !rpId.isEmpty() && std::all_of(rpId.begin(), rpId.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
    });
    if (!host)
        throw passkeyFailure("BAD_OPTIONS", "The passkey options name no valid relying party.");
}

std::vector<QByteArray> decodedIds(const std::vector<PasskeyCredentialDescriptor>& descriptors) {
    std::vector<QByteArray> ids;
    for (const PasskeyCredentialDescriptor& descriptor : descriptors) {
        // Descriptors of other types are ignored, as WebAuthn does.
        if (descriptor.type == u"public-key")
            ids.push_back(decodedOption(descriptor.id, "credential id"));
    }
    return ids;
}

QByteArray sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Authenticator data holds its counter in network order whatever the machine: 1 becomes 00 00 00
// 01.
QByteArray bigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// Written by hand to keep WebAuthn's member order; the challenge and origin hold no characters to escape.
QByteArray clientData(const char* type, const QByteArray& challenge, const QString& rpId) {
    return QByteArray(R"({"type":")") + type + R"(","challenge":")" + toBase64Url(challenge).toLatin1() +
           R"(","origin":"https://)" + rpId.toLatin1() + R"(","crossOrigin":false})";
}

PasskeyKey makeP256Key() {
    PasskeyKey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    if (!key)
        throw passkeyFailure("FAILED", "The crypto library made no P-256 key.");
    return key;
}

QByteArray coordinate(EVP_PKEY* key, const char* name) {
    // Null on entry makes OpenSSL allocate the number, which this function then has to free.
    BIGNUM* number = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &number) != 1)
        throw passkeyFailure("FAILED", "The crypto library gave no public key.");
    QByteArray bytes(coordinateLength, '\0');
    // Pads with zeros on the left. A coordinate whose top byte is zero would otherwise come out as
    // 31 bytes and break the fixed width that COSE requires.
    const int written =
        BN_bn2binpad(number, reinterpret_cast<unsigned char*>(bytes.data()), coordinateLength);
    // Freed before the length is checked, so the throw below leaks nothing.
    BN_free(number);
    if (written != coordinateLength)
        throw passkeyFailure("FAILED", "The crypto library gave no public key.");
    return bytes;
}

// The credential's public key as COSE_Key, its members in CTAP2's canonical order.
QByteArray coseKey(EVP_PKEY* key) {
    // QCborMap keeps the order of insertion, so the order of these lines is the order of the
    // encoded bytes. The keys 1, 3, -1, -2, -3 encode as 01, 03, 20, 21, 22, which is ascending.
    QCborMap cose;
    cose.insert(1, 2);     // kty: EC2
    cose.insert(3, es256); // alg
    cose.insert(-1, 1);    // crv: P-256
    cose.insert(-2, coordinate(key, OSSL_PKEY_PARAM_EC_PUB_X));
    cose.insert(-3, coordinate(key, OSSL_PKEY_PARAM_EC_PUB_Y));
    return QCborValue(cose).toCbor();
}

// ECDSA with SHA-256, DER-encoded, as WebAuthn's ES256 signatures are.
QByteArray signEs256(EVP_PKEY* key, const QByteArray& data) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    size_t length = 0;
    // The first EVP_DigestSign has no buffer and just asks for the largest size the signature can
    // take.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &length, bytes, static_cast<size_t>(data.size())) != 1)
        throw passkeyFailure("FAILED", "The crypto library could not sign.");
    QByteArray signature(static_cast<qsizetype>(length), '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, bytes,
                       static_cast<size_t>(data.size())) != 1)
        throw passkeyFailure("FAILED", "The crypto library could not sign.");
    // DER drops leading zeros, so the length varies from one signature to the next. The second
    // call stored the real one: with 72 bytes reserved and 70 written, the last two are cut off.
    signature.truncate(static_cast<qsizetype>(length));
    return signature;
}

QByteArray randomBytes(int count) {
    QByteArray bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        throw passkeyFailure("FAILED", "The crypto library gave no random bytes.");
    return bytes;
}

} // namespace

// One stored passkey. signCount is the value sent with the latest assertion, and 0 until the
// first.
struct SoftwarePasskeyAuthenticator::Credential {
    QString rpId;
    QByteArray id;
    QByteArray userHandle;
    PasskeyKey key;
    quint32 signCount = 0;
};

SoftwarePasskeyAuthenticator::SoftwarePasskeyAuthenticator() = default;
SoftwarePasskeyAuthenticator::~SoftwarePasskeyAuthenticator() = default;

// Lets held assertions go on; they can still fail afterwards through failNext or for want of a
// passkey.
void SoftwarePasskeyAuthenticator::release() {
    endHolds(false);
}

// Ends the holds that exist now and has no effect on later prompts. With none waiting it emits
// nothing.
void SoftwarePasskeyAuthenticator::endHolds(bool cancelled) {
    if (_holds.empty())
        return;
    for (const auto& hold : _holds) {
        // Marked before the signal, because a woken waiter reads these flags to decide whether to
        // go on. Each waiter shares ownership of its hold, so clearing the list does not take it
        // away.
        hold->ended = true;
        hold->cancelled = cancelled;
    }
    _holds.clear();
    emit holdChanged();
}

// An assertion held at the prompt meanwhile will not find the passkey and ends with NO_CREDENTIAL,
// unless another one is registered first.
void SoftwarePasskeyAuthenticator::forget(const QString& rpId) {
    std::erase_if(_credentials, [&](const auto& credential) { return credential->rpId == rpId; });
}

int SoftwarePasskeyAuthenticator::credentialCount() const {
    return static_cast<int>(_credentials.size());
}

void SoftwarePasskeyAuthenticator::failIfAsked() {
    if (!failNext)
        return;
    // Copied before the reset destroys it. The reset makes the failure happen once; the request
    // after it goes through.
    const QString code = *failNext;
    failNext.reset();
    throw PlatformException(code, QStringLiteral("The passkey prompt ended with %1.").arg(code));
}

QCoro::Task<void> SoftwarePasskeyAuthenticator::waitAtPrompt() {
    if (!holdAssertions)
        co_return;
    auto hold = std::make_shared<Hold>();
    _holds.push_back(hold);
    // Emitted with the hold already listed, so a test may release or cancel straight from its
    // handler.
    emit assertionHeld();
    // The flag, not the signal alone, decides: a release made before this call first waits counts too.
    while (!hold->ended) {
        auto changed = qCoro(this, &SoftwarePasskeyAuthenticator::holdChanged);
        co_await std::move(changed);
    }
    if (hold->cancelled)
        throw passkeyFailure("CANCELED", "The passkey prompt was cancelled.");
}

// New passkeys are appended, so walking backwards meets the newest first. With a list, the newest
// passkey on it wins, whatever the order of the list. The pointer is valid until that passkey is
// removed, and null means there is no match.
SoftwarePasskeyAuthenticator::Credential*
SoftwarePasskeyAuthenticator::pickCredential(const QString& rpId, const std::vector<QByteArray>& allowed) {
    // Without a list the newest passkey of the relying party answers, as if the person chose it.
    for (auto it = _credentials.rbegin(); it != _credentials.rend(); ++it) {
        Credential& credential = **it;
        if (credential.rpId == rpId &&
            (allowed.empty() || std::find(allowed.begin(), allowed.end(), credential.id) != allowed.end()))
            return &credential;
    }
    return nullptr;
}

QCoro::Task<bool> SoftwarePasskeyAuthenticator::passkeysAvailable() {
    co_return available;
}

QCoro::Task<PasskeyRegistration>
SoftwarePasskeyAuthenticator::createPasskey(PasskeyRegistrationRequest request) {
    // Kept before any check, so a test can also inspect a request that was refused.
    lastRegistration = request;
    if (!available)
        throw passkeyFailure("NOT_SUPPORTED", "This device makes no passkeys.");
    requireRpId(request.rpId);
    const QByteArray challenge = decodedOption(request.challenge, "challenge");
    const QByteArray userHandle = decodedOption(request.userId, "user id");
    if (userHandle.size() > maxUserHandle)
        throw passkeyFailure("BAD_OPTIONS", "The passkey options hold a user id longer than 64 bytes.");
    const std::vector<QByteArray> excluded = decodedIds(request.excludeCredentials);
    // An empty parameter list offers nothing and is refused as well.
    const bool offersEs256 = std::any_of(request.pubKeyCredParams.begin(), request.pubKeyCredParams.end(),
                                         [](const PasskeyCredentialParameter& parameter) {
                                             return parameter.type == u"public-key" && parameter.alg == es256;
                                         });
    if (!offersEs256)
        throw passkeyFailure("NOT_SUPPORTED", "This device makes ES256 passkeys only.");
    // Comes after the options are checked, so a malformed request does not use up failNext, and
    // before the exclusion check, so the scripted failure wins over EXCLUDED.
    failIfAsked();
    for (const auto& credential : _credentials) {
        // An id on the exclude list counts just when its passkey belongs to the same relying
        // party.
        if (credential->rpId == request.rpId &&
            std::find(excluded.begin(), excluded.end(), credential->id) != excluded.end())
            throw passkeyFailure("EXCLUDED", "This device already holds a passkey for this account.");
    }

    auto credential = std::make_unique<Credential>();
    credential->rpId = request.rpId;
    credential->id = randomBytes(credentialIdLength);
    credential->userHandle = userHandle;
    credential->key = makeP256Key();

    // The order is fixed by WebAuthn: 32 bytes of hash, 1 of flags, 4 of counter, 16 of AAGUID, 2
    // of id length and 16 of id make 71, followed by the 77 bytes of the COSE key.
    QByteArray authData = sha256(request.rpId.toUtf8());
    authData += char(flagUserPresent | flagUserVerified | flagAttestedData);
    // Matches the new credential's signCount of 0, so the first assertion already shows a higher
    // counter.
    authData += bigEndian(0);
    authData += QByteArray(16, '\0'); // AAGUID: none
    // High byte first: a length of 16 is written as 00 10.
    authData += char(credentialIdLength >> 8);
    authData += char(credentialIdLength & 0xff);
    authData += credential->id;
    authData += coseKey(credential->key.get());

    // CTAP2's canonical order: shorter keys first.
    QCborMap attestation;
    attestation.insert(QStringLiteral("fmt"), QStringLiteral("none"));
    // The "none" format requires an empty statement.
    attestation.insert(QStringLiteral("attStmt"), QCborMap());
    attestation.insert(QStringLiteral("authData"), authData);

    PasskeyRegistration registration;
    registration.id = toBase64Url(credential->id);
    registration.clientDataJSON = toBase64Url(clientData("webauthn.create", challenge, request.rpId));
    registration.attestationObject = toBase64Url(QCborValue(attestation).toCbor());

    // A new passkey for the same account of the relying party replaces the old one, as platforms do.
    std::erase_if(_credentials, [&](const auto& old) {
        // The new passkey is not in the list yet, so it cannot remove itself here.
        return old->rpId == credential->rpId && old->userHandle == credential->userHandle;
    });
    // Comes last, as the move empties `credential`, whose id was needed above. Being at the end
    // makes it the newest for pickCredential().
    _credentials.push_back(std::move(credential));
    co_return registration;
}

QCoro::Task<PasskeyAssertion> SoftwarePasskeyAuthenticator::getAssertion(PasskeyAssertionRequest request) {
    lastAssertion = request;
    if (!available)
        throw passkeyFailure("NOT_SUPPORTED", "This device holds no passkeys.");
    requireRpId(request.rpId);
    const QByteArray challenge = decodedOption(request.challenge, "challenge");
    const std::vector<QByteArray> allowed = decodedIds(request.allowCredentials);
    // A caller that prefers an immediate answer is told at once, without a prompt. Otherwise the
    // missing passkey is reported after the prompt.
    if (request.preferImmediatelyAvailable && !pickCredential(request.rpId, allowed))
        throw passkeyFailure("NO_CREDENTIAL", "This device holds no passkey for this sign-in.");
    co_await waitAtPrompt();
    // A cancelled prompt throws before this line and so leaves failNext for a later request.
    failIfAsked();
    // Chosen after the prompt: a passkey deleted meanwhile is gone.
    Credential* credential = pickCredential(request.rpId, allowed);
    if (!credential)
        throw passkeyFailure("NO_CREDENTIAL", "This device holds no passkey for this sign-in.");

    // Raised before it is written, so the signed counter is higher than in the previous assertion:
    // 1 the first time, then 2.
    ++credential->signCount;
    QByteArray authData = sha256(request.rpId.toUtf8());
    authData += char(flagUserPresent | flagUserVerified);
    authData += bigEndian(credential->signCount);
    const QByteArray clientDataJson = clientData("webauthn.get", challenge, request.rpId);

    PasskeyAssertion assertion;
    assertion.id = toBase64Url(credential->id);
    assertion.clientDataJSON = toBase64Url(clientDataJson);
    assertion.authenticatorData = toBase64Url(authData);
    // Signs the 37 bytes of authenticator data followed by the 32-byte hash of the client data.
    // The hash is taken of the exact bytes returned above; writing the JSON out again differently
    // would break verification.
    assertion.signature = toBase64Url(signEs256(credential->key.get(), authData + sha256(clientDataJson)));
    assertion.userHandle = toBase64Url(credential->userHandle);
    co_return assertion;
}

// Counted even when nothing is waiting. Held assertions end with CANCELED.
QCoro::Task<void> SoftwarePasskeyAuthenticator::cancel() {
    ++cancels;
    endHolds(true);
    co_return;
}

} // namespace platform::testing

#include "moc_software_passkey_authenticator.cpp"
