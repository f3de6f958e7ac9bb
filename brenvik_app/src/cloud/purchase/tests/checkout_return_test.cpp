/*
 * Checks which checkout links are remembered, when their session id is handed back, and which
 * links the browser opener lets through. The pending checkout, the region, the checkout domain and
 * the opener are shared by the whole process, so the fixture prepares them before a test and the
 * opener is put back by the test that replaces it. Tests remember a link and then take it; taking
 * consumes the id, so the order of the calls is part of what is checked.
 */
#include "brenvik_app/src/cloud/purchase/browser.h"
#include "brenvik_app/src/cloud/purchase/checkout_return.h"

#include "brenvik_environment/server_capabilities.h"
#include "brenvik_environment/server_region.h"

#include <gtest/gtest.h>

#include <vector>

namespace brenvik {
namespace {

const QString kBase = QStringLiteral("http://127.0.0.1:4100");
const QString kOtherBase = QStringLiteral("http://127.0.0.1:4200");

class CheckoutReturnTest : public ::testing::Test {
protected:
    void SetUp() override {
        setCurrentRegion(ServerRegion::uk);
        qputenv(kDevApiBaseVariable, kBase.toUtf8());
        setCheckoutDomain(QStringLiteral("checkout.stripe.com"));
        forgetPendingCheckoutForTesting();
    }
    void TearDown() override {
        forgetPendingCheckoutForTesting();
        qunsetenv(kDevApiBaseVariable);
        ServerCapabilities::resetForTesting();
        clearCurrentRegionForTesting();
    }
    static std::optional<QString> take() { return takePendingCheckout(QUrl(kBase)); }
};

TEST_F(CheckoutReturnTest, OnlySecureLinksOfTheCheckoutDomainWithASessionIdAreRemembered) {
    // One character more than the 200 expected back after the "cs_test_" prefix, so the cut itself
    // is tested.
    const QString longRun(201, u'a');
    struct Case {
        const char* name;
        QString link;
        std::optional<QString> taken;
    };
    // The limits are tried from both sides: "a1B2c3D4" has eight characters after the prefix and
    // passes, "a1B2c3D" has seven and does not. "evilcheckout.stripe.com" ends with the domain's
    // text but has no dot before it, so a bare suffix comparison would wrongly accept it.
    const std::vector<Case> cases = {
        {"a subdomain and eight characters", "https://pay.checkout.stripe.com/c/cs_live_a1B2c3D4#x",
         QStringLiteral("cs_live_a1B2c3D4")},
        {"the domain itself, the id in the query", "https://checkout.stripe.com/pay?s=cs_test_ABCDEFGH12",
         QStringLiteral("cs_test_ABCDEFGH12")},
        {"seven characters", "https://checkout.stripe.com/c/cs_live_a1B2c3D", std::nullopt},
        {"201 characters give the first 200", "https://checkout.stripe.com/c/cs_test_" + longRun,
         "cs_test_" + longRun.left(200)},
        {"plain http", "http://checkout.stripe.com/c/cs_live_a1B2c3D4", std::nullopt},
        {"a look-alike host", "https://evilcheckout.stripe.com/c/cs_live_a1B2c3D4", std::nullopt},
        {"the domain inside another", "https://checkout.stripe.com.example.test/c/cs_live_a1B2c3D4",
         std::nullopt},
        {"another provider word", "https://checkout.stripe.com/c/cs_prod_a1B2c3D4", std::nullopt},
        {"not a link", "cs_live_a1B2c3D4", std::nullopt},
    };
    for (const Case& c : cases) {
        // Without this, an id left from an earlier case could be taken in a case that expects
        // nothing.
        forgetPendingCheckoutForTesting();
        rememberPendingCheckout(c.link);
        EXPECT_EQ(take(), c.taken) << c.name;
    }
}

TEST_F(CheckoutReturnTest, TheNewestIsTakenOnceAndOnlyOnItsOwnApiBase) {
    rememberPendingCheckout(QStringLiteral("https://checkout.stripe.com/c/cs_test_firstone1"));
    rememberPendingCheckout(QStringLiteral("https://checkout.stripe.com/c/cs_test_secondone"));
    // Signed in against another service: nothing, and the checkout waits for the right one.
    EXPECT_EQ(takePendingCheckout(QUrl(kOtherBase)), std::nullopt);
    // The refused take above must have left the id in place. The second link replaced the first,
    // so once it is taken nothing remains and "firstone1" never comes back.
    EXPECT_EQ(take(), QString("cs_test_secondone"));
    EXPECT_EQ(take(), std::nullopt);
}

TEST_F(CheckoutReturnTest, ARegionWithoutThePaymentProviderRemembersAndReturnsNothing) {
    rememberPendingCheckout(QStringLiteral("https://checkout.stripe.com/c/cs_test_keptfora"));
    // The second region before its services are known offers no payment provider.
    setCurrentRegion(ServerRegion::ir);
    ServerCapabilities::resetForTesting();
    EXPECT_EQ(take(), std::nullopt);
    rememberPendingCheckout(QStringLiteral("https://checkout.stripe.com/c/cs_test_notkepta"));
    setCurrentRegion(ServerRegion::uk);
    // Shows two things at once: the take in the other region did not consume the id, and the link
    // remembered there did not overwrite it.
    EXPECT_EQ(take(), QString("cs_test_keptfora"));
}

TEST_F(CheckoutReturnTest, TheCheckoutDomainIsASetting) {
    setCheckoutDomain(QStringLiteral("127.0.0.1"));
    // The link carries port 4443 while the setting is a bare host, so the port must not count in
    // the match.
    rememberPendingCheckout(QStringLiteral("https://127.0.0.1:4443/pay/checkout/cs_test_localpay1"));
    EXPECT_EQ(take(), QString("cs_test_localpay1"));
    // The setting replaces the earlier domain instead of adding to it, so a link that other tests
    // accept is ignored here.
    rememberPendingCheckout(QStringLiteral("https://checkout.stripe.com/c/cs_test_elsewhere"));
    EXPECT_EQ(take(), std::nullopt);
}

TEST_F(CheckoutReturnTest, TheBrowserOpensSecureOrLocalLinksAndRemembersTheCheckoutFirst) {
    std::vector<QUrl> opened;
    const platform::UrlOpener before = setBrowserOpener([&](const QUrl& link) {
        // The checkout is noted before the browser has it.
        EXPECT_TRUE(link.toString().contains(u"cs_test_") == takePendingCheckout(QUrl(kBase)).has_value());
        opened.push_back(link);
        return true;
    });
    EXPECT_TRUE(openInBrowser(QUrl(QStringLiteral("https://checkout.stripe.com/c/cs_test_opened12"))));
    // Plain http passes for a local address. The first opening already took its checkout inside
    // the opener, so none is pending when this link arrives.
    EXPECT_TRUE(openInBrowser(QUrl(QStringLiteral("http://127.0.0.1:4100/pay/portal?token=t"))));
    for (const char* refused : {"http://example.test/pay", "javascript:alert(1)", "file:///etc/passwd", ""})
        EXPECT_FALSE(openInBrowser(QUrl(QString::fromLatin1(refused)))) << refused;
    // Two openings for six calls: the refused links never reached the opener.
    EXPECT_EQ(opened.size(), 2u);
    // The replacement refers to the local vector, so it must not stay installed after this test
    // returns.
    setBrowserOpener(before);
}

} // namespace
} // namespace brenvik
