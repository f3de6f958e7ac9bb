/*
 * Exercises the screen where a signed-in person answers business invitations, from the wording
 * helpers through the screen state to the mounted view. A test signs a fixture account in, which
 * brings the session to the joinInvite stage, then builds or mounts a state on that session and
 * calls decline, join, joinPending or later. These calls return while the request is still
 * running, so the tests wait until busy() is false before they read the outcome. The outcome is
 * checked in several places: the session's invites, stage and workspace, the invite token in
 * prefs, and the requests the cloud recorded. Faults must be set and the request list cleared
 * before the action they concern.
 */
#include "brenvik_app/src/cloud/sign_in/email_code.h"
#include "brenvik_app/src/cloud/sign_in/join_invite_decline.h"
#include "brenvik_app/src/cloud/sign_in/join_invite_screen.h"
#include "brenvik_app/src/cloud/sign_in/join_invite_texts.h"
#include "brenvik_app/src/cloud/sign_in/tests/onboarding_fixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace brenvik::onboarding_testing {
namespace {

// Builds an invite without any service. The business name goes through fromUtf8 because one case
// holds "Café", while the roles are plain ASCII and fit fromLatin1. The id is the same for each
// invite, since neither the sentence nor the icon is expected to depend on it.
MyInvite inviteOf(const char* business, const char* role, std::optional<QString> section,
                  std::optional<QString> inviter) {
    MyInvite invite;
    invite.id = QStringLiteral("inv");
    invite.business = QString::fromUtf8(business);
    invite.role = QString::fromLatin1(role);
    invite.section = std::move(section);
    invite.invitedBy = std::move(inviter);
    return invite;
}

// Pins how role and section combine. For a "member" the section supplies the job, so "waiter" ends
// in "as waiting staff". For "admin", "viewer" and "owner" the role is named even when a section
// is set: admin with section "manager" reads "as admin".
TEST(InviteWording, TheSentenceNamesInviterBusinessAndWhatThePersonWouldDo) {
    struct Case {
        MyInvite invite;
        QString sentence;
        QString icon;
    };
    // The "kitchen" row has an inviter of two spaces and expects the same "You’re invited" opening
    // as a missing inviter, so blank names must be trimmed before the choice is made. The last row
    // shows that "bar" shares the "driver" icon, and a missing section has an icon of its own.
    const std::vector<Case> cases{
        {inviteOf("Café Rosa", "member", QStringLiteral("waiter"), QStringLiteral("Sam")),
         QString::fromUtf8("Sam invited you to join Café Rosa as waiting staff."), "sign_in_room_service"},
        {inviteOf("Deli", "admin", QStringLiteral("manager"), std::nullopt),
         QString::fromUtf8("You’re invited to join Deli as admin."), "receipt_long"},
        {inviteOf("Deli", "member", QStringLiteral("kitchen"), QStringLiteral("  ")),
         QString::fromUtf8("You’re invited to join Deli as kitchen staff."), "sign_in_kitchen_pot"},
        {inviteOf("Deli", "viewer", std::nullopt, QStringLiteral("Ana")),
         QStringLiteral("Ana invited you to join Deli as viewer."), "sign_in_group_add"},
        {inviteOf("Deli", "member", QStringLiteral("counter"), std::nullopt),
         QString::fromUtf8("You’re invited to join Deli as counter staff."), "sign_in_point_of_sale"},
        {inviteOf("Deli", "member", QStringLiteral("driver"), std::nullopt),
         QString::fromUtf8("You’re invited to join Deli as delivery staff."), "sign_in_scooter"},
        {inviteOf("Deli", "owner", QStringLiteral("bar"), std::nullopt),
         QString::fromUtf8("You’re invited to join Deli as owner."), "sign_in_scooter"},
    };
    // The icon is looked up from the section alone, so the owner row still gets a section icon
    // although its sentence ignores the section. The expected sentence is printed on an icon
    // mismatch because the rows carry no name.
    for (const Case& c : cases) {
        EXPECT_EQ(inviteSentence(c.invite), c.sentence);
        EXPECT_EQ(inviteSectionIcon(c.invite.section), c.icon) << c.sentence.toStdString();
    }
}

// Adds helpers for driving the screen state without a view. They work on the fixture's shared
// session, prefs and cloud, so a helper called after session.reset() would have no session to
// read.
class JoinInviteTest : public OnboardingTest {
protected:
    // The state receives a bare pointer and the fixture keeps ownership of the session. Sign in
    // before calling this, so that the state starts from a session that already has its
    // invitations.
    std::unique_ptr<JoinInviteScreenState> joiner() {
        auto state = std::make_unique<JoinInviteScreenState>();
        state->setSession(session.get());
        return state;
    }

