// The drivers page and the driver page drawn offscreen: the cards with their keys, the badge only from one,
// the driver page's buttons, a tap that opens the driver on the page host, the page that loses its driver,
// the page built from the session against the cloud stand-in, and pictures in light, dark and Persian.

#include "brenvik_app/src/cloud/deliveries/navigation/phone_routing.h"
#include "brenvik_app/src/cloud/deliveries/tests/pages_double.h"
#include "brenvik_app/src/cloud/deliveries/tests/scripted_deliveries_api.h"
#include "brenvik_app/src/cloud/drivers/pages/driver_page_state.h"
#include "brenvik_app/src/cloud/drivers/pages/drivers_page_state.h"
#include "brenvik_app/src/cloud/drivers/tests/drivers_fixture.h"
#include "brenvik_app/src/cloud/drivers/tests/feed_doubles.h"
#include "harlune_ui/testing/geo_peer.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::drivers_testing {
namespace {
namespace drivers_view_cases {

using namespace std::chrono_literals;
using deliveries_testing::ScriptedDeliveriesApi;

// Fields that are not arguments keep their defaults, so a driver made here has no phone, stops or
// progress until the test adds them. A nullopt position is a driver on duty whose place is not
// known.
OnDutyDriver viewDriver(const QString& id, const QString& name, std::optional<LatLng> at, qint64 unread) {
    OnDutyDriver driver;
    driver.id = id;
    driver.name = name;
    driver.position = at;
    driver.unread = unread;
    return driver;
}

// One delivery for each state the cards count, all on driver d1: 12 has picked_at and counts as on
// the way, 13 has neither time and counts as waiting, 10 has delivered_at and sits in the done
// list. The ids 12 and 13 and their coordinates must stay the same as in the stops of
// twoDrivers(), because the page joins the two by order id.
Json viewBoard() {
    const auto delivery = [](qint64 id, const char* name, const char* address, double lat, double lng) {
        return Json{{"id", id},
                    {"name", name},
                    {"address", address},
                    {"postcode", "YO1 7HH"},
                    {"lat", lat},
                    {"lng", lng},
                    {"driver", Json{{"id", "d1"}, {"name", "Dan"}}}};
    };
    Json picked = delivery(12, "Ann", "4 Marlow Street", 53.9612, -1.0815);
    picked["picked_at"] = "2027-01-02T10:00:00Z";
    picked["stop"] = 1;
    // The empty name makes this a delivery without a customer name, so the board also covers that
    // input.
    Json waiting = delivery(13, "", "2 High Petergate", 53.9625, -1.0845);
    waiting["stop"] = 2;
    Json done = delivery(10, "Cy", "1 Low Petergate", 53.9601, -1.0801);
    done["delivered_at"] = "2027-01-02T09:41:00";
    return Json{{"app", 1},
                {"base", Json{{"lat", 53.9590}, {"lng", -1.0830}, {"name", "Bakery"}}},
                {"orders", Json::array({picked, waiting})},
                {"done", Json::array({done})}};
}

class DriversPagesView : public DriversTest {
protected:
    void SetUp() override { readyManager(); }
    // The harness belongs to the base fixture and would outlive this class's members. Its QML
    // holds a bare pointer to state, so the view has to go first, then the state, and the frames
    // run last, while the doubles are still there.
    ~DriversPagesView() override {
        harness.reset();
        state.reset();
        runFrames();
    }

