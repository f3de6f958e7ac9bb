// The requests that prove a person with a code or a link, against the cloud stand-in: the codes come out
// of its outbox, as a person reads them from a mail or a text message.

#include "brenvik_app/src/cloud/step_up_settings.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace brenvik;
using namespace brenvik::standin_client;
using platform::testing::CloudStandin;
using platform::testing::runTask;

namespace {

// The owner's phone number.
const QString ownerPhone = QStringLiteral("+447700900101");
// Seeded by the tests that recover a password by text message.
const QString recoveryEmail = QStringLiteral("rita.recovery@example.test");
// Kept in international form because lastSent compares the recipient exactly, while the text
// message case types the same number as 07700 900188.
const QString recoveryPhone = QStringLiteral("+447700900188");

// The stand-in answers requests to that route with this instead of its own answer.
CloudStandin::Fault answering(QByteArray method, QString path, int status, const Json& body) {
    // The path may end in a wildcard, and one fault can answer several requests, so a test that
    // wants another answer on the same route clears the old fault first.
    CloudStandin::Fault fault;
    fault.method = std::move(method);
    fault.path = std::move(path);
    fault.kind = CloudStandin::FaultKind::answer;
    fault.status = status;
    fault.body = QByteArray::fromStdString(body.dump());
    return fault;
}

// The keys come in the order the object holds them, so the expectations pin the order of the
// fields as well as their names: "method" before "code" is not alphabetical. Values are left out
// because codes and tokens differ from run to run.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

class VerificationRequests : public StandinClientTest {
protected:
    void SetUp() override {
        api = apiAt(cloud->url());
        // Every request here goes without a step-up prompt: one opening would be a fault.
        api->stepUp = [this](StepUpChallenge) { return countPrompt(); };
    }

    // Answers true, as if the person had confirmed, so the count is what gives an unwanted prompt
    // away.
    QCoro::Task<bool> countPrompt() {
        ++prompts;
        co_return true;
    }

    // A client of this business app signed in as the account (the guarded one with its authenticator code).
    void signIn(const QString& account, const std::optional<QString>& totp = std::nullopt) {
        // Signs in by redeeming a login link, so no password is needed. A refusal throws out of
        // runTask and ends the test.
        const SignedIn signedIn =
            runTask(api->completeSignIn(cloud->loginLinkToken(account), {}, std::nullopt, totp));
        // The token is copied into the lambda, since signedIn is gone once this method returns.
        // The log is cleared last, so that the sign-in itself does not count as a request of the
        // test.
        const QString token = signedIn.tokens.accessToken;
        api->tokenSource = [token] { return standinAccessToken(token); };
        cloud->clearRequests();
    }

    // The last message of a kind the stand-in sent to an address or number.
    Json lastSent(const QString& kind, const QString& to) {
        const Json messages =
            cloud->control("GET", QStringLiteral("/_standin/outbox")).value("messages", Json());
        // The loop runs on after a match so that the newest message wins. The password recovery
        // test mails two reset codes to the same address, and its second row needs the second one.
        Json found;
        for (const Json& message : messages) {
            if (message.value("kind", std::string()) == kind.toStdString() &&
                message.value("to", std::string()) == to.toStdString())
                found = message;
        }
        // The failure is reported here, and an empty object goes back instead of null, so that
        // sentCode can still look up "code" and gets an empty text.
        EXPECT_TRUE(found.is_object()) << "nothing of kind " << kind.toStdString() << " to "
                                       << to.toStdString() << ": " << messages.dump();
        return found.is_object() ? found : Json::object();
    }

    QString sentCode(const QString& kind, const QString& to) {
        return platform::toQString(lastSent(kind, to).value("code", std::string()));
    }

    // The one request since the last look, and whether it carried the access token.
    Json onlyRequest(bool signedIn) {
        // The header is checked both ways: with false it must be absent, even if the client has a
        // token at hand.
        const Json request = onlyRecorded();
        EXPECT_EQ(clientHeaders(request).count("authorization"), signedIn ? 1u : 0u) << request.dump();
        return request;
    }

    // Returns the account's id or the refusal's code in one string, so a failed comparison shows
    // why the sign-in did not work. The login adds a request to the log, so look at earlier
    // requests before calling this.
    QString signsInWith(const QString& email, const QString& password) {
        try {
            return runTask(api->login(email, password)).account.id;
        } catch (const ApiException& error) {
            return error.code();
        }
    }

    // The address and number repeat recoveryEmail and recoveryPhone as literals and must change
    // together with them. The account has to be seeded before a reset is requested for it.
    void seedRecoveryAccount() {
        cloud->seed(
            Json::parse(R"({"accounts": [{"id": "acct_recovery", "email": "rita.recovery@example.test",
            "phone": "+447700900188", "phoneVerified": true, "password": "old-recovery-password"}]})"),
            false);
    }

    std::unique_ptr<ControlApi> api;
    // Starts at 0 in every test, since GoogleTest builds a new fixture object for each.
    int prompts = 0;
};

} // namespace

