// Invitations, terms and the person's own business against the cloud stand-in: the stored invitation
// token from typed to accepted or forgotten, the 404 rules, and creating a business with its follow-ups.

#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace brenvik;
using namespace brenvik::session_testing;

namespace {

const QString ivyToken = QStringLiteral("invite-ivy-bakery-test");

// Gives the member names in the order the Json iterates them, not sorted. The caller compares the
// list with an ordered vector, so a body that writes its members in another order fails as surely
// as one with a wrong name.
std::vector<std::string> memberNames(const Json& body) {
    std::vector<std::string> names;
    for (const auto& [key, value] : body.items())
        names.push_back(key);
    return names;
}

// ---- The stored invitation token.

struct TokenCase {
    std::string name;
    QString account;
    QString token;
    // Signed in now (the token typed before it), or restored at start-up.
    bool typed = false;
    CloudStage stage = CloudStage::ready;
    bool tokenKept = false;
    QString workspace{};
};

class SessionInviteTokens : public SessionTest, public ::testing::WithParamInterface<TokenCase> {};

// Each row stores a token first and then signs in by one of two ways. Signing in now accepts the
// token at once, while a restored sign-in only looks it up and stops at the invitation stage for
// the person to decide.
TEST_P(SessionInviteTokens, TokenIsJoinedKeptOrForgotten) {
    const TokenCase& row = GetParam();
    runTask(prefs.setInvite(row.token));
    makeSession();
    if (row.typed) {
        runTask(session->signIn().signInWithToken(cloud->loginLinkToken(row.account)));
    } else {
        storeSignIn(row.account);
        restore();
    }

    EXPECT_EQ(cloudStageName(session->stage()), cloudStageName(row.stage));
    EXPECT_EQ(prefs.invite().has_value(), row.tokenKept);
    EXPECT_EQ(session->inviteInfo.has_value(), row.tokenKept);
    EXPECT_EQ(session->workspaceId(), row.workspace);
}

// The first two rows differ only in how they sign in: typed ends ready in biz_bakery with the
// token gone, restored ends in joinInvite with the token kept and no workspace. The unknown token
// is dropped both ways, and acct_owner then lands in their own biz_bakery, so a bad token does not
// stop the sign-in.
INSTANTIATE_TEST_SUITE_P(
    Lifecycle, SessionInviteTokens,
    ::testing::Values(TokenCase{"TypedTokenJoinsTheBusiness", QStringLiteral("acct_invited"), ivyToken, true,
                                CloudStage::ready, false, QStringLiteral("biz_bakery")},
                      TokenCase{"PendingTokenWaitsAtStart", QStringLiteral("acct_invited"), ivyToken, false,
                                CloudStage::joinInvite, true},
                      TokenCase{"UnknownTokenIsForgottenAtStart", QStringLiteral("acct_owner"),
                                QStringLiteral("invite-unknown-test"), false, CloudStage::ready, false,
                                QStringLiteral("biz_bakery")},
                      TokenCase{"RefusedTypedTokenIsForgotten", QStringLiteral("acct_owner"),
                                QStringLiteral("invite-unknown-test"), true, CloudStage::ready, false,
                                QStringLiteral("biz_bakery")}),
    [](const ::testing::TestParamInfo<TokenCase>& tested) { return tested.param.name; });

TEST_F(SessionTest, PendingTokenIsJoinedOnRequest) {
    runTask(prefs.setInvite(ivyToken));
    storeSignIn(QStringLiteral("acct_invited"));
    makeSession();
    restore();
    ASSERT_EQ(session->stage(), CloudStage::joinInvite);
    EXPECT_EQ(session->inviteInfo->business, QStringLiteral("Olivia's Bakery"));

    runTask(session->joinPendingInvite());
    EXPECT_EQ(session->stage(), CloudStage::ready);
    EXPECT_EQ(session->workspaceId(), QStringLiteral("biz_bakery"));
    // Nothing in this test chooses a section, so it has to come with the workspace that was
    // joined.
    EXPECT_EQ(session->sectionText(), QStringLiteral("counter"));
    EXPECT_FALSE(prefs.invite());
}

// An acceptance that fails for another reason than the token keeps the token for another try.
TEST_F(SessionTest, FailedAcceptanceKeepsTheTokenAndTheInvitationStage) {
    runTask(prefs.setInvite(ivyToken));
    storeSignIn(QStringLiteral("acct_invited"));
    makeSession();
    restore();
    // Set after restore, so that looking up the token at start still succeeds and the session
    // reaches joinInvite; only the POST that accepts it fails.
    cloud->fault(answerWith(QStringLiteral("/api/invites/accept"), 500,
                            Json{{"error", {{"code", "internal_error"}, {"message", "Something broke."}}}},
                            "POST"));

    runTask(session->joinPendingInvite());
    EXPECT_EQ(session->stage(), CloudStage::joinInvite);
    EXPECT_EQ(prefs.invite(), ivyToken);
    EXPECT_EQ(session->noticeText(), QStringLiteral("Something broke."));
}

TEST_F(SessionTest, ExpiredLinkWhileSignedInSaysSo) {
    storeSignIn(QStringLiteral("acct_owner"));
    makeSession();
    restore();
    ASSERT_EQ(session->stage(), CloudStage::ready);

    // The token goes straight to the session without being put in the preferences first. After the
    // refusal none may be left there, or the next start would try it again. The open business
    // stays ready.
    runTask(session->acceptPendingInvite(QStringLiteral("invite-unknown-test")));
    EXPECT_EQ(session->noticeText(), CloudSession::inviteExpiredNotice());
    EXPECT_FALSE(prefs.invite());
    EXPECT_EQ(session->stage(), CloudStage::ready);
}

TEST_F(SessionTest, WithdrawnInvitationIsRemovedWhileOthersRemain) {
    // Adds to the invitation that the fixtures already hold for this person, which makes the two
    // counted below. With one alone, removing it would empty the list, and the test could not show
    // that the others stay.
    cloud->seed(Json::parse(R"({"invites": [{"email": "adam.admin@example.test", "business": "biz_overdue",
                                "role": "member", "token": "invite-adam-overdue-test"}]})"),
                false);
    makeSession();
    runTask(session->signIn().signInWithToken(cloud->loginLinkToken(QStringLiteral("acct_admin"))));
    ASSERT_EQ(session->stage(), CloudStage::joinInvite);
    ASSERT_EQ(session->invites.size(), 2u);
    // The route pattern covers every invitation id, so it refuses whichever comes first in the
    // list. It has to be cleared before another one can be accepted.
    cloud->fault(answerWith(
        QStringLiteral("/api/me/invites/{id}/accept"), 404,
        Json{{"error", {{"code", "not_found"}, {"message", "This invitation was withdrawn."}}}}, "POST"));

    // A copy, because the call removes this entry from the list and the id is still needed
    // afterwards to check that the right one went.
    const MyInvite withdrawn = session->invites.front();
    runTask(session->acceptInvite(withdrawn));
    EXPECT_EQ(session->stage(), CloudStage::joinInvite);
    EXPECT_EQ(session->noticeText(), QStringLiteral("This invitation was withdrawn."));
    ASSERT_EQ(session->invites.size(), 1u);
    EXPECT_NE(session->invites.front().id, withdrawn.id);

    // The last one accepted opens its business.
    cloud->clearFaults();
    runTask(session->acceptInvite(session->invites.front()));
    EXPECT_TRUE(session->invites.empty());
    EXPECT_EQ(session->stage(), CloudStage::ready);
}