    // Call this before loading any QML, since both pages are handed state.get(). The wording is
    // set before the parts, and the feed gets the same clock as the arrival times so that both
    // agree on what now is.
    void makeState(std::vector<OnDutyDriver> drivers, const QString& wording) {
        // A single answer is never popped by FeedDriversApi, so each refresh gets this same list
        // until a test assigns another.
        driversApi->answers = {std::move(drivers)};
        boardApi->boardAnswer = viewBoard();
        // Routes are used up one by one, and once none is left the double throws
        // RoutingUnavailable. The three exact legs are stop 12, stop 13 and the way back to the
        // shop: 290 s reads as about 5 min, and 290 + 420 + 600 = 1310 s as about 22 min.
        routing->answers = {routeOf({290, 420, 600}, true), routeOf({200}, false)};
        state = std::make_unique<DriversPageState>();
        state->setWording(wording);
        auto feed = std::make_shared<DriversFeed>(boardApi, driversApi,
                                                  std::make_shared<DriverEtas>(routing, clock), clock);
        state->setParts({feed, DriverContact{&session->api(), kDriversTenant, nullptr}});
    }
    // Dan has everything a card and the driver page can show; Eve has no position, no stops and
    // nothing unread, so she covers the bare card. The ages are counted back from the test's
    // clock, which is why the tests also pass that clock to the state.
    std::vector<OnDutyDriver> twoDrivers() {
        OnDutyDriver dan = viewDriver("d1", "Dan Driver", LatLng{53.9605, -1.0825}, 2);
        dan.phone = QStringLiteral("+447700900111");
        dan.positionAt = QDateTime::fromMSecsSinceEpoch(clock.nowMs()).addSecs(-300);
        dan.onDutySince = QDateTime::fromMSecsSinceEpoch(clock.nowMs()).addSecs(-3 * 3600);
        dan.stops = {RunStop{Json(12), 1, LatLng{53.9612, -1.0815}},
                     RunStop{Json(13), 2, LatLng{53.9625, -1.0845}}};
        // The way covers orders 12 and 13 and is now heading for 12, which puts the driver page at
        // stop 1 of 2. The last two numbers become the rest of that line: 290 gives ~5 min, and
        // 800 gives 0.5 mi (800 / 1609 is 0.497).
        dan.progress =
            DriverWay{{12, 13}, 12, {{53.9605, -1.0825}, {53.9608, -1.0820}, {53.9612, -1.0815}}, 290, 800};
        OnDutyDriver eve = viewDriver("d2", "Eve", std::nullopt, 0);
        return {dan, eve};
    }
    // The QML finds the state under the context name driversState, so the name in the text and the
    // one in the list must match. A load failure is only an EXPECT, because gtest's ASSERT macros
    // cannot be used in a function that returns a value; callers assert on the returned item
    // instead.
    QQuickItem* showDrivers(const QString& wording, Look look) {
        const QString body =
            deliveries_page_testing::pagesDoubleQml() +
            QStringLiteral("\nDriversPage { objectName: \"view\"; width: parent.width; height: 860; "
                           "wording: \"%1\"; given: driversState; pages: pagesDouble }")
                .arg(wording);
        QQuickItem* root =
            harness->load(body, {560, 900}, look,
                          {{QStringLiteral("driversState"), QVariant::fromValue<QObject*>(state.get())}});
        EXPECT_TRUE(root) << harness->errors().toStdString();
        return harness->find(QStringLiteral("view"));
    }

