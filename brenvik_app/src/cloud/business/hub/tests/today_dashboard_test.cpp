/*
 * Tests the dashboard of today's business figures in three settings: as a loaded view over a
 * hosted engine, and as a bare state object inside a started hub, with and without the calls page
 * on offer. Setting a scope starts a load, and the answer feeds both the tiles and the figure
 * cards, which share that one request. The tests count started loads to prove when the dashboard
 * asks again: on a refresh, on a timer tick or after an opened page closes. A load runs in the
 * background, so each test waits until the state is no longer busy before it reads the outcome.
 */
#include "brenvik_app/src/cloud/business/hub/today_dashboard.h"

#include "brenvik_app/src/cloud/business/hub/tests/hub_state_fixture.h"
#include "brenvik_app/src/cloud/business/hub/tests/hub_views_fixture.h"
#include "brenvik_app/src/workspace.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/testing/run_task.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using hub_testing::HubViewsTest;
using hub_testing::Look;
using hub_testing::ViewHarness;
using hub_testing::waitUntil;

// The %1 is filled with the wording by show(). The width leaves 16 on each side, to match the x
// offset.
const QString kDashboard =
    QStringLiteral("Rectangle { color: Theme.colors.pageBg; width: parent.width; height: parent.height\n"
                   "  TodayDashboard { objectName: \"dash\"; x: 16; y: 16; width: parent.width - 32\n"
                   "    wording: \"%1\" } }");

// The same in a host that hands the view its receipt scan: a stand-in button that notes what it is given.
const QString kDashboardWithScan = QStringLiteral(
    "Rectangle { color: Theme.colors.pageBg; width: parent.width; height: parent.height\n"
    "  Component { id: scanStub\n"
    "    Item { id: stub; objectName: \"scan-stub\"; implicitWidth: 40; implicitHeight: 30\n"
    "      property var model: null; property string wording: \"\"; property bool allowed: false\n"
    "      property int aiPagesClosed: 0\n"
    "      signal added(); signal localAiPageWanted()\n"
    "      readonly property QtObject buttonState: QtObject {\n"
    "        function localAiPageClosed() { stub.aiPagesClosed += 1 } } } }\n"
    "  TodayDashboard { objectName: \"dash\"; x: 16; y: 16; width: parent.width - 32\n"
    "    wording: \"%1\"; hostPages: ({\"scanReceipt\": scanStub}) } }");

// The same with an order history opener that notes what it was asked and keeps the closing call.
const QString kDashboardWithHistory = QStringLiteral(
    "Rectangle { color: Theme.colors.pageBg; width: parent.width; height: parent.height\n"
    "  TodayDashboard { id: dash; objectName: \"dash\"; x: 16; y: 16; width: parent.width - 32\n"
    "    wording: \"%1\"; property string asked: \"\"; property var closeHistory: null\n"
    "    openHistory: (title, source, closed) => { dash.asked = title + \"|\" + source;"
    " dash.closeHistory = closed } } }");

// The today view over a hosted engine's "business.today", for an owner whose plan includes management, in
// a host that has the site builder's page (the websites section's test).
class TodayDashboardView : public HubViewsTest {
protected:
    // An empty Item stands for both the site builder and the calls page. The scope needs these
    // entries to exist, and no test of this fixture looks inside them.
    void SetUp() override {
        builderPage.setData("import QtQuick\nItem {}", QUrl());
        extras.pages[QStringLiteral("builder")] = QVariant::fromValue<QObject*>(&builderPage);
        extras.pages[QStringLiteral("calls")] = QVariant::fromValue<QObject*>(&builderPage);
        remote = std::make_unique<testing::RemoteEngine>();
        model = remote->makeModel();
        ASSERT_TRUE(testing::RemoteEngine::waitReady(*model));
    }
    // Taken down from the user to the used: the view with its dashboard state first, as its scope
    // holds a plain pointer to the model, then the model, then the engine that made it.
    void TearDown() override {
        HubViewsTest::TearDown();
        model.reset();
        remote.reset();
    }