TEST_F(VerificationRequests, StepUpCodeByEmailElevatesUntilTheAnsweredEnd) {
    signIn(guardedId, guardedCode);
    runTask(api->stepUpSend(QStringLiteral("email")));
    const Json send = onlyRequest(true);
    EXPECT_EQ(send.value("path", std::string()), "/api/auth/stepup/send");
    EXPECT_EQ(send.at("body"), (Json{{"method", "email"}}));

    const QString code = sentCode(QStringLiteral("stepup"), QStringLiteral("gus.guarded@example.test"));
    // Stops the test here if no proper code arrived, so that the checks below do not fail for a
    // reason that lies in the sending.
    ASSERT_EQ(code.size(), 6);
    const std::optional<QDateTime> until = runTask(api->stepUpVerify(QStringLiteral("email"), code));
    const Json verify = onlyRequest(true);
    EXPECT_EQ(keysOf(verify.at("body")), (std::vector<std::string>{"method", "code"}));
    ASSERT_TRUE(until);
    // Ten minutes from the cloud's now, and the elevation the cloud's settings report from then on.
    EXPECT_NEAR(double(until->toMSecsSinceEpoch()), double(cloud->now() + 10 * 60'000), 5'000.0);
    EXPECT_EQ(runTask(api->stepUpSettings()).elevatedUntil, until);
    cloud->clearRequests();

    // Single use: the same code again is refused, and the refusal opens no prompt.
    const ApiException again = standinRefusal(api->stepUpVerify(QStringLiteral("email"), code));
    EXPECT_EQ(again.code(), QStringLiteral("invalid_code"));
    EXPECT_EQ(prompts, 0);
}

// The answer is the very demand for a step-up. If these requests reacted to it, the prompt's own
// requests could open another prompt, so the demand must come back to the caller as a plain
// refusal.
TEST_F(VerificationRequests, StepUpRequestsNeverOpenAPromptOfTheirOwn) {
    signIn(guardedId, guardedCode);
    const Json demand = Json::parse(R"({"error": {"code": "stepup_required", "message": "Confirm it's you.",
        "methods": ["email"]}})");
    cloud->fault(answering("POST", QStringLiteral("/api/auth/stepup/*"), 403, demand));

    EXPECT_EQ(standinRefusal(api->stepUpSend(QStringLiteral("email"))).code(),
              QStringLiteral("stepup_required"));
    EXPECT_EQ(standinRefusal(api->stepUpVerify(QStringLiteral("email"), QStringLiteral("123456"))).status(),
              403);
    EXPECT_EQ(prompts, 0);
    // Two calls, two requests: neither was sent again after its refusal.
    EXPECT_EQ(cloud->requests().size(), 2u);
}

TEST_F(VerificationRequests, StepUpVerifyAnswersNoEndWhenTheCloudNamesNoneReadable) {
    signIn(guardedId, guardedCode);
    // An answer without the field, with text that is no date, and with a number: all three come
    // with status 200, so the verification succeeds and just the end stays unset.
    for (const Json& answer : {Json{{"ok", true}}, Json{{"until", "later"}}, Json{{"until", 12}}}) {
        SCOPED_TRACE(answer.dump());
        // Removes the answer of the round before, which would otherwise still be in place for the
        // same route.
        cloud->clearFaults();
        cloud->fault(answering("POST", QStringLiteral("/api/auth/stepup/verify"), 200, answer));
        EXPECT_FALSE(runTask(api->stepUpVerify(QStringLiteral("totp"), guardedCode)));
    }
}

TEST_F(VerificationRequests, EmailLinkConfirmsOnceThenTellsItWasConfirmedBefore) {
    // A signed-in client all the same: the link's own token is what counts, never the bearer token.
    signIn(QStringLiteral("acct_owner"));
    const QString token =
        platform::toQString(cloud
                                ->control("POST", QStringLiteral("/_standin/email-link"),
                                          Json{{"account", "acct_unconfirmed"}, {"kind", "verify"}})
                                .value("token", std::string()));
    cloud->clearRequests();

    // The result tells whether the address was already confirmed: false on the first use of the
    // link, true on the second. An unknown token is refused instead of giving either.
    EXPECT_FALSE(runTask(api->verifyEmailLink(token)));
    const Json first = onlyRequest(false);
    EXPECT_EQ(first.value("path", std::string()), "/api/auth/verify-email");
    EXPECT_EQ(keysOf(first.at("body")), (std::vector<std::string>{"token", "confirm"}));
    EXPECT_EQ(first.at("body").at("confirm"), Json(true));

    EXPECT_TRUE(runTask(api->verifyEmailLink(token)));
    EXPECT_EQ(standinRefusal(api->verifyEmailLink(QStringLiteral("not-a-link"))).code(),
              QStringLiteral("invalid_token"));
}

