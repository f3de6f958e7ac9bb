#include "brenvik_app/src/cloud/deliveries/drivers_api.h"
#include "brenvik_app/src/cloud/deliveries/tests/deliveries_fixture.h"
#include "brenvik_wire/wire_type_error.h"

#include <functional>
#include <string>
#include <vector>

namespace brenvik::deliveries_testing {
namespace {

using platform::testing::CloudStandin;

// The York streets of the geo fixture that the cloud stand-in draws legs on.
const std::vector<LatLng> kMarlowStreet{{53.9594, -1.083}, {53.9594, -1.081}, {53.9594, -1.079}};

QDateTime utc(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toLocalTime();
}

class DriversApiTest : public DeliveriesTest {
protected:
    void SetUp() override { readyAs(standin_client::ownerId, false); }
    std::vector<OnDutyDriver> onDuty() {
        HttpDriversApi api(session->api(), kTenant);
        return runTask(api.onDuty(), std::chrono::seconds(20));
    }
};

TEST_F(DriversApiTest, TheDriversTheCloudKeepsOnDutyAreReadInOrder) {
    cloud->control("POST", QStringLiteral("/_standin/drivers"), Json::parse(R"({"business": "biz_bakery",
        "drivers": [{"id": "site-1", "name": "Dan", "phone": " +447700900111 ",
          "on_duty_since": "2027-01-02T09:00:00Z", "until": "2027-01-02T17:00:00Z",
          "position": {"lat": 53.9594, "lng": -1.083, "at": "2027-01-02T10:00:00Z"},
          "stops": [{"order": 12, "seq": 2, "lat": 53.9595, "lng": -1.0818}, {"order": "A-7", "seq": 1}],
          "unread": 3,
          "progress": {"orders": [12], "current": 12, "leg": {"street": "Marlow Street"}, "seconds": 95,
                       "metres": 270}},
         {"id": "site-2", "name": "\u202eEve\u202c"}]})"));
    const std::vector<OnDutyDriver> drivers = onDuty();
    ASSERT_EQ(drivers.size(), 2u);
    const OnDutyDriver& dan = drivers[0];
    EXPECT_EQ(dan.id, QStringLiteral("site-1"));
    EXPECT_EQ(dan.phone, QStringLiteral("+447700900111"));
    EXPECT_EQ(dan.onDutySince, utc("2027-01-02T09:00:00Z"));
    EXPECT_EQ(dan.until, utc("2027-01-02T17:00:00Z"));
    EXPECT_EQ(dan.position, (LatLng{53.9594, -1.083}));
    EXPECT_EQ(dan.positionAt, utc("2027-01-02T10:00:00Z"));
    ASSERT_EQ(dan.stops.size(), 2u);
    EXPECT_EQ(dan.stops[0], (RunStop{Json(12), 2, LatLng{53.9595, -1.0818}}));
    EXPECT_EQ(dan.stops[1], (RunStop{Json("A-7"), 1, std::nullopt}));
    EXPECT_EQ(dan.unread, 3);
    ASSERT_TRUE(dan.progress.has_value());
    EXPECT_EQ(dan.progress->points, kMarlowStreet);
    EXPECT_EQ(dan.progress->orders, std::vector<qint64>{12});
    EXPECT_EQ(dan.progress->current, 12);
    EXPECT_EQ(dan.progress->seconds, 95);
    // A name with direction marks is kept as it came; the page isolates it when it shows it.
    EXPECT_EQ(drivers[1].name, QStringLiteral("\u202e"
                                              "Eve"
                                              "\u202c"));
    EXPECT_FALSE(drivers[1].progress.has_value());
    EXPECT_EQ(sent("GET", QStringLiteral("/api/t/biz_bakery/drivers")).size(), 1u);
}

TEST_F(DriversApiTest, ADriversListOfAnotherKindFailsAsATypeError) {
    CloudStandin::Fault odd;
    odd.method = "GET";
    odd.path = QStringLiteral("/api/t/{tenant}/drivers");
    odd.kind = CloudStandin::FaultKind::answer;
    odd.status = 200;
    odd.body = QByteArrayLiteral(R"({"drivers": {"id": "site-1"}})");
    odd.count = 1;
    cloud->fault(odd);
    EXPECT_THROW(onDuty(), WireTypeError);
    odd.body = QByteArrayLiteral(R"({"drivers": null})");
    cloud->fault(odd);
    EXPECT_TRUE(onDuty().empty());
}

TEST(OnDutyDriverReader, EdgeCasesReadAsTheirDefaults) {
    struct Case {
        const char* name;
        const char* json;
        std::function<void(const OnDutyDriver&)> check;
    };
    const std::vector<Case> cases{
        {"nothing but an id", R"({"id": "d1"})",
         [](const OnDutyDriver& driver) {
             EXPECT_EQ(driver.name, QString());
             EXPECT_EQ(driver.phone, std::nullopt);
             EXPECT_EQ(driver.position, std::nullopt);
             EXPECT_TRUE(driver.stops.empty());
             EXPECT_EQ(driver.unread, 0);
             EXPECT_EQ(driver.progress, std::nullopt);
         }},
        {"lat as text",
         R"({"id": "d1", "position": {"lat": "53.9", "lng": -1.08, "at": "2027-01-02T10:00:00Z"}})",
         [](const OnDutyDriver& driver) {
             EXPECT_EQ(driver.position, std::nullopt);
             EXPECT_EQ(driver.positionAt, utc("2027-01-02T10:00:00Z"));
         }},
        {"a phone of blanks and a date that is none", R"({"id": "d1", "phone": "   ", "until": "soon"})",
         [](const OnDutyDriver& driver) {
             EXPECT_EQ(driver.phone, std::nullopt);
             EXPECT_EQ(driver.until, std::nullopt);
         }},
        {"stops of every kind",
         R"({"id": "d1", "stops": [{"order": 12}, 5, {"seq": 3, "lat": 53.9}], "position": 7})",
         [](const OnDutyDriver& driver) {
             ASSERT_EQ(driver.stops.size(), 2u);
             EXPECT_EQ(driver.stops[0], (RunStop{Json(12), 0, std::nullopt}));
             EXPECT_EQ(driver.stops[1], (RunStop{Json(""), 3, std::nullopt}));
             EXPECT_EQ(driver.position, std::nullopt);
         }},
        {"progress with an empty leg", R"({"id": "d1", "progress": {"orders": [3, "x", 4.0],
             "leg": {"polyline": "", "seconds": 95.6}}})",
         [](const OnDutyDriver& driver) {
             ASSERT_TRUE(driver.progress.has_value());
             EXPECT_TRUE(driver.progress->points.empty());
             EXPECT_EQ(driver.progress->seconds, 95);
             EXPECT_EQ(driver.progress->orders, (std::vector<qint64>{3, 4}));
             EXPECT_EQ(driver.progress->current, std::nullopt);
             EXPECT_EQ(driver.progress->metres, std::nullopt);
         }},
        {"a polyline that is no encoding",
         R"({"id": "d1", "progress": {"leg": {"polyline": "_izlhA~rlgdF_{ge"}}})",
         [](const OnDutyDriver& driver) {
             ASSERT_TRUE(driver.progress.has_value());
             EXPECT_TRUE(driver.progress->points.empty());
         }},
        {"a leg that is no object", R"({"id": "d1", "progress": {"leg": [1, 2], "current": 4}})",
         [](const OnDutyDriver& driver) {
             ASSERT_TRUE(driver.progress.has_value());
             EXPECT_TRUE(driver.progress->points.empty());
             EXPECT_EQ(driver.progress->current, 4);
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        each.check(OnDutyDriver::fromJson(Json::parse(each.json)));
    }
}

TEST(OnDutyDriverReader, ANumberFieldHoldingTextFailsAsATypeError) {
    EXPECT_THROW(OnDutyDriver::fromJson(Json::parse(R"({"id": "d1", "unread": "2"})")), WireTypeError);
    EXPECT_THROW(DriverWay::fromJson(Json::parse(R"({"leg": {"seconds": "95"}})")), WireTypeError);
}

TEST(OnDutyDriverReader, ALongRunAndALongLegReadWithoutTrouble) {
    Json stops = Json::array();
    for (int i = 0; i < 5000; ++i)
        stops.push_back(Json{{"order", i}, {"seq", i}, {"lat", 53.9 + i * 1e-6}, {"lng", -1.08}});
    // A leg of many points, each 0.00004 degrees north of the one before ("oA" in latitude, "?" in
    // longitude).
    std::string polyline = "_izlhA~rlgdF";
    for (int i = 0; i < 20000; ++i)
        polyline += "oA?";
    const OnDutyDriver driver = OnDutyDriver::fromJson(
        Json{{"id", "d1"}, {"stops", stops}, {"progress", Json{{"leg", Json{{"polyline", polyline}}}}}});
    EXPECT_EQ(driver.stops.size(), 5000u);
    ASSERT_TRUE(driver.progress.has_value());
    EXPECT_EQ(driver.progress->points.size(), 20001u);
}

} // namespace
} // namespace brenvik::deliveries_testing