    // Builds a new scope with a new workspace on each call, so a test can change its copy without
    // touching the one the dashboard holds. The values chosen here are the source of many expected
    // texts: two drivers and an empty delivery board, for instance, read as "2 on duty · 0 out".
    HubScope scope() const {
        HubScope made;
        auto owner = std::make_shared<Workspace>();
        owner->id = QStringLiteral("biz_bakery");
        owner->role = QStringLiteral("owner");
        made.seenWorkspace = owner;
        made.managementIncluded = true;
        made.businessApi = RpcBusinessApi(model.get());
        // The method is const but the scope wants a changeable pointer. The cast is valid because
        // the extras object itself is a non-const member.
        made.extras = const_cast<harlune::ui::UiExtras*>(&extras);
        BusinessOverview overview;
        // This id comes back as the argument of the visibility request when the online visibility
        // tile is pressed.
        overview.app = 4;
        overview.name = QStringLiteral("Olivia’s Bakery");
        overview.website = true;
        overview.websiteUrl = QStringLiteral("https://olivias.food.example");
        overview.open = QStringLiteral("running");
        overview.listed = true;
        // One missing item is enough to make the app read "Needs fixing" with "Check: Menu", even
        // though the business is listed and its website is live.
        overview.missing = QStringList{QStringLiteral("menu")};
        overview.bookings = true;
        overview.delivery = true;
        made.overview = overview;
        made.board = DeliveryBoard{};
        made.drivers = QStringList{QStringLiteral("d1"), QStringLiteral("d2")};
        made.phoneKnown = true;
        made.phoneReady = true;
        made.phoneNumber = QStringLiteral("+442079460123");
        return made;
    }

    // Loads the view, gives it the owner's scope and waits for the first answer, so a test starts
    // from settled figures. Tests that need a different first scope load the view themselves. A
    // null result means that the view did not load or has no state object.
    TodayDashboardState* show(const QString& wording, Look look = {}, const QString& view = kDashboard) {
        if (!load(view.arg(wording), {960, 900}, look))
            return nullptr;
        auto* state = qvariant_cast<TodayDashboardState*>(valueOf(QStringLiteral("dash"), "dashboardState"));
        EXPECT_NE(state, nullptr);
        if (!state)
            return nullptr;
        state->setScope(scope());
        EXPECT_TRUE(waitUntil([state] { return !state->busy(); }));
        // Drawing a frame lets the layout follow the new figures, so that later clicks and text
        // checks meet the final positions.
        harness->grab();
        return state;
    }

    // Declared before the component that is built on it. Members are destroyed in reverse order,
    // so the engine also outlives the component.
    QQmlEngine pageEngine;
    QQmlComponent builderPage{&pageEngine};
    harlune::ui::UiExtras extras;
    std::unique_ptr<testing::RemoteEngine> remote;
    std::unique_ptr<RemoteModel> model;
    // The dashboard's 20-second timer when a test moves it here; it outlives the view (TearDown).
    platform::ManualClock clock;
    // Holds a reference to the clock above and so has to be declared after it.
    platform::ClockTimers timers{clock};
};

TEST_F(TodayDashboardView, ShowsTodaysTilesAndTheTodaySectionsOverTheEngine) {
    TodayDashboardState* state = show(QStringLiteral("en"));
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(state->today().has_value());
    // The engine counts orders but sends no opening status and no payment figures.
    EXPECT_EQ(textOf(QStringLiteral("overview-status-title")), QStringLiteral("Status unknown"));
    EXPECT_EQ(textOf(QStringLiteral("overview-waiting-value")), QStringLiteral("0"));
    // A missing figure is named as unavailable and not shown as 0, which would claim that no
    // payment had failed. The waiting tile above may say 0, because the engine did count the
    // orders.
    EXPECT_EQ(textOf(QStringLiteral("overview-problems-value")),
              QStringLiteral("Unavailable failed payments"));
    EXPECT_EQ(textOf(QStringLiteral("overview-drivers-value")), QString::fromUtf8("2 on duty · 0 out"));
    EXPECT_EQ(textOf(QStringLiteral("overview-visibility-value")),
              QStringLiteral("Website: Live\nBrenvik app: Needs fixing\nCheck: Menu"));
    // Orders and bookings show as their figure cards over the same answer, not as plain section rows.
    EXPECT_NE(shown(QStringLiteral("today-orders")), nullptr);
    EXPECT_NE(shown(QStringLiteral("today-bookings")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("today-card-hub-orders")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("today-card-hub-bookings")), nullptr);
    savePicture(QStringLiteral("today_dashboard_light"));
}

