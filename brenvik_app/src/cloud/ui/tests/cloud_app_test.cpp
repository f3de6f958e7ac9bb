// The cloud root view over a real session on the cloud stand-in: the screen of each stage and its identity
// key, the hooks it installs and removes only while they are its own, the referral landing, the print
// station, the first-run location question and the return to the front.

#include "brenvik_app/src/cloud/printing/print_station.h"
#include "brenvik_app/src/cloud/ui/tests/cloud_app_fixture.h"
#include "harlune_ui/testing/window_driver.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace brenvik;
using namespace brenvik::cloud_ui_testing;
using platform::testing::runTask;

namespace {

// One stage case: what the device has stored before the session restores, and what the mounted
// root must then show.
struct StageRow {
    std::string name;
    // None: nothing is stored on this device.
    std::optional<QString> account;
    // Runs after the sign-in is stored and before the session is made, so restore() already finds
    // what it wrote. Empty when the account alone leads to the stage.
    std::function<void(Prefs&)> before;
    QString screen;
    // objectName of what the stage screen shows.
    QString shown;
    // Expected screenKey(). Most signed-in rows read account/workspace/stage, with the word null
    // in the workspace's place in the two invite rows. The others carry just the screen's name, or
    // addBusiness/account.
    QString key;
};

class CloudAppStages : public CloudAppTest, public ::testing::WithParamInterface<StageRow> {};

TEST_P(CloudAppStages, EachStageShowsItsScreenUnderItsKey) {
    const StageRow& row = GetParam();
    if (row.account)
        storeSignIn(*row.account);
    if (row.before)
        row.before(prefs);
    makeSession();
    restore();

    // The two flags of a look are dark and right-to-left, in that order.
    const std::pair<const char*, Look> looks[] = {
        {"light", {}}, {"dark", {true, false}}, {"fa", {false, true}}};
    for (const auto& [name, look] : looks) {
        // One restored session is mounted three times, each time under a freshly loaded root. The
        // region answer copies look.rtl because the state keeps the function and calls it after
        // this setup lambda has returned.
        mount(session.get(), look,
              [&](CloudApp& seam) { seam.irRegion = [persian = look.rtl] { return persian; }; });
        EXPECT_EQ(state->stageScreen(), row.screen);
        EXPECT_EQ(state->screenKey(), row.key);
        ASSERT_NE(stageScreen(), nullptr);
        EXPECT_EQ(stageScreen()->objectName(), row.shown);
        // The locale is checked in the right-to-left look only, because the Agreement row is in
        // Persian in the light and dark looks as well.
        if (look.rtl) {
            EXPECT_EQ(state->locale(), QStringLiteral("fa"));
        }
        savePng(QStringLiteral("cloud-app-") + QString::fromStdString(row.name) + u'-' + QLatin1String(name));
    }
}

// The same stored referral leads to two stages: `referral` when no account is stored,
// `businessInvite` for acct_owner. The Workspace and Agreement rows store no tenant, yet their
// keys name one, so the session settles on that business by itself while restoring.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, CloudAppStages,
    ::testing::Values(
        StageRow{"SignedOut", std::nullopt, {}, "signIn", "stage-placeholder", "signIn"},
        StageRow{"Referral", std::nullopt,
                 [](Prefs& prefs) { runTask(prefs.setBusinessReferral(QStringLiteral("REF-NEW-TEST"))); },
                 "referral", "stage-placeholder", "referral"},
        // The engine model is there but its link is not up: the connecting screen.
        StageRow{"Ready", QStringLiteral("acct_owner"), {}, "connecting", "cloud-connecting", "connecting"},
        StageRow{"BusinessInvite", QStringLiteral("acct_owner"),
                 [](Prefs& prefs) { runTask(prefs.setBusinessReferral(QStringLiteral("REF-NEW-TEST"))); },
                 "businessInvite", "stage-placeholder", "acct_owner/null/CloudStage.businessInvite"},
        StageRow{"JoinInvite", QStringLiteral("acct_invited"),
                 [](Prefs& prefs) { runTask(prefs.setInvite(QStringLiteral("invite-ivy-bakery-test"))); },
                 "joinInvite", "stage-placeholder", "acct_invited/null/CloudStage.joinInvite"},
        StageRow{"Workspace",
                 QStringLiteral("acct_quiet"),
                 {},
                 "workspace",
                 "stage-placeholder",
                 "acct_quiet/biz_suspended/CloudStage.workspace"},
        StageRow{"Payment", QStringLiteral("acct_lapsed"),
                 [](Prefs& prefs) { runTask(prefs.setTenant(QStringLiteral("biz_archived"))); }, "payment",
                 "stage-placeholder", "acct_lapsed/biz_archived/CloudStage.payment"},
        // An Iranian business worded in Persian speaks Persian in either region.
        StageRow{"Agreement",
                 QStringLiteral("acct_terms"),
                 {},
                 "agreement",
                 "stage-placeholder",
                 "acct_terms/biz_terms/CloudStage.agreement"},
        StageRow{"AddBusiness",
                 QStringLiteral("acct_driver"),
                 {},
                 "addBusiness",
                 "stage-placeholder",
                 "addBusiness/acct_driver"}),
    [](const ::testing::TestParamInfo<StageRow>& tested) { return tested.param.name; });