    // Signed in with an invite token left by a link.
    CloudSession& signedInWithLink(const QString& account, const QString& token) {
        // The token is stored from a callback given to signedInAs, not after it returns, because
        // the sign-in itself has to find the token to bring up the link's invitation.
        return signedInAs(account, [&] { runTask(prefs.setInvite(token)); });
    }

    // Guards tests that assume one invitation. The size check is non-fatal, as a gtest ASSERT
    // cannot be used in a function that returns a value. The second line therefore has to handle
    // an empty list itself, since front() on an empty vector is undefined.
    QString onlyInviteId() {
        EXPECT_EQ(session->invites.size(), 1u);
        return session->invites.empty() ? QString() : session->invites.front().id;
    }

    // Used both to place a fault and to count requests, so the two cannot drift apart and leave a
    // fault on a path nobody calls.
    QString declinePath(const QString& id) {
        return QStringLiteral("/api/me/invites/") + id + QStringLiteral("/decline");
    }

    // Reads the sentences from the variant maps the state publishes, not from session->invites, so
    // the invitations the state leaves out are missing here too. The order is kept, which makes a
    // plain list comparison possible.
    QStringList shownSentences(const JoinInviteScreenState& state) {
        QStringList sentences;
        for (const QVariant& invite : state.invites())
            sentences.append(invite.toMap().value(QStringLiteral("sentence")).toString());
        return sentences;
    }
};

// Runs one sign-in per row and compares what the state publishes for three sources: invitations
// listed for the account, an invitation brought by a link token, and one withheld until the e-mail
// address is confirmed.
TEST_F(JoinInviteTest, EachFixtureAccountSeesItsInvitations) {
    struct Case {
        const char* account;
        const char* token;
        QString title;
        QString pending;
        QStringList listed;
        bool emailWait;
    };
    // Kept as a variable because it has two uses: it is the expected sentence for acct_owner, and
    // comparing with it tells the loop below which row should report wrongAccount().
    const QString elsewhere = QString::fromUtf8("Olivia Owen invited you to join Harbour Cafe as admin. This "
                                                "invitation is for a different account and "
                                                "can’t be used with the current account.");
    // The title asks about the business by name when there is an invitation to show, whether it is
    // listed or came by link, and even when it belongs to another account. With nothing to show,
    // as for acct_unconfirmed, it falls back to "Join a business".
    const std::vector<Case> cases{
        {"acct_admin",
         nullptr,
         QStringLiteral("Join Harbour Cafe?"),
         QString(),
         {QStringLiteral("Olivia Owen invited you to join Harbour Cafe as admin.")},
         false},
        {"acct_invited",
         nullptr,
         QStringLiteral("Join Olivia's Bakery?"),
         QString(),
         {QStringLiteral("Olivia Owen invited you to join Olivia's Bakery as counter staff.")},
         false},
        // The same business by link and in the list: only the link's invite shows.
        {"acct_admin",
         "invite-adam-cafe-test",
         QStringLiteral("Join Harbour Cafe?"),
         QStringLiteral(
             "Olivia Owen invited you to join Harbour Cafe as admin. It will show in your account with "
             "your other businesses."),
         {},
         false},
        {"acct_owner", "invite-adam-cafe-test", QStringLiteral("Join Harbour Cafe?"), elsewhere, {}, false},
        // Held back until the address is confirmed.
        {"acct_unconfirmed", nullptr, QStringLiteral("Join a business"), QString(), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.account) + (c.token ? " with a link" : ""));
        if (c.token)
            signedInWithLink(QString::fromLatin1(c.account), QString::fromLatin1(c.token));
        else
            signedInAs(QString::fromLatin1(c.account));
        EXPECT_EQ(session->stage(), CloudStage::joinInvite);
        auto state = joiner();
        EXPECT_EQ(state->title(), c.title);
        // If me() is empty, value_or supplies a blank account, so the comparison fails with a
        // readable difference instead of reading an empty optional.
        EXPECT_EQ(state->signedInLine(),
                  QStringLiteral("Signed in as ") + session->me().value_or(Me{}).account.email);
        // An empty `pending` in the row stands for "no link invitation", so hasPending() and
        // pendingSentence() are both checked from the one column.
        EXPECT_EQ(state->hasPending(), !c.pending.isEmpty());
        EXPECT_EQ(state->pendingSentence(), c.pending);
        EXPECT_EQ(state->wrongAccount(), c.pending == elsewhere);
        EXPECT_EQ(shownSentences(*state), c.listed);
        EXPECT_EQ(state->showEmailConfirm(), c.emailWait);
        // Rows share the fixture, so each has to undo its own sign-in. Without clearing the token,
        // the acct_unconfirmed row, which has no link, would inherit "invite-adam-cafe-test" from
        // the rows before it.
        runTask(session->signOut());
        runTask(prefs.setInvite(std::nullopt));
        session.reset();
    }
}

