/*
 * Checks how numbers and links are shown, which outside links open and leave a pending checkout,
 * and how a failing coroutine becomes a snack bar with or without "Add balance". The two fixtures
 * swap shared hooks, the link opener and the credit navigator, for recorders in SetUp and put the
 * old ones back in TearDown, so no browser or billing screen opens. The snack-bar tests build a
 * task that succeeds or throws, pass it to runShowingError with a page, a session and a language,
 * and drive it with runTask. What they then read is the returned optional, the host's text and
 * action label, and billingOpenedAt.
 */
#include "brenvik_app/src/cloud/call_credit.h"
#include "brenvik_app/src/cloud/purchase/checkout_return.h"
#include "brenvik_app/src/cloud/purchase/external_link.h"
#include "brenvik_app/src/cloud/purchase/link_texts.h"
#include "brenvik_app/src/cloud/purchase/run_showing_error.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "brenvik_environment/api_exception.h"
#include "brenvik_environment/server_capabilities.h"
#include "brenvik_environment/server_region.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/core/user_error.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QDir>
#include <QEvent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <stdexcept>
#include <vector>

namespace brenvik {
namespace {

using platform::testing::runTask;

// The co_return after the throw is never reached, but it makes this a coroutine. The exception is
// therefore kept in the task and comes out where the task is awaited, not at the call that builds
// the argument for runShowingError.
template <typename T>
QCoro::Task<T> failing(std::exception_ptr failure) {
    std::rethrow_exception(failure);
    co_return T{};
}

QCoro::Task<QString> succeeding(QString value) {
    co_return value;
}

// The status is 402 whatever the code, even for "http_500", so cases that differ just in `code`
// show that the code decides about the action, not the status.
std::exception_ptr refusal(const char* code, const char* message = "Your balance has run out.") {
    return std::make_exception_ptr(ApiException(402, QString::fromLatin1(code), QString::fromUtf8(message)));
}

// deleteLater() waits for an event loop to come round. This delivers the pending deletions of
// every object at once, so a replaced bar is really gone before the next check.
void dropDeleted() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(IsolatedNumber, PersianGetsPersianDigitsBetweenIsolatesEnglishThePlainText) {
    // U+2066 and U+2069 open and close a left-to-right isolate, which keeps the number's own order
    // inside right-to-left text. The decimal point changes with the digits: 4.5 becomes ۴٫۵.
    EXPECT_EQ(isolatedNumber(QStringLiteral("fa"), 4.5), QString::fromUtf8("\u2066۴٫۵\u2069"));
    EXPECT_EQ(isolatedNumber(QStringLiteral("faDigits"), 4.5), QString::fromUtf8("\u2066۴٫۵\u2069"));
    EXPECT_EQ(isolatedNumber(QStringLiteral("en"), 4.5), QStringLiteral("4.5"));
    // An e-mail address keeps its Latin digits inside the isolates.
    EXPECT_EQ(isolatedNumber(QStringLiteral("fa"), QStringLiteral("owner2@food.example")),
              QString::fromUtf8("\u2066owner2@food.example\u2069"));
}

TEST(ShortLink, ShowsHostAndPathOnly) {
    // The scheme, port, query and fragment go, and so does a path that is a lone slash. A text
    // without a host, such as "word" or "/only/a/path", comes back unchanged, and so does an empty
    // one.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"https://food.example/r/olivias?via=qr#top", "food.example/r/olivias"},
        {"https://food.example:8443/menu", "food.example/menu"},
        {"https://food.example/", "food.example"},
        {"https://food.example", "food.example"},
        {"word", "word"},
        {"/only/a/path", "/only/a/path"},
        {"", ""},
    };
    for (const auto& [link, shown] : cases)
        EXPECT_EQ(shortLink(QString::fromLatin1(link)), QString::fromLatin1(shown)) << link;
}

class OpenExternalLink : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder captures `this`, so the opener it replaces must be back in place before the
        // fixture is destroyed. Returning true reports the link as opened.
        _previous = setExternalLinkOpener([this](const QUrl& link) {
            opened.push_back(link);
            return true;
        });
        // Must be the same address that taken() asks with, since a pending checkout is looked up
        // by server address.
        qputenv(kDevApiBaseVariable, QByteArrayLiteral("http://127.0.0.1:4100"));
        setCheckoutDomain(QStringLiteral("checkout.stripe.com"));
        forgetPendingCheckoutForTesting();
    }
    void TearDown() override {
        // Region, capabilities, environment variable and pending checkout outlive a single test,
        // so they are cleared here as well and later tests don't inherit them.
        setExternalLinkOpener(std::move(_previous));
        forgetPendingCheckoutForTesting();
        qunsetenv(kDevApiBaseVariable);
        ServerCapabilities::resetForTesting();
        clearCurrentRegionForTesting();
    }
    static std::optional<QString> taken() {
        return takePendingCheckout(QUrl(QStringLiteral("http://127.0.0.1:4100")));
    }

    std::vector<QUrl> opened;

