#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString bakeryAi = QStringLiteral("/api/t/biz_bakery/ai");
const QString bakeryUsage = QStringLiteral("/api/t/biz_bakery/billing/ai");

// The bakery's AI settings as a later fixture entry gives them; the earlier entry is replaced.
void seedBakery(CloudStandin& cloud, const Json& settings) {
    // The settings are copied because the caller's object is const; the business id is then set
    // here, so callers pass just the fields they care about.
    Json entry = settings;
    entry["business"] = "biz_bakery";
    cloud.seed(Json{{"aiSettings", Json::array({entry})}}, false);
}

TEST(CloudStandinAiSettings, OwnersAndAdminsChooseAnOfferedProviderAndEveryMemberReadsIt) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const QString admin = accessTokenOf(cloud, calls, "acct_admin");
    // The viewer does the reading in this test, which shows that no right to change the provider
    // is needed to see it.
    const QString viewer = accessTokenOf(cloud, calls, "acct_viewer");

    // Nothing chosen: the service's own pick (the first offered) is in use.
    const Answer first = calls.call("GET", bakeryAi, std::nullopt, viewer);
    ASSERT_EQ(first.status, 200) << first.body.constData();
    // This has to be an ASSERT: the answer is const, and indexing a const JSON array past its end
    // is undefined, so the next line relies on the size.
    ASSERT_EQ(first.json["providers"].size(), 3u);
    EXPECT_EQ(first.json["providers"][1], (Json{{"code", "anthropic"}, {"name", "Anthropic"}}));
    EXPECT_EQ(first.json["current"], "openai");
    // "chosen" stays null while "current" already names a provider, so a client can tell a default
    // from a decision.
    EXPECT_TRUE(first.json["chosen"].is_null());

    // The first two rows send a valid provider from roles that may not choose, the last two send
    // bad bodies from the owner. Each row thus has one cause for its refusal, and the error code
    // tells an unknown provider from a value of the wrong type.
    const struct {
        const char* name;
        QString token;
        Json body;
        int status;
        const char* code;
    } refused[] = {
        {"a viewer", viewer, Json{{"provider", "anthropic"}}, 403, "forbidden"},
        {"a staff member", accessTokenOf(cloud, calls, "acct_section"), Json{{"provider", "anthropic"}}, 403,
         "forbidden"},
        {"an unknown provider", owner, Json{{"provider", "skynet"}}, 400, "unknown_provider"},
        {"a provider that is not text", owner, Json{{"provider", 2}}, 400, "invalid_request"},
    };
    for (const auto& c : refused) {
        const Answer answer = calls.call("PUT", bakeryAi, c.body, c.token);
        EXPECT_EQ(answer.status, c.status) << c.name << answer.body.constData();
        EXPECT_EQ(answer.json["error"]["code"], c.code) << c.name;
    }
    // None of the four refused calls may leave a choice behind.
    EXPECT_TRUE(calls.call("GET", bakeryAi, std::nullopt, owner).json["chosen"].is_null());

    const Answer chosen = calls.call("PUT", bakeryAi, Json{{"provider", "gemini"}}, admin);
    ASSERT_EQ(chosen.status, 200) << chosen.body.constData();
    EXPECT_EQ(chosen.json["current"], "gemini");
    EXPECT_EQ(chosen.json["chosen"], "gemini");
    // The admin chose and the viewer reads, so the choice holds for the whole business.
    EXPECT_EQ(calls.call("GET", bakeryAi, std::nullopt, viewer).json["current"], "gemini");
    // The owner's other business keeps the service's pick.
    EXPECT_EQ(calls.call("GET", QStringLiteral("/api/t/biz_cafe/ai"), std::nullopt, owner).json["current"],
              "openai");
    // Not a member, and not signed in.
    EXPECT_EQ(calls.call("GET", bakeryAi, std::nullopt, accessTokenOf(cloud, calls, "acct_fresh")).status,
              403);
    EXPECT_EQ(calls.call("GET", bakeryAi).status, 401);
}

TEST(CloudStandinAiSettings, TheProvidersComeAsSeededAndAChoiceNoLongerOfferedFallsBack) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    // "gone" is not among the offered codes, so "current" falls back to the first one, "mistral",
    // while "chosen" still reports "gone". The malformed entries "odd" and the code 7 must neither
    // be dropped nor break the answer.
    seedBakery(cloud, Json{{"providers", Json::array({Json{{"code", "mistral"}}, "odd", Json{{"code", 7}}})},
                           {"chosen", "gone"}});
    const Answer odd = calls.call("GET", bakeryAi, std::nullopt, owner);
    ASSERT_EQ(odd.status, 200);
    EXPECT_EQ(odd.json["providers"][1], "odd");
    EXPECT_EQ(odd.json["current"], "mistral");
    EXPECT_EQ(odd.json["chosen"], "gone");
    // A code that is a number is offered by its text.
    EXPECT_EQ(calls.call("PUT", bakeryAi, Json{{"provider", "7"}}, owner).json["current"], "7");

    // With nothing offered there is no first provider to fall back on, so "current" is null and
    // the call still succeeds in giving an empty list.
    seedBakery(cloud, Json{{"providers", Json::array()}});
    const Answer none = calls.call("GET", bakeryAi, std::nullopt, owner);
    EXPECT_EQ(none.json["providers"], Json::array());
    EXPECT_TRUE(none.json["current"].is_null());
}

