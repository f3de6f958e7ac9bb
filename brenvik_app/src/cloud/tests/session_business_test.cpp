// The small updates of the current workspace and account against the cloud stand-in: country, guided
// tour, e-mail confirmation, the payment check, the referral choices and signing out everywhere.

#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace brenvik;
using namespace brenvik::session_testing;

namespace {

class SessionBusiness : public SessionTest {
protected:
    // Takes an account that reaches the ready stage without further questions. The recorded
    // requests are cleared last, so what a test counts afterwards comes from its own calls.
    void signInReady(const QString& account) {
        makeSession();
        runTask(session->signIn().signInWithToken(cloud->loginLinkToken(account)));
        ASSERT_EQ(session->stage(), CloudStage::ready);
        cloud->clearRequests();
    }
};

TEST_F(SessionBusiness, CountryChangeIsSentOnlyWhenItDiffers) {
    signInReady(QStringLiteral("acct_owner"));
    runTask(session->setBusinessCountry(QStringLiteral("GB")));
    // The workspace already has GB, so setting it again is recognised locally and costs no request
    // at all.
    EXPECT_TRUE(requestLines().empty());

    runTask(session->setBusinessCountry(QStringLiteral("IE")));
    EXPECT_EQ(countOf("PATCH", QStringLiteral("/api/t/biz_bakery")), 1);
    // The workspace held by the session has to show the new country too, without a restore or a
    // new sign-in.
    EXPECT_EQ(session->workspace()->country, QStringLiteral("IE"));
    // The engine link of the workspace stays.
    EXPECT_EQ(models.count(), 1);
}

TEST_F(SessionBusiness, FinishedTourShowsInTheWorkspace) {
    // The session is made by hand here because the prompt must be in place before the sign-in,
    // which already runs into the protected billing.
    makeSession();
    // The owner's billing is protected: confirming lets the workspace open.
    session->stepUpPrompt = [this](StepUpChallenge challenge) -> QCoro::Task<bool> {
        EXPECT_EQ(challenge.area, QStringLiteral("billing"));
        auto elevate = cloud->controlAsync("POST", QStringLiteral("/_standin/step-up"),
                                           Json{{"account", "acct_guarded"}});
        co_await std::move(elevate);
        co_return true;
    };
    runTask(session->signIn().signInWithToken(cloud->loginLinkToken(QStringLiteral("acct_guarded")),
                                              QStringLiteral("135790")));
    ASSERT_EQ(session->stage(), CloudStage::ready);
    // Makes sure the tour starts out unfinished, so the value checked at the end can come from
    // markTourDone alone.
    ASSERT_FALSE(session->workspace()->tourDone);

    runTask(session->markTourDone());
    EXPECT_TRUE(session->workspace()->tourDone);
}

TEST_F(SessionBusiness, ConfirmedEmailReplacesTheAccountOnly) {
    makeSession();
    runTask(session->signIn().signInWithToken(cloud->loginLinkToken(QStringLiteral("acct_unconfirmed"))));
    ASSERT_FALSE(session->me()->account.emailVerified);

    runTask(session->confirmEmail(QStringLiteral("424242")));
    EXPECT_TRUE(session->me()->account.emailVerified);
    // The account is replaced by the confirmed one, so its id is compared to show that it is still
    // the same person.
    EXPECT_EQ(session->me()->account.id, QStringLiteral("acct_unconfirmed"));

    // A refused code reaches the caller as an exception and is not swallowed by the session.
    EXPECT_THROW(runTask(session->confirmEmail(QStringLiteral("000000"))), ApiException);
}

TEST_F(SessionBusiness, PaymentCheckConnectsOnlyOnceTheBillingIsPaid) {
    // The tenant is saved before the session is made, so the sign-in lands in the archived
    // business and stops at the payment stage.
    runTask(prefs.setTenant(QStringLiteral("biz_archived")));
    makeSession();
    runTask(session->signIn().signInWithToken(cloud->loginLinkToken(QStringLiteral("acct_lapsed"))));
    ASSERT_EQ(session->stage(), CloudStage::payment);

    EXPECT_FALSE(runTask(session->checkPayment()));
    EXPECT_EQ(session->stage(), CloudStage::payment);
    EXPECT_EQ(models.count(), 0);

    // From here the billing reads as active, so the same call returns true, moves to ready and
    // makes the first model.
    cloud->fault(answerWith(QStringLiteral("/api/t/biz_archived/billing"), 200, Json{{"status", "active"}}));
    EXPECT_TRUE(runTask(session->checkPayment()));
    EXPECT_EQ(session->stage(), CloudStage::ready);
    EXPECT_EQ(session->billing()->status, QStringLiteral("active"));
    EXPECT_EQ(models.count(), 1);
}

// A successful billing answer the client cannot read is no news of active billing: an archived business
// stays closed, an owner does not get in, and a member gets in with the billing unknown.
struct UnreadableBilling {
    // Becomes the last part of the test's name, so it may hold letters, digits and underscores but
    // no spaces.
    std::string name;
    QByteArray body;
    // Rows that leave this out are announced as JSON, so they have to be turned down for their
    // content and not for their type.
    QByteArray contentType = "application/json";
};

class UnreadableBillings : public SessionBusiness, public ::testing::WithParamInterface<UnreadableBilling> {
protected:
    // The pattern matches the billing of any workspace, so one helper serves the archived business
    // and the bakery alike.
    void answerBillingWith(const UnreadableBilling& row) {
        cloud->fault(answerWithBytes(QStringLiteral("/api/t/{t}/billing"), 200, row.body, row.contentType));
    }
};

TEST_P(UnreadableBillings, FailClosed) {
    // The payment check raises this text and the start-up shows it as a notice, so both are
    // compared with one value.
    const QString unreadable = SignedIn::invalidAnswer().message();

    // The payment check of an archived business.
    runTask(prefs.setTenant(QStringLiteral("biz_archived")));
    makeSession();
    runTask(session->signIn().signInWithToken(cloud->loginLinkToken(QStringLiteral("acct_lapsed"))));
    ASSERT_EQ(session->stage(), CloudStage::payment);
    // Set after the payment stage is reached: the sign-in itself still gets a readable billing,
    // and the check alone meets the bad one.
    answerBillingWith(GetParam());
    EXPECT_EQ(standin_client::standinRefusal(session->checkPayment()).message(), unreadable);
    EXPECT_EQ(session->stage(), CloudStage::payment);
    ASSERT_TRUE(session->billing());
    // The failed check must not wipe or loosen what is known: a blocked billing is still held,
    // which keeps the business closed.
    EXPECT_TRUE(session->billing()->isBlocked());
    EXPECT_EQ(models.count(), 0);
    runTask(session->signOut());
    // The preferences outlive the session, so the archived tenant is removed before the owner's
    // part starts.
    runTask(prefs.setTenant(std::nullopt));

    // An owner at start-up: the sign-in screen says so, and the sign-in stays for the next try.
    cloud->clearFaults();
    // The sign-in is stored first and the billing spoiled afterwards, so the restore is the step
    // that meets the unreadable answer.
    const SignedIn stored = storeSignIn(QStringLiteral("acct_owner"));
    answerBillingWith(GetParam());
    makeSession();
    restore();
    EXPECT_EQ(session->stage(), CloudStage::signedOut);
    EXPECT_EQ(session->noticeText(), unreadable);
    // The refresh token is unchanged in the secure store. Dropping it here would turn one bad
    // answer into a lost sign-in.
    EXPECT_EQ(secrets->items.value(QStringLiteral("brenvik.refresh")), stored.tokens.refreshToken);
    // The counter runs through all sessions of this test, so zero means neither the lapsed account
    // nor the owner got an engine model.
    EXPECT_EQ(models.count(), 0);

    // A member, whose page works without billing.
    cloud->clearFaults();
    // signedInAs signs the owner's session out and runs the callback after storing the new sign-in
    // but before making the session, so the restore gets the unreadable billing.
    signedInAs(QStringLiteral("acct_baker"), [&] { answerBillingWith(GetParam()); });
    EXPECT_EQ(session->stage(), CloudStage::ready);
    EXPECT_EQ(session->workspaceId(), QStringLiteral("biz_bakery"));
    EXPECT_FALSE(session->billing());
}

// The rows fail at different depths. Cut lacks its closing brace and does not parse, while List
// and Null are valid JSON but no object. Cut and List even contain a status, which must not be
// picked out of them.
INSTANTIATE_TEST_SUITE_P(
    Answers, UnreadableBillings,
    ::testing::Values(UnreadableBilling{"Empty", ""},
                      UnreadableBilling{"PlainText", "All is well", "text/plain"},
                      UnreadableBilling{"Html", "<html><body>OK</body></html>", "text/html"},
                      UnreadableBilling{"Cut", R"({"status":"archived")"},
                      UnreadableBilling{"List", R"([{"status":"archived"}])"},
                      UnreadableBilling{"Null", "null"}),
    [](const ::testing::TestParamInfo<UnreadableBilling>& tested) { return tested.param.name; });

TEST_F(SessionBusiness, ReferralChoices) {
    runTask(prefs.setBusinessReferral(QStringLiteral("REF-NEW-TEST")));
    makeSession();
    runTask(session->signIn().signInWithToken(cloud->loginLinkToken(QStringLiteral("acct_section"))));
    ASSERT_EQ(session->stage(), CloudStage::businessInvite);

    // Not an owner anywhere: a business of their own can be made with this account.
    runTask(session->createAnotherInvitedBusiness());
    EXPECT_EQ(session->stage(), CloudStage::addBusiness);
    // Choosing a business of one's own uses the referral up, which is why it is saved again below.
    EXPECT_FALSE(prefs.businessReferral());

    runTask(prefs.setBusinessReferral(QStringLiteral("REF-NEW-TEST")));
    // Works the stage out again from the saved referral without a new sign-in, which brings the
    // invitation back.
    runTask(session->chooseStage());
    ASSERT_EQ(session->stage(), CloudStage::businessInvite);
    runTask(session->openInvitedBusiness());
    EXPECT_EQ(session->stage(), CloudStage::ready);
    EXPECT_EQ(session->workspaceId(), QStringLiteral("biz_bakery"));
}

TEST_F(SessionBusiness, AnAddBusinessLinkGoesToTheAddBusinessStageOrBackToTheReferralLanding) {
    signInReady(QStringLiteral("acct_owner"));
    session->openAddBusiness();
    EXPECT_EQ(session->stage(), CloudStage::addBusiness);
    EXPECT_EQ(session->model(), nullptr) << "the engine link of the workspace is dropped";

    // With a referral kept, the landing's choice is forgotten and the landing shows again.
    runTask(prefs.setBusinessReferral(QStringLiteral("REF-NEW-TEST")));
    // Both flags are raised by hand, so finding them false afterwards shows that openAddBusiness
    // cleared them.
    session->showSignIn = true;
    session->signUpWanted = true;
    session->openAddBusiness();
    EXPECT_EQ(session->stage(), CloudStage::businessInvite);
    EXPECT_FALSE(session->showSignIn);
    EXPECT_FALSE(session->signUpWanted);

    runTask(session->signOut());
    session->showSignIn = true;
    session->openAddBusiness();
    // With nobody signed in the stage stays as it is, but the flag is still cleared.
    EXPECT_EQ(session->stage(), CloudStage::signedOut);
    EXPECT_FALSE(session->showSignIn);
}

TEST_F(SessionBusiness, OwnerMakesAnotherBusinessFromANewSignIn) {
    runTask(prefs.setBusinessReferral(QStringLiteral("REF-NEW-TEST")));
    makeSession();
    runTask(session->signIn().signInWithToken(cloud->loginLinkToken(QStringLiteral("acct_owner"))));
    ASSERT_EQ(session->stage(), CloudStage::businessInvite);

    // An account that already owns a business is signed out instead of going to the add-business
    // stage as in ReferralChoices. Its tokens and the saved tenant go too, so the next sign-in
    // starts fresh.
    runTask(session->createAnotherInvitedBusiness());
    EXPECT_EQ(session->stage(), CloudStage::signedOut);
    EXPECT_FALSE(auth->tokens());
    EXPECT_FALSE(prefs.tenant());
}

TEST_F(SessionBusiness, SigningOutEverywhereForgetsThisDevice) {
    signInReady(QStringLiteral("acct_owner"));
    // Puts a trusted token in place first, since finding none later would otherwise prove nothing.
    runTask(auth->accounts().trust(QStringLiteral("olivia.owen@example.test"), QStringLiteral("trusted-1")));

    runTask(session->signOutEverywhere());
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/logout-all")), 1);
    EXPECT_FALSE(runTask(auth->accounts().trustedTokenFor(QStringLiteral("olivia.owen@example.test"))));
    EXPECT_EQ(session->stage(), CloudStage::signedOut);
    EXPECT_FALSE(session->me());
    // A dropped model is not disposed at once but handed to afterFrame, so a frame has to run
    // before the count can be 1.
    runFrames();
    EXPECT_EQ(models.disposed(), 1);
}

} // namespace
