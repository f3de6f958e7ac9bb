#include "brenvik_app/src/cloud/business/hub/today_dashboard.h"

#include "brenvik_app/src/cloud/business/hub/tests/hub_state_fixture.h"
#include "brenvik_app/src/cloud/business/hub/tests/hub_views_fixture.h"
#include "brenvik_app/src/workspace.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_ui/ui/extras/ui_extras.h"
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

const QString kDashboard =
    QStringLiteral("Rectangle { color: Theme.colors.pageBg; width: parent.width; height: parent.height\n"
                   "  TodayDashboard { objectName: \"dash\"; x: 16; y: 16; width: parent.width - 32\n"
                   "    wording: \"%1\" } }");

// The today view over a hosted engine's "business.today", for an owner whose plan includes management, in
// a host that has the site builder's page (the websites section's test).
class TodayDashboardView : public HubViewsTest {
protected:
    void SetUp() override {
        builderPage.setData("import QtQuick\nItem {}", QUrl());
        extras.pages[QStringLiteral("builder")] = QVariant::fromValue<QObject*>(&builderPage);
        remote = std::make_unique<testing::RemoteEngine>();
        model = remote->makeModel();
        ASSERT_TRUE(testing::RemoteEngine::waitReady(*model));
    }
    void TearDown() override {
        HubViewsTest::TearDown();
        model.reset();
        remote.reset();
    }

    HubScope scope() const {
        HubScope made;
        auto owner = std::make_shared<Workspace>();
        owner->id = QStringLiteral("biz_bakery");
        owner->role = QStringLiteral("owner");
        made.seenWorkspace = owner;
        made.managementIncluded = true;
        made.businessApi = RpcBusinessApi(model.get());
        made.extras = const_cast<harlune::ui::UiExtras*>(&extras);
        BusinessOverview overview;
        overview.app = 4;
        overview.name = QStringLiteral("Olivia’s Bakery");
        overview.website = true;
        overview.websiteUrl = QStringLiteral("https://olivias.food.example");
        overview.open = QStringLiteral("running");
        overview.listed = true;
        overview.missing = QStringList{QStringLiteral("menu")};
        overview.bookings = true;
        overview.delivery = true;
        made.overview = overview;
        made.board = DeliveryBoard{};
        made.drivers = QStringList{QStringLiteral("d1"), QStringLiteral("d2")};
        return made;
    }

    TodayDashboardState* show(const QString& wording, Look look = {}) {
        if (!load(kDashboard.arg(wording), {960, 900}, look))
            return nullptr;
        auto* state = qvariant_cast<TodayDashboardState*>(valueOf(QStringLiteral("dash"), "dashboardState"));
        EXPECT_NE(state, nullptr);
        if (!state)
            return nullptr;
        state->setScope(scope());
        EXPECT_TRUE(waitUntil([state] { return !state->busy(); }));
        harness->grab();
        return state;
    }

    QQmlEngine pageEngine;
    QQmlComponent builderPage{&pageEngine};
    harlune::ui::UiExtras extras;
    std::unique_ptr<testing::RemoteEngine> remote;
    std::unique_ptr<RemoteModel> model;
};

TEST_F(TodayDashboardView, ShowsTodaysTilesAndTheTodaySectionsOverTheEngine) {
    TodayDashboardState* state = show(QStringLiteral("en"));
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(state->today().has_value());
    // The engine counts orders but sends no opening status and no payment figures.
    EXPECT_EQ(textOf(QStringLiteral("overview-status-title")), QStringLiteral("Status unknown"));
    EXPECT_EQ(textOf(QStringLiteral("overview-waiting-value")), QStringLiteral("0"));
    EXPECT_EQ(textOf(QStringLiteral("overview-problems-value")),
              QStringLiteral("Unavailable failed payments"));
    EXPECT_EQ(textOf(QStringLiteral("overview-drivers-value")), QString::fromUtf8("2 on duty · 0 out"));
    EXPECT_EQ(textOf(QStringLiteral("overview-visibility-value")),
              QStringLiteral("Website: Live\nBrenvik app: Needs fixing\nCheck: Menu"));
    EXPECT_NE(shown(QStringLiteral("today-card-hub-orders")), nullptr);
    EXPECT_NE(shown(QStringLiteral("today-card-hub-bookings")), nullptr);
    savePicture(QStringLiteral("today_dashboard_light"));
}

TEST_F(TodayDashboardView, TilesAndCardsOpenTheirSectionsAndRefreshLoadsAgain) {
    TodayDashboardState* state = show(QStringLiteral("en"));
    ASSERT_NE(state, nullptr);
    QSignalSpy opened(state, &TodayDashboardState::openRequested);
    QSignalSpy visibility(state, &TodayDashboardState::visibilityRequested);
    click(QStringLiteral("today-card-hub-orders"));
    click(QStringLiteral("overview-drivers"));
    click(QStringLiteral("overview-online-visibility"));
    ASSERT_EQ(opened.count(), 2);
    EXPECT_EQ(opened.at(0).at(0).toString(), QStringLiteral("hub-orders"));
    EXPECT_EQ(opened.at(1).at(0).toString(), QStringLiteral("hub-deliveries"));
    ASSERT_EQ(visibility.count(), 1);
    EXPECT_EQ(visibility.at(0).at(0).toLongLong(), 4);

    const int before = state->loadsStarted();
    click(QStringLiteral("today-refresh"));
    EXPECT_EQ(state->loadsStarted(), before + 1);
    EXPECT_TRUE(valueOf(QStringLiteral("overview-waiting"), "busy").toBool());
    ASSERT_TRUE(waitUntil([state] { return !state->busy(); }));
}

