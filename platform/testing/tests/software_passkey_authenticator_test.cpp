/*
 * Plays the relying party against the software authenticator: it builds creation and request
 * options, runs them, and takes the results apart with Qt's CBOR and JSON readers and OpenSSL.
 * readRegistration finds the credential id and public key, publicKeyOf turns that key into an
 * OpenSSL one, and es256Verifies checks later assertions with it. Refusals are compared by the
 * code that platformCodeOf takes from the failed call. Each test makes its own authenticator, so
 * passkeys, counters and scripted failures do not carry over from one to the next.
 */
#include "platform/testing/software_passkey_authenticator.h"

#include "platform/testing/refusal.h"
#include "platform/testing/run_task.h"

#include <QCborMap>
#include <QCborStreamReader>
#include <QCborValue>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtEndian>

#include <gtest/gtest.h>

#include <openssl/core_names.h>
#include <openssl/evp.h>

#include <memory>

namespace {

using platform::PasskeyAssertion;
using platform::PasskeyAssertionRequest;
using platform::PasskeyMediation;
using platform::PasskeyRegistration;
using platform::PasskeyRegistrationRequest;
using platform::testing::platformCodeOf;
using platform::testing::runTask;
using platform::testing::SoftwarePasskeyAuthenticator;

// Binary fields travel as base64url without padding: the three bytes "abc" become "YWJj", and a
// ten-byte account id becomes 14 characters with no "==" after them. The authenticator refuses
// padded input, so the padding must stay off.
QString b64url(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray unb64url(const QString& text) {
    // Qt's decoder skips characters outside the alphabet and does not fail, so a decoded value
    // alone does not prove that the text was well formed.
    return QByteArray::fromBase64(text.toLatin1(), QByteArray::Base64UrlEncoding);
}

QByteArray sha256Of(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The tests below spell out the origin and the hashed name as literals, so a change here has to be
// made there too.
const QString kRpId = QStringLiteral("brenvik.test");
const QByteArray kChallenge =
    QByteArray::fromHex("8f1c2a5b7e90d3446a1bc2ee0f5d7a3912ab34cd56ef7890a1b2c3d4e5f60718");

PasskeyRegistrationRequest registrationFor(const QByteArray& accountId) {
    PasskeyRegistrationRequest request;
    request.challenge = b64url(kChallenge);
    request.rpName = QStringLiteral("Brenvik");
    request.rpId = kRpId;
    // The encoded account id tells accounts apart: registering the same one again replaces its
    // passkey, while a different one adds a second. The two names are plain text and repeat the
    // id.
    request.userId = b64url(accountId);
    request.userName = QString::fromUtf8(accountId);
    request.userDisplayName = QString::fromUtf8(accountId);
    // RS256 (-257) comes before ES256 (-7), so the authenticator has to pass over an algorithm it
    // does not support and take the next.
    request.pubKeyCredParams = {{QStringLiteral("public-key"), -257}, {QStringLiteral("public-key"), -7}};
    return request;
}

// Leaves the list of allowed credentials empty, so any passkey for this relying party may answer.
// Tests that need a certain one fill it in.
PasskeyAssertionRequest assertionRequest() {
    PasskeyAssertionRequest request;
    request.challenge = b64url(kChallenge);
    request.rpId = kRpId;
    return request;
}

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using VerifyKey = std::unique_ptr<EVP_PKEY, KeyDeleter>;

// What a relying party reads out of a registration, parsed independently of the authenticator's code.
struct ReadRegistration {
    QJsonObject clientData;
    // Kept beside the parsed object because the member order and the exact bytes are lost in
    // parsing.
    QByteArray clientDataBytes;
    QCborMap attestation;
    QByteArray authData;
    QByteArray credentialId;
    QCborMap coseKey;
    // Counted from the first byte after the credential id, not from the start of the authenticator
    // data. It stays 0 when that data is too short to hold a key.
    qsizetype coseKeyEnd = 0;
};

ReadRegistration readRegistration(const PasskeyRegistration& registration) {
    ReadRegistration read;
    read.clientDataBytes = unb64url(registration.clientDataJSON);
    read.clientData = QJsonDocument::fromJson(read.clientDataBytes).object();
    read.attestation = QCborValue::fromCbor(unb64url(registration.attestationObject)).toMap();
    read.authData = read.attestation.value(QStringLiteral("authData")).toByteArray();
    // Up to the id the layout is fixed: 32 bytes of hash, 1 of flags, 4 of counter, 16 of AAGUID
    // and 2 of id length, 55 in all. Shorter data returns here with an empty id and key, before
    // the length at offset 53 is read.
    if (read.authData.size() < 55)
        return read;
    const auto idLength = qFromBigEndian<quint16>(read.authData.constData() + 53);
    read.credentialId = read.authData.mid(55, idLength);
    const QByteArray rest = read.authData.mid(55 + idLength);
    // A stream reader stops after one CBOR item and tells where, so bytes left over behind the key
    // can be noticed.
    QCborStreamReader reader(rest);
    read.coseKey = QCborValue::fromCbor(reader).toMap();
    read.coseKeyEnd = reader.currentOffset();
    return read;
}

// The COSE EC2 key as an OpenSSL public key; null when it is no P-256 point.
VerifyKey publicKeyOf(const QCborMap& cose) {
    // The uncompressed form of a point is the byte 04, then x (label -2) and y (label -3): 1 + 32
    // + 32 = 65 bytes. A missing coordinate reads as empty, and the short point is then refused by
    // OpenSSL.
    QByteArray point = QByteArray(1, '\x04') + cose.value(-2).toByteArray() + cose.value(-3).toByteArray();
    char group[] = "prime256v1";
    // The parameters point into group and point and do not copy them, so both must live until the
    // key is built. A length of 0 lets OpenSSL measure the string itself.
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group, 0),
        OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, point.data(),
                                          static_cast<size_t>(point.size())),
        OSSL_PARAM_construct_end(),
    };
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr), &EVP_PKEY_CTX_free);
    // OpenSSL allocates the key on success, and the returned VerifyKey then owns and frees it.
    EVP_PKEY* key = nullptr;
    if (!context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
        EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_PUBLIC_KEY, params) != 1)
        return nullptr;
    return VerifyKey(key);
}

