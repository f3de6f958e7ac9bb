#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kPayPath = QStringLiteral("/api/t/biz_bakery/drivers/pay");

Json payRulesBody(const char* text) {
    return Json::parse(text);
}

// The bands are upper limits: 1.5 miles falls in the band up to 2 and earns 100, 5 miles falls in
// the next and earns 250. The 1000-mile band catches longer trips; a list that stops at 2 is
// refused further down. The 300 minimum never shows with these drops, since the cheapest priced
// one already comes to 310.
const char* const kPayDistanceRules = R"({"enabled": true, "hourly_pence": 1200, "daily_pence": 500,
    "per_delivery_pence": 150, "per_mile_pence": 40, "minimum_pence": 300, "mode": "distance", "postcodes": {},
    "bands": [{"miles": 2.0, "pence": 100}, {"miles": 1000.0, "pence": 250}]})";

class CloudStandinDriverPayTest : public ::testing::Test {
protected:
    // Looks the token up from the account name at every call, so one test can switch roles freely.
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }
    Answer put(const Json& rules, const char* account = "acct_owner") {
        return calls.call("PUT", kPayPath, rules, access(account));
    }
    // The query is appended as it stands, so it must bring its own question mark. Left empty, the
    // request names no day.
    Answer get(const QString& query = {}, const char* account = "acct_owner") {
        return calls.call("GET", kPayPath + query, std::nullopt, access(account));
    }
    // Goes in by the control route, which takes no account token, so work can be laid whatever
    // role the test is about.
    void layDay(const char* day, Json drivers) {
        cloud.control("POST", QStringLiteral("/_standin/drivers/pay"),
                      Json{{"business", "biz_bakery"}, {"day", day}, {"drivers", std::move(drivers)}});
    }

    // Must stay above calls, whose initialiser reads cloud.url(); members are built in order of
    // declaration.
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinDriverPayTest, ABusinessWithoutRulesOrWorkAnswersToday) {
    const Answer answer = get();
    // Stops the test on a wrong status, because the lines below index into the body and an error
    // answer need not have those fields.
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    EXPECT_FALSE(answer.json.contains("rules"));
    EXPECT_EQ(answer.json["drivers"], Json::array());
    // Checks the length alone, as today's date changes from run to run; ten characters fit a day
    // written like 2026-12-30.
    EXPECT_EQ(answer.json["day"].get<std::string>().size(), 10u);
}

TEST_F(CloudStandinDriverPayTest, FiguresFollowTheStoredRules) {
    const Answer stored = put(payRulesBody(kPayDistanceRules));
    ASSERT_EQ(stored.status, 200) << stored.body.constData();
    EXPECT_EQ(stored.json, payRulesBody(kPayDistanceRules));
    layDay("2026-12-30", Json::parse(R"([{"name": "Cole", "shifts": [
        {"started_at": "2026-12-30T09:00:00Z", "closed_at": "2026-12-30T11:30:00Z"}], "drops": [
        {"delivered_at": "2026-12-30T09:40:00Z", "postcode": "NN1 4AB", "miles": 1.5},
        {"delivered_at": "2026-12-30T10:10:00Z", "postcode": "NN2 1AA", "miles": 5},
        {"delivered_at": "2026-12-30T10:50:00Z", "postcode": "NN3 2BB"}]}])"));
    const Answer day = get(QStringLiteral("?day=2026-12-30"));
    ASSERT_EQ(day.status, 200) << day.body.constData();
    EXPECT_EQ(day.json["day"], "2026-12-30");
    EXPECT_EQ(day.json["rules"], payRulesBody(kPayDistanceRules));
    const Json& cole = day.json["drivers"][0];
    // 2.5 h at £12 and the day's £5; 1.5 miles: 100 + 150 + 60 = 310; 5 miles: 250 + 150 + 200 = 600; the
    // drop without a distance waits for the business.
    EXPECT_EQ(cole["hourly_pence"], 3000 + 500);
    EXPECT_EQ(cole["delivery_pence"], 310 + 600);
    EXPECT_EQ(cole["total_pence"], 3500 + 910);
    // The drop without miles still counts as a delivery and is also the one needing review, yet it
    // adds nothing to the pay.
    EXPECT_EQ(cole["deliveries"], 3);
    EXPECT_EQ(cole["needs_review"], 1);
    EXPECT_DOUBLE_EQ(cole["seconds"].get<double>(), 9000);
    // An unknown price or distance is reported as null, not 0, so it can't be mistaken for a drop
    // that earned nothing.
    EXPECT_EQ(cole["drops"][2]["pence"], nullptr);
    EXPECT_EQ(cole["drops"][2]["miles"], nullptr);
    EXPECT_EQ(cole["shifts"][0]["closed_at"], "2026-12-30T11:30:00Z");
    // Another day has no work.
    EXPECT_EQ(get(QStringLiteral("?day=2026-12-31")).json["drivers"], Json::array());
}

