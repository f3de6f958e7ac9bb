// The payment page's requests end to end on the stand-in: the provider's pages completed by a test browser,
// the website mode, and refunds that are sent once.

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/pages/payments/payments_requests.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "brenvik_environment/api_exception.h"

#include "platform/testing/fetching_url_opener.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using platform::testing::FetchingUrlOpener;
using platform::testing::runTask;

const QString kBakery = QStringLiteral("biz_bakery");

// Calls the payment request functions directly, with no page in between, in the session of the
// bakery's owner. The coroutines are run to their end by runTask, so each step of a test is
// finished before the next one starts.
class PaymentsFlowsTest : public session_testing::SessionTest {
protected:
    // The provider's pages are served before anyone signs in, and the tenant is chosen in the
    // callback given to signedInAs. The two assertions check that the session really has the
    // bakery as its workspace; if one fails, googletest does not run the test body.
    void SetUp() override {
        serveCheckoutPages();
        signedInAs(QStringLiteral("acct_owner"), [this] { runTask(prefs.setTenant(kBakery)); });
        ASSERT_TRUE(session->workspace().has_value());
        ASSERT_EQ(session->workspace()->id, kBakery);
    }

    ControlApi& api() { return session->api(); }
    // The body is taken by value, so adding the business leaves the caller's object as it was.
    Json control(Json body) {
        body["business"] = platform::toStdString(kBakery);
        return cloud->control("POST", QStringLiteral("/_standin/payments"), body);
    }
    // The provider's page a link leads to, as a browser shows it.
    FetchingUrlOpener::Visit visit(const QUrl& link) {
        // With no visit recorded a default Visit is returned, because last() needs a list that is
        // not empty.
        EXPECT_TRUE(browser.opener()(link)) << link.toString().toStdString();
        return browser.visits().isEmpty() ? FetchingUrlOpener::Visit{} : browser.visits().last();
    }
    // Asks the service each time, so the difference between two calls around a refund is the
    // amount it moved. A balance without a gbp entry reads as 0.
    qint64 balance() {
        const Json answer = runTask(
            api()._request(QByteArrayLiteral("GET"), tenantPath(kBakery, QStringLiteral("/payments"))));
        return answer["balance"].value("gbp", qint64(0));
    }
    // The ApiException the task ends in; a default one (status -1) when it succeeds.
    template <typename T>
    ApiException failureOf(QCoro::Task<T> task) {
        // Only an ApiException is turned into a result. An exception of another type leaves this
        // helper and fails the test.
        try {
            runTask(std::move(task));
        } catch (const ApiException& error) {
            return error;
        }
        // -1 is no HTTP status, so it cannot be mistaken for an answer such as 409.
        return ApiException(-1, QString(), QString());
    }

    // googletest builds a new fixture object for each test, so visits start empty in each.
    FetchingUrlOpener browser;
};

TEST_F(PaymentsFlowsTest, EachChoiceOnTheOnboardingPageShowsOnTheNextLoad) {
    EXPECT_EQ(runTask(loadWebsitePayments(api(), kBakery)).state, "none");
    const struct {
        const char* button;
        const char* state;
    } cases[] = {{"more", "pending"}, {"restrict", "restricted"}, {"finish", "ready"}};
    // The rounds share one account and nothing resets it between them. "finish" has to come last,
    // because the payout checks after the loop need the account to be ready.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const QUrl link = runTask(connectPayments(api(), kBakery));
        ASSERT_EQ(link.scheme(), "https");
        const FetchingUrlOpener::Visit page = visit(link);
        ASSERT_EQ(page.status, 200) << page.error.toStdString();
        EXPECT_FALSE(page.body.contains("<input")) << "no bank fields";
        const FetchingUrlOpener::Visit chosen = browser.press(page, QLatin1String(c.button));
        EXPECT_EQ(chosen.status, 200) << chosen.error.toStdString();
        const WebsitePayments account = runTask(loadWebsitePayments(api(), kBakery));
        EXPECT_EQ(account.state, QLatin1String(c.state));
        EXPECT_TRUE(account.canManage);
    }
    const WebsitePayments ready = runTask(loadWebsitePayments(api(), kBakery));
    EXPECT_EQ(ready.payoutLast4, "6789");

    const FetchingUrlOpener::Visit payouts = visit(runTask(paymentsDashboardLink(api(), kBakery)));
    EXPECT_EQ(payouts.status, 200);
    EXPECT_TRUE(payouts.body.contains("Payouts and bank details"));
}

TEST_F(PaymentsFlowsTest, ATestOnlyConnectionIsReplacedByALiveOne) {
    // Puts the account straight into a state that is ready and yet needs a live connection,
    // without going through the onboarding page first.
    control(Json{{"account", Json{{"state", "ready"}, {"requiresLiveConnection", true}}}});
    const WebsitePayments before = runTask(loadWebsitePayments(api(), kBakery));
    EXPECT_TRUE(before.requiresLiveConnection);
    // An account that is ready already still gets an onboarding link here, and finishing it clears
    // the flag while the state stays "ready".
    const FetchingUrlOpener::Visit page = visit(runTask(connectPayments(api(), kBakery)));
    EXPECT_EQ(browser.press(page, QStringLiteral("finish")).status, 200);
    const WebsitePayments after = runTask(loadWebsitePayments(api(), kBakery));
    EXPECT_EQ(after.state, "ready");
    EXPECT_FALSE(after.requiresLiveConnection);
}

