// The session's stages at start-up against the cloud stand-in's fixtures: which stored state leads to
// which screen, what an error at start does to the stored sign-in, the auth listener, and switching
// workspace without reloading the person.

#include "brenvik_app/src/cloud/email_link.h"
#include "brenvik_app/src/cloud/sign_in_texts.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

using namespace brenvik;
using namespace brenvik::session_testing;
using namespace std::chrono_literals;

namespace {

// One stored state and the screen it leads to. The empty defaults are expectations as well: a row
// without workspace, section or notice requires the session to leave them empty.
struct StageCase {
    std::string name;
    // None: nothing is stored on this device.
    std::optional<QString> account;
    // What else an earlier run left: preferences, or fixture additions at the stand-in.
    std::function<void(Prefs&, CloudStandin&)> before;
    CloudStage stage = CloudStage::signedOut;
    QString workspace{};
    QString section{};
    QString notice{};
};

class SessionStages : public SessionTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(SessionStages, RestoreEndsInTheStageOfWhatIsStored) {
    const StageCase& row = GetParam();
    if (row.account)
        storeSignIn(*row.account);
    if (row.before)
        row.before(prefs, *cloud);
    // The sign-in and the leftovers come first, then the recorded requests are dropped, and only
    // then is the session made. What requestLines() shows afterwards is therefore the session's
    // own traffic.
    cloud->clearRequests();
    makeSession();
    restore();

    EXPECT_EQ(cloudStageName(session->stage()), cloudStageName(row.stage));
    EXPECT_EQ(session->workspaceId(), row.workspace);
    EXPECT_EQ(session->sectionText(), row.section);
    EXPECT_EQ(session->noticeText(), row.notice);
    // Only a ready workspace has an engine model, and only one.
    EXPECT_EQ(models.count(), row.stage == CloudStage::ready ? 1 : 0);
    EXPECT_EQ(session->model() != nullptr, row.stage == CloudStage::ready);
    // With no stored sign-in there is nobody to ask about, so the signed-out screen has to appear
    // without any request to the service.
    if (!row.account) {
        EXPECT_TRUE(requestLines().empty());
    }
}

void setTenant(Prefs& prefs, const QString& tenant) {
    runTask(prefs.setTenant(tenant));
}

// The suspended, archived and terms rows name a workspace although none of them is ready: the
// session keeps the business current, so its screen has one to speak of, but makes no model. The
// signed-out, invitation, referral and driver rows leave it empty.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, SessionStages,
    ::testing::Values(
        StageCase{"NoSignInGoesStraightToSignedOut", std::nullopt, {}, CloudStage::signedOut},
        // The remembered tenant matches a slug as well as an id.
        StageCase{"StoredSignInOpensTheSavedWorkspace", QStringLiteral("acct_owner"),
                  [](Prefs& prefs, CloudStandin&) { setTenant(prefs, QStringLiteral("harbour-cafe")); },
                  CloudStage::ready, QStringLiteral("biz_cafe")},
        StageCase{"StoredSignInOpensTheSavedSection", QStringLiteral("acct_staff"),
                  [](Prefs& prefs, CloudStandin& cloud) {
                      // The membership's own section is counter, and kitchen is only among the
                      // allowed ones. The expected kitchen therefore comes from the preference set
                      // below, not from the membership.
                      cloud.seed(Json::parse(R"({"memberships": [{"account": "acct_staff",
                          "business": "biz_cafe", "role": "member", "section": "counter",
                          "sections": ["counter", "kitchen"], "sectionOnly": true}]})"),
                                 false);
                      setTenant(prefs, QStringLiteral("biz_cafe"));
                      runTask(prefs.setSection(QStringLiteral("biz_cafe"), QStringLiteral("kitchen")));
                  },
                  CloudStage::ready, QStringLiteral("biz_cafe"), QStringLiteral("kitchen")},
        // A remembered section that is gone falls back to the first staff section of a section-only person.
        StageCase{"GoneSectionFallsBackToTheFirstStaffSection", QStringLiteral("acct_section"),
                  [](Prefs& prefs, CloudStandin&) {
                      runTask(prefs.setSection(QStringLiteral("biz_bakery"), QStringLiteral("bar")));
                  },
                  CloudStage::ready, QStringLiteral("biz_bakery"), QStringLiteral("kitchen")},
        StageCase{"WaitingInvitationIsOfferedFirst", QStringLiteral("acct_invited"),
                  [](Prefs& prefs, CloudStandin&) {
                      runTask(prefs.setInvite(QStringLiteral("invite-ivy-bakery-test")));
                  },
                  CloudStage::joinInvite},
        StageCase{"StoredReferralOffersTheBusinessInvitation", QStringLiteral("acct_owner"),
                  [](Prefs& prefs, CloudStandin&) {
                      // acct_owner has businesses that could open, but the stored referral is
                      // offered before them.
                      runTask(prefs.setBusinessReferral(QStringLiteral("REF-NEW-TEST")));
                  },
                  CloudStage::businessInvite},
        StageCase{"SuspendedWorkspaceSaysSo",
                  QStringLiteral("acct_quiet"),
                  {},
                  CloudStage::workspace,
                  QStringLiteral("biz_suspended"),
                  QString(),
                  CloudSession::suspendedNotice()},
        StageCase{"ArchivedBillingAsksForPayment", QStringLiteral("acct_lapsed"),
                  [](Prefs& prefs, CloudStandin&) { setTenant(prefs, QStringLiteral("biz_archived")); },
                  CloudStage::payment, QStringLiteral("biz_archived")},
        StageCase{"UnacceptedTermsAskForTheAgreement",
                  QStringLiteral("acct_terms"),
                  {},
                  CloudStage::agreement,
                  QStringLiteral("biz_terms")},
        // The driver section alone is not a business to manage.
        StageCase{"DriverOnlyMemberIsNotOfferedTheBusiness",
                  QStringLiteral("acct_driver"),
                  {},
                  CloudStage::addBusiness}),
    [](const ::testing::TestParamInfo<StageCase>& tested) { return tested.param.name; });