// restore() is not called here, so the session stays in the stage it was made in and the root
// keeps showing the loading screen.
TEST_F(CloudAppTest, RestoringShowsTheLoadingSkeleton) {
    makeSession();
    mount(session.get());
    ASSERT_NE(stageScreen(), nullptr);
    EXPECT_EQ(stageScreen()->objectName(), QStringLiteral("cloud-loading"));
    EXPECT_EQ(view.property(QStringLiteral("cloud-loading-skeleton"), "label").toString(),
              QStringLiteral("Loading"));
    savePng(QStringLiteral("cloud-app-Restoring-light"));
}

TEST_F(CloudAppTest, PlaceholderNamesTheStageAndSignsOut) {
    storeSignIn(QStringLiteral("acct_lapsed"));
    // Has to be stored before restore(): together with this account it is what leads to the
    // payment stage, as in the Payment row above.
    runTask(prefs.setTenant(QStringLiteral("biz_archived")));
    makeSession();
    restore();
    mount(session.get());
    EXPECT_EQ(shownText(QStringLiteral("stage-name")), QStringLiteral("Payment"));
    EXPECT_EQ(shownText(QStringLiteral("stage-not-available")),
              QStringLiteral("This screen is not available yet."));

    view.click(QStringLiteral("stage-sign-out"));
    // The click only starts the sign-out, so the test waits for the stage to move before it reads
    // the screen.
    ASSERT_TRUE(waitFor([&] { return session->stage() == CloudStage::signedOut; }));
    EXPECT_EQ(state->stageScreen(), QStringLiteral("signIn"));
}

TEST_F(CloudAppTest, ASignedOutPlaceholderOffersTheHostsWayOutAndNoSignOut) {
    // mount() pastes this into the root's QML, so it must be set before that call; a root already
    // loaded would not pick it up.
    extraQml =
        QStringLiteral("wayOut: Component { Text { objectName: 'host-way-out'; text: 'Other modes' } }");
    makeSession();
    restore();
    mount(session.get());
    ASSERT_EQ(state->stageScreen(), QStringLiteral("signIn"));
    view.grab();
    EXPECT_NE(harlune::ui::testing::findShownItem(app, QStringLiteral("host-way-out")), nullptr);
    EXPECT_EQ(harlune::ui::testing::findShownItem(app, QStringLiteral("stage-sign-out")), nullptr);
}

TEST_F(CloudAppTest, OnlyOwnersAndAdminsRunTheBusinessFromTheHome) {
    const std::pair<QString, bool> people[] = {{QStringLiteral("acct_owner"), true},
                                               {QStringLiteral("acct_admin"), true},
                                               {QStringLiteral("acct_section"), false}};
    for (const auto& [account, runs] : people) {
        // Stored anew in each round, so that all three people open the same bakery and only their
        // standing in it differs.
        runTask(prefs.setTenant(QStringLiteral("biz_bakery")));
        storeSignIn(account);
        makeSession();
        restore();
        // The admin has an invitation waiting; it is put off.
        if (session->stage() == CloudStage::joinInvite)
            runTask(session->skipPendingInvite());
        mount(session.get());
        EXPECT_EQ(session->workspaceId(), QStringLiteral("biz_bakery")) << account.toStdString();
        EXPECT_EQ(state->runsBusiness(), runs) << account.toStdString();
        // The root goes while the session it shows is still alive, before the sign-out and before
        // the next round's makeSession() replaces that session. Sending the DeferredDelete events
        // carries out whatever deletions deleteLater() has queued.
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        runTask(session->signOut());
    }
}