TEST_F(SessionTest, UnconfirmedEmailIsToldWhyNoInvitationShows) {
    makeSession();
    runTask(session->signIn().signInWithToken(cloud->loginLinkToken(QStringLiteral("acct_unconfirmed"))));
    // The stage is the same as with a waiting invitation, but the list is empty;
    // invitesWaitingForEmail is what tells the two apart.
    ASSERT_EQ(session->stage(), CloudStage::joinInvite);
    EXPECT_TRUE(session->invites.empty());
    EXPECT_TRUE(session->invitesWaitingForEmail);

    runTask(session->checkInvitationsAgain());
    EXPECT_EQ(session->noticeText(), CloudSession::emailNotConfirmedNotice());
}

// A service without the terms feature never blocks a workspace.
TEST_F(SessionTest, TermsNotFoundCountAsAccepted) {
    storeSignIn(QStringLiteral("acct_terms"));
    cloud->fault(answerWith(QStringLiteral("/api/t/{t}/terms"), 404,
                            Json{{"error", {{"code", "not_found"}, {"message", "Not found."}}}}));
    makeSession();
    restore();

    EXPECT_EQ(session->stage(), CloudStage::ready);
    ASSERT_TRUE(session->terms);
    // The 404 is stored as a terms value instead of leaving it empty: accepted, so that the
    // workspace opens, and canAccept false, since there is nothing to accept.
    EXPECT_TRUE(session->terms->accepted);
    EXPECT_FALSE(session->terms->canAccept);
}

