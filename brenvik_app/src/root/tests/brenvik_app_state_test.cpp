/*
 * Drives the app's root state through mode changes, sign-in, account reports and disposal, and
 * reads the outcome from fakes that record what they were told. The saved mode has to be written
 * before startState, because the root reads it when it starts. In cloud mode the root makes a
 * session, which the fixture adds to its sessions list and keeps there after the root has let it
 * go, so a test can still inspect it. Rebuilds are counted through the screenChanged signal, with
 * the spy set up after the starting steps so that those do not count.
 */
#include "brenvik_app/src/root/tests/root_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik::testing {
namespace {

using platform::testing::runTask;

TEST_F(RootTest, NoSavedModeShowsTheChooserWithoutASession) {
    BrenvikAppState& root = startState();
    EXPECT_EQ(root.homeKindText(), "chooser");
    EXPECT_EQ(root.firstScreenName(), "home");
    EXPECT_EQ(root.pageName(), "");
    // The stop-gap stands in for a page that has a name but no registered source. The chooser
    // names no page, so none is missing.
    EXPECT_FALSE(root.showsStopGap());
    EXPECT_TRUE(sessions.empty());
    EXPECT_EQ(root.title(), "Brenvik Business");
    ASSERT_NE(root.edition(), nullptr);
    EXPECT_EQ(root.edition()->id(), "business");
}

// Without pair among the offered modes, the saved word counts as unknown and the root falls back
// to the chooser. The next test offers it and gets the local host.
TEST_F(RootTest, UnknownSavedModeShowsTheChooser) {
    saveMode(QStringLiteral("pair"));
    EXPECT_EQ(startState().homeKindText(), "chooser");
}

TEST_F(RootTest, LocalAndPairModeShowTheLocalHost) {
    saveMode(QStringLiteral("local"));
    EXPECT_EQ(startState().homeKindText(), "local");
    // The running root has already read its mode, so it must go before another one can pick up the
    // new offer and the new saved word.
    state.reset();
    offered = QList<AppMode>{AppMode::cloud, AppMode::pair};
    saveMode(QStringLiteral("pair"));
    EXPECT_EQ(startState().homeKindText(), "local");
    EXPECT_TRUE(sessions.empty());
}

TEST_F(RootTest, CloudModeMakesOneSessionOnTheApiBaseAndRestoresIt) {
    saveMode(QStringLiteral("cloud"));
    BrenvikAppState& root = startState();
    // Has to stop the test on a wrong count, because the lines below index into the list.
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(root.cloudSession(), sessions[0].get());
    // Exactly one restore: zero would leave the session unrestored, and two would repeat the work.
    EXPECT_EQ(sessions[0]->restores, 1);
    EXPECT_EQ(sessions[0]->apiApp, "business");
    // Compares the host alone, which leaves port and path of the base address free.
    EXPECT_EQ(QUrl(sessions[0]->apiBase).host(), "127.0.0.1");
    EXPECT_EQ(root.homeKindText(), "cloud");
    EXPECT_EQ(root.pageName(), "CloudApp");
}

TEST_F(RootTest, MissingCloudPageShowsTheStopGapRegisteredOneLoads) {
    saveMode(QStringLiteral("cloud"));
    BrenvikAppState& root = startState();
    EXPECT_TRUE(root.showsStopGap());
    EXPECT_TRUE(root.pageSource().isEmpty());

    const QUrl page(QStringLiteral("qrc:/Brenvik/Cloud/CloudApp.qml"));
    // The page is added while the root is running, and the same root answers differently right
    // after. The source is therefore looked up on each read and not remembered from the start.
    ASSERT_TRUE(RootPages::add(RootPages::cloudApp, page));
    EXPECT_EQ(root.pageSource(), page);
    EXPECT_FALSE(root.showsStopGap());
}

TEST_F(RootTest, PagesComeOnlyFromTheProgramItself) {
    EXPECT_FALSE(
        RootPages::add(RootPages::termsScreen, QUrl(QStringLiteral("https://example.com/Terms.qml"))));
    // A loopback address is refused like any other web address: what counts is the scheme, not how
    // near the host is.
    EXPECT_FALSE(RootPages::add(RootPages::termsScreen, QUrl(QStringLiteral("http://127.0.0.1/Terms.qml"))));
    EXPECT_FALSE(RootPages::add(QString(), QUrl(QStringLiteral("qrc:/Terms.qml"))));
    // A refused add must also leave nothing behind, not just return false.
    EXPECT_TRUE(RootPages::source(RootPages::termsScreen).isEmpty());
    EXPECT_TRUE(RootPages::add(RootPages::termsScreen, QUrl(QStringLiteral("qrc:/Brenvik/Join/Terms.qml"))));
    // Removing is a successful call, so it returns true, unlike the refused sources above.
    EXPECT_TRUE(RootPages::add(RootPages::termsScreen, QUrl()));
    EXPECT_TRUE(RootPages::source(RootPages::termsScreen).isEmpty()) << "an empty source removes the page";
}

TEST_F(RootTest, LeavingCloudDisposesTheSessionAtOnceComingBackMakesANewOne) {
    saveMode(QStringLiteral("cloud"));
    BrenvikAppState& root = startState();
    // Read before the first switch, since the later comparison needs the key that belonged to the
    // first session.
    const int firstKey = root.sessionKey();
    QSignalSpy rebuilds(&root, &BrenvikAppState::screenChanged);

    runTask(root.modes().setMode(AppMode::local));
    // The old session is disposed by the time the mode change has finished, not when the next
    // session is made.
    EXPECT_TRUE(sessions[0]->disposed);
    EXPECT_EQ(root.cloudSession(), nullptr);
    EXPECT_EQ(root.homeKindText(), "local");
    // One switch gives one rebuild. Dropping the session and changing the home must not be
    // announced separately.
    EXPECT_EQ(rebuilds.count(), 1);

    runTask(root.modes().setMode(AppMode::cloud));
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_FALSE(sessions[1]->disposed);
    EXPECT_EQ(sessions[1]->restores, 1);
    EXPECT_EQ(root.cloudSession(), sessions[1].get());
    // A new session comes with a new key, even though mode and home are the same as at the start.
    EXPECT_NE(root.sessionKey(), firstKey);
    EXPECT_EQ(rebuilds.count(), 2);
}

TEST_F(RootTest, RestartRemakesTheCloudSession) {
    saveMode(QStringLiteral("cloud"));
    startState();
    ASSERT_TRUE(restartAccounts) << "the accounts controller gets the restart";
    // The mode stays cloud throughout, so the exchange of sessions comes from this call alone.
    restartAccounts();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_TRUE(sessions[0]->disposed);
    EXPECT_EQ(sessions[1]->restores, 1);
    EXPECT_EQ(state->cloudSession(), sessions[1].get());
}

TEST_F(RootTest, TheViewsReachTheAccountsControllerOnceStarted) {
    saveMode(QStringLiteral("cloud"));
    // Built by hand instead of through startState, because the test needs to look at the root
    // between construction and start.
    state = std::make_unique<BrenvikAppState>(prefs(), std::nullopt, nullptr, options());
    EXPECT_EQ(state->property("accounts").value<QObject*>(), nullptr) << "nothing before start";
    state->start();
    // accounts() returns the controller, while the property hands out the QObject view inside it.
    // The cast gives the test access to both, so it can compare them.
    auto* made = dynamic_cast<RecordingAccounts*>(state->accounts());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(state->property("accounts").value<QObject*>(), &made->view);

    BrenvikAppState::Options idle = options();
    // With no factory the root still has an accounts object, so callers need no null check, but
    // the property stays null for the views.
    idle.makeAccounts = {};
    BrenvikAppState idleState(prefs(), std::nullopt, nullptr, idle);
    idleState.start();
    ASSERT_NE(idleState.accounts(), nullptr);
    EXPECT_EQ(idleState.property("accounts").value<QObject*>(), nullptr) << "the idle form is no controller";
}

TEST_F(RootTest, RestartOutsideCloudMakesNoSession) {
    saveMode(QStringLiteral("local"));
    startState();
    // The restart callback exists in every mode, so the root itself has to check that cloud is
    // active before it makes a session.
    restartAccounts();
    EXPECT_TRUE(sessions.empty());
}

TEST_F(RootTest, PushGetsTheSessionOnlyWhereTheRegionOffersPush) {
    saveMode(QStringLiteral("cloud"));
    startState();
    // Guards the back() call below, which must not be used on an empty list.
    ASSERT_FALSE(push->sessions.empty());
    EXPECT_EQ(push->sessions.back(), sessions[0].get()) << "no region offers every service";
    EXPECT_EQ(duty->watched.back(), sessions[0].get());
    // The first root ends before the recorders are replaced, so the new ones hold just what the
    // second root reports.
    state.reset();

    // The second region before its capabilities answered offers no push.
    push = std::make_shared<RecordingPush>();
    duty = std::make_shared<RecordingDriverDuty>();
    startState(ServerRegion::ir);
    // The sessions list is not cleared between the two starts, so the second root's session is
    // entry 1.
    ASSERT_EQ(sessions.size(), 2u);
    ASSERT_FALSE(push->sessions.empty());
    // Push is told that there is no session, rather than not being called at all.
    EXPECT_EQ(push->sessions.back(), nullptr);
    EXPECT_EQ(duty->watched.back(), sessions[1].get()) << "driver duty follows the session regardless";
}

TEST_F(RootTest, StartWiresPushToTheSignInAndTheModes) {
    BrenvikAppState& root = startState();
    ASSERT_EQ(push->auths.size(), 1u);
    EXPECT_EQ(push->auths[0], &root.auth());
    ASSERT_TRUE(push->openersSet);

    // A tapped business message brings the cloud side forward.
    runTask(push->business());
    // No mode was saved, so the root was showing the chooser. The tap alone selects cloud, and
    // that change makes the one session.
    EXPECT_EQ(root.modes().mode(), AppMode::cloud);
    EXPECT_EQ(sessions.size(), 1u);

    runTask(push->customer(QUrl(QStringLiteral("/orders/42"))));
    ASSERT_EQ(browser->size(), 1);
    // The link handed in has no host, so the test compares the path and leaves the rest of the
    // opened address open.
    EXPECT_EQ(browser->at(0).path(), "/orders/42");
}

TEST_F(RootTest, SameAccountReportedAgainDoesNotRebuild) {
    BrenvikAppState& root = startState();
    signIn();
    // Reported before the spy exists, so this first account adds no rebuild to the count, though
    // push does hear it.
    root._sawAccount(accountOf("a1", QStringList{"business"}));
    QSignalSpy rebuilds(&root, &BrenvikAppState::screenChanged);

    // Same id, but another app and another name. The report is ignored as a whole: the held apps
    // stay as they were.
    Account again = accountOf("a1", QStringList{"food"});
    again.name = QStringLiteral("Renamed");
    root._sawAccount(again);
    EXPECT_EQ(rebuilds.count(), 0);
    EXPECT_EQ(root.account()->apps, QStringList{"business"}) << "the held account stays";

    // The same id with both apps does count as a change, so the id alone does not decide. The
    // other id below is the second rebuild.
    root._sawAccount(accountOf("a1", QStringList{"food", "business"}));
    EXPECT_EQ(rebuilds.count(), 1);
    root._sawAccount(accountOf("a2", QStringList{"food", "business"}));
    EXPECT_EQ(rebuilds.count(), 2);
    // Four entries for four _sawAccount calls, the ignored one included. signIn() by itself adds
    // none.
    EXPECT_EQ(push->accountsSeen, (QStringList{"a1", "a1", "a1", "a2"})) << "push hears every report";
}

TEST_F(RootTest, SignInReportsReachTheRootThroughTheAccountHook) {
    BrenvikAppState& root = startState();
    signIn();
    ASSERT_TRUE(root.auth().onAccountSignedIn);
    // Calls the hook the way a finished sign-in does. The account lacks the business app, so the
    // join screen comes up before the chooser, even though no mode is saved.
    root.auth().onAccountSignedIn(accountOf("a1", QStringList{"food"}));
    EXPECT_EQ(root.firstScreenName(), "joinApp");
    EXPECT_EQ(root.pageName(), "JoinAppScreen");
    EXPECT_TRUE(root.showsStopGap());
}

TEST_F(RootTest, JoiningAndAgreeingLeadToTheHome) {
    using Map = QMap<QString, std::optional<QString>>;
    saveMode(QStringLiteral("cloud"));
    BrenvikAppState& root = startState();
    signIn();
    // Two gates are open here, the missing app and the terms without a date. Joining comes first,
    // and the terms show once the app is there.
    root._sawAccount(accountOf("a1", QStringList{"food"}, Map{{"business", std::nullopt}}));
    EXPECT_EQ(root.firstScreenName(), "joinApp");

    root._joined(accountOf("a1", QStringList{"food", "business"}, Map{{"business", std::nullopt}}));
    EXPECT_EQ(root.firstScreenName(), "terms");
    EXPECT_EQ(root.pageName(), "TermsScreen");

    // Workspace and stage must be set before _agreed, which reads them to decide whether to enter
    // the workspace.
    sessions[0]->workspace = SessionWorkspace{"w1", "GB", "en"};
    sessions[0]->agreementStage = true;
    root._agreed(accountOf("a1", QStringList{"food", "business"}, Map{{"business", QString("2026-10-26")}}));
    EXPECT_EQ(root.firstScreenName(), "home");
    ASSERT_EQ(sessions[0]->entered.size(), 1u);
    EXPECT_EQ(sessions[0]->entered[0], std::make_pair(QString("w1"), true));
}

// Entering needs both an open workspace and the agreement stage. Each half leaves one of them out,
// so neither is enough alone.
TEST_F(RootTest, AgreeingOutsideTheAgreementStageEntersNoWorkspace) {
    saveMode(QStringLiteral("cloud"));
    BrenvikAppState& root = startState();
    sessions[0]->workspace = SessionWorkspace{"w1", "GB", "en"};
    root._agreed(accountOf("a1", QStringList{"business"}));
    EXPECT_TRUE(sessions[0]->entered.empty());

    sessions[0]->agreementStage = true;
    sessions[0]->workspace.reset();
    root._agreed(accountOf("a1", QStringList{"business"}));
    EXPECT_TRUE(sessions[0]->entered.empty()) << "no workspace open";
}

TEST_F(RootTest, SigningOutDropsTheAccountAndTheGates) {
    BrenvikAppState& root = startState();
    signIn();
    root._sawAccount(accountOf("a1", QStringList{"food"}));
    ASSERT_EQ(root.firstScreenName(), "joinApp");
    QSignalSpy rebuilds(&root, &BrenvikAppState::screenChanged);

    // Clearing the tokens is the sign-out. The root hears of it through its own listener and drops
    // the account, and with it the join gate, in a single rebuild.
    runTask(root.auth().clearTokens());
    EXPECT_FALSE(root.account().has_value());
    EXPECT_EQ(root.firstScreenName(), "home");
    EXPECT_EQ(rebuilds.count(), 1);

    // Signed out with no account held: nothing to drop, no rebuild.
    root._authChanged();
    EXPECT_EQ(rebuilds.count(), 1);
}

TEST_F(RootTest, LocaleFollowsTheSessionsWorkspace) {
    saveMode(QStringLiteral("cloud"));
    BrenvikAppState& root = startState();
    EXPECT_EQ(root.localeName(), "fa") << "the delivered region speaks Persian";
    // Changed directly on the session with no signal sent, so the next read must work the language
    // out afresh.
    sessions[0]->usesEnglish = true;
    EXPECT_EQ(root.localeName(), "en");

    setCurrentRegion(ServerRegion::uk);
    sessions[0]->usesEnglish = false;
    EXPECT_EQ(root.localeName(), "en");
    // The workspace outweighs the region: a Persian business keeps its language under the UK
    // region.
    sessions[0]->workspace = SessionWorkspace{"w1", "IR", "fa"};
    EXPECT_EQ(root.localeName(), "fa");
}

// The pages are handed the root's wording, never its language code: Persian is shown with Persian digits.
TEST_F(RootTest, ThePagesWordingIsPersianWithPersianDigitsForAPersianBusiness) {
    struct Case {
        const char* name;
        ServerRegion region;
        bool usesEnglish;
        std::optional<SessionWorkspace> workspace;
        const char* locale;
        const char* wording;
    };
    // Each case sets region, flag and workspace anew, so nothing is carried over from the one
    // before and cases can be added or moved freely.
    const Case cases[] = {
        {"persian region", ServerRegion::ir, false, std::nullopt, "fa", "faDigits"},
        {"persian region, english business", ServerRegion::ir, true, std::nullopt, "en", "en"},
        {"english region", ServerRegion::uk, false, std::nullopt, "en", "en"},
        {"english region, iranian business in persian", ServerRegion::uk, false,
         SessionWorkspace{"w1", "IR", "fa"}, "fa", "faDigits"},
        {"english region, iranian business in english", ServerRegion::uk, false,
         SessionWorkspace{"w1", "IR", "en"}, "en", "en"},
    };
    saveMode(QStringLiteral("cloud"));
    BrenvikAppState& root = startState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setCurrentRegion(c.region);
        sessions[0]->usesEnglish = c.usesEnglish;
        sessions[0]->workspace = c.workspace;
        EXPECT_EQ(root.localeName(), QLatin1String(c.locale)) << "the language code stays for formats";
        // Read as the views read it.
        EXPECT_EQ(root.property("wording").toString(), QLatin1String(c.wording));
    }
}