// Covers a decline from start to finish, including what the state does with further calls while
// the first request is still open.
TEST_F(JoinInviteTest, DecliningTheLastInvitationRemovesItAndMovesOn) {
    signedInAs(QStringLiteral("acct_invited"));
    auto state = joiner();
    const QString id = onlyInviteId();
    cloud->clearRequests();
    // Holding the answer for 300 ms keeps the decline in flight long enough to look at the busy
    // state. The fault has to be in place before decline() sends its POST.
    cloud->fault(holdAnswers(declinePath(id), std::chrono::milliseconds(300), "POST"));
    state->decline(id);
    // Busy must already be true when decline() returns, because that is what makes the repeated
    // calls below harmless.
    EXPECT_TRUE(state->busy());
    // The label follows busy() and not the kind of action, so it reads "Joining…" during a decline
    // as well.
    EXPECT_EQ(state->invites().front().toMap().value(QStringLiteral("joinLabel")).toString(),
              QString::fromUtf8("Joining…"));
    // These three calls arrive while the first decline is running and must be dropped. The counts
    // below prove it: one POST to decline and none to accept. If they were queued instead, a
    // second request would show up there.
    state->decline(id);
    state->join(id);
    state->later();
    ASSERT_TRUE(waitOn(*state, [&] { return !state->busy(); }));
    EXPECT_EQ(countOf("POST", declinePath(id)), 1);
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/me/invites/") + id + QStringLiteral("/accept")), 0);
    EXPECT_TRUE(session->invites.empty());
    EXPECT_EQ(state->failure(), QString());
    // No workspace left to open: the session chose the next stage afresh.
    EXPECT_EQ(session->stage(), CloudStage::addBusiness);
    // Loads the list again from the service. The earlier check covers the session's local copy,
    // and this one shows that the decline was really recorded.
    runTask(session->loadInvites());
    EXPECT_TRUE(session->invites.empty()) << "the service no longer lists it";
}

