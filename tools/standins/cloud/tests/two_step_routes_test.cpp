#include "platform/process/end_with_application.h"
#include "tools/standins/cloud/routes/two_step_totp.h"
#include "tools/standins/cloud/tests/standin_calls.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString stepUp = QStringLiteral("/api/me/stepup");

// The key of the RFC 6238 test vectors ("12345678901234567890") in base32.
const QString rfcSecret = QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");

class TwoStepRoutes : public ::testing::Test {
protected:
    // Declared ahead of calls because that member's initializer uses its URL.
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};

    // Sends only the keys a test names; the settings left out are expected to keep their values.
    Answer put(const QString& access, const Json& body) { return calls.call("PUT", stepUp, body, access); }
    Answer settings(const QString& access) { return calls.call("GET", stepUp, std::nullopt, access); }

    // Filters by recipient as well as account, so a texted code and an e-mailed one for the same
    // account are not mixed up.
    QString lastCode(const QString& account, const QString& to) {
        // "+" of a phone number must not read as a space.
        const Answer answer =
            calls.call("GET", QStringLiteral("/_standin/outbox?account=") + account + QStringLiteral("&to=") +
                                  QString::fromLatin1(QUrl::toPercentEncoding(to)));
        const Json messages = answer.json.value("messages", Json::array());
        // Takes the newest message. No message gives an empty string, which the callers' check for
        // six characters catches.
        return messages.empty() ? QString() : platform::stringOf(messages.back()["code"]);
    }

    // The authenticator's code for the stand-in's now plus `shift` seconds.
    QString codeFor(const QString& secret, qint64 shift = 0) {
        // now() is in milliseconds and the code function wants seconds. The secret must be valid
        // base32, since the optional key is dereferenced without a check. A shift of -30 gives the
        // code of the previous 30-second step.
        return cloud_standin::totpCodeAt(*cloud_standin::base32Key(secret), cloud.now() / 1000 + shift);
    }
};

