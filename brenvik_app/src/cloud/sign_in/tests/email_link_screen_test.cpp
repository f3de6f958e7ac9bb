#include "brenvik_app/src/cloud/sign_in/email_link_screen.h"

#include "brenvik_app/src/cloud/sign_in/auth_error_text.h"
#include "brenvik_app/src/cloud/sign_in/tests/links_fixture.h"

#include <QFileInfo>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace brenvik::links_testing {
namespace {

// Holds one screen state at a time together with counters for its callbacks. The counters run on
// through a whole test, so a test that opens several screens resets them where it needs to.
class EmailLinkScreenTest : public LinksTest {
protected:
    ~EmailLinkScreenTest() override {
        // The binding is static and the ones installed here capture the fixture or locals of a
        // test, so it must not stay behind for the next test.
        EmailLinkScreenState::setAppBinding({});
        state.reset();
    }

    // The callbacks capture the fixture, so a state started with this setup must not outlive it.
    // The setup also takes a share of the client, which the test of a screen that is gone relies
    // on.
    EmailLinkScreenSetup setupFor(EmailLink link) {
        EmailLinkScreenSetup setup;
        setup.link = std::move(link);
        setup.api = api;
        setup.onDone = [this] { ++doneCalls; };
        setup.onSignOut = [this] { ++signOutCalls; };
        setup.reportRoute = [this](QString route) { routes.append(route); };
        return setup;
    }

    // Replaces the screen opened before, which leaves earlier references dangling. The locale is
    // set before start(), so the screen has its wording from the beginning.
    EmailLinkScreenState& opened(EmailLinkKind kind, const QString& token, const QString& locale = "en") {
        EmailLink link;
        link.kind = kind;
        link.token = token;
        state = std::make_unique<EmailLinkScreenState>();
        state->setLocale(locale);
        state->start(setupFor(link));
        return *state;
    }

    // Runs the filled button and waits for the request to end.
    void actAndWait(EmailLinkScreenState& screen) {
        screen.act();
        EXPECT_TRUE(screen.busy()) << "the request is under way";
        ASSERT_TRUE(waitState(screen, [&] { return !screen.busy(); }));
    }

