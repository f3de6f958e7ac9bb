#include "tools/standins/cloud/tests/standin_calls.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kDriverDutyPath = QStringLiteral("/api/t/biz_bakery/driver/duty");
const QString kDriverPositionsPath = QStringLiteral("/api/t/biz_bakery/driver/positions");

class CloudStandinDriverTest : public ::testing::Test {
protected:
    // Runs once the members exist, as fetching the token needs both cloud and calls. The same
    // token then serves the whole test.
    void SetUp() override { courier = accessTokenOf(cloud, calls, QStringLiteral("acct_courier")); }

    // Entries in extra are written over the defaults, so a caller can add jobs or replace a field.
    // It may be called again while on duty to change the job count.
    Json putOnDuty(Json extra = Json::object()) {
        Json body{{"business", "biz_bakery"}, {"driver", "acct_courier"}, {"on", true}};
        for (const auto& [key, value] : extra.items())
            body[key] = value;
        return cloud.control("POST", QStringLiteral("/_standin/drivers/duty"), body);
    }
    // Passes points on unchecked, so a test can also send something that is not an array.
    Answer send(Json points) {
        return calls.call("POST", kDriverPositionsPath, Json{{"points", std::move(points)}}, courier);
    }
    // The courier's entry on the owner's list of drivers on duty; null when not listed.
    Json listed() {
        const Answer answer = calls.call("GET", QStringLiteral("/api/t/biz_bakery/drivers"), std::nullopt,
                                         accessTokenOf(cloud, calls, QStringLiteral("acct_owner")));
        // Has to be an expectation: GoogleTest's fatal assertions can't be used in a function that
        // returns a value.
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        for (const Json& driver : answer.json["drivers"])
            if (driver.value("id", std::string()) == "acct_courier")
                return driver;
        return Json();
    }
    // A fix time `seconds` from the stand-in's clock now.
    std::string fixTime(qint64 seconds) {
        // The clock is in milliseconds, hence the factor of 1000. Negative seconds give a past
        // time. Tests compare the returned "at" with this same text, so the format matters.
        return QDateTime::fromMSecsSinceEpoch(cloud.now() + seconds * 1000, Qt::UTC)
            .toString(Qt::ISODateWithMs)
            .toStdString();
    }

    // Declared before calls, which takes its address while being built.
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    QString courier;
};

TEST_F(CloudStandinDriverTest, TheDriverSetsTheirOwnDutyAndTheBusinessSeesIt) {
    const Answer start = calls.call("GET", kDriverDutyPath, std::nullopt, courier);
    ASSERT_EQ(start.status, 200) << start.body.constData();
    EXPECT_EQ(start.json, Json::parse(R"({"on": false, "until": null, "jobs": 0})"));
    // Before any duty is known the business lists its team's drivers.
    EXPECT_EQ(listed(), Json::parse(R"({"id": "acct_courier", "name": "Cole Courier"})"));

    const Answer on = calls.call("PUT", kDriverDutyPath, Json{{"on", true}}, courier);
    ASSERT_EQ(on.status, 200) << on.body.constData();
    EXPECT_EQ(on.json, Json::parse(R"({"on": true, "until": null, "jobs": 0})"));
    const Json driver = listed();
    // The driver may be null when not listed, and indexing a null value by name would throw
    // instead of failing clearly.
    ASSERT_TRUE(driver.is_object());
    EXPECT_EQ(driver["name"], "Cole Courier");
    EXPECT_TRUE(driver["on_duty_since"].is_string());
    EXPECT_EQ(calls.call("GET", kDriverDutyPath, std::nullopt, courier).json["on"], true);

    const Answer off = calls.call("PUT", kDriverDutyPath, Json{{"on", false}}, courier);
    EXPECT_EQ(off.json, Json::parse(R"({"on": false, "until": null, "jobs": 0})"));
    // Going off duty removes the courier from the list, whereas before any duty was set they were
    // listed with just an id and a name.
    EXPECT_TRUE(listed().is_null());
}

TEST_F(CloudStandinDriverTest, OnlyTheBusinesssDriversHaveADuty) {
    const QString owner = accessTokenOf(cloud, calls, QStringLiteral("acct_owner"));
    EXPECT_EQ(calls.call("GET", kDriverDutyPath, std::nullopt, owner).status, 403);
    EXPECT_EQ(calls.call("POST", kDriverPositionsPath, Json{{"points", Json::array()}}, owner).status, 403);
    // Without a token the answer is 401; with a token of the wrong role it is 403.
    EXPECT_EQ(calls.call("GET", kDriverDutyPath).status, 401);
    // The courier drives for the bakery only.
    EXPECT_EQ(calls.call("GET", QStringLiteral("/api/t/biz_cafe/driver/duty"), std::nullopt, courier).status,
              403);
    const Answer bad = calls.call("PUT", kDriverDutyPath, Json{{"on", "yes"}}, courier);
    EXPECT_EQ(bad.status, 400);
    EXPECT_EQ(bad.code(), "invalid_request");
}

TEST_F(CloudStandinDriverTest, PositionsOffDutyAreRefused) {
    // The point is well formed and current, so being off duty is the one reason left to refuse it.
    const Answer refused = send(Json::array({Json{{"lat", 53.96}, {"lng", -1.08}, {"at", fixTime(0)}}}));
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(refused.code(), "off_duty");
    EXPECT_FALSE(listed().contains("position"));
}

