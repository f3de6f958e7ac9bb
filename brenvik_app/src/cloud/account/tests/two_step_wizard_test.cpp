/*
 * These tests drive the wizard's state object directly, without any window. A state is opened from
 * freshly read settings, ways are chosen, each way is set up or taken as ready, the areas are
 * picked, and one final save turns two-step on. Steps that send a request are started inside
 * settle, which waits for the state to come to rest; steps that need no request are called plainly
 * and take effect at once. The last test closes the wizard during its save to check what still
 * reaches the session.
 */
#include "brenvik_app/src/cloud/account/tests/two_step_fixture.h"
#include "brenvik_app/src/cloud/sign_in/six_digit_input.h"

#include <gtest/gtest.h>

#include <chrono>

namespace brenvik::two_step_testing {
namespace {

using namespace std::chrono_literals;

class TwoStepWizard : public TwoStepTest {
protected:
    // The settings are read first and the record is cleared after, so that the tests count only
    // what the wizard sends. The state holds a plain pointer to the session, which must therefore
    // outlive it.
    std::unique_ptr<TwoStepWizardState> open() {
        const StepUpSettings settings = runTask(session->api().stepUpSettings());
        cloud->clearRequests();
        return std::make_unique<TwoStepWizardState>(session.get(), settings, QStringLiteral("en"));
    }
    static bool settle(TwoStepWizardState& state, const std::function<void()>& start) {
        return settleAfter(state, start);
    }
    // The keys of the one body sent to that path.
    std::vector<std::string> keysSent(const char* method, const QString& path) {
        const std::vector<Json> found = sent(method, path);
        // EXPECT is used because ASSERT works only in functions that return nothing. The test runs
        // on after a failure, so the empty case is handled before back() is called.
        EXPECT_EQ(found.size(), 1u);
        std::vector<std::string> keys;
        if (found.empty())
            return keys;
        for (auto it = found.back()["body"].begin(); it != found.back()["body"].end(); ++it)
            keys.push_back(it.key());
        return keys;
    }
};

// The longest path: two ways, steps back from two places, a code refused for its length, and the
// final save with its summary.
TEST_F(TwoStepWizard, WalksTheChosenWaysInTheirOrderAndTurnsTwoStepOn) {
    signIn();
    std::unique_ptr<TwoStepWizardState> state = open();
    EXPECT_EQ(state->step(), "choose");
    EXPECT_EQ(state->eyebrow(), "Step 1 of 3");
    EXPECT_EQ(state->title(), "How do you want to get your codes?");
    // With nothing chosen, next does nothing at all: no error and no change of step.
    state->next();
    EXPECT_EQ(state->step(), "choose");

    // Email first, then the authenticator: the authenticator is set up first.
    state->toggleMethod(QStringLiteral("email"));
    state->toggleMethod(QStringLiteral("totp"));
    EXPECT_EQ(state->chosen(), (QStringList{"totp", "email"}));
    ASSERT_TRUE(settle(*state, [&] { state->next(); }));
    EXPECT_EQ(state->step(), "setUp");
    EXPECT_EQ(state->method(), "totp");
    // The second count appears only when more than one way is chosen; the email-only test below
    // sees plain Step 2 of 3.
    EXPECT_EQ(state->eyebrow(), QStringLiteral("Step 2 of 3 \u00b7 1 of 2"));
    EXPECT_EQ(state->title(), "Set up: Authenticator app");
    ASSERT_TRUE(state->key()->ready());
    // A copy is taken so that the address and the secret can still be used after the wizard has
    // moved on.
    const TotpSetup record = *state->key()->record();

    // Back keeps what was set up; coming again asks for no new secret.
    state->back();
    EXPECT_EQ(state->step(), "choose");
    EXPECT_EQ(state->chosen(), (QStringList{"totp", "email"}));
    // No settle is needed this time, since the secret is already there and no request is sent.
    state->next();
    EXPECT_EQ(state->method(), "totp");
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/totp/setup")), 1);

    // A short code is refused here.
    state->totpCode()->edit(QStringLiteral("12345"));
    state->confirmTotp();
    EXPECT_EQ(state->errorText(), "Enter the 6-digit code your app shows.");
    // Five digits never reach the cloud, so a slip in typing does not count as a failed try there.
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/totp/enable")), 0);
    const QString code = codeNow(record.uri);
    state->totpCode()->edit(code);
    ASSERT_TRUE(settle(*state, [&] { state->confirmTotp(); }));
    EXPECT_EQ(state->errorText(), "");
    // A right code leads straight on to the next chosen way, and the error from the short code is
    // gone.
    EXPECT_EQ(state->method(), "email");
    EXPECT_EQ(state->eyebrow(), QStringLiteral("Step 2 of 3 \u00b7 2 of 2"));
    EXPECT_EQ(state->emailLead(),
              "We\u2019ll email a code to stella.stepup@example.test, to check codes reach you.");

    ASSERT_TRUE(settle(*state, [&] { state->sendEmail(); }));
    EXPECT_TRUE(state->emailSent());
    EXPECT_EQ(state->infoText(),
              "We\u2019ve emailed a code to stella.stepup@example.test. It works for 10 minutes.");
    state->emailCode()->edit(lastCode(stepUpEmail));
    ASSERT_TRUE(settle(*state, [&] { state->confirmEmail(); }));
    EXPECT_EQ(state->step(), "areas");
    EXPECT_EQ(state->eyebrow(), "Step 3 of 3");
    EXPECT_EQ(state->infoText(), "");
    EXPECT_EQ(state->areasLead(),
              "A code is asked before these. Once you\u2019ve entered one, it\u2019s good for 10 minutes.");
    // Without areas in the settings the usual ones start on; security cannot be switched off.
    EXPECT_EQ(state->areas(), (QSet<QString>{"payments", "transactions", "billing", "team", "security"}));
    // This call is ignored, while the two after it take effect. The five starting areas lose team
    // and gain ai, which leaves payments, transactions, billing, ai and security.
    state->setArea(QStringLiteral("security"), false);
    state->setArea(QStringLiteral("ai"), true);
    state->setArea(QStringLiteral("team"), false);

    // Back to the last way, which shows its ready row.
    state->back();
    EXPECT_EQ(state->method(), "email");
    EXPECT_TRUE(state->ready());
    EXPECT_EQ(state->readyText(), "Email: confirmed.");
    // A way confirmed earlier in this wizard is accepted as it is, without a second code.
    state->useIt();
    EXPECT_EQ(state->step(), "areas");

    ASSERT_TRUE(settle(*state, [&] { state->finish(); }));
    // The authenticator is named in the save because it was chosen. Email has no key of its own,
    // as it needs no switch.
    EXPECT_EQ(keysSent("PUT", stepUpPath), (std::vector<std::string>{"enabled", "totp", "areas"}));
    // Ai was switched on after security was there, yet it is sent before it: the list follows the
    // catalogue and not the order of the switches.
    EXPECT_EQ(sent("PUT", stepUpPath).back()["body"]["areas"],
              Json::array({"payments", "transactions", "billing", "ai", "security"}));
    EXPECT_EQ(state->step(), "done");
    EXPECT_EQ(state->eyebrow(), "Done");
    EXPECT_EQ(state->title(), "All set");
    EXPECT_EQ(state->comeBy(), (QStringList{QStringLiteral("\u2022 Authenticator app"),
                                            QStringLiteral("\u2022 Email to stella.stepup@example.test")}));
    EXPECT_EQ(state->askedBefore(),
              (QStringList{QStringLiteral("\u2022 Payments & payouts"), QStringLiteral("\u2022 Transactions"),
                           QStringLiteral("\u2022 Plan & billing"), QStringLiteral("\u2022 AI provider"),
                           QStringLiteral("\u2022 Account security")}));
    // The save also renews the session's copy, so screens that read it see two-step as on without
    // loading again.
    ASSERT_TRUE(session->stepUpSettings.has_value());
    EXPECT_TRUE(session->stepUpSettings->enabled);
    EXPECT_TRUE(session->stepUpSettings->totp);
    expectNowhere({record.secret, code});
}

// The smallest set-up, with one way and one area, has to give a valid request and a full summary.
TEST_F(TwoStepWizard, OnlyEmailSendsNoTotpAndAreasAlwaysHoldSecurity) {
    signIn();
    std::unique_ptr<TwoStepWizardState> state = open();
    state->toggleMethod(QStringLiteral("email"));
    state->next();
    EXPECT_EQ(state->eyebrow(), "Step 2 of 3");
    EXPECT_EQ(state->title(), "Set up: Email");
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/totp/setup")), 0);
    ASSERT_TRUE(settle(*state, [&] { state->sendEmail(); }));
    state->emailCode()->edit(lastCode(stepUpEmail));
    ASSERT_TRUE(settle(*state, [&] { state->confirmEmail(); }));
    // Switching off the other four starting areas leaves security alone, so the saved list can
    // never be empty.
    for (const char* area : {"payments", "transactions", "billing", "team"})
        state->setArea(QString::fromLatin1(area), false);

    // A failed save keeps the step with its message; Turn on works again.
    cloud->fault(
        answerWith(stepUpPath, 500, Json{{"error", {{"code", "boom"}, {"message", "It broke."}}}}, "PUT"));
    // The fault is limited to PUT. The wizard must stay on its last step with the choices kept,
    // since the second finish is called without setting anything again.
    ASSERT_TRUE(settle(*state, [&] { state->finish(); }));
    EXPECT_EQ(state->step(), "areas");
    EXPECT_EQ(state->errorText(), "It broke.");
    EXPECT_FALSE(state->busy());
    cloud->clearFaults();
    // keysSent expects exactly one body on this path, so the failed save has to leave the record
    // before the second try.
    cloud->clearRequests();
    ASSERT_TRUE(settle(*state, [&] { state->finish(); }));
    EXPECT_EQ(keysSent("PUT", stepUpPath), (std::vector<std::string>{"enabled", "areas"}));
    EXPECT_EQ(sent("PUT", stepUpPath).back()["body"]["areas"], Json::array({"security"}));
    EXPECT_EQ(state->step(), "done");
    EXPECT_EQ(state->comeBy(), QStringList{QStringLiteral("\u2022 Email to stella.stepup@example.test")});
    EXPECT_EQ(state->askedBefore(), QStringList{QStringLiteral("\u2022 Account security")});
}

// A text message is checked twice: the number by the wizard before anything is sent, the code by
// the cloud.
TEST_F(TwoStepWizard, ATextMessageIsCheckedHereFirstThenConfirmedWithItsCode) {
    signIn();
    std::unique_ptr<TwoStepWizardState> state = open();
    EXPECT_EQ(state->phone()->text(), "+44 ");
    state->toggleMethod(QStringLiteral("sms"));
    state->next();
    EXPECT_EQ(state->title(), "Set up: Text message");
    EXPECT_FALSE(state->ready());
    // The first input is just the prefilled calling code, left untouched; the second is too short
    // to be turned into an international number.
    for (const char* typed : {"+44 ", "12345"}) {
        state->phone()->setText(QString::fromLatin1(typed));
        state->sendPhone();
        EXPECT_EQ(state->errorText(), "Enter your mobile number, e.g. 07700 900123.") << typed;
    }
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/me/stepup/sms/start")), 0);
    state->phone()->setText(QStringLiteral("07700 900123"));
    ASSERT_TRUE(settle(*state, [&] { state->sendPhone(); }));
    // The number is sent in international form and not as typed: 07700 900123 becomes
    // +447700900123.
    EXPECT_EQ(sent("POST", QStringLiteral("/api/me/stepup/sms/start")).back()["body"].dump(),
              R"({"phone":"+447700900123"})");
    EXPECT_TRUE(state->phoneSent());
    EXPECT_EQ(state->infoText(), "We\u2019ve texted a code to +447700900123. It works for 10 minutes.");
    // A wrong code keeps the step with the cloud's message.
    state->phoneCode()->edit(QStringLiteral("000000") == lastCode(QStringLiteral("+447700900123"))
                                 ? QStringLiteral("111111")
                                 : QStringLiteral("000000"));
    ASSERT_TRUE(settle(*state, [&] { state->confirmPhone(); }));
    EXPECT_EQ(state->step(), "setUp");
    EXPECT_FALSE(state->errorText().isEmpty());
    // The wrong try has not used up the code, so the one already sent still works and no new
    // message is needed.
    state->phoneCode()->edit(lastCode(QStringLiteral("+447700900123")));
    ASSERT_TRUE(settle(*state, [&] { state->confirmPhone(); }));
    EXPECT_EQ(state->step(), "areas");
    ASSERT_TRUE(state->settings().smsPhone.has_value());
    EXPECT_EQ(*state->settings().smsPhone, QStringLiteral("\u2022\u2022\u2022\u2022 0123"));
}

// This account has an authenticator and a mobile number already, so the wizard only asks whether
// to use them.
TEST_F(TwoStepWizard, WaysThatNeedNoSetUpShowTheirReadyRowsAndSendNothing) {
    signIn(standin_client::twoStepId, standin_client::twoStepCode);
    std::unique_ptr<TwoStepWizardState> state = open();
    state->toggleMethod(QStringLiteral("sms"));
    state->toggleMethod(QStringLiteral("totp"));
    state->next();
    EXPECT_TRUE(state->ready());
    EXPECT_EQ(state->readyText(), "Your authenticator app is set up already.");
    // Text messages were chosen first, yet the authenticator's row comes first here; accepting it
    // moves on to the mobile number.
    state->useIt();
    EXPECT_EQ(state->method(), "sms");
    EXPECT_EQ(state->readyText(),
              QStringLiteral("Your mobile \u2022\u2022\u2022\u2022 0105 is confirmed already."));
    state->useIt();
    EXPECT_EQ(state->step(), "areas");
    // The walk up to the areas sends nothing, counted from the moment open cleared the record.
    EXPECT_TRUE(cloud->requests().empty());
    // The settings' own areas start the switches.
    EXPECT_EQ(state->areas().size(), 8);

    // Without text messages the card cannot be chosen.
    StepUpSettings noSms;
    noSms.email = QStringLiteral("a@example.test");
    TwoStepWizardState other(session.get(), noSms, QStringLiteral("en"));
    // The toggle is ignored because these settings do not offer text messages; the card stays
    // visible with a badge that says why.
    other.toggleMethod(QStringLiteral("sms"));
    EXPECT_TRUE(other.chosen().isEmpty());
    const QVariantMap smsCard = other.cards().at(1).toMap();
    EXPECT_EQ(smsCard["badge"], "Not available yet");
    EXPECT_FALSE(smsCard["available"].toBool());
    EXPECT_EQ(smsCard["description"], "A code texted to your mobile.");
}

// The save must outlive the wizard: a person who closes it early has still turned two-step on, and
// the session has to know.
TEST_F(TwoStepWizard, AFinalSaveThatEndsAfterTheWizardClosedStillUpdatesTheSession) {
    signIn();
    std::unique_ptr<TwoStepWizardState> state = open();
    state->toggleMethod(QStringLiteral("email"));
    state->next();
    ASSERT_TRUE(settle(*state, [&] { state->sendEmail(); }));
    state->emailCode()->edit(lastCode(stepUpEmail));
    ASSERT_TRUE(settle(*state, [&] { state->confirmEmail(); }));
    // The session's copy is emptied so that a value found later can only come from the save's
    // answer.
    session->stepUpSettings.reset();
    // The answer is held for 600 ms so that dispose surely comes while the save is still open. For
    // the same reason finish is called without settle, which would wait for the end.
    cloud->fault(holdAnswers(stepUpPath, 600ms, "PUT"));
    state->finish();
    state->dispose();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->stepUpSettings.has_value(); }, 10'000));
    EXPECT_TRUE(session->stepUpSettings->enabled);
    // The view is left as it was.
    EXPECT_EQ(state->step(), "areas");
}

} // namespace
} // namespace brenvik::two_step_testing