bool es256Verifies(EVP_PKEY* key, const QByteArray& data, const QByteArray& signature) {
    // OpenSSL hashes the data here, so callers pass it unhashed. A mismatch gives 0 and an error
    // may give a negative number, so only a result of exactly 1 counts as verified.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    return context && EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key) == 1 &&
           EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            static_cast<size_t>(signature.size()),
                            reinterpret_cast<const unsigned char*>(data.constData()),
                            static_cast<size_t>(data.size())) == 1;
}

quint32 signCountOf(const QByteArray& authData) {
    // The counter is big-endian in bytes 33 to 36, right after the hash and the flags, so the data
    // must be at least 37 bytes long.
    return qFromBigEndian<quint32>(authData.constData() + 33);
}

TEST(SoftwarePasskeyAuthenticator, RegistrationIsANoneAttestationWithAnEs256CoseKey) {
    SoftwarePasskeyAuthenticator authenticator;
    const PasskeyRegistration registration =
        runTask(authenticator.createPasskey(registrationFor("acct_owner")));
    const ReadRegistration read = readRegistration(registration);

    // WebAuthn's member order, compact.
    EXPECT_TRUE(read.clientDataBytes.startsWith(R"({"type":"webauthn.create","challenge":")"));
    EXPECT_EQ(read.clientData.value("challenge").toString(), b64url(kChallenge));
    EXPECT_EQ(read.clientData.value("origin").toString(), "https://brenvik.test");
    EXPECT_EQ(read.clientData.value("crossOrigin"), QJsonValue(false));

    // Exactly fmt, attStmt and authData. With format "none" the statement has to be an empty map,
    // not a missing one.
    EXPECT_EQ(read.attestation.size(), 3);
    EXPECT_EQ(read.attestation.value(QStringLiteral("fmt")).toString(), "none");
    EXPECT_TRUE(read.attestation.value(QStringLiteral("attStmt")).isMap());
    EXPECT_TRUE(read.attestation.value(QStringLiteral("attStmt")).toMap().isEmpty());

    // Stops here if the data is short, because the fixed offsets below would read past its end.
    ASSERT_GE(read.authData.size(), 55);
    EXPECT_EQ(read.authData.left(32), sha256Of("brenvik.test"));
    // 0x45 is 0x01 for user present, 0x04 for user verified and 0x40 for the attested credential
    // data that follows.
    EXPECT_EQ(quint8(read.authData.at(32)), 0x45);
    EXPECT_EQ(signCountOf(read.authData), 0u);
    // The AAGUID, which names the authenticator's model, is all zero.
    EXPECT_EQ(read.authData.mid(37, 16), QByteArray(16, '\0'));
    EXPECT_EQ(read.credentialId.size(), 16);
    EXPECT_EQ(b64url(read.credentialId), registration.id);
    // The key ends the authenticator data exactly.
    EXPECT_EQ(read.coseKeyEnd, read.authData.size() - 55 - read.credentialId.size());
    // In COSE terms: label 1 is the key type, 2 for EC2; label 3 the algorithm, -7 for ES256;
    // label -1 the curve, 1 for P-256.
    EXPECT_EQ(read.coseKey.value(1).toInteger(), 2);
    EXPECT_EQ(read.coseKey.value(3).toInteger(), -7);
    EXPECT_EQ(read.coseKey.value(-1).toInteger(), 1);
    EXPECT_EQ(read.coseKey.value(-2).toByteArray().size(), 32);
    EXPECT_EQ(read.coseKey.value(-3).toByteArray().size(), 32);
    // Two values of 32 bytes need not form a point on the curve; building the key proves that
    // these do.
    EXPECT_TRUE(publicKeyOf(read.coseKey));
}

TEST(SoftwarePasskeyAuthenticator, AssertionsVerifyAgainstTheRegisteredKeyAndCountUp) {
    SoftwarePasskeyAuthenticator authenticator;
    const ReadRegistration read =
        readRegistration(runTask(authenticator.createPasskey(registrationFor("acct_owner"))));
    const VerifyKey key = publicKeyOf(read.coseKey);
    // A null key would make the verification below fail for the wrong reason.
    ASSERT_TRUE(key);

    // Registration left the counter at 0, so the first assertion carries 1 and the second 2.
    for (quint32 expectedCount : {1u, 2u}) {
        const PasskeyAssertion assertion = runTask(authenticator.getAssertion(assertionRequest()));
        const QByteArray authData = unb64url(assertion.authenticatorData);
        const QByteArray clientData = unb64url(assertion.clientDataJSON);
        const QByteArray signature = unb64url(assertion.signature);
        // An assertion carries no credential data: 32 bytes of hash, 1 of flags and 4 of counter.
        // That is also why the flags are 0x05, without the 0x40 of a registration.
        ASSERT_EQ(authData.size(), 37);
        EXPECT_EQ(authData.left(32), sha256Of("brenvik.test"));
        EXPECT_EQ(quint8(authData.at(32)), 0x05);
        EXPECT_EQ(signCountOf(authData), expectedCount);
        EXPECT_TRUE(clientData.startsWith(R"({"type":"webauthn.get","challenge":")"));
        EXPECT_EQ(QJsonDocument::fromJson(clientData).object().value("origin").toString(),
                  "https://brenvik.test");
        EXPECT_EQ(assertion.id, b64url(read.credentialId));
        EXPECT_EQ(assertion.userHandle, b64url("acct_owner"));
        // The signed message is the authenticator data followed by the SHA-256 of the client data,
        // in that order.
        EXPECT_TRUE(es256Verifies(key.get(), authData + sha256Of(clientData), signature));
        // The signature covers the client data: another challenge's data does not verify.
        EXPECT_FALSE(es256Verifies(key.get(), authData + sha256Of(clientData + ' '), signature));
    }
}

TEST(SoftwarePasskeyAuthenticator, RefusesBadCreationOptionsAndKeepsNothing) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the cases capture nothing.
        void (*spoil)(PasskeyRegistrationRequest&);
        const char* code;
    };
    // Each case spoils one part of a request that is otherwise valid, so the code can be traced to
    // that part. "abcde" fails by its length: after one group of four, a single character carries
    // 6 bits, too few for a byte. The user id is one byte over WebAuthn's limit of 64. Malformed
    // options give BAD_OPTIONS, while well-formed ones without a usable algorithm give
    // NOT_SUPPORTED.
    const Case cases[] = {
        {"challenge with +", [](auto& r) { r.challenge = "ab+cd/ef"; }, "BAD_OPTIONS"},
        {"padded challenge", [](auto& r) { r.challenge = "YWJj="; }, "BAD_OPTIONS"},
        {"challenge of a stray length", [](auto& r) { r.challenge = "abcde"; }, "BAD_OPTIONS"},
        {"no challenge", [](auto& r) { r.challenge.clear(); }, "BAD_OPTIONS"},
        {"user id not base64url", [](auto& r) { r.userId = "acct owner"; }, "BAD_OPTIONS"},
        {"user id of 65 bytes", [](auto& r) { r.userId = b64url(QByteArray(65, 'u')); }, "BAD_OPTIONS"},
        {"no relying party", [](auto& r) { r.rpId.clear(); }, "BAD_OPTIONS"},
        {"relying party with a quote", [](auto& r) { r.rpId = R"(brenvik.test","x)"; }, "BAD_OPTIONS"},
        {"malformed excluded id",
         [](auto& r) {
             r.excludeCredentials = {{QStringLiteral("public-key"), QStringLiteral("%%"), {}}};
         },
         "BAD_OPTIONS"},
        {"RS256 only",
         [](auto& r) {
             // The same list as in registrationFor without its ES256 entry.
             r.pubKeyCredParams = {{QStringLiteral("public-key"), -257}};
         },
         "NOT_SUPPORTED"},
        {"no algorithms", [](auto& r) { r.pubKeyCredParams.clear(); }, "NOT_SUPPORTED"},
        {"ES256 of another type",
         [](auto& r) {
             // The algorithm number alone is not enough: the entry's type has to be "public-key"
             // as well.
             r.pubKeyCredParams = {{QStringLiteral("password"), -7}};
         },
         "NOT_SUPPORTED"},
    };
    for (const Case& c : cases) {
        SoftwarePasskeyAuthenticator authenticator;
        PasskeyRegistrationRequest request = registrationFor("acct_owner");
        c.spoil(request);
        EXPECT_EQ(platformCodeOf([&] { runTask(authenticator.createPasskey(request)); }), c.code) << c.name;
        EXPECT_EQ(authenticator.credentialCount(), 0) << c.name;
        // A request is recorded even when it is refused, so a test can look at what was asked.
        EXPECT_EQ(authenticator.lastRegistration, request) << c.name;
    }
}

