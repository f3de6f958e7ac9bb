/*
 * Tests the page shown to someone who arrives with a business referral, whether signed out or
 * already signed in with a business. The referral code is put into the preferences while the
 * session starts, which makes the session or the root view choose this landing. The two buttons
 * then move the session on, and the tests follow its stage, the kept code and the recorded
 * requests. The view tests repeat the main paths on the mounted QML, including the real
 * confirmation.
 */
#include "brenvik_app/src/cloud/sign_in/business_invite_landing.h"

#include "brenvik_app/src/cloud/sign_in/tests/business_agreement_fixture.h"
#include "brenvik_app/src/cloud/sign_in/tests/sign_in_pictures.h"
#include "brenvik_app/src/cloud/ui/cloud_app.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace brenvik::onboarding_exit_testing {
namespace {

// The preference under which the code is stored; prefs.businessReferral() reads the same entry
// back.
const QString referralKey = QStringLiteral("brenvik.business.referral");

// Answers the confirmation at once, without a dialog, and counts that it was asked. The task keeps
// only the pointer, so the counter must outlive it; the fixture's `asked` does.
QCoro::Task<bool> answer(bool value, int* asked) {
    ++*asked;
    co_return value;
}

// Keeps the landing's state and, when a test needs it, the root view's state over the same
// session, so a press on one can be followed on the other.
class BusinessInviteLandingTest : public OnboardingExitTest {
protected:
    // Both hold a plain pointer to the session, so they go before the fixture takes the session
    // down.
    ~BusinessInviteLandingTest() override {
        landing.reset();
        app.reset();
    }

    // Replaces any earlier landing, so a reference from a previous call is no longer valid.
    BusinessInviteLandingState& start(const QString& locale = QStringLiteral("en")) {
        landing = std::make_unique<BusinessInviteLandingState>();
        landing->setLocale(locale);
        landing->setSession(session.get());
        return *landing;
    }

    // Signed in with a business of their own and a referral kept from before.
    BusinessInviteLandingState& signedInWithReferral(const QString& account, bool confirm = true) {
        // The code has to be there while the session signs in: it makes the stage businessInvite
        // instead of opening the business.
        signedInAs(account, [this] { setPref(referralKey, QStringLiteral("REF-EXISTING-TEST")); });
        EXPECT_EQ(session->stage(), CloudStage::businessInvite);
        BusinessInviteLandingState& shown = start();
        // Captures the fixture's counter, so each question adds to `asked`.
        shown.confirmCreateAnother = [this, confirm] { return answer(confirm, &asked); };
        cloud->clearRequests();
        return shown;
    }

    // What the root view shows for the session now.
    QString rootScreen() {
        // Made on first use and then kept, still bound to the session of that moment. A test that
        // starts another session resets `app` first, or the answer would not be about the new one.
        if (!app) {
            app = std::make_unique<CloudApp>();
            app->setSession(session.get());
        }
        return app->stageScreen();
    }

    std::unique_ptr<BusinessInviteLandingState> landing;
    std::unique_ptr<CloudApp> app;
    int asked = 0;
};

TEST_F(BusinessInviteLandingTest, EachSituationHasItsWords) {
    struct Case {
        const char* name;
        bool signedIn;
        QString locale;
        QString title;
        QString primary;
        QString secondary;
    };
    const std::vector<Case> cases{
        {"signed out", false, "en", "You’re invited to Brenvik Business",
         "I already have a business — sign in", "Start my business"},
        {"signed out, Persian", false, "fa", QString::fromUtf16(u"به برنویک بیزینس دعوت شده\u200cاید"),
         QString::fromUtf16(u"کسب\u200cوکار دارم — ورود"), QString::fromUtf16(u"شروع کسب\u200cوکار من")},
        {"with a business", true, "en", "You already have a business account", "Open my business",
         "Create another business"},
    };
    // The signed-in helper already builds a landing in English; the start() after it replaces that
    // one with the row's language.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.signedIn) {
            signedInWithReferral(ownerAccount);
        } else {
            signedOut([this](CloudSession&) { setPref(referralKey, QStringLiteral("REF-NEW-TEST")); });
        }
        BusinessInviteLandingState& shown = start(c.locale);
        EXPECT_EQ(shown.hasBusiness(), c.signedIn);
        EXPECT_EQ(shown.title(), c.title);
        EXPECT_EQ(shown.primaryLabel(), c.primary);
        EXPECT_EQ(shown.secondaryLabel(), c.secondary);
    }
    // `landing` is the one from the last row, the person with a business, so that row has to stay
    // last.
    EXPECT_TRUE(landing->body().startsWith(u"Business referrals are only for brand-new businesses."));
}

