#include "brenvik_app/src/cloud/deliveries/driver_control.h"
#include "brenvik_app/src/cloud/deliveries/live_board.h"
#include "brenvik_app/src/cloud/deliveries/tests/deliveries_fixture.h"
#include "platform/async/clock.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace brenvik::deliveries_testing {
namespace {

const std::vector<LatLng> kMillRoad{{53.9602, -1.084}, {53.9602, -1.081}, {53.9602, -1.078}};

// QDateTime compares instants, so the conversion to local time keeps the expectations true in
// whatever time zone the tests run.
QDateTime liveUtc(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toLocalTime();
}

class LiveBoardTest : public DeliveriesTest {
protected:
    void SetUp() override { readyAs(standin_client::ownerId, false); }
    // The control is a local object, which works because runTask finishes the read before it goes
    // out of scope.
    LiveBoard live(qint64 app) {
        HttpDriverControl control(session->api(), kTenant);
        return runTask(control.live(app), std::chrono::seconds(20));
    }
};

TEST_F(LiveBoardTest, TheCloudsLiveBoardIsReadForTheApp) {
    // Nothing has been posted yet, so the board is empty. This read is also the first of the two
    // requests counted below.
    EXPECT_TRUE(live(3).drivers.empty());
    // Dan covers the mixed shapes: a numeric and a textual order, a stop without an eta, and three
    // legs of different forms. Eve has no position at all.
    cloud->control("POST", QStringLiteral("/_standin/drivers"), Json::parse(R"({"business": "biz_bakery",
        "drivers": [{"id": "site-1", "name": "Dan",
          "position": {"lat": 53.9602, "lng": -1.084, "at": "2027-01-02T10:00:00Z", "stale": true},
          "stops": [{"order": 12, "eta": "2027-01-02T10:20:00Z"}, {"order": "A-7"}],
          "legs": [{"street": "Mill Road"}, {"polyline": "_izlhA~rlgdF_{ge"}, {"points": []}]},
         {"id": "site-2", "name": "Eve", "on_duty": false}]})"));
    const LiveBoard board = live(3);
    ASSERT_EQ(board.drivers.size(), 2u);
    const LiveDriver& dan = board.drivers[0];
    EXPECT_EQ(dan.position, (LatLng{53.9602, -1.084}));
    EXPECT_EQ(dan.at, liveUtc("2027-01-02T10:00:00Z"));
    EXPECT_TRUE(dan.stale);
    // Order ids keep their JSON type, 12 as a number and "A-7" as text, and a missing eta stays
    // unset.
    EXPECT_EQ(dan.stops, (std::vector<LiveStop>{{liveUtc("2027-01-02T10:20:00Z"), Json(12)},
                                                {std::nullopt, Json("A-7")}}));
    // The broken leg reads as an empty one; the others are whole.
    EXPECT_EQ(dan.legs, (std::vector<std::vector<LatLng>>{kMillRoad, {}, {}}));
    EXPECT_EQ(board.drivers[1].position, std::nullopt);
    const std::vector<Json> asked = sent("GET", QStringLiteral("/api/t/biz_bakery/deliveries/live"));
    ASSERT_EQ(asked.size(), 2u);
    // The second request is the one made after the drivers were posted; the app number 3 travels
    // as the text "3".
    EXPECT_EQ(asked[1]["query"], (Json{{"app", "3"}}));

    // Moving the driver along the leg is what the next read shows.
    cloud->control("POST", QStringLiteral("/_standin/drivers/move"),
                   Json{{"business", "biz_bakery"}, {"driver", "site-1"}, {"lat", 53.9602}, {"lng", -1.081}});
    // The move also ends the stale mark that the first position was posted with.
    const LiveDriver moved = live(3).drivers[0];
    EXPECT_EQ(moved.position, (LatLng{53.9602, -1.081}));
    EXPECT_FALSE(moved.stale);
}

TEST(LiveBoardReader, ValuesOfTheWrongShapeReadAsEmpty) {
    struct Case {
        const char* name;
        const char* json;
        std::function<void(const LiveBoard&)> check;
    };
    // No case may throw: a missing or wrongly typed list reads as an empty list, and one bad field
    // does not discard the driver that holds it.
    const std::vector<Case> cases{
        {"no drivers", R"({"by_road": true})",
         [](const LiveBoard& board) { EXPECT_TRUE(board.drivers.empty()); }},
        {"drivers of no list", R"({"drivers": {"id": "d1"}})",
         [](const LiveBoard& board) { EXPECT_TRUE(board.drivers.empty()); }},
        {"a driver without a position",
         R"({"drivers": [{"id": "d1", "position": null, "stops": 4, "legs": "x"}]})",
         [](const LiveBoard& board) {
             ASSERT_EQ(board.drivers.size(), 1u);
             EXPECT_EQ(board.drivers[0].position, std::nullopt);
             EXPECT_EQ(board.drivers[0].at, std::nullopt);
             EXPECT_FALSE(board.drivers[0].stale);
             EXPECT_TRUE(board.drivers[0].stops.empty());
             EXPECT_TRUE(board.drivers[0].legs.empty());
         }},
        {"lat as text", R"({"drivers": [{"id": "d1", "position": {"lat": "53.9", "lng": -1.08,
             "at": "2027-01-02T10:00:00Z", "stale": "yes"}}]})",
         [](const LiveBoard& board) {
             ASSERT_EQ(board.drivers.size(), 1u);
             // The position needs both coordinates as numbers, so a textual lat drops it whole.
             // The time is read independently and stays, and "yes" does not count as true.
             EXPECT_EQ(board.drivers[0].position, std::nullopt);
             EXPECT_EQ(board.drivers[0].at, liveUtc("2027-01-02T10:00:00Z"));
             EXPECT_FALSE(board.drivers[0].stale);
         }},
        {"a truncated leg among whole ones", R"({"drivers": [{"id": "d1",
             "legs": [{"polyline": "_izlhA~rlgdF_{ge"}, {"polyline": "_izlhA~rlgdF"}, {"polyline": 5}]}]})",
         [](const LiveBoard& board) {
             ASSERT_EQ(board.drivers.size(), 1u);
             // Unreadable legs keep their place as empty entries, so three legs in give three legs
             // out and the whole one stays at index 1.
             EXPECT_EQ(board.drivers[0].legs,
                       (std::vector<std::vector<LatLng>>{{}, {LatLng{38.5, -120.2}}, {}}));
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        each.check(LiveBoard::fromJson(Json::parse(each.json)));
    }
}