TEST(TotpCodes, FollowTheReferenceVectorsAndOathtool) {
    const QByteArray key = *cloud_standin::base32Key(rfcSecret);
    ASSERT_EQ(key, QByteArray("12345678901234567890"));
    // RFC 6238's SHA-1 vectors, cut to six digits.
    EXPECT_EQ(cloud_standin::totpCodeAt(key, 59), "287082");
    EXPECT_EQ(cloud_standin::totpCodeAt(key, 1111111109), "081804");
    EXPECT_EQ(cloud_standin::totpCodeAt(key, 2000000000), "279037");
    // Base32 uses the letters A to Z and the digits 2 to 7, so the "1" makes this text invalid,
    // and no key may come back.
    EXPECT_FALSE(cloud_standin::base32Key(QStringLiteral("AB1C")).has_value());

    // scripts/deps installs oathtool: it must agree on fresh random secrets too.
    const QString oathtool = QStandardPaths::findExecutable(QStringLiteral("oathtool"));
    // A missing program fails the test instead of skipping the comparison.
    ASSERT_FALSE(oathtool.isEmpty()) << "oathtool is missing: run scripts/deps.sh";
    for (int i = 0; i < 3; ++i) {
        const QString secret = cloud_standin::newTotpSecret();
        // 7919 is not a multiple of 30, so the rounds differ in both step and position: the three
        // times lie 20, 19 and 18 seconds into their steps.
        const qint64 at = 1'700'000'000 + i * 7919;
        QProcess run;
        platform::endWithApplication(run);
        // "-b" says the secret is base32, and "-N" with "@" and a number sets the time in seconds
        // since the epoch, so both sides compute for the same moment.
        run.start(oathtool, {QStringLiteral("--totp"), QStringLiteral("-b"), QStringLiteral("-N"),
                             QStringLiteral("@%1").arg(at), secret});
        // Also false when the program could not be started, so its output is read only after a
        // finished run.
        ASSERT_TRUE(run.waitForFinished(10'000));
        EXPECT_EQ(QString::fromLatin1(run.readAllStandardOutput()).trimmed(),
                  cloud_standin::totpCodeAt(*cloud_standin::base32Key(secret), at));
    }
}

TEST_F(TwoStepRoutes, TheAuthenticatorIsTurnedOnOnlyByACodeOfItsSetUpSecret) {
    const QString access = accessTokenOf(cloud, calls, QStringLiteral("acct_stepup"));
    // Without a set-up there is no secret to check a code against, and the error says so instead
    // of calling the code wrong.
    EXPECT_EQ(calls.post(QStringLiteral("/api/auth/totp/enable"), Json{{"code", "123456"}}, access).code(),
              "totp_not_started");
    const Answer first = calls.post(QStringLiteral("/api/auth/totp/setup"), Json::object(), access);
    ASSERT_EQ(first.status, 200) << first.body.constData();
    const QString oldSecret = first.text("secret");
    // A second set-up replaces the first; the old secret is kept only to show that its codes no
    // longer count.
    const Answer setUp = calls.post(QStringLiteral("/api/auth/totp/setup"), Json::object(), access);
    const QString secret = setUp.text("secret");
    // 32 base32 characters of 5 bits each are 160 bits, a 20-byte key like that of the reference
    // vectors.
    ASSERT_EQ(secret.size(), 32);
    EXPECT_NE(secret, oldSecret);
    // The label inside the URI is percent-encoded: "%3A" is the colon after the issuer and "%40"
    // the at sign of the address.
    EXPECT_TRUE(setUp.text("uri").startsWith(QStringLiteral("otpauth://totp/Brenvik%3Astella.stepup%40")));
    EXPECT_TRUE(setUp.text("uri").contains(QStringLiteral("secret=") + secret));

    // Two steps away is too far, and the earlier set-up's secret has ended.
    for (const QString& wrong : {codeFor(secret, 60), codeFor(secret, -60), codeFor(oldSecret)}) {
        const Answer refused =
            calls.post(QStringLiteral("/api/auth/totp/enable"), Json{{"code", wrong.toStdString()}}, access);
        EXPECT_EQ(refused.status, 400);
        EXPECT_EQ(refused.code(), "invalid_code");
    }
    // Refused codes must leave the authenticator not ready.
    EXPECT_FALSE(settings(access).json["methods"]["totpReady"].get<bool>());
    // One step behind still counts.
    const Answer enabled = calls.post(QStringLiteral("/api/auth/totp/enable"),
                                      Json{{"code", " " + codeFor(secret, -30).toStdString() + " "}}, access);
    // The code was sent with a space on either side, so success also shows that surrounding spaces
    // are ignored.
    ASSERT_EQ(enabled.status, 200) << enabled.body.constData();
    const Json after = settings(access).json;
    // Three separate states: the authenticator is set up, but it is not yet turned on as a way of
    // confirming, and two-step verification as a whole is still off.
    EXPECT_TRUE(after["methods"]["totpReady"].get<bool>());
    EXPECT_FALSE(after["methods"]["totp"].get<bool>());
    EXPECT_FALSE(after["enabled"].get<bool>());

    // The app's codes now also sign the account in.
    cloud.advanceClock(90);
    // After the 90 seconds the current code is four steps past the one that enabled the
    // authenticator, which was itself one step behind.
    const Answer signedIn = cloud_standin::testing::signInByLink(
        cloud, calls, QStringLiteral("acct_stepup"), Json{{"totp", codeFor(secret).toStdString()}});
    EXPECT_EQ(signedIn.status, 200) << signedIn.body.constData();

    // Neither the secret nor a code reaches the request record.
    const std::string record = cloud.requests().dump();
    EXPECT_EQ(record.find(secret.toStdString()), std::string::npos);
    // 90 seconds of advance plus the 30 it lagged make 120, so this recomputes the code sent when
    // enabling.
    EXPECT_EQ(record.find(codeFor(secret, -120).toStdString()), std::string::npos);
    EXPECT_EQ(QString::fromUtf8(cloud.output()).indexOf(secret), -1);
}

TEST_F(TwoStepRoutes, APutChangesOnlyTheKeysSentAndTakingProtectionAwayAsksForAConfirmation) {
    const QString access = accessTokenOf(cloud, calls, QStringLiteral("acct_stepup"));
    const Answer on = put(access, Json{{"enabled", true}, {"areas", Json::array({"team", "billing"})}});
    ASSERT_EQ(on.status, 200) << on.body.constData();
    EXPECT_TRUE(on.json["enabled"].get<bool>());
    // "security" is added although it was not sent; it guards these settings themselves, as the
    // refusal further down names it as the area.
    EXPECT_EQ(on.json["areas"], Json::array({"team", "billing", "security"}));
    EXPECT_EQ(on.json["usable"], Json::array({"email"}));
    EXPECT_TRUE(on.json["smsAvailable"].get<bool>());
    // A way not set up cannot be turned on.
    EXPECT_EQ(put(access, Json{{"totp", true}}).code(), "totp_not_set_up");
    EXPECT_EQ(put(access, Json{{"sms", true}}).code(), "phone_not_confirmed");
    // Areas alone keep the rest; a bad list changes nothing.
    const Answer areas = put(access, Json{{"areas", Json::array({"payments"})}});
    // The list sent replaces the old one instead of being merged with it: "team" and "billing" are
    // gone, and only "security" is added again.
    EXPECT_EQ(areas.json["areas"], Json::array({"payments", "security"}));
    EXPECT_TRUE(areas.json["enabled"].get<bool>());
    // A plain string where a list belongs is refused as a whole, and the next read finds the
    // earlier areas.
    EXPECT_EQ(put(access, Json{{"areas", "payments"}}).status, 400);
    EXPECT_EQ(settings(access).json["areas"], Json::array({"payments", "security"}));

    // Turning it off wants a fresh confirmation first.
    const Answer refused = put(access, Json{{"enabled", false}});
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.code(), "stepup_required");
    EXPECT_EQ(refused.json["error"]["area"], "security");
    EXPECT_EQ(refused.json["error"]["methods"], Json::array({"email"}));
    EXPECT_TRUE(settings(access).json["enabled"].get<bool>());
    // Records a confirmation for the account directly, without a code, so that the same request as
    // before can now succeed.
    cloud.control("POST", QStringLiteral("/_standin/step-up"), Json{{"account", "acct_stepup"}});
    const Answer off = put(access, Json{{"enabled", false}});
    ASSERT_EQ(off.status, 200) << off.body.constData();
    EXPECT_FALSE(off.json["enabled"].get<bool>());
    // Turning verification off empties the areas, "security" included.
    EXPECT_EQ(off.json["areas"], Json::array());
}

TEST_F(TwoStepRoutes, CodesByTextAndEmailConfirmTheWays) {
    const QString access = accessTokenOf(cloud, calls, QStringLiteral("acct_stepup"));
    EXPECT_EQ(calls.post(QStringLiteral("/api/me/stepup/sms/start"), Json{{"phone", "12"}}, access).code(),
              "invalid_phone");
    ASSERT_EQ(calls.post(QStringLiteral("/api/me/stepup/sms/start"), Json{{"phone", "+447700900777"}}, access)
                  .status,
              200);
    const QString smsCode = lastCode(QStringLiteral("acct_stepup"), QStringLiteral("+447700900777"));
    ASSERT_EQ(smsCode.size(), 6);
    EXPECT_EQ(
        calls.post(QStringLiteral("/api/me/stepup/sms/verify"), Json{{"code", "000000"}}, access).code(),
        smsCode == u"000000" ? QString() : QStringLiteral("invalid_code"));
    const Answer confirmed = calls.post(QStringLiteral("/api/me/stepup/sms/verify"),
                                        Json{{"code", smsCode.toStdString()}}, access);
    ASSERT_EQ(confirmed.status, 200) << confirmed.body.constData();
    // Only the last four digits are shown: +447700900777 becomes four dots and "0777".
    EXPECT_EQ(confirmed.json["methods"]["sms"]["phone"], "\u2022\u2022\u2022\u2022 0777");
    // Confirming the number is enough to make texts usable, and they are listed ahead of e-mail.
    EXPECT_EQ(confirmed.json["usable"], Json::array({"sms", "email"}));
    // Spent.
    EXPECT_EQ(
        calls.post(QStringLiteral("/api/me/stepup/sms/verify"), Json{{"code", smsCode.toStdString()}}, access)
            .status,
        400);

    ASSERT_EQ(calls.post(QStringLiteral("/api/me/stepup/email/start"), Json::object(), access).status, 200);
    const QString emailCode =
        lastCode(QStringLiteral("acct_stepup"), QStringLiteral("stella.stepup@example.test"));
    ASSERT_EQ(emailCode.size(), 6);
    const Answer emailed = calls.post(QStringLiteral("/api/me/stepup/email/verify"),
                                      Json{{"code", emailCode.toStdString()}}, access);
    ASSERT_EQ(emailed.status, 200) << emailed.body.constData();
    EXPECT_EQ(emailed.json["methods"]["email"], "stella.stepup@example.test");

    // Removing the number as a way, once two-step verification is on, is confirmed first.
    ASSERT_EQ(put(access, Json{{"enabled", true}}).status, 200);
    EXPECT_EQ(put(access, Json{{"sms", false}}).code(), "stepup_required");
    cloud.control("POST", QStringLiteral("/_standin/step-up"), Json{{"account", "acct_stepup"}});
    const Answer removed = put(access, Json{{"sms", false}});
    // The whole entry disappears, not just its use, so the masked number is no longer reported
    // either.
    EXPECT_FALSE(removed.json["methods"].contains("sms"));
    EXPECT_EQ(removed.json["usable"], Json::array({"email"}));
    EXPECT_EQ(cloud.requests().dump().find(smsCode.toStdString()), std::string::npos);
}

TEST_F(TwoStepRoutes, TheFixturesFixedCodesKeepTheirMeaning) {
    // This account comes with its ways already set up, so nothing is enabled here before the
    // checks.
    const QString access = accessTokenOf(cloud, calls, QStringLiteral("acct_twostep"));
    const Json fixed = settings(access).json;
    EXPECT_TRUE(fixed["enabled"].get<bool>());
    EXPECT_TRUE(fixed["methods"]["totp"].get<bool>());
    EXPECT_TRUE(fixed["methods"]["totpReady"].get<bool>());
    EXPECT_EQ(fixed["usable"], Json::array({"totp", "sms", "email"}));
    // Its fixed code still confirms a step-up.
    EXPECT_EQ(calls
                  .post(QStringLiteral("/api/auth/stepup/verify"),
                        Json{{"method", "totp"}, {"code", "246810"}}, access)
                  .status,
              200);
}

} // namespace