private:
    platform::UrlOpener _previous;
};

TEST_F(OpenExternalLink, RemembersOnlyCheckoutLinksInARegionWithTheCardProvider) {
    const QString checkout = QStringLiteral("https://checkout.stripe.com/c/pay/cs_test_a1B2c3D4e5");
    struct Case {
        const char* name;
        ServerRegion region;
        QString link;
        std::optional<QString> remembered;
    };
    // The second case carries the same session id on another host, so the id alone is not enough.
    // The third has the right link but a region without the provider. All three must still open.
    const std::vector<Case> cases = {
        {"a checkout in the UK", ServerRegion::uk, checkout, QStringLiteral("cs_test_a1B2c3D4e5")},
        {"an ordinary page in the UK", ServerRegion::uk,
         QStringLiteral("https://food.example/cs_test_a1B2c3D4e5"), std::nullopt},
        {"a checkout where the provider is not offered", ServerRegion::ir, checkout, std::nullopt},
    };
    for (const Case& c : cases) {
        // Without this, a checkout left from one case could pass for the result of the next.
        forgetPendingCheckoutForTesting();
        setCurrentRegion(c.region);
        opened.clear();
        openExternalLink(c.link);
        // An assertion rather than an expectation, because front() on an empty vector is
        // undefined.
        ASSERT_EQ(opened.size(), 1U) << c.name;
        EXPECT_EQ(opened.front(), QUrl(c.link)) << c.name;
        EXPECT_EQ(taken(), c.remembered) << c.name;
    }
}

TEST_F(OpenExternalLink, TextsThatAreNoOpenableLinkFailAndOpenNothing) {
    setCurrentRegion(ServerRegion::uk);
    // In turn: a malformed host and escape, a local file, a script, and a web address with no
    // host. Each must throw a UserError before the opener is reached.
    for (const char* link :
         {"http://exa mple.com/%zz", "file:///etc/passwd", "javascript:alert(1)", "https://"}) {
        EXPECT_THROW(openExternalLink(QString::fromLatin1(link)), platform::UserError) << link;
    }
    EXPECT_TRUE(opened.empty());
    openExternalLink(QStringLiteral("mailto:owner@food.example"));
    EXPECT_EQ(opened.size(), 1U);
}

// A page inside a snack-bar host, as a screen sits in the cloud frame.
class RunShowingError : public session_testing::SessionTest {
protected:
    void SetUp() override {
        // This sets the visual parent and not the QObject parent: the host is found from the page,
        // while the page stays owned by its unique_ptr and can be deleted on its own.
        page->setParentItem(host.get());
        // creditNavigator() hands out shared state, so the previous function is kept for TearDown.
        _navigator = creditNavigator().openPlanAndBilling;
        // Notes which asset billing was asked to open at and finishes at once, without a screen.
        creditNavigator().openPlanAndBilling = [this](CloudSession&, QString asset) -> QCoro::Task<void> {
            billingOpenedAt.push_back(asset);
            co_return;
        };
    }
    void TearDown() override { creditNavigator().openPlanAndBilling = std::move(_navigator); }

    std::unique_ptr<harlune::ui::SnackMessenger> host = std::make_unique<harlune::ui::SnackMessenger>();
    std::unique_ptr<QQuickItem> page = std::make_unique<QQuickItem>();
    std::vector<QString> billingOpenedAt;

private:
    std::function<QCoro::Task<void>(CloudSession&, QString)> _navigator;
};

TEST_F(RunShowingError, ASuccessGivesItsResultAndShowsNothing) {
    const std::optional<QString> result =
        runTask(runShowingError(page.get(), succeeding(QString()), {}, QStringLiteral("en")));
    // An empty string is still a result. A failure is told apart by the optional having no value,
    // not by what the value holds.
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->isEmpty());
    EXPECT_FALSE(host->showing());
}