// ---- A business remembered on this device that is not the signed-in person's (another account's, left by
// an earlier run) is never opened nor asked about, and is forgotten whichever stage the person reaches.

struct ForeignTenant {
    std::string name;
    QString account;
    QString remembered;
    std::function<void(Prefs&)> before;
    CloudStage stage = CloudStage::ready;
    // What is remembered afterwards: the business opened, or nothing.
    std::optional<QString> tenant{};
};

class ForeignTenants : public SessionTest, public ::testing::WithParamInterface<ForeignTenant> {};

TEST_P(ForeignTenants, AreForgottenAtStartUp) {
    const ForeignTenant& row = GetParam();
    storeSignIn(row.account);
    runTask(prefs.setTenant(row.remembered));
    if (row.before)
        row.before(prefs);
    cloud->clearRequests();
    makeSession();
    restore();

    EXPECT_EQ(cloudStageName(session->stage()), cloudStageName(row.stage));
    // The row's tenant follows from its stage: a start that opens a business remembers that one,
    // and a start that opens none must leave the preference empty rather than keep the foreign
    // value.
    EXPECT_EQ(prefs.tenant(), row.tenant);
    EXPECT_NE(session->workspaceId(), row.remembered);
    // The remembered text is searched for in the whole request line, so it may not occur in the
    // name of the business that does open: biz_archived is not part of /api/t/biz_bakery/terms.
    for (const std::string& line : requestLines())
        EXPECT_EQ(line.find(row.remembered.toStdString()), std::string::npos) << line;
}

