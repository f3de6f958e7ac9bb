#include "platform/testing/software_passkey_authenticator.h"
#include "tools/standins/cloud/tests/standin_calls.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>

#include <gtest/gtest.h>

#include <functional>

namespace {

using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;
using platform::testing::runTask;
using platform::testing::SoftwarePasskeyAuthenticator;

QString base64Url(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray fromBase64Url(const QString& text) {
    return QByteArray::fromBase64(text.toLatin1(), QByteArray::Base64UrlEncoding);
}

// The creation options as a platform authenticator takes them.
platform::PasskeyRegistrationRequest creationRequest(const Json& options) {
    platform::PasskeyRegistrationRequest request;
    // The options are read as const, so every member named here has to be present. The two lists
    // may be empty but not missing.
    request.challenge = platform::stringOf(options["challenge"]);
    request.rpName = platform::stringOf(options["rp"]["name"]);
    request.rpId = platform::stringOf(options["rp"]["id"]);
    request.userId = platform::stringOf(options["user"]["id"]);
    request.userName = platform::stringOf(options["user"]["name"]);
    request.userDisplayName = platform::stringOf(options["user"]["displayName"]);
    for (const Json& param : options["pubKeyCredParams"])
        request.pubKeyCredParams.push_back({platform::stringOf(param["type"]), param["alg"].get<qint64>()});
    for (const Json& excluded : options["excludeCredentials"])
        request.excludeCredentials.push_back(
            {platform::stringOf(excluded["type"]), platform::stringOf(excluded["id"])});
    return request;
}

// A registration as sent: clientDataJSON and the attestation object, both still raw bytes.
struct Registration {
    // Both parts stay raw so that tests can change single bytes. The base64url form is made only
    // in body().
    QByteArray clientData;
    QByteArray attestation;

    // Parsed again on each call, so it reflects the latest edit.
    QCborMap attestationMap() const { return QCborValue::fromCbor(attestation).toMap(); }
    QByteArray authData() const { return attestationMap().value(QStringLiteral("authData")).toByteArray(); }
    void setMember(const QString& key, const QCborValue& value) {
        QCborMap map = attestationMap();
        map[key] = value;
        attestation = QCborValue(map).toCbor();
    }
    void setAuthData(const QByteArray& authData) { setMember(QStringLiteral("authData"), authData); }
    // Where the credential's COSE key starts in the authenticator data: after rpIdHash, flags, counter,
    // AAGUID and the id with its length.
    qsizetype keyOffset() const {
        // The fixed part is 32 + 1 + 4 + 16 + 2 = 55 bytes, and the last two hold the id's length,
        // high byte first. With 0x00 0x20 there, the id has 32 bytes and the key starts at 87. The
        // quint8 casts keep a byte above 127 from turning negative. The data must hold at least 55
        // bytes.
        const QByteArray data = authData();
        return 55 + ((qsizetype(quint8(data[53])) << 8) | quint8(data[54]));
    }
    // Treats everything from the key's start to the end as the key. The bytes before it, with the
    // id and its length, are kept, so keyOffset() gives the same place after the edit.
    void editKey(const std::function<void(QCborMap&)>& edit) {
        const QByteArray data = authData();
        QCborMap key = QCborValue::fromCbor(data.mid(keyOffset())).toMap();
        edit(key);
        setAuthData(data.left(keyOffset()) + QCborValue(key).toCbor());
    }
    // The client data must still be valid JSON here. Writing it out again may change its bytes,
    // which does no harm in a registration: with "none" attestation no signature covers them.
    void editClientData(const std::function<void(Json&)>& edit) {
        Json json = platform::parseJson(clientData).value();
        edit(json);
        clientData = QByteArray::fromStdString(platform::dumpJson(json));
    }
    // Sends just these two members. The route's contract refuses a body that also names the
    // credential id.
    Json body() const {
        return Json{{"clientDataJSON", platform::toStdString(base64Url(clientData))},
                    {"attestationObject", platform::toStdString(base64Url(attestation))}};
    }
};

// The members are public because the sign-in cases reach them through a reference to this class.
// Protected members could not be used that way from a test, which is a class derived from it.
class CloudStandinDeviceTest : public ::testing::Test {
public:
    // Each call is a sign-in of its own, so two tokens for one account belong to different
    // sessions.
    QString accessOf(const QString& account) {
        const Answer answer = cloud_standin::testing::signInByLink(cloud, calls, account);
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        return answer.text("accessToken");
    }
    // Also serves as a look at what is stored: excludeCredentials lists the account's registered
    // passkeys. Each call issues another challenge.
    Json registrationOptions(const QString& access) {
        const Answer answer =
            calls.call("POST", QStringLiteral("/api/auth/passkey/register/options"), std::nullopt, access);
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        return answer.json;
    }
    // A fresh challenge answered by the authenticator, not yet sent.
    Registration created(const QString& access, SoftwarePasskeyAuthenticator& by, const QString& rpId = {}) {
        // Passing an rpId makes the authenticator answer for that site while the challenge still
        // comes from this one. The authenticator keeps the new passkey whether or not the
        // registration is ever sent.
        platform::PasskeyRegistrationRequest request = creationRequest(registrationOptions(access));
        if (!rpId.isEmpty())
            request.rpId = rpId;
        const platform::PasskeyRegistration made = runTask(by.createPasskey(request));
        return {fromBase64Url(made.clientDataJSON), fromBase64Url(made.attestationObject)};
    }
    Answer sendRegistration(const QString& access, const Json& body) {
        return calls.post(QStringLiteral("/api/auth/passkey/register"), body, access);
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    void registerPasskey(const QString& access) {
        const Answer answer = sendRegistration(access, created(access, authenticator).body());
        ASSERT_EQ(answer.status, 200) << answer.body.constData();
    }
    // A signed assertion for a fresh sign-in challenge, not yet sent.
    Json asserted(SoftwarePasskeyAuthenticator& by, const QString& rpId = QStringLiteral("brenvik.test")) {
        // The options request names no account; the authenticator picks a passkey by rpId alone.
        // Its answer is already base64url text, so it goes into the body without conversion.
        const Answer options = calls.post(QStringLiteral("/api/auth/passkey/login/options"), Json::object());
        EXPECT_EQ(options.status, 200) << options.body.constData();
        platform::PasskeyAssertionRequest request;
        request.challenge = options.text("challenge");
        request.rpId = rpId;
        const platform::PasskeyAssertion made = runTask(by.getAssertion(request));
        return Json{{"id", platform::toStdString(made.id)},
                    {"clientDataJSON", platform::toStdString(made.clientDataJSON)},
                    {"authenticatorData", platform::toStdString(made.authenticatorData)},
                    {"signature", platform::toStdString(made.signature)}};
    }
    // Sent without an access token, since this call is what yields one.
    Answer signIn(const Json& assertion) {
        return calls.post(QStringLiteral("/api/auth/passkey/login"), assertion);
    }

    // Must come before calls, which takes its URL.
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    SoftwarePasskeyAuthenticator authenticator;
};

TEST_F(CloudStandinDeviceTest, RegisteredPasskeySignsItsAccountIn) {
    const QString access = accessOf(QStringLiteral("acct_owner"));
    const Json options = registrationOptions(access);
    EXPECT_EQ(options["rp"], (Json{{"name", "Brenvik"}, {"id", "brenvik.test"}}));
    // The user id in the options is the account id in base64url, not a separate handle.
    EXPECT_EQ(fromBase64Url(platform::stringOf(options["user"]["id"])), QByteArray("acct_owner"));
    EXPECT_EQ(options["user"]["name"], "olivia.owen@example.test");
    EXPECT_EQ(options["user"]["displayName"], "Olivia Owen");
    // Only -7, the COSE number for ES256, is offered. The RS256 case further down is refused to
    // match.
    EXPECT_EQ(options["pubKeyCredParams"], Json::parse(R"([{"type": "public-key", "alg": -7}])"));
    EXPECT_EQ(options["authenticatorSelection"],
              (Json{{"residentKey", "required"}, {"userVerification", "required"}}));
    EXPECT_EQ(options["attestation"], "none");
    EXPECT_EQ(options["timeout"], 60000);
    EXPECT_EQ(options["excludeCredentials"], Json::array());
    // Counted after decoding: 32 bytes are 43 characters of unpadded base64url.
    EXPECT_EQ(fromBase64Url(platform::stringOf(options["challenge"])).size(), 32);

    registerPasskey(access);
    // The same request after a registration must list the new passkey and carry another challenge.
    const Json again = registrationOptions(access);
    ASSERT_EQ(again["excludeCredentials"].size(), 1u);
    EXPECT_EQ(again["excludeCredentials"][0]["type"], "public-key");
    EXPECT_NE(again["challenge"], options["challenge"]);

    const Answer signInOptions =
        calls.post(QStringLiteral("/api/auth/passkey/login/options"), Json::object());
    EXPECT_EQ(signInOptions.json["rpId"], "brenvik.test");
    EXPECT_EQ(signInOptions.json["userVerification"], "required");
    // Without a list of credentials the authenticator has to find the passkey by itself, which is
    // why registration requires a resident key.
    EXPECT_FALSE(signInOptions.json.contains("allowCredentials"));

    const Json assertion = asserted(authenticator);
    EXPECT_EQ(assertion["id"], again["excludeCredentials"][0]["id"]);
    const Answer signedIn = signIn(assertion);
    ASSERT_EQ(signedIn.status, 200) << signedIn.body.constData();
    EXPECT_EQ(signedIn.json["user"]["id"], "acct_owner");
    EXPECT_EQ(signedIn.json["expiresIn"], 900);
    EXPECT_EQ(calls.me(signedIn.text("accessToken")).json["user"]["id"], "acct_owner");
    // The refresh token has to work too, so a passkey sign-in opens a full session and not just
    // one access token.
    EXPECT_EQ(
        calls.post(QStringLiteral("/api/auth/refresh"), Json{{"refreshToken", signedIn.json["refreshToken"]}})
            .status,
        200);
    // A second account's passkey signs that account in, not the first.
    SoftwarePasskeyAuthenticator second;
    const QString adminAccess = accessOf(QStringLiteral("acct_admin"));
    ASSERT_EQ(sendRegistration(adminAccess, created(adminAccess, second).body()).status, 200);
    EXPECT_EQ(signIn(asserted(second)).json["user"]["id"], "acct_admin");
}

// Starts from a good registration each time and spoils one thing, so the reason in the message
// shows which check caught it. A good one at the end proves that the untouched form is accepted.
TEST_F(CloudStandinDeviceTest, UnreadableOrForeignRegistrationsAreRefusedAndNothingIsStored) {
    const QString access = accessOf(QStringLiteral("acct_owner"));
    // Despite its name it only clears the bit. Byte 32 holds the flags, after the 32-byte site
    // hash: 0x01 is person present, 0x04 person verified and 0x40 credential attached. For example
    // 0x45 without 0x04 is 0x41. The inner lambda copies flag because it outlives the call that
    // made it.
    const auto flipFlag = [](quint8 flag) {
        return [flag](Registration& r) {
            QByteArray data = r.authData();
            data[32] = char(quint8(data[32]) & ~flag);
            r.setAuthData(data);
        };
    };
    const struct {
        const char* name;
        std::function<void(Registration&)> edit;
        // A piece of the expected message. Status and code are the same for the whole table, so
        // only this text tells the checks apart.
        const char* reason;
    } cases[] = {
        {"attestation cut off", [](Registration& r) { r.attestation.chop(10); }, "not whole CBOR"},
        {"bytes after the attestation", [](Registration& r) { r.attestation.append('\0'); }, "past its end"},
        // A map whose only value claims two gigabytes that never come.
        {"byte string longer than the data",
         [](Registration& r) {
             // The literal is split because the a of "authData" would otherwise be read as part of
             // the \x68 escape.
             r.attestation = QByteArray("\xa1\x68"
                                        "authData\x5a\x7f\xff\xff\xff\x01\x02",
                                        16);
         },
         "not whole CBOR"},
        {"not a map",
         [](Registration& r) {
             // Valid CBOR of the wrong kind, so it passes the parser and fails on the type.
             r.attestation = QCborValue(QCborArray{1, 2}).toCbor();
         },
         "not a CBOR map"},
        {"format packed",
         [](Registration& r) { r.setMember(QStringLiteral("fmt"), QStringLiteral("packed")); }, "\"none\""},
        {"statement not empty",
         [](Registration& r) {
             // The format stays "none" here, and it is the filled statement that is at odds with
             // it.
             r.setMember(QStringLiteral("attStmt"), QCborMap{{QStringLiteral("alg"), -7}});
         },
         "empty statement"},
        {"authenticator data as text",
         [](Registration& r) { r.setMember(QStringLiteral("authData"), QStringLiteral("data")); },
         "\"authData\""},
        {"another site's rpIdHash",
         [](Registration& r) {
             QByteArray data = r.authData();
             // Flipping one bit of the first byte is enough, since these first 32 bytes must equal
             // the hash of the site's id.
             data[0] = char(data[0] ^ 1);
             r.setAuthData(data);
         },
         "another site"},
        {"person not verified", flipFlag(0x04), "not verified"},
        {"person not present", flipFlag(0x01), "not verified"},
        {"no attested credential", flipFlag(0x40), "no new credential"},
        {"authenticator data cut short", [](Registration& r) { r.setAuthData(r.authData().left(40)); },
         "cut short"},
        {"credential key cut off", [](Registration& r) { r.setAuthData(r.authData().chopped(5)); },
         "not whole CBOR"},
        {"bytes after the key", [](Registration& r) { r.setAuthData(r.authData() + QByteArray(1, '\0')); },
         "past its end"},
        {"key repeats its algorithm",
         [](Registration& r) {
             // The key's map header counts one more pair, and "3: -7" comes a second time.
             QByteArray data = r.authData();
             // The low bits of a small CBOR map's first byte count its pairs, so a key of five
             // pairs goes from 0xA5 to 0xA6. This is done on bytes because setting the entry
             // through QCborMap would replace it instead of repeating it.
             data[r.keyOffset()] = char(quint8(data[r.keyOffset()]) + 1);
             r.setAuthData(data + QByteArray("\x03\x26", 2));
         },
         "repeats a key"},
        {"RS256 key", [](Registration& r) { r.editKey([](QCborMap& key) { key[3] = -257; }); },
         "not an ES256 key"},
        {"short coordinate",
         [](Registration& r) {
             // Label -2 is the x coordinate, cut from 32 bytes to 31. The CBOR stays valid, so the
             // length check has to notice.
             r.editKey([](QCborMap& key) { key[-2] = key.value(-2).toByteArray().left(31); });
         },
         "32-byte coordinates"},
        {"point off the curve",
         [](Registration& r) {
             r.editKey([](QCborMap& key) {
                 QByteArray y = key.value(-3).toByteArray();
                 // Changes y but keeps its 32 bytes, so the key passes the length check and must
                 // be caught by the curve equation.
                 y[31] = char(y[31] ^ 1);
                 key[-3] = y;
             });
         },
         "not a point on P-256"},
        {"ceremony of a sign-in",
         [](Registration& r) { r.editClientData([](Json& json) { json["type"] = "webauthn.get"; }); },
         "webauthn.get"},
        {"another origin",
         [](Registration& r) {
             // Begins with the right origin on purpose: a comparison by prefix would accept it.
             r.editClientData([](Json& json) { json["origin"] = "https://brenvik.test.evil"; });
         },
         "another site"},
        {"inside another site",
         [](Registration& r) { r.editClientData([](Json& json) { json["crossOrigin"] = true; }); },
         "inside another"},
        {"client data not JSON", [](Registration& r) { r.clientData = "{\"type\":"; }, "not a JSON object"},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so a challenge spent by an earlier refusal cannot be the reason
        // for this one.
        Registration registration = created(access, authenticator);
        c.edit(registration);
        const Answer answer = sendRegistration(access, registration.body());
        EXPECT_EQ(answer.status, 400) << c.name << ": " << answer.body.constData();
        EXPECT_EQ(answer.code(), "invalid_passkey") << c.name;
        EXPECT_TRUE(platform::stringOf(answer.json["error"]["message"]).contains(QLatin1String(c.reason)))
            << c.name << ": " << answer.body.constData();
    }
    // None of the refused registrations may have left a passkey behind.
    EXPECT_EQ(registrationOptions(access)["excludeCredentials"], Json::array());

    // Here the body itself is wrong rather than the bytes inside it, and the code depends on the
    // kind of fault. Text that is not unpadded base64url is an invalid passkey, a number in place
    // of text an invalid request, and an extra member a breach of the contract. "abcde" fails by
    // length alone: its fifth character brings six bits, too few for another byte.
    const struct {
        const char* name;
        std::function<void(Json&)> edit;
        const char* code;
    } bodies[] = {
        {"padding",
         [](Json& body) { body["clientDataJSON"] = body["clientDataJSON"].get<std::string>() + "="; },
         "invalid_passkey"},
        {"plain base64", [](Json& body) { body["attestationObject"] = "o2NmbXRk+G5vbmU/"; },
         "invalid_passkey"},
        {"one character too many", [](Json& body) { body["attestationObject"] = "abcde"; },
         "invalid_passkey"},
        {"not text", [](Json& body) { body["attestationObject"] = 7; }, "invalid_request"},
        {"the credential id as well", [](Json& body) { body["id"] = "AAAA"; }, "standin_contract"},
    };
    for (const auto& c : bodies) {
        Json body = created(access, authenticator).body();
        c.edit(body);
        const Answer answer = sendRegistration(access, body);
        EXPECT_EQ(answer.status, 400) << c.name << ": " << answer.body.constData();
        EXPECT_EQ(answer.code(), c.code) << c.name;
    }
    EXPECT_EQ(registrationOptions(access)["excludeCredentials"], Json::array());
    // The same edits' baseline goes through.
    EXPECT_EQ(sendRegistration(access, created(access, authenticator).body()).status, 200);
}

// Covers the ways a challenge can be unusable: wrong account, already spent, too old, or issued
// for the other ceremony. All of them give the code "passkey_challenge".
TEST_F(CloudStandinDeviceTest, ChallengeIsSpentOnceAndBelongsToItsCeremonyAndAccount) {
    const QString owner = accessOf(QStringLiteral("acct_owner"));
    const QString admin = accessOf(QStringLiteral("acct_admin"));
    EXPECT_EQ(calls.post(QStringLiteral("/api/auth/passkey/register/options"), Json::object()).status, 401);

    const Registration registration = created(owner, authenticator);
    // The reply itself is sound and the admin is signed in; only the account differs from the one
    // that asked for the challenge.
    EXPECT_EQ(sendRegistration(admin, registration.body()).code(), "passkey_challenge");
    // Refused to the wrong account, it is spent all the same.
    EXPECT_EQ(sendRegistration(owner, registration.body()).code(), "passkey_challenge");

    const Registration late = created(owner, authenticator);
    // 301 seconds is too old for the challenge but well within the 900 seconds of the access
    // token, so the refusal concerns the challenge and not the session.
    cloud.advanceClock(301);
    EXPECT_EQ(sendRegistration(owner, late.body()).code(), "passkey_challenge");

    // A sign-in challenge cannot register a passkey.
    const Answer signInOptions =
        calls.post(QStringLiteral("/api/auth/passkey/login/options"), Json::object());
    // Everything but the challenge comes from real registration options, which leaves the borrowed
    // challenge as the one fault.
    platform::PasskeyRegistrationRequest request = creationRequest(registrationOptions(owner));
    request.challenge = signInOptions.text("challenge");
    const platform::PasskeyRegistration borrowed = runTask(authenticator.createPasskey(request));
    const Answer answer = sendRegistration(
        owner, Json{{"clientDataJSON", platform::toStdString(borrowed.clientDataJSON)},
                    {"attestationObject", platform::toStdString(borrowed.attestationObject)}});
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.code(), "passkey_challenge");

    registerPasskey(owner);
    const Json assertion = asserted(authenticator);
    EXPECT_EQ(signIn(assertion).status, 200);
    // The same assertion fails on its challenge with 400, before its counter is looked at; an old
    // counter would give 401.
    const Answer replayed = signIn(assertion);
    EXPECT_EQ(replayed.status, 400);
    EXPECT_EQ(replayed.code(), "passkey_challenge");
    // Signed in time but sent too late: the age is judged when the assertion arrives.
    const Json stale = asserted(authenticator);
    cloud.advanceClock(301);
    EXPECT_EQ(signIn(stale).code(), "passkey_challenge");
}

// Tells two groups apart: 401 where the assertion does not prove a registered passkey, and 400
// where its content is unacceptable.
TEST_F(CloudStandinDeviceTest, SignInRefusesForeignOrForgedAssertions) {
    registerPasskey(accessOf(QStringLiteral("acct_owner")));
    // The signature is not renewed after the edit, so it no longer fits the data. The edited cases
    // still expect 400 with their own reason, which means that site, flags and length are checked
    // before the signature.
    const auto editAuthData = [](Json& assertion, const std::function<void(QByteArray&)>& edit) {
        QByteArray data = fromBase64Url(platform::stringOf(assertion["authenticatorData"]));
        edit(data);
        assertion["authenticatorData"] = platform::toStdString(base64Url(data));
    };
    SoftwarePasskeyAuthenticator stranger;
    // Passkeys made but never registered here: one for this site, one for another.
    const QString owner = accessOf(QStringLiteral("acct_owner"));
    (void)created(owner, stranger);
    (void)created(owner, stranger, QStringLiteral("evil.test"));

    const struct {
        const char* name;
        // A function rather than a ready assertion, so that the challenge is fetched when the case
        // runs. The passkey for evil.test is unregistered as well, yet it is refused for its site,
        // so that check comes before the lookup.
        std::function<Json(CloudStandinDeviceTest&)> make;
        int status;
        const char* code;
        const char* reason;
    } cases[] = {
        {"another assertion's signature",
         [](CloudStandinDeviceTest& t) {
             Json assertion = t.asserted(t.authenticator);
             // A genuine signature by the same passkey, but made over another challenge. It is
             // well formed and fails only when verified.
             assertion["signature"] = t.asserted(t.authenticator)["signature"];
             return assertion;
         },
         401, "invalid_passkey", "signature"},
        {"signature not DER",
         [](CloudStandinDeviceTest& t) {
             Json assertion = t.asserted(t.authenticator);
             // Valid base64url, so it decodes and then fails as a signature rather than as text.
             assertion["signature"] = "AAAA";
             return assertion;
         },
         401, "invalid_passkey", "signature"},
        {"unregistered passkey", [&](CloudStandinDeviceTest& t) { return t.asserted(stranger); }, 401,
         "invalid_passkey", "not registered"},
        {"passkey of another site",
         [&](CloudStandinDeviceTest& t) { return t.asserted(stranger, QStringLiteral("evil.test")); }, 400,
         "invalid_passkey", "another site"},
        {"another site's rpIdHash",
         [&](CloudStandinDeviceTest& t) {
             Json assertion = t.asserted(t.authenticator);
             // Any byte from 0 to 31 would do, since all of them belong to the site hash.
             editAuthData(assertion, [](QByteArray& data) { data[5] = char(data[5] ^ 1); });
             return assertion;
         },
         400, "invalid_passkey", "another site"},
        {"person not verified",
         [&](CloudStandinDeviceTest& t) {
             Json assertion = t.asserted(t.authenticator);
             // Clears the person-verified bit and leaves the others as they were.
             editAuthData(assertion, [](QByteArray& data) { data[32] = char(quint8(data[32]) & ~0x04); });
             return assertion;
         },
         400, "invalid_passkey", "not verified"},
        {"authenticator data cut short",
         [&](CloudStandinDeviceTest& t) {
             Json assertion = t.asserted(t.authenticator);
             // The hash, flags and counter need 32 + 1 + 4 = 37 bytes, so the loss of one leaves
             // the counter incomplete.
             editAuthData(assertion, [](QByteArray& data) { data.chop(1); });
             return assertion;
         },
         400, "invalid_passkey", "too short"},
        {"id not base64url",
         [](CloudStandinDeviceTest& t) {
             Json assertion = t.asserted(t.authenticator);
             // The slash belongs to plain base64 and not to the URL form.
             assertion["id"] = "not/base64";
             return assertion;
         },
         400, "invalid_passkey", "\"id\""},
        {"with a user handle",
         [](CloudStandinDeviceTest& t) {
             Json assertion = t.asserted(t.authenticator);
             // The handle is the right one for the account. It is refused because the contract
             // does not know the member, not because of its value.
             assertion["userHandle"] = platform::toStdString(base64Url("acct_owner"));
             return assertion;
         },
         400, "standin_contract", "userHandle"},
    };
    for (const auto& c : cases) {
        const Answer answer = signIn(c.make(*this));
        EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body.constData();
        EXPECT_EQ(answer.code(), c.code) << c.name;
        EXPECT_TRUE(platform::stringOf(answer.json["error"]["message"]).contains(QLatin1String(c.reason)))
            << c.name << ": " << answer.body.constData();
        // A refusal must not carry a token, whatever its status.
        EXPECT_FALSE(answer.json.contains("accessToken")) << c.name;
    }
    // The registered passkey still works, so the refused attempts did not lock or change it.
    EXPECT_EQ(signIn(asserted(authenticator)).status, 200);
}

// Each assertion carries a higher counter than the one before. Using the second first stores its
// counter, and the first is then too low although its challenge is unspent and its signature good.
// A newer assertion is accepted again, so the refusal does not block the passkey.
TEST_F(CloudStandinDeviceTest, CounterThatGoesBackIsRefused) {
    registerPasskey(accessOf(QStringLiteral("acct_owner")));
    const Json first = asserted(authenticator);
    const Json second = asserted(authenticator);
    ASSERT_EQ(signIn(second).status, 200);
    const Answer older = signIn(first);
    EXPECT_EQ(older.status, 401) << older.body.constData();
    EXPECT_TRUE(platform::stringOf(older.json["error"]["message"]).contains(QLatin1String("counter")));
    EXPECT_EQ(signIn(asserted(authenticator)).status, 200);
}

TEST_F(CloudStandinDeviceTest, BodiesOverTheLimitAreRefusedBeforeAnyCheck) {
    // The value alone is 1048577 characters, one over a mebibyte, and the JSON around it adds
    // nine. The body also lacks the other members of an assertion, so getting 413 rather than 400
    // shows that the size is judged first.
    const QByteArray huge = "{\"id\":\"" + QByteArray(1024 * 1024 + 1, 'A') + "\"}";
    const Answer answer = calls.raw("POST", QStringLiteral("/api/auth/passkey/login"), huge);
    EXPECT_EQ(answer.status, 413);
    EXPECT_EQ(answer.code(), "payload_too_large");
}

// Follows a device credential from issue through renewal to revocation, and checks that it is a
// session separate from the one that asked for it.
TEST_F(CloudStandinDeviceTest, DeviceCredentialRefreshesUntilItIsRevoked) {
    EXPECT_EQ(calls.post(QStringLiteral("/api/auth/device-credential"), Json::object()).status, 401);
    const QString access = accessOf(QStringLiteral("acct_owner"));
    const Answer issued =
        calls.call("POST", QStringLiteral("/api/auth/device-credential"), std::nullopt, access);
    ASSERT_EQ(issued.status, 200) << issued.body.constData();
    const QString sessionId = issued.text("session_id");
    ASSERT_FALSE(sessionId.isEmpty());

    // The credential is issued with snake_case names, while the refresh route takes and returns
    // camelCase ones, so the token changes its key here.
    const Answer renewed =
        calls.post(QStringLiteral("/api/auth/refresh"), Json{{"refreshToken", issued.json["refresh_token"]}});
    ASSERT_EQ(renewed.status, 200) << renewed.body.constData();
    EXPECT_EQ(calls.me(renewed.text("accessToken")).json["user"]["id"], "acct_owner");
    // Its own sign-in: the one that asked for it goes on after the credential is revoked.
    EXPECT_EQ(calls
                  .call("DELETE", QStringLiteral("/api/auth/device-credential/") + sessionId, std::nullopt,
                        accessOf(QStringLiteral("acct_admin")))
                  .status,
              404);
    // The admin's attempt just before got 404 and changed nothing, so the owner's delete still
    // finds the session.
    EXPECT_EQ(
        calls.call("DELETE", QStringLiteral("/api/auth/device-credential/") + sessionId, std::nullopt, access)
            .status,
        200);
    // Uses the token from the renewal, not the first one, so the 401 shows that revoking reaches
    // the later tokens of the session too.
    EXPECT_EQ(
        calls.post(QStringLiteral("/api/auth/refresh"), Json{{"refreshToken", renewed.json["refreshToken"]}})
            .status,
        401);
    // The access token stops at once instead of running out its time.
    EXPECT_EQ(calls.me(renewed.text("accessToken")).status, 401);
    EXPECT_EQ(calls.me(access).status, 200);
}

} // namespace