TEST_F(CloudStandinDriverPayTest, PostcodeAreasPriceByOutwardCodeAndAMinimum) {
    // Hourly and daily pay are zero here, so the total comes from the drops alone.
    ASSERT_EQ(put(payRulesBody(R"({"enabled": true, "hourly_pence": 0, "daily_pence": 0,
        "per_delivery_pence": 100, "per_mile_pence": 0, "minimum_pence": 250, "mode": "postcode",
        "postcodes": {"NN1": 200, "M1": 50}, "bands": []})"))
                  .status,
              200);
    // The shift is still open: its closing time is null and its length is given directly as 600
    // seconds.
    layDay("2027-01-01", Json::parse(R"([{"name": "Dan", "shifts": [
        {"started_at": "2027-01-01T09:00:00Z", "closed_at": null, "seconds": 600}], "drops": [
        {"delivered_at": "2027-01-01T09:05:00Z", "postcode": "nn1 4ab"},
        {"delivered_at": "2027-01-01T09:06:00Z", "postcode": "M1 1AA"},
        {"delivered_at": "2027-01-01T09:07:00Z", "postcode": "SW1A 1AA"}]}])"));
    const Answer day = get(QStringLiteral("?day=2027-01-01"));
    ASSERT_EQ(day.status, 200) << day.body.constData();
    const Json& dan = day.json["drivers"][0];
    // Lower-case "nn1 4ab" still matches area NN1: 200 + 100 = 300, above the minimum of 250.
    EXPECT_EQ(dan["drops"][0]["pence"], 300);
    // M1 gives 50 + 100 = 150, which the minimum lifts to 250.
    EXPECT_EQ(dan["drops"][1]["pence"], 250);
    // No area covers SW1A, so the drop stays unpriced and the minimum is not applied to it. The
    // total is therefore 300 + 250 = 550.
    EXPECT_EQ(dan["drops"][2]["pence"], nullptr);
    EXPECT_EQ(dan["shifts"][0]["closed_at"], nullptr);
    EXPECT_EQ(dan["total_pence"], 550);
}

TEST_F(CloudStandinDriverPayTest, RequestsAreCheckedByRoleAndShape) {
    struct Case {
        QString query;
        const char* account;
        int status;
    };
    // An empty day value is refused, unlike leaving the day out, which answers today. The roles
    // are tried without a query so that the account alone decides the status.
    const std::vector<Case> cases{
        {QStringLiteral("?day=2027-13-01"), "acct_owner", 400},
        {QStringLiteral("?day=yesterday"), "acct_owner", 400},
        {QStringLiteral("?day="), "acct_owner", 400},
        {QString(), "acct_courier", 403},
        {QString(), "acct_viewer", 403},
        {QString(), "acct_admin", 200},
    };
    for (const Case& each : cases)
        EXPECT_EQ(get(each.query, each.account).status, each.status)
            << each.query.toStdString() << each.account;
    // These rules are accepted from the owner, so the 403 comes from the role and not from the
    // body.
    EXPECT_EQ(put(payRulesBody(kPayDistanceRules), "acct_courier").status, 403);

    // The last body is refused because it prices a postcode while the mode is "none".
    const char* const refused[] = {
        // A whole postcode, bands that do not rise, no further band, a negative amount, an unknown mode.
        R"({"enabled": true, "hourly_pence": 0, "daily_pence": 0, "per_delivery_pence": 0, "per_mile_pence": 0,
            "minimum_pence": 0, "mode": "postcode", "postcodes": {"NN1 4AB": 1}, "bands": []})",
        R"({"enabled": true, "hourly_pence": 0, "daily_pence": 0, "per_delivery_pence": 0, "per_mile_pence": 0,
            "minimum_pence": 0, "mode": "distance", "postcodes": {},
            "bands": [{"miles": 2, "pence": 1}, {"miles": 1, "pence": 1}, {"miles": 1000.0, "pence": 1}]})",
        R"({"enabled": true, "hourly_pence": 0, "daily_pence": 0, "per_delivery_pence": 0, "per_mile_pence": 0,
            "minimum_pence": 0, "mode": "distance", "postcodes": {}, "bands": [{"miles": 2, "pence": 1}]})",
        R"({"enabled": true, "hourly_pence": -5, "daily_pence": 0, "per_delivery_pence": 0, "per_mile_pence": 0,
            "minimum_pence": 0, "mode": "none", "postcodes": {}, "bands": []})",
        R"({"enabled": true, "hourly_pence": 0, "daily_pence": 0, "per_delivery_pence": 0, "per_mile_pence": 0,
            "minimum_pence": 0, "mode": "zones", "postcodes": {}, "bands": []})",
        R"({"enabled": true, "hourly_pence": 0, "daily_pence": 0, "per_delivery_pence": 0, "per_mile_pence": 0,
            "minimum_pence": 0, "mode": "none", "postcodes": {"NN1": 1}, "bands": []})",
    };
    // Expectations let the loop go on after a failure, and the GET after it would show rules left
    // by any body that slipped through.
    for (const char* body : refused)
        EXPECT_EQ(put(payRulesBody(body)).status, 400) << body;
    // Nothing was stored.
    EXPECT_FALSE(get().json.contains("rules"));
}

TEST_F(CloudStandinDriverPayTest, EnabledIsWorkedOutFromTheRules) {
    // The body asks for enabled, but every amount is zero and the mode is "none", so nothing could
    // be paid. It is accepted with 200 and answered as disabled; the distance rules above, which
    // do pay, come back still enabled.
    const Answer stored = put(payRulesBody(R"({"enabled": true, "hourly_pence": 0, "daily_pence": 0,
        "per_delivery_pence": 0, "per_mile_pence": 0, "minimum_pence": 0, "mode": "none", "postcodes": {},
        "bands": []})"));
    ASSERT_EQ(stored.status, 200) << stored.body.constData();
    EXPECT_EQ(stored.json["enabled"], false);
}

} // namespace