// Counterpart of the previous test for someone who already has a business open: after the last
// decline the session goes back to that workspace.
TEST_F(JoinInviteTest, DecliningTheLastInvitationReentersTheCurrentWorkspace) {
    signedInAs(QStringLiteral("acct_admin"));
    const Workspace bakery = session->managedWorkspaces().front();
    // The later expectation names biz_bakery, so this stops the test early if the seeded
    // workspaces come in another order.
    ASSERT_EQ(bakery.id, QStringLiteral("biz_bakery"));
    // The workspace must be entered before the invitations are shown, otherwise there would be no
    // current workspace to return to.
    runTask(session->enterWorkspace(bakery));
    runTask(session->showInvitations());
    ASSERT_EQ(session->stage(), CloudStage::joinInvite);
    auto state = joiner();
    state->decline(onlyInviteId());
    ASSERT_TRUE(waitOn(*state, [&] { return !state->busy(); }));
    EXPECT_EQ(session->workspaceId(), QStringLiteral("biz_bakery"));
    EXPECT_NE(session->stage(), CloudStage::joinInvite);
}

TEST_F(JoinInviteTest, AnInvitationTheServiceNoLongerKnowsIsDeclinedWithoutAnError) {
    signedInAs(QStringLiteral("acct_invited"));
    auto state = joiner();
    // The id is read while the invitation is still listed. The decline that follows goes through a
    // separate API client, so this session's list does not notice it and still offers the
    // invitation.
    const QString id = onlyInviteId();
    // Declined elsewhere meanwhile: the service answers 404.
    runTask(declineInvite(*signedInApi(QStringLiteral("acct_invited")), id));
    // The service's 404 counts as success here: the invitation is gone either way, so it leaves
    // the list and failure() stays empty.
    state->decline(id);
    ASSERT_TRUE(waitOn(*state, [&] { return !state->busy(); }));
    EXPECT_TRUE(session->invites.empty());
    EXPECT_EQ(state->failure(), QString());
}

TEST_F(JoinInviteTest, AFailedDeclineKeepsTheInvitationAndShowsTheServicesMessage) {
    signedInAs(QStringLiteral("acct_invited"));
    auto state = joiner();
    const QString id = onlyInviteId();
    // The spy has to exist before decline() is called, as it records just the signals sent after
    // its construction.
    QSignalSpy failed(state.get(), &JoinInviteScreenState::failed);
    // The body carries both a code and a message. The text shown must be the message, "Try
    // later.", and not "boom" or a general text for status 500.
    cloud->fault(answerWith(declinePath(id), 500,
                            Json{{"error", {{"code", "boom"}, {"message", "Try later."}}}}, "POST"));
    state->decline(id);
    ASSERT_TRUE(waitOn(*state, [&] { return !state->busy(); }));
    EXPECT_EQ(state->failure(), QStringLiteral("Try later."));
    EXPECT_EQ(failed.count(), 1);
    // Unlike with a 404, the invitation stays in both the session and the state, and the stage
    // does not move, so the person can try again.
    EXPECT_EQ(session->invites.size(), 1u);
    EXPECT_EQ(state->invites().size(), 1);
    EXPECT_EQ(session->stage(), CloudStage::joinInvite);
}

// Joining from the list both enters the business and takes the invitation off the session's list,
// without a separate reload in the test.
TEST_F(JoinInviteTest, JoiningAListedInvitationOpensThatBusiness) {
    signedInAs(QStringLiteral("acct_invited"));
    auto state = joiner();
    state->join(onlyInviteId());
    ASSERT_TRUE(waitOn(*state, [&] { return !state->busy(); }));
    EXPECT_EQ(session->workspaceId(), QStringLiteral("biz_bakery"));
    EXPECT_TRUE(session->invites.empty());
}

// Follows the link route, which goes through joinPending() without an id, since the invitation
// comes from the stored token and not from the list.
TEST_F(JoinInviteTest, JoiningTheLinkInviteOpensItsBusinessAndForgetsTheToken) {
    signedInWithLink(QStringLiteral("acct_admin"), QStringLiteral("invite-adam-cafe-test"));
    auto state = joiner();
    ASSERT_TRUE(state->hasPending());
    EXPECT_EQ(state->pendingJoinLabel(), QStringLiteral("Join Harbour Cafe"));
    state->joinPending();
    ASSERT_TRUE(waitOn(*state, [&] { return !state->busy(); }));
    EXPECT_EQ(session->workspaceId(), QStringLiteral("biz_cafe"));
    // The token must go once it is used. Left in prefs, it would bring up the same invitation at a
    // later sign-in.
    EXPECT_EQ(prefs.invite(), std::nullopt);
}