// The second row shows that a remembered slug is judged like an id: old-kitchen is forgotten just
// as biz_archived is, and biz_bakery opens. biz_bakery itself is foreign to acct_fresh, who has no
// business to open.
INSTANTIATE_TEST_SUITE_P(
    Stages, ForeignTenants,
    ::testing::Values(ForeignTenant{"OwnBusinessOpensInstead",
                                    QStringLiteral("acct_owner"),
                                    QStringLiteral("biz_archived"),
                                    {},
                                    CloudStage::ready,
                                    QStringLiteral("biz_bakery")},
                      ForeignTenant{"ByItsSlugToo",
                                    QStringLiteral("acct_owner"),
                                    QStringLiteral("old-kitchen"),
                                    {},
                                    CloudStage::ready,
                                    QStringLiteral("biz_bakery")},
                      ForeignTenant{"NoBusinessOfTheirOwn",
                                    QStringLiteral("acct_fresh"),
                                    QStringLiteral("biz_bakery"),
                                    {},
                                    CloudStage::addBusiness},
                      ForeignTenant{"AWaitingInvitation", QStringLiteral("acct_invited"),
                                    QStringLiteral("biz_cafe"),
                                    [](Prefs& prefs) {
                                        // The invitation stops the start before a workspace is
                                        // opened, so here forgetting biz_cafe cannot be a side
                                        // effect of remembering another one.
                                        runTask(prefs.setInvite(QStringLiteral("invite-ivy-bakery-test")));
                                    },
                                    CloudStage::joinInvite},
                      ForeignTenant{"AStoredReferral", QStringLiteral("acct_owner"),
                                    QStringLiteral("biz_archived"),
                                    [](Prefs& prefs) {
                                        // acct_owner has businesses, but the referral comes first
                                        // and none is opened. No tenant is expected, unlike the
                                        // first rows for the same account, which end with
                                        // biz_bakery.
                                        runTask(prefs.setBusinessReferral(QStringLiteral("REF-NEW-TEST")));
                                    },
                                    CloudStage::businessInvite}),
    [](const ::testing::TestParamInfo<ForeignTenant>& tested) { return tested.param.name; });

// ---- Errors at start-up: only a refusal of the sign-in forgets it.

struct StartFailure {
    std::string name;
    QString account;
    QString path;
    int status = 0;
    // True means that the refresh token must survive in the secret store and the service's message
    // is shown; false means that the stored token and those held by auth are both gone.
    bool kept = true;
};

class SessionStartFailures : public SessionTest, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(SessionStartFailures, KeepTheStoredSignInUnlessItIsRefused) {
    const StartFailure& row = GetParam();
    const SignedIn stored = storeSignIn(row.account);
    // All rows answer with the same code and message, so path and status alone decide whether the
    // sign-in survives.
    cloud->fault(answerWith(
        row.path, row.status,
        Json{{"error", {{"code", "held_for_test"}, {"message", "The service is busy. Try again soon."}}}}));
    makeSession();
    restore();

    // Both kinds of failure end signed out. A kept sign-in differs in that its refresh token stays
    // on the device for a later start.
    EXPECT_EQ(session->stage(), CloudStage::signedOut);
    EXPECT_EQ(models.count(), 0);
    if (row.kept) {
        EXPECT_EQ(secrets->items.value(QStringLiteral("brenvik.refresh")), stored.tokens.refreshToken);
        EXPECT_EQ(session->noticeText(), QStringLiteral("The service is busy. Try again soon."));
    } else {
        EXPECT_FALSE(secrets->items.contains(QStringLiteral("brenvik.refresh")));
        EXPECT_FALSE(auth->tokens());
    }
}

// Server errors at three different steps, the person, the terms and the billing, keep the sign-in;
// 401 and 403 for the person lose it. In the terms and billing rows the person has already been
// loaded, yet the session still ends signed out and without a model.
INSTANTIATE_TEST_SUITE_P(
    Statuses, SessionStartFailures,
    ::testing::Values(
        StartFailure{"UnavailablePerson", QStringLiteral("acct_owner"), QStringLiteral("/api/me"), 503},
        StartFailure{"FailingTerms", QStringLiteral("acct_owner"), QStringLiteral("/api/t/{t}/terms"), 500},
        StartFailure{"FailingOwnerBilling", QStringLiteral("acct_owner"),
                     QStringLiteral("/api/t/{t}/billing"), 502},
        StartFailure{"RefusedPerson", QStringLiteral("acct_owner"), QStringLiteral("/api/me"), 401, false},
        StartFailure{"ForbiddenPerson", QStringLiteral("acct_owner"), QStringLiteral("/api/me"), 403, false}),
    [](const ::testing::TestParamInfo<StartFailure>& tested) { return tested.param.name; });

