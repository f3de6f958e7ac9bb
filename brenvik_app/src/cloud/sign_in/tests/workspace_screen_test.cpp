#include "brenvik_app/src/cloud/sign_in/onboarding_texts.h"
#include "brenvik_app/src/cloud/sign_in/onboarding_workspace.h"
#include "brenvik_app/src/cloud/sign_in/tests/onboarding_fixture.h"

#include <QFileInfo>

#include <stdexcept>

#include <gtest/gtest.h>

namespace brenvik::onboarding_testing {
namespace {

// The name simply repeats the id, and role, plan and section keep their defaults, so a test sets
// just the fields it looks at.
Workspace workspaceOf(const QString& id, const QString& slug) {
    Workspace workspace;
    workspace.id = id;
    workspace.slug = slug;
    workspace.name = id;
    return workspace;
}

// Matching is by id alone: "beta" is the slug of biz_b, yet saving it yields biz_a, the first
// entry. An unmatched id falls back the same way, while an empty list gives nullopt even when
// something is saved, so callers must handle having no choice.
TEST(WorkspaceChoice, TheDefaultIsTheSavedTenantByIdElseTheFirst) {
    const std::vector<Workspace> two{workspaceOf(QStringLiteral("biz_a"), QStringLiteral("alpha")),
                                     workspaceOf(QStringLiteral("biz_b"), QStringLiteral("beta"))};
    struct Case {
        const char* name;
        std::vector<Workspace> workspaces;
        std::optional<QString> saved;
        std::optional<QString> chosen;
    };
    const std::vector<Case> cases{
        {"the saved id", two, QStringLiteral("biz_b"), QStringLiteral("biz_b")},
        {"nothing saved", two, std::nullopt, QStringLiteral("biz_a")},
        {"a saved slug is not an id", two, QStringLiteral("beta"), QStringLiteral("biz_a")},
        {"a tenant no longer listed", two, QStringLiteral("biz_gone"), QStringLiteral("biz_a")},
        {"no workspace", {}, QStringLiteral("biz_b"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(defaultWorkspaceId(c.workspaces, c.saved), c.chosen) << c.name;
}

// The sectionOnly flag picks the form of the line. When false it is plan then role, with "No
// package" for a plan that is absent or an empty string. When true the plan is ignored: a member
// with Growth and kitchen reads "Staff · Kitchen". The chef row shows that a role and a section
// without a label of their own appear as their raw codes.
TEST(WorkspaceChoice, EachTileSaysPlanAndRoleOrRoleAndSection) {
    struct Case {
        const char* role;
        std::optional<QString> plan;
        std::optional<QString> section;
        bool sectionOnly;
        // Held as UTF-8 bytes, since both separators lie outside ASCII. It has to be read back
        // with fromUtf8; fromLatin1 would turn each byte into a character of its own. The role is
        // plain ASCII, so either conversion suits it.
        const char* separator;
        QString line;
    };
    const std::vector<Case> cases{
        {"owner", std::nullopt, std::nullopt, false, "·", QStringLiteral("No package · Owner")},
        {"admin", QStringLiteral("Growth"), std::nullopt, false, "·", QStringLiteral("Growth · Admin")},
        {"viewer", QString(), std::nullopt, false, "·", QStringLiteral("No package · Viewer")},
        {"member", std::nullopt, QStringLiteral("waiter"), true, "·",
         QStringLiteral("Staff · Waiting staff")},
        {"member", QStringLiteral("Growth"), QStringLiteral("kitchen"), true, "·",
         QStringLiteral("Staff · Kitchen")},
        {"member", std::nullopt, QStringLiteral("driver"), true, "·", QStringLiteral("Staff · Delivery")},
        {"member", std::nullopt, QStringLiteral("counter"), true, "،", QString::fromUtf8("Staff ، Counter")},
        {"chef", std::nullopt, QStringLiteral("bar"), true, "·", QStringLiteral("chef · bar")},
    };
    for (const Case& c : cases) {
        Workspace workspace = workspaceOf(QStringLiteral("biz"), QStringLiteral("biz"));
        workspace.role = QString::fromLatin1(c.role);
        workspace.plan = c.plan;
        workspace.section = c.section;
        workspace.sectionOnly = c.sectionOnly;
        EXPECT_EQ(workspaceSubtitle(workspace, QString::fromUtf8(c.separator)), c.line) << c.role;
    }
}

class WorkspaceScreenTest : public OnboardingTest {
protected:
    // Sign in first: the session is passed as a raw pointer and ownership stays with the fixture.
    // Selection, rows and invitation count can be read straight after this returns, with no
    // waiting.
    std::unique_ptr<WorkspaceScreenState> chooser(const QString& locale = QStringLiteral("en")) {
        auto state = std::make_unique<WorkspaceScreenState>();
        state->setLocale(locale);
        state->setSession(session.get());
        return state;
    }

    // Folds each row into one string, such as "Quiet Diner | No package · Staff | Suspended", so a
    // single list comparison covers order, name, subtitle and the suspended flag.
    QStringList listedNames(WorkspaceScreenState& state) {
        QStringList names;
        for (const WorkspaceRow& row : state.workspaces()->rows())
            names.append(row.name + QStringLiteral(" | ") + row.subtitle +
                         (row.suspended ? " | Suspended" : ""));
        return names;
    }

    // Must run before the chooser is built, since the tests read the default selection from a
    // state created after the save.
    void saveTenant(const QString& tenant) { runTask(prefs.setTenant(tenant)); }
};

// The linked invite is matched by business name, the one field filled in on InviteInfo here. With
// Harbour Cafe and Olivia's Bakery listed, a link for Quiet Diner makes 3, while a link for
// Harbour Cafe stays at 2 because it is the same invitation seen twice.
TEST(InvitationCount, CountsTheLinkInviteOnlyForAnotherBusiness) {
    struct Case {
        const char* name;
        std::vector<const char*> listed;
        std::optional<QString> linked;
        int count;
    };
    const std::vector<Case> cases{
        {"nothing", {}, std::nullopt, 0},
        {"two listed", {"Harbour Cafe", "Olivia's Bakery"}, std::nullopt, 2},
        {"two listed and a link for a third",
         {"Harbour Cafe", "Olivia's Bakery"},
         QStringLiteral("Quiet Diner"),
         3},
        {"two listed and a link for one of them",
         {"Harbour Cafe", "Olivia's Bakery"},
         QStringLiteral("Harbour Cafe"),
         2},
        {"a link only", {}, QStringLiteral("Quiet Diner"), 1},
    };
    for (const Case& c : cases) {
        std::vector<MyInvite> invites;
        for (const char* business : c.listed) {
            MyInvite invite;
            invite.id = QString::fromLatin1(business);
            invite.business = QString::fromLatin1(business);
            invites.push_back(invite);
        }
        // Stays empty when the row has no link, which is a different input from an InviteInfo with
        // a blank business.
        std::optional<InviteInfo> info;
        if (c.linked) {
            info.emplace();
            info->business = *c.linked;
        }
        EXPECT_EQ(invitationCount(invites, info), c.count) << c.name;
    }
}

// The text comes from "message" in the answer's body, and just when there was a real answer.
// Status 0 means none arrived, so its "Connection refused" is replaced by the retry sentence even
// though it sits in the same field. The exception's own wording, such as "client words" or
// "vector::at", must not reach the user. A null exception_ptr has to be handled before any
// rethrow, because rethrowing null is undefined behaviour.
TEST(OnboardingFailure, ShowsTheServicesOwnMessageElseTheOneSentence) {
    const QString retry = QString::fromUtf8("That didn’t work. Please try again.");
    struct Case {
        const char* name;
        std::exception_ptr failure;
        QString text;
    };
    const std::vector<Case> cases{
        {"the service's message",
         std::make_exception_ptr(ApiException(409, QStringLiteral("taken"), QStringLiteral("client words"),
                                              Json{{"code", "taken"}, {"message", "That name is taken."}})),
         QStringLiteral("That name is taken.")},
        {"an answer without a message",
         std::make_exception_ptr(ApiException(500, QStringLiteral("http_500"), QStringLiteral("HTTP 500"))),
         retry},
        {"a blank message",
         std::make_exception_ptr(
             ApiException(400, QStringLiteral("bad"), QStringLiteral("x"), Json{{"message", "   "}})),
         retry},
        {"no answer at all",
         std::make_exception_ptr(ApiException(0, QStringLiteral("connection"),
                                              QStringLiteral("Connection refused"),
                                              Json{{"message", "Connection refused"}})),
         retry},
        {"a local error", std::make_exception_ptr(std::runtime_error("vector::at")), retry},
        {"nothing thrown", std::exception_ptr(), retry},
    };
    for (const Case& c : cases)
        EXPECT_EQ(onboardingFailureText(c.failure), c.text) << c.name;
}

// The title depends on the number of rows: two give "Choose a workspace", while one or none give
// "Your workspace". A suspended workspace still counts as a row. With no rows nothing is selected,
// so Continue is off, though invitations can still be waiting, as for acct_invited.
TEST_F(WorkspaceScreenTest, EachFixtureAccountSeesItsWorkspacesAndInvitations) {
    struct Case {
        const char* account;
        QStringList rows;
        QString title;
        int invitations;
        QString selected;
    };
    const QString choose = QStringLiteral("Choose a workspace");
    const QString yours = QStringLiteral("Your workspace");
    const std::vector<Case> cases{
        {"acct_owner",
         {QString::fromUtf8("Olivia's Bakery | Growth · Owner"),
          QString::fromUtf8("Harbour Cafe | Starter · Owner")},
         choose,
         0,
         QStringLiteral("biz_bakery")},
        {"acct_admin",
         {QString::fromUtf8("Olivia's Bakery | Growth · Admin"),
          QString::fromUtf8("Quiet Diner | No package · Staff | Suspended")},
         choose,
         1,
         QStringLiteral("biz_bakery")},
        {"acct_section",
         {QString::fromUtf8("Olivia's Bakery | Staff · Kitchen")},
         yours,
         0,
         QStringLiteral("biz_bakery")},
        // Only the driver section: a workspace the chooser does not offer.
        {"acct_driver", {}, yours, 0, QString()},
        {"acct_invited", {}, yours, 1, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        signedInAs(QString::fromLatin1(c.account));
        auto state = chooser();
        EXPECT_EQ(listedNames(*state), c.rows);
        EXPECT_EQ(state->title(), c.title);
        EXPECT_EQ(state->invitations(), c.invitations);
        // The label carries the number even at zero; hiding the button in that case is left to the
        // view.
        EXPECT_EQ(state->invitationsLabel(), QStringLiteral("Invitations (%1)").arg(c.invitations));
        EXPECT_EQ(state->selectedText(), c.selected);
        EXPECT_EQ(state->canContinue(), !c.selected.isEmpty());
        // If the profile is missing this compares against an empty email and fails as a mismatch,
        // instead of reading an empty optional.
        EXPECT_EQ(state->signedInLine(),
                  QStringLiteral("Signed in as ") + session->me().value_or(Me{}).account.email);
        // Each row ends signed out and without a session, so the next account starts afresh.
        runTask(session->signOut());
        session.reset();
    }
}

// The same rule as defaultWorkspaceId, but through the real preferences and session.
// "harbour-cafe" is the slug of biz_cafe, so saving it selects the first workspace, biz_bakery. A
// new chooser is built for each row because the saved tenant supplies the initial selection.
TEST_F(WorkspaceScreenTest, TheSavedTenantIsPickedByItsIdNeverByItsSlug) {
    signedInAs(QStringLiteral("acct_owner"));
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("biz_cafe"), QStringLiteral("biz_cafe")},
        {QStringLiteral("harbour-cafe"), QStringLiteral("biz_bakery")},
        {QStringLiteral("biz_gone"), QStringLiteral("biz_bakery")}};
    for (const auto& [saved, picked] : cases) {
        saveTenant(saved);
        EXPECT_EQ(chooser()->selectedText(), picked) << saved.toStdString();
    }
}

TEST_F(WorkspaceScreenTest, ContinueOpensTheTappedWorkspaceOnceWhileTilesStayTappable) {
    signedInAs(QStringLiteral("acct_owner"));
    // Puts the session at the workspace stage, so the later stage checks can tell a tap, which
    // leaves it there, from an opening, which moves it on.
    session->chooseWorkspace();
    auto state = chooser();
    state->choose(QStringLiteral("biz_cafe"));
    EXPECT_EQ(state->selectedText(), QStringLiteral("biz_cafe"));
    EXPECT_EQ(session->stage(), CloudStage::workspace) << "a tap opens nothing";
    // Drops the requests made while signing in, so the counts at the end cover the opening alone.
    cloud->clearRequests();
    // Holding the terms answer for 300 ms keeps the state busy long enough for the calls below to
    // land in the middle of the opening. It must be set before openChosen sends the request.
    cloud->fault(holdAnswers(QStringLiteral("/api/t/biz_cafe/terms"), std::chrono::milliseconds(300)));

    state->openChosen();
    EXPECT_TRUE(state->busy());
    EXPECT_FALSE(state->canContinue());
    EXPECT_EQ(state->continueLabel(), QString::fromUtf8("Opening…"));
    // While busy, a second opening and the invitations button are ignored, but choosing a tile
    // still works. The request counts below prove the first two: one GET for terms and none for
    // the invites.
    state->openChosen();
    state->openInvitations();
    state->choose(QStringLiteral("biz_bakery"));
    EXPECT_EQ(state->selectedText(), QStringLiteral("biz_bakery")) << "tiles can still be tapped";

    ASSERT_TRUE(waitOn(*state, [&] { return !state->busy(); }));
    // The opening keeps the id it started with. The selection has moved to biz_bakery by now, yet
    // biz_cafe is what gets opened and saved.
    EXPECT_EQ(session->workspaceId(), QStringLiteral("biz_cafe"));
    EXPECT_EQ(prefs.tenant(), QStringLiteral("biz_cafe"));
    EXPECT_NE(session->stage(), CloudStage::workspace);
    EXPECT_EQ(countOf("GET", QStringLiteral("/api/t/biz_cafe/terms")), 1);
    EXPECT_EQ(countOf("GET", QStringLiteral("/api/me/invites")), 0);
    EXPECT_EQ(state->continueLabel(), QStringLiteral("Continue"));
}

// A refusal travels by a different route from an error: the session stays at the workspace stage
// and supplies the text through message(), while failure() stays empty. Code that shows both must
// not expect a failed opening to always fill failure().
TEST_F(WorkspaceScreenTest, ASuspendedWorkspaceIsRefusedWithTheSessionsMessage) {
    signedInAs(QStringLiteral("acct_admin"));
    session->chooseWorkspace();
    auto state = chooser();
    state->choose(QStringLiteral("biz_suspended"));
    state->openChosen();
    ASSERT_TRUE(waitOn(*state, [&] { return !state->busy(); }));
    EXPECT_EQ(session->stage(), CloudStage::workspace);
    EXPECT_EQ(state->message(), QStringLiteral("This workspace is suspended. Please contact support."));
    EXPECT_EQ(state->failure(), QString()) << "a refusal the session records is no failure";
}

TEST_F(WorkspaceScreenTest, InvitationsLeadToTheJoinStage) {
    signedInAs(QStringLiteral("acct_admin"));
    session->chooseWorkspace();
    // Gives the chooser a notice to start with, so the empty message at the end shows that going
    // to the invitations clears it, not that there was none.
    session->setNotice(QStringLiteral("old news"));
    auto state = chooser();
    ASSERT_EQ(state->invitations(), 1);
    state->openInvitations();
    ASSERT_TRUE(waitOn(*state, [&] { return !state->busy(); }));
    EXPECT_EQ(session->stage(), CloudStage::joinInvite);
    EXPECT_EQ(state->message(), QString());
}

TEST_F(WorkspaceScreenTest, FailuresShowTheServicesMessageOrTheOneSentence) {
    struct Case {
        const char* name;
        CloudStandin::Fault fault;
        QString text;
    };
    // The connection is reset without any answer, so there is no service text to show and the
    // general retry sentence is expected.
    CloudStandin::Fault dropped;
    dropped.path = QStringLiteral("/api/t/biz_cafe/terms");
    dropped.kind = CloudStandin::FaultKind::reset;
    const std::vector<Case> cases{
        {"refused",
         answerWith(QStringLiteral("/api/t/biz_cafe/terms"), 503,
                    Json{{"error", {{"code", "busy"}, {"message", "The service is resting."}}}}),
         QStringLiteral("The service is resting.")},
        {"no answer", dropped, QString::fromUtf8("That didn’t work. Please try again.")},
    };
    signedInAs(QStringLiteral("acct_owner"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session->chooseWorkspace();
        auto state = chooser();
        // Attached before openChosen, because a spy records just the signals emitted after it is
        // connected.
        QSignalSpy failed(state.get(), &WorkspaceScreenState::failed);
        state->choose(QStringLiteral("biz_cafe"));
        cloud->fault(c.fault);
        state->openChosen();
        ASSERT_TRUE(waitOn(*state, [&] { return !state->busy(); }));
        // Removes this row's fault before the next one is set, so the two cannot mix.
        cloud->clearFaults();
        EXPECT_EQ(state->failure(), c.text);
        // An assertion rather than an expectation, since at(0) on an empty spy would be out of
        // range. It also pins the signal to one emission per failed opening.
        ASSERT_EQ(failed.count(), 1);
        EXPECT_EQ(failed.at(0).at(0).toString(), c.text);
        EXPECT_TRUE(state->canContinue()) << "Continue works again";
    }
}

// A separate suite name for tests that mount the screen. Tiles are found by "ws-" plus the
// workspace's slug, while the state speaks in ids: clicking ws-harbour-cafe selects biz_cafe.
class WorkspaceView : public WorkspaceScreenTest {};

TEST_F(WorkspaceView, TappingATileChoosesItAndContinueOpensIt) {
    signedInAs(QStringLiteral("acct_owner"));
    session->chooseWorkspace();
    WorkspaceScreenState* state = mount<WorkspaceScreenState>(QStringLiteral("WorkspaceScreen"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(view.property(QStringLiteral("ws-title"), "text").toString(),
              QStringLiteral("Choose a workspace"));
    EXPECT_EQ(view.property(QStringLiteral("ws-signed-in"), "text").toString(),
              QStringLiteral("Signed in as olivia.owen@example.test"));
    EXPECT_FALSE(view.find(QStringLiteral("ws-invitations"))->isVisible()) << "no invitation waits";
    EXPECT_FALSE(view.find(QStringLiteral("ws-message"))->isVisible());
    ASSERT_NE(view.find(QStringLiteral("ws-harbour-cafe")), nullptr);
    view.click(QStringLiteral("ws-harbour-cafe"));
    EXPECT_EQ(state->selectedText(), QStringLiteral("biz_cafe"));
    EXPECT_TRUE(view.find(QStringLiteral("ws-harbour-cafe"))->property("chosen").toBool());
    EXPECT_FALSE(view.find(QStringLiteral("ws-olivias-bakery"))->property("chosen").toBool());
    view.click(QStringLiteral("continue"));
    // Waits for both conditions, so the test does not finish while the opening is still running.
    ASSERT_TRUE(waitFor([&] { return session->workspaceId() == u"biz_cafe" && !state->busy(); }));
}

TEST_F(WorkspaceView, AFailedOpeningShowsInTheSnackBar) {
    signedInAs(QStringLiteral("acct_owner"));
    session->chooseWorkspace();
    WorkspaceScreenState* state = mount<WorkspaceScreenState>(QStringLiteral("WorkspaceScreen"));
    ASSERT_NE(state, nullptr);
    // No tile is tapped in this test, so the fault sits on biz_bakery, the default selection that
    // Continue will open.
    cloud->fault(answerWith(QStringLiteral("/api/t/biz_bakery/terms"), 503,
                            Json{{"error", {{"code", "busy"}, {"message", "The service is resting."}}}}));
    view.click(QStringLiteral("continue"));
    ASSERT_TRUE(waitOn(*state, [&] { return !state->busy(); }));
    EXPECT_TRUE(app.snacks.showing());
    EXPECT_EQ(app.snacks.text(), QStringLiteral("The service is resting."));
    // Draws the screen after the failure, so the button is checked in the state the user would
    // see.
    view.grab();
    EXPECT_TRUE(view.find(QStringLiteral("continue"))->isEnabled());
}

// This account has two tiles, a waiting invitation and a selection, so all five stops exist. With
// no invitations the button is hidden and the tab order would be shorter.
TEST_F(WorkspaceView, FocusRunsThroughTilesInvitationsContinueAndSignOutWithTheirLabels) {
    signedInAs(QStringLiteral("acct_admin"));
    session->chooseWorkspace();
    WorkspaceScreenState* state = mount<WorkspaceScreenState>(QStringLiteral("WorkspaceScreen"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(tabOrder(5), (QStringList{QStringLiteral("ws-olivias-bakery"), QStringLiteral("ws-quiet-diner"),
                                        QStringLiteral("ws-invitations"), QStringLiteral("continue"),
                                        QStringLiteral("ws-sign-out")}));
    // A missing item gives an empty string, so the comparison fails with a readable mismatch
    // instead of dereferencing null.
    const auto label = [&](const char* name) {
        QQuickItem* item = view.find(QString::fromLatin1(name));
        return item ? spokenNameOf(item) : QString();
    };
    EXPECT_EQ(label("ws-quiet-diner"), QStringLiteral("Quiet Diner"));
    EXPECT_EQ(label("ws-invitations"), QStringLiteral("Invitations (1)"));
    EXPECT_EQ(label("continue"), QStringLiteral("Continue"));
    EXPECT_EQ(label("ws-sign-out"), QStringLiteral("Sign out"));
    EXPECT_NE(view.find(QStringLiteral("ws-suspended")), nullptr) << "the suspended workspace's pill";
    // Space on a focused tile chooses it.
    view.find(QStringLiteral("ws-quiet-diner"))->forceActiveFocus();
    press(Qt::Key_Space);
    EXPECT_EQ(state->selectedText(), QStringLiteral("biz_suspended"));
}

TEST_F(WorkspaceView, AThousandWorkspacesWithMarkupInTheirNamesScrollAsPlainText) {
    Json fixture{{"businesses", Json::array()}, {"memberships", Json::array()}};
    // Contains tags, an entity and the right-to-left override character U+202E, which would change
    // the look of the text if it were interpreted. The escape takes exactly four hex digits, so
    // the "d" that follows belongs to the text.
    const std::string markup = "<b>Bold</b> &amp; \u202Edrawkcab";
    for (int n = 0; n < 1000; ++n) {
        const std::string id = "biz_many_" + std::to_string(n);
        fixture["businesses"].push_back(
            {{"id", id}, {"slug", "many-" + std::to_string(n)}, {"name", markup + " " + std::to_string(n)}});
        fixture["memberships"].push_back({{"account", "acct_fresh"}, {"business", id}, {"role", "member"}});
    }
    // Seeded before signing in, so the account's thousand memberships are there when the session
    // first asks for them.
    cloud->seed(fixture, false);
    signedInAs(QStringLiteral("acct_fresh"));
    session->chooseWorkspace();
    WorkspaceScreenState* state = mount<WorkspaceScreenState>(QStringLiteral("WorkspaceScreen"));
    ASSERT_NE(state, nullptr);
    auto* list = view.findAs<QQuickItem>(QStringLiteral("ws-list-view"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->property("count").toInt(), 1000);
    // A bounded height shows that the list has its own viewport; a thousand tiles laid out in full
    // would be far taller.
    EXPECT_LT(list->height(), 500) << "the list scrolls in place";
    QQuickItem* first = view.find(QStringLiteral("ws-many-0"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->property("name").toString(), QString::fromStdString(markup) + QStringLiteral(" 0"));
    // Searched from the tile rather than from the whole view, because every built tile may hold a
    // child with this name.
    auto* title = first->findChild<QQuickItem*>(QStringLiteral("tile-title"));
    ASSERT_NE(title, nullptr);
    // The name is kept exactly as received, and safety from markup rests on this format: as
    // PlainText the tags appear as typed characters.
    EXPECT_EQ(title->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(view.find(QStringLiteral("ws-many-999")), nullptr) << "rows out of view are not built";
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    // Scrolling changes which rows are needed, and drawing a frame lets the list build them before
    // the last tile is looked up.
    view.grab();
    EXPECT_NE(view.find(QStringLiteral("ws-many-999")), nullptr);
    EXPECT_EQ(state->title(), QStringLiteral("Choose a workspace"));
}

TEST_F(WorkspaceView, PicturesInLightDarkAndPersianWithTheLayoutMirrored) {
    signedInAs(QStringLiteral("acct_admin"));
    session->chooseWorkspace();
    // Set ahead of the loop so that the message area is visible in each picture.
    session->setNotice(CloudSession::suspendedNotice());
    for (const sign_in_pictures::Shot& shot : sign_in_pictures::lightDarkPersian()) {
        SCOPED_TRACE(shot.name);
        WorkspaceScreenState* state = mount<WorkspaceScreenState>(
            QStringLiteral("WorkspaceScreen"), shot.look, QString::fromLatin1(shot.locale));
        ASSERT_NE(state, nullptr);
        EXPECT_TRUE(view.find(QStringLiteral("ws-message"))->isVisible());
        // The expected words are the same in every look; the separator alone follows the
        // direction, giving "Growth ، Admin" when mirrored.
        const QString separator = shot.look.rtl ? QString::fromUtf8("،") : QString::fromUtf8("·");
        EXPECT_EQ(view.find(QStringLiteral("ws-olivias-bakery"))->property("subtitle").toString(),
                  QStringLiteral("Growth ") + separator + QStringLiteral(" Admin"));
        // The invitations button sits at the start of the line: the right in Persian.
        QQuickItem* invitations = view.find(QStringLiteral("ws-invitations"));
        // Mapped to scene coordinates because an item's own x is relative to its parent. In a
        // window 400 wide, the middle must lie beyond 200 exactly when the layout is mirrored.
        const qreal middle = invitations->mapToScene({invitations->width() / 2, 0}).x();
        EXPECT_EQ(middle > view.window()->width() / 2.0, shot.look.rtl);
        EXPECT_TRUE(
            QFileInfo::exists(savePng(QStringLiteral("workspace_") + QString::fromLatin1(shot.name))));
    }
}

} // namespace
} // namespace brenvik::onboarding_testing
