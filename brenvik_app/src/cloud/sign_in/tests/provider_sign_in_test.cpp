/*
 * Plays the sign-in through a browser window or the phone page with scripted outcomes and checks
 * what the screen state, its buttons and the session make of them. The scripted window is `oauth`:
 * it records each call, and an outcome has to be given to it before the provider is started. An
 * outcome given with `true` is held until the test emits the gate's signal, which lets a cancel or
 * a second start come in between. The offered ways are set before a state is started, because the
 * buttons and the helper's wait depend on them.
 */
#include "brenvik_app/src/cloud/sign_in/code_step_texts.h"
#include "brenvik_app/src/cloud/sign_in/tests/code_step_fixture.h"
#include "brenvik_app/src/cloud/sign_in_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace brenvik::sign_in_testing {
namespace {

using session_testing::runTask;

// Shown as a notice after a cancelled window, not as an error.
const QString waitingBrowser = QStringLiteral("Waiting for your browser\u2026");
// The English text for a failure code that has no wording of its own.
const QString neutral = QStringLiteral("Signing in didn\u2019t work. Please try again.");

// Adds the offered ways, the scripted window and a scripted phone page to the code step's fixture.
class ProviderSignIn : public CodeStepTest {
protected:
    // The service offers every way of signing in.
    void offerEverything() {
        // Replaces the answer to the options request, so it has to come before the state that asks
        // for it is started.
        cloud->fault(answerWith(QStringLiteral("/api/auth/options"), 200,
                                Json{{"email", true},
                                     {"password", true},
                                     {"phone", true},
                                     {"apple", true},
                                     {"google", true},
                                     {"microsoft", true}}));
    }

    // A state whose browser window is the scripted one (and, with `phone`, whose phone page answers it).
    SignInScreenState& withWindow(std::function<QCoro::Task<std::optional<SignedIn>>()> phone = {},
                                  const QString& locale = QStringLiteral("en")) {
        // Lets the scripted window note, at the moment it is called, which way of signing in was
        // already stored.
        oauth.prefs = &prefs;
        SignInScreenState& shown = startedWith(
            [&](SignInScreenState& s) {
                // Both seams are set in the setup callback, since a button shows only if its
                // window exists. An empty `phone` means that there is no phone page.
                s.oauthSignIn = oauth.seam();
                // Moves the function out of the parameter, so the setup callback may run just once
                // for each call of this helper.
                s.phoneSignIn = std::move(phone);
            },
            locale);
        // Returns once the options have arrived. Google stands for all of them, as they come in
        // one answer; a test that did not offer it fails here.
        EXPECT_TRUE(waitState(shown, [&shown] { return shown.options().google; }));
        return shown;
    }

    // The lambda is a plain function that starts the coroutine below and passes the result by
    // value, so the value lives in the coroutine's own frame. A lambda that was itself a coroutine
    // would reach its captures through the closure, which may be gone by the time it resumes.
    static std::function<QCoro::Task<std::optional<SignedIn>>()> phonePage(std::optional<SignedIn> result) {
        return [result] { return answerPhone(result); };
    }
    static QCoro::Task<std::optional<SignedIn>> answerPhone(std::optional<SignedIn> result) {
        co_return result;
    }
};

// Runs the button part once per row. A provider needs both the offer and the browser window; the
// phone needs the offer, the phone page and no waiting invite. In the fourth row, for example, the
// window is missing but the phone page exists, so just the phone button shows.
TEST_F(ProviderSignIn, ButtonsShowOnlyForOfferedWaysWhoseWindowExists) {
    struct Row {
        bool offered;
        bool window;
        bool phonePage;
        bool invite;
        std::vector<const char*> shown;
    };
    const std::vector<Row> rows{
        {false, true, true, false, {}},
        {true, false, false, false, {}},
        {true, true, false, false, {"apple", "google", "microsoft"}},
        {true, false, true, false, {"signin-with-phone"}},
        {true, true, true, false, {"signin-with-phone", "apple", "google", "microsoft"}},
        // An invite waits: no phone sign-in.
        {true, true, true, true, {"apple", "google", "microsoft"}},
    };
    // The cancel button is in the list though no row expects it: nothing is waiting here, so it
    // must stay away each time.
    const std::vector<const char*> keys{"signin-with-phone", "apple", "google", "microsoft", "oauth-cancel"};
    signedOut();
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.offered << row.window << row.phonePage << row.invite);
        cloud->clearFaults();
        if (row.offered)
            offerEverything();
        // Cleared before the state is started, or the invite of an earlier turn would hide the
        // phone button in a later one.
        session->inviteInfo.reset();
        if (row.invite) {
            InviteInfo invite;
            invite.email = QStringLiteral("new.starter@example.test");
            session->inviteInfo = invite;
        }
        // Starts the state directly and not through withWindow, because the rows leave the window
        // or the offer out, and that helper needs both.
        SignInScreenState& shown = startedWith([&](SignInScreenState& s) {
            if (row.window)
                s.oauthSignIn = oauth.seam();
            if (row.phonePage)
                s.phoneSignIn = phonePage(std::nullopt);
        });
        mountPart(QStringLiteral("ProviderButtons"));
        // A row without the offer has no option that could arrive, so there is nothing to wait
        // for.
        if (row.offered) {
            ASSERT_TRUE(waitState(shown, [&shown] { return shown.options().google; }));
        }
        view.grab();
        for (const char* key : keys) {
            // The string_view makes the search compare characters; two `const char*` would be
            // compared by address.
            const bool expected =
                std::find(row.shown.begin(), row.shown.end(), std::string_view(key)) != row.shown.end();
            EXPECT_EQ(shownItem(QString::fromLatin1(key)), expected) << key;
        }
        // Ends this row's buttons, so that the next row's lookups cannot find them.
        delete view.root();
    }
}

