#include "tools/standins/cloud/tests/standin_calls.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>

namespace {

using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

// GoogleTest builds a new fixture for each TEST_F, so a changed password or a moved clock never
// reaches the next test. The members are public because the table lambdas further down reach them
// through a reference to this base class, which protected access would refuse even inside a
// derived test.
class CloudStandinVerificationTest : public ::testing::Test {
public:
    // Signs in through the link helper and returns the access token. acct_guarded also has to give
    // its authenticator code. Signing in this way leaves nothing in the outbox, and the tests that
    // end by expecting an empty outbox depend on that.
    QString accessOf(const QString& account) {
        Json extra = Json::object();
        if (account == u"acct_guarded")
            extra["totp"] = "135790";
        Answer answer = cloud_standin::testing::signInByLink(cloud, calls, account, extra);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and can't stand in a
        // function that returns one. After a failed sign-in the test therefore runs on with
        // whatever token text the answer held.
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        return answer.text("accessToken");
    }

    // The messages of the outbox that match the filter ("to", "kind", "account").
    Json outbox(const QList<QPair<QString, QString>>& filter = {}) {
        QStringList query;
        // "+" of a phone number must not read as a space.
        for (const auto& [key, value] : filter)
            query.append(key + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value)));
        // Without a filter the path has no query at all. With {"to", "+447700900201"} it becomes
        // /_standin/outbox?to=%2B447700900201. Only values are encoded, so keys must be plain
        // words; several pairs are joined with "&".
        const QString path =
            QStringLiteral("/_standin/outbox") + (filter.isEmpty() ? QString() : u'?' + query.join(u'&'));
        Answer answer = calls.call("GET", path);
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        return answer.json.value("messages", Json::array());
    }
    // The latest message that matches, or null.
    Json lastMessage(const QList<QPair<QString, QString>>& filter) {
        // Takes the last element, so it relies on the outbox listing messages oldest first. The
        // empty case is split off because back() on an empty array is undefined.
        const Json messages = outbox(filter);
        return messages.empty() ? Json() : messages.back();
    }
    QString lastCode(const QString& to) {
        // No message gives an empty code rather than a stop here, because a null Json can't be
        // indexed by key. A test that goes on to post the empty code then fails at the route's
        // answer.
        const Json message = lastMessage({{QStringLiteral("to"), to}});
        return message.is_object() ? platform::stringOf(message["code"]) : QString();
    }

    Answer stepUpSend(const QString& access, const char* method) {
        return calls.post(QStringLiteral("/api/auth/stepup/send"), Json{{"method", method}}, access);
    }
    Answer stepUpVerify(const QString& access, const char* method, const QString& code) {
        return calls.post(QStringLiteral("/api/auth/stepup/verify"),
                          Json{{"method", method}, {"code", platform::toStdString(code)}}, access);
    }
    Answer phoneStart(const QString& phone) {
        return calls.post(QStringLiteral("/api/auth/phone/start"),
                          Json{{"phone", platform::toStdString(phone)}, {"app", "business"}});
    }
    // The fields of extra are written over the body last, so they can add to it or replace a
    // field. {"totp", "246810"} turns the plain confirmation into one that also answers the
    // authenticator question.
    Answer phoneConfirm(const QString& challenge, const QString& code, const Json& extra = Json::object()) {
        Json body{{"challenge_token", platform::toStdString(challenge)},
                  {"code", platform::toStdString(code)}};
        for (const auto& [key, value] : extra.items())
            body[key] = value;
        return calls.post(QStringLiteral("/api/auth/phone/confirm"), body);
    }
    // Takes just the switches to change, and they hold for the later requests of the same test.
    // The answer is dropped, so a test shows the change by what the routes do afterwards.
    void setSwitches(const Json& switches) {
        (void)cloud.control("POST", QStringLiteral("/_standin/verification"), switches);
    }
    Answer login(const char* email, const char* password) {
        return calls.post(QStringLiteral("/api/auth/login"), Json{{"email", email}, {"password", password}});
    }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinVerificationTest, EachStepUpMethodOpensTheProtectedAreaUntilItsTime) {
    const QString billing = QStringLiteral("/api/t/biz_guarded/billing");
    const struct {
        const char* method;
        // Where a sent code goes; empty for the authenticator, whose code is never sent.
        const char* to;
    } cases[] = {{"totp", ""}, {"sms", "+447700900109"}, {"email", "gus.guarded@example.test"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        const QString access = accessOf(QStringLiteral("acct_guarded"));
        ASSERT_EQ(calls.call("GET", billing, std::nullopt, access).code(), "stepup_required");

        QString code = QStringLiteral("135790");
        // Tests the first character: an empty string starts with the terminating zero and counts
        // as false, so "totp" takes the other branch, where asking for a code to be sent must be
        // refused.
        if (*c.to) {
            ASSERT_EQ(stepUpSend(access, c.method).status, 200);
            const Json sent = lastMessage({{QStringLiteral("to"), QLatin1String(c.to)}});
            ASSERT_TRUE(sent.is_object());
            EXPECT_EQ(sent["kind"], "stepup");
            EXPECT_EQ(sent["account"], "acct_guarded");
            code = platform::stringOf(sent["code"]);
            EXPECT_EQ(code.size(), 6);
        } else {
            EXPECT_EQ(stepUpSend(access, c.method).code(), "invalid_method");
        }
        // Read before the request, so time the request itself takes can only widen the difference.
        // The check below accepts 595 to 605 seconds around the ten minutes, which leaves room for
        // that.
        const qint64 now = cloud.now();
        Answer verified = stepUpVerify(access, c.method, code);
        ASSERT_EQ(verified.status, 200) << verified.body.constData();
        const QDateTime until = QDateTime::fromString(verified.text("until"), Qt::ISODateWithMs);
        ASSERT_TRUE(until.isValid());
        EXPECT_NEAR(double(until.toMSecsSinceEpoch() - now), 600'000.0, 5'000.0);
        // Both sides are compared as Json, so the status route must repeat the very text of the
        // verify answer and not merely a moment close to it.
        EXPECT_EQ(
            calls.call("GET", QStringLiteral("/api/me/stepup"), std::nullopt, access).json["elevatedUntil"],
            verified.json["until"]);
        EXPECT_EQ(calls.call("GET", billing, std::nullopt, access).status, 200);
        // The next method starts from a lapsed confirmation.
        cloud.advanceClock(601);
        // 601 seconds is one past the ten minutes. The answer is the step-up refusal again, so the
        // access token itself still gets as far as that check.
        EXPECT_EQ(calls.call("GET", billing, std::nullopt, access).code(), "stepup_required");
    }
}

// One error code covers three cases: a method the account has no means for, a code typed for such
// a method, and a method name that doesn't exist. The last check shows that none of the refusals
// sent a message.
TEST_F(CloudStandinVerificationTest, StepUpRefusesMethodsTheAccountLacksAndStrangers) {
    // acct_admin has no phone and no authenticator.
    const QString access = accessOf(QStringLiteral("acct_admin"));
    EXPECT_EQ(stepUpSend(access, "sms").code(), "invalid_method");
    EXPECT_EQ(stepUpVerify(access, "totp", QStringLiteral("123456")).code(), "invalid_method");
    EXPECT_EQ(stepUpSend(access, "carrier-pigeon").code(), "invalid_method");
    // With an empty access token the request is refused as not signed in, although "email" is a
    // method that other accounts use with success.
    EXPECT_EQ(stepUpSend(QString(), "email").status, 401);
    EXPECT_TRUE(outbox().empty());
}

// The rules every sent code keeps, shown on the step-up code by e-mail.
TEST_F(CloudStandinVerificationTest, SentCodesLastTenMinutesFiveTriesAndOneUse) {
    // Each row does something between the sending and the final post of the right code, and status
    // is what that right code then gets. The limit is exact: after 590 seconds the code still
    // works, after 600 it has ended.
    const struct {
        const char* name;
        std::function<void(CloudStandinVerificationTest&, const QString& access, const QString& code)> before;
        int status;
    } cases[] = {
        {"the right code", [](auto&, auto&, auto&) {}, 200},
        {"just inside ten minutes", [](auto& t, auto&, auto&) { t.cloud.advanceClock(590); }, 200},
        {"after ten minutes", [](auto& t, auto&, auto&) { t.cloud.advanceClock(600); }, 400},
        {"four wrong tries leave it",
         [](auto& t, auto& access, auto&) {
             // Four wrong tries leave one of the five, and the right code posted afterwards uses
             // it. An off-by-one in the count would show here or in the next row.
             for (int i = 0; i < 4; ++i)
                 EXPECT_EQ(t.stepUpVerify(access, "email", QStringLiteral("999999")).code(), "invalid_code");
         },
         200},
        {"the fifth wrong try ends it",
         [](auto& t, auto& access, auto&) {
             // The answers are not looked at, since the row is about what follows: the right code
             // is refused after the fifth wrong try.
             for (int i = 0; i < 5; ++i)
                 (void)t.stepUpVerify(access, "email", QStringLiteral("999999"));
         },
         400},
        {"codes with letters cost no try",
         [](auto& t, auto& access, auto& code) {
             // For a code 123456 this posts 12345x. Six posts are one more than the limit of five,
             // so if they counted as tries the right code would be dead by the end.
             for (int i = 0; i < 6; ++i)
                 EXPECT_EQ(t.stepUpVerify(access, "email", code.left(5) + u'x').code(), "invalid_code");
         },
         200},
        {"it works once",
         [](auto& t, auto& access, auto& code) { (void)t.stepUpVerify(access, "email", code); }, 400},
        {"a newer code replaces it",
         [](auto& t, auto& access, auto&) {
             // A second step-up send is accepted after one second, where a phone start asks for a
             // wait of 60. The loop still holds the code of the first message, so the final post
             // tries the replaced one.
             t.cloud.advanceClock(1);
             EXPECT_EQ(t.stepUpSend(access, "email").status, 200);
         },
         400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Signed in afresh: the clock moves further than an access token lives.
        const QString access = accessOf(QStringLiteral("acct_owner"));
        ASSERT_EQ(stepUpSend(access, "email").status, 200);
        QString code = lastCode(QStringLiteral("olivia.owen@example.test"));
        // Never a wrong try by chance.
        ASSERT_NE(code, QStringLiteral("999999"));
        c.before(*this, access, code);
        Answer answer = stepUpVerify(access, "email", code);
        EXPECT_EQ(answer.status, c.status) << answer.body.constData();
        // Expired, used up, replaced and already used codes all get the same answer, so a caller
        // can't tell from it which of these happened.
        if (c.status != 200) {
            EXPECT_EQ(answer.code(), "invalid_code");
        }
    }
}

// Walks one number along the clock: sent at 0 seconds, refused at once, sent again at 60, refused
// at 64. The number is written four ways, and each must count as +447700900201. Here the
// surrounding spaces go and the leading 0 turns into +44.
TEST_F(CloudStandinVerificationTest, PhoneSignInNormalisesTheNumberAndConfirmsOnlyTheLatestChallenge) {
    Answer first = phoneStart(QStringLiteral("  07700 900201 "));
    ASSERT_EQ(first.status, 200) << first.body.constData();
    EXPECT_EQ(first.text("phone"), "+447700900201");
    EXPECT_EQ(first.json["resend_after_seconds"], 60);
    // Kept now because lastCode returns the newest message for the number; after the second send
    // the first code could no longer be read this way.
    const QString firstCode = lastCode(QStringLiteral("+447700900201"));
    EXPECT_EQ(lastMessage({})["kind"], "sms");

    // Asking again within the resend time sends nothing.
    Answer early = phoneStart(QStringLiteral("+447700900201"));
    EXPECT_EQ(early.status, 429);
    EXPECT_EQ(early.code(), "rate_limited");
    EXPECT_EQ(outbox().size(), 1u);

    // Each answer names the resend time in force when it was given.
    setSwitches(Json{{"resendAfterSeconds", 5}});
    // Sixty seconds satisfy both the wait announced in the first answer and the new one of 5, so
    // the second start is accepted under either.
    cloud.advanceClock(60);
    Answer second = phoneStart(QStringLiteral("+44 7700 900201"));
    ASSERT_EQ(second.status, 200) << second.body.constData();
    EXPECT_EQ(second.json["resend_after_seconds"], 5);
    EXPECT_NE(second.text("challenge_token"), first.text("challenge_token"));
    const QString secondCode = lastCode(QStringLiteral("+447700900201"));
    // Four of the five seconds. The repeat is refused although the number is typed in yet another
    // form, so the wait belongs to the normalised number and not to the typed text.
    cloud.advanceClock(4);
    EXPECT_EQ(phoneStart(QStringLiteral("07700900201")).code(), "rate_limited");

    // The first challenge ended with its code.
    EXPECT_EQ(phoneConfirm(first.text("challenge_token"), firstCode).code(), "invalid_code");
    // The current code with the old challenge: a code counts only together with the challenge it
    // was sent for. Neither this refusal nor the one before spoils the second challenge, which
    // signs in next.
    EXPECT_EQ(phoneConfirm(first.text("challenge_token"), secondCode).code(), "invalid_code");
    Answer signedIn = phoneConfirm(second.text("challenge_token"), secondCode);
    ASSERT_EQ(signedIn.status, 200) << signedIn.body.constData();
    EXPECT_EQ(signedIn.json["user"]["id"], "acct_phone");
    EXPECT_FALSE(signedIn.text("access_token").isEmpty());
    // The challenge and its code are spent by the sign-in, so the same pair is now refused.
    EXPECT_EQ(phoneConfirm(second.text("challenge_token"), secondCode).status, 401);
}

// Each row gives a number that must be refused, with its status and error code. The last two are
// one number in two spellings, so the conflict is looked up after normalising.
TEST_F(CloudStandinVerificationTest, PhoneStartRefusesBadNumbersSharedNumbersAndAnOffService) {
    const struct {
        const char* phone;
        int status;
        const char* code;
    } cases[] = {
        {"7700 900123", 400, "invalid_phone"},     // neither "+" nor a UK trunk "0"
        {"+44 77OO 900123", 400, "invalid_phone"}, // letters
        {"", 400, "invalid_phone"},
        {"+44", 400, "invalid_phone"},
        {"077009001234567", 400, "invalid_phone"}, // too long for a UK number
        {"+447700900301", 409, "phone_account_conflict"},
        {"07700 900301", 409, "phone_account_conflict"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone);
        // The clock doesn't move between rows. The shared number, tried twice in a row, gets 409
        // both times and not 429, so a refused start doesn't begin the resend wait.
        Answer answer = phoneStart(QLatin1String(c.phone));
        EXPECT_EQ(answer.status, c.status) << answer.body.constData();
        EXPECT_EQ(answer.code(), c.code);
    }
    // From here on even a well-formed number is refused. The switch reaches sign-in, step-up and
    // the "available" field of the person's phone alike, and the outbox check at the end covers
    // the table above as well.
    setSwitches(Json{{"smsAvailable", false}});
    EXPECT_EQ(phoneStart(QStringLiteral("+447700900201")).code(), "sms_unavailable");
    const QString access = accessOf(QStringLiteral("acct_owner"));
    EXPECT_EQ(stepUpSend(access, "sms").code(), "sms_unavailable");
    EXPECT_EQ(calls.call("GET", QStringLiteral("/api/me/phone"), std::nullopt, access).json["available"],
              false);
    EXPECT_TRUE(outbox().empty());
}

// The international prefix 00 is read like "+", so 0044 7700 900999 is sent to +447700900999, the
// form the outbox is then searched by.
TEST_F(CloudStandinVerificationTest, PhoneSignInCreatesAnAccountForANewNumberAndAsksTwoStepForItsCode) {
    Answer started = phoneStart(QStringLiteral("0044 7700 900999"));
    ASSERT_EQ(started.status, 200) << started.body.constData();
    // The message must carry an "account" field that is null, as no account has the number yet.
    // Were the field absent, value() would return the string "missing" and the check would fail.
    EXPECT_TRUE(lastMessage({}).value("account", Json("missing")).is_null());
    Answer created = phoneConfirm(started.text("challenge_token"), lastCode(QStringLiteral("+447700900999")));
    ASSERT_EQ(created.status, 200) << created.body.constData();
    EXPECT_EQ(created.json["user"]["phone"], "+447700900999");
    const Json phone =
        calls.call("GET", QStringLiteral("/api/me/phone"), std::nullopt, created.text("access_token")).json;
    EXPECT_EQ(phone["verified"], true);

    // A two-step account's code and challenge survive the answer that asks for the authenticator.
    Answer twoStep = phoneStart(QStringLiteral("+447700900105"));
    const QString code = lastCode(QStringLiteral("+447700900105"));
    // The code is right, but the account still needs its authenticator code. The next call sends
    // the same challenge and code with "totp" added and gets through, so this answer must not use
    // them up.
    EXPECT_EQ(phoneConfirm(twoStep.text("challenge_token"), code).code(), "totp_required");
    Answer done = phoneConfirm(twoStep.text("challenge_token"), code, Json{{"totp", "246810"}});
    EXPECT_EQ(done.status, 200) << done.body.constData();
    EXPECT_EQ(done.json["user"]["id"], "acct_twostep");
}

TEST_F(CloudStandinVerificationTest, ThePersonsPhoneIsAskedForOnceAndVerifiedByCode) {
    const struct {
        const char* account;
        // Compared as a whole object, so an extra or absent field fails the row. acct_admin has no
        // phone, and its expected object has no "phone" key at all, not a null one.
        Json phone;
    } cases[] = {
        {"acct_phone",
         {{"phone", "+447700900201"},
          {"verified", true},
          {"available", true},
          {"phone_verified", true},
          {"contact_ask", false}}},
        {"acct_ask",
         {{"phone", "+447700900202"},
          {"verified", false},
          {"available", true},
          {"phone_verified", false},
          {"contact_ask", true}}},
        {"acct_admin",
         {{"verified", false}, {"available", true}, {"phone_verified", false}, {"contact_ask", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        EXPECT_EQ(calls.call("GET", QStringLiteral("/api/me/phone"), std::nullopt, accessOf(c.account)).json,
                  c.phone);
    }

    const QString access = accessOf(QStringLiteral("acct_ask"));
    // Fetches the state anew at each call, so every expectation sees the effect of the request
    // just before it.
    const auto mine = [&] {
        return calls.call("GET", QStringLiteral("/api/me/phone"), std::nullopt, access).json;
    };
    // Putting the question off ends it: contact_ask turns false although no number has been
    // verified yet.
    EXPECT_EQ(calls.call("POST", QStringLiteral("/api/me/phone/later"), std::nullopt, access).status, 200);
    EXPECT_EQ(mine()["contact_ask"], false);

    const auto start = [&](const char* phone) {
        return calls.post(QStringLiteral("/api/me/phone/start"), Json{{"phone", phone}, {"app", "business"}},
                          access);
    };
    // The number belongs to acct_phone. The refusal starts no resend wait, as the very next start,
    // for a free number, is accepted without moving the clock.
    EXPECT_EQ(start("+447700900201").code(), "phone_account_conflict");
    ASSERT_EQ(start("07700 900203").status, 200);
    EXPECT_EQ(start("07700 900203").code(), "rate_limited");
    const Json sent = lastMessage({{QStringLiteral("kind"), QStringLiteral("phone")}});
    ASSERT_TRUE(sent.is_object());
    EXPECT_EQ(sent["to"], "+447700900203");
    const auto verify = [&](const QString& code) {
        return calls.post(QStringLiteral("/api/me/phone/verify"), Json{{"code", platform::toStdString(code)}},
                          access);
    };
    // Five digits can't match a sent code. The refusal leaves the real code usable, which the next
    // line shows.
    EXPECT_EQ(verify(QStringLiteral("12345")).code(), "invalid_code");
    ASSERT_EQ(verify(platform::stringOf(sent["code"])).status, 200);
    EXPECT_EQ(mine()["phone"], "+447700900203");
    EXPECT_EQ(mine()["phone_verified"], true);
    EXPECT_EQ(verify(platform::stringOf(sent["code"])).code(), "invalid_code");
}

// An answer that differed by account would tell a stranger which addresses are registered. So each
// row compares the whole body with one reference, and only the outbox shows whether a message
// really went out.
TEST_F(CloudStandinVerificationTest, PasswordResetAnswersAlikeWhetherOrNotTheAccountExists) {
    const struct {
        const char* name;
        Json body;
        // Whether a message goes out, and where.
        const char* to;
    } cases[] = {
        {"an account by e-mail",
         {{"email", "pia.phone@example.test"}, {"method", "email"}, {"app", "business"}},
         "pia.phone@example.test"},
        {"nobody by e-mail",
         {{"email", "nobody@example.test"}, {"method", "email"}, {"app", "business"}},
         ""},
        {"an account by its verified phone",
         {{"email", "pia.phone@example.test"},
          {"method", "sms"},
          {"phone", "07700 900201"},
          {"app", "business"}},
         "+447700900201"},
        {"an account by an unverified phone",
         {{"email", "abe.ask@example.test"},
          {"method", "sms"},
          {"phone", "+447700900202"},
          {"app", "business"}},
         ""},
        {"an account by someone else's phone",
         {{"email", "abe.ask@example.test"},
          {"method", "sms"},
          {"phone", "+447700900201"},
          {"app", "business"}},
         ""},
        {"nobody by phone",
         {{"email", "nobody@example.test"},
          {"method", "sms"},
          {"phone", "+447700900201"},
          {"app", "business"}},
         ""},
    };
    // The reference is the answer for an address without an account. It is fetched before the
    // loop, and any message it caused would be cleared by the first row.
    Answer reference = calls.post(QStringLiteral("/api/auth/password-reset"), cases[1].body);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        (void)calls.call("DELETE", QStringLiteral("/_standin/outbox"));
        Answer answer = calls.post(QStringLiteral("/api/auth/password-reset"), c.body);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body, reference.body);
        // The outbox was cleared just before the request, so the count belongs to this row alone:
        // one message where c.to names a target, none where it is empty.
        const Json messages = outbox();
        ASSERT_EQ(messages.size(), *c.to ? 1u : 0u);
        if (*c.to) {
            EXPECT_EQ(messages[0]["kind"], "reset");
            EXPECT_EQ(messages[0]["to"], c.to);
        }
    }
    // Only the request itself is judged.
    EXPECT_EQ(
        calls
            .post(QStringLiteral("/api/auth/password-reset"),
                  Json{{"email", "nobody@example.test"}, {"method", "sms"}, {"phone", "12"}, {"app", "b"}})
            .code(),
        "invalid_phone");
    EXPECT_EQ(calls
                  .post(QStringLiteral("/api/auth/password-reset"),
                        Json{{"email", "x"}, {"method", "email"}, {"app", "b"}})
                  .code(),
              "invalid_email");
}

// The access token is taken before the reset, so the last line can check that setting a new
// password ends sign-ins made with the old one.
TEST_F(CloudStandinVerificationTest, AResetCodeSetsThePasswordOnceAndEndsTheOldSignIns) {
    const QString before = accessOf(QStringLiteral("acct_phone"));
    const Json recovery{{"email", "pia.phone@example.test"}, {"method", "sms"}, {"phone", "+447700900201"}};
    Json send = recovery;
    send["app"] = "business";
    ASSERT_EQ(calls.post(QStringLiteral("/api/auth/password-reset"), send).status, 200);
    const QString code = lastCode(QStringLiteral("+447700900201"));
    // Starts from the shared recovery fields and replaces the e-mail, so a call can pair the right
    // code with the wrong address. Each call builds its own body and leaves recovery unchanged.
    const auto withCode = [&](const char* email, const QString& typed, const char* password) {
        Json body = recovery;
        body["email"] = email;
        body["code"] = platform::toStdString(typed);
        body["password"] = password;
        return calls.post(QStringLiteral("/api/auth/password-reset/code"), body);
    };
    // A weak password costs no try and keeps the code.
    EXPECT_EQ(withCode("pia.phone@example.test", code, "short").code(), "weak_password");
    // The code is right but the address isn't its own. The try is refused and the code stays good
    // for its owner, who uses it in the next line.
    EXPECT_EQ(withCode("nobody@example.test", code, "a-new-long-password").code(), "invalid_code");
    ASSERT_EQ(withCode("pia.phone@example.test", code, "a-new-long-password").status, 200);
    EXPECT_EQ(withCode("pia.phone@example.test", code, "another-long-password").code(), "invalid_code");

    EXPECT_EQ(login("pia.phone@example.test", "a-new-long-password").status, 200);
    EXPECT_EQ(login("pia.phone@example.test", "phone-test-password").code(), "invalid_credentials");
    EXPECT_EQ(calls.me(before).status, 401);
}

// The mail holds two ways to reset, a link token and a six-digit code. The test shows that the
// token is good for this one purpose and that using it also ends the code.
TEST_F(CloudStandinVerificationTest, AResetLinkWorksOnceAndOnlyForItsKind) {
    ASSERT_EQ(calls
                  .post(QStringLiteral("/api/auth/password-reset"),
                        Json{{"email", "olivia.owen@example.test"}, {"method", "email"}, {"app", "business"}})
                  .status,
              200);
    const Json mail = lastMessage({{QStringLiteral("to"), QStringLiteral("olivia.owen@example.test")}});
    ASSERT_TRUE(mail.is_object());
    const std::string token = mail["token"].get<std::string>();
    EXPECT_EQ(mail["link"], "brenvik-business:/reset-password#token=" + token);
    EXPECT_EQ(platform::stringOf(mail["code"]).size(), 6);

    const auto confirm = [&](const std::string& value, const char* password) {
        return calls.post(QStringLiteral("/api/auth/password-reset/confirm"),
                          Json{{"token", value}, {"password", password}});
    };
    // A confirmation link is not a reset link, and the other way round.
    const std::string verifyToken = cloud
                                        .control("POST", QStringLiteral("/_standin/email-link"),
                                                 Json{{"account", "acct_owner"}, {"kind", "verify"}})["token"]
                                        .get<std::string>();
    EXPECT_EQ(confirm(verifyToken, "a-new-long-password").code(), "invalid_token");
    // The reset token is offered to the two other kinds of link. Both refuse it without spending
    // it, since it still sets the password further down.
    EXPECT_EQ(calls.post(QStringLiteral("/api/auth/verify-email"), Json{{"token", token}, {"confirm", true}})
                  .code(),
              "invalid_token");
    EXPECT_EQ(
        calls.post(QStringLiteral("/api/auth/login-link/confirm"), Json{{"token", token}, {"confirm", true}})
            .code(),
        "invalid_token");

    // Seven characters are refused as too weak, and the token survives that, as the next line uses
    // it with success.
    EXPECT_EQ(confirm(token, "1234567").code(), "weak_password");
    ASSERT_EQ(confirm(token, "a-new-long-password").status, 200);
    EXPECT_EQ(confirm(token, "another-long-password").code(), "invalid_token");
    EXPECT_EQ(login("olivia.owen@example.test", "a-new-long-password").status, 200);
    // The code that came with the link ended with it.
    Json withCode{{"email", "olivia.owen@example.test"}, {"method", "email"}};
    // Copied as Json straight from the mail, so the very code that was sent is posted, and the
    // refusal can only come from its having ended.
    withCode["code"] = mail["code"];
    withCode["password"] = "another-long-password";
    EXPECT_EQ(calls.post(QStringLiteral("/api/auth/password-reset/code"), withCode).code(), "invalid_code");
}

// Unlike a reset token, a confirmation token can be opened again: the first use answers
// already_verified false, the second true. An account whose address is already confirmed gets true
// on the first use.
TEST_F(CloudStandinVerificationTest, AConfirmationLinkConfirmsTheAddressAndThenSaysSo) {
    const auto link = [&](const char* account) {
        return cloud
            .control("POST", QStringLiteral("/_standin/email-link"),
                     Json{{"account", account}, {"kind", "verify"}})["token"]
            .get<std::string>();
    };
    const auto verify = [&](const std::string& token) {
        return calls.post(QStringLiteral("/api/auth/verify-email"),
                          Json{{"token", token}, {"confirm", true}});
    };
    const std::string token = link("acct_unconfirmed");
    // The control route returns the token and also puts the mail in the outbox. A message without
    // a link would give null here and fail the comparison instead of throwing.
    EXPECT_EQ(lastMessage({}).value("link", Json()), "brenvik-business:/verify-email#token=" + token);
    Answer first = verify(token);
    ASSERT_EQ(first.status, 200) << first.body.constData();
    EXPECT_EQ(first.json["already_verified"], false);
    EXPECT_EQ(verify(token).json["already_verified"], true);
    EXPECT_EQ(verify(link("acct_owner")).json["already_verified"], true);

    const std::string expired = link("acct_fresh");
    // 900 seconds, the full life of the link, so it has ended at exactly fifteen minutes. A known
    // but late token has its own error code, apart from that of an unknown one.
    cloud.advanceClock(15 * 60);
    EXPECT_EQ(verify(expired).code(), "token_expired");
    // Tokens nobody issued, however long, are refused without a trace.
    EXPECT_EQ(verify("not-a-token").code(), "invalid_token");
    EXPECT_EQ(verify(std::string(100 * 1024, 'a')).code(), "invalid_token");
    EXPECT_EQ(calls.post(QStringLiteral("/api/auth/verify-email"), Json{{"token", token}, {"confirm", false}})
                  .status,
              400);
}

// Both addresses get 200, so the answer doesn't tell them apart; the difference is in the outbox,
// which holds one message after two requests.
TEST_F(CloudStandinVerificationTest, ASignInLinkGoesOutOnlyToAnAccountAndSignsItIn) {
    for (const char* email : {"nobody@example.test", "olivia.owen@example.test"})
        ASSERT_EQ(
            calls.post(QStringLiteral("/api/auth/login-link"), Json{{"email", email}, {"app", "business"}})
                .status,
            200);
    const Json messages = outbox();
    // An ASSERT, because the lines below index the first message and must not run on an empty
    // list.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["kind"], "signin");
    EXPECT_EQ(messages[0]["to"], "olivia.owen@example.test");
    const std::string token = messages[0]["token"].get<std::string>();
    EXPECT_EQ(messages[0]["link"], "brenvik-business:/sign-in#token=" + token);
    Answer signedIn =
        calls.post(QStringLiteral("/api/auth/login-link/confirm"), Json{{"token", token}, {"confirm", true}});
    EXPECT_EQ(signedIn.status, 200) << signedIn.body.constData();
    EXPECT_EQ(signedIn.json["user"]["id"], "acct_owner");
}

TEST_F(CloudStandinVerificationTest, TheOutboxIsOnlyUnderTheControlPrefixAndTheLogMasksCodes) {
    const QString access = accessOf(QStringLiteral("acct_owner"));
    ASSERT_EQ(stepUpSend(access, "email").status, 200);
    const QString code = lastCode(QStringLiteral("olivia.owen@example.test"));
    ASSERT_EQ(stepUpVerify(access, "email", code).status, 200);
    ASSERT_EQ(
        calls
            .post(QStringLiteral("/api/auth/password-reset/code"), Json{{"email", "olivia.owen@example.test"},
                                                                        {"method", "email"},
                                                                        {"code", "123456"},
                                                                        {"password", "a-secret-password"}})
            .status,
        400);
    int masked = 0;
    // One of the two requests was accepted and the other refused, and the codes of both must be
    // masked in the log. The loop alone would pass on an empty log, so the count of 2 afterwards
    // proves that both were recorded.
    for (const Json& logged : cloud.requests()) {
        const std::string path = logged.value("path", std::string());
        if (path == "/api/auth/stepup/verify" || path == "/api/auth/password-reset/code") {
            EXPECT_EQ(logged["body"]["code"], "***") << path;
            ++masked;
        }
        if (path == "/api/auth/password-reset/code") {
            EXPECT_EQ(logged["body"]["password"], "***");
        }
    }
    EXPECT_EQ(masked, 2);

    // The account filter takes an e-mail address as well as an account id. A known account without
    // messages gives an empty list, but an unknown one gives 404, which is why that request goes
    // around outbox(), whose helper expects 200.
    EXPECT_EQ(outbox({{QStringLiteral("account"), QStringLiteral("olivia.owen@example.test")}}).size(), 1u);
    EXPECT_EQ(outbox({{QStringLiteral("account"), QStringLiteral("acct_admin")}}).size(), 0u);
    EXPECT_EQ(calls.call("GET", QStringLiteral("/_standin/outbox?account=acct_nobody")).status, 404);
    EXPECT_EQ(calls.call("DELETE", QStringLiteral("/_standin/outbox")).status, 200);
    EXPECT_TRUE(outbox().empty());
    EXPECT_EQ(calls.post(QStringLiteral("/_standin/verification"), Json{{"resendAfterSeconds", -1}}).status,
              400);

    CloudStandin::Options options = cloud_standin::testing::seededStandin();
    options.control = false;
    CloudStandin plain(options);
    StandinCalls plainCalls(plain.url());
    for (const char* path : {"/_standin/outbox", "/_standin/verification"}) {
        Answer absent = plainCalls.call("GET", QLatin1String(path));
        EXPECT_EQ(absent.status, 404) << path;
        EXPECT_EQ(absent.code(), "not_found");
    }
    EXPECT_EQ(
        plainCalls
            .post(QStringLiteral("/_standin/email-link"), Json{{"account", "acct_owner"}, {"kind", "verify"}})
            .status,
        404);
}

} // namespace