TEST_F(BusinessInviteLandingTest, SignedOutBothChoicesLeadToTheSignInScreenOnce) {
    struct Case {
        const char* name;
        bool start;
    };
    // The two choices differ in one flag only: both lead to the sign-in screen, but signUpWanted
    // is set just for starting a business. The code is kept either way, since it is needed later
    // for the sign-up.
    for (const Case& c : {Case{"sign in", false}, Case{"start", true}}) {
        SCOPED_TRACE(c.name);
        app.reset();
        signedOut([this](CloudSession&) { setPref(referralKey, QStringLiteral("REF-NEW-TEST")); });
        EXPECT_EQ(rootScreen(), QStringLiteral("referral"));
        BusinessInviteLandingState& shown = start();
        if (c.start)
            shown.secondary();
        else
            shown.primary();
        EXPECT_EQ(session->stage(), CloudStage::signedOut);
        EXPECT_TRUE(session->showSignIn) << "the landing is passed for this session";
        EXPECT_EQ(session->signUpWanted, c.start)
            << "the sign-up form opens only after \"Start my business\"";
        EXPECT_EQ(rootScreen(), QStringLiteral("signIn"));
        EXPECT_EQ(prefs.businessReferral(), QStringLiteral("REF-NEW-TEST"))
            << "the code waits for the sign-up";
    }
    app.reset();
    // The counter-check: with the code removed, the root view goes straight to the sign-in screen,
    // so the landing above was due to the code.
    signedOut([this](CloudSession&) { runTask(prefs.setBusinessReferral(std::nullopt)); });
    EXPECT_EQ(rootScreen(), QStringLiteral("signIn")) << "without a code no landing";
}

TEST_F(BusinessInviteLandingTest, OpeningMineForgetsTheReferralAndOpensTheBusiness) {
    BusinessInviteLandingState& shown = signedInWithReferral(ownerAccount);
    shown.primary();
    // Pressed again while the first press is still at work, which must have no effect.
    shown.primary();
    ASSERT_TRUE(waitOn(shown, [&] { return !shown.busy(); }));
    ASSERT_TRUE(waitFor([&] { return session->stage() != CloudStage::businessInvite; }));
    EXPECT_EQ(prefs.businessReferral(), std::nullopt);
    EXPECT_EQ(session->stage(), CloudStage::ready);
    EXPECT_TRUE(session->workspace().has_value());
    // Opening a business reads its terms once, so the number of these requests tells how often it
    // was opened.
    EXPECT_EQ(countOf("GET", QStringLiteral("/api/t/") + session->workspaceId() + QStringLiteral("/terms")),
              1)
        << "one press while busy opens the business once";
}

TEST_F(BusinessInviteLandingTest, CreatingAnotherNeedsTheConfirmation) {
    struct Case {
        const char* name;
        QString account;
        bool confirm;
        CloudStage after;
        bool referralKept;
    };
    // Without the confirmation nothing changes and the code is kept. With it the code is dropped
    // in both rows, but the way on differs: an owner is signed out to start with a new account,
    // while staff stay signed in and go on to add a business.
    const std::vector<Case> cases{
        {"cancelled", ownerAccount, false, CloudStage::businessInvite, true},
        {"an owner signs in anew", ownerAccount, true, CloudStage::signedOut, false},
        {"staff add a business", termsStaff, true, CloudStage::addBusiness, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter belongs to the fixture and would otherwise add up over the rows.
        asked = 0;
        BusinessInviteLandingState& shown = signedInWithReferral(c.account, c.confirm);
        // Awaited directly, so the row's checks run after the whole action has ended, with no
        // separate wait for the busy flag.
        runTask(shown._createAnother());
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(session->stage(), c.after);
        EXPECT_EQ(prefs.businessReferral().has_value(), c.referralKept);
        EXPECT_FALSE(shown.busy());
    }
}

// A message of spaces only counts as none. Any other text is handed on unchanged, markup and the
// right-to-left override character included, so it is up to the view to show it as plain text.
TEST_F(BusinessInviteLandingTest, TheNoteIsTheSessionsMessageWhenSignedIn) {
    BusinessInviteLandingState& shown = signedInWithReferral(ownerAccount);
    session->setNotice(std::nullopt);
    EXPECT_EQ(shown.note(), std::nullopt);
    session->setNotice(QStringLiteral("   "));
    EXPECT_EQ(shown.note(), std::nullopt) << "a blank message is no note";
    session->setNotice(QStringLiteral("<b>Harbour</b> \u202Eevil"));
    EXPECT_EQ(shown.note(), QStringLiteral("<b>Harbour</b> \u202Eevil"));
}

// As the QML item makes its own state, the prepared answer in signedInWithReferral() doesn't apply
// to it: a press here opens the real confirmation.
class BusinessInviteLandingView : public BusinessInviteLandingTest {
protected:
    QQuickItem* mount(Look look = {}, const QString& locale = QStringLiteral("en")) {
        return mountScreen(
            QStringLiteral("BusinessInviteLanding { width: 900; height: 680; session: shownSession; "
                           "appState: rootWording }"),
            look, locale);
    }
};

TEST_F(BusinessInviteLandingView, TheButtonsTakeTheFocusInOrderAndNoteShowsAsText) {
    signedInWithReferral(ownerAccount);
    session->setNotice(QStringLiteral("<b>Pick</b> one"));
    ASSERT_NE(mount(), nullptr);
    QQuickItem* primary = view.find(QStringLiteral("business-invite-primary"));
    QQuickItem* secondary = view.find(QStringLiteral("business-invite-secondary"));
    ASSERT_NE(primary, nullptr);
    ASSERT_NE(secondary, nullptr);
    EXPECT_EQ(primary->property("label").toString(), QStringLiteral("Open my business"));
    EXPECT_EQ(secondary->property("label").toString(), QStringLiteral("Create another business"));
    primary->forceActiveFocus();
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), secondary);
    EXPECT_TRUE(shows(QStringLiteral("business-invite-note")));
    // Plain text is what keeps <b> in a message visible as characters instead of turning it into
    // formatting.
    EXPECT_EQ(view.property(QStringLiteral("business-invite-note"), "textFormat").toInt(),
              int(Qt::PlainText));
}

