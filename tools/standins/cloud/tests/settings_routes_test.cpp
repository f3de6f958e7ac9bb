#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString bakeryFee = QStringLiteral("/api/t/biz_bakery/own-customer-fee");
const QString bakeryCheckout = QStringLiteral("/api/t/biz_bakery/in-person/checkout");

TEST(CloudStandinOwnCustomerFee, AChosenModeIsKeptAndAnsweredWithItsChoices) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const QString kitchen = accessTokenOf(cloud, calls, "acct_section");
    const Json first = calls.call("GET", bakeryFee, std::nullopt, kitchen).json;
    EXPECT_EQ(first["mode"], "percent");
    EXPECT_EQ(first["text"], "5%");
    ASSERT_EQ(first["choices"].size(), 2u);
    EXPECT_EQ(first["choices"][1], (Json{{"mode", "flat"}, {"text", "25p"}}));

    EXPECT_EQ(calls.call("PUT", bakeryFee, Json{{"mode", "flat"}}, kitchen).status, 403);
    // A mode outside the offered choices and a number where a word belongs are both 400. The 403
    // above is about the account instead, since the owner sends that same body with success below.
    EXPECT_EQ(calls.call("PUT", bakeryFee, Json{{"mode", "half"}}, owner).status, 400);
    EXPECT_EQ(calls.call("PUT", bakeryFee, Json{{"mode", 1}}, owner).status, 400);
    const Answer changed = calls.call("PUT", bakeryFee, Json{{"mode", "flat"}}, owner);
    ASSERT_EQ(changed.status, 200) << changed.body.constData();
    EXPECT_EQ(changed.json["text"], "25p");
    EXPECT_EQ(calls.call("GET", bakeryFee, std::nullopt, owner).json["mode"], "flat");
    // Another business keeps its own.
    EXPECT_EQ(calls.call("GET", QStringLiteral("/api/t/biz_cafe/own-customer-fee"), std::nullopt, owner)
                  .json["mode"],
              "percent");
}

TEST(CloudStandinInPersonCheckout, AChangeKeepsTheKeysItDoesNotNameAndLimitsStayInRange) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const QString kitchen = accessTokenOf(cloud, calls, "acct_section");
    const Json first = calls.call("GET", bakeryCheckout, std::nullopt, kitchen).json;
    EXPECT_EQ(first["cash"], false);
    EXPECT_EQ(first["max_order_pence"], 0);
    EXPECT_EQ(calls.call("PUT", bakeryCheckout, Json{{"cash", true}}, kitchen).status, 403);

    ASSERT_EQ(
        calls.call("PUT", bakeryCheckout, Json{{"max_order_pence", 2500}, {"first_order_pence", 1000}}, owner)
            .status,
        200);
    // Sends one key alone. The limits stored just before, 2500 and 1000, would be lost here if a
    // PUT replaced the whole object.
    const Answer cash = calls.call("PUT", bakeryCheckout, Json{{"cash", true}}, owner);
    ASSERT_EQ(cash.status, 200) << cash.body.constData();
    EXPECT_EQ(cash.json["cash"], true);
    EXPECT_EQ(cash.json["max_order_pence"], 2500);
    EXPECT_EQ(cash.json["first_order_pence"], 1000);

    // max_order_pence takes both 0 and 1000000 but not 1000001, and first_order_pence refuses -1,
    // a fraction and a number in quotes. card_ready can be read but not set, and an unknown key is
    // refused, not ignored.
    const struct {
        Json body;
        int status;
    } cases[] = {
        {Json{{"max_order_pence", 0}}, 200},
        {Json{{"max_order_pence", 1000000}}, 200},
        {Json{{"max_order_pence", 1000001}}, 400},
        {Json{{"first_order_pence", -1}}, 400},
        {Json{{"first_order_pence", 12.5}}, 400},
        {Json{{"first_order_pence", "100"}}, 400},
        {Json{{"card", "yes"}}, 400},
        {Json{{"card_ready", true}}, 400},
        {Json{{"surprise", 1}}, 400},
    };
    // The rows share one business and run in order, so the accepted ones change it: 0 replaces
    // 2500, then 1000000 replaces 0. Refused rows must leave no trace, which is why the read below
    // expects 1000000 beside the 1000 stored before the loop.
    for (const auto& one : cases)
        EXPECT_EQ(calls.call("PUT", bakeryCheckout, one.body, owner).status, one.status) << one.body.dump();
    const Json read = calls.call("GET", bakeryCheckout, std::nullopt, owner).json;
    EXPECT_EQ(read["max_order_pence"], 1000000);
    EXPECT_EQ(read["first_order_pence"], 1000);
    EXPECT_EQ(read["card_ready"], false);
    // Cash was switched on for the bakery alone, so the owner's other business must still show it
    // off.
    EXPECT_EQ(calls.call("GET", QStringLiteral("/api/t/biz_cafe/in-person/checkout"), std::nullopt, owner)
                  .json["cash"],
              false);
}

} // namespace
