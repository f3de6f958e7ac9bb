#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

class CloudStandinBillingTest : public ::testing::Test {
protected:
    QString accessOf(const QString& account) {
        return cloud_standin::testing::accessTokenOf(cloud, calls, account);
    }
    Answer get(const QString& path, const QString& bearer = {}) {
        return calls.call("GET", path, std::nullopt, bearer);
    }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinBillingTest, TheCatalogueAndMinutePacksNeedNoSignIn) {
    const Answer plans = get(QStringLiteral("/api/billing/plans"));
    ASSERT_EQ(plans.status, 200) << plans.body.constData();
    EXPECT_FALSE(plans.json["plans"].empty());
    EXPECT_FALSE(plans.json["websitePlans"].empty());
    EXPECT_TRUE(plans.json["terms"]["vat"].is_object());
    const Answer packs = get(QStringLiteral("/api/billing/minute-packs"));
    ASSERT_EQ(packs.status, 200) << packs.body.constData();
    EXPECT_EQ(packs.json["packs"][0]["code"], "minutes_100");
}

TEST_F(CloudStandinBillingTest, CheckoutResultsFollowTheIdAndOnlyMembersSeeThem) {
    const QString owner = accessOf(QStringLiteral("acct_owner"));
    const struct {
        const char* path;
        QString bearer;
        int status;
        const char* stateOrCode;
    } cases[] = {
        {"/api/t/biz_bakery/billing/checkout/cs_test_pending1", owner, 200, "pending"},
        {"/api/t/biz_bakery/billing/checkout/cs_test_cancelled1", owner, 200, "cancelled"},
        {"/api/t/biz_bakery/billing/checkout/cs_test_failed1", owner, 200, "failed"},
        {"/api/t/olivias-bakery/billing/checkout/cs_test_a1b2c3d4", owner, 200, "complete"},
        {"/api/t/biz_bakery/billing/checkout/other", owner, 404, "not_found"},
        {"/api/t/biz_nowhere/billing/checkout/cs_test_a1b2c3d4", owner, 404, "not_found"},
        {"/api/t/biz_bakery/billing/checkout/cs_test_a1b2c3d4", accessOf(QStringLiteral("acct_driver")), 403,
         "forbidden"},
        {"/api/t/biz_bakery/billing/checkout/cs_test_a1b2c3d4", {}, 401, "unauthorized"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Answer answer = get(QString::fromLatin1(c.path), c.bearer);
        EXPECT_EQ(answer.status, c.status) << answer.body.constData();
        EXPECT_EQ(c.status == 200 ? answer.text("state") : answer.code(), QLatin1String(c.stateOrCode));
    }
    const Answer failed = get(QStringLiteral("/api/t/biz_bakery/billing/checkout/cs_test_failed1"), owner);
    EXPECT_EQ(failed.json["refunded"], true);
    EXPECT_EQ(failed.json["refunded_cents"], 500);
}

TEST_F(CloudStandinBillingTest, TheWalletCarriesItsRequiredMembersAtTheStandinsTime) {
    const QString owner = accessOf(QStringLiteral("acct_owner"));
    // Ten minutes on (the token still lives): the balances are dated by the stand-in's clock.
    const qint64 now = cloud.advanceClock(600);
    const Answer answer = get(QStringLiteral("/api/t/biz_cafe/wallet"), owner);
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    const Json& wallet = answer.json["wallet"];
    EXPECT_TRUE(wallet["revision"].is_number());
    EXPECT_TRUE(wallet["balances"]["tokens"]["available"].is_number());
    const QDateTime asOf = QDateTime::fromString(platform::stringOf(wallet["asOf"]), Qt::ISODateWithMs);
    EXPECT_GE(asOf.toMSecsSinceEpoch(), now);
    EXPECT_LT(asOf.toMSecsSinceEpoch(), now + 60'000);
}

// The wallet and checkouts are guarded as the billing is: owners and admins, with a fresh confirmation
// where the account's fixture asks for one.
TEST_F(CloudStandinBillingTest, OnlyThoseWhoSeeTheBillingSeeTheWallet) {
    const struct {
        const char* path;
        QString bearer;
        int status;
        const char* code;
    } cases[] = {
        {"/api/t/biz_bakery/wallet", accessOf(QStringLiteral("acct_admin")), 200, ""},
        {"/api/t/biz_bakery/wallet", accessOf(QStringLiteral("acct_section")), 403, "forbidden"},
        {"/api/t/biz_bakery/wallet", accessOf(QStringLiteral("acct_driver")), 403, "forbidden"},
        {"/api/t/biz_guarded/wallet", accessOf(QStringLiteral("acct_guarded")), 403, "stepup_required"},
        {"/api/t/biz_guarded/billing/checkout/cs_test_a1b2c3d4", accessOf(QStringLiteral("acct_guarded")),
         403, "stepup_required"},
        {"/api/t/biz_cafe/wallet", {}, 401, "unauthorized"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Answer answer = get(QString::fromLatin1(c.path), c.bearer);
        EXPECT_EQ(answer.status, c.status) << answer.body.constData();
        EXPECT_EQ(answer.code(), QLatin1String(c.code));
    }
}

} // namespace
