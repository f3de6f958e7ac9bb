#include "tools/standins/cloud/tests/standin_calls.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString bakeryAlerts = QStringLiteral("/api/t/biz_bakery/order-alerts");

TEST(CloudStandinOrderAlerts, AChangeKeepsTheSettingsItDoesNotName) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    // The untouched record is the baseline: ring on, no accept time, a reminder after 60 seconds.
    // Values that differ further down must therefore come from this test's own PUT calls.
    const Json first = calls.call("GET", bakeryAlerts, std::nullopt, owner).json;
    EXPECT_EQ(first["ring"], true);
    EXPECT_EQ(first["accept_minutes"], nullptr);
    EXPECT_EQ(first["remind_after_seconds"], 60);

    const Answer changed =
        calls.call("PUT", bakeryAlerts, Json{{"ring", false}, {"accept_minutes", 8}}, owner);
    ASSERT_EQ(changed.status, 200) << changed.body.constData();
    EXPECT_EQ(changed.json["ring"], false);
    EXPECT_EQ(changed.json["accept_minutes"], 8);
    // This second PUT names only numbers. Were the record replaced instead of merged, ring would
    // fall back to true and accept_minutes to null, and the read below would show it.
    ASSERT_EQ(
        calls.call("PUT", bakeryAlerts, Json{{"numbers", Json::array({"+447700900123"})}}, owner).status,
        200);
    const Json read = calls.call("GET", bakeryAlerts, std::nullopt, owner).json;
    EXPECT_EQ(read["ring"], false);
    EXPECT_EQ(read["accept_minutes"], 8);
    EXPECT_EQ(read["numbers"], Json::array({"+447700900123"}));
    // This test never sends call_after_minutes, so 2 is the default. The platform's 5 minutes
    // stand beside the business's own 8 in one answer, and setting the one leaves the other alone.
    EXPECT_EQ(read["call_after_minutes"], 2);
    EXPECT_EQ(read["platform_accept_minutes"], 5);
    // Another business keeps its own.
    EXPECT_EQ(
        calls.call("GET", QStringLiteral("/api/t/biz_cafe/order-alerts"), std::nullopt, owner).json["ring"],
        true);
}

TEST(CloudStandinOrderAlerts, OnlyTheOwnerAndAdminsChangeThemAndBadValuesAreRefused) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const QString admin = accessTokenOf(cloud, calls, "acct_admin");
    const QString kitchen = accessTokenOf(cloud, calls, "acct_section");
    // Reading asks for less than changing: the same token gets 200 for GET and 403 for PUT.
    EXPECT_EQ(calls.call("GET", bakeryAlerts, std::nullopt, kitchen).status, 200);
    EXPECT_EQ(calls.call("PUT", bakeryAlerts, Json{{"ring", false}}, kitchen).status, 403);
    // Ring is set to true here, so its value is known before the table starts, and the refused
    // "no" must leave it so.
    EXPECT_EQ(calls.call("PUT", bakeryAlerts, Json{{"ring", true}}, admin).status, 200);
    const struct {
        Json body;
        int status;
    } cases[] = {
        {Json{{"ring", "no"}}, 400},
        {Json{{"accept_minutes", nullptr}}, 200},
        {Json{{"accept_minutes", 0}}, 400},
        {Json{{"accept_minutes", 2.5}}, 400},
        {Json{{"booking_approval_minutes", 4}}, 400},
        {Json{{"remind_after_seconds", 3601}}, 400},
        {Json{{"call_after_minutes", 60}}, 200},
        {Json{{"numbers", Json::array({"1", "2", "3", "4"})}}, 400},
        {Json{{"numbers", Json::array({""})}}, 400},
        {Json{{"numbers", "07700 900123"}}, 400},
        {Json{{"calls_available", true}}, 400},
        {Json{{"surprise", 1}}, 400},
    };
    // EXPECT lets the remaining rows run after a failure, and the dumped body tells which row it
    // was.
    for (const auto& one : cases)
        EXPECT_EQ(calls.call("PUT", bakeryAlerts, one.body, owner).status, one.status) << one.body.dump();
    // Nothing refused was kept.
    const Json read = calls.call("GET", bakeryAlerts, std::nullopt, owner).json;
    // Ring is still the admin's true, the list is still empty after three refused tries, and 60
    // comes from the accepted row instead of the default 2.
    EXPECT_EQ(read["ring"], true);
    EXPECT_EQ(read["numbers"], Json::array());
    EXPECT_EQ(read["call_after_minutes"], 60);
}