// ---- Identity keys: a new session, model or workspace makes its subtree afresh; a stage change only the
// stage's screen.

TEST_F(CloudAppTest, StageChangeRemakesOnlyTheStageScreen) {
    storeSignIn(QStringLiteral("acct_lapsed"));
    runTask(prefs.setTenant(QStringLiteral("biz_archived")));
    makeSession();
    restore();
    mount(session.get());
    // A QPointer turns null once its object is destroyed, so these two tell what survived: after
    // the stage change `stack` must still point at the same item, while `screen` must have become
    // null.
    QPointer<QQuickItem> stack = state->pageStack();
    QPointer<QQuickItem> screen = stageScreen();
    ASSERT_TRUE(stack && screen);

    session->setStage(CloudStage::plans);
    EXPECT_EQ(state->screenKey(), QStringLiteral("acct_lapsed/biz_archived/CloudStage.plans"));
    // A screen waiting for its deferred deletion would still count as alive, so the queue is
    // emptied before the pointers are judged.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(state->pageStack(), stack.data());
    EXPECT_FALSE(screen);
    EXPECT_NE(stageScreen(), nullptr);
}

TEST_F(CloudAppTest, AnotherWorkspaceRemakesTheSetupScreen) {
    storeSignIn(QStringLiteral("acct_lapsed"));
    runTask(prefs.setTenant(QStringLiteral("biz_archived")));
    makeSession();
    restore();
    mount(session.get());
    QPointer<QQuickItem> screen = stageScreen();

    // A copy of the open workspace with nothing but its id changed, so whatever is remade is
    // remade because of the id.
    Workspace other = *session->workspace();
    other.id = QStringLiteral("biz_overdue");
    runTask(session->openWorkspace(other, std::nullopt));
    // Back to the payment stage, so that the key differs from the first one in the workspace
    // alone: acct_lapsed/biz_archived/CloudStage.payment becomes
    // acct_lapsed/biz_overdue/CloudStage.payment.
    session->setStage(CloudStage::payment);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(state->screenKey(), QStringLiteral("acct_lapsed/biz_overdue/CloudStage.payment"));
    EXPECT_FALSE(screen);
}