TEST_F(VerificationRequests, ResetLinkSetsTheNewPassword) {
    const QString token =
        platform::toQString(cloud
                                ->control("POST", QStringLiteral("/_standin/email-link"),
                                          Json{{"account", "acct_owner"}, {"kind", "reset"}})
                                .value("token", std::string()));
    cloud->clearRequests();

    // The service judges the strength; a refusal leaves the link usable.
    EXPECT_EQ(standinRefusal(api->confirmPasswordReset(token, QStringLiteral("short"))).code(),
              QStringLiteral("weak_password"));
    // Drops the refused attempt, as onlyRequest below expects a single request.
    cloud->clearRequests();
    runTask(api->confirmPasswordReset(token, QStringLiteral("  a new owner password ")));
    const Json request = onlyRequest(false);
    EXPECT_EQ(request.value("path", std::string()), "/api/auth/password-reset/confirm");
    EXPECT_EQ(keysOf(request.at("body")), (std::vector<std::string>{"token", "password"}));

    // Sent as typed, spaces and all.
    EXPECT_EQ(signsInWith(ownerEmail, QStringLiteral("  a new owner password ")),
              QStringLiteral("acct_owner"));
    // The old password must have stopped working. Any refusal will do, so the check is that the
    // result differs from the account's id.
    EXPECT_NE(signsInWith(ownerEmail, QStringLiteral("owner-test-password")), QStringLiteral("acct_owner"));
}

TEST_F(VerificationRequests, PasswordRecoveryByEmailOrByTextMessage) {
    seedRecoveryAccount();
    // One row describes a whole recovery: the request is used both for sending the code and for
    // redeeming it, "to" is where the outbox must show the message, and the key lists are the
    // exact fields of the two bodies. "app" belongs to the first body and not to the second.
    struct Case {
        const char* name;
        PasswordResetRequest request;
        QString to;
        std::vector<std::string> sendKeys;
        std::vector<std::string> codeKeys;
        QString password;
    };
    const std::vector<Case> cases = {
        {"by e-mail",
         {recoveryEmail, QStringLiteral("email"), std::nullopt},
         recoveryEmail,
         {"email", "method", "app"},
         {"email", "method", "code", "password"},
         QStringLiteral("first-new-password")},
        // A phone given with the e-mail method is not sent: the cloud refuses the mix.
        {"by e-mail, a phone left in the field",
         {recoveryEmail, QStringLiteral("email"), recoveryPhone},
         recoveryEmail,
         {"email", "method", "app"},
         {"email", "method", "code", "password"},
         QStringLiteral("second-new-password")},
        {"by text message",
         {recoveryEmail, QStringLiteral("sms"), QStringLiteral("07700 900188")},
         recoveryPhone,
         {"email", "method", "phone", "app"},
         {"email", "method", "phone", "code", "password"},
         QStringLiteral("third-new-password")},
    };
    // Each row sets a password of its own, so signing in with it proves that this row's reset took
    // effect and not an earlier one. In the text message row the phone goes out as typed, while
    // the message is looked up under +447700900188.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Clears the login request that the row before left behind.
        cloud->clearRequests();
        runTask(api->sendPasswordReset(row.request));
        const Json send = onlyRequest(false);
        EXPECT_EQ(send.value("path", std::string()), "/api/auth/password-reset");
        EXPECT_EQ(keysOf(send.at("body")), row.sendKeys);
        EXPECT_EQ(send.at("body").value("app", std::string()), "customer");

        const QString code = sentCode(QStringLiteral("reset"), row.to);
        runTask(api->resetPasswordWithCode(row.request, code, row.password));
        const Json reset = onlyRequest(false);
        EXPECT_EQ(reset.value("path", std::string()), "/api/auth/password-reset/code");
        EXPECT_EQ(keysOf(reset.at("body")), row.codeKeys);
        EXPECT_EQ(signsInWith(recoveryEmail, row.password), QStringLiteral("acct_recovery"));
    }
}

TEST_F(VerificationRequests, PasswordRecoveryAnswersAlikeForAnUnknownAddress) {
    // Completing without an exception is the check: a refusal would reveal that no account has
    // this address.
    runTask(api->sendPasswordReset(
        {QStringLiteral("nobody@example.test"), QStringLiteral("email"), std::nullopt}));
    // This account does exist, but a wrong code must be refused and leave its password as it was.
    const ApiException wrong =
        standinRefusal(api->resetPasswordWithCode({ownerEmail, QStringLiteral("email"), std::nullopt},
                                                  QStringLiteral("000000"), QStringLiteral("never-used-1")));
    EXPECT_EQ(wrong.code(), QStringLiteral("invalid_code"));
    EXPECT_EQ(signsInWith(ownerEmail, QStringLiteral("owner-test-password")), QStringLiteral("acct_owner"));
}

