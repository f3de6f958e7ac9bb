#include "brenvik_app/src/cloud/pages/tests/billing_fixture.h"
#include "brenvik_app/src/cloud/purchase/checkout_return.h"
#include "brenvik_app/src/cloud/purchase/history/purchase_history_page.h"
#include "brenvik_app/src/cloud/purchase/result/purchase_hooks.h"
#include "brenvik_app/src/cloud/ui/cloud_app.h"
#include "platform/testing/checkout_paths.h"

#include "brenvik_environment/server_region.h"

#include "platform/process/run_and_capture.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace brenvik::billing_testing {
namespace {

using namespace std::chrono_literals;
using Visit = platform::testing::FetchingUrlOpener::Visit;

// Each purchase from the Plan & billing page through the stand-in's payment page, where a test browser
// presses its buttons as a person would, and back into the application: the cloud root's hooks open the
// result page over a page stack in a window of its own.
class PurchaseFlows : public BillingPageTest {
protected:
    void SetUp() override {
        serveCheckoutPages();
        setCurrentRegion(ServerRegion::uk);
        setCheckoutDomain(QStringLiteral("127.0.0.1"));
        forgetPendingCheckoutForTesting();
        // A checkout is remembered for the API base the application talks to: the stand-in's.
        qputenv(kDevApiBaseVariable, cloud->url().toString().toUtf8());
    }
    void TearDown() override {
        root.reset();
        forgetPendingCheckoutForTesting();
        qunsetenv(kDevApiBaseVariable);
        setCheckoutDomain(QStringLiteral("checkout.stripe.com"));
        clearCurrentRegionForTesting();
        BillingPageTest::TearDown();
    }

    // The owner's page over a plan of the current catalogue, paid by card.
    BillingPageState* showOwnersPage() {
        signInToBakery(kOwner);
        money(Json{{"billing", Json{{"plan", currentPlan()}, {"onlinePayment", true}}}});
        BillingPageState* state = showPage();
        EXPECT_TRUE(state && state->data());
        return state;
    }

    // Presses the button, then waits for the browser to have shown the payment page; the page's visit.
    Visit buyAndLand(const QString& button) {
        const qsizetype before = browser.browser.visits().size();
        if (!press(button) || !waitUntil([&] { return browser.browser.visits().size() > before; })) {
            ADD_FAILURE() << "no browser opened for " << button.toStdString();
            return {};
        }
        // The person is in the browser now.
        emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        return browser.browser.visits().last();
    }

    // Back in the application.
    void comeBack() {
        if (!root) {
            pages.load(QStringLiteral("Item { objectName: \"stack\"; anchors.fill: parent }"), {560, 640});
            root = std::make_unique<CloudApp>();
            root->setSession(session.get());
            root->setPageStack(pages.find(QStringLiteral("stack")));
            installPurchaseHooks(*root);
        }
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    }

    QString resultTitle() {
        QQuickItem* title =
            harlune::ui::testing::findItem(pages.window()->contentItem(), QStringLiteral("purchase-title"));
        return title ? title->property("text").toString() : QString();
    }
    bool waitResultTitle(const QString& title) {
        return waitUntil([&] { return resultTitle() == title; });
    }
    QString resultBody() {
        QQuickItem* body =
            harlune::ui::testing::findItem(pages.window()->contentItem(), QStringLiteral("purchase-body"));
        return body ? body->property("text").toString() : QString();
    }

    // The page's wait for bought minutes runs out its checks. Its first check is armed when the purchase
    // starts; each later one only once the page has the answer to the one before, which the stand-in counts
    // before the page reads it. The clock moves only while that check is armed, or the move would come too
    // early to end it: the wait is for a timer due one interval on, beside those the session runs.
    void waitOutTheMinutes(BillingPageState& state) {
        ASSERT_TRUE(settled());
        state.setCurrent(false);
        for (int check = 0; check <= BillingPageState::kMinutesChecks && state.pollingMinutes(); ++check) {
            const int reads = answered("GET", kBakeryUsage);
            advanceBoth(3s);
            const auto nextCheck = clock.steadyNow() + BillingPageState::kMinutesCheckEvery;
            const qsizetype others = timers.dueAt(nextCheck);
            ASSERT_TRUE(
                waitUntil([&] { return answered("GET", kBakeryUsage) > reads || !state.pollingMinutes(); }));
            ASSERT_TRUE(
                waitUntil([&] { return timers.dueAt(nextCheck) > others || !state.pollingMinutes(); }));
        }
        ASSERT_TRUE(waitUntil([&] { return !state.pollingMinutes(); }));
        state.setCurrent(true);
    }

    Json bakeryMoney() {
        return cloud->control("POST", QStringLiteral("/_standin/money"), Json{{"business", "biz_bakery"}});
    }