// The link was made for another account, so joining must be refused while "Not now" still gives a
// way out of the screen.
TEST_F(JoinInviteTest, AnotherAccountsLinkInviteCannotBeJoinedButNotNowLeaves) {
    signedInWithLink(QStringLiteral("acct_owner"), QStringLiteral("invite-adam-cafe-test"));
    auto state = joiner();
    ASSERT_TRUE(state->wrongAccount());
    cloud->clearRequests();
    // The refusal happens before any request: busy() is still false right after the call, and no
    // POST to the accept path is counted at the end.
    state->joinPending();
    EXPECT_FALSE(state->busy());
    state->later();
    ASSERT_TRUE(waitOn(*state, [&] { return !state->busy(); }));
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/invites/accept")), 0);
    EXPECT_EQ(prefs.invite(), std::nullopt);
    // later() has to clear the token and the loaded inviteInfo and also set invitesSkipped. These
    // three, with the new stage and a non-empty workspace id, show that the person is not led
    // straight back to this screen.
    EXPECT_FALSE(session->inviteInfo.has_value());
    EXPECT_TRUE(session->invitesSkipped);
    EXPECT_NE(session->stage(), CloudStage::joinInvite);
    EXPECT_FALSE(session->workspaceId().isEmpty());
}

// Goes through both answers to the address check: first not confirmed, which leaves the panel up
// with a message, then confirmed, which reveals the invitation.
TEST_F(JoinInviteTest, ConfirmingTheAddressShowsTheInvitationItHeldBack) {
    signedInAs(QStringLiteral("acct_unconfirmed"));
    auto state = joiner();
    ASSERT_TRUE(state->showEmailConfirm());
    EXPECT_EQ(
        state->emailWaitText(),
        QStringLiteral("An invitation is waiting for una.unconfirmed@example.test. Confirm your email to see "
                       "it and join."));
    // The address is still unconfirmed at this point, so checking again must end with an
    // explanation and not with a failed request or a changed stage.
    state->checkAgain();
    ASSERT_TRUE(waitOn(*state, [&] { return !state->busy(); }));
    EXPECT_EQ(
        state->message(),
        QString::fromUtf8("Your email isn’t confirmed yet. Open the link we sent you, then try again."));

    // runTask finishes the panel's own check. The wait after it is for the screen state, which has
    // to learn of the confirmation and load the invitation before its sentence and title can be
    // compared.
    runTask(state->confirmPanel()->_check(QStringLiteral("424242")));
    ASSERT_TRUE(waitOn(*state, [&] { return !state->showEmailConfirm(); }));
    EXPECT_EQ(shownSentences(*state),
              QStringList{QStringLiteral("Olivia Owen invited you to join Harbour Cafe as staff.")});
    EXPECT_EQ(state->title(), QStringLiteral("Join Harbour Cafe?"));
}

// Runs the same fixture with the real screen loaded, to check what the state tests cannot see:
// visibility, focus order, spoken names and text format.
class JoinInviteView : public JoinInviteTest {
protected:
    // Here the state belongs to the mounted screen, unlike the one from joiner(), so test and view
    // look at the same object. Callers check for null before using it. Sign in first, as the
    // screen shows the session's current invitations.
    JoinInviteScreenState* mounted(Look look = {}, const QString& locale = QStringLiteral("en")) {
        return mount<JoinInviteScreenState>(QStringLiteral("JoinInviteScreen"), look, locale);
    }
};

