/*
 * Tests the sign-in state without a view: how it opens, how it moves between the email, password
 * and code steps, and what it sends, shows and wipes. Preferences, a notice, an invite or a
 * pending token are placed on the session before started(), because the state takes its opening
 * step from them. The tests then enter an address, continue, set a password and submit, and wait
 * on the state or on the session for the answer. Request counts and injected answers on the test
 * cloud show what was sent and steer the outcome.
 */
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/sign_in/tests/sign_in_fixture.h"

#include <QLoggingCategory>
#include <QMetaProperty>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <gtest/gtest.h>

namespace brenvik::sign_in_testing {
namespace {

const QString enterEmail = QStringLiteral("Enter your email address.");

class SignInState : public SignInTest {};

// Each started() builds a new state that reads the preferences afresh. The second one withholds
// the address although it is still stored, because the last sign-in was by phone.
TEST_F(SignInState, StartsWithTheRememberedAccountUnlessThePhoneWasUsedLast) {
    signedOut();
    setPref(QStringLiteral("brenvik.email"), ownerEmail);
    EXPECT_EQ(started().rememberedEmailText(), ownerEmail);
    EXPECT_EQ(state->step(), SignInStep::email);

    setPref(QStringLiteral("brenvik.signin.last"), QStringLiteral("phone"));
    EXPECT_EQ(started().rememberedEmail(), std::nullopt);
}

// One message put on the session and the wording expected on screen in the given language.
struct CarriedCase {
    const char* locale;
    QString handed;
    QString shown;
};

// The notice is consumed by the first state that shows it. The last row has no catalogue entry, so
// Persian falls back to a general failure text instead of showing English.
TEST_F(SignInState, ShowsTheSessionMessageOnceInTheCatalogueWordingOfItsLanguage) {
    const std::vector<CarriedCase> rows{
        {"en", Auth::sessionEndedMessage(), Auth::sessionEndedMessage()},
        // A known session message keeps its meaning in Persian.
        {"fa", Auth::sessionEndedMessage(),
         QString::fromUtf16(u"نشست شما به پایان رسید. لطفاً دوباره وارد شوید.")},
        {"fa", QStringLiteral("Something nobody worded."),
         QString::fromUtf16(
             u"درخواست شما انجام نشد. دوباره تلاش کنید. اگر مشکل ادامه داشت با پشتیبانی تماس بگیرید.")},
    };
    signedOut();
    for (const CarriedCase& row : rows) {
        session->setNotice(row.handed);
        EXPECT_EQ(started(QString::fromLatin1(row.locale)).errorText(), row.shown) << row.locale;
        EXPECT_FALSE(state->messageCarried());
        EXPECT_EQ(session->notice(), std::nullopt) << "shown once";
        // Starts a second state over the same session, where the notice has already been taken.
        EXPECT_EQ(started(QString::fromLatin1(row.locale)).error(), std::nullopt) << "not shown again";
    }
}

// With both a notice and a pending token present, the token wins: the code step opens and neither
// the message nor an invite is shown.
TEST_F(SignInState, APendingTokenOpensTheCodeStepWithoutTheSessionMessage) {
    signedOut();
    session->setNotice(Auth::sessionEndedMessage());
    session->signIn().pendingTotpToken = QStringLiteral("link:waiting");
    started();
    EXPECT_EQ(state->step(), SignInStep::code);
    EXPECT_EQ(state->error(), std::nullopt);
    EXPECT_FALSE(state->showInvite());
}

// The invite decides the opening. With an account it goes to the password step with the invited
// address filled in; without one it opens as a sign-up at the email step.
TEST_F(SignInState, AnInviteForAnAccountWithoutProvidersOpensAtThePasswordStep) {
    signedOut();
    setPref(QStringLiteral("brenvik.email"), ownerEmail);
    InviteInfo invite;
    invite.email = QStringLiteral("ivy.invited@example.test");
    invite.business = QStringLiteral("The Bakery");
    invite.role = QStringLiteral("member");
    invite.invitedBy = QStringLiteral("Olivia");
    invite.hasAccount = true;
    session->inviteInfo = invite;
    started();
    EXPECT_EQ(state->step(), SignInStep::password);
    EXPECT_EQ(state->emailInput()->text(), invite.email);
    // The stored owner address must not compete with the invited one.
    EXPECT_EQ(state->rememberedEmail(), std::nullopt);
    EXPECT_FALSE(state->signUp());
    // The role "member" is worded as "staff" for the reader.
    EXPECT_EQ(
        state->inviteText(),
        QStringLiteral("Olivia invited you to join The Bakery as staff. You already have a Brenvik account: "
                       "sign in with ivy.invited@example.test to join."));

    invite.hasAccount = false;
    session->inviteInfo = invite;
    started();
    EXPECT_TRUE(state->signUp());
    EXPECT_EQ(state->step(), SignInStep::email);
}

// Continuing is a local check of the address, so no login request may go out for any row.
TEST_F(SignInState, ContinueMovesOnOnlyForAnAddressAndSendsNothing) {
    struct Row {
        QString typed;
        bool moves;
    };
    // The address is trimmed and needs text on both sides of the at sign, but no dot: "a@b" passes
    // and "@example.test" does not. Overlong text, a direction override (U+202E) and an embedded
    // null character are refused too.
    const std::vector<Row> rows{
        {QStringLiteral("a@b"), true},
        {QStringLiteral("  olivia.owen@example.test  "), true},
        {QStringLiteral("@example.test"), false},
        {QStringLiteral("olivia@"), false},
        {QStringLiteral("    "), false},
        {QStringLiteral("no-at-sign"), false},
        {QString(10'000, u'a') + QStringLiteral("@b"), false},
        {QStringLiteral("a\u202E@b"), false},
        {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("@b"), false},
    };
    signedOut();
    cloud->clearRequests();
    for (const Row& row : rows) {
        // A fresh state for each row, so a step or error from the row before cannot decide this
        // one.
        started().emailInput()->setText(row.typed);
        state->continueSignIn();
        EXPECT_EQ(state->step() == SignInStep::password, row.moves) << row.typed.left(20).toStdString();
        EXPECT_EQ(state->errorText(), row.moves ? QString() : enterEmail);
    }
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/login")), 0);
}

// Covers a filler that sets both fields at once. A password moves the state on only when the
// address is usable: with "a" it stays at the email step, with the owner's address it goes to the
// password step.
TEST_F(SignInState, APasswordFilledWithTheAddressMovesToThePasswordStepAndSendsNothing) {
    signedOut();
    started().emailInput()->setText(QStringLiteral("a"));
    state->setPassword(QStringLiteral("filled-by-manager"));
    EXPECT_EQ(state->step(), SignInStep::email) << "no address yet";
    state->emailInput()->setText(ownerEmail);
    // Differs from the first password, so this call brings a changed value and not a repeat.
    state->setPassword(QStringLiteral("filled-by-manager!"));
    EXPECT_EQ(state->step(), SignInStep::password);
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/login")), 0);
}

// One submit and its expected end: the step reached, the error text and whether trying again is
// offered.
struct SubmitCase {
    const char* name;
    QString email;
    QString password;
    // Answered by the stand-in instead of the route, when set.
    std::optional<std::pair<int, Json>> answer;
    SignInStep step;
    // Empty: none; "*": any.
    QString error;
    bool retry;
};

// Two rows go through the real login route and three get a fixed answer. Of the refusals, only the
// 503 offers a retry; 429 and 401 do not.
TEST_F(SignInState, SubmitOutcomes) {
    const auto refusal = [](const char* code, const char* message) {
        // Builds the error body in the shape the login answers use: an error object holding a code
        // and a message.
        return Json{{"error", {{"code", code}, {"message", message}}}};
    };
    const std::vector<SubmitCase> rows{
        {"wrong password", ownerEmail, QStringLiteral("not-the-password"), std::nullopt, SignInStep::password,
         QStringLiteral("*"), false},
        {"two-step", twoStepEmail, twoStepPassword, std::nullopt, SignInStep::code, QString(), false},
        {"rate limited", ownerEmail, QStringLiteral("x"),
         std::pair{429, refusal("rate_limited", "Too many tries.")}, SignInStep::password,
         QStringLiteral("Too many tries."), false},
        {"server error", ownerEmail, QStringLiteral("x"),
         std::pair{503, refusal("unavailable", "Down for a bit.")}, SignInStep::password,
         QStringLiteral("Down for a bit."), true},
        {"unauthorised", ownerEmail, QStringLiteral("x"),
         std::pair{401, refusal("invalid_credentials", "No.")}, SignInStep::password, QStringLiteral("No."),
         false},
    };
    signedOut();
    for (const SubmitCase& row : rows) {
        // Removes the answer set for the row before, which would otherwise also reply to this one.
        cloud->clearFaults();
        if (row.answer)
            cloud->fault(
                answerWith(QStringLiteral("/api/auth/login"), row.answer->first, row.answer->second, "POST"));
        started().emailInput()->setText(row.email);
        state->continueSignIn();
        state->setPassword(row.password);
        // Created after the password is set, so it counts only wipes that come from the submit.
        QSignalSpy cleared(state.get(), &SignInScreenState::passwordCleared);
        state->submit();
        // Being idle is not enough, as the state is also idle before it starts. A row has ended
        // when there is an error or the step has left password, as with two-step, which ends
        // without an error.
        ASSERT_TRUE(waitState(*state, [&] {
            return !state->busy() && (state->error() || state->step() != SignInStep::password);
        })) << row.name;
        EXPECT_EQ(state->step(), row.step) << row.name;
        if (row.error == u"*")
            EXPECT_TRUE(state->error().has_value()) << row.name;
        else
            EXPECT_EQ(state->errorText(), row.error) << row.name;
        EXPECT_EQ(state->canRetry(), row.retry) << row.name;
        // The code step repeats the sign-in and keeps it; a refusal with a verdict wipes it.
        const bool kept = row.step == SignInStep::code || row.retry;
        EXPECT_EQ(state->hasPassword(), kept) << row.name;
        EXPECT_EQ(cleared.count(), kept ? 0 : 1) << row.name;
    }
    cloud->clearFaults();
}

// Waits for the session to leave signedOut, then checks that the password is wiped and that email
// is recorded as the last method.
TEST_F(SignInState, ASignInWithTheRightPasswordMovesTheSessionOnAndWipesThePassword) {
    signedOut();
    started().emailInput()->setText(ownerEmail);
    state->continueSignIn();
    state->setPassword(ownerPassword);
    QSignalSpy cleared(state.get(), &SignInScreenState::passwordCleared);
    state->submit();
    ASSERT_TRUE(waitFor([&] { return session->stage() != CloudStage::signedOut; }));
    // The signal may already have come while waiting for the session, and wait() alone would then
    // look for a second one. The count is therefore tested first.
    ASSERT_TRUE(cleared.count() > 0 || cleared.wait(5'000));
    EXPECT_FALSE(state->hasPassword());
    EXPECT_EQ(lastSignInMethod(prefs), QStringLiteral("email"));
}

// The password is not typed again, so the retry succeeds only if the state kept it after the 502.
TEST_F(SignInState, TryAgainRepeatsTheSignInAfterAServerError) {
    signedOut();
    cloud->fault(answerWith(QStringLiteral("/api/auth/login"), 502,
                            Json{{"error", {{"code", "bad_gateway"}, {"message", "Try later."}}}}, "POST"));
    started().emailInput()->setText(ownerEmail);
    state->continueSignIn();
    state->setPassword(ownerPassword);
    state->submit();
    ASSERT_TRUE(waitState(*state, [&] { return state->canRetry(); }));
    // Must come before the retry, so that the real route answers it and not the injected 502.
    cloud->clearFaults();
    state->runRetry();
    ASSERT_TRUE(waitFor([&] { return session->stage() != CloudStage::signedOut; }));
}

// Three presses must give one request, and destroying the state while the answer is on its way
// must do no harm.
TEST_F(SignInState, OneSignInAtATimeAndNothingChangesOnceTheStateIsGone) {
    signedOut();
    // The answer is held for 400 ms, long enough to press again and drop the state before it
    // arrives.
    cloud->fault(holdAnswers(QStringLiteral("/api/auth/login"), std::chrono::milliseconds(400), "POST"));
    started().emailInput()->setText(ownerEmail);
    state->continueSignIn();
    state->setPassword(QStringLiteral("not-the-password"));
    state->submit();
    ASSERT_TRUE(waitState(*state, [&] { return state->busy(); }));
    state->submit();
    state->submit();
    // Destroys the state with its request still open.
    state.reset();
    // The answer arrives after the state went; the session stays signed out and nothing crashes.
    QSignalSpy never(session.get(), &platform::Notifier::changed);
    // Keeps the event loop running for up to a second, past the 400 ms hold, so the late answer
    // can arrive. The result is not used.
    never.wait(1'000);
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/login")), 1);
    EXPECT_EQ(session->stage(), CloudStage::signedOut);
}

// Without an address nothing is sent. With one, the notice names it trimmed: the two leading
// spaces typed here do not appear.
TEST_F(SignInState, EmailLinkNeedsAnAddressAndNamesItInTheNotice) {
    signedOut();
    started().emailLink();
    ASSERT_TRUE(waitState(*state, [&] { return state->error().has_value(); }));
    EXPECT_EQ(state->errorText(), QStringLiteral("Enter your email first."));
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/login-link")), 0);

    state->emailInput()->setText(QStringLiteral("  ") + ownerEmail);
    state->emailLink();
    // Pressed again while the first request is still open, so the count below must stay at 1.
    state->emailLink();
    ASSERT_TRUE(waitState(*state, [&] { return state->notice().has_value(); }));
    EXPECT_EQ(state->error(), std::nullopt);
    EXPECT_EQ(
        state->noticeText(),
        QStringLiteral(
            "If there\u2019s an account for %1, we\u2019ve emailed it a link to sign in. It works for 15 "
            "minutes.")
            .arg(ownerEmail));
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/login-link")), 1) << "one link request at a time";
}

// Besides the stored address, this clears the input and a password already typed, and announces
// the wipe once.
TEST_F(SignInState, UseAnotherAccountForgetsTheRememberedAddress) {
    signedOut();
    setPref(QStringLiteral("brenvik.email"), ownerEmail);
    started().setPassword(QStringLiteral("typed"));
    QSignalSpy cleared(state.get(), &SignInScreenState::passwordCleared);
    state->useAnother();
    ASSERT_TRUE(waitState(*state, [&] { return !state->rememberedEmail(); }));
    EXPECT_EQ(lastEmail(prefs), std::nullopt);
    EXPECT_EQ(state->emailInput()->text(), QString());
    EXPECT_EQ(cleared.count(), 1);
}

// Every log line, from every category.
QMutex logLock;
// Guarded by logLock, because a message handler can be called from any thread.
QStringList logLines;
// Stores each line as "category: text" and does not pass it on to the previous handler. The
// context's category pointer may be null.
void keepLogLine(QtMsgType, const QMessageLogContext& context, const QString& text) {
    const QMutexLocker locker(&logLock);
    logLines.append(QString::fromUtf8(context.category ? context.category : "") + QStringLiteral(": ") +
                    text);
}

// Gathers the readable text of all properties, inherited ones included, for a search. Maps give
// their keys and values one level deep, text controllers their current text, and other values
// whatever they convert to as a string or string list.
QString everyProperty(const QObject& object) {
    QStringList values;
    const QMetaObject* meta = object.metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QVariant value = meta->property(i).read(&object);
        if (value.canConvert<QVariantMap>()) {
            const QVariantMap map = value.toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                values << it.key() << it.value().toString();
        }
        if (auto* text = value.value<harlune::ui::TextController*>())
            values << text->text();
        values << value.toString() << value.toStringList().join(u' ');
    }
    return values.join(u'\n');
}

// Looks for a distinctive password in the properties at three moments, after typing, after a
// failed submit and after a retry, and in the collected log at the end.
TEST_F(SignInState, ThePasswordIsInNoPropertyAndNoLogLine) {
    const QString secret = QStringLiteral("p4ss-Zebra-9183-unique");
    signedOut();
    {
        // The inner block releases the lock before the handler is installed. The handler takes the
        // same non-recursive lock, so a message logged on this thread while holding it would hang.
        const QMutexLocker locker(&logLock);
        logLines.clear();
    }
    const QtMessageHandler before = qInstallMessageHandler(keepLogLine);
    // Turns on debug output for all categories, so quiet lines are checked as well.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    started().emailInput()->setText(ownerEmail);
    state->continueSignIn();
    state->setPassword(secret);
    EXPECT_FALSE(everyProperty(*state).contains(secret));
    // There must not even be a property by that name; everyProperty() only shows that the value is
    // absent.
    EXPECT_EQ(state->metaObject()->indexOfProperty("password"), -1);
    cloud->fault(
        answerWith(QStringLiteral("/api/auth/login"), 500, Json{{"error", {{"code", "boom"}}}}, "POST"));
    state->submit();
    ASSERT_TRUE(waitState(*state, [&] { return state->error().has_value(); }));
    EXPECT_FALSE(everyProperty(*state).contains(secret));
    // The retry now reaches the real login route, which refuses this password, so a second failure
    // path is covered.
    cloud->clearFaults();
    state->runRetry();
    ASSERT_TRUE(waitState(*state, [&] { return !state->busy() && state->error().has_value(); }));
    EXPECT_FALSE(everyProperty(*state).contains(secret));
    // The filter and the former handler are put back before the lock is taken below, so later log
    // lines no longer go through keepLogLine().
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(before);
    const QMutexLocker locker(&logLock);
    EXPECT_FALSE(logLines.join(u'\n').contains(secret));
}

} // namespace
} // namespace brenvik::sign_in_testing
