/*
 * Checks what the deliveries app hands to the manager's board, to a single driver's home and to
 * the history of finished deliveries. A typical test opens a site, stores orders whose ages are
 * taken from the fixture's clock, builds a Deliveries object, runs its task to the end with
 * runTask and compares the JSON. Orders are linked to staff through the user id in their _driver
 * value, such as site-1. Site settings and layout come before the Deliveries object, and most
 * comparisons cover order as well as content.
 */
#include "harlune_apps/deliveries/tests/deliveries_fixture.h"

#include <gtest/gtest.h>

namespace harlune::testing::delivery_board_test {
namespace {

using platform::testing::runTask;

// In milliseconds, the unit of clock.nowMs(), so half an hour is 1,800,000.
constexpr qint64 kHour = 3600LL * 1000;

// Puts two drivers on the staff list for each test. Staff 1 and 2 are listed on the board as
// site-1 and site-2, so an order held by site-3, site-8 or site-9 belongs to somebody who is not
// on the list.
class DeliveryBoardTest : public DeliveriesTest {
protected:
    void SetUp() override {
        DeliveriesTest::SetUp();
        setStaff(Json::array({member(1, "Ann"), member(2, "Bob")}));
    }
    // A delivered order last updated `updatedHoursAgo`, delivered by its driver `deliveredHoursAgo` (none:
    // set Delivered by the manager without a driver's step).
    qint64 deliveredOrder(const char* driver, double updatedHoursAgo, std::optional<double> deliveredHoursAgo,
                          const char* status = "Delivered", const Json& more = Json::object()) {
        // The driver and delivery values are assigned after this merge, so a _driver or _delivery
        // passed in more is replaced whenever the matching argument is given.
        Json values = with(Json{{"status", status}}, more);
        if (driver)
            values["_driver"] = {{"user", driver}, {"name", "D"}};
        if (deliveredHoursAgo) {
            const qint64 at = clock.nowMs() - qint64(*deliveredHoursAgo * double(kHour));
            values["_delivery"] = {
                {"delivered_at",
                 QDateTime::fromMSecsSinceEpoch(at).toUTC().toString(Qt::ISODateWithMs).toStdString()}};
        }
        // The values go in last because the collection case needs its own type to win over the
        // Delivery set here. The update time is stored apart from delivered_at, which lets a test
        // make the two disagree.
        return store(QString::fromLatin1(kOrders),
                     with(Json{{"name", "Sam"}, {"type", "Delivery"}, {"address", "1 Quay St"}}, values), 1,
                     clock.nowMs() - qint64(updatedHoursAgo * double(kHour)));
    }
    static std::vector<qint64> idsOf(const Json& list) {
        std::vector<qint64> ids;
        for (const Json& record : list)
            ids.push_back(record["id"].get<qint64>());
        return ids;
    }
    // History returns a vector while the board holds a JSON array; wrapping the vector lets both
    // be compared through the same loop.
    static std::vector<qint64> idsOf(const std::vector<Json>& list) { return idsOf(Json(list)); }
};

// Settings are stored as text and reported typed: "yes" becomes true and "5" becomes the number 5.
// With nothing set, sharing the driver's location is the one switch that is on.
TEST_F(DeliveryBoardTest, SettingsAsTheBoardReportsThem) {
    struct Case {
        const char* name;
        Json site;
        bool assigned;
        Json expected; // the board's settings keys; "capacity" only when given
    };
    const Case cases[] = {
        {"nothing set",
         Json::object(),
         false,
         {{"drivers_take", false},
          {"share_driver_location", true},
          {"assigning", false},
          {"assignment", "manual"}}},
        {"every setting",
         {{"drivers_take", "yes"},
          {"share_driver_location", "no"},
          {"delivery_assignment", "auto"},
          {"delivery_capacity", "5"}},
         true,
         {{"drivers_take", true},
          {"share_driver_location", false},
          {"assigning", true},
          {"assignment", "auto"},
          {"capacity", 5}}},
        {"a capacity past the limit is dropped",
         {{"delivery_capacity", "21"}},
         false,
         {{"drivers_take", false},
          {"share_driver_location", true},
          {"assigning", false},
          {"assignment", "manual"}}},
    };
    for (const Case& c : cases) {
        open(c.site);
        // Written on each pass, with nullopt when not assigned, so that the flag from the second
        // case can't leak into the third, which expects assigning to be false.
        db->setSetting(QStringLiteral("app.1.deliveries.assigned"),
                       c.assigned ? std::optional<QString>(QStringLiteral("1")) : std::nullopt);
        Deliveries d = deliveries();
        const Json board = runTask(d.board());
        Json settings = Json::object();
        // Copies a key only if the board has it. A dropped capacity must be absent, and a null one
        // would fail the comparison.
        for (const char* key :
             {"drivers_take", "share_driver_location", "assigning", "assignment", "capacity"})
            if (board.contains(key))
                settings[key] = board[key];
        EXPECT_EQ(settings, c.expected) << c.name;
    }
}

TEST_F(DeliveryBoardTest, AnEmptyBoardStillListsTheDrivers) {
    open({{"lat", "51.5"}, {"lng", "-0.12"}});
    Deliveries d = deliveries();
    const Json board = runTask(d.board());
    QStringList keys;
    for (const auto& [key, value] : board.items())
        keys << QString::fromStdString(key);
    // Compares the sequence of keys too, so it relies on Json keeping insertion order; sorted keys
    // would put assigning before drivers.
    EXPECT_EQ(keys.join(u','),
              QStringLiteral("app,drivers,orders,done,base,drivers_take,share_driver_location,"
                             "assigning,assignment,directions"));
    EXPECT_EQ(board["app"], 1);
    EXPECT_EQ(board["drivers"],
              Json::parse(R"([{"id": "site-1", "name": "Ann"}, {"id": "site-2", "name": "Bob"}])"));
    // An empty board has an empty array here and an empty object for directions, never null.
    EXPECT_EQ(board["orders"], Json::array());
    EXPECT_EQ(board["directions"], Json::object());
    EXPECT_EQ(board["base"], Json::parse(R"({"lat": 51.5, "lng": -0.12, "name": "Quay Pizza"})"));
}

// A driver missing from the staff list still appears with the name saved on the order, plus an
// unknown mark.
TEST_F(DeliveryBoardTest, DriversNoLongerOnTheListAreMarked) {
    const qint64 gone = heldOrder(QStringLiteral("site-9"), 1, 51.5, -0.12);
    // A name of spaces counts as no name, so the board falls back to "Unknown driver".
    const qint64 blank = order({{"_driver", {{"user", "site-8"}, {"name", "  "}}}});
    const qint64 ann = heldOrder(QStringLiteral("site-1"), 1);
    Deliveries d = deliveries();
    const Json board = runTask(d.board());
    std::map<qint64, Json> driverOf;
    for (const Json& record : board["orders"])
        driverOf[record["id"].get<qint64>()] = record["driver"];
    EXPECT_EQ(driverOf[gone], Json::parse(R"({"id": "site-9", "name": "Driver", "unknown": true})"));
    EXPECT_EQ(driverOf[blank], Json::parse(R"({"id": "site-8", "name": "Unknown driver", "unknown": true})"));
    // The name comes from the order, not from the staff list, which would give "Ann". A listed
    // driver has no unknown key at all, rather than a false one.
    EXPECT_EQ(driverOf[ann], Json::parse(R"({"id": "site-1", "name": "Driver"})"));
}

TEST_F(DeliveryBoardTest, RunsComeFirstInStopOrderThenTheFreeDeliveries) {
    open({{"lat", "51.5"}, {"lng", "-0.12"}});
    const qint64 free1 = order();
    // Stop 2 is stored before stop 1, so sorting by id alone would put Bob's run in the wrong
    // order.
    const qint64 bob2 = heldOrder(QStringLiteral("site-2"), 2, 51.52, -0.1);
    const qint64 ann1 = heldOrder(QStringLiteral("site-1"), 1, 51.51, -0.11);
    const qint64 bob1 = heldOrder(QStringLiteral("site-2"), 1, 51.51, -0.1);
    const qint64 annUnplaced =
        order({{"_driver", {{"user", "site-1"}, {"name", "Ann"}}}, {"_stop", {{"n", 2}}}});
    const qint64 free2 = order();
    const qint64 carol = order({{"_driver", {{"user", "site-3"}, {"name", "Cy"}}}});
    Deliveries d = deliveries();
    const Json board = runTask(d.board());
    // Runs follow the order in which their drivers first appear among the stored orders (site-2,
    // site-1, site-3), not the user ids. Within a run the stop number decides, and orders without
    // a driver close the list.
    EXPECT_EQ(idsOf(board["orders"]),
              (std::vector<qint64>{bob1, bob2, ann1, annUnplaced, carol, free1, free2}));
    const Json& first = board["orders"][0];
    EXPECT_TRUE(first["eta"].is_string());
    EXPECT_TRUE(first["km"].is_number());
    EXPECT_EQ(board["orders"][3]["eta"], nullptr) << "a stop without a position has no arrival";
    EXPECT_EQ(board["orders"][5]["stop"], nullptr);
    QStringList drivers;
    for (const auto& [driver, links] : board["directions"].items())
        drivers << QString::fromStdString(driver);
    EXPECT_EQ(drivers.join(u','), QStringLiteral("site-2,site-1,site-3"));
    EXPECT_EQ(board["directions"]["site-2"].size(), 1u);
    EXPECT_EQ(board["directions"]["site-3"], Json::array()) << "a run without positions has no links";
    // The link starts at the site's own position and ends at the run's last stop with a position.
    // Ann's stop 2 has none, so stop 1 is the destination. The comma between the coordinates is
    // encoded as %2C.
    const QString annLink = QString::fromStdString(board["directions"]["site-1"][0].get<std::string>());
    EXPECT_TRUE(annLink.contains(QStringLiteral("origin=51.500000%2C-0.120000"))) << annLink.toStdString();
    EXPECT_TRUE(annLink.contains(QStringLiteral("destination=51.510000%2C-0.110000")))
        << annLink.toStdString();
}

// The window is measured from the delivery time, with the last update standing in when no
// delivered_at was stored.
TEST_F(DeliveryBoardTest, HistoryKeepsTheLastTwelveHoursOfDeliveriesWithADriver) {
    // Has the latest update but the oldest delivery of the three kept, so it must be listed last;
    // sorting by update time would put it first.
    const qint64 elevenHours = deliveredOrder("site-1", 0.5, 11);
    const qint64 byManager = deliveredOrder("site-1", 1, std::nullopt);
    const qint64 bobs = deliveredOrder("site-2", 2, 3);
    // Never listed: delivered 13 hours ago and edited since, not touched for 13 hours, finished without a
    // driver, cancelled, waiting for payment, or a collection.
    deliveredOrder("site-1", 1, 13);
    deliveredOrder("site-1", 13, 13);
    deliveredOrder(nullptr, 1, 2);
    deliveredOrder("site-1", 1, 2, "Cancelled");
    deliveredOrder("site-1", 1, 2, "Delivered", {{"_pay", {{"state", "awaiting"}}}});
    deliveredOrder("site-1", 1, 2, "Delivered", {{"type", "Collection"}});
    Deliveries d = deliveries();
    EXPECT_EQ(idsOf(runTask(d.history(driver(1, "Ann")))), (std::vector<qint64>{byManager, elevenHours}));
    EXPECT_EQ(idsOf(runTask(d.history(driver(2, "Bob")))), (std::vector<qint64>{bobs}));
    EXPECT_EQ(idsOf(runTask(d.history(std::nullopt))), (std::vector<qint64>{byManager, bobs, elevenHours}));
    // The limit cuts after sorting, so the oldest delivery is the one that goes.
    EXPECT_EQ(idsOf(runTask(d.history(std::nullopt, 2))), (std::vector<qint64>{byManager, bobs}));
    const Json board = runTask(d.board());
    EXPECT_EQ(idsOf(board["done"]), (std::vector<qint64>{byManager, bobs, elevenHours}));
    EXPECT_TRUE(board["done"][0].contains("total")) << "the board shows manager records";
}

// When the status options include no word for delivered, history is empty instead of refusing,
// even for an order with a driver and a recent delivered_at.
TEST_F(DeliveryBoardTest, HistoryNeedsDeliveredWords) {
    Json layout = deliverySiteLayout();
    // The indexes depend on the order of tables and fields in deliverySiteLayout(). If that
    // changes, this sets options on another field without any error.
    layout["tables"][1]["fields"][8]["options"] = Json::array({"New", "Sent", "Cancelled"});
    openLayout(layout);
    deliveredOrder("site-1", 1, 1, "Sent");
    EXPECT_TRUE(runTask(deliveries().history(std::nullopt)).empty());
}

TEST_F(DeliveryBoardTest, TheDriversHomeShowsTheNewestFiftyAndTheBoardTwoHundred) {
    // Sixty exceeds the home's fifty but not the board's two hundred, so one set of orders shows
    // both. Deliveries lie 36 seconds apart, the oldest about 0.69 hours back, well within the
    // twelve hours. All share one update time, so only delivered_at can order them.
    for (int i = 0; i < 60; ++i)
        deliveredOrder("site-1", 0.1, 0.1 + i / 100.0);
    Deliveries d = deliveries();
    const Json home = runTask(d.driverHome(driver(1, "Ann")));
    ASSERT_EQ(home["done"].size(), 50u);
    // Drivers get records without the total, unlike the manager's board.
    EXPECT_FALSE(home["done"][0].contains("total"));
    const Json board = runTask(d.board());
    EXPECT_EQ(board["done"].size(), 60u);
    EXPECT_EQ(home["done"][0]["id"], board["done"][0]["id"]) << "newest first on both";
}

TEST_F(DeliveryBoardTest, TheDriversHome) {
    for (int stop = 1; stop <= 12; ++stop) {
        // Stop 5 gets no position. It still counts among the twelve orders but adds no point to
        // the directions, leaving eleven.
        if (stop == 5)
            order({{"_driver", {{"user", "site-1"}, {"name", "Ann"}}}, {"_stop", {{"n", stop}}}});
        else
            heldOrder(QStringLiteral("site-1"), stop, 51.5 + stop / 1000.0, -0.12);
    }
    const qint64 free = order();
    // Another driver's order, which must show up neither in Ann's run nor among those she can
    // take.
    heldOrder(QStringLiteral("site-2"), 1);
    Deliveries d = deliveries();
    Json home = runTask(d.driverHome(driver(1, "Ann")));
    QStringList keys;
    for (const auto& [key, value] : home.items())
        keys << QString::fromStdString(key);
    EXPECT_EQ(keys.join(u','), QStringLiteral("app,orders,base,take,drivers_take,directions,done"));
    EXPECT_EQ(home["orders"].size(), 12u);
    EXPECT_EQ(home["orders"][0]["stop"], 1);
    EXPECT_EQ(home["directions"].size(), 2u) << "11 positions: legs of 10 and 1";
    EXPECT_EQ(home["drivers_take"], true);
    EXPECT_EQ(idsOf(home["take"]), (std::vector<qint64>{free}));

    // Once assigned, the home reports drivers_take as false and offers nothing, whereas the board
    // in the settings test still reports the site's own "yes".
    markAssigned();
    home = runTask(d.driverHome(driver(1, "Ann")));
    EXPECT_EQ(home["drivers_take"], false);
    EXPECT_EQ(home["take"], Json::array()) << "free deliveries exist but are not the driver's to take";

    const Json bobsHome = runTask(d.driverHome(driver(3, "Cy")));
    EXPECT_EQ(bobsHome["orders"], Json::array());
    // A driver's home holds a plain array of links for one run, while the board keys its links by
    // driver.
    EXPECT_EQ(bobsHome["directions"], Json::array());
}

// Without a delivery option each entry point refuses with the same code and message, rather than
// returning an empty result.
TEST_F(DeliveryBoardTest, ASiteWithoutDeliveriesHasNoBoard) {
    Json layout = deliverySiteLayout();
    layout["tables"][1]["fields"][2]["options"] = Json::array({"Collection"});
    layout["tables"][1]["fields"][10]["options"] = Json::array({"Other"});
    openLayout(layout);
    Deliveries d = deliveries();
    const QString refusal = QStringLiteral("no_deliveries: This website doesn’t take deliveries.");
    EXPECT_EQ(deliveryRefusalOf(d.board()), refusal);
    EXPECT_EQ(deliveryRefusalOf(d.driverHome(driver(1))), refusal);
    EXPECT_EQ(deliveryRefusalOf(d.history(std::nullopt)), refusal);
    EXPECT_EQ(deliveryRefusalOf(d.listJson({}, true)), refusal);
}

} // namespace
} // namespace harlune::testing::delivery_board_test