TEST_F(RootTest, LinkDoneInLocalModeSwitchesToCloud) {
    saveMode(QStringLiteral("local"));
    BrenvikAppState& root = startState();
    QSignalSpy rebuilds(&root, &BrenvikAppState::screenChanged);
    // Set up before _linkDone, or a switch that finishes at once would be missed.
    QSignalSpy switched(&root.modes(), &platform::Notifier::changed);
    root._linkDone();
    // The mode change may finish inside the call or later. The count covers the first case, as
    // wait() reacts just to signals that are still to come and would otherwise run into its time
    // limit.
    ASSERT_TRUE(switched.count() > 0 || switched.wait(5000));
    EXPECT_EQ(root.modes().mode(), AppMode::cloud);
    EXPECT_EQ(prefs().mode(), "cloud");
    EXPECT_GE(rebuilds.count(), 2) << "the link screen closes, then the cloud home shows";
}

TEST_F(RootTest, DisposeRemovesEveryListener) {
    BrenvikAppState& root = startState();
    signIn();
    root._sawAccount(accountOf("a1", QStringList{"food"}));
    // Taken before the disposal. The root object itself lives on, so both references stay valid
    // and can be used to poke at listeners that should be gone.
    ModeController& modes = root.modes();
    Auth& auth = root.auth();
    QSignalSpy rebuilds(&root, &BrenvikAppState::screenChanged);

    root.dispose();
    EXPECT_FALSE(root.mounted());
    EXPECT_EQ(push->auths.back(), nullptr);
    EXPECT_FALSE(push->openersSet);
    // The count is kept outside the controller, so it can be read after the controller is
    // disposed.
    EXPECT_EQ(*accountDisposals, 1);
    EXPECT_FALSE(auth.onAccountSignedIn) << "the account hook is cleared";

    // With a live listener this switch would make a session, as it does when push brings the cloud
    // side forward.
    runTask(modes.setMode(AppMode::cloud));
    EXPECT_TRUE(sessions.empty()) << "the mode listener is gone";
    runTask(auth.clearTokens());
    EXPECT_TRUE(root.account().has_value()) << "the sign-in listener is gone";
    // Even a direct call is ignored after disposal, so a late sign-in answer cannot change the
    // held account.
    root._sawAccount(accountOf("a2", QStringList{"business"}));
    EXPECT_EQ(root.account()->id, "a1");
    EXPECT_EQ(rebuilds.count(), 0);
}

TEST_F(RootTest, DisposeDropsTheCloudSession) {
    saveMode(QStringLiteral("cloud"));
    startState();
    state->dispose();
    EXPECT_TRUE(sessions[0]->disposed);
    EXPECT_EQ(state->cloudSession(), nullptr);
    state->dispose();
    EXPECT_EQ(*accountDisposals, 1) << "a second dispose does nothing";
}

TEST_F(RootTest, DestroyingTheRootUndoesTheWiring) {
    saveMode(QStringLiteral("cloud"));
    startState();
    // No dispose() call here: the destructor has to do the same work. Sessions and push belong to
    // the fixture and can still be read afterwards.
    state.reset();
    EXPECT_TRUE(sessions[0]->disposed);
    EXPECT_EQ(push->auths.back(), nullptr);
}

} // namespace
} // namespace brenvik::testing