    RecordingBrowser browser;
    // The window the cloud root's pages open in, its module the purchase pages'.
    ViewHarness pages{QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Purchase")}};
    std::unique_ptr<CloudApp> root;
};

TEST_F(PurchaseFlows, APlanPaidOnItsPaymentPageBecomesThePackageAndOneHistoryRow) {
    BillingPageState* state = showOwnersPage();
    ASSERT_TRUE(state);
    const Visit checkout = buyAndLand(QStringLiteral("plan-choose-starter"));
    // The signed-in site page led on to the plan's payment page, which asks for no card.
    ASSERT_EQ(checkout.status, 200) << checkout.error.toStdString();
    EXPECT_TRUE(checkout.landed.path().startsWith(QStringLiteral("/pay/checkout/cs_test_")));
    EXPECT_TRUE(checkout.body.contains("<p id=\"item\">Starter</p>"));
    EXPECT_TRUE(checkout.body.contains("<p id=\"amount\">£15.00</p>"));
    EXPECT_FALSE(checkout.body.contains("<input"));

    const Visit paid = browser.browser.press(checkout, QStringLiteral("pay"));
    ASSERT_EQ(paid.status, 200) << paid.error.toStdString();
    EXPECT_TRUE(paid.body.contains("Payment complete"));
    // Pressing Pay again on the page the browser still shows buys nothing twice.
    const Visit again = browser.browser.press(checkout, QStringLiteral("pay"));
    EXPECT_TRUE(again.body.contains("already paid"));

    // Coming back reloads the page: the plan is the package now.
    const int loads = answered("GET", kBakeryBilling);
    comeBack();
    ASSERT_TRUE(waitUntil([&] { return answered("GET", kBakeryBilling) > loads; }));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(waitUntil([&] {
        return state->data() && state->data()->billing.plan &&
               state->data()->billing.plan->code == u"starter";
    }));
    ASSERT_TRUE(waitUntil([&] {
        return textOf(QStringLiteral("package-name")) == QStringLiteral("Starter");
    })) << textOf(QStringLiteral("package-name")).toStdString();
    // A plan's link holds no checkout id: no result page opens for it.
    EXPECT_EQ(resultTitle(), QString());

    QQuickItem* history =
        showIn(pages, QStringLiteral("PurchaseHistoryPage"), QStringLiteral("en"), {}, {760, 900});
    auto* historyState = modelOf<PurchaseHistoryPageState>(history);
    ASSERT_TRUE(historyState);
    ASSERT_TRUE(waitUntil([&] { return !historyState->loading() && historyState->phase() == u"list"; }))
        << historyState->errorText().toStdString();
    ASSERT_EQ(historyState->purchases()->size(), 1u);
    const PurchaseRecord& row = historyState->purchases()->front();
    EXPECT_EQ(row.status, QStringLiteral("completed"));
    EXPECT_EQ(row.amountCents, 1500);
}

TEST_F(PurchaseFlows, AMinutePackPaidInTheBrowserShowsItsResultThenTheMinutesAdded) {
    cloud->control("POST", QStringLiteral("/_standin/checkouts"), Json{{"pendingAnswers", 1}});
    BillingPageState* state = showOwnersPage();
    ASSERT_TRUE(state);
    const Visit checkout = buyAndLand(QStringLiteral("pack-buy-minutes_100"));
    ASSERT_EQ(checkout.status, 200) << checkout.error.toStdString();
    EXPECT_TRUE(checkout.body.contains("<p id=\"item\">100 minutes</p>"));
    ASSERT_TRUE(waitUntil([&] { return state->pollingMinutes(); }));
    ASSERT_EQ(browser.browser.press(checkout, QStringLiteral("pay")).status, 200);

    // Back from the browser: the result page is pending at first, then done.
    comeBack();
    ASSERT_TRUE(waitResultTitle(QStringLiteral("Finishing your purchase…"))) << resultTitle().toStdString();
    ASSERT_TRUE(waitUntil(
        [&] { return resultTitle() == QStringLiteral("100 minutes has been added to your account"); }, 10s))
        << resultTitle().toStdString();
    EXPECT_EQ(resultBody(), QStringLiteral("It’s ready to use."));

    // The page's own wait finds the minutes on its next check.
    advanceBoth(3s);
    ASSERT_TRUE(waitSnack(QStringLiteral("100 minutes added. Bought minutes: 100.")))
        << snackText().toStdString();
    EXPECT_FALSE(state->pollingMinutes());
    ASSERT_TRUE(settled());
    EXPECT_EQ(state->data()->usage.extraMinutes, 100);
}

// A card declined, or the checkout cancelled, on the payment page: the result says so and nothing is added.
TEST_F(PurchaseFlows, ADeclinedOrCancelledPackAddsNothingAndTheResultSaysWhy) {
    struct Case {
        const char* button;
        QString title;
        QString body;
        const char* pageSays;
    };
    const Case cases[] = {
        {"decline", QStringLiteral("We couldn’t set up 100 minutes"),
         QStringLiteral(
             "Your card was declined.\n\n£15.00 has been refunded to your card automatically (it can "
             "take 5–10 days to show)."),
         "Your card was declined."},
        {"cancel", QStringLiteral("Payment cancelled"),
         QStringLiteral("Nothing was charged. You can try again any time."), "This checkout was cancelled."},
    };
    BillingPageState* state = showOwnersPage();
    ASSERT_TRUE(state);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const Visit checkout = buyAndLand(QStringLiteral("pack-buy-minutes_100"));
        ASSERT_EQ(checkout.status, 200) << checkout.error.toStdString();
        const Visit pressed = browser.browser.press(checkout, QString::fromLatin1(c.button));
        ASSERT_EQ(pressed.status, 200);
        EXPECT_TRUE(pressed.body.contains(c.pageSays)) << pressed.body.toStdString();
        // Once settled, the page offers nothing more to press.
        ASSERT_TRUE(browser.browser.opener()(checkout.landed));
        EXPECT_FALSE(browser.browser.visits().last().body.contains("id=\"pay\""));

        comeBack();
        ASSERT_TRUE(waitResultTitle(c.title)) << resultTitle().toStdString();
        EXPECT_EQ(resultBody(), c.body);
        ASSERT_TRUE(harlune::ui::testing::press(pages, QStringLiteral("purchase-next")));
        ASSERT_TRUE(waitUntil([&] { return resultTitle().isEmpty(); }));
        waitOutTheMinutes(*state);
        EXPECT_EQ(snackText(), QString());
    }
    ASSERT_TRUE(settled());
    EXPECT_EQ(state->data()->usage.extraMinutes, 0);
    const Json stored = bakeryMoney();
    ASSERT_EQ(stored["purchases"].size(), 1u) << stored["purchases"].dump();
    EXPECT_EQ(stored["purchases"][0]["status"], "failed");
    EXPECT_EQ(stored["purchases"][0]["refunded_cents"], 1500);
}

// One payment in a real browser: headless Chromium follows the signed-in link and presses Pay.
class PurchaseInChromium : public PurchaseFlows {
protected:
    static QString peers() {
        return QDir::cleanPath(
            QFileInfo(platform::testing::sourcePath(QStringLiteral(__FILE__))).absolutePath() +
            QStringLiteral("/peers"));
    }