TEST_F(TodayDashboardView, AFailedRefreshKeepsTheFiguresShown) {
    TodayDashboardState* state = show(QStringLiteral("en"));
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(state->today().has_value());
    HubScope disconnected = scope();
    disconnected.businessApi = RpcBusinessApi(nullptr);
    state->setScope(disconnected);
    click(QStringLiteral("today-refresh"));
    ASSERT_TRUE(waitUntil([state] { return !state->busy(); }));
    harness->grab();
    EXPECT_TRUE(state->failed());
    EXPECT_TRUE(state->today().has_value());
    EXPECT_EQ(textOf(QStringLiteral("overview-waiting-value")), QStringLiteral("0"));
    EXPECT_FALSE(valueOf(QStringLiteral("overview-waiting"), "busy").toBool());
}

TEST_F(TodayDashboardView, AnAnswerOfAnOlderLoadIsDropped) {
    // First without a link: no figures yet.
    ASSERT_TRUE(load(kDashboard.arg(QStringLiteral("en")), {960, 900}));
    auto* state = qvariant_cast<TodayDashboardState*>(valueOf(QStringLiteral("dash"), "dashboardState"));
    ASSERT_NE(state, nullptr);
    HubScope disconnected = scope();
    disconnected.businessApi = RpcBusinessApi(nullptr);
    state->setScope(disconnected);
    ASSERT_TRUE(waitUntil([state] { return !state->busy(); }));
    ASSERT_FALSE(state->today().has_value());
    // A scope over the engine loads; a scope without a link then loads again and fails at once.
    const int before = state->loadsStarted();
    state->setScope(scope());
    state->setScope(disconnected);
    EXPECT_EQ(state->loadsStarted(), before + 2);
    ASSERT_TRUE(waitUntil([state] { return !state->busy(); }));
    // The link answers in order: once this probe is answered, so was the older load.
    platform::testing::runTask(fetchOverviewToday(RpcBusinessApi(model.get())));
    harness->grab();
    EXPECT_FALSE(state->today().has_value());
    EXPECT_TRUE(state->failed());
    EXPECT_FALSE(state->busy());
    EXPECT_EQ(textOf(QStringLiteral("overview-waiting-value")), QStringLiteral("Unavailable"));
}

TEST_F(TodayDashboardView, DarkAndPersianPictures) {
    ASSERT_NE(show(QStringLiteral("en"), Look{.dark = true}), nullptr);
    savePicture(QStringLiteral("today_dashboard_dark"));
    harness = std::make_unique<ViewHarness>(QStringList{
        QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Home"), QStringLiteral(PAGE_QML_MODULE)});
    ASSERT_NE(show(QStringLiteral("faDigits"), Look{.rtl = true}), nullptr);
    EXPECT_EQ(textOf(QStringLiteral("overview-waiting-title")), QString::fromUtf8("در انتظار تأیید"));
    EXPECT_EQ(textOf(QStringLiteral("overview-waiting-value")), QString::fromUtf8("۰"));
    EXPECT_EQ(textOf(QStringLiteral("overview-drivers-value")),
              QString::fromUtf8("۲ آمادهبهکار ، ۰ در مسیر"));
    savePicture(QStringLiteral("today_dashboard_persian"));
}

// The dashboard inside a started hub over the owner's real session.
class TodayDashboardInHub : public hub_testing::HubStateTest {};

TEST_F(TodayDashboardInHub, ACardOpensItsSectionThroughTheHubAndTodayLoadsAgainOnceThePageCloses) {
    signInAs(QStringLiteral("olivia.owen@example.test"));
    overviews.answers[2] = hub_testing::overviewNamed("Olive");
    BusinessHubState& state = startedHub();
    TodayDashboardState dashboard;
    // Its first load may still wait on the session's engine link, which never connects here.
    dashboard.setHubObject(&state);
    ASSERT_EQ(dashboard.loadsStarted(), 1);
    ASSERT_FALSE(dashboard.cards().isEmpty());
    const int before = dashboard.loadsStarted();
    QSignalSpy wanted(&state.navigator(), &HubNavigator::pageWanted);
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
    for (const QVariant& card : dashboard.cards())
        EXPECT_NE(card.toMap().value(QStringLiteral("id")).toString(), QStringLiteral("hub-orders"));
    for (const QVariant& tile : dashboard.tiles()) {
        const QVariantMap map = tile.toMap();
        if (map.value(QStringLiteral("section")) == QStringLiteral("hub-orders")) {
            EXPECT_FALSE(map.value(QStringLiteral("opens")).toBool())
                << map.value(QStringLiteral("id")).toString().toStdString();
        }
    }
    dashboard.openTile(QStringLiteral("waiting"));
    QCoreApplication::processEvents();
    EXPECT_EQ(wanted.count(), 1);
}

} // namespace
} // namespace brenvik