// The third turn stores "phone", which matches no provider, so no mark may show at all; the phone
// button's own mark stays hidden even then.
TEST_F(ProviderSignIn, LastUsedMarksOnlyTheProviderUsedLast) {
    offerEverything();
    signedOut();
    for (const QString& last :
         {QStringLiteral("google"), QStringLiteral("microsoft"), QStringLiteral("phone")}) {
        SCOPED_TRACE(last.toStdString());
        // Stored before the state starts, so that the buttons are built with it.
        setPref(QStringLiteral("brenvik.signin.last"), last);
        withWindow(phonePage(std::nullopt));
        mountPart(QStringLiteral("ProviderButtons"));
        for (const QString& provider :
             {QStringLiteral("apple"), QStringLiteral("google"), QStringLiteral("microsoft")}) {
            QQuickItem* mark = inside(provider, QStringLiteral("last-used"));
            // Each button has the mark and merely hides it, so a missing item is an error and not
            // another way of being unmarked.
            ASSERT_NE(mark, nullptr);
            EXPECT_EQ(mark->isVisible(), provider == last) << provider.toStdString();
        }
        QQuickItem* phoneMark = inside(QStringLiteral("signin-with-phone"), QStringLiteral("last-used"));
        ASSERT_NE(phoneMark, nullptr);
        EXPECT_FALSE(phoneMark->isVisible());
        delete view.root();
    }
}

// The same sign-in runs twice, first without and then with a stored referral, and just the second
// may ask for a consumer account.
TEST_F(ProviderSignIn, ABrowserSignInRecordsItsWayFirstAndAsksForConsumersWithAReferral) {
    offerEverything();
    signedOut();
    for (const bool referral : {false, true}) {
        SCOPED_TRACE(referral);
        // Also clears the referral explicitly in the first turn, so that the result does not
        // depend on what was stored before.
        runTask(prefs.setBusinessReferral(referral ? std::optional<QString>(QStringLiteral("REF-NEW-TEST"))
                                                   : std::nullopt));
        // Leaves the calls of this turn alone in the list, since the checks below read the first
        // one.
        oauth.calls.clear();
        oauth.answer(OAuthOutcome::cancelled());
        SignInScreenState& shown = withWindow();
        shown.microsoft();
        // Needs both halves: before the sign-in has begun nothing is waiting either, so the call
        // has to be seen first.
        ASSERT_TRUE(
            waitState(shown, [&] { return !oauth.calls.empty() && shown.waitingFor().value_or("") == ""; }));
        ASSERT_EQ(oauth.calls.size(), 1u);
        EXPECT_EQ(oauth.calls[0].provider, QStringLiteral("microsoft"));
        // The window notes the stored values when it is called. Finding "microsoft" there proves
        // that the way was written before any outcome was known.
        EXPECT_EQ(oauth.calls[0].via, QStringLiteral("microsoft")) << "stored before the outcome";
        EXPECT_EQ(oauth.calls[0].last, QStringLiteral("microsoft"));
        EXPECT_EQ(oauth.calls[0].accountType,
                  referral ? std::optional<QString>(QStringLiteral("consumer")) : std::nullopt);
    }
}