    std::optional<Json> payInChromium(const QUrl& link) {
        if (!QFileInfo::exists(peers() + QStringLiteral("/node_modules/playwright-core"))) {
            ADD_FAILURE() << "the npm peers in " << peers().toStdString()
                          << " are not installed; run scripts/deps.sh";
            return std::nullopt;
        }
        platform::ProcessCommand command;
        command.program = QStandardPaths::findExecutable(QStringLiteral("node"));
        command.arguments = {QStringLiteral("pay_in_chromium.mjs"), link.toString(QUrl::FullyEncoded),
                             QStringLiteral("pay"), checkoutCertificate()};
        command.workingDirectory = peers();
        const platform::CapturedRun run = runTask(platform::runAndCapture(command, 90s, 1024 * 1024), 100s);
        if (!run.exit.succeeded()) {
            ADD_FAILURE() << "pay_in_chromium.mjs failed: " << run.standardError.toStdString();
            return std::nullopt;
        }
        std::optional<Json> shown = platform::parseJson(run.standardOutput);
        if (!shown)
            ADD_FAILURE() << "pay_in_chromium.mjs printed " << run.standardOutput.left(400).toStdString();
        return shown;
    }
};

TEST_F(PurchaseInChromium, AnAiCreditTopUpPaidInChromiumAddsItsPoundsToTheWallet) {
    BillingPageState* state = showOwnersPage();
    ASSERT_TRUE(state);
    // Chromium, not the fetching browser, takes this link.
    browser.fetch = false;
    ASSERT_TRUE(waitShown(QStringLiteral("tokens-5")));
    ASSERT_TRUE(press(QStringLiteral("tokens-5")));
    ASSERT_TRUE(waitUntil([&] { return !browser.opened.empty(); }));
    const QUrl link = browser.opened.back();

    const std::optional<Json> shown = payInChromium(link);
    ASSERT_TRUE(shown);
    EXPECT_EQ((*shown)["checkout"]["item"], "£5 AI credit");
    EXPECT_EQ((*shown)["checkout"]["amount"], "£5.00");
    EXPECT_TRUE(QUrl(platform::toQString((*shown)["checkout"]["url"].get<std::string>()))
                    .path()
                    .startsWith(QStringLiteral("/pay/checkout/cs_test_")));
    EXPECT_EQ((*shown)["after"]["title"], "Payment complete");

    const Json stored = bakeryMoney();
    ASSERT_EQ(stored["purchases"].size(), 1u);
    EXPECT_EQ(stored["purchases"][0]["status"], "completed");
    ASSERT_FALSE(stored["wallet"]["activity"].empty());
    EXPECT_EQ(stored["wallet"]["activity"][0]["source"], "purchase");
    EXPECT_EQ(stored["wallet"]["activity"][0]["units"], 5'000'000);
}

} // namespace
} // namespace brenvik::billing_testing