TEST(CloudStandinOrderAlerts, TheServicesFactsAreSetOnlyByTheControlRouteAndSurviveAChange) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    // Only calls_available is laid, yet the answer carries both facts, with the platform's minutes
    // still at the usual 5.
    const Json laid = cloud.control("POST", QStringLiteral("/_standin/order-alerts"),
                                    Json{{"business", "biz_bakery"}, {"calls_available", false}});
    EXPECT_EQ(laid["calls_available"], false);
    EXPECT_EQ(laid["platform_accept_minutes"], 5);
    // Naming one fact keeps the other.
    cloud.control("POST", QStringLiteral("/_standin/order-alerts"),
                  Json{{"business", "biz_bakery"}, {"platform_accept_minutes", 9}});
    // The client's change comes after both facts were laid, so it has something to overwrite:
    // false and 9 must still be there in the read below.
    ASSERT_EQ(calls.call("PUT", bakeryAlerts, Json{{"phone_call", false}}, owner).status, 200);
    const Json read = calls.call("GET", bakeryAlerts, std::nullopt, owner).json;
    EXPECT_EQ(read["calls_available"], false);
    EXPECT_EQ(read["platform_accept_minutes"], 9);
    EXPECT_EQ(read["phone_call"], false);
    EXPECT_EQ(read["ring"], true);
    // The client cannot set them, and the control route refuses what is not a fact of the right kind.
    EXPECT_EQ(calls.call("PUT", bakeryAlerts, Json{{"platform_accept_minutes", 3}}, owner).status, 400);
    // Each body is wrong in one way: text for a flag, zero minutes, a fraction, an unknown
    // business. The control call reports a refusal by throwing std::runtime_error, so there is no
    // status to compare.
    for (const Json& body : {Json{{"business", "biz_bakery"}, {"calls_available", "yes"}},
                             Json{{"business", "biz_bakery"}, {"platform_accept_minutes", 0}},
                             Json{{"business", "biz_bakery"}, {"platform_accept_minutes", 2.5}},
                             Json{{"business", "biz_nowhere"}, {"calls_available", true}}})
        EXPECT_THROW(cloud.control("POST", QStringLiteral("/_standin/order-alerts"), body),
                     std::runtime_error)
            << body.dump();
    // Still 9: neither the client's 3 nor the control route's 0 or 2.5 got through.
    EXPECT_EQ(calls.call("GET", bakeryAlerts, std::nullopt, owner).json["platform_accept_minutes"], 9);
    // Another business keeps the usual facts.
    const Json cafe =
        calls.call("GET", QStringLiteral("/api/t/biz_cafe/order-alerts"), std::nullopt, owner).json;
    EXPECT_EQ(cafe["calls_available"], true);
    EXPECT_EQ(cafe["platform_accept_minutes"], 5);
}

TEST(CloudStandinOrderAlerts, ANewSeedForgetsThem) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    // One setting is changed by the client and one fact by the control route, so the new seed has
    // both kinds to forget.
    ASSERT_EQ(
        calls.call("PUT", bakeryAlerts, Json{{"ring", false}}, accessTokenOf(cloud, calls, "acct_owner"))
            .status,
        200);
    cloud.control("POST", QStringLiteral("/_standin/order-alerts"),
                  Json{{"business", "biz_bakery"}, {"calls_available", false}});
    QFile fixture(cloud_standin::testing::fixturePath("cloud.json"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    cloud.seed(*platform::parseJson(fixture.readAll()));
    // The token is asked for again after the seed, so this read does not rest on one handed out
    // before it.
    const Json read =
        calls.call("GET", bakeryAlerts, std::nullopt, accessTokenOf(cloud, calls, "acct_owner")).json;
    EXPECT_EQ(read["ring"], true);
    EXPECT_EQ(read["calls_available"], true);
}

} // namespace