TEST_F(ProviderSignIn, WhileWaitingOneCancelButtonStandsInAndDropsTheLateOutcome) {
    offerEverything();
    signedOut();
    SignInScreenState& shown = withWindow(phonePage(std::nullopt));
    mountPart(QStringLiteral("ProviderButtons"));
    // Held, so the sign-in stays open while the buttons are looked at; the failure arrives after
    // the cancel.
    oauth.answer(OAuthOutcome::failed(QStringLiteral("google_failed")), true);
    view.click(QStringLiteral("google"));
    ASSERT_TRUE(waitState(shown, [&] { return shown.waitingFor() == QStringLiteral("google"); }));
    view.grab();
    EXPECT_TRUE(shownItem(QStringLiteral("oauth-cancel")));
    for (const char* key : {"signin-with-phone", "apple", "google", "microsoft"})
        EXPECT_FALSE(shownItem(QString::fromLatin1(key))) << key;
    EXPECT_FALSE(shown.busy()) << "the e-mail form stays usable";
    // A second sign-in does not start while one waits.
    shown.apple();
    // Gives a second sign-in the chance to reach the window, so that the count of 1 means
    // something.
    QCoreApplication::processEvents();
    EXPECT_EQ(oauth.calls.size(), 1u);

    view.click(QStringLiteral("oauth-cancel"));
    // The cancel takes effect at once, without waiting for the window to end.
    EXPECT_EQ(shown.waitingFor(), std::nullopt);
    EXPECT_TRUE(shownItem(QStringLiteral("google")));
    // Lets the failure through now. It belongs to a sign-in that was given up, so it may bring
    // neither an error nor a retry.
    Q_EMIT oauth.gate.released();
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown.errorText().isEmpty()) << "the outcome after the cancel is dropped";
    EXPECT_FALSE(shown.canRetry());
}

// Starts the same provider twice, so the late outcome can't be told apart by its provider; it has
// to be tied to the start it came from.
TEST_F(ProviderSignIn, AnOutcomeOvertakenByANewStartIsDropped) {
    offerEverything();
    signedOut();
    SignInScreenState& shown = withWindow();
    oauth.answer(OAuthOutcome::failed(QStringLiteral("google_failed")), true);
    shown.google();
    ASSERT_TRUE(waitState(shown, [&] { return shown.waitingFor().has_value(); }));
    shown.cancelWaiting();
    // The second sign-in gets a different outcome from the first, so the text at the end shows
    // which of the two was used.
    oauth.answer(OAuthOutcome::cancelled(), true);
    shown.google();
    ASSERT_TRUE(waitState(shown, [&] { return oauth.calls.size() == 2; }));
    // Both held sign-ins end now: the first one's failure must not show.
    Q_EMIT oauth.gate.released();
    // Once the second outcome is in, an error text would come from the first and the waiting
    // notice comes from the second.
    ASSERT_TRUE(waitState(shown, [&] { return !shown.waitingFor(); }));
    EXPECT_TRUE(shown.errorText().isEmpty()) << shown.errorText().toStdString();
    EXPECT_EQ(shown.noticeText(), waitingBrowser);
}

TEST_F(ProviderSignIn, ACancelledBrowserSignInOffersToTryTheSameProviderAgain) {
    offerEverything();
    signedOut();
    SignInScreenState& shown = withWindow();
    oauth.answer(OAuthOutcome::cancelled());
    shown.apple();
    ASSERT_TRUE(waitState(shown, [&] { return shown.noticeText() == waitingBrowser; }));
    EXPECT_TRUE(shown.canRetry());
    EXPECT_EQ(shown.waitingFor(), std::nullopt);

    // Each start uses up its own outcome, so the retry needs a new one before it runs.
    oauth.answer(OAuthOutcome::cancelled());
    shown.runRetry();
    // Waits for the second call as well, because nothing is waiting before the retry has begun.
    ASSERT_TRUE(waitState(shown, [&] { return oauth.calls.size() == 2 && !shown.waitingFor(); }));
    EXPECT_EQ(oauth.calls[1].provider, QStringLiteral("apple"));
}

// A failure code, the language it is worded in and the exact text expected.
struct FailedCase {
    const char* locale;
    QString code;
    QString shown;
};