    platform::ManualClock clock{QDateTime::currentMSecsSinceEpoch()};
    // The doubles are shared with the feed, so a test can change their answers after the page is
    // built and the next refresh sees the change.
    std::shared_ptr<FeedDriversApi> driversApi = std::make_shared<FeedDriversApi>();
    std::shared_ptr<ScriptedDeliveriesApi> boardApi = std::make_shared<ScriptedDeliveriesApi>();
    std::shared_ptr<ScriptedRouting> routing = std::make_shared<ScriptedRouting>();
    std::unique_ptr<DriversPageState> state{};
    // The map's tiles come from the geo stand-in.
    harlune::ui::testing::GeoPeer geo{};
};

// Dan has 2 unread and Eve 0, so the two cards show both sides of the badge rule. The numbers in
// the other texts come from viewBoard() and from the first scripted route.
TEST_F(DriversPagesView, TheCardsCarryTheirKeysAndABadgeOnlyFromOne) {
    makeState(twoDrivers(), QStringLiteral("en"));
    state->setClock(clock);
    ASSERT_TRUE(showDrivers(QStringLiteral("en"), {}));
    ASSERT_TRUE(waitShown(QStringLiteral("driver-d1")));
    EXPECT_TRUE(shownNow(QStringLiteral("drivers-map")));
    EXPECT_EQ(item(QStringLiteral("drivers-map"))->height(), 240);
    EXPECT_EQ(item(QStringLiteral("drivers-map"))->property("radius").toDouble(), 10);
    EXPECT_TRUE(shownNow(QStringLiteral("driver-unread-d1")));
    EXPECT_FALSE(shownNow(QStringLiteral("driver-unread-d2")));
    EXPECT_EQ(textOf(QStringLiteral("driver-deliveries-d1")),
              QStringLiteral("1 on the way · 1 waiting · 1 delivered"));
    // The last part of an arrival line's name is its place on the card: 0 is the next drop, 1 the
    // return to the shop. The route was scripted as exact, so neither line carries the approximate
    // mark.
    EXPECT_EQ(textOf(QStringLiteral("driver-eta-d1-0")), QStringLiteral("Next drop: about 5 min · Ann"));
    EXPECT_EQ(textOf(QStringLiteral("driver-eta-d1-1")),
              QStringLiteral("Back at the shop after the last drop: about 22 min"));
    EXPECT_FALSE(shownNow(QStringLiteral("drivers-error")));
    EXPECT_FALSE(shownNow(QStringLiteral("drivers-loading")));
    EXPECT_TRUE(shownNow(QStringLiteral("drivers-pay")));
    EXPECT_TRUE(shownNow(QStringLiteral("drivers-refresh")));
    savePicture(QStringLiteral("drivers_page_light"));

    ASSERT_TRUE(press(QStringLiteral("driver-d1")));
    const QVariantList opened = harness->find(QStringLiteral("pages-double"))->property("opened").toList();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toMap().value("url").toString(),
              QStringLiteral("qrc:/Brenvik/Drivers/DriverPage.qml"));
    EXPECT_EQ(opened[0].toMap().value("title").toString(), QStringLiteral("Dan Driver"));
    EXPECT_EQ(state->feed()->listenerCount(), 2) << "the driver page listens too";

    // The pages double keeps adding to its list, so the pay page is the second entry and the
    // driver page stays the first.
    ASSERT_TRUE(press(QStringLiteral("drivers-pay")));
    const QVariantList both = harness->find(QStringLiteral("pages-double"))->property("opened").toList();
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[1].toMap().value("url").toString(),
              QStringLiteral("qrc:/Brenvik/Drivers/DriverPayPage.qml"));
    EXPECT_EQ(both[1].toMap().value("properties").toMap().value("tenant").toString(), kDriversTenant);
}