TEST_F(SessionTest, UnreachableServiceKeepsTheStoredSignIn) {
    const SignedIn stored = storeSignIn(QStringLiteral("acct_owner"));
    cloud->stop();
    makeSession();
    restore();

    EXPECT_EQ(session->stage(), CloudStage::signedOut);
    // The text comes from a failed connection and not from an answer of the service, so the test
    // asks only that there is one.
    EXPECT_FALSE(session->noticeText().isEmpty());
    EXPECT_EQ(secrets->items.value(QStringLiteral("brenvik.refresh")), stored.tokens.refreshToken);
}

// A protected billing read at start asks to confirm; without a prompt the sign-in itself still stands.
TEST_F(SessionTest, StepUpDemandAtStartKeepsTheStoredSignIn) {
    const SignedIn stored = storeSignIn(QStringLiteral("acct_guarded"), QStringLiteral("135790"));
    makeSession();
    restore();

    EXPECT_EQ(session->stage(), CloudStage::signedOut);
    EXPECT_EQ(secrets->items.value(QStringLiteral("brenvik.refresh")), stored.tokens.refreshToken);
    // The read was tried, and with nobody to confirm it, it was not repeated.
    EXPECT_EQ(countOf("GET", QStringLiteral("/api/t/biz_guarded/billing")), 1);
}

TEST_F(SessionTest, LinkNeedingTheAuthenticatorCodeWaitsForItOverAnOlderSignIn) {
    // The older sign-in alone would open a workspace; it is here to show that the link goes before
    // it.
    storeSignIn(QStringLiteral("acct_owner"));
    const QString link = cloud->loginLinkToken(QStringLiteral("acct_twostep"));
    makeSession();
    // The slot is reached through a free function and not through the session. It has to be filled
    // before restore, which empties it.
    pendingSignInLink() = EmailLink{EmailLinkKind::signIn, link};
    restore();

    EXPECT_FALSE(pendingSignInLink()) << "the link is taken out of its slot";
    EXPECT_EQ(session->stage(), CloudStage::signedOut);
    EXPECT_EQ(session->pendingTotpToken(), link);
    EXPECT_EQ(countOf("GET", QStringLiteral("/api/me")), 0);
}

TEST_F(SessionTest, FailedBrowserSignInShowsItsTextWithoutARequest) {
    makeSession();
    EmailLink failed;
    // An error in place of a token means that the browser sign-in has already failed, so there is
    // nothing to exchange and only a text to show.
    failed.error = QStringLiteral("access_denied");
    pendingSignInLink() = failed;
    restore();

    EXPECT_EQ(session->stage(), CloudStage::signedOut);
    EXPECT_EQ(session->noticeText(), signInErrorText(QStringLiteral("access_denied")));
    EXPECT_TRUE(requestLines().empty());
}

TEST_F(SessionTest, NewAccountIsNotOfferedItsInvitations) {
    makeSession();
    // Has to be set before the sign-in, which uses it once and resets it.
    session->newBusiness = true;
    runTask(session->signIn().signInWithToken(cloud->loginLinkToken(QStringLiteral("acct_admin"))));

    // acct_admin has an invitation waiting; a person who just made an account goes on to their business.
    EXPECT_FALSE(session->invites.empty());
    EXPECT_EQ(session->stage(), CloudStage::ready);
    EXPECT_FALSE(session->newBusiness);

    session->newBusiness = false;
    // The same person goes through the step after sign-in again, now with the flag off, and the
    // waiting invitation is offered. The flag alone makes the difference.
    runTask(session->afterSignIn());
    EXPECT_EQ(session->stage(), CloudStage::joinInvite);
}

TEST_F(SessionTest, SwitchingWorkspaceDoesNotReloadThePerson) {
    storeSignIn(QStringLiteral("acct_owner"));
    makeSession();
    restore();
    ASSERT_EQ(session->workspaceId(), QStringLiteral("biz_bakery"));
    cloud->clearRequests();

    // The list comes from the person loaded at restore, so finding the cafe needs no request; the
    // zero count for /api/me below relies on that.
    const std::vector<Workspace> managed = session->managedWorkspaces();
    const auto cafe = std::find_if(managed.begin(), managed.end(),
                                   [](const Workspace& workspace) { return workspace.id == "biz_cafe"; });
    ASSERT_NE(cafe, managed.end());
    runTask(session->openWorkspace(*cafe, std::nullopt));

    EXPECT_EQ(session->stage(), CloudStage::ready);
    EXPECT_EQ(session->workspaceId(), QStringLiteral("biz_cafe"));
    EXPECT_EQ(countOf("GET", QStringLiteral("/api/me")), 0);
    // The whole list is compared, so order counts and any further request would fail the test:
    // entering a workspace reads its terms and then its billing.
    EXPECT_EQ(requestLines(),
              (std::vector<std::string>{"GET /api/t/biz_cafe/terms", "GET /api/t/biz_cafe/billing"}));
    EXPECT_EQ(prefs.tenant(), QStringLiteral("biz_cafe"));
}

