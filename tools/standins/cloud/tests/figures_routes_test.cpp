#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString bakeryReceiptSetting = QStringLiteral("/api/t/biz_bakery/driver-receipt-settings");
const QString bakeryReceiptOrders = QStringLiteral("/api/t/biz_bakery/driver-receipt-orders");

// The default is read before anything is written. A member without the right gets 403 and a text
// in place of a boolean gets 400; after the owner's change the other member reads the new value.
// The switch belongs to one business, so biz_cafe still answers false at the end.
TEST(CloudStandinDriverReceipts, TheSwitchIsOffUntilTheOwnerOrAnAdminTurnsItOn) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const QString kitchen = accessTokenOf(cloud, calls, "acct_section");
    EXPECT_EQ(calls.call("GET", bakeryReceiptSetting, std::nullopt, kitchen).json,
              (Json{{"enabled", false}}));
    EXPECT_EQ(calls.call("PUT", bakeryReceiptSetting, Json{{"enabled", true}}, kitchen).status, 403);
    EXPECT_EQ(calls.call("PUT", bakeryReceiptSetting, Json{{"enabled", "yes"}}, owner).status, 400);
    EXPECT_EQ(calls.call("PUT", bakeryReceiptSetting, Json{{"enabled", true}}, owner).json,
              (Json{{"enabled", true}}));
    EXPECT_EQ(calls.call("GET", bakeryReceiptSetting, std::nullopt, kitchen).json, (Json{{"enabled", true}}));
    EXPECT_EQ(
        calls.call("GET", QStringLiteral("/api/t/biz_cafe/driver-receipt-settings"), std::nullopt, owner)
            .json["enabled"],
        false);
}

TEST(CloudStandinDriverReceipts, ListsTheLatestHundredWithTotalsAndCorrectsByEncodedId) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const QString kitchen = accessTokenOf(cloud, calls, "acct_section");
    // From 0 to 100 there are 51 even numbers (Just Eat) and 50 odd ones (Deliveroo). With the
    // "Other" order added below, 102 orders are laid, two more than the list will show.
    Json orders = Json::array();
    for (int i = 0; i < 101; ++i)
        orders.push_back(Json{{"platform", i % 2 ? "Deliveroo" : "Just Eat"},
                              {"platform_ref", "R" + std::to_string(i)},
                              {"total_pence", 100}});
    orders.push_back(
        Json{{"id", "r 1"}, {"platform", "Other"}, {"platform_ref", "Z9"}, {"total_pence", 250}});
    EXPECT_EQ(cloud.control("POST", QStringLiteral("/_standin/driver-receipt-orders"),
                            Json{{"business", "biz_bakery"}, {"orders", orders}})["count"],
              102);
    const Json all = calls.call("GET", bakeryReceiptOrders, std::nullopt, kitchen).json;
    ASSERT_EQ(all["orders"].size(), 100u);
    // The order laid last comes first in the list.
    EXPECT_EQ(all["orders"][0]["id"], "r 1");
    EXPECT_EQ(all["orders"][0]["source_label"], "From Other");
    // The totals cover all 102 orders and not just the 100 listed: 50 at 100 pence make 5000, 51
    // make 5100, and the single other order adds 250.
    EXPECT_EQ(all["reports"], Json::parse(R"([{"platform": "Deliveroo", "orders": 50, "total_pence": 5000},
        {"platform": "Just Eat", "orders": 51, "total_pence": 5100}, {"platform": "Other", "orders": 1, "total_pence": 250}])"));
    const Json other =
        calls.call("GET", bakeryReceiptOrders + QStringLiteral("?platform=Other"), std::nullopt, owner).json;
    ASSERT_EQ(other["orders"].size(), 1u);

    // The helper encodes the path itself: the id's blank arrives as one, decoded by the router.
    const QString corrected = bakeryReceiptOrders + QStringLiteral("/r 1");
    // The right to change and the platform's name are each refused in turn before the owner's
    // valid correction goes through; an id that no order has gives 404.
    EXPECT_EQ(calls.call("PATCH", corrected, Json{{"platform", "Deliveroo"}}, kitchen).status, 403);
    EXPECT_EQ(calls.call("PATCH", corrected, Json{{"platform", "Fax"}}, owner).status, 400);
    EXPECT_EQ(calls.call("PATCH", corrected, Json{{"platform", "Uber Eats"}}, owner).status, 200);
    EXPECT_EQ(
        calls.call("PATCH", bakeryReceiptOrders + QStringLiteral("/nope"), Json{{"platform", "Other"}}, owner)
            .status,
        404);
    // The corrected order is now found under its new platform, still with the reference it was
    // laid with. In the query the blank is written as %20 by hand.
    const Json uber =
        calls.call("GET", bakeryReceiptOrders + QStringLiteral("?platform=Uber%20Eats"), std::nullopt, owner)
            .json;
    ASSERT_EQ(uber["orders"].size(), 1u);
    EXPECT_EQ(uber["orders"][0]["platform_ref"], "Z9");
}

} // namespace