TEST_F(PaymentsFlowsTest, TheWebsiteModeIsSavedAndReadBack) {
    control(Json{{"account", Json{{"state", "ready"}}}});
    EXPECT_EQ(runTask(loadWebsitePaymentMode(api(), kBakery)), "");
    // The empty string is the off mode. It comes last so that the saved value has to go back from
    // "only" to empty, and so that the refused save below has a known value to leave alone.
    for (const char* mode : {"yes", "only", ""}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(runTask(saveWebsitePaymentMode(api(), kBakery, QLatin1String(mode))), QLatin1String(mode));
        EXPECT_EQ(runTask(loadWebsitePaymentMode(api(), kBakery)), QLatin1String(mode));
    }
    // "card" is none of the three modes. The load after it shows that a refused save changes
    // nothing.
    const ApiException refused = failureOf(saveWebsitePaymentMode(api(), kBakery, QStringLiteral("card")));
    EXPECT_EQ(refused.status(), 400);
    EXPECT_EQ(runTask(loadWebsitePaymentMode(api(), kBakery)), "");
}

TEST_F(PaymentsFlowsTest, AFullRefundMovesTheBalanceByTheRestAndASecondIsRefused) {
    control(Json{{"account", Json{{"state", "ready"}}}});
    // A second payment in the same balance: the refund has to take its own 1250, not 999 and not
    // the 2249 of both together.
    control(Json{{"order", 41}, {"amount", 999}, {"currency", "gbp"}});
    const QString id =
        platform::stringOf(control(Json{{"order", 42}, {"amount", 1250}, {"currency", "gbp"}})["payment"]);
    const std::vector<SitePayment> listed = runTask(loadSitePayments(api(), kBakery));
    ASSERT_EQ(listed.size(), 2u);
    // Searched by id, so the test does not depend on the order of the list.
    const auto found =
        std::find_if(listed.begin(), listed.end(), [&id](const SitePayment& p) { return p.id == id; });
    ASSERT_NE(found, listed.end());
    EXPECT_EQ(found->order, 42);
    EXPECT_EQ(found->status, "paid");
    const qint64 before = balance();

    const SitePayment refunded = runTask(refundSitePayment(api(), kBakery, id));
    EXPECT_EQ(refunded.status, "refunded");
    EXPECT_EQ(refunded.refunded, 1250);
    // found points into the list loaded before the refund, so rest() is what was left at that
    // time, 1250.
    EXPECT_EQ(before - balance(), found->rest());
    EXPECT_EQ(
        countOf("POST", tenantPath(kBakery, QStringLiteral("/payments/") + id + QStringLiteral("/refund"))),
        1);

    const ApiException again = failureOf(refundSitePayment(api(), kBakery, id));
    EXPECT_EQ(again.status(), 409);
    EXPECT_EQ(again.code(), "already_refunded");
    EXPECT_EQ(QString::fromUtf8(again.what()), "This payment has been refunded already.");
    // Still 1250 and not 2500: the refused second refund took nothing.
    EXPECT_EQ(before - balance(), 1250);
}

// The refund is made, then its connection is reset before the answer: the client reports the failure and
// does not send it again; the next list shows it refunded.
TEST_F(PaymentsFlowsTest, ARefundWhoseAnswerIsLostIsNotSentAgain) {
    control(Json{{"account", Json{{"state", "ready"}}}});
    // No currency is given here, and the gbp balance still falls by 500 below.
    const QString id = platform::stringOf(control(Json{{"order", 7}, {"amount", 500}})["payment"]);
    control(Json{{"dropRefundAnswers", 1}});
    const qint64 before = balance();
    const ApiException lost = failureOf(refundSitePayment(api(), kBakery, id));
    // -1 is what failureOf gives for a success. Which status a lost answer has is left open.
    EXPECT_NE(lost.status(), -1) << "the lost answer is a failure";
    EXPECT_EQ(
        countOf("POST", tenantPath(kBakery, QStringLiteral("/payments/") + id + QStringLiteral("/refund"))),
        1);
    const std::vector<SitePayment> listed = runTask(loadSitePayments(api(), kBakery));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].status, "refunded");
    EXPECT_EQ(before - balance(), 500);
}

TEST_F(PaymentsFlowsTest, PaymentIdsAreOnePathSegment) {
    control(Json{{"account", Json{{"state", "ready"}}}});
    const ApiException slashed = failureOf(refundSitePayment(api(), kBakery, QStringLiteral("py/x")));
    // The refund route itself answered: the id reached it whole, as one segment (recorded decoded).
    EXPECT_EQ(slashed.status(), 404);
    EXPECT_EQ(slashed.message(), "That payment isn't known.");
    std::vector<std::string> refunds;
    for (const Json& request : cloud->requests()) {
        const std::string path = request.value("path", std::string());
        if (path.find("refund") != std::string::npos)
            refunds.push_back(path);
    }
    EXPECT_EQ(refunds, std::vector<std::string>{"/api/t/biz_bakery/payments/py/x/refund"})
        << cloud->requests().dump();
    // Without this the refund of "py/x" would still be in the record and fail the last loop.
    cloud->clearRequests();
    // These ids would not stay a segment of their own: an empty one leaves two slashes together,
    // and /payments/../refund resolves to /refund. They end in client_error, and the loop below
    // checks that no refund request was sent.
    for (const char* id : {"", ".", ".."}) {
        EXPECT_EQ(failureOf(refundSitePayment(api(), kBakery, QLatin1String(id))).code(), "client_error")
            << id;
    }
    for (const Json& request : cloud->requests())
        EXPECT_EQ(request.value("path", std::string()).find("/refund"), std::string::npos) << request.dump();
}

} // namespace
} // namespace brenvik
