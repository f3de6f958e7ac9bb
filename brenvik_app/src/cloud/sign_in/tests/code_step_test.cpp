#include "brenvik_app/src/cloud/sign_in/six_digits.h"
#include "brenvik_app/src/cloud/sign_in/tests/code_step_fixture.h"
#include "brenvik_app/src/cloud/sign_in_records.h"

#include <gtest/gtest.h>

namespace brenvik::sign_in_testing {
namespace {

using session_testing::runTask;

const QString twoStepCode = QStringLiteral("246810");
const QString wrongCode =
    QStringLiteral("That code isn\u2019t right. Check your authenticator app and try again.");
const QString expired = QStringLiteral("That sign-in has expired. Please sign in again.");
const QString tooMany = QStringLiteral("Too many tries. Please wait a few minutes, then try again.");
const QString askForCode = QStringLiteral("Enter the 6-digit code from your authenticator app.");

struct FilterCase {
    QString previous;
    QString next;
    QString kept;
};

// Whatever script the digits were entered in, the kept code is in ASCII digits, and direction
// marks or a null character between them cost no digit. When no run of exactly six exists, the
// digits are joined and cut at six, so "12345678" gives "123456". The last row puts 10,000 letters
// in front, so the input can't be shortened before the digits are looked for.
TEST(SixDigitsFilter, KeepsOnlyTheCodeOfWhatWasTypedOrPasted) {
    const std::vector<FilterCase> rows{
        {"", "2", "2"},
        {"24681", "246810", "246810"},
        {"246810", "2468101", "246810"},
        {"12", "12a", "12"},
        // A paste keeps every digit when no run of six stands alone.
        {"", "123 456", "123456"},
        {"", "Your code is 246810.", "246810"},
        // The first run of exactly six, not the first six digits.
        {"", "Order 1234567, code 246810", "246810"},
        {"", "12345678", "123456"},
        {"", QString::fromUtf16(u"۲۴۶۸۱۰"), "246810"},
        {"", QString::fromUtf16(u"٢٤٦٨١٠"), "246810"},
        {"", QStringLiteral("\u202E246") + QChar(u'\0') + QStringLiteral("810\u200F"), "246810"},
        {"", QString(10'000, u'x') + QStringLiteral("987654"), "987654"},
    };
    for (const FilterCase& row : rows)
        EXPECT_EQ(SixDigits::filter(row.previous, row.next), row.kept) << row.next.left(40).toStdString();
}

struct FailureCase {
    int status;
    QString code;
    SignInStep step;
    QString error;
    // True when the refusal empties the code input; otherwise the same six digits stay in it.
    bool codeEmptied;
    // True when the session still holds the waiting token afterwards. It is dropped in the rows
    // that return to the email step, since there is nothing left for a code to complete.
    bool tokenKept;
    bool retry;
};

// The status alone doesn't decide the outcome: five rows answer 401, yet they end at the code,
// email or password step depending on the error code in the body. Error codes without a wording of
// their own show the service's message, which refuseNextCompletion builds as "Refused: " plus the
// code. Try again is offered for the two 5xx rows, where the same digits may still work.
TEST_F(CodeStepTest, EachRefusalOfTheCodeHasItsWordingStepAndTryAgain) {
    const QString refused = QStringLiteral("Refused: ");
    const std::vector<FailureCase> rows{
        {401, "invalid_totp", SignInStep::code, wrongCode, true, true, false},
        {401, "totp_required", SignInStep::code, wrongCode, true, true, false},
        {401, "invalid_token", SignInStep::email, expired, false, false, false},
        {400, "invalid_signin", SignInStep::email, expired, false, false, false},
        {401, "invalid_credentials", SignInStep::password, refused + "invalid_credentials", false, true,
         false},
        {429, "rate_limited", SignInStep::code, tooMany, true, true, false},
        {503, "unavailable", SignInStep::code, refused + "unavailable", false, true, true},
        {500, "internal_error", SignInStep::code, refused + "internal_error", false, true, true},
        {401, "unauthorized", SignInStep::code, refused + "unauthorized", false, true, false},
        {403, "forbidden", SignInStep::code, refused + "forbidden", false, true, false},
    };
    signedOut();
    for (const FailureCase& row : rows) {
        SCOPED_TRACE(row.code.toStdString());
        // Each row needs a new token, because the row before may have dropped its own. It must be
        // waiting before the state starts, as that is what makes the state open at the code step.
        const QString token = pendingTwoStepToken();
        SignInScreenState& code = started();
        ASSERT_EQ(code.step(), SignInStep::code);
        // Set on the input and not through codeEdited, so the send comes from verify(), after the
        // refusal has been armed.
        code.codeInput()->setText(twoStepCode);
        refuseNextCompletion(row.status, row.code);
        code.verify();
        // The state has to be busy by the time verify() returns. If it were not, idle() would be
        // satisfied at once and the checks below would read the state from before the answer.
        ASSERT_TRUE(code.busy());
        ASSERT_TRUE(idle(code));
        EXPECT_EQ(code.step(), row.step);
        EXPECT_EQ(code.errorText(), row.error);
        EXPECT_EQ(code.codeInput()->text(), row.codeEmptied ? QString() : twoStepCode);
        EXPECT_EQ(session->pendingTotpToken(), row.tokenKept ? std::optional<QString>(token) : std::nullopt);
        EXPECT_EQ(code.canRetry(), row.retry);
        EXPECT_EQ(session->stage(), CloudStage::signedOut);
    }
}

TEST_F(CodeStepTest, ANoAnswerFailureOffersTryAgainWhichSendsTheCodeAgain) {
    signedOut();
    pendingTwoStepToken();
    SignInScreenState& code = started();
    code.codeInput()->setText(twoStepCode);
    // A reset connection brings back neither a status nor an error code, so the test asks for some
    // text that isn't the wrong-code sentence, without fixing which.
    CloudStandin::Fault drop;
    drop.method = "POST";
    drop.path = QStringLiteral("/api/auth/login-link/confirm");
    drop.kind = CloudStandin::FaultKind::reset;
    cloud->fault(drop);
    code.verify();
    ASSERT_TRUE(idle(code));
    EXPECT_FALSE(code.errorText().isEmpty());
    EXPECT_NE(code.errorText(), wrongCode);
    ASSERT_TRUE(code.canRetry());
    EXPECT_EQ(code.step(), SignInStep::code);

    cloud->clearFaults();
    // No digits are entered again here: the retry has to work from the code and the token that the
    // failed attempt left in place.
    code.runRetry();
    EXPECT_TRUE(signedIn());
}

TEST_F(CodeStepTest, ACodeOfFewerThanSixDigitsIsRefusedWithoutARequest) {
    signedOut();
    pendingTwoStepToken();
    SignInScreenState& code = started();
    cloud->clearRequests();
    // Seven characters but five digits, so a check on the length of the text would wrongly let it
    // through.
    code.codeInput()->setText(QStringLiteral("24 68-1"));
    code.verify();
    EXPECT_EQ(code.errorText(), askForCode);
    EXPECT_FALSE(code.busy());
    EXPECT_TRUE(completions().empty());
}

TEST_F(CodeStepTest, TheSixthDigitSendsTheCodeOnceEvenWhenTypedAgainWhileChecking) {
    signedOut();
    pendingTwoStepToken();
    SignInScreenState& code = started();
    cloud->clearRequests();
    // Holding the answer for 400 ms keeps the first check running while the later edits and
    // verify() arrive.
    cloud->fault(
        holdAnswers(QStringLiteral("/api/auth/login-link/confirm"), std::chrono::milliseconds(400), "POST"));
    for (const QString& typed :
         {QStringLiteral("2"), QStringLiteral("24"), QStringLiteral("2468"), QStringLiteral("24681")})
        code.codeEdited(typed);
    EXPECT_FALSE(code.busy()) << "five digits send nothing";
    code.codeEdited(twoStepCode);
    EXPECT_TRUE(code.busy());
    // Going back to five digits and up to six again looks like a new sixth digit, which is the way
    // a second request could slip out. While busy, the state has to ignore both this and the
    // explicit verify().
    code.codeEdited(QStringLiteral("24681"));
    code.codeEdited(twoStepCode);
    code.verify();
    EXPECT_TRUE(signedIn());
    EXPECT_EQ(completions().size(), 1u);
}

TEST_F(CodeStepTest, TrustThisDeviceIsOnAtFirstAndDecidesTheTrustFieldsSent) {
    signedOut();
    pendingTwoStepToken();
    SignInScreenState& code = started();
    EXPECT_TRUE(code.trustDevice()) << "ticked by default";
    cloud->clearRequests();
    // Unticked, then ticked again: each attempt sends what the tick says at that moment.
    code.setTrustDevice(false);
    // A wrong code leaves the session signed out and the token waiting, so the same state can make
    // a second attempt with the tick changed.
    code.codeEdited(QStringLiteral("111111"));
    ASSERT_TRUE(idle(code));
    ASSERT_EQ(code.errorText(), wrongCode);
    code.setTrustDevice(true);
    code.codeEdited(twoStepCode);
    ASSERT_TRUE(signedIn());
    const std::vector<Json> bodies = completions();
    ASSERT_EQ(bodies.size(), 2u);
    // An unticked box leaves all three fields out of the body; it does not send trustDevice as
    // false.
    for (const char* field : {"trustDevice", "deviceName", "platform"}) {
        EXPECT_FALSE(bodies[0].contains(field)) << field << " " << bodies[0].dump();
        EXPECT_TRUE(bodies[1].contains(field)) << field << " " << bodies[1].dump();
    }
    EXPECT_EQ(bodies[1].value("trustDevice", false), true);
}

struct WhoCase {
    const char* locale;
    // The way a browser sign-in started; none: an e-mail link.
    std::optional<QString> via;
    // True leaves the session without a waiting token, and the line then shows the masked address
    // instead of a provider or the link.
    bool byPassword;
    QString shown;
};

TEST_F(CodeStepTest, TheWhoLineNamesTheWayOfSigningIn) {
    const std::vector<WhoCase> rows{
        {"en", std::nullopt, true, QStringLiteral("Signing in as t\u2022\u2022\u2022@example.test")},
        {"en", QStringLiteral("google"), false, QStringLiteral("You signed in with Google.")},
        {"en", QStringLiteral("apple"), false, QStringLiteral("You signed in with Apple.")},
        {"en", QStringLiteral("microsoft"), false, QStringLiteral("You signed in with Microsoft.")},
        {"en", std::nullopt, false, QStringLiteral("Your sign-in link worked.")},
        {"fa", QStringLiteral("google"), false, QString::fromUtf16(u"با گوگل وارد شدید.")},
        {"fa", std::nullopt, false, QString::fromUtf16(u"پیوند ورود شما تأیید شد.")},
    };
    signedOut();
    for (const WhoCase& row : rows) {
        SCOPED_TRACE(row.shown.toStdString());
        // The stored way is replaced for each row, std::nullopt included; otherwise an e-mail link
        // row would still name the provider of the row before it.
        runTask(saveSignInVia(prefs, row.via));
        // The rows share one session, so a token left by an earlier row is dropped before the row
        // decides whether it needs one.
        session->signIn().pendingTotpToken.reset();
        if (!row.byPassword)
            pendingTwoStepToken();
        SignInScreenState& code = started(QString::fromLatin1(row.locale));
        // The spaces in front must be trimmed before masking, which keeps the first letter and the
        // domain: "t•••@example.test". The address is filled in for the other rows too, where it
        // must not show.
        code.emailInput()->setText(QStringLiteral("  ") + twoStepEmail);
        EXPECT_EQ(code.codeWho(), row.shown);
    }
}

TEST_F(CodeStepTest, ADifferentAccountForgetsTheAddressAndTheWaitingSignIn) {
    signedOut();
    setPref(QStringLiteral("brenvik.email"), twoStepEmail);
    pendingTwoStepToken();
    SignInScreenState& code = started();
    code.emailInput()->setText(twoStepEmail);
    code.codeInput()->setText(QStringLiteral("246"));
    code.setPassword(twoStepPassword);
    // Created after setPassword(), so the single signal counted below is the wipe done by
    // differentAccount().
    QSignalSpy wiped(&code, &SignInScreenState::passwordCleared);
    cloud->clearRequests();

    code.differentAccount();
    ASSERT_TRUE(waitState(code, [&code] { return code.step() == SignInStep::email; }));
    EXPECT_EQ(session->pendingTotpToken(), std::nullopt);
    EXPECT_EQ(lastEmail(prefs), std::nullopt);
    EXPECT_TRUE(code.emailInput()->text().isEmpty());
    EXPECT_TRUE(code.codeInput()->text().isEmpty());
    EXPECT_FALSE(code.hasPassword());
    EXPECT_EQ(wiped.count(), 1);
    EXPECT_EQ(code.rememberedEmail(), std::nullopt);
    EXPECT_TRUE(completions().empty());
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/logout")), 0) << "nobody is signed out";

    // A second state over the same preferences shows that the address is gone from storage and not
    // just from the first state.
    EXPECT_EQ(started().rememberedEmail(), std::nullopt) << "no \"Continue as\" next time";
    EXPECT_EQ(state->step(), SignInStep::email);
}

// There is no link token on this path. The state has to keep the password through the code step,
// and through a wrong code as well, because each attempt is a whole new login request with a
// "totp" field added.
TEST_F(CodeStepTest, APasswordSignInAskedForTheCodeIsRepeatedWithIt) {
    signedOut();
    SignInScreenState& code = started();
    code.emailInput()->setText(twoStepEmail);
    code.continueSignIn();
    code.setPassword(twoStepPassword);
    code.submit();
    // Waits for the step and for the end of the request, because digits entered while the state is
    // busy send nothing.
    ASSERT_TRUE(waitState(code, [&code] { return code.step() == SignInStep::code && !code.busy(); }))
        << code.errorText().toStdString();
    EXPECT_TRUE(code.hasPassword()) << "the code step repeats the sign-in";
    EXPECT_EQ(code.codeWho(), QStringLiteral("Signing in as t\u2022\u2022\u2022@example.test"));

    code.codeEdited(QStringLiteral("111111"));
    ASSERT_TRUE(idle(code));
    EXPECT_EQ(code.errorText(), wrongCode);
    EXPECT_TRUE(code.hasPassword());

    // Drops the password-only login and the one with the wrong code, so the last login on record
    // belongs to the right code.
    cloud->clearRequests();
    code.codeEdited(twoStepCode);
    ASSERT_TRUE(signedIn());
    const std::vector<Json> logins = recorded("POST", QStringLiteral("/api/auth/login"));
    ASSERT_FALSE(logins.empty());
    EXPECT_TRUE(logins.back().value("body", Json::object()).contains("totp"));
    EXPECT_FALSE(code.hasPassword()) << "wiped once signed in";
}

TEST_F(CodeStepTest, PastingACodeWithASpaceLeavesItsDigitsAndSendsThem) {
    signedOut();
    pendingTwoStepToken();
    startedWith({});
    mountPart(QStringLiteral("CodeStep"));
    // The pasted text is seven characters long. A limit of six applied before the filter would cut
    // it to "246 81" and lose the last digit.
    paste(QStringLiteral("code"), QStringLiteral("246 810"));
    EXPECT_EQ(view.property(QStringLiteral("code"), "text").toString(), twoStepCode);
    EXPECT_TRUE(signedIn()) << "sent at once, digits exactly";
    EXPECT_EQ(completions().size(), 1u);
}

TEST_F(CodeStepTest, TypingInTheViewSendsOnTheSixthDigitAndAWrongCodeEmptiesTheField) {
    signedOut();
    pendingTwoStepToken();
    startedWith({});
    mountPart(QStringLiteral("CodeStep"));
    EXPECT_TRUE(view.property(QStringLiteral("trust-device"), "checked").toBool());
    // The letter is dropped, which leaves five digits, one short of sending.
    view.type(QStringLiteral("code"), QStringLiteral("12a345"));
    EXPECT_EQ(view.property(QStringLiteral("code"), "text").toString(), QStringLiteral("12345"));
    EXPECT_TRUE(completions().empty());
    // Completes "123456", which goes out at once and is refused as a wrong code.
    view.type(QStringLiteral("code"), QStringLiteral("6"));
    ASSERT_TRUE(idle(*state));
    view.grab();
    EXPECT_EQ(view.property(QStringLiteral("error"), "text").toString(), wrongCode);
    EXPECT_TRUE(view.property(QStringLiteral("code"), "text").toString().isEmpty());
    EXPECT_EQ(completions().size(), 1u);
}

// The screen loads the code form from its file when it opens at the code step, and the form works there.
TEST_F(CodeStepTest, TheScreenWaitingForACodeShowsTheCodeForm) {
    signedOut();
    pendingTwoStepToken();
    ASSERT_NE(mount(), nullptr);
    ASSERT_NE(view.find(QStringLiteral("form-step-code")), nullptr);
    paste(QStringLiteral("code"), QStringLiteral("246 810"));
    EXPECT_EQ(view.property(QStringLiteral("code"), "text").toString(), twoStepCode);
    EXPECT_TRUE(signedIn());
}

TEST_F(CodeStepTest, PicturesOfTheCodeStep) {
    struct Shot {
        const char* name;
        Look look;
        const char* locale;
    };
    for (const Shot& shot :
         {Shot{"code_step_light", {false, false}, "en"}, Shot{"code_step_dark", {true, false}, "en"},
          Shot{"code_step_fa_rtl", {false, true}, "fa"}}) {
        signedOut();
        runTask(saveSignInVia(prefs, QStringLiteral("google")));
        pendingTwoStepToken();
        startedWith({}, QString::fromLatin1(shot.locale));
        mountPart(QStringLiteral("CodeStep"), shot.look);
        EXPECT_EQ(view.property(QStringLiteral("code-who"), "text").toString(), state->codeWho());
        EXPECT_TRUE(QFileInfo(savePng(QString::fromLatin1(shot.name))).size() > 0);
        // The mounted part has the state as its model, so the view's root is deleted before the
        // state it reads from.
        delete view.root();
        state.reset();
    }
}

} // namespace
} // namespace brenvik::sign_in_testing
