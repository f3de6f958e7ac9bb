#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString bakeryLoyalty = QStringLiteral("/api/t/biz_bakery/growth/loyalty");
const QString bakeryBudget = QStringLiteral("/api/t/biz_bakery/growth/budget");

// A body the route accepts as it stands, so a test that changes one member knows that member
// decided the answer. It leaves out "terms", which is optional and reads back as an empty text.
Json programmeBody(int every = 5, int reward = 300) {
    return Json{{"every_orders", every},
                {"reward_pence", reward},
                {"min_order_pence", 0},
                {"reward_expiry_days", 90},
                {"active", true}};
}

TEST(CloudStandinGrowthRewards, ProgrammesAreSavedPerPlaceAndListedInTheOrderFirstSaved) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    EXPECT_EQ(calls.call("GET", bakeryLoyalty, std::nullopt, owner).json["programmes"], Json::array());

    Json withTerms = programmeBody(8, 450);
    withTerms["terms"] = "Not on Sundays.";
    withTerms["min_order_pence"] = 1000;
    // The place id travels percent-encoded in the path and comes back decoded, as "place one". The
    // text is built from the saved numbers: 450 pence shows as £4.50 and 1000 pence as £10.00.
    const Answer first = calls.call("PUT", bakeryLoyalty + "/place%20one", withTerms, owner);
    ASSERT_EQ(first.status, 200) << first.body.constData();
    EXPECT_EQ(first.json["programme"]["place_id"], "place one");
    EXPECT_EQ(first.json["programme"]["text"], "Every 8 orders: a £4.50 voucher (orders from £10.00)");
    ASSERT_EQ(calls.call("PUT", bakeryLoyalty + "/second", programmeBody(), owner).status, 200);
    // A second PUT to the same place replaces the whole programme but keeps its position. This
    // body has no "terms", so the earlier "Not on Sundays." must be gone from the list, while
    // "place one" still comes before "second".
    Json off = programmeBody(3, 200);
    off["active"] = false;
    ASSERT_EQ(calls.call("PUT", bakeryLoyalty + "/place%20one", off, owner).status, 200);

    const Json listed = calls.call("GET", bakeryLoyalty, std::nullopt, owner).json["programmes"];
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]["place_id"], "place one");
    EXPECT_EQ(listed[0]["every_orders"], 3);
    EXPECT_EQ(listed[0]["active"], false);
    EXPECT_EQ(listed[0]["terms"], "");
    EXPECT_EQ(listed[1]["place_id"], "second");
    // Another business sees none of them.
    EXPECT_EQ(calls
                  .call("GET", QStringLiteral("/api/t/biz_overdue/growth/loyalty"), std::nullopt,
                        accessTokenOf(cloud, calls, "acct_lapsed"))
                  .json["programmes"],
              Json::array());
}

TEST(CloudStandinGrowthRewards, AProgrammeOutsideTheRangesIsRefusedAndNothingIsKept) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    // Each row changes one member of an accepted body. The numbers sit at the edges, such as 1
    // refused and 2 accepted for every_orders, and the texts check that "5" is not taken for the
    // number 5.
    const struct {
        const char* key;
        Json value;
        int status;
    } cases[] = {
        {"every_orders", 1, 400},
        {"every_orders", 51, 400},
        {"every_orders", 2, 200},
        {"every_orders", "5", 400},
        {"reward_pence", 0, 400},
        {"reward_pence", 10001, 400},
        {"reward_pence", 10000, 200},
        {"min_order_pence", -1, 400},
        {"reward_expiry_days", 6, 400},
        {"reward_expiry_days", 731, 400},
        {"reward_expiry_days", 7, 200},
        {"active", "yes", 400},
        {"terms", 5, 400},
    };
    // Both the count of accepted programmes and the suffix of the next place id. It grows on a
    // 200, so the three accepted rows land on p0, p1 and p2. The last two refusals go to p3, and
    // storing either would make the list longer than the count.
    int kept = 0;
    for (const auto& item : cases) {
        Json body = programmeBody();
        body[item.key] = item.value;
        const Answer answer = calls.call("PUT", bakeryLoyalty + "/p" + QString::number(kept), body, owner);
        EXPECT_EQ(answer.status, item.status) << item.key << " " << item.value.dump();
        if (answer.status == 200)
            ++kept;
    }
    EXPECT_EQ(calls.call("GET", bakeryLoyalty, std::nullopt, owner).json["programmes"].size(), size_t(kept));
}