// Loads the driver page on its own, without the drivers page around it, and follows it until its
// driver is no longer in the list. No wording is given, so the English texts also check the
// default.
TEST_F(DriversPagesView, TheDriverPageShowsTheRunAndItsButtons) {
    makeState(twoDrivers(), QStringLiteral("en"));
    state->setClock(clock);
    const QString body =
        deliveries_page_testing::pagesDoubleQml() +
        QStringLiteral("\nDriverPage { objectName: \"view\"; width: parent.width; height: 1040; "
                       "drivers: driversState; driverId: \"d1\"; pages: pagesDouble }");
    ASSERT_TRUE(harness->load(body, {560, 1080}, {},
                              {{QStringLiteral("driversState"), QVariant::fromValue<QObject*>(state.get())}}))
        << harness->errors().toStdString();
    ASSERT_TRUE(waitShown(QStringLiteral("driver-name")));
    EXPECT_EQ(textOf(QStringLiteral("driver-name")), QStringLiteral("Dan Driver"));
    EXPECT_TRUE(shownNow(QStringLiteral("driver-map")));
    EXPECT_EQ(textOf(QStringLiteral("driver-step")), QStringLiteral("Stop 1 of 2 — 0.5 mi, ~5 min"));
    EXPECT_FALSE(shownNow(QStringLiteral("driver-call-app"))) << "no team calls in this build";
    EXPECT_FALSE(shownNow(QStringLiteral("driver-video")));
    EXPECT_EQ(textOf(QStringLiteral("driver-call-phone")), QStringLiteral("Phone +447700900111"));
    EXPECT_TRUE(shownNow(QStringLiteral("driver-message-badge")));
    // The rows come from the board and not from the driver's stops: 12 is marked as the current
    // one because the way is heading for it, and 10 appears although it is already delivered.
    EXPECT_TRUE(waitShown(QStringLiteral("driver-delivery-12")));
    EXPECT_TRUE(shownNow(QStringLiteral("driver-delivery-now-12")));
    EXPECT_TRUE(shownNow(QStringLiteral("driver-delivery-10")));
    savePicture(QStringLiteral("driver_page_light"));

    ASSERT_TRUE(press(QStringLiteral("driver-message")));
    const QVariantList opened = harness->find(QStringLiteral("pages-double"))->property("opened").toList();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toMap().value("url").toString(),
              QStringLiteral("qrc:/Brenvik/Drivers/TeamChatPage.qml"));
    EXPECT_EQ(opened[0].toMap().value("title").toString(), QStringLiteral("Dan Driver"));

    // The driver leaves the list: the page says so.
    driversApi->answers = {std::vector<OnDutyDriver>{}};
    // The refresh is run to its end before the page is looked at. With the driver missing from the
    // new list, the page falls back to the plain title Driver while the notice is shown.
    runTask(state->feed()->refresh());
    ASSERT_TRUE(waitShown(QStringLiteral("driver-gone")));
    EXPECT_EQ(textOf(QStringLiteral("driver-gone")), QStringLiteral("This driver isn’t on duty any more."));
    EXPECT_EQ(textOf(QStringLiteral("driver-name")), QStringLiteral("Driver"));
}

// The name ends both the test's name and the picture's file name, so it must be unique and made of
// letters, digits or underscores. The wording is separate, because the Persian pictures use the
// faDigits wording.
struct DriversViewLook {
    const char* name = "";
    const char* wording = "en";
    Look look{};
};

class DriversPagesPictures : public DriversPagesView,
                             public ::testing::WithParamInterface<DriversViewLook> {};

// Takes both pictures from one state, so the two pages show the same data; the dark case saves
// drivers_page_dark and driver_page_dark.
TEST_P(DriversPagesPictures, BothPages) {
    const DriversViewLook& shown = GetParam();
    makeState(twoDrivers(), QString::fromLatin1(shown.wording));
    state->setClock(clock);
    ASSERT_TRUE(showDrivers(QString::fromLatin1(shown.wording), shown.look));
    ASSERT_TRUE(waitShown(QStringLiteral("driver-d1")));
    savePicture(QStringLiteral("drivers_page_") + QString::fromLatin1(shown.name));
    harness.reset();
    // The second page gets a fresh harness, and the old one is dropped first so that the list no
    // longer hangs on the state. The state itself lives on and is passed in again.
    harness = std::make_unique<harlune::ui::testing::ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
    // No pages double is given here, as nothing is pressed and the page is only drawn.
    const QString body =
        QStringLiteral("DriverPage { objectName: \"view\"; width: parent.width; height: 1040; "
                       "drivers: driversState; driverId: \"d1\"; wording: \"%1\" }")
            .arg(QString::fromLatin1(shown.wording));
    ASSERT_TRUE(harness->load(body, {560, 1080}, shown.look,
                              {{QStringLiteral("driversState"), QVariant::fromValue<QObject*>(state.get())}}))
        << harness->errors().toStdString();
    ASSERT_TRUE(waitShown(QStringLiteral("driver-delivery-12")));
    savePicture(QStringLiteral("driver_page_") + QString::fromLatin1(shown.name));
}

