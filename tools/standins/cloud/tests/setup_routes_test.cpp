#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

class CloudStandinSetupTest : public ::testing::Test {
protected:
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }
    // Reads the name from /api/me, not from the answer to a PATCH, so a rename counts once the
    // signed-in person can see it. An unknown tenant gives an empty string, which cannot match an
    // expected name.
    QString workspaceName(const QString& bearer, const char* tenant) {
        const Json me = calls.me(bearer).json;
        for (const Json& workspace : me["tenants"]) {
            if (workspace["id"] == tenant)
                return platform::stringOf(workspace["name"]);
        }
        return {};
    }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinSetupTest, BusinessTypesAreOfferedWithoutSignInAndCanBeChangedOrFailed) {
    const Answer builtIn = calls.call("GET", QStringLiteral("/api/business-types"));
    ASSERT_EQ(builtIn.status, 200) << builtIn.body.constData();
    EXPECT_EQ(builtIn.json, (Json{{"types", Json::array({Json{{"id", "food"}}})}}));

    // A bare string, an object and a number together. The control route must hand the list on
    // unchanged, so a client can be shown entries of uneven shape.
    const Json odd{{"types", Json::array({"food", Json{{"id", "beauty"}}, 7})}};
    cloud.control("POST", QStringLiteral("/_standin/business-types"), odd);
    EXPECT_EQ(calls.call("GET", QStringLiteral("/api/business-types")).json, odd);

    // A status in place of types makes the public route fail with that status and an error object.
    cloud.control("POST", QStringLiteral("/_standin/business-types"), Json{{"status", 503}});
    const Answer failed = calls.call("GET", QStringLiteral("/api/business-types"));
    EXPECT_EQ(failed.status, 503);
    EXPECT_EQ(failed.json["error"]["code"], "unavailable");
}

TEST_F(CloudStandinSetupTest, InterestIsKeptOncePerTypeForTheSignedInPerson) {
    const QString owner = access("acct_owner");
    const QString path = QStringLiteral("/api/me/business-type-interest");
    EXPECT_EQ(calls.post(path, Json{{"type", "beauty"}}).status, 401);
    EXPECT_EQ(calls.post(path, Json{{"type", "beauty"}}, owner).json["types"], Json::array({"beauty"}));
    EXPECT_EQ(calls.post(path, Json{{"type", "shops"}}, owner).json["types"],
              Json::array({"beauty", "shops"}));
    // Repeating beauty is accepted but adds nothing, and the list keeps the order in which the
    // types first came.
    EXPECT_EQ(calls.post(path, Json{{"type", "beauty"}}, owner).json["types"],
              Json::array({"beauty", "shops"}));
    EXPECT_EQ(calls.post(path, Json{{"type", "bikes"}}, owner).status, 400);
    EXPECT_EQ(calls.post(path, Json{{"type", 3}}, owner).status, 400);
    // Of the six posts above only the first beauty and shops leave an entry; the anonymous one,
    // the repeat and the two refused types do not.
    EXPECT_EQ(cloud.control("GET", QStringLiteral("/_standin/setup"))["interest"].size(), 2u);
}

TEST_F(CloudStandinSetupTest, TheOnboardingNoticeIsCountedPerBusinessForItsManagersOnly) {
    const QString path = QStringLiteral("/api/t/biz_bakery/visibility/onboarding");
    const QString owner = access("acct_owner");
    EXPECT_EQ(calls.post(path, Json{{"app_id", 1}}, owner).status, 200);
    EXPECT_EQ(calls.post(path, Json{{"app_id", 1}}, owner).status, 200);
    EXPECT_EQ(calls.post(path, Json{{"app_id", "1"}}, owner).status, 400);
    EXPECT_EQ(calls.post(path, Json{{"app_id", 1}}, access("acct_section")).status, 403);
    const Json notices = cloud.control("GET", QStringLiteral("/_standin/setup"))["onboarding"];
    // Four posts were made but the count is 2: the quoted app_id and the post by acct_section were
    // refused and must not be counted.
    EXPECT_EQ(notices, (Json{{"biz_bakery", Json{{"app_id", 1}, {"count", 2}}}}));
}

TEST_F(CloudStandinSetupTest, PatchingTheTenantRenamesItKeepingTheCountryRoute) {
    const QString owner = access("acct_owner");
    const QString path = QStringLiteral("/api/t/biz_bakery");
    // Spaces at both ends are cut off before the name is kept, and a name of nothing but a space
    // is refused below.
    const Answer renamed = calls.call("PATCH", path, Json{{"name", "  Olive & Bread "}}, owner);
    ASSERT_EQ(renamed.status, 200) << renamed.body.constData();
    EXPECT_EQ(workspaceName(owner, "biz_bakery"), QStringLiteral("Olive & Bread"));
    EXPECT_EQ(calls.call("PATCH", path, Json{{"name", " "}}, owner).status, 400);
    // Either key may be sent alone, but an empty object is refused because it asks for no change.
    EXPECT_EQ(calls.call("PATCH", path, Json{{"country", "ie"}}, owner).status, 200);
    EXPECT_EQ(calls.call("PATCH", path, Json::object(), owner).status, 400);
    EXPECT_EQ(calls.call("PATCH", path, Json{{"name", "Other"}}, access("acct_section")).status, 403);
    // The name goes before the country when both are sent.
    EXPECT_EQ(calls.call("PATCH", path, Json{{"country", "GB"}, {"name", "Other"}}, owner).status, 400);
    EXPECT_EQ(workspaceName(owner, "biz_bakery"), QStringLiteral("Olive & Bread"));
}

} // namespace