    // The fixture's own share of the client. A count of one therefore means that no screen and no
    // request holds it any more.
    std::shared_ptr<ControlApi> api = businessApi();
    std::unique_ptr<EmailLinkScreenState> state;
    int doneCalls = 0;
    int signOutCalls = 0;
    QStringList routes;
};

TEST_F(EmailLinkScreenTest, WhatTheScreenShowsBeforeTheLinkIsUsed) {
    struct Case {
        const char* name;
        EmailLinkKind kind;
        QString title;
        QString action;
        bool askPasswords;
    };
    // An invite reads just like a verify link, and only a reset asks for passwords.
    const std::vector<Case> cases{
        {"verify", EmailLinkKind::verify, "Confirm your email", "Confirm my email", false},
        {"reset", EmailLinkKind::reset, "Choose a new password", "Save the new password", true},
        {"sign-in", EmailLinkKind::signIn, "Confirm sign-in", "Confirm sign-in", false},
        {"invite", EmailLinkKind::invite, "Confirm your email", "Confirm my email", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing is sent before act(), so any text will do as the token here.
        EmailLinkScreenState& screen = opened(c.kind, QStringLiteral("one-time-token"));
        EXPECT_EQ(screen.title(), c.title);
        EXPECT_EQ(screen.actionLabel(), c.action);
        EXPECT_EQ(screen.askPasswords(), c.askPasswords);
        EXPECT_TRUE(screen.showLater());
        EXPECT_EQ(screen.doneText(), QString());
        EXPECT_EQ(routes.last(), QStringLiteral("/")) << "the link does not stay the current address";
    }
    EXPECT_EQ(opened(EmailLinkKind::reset, QStringLiteral("t"), QStringLiteral("fa")).title(),
              QString::fromUtf16(u"رمز عبور جدیدی انتخاب کنید"));
}

TEST_F(EmailLinkScreenTest, AVerifyLinkConfirmsTheAddressWithoutSigningIn) {
    const QString token = linkToken(unconfirmedId, QStringLiteral("verify"));
    EmailLinkScreenState& screen = opened(EmailLinkKind::verify, token);
    // onlyRecorded() below looks for a single request, so whatever came before the button is
    // forgotten first.
    cloud->clearRequests();
    actAndWait(screen);
    EXPECT_TRUE(screen.done());
    EXPECT_FALSE(screen.alreadyVerified());
    EXPECT_EQ(screen.error(), std::nullopt);
    EXPECT_EQ(screen.title(), QStringLiteral("Your email is confirmed"));
    EXPECT_EQ(screen.doneText(), QStringLiteral("Thank you. You can carry on in Brenvik."));
    EXPECT_EQ(screen.actionLabel(), QStringLiteral("Continue"));
    EXPECT_FALSE(screen.showLater());

    const Json request = onlyRecorded();
    EXPECT_EQ(request.value("path", std::string()), "/api/auth/verify-email");
    // The stand-in masks the token in what it records; that it was the link's shows in the answer.
    const Json body = request.value("body", Json::object());
    // The request carries an explicit confirm flag beside the token; the reset request further
    // down has a password in its place.
    EXPECT_EQ(keysOf(body), (std::vector<std::string>{"token", "confirm"}));
    EXPECT_EQ(body.value("confirm", Json()), Json(true));
    EXPECT_EQ(standin_client::clientHeaders(request).count("authorization"), 0u) << "sent without signing in";

    // Once the link is used, the same button ends the screen instead of sending anything, and
    // pressing it again does nothing.
    screen.act();
    screen.act();
    EXPECT_EQ(doneCalls, 1) << "\"Continue\" hands back once";
}

TEST_F(EmailLinkScreenTest, AnAddressConfirmedBeforeReadsAlreadyVerified) {
    const QString token = linkToken(unconfirmedId, QStringLiteral("verify"));
    // The result tells whether the address had been confirmed before, which is false on this first
    // use. The same token is then used again by the screen, and it is answered as already
    // verified, not refused.
    ASSERT_FALSE(runTask(api->verifyEmailLink(token)));
    EmailLinkScreenState& screen = opened(EmailLinkKind::verify, token);
    actAndWait(screen);
    EXPECT_TRUE(screen.done());
    EXPECT_TRUE(screen.alreadyVerified());
    EXPECT_EQ(screen.title(), QStringLiteral("Your email is already verified"));
    EXPECT_EQ(screen.actionLabel(), QStringLiteral("Continue"));
}

TEST_F(EmailLinkScreenTest, ARefusedTokenIsWordedAndMayBeTriedAgain) {
    for (const QString& locale : {QStringLiteral("en"), QStringLiteral("fa")}) {
        SCOPED_TRACE(locale.toStdString());
        EmailLinkScreenState& screen = opened(EmailLinkKind::verify, QStringLiteral("not-a-token"), locale);
        actAndWait(screen);
        EXPECT_FALSE(screen.done());
        // The expected text is built from the same status and code by the function that words
        // sign-in errors, so one check serves both languages.
        EXPECT_EQ(
            screen.error(),
            authErrorText(ApiException(401, QStringLiteral("invalid_token"),
                                       QStringLiteral("This link is no longer valid. Please ask for a new "
                                                      "one.")),
                          locale));
        EXPECT_TRUE(screen.showLater()) << "the person may continue later";
        // Drops the first try from the record, so that the count of one below is the second try
        // alone. The screen kept its token and is idle again, which is what lets act() send it.
        cloud->clearRequests();
        actAndWait(screen);
        EXPECT_EQ(requestsTo("/api/auth/verify-email"), 1) << "a second try is sent";
    }
}

// Both ways of submitting, the button and submitPasswords(), must run the same checks and stop
// before the network.
TEST_F(EmailLinkScreenTest, AResetLinkChecksThePasswordsBeforeAnyRequest) {
    struct Case {
        const char* name;
        QString password;
        QString repeat;
        QString error;
    };
    // The empty check comes before the comparison: with nothing in the first field and a typed
    // repeat, the message asks for a password and does not speak of a difference. Passwords are
    // compared as typed, so one trailing space makes them differ.
    const std::vector<Case> cases{
        {"empty", "", "", "Please type a new password."},
        {"empty first, repeat typed", "", strongPassword, "Please type a new password."},
        {"different", strongPassword, strongPassword + "x", "The two passwords aren\u2019t the same."},
        {"not trimmed", strongPassword + " ", strongPassword, "The two passwords aren\u2019t the same."},
    };
    const QString token = linkToken(ownerId, QStringLiteral("reset"));
    cloud->clearRequests();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmailLinkScreenState& screen = opened(EmailLinkKind::reset, token);
        screen.setNewPassword(c.password);
        screen.setRepeat(c.repeat);
        screen.act();
        // The check fails inside act(), so the screen never becomes busy and there is nothing to
        // wait for.
        EXPECT_FALSE(screen.busy());
        EXPECT_EQ(screen.error(), c.error);
        screen.submitPasswords();
        EXPECT_EQ(screen.error(), c.error);
    }
    EXPECT_EQ(cloud->requests().size(), 0u);
}

TEST_F(EmailLinkScreenTest, AWeakPasswordIsWordedAndTheLinkStaysUsable) {
    const QString token = linkToken(ownerId, QStringLiteral("reset"));
    EmailLinkScreenState& screen = opened(EmailLinkKind::reset, token, QStringLiteral("fa"));
    // The two fields agree, so the screen's own checks let this through and it is the cloud that
    // refuses it as weak.
    screen.setNewPassword(QStringLiteral("short"));
    screen.setRepeat(QStringLiteral("short"));
    actAndWait(screen);
    EXPECT_FALSE(screen.done());
    // Built with an empty message, so the Persian text has to come from the error code and not
    // from a sentence of the cloud.
    EXPECT_EQ(screen.error(), authErrorText(ApiException(400, QStringLiteral("weak_password"), {}), "fa"));
    // The same screen and token are used again: a refusal for weakness does not use up the link,
    // and the new passwords replace the refused ones.
    screen.setNewPassword(strongPassword);
    screen.setRepeat(strongPassword);
    actAndWait(screen);
    EXPECT_TRUE(screen.done()) << screen.errorText().toStdString();
}

TEST_F(EmailLinkScreenTest, AResetLinkChangesThePasswordAndTheNewOneSignsIn) {
    const QString token = linkToken(ownerId, QStringLiteral("reset"));
    EmailLinkScreenState& screen = opened(EmailLinkKind::reset, token);
    // Set up before the passwords are typed, so the count covers the whole life of the form and
    // shows a single wipe.
    QSignalSpy cleared(&screen, &EmailLinkScreenState::passwordsCleared);
    screen.setNewPassword(strongPassword);
    screen.setRepeat(strongPassword);
    cloud->clearRequests();
    actAndWait(screen);
    ASSERT_TRUE(screen.done()) << screen.errorText().toStdString();
    EXPECT_EQ(screen.title(), QStringLiteral("Your password is changed"));
    EXPECT_EQ(screen.doneText(), QStringLiteral("Sign in with your new password."));
    EXPECT_EQ(screen.actionLabel(), QStringLiteral("Continue"));
    // The fields are asked for only until the password is saved, so the finished reset no longer
    // shows them.
    EXPECT_FALSE(screen.askPasswords());
    EXPECT_EQ(cleared.count(), 1) << "the typed passwords are wiped once used";
    const Json request = onlyRecorded();
    EXPECT_EQ(request.value("path", std::string()), "/api/auth/password-reset/confirm");
    EXPECT_EQ(keysOf(request.value("body", Json::object())), (std::vector<std::string>{"token", "password"}));

    // Signing in both ways shows that the password was replaced: the new one is accepted and the
    // old one is refused with 401.
    EXPECT_NO_THROW(runTask(api->login(ownerEmail, strongPassword)));
    const ApiException old =
        standin_client::standinRefusal(api->login(ownerEmail, QStringLiteral("owner-test-password")));
    EXPECT_EQ(old.status(), 401);
    screen.act();
    EXPECT_EQ(doneCalls, 1);
}

TEST_F(EmailLinkScreenTest, ConfirmingASignInLinkLeavesItForTheSession) {
    EmailLinkScreenState& screen = opened(EmailLinkKind::signIn, QStringLiteral("one-time-email-token"));
    cloud->clearRequests();
    // With nothing pending, the frame reported next must not end the screen; only the person's
    // act() may.
    EXPECT_FALSE(screen.donePending()) << "a one-time e-mail token waits for the person";
    screen.frameShown();
    EXPECT_EQ(doneCalls, 0);
    screen.act();
    // The link is handed over and the screen ended inside act(), without a request, so there is
    // nothing to wait for.
    ASSERT_TRUE(pendingSignInLink().has_value());
    EXPECT_EQ(*pendingSignInLink(), *screen.link());
    EXPECT_EQ(doneCalls, 1);
    EXPECT_EQ(cloud->requests().size(), 0u) << "the session completes it when it restores";
}

// For these returns start() leaves the link for the session at once, but the callback waits for
// frameShown(). A caller therefore never has the screen end while start() is still running.
TEST_F(EmailLinkScreenTest, ReturnsTheSessionCompletesGoStraightToItAfterTheFirstFrame) {
    struct Case {
        const char* name;
        QString token;
        std::optional<QString> error;
    };
    const std::vector<Case> cases{
        {"an error return", "", QStringLiteral("access_denied")},
        {"an OAuth return", "oauth:browser", std::nullopt},
        {"an app OAuth return", "oauth:app:code:verifier", std::nullopt},
        {"the business browser", "business:browser", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pending link is shared beyond any one screen. Without this reset, one left by an
        // earlier case would satisfy the check even if this screen handed over nothing.
        pendingSignInLink().reset();
        doneCalls = 0;
        EmailLink link;
        link.token = c.token;
        link.error = c.error;
        state = std::make_unique<EmailLinkScreenState>();
        state->start(setupFor(link));
        ASSERT_TRUE(pendingSignInLink().has_value()) << "handed over at once";
        EXPECT_EQ(*pendingSignInLink(), link);
        EXPECT_EQ(doneCalls, 0) << "not before the first frame";
        EXPECT_TRUE(state->donePending());
        state->frameShown();
        // Frames keep coming after the first, so a second report must not call back again.
        state->frameShown();
        EXPECT_EQ(doneCalls, 1);
    }
}

// The first way out wins: after signOut(), neither finish() nor another signOut() calls back, and
// the button and the password form are dead as well.
TEST_F(EmailLinkScreenTest, TheScreenEndsOnceWhicheverWayItIsLeft) {
    EmailLinkScreenState& screen = opened(EmailLinkKind::verify, QStringLiteral("t"));
    screen.signOut();
    screen.finish();
    screen.signOut();
    EXPECT_EQ(signOutCalls, 1);
    EXPECT_EQ(doneCalls, 0);
    screen.act();
    screen.submitPasswords();
    EXPECT_EQ(doneCalls, 0);
    // A request would have made the screen busy at once.
    EXPECT_FALSE(screen.busy()) << "a screen that was left sends nothing";
}

TEST_F(EmailLinkScreenTest, AnActionDuringARequestIsIgnoredAndAGoneScreenDropsTheAnswer) {
    CloudStandin::Fault slow;
    slow.method = "POST";
    slow.path = QStringLiteral("/api/auth/verify-email");
    // Keeps the request open for 300 ms, so that the second press, the early finish and the
    // removal of the screen all happen before its answer.
    slow.delay = std::chrono::milliseconds(300);
    cloud->fault(slow);
    const QString token = linkToken(unconfirmedId, QStringLiteral("verify"));
    EmailLinkScreenState& screen = opened(EmailLinkKind::verify, token);
    cloud->clearRequests();
    screen.act();
    screen.act();
    screen.finish();
    EXPECT_EQ(doneCalls, 1) << "\"Continue later\" works while busy";
    // The reference to the screen dangles after the reset below, so only this pointer, which Qt
    // clears when the object is destroyed, may be asked.
    QPointer<EmailLinkScreenState> watched(&screen);
    state.reset();
    EXPECT_TRUE(watched.isNull());
    // The request ends, for a screen that is gone, once it lets go of its client.
    EXPECT_TRUE(QTest::qWaitFor([&] { return api.use_count() == 1; }, 10'000));
    // Counted only after the request has ended, so a second one sent late would be seen too.
    EXPECT_EQ(requestsTo("/api/auth/verify-email"), 1) << "the second press sent nothing";
}

TEST_F(EmailLinkScreenTest, TheInstalledBindingReadsTheRootState) {
    RootStandIn root;
    // Relies on no binding being installed, which the fixture's destructor ensures after each
    // test.
    EmailLinkScreenState unbound;
    unbound.setAppState(&root);
    EXPECT_EQ(unbound.link(), std::nullopt) << "without a binding nothing is read";

    QObject* seen = nullptr;
    // The lambda refers to locals of this test, which is fine only because it is not called after
    // the test has ended.
    EmailLinkScreenState::setAppBinding([&](QObject* appState) -> std::optional<EmailLinkScreenSetup> {
        seen = appState;
        EmailLink link;
        link.kind = EmailLinkKind::reset;
        link.token = QStringLiteral("from-the-root");
        return setupFor(link);
    });
    EmailLinkScreenState bound;
    bound.setAppState(&root);
    // setAppState() calls the binding at once and passes on the very object it was given, so the
    // link can be read straight away.
    EXPECT_EQ(seen, &root);
    ASSERT_TRUE(bound.link().has_value());
    EXPECT_EQ(bound.link()->token, QStringLiteral("from-the-root"));
    EXPECT_EQ(bound.kindName(), QStringLiteral("reset"));
}

// Here the page makes its own state and fills it through the binding, so the fixture's state
// pointer stays empty and the tests work with what mount() returns.
class EmailLinkScreenView : public EmailLinkScreenTest {
protected:
    // The page as the root shows it, over the root stand-in; the binding gives `link`.
    EmailLinkScreenState* mount(EmailLink link, Look look = {}, const QString& locale = "en") {
        // The link is captured by value because the binding stays installed after mount() returns.
        // Each mount replaces the one before.
        EmailLinkScreenState::setAppBinding(
            [this, link](QObject*) -> std::optional<EmailLinkScreenSetup> { return setupFor(link); });
        // Set before the page loads, because the screen takes its language from the root.
        root.localeName = locale;
        QQuickItem* page = view.load(
            QStringLiteral("EmailLinkScreen { width: 620; height: 640; appState: rootState }"), {660, 680},
            look, {{QStringLiteral("rootState"), QVariant::fromValue<QObject*>(&root)}});
        EXPECT_NE(page, nullptr) << view.errors().toStdString();
        QQuickItem* screen = view.find(QStringLiteral("email-link-screen"));
        // A missing item or a property of another type gives null here, so callers check the
        // result before using it.
        EmailLinkScreenState* shown =
            screen ? qobject_cast<EmailLinkScreenState*>(screen->property("screenState").value<QObject*>())
                   : nullptr;
        EXPECT_NE(shown, nullptr);
        view.grab();
        return shown;
    }
    // An item that is not found counts as not visible, so a negative check also passes when the
    // page has no such item.
    bool visible(const char* key) {
        QQuickItem* item = view.find(QString::fromLatin1(key));
        return item && item->isVisible();
    }

    RootStandIn root;
};

TEST_F(EmailLinkScreenView, AResetIsTypedAndSavedThroughThePage) {
    EmailLink link;
    link.kind = EmailLinkKind::reset;
    link.token = linkToken(ownerId, QStringLiteral("reset"));
    EmailLinkScreenState* shown = mount(link);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(view.property(QStringLiteral("email-link-title"), "text").toString(),
              QStringLiteral("Choose a new password"));
    EXPECT_TRUE(visible("email-link-cancel"));
    EXPECT_TRUE(visible("email-link-sign-out"));
    EXPECT_FALSE(visible("email-link-loading"));
    EXPECT_EQ(view.property(QStringLiteral("email-link-password"), "autofillHints").toStringList(),
              QStringList{QStringLiteral("newPassword")});
    view.type(QStringLiteral("email-link-password"), strongPassword);
    view.type(QStringLiteral("email-link-again"), strongPassword);
    view.click(QStringLiteral("email-link-action"));
    // Draws the page while the request is still running, so that the checks on the placeholder see
    // the busy look.
    view.grab();
    EXPECT_TRUE(visible("email-link-loading")) << "the placeholder stands in for the button";
    EXPECT_FALSE(visible("email-link-action"));
    // The page redraws only with the next grab, so the state is waited for first and the items are
    // read after that.
    ASSERT_TRUE(waitState(*shown, [&] { return !shown->busy(); }));
    view.grab();
    EXPECT_TRUE(shown->done()) << shown->errorText().toStdString();
    EXPECT_EQ(view.property(QStringLiteral("email-link-password"), "text").toString(), QString())
        << "the input emptied itself";
    EXPECT_FALSE(visible("email-link-cancel"));
    EXPECT_EQ(view.property(QStringLiteral("email-link-done-text"), "text").toString(),
              QStringLiteral("Sign in with your new password."));
    // This is the button that saved the password; after success it continues, and so ends the
    // screen.
    view.click(QStringLiteral("email-link-action"));
    EXPECT_EQ(doneCalls, 1);
    view.click(QStringLiteral("email-link-sign-out"));
    EXPECT_EQ(signOutCalls, 0) << "the screen already ended";
}

TEST_F(EmailLinkScreenView, AnOAuthReturnHandsBackOnceTheFirstFrameIsDrawn) {
    EmailLink link;
    link.token = QStringLiteral("oauth:browser");
    EmailLinkScreenState* shown = mount(link);
    ASSERT_NE(shown, nullptr);
    // Already there when mount() returns, since the link is handed over at start and does not wait
    // for a frame.
    EXPECT_TRUE(pendingSignInLink().has_value());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Each round draws a frame itself and does not count on the window to repaint, because
            // the callback comes only once a frame was shown.
            view.grab();
            return doneCalls == 1;
        },
        5'000));
}

TEST_F(EmailLinkScreenView, EachLinkInLightDarkAndPersian) {
    for (const Shot& shot : shots) {
        const QString locale = QString::fromLatin1(shot.locale);
        const QString base = QStringLiteral("email_link_") + QString::fromLatin1(shot.name);
        EmailLink reset;
        reset.kind = EmailLinkKind::reset;
        reset.token = QStringLiteral("t");
        EmailLinkScreenState* shown = mount(reset, shot.look, locale);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->locale(), locale);
        EXPECT_TRUE(QFileInfo::exists(savePng(base + QStringLiteral("_reset"))));

        EmailLink verify;
        verify.kind = EmailLinkKind::verify;
        verify.token = linkToken(unconfirmedId, QStringLiteral("verify"));
        // The page is loaded anew with the other link, so the pointer to the state has to be taken
        // again.
        shown = mount(verify, shot.look, locale);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(QFileInfo::exists(savePng(base + QStringLiteral("_verify"))));
        view.click(QStringLiteral("email-link-action"));
        // The last picture of each pass must show the outcome and not the loading placeholder.
        ASSERT_TRUE(waitState(*shown, [&] { return !shown->busy(); }));
        view.grab();
        // The first pass confirmed the address; the later ones find it confirmed.
        if (locale == u"fa") {
            EXPECT_EQ(view.property(QStringLiteral("email-link-title"), "text").toString(),
                      QString::fromUtf16(u"ایمیل شما قبلاً تأیید شده است"));
            // The wording arrives after the page is made: every label follows it.
            EXPECT_EQ(view.property(QStringLiteral("email-link-sign-out"), "label").toString(),
                      QString::fromUtf16(u"خروج از حساب"));
            EXPECT_GT(view.find(QStringLiteral("email-link-sign-out"))->x(), 0)
                << "at the right in right-to-left";
        }
        EXPECT_TRUE(QFileInfo::exists(savePng(base + QStringLiteral("_verified"))));
    }
}

} // namespace
} // namespace brenvik::links_testing