TEST(LiveBoardReader, ABoardOfManyDriversAndPointsReads) {
    Json drivers = Json::array();
    // Every driver carries a name with invisible direction marks and a broken leg, so one board
    // combines volume with awkward content.
    for (int i = 0; i < 5000; ++i)
        drivers.push_back(Json{{"id", "d" + std::to_string(i)},
                               {"name", "\u202bEve\u202c"},
                               {"position", Json{{"lat", 53.9}, {"lng", -1.08}}},
                               {"legs", Json::array({Json{{"polyline", "_izlhA~rlgdF_{ge"}}})}});
    const LiveBoard board = LiveBoard::fromJson(Json{{"drivers", drivers}});
    ASSERT_EQ(board.drivers.size(), 5000u);
    // Looks at the last driver, which shows that the reader got to the end of the list.
    EXPECT_TRUE(board.drivers[4999].legs[0].empty());
}

TEST(LiveBoardReader, APositionIsFreshForLessThanTenMinutes) {
    const QDateTime now = QDateTime::fromString(QStringLiteral("2027-01-02T10:00:00Z"), Qt::ISODate);
    // The clock is set to `now` and does not run on, so the boundary cases cannot drift while the
    // test runs.
    platform::ManualClock clock(now.toMSecsSinceEpoch());
    struct Case {
        const char* name;
        std::optional<QDateTime> at;
        bool fresh;
    };
    // The limit itself is already too old: 540 seconds is fresh, 600 is not. A time ahead of the
    // clock is not fresh either, even by one minute.
    const std::vector<Case> cases{
        {"nine minutes old", now.addSecs(-9 * 60), true},
        {"ten minutes old", now.addSecs(-10 * 60), false},
        {"a minute in the future", now.addSecs(60), false},
        {"just now", now, true},
        {"unknown", std::nullopt, false},
    };
    for (const Case& each : cases) {
        LiveDriver driver;
        driver.at = each.at;
        EXPECT_EQ(positionIsFresh(driver, clock), each.fresh) << each.name;
    }
}

} // namespace
} // namespace brenvik::deliveries_testing