TEST_F(SessionTest, AgreementDemandOfARequestChecksTheTerms) {
    storeSignIn(QStringLiteral("acct_owner"));
    makeSession();
    restore();
    ASSERT_EQ(session->stage(), CloudStage::ready);
    // Both faults wait until the session is ready, or start-up itself would stop at the agreement.
    // Billing answers agreement_required, the session then reads the terms again, and this answer
    // says they are not accepted.
    cloud->fault(
        answerWith(QStringLiteral("/api/t/{t}/terms"), 200, Json{{"accepted", false}, {"canAccept", true}}));
    cloud->fault(answerWith(
        QStringLiteral("/api/t/{t}/billing"), 403,
        Json{{"error", {{"code", "agreement_required"}, {"message", "Please accept the terms first."}}}}));

    // The caller still gets its exception. The move to the agreement stage happens apart from that
    // call, so the next line waits for it rather than checking at once.
    EXPECT_THROW(runTask(session->api().billing(QStringLiteral("biz_bakery"))), ApiException);
    ASSERT_TRUE(waitFor([this] { return session->stage() == CloudStage::agreement; }));
    EXPECT_EQ(session->model(), nullptr);
}

// ---- Creating the person's own business.

struct CreateCase {
    std::string name;
    QString account;
    std::optional<QString> referral;
    // Company number and legal name that the follow-up requests refuse.
    bool refusedFollowUps = false;
    CloudStage stage = CloudStage::ready;
    QString notice{};
};

class SessionCreateBusiness : public SessionTest, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(SessionCreateBusiness, CreatesOrExplainsWhyNot) {
    const CreateCase& row = GetParam();
    // The referral is stored before the sign-in and is not part of NewBusiness; createBusiness
    // finds it in the preferences.
    if (row.referral)
        runTask(prefs.setBusinessReferral(*row.referral));
    makeSession();
    runTask(session->signIn().signInWithToken(cloud->loginLinkToken(row.account)));
    if (row.refusedFollowUps)
        cloud->fault(answerWith(QStringLiteral("/api/t/{t}/partner"), 500,
                                Json{{"error", {{"code", "internal_error"}, {"message", "Broken."}}}},
                                "PUT"));
    cloud->clearRequests();

    NewBusiness business;
    // The outer spaces are there to be followed: the trading name goes out as "Finn's Fish" and is
    // kept that way for the set-up, while pendingLegalName keeps " Finn Fish Ltd " as typed.
    business.tradingName = QStringLiteral("  Finn's Fish  ");
    business.legalName = QStringLiteral(" Finn Fish Ltd ");
    business.country = QStringLiteral("GB");
    business.businessType = QStringLiteral("restaurant");
    business.customerConnectorAllowed = true;
    business.companyNumber =
        row.refusedFollowUps ? QStringLiteral("not a number!") : QStringLiteral("12345678");
    business.features = {{QStringLiteral("orders"), true}};
    business.businessKind = QStringLiteral("takeaway");
    runTask(session->createBusiness(business));

