#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString bakeryTips = QStringLiteral("/api/t/biz_bakery/staff-tips");

// Builds a body for the settings PUT in which only three fields vary, so that a refusal can be put
// down to those arguments. The policy sits beside config, not inside it, and staff read it back as
// a field of its own.
Json tipSettings(int minimumGuests, bool optional, Json contexts) {
    return Json{{"config",
                 {{"enabled", true},
                  {"mode", "percent"},
                  {"value", 1250},
                  {"optional", optional},
                  {"contexts", std::move(contexts)},
                  {"minimum_guests", minimumGuests},
                  {"staff_tips", true}}},
                {"policy", "Shared equally."}};
}

TEST(CloudStandinStaffTips, ManagersSaveCheckedSettingsAndStaffSeeOnlyThePolicyAndTheirOwnRecords) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const Json fresh = calls.call("GET", bakeryTips, std::nullopt, owner).json;
    EXPECT_EQ(fresh["can_manage"], true);
    EXPECT_EQ(fresh["config"], nullptr);
    // The parentheses around the expected value are needed: the preprocessor splits macro
    // arguments at commas inside braces, but not at those inside parentheses.
    EXPECT_EQ(fresh["workers"][0], (Json{{"id", "acct_owner"}, {"name", "Olivia Owen"}}));

    const Answer saved =
        calls.call("PUT", bakeryTips, tipSettings(2, true, Json::array({"table", "delivery"})), owner);
    ASSERT_EQ(saved.status, 200) << saved.body.constData();
    EXPECT_EQ(calls.call("GET", bakeryTips, std::nullopt, owner).json["config"]["minimum_guests"], 2);
    // No group of none, and a required charge only at the table and for paid bookings.
    for (const Json& refused :
         {tipSettings(0, true, Json::array({"table"})), tipSettings(-1, true, Json::array({"table"})),
          tipSettings(2, false, Json::array({"table", "delivery"})),
          tipSettings(2, true, Json::array({"garden"}))})
        EXPECT_EQ(calls.call("PUT", bakeryTips, refused, owner).status, 400) << refused.dump();

    // Lays a record for each of two workers and three payments, so the empty sources the baker
    // gets below show data being held back, not data that was never there.
    cloud.control(
        "POST", QStringLiteral("/_standin/staff-tips"),
        Json{{"business", "biz_bakery"},
             {"records", Json::array({Json{{"worker", "acct_baker"}, {"id", "r1"}, {"pence", 300}},
                                      Json{{"worker", "acct_owner"}, {"id", "r2"}, {"pence", 200}}})},
             {"payments", 3}});
    const QString baker = accessTokenOf(cloud, calls, "acct_baker");
    const Json staff = calls.call("GET", bakeryTips, std::nullopt, baker).json;
    EXPECT_EQ(staff["can_manage"], false);
    EXPECT_EQ(staff["policy"], "Shared equally.");
    // Only r1 comes back, because r2 belongs to acct_owner, and the worker key used to lay the
    // record is not part of the answer.
    EXPECT_EQ(staff["records"], Json::array({Json{{"id", "r1"}, {"pence", 300}}}));
    EXPECT_EQ(staff["sources"], Json::array());
    EXPECT_EQ(staff["workers"], Json::array());
    // These settings break none of the rules tested above, so the 403 is about who asks and not
    // about what is sent.
    EXPECT_EQ(calls.call("PUT", bakeryTips, tipSettings(2, true, Json::array({"table"})), baker).status, 403);
}

