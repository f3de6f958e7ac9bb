// The billing requests as the cloud stand-in receives and answers them: paths, ids, tokens and what the
// client reads from the answers. A request that broke the stand-in's contract would be refused 400.

#include "brenvik_app/src/cloud/tests/standin_client.h"

#include "brenvik_app/src/cloud/billing.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace brenvik;
using namespace brenvik::standin_client;
using platform::testing::runTask;

namespace {

class StandinBillingRequests : public StandinClientTest {
protected:
    // A client that sends the access token of a fresh sign-in of the account.
    std::unique_ptr<ControlApi> apiOf(const QString& account) {
        auto api = signedInApi(account);
        cloud->clearRequests();
        return api;
    }

    // The one GET of that path since the client was made.
    Json onlyGet(const QString& path) {
        const std::vector<Json> seen = recorded("GET", path);
        EXPECT_EQ(seen.size(), 1u) << path.toStdString();
        return seen.empty() ? Json::object() : seen.back();
    }
};

} // namespace

TEST_F(StandinBillingRequests, BillingOfEachFixtureStatus) {
    auto owner = apiOf(ownerId);
    const Billing active = runTask(owner->billing(QStringLiteral("biz_bakery")));
    onlyGet(QStringLiteral("/api/t/biz_bakery/billing"));
    EXPECT_EQ(active.status, "active");
    ASSERT_TRUE(active.plan);
    EXPECT_EQ(active.plan->name, "Growth");
    EXPECT_FALSE(active.isBlocked());

    auto lapsed = apiOf(QStringLiteral("acct_lapsed"));
    const Billing archived = runTask(lapsed->billing(QStringLiteral("biz_archived")));
    EXPECT_EQ(archived.status, "archived");
    EXPECT_TRUE(archived.isBlocked());
    // Past due, but in its grace: the payment problem is on record.
    const Billing overdue = runTask(lapsed->billing(QStringLiteral("overdue-pantry")));
    EXPECT_EQ(overdue.status, "past_due");
    ASSERT_TRUE(overdue.paymentProblem);
    EXPECT_EQ(overdue.paymentProblem->amountCents, 1900);
    EXPECT_EQ(overdue.paymentProblem->payUrl, QString("https://pay.example.test/overdue-pantry"));
    EXPECT_FALSE(overdue.isBlocked());
    ASSERT_TRUE(overdue.subscriptionPeriodEnd);
    EXPECT_EQ(overdue.subscriptionPeriodEnd->toMSecsSinceEpoch(),
              QDateTime(QDate(2026, 2, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch());
}

TEST_F(StandinBillingRequests, TheCatalogueAndPacksGoWithoutTheAccessToken) {
    // The client holds a token, and still does not send it.
    auto api = apiOf(ownerId);
    const PlanCatalogue catalogue = runTask(plans(*api));
    EXPECT_EQ(clientHeaders(onlyGet(QStringLiteral("/api/billing/plans"))).count("authorization"), 0u);
    // The business plans and the website plans beside them, from the one answer.
    ASSERT_EQ(catalogue.plans.size(), 3u);
    EXPECT_EQ(catalogue.plans[0].code, "starter");
    EXPECT_EQ(catalogue.plans[2].interval, "year");
    ASSERT_EQ(catalogue.websitePlans.size(), 2u);
    EXPECT_EQ(catalogue.websitePlans[0].code, "website");
    ASSERT_TRUE(catalogue.websitePlans[0].website);
    EXPECT_FALSE(catalogue.websitePlans[0].includedMinutes);
    EXPECT_EQ(catalogue.websitePlans[0].currency, "gbp");
    EXPECT_FALSE(catalogue.websitePlans[1].purchasable);
    EXPECT_TRUE(catalogue.terms);

    const std::vector<MinutePack> packs = runTask(minutePacks(*api));
    EXPECT_EQ(clientHeaders(onlyGet(QStringLiteral("/api/billing/minute-packs"))).count("authorization"), 0u);
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_EQ(packs[0].code, "minutes_100");
    EXPECT_EQ(packs[0].minutes, 100);
    EXPECT_EQ(packs[1].priceCents, 6000);
}

TEST_F(StandinBillingRequests, ACheckoutIdIsOnePathSegmentWhateverItHolds) {
    auto api = apiOf(ownerId);
    // Checkouts made and settled through the control prefix, as the payment page would settle them.
    const auto settled = [this](const char* kind, const char* item, const char* how) {
        const Json made = cloud->control("POST", QStringLiteral("/_standin/checkouts"),
                                         Json{{"business", "biz_bakery"},
                                              {"kind", kind},
                                              {"item", item},
                                              {"amountCents", 500},
                                              {"currency", "gbp"}});
        cloud->control("POST", QStringLiteral("/_standin/checkouts"),
                       Json{{"id", made["id"]}, {"settle", how}});
        return platform::stringOf(made["id"]);
    };
    const QString paid = settled("minutes", "100 minutes", "pay");
    const CheckoutResult done = runTask(checkoutResult(*api, QStringLiteral("biz_bakery"), paid));
    EXPECT_EQ(done.state, "complete");
    EXPECT_EQ(done.item, QString("100 minutes"));
    onlyGet(QStringLiteral("/api/t/biz_bakery/billing/checkout/") + paid);

    const CheckoutResult failed = runTask(
        checkoutResult(*api, QStringLiteral("biz_bakery"), settled("number", "+44 20 7946 0000", "decline")));
    EXPECT_EQ(failed.state, "failed");
    EXPECT_TRUE(failed.refunded);
    EXPECT_EQ(failed.refundedCents, 500);
    EXPECT_EQ(failed.next, "numbers");

    // Sent unchanged, "/" and "?" would ask for another path with a query: the stand-in gets the one
    // segment, a checkout it does not know.
    const ApiException odd = standinRefusal(
        checkoutResult(*api, QStringLiteral("biz_bakery"), QStringLiteral("cs_test_failed/x?y=1#z")));
    EXPECT_EQ(odd.status(), 404);
    const Json seen = onlyGet(QStringLiteral("/api/t/biz_bakery/billing/checkout/cs_test_failed/x?y=1#z"));
    EXPECT_EQ(seen.value("query", Json()), Json::object());

    // Dots are no id: "biz_bakery/billing/checkout/.." would be the billing itself.
    const std::size_t sent = cloud->requests().size();
    for (const char* id : {"", ".", ".."}) {
        SCOPED_TRACE(id);
        const ApiException refused =
            standinRefusal(checkoutResult(*api, QStringLiteral("biz_bakery"), QString::fromLatin1(id)));
        EXPECT_EQ(refused.status(), 0);
        EXPECT_EQ(refused.code(), "client_error");
    }
    EXPECT_EQ(cloud->requests().size(), sent);
}

TEST_F(StandinBillingRequests, RefusalsPassThroughUnchanged) {
    auto owner = apiOf(ownerId);
    const ApiException unknown =
        standinRefusal(checkoutResult(*owner, QStringLiteral("biz_bakery"), QStringLiteral("other")));
    EXPECT_EQ(unknown.status(), 404);
    EXPECT_EQ(unknown.code(), "not_found");
    auto driver = apiOf(driverId);
    const ApiException stranger = standinRefusal(
        checkoutResult(*driver, QStringLiteral("biz_bakery"), QStringLiteral("cs_test_a1b2c3d4")));
    EXPECT_EQ(stranger.status(), 403);
    EXPECT_EQ(stranger.code(), "forbidden");
    const ApiException noBilling = standinRefusal(driver->billing(QStringLiteral("biz_bakery")));
    EXPECT_EQ(noBilling.status(), 403);
}

// Bodies the stand-in's own routes never send, as they reach the reader through the whole pipeline.
TEST_F(StandinBillingRequests, AnswersNoRouteGivesReachTheReaderAsTheirJsonAllows) {
    auto owner = apiOf(ownerId);
    const auto answered = [this](const char* body) {
        cloud->clearFaults();
        platform::testing::CloudStandin::Fault fault;
        fault.method = "GET";
        fault.path = QStringLiteral("/api/t/{tenant}/billing");
        fault.kind = platform::testing::CloudStandin::FaultKind::answer;
        fault.body = body;
        cloud->fault(fault);
    };

    answered(
        R"({"status": "past_due", "plan": {"priceCents": 1e300, "trialTokens": -99999999999999999999}})");
    const Billing huge = runTask(owner->billing(QStringLiteral("biz_bakery")));
    ASSERT_TRUE(huge.plan);
    EXPECT_EQ(huge.plan->priceCents, std::numeric_limits<qint64>::max());
    EXPECT_EQ(huge.plan->trialTokens, std::numeric_limits<qint64>::min());
    EXPECT_TRUE(huge.isBlocked());

    answered(R"({"status": "archived", "numbers": [null]})");
    const ApiException wrongKind = standinRefusal(owner->billing(QStringLiteral("biz_bakery")));
    EXPECT_EQ(wrongKind.status(), 200);
    EXPECT_EQ(wrongKind.code(), "invalid_answer");

    // NaN and a number past the double range are no JSON the parser takes: such a body is no answer object
    // at all, and must not read as the empty answer of an active business.
    for (const char* body : {R"({"status": "archived", "plan": {"priceCents": NaN}})",
                             R"({"status": "archived", "plan": {"priceCents": 1e400}})"}) {
        SCOPED_TRACE(body);
        answered(body);
        const ApiException unreadable = standinRefusal(owner->billing(QStringLiteral("biz_bakery")));
        EXPECT_EQ(unreadable.status(), 200);
        EXPECT_EQ(unreadable.code(), "invalid_answer");
    }

    // The empty object itself is a readable answer: nothing on record, active and not blocked.
    answered("{}");
    const Billing empty = runTask(owner->billing(QStringLiteral("biz_bakery")));
    EXPECT_EQ(empty.status, "active");
    EXPECT_FALSE(empty.isBlocked());
}
