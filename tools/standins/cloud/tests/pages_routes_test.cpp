/*
 * Checks which accounts are given a link to their section's staff screen, and how a control route
 * can put another answer in its place. The first test seeds two more memberships and then asks as
 * each account in a table, comparing either the link or the refusal. The second lays answers for
 * one business, shows that they repeat and stay within it, and then clears them. The right to a
 * link is still checked while an answer is laid.
 */
#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString bakeryLink = QStringLiteral("/api/t/biz_bakery/section-link");

TEST(CloudStandinSectionLink, OnlyStaffWithASectionScreenGetTheirLink) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    // A viewer with a section holds the website's orders by default; a member whose own list lacks them
    // does not.
    Json memberships = Json::array();
    memberships.push_back(Json{
        {"account", "acct_fresh"}, {"business", "biz_bakery"}, {"role", "viewer"}, {"section", "waiter"}});
    // The same account gets a section here too, but its own permission list replaces the defaults
    // and names only receipts. That is why its cafe row below expects 403 while its bakery row
    // expects 200.
    memberships.push_back(Json{{"account", "acct_fresh"},
                               {"business", "biz_cafe"},
                               {"role", "member"},
                               {"section", "counter"},
                               {"permissions", Json::array({"receipts"})}});
    // With false the memberships are added to the fixture's data instead of replacing it, so the
    // seeded accounts in the table can still sign in.
    cloud.seed(Json{{"memberships", memberships}}, false);
    StandinCalls calls{cloud.url()};
    // Without a token the answer is 401, apart from the 403 given to a signed-in account that has
    // no screen.
    EXPECT_EQ(calls.call("POST", bakeryLink).status, 401);

    // The tenant may be an id or a short name: biz_bakery and olivias-bakery lead to the same
    // business. The last part of a link is the membership's section, such as waiter for the one
    // seeded above. A null url marks a row that must be refused.
    const struct {
        const char* account;
        const char* tenant;
        int status;
        const char* url;
    } people[] = {
        {"acct_section", "biz_bakery", 200, "https://olivias-bakery.brenvik.test/staff/kitchen"},
        {"acct_courier", "olivias-bakery", 200, "https://olivias-bakery.brenvik.test/staff/driver"},
        {"acct_driver", "biz_cafe", 200, "https://harbour-cafe.brenvik.test/staff/driver"},
        {"acct_fresh", "biz_bakery", 200, "https://olivias-bakery.brenvik.test/staff/waiter"},
        {"acct_fresh", "biz_cafe", 403, nullptr},
        {"acct_owner", "biz_bakery", 403, nullptr},
        {"acct_admin", "biz_bakery", 403, nullptr},
        {"acct_baker", "biz_bakery", 403, nullptr},
        {"acct_viewer", "biz_bakery", 403, nullptr},
        {"acct_section", "biz_cafe", 403, nullptr},
    };
    for (const auto& person : people) {
        SCOPED_TRACE(std::string(person.account) + " in " + person.tenant);
        // Membership decides, not the account alone: acct_section gets the kitchen link in the
        // bakery and 403 in the cafe.
        const QString token = accessTokenOf(cloud, calls, person.account);
        const Answer answer =
            calls.call("POST", QStringLiteral("/api/t/%1/section-link").arg(QLatin1String(person.tenant)),
                       std::nullopt, token);
        // A wrong status ends the test here, because the checks that follow depend on which kind
        // of answer came. The trace above names the account and business.
        ASSERT_EQ(answer.status, person.status) << answer.body.constData();
        if (person.url)
            EXPECT_EQ(answer.json, Json({{"url", person.url}}));
        else
            EXPECT_EQ(answer.code(), QStringLiteral("forbidden"));
    }
    // A body is no part of the request.
    const Answer withBody = calls.call("POST", bakeryLink, Json{{"section", "counter"}},
                                       accessTokenOf(cloud, calls, "acct_section"));
    // This account gets its link when it sends no body, so the body alone causes the refusal.
    EXPECT_EQ(withBody.status, 400);
    EXPECT_EQ(withBody.code(), QStringLiteral("standin_contract"));
}

TEST(CloudStandinSectionLink, ALaidAnswerStandsUntilCleared) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString kitchen = accessTokenOf(cloud, calls, "acct_section");
    const QString driver = accessTokenOf(cloud, calls, "acct_driver");

    // These are answers a client should be able to cope with: no url, plain http, a number and a
    // null. The last is an object that holds null, so it is laid like the others, whereas a null
    // answer clears.
    const Json laid[] = {Json::object(), Json{{"url", "http://olivias-bakery.brenvik.test/staff"}},
                         Json{{"url", 42}}, Json{{"url", nullptr}}};
    for (const Json& answer : laid) {
        SCOPED_TRACE(answer.dump());
        const Json kept = cloud.control("POST", QStringLiteral("/_standin/section-link"),
                                        Json{{"business", "biz_bakery"}, {"answer", answer}});
        EXPECT_EQ(kept["answer"], answer);
        // Asking twice shows that a laid answer is not used up by the first request.
        for (int again = 0; again < 2; ++again) {
            const Answer given = calls.call("POST", bakeryLink, std::nullopt, kitchen);
            ASSERT_EQ(given.status, 200) << given.body.constData();
            EXPECT_EQ(given.json, answer);
        }
        // Another business answers as before; the refusal of those without a screen stays.
        EXPECT_EQ(
            calls.call("POST", QStringLiteral("/api/t/biz_cafe/section-link"), std::nullopt, driver).json,
            Json({{"url", "https://harbour-cafe.brenvik.test/staff/driver"}}));
        EXPECT_EQ(
            calls.call("POST", bakeryLink, std::nullopt, accessTokenOf(cloud, calls, "acct_owner")).status,
            403);
    }
    // A null answer takes the laid one away, and the same token gets the link built from its
    // section again.
    cloud.control("POST", QStringLiteral("/_standin/section-link"),
                  Json{{"business", "biz_bakery"}, {"answer", nullptr}});
    EXPECT_EQ(calls.call("POST", bakeryLink, std::nullopt, kitchen).json,
              Json({{"url", "https://olivias-bakery.brenvik.test/staff/kitchen"}}));

    // Refused are a body without a business, an unknown business and an answer that is text. The
    // laid examples are objects, and what they hold may be as odd as the test likes.
    const Json refused[] = {Json{{"answer", Json::object()}},
                            Json{{"business", "biz_nowhere"}, {"answer", Json::object()}},
                            Json{{"business", "biz_bakery"}, {"answer", "https://x.test"}}};
    for (const Json& body : refused) {
        SCOPED_TRACE(body.dump());
        EXPECT_THROW(cloud.control("POST", QStringLiteral("/_standin/section-link"), body),
                     std::runtime_error);
    }
}

} // namespace