TEST_F(RunShowingError, AddBalanceIsOfferedOnlyForTheTwoTopUpCodes) {
    signInToWorkspace(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    struct Case {
        const char* code;
        bool offered;
    };
    // Two codes that offer a top-up and two that don't. The session and the message are the same
    // throughout, so just the label may differ.
    for (const Case c : {Case{"wallet_exhausted", true}, Case{"ai_cap_reached", true},
                         Case{"http_500", false}, Case{"forbidden", false}}) {
        const std::optional<QString> result = runTask(runShowingError(
            page.get(), failing<QString>(refusal(c.code)), session.get(), QStringLiteral("en")));
        EXPECT_FALSE(result.has_value()) << c.code;
        EXPECT_EQ(host->text(), QStringLiteral("Your balance has run out.")) << c.code;
        EXPECT_EQ(host->actionLabel(), c.offered ? QStringLiteral("Add balance") : QString()) << c.code;
        // Clears away what the previous bar left for deletion, so the next round starts from the
        // new bar alone.
        dropDeleted();
    }
    // Using the action opens plan and billing on the wallet and closes the bar.
    runTask(runShowingError(page.get(), failing<QString>(refusal("ai_cap_reached")), session.get(),
                            QStringLiteral("fa")));
    // The label follows the language passed in, here "fa" instead of "en".
    EXPECT_EQ(host->actionLabel(), QString::fromUtf8("افزایش موجودی"));
    host->act();
    ASSERT_EQ(billingOpenedAt.size(), 1U);
    EXPECT_EQ(billingOpenedAt.front(), QStringLiteral("wallet"));
    EXPECT_FALSE(host->showing());
}

TEST_F(RunShowingError, ABarWithAddBalanceStaysUntilDismissedOthersGoByThemselves) {
    signInToWorkspace(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    // Short enough for the first half to see the bar leave by itself, and for the second half to
    // outwait it: 300 ms is 15 times 20 ms.
    host->setDuration(20);
    QSignalSpy changes(host.get(), &harlune::ui::SnackMessenger::snackChanged);
    runTask(runShowingError(page.get(), failing<QString>(refusal("http_500")), session.get(),
                            QStringLiteral("en")));
    // The change that put the bar up is already recorded. The one awaited next is the bar leaving,
    // and 2000 ms is an upper limit, not a fixed delay.
    changes.clear();
    ASSERT_TRUE(changes.wait(2000));
    EXPECT_FALSE(host->showing());

    runTask(runShowingError(page.get(), failing<QString>(refusal("wallet_exhausted")), session.get(),
                            QStringLiteral("en")));
    changes.clear();
    // Many times the bar's duration: it is still there.
    EXPECT_FALSE(changes.wait(300));
    EXPECT_TRUE(host->showing());
    host->dismiss();
    EXPECT_FALSE(host->showing());
    // Dismissing closes the bar without running its action.
    EXPECT_TRUE(billingOpenedAt.empty());
}

TEST_F(RunShowingError, AScreenGoneBeforeTheFailureGetsTheBarWithoutAddBalance) {
    signInToWorkspace(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    // Awaiting an idle timer would not wait: it runs until the test lets the action fail.
    QTimer gate;
    gate.setSingleShot(true);
    gate.start(std::chrono::hours(1));
    // The timer and the failure come in as parameters, which are copied into the coroutine's frame
    // and so are still there after the wait.
    auto failingLater = [](QTimer* opened, std::exception_ptr failure) -> QCoro::Task<QString> {
        co_await *opened;
        std::rethrow_exception(failure);
    };
    // The task starts right away and runs as far as the gate, so the action is already pending
    // when the page is deleted below.
    QCoro::Task<std::optional<QString>> running = runShowingError(
        page.get(), failingLater(&gate, refusal("wallet_exhausted")), session.get(), QStringLiteral("en"));
    page.reset();
    // Restarts the gate with no delay: it fires as soon as runTask turns the event loop, and the
    // action then fails with its page gone.
    gate.start(0);
    EXPECT_FALSE(runTask(std::move(running)).has_value());
    EXPECT_EQ(host->text(), QStringLiteral("Your balance has run out."));
    EXPECT_EQ(host->actionLabel(), QString());
}

TEST_F(RunShowingError, AFailureOfAnotherKindShowsItsOwnTextWithoutAction) {
    // Not an ApiException, so there is no code to look at and the exception's own what() text is
    // shown.
    const std::optional<QString> result = runTask(runShowingError(
        page.get(), failing<QString>(std::make_exception_ptr(std::runtime_error("The printer is offline."))),
        {}, QStringLiteral("en")));
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(host->text(), QStringLiteral("The printer is offline."));
    EXPECT_EQ(host->actionLabel(), QString());
}

TEST_F(RunShowingError, TheSecondOfTwoFailuresHidesTheFirstBar) {
    runTask(runShowingError(page.get(), failing<QString>(refusal("http_500", "First.")), {},
                            QStringLiteral("en")));
    // A QPointer turns null when its object is destroyed, which lets the test see that the first
    // bar was deleted and not merely covered.
    const QPointer<harlune::ui::SnackController> first = host->findChild<harlune::ui::SnackController*>();
    ASSERT_TRUE(first);
    runTask(runShowingError(page.get(), failing<QString>(refusal("http_500", "Second.")), {},
                            QStringLiteral("en")));
    // The first bar is removed by a deferred deletion, so the pointer would still be set without
    // this.
    dropDeleted();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(host->text(), QStringLiteral("Second."));
}

// The cloud frame's own snack-bar host: the bar shows "Add balance" beside the message, and using it opens
// plan and billing.
TEST_F(RunShowingError, TheCloudHostShowsAddBalanceAndUsingItOpensBilling) {
    signInToWorkspace(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    harlune::ui::testing::ViewHarness harness(
        {QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Theme")});
    // The item named "screen" lies inside the host and plays the part of the page, so the host is
    // found from it as in the tests above.
    ASSERT_TRUE(harness.load(QStringLiteral("CloudSnackHost { width: 520; height: 240\n"
                                            "  Item { objectName: \"screen\"; anchors.fill: parent } }"),
                             {520, 240}))
        << harness.errors().toStdString();
    runTask(runShowingError(harness.find(QStringLiteral("screen")),
                            failing<QString>(refusal("wallet_exhausted")), session.get(),
                            QStringLiteral("en")));
    harness.grab();
    QQuickItem* action = harness.find(QStringLiteral("snack-action"));
    // The item is read and clicked further down, so the test must stop here if it was not found.
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isVisible());
    EXPECT_EQ(action->property("text").toString(), QStringLiteral("Add balance"));
    EXPECT_EQ(harness.find(QStringLiteral("cloud-snack-text"))->property("text").toString(),
              QStringLiteral("Your balance has run out."));
    // Saving an image does not create missing folders.
    QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
    EXPECT_TRUE(harness.grab().save(
        platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR "/snack_add_balance.png"))));
    // Clicks the drawn item, where the earlier test calls act() on the host directly.
    harness.click(action);
    ASSERT_EQ(billingOpenedAt.size(), 1U);
    EXPECT_EQ(billingOpenedAt.front(), QStringLiteral("wallet"));
    harness.grab();
    EXPECT_FALSE(harness.find(QStringLiteral("cloud-snack-bar"))->isVisible());

    // A failure of another kind shows no action.
    runTask(runShowingError(harness.find(QStringLiteral("screen")), failing<QString>(refusal("http_500")),
                            session.get(), QStringLiteral("en")));
    harness.grab();
    EXPECT_TRUE(harness.find(QStringLiteral("cloud-snack-bar"))->isVisible());
    // The item still exists and is just hidden, so visibility is what has to be checked.
    EXPECT_FALSE(harness.find(QStringLiteral("snack-action"))->isVisible());
}

// A Qt message handler is a plain function pointer, so its lambda can't capture anything. The
// lines go into a static list, which the test empties before use.
QStringList& captured() {
    static QStringList lines;
    return lines;
}

TEST_F(RunShowingError, WithoutAHostTheFailureIsLoggedWithoutItsMessage) {
    // Has no parent item, so there is no snack-bar host to find and the failure can go nowhere but
    // the log.
    QQuickItem alone;
    captured().clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& line) { captured().append(line); });
    const std::optional<QString> result = runTask(runShowingError(
        &alone, failing<QString>(refusal("wallet_exhausted", "token=s3cret")), {}, QStringLiteral("en")));
    // An action without a result gives a plain bool in place of an optional: false here, because
    // the action threw.
    const bool done = runTask(runShowingError(
        &alone,
        [](std::exception_ptr e) -> QCoro::Task<void> {
            std::rethrow_exception(e);
            co_return;
        }(refusal("http_500")),
        {}, QStringLiteral("en")));
    // Put back before the checks, so messages logged from here on go to the usual handler again.
    qInstallMessageHandler(previous);
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(done);
    const QString log = captured().join(u'\n');
    // The code must be in the log so the failure can be traced, while the server's message must
    // stay out of it.
    EXPECT_TRUE(log.contains(QStringLiteral("wallet_exhausted"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("http_500"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("s3cret"))) << log.toStdString();
}

} // namespace
} // namespace brenvik
