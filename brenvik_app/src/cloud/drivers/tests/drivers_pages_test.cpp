/*
 * Checks the state objects behind the drivers page and the page of a single driver, without
 * loading any QML. Scripted sources feed a DriversFeed; the drivers page state listens to it and
 * turns each refresh into cards, map inputs and words, while the driver page state finds one
 * driver by id through that state. Tests change the scripted answers, refresh, and read the rows,
 * pins and texts back. The last test uses a signed-in manager's session, because the chat and the
 * in-app calls need a ControlApi.
 */
#include "brenvik_app/src/cloud/deliveries/board_rows.h"
#include "brenvik_app/src/cloud/deliveries/delivery_map_state.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/cloud/deliveries/tests/scripted_deliveries_api.h"
#include "brenvik_app/src/cloud/drivers/pages/driver_page_state.h"
#include "brenvik_app/src/cloud/drivers/pages/drivers_page_state.h"
#include "brenvik_app/src/cloud/drivers/pages/phone_dial.h"
#include "brenvik_app/src/cloud/drivers/pages/team_calls_port.h"
#include "brenvik_app/src/cloud/drivers/tests/drivers_fixture.h"
#include "brenvik_app/src/cloud/drivers/tests/feed_doubles.h"
#include "platform/testing/run_task.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::drivers_testing {
namespace {

using namespace std::chrono_literals;
using deliveries_testing::ScriptedDeliveriesApi;

// Records calls instead of placing them, each as tenant/driver/name/kind, so one comparison checks
// every argument passed on.
class DriversPagesTeamCalls : public TeamCallsPort {
public:
    QStringList placed{};
    // The body never suspends, and a QCoro task starts running when called, so the entry is in the
    // list as soon as this returns.
    QCoro::Task<void> call(ControlApi&, QString tenant, QString driverId, QString name, bool video) override {
        placed.append(QStringLiteral("%1/%2/%3/%4").arg(tenant, driverId, name, video ? "video" : "voice"));
        co_return;
    }
};

// The name is derived from the id, so "a" shows as "Driver a" in the titles and call records
// checked below.
OnDutyDriver pagesDriver(const QString& id, std::optional<LatLng> position, qint64 unread = 0) {
    OnDutyDriver driver;
    driver.id = id;
    driver.name = QStringLiteral("Driver ") + id;
    driver.position = position;
    driver.unread = unread;
    return driver;
}

QVariantMap pagesRow(const BoardRows& rows, int index) {
    return rows.row(index);
}

// The drivers page over a feed of scripted sources, and the driver page on top of it.
class DriversPagesTest : public ::testing::Test {
protected:
    // The dialler is one object shared by the whole test program. Without putting it back, a
    // dialler installed by one test would still be called in later ones, after the list it writes
    // to is gone.
    ~DriversPagesTest() override { phoneDialer() = saved; }
    // Answers have to be in place before setParts, because the state then starts listening and the
    // feed refreshes at once. Tests can therefore read the cards straight after this call, unless
    // the gate is held.
    void open(std::vector<OnDutyDriver> drivers, Json board = Json(), ControlApi* api = nullptr,
              std::shared_ptr<TeamCallsPort> calls = nullptr) {
        driversApi->answers = {std::move(drivers)};
        // A null board leaves the scripted source with whatever answer it had, so tests about
        // drivers alone need not supply one.
        if (!board.is_null())
            boardApi->boardAnswer = std::move(board);
        feed = std::make_shared<DriversFeed>(boardApi, driversApi,
                                             std::make_shared<DriverEtas>(routing, clock), clock);
        state = std::make_unique<DriversPageState>();
        state->setClock(clock);
        state->setParts({feed, DriverContact{api, QStringLiteral("biz_bakery"), std::move(calls)}});
        // Attached after the first load, it checks the model's signals during later updates and
        // aborts the test on a broken one.
        cardsTester = std::make_unique<QAbstractItemModelTester>(
            state->cards(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    // The page gets a bare pointer to the fixture's state, which has to outlive it. Pages local to
    // a test body do go first, before the fixture's members.
    std::unique_ptr<DriverPageState> driverPage(const QString& id) {
        auto page = std::make_unique<DriverPageState>();
        page->setDrivers(state.get());
        page->setDriverId(id);
        return page;
    }

    platform::ManualClock clock{};
    std::shared_ptr<FeedDriversApi> driversApi = std::make_shared<FeedDriversApi>();
    std::shared_ptr<ScriptedDeliveriesApi> boardApi = std::make_shared<ScriptedDeliveriesApi>();
    std::shared_ptr<ScriptedRouting> routing = std::make_shared<ScriptedRouting>();
    std::shared_ptr<DriversFeed> feed{};
    std::unique_ptr<DriversPageState> state{};
    // Declared after the state, so it is destroyed before the cards model it watches.
    std::unique_ptr<QAbstractItemModelTester> cardsTester{};
    // Copied when the fixture is built, before a test body can replace the dialler.
    PhoneDialer saved = phoneDialer();
};

TEST_F(DriversPagesTest, ColoursFollowThePlaceInTheListWithOrWithoutAPosition) {
    // Nine drivers are one more than the palette has colours, and driver 1 has no position, so
    // places in the list and places among the markers drift apart.
    std::vector<OnDutyDriver> drivers;
    for (int i = 0; i < 9; ++i)
        drivers.push_back(pagesDriver(QString::number(i),
                                      i == 1 ? std::nullopt : std::optional(LatLng{53.9, -1.0 + i * 0.01})));
    open(drivers);
    ASSERT_EQ(state->cards()->count(), 9);
    // Eight colours, then the first again: the driver at index 8 gets 8 mod 8 = 0.
    const QStringList palette{"#3a7bd5", "#2bb673", "#e5484d", "#8e5bd8", "#f2a93b",
                              "#14a3b8", "#d9468f", "#6b7f2a", "#3a7bd5"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(pagesRow(*state->cards(), i).value("colour").toString(), palette[i]) << i;
    const std::vector<MapDriver>& marked = state->map()->inputs().drivers;
    ASSERT_EQ(marked.size(), 8u) << "no marker without a position";
    EXPECT_EQ(marked[0].id, QStringLiteral("0"));
    // The second marker is driver 2, since driver 1 has none. It keeps the third colour, so a
    // marker matches its card instead of being coloured by its place on the map.
    EXPECT_EQ(marked[1].id, QStringLiteral("2"));
    EXPECT_EQ(QColor::fromRgba(marked[1].color).name(), palette[2]);
    EXPECT_EQ(QColor::fromRgba(marked[7].color).name(), palette[0])
        << "the ninth driver starts the list again";
    EXPECT_FALSE(marked[0].stale);
}

TEST_F(DriversPagesTest, TheFeedsStatesShowAsLoadingEmptyOrDrivers) {
    // Held before the page opens, so the first refresh is still waiting and the page can be seen
    // loading. It must not claim to be empty until an answer has come.
    driversApi->gate.held = true;
    open({});
    EXPECT_TRUE(state->loading());
    EXPECT_FALSE(state->empty());
    driversApi->gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !feed->busy(); }));
    EXPECT_FALSE(state->loading());
    EXPECT_TRUE(state->empty());
    EXPECT_FALSE(state->hasDrivers());
    EXPECT_EQ(
        state->words().value("empty").toString(),
        QStringLiteral(
            "No drivers on duty right now. Drivers show here while they’re on duty in Brenvik Delivery."));
    // The gate is open by now, so this failure is already in the state when refresh returns.
    driversApi->answers = {QStringLiteral("Exception: Server unreachable.")};
    state->refresh();
    EXPECT_EQ(state->error(), QStringLiteral("Server unreachable."));
    EXPECT_TRUE(state->empty()) << "the last good list stays";
}

TEST_F(DriversPagesTest, UnreadBadgesShowOnlyFromOne) {
    open({pagesDriver("a", std::nullopt, 0), pagesDriver("b", std::nullopt, 3)});
    EXPECT_EQ(pagesRow(*state->cards(), 0).value("unreadText").toString(), QString());
    EXPECT_EQ(pagesRow(*state->cards(), 1).value("unreadText").toString(), QStringLiteral("3"));
    EXPECT_EQ(driverPage("a")->unreadText(), QString());
    EXPECT_EQ(driverPage("b")->unreadText(), QStringLiteral("3"));
    // Changing the language rebuilds the texts from the drivers already loaded, digits included;
    // no refresh is needed.
    state->setWording(QStringLiteral("fa"));
    EXPECT_EQ(pagesRow(*state->cards(), 1).value("unreadText").toString(), QStringLiteral("۳"));
}

TEST_F(DriversPagesTest, CardsAreUpdatedInPlaceByTheNextRefresh) {
    open({pagesDriver("a", std::nullopt), pagesDriver("b", std::nullopt)});
    // The spies are attached after the first load, so they count just what the second refresh
    // does.
    QSignalSpy resets(state->cards(), &QAbstractItemModel::modelReset);
    QSignalSpy changedRows(state->cards(), &QAbstractItemModel::dataChanged);
    driversApi->answers = {
        std::vector<OnDutyDriver>{pagesDriver("a", std::nullopt, 2), pagesDriver("b", std::nullopt)}};
    state->refresh();
    EXPECT_EQ(resets.count(), 0);
    // Only a's unread count differs, from 0 to 2, so one row is announced. Driver b is unchanged
    // and stays silent, and a reset would make an attached view rebuild all its cards.
    ASSERT_EQ(changedRows.count(), 1);
    EXPECT_EQ(changedRows[0][0].toModelIndex().row(), 0);
}

TEST_F(DriversPagesTest, BothPagesKeepTheFeedPollingAndTheDriversPageDisposesOfIt) {
    open({pagesDriver("a", std::nullopt)});
    EXPECT_EQ(feed->listenerCount(), 1);
    {
        // The driver page adds a listener of its own to the feed and takes it away when it is
        // destroyed at the end of this block.
        std::unique_ptr<DriverPageState> page = driverPage("a");
        EXPECT_EQ(feed->listenerCount(), 2);
    }
    EXPECT_EQ(feed->listenerCount(), 1);
    EXPECT_TRUE(feed->polling());
    // The tester has to go before the state, which owns the model it is watching.
    cardsTester.reset();
    state.reset();
    EXPECT_FALSE(feed->polling());
    // The fixture still shares ownership of the feed, so the object is alive here and can be
    // asked. It was disposed of by the page, not by its last owner letting go.
    EXPECT_TRUE(feed->isDisposed());
}

// Four open deliveries and a delivered one, all with driver a. Between them they lack a name, an
// address or a stop, and one has a text id, so each fallback in the rows and pins has an example.
Json pagesBoard() {
    const auto delivery = [](Json id, const char* name, const char* address, std::optional<qint64> stop) {
        Json row{{"id", id},
                 {"name", name},
                 {"address", address},
                 {"postcode", "YO1 7HH"},
                 {"driver", Json{{"id", "a"}, {"name", "Dan"}}}};
        // The key is left out when there is no stop, so the board reads it as missing rather than
        // as stop 0.
        if (stop)
            row["stop"] = *stop;
        return row;
    };
    Json picked = delivery(12, "Ann", "4 Marlow Street", 2);
    picked["picked_at"] = "2027-01-02T10:00:00Z";
    Json done = delivery(10, "", "1 Low Petergate", std::nullopt);
    // Written without a zone, so the page is expected to show the same 09:41 wherever the test
    // runs.
    done["delivered_at"] = "2027-01-02T09:41:00";
    return Json{{"app", 3},
                {"orders", Json::array({picked, delivery("A-7", "Bo", "", 5),
                                        delivery(13, "", "2 High St", std::nullopt),
                                        delivery(14, "Cy", "", std::nullopt)})},
                {"done", Json::array({done})}};
}

OnDutyDriver pagesDan() {
    OnDutyDriver dan = pagesDriver("a", LatLng{53.96, -1.08}, 1);
    dan.phone = QStringLiteral("+44 7700-900111");
    // The run visits 13 and then 12, and 12 is the current order, which makes it stop 2 of 2. The
    // 300 s show as about 5 min and the 800 m as 0.5 mi.
    dan.progress = DriverWay{{13, 12}, 12, {{53.96, -1.08}, {53.961, -1.081}}, 300, 800};
    return dan;
}

TEST_F(DriversPagesTest, TheDriverPageDrawsTheRunAndTheDeliveries) {
    open({pagesDan()}, pagesBoard());
    std::unique_ptr<DriverPageState> page = driverPage("a");
    QAbstractItemModelTester rowsTester(page->deliveries(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(page->found());
    EXPECT_EQ(page->title(), QStringLiteral("Driver a"));
    EXPECT_EQ(page->stepLine(), QStringLiteral("Stop 2 of 2 — 0.5 mi, ~5 min"));
    EXPECT_EQ(page->phoneText(), QStringLiteral("Phone +44 7700-900111"));

    const DeliveryMapInputs& map = page->map()->inputs();
    std::vector<std::pair<QString, std::optional<QString>>> pins;
    for (const MapPin& pin : map.pins) {
        pins.emplace_back(deliveryIdText(pin.delivery), pin.label);
        EXPECT_TRUE(pin.showPayment);
        // Open pins take the driver's colour, here the palette's first because Dan is first in the
        // list; the delivered one is green whoever drove it.
        EXPECT_EQ(pin.color, deliveryIdText(pin.delivery) == "10" ? 0xFF2BB673u : 0xFF3A7BD5u);
    }
    // 12 and 13 by their place in the run, A-7 by its stop, 14 by its place among the open ones.
    EXPECT_EQ(pins, (std::vector<std::pair<QString, std::optional<QString>>>{
                        {"12", "2"}, {"A-7", "5"}, {"13", "1"}, {"14", "4"}, {"10", std::nullopt}}));
    // The line comes from the points in the driver's progress, not from the deliveries' addresses.
    ASSERT_EQ(map.lines.size(), 1u);
    EXPECT_EQ(map.lines[0].color, 0xFF3A7BD5u);
    ASSERT_EQ(map.drivers.size(), 1u);
    EXPECT_EQ(map.drivers[0].color, 0xFF3A7BD5u);

    // The rows run in the same order as the pins: 12 and A-7 by stops 2 and 5, then 13 and 14
    // without stops in board order, then the delivered 10.
    ASSERT_EQ(page->deliveries()->count(), 5);
    const auto rowOf = [&](int i) { return pagesRow(*page->deliveries(), i); };
    EXPECT_EQ(rowOf(0).value("icon").toString(), QStringLiteral("onTheWay"));
    EXPECT_EQ(rowOf(0).value("title").toString(), QStringLiteral("Ann"));
    EXPECT_EQ(rowOf(0).value("subtitle").toString(), QStringLiteral("On the way · 4 Marlow Street, YO1 7HH"));
    // Marked because 12 is the current order in the driver's progress; being picked up gives it
    // the icon, not this mark.
    EXPECT_TRUE(rowOf(0).value("now").toBool());
    // Order 13 has no name, so its address and postcode move up into the title, and the subtitle
    // keeps just the state.
    EXPECT_EQ(rowOf(2).value("title").toString(), QStringLiteral("2 High St, YO1 7HH"));
    EXPECT_EQ(rowOf(2).value("subtitle").toString(), QStringLiteral("Waiting"))
        << "the place is the title already";
    EXPECT_FALSE(rowOf(2).value("now").toBool());
    EXPECT_EQ(rowOf(4).value("icon").toString(), QStringLiteral("delivered"));
    EXPECT_EQ(rowOf(4).value("subtitle").toString(), QStringLiteral("Delivered · at 09:41"));
    EXPECT_TRUE(rowOf(4).value("delivered").toBool());
    page->setWording(QStringLiteral("fa"));
    EXPECT_EQ(pagesRow(*page->deliveries(), 4).value("subtitle").toString(),
              QStringLiteral("تحویل‌شده ، ساعت ۰۹:۴۱"));
    // The number sits between the characters for a left-to-right isolate and its end. Without
    // them, right-to-left text could move the plus sign and reorder the groups of digits.
    EXPECT_EQ(page->phoneText(), QStringLiteral("تلفن \u2066+44 7700-900111\u2069"));
}

TEST_F(DriversPagesTest, ARunWhoseCurrentOrderIsNotInItHasNoStepLineButStillItsRoute) {
    OnDutyDriver dan = pagesDan();
    // 99 is not in the run of 13 and 12, so there is no place to count for "Stop 2 of 2" and no
    // row to mark as current, while the route's points remain valid.
    dan.progress->current = 99;
    open({dan}, pagesBoard());
    std::unique_ptr<DriverPageState> page = driverPage("a");
    EXPECT_EQ(page->stepLine(), QString());
    EXPECT_EQ(page->map()->inputs().lines.size(), 1u);
    EXPECT_FALSE(pagesRow(*page->deliveries(), 0).value("now").toBool());
}

TEST_F(DriversPagesTest, ADriverWhoLeavesTheListTurnsThePageAndBack) {
    open({pagesDan()});
    std::unique_ptr<DriverPageState> page = driverPage("a");
    ASSERT_TRUE(page->found());
    // Two answers, used up in order: the first refresh finds nobody on duty, the second finds Dan
    // again.
    driversApi->answers = {std::vector<OnDutyDriver>{}, std::vector<OnDutyDriver>{pagesDan()}};
    state->refresh();
    // The page keeps its driver id and looks it up again after each refresh, so it can turn to the
    // "gone" words and recover without being reopened.
    EXPECT_FALSE(page->found());
    EXPECT_EQ(page->title(), QStringLiteral("Driver"));
    EXPECT_EQ(page->words().value("gone").toString(), QStringLiteral("This driver isn’t on duty any more."));
    EXPECT_EQ(page->deliveries()->count(), 0);
    state->refresh();
    EXPECT_TRUE(page->found());
}

TEST_F(DriversPagesTest, ThePhoneIsDialledWithOnlyItsDigitsAndPlus) {
    QList<QUrl> dialled;
    // Replaces the program's dialler with one that collects the links, so no phone application is
    // started.
    phoneDialer() = [&dialled](const QUrl& link) { dialled.append(link); };
    open({pagesDan()});
    driverPage("a")->callPhone();
    EXPECT_EQ(dialled, QList<QUrl>{QUrl(QStringLiteral("tel:+447700900111"))});
    // Brackets, spaces and the "#" are dropped and the digits close up; the leading zero stays, as
    // the result is text and not a number.
    EXPECT_EQ(dialableNumber(QStringLiteral("(01904) 555 12#3")), QStringLiteral("01904555123"));
}

TEST_F(DriversPagesTest, InAppCallsAreOfferedOnlyWithTeamCalls) {
    // Relies on no other test in this program leaving team calls installed, since this too is
    // shared by the whole program.
    EXPECT_EQ(currentTeamCalls(), nullptr) << "nothing installed team calls";
    open({pagesDan()});
    EXPECT_FALSE(driverPage("a")->callsShown());
}

// The manager is signed in before the body runs, because the test takes the address of the
// session's api for the driver contact.
class DriversPagesChatTest : public DriversTest {
protected:
    void SetUp() override { readyManager(); }
};

TEST_F(DriversPagesChatTest, TheChatOpensOnTheDriversOwnConversationWithItsOpenDeliveries) {
    auto calls = std::make_shared<DriversPagesTeamCalls>();
    auto driversApi = std::make_shared<FeedDriversApi>();
    driversApi->answers = {std::vector<OnDutyDriver>{pagesDan()}};
    auto boardApi = std::make_shared<ScriptedDeliveriesApi>();
    boardApi->boardAnswer = pagesBoard();
    platform::ManualClock feedClock;
    auto feed = std::make_shared<DriversFeed>(
        boardApi, driversApi, std::make_shared<DriverEtas>(std::make_shared<ScriptedRouting>(), feedClock),
        feedClock);
    DriversPageState drivers;
    drivers.setParts({feed, DriverContact{&session->api(), kDriversTenant, calls}});
    // Declared after drivers, to which it holds a pointer, so it is destroyed first.
    DriverPageState page;
    page.setDrivers(&drivers);
    page.setDriverId(QStringLiteral("a"));
    ASSERT_TRUE(page.callsShown());

    std::optional<TeamChatSettings> settings = page.chatSettings();
    ASSERT_TRUE(settings.has_value());
    // The settings keep owning the chat; the cast just borrows it, to read the driver and tenant
    // it was made for.
    auto* chat = dynamic_cast<ManagerSideChat*>(settings->chat.get());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->driverId(), QStringLiteral("a"));
    EXPECT_EQ(chat->tenant(), kDriversTenant);
    EXPECT_EQ(settings->title, QStringLiteral("Driver a"));
    EXPECT_FALSE(settings->quickReplies);
    EXPECT_EQ(settings->longestVoice, std::chrono::seconds(60));
    EXPECT_EQ(settings->actions.phone, QStringLiteral("+44 7700-900111"));
    ASSERT_TRUE(settings->actions.call && settings->actions.video);
    settings->actions.video();
    EXPECT_EQ(calls->placed, QStringList{QStringLiteral("biz_bakery/a/Driver a/video")});
    page.call(nullptr, false);
    // Waits on the event loop for the second call to be recorded rather than expecting it at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls->placed.size() == 2; }));
    // value() gives an empty string when there is no second entry, so a missing call fails the
    // comparison instead of aborting the program.
    EXPECT_EQ(calls->placed.value(1), QStringLiteral("biz_bakery/a/Driver a/voice"));

    // The open deliveries as they were when the chat opened; "A-7" is no number and is left out.
    driversApi->answers = {std::vector<OnDutyDriver>{}};
    runTask(feed->refresh());
    // The feed has lost the driver by now, so these can come only from a copy taken when the
    // settings were made.
    const std::vector<OrderRef> refs = runTask(settings->deliveriesLoader());
    // Each holds the board's app number 3, the order and its place. Order 14 has no address, so
    // its postcode stands alone, and the delivered 10 is left out.
    EXPECT_EQ(refs, (std::vector<OrderRef>{{3, 12, QStringLiteral("4 Marlow Street, YO1 7HH")},
                                           {3, 13, QStringLiteral("2 High St, YO1 7HH")},
                                           {3, 14, QStringLiteral("YO1 7HH")}}));
    // Unlike the settings already handed out, a new chat needs the driver in the current list.
    EXPECT_EQ(page.makeChat(), nullptr) << "the driver has gone";
}

} // namespace
} // namespace brenvik::drivers_testing