TEST(SoftwarePasskeyAuthenticator, RefusesBadRequestOptions) {
    SoftwarePasskeyAuthenticator authenticator;
    // With a passkey present, the refusals below come from the options and not from having nothing
    // to sign with.
    runTask(authenticator.createPasskey(registrationFor("acct_owner")));
    PasskeyAssertionRequest badChallenge = assertionRequest();
    badChallenge.challenge = "not base64!";
    PasskeyAssertionRequest badAllowed = assertionRequest();
    // The slash belongs to the ordinary base64 alphabet, not to base64url.
    badAllowed.allowCredentials = {{QStringLiteral("public-key"), QStringLiteral("a/b"), {}}};
    for (const PasskeyAssertionRequest& request : {badChallenge, badAllowed})
        EXPECT_EQ(platformCodeOf([&] { runTask(authenticator.getAssertion(request)); }), "BAD_OPTIONS");
}

TEST(SoftwarePasskeyAuthenticator, ChoosesTheCredentialTheOptionsAllow) {
    SoftwarePasskeyAuthenticator authenticator;
    const PasskeyRegistration owner = runTask(authenticator.createPasskey(registrationFor("acct_owner")));
    const PasskeyRegistration admin = runTask(authenticator.createPasskey(registrationFor("acct_admin")));
    ASSERT_NE(owner.id, admin.id);

    PasskeyAssertionRequest ownersOnly = assertionRequest();
    // The owner's passkey is the older of the two, so it can answer only because the list names
    // it.
    ownersOnly.allowCredentials = {{QStringLiteral("public-key"), owner.id, {}}};
    EXPECT_EQ(runTask(authenticator.getAssertion(ownersOnly)).userHandle, b64url("acct_owner"));
    // Without a list the newest passkey answers.
    EXPECT_EQ(runTask(authenticator.getAssertion(assertionRequest())).id, admin.id);

    // A list that matches nothing is a refusal; the newest passkey does not step in.
    PasskeyAssertionRequest strangers = assertionRequest();
    strangers.allowCredentials = {{QStringLiteral("public-key"), b64url("someone else"), {}}};
    EXPECT_EQ(platformCodeOf([&] { runTask(authenticator.getAssertion(strangers)); }), "NO_CREDENTIAL");
    PasskeyAssertionRequest otherParty = assertionRequest();
    otherParty.rpId = "elsewhere.test";
    EXPECT_EQ(platformCodeOf([&] { runTask(authenticator.getAssertion(otherParty)); }), "NO_CREDENTIAL");

    // Both accounts were registered for this relying party, so one call removes both passkeys.
    authenticator.forget(kRpId);
    EXPECT_EQ(authenticator.credentialCount(), 0);
    EXPECT_EQ(platformCodeOf([&] { runTask(authenticator.getAssertion(assertionRequest())); }),
              "NO_CREDENTIAL");
}

