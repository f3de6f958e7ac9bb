/*
 * Checks that coming back from the browser opens the result page of the remembered checkout, once,
 * and only when the session talks to the API base it was remembered for. Remembering a link stores
 * its id with the base in force at that moment; resumed() takes the id and opens the page, which
 * then asks through the session. Region, checkout domain, remembered checkout and environment
 * variables all outlive a test object, so the fixture resets them around each test. The last test
 * covers which checkout domain a development setup may choose.
 */
#include "brenvik_app/src/cloud/purchase/checkout_return.h"
#include "brenvik_app/src/cloud/purchase/result/purchase_hooks.h"
#include "brenvik_app/src/cloud/purchase/tests/result_fixture.h"
#include "brenvik_app/src/cloud/ui/cloud_app.h"

#include "brenvik_environment/server_capabilities.h"
#include "brenvik_environment/server_region.h"

#include <gtest/gtest.h>

namespace brenvik::result_testing {
namespace {

const QString kCheckoutLink = QStringLiteral("https://checkout.stripe.com/c/pay/cs_test_b1B2c3D4e5#fid");
// What remains of the link above as the id: its last path segment, without the fragment after "#".
const QString kHookId = QStringLiteral("cs_test_b1B2c3D4e5");

class PurchaseHooks : public ResultPageTest {
protected:
    void SetUp() override {
        setCurrentRegion(ServerRegion::uk);
        // The same host as in kCheckoutLink, set afresh because the last test changes it.
        setCheckoutDomain(QStringLiteral("checkout.stripe.com"));
        forgetPendingCheckoutForTesting();
    }
    void TearDown() override {
        forgetPendingCheckoutForTesting();
        qunsetenv(kDevApiBaseVariable);
        qunsetenv("BRENVIK_DEV_CHECKOUT_DOMAIN");
        setCheckoutDomain(QStringLiteral("checkout.stripe.com"));
        ServerCapabilities::resetForTesting();
        clearCurrentRegionForTesting();
        // The base class is torn down last, once everything added here has been undone.
        ResultPageTest::TearDown();
    }

    // The cloud root over the ready session, its page stack a shown item, with the purchase hooks.
    std::unique_ptr<CloudApp> rootWithHooks() {
        // The item has to exist before the app can be given it as its page stack. The caller owns
        // the returned app and holds it in the test body, so it is gone before the fixture's
        // session and harness that it points to.
        harness->load(QStringLiteral("Item { objectName: \"stack\"; anchors.fill: parent }"), {560, 640});
        auto app = std::make_unique<CloudApp>();
        app->setSession(session.get());
        app->setPageStack(harness->find(QStringLiteral("stack")));
        installPurchaseHooks(*app);
        return app;
    }
};

TEST_F(PurchaseHooks, ComingBackWithACheckoutOfTheSessionsApiBaseOpensItsResultPage) {
    signInToBakery();
    ASSERT_EQ(session->stage(), CloudStage::ready);
    // Set before the app resumes, because the page asks as soon as it opens. "processing" plans no
    // further check, which keeps the count below at exactly 1.
    cloud->fault(answerWith(kCheckouts + kHookId, 200, Json{{"state", "processing"}}));
    // Remembered as the browser opens it, for the API base the session talks to.
    qputenv(kDevApiBaseVariable, cloud->url().toString().toUtf8());
    rememberPendingCheckout(kCheckoutLink);
    std::unique_ptr<CloudApp> app = rootWithHooks();
    app->resumed();
    ASSERT_TRUE(waitShown(QStringLiteral("purchase-result")));
    ASSERT_TRUE(waitUntil(
        [&] { return textOf(QStringLiteral("purchase-title")) == QStringLiteral("Payment processing"); }));
    EXPECT_EQ(textOf(QStringLiteral("page-title")), QStringLiteral("Your purchase"));
    EXPECT_EQ(checks(kHookId), 1);
    // Taken once: the next return opens nothing more.
    EXPECT_EQ(takePendingCheckout(cloud->url()), std::nullopt);
    // Its "Back" leaves the page.
    ASSERT_TRUE(press(QStringLiteral("purchase-next")));
    EXPECT_TRUE(waitGone(QStringLiteral("purchase-result")));
}

TEST_F(PurchaseHooks, ACheckoutOfAnotherApiBaseStaysUntakenAndOpensNothing) {
    signInToBakery();
    const QString elsewhere = QStringLiteral("http://127.0.0.1:9");
    qputenv(kDevApiBaseVariable, elsewhere.toUtf8());
    rememberPendingCheckout(kCheckoutLink);
    std::unique_ptr<CloudApp> app = rootWithHooks();
    app->resumed();
    // There is no event to wait for when nothing should happen, so the event loop gets a short
    // while in which a wrongly opened page could appear.
    QTest::qWait(200);
    EXPECT_FALSE(shownNow(QStringLiteral("purchase-result")));
    EXPECT_EQ(checks(kHookId), 0);
    // Asking with the right base still yields the id, so the resume above neither used it up nor
    // dropped it.
    EXPECT_EQ(takePendingCheckout(QUrl(elsewhere)), kHookId);
}

TEST_F(PurchaseHooks, TheDevelopmentBuildTakesTheStandInsCheckoutDomainOnlyWhenPointedAtADevelopmentBase) {
    struct Case {
        const char* name;
        const char* base;
        const char* domain;
        QString taken;
    };
    // Both variables must be usable. The two accepted bases point at the machine itself, and the
    // domain must be a bare host: a scheme, path or port rules it out, and capitals are lowered.
    const Case cases[] = {
        {"a development base and a host", "http://127.0.0.1:4100", "127.0.0.1", QStringLiteral("127.0.0.1")},
        {"a development base and a name", "http://localhost:4100", "Pay.Standin.Test",
         QStringLiteral("pay.standin.test")},
        {"no development base", nullptr, "127.0.0.1", QStringLiteral("checkout.stripe.com")},
        {"a remote plain http base is no development base", "http://example.test", "127.0.0.1",
         QStringLiteral("checkout.stripe.com")},
        {"no domain", "http://127.0.0.1:4100", nullptr, QStringLiteral("checkout.stripe.com")},
        {"a link is no domain", "http://127.0.0.1:4100", "https://127.0.0.1/pay",
         QStringLiteral("checkout.stripe.com")},
        {"a port is no domain", "http://127.0.0.1:4100", "127.0.0.1:8443",
         QStringLiteral("checkout.stripe.com")},
    };
    for (const Case& c : cases) {
        // Restored for each row, or the domain accepted in one row would still be in force in the
        // next, where the default is expected.
        setCheckoutDomain(QStringLiteral("checkout.stripe.com"));
        // A null pointer stands for a variable that is not set at all.
        if (c.base)
            qputenv(kDevApiBaseVariable, c.base);
        else
            qunsetenv(kDevApiBaseVariable);
        if (c.domain)
            qputenv("BRENVIK_DEV_CHECKOUT_DOMAIN", c.domain);
        else
            qunsetenv("BRENVIK_DEV_CHECKOUT_DOMAIN");
        useDevelopmentCheckoutDomain();
        EXPECT_EQ(checkoutDomain(), c.taken) << c.name;
    }
}

} // namespace
} // namespace brenvik::result_testing