// Control names contain the invite id, as in "decline-" + id, so that several listed invitations
// would stay distinguishable. That is why the id is fetched before any lookup.
TEST_F(JoinInviteView, FocusRunsDeclineJoinNotNowWithTheirLabels) {
    signedInAs(QStringLiteral("acct_admin"));
    JoinInviteScreenState* state = mounted();
    ASSERT_NE(state, nullptr);
    const QString id = onlyInviteId();
    EXPECT_EQ(view.property(QStringLiteral("join-title"), "text").toString(),
              QStringLiteral("Join Harbour Cafe?"));
    EXPECT_FALSE(view.find(QStringLiteral("join-pending"))->isVisible());
    EXPECT_FALSE(view.find(QStringLiteral("invite-confirm-email"))->isVisible());
    ASSERT_NE(view.find(QStringLiteral("invite-") + id), nullptr);
    // Decline comes before Join in the tab order, and "Not now", which concerns the whole screen,
    // comes last.
    EXPECT_EQ(tabOrder(3), (QStringList{QStringLiteral("decline-") + id, QStringLiteral("join-") + id,
                                        QStringLiteral("join-later")}));
    EXPECT_EQ(spokenNameOf(view.find(QStringLiteral("decline-") + id)), QStringLiteral("Decline"));
    EXPECT_EQ(spokenNameOf(view.find(QStringLiteral("join-") + id)), QStringLiteral("Join Harbour Cafe"));
    EXPECT_EQ(spokenNameOf(view.find(QStringLiteral("join-later"))), QStringLiteral("Not now"));

    // The hold gives the checks below 300 ms in which the decline is still running; without it the
    // buttons could be enabled again before they are looked at.
    cloud->fault(holdAnswers(declinePath(id), std::chrono::milliseconds(300), "POST"));
    view.click(QStringLiteral("decline-") + id);
    view.grab();
    // The state drops calls made while busy, and the view must show this by disabling all three
    // buttons, not just the one clicked.
    for (const QString& name :
         {QStringLiteral("decline-") + id, QStringLiteral("join-") + id, QStringLiteral("join-later")})
        EXPECT_FALSE(view.find(name)->isEnabled()) << name.toStdString() << " while the decline runs";
    EXPECT_EQ(spokenNameOf(view.find(QStringLiteral("join-") + id)), QString::fromUtf8("Joining…"));
    ASSERT_TRUE(waitOn(*state, [&] { return !state->busy(); }));
    EXPECT_EQ(countOf("POST", declinePath(id)), 1);
}

// The link's panel stays visible to explain the problem, but its join button is hidden. "Not now"
// has to stay enabled, as it is the way to leave.
TEST_F(JoinInviteView, ALinkInviteForAnotherAccountHasNoJoinButton) {
    signedInWithLink(QStringLiteral("acct_owner"), QStringLiteral("invite-adam-cafe-test"));
    ASSERT_NE(mounted(), nullptr);
    EXPECT_TRUE(view.find(QStringLiteral("join-pending"))->isVisible());
    EXPECT_FALSE(view.find(QStringLiteral("join"))->isVisible());
    EXPECT_TRUE(view.find(QStringLiteral("join-later"))->isEnabled());
}