TEST_F(SessionTest, LosingTheTokensEndsAReadySessionOnly) {
    makeSession();
    // While restoring the keeper's changes are restore's business.
    runTask(auth->setTokens(signInAs(*authApi, QStringLiteral("acct_owner")).tokens));
    runTask(auth->clearTokens(QStringLiteral("Your session has ended.")));
    EXPECT_EQ(session->stage(), CloudStage::restoring);

    runTask(session->signIn().signInWithToken(cloud->loginLinkToken(QStringLiteral("acct_owner"))));
    ASSERT_EQ(session->stage(), CloudStage::ready);
    // The same call as before, now with the session ready: this time it ends the session, and the
    // reason passed in becomes the notice.
    runTask(auth->clearTokens(QStringLiteral("Your session has ended.")));

    EXPECT_EQ(session->stage(), CloudStage::signedOut);
    EXPECT_EQ(session->noticeText(), QStringLiteral("Your session has ended."));
    EXPECT_EQ(session->model(), nullptr);
    // The old model goes once the frame is drawn.
    EXPECT_EQ(models.disposed(), 0);
    // model() is already null, but the old model still exists until the queued frame work runs, as
    // on a switch of workspace.
    runFrames();
    EXPECT_EQ(models.disposed(), 1);
    // The person stays until the next sign-in replaces them.
    EXPECT_TRUE(session->me());
}

// A hostile answer for the person: many businesses, names with markup and direction marks, ids that look
// like paths. The session still picks one and reaches it only through encoded paths.
TEST_F(SessionTest, HostilePersonAnswerStillOpensAWorkspace) {
    storeSignIn(QStringLiteral("acct_owner"));
    Json tenants = Json::array();
    // The one entry with something to manage: the rest offer the driver section alone, which does
    // not count as a business to open. Its id would step up to another path if it were joined in
    // without encoding.
    tenants.push_back(
        {{"id", "../biz_cafe"}, {"slug", "a/b"}, {"name", "<b>\u202eevil</b>"}, {"role", "member"}});
    // Kept short: the whole answer must fit the stand-in's 1 MiB body limit.
    for (int i = 0; i < 10'000; ++i)
        tenants.push_back({{"id", "t/" + std::to_string(i)},
                           {"slug", "../" + std::to_string(i)},
                           {"name", "\u2067<s>\u2069"},
                           {"sections", Json::array({"driver"})}});
    const Json answer = {{"user", {{"id", "acct_owner"}, {"email", "olivia.owen@example.test"}}},
                         {"tenants", tenants}};
    cloud->fault(answerWith(QStringLiteral("/api/me"), 200, answer));
    makeSession();
    restore();

    ASSERT_EQ(session->stage(), CloudStage::ready);
    // One entry above plus 10,000 from the loop. None is dropped for its odd name or id.
    EXPECT_EQ(session->me()->workspaces.size(), 10'001u);
    // The session keeps id and name exactly as received; encoding happens where an address is
    // built, where ../biz_cafe becomes ..%2Fbiz_cafe.
    EXPECT_EQ(session->workspaceId(), QStringLiteral("../biz_cafe"));
    EXPECT_EQ(session->workspaceName(), QStringLiteral("<b>\u202eevil</b>"));
    ASSERT_EQ(models.uris.size(), 1u);
    EXPECT_EQ(models.uris.front().path(QUrl::FullyEncoded), QStringLiteral("/api/t/..%2Fbiz_cafe/rpc"));
    // The id stayed one path segment: nothing reached the real business behind "..".
    for (const std::string& line : requestLines())
        EXPECT_EQ(line.find("biz_cafe"), std::string::npos) << line;
}

} // namespace
