#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString policyPath = QStringLiteral("/api/t/biz_bakery/market/refund-policy");
const QString placesPath = QStringLiteral("/api/t/biz_bakery/marketing");
const QString insightsPath = QStringLiteral("/api/t/biz_bakery/marketing/insights");
const QString emailPath = QStringLiteral("/api/t/biz_bakery/marketing/insights-email");

TEST(CloudStandinRefundPolicy, OwnersAndAdminsKeepOneOfTheFiveSharesPerBusiness) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const QString admin = accessTokenOf(cloud, calls, "acct_admin");
    EXPECT_EQ(calls.call("GET", policyPath).status, 401);
    const Answer first = calls.call("GET", policyPath, std::nullopt, owner);
    ASSERT_EQ(first.status, 200) << first.body.constData();
    // Whole-object equality: before anything is saved the policy is 50, and the answer holds no
    // other member.
    EXPECT_EQ(first.json, Json({{"preparing_percent", 50}}));

    // These four and the starting 50 are the five shares on offer. The admin saves 75 and the
    // owner the others, and the admin reads each one back, so the value is shared by the business
    // and not kept per person. The loop must end on 100, because the checks after the refusals
    // expect that value.
    for (const int percent : {0, 25, 75, 100}) {
        const Answer saved = calls.call("PUT", policyPath, Json{{"preparing_percent", percent}},
                                        percent == 75 ? admin : owner);
        ASSERT_EQ(saved.status, 200) << percent << saved.body.constData();
        EXPECT_EQ(saved.json["preparing_percent"], percent);
        EXPECT_EQ(calls.call("GET", policyPath, std::nullopt, admin).json["preparing_percent"], percent);
    }
    // The café's own policy is untouched.
    EXPECT_EQ(calls.call("GET", QStringLiteral("/api/t/biz_cafe/market/refund-policy"), std::nullopt, owner)
                  .json["preparing_percent"],
              50);

    // Without the member the contract check refuses the body before the route sees it.
    const struct {
        const char* name;
        Json body;
        const char* code;
    } refused[] = {
        {"a share not offered", Json{{"preparing_percent", 30}}, "invalid_request"},
        {"above all", Json{{"preparing_percent", 125}}, "invalid_request"},
        {"below nothing", Json{{"preparing_percent", -25}}, "invalid_request"},
        {"a real number", Json{{"preparing_percent", 50.0}}, "invalid_request"},
        {"a text", Json{{"preparing_percent", "50"}}, "invalid_request"},
        {"no share", Json::object(), "standin_contract"},
    };
    for (const auto& bad : refused) {
        const Answer answer = calls.call("PUT", policyPath, bad.body, owner);
        EXPECT_EQ(answer.status, 400) << bad.name;
        EXPECT_EQ(answer.json["error"]["code"], bad.code) << bad.name;
    }
    // Still the 100 saved last by the loop, so none of the refused bodies changed the policy.
    EXPECT_EQ(calls.call("GET", policyPath, std::nullopt, owner).json["preparing_percent"], 100);

    // Both may read the policy but not set it. The body asks for 0, a share the owner could save,
    // so the 403 is about the person and not the value; the read after the loop confirms that
    // nothing was stored.
    for (const char* staff : {"acct_baker", "acct_viewer"}) {
        const QString token = accessTokenOf(cloud, calls, staff);
        EXPECT_EQ(calls.call("GET", policyPath, std::nullopt, token).status, 200) << staff;
        const Answer answer = calls.call("PUT", policyPath, Json{{"preparing_percent", 0}}, token);
        EXPECT_EQ(answer.status, 403) << staff;
    }
    EXPECT_EQ(calls.call("GET", policyPath, std::nullopt, owner).json["preparing_percent"], 100);
}