TEST(SoftwarePasskeyAuthenticator, ExcludedCredentialsAreRefusedAndANewOneForTheAccountReplacesTheOld) {
    SoftwarePasskeyAuthenticator authenticator;
    const PasskeyRegistration first = runTask(authenticator.createPasskey(registrationFor("acct_owner")));

    PasskeyRegistrationRequest again = registrationFor("acct_owner");
    // Naming the existing passkey makes creation fail before anything is replaced, so the count
    // stays at 1.
    again.excludeCredentials = {{QStringLiteral("public-key"), first.id, {}}};
    EXPECT_EQ(platformCodeOf([&] { runTask(authenticator.createPasskey(again)); }), "EXCLUDED");
    EXPECT_EQ(authenticator.credentialCount(), 1);

    const PasskeyRegistration second = runTask(authenticator.createPasskey(registrationFor("acct_owner")));
    // Still 1, though nothing was excluded this time: the new passkey took the place of the
    // account's old one. The two requests below show that the first id is gone and the second
    // answers.
    EXPECT_EQ(authenticator.credentialCount(), 1);
    PasskeyAssertionRequest old = assertionRequest();
    old.allowCredentials = {{QStringLiteral("public-key"), first.id, {}}};
    EXPECT_EQ(platformCodeOf([&] { runTask(authenticator.getAssertion(old)); }), "NO_CREDENTIAL");
    EXPECT_EQ(runTask(authenticator.getAssertion(assertionRequest())).id, second.id);
}

