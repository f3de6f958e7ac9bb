#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString bakeryConsent = QStringLiteral("/api/t/biz_bakery/ai-training");
const QString appsPath = QStringLiteral("/api/me/apps");
const QString termsPath = QStringLiteral("/api/me/terms");

TEST(CloudStandinAgreements, AiTrainingIsKeptPerBusinessAndOnlyOwnersAndAdminsChangeIt) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const QString admin = accessTokenOf(cloud, calls, "acct_admin");
    const QString member = accessTokenOf(cloud, calls, "acct_section");

    // All three roles may read the consent; what differs is canChange, which tells a member that a
    // PUT would be refused.
    const struct {
        const char* name;
        QString token;
        bool canChange;
    } readers[] = {{"owner", owner, true}, {"admin", admin, true}, {"member", member, false}};
    for (const auto& reader : readers) {
        const Answer answer = calls.call("GET", bakeryConsent, std::nullopt, reader.token);
        ASSERT_EQ(answer.status, 200) << reader.name << answer.body.constData();
        // The whole object is compared, so a surplus key in the answer fails too. The extra
        // parentheses keep the preprocessor from splitting the braces at their commas.
        EXPECT_EQ(answer.json, (Json{{"allowed", true}, {"canChange", reader.canChange}})) << reader.name;
    }

    // The member sends a valid body, so the 403 can come from the role alone. The owner may change
    // the consent, so the two 400s come from the body: text where a boolean belongs, then no
    // "allowed" at all.
    const Answer refused = calls.call("PUT", bakeryConsent, Json{{"allowed", false}}, member);
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(calls.call("PUT", bakeryConsent, Json{{"allowed", "no"}}, owner).status, 400);
    EXPECT_EQ(calls.call("PUT", bakeryConsent, Json::object(), owner).status, 400);

    const Answer saved = calls.call("PUT", bakeryConsent, Json{{"allowed", false}}, admin);
    ASSERT_EQ(saved.status, 200) << saved.body.constData();
    EXPECT_EQ(saved.json, (Json{{"allowed", false}}));
    // The admin wrote and the owner reads, which shows that the consent belongs to the business
    // and not to the account that set it.
    EXPECT_EQ(calls.call("GET", bakeryConsent, std::nullopt, owner).json["allowed"], false);
    // Another business of the same owner keeps its own.
    EXPECT_EQ(
        calls.call("GET", QStringLiteral("/api/t/biz_cafe/ai-training"), std::nullopt, owner).json["allowed"],
        true);
    // Not a member, and not signed in.
    EXPECT_EQ(
        calls.call("GET", bakeryConsent, std::nullopt, accessTokenOf(cloud, calls, "acct_fresh")).status,
        403);
    EXPECT_EQ(calls.call("GET", bakeryConsent).status, 401);
}

TEST(CloudStandinAgreements, JoiningAndAcceptingTermsShowInTheAccount) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    // Both accounts are made for this test: one has never joined the business app, the other
    // joined it under terms that are now out of date. Such accounts let the joining and the
    // accepting route be tested apart.
    cloud.seed(Json::parse(R"({"accounts": [
        {"id": "acct_outsider", "email": "otto.outsider@example.test", "apps": ["customer"],
         "appTerms": {"customer": "2026-01-01"}},
        {"id": "acct_behind", "email": "bea.behind@example.test", "apps": ["business"],
         "appTerms": {"business": "2025-05-01"}}]})"),
               false);
    StandinCalls calls{cloud.url()};
    const QString outsider = accessTokenOf(cloud, calls, "acct_outsider");
    EXPECT_EQ(calls.me(outsider).json["user"]["apps"], Json::array({"customer"}));

    // An outdated version is a conflict (409), while an unknown app or a missing version is a bad
    // request (400). The client can therefore tell "show the newer terms" from "the request is
    // wrong".
    const struct {
        const char* name;
        Json body;
        int status;
    } refusals[] = {
        {"an old version", Json{{"app", "business"}, {"terms_version", "2025-05-01"}}, 409},
        {"an unknown app", Json{{"app", "games"}, {"terms_version", "2026-10-26"}}, 400},
        {"no version", Json{{"app", "business"}}, 400},
    };
    for (const auto& refusal : refusals)
        EXPECT_EQ(calls.post(appsPath, refusal.body, outsider).status, refusal.status) << refusal.name;

    const Answer joined =
        calls.post(appsPath, Json{{"app", "business"}, {"terms_version", "2026-10-26"}}, outsider);
    ASSERT_EQ(joined.status, 200) << joined.body.constData();
    // The new app is appended after "customer", and the customer terms keep their own date:
    // joining one app must not touch the version accepted for another.
    EXPECT_EQ(joined.json["user"]["apps"], Json::array({"customer", "business"}));
    EXPECT_EQ(joined.json["user"]["appTerms"],
              (Json{{"customer", "2026-01-01"}, {"business", "2026-10-26"}}));
    EXPECT_EQ(calls.me(outsider).json["user"], joined.json["user"]);

    const QString behind = accessTokenOf(cloud, calls, "acct_behind");
    // Sending the version the account already holds is still a 409, because it is not the current
    // one. The read after it shows that the refusal left the stored version alone.
    EXPECT_EQ(calls.post(termsPath, Json{{"version", "2025-05-01"}, {"app", "business"}}, behind).status,
              409);
    EXPECT_EQ(calls.me(behind).json["user"]["appTerms"]["business"], "2025-05-01");
    const Answer accepted =
        calls.post(termsPath, Json{{"version", "2026-10-26"}, {"app", "business"}}, behind);
    ASSERT_EQ(accepted.status, 200) << accepted.body.constData();
    EXPECT_EQ(calls.me(behind).json["user"]["appTerms"], (Json{{"business", "2026-10-26"}}));
    // The body is the one just accepted, so the missing token is the sole cause of the 401.
    EXPECT_EQ(calls.post(termsPath, Json{{"version", "2026-10-26"}, {"app", "business"}}).status, 401);
}

TEST(CloudStandinAgreements, AFixtureWithUnusableAppTermsIsRefused) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    // The version is the number 3 where the other fixtures give text. seed throws, so a mistyped
    // fixture stops a test at its setup.
    EXPECT_THROW(cloud.seed(Json::parse(R"({"accounts": [{"id": "acct_odd", "email": "odd@example.test",
                                            "appTerms": {"business": 3}}]})"),
                            false),
                 std::runtime_error);
}

} // namespace