// The first flag of the look is set for the dark case and the second for the Persian one; the
// light case leaves both at their defaults.
INSTANTIATE_TEST_SUITE_P(Looks, DriversPagesPictures,
                         ::testing::Values(DriversViewLook{"light", "en", {}},
                                           DriversViewLook{"dark", "en", {true, false}},
                                           DriversViewLook{"persian", "faDigits", {false, true}}),
                         [](const auto& named) { return std::string(named.param.name); });

// The page builds its own feed here, so the doubles have to go in through two global factories.
// Both are saved when the fixture is constructed, before a test can replace them, and put back
// only after the view is gone, so that later tests in the same process get the real ones.
class DriversPageOnTheStandin : public DriversTest {
protected:
    ~DriversPageOnTheStandin() override {
        harness.reset();
        runFrames();
        makePhoneRouting = saved;
        DeliveriesApi::make = savedDeliveries;
    }
    PhoneRoutingFactory saved = makePhoneRouting;
    DeliveriesApi::Factory savedDeliveries = DeliveriesApi::make;
    harlune::ui::testing::GeoPeer geo{};
};

TEST_F(DriversPageOnTheStandin, ThePageBuildsItsFeedFromTheSessionAndShowsTheDriversOnDuty) {
    readyManager();
    cloud->control("POST", QStringLiteral("/_standin/drivers"), Json::parse(R"({"business": "biz_bakery",
        "drivers": [{"id": "site-1", "name": "Dan", "unread": 1,
          "position": {"lat": 53.9594, "lng": -1.083},
          "stops": [{"order": 12, "seq": 1, "lat": 53.9595, "lng": -1.0818}]}]})"));
    auto routing = std::make_shared<ScriptedRouting>();
    // 61 s is just over a minute and must read as about 2 min, so minutes are rounded up; rounding
    // to the nearest would give 1. The route is not exact, which adds the approximate mark, and
    // its single leg has no way back to the shop.
    routing->answers.push_back(routeOf({61}, false));
    makePhoneRouting = [routing] { return routing; };
    // The session's engine link is a test model without an engine: the board comes from a script.
    auto board = std::make_shared<ScriptedDeliveriesApi>();
    board->boardAnswer =
        Json{{"app", 1},
             {"orders", Json::array({Json{{"id", 12}, {"name", "Ann"}, {"driver", Json{{"id", "site-1"}}}}})},
             {"done", Json::array()}};
    DeliveriesApi::make = [board](harlune::ui::AppModel*) { return board; };
    QQuickItem* view = show(QStringLiteral("DriversPage"), QStringLiteral("en"), {}, {560, 900});
    ASSERT_TRUE(view);
    // The page exposes the state it made for itself as its page property; the test reads it to
    // explain a failure below.
    auto* state = qobject_cast<DriversPageState*>(view->property("page").value<QObject*>());
    ASSERT_NE(state, nullptr);
    const bool shown = waitShown(QStringLiteral("driver-site-1"));
    // The message tells apart a failed fetch, one still under way and a page that never got a
    // feed.
    ASSERT_TRUE(shown) << state->error().toStdString() << " loading " << state->loading() << " feed "
                       << (state->feed() != nullptr);
    EXPECT_TRUE(shownNow(QStringLiteral("driver-unread-site-1")));
    EXPECT_EQ(textOf(QStringLiteral("driver-deliveries-site-1")), QStringLiteral("1 waiting"));
    EXPECT_EQ(textOf(QStringLiteral("driver-eta-site-1-0")),
              QStringLiteral("Next drop: about 2 min · Ann (approximate)"));
    EXPECT_EQ(sent("GET", QStringLiteral("/api/t/biz_bakery/drivers")).size(), 1u);
}

} // namespace drivers_view_cases
} // namespace
} // namespace brenvik::drivers_testing