TEST(SoftwarePasskeyAuthenticator, HeldAssertionFailsCancelledWhenCancelledAndGoesOnWhenReleased) {
    SoftwarePasskeyAuthenticator authenticator;
    runTask(authenticator.createPasskey(registrationFor("acct_owner")));
    authenticator.holdAssertions = true;
    // Connected before the request, because the signal already comes during the call to
    // getAssertion, before runTask gets to run the task.
    QSignalSpy held(&authenticator, &SoftwarePasskeyAuthenticator::assertionHeld);

    auto cancelled = authenticator.getAssertion(assertionRequest());
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(authenticator.heldAssertions(), 1);
    runTask(authenticator.cancel());
    EXPECT_EQ(authenticator.cancels, 1);
    // The cancelled task ends with an exception, which comes out only when the task is run to its
    // end here.
    EXPECT_EQ(platformCodeOf([&] { runTask(std::move(cancelled)); }), "CANCELED");

    // A cancel while nothing is held ends nothing later on.
    runTask(authenticator.cancel());
    // holdAssertions is still set, so this request is held as well and has to be released.
    auto released = authenticator.getAssertion(assertionRequest());
    ASSERT_EQ(held.size(), 2);
    EXPECT_EQ(authenticator.heldAssertions(), 1);
    authenticator.release();
    EXPECT_EQ(authenticator.heldAssertions(), 0);
    const PasskeyAssertion assertion = runTask(std::move(released));
    // The cancelled request did not move the counter, so this is the first signature.
    EXPECT_EQ(signCountOf(unb64url(assertion.authenticatorData)), 1u);
}