TEST(CloudStandinGrowthRewards, TheCapIsSetClearedAndRefused) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const Answer none = calls.call("GET", bakeryBudget, std::nullopt, owner);
    ASSERT_EQ(none.status, 200) << none.body.constData();
    EXPECT_TRUE(none.json["monthly_cap_pence"].is_null());
    // Compares the whole object, so without a cap the month must hold just these two members, with
    // no limit or remainder. The figures come from the seeded data and feed the sum checked below.
    EXPECT_EQ(none.json["this_month"], (Json{{"spent_pence", 1250}, {"reserved_pence", 300}}));

    const Answer set = calls.call("PUT", bakeryBudget, Json{{"monthly_cap_pence", 4000}}, owner);
    ASSERT_EQ(set.status, 200) << set.body.constData();
    const Json month = calls.call("GET", bakeryBudget, std::nullopt, owner).json;
    EXPECT_EQ(month["monthly_cap_pence"], 4000);
    // What is reserved counts against the cap as well as what is spent: 4000 - 1250 - 300 = 2450.
    EXPECT_EQ(month["this_month"]["remaining_pence"], 2450);
    EXPECT_EQ(month["this_month"]["limit_pence"], 4000);

    // A missing key is refused, unlike an explicit null, which clears the cap further down.
    // Fractions, texts and negative numbers get 400 too, and the read after the loop shows that
    // the cap of 4000 survived them.
    for (const Json& refused : {Json{{"monthly_cap_pence", -1}}, Json{{"monthly_cap_pence", "40"}},
                                Json{{"monthly_cap_pence", 12.5}}, Json::object()})
        EXPECT_EQ(calls.call("PUT", bakeryBudget, refused, owner).status, 400) << refused.dump();
    EXPECT_EQ(calls.call("GET", bakeryBudget, std::nullopt, owner).json["monthly_cap_pence"], 4000);

    ASSERT_EQ(calls.call("PUT", bakeryBudget, Json{{"monthly_cap_pence", nullptr}}, owner).status, 200);
    const Json cleared = calls.call("GET", bakeryBudget, std::nullopt, owner).json;
    EXPECT_TRUE(cleared["monthly_cap_pence"].is_null());
    // With the cap cleared the remainder is left out altogether rather than sent as null, so a
    // reader has to test for the member.
    EXPECT_FALSE(cleared["this_month"].contains("remaining_pence"));
}

TEST(CloudStandinGrowthRewards, MembersReadAndOnlyThoseWhoMayChangeWrite) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    // A null account stands for a call without a sign-in. That gives 401, while a signed-in
    // account outside the business gets 403. The viewer and the baker may read but not write, so
    // the two statuses are listed apart.
    const struct {
        const char* account;
        int read;
        int write;
    } cases[] = {
        {nullptr, 401, 401},      {"acct_fresh", 403, 403}, {"acct_viewer", 200, 403},
        {"acct_baker", 200, 403}, {"acct_admin", 200, 200}, {"acct_owner", 200, 200},
    };
    for (const auto& item : cases) {
        const QString bearer = item.account ? accessTokenOf(cloud, calls, item.account) : QString();
        const char* who = item.account ? item.account : "no bearer";
        EXPECT_EQ(calls.call("GET", bakeryLoyalty, std::nullopt, bearer).status, item.read) << who;
        EXPECT_EQ(calls.call("GET", bakeryBudget, std::nullopt, bearer).status, item.read) << who;
        EXPECT_EQ(calls.call("PUT", bakeryLoyalty + "/p", programmeBody(), bearer).status, item.write) << who;
        EXPECT_EQ(calls.call("PUT", bakeryBudget, Json{{"monthly_cap_pence", 100}}, bearer).status,
                  item.write)
            << who;
    }
}

} // namespace