TEST(CloudStandinStaffTips, AllocationsSplitTheWholePaymentAndSharesAndCashAreRecorded) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    // Payment 7 has 700 + 301 = 1001 pence to share out, a sum that two people can't split evenly.
    // Payment 8 has 100 of its 100 pence refunded, which leaves nothing. Order o5 is cash still to
    // be confirmed, with 150 of its 2000 pence for staff.
    cloud.control(
        "POST", QStringLiteral("/_standin/staff-tips"),
        Json{{"business", "biz_bakery"},
             {"available", true},
             {"sources", Json::array({Json{{"id", 7},
                                           {"paid_at", "2026-03-01T12:00:00Z"},
                                           {"staff_pence", 700},
                                           {"service_pence", 301}},
                                      Json{{"id", 8}, {"staff_pence", 100}, {"refunded_pence", 100}}})},
             {"cash_due",
              Json::array({Json{
                  {"id", "o5"}, {"runtime_id", 41}, {"total_cash_pence", 2000}, {"staff_pence", 150}}})}});
    const auto allocation = [&](Json paymentId, const char* method, Json named, Json workers) {
        return Json{{"payment_id", std::move(paymentId)}, {"shift", "Lunch"},
                    {"rationale", "On shift."},           {"method", method},
                    {"named", std::move(named)},          {"workers", std::move(workers)}};
    };
    // Zero minutes and weights don't matter to an equal split, but leave the hours method with
    // nothing to share by.
    const Json two = Json::array({Json{{"id", "acct_admin"}, {"minutes", 0}, {"role_weight", 0}},
                                  Json{{"id", "acct_owner"}, {"minutes", 0}, {"role_weight", 0}}});
    // In order: the named method with nobody named, a payment with nothing left, hours that add up
    // to zero, an account that isn't a worker here, and no workers. Any status from 400 up passes,
    // so the refusal is fixed but not its exact code. None of these may use up payment 7, which
    // the next request allocates.
    for (const Json& refused :
         {allocation(7, "named", nullptr, two), allocation(8, "equal", nullptr, two),
          allocation(7, "hours", nullptr, two),
          allocation(7, "equal", nullptr,
                     Json::array({Json{{"id", "acct_nobody"}, {"minutes", 0}, {"role_weight", 0}}})),
          allocation(7, "equal", nullptr, Json::array())})
        EXPECT_GE(calls.call("POST", bakeryTips + "/allocate", refused, owner).status, 400) << refused.dump();

    const Answer made =
        calls.call("POST", bakeryTips + "/allocate", allocation(7, "equal", nullptr, two), owner);
    ASSERT_EQ(made.status, 200) << made.body.constData();
    EXPECT_EQ(made.json["received_pence"], 1001);
    // 1001 / 2 is 500 with 1 over, and the odd penny goes to the first share: 501 + 500 = 1001, so
    // nothing is lost to rounding.
    EXPECT_EQ(made.json["shares"][0]["pence"], 501);
    EXPECT_EQ(made.json["shares"][1]["pence"], 500);
    EXPECT_EQ(made.json["shares"][1]["name"], "Olivia Owen");
    EXPECT_EQ(
        calls.call("POST", bakeryTips + "/allocate", allocation(7, "equal", nullptr, two), owner).status,
        409);

    const Json paid{{"allocation_id", made.json["id"]},
                    {"worker_id", "acct_owner"},
                    {"paid_at", "2026-03-20T10:00:00.000Z"},
                    {"reference", "PAY-1"}};
    // Differs from paid in having a time with an offset and an empty reference. It comes first
    // because the share must still be unpaid after the refusal for the next request to get 200.
    EXPECT_EQ(calls
                  .call("POST", bakeryTips + "/paid",
                        Json{{"allocation_id", made.json["id"]},
                             {"worker_id", "acct_owner"},
                             {"paid_at", "2026-03-20T10:00:00+01:00"},
                             {"reference", ""}},
                        owner)
                  .status,
              400);
    ASSERT_EQ(calls.call("POST", bakeryTips + "/paid", paid, owner).status, 200);
    // A share can be marked paid once; a second try is a conflict even with identical details.
    EXPECT_EQ(calls.call("POST", bakeryTips + "/paid", paid, owner).status, 409);

    ASSERT_EQ(calls
                  .call("POST", bakeryTips + "/cash-received",
                        Json{{"order_id", "o5"}, {"received_in_full", true}}, owner)
                  .status,
              200);
    const Json read = calls.call("GET", bakeryTips, std::nullopt, owner).json;
    EXPECT_EQ(read["allocations"][0]["shares"][1]["paid_at"], "2026-03-20T10:00:00.000Z");
    // Confirming the cash turns order o5 into a source placed ahead of payment 7. Its amount is
    // the staff part, 150, not the 2000 pence of the whole order, and the order leaves cash_due.
    EXPECT_EQ(read["sources"][0]["id"], "cash_o5");
    EXPECT_EQ(read["sources"][0]["staff_pence"], 150);
    EXPECT_EQ(read["sources"][1]["allocated"], true);
    EXPECT_EQ(read["cash_due"], Json::array());
}

TEST(CloudStandinStaffTips, PaymentsComeAThousandAndMyRecordsTwoThousandToAPage) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    cloud.control("POST", QStringLiteral("/_standin/staff-tips"),
                  Json{{"business", "biz_bakery"}, {"payments", 1500}});
    EXPECT_EQ(calls.call("GET", bakeryTips + "?offset=0", std::nullopt, owner).json["sources"].size(), 1000u);
    const Json older = calls.call("GET", bakeryTips + "?offset=1000", std::nullopt, owner).json;
    // This has to be an assertion: the next check reads element 0, and indexing a const Json array
    // past its end is undefined.
    ASSERT_EQ(older["sources"].size(), 500u);
    // Ids count from 1, so skipping 1000 payments makes pay_1001 the first on the second page.
    EXPECT_EQ(older["sources"][0]["id"], "pay_1001");
    EXPECT_EQ(calls.call("GET", bakeryTips + "?offset=-5", std::nullopt, owner).status, 400);

    // 2500 records split into pages of 2000 and 500. The one total has a null business_name and
    // must still be listed.
    cloud.control("POST", QStringLiteral("/_standin/my-staff-tips"),
                  Json{{"account", "acct_owner"},
                       {"generate", 2500},
                       {"totals", Json::array({Json{{"business_name", nullptr}, {"month", "2026-03"}}})}});
    const Json first =
        calls.call("GET", QStringLiteral("/api/me/staff-tips?offset=0"), std::nullopt, owner).json;
    EXPECT_EQ(first["records"].size(), 2000u);
    EXPECT_EQ(first["totals"].size(), 1u);
    const Json next =
        calls.call("GET", QStringLiteral("/api/me/staff-tips?offset=2000"), std::nullopt, owner).json;
    ASSERT_EQ(next["records"].size(), 500u);
    EXPECT_EQ(next["records"][0]["id"], "rec_2001");
    // Another account has none.
    const QString admin = accessTokenOf(cloud, calls, "acct_admin");
    // This request has no offset, and an account with nothing laid gets an empty array, not null.
    EXPECT_EQ(calls.call("GET", QStringLiteral("/api/me/staff-tips"), std::nullopt, admin).json["records"],
              Json::array());
}

} // namespace