TEST(CloudStandinAiSettings, ChoosingAsksForAFreshConfirmationWhereTheAccountProtectsIt) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    // The account is an admin of the bakery, a role that may choose a provider. The 403 below can
    // then come from the "ai" entry in stepUpAreas and not from the role.
    cloud.seed(
        Json::parse(
            R"({"accounts": [{"id": "acct_careful", "email": "cara.careful@example.test", "totpCode": "112233",
                                             "stepUpAreas": ["ai"]}],
                              "memberships": [{"account": "acct_careful", "business": "biz_bakery",
                                               "role": "admin"}]})"),
        false);
    StandinCalls calls{cloud.url()};
    // The account has a totpCode, so its sign-in passes that code along. Having just given it does
    // not count as the confirmation: the PUT right after is still answered with stepup_required.
    const QString careful = cloud_standin::testing::signInByLink(cloud, calls, QStringLiteral("acct_careful"),
                                                                 Json{{"totp", "112233"}})
                                .text("accessToken");
    const Answer asked = calls.call("PUT", bakeryAi, Json{{"provider", "anthropic"}}, careful);
    EXPECT_EQ(asked.status, 403);
    EXPECT_EQ(asked.json["error"]["code"], "stepup_required");
    // The area is named in the error, so the client knows which confirmation to ask for.
    EXPECT_EQ(asked.json["error"]["area"], "ai");
}

TEST(CloudStandinAiSettings, TheUsageIsWorkedOutFromTheFiguresForHoldersOfBilling) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    // This member has "billing" in its own permission list, the one difference that lets it past
    // the check that stops the other accounts below. The seed adds to the standing data:
    // acct_owner still signs in afterwards.
    cloud.seed(Json::parse(R"({"accounts": [{"id": "acct_books", "email": "bo.books@example.test"}],
                              "memberships": [{"account": "acct_books", "business": "biz_bakery",
                                               "role": "member", "permissions": ["billing"]}]})"),
               false);
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    // Billing is the owners' unless a member's own list gives it.
    for (const char* account : {"acct_admin", "acct_viewer", "acct_section"}) {
        const Answer refused =
            calls.call("GET", bakeryUsage, std::nullopt, accessTokenOf(cloud, calls, account));
        EXPECT_EQ(refused.status, 403) << account;
    }
    EXPECT_EQ(calls.call("GET", bakeryUsage, std::nullopt, accessTokenOf(cloud, calls, "acct_books")).status,
              200);

    const Answer fresh = calls.call("GET", bakeryUsage, std::nullopt, owner);
    ASSERT_EQ(fresh.status, 200) << fresh.body.constData();
    // Seven characters fit a month written like "2026-03"; checking the length keeps the test free
    // of any particular month.
    EXPECT_EQ(fresh.json["month"].get<std::string>().size(), 7u);
    EXPECT_EQ(fresh.json["limitPence"], 500);
    EXPECT_EQ(fresh.json["reached"], false);
    EXPECT_TRUE(fresh.json["warning"].is_null());

    // One set of seeded figures with what the route must derive from it. "over" is the charge
    // above the free allowance, in whole pence, and a null warning means none is due.
    struct Case {
        const char* name;
        Json figures;
        qint64 limit;
        qint64 over;
        bool reached;
        Json warning;
    };
    // The cap adds to the limit only with a card on file: without one, 410 charged against a cap
    // of 2000 still has the limit 500. With a card the limit is 500 + 2000 = 2500, and a charge of
    // 912.6 is 412.6 over, answered as 413. A charge of 2500 equals the limit and already counts
    // as reached, with 2500 - 500 = 2000 over. An allowance of 0 gives the limit 0, which is
    // reached before anything is charged.
    const std::vector<Case> cases{
        {"under the free amount", Json{{"chargedPence", 120.4}, {"allowancePence", 500}}, 500, 0, false,
         Json()},
        {"near the free amount without a card", Json{{"chargedPence", 410}, {"capPence", 2000}}, 500, 0,
         false, Json("near")},
        {"paying above the free amount",
         Json{{"chargedPence", 912.6}, {"capPence", 2000}, {"cardOnFile", true}}, 2500, 413, false, Json()},
        {"at the limit", Json{{"chargedPence", 2500}, {"capPence", 2000}, {"cardOnFile", true}}, 2500, 2000,
         true, Json()},
        {"no allowance at all", Json{{"allowancePence", 0}}, 0, 0, true, Json()},
    };
    for (const Case& c : cases) {
        // Each case replaces the bakery's entry, so the cap and card of one case do not leak into
        // the next; the last case would otherwise not get the limit 0.
        seedBakery(cloud, Json{{"usage", c.figures}});
        const Answer answer = calls.call("GET", bakeryUsage, std::nullopt, owner);
        ASSERT_EQ(answer.status, 200) << c.name;
        EXPECT_EQ(answer.json["limitPence"], c.limit) << c.name;
        EXPECT_EQ(answer.json["overPence"], c.over) << c.name;
        EXPECT_EQ(answer.json["reached"], c.reached) << c.name;
        EXPECT_EQ(answer.json["warning"], c.warning) << c.name;
    }

    // What the fixture gives is answered as given, lists and figures of the wrong kind too.
    const Json purposes = Json::array({Json{{"purpose", "call"}, {"uses", 3}, {"chargedPence", 41.5}}});
    // "reached" is normally a derived boolean, yet the text "yes" comes back untouched: a figure
    // given by the fixture wins over the derived one. This lets a client be tested against odd
    // answers.
    seedBakery(cloud,
               Json{{"usage", Json{{"byPurpose", purposes}, {"month", "2026-03"}, {"reached", "yes"}}}});
    const Answer given = calls.call("GET", bakeryUsage, std::nullopt, owner);
    EXPECT_EQ(given.json["byPurpose"], purposes);
    EXPECT_EQ(given.json["month"], "2026-03");
    EXPECT_EQ(given.json["reached"], "yes");
}

} // namespace
