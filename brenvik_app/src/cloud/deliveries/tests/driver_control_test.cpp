#include "brenvik_app/src/cloud/deliveries/driver_control.h"
#include "brenvik_app/src/cloud/deliveries/drivers_api.h"
#include "brenvik_app/src/cloud/deliveries/tests/deliveries_fixture.h"
#include "brenvik_app/src/cloud/deliveries/tracking/position_queue.h"

#include <string>
#include <vector>

namespace brenvik::deliveries_testing {
namespace {

using platform::testing::CloudStandin;

// The same account is named in putOnDuty, so the duty laid there belongs to the client that is
// signed in here.
const QString kControlCourier = QStringLiteral("acct_courier");

class DriverControlTest : public DeliveriesTest {
protected:
    // The courier's own client: a driver has no business of its own to manage, only its duty.
    void SetUp() override {
        api = signedInApi(kControlCourier);
        control = std::make_unique<HttpDriverControl>(*api, kTenant);
        // Forgets requests made while setting up, so a test can count its own from zero.
        cloud->clearRequests();
    }
    // Sets the duty behind the client's back, so nothing is added to what the client sends. The
    // extra fields are laid over the basic ones.
    void putOnDuty(Json extra = Json::object()) {
        Json body{{"business", "biz_bakery"}, {"driver", "acct_courier"}, {"on", true}};
        for (const auto& [key, value] : extra.items())
            body[key] = value;
        cloud->control("POST", QStringLiteral("/_standin/drivers/duty"), body);
    }
    void answerPositionsWith(int status, const char* body) {
        CloudStandin::Fault fault;
        fault.method = "POST";
        fault.path = QStringLiteral("/api/t/{tenant}/driver/positions");
        fault.kind = CloudStandin::FaultKind::answer;
        fault.status = status;
        fault.body = QByteArray(body);
        fault.count = 1;
        cloud->fault(fault);
    }
    QString send(std::vector<PositionFix> fixes) {
        return runTask(control->sendPositions(std::move(fixes)), std::chrono::seconds(20));
    }
    // A fix `ago` seconds before the stand-in's time now.
    PositionFix fixAgo(double lat, double lng, int ago) {
        PositionFix fix;
        fix.lat = lat;
        fix.lng = lng;
        fix.at = QDateTime::fromMSecsSinceEpoch(cloud->now(), Qt::UTC).addSecs(-ago);
        fix.accuracy = 5;
        fix.speed = 7;
        return fix;
    }

    std::unique_ptr<ControlApi> api;
    std::unique_ptr<HttpDriverControl> control;
};

// A value of the wrong kind falls back to its default without spoiling the fields beside it. So 1
// and "true" are not on and "2" is no number of jobs, while 2.9 is a number and is cut to 2.
TEST(DutyStateFromJson, ReadsOnlyWhatHasTheRightKind) {
    const QDateTime evening = QDateTime::fromString(QStringLiteral("2027-01-02T18:00:00Z"), Qt::ISODate);
    struct Case {
        const char* json = "";
        DutyState state{};
    };
    const std::vector<Case> cases{
        {R"({"on": true, "until": "2027-01-02T18:00:00Z", "jobs": 2})", {true, evening.toLocalTime(), 2}},
        {R"({"on": "true", "until": "tonight", "jobs": "2"})", {false, std::nullopt, 0}},
        {R"({"on": 1, "until": 5, "jobs": 2.9})", {false, std::nullopt, 2}},
        {R"({})", {false, std::nullopt, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const DutyState read = DutyState::fromJson(Json::parse(c.json));
        EXPECT_EQ(read, c.state);
        // Two times in different zones are equal when they mean the same moment, so the comparison
        // above wouldn't notice a time left in UTC.
        if (read.until) {
            EXPECT_EQ(read.until->timeSpec(), Qt::LocalTime);
        }
    }
}

TEST_F(DriverControlTest, TheDriversDutyIsReadAndSet) {
    EXPECT_EQ(runTask(control->duty()), (DutyState{false, std::nullopt, 0}));
    EXPECT_EQ(runTask(control->setDuty(true)), (DutyState{true, std::nullopt, 0}));
    const std::vector<Json> puts = sent("PUT", QStringLiteral("/api/t/biz_bakery/driver/duty"));
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0]["body"], Json::parse(R"({"on": true})"));

    putOnDuty(Json{{"until", "2027-01-02T18:00:00Z"}, {"jobs", 2}});
    const DutyState laid = runTask(control->duty());
    EXPECT_TRUE(laid.on);
    EXPECT_EQ(laid.until, QDateTime::fromString(QStringLiteral("2027-01-02T18:00:00Z"), Qt::ISODate));
    EXPECT_EQ(laid.jobs, 2);
    // Going off duty also clears the end time and the two jobs laid before.
    EXPECT_EQ(runTask(control->setDuty(false)), (DutyState{false, std::nullopt, 0}));
}

TEST_F(DriverControlTest, PositionsAreSentInOrderAndAnswerTheMode) {
    putOnDuty();
    // Oldest first. The fixes differ in longitude, which later shows that the driver is placed at
    // the second one.
    const std::vector<PositionFix> fixes{fixAgo(53.9602, -1.084, 20), fixAgo(53.9602, -1.081, 10)};
    EXPECT_EQ(send(fixes), QStringLiteral("idle"));
    const std::vector<Json> posts = sent("POST", QStringLiteral("/api/t/biz_bakery/driver/positions"));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]["body"],
              (Json{{"points", Json::array({trackPointJson(fixes[0]), trackPointJson(fixes[1])})}}));

    // The business sees the driver at the newest fix.
    HttpDriversApi drivers(*api, kTenant);
    const std::vector<OnDutyDriver> listed = runTask(drivers.onDuty());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, kControlCourier);
    EXPECT_EQ(listed[0].position, (LatLng{53.9602, -1.081}));

    // With a job laid, the same call answers job where it answered idle before.
    putOnDuty(Json{{"jobs", 1}});
    EXPECT_EQ(send({fixAgo(53.9594, -1.079, 1)}), QStringLiteral("job"));
}

TEST_F(DriverControlTest, AnAnswerWithoutAModeIsIdle) {
    // With a job laid the usual answer would be job, so idle here can only come from the missing
    // mode.
    putOnDuty(Json{{"jobs", 1}});
    answerPositionsWith(200, "{}");
    EXPECT_EQ(send({fixAgo(53.96, -1.08, 1)}), QStringLiteral("idle"));
}

TEST_F(DriverControlTest, OffDutyIsItsOwnFailureAndOthersPassUnchanged) {
    EXPECT_THROW(send({fixAgo(53.96, -1.08, 1)}), OffDuty);

    putOnDuty();
    // The failure is caught by hand because its status and code are checked as well as its type.
    std::vector<PositionFix> tooMany(101, fixAgo(53.96, -1.08, 1));
    try {
        send(tooMany);
        ADD_FAILURE() << "a batch of 101 fixes was taken";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.status(), 400);
        EXPECT_EQ(error.code(), QStringLiteral("invalid_request"));
    }
    // The driver is on duty now, so this refusal comes from the laid answer and shows how the
    // client reads a 403 with the off_duty code.
    answerPositionsWith(403, R"({"error": {"code": "off_duty", "message": "Off."}})");
    EXPECT_THROW(send({fixAgo(53.96, -1.08, 1)}), OffDuty);
    answerPositionsWith(409, R"({"error": {"code": "conflict", "message": "Later."}})");
    EXPECT_THROW(send({fixAgo(53.96, -1.08, 1)}), ApiException);
}

} // namespace
} // namespace brenvik::deliveries_testing
