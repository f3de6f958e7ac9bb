#include "brenvik_app/src/actions/campaigns.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using platform::testing::runTask;
using standin_client::standinRefusal;

const QString bakeryCampaigns = QStringLiteral("/api/t/biz_bakery/growth/campaigns");

class Campaigns : public session_testing::SessionTest {
protected:
    // Files each campaign under the bakery exactly as given, so a test can also seed an entry that
    // is not an object.
    void seedCampaigns(const Json& campaigns) {
        Json entries = Json::array();
        for (const Json& campaign : campaigns)
            entries.push_back(Json{{"business", "biz_bakery"}, {"campaign", campaign}});
        cloud->seed(Json{{"campaigns", entries}}, false);
    }
};

TEST_F(Campaigns, ReadsEachCampaignOfTheBusinessInTheServicesOrder) {
    seedCampaigns(Json::array({
        Json{{"id", "c1"},
             {"name", "Lunch deal"},
             {"status", "active"},
             {"text", "10% off lunch"},
             {"killed", false},
             {"budget", Json{{"limit_pence", 5000},
                             {"remaining_pence", 1200.9},
                             {"reserved_pence", 300},
                             {"spent_pence", 3500}}},
             {"results", Json{{"orders", 14}, {"restaurant_pence", 2100}}}},
        Json{{"id", 7}, {"name", nullptr}, {"killed", true}, {"budget", "none"}, {"results", Json::array()}},
        "not an object",
        Json{{"id", "c3"}, {"killed", "true"}},
    }));
    // The account used here is the bakery's owner; the refusal test below uses another account to
    // be turned away.
    const auto api = signedInApi(QStringLiteral("acct_owner"));
    const QList<BizCampaign> campaigns = runTask(listCampaigns(*api, QStringLiteral("biz_bakery")));
    // Four entries in, four out: the text entry is not dropped, so the positions still match the
    // answer.
    ASSERT_EQ(campaigns.size(), 4);

    BizCampaign lunch;
    lunch.id = QStringLiteral("c1");
    lunch.name = QStringLiteral("Lunch deal");
    lunch.status = QStringLiteral("active");
    lunch.text = QStringLiteral("10% off lunch");
    lunch.budget.limitPence = 5000;
    // The fraction is cut off, not rounded: 1200.9 pence reads as 1200.
    lunch.budget.remainingPence = 1200;
    lunch.budget.reservedPence = 300;
    lunch.budget.spentPence = 3500;
    lunch.ordersCount = 14;
    lunch.restaurantPence = 2100;
    EXPECT_EQ(campaigns[0], lunch);

    // Texts take the value's text form; a budget or results that is no object reads as an empty one.
    BizCampaign stopped;
    // The id was sent as the number 7, and the null name stays at its default.
    stopped.id = QStringLiteral("7");
    stopped.killed = true;
    EXPECT_EQ(campaigns[1], stopped);
    // An entry that is no object reads as a campaign with every field at its default.
    EXPECT_EQ(campaigns[2], BizCampaign());
    EXPECT_EQ(campaigns[3].id, QStringLiteral("c3"));
    // The text "true" does not count as the JSON value true, so the campaign is not taken as
    // stopped.
    EXPECT_FALSE(campaigns[3].killed);

    const std::vector<Json> sent = recorded("GET", bakeryCampaigns);
    // One call makes one request: the whole list comes from a single answer.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(standin_client::clientHeaders(sent[0]).at("authorization").empty());
}

TEST_F(Campaigns, AnAnswerWithoutAListOfCampaignsGivesNone) {
    const auto api = signedInApi(QStringLiteral("acct_owner"));
    // All four are answered with status 200, so an empty list here comes from reading the body and
    // not from a refusal.
    const struct {
        const char* name;
        Json answer;
    } cases[] = {
        {"no campaigns", Json::object()},
        {"campaigns null", Json{{"campaigns", nullptr}}},
        {"campaigns a text", Json{{"campaigns", "c1"}}},
        {"campaigns an object", Json{{"campaigns", Json{{"id", "c1"}}}}},
    };
    for (const auto& item : cases) {
        // Removes the fault of the case before, so each case is answered by its own body alone.
        cloud->clearFaults();
        cloud->fault(answerWith(bakeryCampaigns, 200, item.answer));
        EXPECT_TRUE(runTask(listCampaigns(*api, QStringLiteral("biz_bakery"))).isEmpty()) << item.name;
    }
    // Without a fault the fixture's bakery has none either.
    cloud->clearFaults();
    EXPECT_TRUE(runTask(listCampaigns(*api, QStringLiteral("biz_bakery"))).isEmpty());
}

TEST_F(Campaigns, TheTenantIsOnePathSegment) {
    // The id holds a slash, a question mark and an equals sign. Put into the address unescaped, it
    // would split the path and start a query, and the request would miss the seeded business.
    cloud->seed(
        Json{{"businesses", Json::array({Json{{"id", "north/branch?x=1"}, {"name", "North"}}})},
             {"memberships",
              Json::array(
                  {Json{{"account", "acct_owner"}, {"business", "north/branch?x=1"}, {"role", "owner"}}})},
             {"campaigns",
              Json::array({Json{{"business", "north/branch?x=1"}, {"campaign", Json{{"id", "north-1"}}}}})}},
        false);
    const auto api = signedInApi(QStringLiteral("acct_owner"));
    const QList<BizCampaign> campaigns = runTask(listCampaigns(*api, QStringLiteral("north/branch?x=1")));
    ASSERT_EQ(campaigns.size(), 1);
    EXPECT_EQ(campaigns[0].id, QStringLiteral("north-1"));
}

TEST_F(Campaigns, TheCloudsRefusalsReachTheCaller) {
    const auto api = signedInApi(QStringLiteral("acct_fresh"));
    EXPECT_EQ(standinRefusal(listCampaigns(*api, QStringLiteral("biz_bakery"))).status(), 403);

    const auto owner = signedInApi(QStringLiteral("acct_owner"));
    // The owner got the list in the tests above, so the 500 can only come from this fault.
    cloud->fault(
        answerWith(bakeryCampaigns, 500, Json{{"error", Json{{"code", "oops"}, {"message", "Down"}}}}));
    EXPECT_EQ(standinRefusal(listCampaigns(*owner, QStringLiteral("biz_bakery"))).status(), 500);

    // A count that is not a JSON number makes the answer unusable.
    cloud->clearFaults();
    // Results of the wrong type read as empty, but a wrongly typed count inside proper results,
    // here the text "3", refuses the whole answer.
    cloud->fault(answerWith(bakeryCampaigns, 200,
                            Json{{"campaigns", Json::array({Json{{"results", Json{{"orders", "3"}}}}})}}));
    // The answer had status 200, so the refusal is told by its code and not by its status.
    EXPECT_EQ(standinRefusal(listCampaigns(*owner, QStringLiteral("biz_bakery"))).code(),
              QStringLiteral("invalid_answer"));
}

} // namespace
} // namespace brenvik