TEST_F(CloudAppTest, NewModelOrSessionRemakesThePageStack) {
    readyOwner();
    mount(session.get());
    QPointer<QQuickItem> stack = state->pageStack();
    const int modelKey = state->modelKey();
    ASSERT_EQ(view.find(QStringLiteral("cloud-signed-in")), stack.data());

    // Dropping a model and connecting the next moves modelKey by one, not two: the key counts the
    // new model and not the gap between them.
    session->dropModel();
    session->connectModel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(state->modelKey(), modelKey + 1);
    EXPECT_EQ(state->model(), session->model());
    EXPECT_FALSE(stack);

    // Aimed at the stack made for the new model, since the pointer went null with the old one; the
    // change of session below must destroy this one too.
    stack = state->pageStack();
    ControlApi::Options api = apiOptions();
    api.app = QStringLiteral("business");
    // A second session over the same auth and prefs but with its own ControlApi. That is why the
    // language hook can be seen leaving one api and arriving on the other.
    CloudSession second(*auth, std::make_unique<ControlApi>(cloud->url(), api), prefs);
    show(&second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(stack);
    // `second` was never restored, so the page stack under it is the onboarding one and no longer
    // cloud-signed-in.
    EXPECT_EQ(view.find(QStringLiteral("cloud-onboarding")), state->pageStack());
    // The language hook moved with the session.
    EXPECT_FALSE(session->api().language());
    EXPECT_TRUE(second.api().language());
    // `second` is a local and dies at the end of this body, before the fixture deletes the root.
    // Taking it off the view here lets the root let go of it while it still exists.
    show(nullptr);
}

// ---- Hooks

TEST_F(CloudAppTest, LanguageFollowsTheBusinessAtOnce) {
    readyOwner();
    bool ir = false;
    // The seam reads the local by reference, so setting `ir` later changes the region without the
    // state being told.
    mount(session.get(), {}, [&](CloudApp& seam) { seam.irRegion = [&] { return ir; }; });
    ASSERT_TRUE(session->api().language());
    ASSERT_TRUE(auth->api().language());
    EXPECT_EQ(session->api().language()(), QStringLiteral("en"));

    // Nothing is notified here. The language hooks still answer "fa" at once because they work the
    // language out when called, whereas title() holds its value until notifyChanged().
    ir = true;
    EXPECT_EQ(session->api().language()(), QStringLiteral("fa"));
    EXPECT_EQ(auth->api().language()(), QStringLiteral("fa"));
    // The window title follows at the next rebuild.
    EXPECT_EQ(state->title(), QStringLiteral("Brenvik"));
    session->notifyChanged();
    EXPECT_EQ(state->locale(), QStringLiteral("fa"));
    EXPECT_EQ(state->title(), QStringLiteral("برنویک"));

    // The key joins the account id and the workspace id, so the choice counts for one person in
    // one business. It outweighs the region: `ir` is still true, yet the answer is "en".
    runTask(prefs.server().setBool(QStringLiteral("brenvik.business.english.") + session->me()->account.id +
                                       u'.' + session->workspaceId(),
                                   true));
    EXPECT_EQ(session->api().language()(), QStringLiteral("en"));
}

// Every page is handed this wording: Persian always with Persian digits, while the language code stays
// for dates and number formats.
TEST_F(CloudAppTest, ThePagesWordingFollowsTheBusinessWithPersianDigits) {
    readyOwner();
    bool ir = false;
    mount(session.get(), {}, [&](CloudApp& seam) { seam.irRegion = [&] { return ir; }; });
    // Made after the mount, so the signals of loading the view and handing it the session are not
    // counted.
    QSignalSpy changes(state, &CloudApp::changed);
    EXPECT_EQ(state->property("wording").toString(), QStringLiteral("en"));

    ir = true;
    session->notifyChanged();
    EXPECT_EQ(state->locale(), QStringLiteral("fa"));
    EXPECT_EQ(state->property("wording").toString(), QStringLiteral("faDigits"));
    // At least one, because the test fixes that the views are told and not how many times.
    EXPECT_GE(changes.count(), 1) << "the views hear of the new wording";

    runTask(prefs.server().setBool(QStringLiteral("brenvik.business.english.") + session->me()->account.id +
                                       u'.' + session->workspaceId(),
                                   true));
    // The wording is read after a notification in both directions, unlike the language hooks in
    // the test above, which need none.
    session->notifyChanged();
    EXPECT_EQ(state->property("wording").toString(), QStringLiteral("en"));
}

TEST_F(CloudAppTest, HooksAreRemovedOnlyWhileTheyAreTheirOwn) {
    readyOwner();
    mount(session.get());
    // The hooks sit in three places: on the session, on the api of the session and of `auth`, and
    // on the MessageHooks object. Each has to be given back when its root goes.
    ASSERT_TRUE(session->stepUpPrompt);
    ASSERT_TRUE(hooks.messageHandler());
    ASSERT_TRUE(hooks.onCallNote);

    // A newer root takes the hooks over; the older one going leaves them in place.
    auto newer = std::make_unique<CloudApp>();
    // The newer root is built without QML and handed the same hooks and session, which is enough
    // for it to put its own functions in place of the older root's.
    newer->setHooks(&hooks);
    newer->setSession(session.get());
    // The older root is destroyed while the newer one's functions are installed. Clearing them
    // without checking whose they are would leave the living root without prompts, language or
    // messages.
    delete view.root();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(session->stepUpPrompt);
    EXPECT_TRUE(session->api().language());
    EXPECT_TRUE(auth->api().language());
    EXPECT_TRUE(hooks.messageHandler());
    EXPECT_TRUE(hooks.onCallNote);

    // Now the functions belong to the root that is going, so its destruction empties all five.
    newer.reset();
    EXPECT_FALSE(session->stepUpPrompt);
    EXPECT_FALSE(session->api().language());
    EXPECT_FALSE(auth->api().language());
    EXPECT_FALSE(hooks.messageHandler());
    EXPECT_FALSE(hooks.onCallNote);
}

TEST_F(CloudAppTest, StepUpPromptShowsOverThePageStack) {
    readyOwner();
    QQuickItem* shownOver = nullptr;
    mount(session.get(), {}, [&](CloudApp& seam) {
        // This lambda is a coroutine, so its captures live in the closure and not in the
        // coroutine's frame. The closure is kept in stepUpScreen and therefore outlives the task
        // that runs it.
        seam.stepUpScreen = [&](QQuickItem* stack, StepUpChallenge) -> QCoro::Task<bool> {
            shownOver = stack;
            co_return true;
        };
    });
    StepUpChallenge challenge;
    challenge.area = QStringLiteral("billing");
    // The `true` given by the screen has to come back through the session's prompt, and the item
    // handed to the screen has to be the current page stack.
    EXPECT_TRUE(runTask(session->stepUpPrompt(challenge)));
    EXPECT_EQ(shownOver, state->pageStack());
}

TEST_F(CloudAppTest, WalletBlockShowsTheBannerAbovePageStack) {
    storeSignIn(QStringLiteral("acct_lapsed"));
    runTask(prefs.setTenant(QStringLiteral("biz_archived")));
    makeSession();
    restore();
    mount(session.get());
    EXPECT_FALSE(view.property(QStringLiteral("balance-banner"), "visible").toBool());
    // Only the flag is set, with no notifyChanged() from the test. The stage screen checked below
    // must still be there, so the banner joins it and does not take its place.
    session->setWalletBlocked(true);
    view.grab();
    EXPECT_TRUE(view.property(QStringLiteral("balance-banner"), "visible").toBool());
    ASSERT_NE(stageScreen(), nullptr);
    EXPECT_EQ(stageScreen()->objectName(), QStringLiteral("stage-placeholder"));
    savePng(QStringLiteral("cloud-app-balance-banner-light"));
}

TEST_F(CloudAppTest, StepUpWithoutAScreenAnswersNo) {
    readyOwner();
    mount(session.get());
    // The prompt is installed even when no screen is set for it. It finishes with false, so code
    // that awaits the answer is refused and not left waiting.
    EXPECT_FALSE(runTask(session->stepUpPrompt(StepUpChallenge{})));
}

TEST_F(CloudAppTest, MessageKeptBeforeTheRootIsShownOnceItsHandlerIsIn) {
    // No root exists yet, so the hooks hold on to the message. Mounting hands them a handler,
    // which takes the message: keptMessage() is then empty and the root shows the text, although
    // the session has not been restored.
    hooks.deliver(QStringLiteral("Your order is ready"));
    makeSession();
    mount(session.get());
    EXPECT_FALSE(hooks.keptMessage());
    EXPECT_TRUE(app->property("showing").toBool());
    EXPECT_EQ(app->property("text").toString(), QStringLiteral("Your order is ready"));
}

TEST_F(CloudAppTest, MessageWithoutAMessageAreaTriesOnceAfterTheNextFrame) {
    // Made in C++ without any QML around it, so it has nowhere to show a message.
    CloudApp bare;
    // Uses the fixture's own queue, so runFrames() can play the next frame and the test can count
    // what is waiting.
    bare.afterFrame = [this](std::function<void()> run) { frames.push_back(std::move(run)); };
    bare.setHooks(&hooks);
    hooks.deliver(QStringLiteral("Hello"));
    // The first try found no area and left exactly one retry behind.
    ASSERT_EQ(frames.size(), 1u);
    runFrames();
    // Still no area: dropped, not retried again.
    EXPECT_TRUE(frames.empty());
}

TEST_F(CloudAppTest, EmptyCallNoteSaysACallerAskedForYou) {
    readyOwner();
    mount(session.get());
    // The title is given but the note is empty, which makes the standard sentence appear in its
    // place.
    hooks.callNote(QStringLiteral("Call passed to you"), QString());
    view.grab();
    auto* note = view.window()->contentItem()->findChild<QQuickItem*>(QStringLiteral("call-note-text"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->property("text").toString(), QStringLiteral("A caller asked to speak to you."));
    savePng(QStringLiteral("cloud-app-call-note-light"));
    auto* ok = view.window()->contentItem()->findChild<QQuickItem*>(QStringLiteral("call-note-ok"));
    ASSERT_NE(ok, nullptr);
    view.click(ok);
    // `note` is read again after the click, so OK must hide the note and not destroy it at once.
    EXPECT_FALSE(note->isVisible());
}

// ---- Referral landing

TEST_F(CloudAppTest, EitherReferralButtonLeadsToSignInUntilANewSession) {
    runTask(prefs.setBusinessReferral(QStringLiteral("REF-NEW-TEST")));
    makeSession();
    restore();
    mount(session.get());
    ASSERT_EQ(state->stageScreen(), QStringLiteral("referral"));

    // This button does two things: it asks for the sign-in screen and marks that a sign-up is
    // wanted. The other button, further down, leaves signUpWanted false.
    view.click(QStringLiteral("referral-start"));
    EXPECT_EQ(state->stageScreen(), QStringLiteral("signIn"));
    EXPECT_TRUE(session->showSignIn);
    EXPECT_TRUE(session->signUpWanted);
    // Setting the signed-out stage again must not bring the landing back, because showSignIn stays
    // set on this session.
    session->setStage(CloudStage::signedOut);
    EXPECT_EQ(state->stageScreen(), QStringLiteral("signIn"));

    // The referral is still in the prefs while showSignIn went with the old session, so the new
    // one starts at the landing again.
    makeSession();
    restore();
    show(session.get());
    EXPECT_EQ(state->stageScreen(), QStringLiteral("referral"));
    view.click(QStringLiteral("referral-sign-in"));
    EXPECT_EQ(state->stageScreen(), QStringLiteral("signIn"));
    EXPECT_FALSE(session->signUpWanted);
}

// ---- Print station, location question, return to the front

// A station whose tick the test watches instead of waiting for it; its calls reach no engine.
class WatchedTimer : public StationTimer {
public:
    explicit WatchedTimer(std::shared_ptr<int> running)
        : _running(std::move(running)) {}
    // The callback is dropped, so no tick ever comes. Each start adds one and each stop takes one
    // away, so the count returns to 0 only when they are paired.
    void start(std::chrono::milliseconds, std::function<void()>) override { *_running += 1; }
    void stop() override { *_running -= 1; }

private:
    // Shared with the test, which reads the count after the station and this timer are gone.
    std::shared_ptr<int> _running;
};

// Drops the listener, so the station under test never hears of the application's state changing.
class IdleLifecycle : public AppLifecycle {
public:
    void listen(std::function<void(bool)>) override {}
    void stop() override {}
};

class CloudAppStation : public CloudAppTest {
protected:
    // The seam: counts what it makes and how many of their timers run.
    void madeStations(CloudApp& seam) {
        // Stands in for the making of a real station: it counts the call, then builds a
        // PrintStation from parts that have no link, no ticking timer and a temporary journal
        // folder.
        seam.makePrintStation = [this](RemoteModel&, Prefs given) {
            ++made;
            PrintStationParts parts;
            parts.api = std::make_shared<UnlinkedPrintApi>();
            parts.journalFolder = journals.path();
            parts.timer = std::make_unique<WatchedTimer>(ticking);
            parts.lifecycle = std::make_unique<IdleLifecycle>();
            return std::make_unique<PrintStation>(std::move(given), std::move(parts));
        };
    }

    int made = 0;
    // CloudAppTest's destructor deletes the root only after the members of this class are gone, so
    // a station may still stop its timer then. The timer's own share keeps the count alive for
    // that.
    std::shared_ptr<int> ticking = std::make_shared<int>(0);
    QTemporaryDir journals;
};

struct StationRow {
    std::string name;
    QString account;
    QString tenant;
    // 1 for someone who may print, 0 for someone who may not; also the number of timers expected
    // to be running.
    int stations = 0;
    // Handed to storeSignIn() with the account; only the Viewer row gives one.
    std::optional<QString> totp{};
};

class CloudAppStations : public CloudAppStation, public ::testing::WithParamInterface<StationRow> {};

TEST_P(CloudAppStations, OneStationMadeAndStartedWhenAViewFirstAsksForOneWhoMayPrint) {
    const StationRow& row = GetParam();
    storeSignIn(row.account, row.totp);
    runTask(prefs.setTenant(row.tenant));
    makeSession();
    restore();
    ASSERT_EQ(session->stage(), CloudStage::ready);
    mount(session.get(), {}, [&](CloudApp& seam) { madeStations(seam); });
    // A rebuild alone must not make a station, even though a model is there.
    session->notifyChanged();
    ASSERT_NE(state->model(), nullptr);
    EXPECT_EQ(made, 0) << "no view has asked for a station yet";

    // The views ask through the property, again at every rebuild.
    QObject* first = state->property("printStation").value<QObject*>();
    // Rebuilds between the two reads. For the Owner both reads give the same station and `made`
    // stays 1. For the Viewer both give null and `made` stays 0, so the seam is not even called
    // for someone who may not print.
    session->notifyChanged();
    QObject* again = state->property("printStation").value<QObject*>();
    EXPECT_EQ(made, row.stations);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first != nullptr, row.stations == 1);
    EXPECT_EQ(state->printStation(), first);
    EXPECT_EQ(*ticking, row.stations) << "a station polls from the moment it is made";
}

INSTANTIATE_TEST_SUITE_P(Roles, CloudAppStations,
                         ::testing::Values(StationRow{"Owner", "acct_owner", "biz_bakery", 1},
                                           StationRow{"Viewer", "acct_twostep", "biz_cafe", 0, "246810"}),
                         [](const ::testing::TestParamInfo<StationRow>& tested) {
                             return tested.param.name;
                         });

TEST_F(CloudAppStation, TheStationIsDisposedWithTheBusinessView) {
    readyOwner();
    mount(session.get(), {}, [&](CloudApp& seam) { madeStations(seam); });
    // Asking is what makes the station, so without this call there would be nothing to dispose of
    // below. The QPointer does not own it and shows when it is destroyed.
    QPointer<PrintStation> station = state->printStation();
    ASSERT_NE(station, nullptr);
    ASSERT_EQ(*ticking, 1);

    runTask(session->signOut());
    EXPECT_EQ(state->model(), nullptr);
    EXPECT_EQ(station, nullptr) << "the station goes with the signed-in application";
    EXPECT_EQ(*ticking, 0) << "its poll stopped";
    // Asking again after the sign-out gives null through the method and the property alike, and
    // `made` stays at 1: no station is made without a signed-in business.
    EXPECT_EQ(state->printStation(), nullptr);
    EXPECT_EQ(state->property("printStation").value<QObject*>(), nullptr);
    EXPECT_EQ(made, 1);
}

TEST_F(CloudAppTest, LocationIsAskedOncePerRoot) {
    readyOwner();
    int asked = 0;
    // Starts at a value the root is not expected to pass, so finding `business` at the end proves
    // that it came from the call.
    LocationReason reason = LocationReason::food;
    mount(session.get(), {}, [&](CloudApp& seam) {
        seam.askLocation = [&](QQuickItem*, LocationReason why) {
            ++asked;
            reason = why;
        };
    });
    // Runs what the mount queued for the next frame. The stage then leaves `ready` and comes back,
    // which would ask a second time if the question were tied to the stage and not to the root.
    runFrames();
    session->setStage(CloudStage::plans);
    session->setStage(CloudStage::ready);
    runFrames();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(reason, LocationReason::business);
}

TEST_F(CloudAppTest, PaidCheckoutOpensItsResultOnce) {
    readyOwner();
    std::optional<QString> pending = QStringLiteral("cs_test_1");
    QStringList opened;
    // Taking empties the store: std::exchange hands out "cs_test_1" the first time and nullopt
    // from then on. The address passed in must be the one the session's own api uses.
    mount(session.get(), {}, [&](CloudApp& seam) {
        seam.takePendingCheckout = [&](const QUrl& base) {
            EXPECT_EQ(base, session->api().baseUri());
            return std::exchange(pending, std::nullopt);
        };
        seam.openPurchaseResult = [&](QQuickItem*, const QString& checkout) { opened << checkout; };
    });
    state->resumed();
    runFrames();
    // The second return to the front finds nothing pending, so `opened` still holds a single
    // entry.
    state->resumed();
    runFrames();
    EXPECT_EQ(opened, QStringList{QStringLiteral("cs_test_1")});
}

} // namespace