// Names come from other people, so they may hold tags, entities or direction controls. The test
// expects them character for character on the screen, neither interpreted nor stripped.
TEST_F(JoinInviteView, NamesWithMarkupOrBidiControlsShowAsPlainText) {
    // Holds a tag pair and escaped angle brackets. Rich text would turn the first into italics and
    // the second into real brackets, so either change would show in the comparison.
    const std::string business = "<i>Rosa</i> &lt;Caf\u00e9&gt;";
    // U+202E is the right-to-left override, which reverses the display of the text after it. It
    // must survive in the sentence unchanged.
    const std::string inviter = "\u202E<b>Sam</b>";
    // The invitation is addressed by e-mail and not by account id, so the test depends on
    // acct_fresh having this address. The inviter needs an account and an owner membership of its
    // own, because the sentence takes the name from there.
    cloud->seed(
        Json{
            {"accounts", Json::array({Json{
                             {"id", "acct_marked"}, {"email", "mark.up@example.test"}, {"name", inviter}}})},
            {"businesses", Json::array({Json{{"id", "biz_marked"}, {"slug", "marked"}, {"name", business}}})},
            {"memberships",
             Json::array({Json{{"account", "acct_marked"}, {"business", "biz_marked"}, {"role", "owner"}}})},
            {"invites", Json::array({Json{{"email", "finn.fresh@example.test"},
                                          {"business", "biz_marked"},
                                          {"role", "member"},
                                          {"section", "waiter"},
                                          {"token", "invite-marked-test"},
                                          {"invitedBy", "acct_marked"}}})}},
        false);
    signedInAs(QStringLiteral("acct_fresh"));
    JoinInviteScreenState* state = mounted();
    ASSERT_NE(state, nullptr);
    const QString expected = QString::fromStdString(inviter) + QStringLiteral(" invited you to join ") +
                             QString::fromStdString(business) + QStringLiteral(" as waiting staff.");
    // The sentence's object name carries no id, so it is looked up inside the item of this one
    // invitation.
    auto* sentence = view.find(QStringLiteral("invite-") + onlyInviteId())
                         ->findChild<QQuickItem*>(QStringLiteral("invite-sentence"));
    ASSERT_NE(sentence, nullptr);
    EXPECT_EQ(sentence->property("text").toString(), expected);
    // The right string alone is not enough: a QML Text left on its automatic format would detect
    // the tags and render them. The title contains the business name too, so it needs the same
    // setting.
    EXPECT_EQ(sentence->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(view.property(QStringLiteral("join-title"), "textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(state->title(),
              QStringLiteral("Join ") + QString::fromStdString(business) + QStringLiteral("?"));
}

// Renders each kind of invitation in every look and saves the pictures, with a few checks that the
// picture shows what its name says.
TEST_F(JoinInviteView, PicturesOfEachKindInLightDarkAndPersian) {
    // `shown` names a control that is visible for this kind of invitation, so a picture of the
    // wrong content fails instead of being saved unnoticed.
    struct Scene {
        const char* name;
        const char* account;
        const char* token;
        const char* shown;
    };
    const std::vector<Scene> scenes{{"link", "acct_admin", "invite-adam-cafe-test", "join"},
                                    {"listed", "acct_invited", nullptr, "join-later"},
                                    {"email", "acct_unconfirmed", nullptr, "check-again"}};
    for (const Scene& scene : scenes) {
        if (scene.token)
            signedInWithLink(QString::fromLatin1(scene.account), QString::fromLatin1(scene.token));
        else
            signedInAs(QString::fromLatin1(scene.account));
        // The screen is mounted anew for each look and locale while the session stays signed in,
        // so the shots of one scene differ in appearance and not in data.
        for (const sign_in_pictures::Shot& shot : sign_in_pictures::lightDarkPersian()) {
            SCOPED_TRACE(std::string(scene.name) + " " + shot.name);
            ASSERT_NE(mounted(shot.look, QString::fromLatin1(shot.locale)), nullptr);
            QQuickItem* control = view.find(QString::fromLatin1(scene.shown));
            ASSERT_NE(control, nullptr);
            EXPECT_TRUE(control->isVisible());
            // The title starts the line: at the right in Persian.
            QQuickItem* title = view.find(QStringLiteral("join-title"));
            // The effective alignment includes layout mirroring, whereas the plain
            // horizontalAlignment property keeps the value it was given and would hide a title
            // that fails to move.
            EXPECT_EQ(title->property("effectiveHorizontalAlignment").toInt(),
                      int(shot.look.rtl ? Qt::AlignRight : Qt::AlignLeft));
            // Scene and shot name both go into the file name, so no picture overwrites another.
            EXPECT_TRUE(
                QFileInfo::exists(savePng(QStringLiteral("join_invite_") + QString::fromLatin1(scene.name) +
                                          QStringLiteral("_") + QString::fromLatin1(shot.name))));
        }
        // Done after the last shot of a scene, as the shots share the sign-in. The token is
        // cleared so that the "listed" scene does not start with the link of the "link" scene.
        runTask(session->signOut());
        runTask(prefs.setInvite(std::nullopt));
        session.reset();
    }
}

} // namespace
} // namespace brenvik::onboarding_testing
