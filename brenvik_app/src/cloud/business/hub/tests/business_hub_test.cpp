// The hub's state over a real cloud session: what it loads and when, what it keeps when a request fails,
// how it opens a section (step-up, page trail, reload), and the page it reopens after a restart.

#include "brenvik_app/src/cloud/business/hub/tests/hub_state_fixture.h"

#include "platform/json/json.h"

#include <QSignalSpy>

#include <algorithm>

namespace brenvik::hub_testing {
namespace {

using namespace std::chrono_literals;

// Counter staff with their section's defaults ("website_orders", "receipts"): no deliveries, phone or rewards
// checks.
const QString kCounter = QStringLiteral("stan.staff@example.test");

// Adds helpers for the two things the hub keeps or asks outside its own state: the trail of open
// pages, stored in `place` under "pages", and the step-up settings read from the cloud.
class BusinessHubTest : public HubStateTest {
protected:
    // Both a missing entry and an unreadable one come back as null, so is_null() in a test means
    // that no page is remembered.
    Json trailSaved() const {
        const auto found = place->values.constFind(QStringLiteral("pages"));
        if (found == place->values.constEnd())
            return Json();
        return platform::parseJson(*found).value_or(Json());
    }
    // With 200 the areas "billing" and "team" need a confirmation and none has been given yet. Any
    // other status makes the settings unreadable, which the hub must handle without knowing what
    // is protected.
    void protectAreas(int status = 200) {
        // Clears all earlier faults, not just those for this path, so a test that needs others
        // must add them after this call.
        cloud->clearFaults();
        const Json body = status == 200 ? Json{{"enabled", true},
                                               {"areas", {"billing", "team"}},
                                               {"usable", {"email"}},
                                               {"elevatedUntil", nullptr}}
                                        : Json{{"error", {{"code", "down"}, {"message", "Down."}}}};
        cloud->fault(answerWith(QStringLiteral("/api/me/stepup"), status, body));
    }
    // Reduces section rows to their ids in the order shown, so lists can be compared directly.
    QStringList ids(const QVariantList& rows) const {
        QStringList out;
        for (const QVariant& row : rows)
            out << row.toMap().value(QStringLiteral("id")).toString();
        return out;
    }
};

TEST_F(BusinessHubTest, TheFirstLoadAsksEverythingOnceAndTheTimerOnlyTheDeliveries) {
    signInAs(kOwner);
    // The overview is held back while the other requests finish. If they waited for it, the wait
    // below would never end.
    overviews.hold = true;
    // Answers are keyed by the number of the request: 1 is the first overview asked for, 2 the
    // next load.
    overviews.answers[1] = overviewNamed("Olive");
    BusinessHubState& state = makeHub();
    state.start();
    // The side requests go out beside the overview, not after it.
    ASSERT_TRUE(
        waitUntil([&] { return drivers.answered == 1 && phone.answered == 1 && rewards.answered == 1; }));
    EXPECT_EQ(overviews.asked, 1);
    EXPECT_EQ(overviews.done, 0);
    // Lets the first overview through, after which the hub can take its title from it.
    overviews.release(1);
    ASSERT_TRUE(waitUntil([&] { return state.overviewLoaded() && idle(); }));
    // The overview was asked for once, and for the business in use.
    EXPECT_EQ(tenants, QStringList{kTenant});
    EXPECT_EQ(sent("GET", QStringLiteral("/api/t/biz_bakery/drivers")).size(), 1u);
    EXPECT_EQ(sent("GET", QStringLiteral("/api/t/biz_bakery/growth/stamp-cards")).size(), 1u);
    EXPECT_EQ(state.title(), "Olive");
    EXPECT_TRUE(state.phoneKnown());
    EXPECT_TRUE(state.phoneReady());
    EXPECT_EQ(state.phoneNumber(), "+442079460123");
    EXPECT_TRUE(state.rewardsOn());
    EXPECT_EQ(state.driversOnDuty(), 1);
    EXPECT_TRUE(state.boardLoaded());

    // The timer runs every 20 seconds. At 19 nothing has been asked again, and the next second
    // sets it off.
    advance(19s);
    EXPECT_EQ(drivers.asked, 1);
    advance(1s);
    ASSERT_TRUE(waitUntil([&] { return board.answered == 2; }));
    advance(20s);
    ASSERT_TRUE(waitUntil([&] { return board.answered == 3; }));
    // After two ticks the overview, the phone and the rewards still stand at one request each.
    EXPECT_EQ(overviews.asked, 1);
    EXPECT_EQ(phone.asked, 1);
    EXPECT_EQ(rewards.asked, 1);
    // One request from the first load and one from each of the two ticks.
    EXPECT_EQ(sent("GET", QStringLiteral("/api/t/biz_bakery/drivers")).size(), 3u);
    EXPECT_EQ(sent("GET", QStringLiteral("/api/t/biz_bakery/growth/stamp-cards")).size(), 1u);
}

TEST_F(BusinessHubTest, TheEngineAnswersTheOverviewAndHidingTheSetUpMarksOnlyTheStepsLeft) {
    signInAs(kOwner);
    hostEngine();
    BusinessHubState& state = makeHub();
    state.start();
    // The wait is longer than elsewhere because a real engine answers here.
    ASSERT_TRUE(waitUntil([&] { return state.overviewLoaded() && idle(); }, 60s));
    // A fresh engine has no ordering app yet: the workspace names the hub, the set-up is still to do and the
    // board cannot be read, which shows nothing of its own.
    EXPECT_FALSE(state.boardLoaded());
    EXPECT_EQ(state.driversOnDuty(), 1);
    EXPECT_EQ(state.title(), "Olivia's Bakery");
    EXPECT_EQ(state.error(), "");
    EXPECT_FALSE(state.currentOverview()->orders);
    EXPECT_FALSE(state.showWaiting());
    EXPECT_TRUE(state.showSetup());
    // One step done elsewhere: hiding sends only the others, in the order of the steps.
    (void)runTask(markSetup(RpcBusinessApi(engine.get()), {QStringLiteral("hours")}), 60s);
    // The step was marked behind the hub's back, so the hub has to load again before it knows that
    // "hours" is done.
    state.load();
    ASSERT_TRUE(waitUntil([&] { return state.setup() == QStringList{"hours"}; }, 60s));

    // A refused change shows its error until the reload that follows clears it.
    QStringList errors;
    // The error lasts only until the reload clears it, so polling could miss it. Recording it at
    // each change catches it however short it is.
    QObject::connect(&state, &BusinessHubState::changed, &state, [&] { errors << state.error(); });
    // Makes the engine refuse the marking, so the next hideSetup fails.
    remote->requireStepUp(QStringLiteral("business.markSetup"), QStringLiteral("billing"));
    // Taken before the change, so that the wait can tell a new overview request from the earlier
    // ones.
    const int loads = remote->sentCount(QStringLiteral("business.overview"));
    state.hideSetup();
    ASSERT_TRUE(waitUntil(
        [&] {
            return remote->sentCount(QStringLiteral("business.overview")) > loads &&
                   state.error().isEmpty() && !errors.isEmpty();
        },
        60s));
    // Some change must have carried a message, even though the error is empty again by now.
    EXPECT_TRUE(
        std::any_of(errors.begin(), errors.end(), [](const QString& error) { return !error.isEmpty(); }));
    // Nothing was marked, so the set-up card is still there and can be hidden again.
    EXPECT_TRUE(state.showSetup());

    // The refusal is lifted and the log emptied, so what is read below belongs to the second
    // attempt.
    remote->clearSwitches();
    remote->clearSent();
    state.hideSetup();
    ASSERT_TRUE(waitUntil([&] { return !state.showSetup(); }, 60s));
    // "hours" is already done and is left out; the five remaining steps go in one request.
    EXPECT_EQ(remote->sent(QStringLiteral("business.markSetup"))["n"]["steps"],
              Json::parse(R"(["type", "details", "place", "menu", "ordering"])"));
    EXPECT_TRUE(state.currentOverview()->setupDone());
    EXPECT_GE(remote->sentCount(QStringLiteral("business.overview")), 1);
}

TEST_F(BusinessHubTest, ATickWhileTheBoardLoadsIsSkipped) {
    signInAs(kOwner);
    startedHub();
    ASSERT_TRUE(waitUntil([&] { return board.answered == 1; }));
    // From here the board's answer is held back, so the next tick's load stays unfinished.
    board.hold = true;
    advance(20s);
    ASSERT_TRUE(waitUntil([&] { return board.asked == 2; }));
    EXPECT_TRUE(hub->loadingDeliveries());
    advance(20s);
    // The count stays at 2: one from the first load and one from the tick still in progress. The
    // tick that found it loading asked nothing.
    EXPECT_EQ(drivers.asked, 2);
    board.letGo();
    ASSERT_TRUE(waitUntil([&] { return !hub->loadingDeliveries(); }));
    // A skipped tick is not made up for. The next regular one asks again, which brings the count
    // to 3.
    advance(20s);
    ASSERT_TRUE(waitUntil([&] { return drivers.asked == 3; }));
}

TEST_F(BusinessHubTest, SideFailuresChangeOnlyTheirOwnFacts) {
    signInAs(kOwner);
    // The board needs a driver before the hub starts, because the first board read decides whether
    // the business has deliveries.
    boardAnswer.drivers.push_back(Driver{});
    BusinessHubState& state = startedHub();
    ASSERT_TRUE(
        waitUntil([&] { return board.answered == 1 && phone.answered == 1 && rewards.answered == 1; }));
    ASSERT_TRUE(state.hasDeliveries());

    // All four side requests fail from now on, while the overview still gets a good answer on the
    // second load.
    drivers.fail = board.fail = phone.fail = rewards.fail = true;
    // Had the request gone through, it would have turned the stamp cards off.
    cloud->control("POST", QStringLiteral("/_standin/hub"),
                   Json{{"business", kTenant.toStdString()}, {"stampCards", false}});
    overviews.answers[2] = overviewNamed("Olive");
    state.load();
    ASSERT_TRUE(
        waitUntil([&] { return board.answered == 2 && phone.answered == 2 && rewards.answered == 2; }));
    // The drivers and the board are dropped when they fail, so the hub does not show old positions
    // as current.
    EXPECT_FALSE(state.drivers().has_value());
    EXPECT_FALSE(state.boardLoaded());
    // The last board's word on deliveries stands.
    EXPECT_TRUE(state.hasDeliveries());
    EXPECT_TRUE(state.phoneKnown());
    // The phone keeps its last answer and marks the failure beside it: it is still known and
    // ready, but also failed. The rewards likewise stay on.
    EXPECT_TRUE(state.phoneFailed());
    EXPECT_TRUE(state.phoneReady());
    EXPECT_TRUE(state.rewardsOn());
    // None of them is the overview's error.
    EXPECT_EQ(state.error(), "");

    // An empty board says there are no deliveries now.
    board.fail = false;
    // The board now succeeds with nothing in it, while the drivers request still fails, so the two
    // are judged separately.
    boardAnswer = DeliveryBoard{};
    advance(20s);
    ASSERT_TRUE(waitUntil([&] { return state.boardLoaded(); }));
    // An empty answer differs from a failed one: a failure leaves hasDeliveries as it was, an
    // empty board turns it off.
    EXPECT_FALSE(state.hasDeliveries());
}

TEST_F(BusinessHubTest, APersonWithoutThePermissionsNeverRunsTheSideChecks) {
    signInAs(kCounter, QStringLiteral("biz_terms"));
    BusinessHubState& state = startedHub();
    // Two full periods pass, so the timer has had its chance to ask as well as the first load.
    advance(20s);
    advance(20s);
    // Queued work gets to run before the counts are checked, or a late request could be missed.
    QCoreApplication::processEvents();
    EXPECT_EQ(drivers.asked, 0);
    EXPECT_EQ(board.asked, 0);
    EXPECT_EQ(phone.asked, 0);
    EXPECT_EQ(rewards.asked, 0);
    EXPECT_FALSE(state.phoneKnown());
    // The person still gets the overview; only the side checks are held back.
    EXPECT_EQ(overviews.asked, 1);
}

TEST_F(BusinessHubTest, AFailedOverviewKeepsTheLastOneAndShowsItsError) {
    signInAs(kOwner);
    BusinessHubState& state = startedHub();
    // No answer is laid for request 2, so this load fails.
    state.load();
    ASSERT_TRUE(waitUntil([&] { return !state.error().isEmpty(); }));
    EXPECT_EQ(state.error(), "The overview isn’t there.");
    // The title still comes from the first overview, so a failed reload does not empty the page.
    EXPECT_EQ(state.title(), "Olive");
    // The failed load used number 2, so the retry is request 3.
    overviews.answers[3] = overviewNamed("Olive Two");
    state.retry();
    ASSERT_TRUE(waitUntil([&] { return state.error().isEmpty(); }));
    EXPECT_EQ(state.title(), "Olive Two");
}

TEST_F(BusinessHubTest, WithoutAnEngineTheHubShowsTheNotConnectedError) {
    // The hub is built by hand with a clock and a trail but no business connection, which the
    // usual helper would supply.
    hub = std::make_unique<BusinessHubState>();
    hub->setClock(clock, &timers);
    hub->setTrail(std::make_shared<PageTrail>(place));
    hub->start();
    ASSERT_TRUE(waitUntil([&] { return !hub->error().isEmpty(); }));
    EXPECT_EQ(hub->error(), BusinessNotConnected().message());
    EXPECT_FALSE(hub->overviewLoaded());
    // With neither an overview nor a workspace to name it, the hub falls back on a general title.
    EXPECT_EQ(hub->title(), "My business");
}

TEST_F(BusinessHubTest, AnOlderOverviewAnswerNeverOverwritesANewerOne) {
    signInAs(kOwner);
    overviews.hold = true;
    overviews.answers[1] = overviewNamed("First");
    overviews.answers[2] = overviewNamed("Second");
    // start() asks for the first overview and load() for the second while the first is still held,
    // so two answers are due at once.
    makeHub().start();
    hub->load();
    ASSERT_TRUE(waitUntil([&] { return overviews.asked == 2; }));
    // The newer answer is let through first, so the older one arrives when "Second" is already
    // shown.
    overviews.release(2);
    ASSERT_TRUE(waitUntil([&] { return hub->title() == "Second"; }));
    overviews.release(1);
    ASSERT_TRUE(waitUntil([&] { return overviews.done == 2; }));
    // `done` says that the answer was given, not that the hub has dealt with it. Processing events
    // lets a wrong overwrite happen before the title is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(hub->title(), "Second");
}

TEST_F(BusinessHubTest, AStoppedHubDropsLateAnswersAndItsTimer) {
    signInAs(kOwner);
    overviews.hold = true;
    overviews.answers[1] = overviewNamed("Late");
    makeHub().start();
    ASSERT_TRUE(waitUntil([&] { return drivers.answered == 1; }));
    // The hub stops while its overview is still under way, which is the case a closing page brings
    // about.
    hub->stop();
    overviews.release(1);
    ASSERT_TRUE(waitUntil([&] { return overviews.done == 1; }));
    QCoreApplication::processEvents();
    // The answer did arrive but was dropped, since the hub had stopped by then.
    EXPECT_FALSE(hub->overviewLoaded());
    advance(20s);
    advance(20s);
    // The count is still the one from the first load, so the two periods after stopping set
    // nothing off.
    EXPECT_EQ(drivers.asked, 1);
}

TEST_F(BusinessHubTest, ASectionStaysInTheTrailUntilItsPageClosesThenTheHubReloads) {
    signInAs(kOwner);
    // The second overview answers the reload that closing the page causes.
    overviews.answers[2] = overviewNamed("Olive");
    BusinessHubState& state = startedHub();
    QSignalSpy wanted(&state.navigator(), &HubNavigator::pageWanted);
    state.open(QStringLiteral("hub-orders"));
    ASSERT_TRUE(waitUntil([&] { return wanted.count() == 1; }));
    EXPECT_EQ(wanted.front().front().toString(), "hub-orders");
    EXPECT_EQ(state.opening(), "hub-orders");
    // The trail names the person and the business together, and the open page as "hub:" followed
    // by the section's id. It is saved when the page opens, so it survives the app ending without
    // notice.
    EXPECT_EQ(trailSaved(), Json::parse(R"({"who": "acct_owner/biz_bakery/", "open": ["hub:hub-orders"]})"));
    // Stands for a scroll position the page saved while open. Closing must remove it together with
    // the trail.
    place->values.insert(QStringLiteral("scroll.hub:hub-orders"), QStringLiteral("120"));
    // A second tap while the page is open opens nothing more.
    state.open(QStringLiteral("hub-history"));
    QCoreApplication::processEvents();
    EXPECT_EQ(wanted.count(), 1);

    // The hub learns of the closing only through this call, and the section stays "opening" until
    // then.
    state.pageClosed(QStringLiteral("hub-orders"));
    ASSERT_TRUE(waitUntil([&] { return overviews.asked == 2; }));
    EXPECT_TRUE(trailSaved().is_null());
    EXPECT_FALSE(place->values.contains(QStringLiteral("scroll.hub:hub-orders")));
    EXPECT_EQ(state.opening(), "");
    // A page closed by the person also settles the question of reopening, so nothing is brought
    // back later.
    EXPECT_TRUE(state.reopenDone());
}

TEST_F(BusinessHubTest, AStepUpSectionAsksOnceAndARefusalOpensNothing) {
    signInAs(kOwner);
    protectAreas();
    // Request 2 follows the refusal and request 3 the closing of the page, because both make the
    // hub load again.
    overviews.answers[2] = overviewNamed("Olive");
    overviews.answers[3] = overviewNamed("Olive");
    BusinessHubState& state = startedHub();
    QSignalSpy wanted(&state.navigator(), &HubNavigator::pageWanted);
    confirmStepUp = false;
    state.open(QStringLiteral("hub-team"));
    ASSERT_TRUE(waitUntil([&] { return overviews.asked == 2; }));
    // `prompts` records the area asked for, here "team", once for the one attempt.
    EXPECT_EQ(prompts, QStringList{"team"});
    EXPECT_EQ(wanted.count(), 0);
    // A refused section leaves no trail, or a restart would try to open it again.
    EXPECT_TRUE(trailSaved().is_null());

    confirmStepUp = true;
    state.open(QStringLiteral("hub-team"));
    ASSERT_TRUE(waitUntil([&] { return wanted.count() == 1; }));
    // The earlier refusal is not remembered: the second attempt asks afresh, and this time the
    // page opens.
    EXPECT_EQ(prompts, (QStringList{"team", "team"}));
    // A section without a step-up area never asks.
    state.pageClosed(QStringLiteral("hub-team"));
    ASSERT_TRUE(waitUntil([&] { return overviews.asked == 3; }));
    state.open(QStringLiteral("hub-sales"));
    ASSERT_TRUE(waitUntil([&] { return wanted.count() == 2; }));
    // The third opening added no prompt, so the list still holds the two for "team".
    EXPECT_EQ(prompts.size(), 2);
}

TEST_F(BusinessHubTest, UnreadableStepUpSettingsNeverOpenTheSectionWithoutAConfirmation) {
    signInAs(kOwner);
    // With a 503 the hub cannot tell whether billing is protected, so it asks for the confirmation
    // anyway.
    protectAreas(503);
    overviews.answers[2] = overviewNamed("Olive");
    BusinessHubState& state = startedHub();
    QSignalSpy wanted(&state.navigator(), &HubNavigator::pageWanted);
    confirmStepUp = false;
    state.open(QStringLiteral("hub-billing"));
    ASSERT_TRUE(waitUntil([&] { return overviews.asked == 2; }));
    EXPECT_EQ(prompts, QStringList{"billing"});
    EXPECT_EQ(wanted.count(), 0);
    // Declining also ends the opening, which leaves the hub free to open another section.
    EXPECT_EQ(state.opening(), "");
}

TEST_F(BusinessHubTest, AStepUpThatCannotBeAskedShowsItsErrorAndTryAgainAsksAgain) {
    signInAs(kOwner);
    protectAreas(503);
    BusinessHubState& state = startedHub();
    QSignalSpy wanted(&state.navigator(), &HubNavigator::pageWanted);
    int asked = 0;
    // Replaces the session's prompt: the first call throws instead of answering and the second one
    // confirms. Throwing is different from declining, which returns false.
    session->stepUpPrompt = [&asked](StepUpChallenge) -> QCoro::Task<bool> {
        if (++asked == 1)
            throw platform::UserError(QStringLiteral("The confirmation couldn’t be shown."));
        co_return true;
    };
    state.open(QStringLiteral("hub-team"));
    ASSERT_TRUE(waitUntil([&] { return !state.error().isEmpty(); }));
    // The message of the thrown error is shown as it is.
    EXPECT_EQ(state.error(), "The confirmation couldn’t be shown.");
    EXPECT_EQ(state.retryLabel(), "Try again");
    EXPECT_EQ(wanted.count(), 0);
    EXPECT_TRUE(trailSaved().is_null());
    // A failed opening reloads nothing.
    QCoreApplication::processEvents();
    // Compare a declined prompt, after which the hub does load again. Here a reload would wipe the
    // error before anyone could read it.
    EXPECT_EQ(overviews.asked, 1);

    overviews.answers[2] = overviewNamed("Olive");
    // retry() repeats the opening that failed, so the prompt runs a second time and "hub-team" is
    // wanted.
    state.retry();
    ASSERT_TRUE(waitUntil([&] { return wanted.count() == 1; }));
    EXPECT_EQ(wanted.front().front().toString(), "hub-team");
    EXPECT_EQ(asked, 2);
    state.pageClosed(QStringLiteral("hub-team"));
    ASSERT_TRUE(waitUntil([&] { return overviews.done == 2 && state.error().isEmpty(); }));
}

TEST_F(BusinessHubTest, APageLeftOpenIsOpenedAgainAfterARestartForTheSamePersonOnly) {
    signInAs(kOwner);
    startedHub().open(QStringLiteral("hub-history"));
    ASSERT_TRUE(waitUntil([&] { return hub->opening() == "hub-history"; }));
    // The app ends with the page open: what the place holds then is what the next run finds.
    const QMap<QString, QString> left = place->values;
    // The stored values were copied before this, so nothing the hub does while being destroyed can
    // change what the second run finds.
    hub.reset();

    place = std::make_shared<MemoryPlace>();
    place->values = left;
    // Starts the numbering of overview requests again, so answer 1 below belongs to the new hub.
    overviews.reset();
    overviews.answers[1] = overviewNamed("Olive");
    makeHub();
    // Attached before start(), because the reopening needs no tap and could come as soon as the
    // overview is in.
    QSignalSpy wanted(&hub->navigator(), &HubNavigator::pageWanted);
    hub->start();
    ASSERT_TRUE(waitUntil([&] { return wanted.count() == 1; }));
    EXPECT_EQ(wanted.front().front().toString(), "hub-history");
    EXPECT_EQ(hub->reopening(), "hub-history");
}

TEST_F(BusinessHubTest, APageWhoseSectionStaysHiddenIsGivenUpAfterTenSeconds) {
    signInAs(kOwner);
    // The trail is written by hand for a section that the plain overview does not offer, so the
    // hub has to wait for it.
    place->values.insert(QStringLiteral("pages"),
                         QStringLiteral(R"({"who":"acct_owner/biz_bakery/","open":["hub:hub-bookings"]})"));
    overviews.answers[1] = overviewNamed("Olive");
    overviews.answers[2] = overviewNamed("Olive");
    BusinessHubState& state = makeHub();
    QSignalSpy wanted(&state.navigator(), &HubNavigator::pageWanted);
    state.start();
    ASSERT_TRUE(waitUntil([&] { return state.overviewLoaded(); }));
    // The section is not offered yet, but the hub keeps the page in mind in case a later overview
    // brings it.
    EXPECT_EQ(state.reopening(), "hub-bookings");
    EXPECT_FALSE(state.reopenDone());
    // Ten seconds pass on the clock, and the load that follows is where the hub gives up.
    clock.advance(10s);
    state.load();
    ASSERT_TRUE(waitUntil([&] { return overviews.asked == 2 && state.reopenDone(); }));
    // Bookings appear later: too late.
    BusinessOverview withBookings = overviewNamed("Olive");
    withBookings.bookings = true;
    overviews.answers[3] = withBookings;
    state.load();
    // The section is now on offer, yet no page is asked for. Opening it this late would pull the
    // person away from what they are doing.
    ASSERT_TRUE(waitUntil([&] { return state.offered(QStringLiteral("hub-bookings")); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(wanted.count(), 0);
}

TEST_F(BusinessHubTest, AnotherPersonsPagesAreNotReopened) {
    signInAs(kOwner);
    place->values.insert(QStringLiteral("pages"),
                         QStringLiteral(R"({"who":"acct_admin/biz_bakery/","open":["hub:hub-history"]})"));
    BusinessHubState& state = startedHub();
    // The business is the same but the trail belongs to acct_admin, so for acct_owner there is
    // nothing to reopen.
    EXPECT_FALSE(state.reopening().has_value());
}

TEST_F(BusinessHubTest, TheColumnFollowsTheOverview) {
    signInAs(kOwner);
    overviews.hold = true;
    // The name is left empty and the state is "paused", which is what gives the red pill further
    // down.
    BusinessOverview overview = overviewNamed("");
    overview.open = QStringLiteral("paused");
    overviews.answers[1] = overview;
    BusinessHubState& state = makeHub();
    state.start();
    // Before the overview: no pills, set-up card or waiting card; the menu shortcut.
    EXPECT_EQ(state.title(), "Olivia's Bakery");
    EXPECT_TRUE(state.pills().isEmpty());
    EXPECT_FALSE(state.showSetup());
    EXPECT_FALSE(state.showWaiting());
    EXPECT_TRUE(state.showMenuShortcut());
    overviews.release(1);
    ASSERT_TRUE(waitUntil([&] { return state.overviewLoaded(); }));
    // Joins label and tone, as in "Paused/red", so one comparison covers the texts, the colours
    // and the order.
    QStringList pills;
    for (const QVariant& pill : state.pills())
        pills << pill.toMap().value("label").toString() + "/" + pill.toMap().value("tone").toString();
    EXPECT_EQ(pills, (QStringList{"Not on Brenvik yet/amber", "Paused/red", "Free page on/blue"}));
    EXPECT_TRUE(state.showSetup());
    EXPECT_TRUE(state.showWaiting());
    // Texts follow the wording at once, without another load.
    state.setWording(QStringLiteral("fa"));
    EXPECT_EQ(state.tagline(), QStringLiteral("کارها را به دستیار هوشمند بسپارید."));
    EXPECT_EQ(state.retryLabel(), QStringLiteral("تلاش دوباره"));
}

TEST_F(BusinessHubTest, OnlyThePagesThisBuildOpensAreOfferedEachInOnePlace) {
    signInAs(kOwner);
    BusinessHubState& state = startedHub();
    const QStringList grid = ids(state.gridSections());
    const QStringList more = ids(state.moreSections());
    for (const QString& id : grid)
        EXPECT_FALSE(more.contains(id)) << id.toStdString();
    EXPECT_TRUE(grid.contains("hub-menu"));
    EXPECT_TRUE(more.contains("hub-help"));
    // Orders belong to the list for today, so they appear in neither of the other two.
    EXPECT_FALSE(grid.contains("hub-orders"));
    EXPECT_FALSE(more.contains("hub-orders"));
    EXPECT_TRUE(ids(state.todaySections()).contains("hub-orders"));

    // Three sections remain, one for each list: staff in the grid, history under more and orders
    // under today.
    state.setOpenable(
        {QStringLiteral("hub-orders"), QStringLiteral("hub-history"), QStringLiteral("hub-team")});
    EXPECT_EQ(ids(state.gridSections()), QStringList{"hub-team"});
    EXPECT_EQ(ids(state.moreSections()), QStringList{"hub-history"});
    EXPECT_EQ(ids(state.todaySections()), QStringList{"hub-orders"});
    // The menu was in the grid a moment ago; without a page to open, it is no longer offered.
    EXPECT_FALSE(state.offered(QStringLiteral("hub-menu")));
    const QVariantMap team = state.sectionInfo(QStringLiteral("hub-team"));
    EXPECT_EQ(team.value("title").toString(), "Staff");
    // This is the area the step-up prompt is asked for when the section opens.
    EXPECT_EQ(team.value("stepUp").toString(), "team");
    EXPECT_EQ(team.value("icon").toString(), "manage_accounts");
}

} // namespace
} // namespace brenvik::hub_testing