TEST(CloudStandinMarketing, PlacesAndSummariesAreAsLaidOrMadeUp) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString baker = accessTokenOf(cloud, calls, "acct_baker");
    EXPECT_EQ(calls.call("GET", placesPath).status, 401);
    // The baker is signed in, so this is a refusal for that business and not the 401 of the line
    // before.
    EXPECT_EQ(calls.call("GET", QStringLiteral("/api/t/biz_terms/marketing"), std::nullopt, baker).status,
              403);

    const Answer first = calls.call("GET", placesPath, std::nullopt, baker);
    ASSERT_EQ(first.status, 200) << first.body.constData();
    ASSERT_EQ(first.json["places"].size(), 1u);
    EXPECT_EQ(first.json["places"][0]["id"], "place_main");
    const Answer made =
        calls.call("GET", insightsPath + QStringLiteral("?place=place_main"), std::nullopt, baker);
    ASSERT_EQ(made.status, 200) << made.body.constData();
    EXPECT_EQ(made.json["facts"]["orders"], 42);
    EXPECT_EQ(made.json["facts"]["revenue"], 1234.5);
    EXPECT_EQ(made.json["suggestions"].size(), 2u);

    // The ids are picked for their edge cases: "p/1" has a slash that must be encoded in a query,
    // and 7 is a number that a query can carry only as text.
    Json places = Json::array();
    places.push_back(Json{{"id", "p/1"}, {"name", "Market Street"}});
    places.push_back(Json{{"id", 7}, {"name", "Harbour"}});
    const Json summary{{"facts", Json{{"has_orders", false}}}, {"summary", "Quiet week."}};
    // Laying places replaces the earlier list, which is why place_main is answered with 404
    // further down. Summaries are keyed by place id, and only p/1 gets one, leaving 7 to the
    // made-up kind.
    cloud.control("POST", QStringLiteral("/_standin/marketing"),
                  Json{{"business", "biz_bakery"}, {"places", places}, {"insights", Json{{"p/1", summary}}}});
    EXPECT_EQ(calls.call("GET", placesPath, std::nullopt, baker).json["places"], places);

    // A missing place is a bad request (400), while a place not on the list is not found (404).
    // For refresh, 1 is accepted and yes is refused, even though place 7 exists.
    const struct {
        const char* name;
        QString query;
        int status;
    } asks[] = {
        {"a laid summary, the id encoded", QStringLiteral("?place=p%2F1"), 200},
        {"a refresh", QStringLiteral("?place=p%2F1&refresh=1"), 200},
        {"a number id by its text", QStringLiteral("?place=7"), 200},
        {"another refresh value", QStringLiteral("?place=7&refresh=yes"), 400},
        {"no place", QString(), 400},
        {"a place of nobody", QStringLiteral("?place=place_main"), 404},
    };
    for (const auto& ask : asks) {
        const Answer answer = calls.call("GET", insightsPath + ask.query, std::nullopt, baker);
        EXPECT_EQ(answer.status, ask.status) << ask.name << answer.body.constData();
    }
    // A laid summary is returned whole and as it was given, with no made-up facts or suggestions
    // mixed in.
    EXPECT_EQ(calls.call("GET", insightsPath + QStringLiteral("?place=p%2F1"), std::nullopt, baker).json,
              summary);
    // Place 7 has no laid summary, so its text is made from the laid name, Harbour, and the same
    // 42 orders seen earlier.
    EXPECT_EQ(
        calls.call("GET", insightsPath + QStringLiteral("?place=7"), std::nullopt, baker).json["summary"],
        "Last week Harbour took 42 orders.");

    // An empty list counts as laid: the business then has no places and does not fall back to the
    // seeded one.
    cloud.control("POST", QStringLiteral("/_standin/marketing"),
                  Json{{"business", "biz_bakery"}, {"places", Json::array()}});
    EXPECT_EQ(calls.call("GET", placesPath, std::nullopt, baker).json["places"], Json::array());
}

TEST(CloudStandinMarketing, TheMondayEmailIsEachPersonsOwn) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const QString viewer = accessTokenOf(cloud, calls, "acct_viewer");
    EXPECT_EQ(calls.call("GET", emailPath, std::nullopt, owner).json, Json({{"enabled", false}}));
    const Answer on = calls.call("PUT", emailPath, Json{{"enabled", true}}, owner);
    ASSERT_EQ(on.status, 200) << on.body.constData();
    EXPECT_EQ(on.json, Json({{"enabled", true}}));
    EXPECT_EQ(calls.call("GET", emailPath, std::nullopt, owner).json["enabled"], true);
    // The owner's choice does not show for another member of the same business, nor, in the next
    // check, for the owner at the café. The setting belongs to a person and a business together.
    EXPECT_EQ(calls.call("GET", emailPath, std::nullopt, viewer).json["enabled"], false);
    EXPECT_EQ(
        calls.call("GET", QStringLiteral("/api/t/biz_cafe/marketing/insights-email"), std::nullopt, owner)
            .json["enabled"],
        false);
    // Only a JSON boolean will do: the text "true", the number 1 and a missing member are each
    // refused with 400.
    for (const Json& bad : {Json{{"enabled", "true"}}, Json{{"enabled", 1}}, Json::object()}) {
        const Answer answer = calls.call("PUT", emailPath, bad, owner);
        EXPECT_EQ(answer.status, 400) << bad.dump();
    }
    // Turning it off has to work from the on state reached above, and the read that follows shows
    // that the change was stored and not just echoed.
    EXPECT_EQ(calls.call("PUT", emailPath, Json{{"enabled", false}}, owner).json["enabled"], false);
    EXPECT_EQ(calls.call("GET", emailPath, std::nullopt, owner).json["enabled"], false);
}

TEST(CloudStandinMarketing, TheControlRouteRefusesWhatItCannotLay) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    // In turn: no business, an unknown business, places that are not an array and insights that
    // are not an object. The last two name a real business, so the refusal comes from the shape.
    const Json refused[] = {
        Json::object(),
        Json{{"business", "biz_nowhere"}},
        Json{{"business", "biz_bakery"}, {"places", Json::object()}},
        Json{{"business", "biz_bakery"}, {"insights", Json::array()}},
    };
    for (const Json& body : refused) {
        // Sent as a plain post so that the refusal can be looked at as an answer. Any status from
        // 400 up is accepted, as the test does not tie the route to a particular code.
        const Answer answer = calls.post(QStringLiteral("/_standin/marketing"), body);
        EXPECT_GE(answer.status, 400) << body.dump();
    }
}

} // namespace