// Checks the wording function for each row and then sends one code through the state, to show that
// the screen uses the state's locale and offers the retry.
TEST_F(ProviderSignIn, FailureCodesAreWordedAndOfferTryAgain) {
    // Codes are matched as a whole: "apple_failed_badly" begins like a provider's failure but gets
    // the neutral text.
    const std::vector<FailedCase> rows{
        {"en", "google_failed",
         QStringLiteral(
             "Signing in with Google didn\u2019t work. Please try again, or sign in with your email.")},
        {"en", "microsoft_failed",
         QStringLiteral(
             "Signing in with Microsoft didn\u2019t work. Please try again, or sign in with your email.")},
        {"en", "invalid_state", QStringLiteral("That took too long. Please try again.")},
        // A code nobody worded blames no provider.
        {"en", "provider_unavailable", neutral},
        {"en", "apple_failed_badly", neutral},
        {"fa", "google_failed",
         QString::fromUtf16(u"ورود با گوگل انجام نشد. دوباره تلاش کنید یا با ایمیل وارد شوید.")},
        {"fa", "cancelled", QString::fromUtf16(u"ورود لغو شد.")},
        {"fa", "provider_unavailable", QString::fromUtf16(u"ورود انجام نشد. دوباره تلاش کنید.")},
    };
    offerEverything();
    signedOut();
    for (const FailedCase& row : rows) {
        SCOPED_TRACE(row.code.toStdString());
        EXPECT_EQ(browserFailureText(row.code, QString::fromLatin1(row.locale)), row.shown);
    }
    SignInScreenState& shown = withWindow({}, QStringLiteral("fa"));
    oauth.answer(OAuthOutcome::failed(QStringLiteral("provider_unavailable")));
    shown.google();
    ASSERT_TRUE(waitState(shown, [&] { return !shown.errorText().isEmpty() && !shown.waitingFor(); }));
    EXPECT_EQ(shown.errorText(), QString::fromUtf16(u"ورود انجام نشد. دوباره تلاش کنید."));
    EXPECT_TRUE(shown.canRetry());
}

// The browser's token is accepted but the account also wants its code, so the state changes to the
// code step and is not signed in yet.
TEST_F(ProviderSignIn, ABrowserTokenThatNeedsTheCodeOpensTheCodeStepLeavingSignUp) {
    offerEverything();
    // Opens the form as a sign-up, so that leaving it can be seen; the assertion below makes sure
    // that it really started there.
    signedOut([](CloudSession& s) { s.signUpWanted = true; });
    SignInScreenState& shown = withWindow();
    ASSERT_TRUE(shown.signUp());
    const QString token = cloud->loginLinkToken(QStringLiteral("acct_twostep"));
    oauth.answer(OAuthOutcome::signedIn(token));
    shown.google();
    ASSERT_TRUE(waitState(shown, [&] { return shown.step() == SignInStep::code && !shown.waitingFor(); }));
    EXPECT_FALSE(shown.signUp());
    // The session keeps the browser's token, which the code step still needs to finish the
    // sign-in.
    EXPECT_EQ(session->pendingTotpToken(), token);
    EXPECT_TRUE(shown.errorText().isEmpty());
    EXPECT_FALSE(shown.canRetry());
    // The code step names the provider used, as no e-mail address was typed.
    EXPECT_EQ(shown.codeWho(), QStringLiteral("You signed in with Google."));

    // Entering the complete code is enough; the test makes no separate call to send it.
    shown.codeEdited(QStringLiteral("246810"));
    EXPECT_TRUE(signedIn());
}

// The window succeeds both times, so the first error comes from the service, which does not know
// the token. That must leave the session signed out and offer the retry.
TEST_F(ProviderSignIn, ABrowserTokenSignsInOrShowsWhyNot) {
    offerEverything();
    signedOut();
    SignInScreenState& shown = withWindow();
    oauth.answer(OAuthOutcome::signedIn(QStringLiteral("not-a-token-the-service-issued")));
    shown.google();
    ASSERT_TRUE(waitState(shown, [&] { return !shown.errorText().isEmpty() && !shown.waitingFor(); }));
    EXPECT_TRUE(shown.canRetry());
    EXPECT_EQ(session->stage(), CloudStage::signedOut);

    oauth.answer(OAuthOutcome::signedIn(cloud->loginLinkToken(QStringLiteral("acct_owner"))));
    // The retry goes through the window again and so takes the new outcome, whose token the
    // service did issue.
    shown.runRetry();
    EXPECT_TRUE(signedIn());
}

// Closing the phone page without a result must change nothing: the session stays signed out and no
// way is remembered.
TEST_F(ProviderSignIn, APhoneSignInIsUsedOnlyWhenThePageEndedWithOne) {
    offerEverything();
    signedOut();
    SignInScreenState& closed = withWindow(phonePage(std::nullopt));
    closed.openPhoneSignIn();
    // Lets the page's task finish, so that the checks below see its result and not the time before
    // it.
    QCoreApplication::processEvents();
    EXPECT_EQ(session->stage(), CloudStage::signedOut);
    EXPECT_EQ(lastSignInMethod(prefs), std::nullopt);

    // A real sign-in from the service, made before the state starts, stands in as the result of
    // the phone page.
    const SignedIn phoned = signInAs(*authApi, QStringLiteral("acct_owner"));
    SignInScreenState& used = withWindow(phonePage(phoned));
    used.openPhoneSignIn();
    ASSERT_TRUE(signedIn());
    // The phone is remembered as the last way only after a sign-in that was used.
    EXPECT_EQ(lastSignInMethod(prefs), QStringLiteral("phone"));
}

} // namespace
} // namespace brenvik::sign_in_testing
