#include "brenvik_app/src/cloud/sign_in/tests/payment_fixture.h"

#include "brenvik_app/src/cloud/auth.h"
#include "platform/testing/fetching_url_opener.h"

#include <gtest/gtest.h>

namespace brenvik::payment_testing {
namespace {

using Fault = platform::testing::CloudStandin::Fault;
using FaultKind = platform::testing::CloudStandin::FaultKind;

// Expected after a check that got an answer but found the workspace still archived. A check that
// failed leaves this line empty and reports through the snack bar instead.
const QString notReceived = QStringLiteral("We haven’t received the payment yet. It can take a minute (a "
                                           "Direct Debit a few days); try again shortly.");
// Expected when a failure brings no words of its own, such as a dropped connection or an address
// that isn't accepted. When the service sends a message, that message is expected instead.
const QString retry = QStringLiteral("That didn’t work. Please try again.");

// Takes the fault by value, so the caller's fault keeps its own count.
Fault once(Fault fault, int count = 1) {
    fault.count = count;
    return fault;
}

Fault resetting(const QString& path) {
    Fault fault;
    fault.method = "GET";
    fault.path = path;
    fault.kind = FaultKind::reset;
    return fault;
}

// The sentences the state handed to the snack bar.
QStringList snacks(const QSignalSpy& failures) {
    // Each recorded emission is a list of the signal's arguments, and the sentence is the first.
    // Order and repeats are kept, so a failure reported twice shows up as two entries.
    QStringList texts;
    for (const QList<QVariant>& failure : failures)
        texts.push_back(failure.at(0).toString());
    return texts;
}

// Lets a table row write an empty string for "nothing reported". An emission with empty text would
// still fail the comparison, since a list holding one empty string isn't an empty list.
QStringList noneOr(const QString& snack) {
    return snack.isEmpty() ? QStringList() : QStringList{snack};
}

TEST_F(PaymentTest, ACheckWhileRestoringRunsOnceAndSaysWhenNothingArrived) {
    seedAttic(Json{{"paymentProblem", Json{{"restoring", true}}}});
    inPayment(atticOwner, attic);
    PaymentScreenState& screen = started();
    ASSERT_EQ(screen.viewName(), QStringLiteral("restoring"));
    EXPECT_EQ(screen.title(), QStringLiteral("Restoring your data"));
    // Counted after entering the workspace, so billing reads made on the way in don't matter: with
    // 1 read before the check, the test expects 2 after both presses.
    const int before = countOf("GET", billingPath(attic));

    // Holding the answer for 300 ms keeps the first check running, so the second press overlaps
    // it.
    cloud->fault(holdAnswers(billingPath(attic), std::chrono::milliseconds(300)));
    screen.check();
    // The flag must be up as soon as check returns, without a turn of the event loop, because that
    // is what the second press meets.
    EXPECT_TRUE(screen.checking());
    EXPECT_EQ(screen.checkLabel(), QStringLiteral("Checking…"));
    screen.check();
    ASSERT_TRUE(waitState(screen, [&] { return !screen.checking(); }));

    EXPECT_EQ(countOf("GET", billingPath(attic)), before + 1) << "the second press overlapped the first";
    EXPECT_EQ(screen.checkLine(), notReceived);
    EXPECT_EQ(screen.checkLabel(), QStringLiteral("Check again"));
    EXPECT_EQ(session->stage(), CloudStage::payment);
}

TEST_F(PaymentTest, EachCheckEndsWhereTheBillingSays) {
    inPayment(lapsed, archived);
    PaymentScreenState& screen = started();
    // Rows share one session and one screen, so their order matters. The first row brings in the
    // restoring billing; the next two fail and must leave that view standing while clearing the
    // earlier line. The active row moves the session out of the payment stage, so it has to stay
    // last.
    const struct {
        const char* name;
        Fault fault;
        CloudStage stage;
        QString line;
        QString snack;
        QString view;
    } cases[] = {
        {"still archived and now restoring",
         once(answerWith(billingPath(archived), 200,
                         Json{{"status", "archived"}, {"paymentProblem", Json{{"restoring", true}}}})),
         CloudStage::payment, notReceived, QString(), QStringLiteral("restoring")},
        {"the service refused",
         once(
             answerWith(billingPath(archived), 409,
                        Json{{"error", Json{{"code", "billing_busy"}, {"message", "Billing is resting."}}}})),
         CloudStage::payment, QString(), QStringLiteral("Billing is resting."), QStringLiteral("restoring")},
        {"no answer", once(resetting(billingPath(archived)), 3), CloudStage::payment, QString(), retry,
         QStringLiteral("restoring")},
        {"active again", once(answerWith(billingPath(archived), 200, Json{{"status", "active"}})),
         CloudStage::ready, QString(), QString(), QStringLiteral("inactive")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops whatever the previous row left unused; the reset fault, for instance, is laid for
        // 3 requests.
        cloud->clearFaults();
        ASSERT_EQ(session->stage(), CloudStage::payment);
        cloud->fault(c.fault);
        // A new spy for each row hears only that row's failures.
        QSignalSpy failures(&screen, &PaymentScreenState::failed);
        screen.check();
        ASSERT_TRUE(waitState(screen, [&] { return !screen.checking(); }));
        EXPECT_EQ(session->stage(), c.stage);
        EXPECT_EQ(screen.checkLine(), c.line);
        // For the active row the expected view is "inactive", because billing that isn't archived
        // maps to that view even when the session has become ready.
        EXPECT_EQ(screen.viewName(), c.view);
        EXPECT_EQ(snacks(failures), noneOr(c.snack));
    }
    EXPECT_EQ(models.count(), 1) << "the business opened once its billing was active";
}

TEST_F(PaymentTest, OnlySafeAddressesReachTheBrowser) {
    inPayment(lapsed, archived);
    const QString portal = billingPath(archived) + QStringLiteral("/portal");
    const auto portalAnswer = [&](const Json& body, int status = 200) {
        return answerWith(portal, status, body, "POST");
    };
    // A missing payUrl leaves the key out of the billing problem, and a missing opened means the
    // browser gets nothing. The script row expects 0 portal requests: a rejected pay link ends in
    // the retry sentence and doesn't fall back to the portal.
    const struct {
        const char* name;
        std::optional<const char*> payUrl;
        bool payNow;
        Fault portal;
        std::optional<const char*> opened;
        int portalRequests;
        QString snack;
    } cases[] = {
        {"the problem's pay link", "https://pay.example.test/invoice/7", true,
         portalAnswer(Json{{"url", "https://portal.example.test/a"}}), "https://pay.example.test/invoice/7",
         0, QString()},
        {"no pay link: the portal", std::nullopt, true,
         portalAnswer(Json{{"url", "https://portal.example.test/a"}}), "https://portal.example.test/a", 1,
         QString()},
        {"updating the card always asks the portal", "https://pay.example.test/invoice/7", false,
         portalAnswer(Json{{"url", "https://portal.example.test/b"}}), "https://portal.example.test/b", 1,
         QString()},
        {"a script as pay link", "javascript:alert(1)", true, portalAnswer(Json{{"url", "https://x.test/"}}),
         std::nullopt, 0, retry},
        {"a file", std::nullopt, false, portalAnswer(Json{{"url", "file:///etc/passwd"}}), std::nullopt, 1,
         retry},
        {"plain http elsewhere", std::nullopt, false,
         portalAnswer(Json{{"url", "http://portal.example.test/c"}}), std::nullopt, 1, retry},
        {"no address", std::nullopt, false, portalAnswer(Json{{"ok", true}}), std::nullopt, 1, retry},
        {"the service refused", std::nullopt, false,
         portalAnswer(Json{{"error", Json{{"code", "forbidden"}, {"message", "Ask the owner."}}}}, 403),
         std::nullopt, 1, QStringLiteral("Ask the owner.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearFaults();
        Json problem = Json::object();
        if (c.payUrl)
            problem["payUrl"] = *c.payUrl;
        // The session reads this billing when it enters the workspace again below, so the fault
        // has to be laid first.
        cloud->fault(once(answerWith(billingPath(archived), 200,
                                     Json{{"status", "archived"}, {"paymentProblem", problem}})));
        cloud->fault(c.portal);
        runTask(session->enterWorkspace(*session->workspace()));
        PaymentScreenState& screen = started();
        // Stops the row early if the account can't pay, since payNow and updatePayment do nothing
        // then.
        ASSERT_TRUE(screen.canPay());
        // The list belongs to the fixture and would otherwise still hold addresses from earlier
        // rows.
        opened.clear();
        const int before = countOf("POST", portal);
        QSignalSpy failures(&screen, &PaymentScreenState::failed);

        // With a usable pay link payNow is done at once and opening is already false. Pressing
        // again then would open the link twice, hence the condition on the second press.
        c.payNow ? screen.payNow() : screen.updatePayment();
        // A second press while the portal is being asked is ignored.
        if (screen.opening())
            c.payNow ? screen.payNow() : screen.updatePayment();
        ASSERT_TRUE(waitState(screen, [&] { return !screen.opening(); }));

        EXPECT_EQ(countOf("POST", portal) - before, c.portalRequests);
        const std::vector<QUrl> expected =
            c.opened ? std::vector<QUrl>{QUrl(QString::fromUtf8(*c.opened))} : std::vector<QUrl>{};
        EXPECT_EQ(opened, expected);
        EXPECT_EQ(snacks(failures), noneOr(c.snack));
    }
}

TEST_F(PaymentTest, PayingInThePortalThenCheckingOpensTheBusiness) {
    inPayment(lapsed, archived);
    platform::testing::FetchingUrlOpener browser;
    PaymentScreenState& screen = started();
    screen.setOpener(browser.opener());
    screen.updatePayment();
    ASSERT_TRUE(waitState(screen, [&] { return !screen.opening(); }));
    ASSERT_EQ(browser.visits().size(), 1);
    EXPECT_EQ(browser.visits()[0].status, 200) << browser.visits()[0].error.toStdString();
    EXPECT_EQ(session->stage(), CloudStage::payment) << "nothing moves before the person checks";

    screen.check();
    ASSERT_TRUE(waitFor([&] { return session->stage() == CloudStage::ready; }));
    EXPECT_EQ(models.count(), 1);
}

TEST_F(PaymentTest, OnlyTheOwnerCanPay) {
    seedAttic();
    inPayment(atticAdmin, attic);
    PaymentScreenState& screen = started();
    // Without a payment problem an archived workspace still gets the pay view; being an admin
    // changes the wording and the right to pay, not the view.
    EXPECT_EQ(screen.viewName(), QStringLiteral("pay"));
    EXPECT_FALSE(screen.canPay());
    EXPECT_TRUE(screen.text().endsWith(QStringLiteral("Only the workspace owner can pay.")));
    // Called directly to show that the state itself refuses, whatever the screen's buttons offer.
    screen.payNow();
    screen.updatePayment();
    EXPECT_FALSE(screen.opening());
    EXPECT_EQ(countOf("POST", billingPath(attic) + QStringLiteral("/portal")), 0);
    EXPECT_TRUE(opened.empty());
}

TEST_F(PaymentTest, AnotherWorkspaceGoesBackToTheChooser) {
    inPayment(lapsed, archived);
    // This account owns a second workspace; the attic owner, with only one, couldn't be used here.
    ASSERT_TRUE(started().otherWorkspaces());
    state->chooseOtherWorkspace();
    EXPECT_EQ(session->stage(), CloudStage::workspace);
}

TEST_F(PaymentTest, SigningOutEndsTheSignInAndForgetsTheWorkspace) {
    inPayment(lapsed, archived);
    // Makes sure a workspace is remembered first, or the check after signing out would prove
    // nothing.
    ASSERT_TRUE(prefs.tenant().has_value());
    // A second press while the first runs sends nothing more.
    PaymentScreenState& screen = started();
    screen.signOut();
    screen.signOut();
    ASSERT_TRUE(waitFor([&] { return session->stage() == CloudStage::signedOut; }));
    EXPECT_FALSE(auth->tokens().has_value());
    EXPECT_FALSE(prefs.tenant().has_value());
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/logout")), 1) << "the cloud ended the sign-in too";
}

} // namespace
} // namespace brenvik::payment_testing