TEST_F(VerificationRequests, PhoneSignInStartsThenConfirmsWithTheTextedCode) {
    // Needs a client of its own, since the app name is fixed in the options: this one sends
    // "business" where the fixture's client sends "customer".
    ControlApi::Options options = apiOptions();
    options.app = QStringLiteral("business");
    ControlApi business(cloud->url(), options);
    // A token from an earlier session is at hand on purpose, so the check below shows that
    // starting a phone sign-in does not send it.
    business.tokenSource = [] { return standinAccessToken(QStringLiteral("left-over-access")); };

    const Json started = runTask(business.startPhoneSignIn(QStringLiteral("07700 900101")));
    const Json start = onlyRequest(false);
    EXPECT_EQ(start.value("path", std::string()), "/api/auth/phone/start");
    EXPECT_EQ(start.at("body"), (Json{{"phone", "07700 900101"}, {"app", "business"}}));
    // Handed back as the cloud gave it: the normalised number and the snake_case fields.
    EXPECT_EQ(started.value("phone", std::string()), ownerPhone.toStdString());
    EXPECT_EQ(started.value("resend_after_seconds", 0), 60);
    // The challenge goes back together with the texted code, so the test cannot continue without
    // one.
    const QString challenge = platform::toQString(started.value("challenge_token", std::string()));
    ASSERT_FALSE(challenge.isEmpty());

    const SignedIn signedIn =
        runTask(business.confirmPhone(challenge, sentCode(QStringLiteral("sms"), ownerPhone), std::nullopt));
    EXPECT_EQ(signedIn.account.id, QStringLiteral("acct_owner"));
    EXPECT_FALSE(signedIn.tokens.accessToken.isEmpty());
    // Compared with the fixture's clock and not the system's time.
    EXPECT_GT(signedIn.tokens.expiresAt.toMSecsSinceEpoch(), clock.nowMs());

    EXPECT_EQ(standinRefusal(business.startPhoneSignIn(QStringLiteral("not a number"))).code(),
              QStringLiteral("invalid_phone"));
}

TEST_F(VerificationRequests, OwnPhoneIsConfirmedByTheCodeTextedToTheNewNumber) {
    signIn(QStringLiteral("acct_owner"));
    const Json before = runTask(api->phoneStatus());
    EXPECT_EQ(before.value("phone", std::string()), ownerPhone.toStdString());
    // The default is the opposite of what is expected, so an answer without the field fails the
    // check too. The checks after the verification do the same with false.
    EXPECT_EQ(before.value("verified", true), false);
    EXPECT_EQ(onlyRequest(true).value("path", std::string()), "/api/me/phone");

    const QString newPhone = QStringLiteral("+447700900177");
    runTask(api->startPhoneVerification(newPhone));
    EXPECT_EQ(onlyRequest(true).at("body"), (Json{{"phone", newPhone.toStdString()}, {"app", "customer"}}));
    // A wrong code comes first, to show that it does not use up the verification: the texted code
    // is still accepted afterwards.
    EXPECT_EQ(standinRefusal(api->verifyPhone(QStringLiteral("000000"))).code(),
              QStringLiteral("invalid_code"));
    runTask(api->verifyPhone(sentCode(QStringLiteral("phone"), newPhone)));

    const Json after = runTask(api->phoneStatus());
    EXPECT_EQ(after.value("phone", std::string()), newPhone.toStdString());
    EXPECT_EQ(after.value("verified", false), true);
    EXPECT_EQ(after.value("phone_verified", false), true);
    // Several requests have gone out since the last look, so the log is emptied before the one
    // that matters.
    cloud->clearRequests();
    runTask(api->phoneLater());
    const Json later = onlyRequest(true);
    EXPECT_EQ(later.value("path", std::string()), "/api/me/phone/later");
    EXPECT_EQ(later.value("method", std::string()), "POST");
    EXPECT_EQ(prompts, 0);
}

// Even when the cloud demands a step-up on this route, the caller gets the refusal itself and no
// prompt opens.
TEST_F(VerificationRequests, OwnPhoneRequestsDoNotAskForAStepUp) {
    signIn(QStringLiteral("acct_owner"));
    cloud->fault(
        answering("GET", QStringLiteral("/api/me/phone"), 403,
                  Json::parse(R"({"error": {"code": "stepup_required", "message": "Confirm it's you."}})")));
    EXPECT_EQ(standinRefusal(api->phoneStatus()).code(), QStringLiteral("stepup_required"));
    EXPECT_EQ(prompts, 0);
}