TEST_F(TodayDashboardView, TilesAndCardsOpenTheirSectionsAndRefreshLoadsAgain) {
    TodayDashboardState* state = show(QStringLiteral("en"));
    ASSERT_NE(state, nullptr);
    QSignalSpy opened(state, &TodayDashboardState::openRequested);
    QSignalSpy visibility(state, &TodayDashboardState::visibilityRequested);
    click(QStringLiteral("today-orders"));
    click(QStringLiteral("overview-drivers"));
    click(QStringLiteral("overview-online-visibility"));
    // The orders card and the drivers tile ask for a section by its id; the visibility tile has a
    // signal of its own. Three clicks therefore give two entries here and one in the other spy.
    ASSERT_EQ(opened.count(), 2);
    EXPECT_EQ(opened.at(0).at(0).toString(), QStringLiteral("hub-orders"));
    EXPECT_EQ(opened.at(1).at(0).toString(), QStringLiteral("hub-deliveries"));
    ASSERT_EQ(visibility.count(), 1);
    EXPECT_EQ(visibility.at(0).at(0).toLongLong(), 4);

    // The counter is compared with its value just before the click, so the loads made while
    // showing the view do not matter. The same pattern returns in the tests below.
    const int before = state->loadsStarted();
    click(QStringLiteral("today-refresh"));
    EXPECT_EQ(state->loadsStarted(), before + 1);
    // Checked right after the click, while the load still runs, since the busy mark is gone once
    // the answer is in.
    EXPECT_TRUE(valueOf(QStringLiteral("overview-waiting"), "busy").toBool());
    ASSERT_TRUE(waitUntil([state] { return !state->busy(); }));
}

TEST_F(TodayDashboardView, AFailedRefreshKeepsTheFiguresShown) {
    TodayDashboardState* state = show(QStringLiteral("en"));
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(state->today().has_value());
    // An API over a null model makes the load fail without stopping the engine. Such a scope is
    // used wherever a test needs a failure.
    HubScope disconnected = scope();
    disconnected.businessApi = RpcBusinessApi(nullptr);
    state->setScope(disconnected);
    click(QStringLiteral("today-refresh"));
    ASSERT_TRUE(waitUntil([state] { return !state->busy(); }));
    harness->grab();
    EXPECT_TRUE(state->failed());
    // The failure is flagged next to the old figures, not in place of them: the waiting tile still
    // reads 0 and has left its busy state.
    EXPECT_TRUE(state->today().has_value());
    EXPECT_EQ(textOf(QStringLiteral("overview-waiting-value")), QStringLiteral("0"));
    EXPECT_FALSE(valueOf(QStringLiteral("overview-waiting"), "busy").toBool());
}

TEST_F(TodayDashboardView, AnAnswerOfAnOlderLoadIsDropped) {
    // First without a link: no figures yet.
    ASSERT_TRUE(load(kDashboard.arg(QStringLiteral("en")), {960, 900}));
    auto* state = qvariant_cast<TodayDashboardState*>(valueOf(QStringLiteral("dash"), "dashboardState"));
    ASSERT_NE(state, nullptr);
    // Starting without a link matters: with no earlier figures, anything found in today() at the
    // end could have come only from the older load.
    HubScope disconnected = scope();
    disconnected.businessApi = RpcBusinessApi(nullptr);
    state->setScope(disconnected);
    ASSERT_TRUE(waitUntil([state] { return !state->busy(); }));
    ASSERT_FALSE(state->today().has_value());
    // A scope over the engine loads; a scope without a link then loads again and fails at once.
    const int before = state->loadsStarted();
    // Two scopes in a row start two loads, and the second must win even though the first gets the
    // real answer later. The count proves that the second load was not skipped because the first
    // was still running.
    state->setScope(scope());
    state->setScope(disconnected);
    EXPECT_EQ(state->loadsStarted(), before + 2);
    ASSERT_TRUE(waitUntil([state] { return !state->busy(); }));
    // The link answers in order: once this probe is answered, so was the older load.
    platform::testing::runTask(fetchOverviewToday(RpcBusinessApi(model.get())));
    harness->grab();
    // Had the late answer been accepted, the figures would be there and the failure gone. The tile
    // has nothing older to fall back on, so it reads "Unavailable".
    EXPECT_FALSE(state->today().has_value());
    EXPECT_TRUE(state->failed());
    EXPECT_FALSE(state->busy());
    EXPECT_EQ(textOf(QStringLiteral("overview-waiting-value")), QStringLiteral("Unavailable"));
}

