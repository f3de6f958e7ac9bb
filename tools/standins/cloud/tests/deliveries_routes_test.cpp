#include "tools/standins/cloud/routes/delivery_evidence.h"
#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const Json kDan = Json::parse(R"({"id": "site-1", "name": "Dan", "phone": " +447700900111 ",
    "on_duty_since": "2027-01-02T09:00:00Z", "position": {"lat": 53.9594, "lng": -1.083, "at": "2027-01-02T10:00:00Z"},
    "stops": [{"order": 12, "seq": 1, "lat": 53.9595, "lng": -1.0818, "eta": "2027-01-02T10:20:00Z"}],
    "unread": 2, "progress": {"orders": [12], "current": 12, "leg": {"street": "Marlow Street"},
    "seconds": 95, "metres": 270}})");

class CloudStandinDeliveriesTest : public ::testing::Test {
protected:
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }
    // Goes through control(), which hands back only JSON. A test that expects a refusal posts to
    // the same route with calls.post() instead, since it needs the status.
    Json lay(Json drivers) {
        return cloud.control("POST", QStringLiteral("/_standin/drivers"),
                             Json{{"business", "biz_bakery"}, {"drivers", std::move(drivers)}});
    }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

// Worked for the first latitude: 38.5 becomes 38500000, doubled 77000000, then cut into five-bit
// groups from the low end. The groups 0, 10, 27, 13, 9 and 2 get 32 added except the last, then 63
// each, which gives "_izlhA". Later points are stored as differences, so the second latitude
// encodes 2.2, not 40.7.
TEST(Polyline6, EncodesTheRoutingEnginesForm) {
    // The precision-5 example of the format's description, scaled to six places.
    EXPECT_EQ(cloud_standin::encodePolyline6({{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}}),
              "_izlhA~rlgdF_{geC~ywl@_kwzCn`{nI");
    EXPECT_EQ(cloud_standin::encodePolyline6({}), "");
}

// With nothing laid the two routes differ: the driver list falls back to the team's own driver,
// while the live board stays empty.
TEST_F(CloudStandinDeliveriesTest, WithoutLaidDriversTheTeamsDriversAreListed) {
    const Answer answer =
        calls.call("GET", QStringLiteral("/api/t/biz_bakery/drivers"), std::nullopt, access("acct_owner"));
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    EXPECT_EQ(answer.json["drivers"], Json::parse(R"([{"id": "acct_courier", "name": "Cole Courier"}])"));
    const Answer live = calls.call("GET", QStringLiteral("/api/t/biz_bakery/deliveries/live?app=3"),
                                   std::nullopt, access("acct_owner"));
    EXPECT_EQ(live.json, Json::parse(R"({"by_road": true, "drivers": []})"));
}

TEST_F(CloudStandinDeliveriesTest, LaidDriversShowOnDutyAndLive) {
    // One laid driver is enough for both views, so index 0 below is Dan in each answer.
    lay(Json::array({kDan}));
    const QString owner = access("acct_owner");
    const Answer duty = calls.call("GET", QStringLiteral("/api/t/biz_bakery/drivers"), std::nullopt, owner);
    ASSERT_EQ(duty.status, 200) << duty.body.constData();
    const Json& dan = duty.json["drivers"][0];
    EXPECT_EQ(dan["phone"], " +447700900111 ");
    EXPECT_EQ(dan["position"],
              Json::parse(R"({"lat": 53.9594, "lng": -1.083, "at": "2027-01-02T10:00:00Z"})"));
    // The list drops the stop's eta, and the live board below gives the eta but not the place.
    EXPECT_EQ(dan["stops"], Json::parse(R"([{"order": 12, "seq": 1, "lat": 53.9595, "lng": -1.0818}])"));
    // The street resolves to three points on one latitude, from longitude -1.083 to -1.079 in
    // steps of 0.002.
    EXPECT_EQ(dan["progress"]["leg"]["polyline"],
              cloud_standin::encodePolyline6({{53.9594, -1.083}, {53.9594, -1.081}, {53.9594, -1.079}}));
    EXPECT_EQ(dan["progress"]["leg"]["seconds"], 95);
    // Nothing was laid for this member, and it reads as null.
    EXPECT_EQ(dan["until"], nullptr);

    const Answer live =
        calls.call("GET", QStringLiteral("/api/t/biz_bakery/deliveries/live?app=3"), std::nullopt, owner);
    ASSERT_EQ(live.status, 200) << live.body.constData();
    const Json& board = live.json["drivers"][0];
    EXPECT_EQ(board["on_duty"], true);
    EXPECT_EQ(board["position"]["stale"], false);
    EXPECT_EQ(board["stops"], Json::parse(R"([{"order": 12, "eta": "2027-01-02T10:20:00Z"}])"));
    // Compared with the other route's answer rather than a literal, so both views must draw the
    // same line.
    EXPECT_EQ(board["legs"], Json::array({Json{{"polyline", dan["progress"]["leg"]["polyline"]}}}));

    // Halfway along Marlow Street is its middle point.
    const Json moved = cloud.control("POST", QStringLiteral("/_standin/drivers/move"),
                                     Json{{"business", "biz_bakery"}, {"driver", "site-1"}, {"along", 0.5}});
    // Half of the way from -1.083 to -1.079 is -1.081. The comparison allows for the last bits of
    // rounding.
    EXPECT_DOUBLE_EQ(moved["position"]["lng"].get<double>(), -1.081);
    // A move also stamps a new time, so the laid one must be gone.
    EXPECT_NE(moved["position"]["at"], "2027-01-02T10:00:00Z");
}