TEST_F(CloudStandinDriverTest, TheNewestPositionMovesTheDriverAndTheModeFollowsTheJobs) {
    putOnDuty(Json{{"until", "2027-01-02T18:00:00Z"}});
    EXPECT_EQ(calls.call("GET", kDriverDutyPath, std::nullopt, courier).json["until"],
              "2027-01-02T18:00:00Z");
    const std::string older = fixTime(-20);
    const std::string newer = fixTime(-10);
    // The newer point comes first in the batch, so taking the last element would give -1.084. The
    // expected -1.081 shows that the time decides, not the order.
    const Answer idle = send(Json::array({Json{{"lat", 53.9602}, {"lng", -1.081}, {"at", newer}},
                                          Json{{"lat", 53.9602}, {"lng", -1.084}, {"at", older}}}));
    ASSERT_EQ(idle.status, 200) << idle.body.constData();
    EXPECT_EQ(idle.json, Json::parse(R"({"mode": "idle"})"));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(listed()["position"], (Json{{"lat", 53.9602}, {"lng", -1.081}, {"at", newer}}));

    putOnDuty(Json{{"jobs", 2}});
    EXPECT_EQ(calls.call("GET", kDriverDutyPath, std::nullopt, courier).json["jobs"], 2);
    // Two jobs turn the mode from "idle" to "job", and this point, dated now, replaces the one
    // from ten seconds earlier.
    const Answer job = send(Json::array({Json{{"lat", 53.9594}, {"lng", -1.079}, {"at", fixTime(0)}}}));
    EXPECT_EQ(job.json["mode"], "job");
    const Answer live = calls.call("GET", QStringLiteral("/api/t/biz_bakery/deliveries/live?app=3"),
                                   std::nullopt, accessTokenOf(cloud, calls, QStringLiteral("acct_owner")));
    ASSERT_EQ(live.json["drivers"].size(), 1u) << live.body.constData();
    EXPECT_EQ(live.json["drivers"][0]["on_duty"], true);
    EXPECT_EQ(live.json["drivers"][0]["position"]["lng"], -1.079);
}

TEST_F(CloudStandinDriverTest, PointsThatCannotBeTrustedAreSkipped) {
    putOnDuty();
    // Dated 30 seconds back, while most bad points below are dated 5 seconds back. Being newer,
    // those would replace this position if they were accepted.
    const Json good{{"lat", 53.958}, {"lng", -1.0816}, {"at", fixTime(-30)}};
    ASSERT_EQ(send(Json::array({good})).status, 200);
    const Json expected{{"lat", 53.958}, {"lng", -1.0816}, {"at", good["at"]}};
    const std::vector<std::pair<const char*, Json>> cases{
        {"latitude beyond the pole", Json{{"lat", 95.0}, {"lng", -1.08}, {"at", fixTime(-5)}}},
        {"longitude beyond the date line", Json{{"lat", 53.9}, {"lng", -181.0}, {"at", fixTime(-5)}}},
        {"latitude as text", Json{{"lat", "53.9"}, {"lng", -1.08}, {"at", fixTime(-5)}}},
        {"no longitude", Json{{"lat", 53.9}, {"at", fixTime(-5)}}},
        {"a time ahead of the clock", Json{{"lat", 53.9}, {"lng", -1.08}, {"at", fixTime(600)}}},
        {"a time that is no time", Json{{"lat", 53.9}, {"lng", -1.08}, {"at", "soon"}}},
        {"a time as a number", Json{{"lat", 53.9}, {"lng", -1.08}, {"at", 1767225600}}},
        {"not an object", Json::array({53.9, -1.08})},
    };
    for (const auto& [name, point] : cases) {
        SCOPED_TRACE(name);
        // A bad point does not fail the request: the answer is still 200, and the position stays
        // at the good one.
        const Answer answer = send(Json::array({point}));
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        EXPECT_EQ(listed()["position"], expected);
    }
}

TEST_F(CloudStandinDriverTest, ABatchHoldsAtMostAHundredPoints) {
    putOnDuty();
    Json points = Json::array();
    // Times run from 101 seconds ago to 1 second ago, so no point is ahead of the clock and the
    // count alone can cause the refusal.
    for (int i = 0; i < 101; ++i)
        points.push_back(Json{{"lat", 53.96}, {"lng", -1.08}, {"at", fixTime(-101 + i)}});
    const Answer tooMany = send(points);
    EXPECT_EQ(tooMany.status, 400);
    // The whole batch is dropped, not cut to a hundred, so no position was stored.
    EXPECT_TRUE(listed()["position"].is_null());
    // Removing one leaves exactly 100, the largest batch accepted.
    points.erase(points.begin());
    EXPECT_EQ(send(points).status, 200);
    // A lone point object in place of the array is a bad request, unlike a bad point inside an
    // array, which is skipped.
    EXPECT_EQ(send(Json{{"lat", 53.96}}).status, 400);
}

TEST_F(CloudStandinDriverTest, TheControlRouteNamesADriverOfTheBusiness) {
    // A refused control call surfaces as an exception, not as a status to compare.
    EXPECT_THROW(cloud.control("POST", QStringLiteral("/_standin/drivers/duty"),
                               Json{{"business", "biz_bakery"}, {"driver", "acct_nobody"}, {"on", true}}),
                 std::runtime_error);
    EXPECT_THROW(putOnDuty(Json{{"jobs", -1}}), std::runtime_error);
    // A valid call answers with the same three fields the courier reads from the duty route.
    EXPECT_EQ(putOnDuty(Json{{"jobs", 3}}), Json::parse(R"({"on": true, "until": null, "jobs": 3})"));
}

} // namespace