    const std::vector<Json> sent = recorded("POST", QStringLiteral("/api/me/business"));
    ASSERT_EQ(sent.size(), 1u);
    std::vector<std::string> keys = {"name", "country", "business_type", "mcp_food_allowed",
                                     "mcp_business_allowed"};
    // Position 2 lies between country and business_type, giving name, country,
    // business_referral_code, business_type and the two connector flags. Without a referral the
    // member is left out, not sent empty.
    if (row.referral)
        keys.insert(keys.begin() + 2, "business_referral_code");
    EXPECT_EQ(memberNames(sent.front().at("body")), keys);
    EXPECT_EQ(sent.front().at("body").value("name", std::string()), "Finn's Fish");
    EXPECT_EQ(sent.front().at("body").value("mcp_food_allowed", false), true);

    EXPECT_EQ(cloudStageName(session->stage()), cloudStageName(row.stage));
    EXPECT_EQ(session->noticeText(), row.notice);
    const bool created = sent.front().value("status", 0) == 200;
    if (!created)
        return;
    // Created: the follow-ups were tried (refused or not), the set-up flow is asked for.
    EXPECT_EQ(recorded("PUT", QStringLiteral("/api/t/") + session->workspaceId() + QStringLiteral("/partner"))
                  .size(),
              1u);
    EXPECT_EQ(recorded("POST", QStringLiteral("/api/t/") + session->workspaceId() +
                                   QStringLiteral("/partner/company"))
                  .size(),
              1u);
    // The referral is spent once the business exists; left behind, it would bring up the business
    // invitation at the next start.
    EXPECT_FALSE(prefs.businessReferral());
    EXPECT_EQ(prefs.tenant(), session->workspaceId());
    EXPECT_TRUE(session->setupRequested);
    EXPECT_EQ(session->pendingLegalName, QStringLiteral(" Finn Fish Ltd "));
    ASSERT_TRUE(session->pendingSetup);
    EXPECT_EQ(session->pendingSetup->tradingName, QStringLiteral("Finn's Fish"));
    EXPECT_EQ(session->pendingSetup->businessKind, QStringLiteral("takeaway"));
    EXPECT_TRUE(session->workspace()->isOwner());
}

// REF-NEW-TEST creates a business for acct_fresh but is refused for acct_owner, who already has
// one; REF-EXISTING-TEST is refused even for acct_fresh. Both refusals end in the same stage and
// differ in the notice. The row without a referral shows that failing follow-ups leave the stage
// ready and the notice empty.
INSTANTIATE_TEST_SUITE_P(
    Answers, SessionCreateBusiness,
    ::testing::Values(
        CreateCase{"NewBusinessWithReferral", QStringLiteral("acct_fresh"), QStringLiteral("REF-NEW-TEST")},
        CreateCase{"RefusedFollowUpsDoNotStopTheCreation", QStringLiteral("acct_fresh"), std::nullopt, true},
        CreateCase{"ExistingBusinessWithReferralOffersTheInvitation", QStringLiteral("acct_owner"),
                   QStringLiteral("REF-NEW-TEST"), false, CloudStage::businessInvite,
                   QStringLiteral("You already have a business on Brenvik.")},
        CreateCase{
            "ReferralForAnExistingBusinessOffersTheInvitation", QStringLiteral("acct_fresh"),
            QStringLiteral("REF-EXISTING-TEST"), false, CloudStage::businessInvite,
            QStringLiteral("This invitation is for a business that's already on Brenvik. Open it from your "
                           "businesses instead.")}),
    [](const ::testing::TestParamInfo<CreateCase>& tested) { return tested.param.name; });

// Without a referral the person's existing business opens instead.
TEST_F(SessionTest, ExistingBusinessWithoutReferralOpensIt) {
    makeSession();
    runTask(session->signIn().signInWithToken(cloud->loginLinkToken(QStringLiteral("acct_owner"))));
    NewBusiness business;
    business.tradingName = QStringLiteral("Another Bakery");
    business.country = QStringLiteral("GB");
    business.businessType = QStringLiteral("bakery");
    // The details given here create nothing: biz_bakery opens, and setupRequested stays false
    // because there is no new business to set up.
    runTask(session->createBusiness(business));

    EXPECT_EQ(session->stage(), CloudStage::ready);
    EXPECT_EQ(session->workspaceId(), QStringLiteral("biz_bakery"));
    EXPECT_FALSE(session->setupRequested);
}

} // namespace