TEST_F(CloudStandinDeliveriesTest, RequestsAreCheckedByTenantAndShape) {
    // Gives the final count something to compare with: a refused body must neither add a driver
    // nor clear this one.
    lay(Json::array({kDan}));
    struct Case {
        QString path;
        const char* account;
        int status;
    };
    // A missing or non-numeric app is a 400, an account without the right is a 403 and an unknown
    // business a 404. In the photo cases "..%2F1" decodes to "../1", which is no order number and
    // gives 400, while 41 is well formed but has no photo and gives 404.
    const std::vector<Case> cases{
        {QStringLiteral("/api/t/biz_bakery/deliveries/live"), "acct_owner", 400},
        {QStringLiteral("/api/t/biz_bakery/deliveries/live?app=x"), "acct_owner", 400},
        {QStringLiteral("/api/t/biz_bakery/drivers"), "acct_driver", 403},
        {QStringLiteral("/api/t/biz_nowhere/drivers"), "acct_owner", 404},
        {QStringLiteral("/api/t/biz_bakery/delivery-evidence/photo?app=3&order=..%2F1"), "acct_owner", 400},
        {QStringLiteral("/api/t/biz_bakery/delivery-evidence/photo?app=3&order=41"), "acct_owner", 404},
    };
    for (const Case& each : cases)
        EXPECT_EQ(calls.call("GET", each.path, std::nullopt, access(each.account)).status, each.status)
            << each.path.toStdString();
    // Laid bodies of the wrong shape are refused, and nothing changes.
    for (const Json& bad : {Json::parse(R"({"id": "site-2", "position": {"lat": "53.9", "lng": -1.08}})"),
                            Json::parse(R"({"id": "site-2", "progress": {"leg": {"street": "Nowhere"}}})"),
                            Json::parse(R"({"name": "No id"})")}) {
        // Sent one at a time so that each fault, a latitude as text, an unknown street and a
        // missing id, has to be refused by itself.
        const Answer refused = calls.post(QStringLiteral("/_standin/drivers"),
                                          Json{{"business", "biz_bakery"}, {"drivers", Json::array({bad})}});
        EXPECT_EQ(refused.status, 400) << bad.dump();
    }
    const Answer duty =
        calls.call("GET", QStringLiteral("/api/t/biz_bakery/drivers"), std::nullopt, access("acct_owner"));
    EXPECT_EQ(duty.json["drivers"].size(), 1u);
}

// The same evidence request is made before and after a photo is recorded, so the change from null
// to a link comes from the recording alone.
TEST_F(CloudStandinDeliveriesTest, ARecordedHandOverPhotoIsServedToTheBusinessOnly) {
    const QString owner = access("acct_owner");
    const Json body{{"app", 3}, {"order", 41}};
    EXPECT_EQ(calls.post(QStringLiteral("/api/t/biz_bakery/delivery-evidence"), body, owner).json,
              (Json{{"photo_url", nullptr}}));
    // The space before "door" ends the hex escape. Without it the d, itself a hex digit, would be
    // read as part of \xE0.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 door");
    // The photo travels as base64 because raw bytes such as 0xFF are not valid UTF-8 and cannot
    // stand in a JSON string.
    cloud.control(
        "POST", QStringLiteral("/_standin/drivers/photo"),
        Json{
            {"business", "biz_bakery"}, {"app", 3}, {"order", 41}, {"photo", jpeg.toBase64().toStdString()}});
    const Answer found = calls.post(QStringLiteral("/api/t/biz_bakery/delivery-evidence"), body, owner);
    ASSERT_EQ(found.status, 200) << found.body.constData();
    const QString url = QString::fromStdString(found.json["photo_url"].get<std::string>());
    EXPECT_EQ(url, QStringLiteral("/api/t/biz_bakery/delivery-evidence/photo?app=3&order=41"));
    const Answer photo = calls.call("GET", url, std::nullopt, owner);
    ASSERT_EQ(photo.status, 200);
    EXPECT_EQ(photo.body, jpeg);
    // The same ids under another business of the owner have no photo.
    EXPECT_EQ(calls
                  .call("GET", QStringLiteral("/api/t/biz_cafe/delivery-evidence/photo?app=3&order=41"),
                        std::nullopt, owner)
                  .status,
              404);
    // Knowing the link is not enough: without an access token it gives 401.
    EXPECT_EQ(calls.call("GET", url, std::nullopt, QString()).status, 401);
    cloud.control("DELETE", QStringLiteral("/_standin/drivers"), Json{{"business", "biz_bakery"}});
}

} // namespace