TEST(SoftwarePasskeyAuthenticator, QuietRequestWithoutAPasskeyHereFailsAtOnceEvenWhileHeld) {
    SoftwarePasskeyAuthenticator authenticator;
    authenticator.holdAssertions = true;
    QSignalSpy held(&authenticator, &SoftwarePasskeyAuthenticator::assertionHeld);
    PasskeyAssertionRequest quiet = assertionRequest();
    // No passkey was registered. A quiet request of this kind is refused before the hold applies,
    // so the signal is not sent and the task ends without a release.
    quiet.mediation = PasskeyMediation::conditional;
    quiet.preferImmediatelyAvailable = true;

    EXPECT_EQ(platformCodeOf([&] { runTask(authenticator.getAssertion(quiet)); }), "NO_CREDENTIAL");
    EXPECT_EQ(held.size(), 0);
    EXPECT_EQ(authenticator.lastAssertion, quiet);
}

TEST(SoftwarePasskeyAuthenticator, ScriptedFailuresEndOneOperation) {
    SoftwarePasskeyAuthenticator authenticator;
    // Used up by the next operation: the second creation below succeeds without a reset, and the
    // code set here is the one the caller sees.
    authenticator.failNext = "CANCELED";
    EXPECT_EQ(platformCodeOf([&] { runTask(authenticator.createPasskey(registrationFor("acct_owner"))); }),
              "CANCELED");
    EXPECT_EQ(authenticator.credentialCount(), 0);
    runTask(authenticator.createPasskey(registrationFor("acct_owner")));

    authenticator.failNext = "CANCELED";
    EXPECT_EQ(platformCodeOf([&] { runTask(authenticator.getAssertion(assertionRequest())); }), "CANCELED");
    // The refused prompt signed nothing: the next assertion is the first.
    const PasskeyAssertion assertion = runTask(authenticator.getAssertion(assertionRequest()));
    EXPECT_EQ(signCountOf(unb64url(assertion.authenticatorData)), 1u);
}

TEST(SoftwarePasskeyAuthenticator, UnavailableAuthenticatorSaysSoAndMakesNothing) {
    SoftwarePasskeyAuthenticator authenticator;
    // Creation then fails with the same code as an unsupported algorithm, so passkeysAvailable is
    // what tells the two apart.
    authenticator.available = false;
    EXPECT_FALSE(runTask(authenticator.passkeysAvailable()));
    EXPECT_EQ(platformCodeOf([&] { runTask(authenticator.createPasskey(registrationFor("acct_owner"))); }),
              "NOT_SUPPORTED");
    EXPECT_EQ(authenticator.credentialCount(), 0);
}

} // namespace
