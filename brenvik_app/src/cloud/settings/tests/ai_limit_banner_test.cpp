/*
 * Checks the AI limit banner with notices handed to it directly and with the one in the signed-in
 * session's own billing. A test that needs a permission signs in before the banner is shown,
 * because the pointer to Plan & billing depends on the account. showBanner then shows the view and
 * passes on the billing from billingWith, and the tests compare both the state object and the
 * drawn items. Amounts go in as pence and come out as pounds or pence in the sentence.
 */
#include "brenvik_app/src/cloud/settings/tests/ai_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::ai_testing {
namespace {

// The charge is a double because it may hold part of a penny, while the limit is whole pence: 410
// of 500 reads as "£4.10 of this month's £5". With the default catalogue of 0 the banner may show;
// kCurrentCatalogue hides it whatever the level.
Billing billingWith(const QString& level, double charged, qint64 limit, qint64 catalogue = 0) {
    Billing billing;
    AiNotice notice;
    notice.level = level;
    notice.chargedPence = charged;
    notice.limitPence = limit;
    billing.aiNotice = notice;
    Plan plan;
    plan.code = QStringLiteral("starter");
    plan.catalogVersion = catalogue;
    billing.plan = plan;
    return billing;
}

class AiLimitBannerTest : public AiSettingsTest {
protected:
    // With nullopt setBilling is not called and the banner goes by the session's billing. That is
    // a different case from passing a Billing that has no notice, which hides it.
    AiLimitBannerState* showBanner(const std::optional<Billing>& billing,
                                   const QString& wording = QStringLiteral("en"), Look look = {}) {
        AiLimitBannerState* banner =
            showView<AiLimitBannerState>(QStringLiteral("AiLimitBanner"), wording, look, {640, 240});
        EXPECT_NE(banner, nullptr);
        if (banner && billing)
            banner->setBilling(*billing);
        harness->grab();
        return banner;
    }

    // The caller signs in first, since the account decides whether the sentence ends with the
    // pointer to billing. A failed ASSERT leaves only this helper, not the calling test.
    void expectNearText(const QString& text) {
        AiLimitBannerState* banner = showBanner(billingWith(QStringLiteral("near"), 410, 500));
        ASSERT_NE(banner, nullptr);
        ASSERT_TRUE(banner->shown());
        EXPECT_FALSE(banner->reached());
        EXPECT_TRUE(waitShown(QStringLiteral("ai-limit-banner")));
        EXPECT_EQ(textOf(QStringLiteral("ai-limit-text")), text);
        EXPECT_EQ(harness->property(QStringLiteral("ai-limit-icon"), "name").toString(),
                  QStringLiteral("info"));
    }
};

TEST_F(AiLimitBannerTest, OnTheHomeWithoutASessionItShowsNothing) {
    AiLimitBannerState* banner = showBanner(std::nullopt);
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->shown());
    EXPECT_FALSE(shownNow(QStringLiteral("ai-limit-banner")));
    // Being hidden is not enough: an invisible item that kept its height could still leave a gap
    // in a layout.
    EXPECT_EQ(item(QStringLiteral("view"))->height(), 0);
}

TEST_F(AiLimitBannerTest, NearTheLimitPointsToBillingForAPersonWhoHoldsIt) {
    signIn(owner);
    expectNearText(
        QStringLiteral("Your AI has used £4.10 of this month’s £5. See Plan & billing → AI usage."));
}

TEST_F(AiLimitBannerTest, NearTheLimitWithoutTheBillingPermissionIsOnlyTheSentence) {
    signIn(QStringLiteral("acct_viewer"));
    // Pins the premise, so the shorter sentence below is known to come from the missing
    // permission.
    ASSERT_TRUE(session->workspace() && !session->workspace()->can(QStringLiteral("billing")));
    expectNearText(QStringLiteral("Your AI has used £4.10 of this month’s £5."));
}

TEST_F(AiLimitBannerTest, ReachedPausesAndTheCurrentCatalogueNeverShowsIt) {
    signIn(owner);
    // The charge is a little over the limit, yet the sentence names only the limit, £25.
    AiLimitBannerState* banner = showBanner(billingWith(QStringLiteral("reached"), 2500.4, 2500));
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->reached());
    EXPECT_EQ(banner->text(),
              QStringLiteral("Your AI is paused until next month: this month’s £25 is used."));
    EXPECT_EQ(harness->property(QStringLiteral("ai-limit-icon"), "name").toString(), QStringLiteral("pause"));

    // The first pass starts from a visible banner and checks that it goes; the second starts
    // hidden and checks that "near" does not bring it back.
    for (const char* level : {"reached", "near"}) {
        banner->setBilling(
            billingWith(QString::fromLatin1(level), 2500, 2500, AiLimitBannerState::kCurrentCatalogue));
        EXPECT_FALSE(banner->shown()) << level;
        EXPECT_TRUE(waitGone(QStringLiteral("ai-limit-banner"))) << level;
    }
    // A billing without a notice.
    Billing quiet;
    banner->setBilling(quiet);
    EXPECT_FALSE(banner->shown());
}

TEST_F(AiLimitBannerTest, WithoutAGivenBillingItReadsTheSessions) {
    signInToOwnBusiness(QStringLiteral("biz_ai"), QStringLiteral("owner"),
                        Json{{"aiNotice", {{"level", "near"}, {"chargedPence", 0.3}, {"limitPence", 500}}}});
    // Tells a session that did not read the notice from a banner that did not use it.
    ASSERT_TRUE(session->billing() && session->billing()->aiNotice);
    AiLimitBannerState* banner = showBanner(std::nullopt);
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->shown());
    EXPECT_EQ(banner->text(),
              QStringLiteral("Your AI has used under 1p of this month’s £5. See Plan & billing → AI usage."));
}

TEST_F(AiLimitBannerTest, PicturesInLightDarkAndPersian) {
    signIn(owner);
    const struct {
        const char* name;
        const char* level;
        Look look;
        const char* wording;
    } shots[] = {
        {"ai-limit-near-light", "near", {}, "en"},
        {"ai-limit-reached-dark", "reached", {.dark = true}, "en"},
        {"ai-limit-near-fa", "near", {.rtl = true}, "faDigits"},
        {"ai-limit-reached-fa", "reached", {.rtl = true}, "faDigits"},
    };
    // The charge is 430.5 of 500 in each shot, so the "reached" pictures also show that the level
    // decides the state, not a comparison of the amounts.
    for (const auto& s : shots) {
        AiLimitBannerState* banner = showBanner(billingWith(QString::fromLatin1(s.level), 430.5, 500),
                                                QString::fromLatin1(s.wording), s.look);
        ASSERT_NE(banner, nullptr);
        ASSERT_TRUE(waitShown(QStringLiteral("ai-limit-banner"))) << s.name;
        savePicture(QString::fromLatin1(s.name));
    }
    // Reads the banner left by the last shot, the Persian "reached" one, so that entry has to stay
    // at the end.
    EXPECT_TRUE(
        textOf(QStringLiteral("ai-limit-text")).startsWith(QStringLiteral("هوش مصنوعی شما تا ماه بعد")));
}

} // namespace
} // namespace brenvik::ai_testing