TEST_F(BusinessInviteLandingView, DismissingTheConfirmationCreatesNothing) {
    signedInWithReferral(ownerAccount);
    ASSERT_NE(mount(), nullptr);
    // The state is needed below to see when the press has been dealt with, which the view alone
    // doesn't tell.
    auto* shown = qobject_cast<BusinessInviteLandingState*>(
        view.find(QStringLiteral("business-invite-landing"))->property("screenState").value<QObject*>());
    ASSERT_NE(shown, nullptr);
    view.click(QStringLiteral("business-invite-secondary"));
    // The confirmation appears some time after the click, so its buttons are looked up only once
    // it is shown.
    ASSERT_TRUE(harlune::ui::testing::waitShown(view, QStringLiteral("business-invite-continue-without")));
    QQuickItem* confirm =
        harlune::ui::testing::shown(view, QStringLiteral("business-invite-continue-without"));
    QQuickItem* cancel = harlune::ui::testing::shown(view, QStringLiteral("confirm-no"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(confirm->property("label").toString(), QStringLiteral("Continue without referral"));
    EXPECT_EQ(cancel->property("label").toString(), QStringLiteral("Cancel"));
    view.grab();
    sign_in_pictures::savePngOf(view, QStringLiteral("business_invite_confirm"));
    // A click in the window's corner, outside the confirmation, must count as "no".
    QTest::mouseClick(view.window(), Qt::LeftButton, {}, QPoint(4, 4));
    // The action stays busy until the confirmation is answered, so this also shows that dismissing
    // it doesn't leave the landing stuck.
    ASSERT_TRUE(waitOn(*shown, [&] { return !shown->busy(); }));
    EXPECT_EQ(session->stage(), CloudStage::businessInvite);
    EXPECT_EQ(prefs.businessReferral(), QStringLiteral("REF-EXISTING-TEST"));
    // For an owner, creating another business would sign out, so a missing logout request proves
    // that nothing was begun.
    EXPECT_EQ(countOf("POST", "/api/auth/logout"), 0);
}

TEST_F(BusinessInviteLandingView, LightDarkAndPersian) {
    // Signed out comes first, then the person with a business, each with its own set of pictures
    // and file names.
    for (const bool signedIn : {false, true}) {
        if (signedIn)
            signedInWithReferral(ownerAccount);
        else
            signedOut([this](CloudSession&) { setPref(referralKey, QStringLiteral("REF-NEW-TEST")); });
        for (const sign_in_pictures::Shot& shot : sign_in_pictures::lightDarkPersian()) {
            ASSERT_NE(mount(shot.look, QString::fromLatin1(shot.locale)), nullptr);
            const QString name = QStringLiteral("business_invite_") +
                                 (signedIn ? "has_business_" : "invited_") + QString::fromLatin1(shot.name);
            EXPECT_TRUE(QFileInfo::exists(sign_in_pictures::savePngOf(view, name)));
        }
        // Read after the inner loop, so it sees the last mounted picture. The expected titles are
        // Persian, which means the Persian shot has to be the last in the list.
        EXPECT_EQ(text(QStringLiteral("business-invite-title")),
                  signedIn ? QString::fromUtf16(u"شما از قبل حساب کسب\u200cوکار دارید")
                           : QString::fromUtf16(u"به برنویک بیزینس دعوت شده\u200cاید"));
    }
}

} // namespace
} // namespace brenvik::onboarding_exit_testing