TEST_F(TodayDashboardView, DarkAndPersianPictures) {
    ASSERT_NE(show(QStringLiteral("en"), Look{.dark = true}), nullptr);
    savePicture(QStringLiteral("today_dashboard_dark"));
    // The second view is loaded into a new harness, which takes the first view and its look with
    // it.
    harness = std::make_unique<ViewHarness>(QStringList{
        QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Home"), QStringLiteral(PAGE_QML_MODULE)});
    ASSERT_NE(show(QStringLiteral("faDigits"), Look{.rtl = true}), nullptr);
    EXPECT_EQ(textOf(QStringLiteral("overview-waiting-title")), QString::fromUtf8("در انتظار تأیید"));
    // The "faDigits" wording turns the figures themselves into Persian digits, and the driver
    // counts below follow the same rule.
    EXPECT_EQ(textOf(QStringLiteral("overview-waiting-value")), QString::fromUtf8("۰"));
    EXPECT_EQ(textOf(QStringLiteral("overview-drivers-value")),
              QString::fromUtf8("۲ آمادهبهکار ، ۰ در مسیر"));
    savePicture(QStringLiteral("today_dashboard_persian"));
}

TEST_F(TodayDashboardView, ThePhoneTileShowsTheLineAndTheReceiptScanLoadsTodayAgain) {
    TodayDashboardState* state = show(QStringLiteral("en"), {}, kDashboardWithScan);
    ASSERT_NE(state, nullptr);
    // The engine's AI answers and no call was missed today.
    EXPECT_NE(shown(QStringLiteral("hub-calls")), nullptr);
    EXPECT_EQ(valueOf(QStringLiteral("hub-calls"), "title").toString(), QStringLiteral("Phone line"));
    // Outside the UK no numbers page is offered, so the number itself stays hidden.
    EXPECT_EQ(valueOf(QStringLiteral("hub-calls"), "value").toString(),
              QStringLiteral("Connected number · AI on\n0 missed calls today"));
    EXPECT_EQ(shown(QStringLiteral("today-card-hub-calls")), nullptr);

    QQuickItem* scan = shown(QStringLiteral("scan-stub"));
    ASSERT_NE(scan, nullptr);
    // The button gets its permission and wording from the dashboard: both differ from the defaults
    // in its own declaration, so finding them here proves that they were passed on.
    EXPECT_TRUE(scan->property("allowed").toBool());
    EXPECT_EQ(scan->property("wording").toString(), QStringLiteral("en"));
    EXPECT_EQ(scan->property("model").value<QObject*>(), nullptr) << "no hub, so no engine model to hand on";
    const int before = state->loadsStarted();
    // A QML signal can be invoked like a method, which plays the button reporting an added
    // receipt.
    ASSERT_TRUE(QMetaObject::invokeMethod(scan, "added"));
    EXPECT_EQ(state->loadsStarted(), before + 1);
    ASSERT_TRUE(waitUntil([state] { return !state->busy(); }));
    // Without an on-device AI page to open, the button is told at once that none opened.
    ASSERT_TRUE(QMetaObject::invokeMethod(scan, "localAiPageWanted"));
    EXPECT_EQ(scan->property("aiPagesClosed").toInt(), 1);

    // Someone who may not add receipts gets no scan button.
    HubScope waiter = scope();
    // The workspace is shared through a pointer, so it is copied before the role is changed. The
    // member may see website orders but holds no permission that covers adding receipts.
    auto member = std::make_shared<Workspace>(*waiter.seenWorkspace);
    member->role = QStringLiteral("member");
    member->permissions = QSet<QString>{QStringLiteral("website_orders")};
    waiter.seenWorkspace = member;
    state->setScope(waiter);
    ASSERT_TRUE(waitUntil([state] { return !state->busy(); }));
    EXPECT_EQ(shown(QStringLiteral("scan-stub")), nullptr);
}

TEST_F(TodayDashboardView, ASourceChipOpensTheOrderHistoryOfThatSourceAndTodayLoadsAgainWhenItCloses) {
    TodayDashboardState* state = show(QStringLiteral("en"), {}, kDashboardWithHistory);
    ASSERT_NE(state, nullptr);
    // The hosted engine has no orders, so a day is handed straight to the figures: three orders,
    // one from the website and two by phone. Each source with orders can then have its chip.
    Today day;
    day.orders = Today::Orders{};
    day.orders->count = 3;
    day.orders->sources = {{QStringLiteral("website"), 1}, {QStringLiteral("phone"), 2}};
    state->figures().take(day);
    ASSERT_TRUE(waitUntil([this] { return shown(QStringLiteral("today-source-phone")) != nullptr; }));
    // The chips' row lays them out on the next frame.
    harness->grab();
    click(QStringLiteral("today-source-phone"));
    EXPECT_EQ(valueOf(QStringLiteral("dash"), "asked").toString(), QStringLiteral("Order history|phone"));
    // The opener kept the callback it was given as a plain JavaScript function. Calling it plays
    // the history page closing, which the dashboard has no other way to learn of here.
    QJSValue closed = valueOf(QStringLiteral("dash"), "closeHistory").value<QJSValue>();
    ASSERT_TRUE(closed.isCallable());
    const int before = state->loadsStarted();
    closed.call();
    EXPECT_EQ(state->loadsStarted(), before + 1);
    ASSERT_TRUE(waitUntil([state] { return !state->busy(); }));
}

TEST_F(TodayDashboardView, TheFiguresShowTheTilesAnswerAndNeverAskForTheirOwn) {
    TodayDashboardState* state = show(QStringLiteral("en"));
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(state->today().has_value());
    TodayFigures& figures = state->figures();
    // One "business.today" per load: the figures have started none of their own.
    EXPECT_EQ(figures.loadsStarted(), 0);
    ASSERT_TRUE(figures.today().has_value());
    // Compares first whether both have orders at all, since only then may the counts be read.
    ASSERT_EQ(figures.today()->orders.has_value(), state->today()->today.orders.has_value());
    if (figures.today()->orders) {
        EXPECT_EQ(figures.today()->orders->count, state->today()->today.orders->count);
    }
    EXPECT_FALSE(figures.busy());
    EXPECT_TRUE(figures.salesAllowed());
    EXPECT_NE(shown(QStringLiteral("today-open-state")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("today-reload")), nullptr);
}

TEST_F(TodayDashboardView, APersonWithoutSalesSeesNoTakings) {
    // Loaded without show(), which would set the owner's scope first. This way the dashboard has
    // known no one but the kitchen worker, and takings cannot be left over from an earlier scope.
    ASSERT_TRUE(load(kDashboard.arg(QStringLiteral("en")), {960, 900}));
    auto* state = qvariant_cast<TodayDashboardState*>(valueOf(QStringLiteral("dash"), "dashboardState"));
    ASSERT_NE(state, nullptr);
    HubScope kitchen = scope();
    auto cook = std::make_shared<Workspace>(*kitchen.seenWorkspace);
    cook->role = QStringLiteral("kitchen");
    kitchen.seenWorkspace = cook;
    // Makes sure the role really lacks the sales tab; if it had it, the checks below would test
    // nothing.
    ASSERT_FALSE(kitchen.allows(QStringLiteral("tab.sales")));
    state->setScope(kitchen);
    ASSERT_TRUE(waitUntil([state] { return !state->busy(); }));
    harness->grab();
    EXPECT_FALSE(state->figures().salesAllowed());
    // Both the state and the view are checked: the key numbers are marked as not shown, and
    // neither they nor the takings card appear.
    EXPECT_FALSE(state->figures().keyNumbers().value(QStringLiteral("shown")).toBool());
    EXPECT_EQ(shown(QStringLiteral("today-key-numbers")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("today-takings")), nullptr);
}

TEST_F(TodayDashboardView, EveryTwentySecondsTodayLoadsAgainButNeverOverALoad) {
    TodayDashboardState* state = show(QStringLiteral("en"));
    ASSERT_NE(state, nullptr);
    // Moves the refresh timer onto the test's clock, so time passes only through advance(), and a
    // due timer runs only when fireDue() is called.
    state->figures().useTimers(timers, clock);
    const int before = state->loadsStarted();
    // 19 seconds are too early and one more completes the 20, which pins the interval from both
    // sides.
    clock.advance(std::chrono::seconds(19));
    timers.fireDue();
    EXPECT_EQ(state->loadsStarted(), before);
    clock.advance(std::chrono::seconds(1));
    timers.fireDue();
    ASSERT_EQ(state->loadsStarted(), before + 1);
    ASSERT_TRUE(state->busy());
    // A tick and "Load again" while that load runs are dropped, not queued.
    clock.advance(TodayFigures::kInterval);
    timers.fireDue();
    state->figures().reload();
    EXPECT_EQ(state->loadsStarted(), before + 1);
    ASSERT_TRUE(waitUntil([state] { return !state->busy(); }));
    // Once the load has ended, the next tick works again. The total of two shows that the tick and
    // the reload made during the load were not kept for later, as they would have raised it
    // further.
    clock.advance(TodayFigures::kInterval);
    timers.fireDue();
    EXPECT_EQ(state->loadsStarted(), before + 2);
    ASSERT_TRUE(waitUntil([state] { return !state->busy(); }));
    // The timer belongs to the figures, yet each tick has made the dashboard load and not the
    // figures themselves.
    EXPECT_EQ(state->figures().loadsStarted(), 0);
}

TEST_F(TodayDashboardView, AFailedLoadOffersLoadAgainAndASourceChipAsksForItsHistory) {
    TodayDashboardState* state = show(QStringLiteral("en"));
    ASSERT_NE(state, nullptr);
    HubScope disconnected = scope();
    disconnected.businessApi = RpcBusinessApi(nullptr);
    state->setScope(disconnected);
    ASSERT_TRUE(waitUntil([state] { return !state->busy(); }));
    harness->grab();
    EXPECT_TRUE(state->figures().failed());
    // The last figures stay.
    EXPECT_TRUE(state->figures().today().has_value());
    // The button to load again is offered once a load has failed; after a good load it is absent.
    ASSERT_NE(shown(QStringLiteral("today-reload")), nullptr);
    const int before = state->loadsStarted();
    click(QStringLiteral("today-reload"));
    EXPECT_EQ(state->loadsStarted(), before + 1);
    ASSERT_TRUE(waitUntil([state] { return !state->busy(); }));

    QSignalSpy history(state, &TodayDashboardState::historyRequested);
    // With no opener set in this view, the request is observed as a signal on the dashboard state,
    // carrying the id of the source.
    state->figures().openSource(QStringLiteral("phone"));
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history.front().front().toString(), QStringLiteral("phone"));
    EXPECT_EQ(state->historyTitle(), QStringLiteral("Order history"));
    // Its page closed: today loads again.
    state->figures().sectionClosed();
    // One load came from the reload button and one from the closed page, hence two more than
    // before.
    EXPECT_EQ(state->loadsStarted(), before + 2);
    ASSERT_TRUE(waitUntil([state] { return !state->busy(); }));
}

// The dashboard inside a started hub over the owner's real session.
class TodayDashboardInHub : public hub_testing::HubStateTest {};

TEST_F(TodayDashboardInHub, ACardOpensItsSectionThroughTheHubAndTodayLoadsAgainOnceThePageCloses) {
    signInAs(QStringLiteral("olivia.owen@example.test"));
    // The overview answer is put in place before the hub starts, so it is there when the hub asks
    // for it.
    overviews.answers[2] = hub_testing::overviewNamed("Olive");
    BusinessHubState& state = startedHub();
    TodayDashboardState dashboard;
    // Its first load may still wait on the session's engine link, which never connects here.
    dashboard.setHubObject(&state);
    // Handing over the hub starts the first load by itself. The state is not waited on, for the
    // reason above; the test goes by the load count instead.
    ASSERT_EQ(dashboard.loadsStarted(), 1);
    ASSERT_TRUE(dashboard.todayShown(QStringLiteral("hub-orders")));
    ASSERT_TRUE(dashboard.figures().ordersShown());
    const int before = dashboard.loadsStarted();
    QSignalSpy wanted(&state.navigator(), &HubNavigator::pageWanted);
    // The dashboard opens no page on its own: the request goes to the hub's navigator, whose
    // signal may come in a later turn of the event loop.
    dashboard.open(QStringLiteral("hub-orders"));
    ASSERT_TRUE(waitUntil([&wanted] { return wanted.count() == 1; }));
    EXPECT_EQ(wanted.front().front().toString(), QStringLiteral("hub-orders"));
    // Nothing loads while the page is open.
    QCoreApplication::processEvents();
    EXPECT_EQ(dashboard.loadsStarted(), before);
    state.pageClosed(QStringLiteral("hub-orders"));
    ASSERT_TRUE(waitUntil([&] { return dashboard.loadsStarted() == before + 1; }));

    // A section this build cannot open is neither a card nor opened by a tile's tap.
    state.setOpenable({QStringLiteral("hub-bookings")});
    EXPECT_FALSE(dashboard.todayShown(QStringLiteral("hub-orders")));
    // The figures follow once the hub tells of the change: no orders card, no key numbers.
    ASSERT_TRUE(waitUntil([&dashboard] { return !dashboard.figures().ordersShown(); }));
    // Compared with the dashboard's own answer and not with a fixed value, so the check holds
    // whether or not bookings show for this business.
    EXPECT_EQ(dashboard.figures().bookingsShown(), dashboard.todayShown(QStringLiteral("hub-bookings")));
    EXPECT_FALSE(dashboard.figures().keyNumbers().value(QStringLiteral("shown")).toBool());
    for (const QVariant& card : dashboard.cards())
        EXPECT_NE(card.toMap().value(QStringLiteral("id")).toString(), QStringLiteral("hub-orders"));
    for (const QVariant& tile : dashboard.tiles()) {
        const QVariantMap map = tile.toMap();
        // A tile may still show its figure when its section cannot be opened, but it must not
        // offer to open it.
        if (map.value(QStringLiteral("section")) == QStringLiteral("hub-orders")) {
            EXPECT_FALSE(map.value(QStringLiteral("opens")).toBool())
                << map.value(QStringLiteral("id")).toString().toStdString();
        }
    }
    dashboard.openTile(QStringLiteral("waiting"));
    QCoreApplication::processEvents();
    // The count is still 1 from the page opened earlier, so this tap has added nothing.
    EXPECT_EQ(wanted.count(), 1);
}

// The hub in a host that offers the calls page, so the call centre shows on today's view.
class PhoneTileInHub : public hub_testing::HubStateTest {
protected:
    // The hub belongs to the base fixture and is destroyed after the members of this class. It
    // holds a pointer to the extras, so the pointer is taken away while they still exist.
    ~PhoneTileInHub() override {
        if (hub)
            hub->setExtras(nullptr);
    }
    // Sets up the calls page and the overview answers before start(), because the hub reads both
    // as it comes up. It returns once the overview is loaded and the hub is idle, so the counts
    // that a test notes afterwards are settled.
    BusinessHubState& startedWithCalls() {
        callsPage.setData("import QtQuick\nItem {}", QUrl());
        extras.pages[QStringLiteral("calls")] = QVariant::fromValue<QObject*>(&callsPage);
        overviews.answers[1] = hub_testing::overviewNamed("Olive");
        overviews.answers[2] = hub_testing::overviewNamed("Olive");
        overviews.answers[3] = hub_testing::overviewNamed("Olive");
        makeHub().setExtras(&extras);
        hub->start();
        EXPECT_TRUE(waitUntil([this] { return hub->overviewLoaded() && idle(); }));
        return *hub;
    }
    // The engine comes before the component made on it, so it is also destroyed after it.
    QQmlEngine pageEngine;
    QQmlComponent callsPage{&pageEngine};
    harlune::ui::UiExtras extras;
};

TEST_F(PhoneTileInHub, AConnectedPhoneTileOpensTheCallsAndTodayLoadsAgainOnceTheyClose) {
    signInAs(QStringLiteral("olivia.owen@example.test"));
    BusinessHubState& state = startedWithCalls();
    TodayDashboardState dashboard;
    dashboard.setHubObject(&state);
    const QVariantMap tile = dashboard.phoneTile();
    ASSERT_TRUE(tile.value(QStringLiteral("shown")).toBool());
    EXPECT_EQ(tile.value(QStringLiteral("title")).toString(), QStringLiteral("Phone line"));
    EXPECT_FALSE(tile.value(QStringLiteral("busy")).toBool());
    // The calls section has its tile, so it must not appear a second time as a card.
    for (const QVariant& card : dashboard.cards())
        EXPECT_NE(card.toMap().value(QStringLiteral("id")).toString(), QStringLiteral("hub-calls"));

    QSignalSpy wanted(&state.navigator(), &HubNavigator::pageWanted);
    QSignalSpy setUp(&dashboard, &TodayDashboardState::phoneSetupRequested);
    // Notes how often the phone was checked so far, since the hub has already asked while
    // starting.
    const int checks = phone.asked;
    const int loads = dashboard.loadsStarted();
    dashboard.openPhone();
    ASSERT_TRUE(waitUntil([&wanted] { return wanted.count() == 1; }));
    EXPECT_EQ(wanted.front().front().toString(), QStringLiteral("hub-calls"));
    EXPECT_EQ(phone.asked, checks) << "a connected phone is not checked again";
    EXPECT_EQ(setUp.count(), 0);
    state.pageClosed(QStringLiteral("hub-calls"));
    // Asks for at least one more load and not for an exact number, as the hub's own refresh may
    // lead the dashboard to load too.
    ASSERT_TRUE(waitUntil([&] { return dashboard.loadsStarted() > loads; }));
}

TEST_F(PhoneTileInHub, WithoutAPhoneTheTileChecksAgainAndLeadsToTheSetUpOrOnAFailureToTheCalls) {
    // Set before the hub starts, so its first phone check already finds no line.
    phoneReadyAnswer = false;
    signInAs(QStringLiteral("olivia.owen@example.test"));
    BusinessHubState& state = startedWithCalls();
    TodayDashboardState dashboard;
    dashboard.setHubObject(&state);
    EXPECT_EQ(dashboard.phoneTile().value(QStringLiteral("title")).toString(),
              QStringLiteral("Set up your phone line"));
    EXPECT_EQ(dashboard.phoneTile().value(QStringLiteral("value")).toString(),
              QStringLiteral("Connect your number using the phone setup guide"));

    QSignalSpy wanted(&state.navigator(), &HubNavigator::pageWanted);
    QSignalSpy setUp(&dashboard, &TodayDashboardState::phoneSetupRequested);
    const int checks = phone.asked;
    const int hubLoads = state.overviewLoads();
    const int loads = dashboard.loadsStarted();
    dashboard.openPhone();
    ASSERT_TRUE(waitUntil([&setUp] { return setUp.count() == 1; }));
    // The stored answer may be out of date when it says there is no phone, so a tap checks once
    // more before it sends the person to the guide. A connected phone skips this, as the test
    // above shows.
    EXPECT_EQ(phone.asked, checks + 1);
    EXPECT_EQ(wanted.count(), 0);
    // Nothing loads while the guide is open; once it closes the hub and today load again.
    QCoreApplication::processEvents();
    EXPECT_EQ(state.overviewLoads(), hubLoads);
    dashboard.phoneSetupClosed();
    // Closing the guide refreshes the hub as well, because the phone's readiness comes from there;
    // loading today alone would leave the tile at its old state.
    ASSERT_TRUE(
        waitUntil([&] { return state.overviewLoads() == hubLoads + 1 && dashboard.loadsStarted() > loads; }));
    ASSERT_TRUE(waitUntil([this] { return idle(); }));

    // A check that fails opens the calls section, which tells what is wrong with the phone.
    phone.fail = true;
    dashboard.openPhone();
    ASSERT_TRUE(waitUntil([&wanted] { return wanted.count() == 1; }));
    EXPECT_EQ(wanted.front().front().toString(), QStringLiteral("hub-calls"));
    // Still 1 from the first tap, so the failed check did not ask for the guide as well.
    EXPECT_EQ(setUp.count(), 1);
    state.pageClosed(QStringLiteral("hub-calls"));
    // Waits for the work started by the closed page, so none of it is still running when the local
    // dashboard and the fixture are destroyed.
    ASSERT_TRUE(waitUntil([this] { return idle(); }));
}

} // namespace
} // namespace brenvik
