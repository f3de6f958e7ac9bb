#include "brenvik_app/src/cloud/pages/payments/payments_requests.h"
#include "brenvik_app/src/cloud/pages/tests/payments_fixture.h"

#include <QQuickItem>

#include <algorithm>
#include <cmath>

namespace brenvik::payments_testing {
namespace {

using PaymentsPage = PaymentsPageTest;

// The provider's page the last opened link led to.
FetchingUrlOpener::Visit lastVisit(const FetchingUrlOpener& browser) {
    // A default Visit stands for "nothing was opened", since last() needs a list that is not
    // empty.
    const QList<FetchingUrlOpener::Visit> visits = browser.visits();
    return visits.isEmpty() ? FetchingUrlOpener::Visit{} : visits.last();
}

TEST_F(PaymentsPage, SettingUpOnTheProvidersPagesShowsEachStateAfterRefresh) {
    signInToBakery();
    ASSERT_TRUE(showPage());
    EXPECT_EQ(textOf(QStringLiteral("payments-badge")), "Not set up");
    EXPECT_EQ(textOf(QStringLiteral("payments-connect")), "Set up payments");
    EXPECT_FALSE(shownNow(QStringLiteral("payments-dashboard")));
    EXPECT_FALSE(shownNow(QStringLiteral("payments-website")));
    savePicture(QStringLiteral("payments-none"));
    // The rounds build on each other without a reset. After "more" and "restrict" the connect
    // button must still be there for the next round to press; after "finish" it is gone, so that
    // round has to be the last.
    const struct {
        const char* button;
        const char* badge;
        bool dashboard;
    } cases[] = {{"more", "Waiting for Stripe", false},
                 {"restrict", "Stopped by Stripe", true},
                 {"finish", "Ready · off on your website", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Counted before each press because the list keeps the visits of earlier rounds. One more
        // afterwards means that this press opened one link, and that lastVisit() is not an old
        // page.
        const int visits = int(browser.visits().size());
        ASSERT_TRUE(press(QStringLiteral("payments-connect")));
        // The link is asked for and opened while the page is busy, so the visit is looked for only
        // after that has ended.
        ASSERT_TRUE(idle());
        ASSERT_EQ(int(browser.visits().size()), visits + 1);
        const FetchingUrlOpener::Visit onboarding = lastVisit(browser);
        ASSERT_EQ(onboarding.status, 200) << onboarding.error.toStdString();
        EXPECT_FALSE(onboarding.body.contains("<input"));
        EXPECT_EQ(browser.press(onboarding, QLatin1String(c.button)).status, 200);
        // The page does not reload by itself after the browser opened.
        EXPECT_EQ(textOf(QStringLiteral("payments-connect")).isEmpty(), false);
        refresh();
        EXPECT_EQ(textOf(QStringLiteral("payments-badge")), QString::fromUtf8(c.badge));
        EXPECT_EQ(shownNow(QStringLiteral("payments-dashboard")), c.dashboard);
    }
    EXPECT_FALSE(shownNow(QStringLiteral("payments-connect")));
    EXPECT_EQ(textOf(QStringLiteral("payout-to")), QString::fromUtf8("Every Monday to account ••••6789"));
    EXPECT_TRUE(shownNow(QStringLiteral("payments-website")));

    // The payouts page.
    ASSERT_TRUE(press(QStringLiteral("payments-dashboard")));
    ASSERT_TRUE(idle());
    const FetchingUrlOpener::Visit payouts = lastVisit(browser);
    EXPECT_EQ(payouts.status, 200);
    EXPECT_TRUE(payouts.body.contains("Payouts and bank details"));
}

TEST_F(PaymentsPage, ATestOnlyConnectionAsksForALiveOne) {
    signInToBakery();
    // The state is "ready", so the badge says so and no connect button is shown; the need for a
    // live connection appears in the status text alone.
    control(Json{{"account", Json{{"state", "ready"}, {"requiresLiveConnection", true}}}});
    ASSERT_TRUE(showPage());
    // Only the first five letters are compared, because the website mode can follow the word, as
    // in the last check of this test.
    EXPECT_EQ(textOf(QStringLiteral("payments-badge")).left(5), "Ready");
    EXPECT_TRUE(textOf(QStringLiteral("payments-status-text"))
                    .startsWith(QStringLiteral("Connect Stripe to take real card payments.")));
    EXPECT_FALSE(shownNow(QStringLiteral("payments-connect")));

    // Only the state is sent. The button's wording below shows that requiresLiveConnection is
    // still set: without it, an account in state "none" offers "Set up payments".
    control(Json{{"account", Json{{"state", "none"}}}});
    refresh();
    EXPECT_EQ(textOf(QStringLiteral("payments-connect")), "Connect Stripe to take real card payments");
    ASSERT_TRUE(press(QStringLiteral("payments-connect")));
    ASSERT_TRUE(idle());
    EXPECT_EQ(browser.press(lastVisit(browser), QStringLiteral("finish")).status, 200);
    refresh();
    EXPECT_EQ(textOf(QStringLiteral("payments-badge")), QString::fromUtf8("Ready · off on your website"));
    // Finishing on the provider's page clears the need for a live connection along with setting
    // the state, so the request in the status text has to go too.
    EXPECT_FALSE(textOf(QStringLiteral("payments-status-text")).startsWith(QStringLiteral("Connect Stripe")));
}

TEST_F(PaymentsPage, TheWebsiteModeIsSavedAndReadBack) {
    signInToBakery();
    control(Json{{"account", Json{{"state", "ready"}}}});
    ASSERT_TRUE(showPage());
    EXPECT_EQ(textOf(QStringLiteral("payments-badge")), QString::fromUtf8("Ready · off on your website"));
    EXPECT_TRUE(shownNow(QStringLiteral("payments-choose-mode")));
    // The mode is loaded and saved at the same path, so requests are counted by method as well.
    const QString website = tenantPath(kBakery, QStringLiteral("/payments/website"));
    // The mode is off at the start, so each of the three values is a change and sends one PUT.
    // Were off the first, its press would send nothing and the count below would be 2.
    for (const char* mode : {"yes", "only", ""}) {
        SCOPED_TRACE(mode);
        // For the empty mode *mode is the terminating zero, which is false, so its button is
        // "mode-off".
        const QString key = QStringLiteral("mode-") + (*mode ? QLatin1String(mode) : QLatin1String("off"));
        ASSERT_TRUE(press(key));
        // Waits for the new mode and for the end of the request, so that the next press does not
        // fall into a busy page.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return page()->modes() == QLatin1String(mode) && page()->busyKey().isEmpty(); }, 10'000));
        // Asks the service itself, since the page's own value would not show that the mode was
        // saved.
        EXPECT_EQ(runTask(loadWebsitePaymentMode(session->api(), kBakery)), QLatin1String(mode));
        EXPECT_TRUE(item(key)->property("checked").toBool());
    }
    EXPECT_EQ(sent("PUT", website).size(), 3u);
    // The mode in force again: nothing is sent.
    ASSERT_TRUE(press(QStringLiteral("mode-off")));
    // Gives a request that should not exist time to arrive; counting at once could miss it.
    QTest::qWait(50);
    EXPECT_EQ(sent("PUT", website).size(), 3u);
    refresh();
    // A null QString equals an empty one, so this is the off mode.
    EXPECT_EQ(page()->modes(), QString());
    EXPECT_TRUE(shownNow(QStringLiteral("payments-choose-mode")));
}

TEST_F(PaymentsPage, ARefusedModeLoadShowsItsMessageAndAReadyBadge) {
    signInToBakery();
    control(Json{{"account", Json{{"state", "ready"}}}});
    CloudStandin::Fault refused;
    refused.method = "GET";
    // Only the load of the mode is refused; the account loads as usual. The page therefore knows
    // that payments are ready but not whether the website takes them, and the badge stays at plain
    // "Ready".
    refused.path = QStringLiteral("/api/t/biz_bakery/payments/website");
    refused.kind = CloudStandin::FaultKind::answer;
    refused.status = 403;
    refused.body = QByteArrayLiteral(R"({"error":{"code":"forbidden","message":"Not for you."}})");
    // Set before the page is shown, because its first load is the one to be refused.
    cloud->fault(refused);
    ASSERT_TRUE(showPage());
    EXPECT_EQ(textOf(QStringLiteral("payments-badge")), "Ready");
    EXPECT_EQ(textOf(QStringLiteral("mode-error")), "Not for you.");
    // With the mode in force unknown, the page offers no choice of mode.
    EXPECT_FALSE(shownNow(QStringLiteral("mode-off")));
}

// A refund asks, is sent once and the stand-in's balance falls by exactly what was left.
TEST_F(PaymentsPage, AFullRefundAsksSendsOnceAndMovesTheBalanceByTheRest) {
    signInToBakery();
    control(Json{{"account", Json{{"state", "ready"}, {"websiteMode", "only"}}}});
    // Both payments belong to order 42, so the order alone does not tell which one to refund. The
    // items and the refund path carry the payment's id, and the balance must fall by 1250, not by
    // 300 or 1550.
    const QString first = recordPayment(42, 1250);
    recordPayment(42, 300);
    ASSERT_TRUE(showPage());
    ASSERT_EQ(page()->payments().size(), 2u);
    const QString row = QStringLiteral("payment-title-") + first;
    EXPECT_TRUE(textOf(row).startsWith(QStringLiteral("Order #42 · payment"))) << textOf(row).toStdString();
    savePage(QStringLiteral("payments-ready-light"));
    // Read before the cancelled question too, so the single comparison at the end also shows that
    // cancelling moved no money.
    const qint64 before = balance();

    // Cancelling sends nothing.
    ASSERT_TRUE(press(QStringLiteral("refund-") + first));
    ASSERT_TRUE(waitShown(QStringLiteral("confirm-no")));
    EXPECT_EQ(textOf(QStringLiteral("confirm-body-text")),
              QString::fromUtf8("It goes back to the customer’s card for order #42, and comes out of your "
                                "Stripe balance. This can’t be undone."));
    ASSERT_TRUE(press(QStringLiteral("confirm-no")));
    // The first question has to be gone before the same refund button is pressed again.
    ASSERT_TRUE(waitGone(QStringLiteral("confirm-no")));
    EXPECT_EQ(page()->busyKey(), "");
    EXPECT_TRUE(sent("POST", refundPath(first)).empty());

    ASSERT_TRUE(press(QStringLiteral("refund-") + first));
    ASSERT_TRUE(waitShown(QStringLiteral("refund-confirm")));
    savePicture(QStringLiteral("payments-refund-question"));
    ASSERT_TRUE(press(QStringLiteral("refund-confirm")));
    // A payment with nothing left to refund loses its button. That and the empty busy key together
    // mean that the answer has reached the list.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return page()->busyKey().isEmpty() && !shownNow(QStringLiteral("refund-") + first); }, 10'000));
    EXPECT_EQ(sent("POST", refundPath(first)).size(), 1u);
    EXPECT_EQ(before - balance(), 1250);
    EXPECT_EQ(textOf(QStringLiteral("payment-pill-") + first), "Refunded");
    // "£12.50 refunded" is 15 characters long, so only the end of the line is compared and what
    // comes before it is left open.
    EXPECT_EQ(textOf(QStringLiteral("payment-detail-") + first).right(15),
              QString::fromUtf8("£12.50 refunded"));
}

TEST_F(PaymentsPage, APartRefundedPaymentRefundsItsRestAndOneBeingCheckedCannotBeRefunded) {
    signInToBakery();
    control(Json{{"account", Json{{"state", "ready"}, {"websiteMode", "yes"}}}});
    // 400 of the 1000 pence went back earlier, so 600 are left. The question below must ask about
    // £6, and the balance must fall by 600.
    const QString part =
        platform::stringOf(control(Json{{"order", 7}, {"amount", 1000}, {"refunded", 400}})["payment"]);
    // A payment in state "pending" is shown as being checked and has no refund button.
    const QString checked =
        platform::stringOf(control(Json{{"order", 8}, {"amount", 500}, {"status", "pending"}})["payment"]);
    ASSERT_TRUE(showPage());
    ASSERT_EQ(page()->payments().size(), 2u);
    EXPECT_EQ(textOf(QStringLiteral("payment-pill-") + part), "Part refunded");
    EXPECT_EQ(textOf(QStringLiteral("payment-pill-") + checked), "Being checked");
    EXPECT_FALSE(shownNow(QStringLiteral("refund-") + checked));
    const qint64 before = balance();

    ASSERT_TRUE(press(QStringLiteral("refund-") + part));
    ASSERT_TRUE(waitShown(QStringLiteral("refund-confirm")));
    // The question writes whole pounds without pence: £6, not £6.00.
    EXPECT_EQ(textOf(QStringLiteral("dialog-title-text")), QString::fromUtf8("Refund £6?"));
    ASSERT_TRUE(press(QStringLiteral("refund-confirm")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return page()->busyKey().isEmpty() && !shownNow(QStringLiteral("refund-") + part); }, 10'000));
    EXPECT_EQ(sent("POST", refundPath(part)).size(), 1u);
    EXPECT_EQ(before - balance(), 600);
    EXPECT_EQ(textOf(QStringLiteral("payment-pill-") + part), "Refunded");
    // Refunding one payment must not send anything for the other.
    EXPECT_TRUE(sent("POST", refundPath(checked)).empty());
}

TEST_F(PaymentsPage, ASecondRefundIsRefusedWithItsMessage) {
    signInToBakery();
    control(Json{{"account", Json{{"state", "ready"}, {"websiteMode", "yes"}}}});
    const QString id = recordPayment(9, 800);
    ASSERT_TRUE(showPage());
    // Refunded elsewhere meanwhile: the page still offers it.
    runTask(refundSitePayment(session->api(), kBakery, id));
    // Read after the refund made elsewhere, so an unchanged balance later means that the refused
    // one took nothing more.
    const qint64 before = balance();
    ASSERT_TRUE(press(QStringLiteral("refund-") + id));
    ASSERT_TRUE(press(QStringLiteral("refund-confirm")));
    // The text is the service's own message for a second refund, passed on to the snack bar.
    EXPECT_TRUE(waitSnack(QStringLiteral("This payment has been refunded already.")));
    ASSERT_TRUE(idle());
    EXPECT_EQ(balance(), before);
    // The list stays as it was and the button is usable again.
    EXPECT_TRUE(item(QStringLiteral("refund-") + id)->isEnabled());
}

// The stand-in refunds, then the connection is reset before its answer: nothing is sent again and the
// next load shows the payment refunded.
TEST_F(PaymentsPage, ARefundWhoseAnswerIsLostIsNotSentAgain) {
    signInToBakery();
    control(Json{{"account", Json{{"state", "ready"}, {"websiteMode", "yes"}}}});
    const QString id = recordPayment(11, 640);
    ASSERT_TRUE(showPage());
    // Set after the first load and before the press, so that the refund below is the one whose
    // answer gets lost.
    control(Json{{"dropRefundAnswers", 1}});
    const qint64 before = balance();
    ASSERT_TRUE(press(QStringLiteral("refund-") + id));
    ASSERT_TRUE(press(QStringLiteral("refund-confirm")));
    // Any text will do: a failure has to be reported, but its wording is not what this test fixes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !snackText().isEmpty(); }, 15'000));
    ASSERT_TRUE(idle());
    EXPECT_EQ(sent("POST", refundPath(id)).size(), 1u);
    // The money has moved although the page saw a failure. Sending the refund again after such an
    // error would be asking for a refund that has been made already.
    EXPECT_EQ(before - balance(), 640);
    refresh();
    EXPECT_EQ(textOf(QStringLiteral("payment-pill-") + id), "Refunded");
    EXPECT_FALSE(shownNow(QStringLiteral("refund-") + id));
    // Counted once more after the refresh, because the new load must not send the refund again
    // either.
    EXPECT_EQ(sent("POST", refundPath(id)).size(), 1u);
}

TEST_F(PaymentsPage, TheCustomerLinkQrReadsBackAndCopies) {
    signInToBakery();
    ASSERT_TRUE(showPage());
    ASSERT_TRUE(shownNow(QStringLiteral("payments-bring")));
    // The text on the page leaves out the scheme and the query, while the QR code and the copied
    // link must both carry the whole address, with via=link.
    const QString url = QStringLiteral("https://food.brenvik.test/r/olivias-bakery?via=link");
    EXPECT_EQ(textOf(QStringLiteral("bring-link")), "food.brenvik.test/r/olivias-bakery");
    // The picture is a data URL: what follows the first comma is the PNG in base64. It is decoded
    // and read as a QR code, so the test checks the address a phone would get and not merely that
    // a picture is there.
    const QString source = item(QStringLiteral("bring-qr"))->property("source").toUrl().toString();
    ASSERT_TRUE(source.startsWith(QStringLiteral("data:image/png;base64,")));
    const QImage qr =
        QImage::fromData(QByteArray::fromBase64(source.mid(source.indexOf(u',') + 1).toLatin1()), "PNG");
    // Checks the content of the picture first. The wait after it is for the drawn item, where
    // status 1 is Image.Ready in QML.
    EXPECT_EQ(readQr(qr), url);
    // The view shows the same picture.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return item(QStringLiteral("bring-qr"))->property("status").toInt() == 1; }, 5'000))
        << item(QStringLiteral("bring-qr"))->property("status").toInt();
    ASSERT_TRUE(press(QStringLiteral("bring-copy")));
    EXPECT_TRUE(waitSnack(QStringLiteral("Link copied")));
    // Comparing the whole list also shows that one press copied once.
    EXPECT_EQ(clipboard->copied, QStringList{url});
    EXPECT_TRUE(shownNow(QStringLiteral("payments-fees")));
    EXPECT_TRUE(shownNow(QStringLiteral("fee-own_collection")));
}

TEST_F(PaymentsPage, AFailedLoadOffersTryAgainAndNoLinksHideTheBringPanel) {
    signInToBakery();
    CloudStandin::Fault broken;
    broken.method = "GET";
    broken.path = QStringLiteral("/api/t/biz_bakery/payments");
    broken.kind = CloudStandin::FaultKind::answer;
    broken.status = 500;
    broken.body = QByteArrayLiteral(R"({"error":{"code":"oops","message":"The payments service is down."}})");
    // Fails a single time: the first load gets the 500, and the retry reaches the working service.
    broken.count = 1;
    cloud->fault(broken);
    // A copy of the first fault with another path and no limit on its count, so the links still
    // fail on the retry. That is why the customer link panel stays away after the account has
    // loaded.
    CloudStandin::Fault noLinks = broken;
    noLinks.path = QStringLiteral("/api/t/biz_bakery/market/links");
    noLinks.count = std::nullopt;
    cloud->fault(noLinks);
    ASSERT_TRUE(showPage());
    EXPECT_TRUE(shownNow(QStringLiteral("payments-failed")));
    EXPECT_EQ(page()->loadError(), "The payments service is down.");
    ASSERT_TRUE(press(QStringLiteral("payments-retry")));
    // settled() would not do here, since it also accepts a load that ended in an error. Only an
    // account shows that the retry worked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page()->account().has_value(); }, 10'000));
    EXPECT_FALSE(shownNow(QStringLiteral("payments-failed")));
    EXPECT_TRUE(shownNow(QStringLiteral("payments-status")));
    EXPECT_FALSE(shownNow(QStringLiteral("payments-bring")));
}

TEST_F(PaymentsPage, AMemberWhoCannotManageSeesTheStatusOnly) {
    // This account may see the payments but not manage them.
    signInToBakery(QStringLiteral("acct_viewer"));
    control(Json{{"account", Json{{"state", "ready"}}}});
    ASSERT_TRUE(showPage());
    // The badge carries no word about the website, which an owner would see for the same ready
    // account.
    EXPECT_EQ(textOf(QStringLiteral("payments-badge")), "Ready");
    EXPECT_TRUE(shownNow(QStringLiteral("payments-cannot-manage")));
    EXPECT_FALSE(shownNow(QStringLiteral("payments-website")));
    EXPECT_FALSE(shownNow(QStringLiteral("payments-list")));
    // The button exists but cannot be used.
    EXPECT_FALSE(item(QStringLiteral("payments-dashboard"))->isEnabled());
    // The list is not only hidden: it is not asked for at all.
    EXPECT_TRUE(sent("GET", tenantPath(kBakery, QStringLiteral("/payments/list"))).empty());
}

TEST_F(PaymentsPage, PicturesInDarkAndPersian) {
    signInToBakery();
    control(Json{{"account", Json{{"state", "ready"}, {"websiteMode", "yes"}, {"payoutSchedule", "daily"}}}});
    recordPayment(7, 1250);
    recordPayment(8, 2400);
    // The first flag of Look gives the dark look; the second goes with the Persian wording below.
    ASSERT_TRUE(showPage(QStringLiteral("en"), Look{true, false}));
    savePage(QStringLiteral("payments-ready-dark"));
    ASSERT_TRUE(showPage(QStringLiteral("faDigits"), Look{false, true}));
    EXPECT_EQ(textOf(QStringLiteral("payments-badge")), QString::fromUtf8("آماده"));
    savePage(QStringLiteral("payments-ready-persian"));
}

// Fee terms whose every text holds phrases the Persian copy knows.
Json serviceFees() {
    // The service sends its fee terms as English sentences, and a Persian page has to translate
    // the phrases inside them. The three labels give the three lines that the Persian test counts.
    // The 2.5 appears twice, as a number and within the text of own_collection.
    return Json{
        {"fees",
         Json{{"ownCollectionPercent", 2.5},
              {"labels",
               Json{{"own_collection",
                     "Orders in your restaurant (your tables, counter and kiosk) pay: 2.5% commission"},
                    {"acquired_collection", "New customer collection while starred: 1%"},
                    {"market", "Customers Brenvik found: 15% for your first 3 months"}}},
              {"stepsText", "15% for your first 3 months, then 10%"}}}};
}

TEST_F(PaymentsPage, HowFeesWorkIsClosedAtFirstAndOpensOnItsTitle) {
    signInToBakery();
    // The terms must be in place before the page is shown, as the fees come with its load.
    control(Json{{"fees", serviceFees()}});
    ASSERT_TRUE(showPage());
    ASSERT_TRUE(shownNow(QStringLiteral("fee-details")));
    // A null item means that the text is not built at all while the fold is closed, rather than
    // built and hidden.
    EXPECT_EQ(item(QStringLiteral("fee-pitch")), nullptr);
    ASSERT_TRUE(press(QStringLiteral("fee-details")));
    ASSERT_TRUE(waitShown(QStringLiteral("fee-pitch")));
    // The first sentence takes stepsText as it stands, "15% for your first 3 months, then 10%",
    // and the second carries the 2.5% for orders in the restaurant.
    EXPECT_EQ(textOf(QStringLiteral("fee-pitch")),
              QStringLiteral(
                  "Customers we find for you: 15% for your first 3 months, then 10%. Orders in your "
                  "restaurant: 2.5% commission (you choose in Settings). New customers who join through your "
                  "QR code, link or website and keep you as their starred restaurant: 1% when they collect. "
                  "Delivery uses the normal commission. AI and delivery are charged separately."));
    EXPECT_TRUE(
        textOf(QStringLiteral("fee-card-costs")).startsWith(QStringLiteral("Card payments: UK cards 2.9%")));
    savePage(QStringLiteral("payments-fees-open-light"));
    // The same title closes the fold again.
    ASSERT_TRUE(press(QStringLiteral("fee-details")));
    EXPECT_TRUE(waitGone(QStringLiteral("fee-pitch")));

    // Built again, the fold starts closed again.
    ASSERT_TRUE(showPage(QStringLiteral("en"), Look{true, false}));
    EXPECT_EQ(item(QStringLiteral("fee-pitch")), nullptr);
    // Opened again for the picture, because the new page starts with the fold closed.
    ASSERT_TRUE(press(QStringLiteral("fee-details")));
    ASSERT_TRUE(waitShown(QStringLiteral("fee-card-costs")));
    savePage(QStringLiteral("payments-fees-open-dark"));
}

TEST_F(PaymentsPage, InPersianTheServicesFeeTextsAreTranslated) {
    signInToBakery();
    control(Json{{"fees", serviceFees()}});
    ASSERT_TRUE(showPage(QStringLiteral("faDigits"), Look{false, true}));
    // Read from the page's view data, where a line is split into a plain and a bold part, so the
    // place of the split is checked along with the words. The plain part runs up to and including
    // the colon and its space; the rate follows in bold.
    const QVariantList lines =
        page()->view().value(QStringLiteral("fees")).toMap().value(QStringLiteral("lines")).toList();
    ASSERT_EQ(lines.size(), 3);
    const QVariantMap own = lines[0].toMap();
    // The U+200C in the expected text is the zero width non-joiner of Persian spelling, and the
    // comparison needs it to be there.
    EXPECT_EQ(own.value(QStringLiteral("plain")).toString(),
              QString::fromUtf8("کارمزد سفارش\u200Cهای داخل رستوران (میزها، صندوق و کیوسک): "));
    // U+2066 and U+2069 enclose the percentage as a left-to-right run of its own, so that its
    // digits and sign keep their order within a right-to-left sentence. The 2.5 is also written in
    // Persian digits with the Persian decimal sign.
    EXPECT_EQ(own.value(QStringLiteral("bold")).toString(),
              QStringLiteral("\u2066") + QString::fromUtf8("۲٫۵٪") + QStringLiteral("\u2069") +
                  QString::fromUtf8(" کارمزد"));
    // The market line comes last, after those for own and acquired collection.
    const QVariantMap market = lines[2].toMap();
    EXPECT_EQ(market.value(QStringLiteral("plain")).toString(),
              QString::fromUtf8("مشتریانی که برنویک جذب کرده: "));
    EXPECT_TRUE(
        market.value(QStringLiteral("bold")).toString().endsWith(QString::fromUtf8(" برای ۳ ماه نخست")));
    ASSERT_TRUE(press(QStringLiteral("fee-details")));
    ASSERT_TRUE(waitShown(QStringLiteral("fee-pitch")));
    const QString pitch = textOf(QStringLiteral("fee-pitch"));
    // The translation works phrase by phrase inside stepsText: the words on both sides of the
    // comma change, and the comma itself stays the Latin one of the English text.
    EXPECT_TRUE(pitch.contains(QString::fromUtf8(" برای ۳ ماه نخست, سپس "))) << pitch.toStdString();
    EXPECT_FALSE(pitch.contains(QStringLiteral("for your first")));
    savePage(QStringLiteral("payments-fees-open-persian"));
}

// Where an item's top is in the scroller's content.
qreal topIn(QQuickItem* scroller, QQuickItem* shown) {
    // Measured in the content item, which moves with the scrolling. The result is therefore the
    // same wherever the scroller stands and can be compared with contentY directly.
    auto* content = scroller->property("contentItem").value<QQuickItem*>();
    return shown->mapToItem(content, QPointF(0, 0)).y();
}

// The scroller's contentY once it has stopped moving toward `target` (frames drive its animation).
bool scrollsTo(harlune::ui::testing::ViewHarness& harness, QQuickItem* scroller, qreal target) {
    return QTest::qWaitFor(
        [&] {
            harness.grab();
            // Half a pixel is allowed, since laid out positions can be fractions of a pixel.
            return std::abs(scroller->property("contentY").toReal() - target) < 0.5;
        },
        5'000);
}

TEST_F(PaymentsPage, ChooseHowCustomersPayScrollsOnYourWebsiteToTheTopAsFarAsThePageGoes) {
    signInToBakery();
    control(Json{{"account", Json{{"state", "ready"}}}});
    // With 3000 pixels of content after the page, the section can reach the top of the scroller.
    // With none, the content ends first and the scroller has to stop early.
    const struct {
        const char* name;
        int after;
        bool clamped;
    } cases[] = {{"room below the page", 3000, false}, {"the page ends first", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(showInScroller(QString(), 0, c.after));
        // Everything above the section is laid out before it moves.
        ASSERT_TRUE(waitShown(QStringLiteral("refund-policy")));
        harness->grab();
        QQuickItem* scroller = harness->find(QStringLiteral("scroller"));
        ASSERT_TRUE(scroller);
        // Starting at the top ensures that the position reached later comes from the press.
        ASSERT_EQ(scroller->property("contentY").toReal(), 0);
        const qreal section = topIn(scroller, item(QStringLiteral("payments-website")));
        // The furthest position the scroller can take: the content's height less the part in view.
        // The scroller is 660 high here (700 less 40), so content of 1500, for example, would end
        // the scrolling at 840.
        const qreal most = scroller->property("contentHeight").toReal() - scroller->height();
        ASSERT_GT(section, 0);
        // Checks the set-up itself. The section must lie beyond the end position in the second
        // case and not in the first, or both rounds would test the same thing.
        ASSERT_EQ(most < section, c.clamped) << most << " " << section;
        ASSERT_TRUE(press(QStringLiteral("payments-choose-mode")));
        // The target is the section's top or the end position, whichever comes first.
        EXPECT_TRUE(scrollsTo(*harness, scroller, std::min(section, most)))
            << scroller->property("contentY").toReal() << " " << section << " " << most;
        // Stays there: nothing else moves it.
        QTest::qWait(300);
        harness->grab();
        EXPECT_NEAR(scroller->property("contentY").toReal(), std::min(section, most), 0.5);
        // Scrolling is no request and must not leave the page busy.
        EXPECT_TRUE(page()->busyKey().isEmpty());
    }
}

TEST_F(PaymentsPage, WithoutOnYourWebsiteThePageItselfIsScrolledToTheTop) {
    signInToBakery(QStringLiteral("acct_viewer"));
    control(Json{{"account", Json{{"state", "ready"}}}});
    // The 800 pixels before the page put its top at 800, which is the target in both checks below.
    ASSERT_TRUE(showInScroller(QString(), 800, 3000));
    // This member gets no website section, which is the case that needs another target.
    ASSERT_FALSE(shownNow(QStringLiteral("payments-website")));
    QQuickItem* scroller = harness->find(QStringLiteral("scroller"));
    ASSERT_TRUE(scroller);
    // Called directly with a section that is not shown. The second argument, the page itself, then
    // gives the place to scroll to.
    page()->scrollIntoView(item(QStringLiteral("payments-website")), pageItem());
    EXPECT_TRUE(scrollsTo(*harness, scroller, 800)) << scroller->property("contentY").toReal();
    // No section at all: the page again, from wherever the scroller is.
    scroller->setProperty("contentY", 2000);
    // From 2000 the scroller has to go back up to 800, so this also covers the upward direction.
    page()->scrollIntoView(nullptr, pageItem());
    EXPECT_TRUE(scrollsTo(*harness, scroller, 800)) << scroller->property("contentY").toReal();
}

TEST_F(PaymentsPage, TheRefundPolicyAndAutomaticAcceptanceFollowTheCustomerLinkEighteenApart) {
    signInToBakery();
    control(Json{{"account", Json{{"state", "ready"}, {"websiteMode", "yes"}}}});
    // The probe is a plain rectangle with a known height of 64, given to the page as its automatic
    // acceptance panel. It lets the test measure the layout without the real panel.
    const struct {
        const char* name;
        const char* properties;
        bool autoAccept;
    } cases[] = {
        {"with automatic acceptance",
         "autoAcceptPanel: Component { Rectangle { objectName: \"auto-accept-probe\"; implicitHeight: 64; "
         "color: \"teal\" } }",
         true},
        {"without", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(showInScroller(QString::fromLatin1(c.properties), 0, 0, {1000, 2200}));
        ASSERT_TRUE(waitShown(QStringLiteral("refund-policy")));
        harness->grab();
        QQuickItem* scroller = harness->find(QStringLiteral("scroller"));
        QQuickItem* bring = item(QStringLiteral("payments-bring"));
        QQuickItem* refund = item(QStringLiteral("refund-policy"));
        QQuickItem* website = item(QStringLiteral("payments-website"));
        // All four are checked together, because the measurements below use them without another
        // check.
        ASSERT_TRUE(scroller && bring && refund && website);
        // The panel is the page's own, not one beside it.
        EXPECT_TRUE(pageItem()->isAncestorOf(refund));
        EXPECT_EQ(textOf(QStringLiteral("refund-choice-label")),
                  QString::fromUtf8("Choose the refund while it’s being prepared"));
        const qreal bringEnd = topIn(scroller, bring) + bring->height();
        // The bottom of whatever stands directly above the refund policy. It begins as the end of
        // the customer link panel and moves to the end of the probe when there is one.
        qreal refundAfter = bringEnd;
        EXPECT_EQ(shownNow(QStringLiteral("payments-auto-accept")), c.autoAccept);
        if (c.autoAccept) {
            QQuickItem* probe = item(QStringLiteral("auto-accept-probe"));
            ASSERT_TRUE(probe && probe->isVisible());
            EXPECT_TRUE(pageItem()->isAncestorOf(probe));
            // If the customer link ended at 500, the probe would run from 518 to 582 and the
            // refund policy would start at 600. Without the probe the policy would start at 518,
            // with no double gap left behind.
            EXPECT_NEAR(topIn(scroller, probe), bringEnd + 18, 0.5);
            EXPECT_EQ(probe->height(), 64);
            refundAfter = topIn(scroller, probe) + probe->height();
        } else {
            // Without a component nothing is created in its place.
            EXPECT_EQ(item(QStringLiteral("auto-accept-probe")), nullptr);
        }
        EXPECT_NEAR(topIn(scroller, refund), refundAfter + 18, 0.5);
        EXPECT_NEAR(topIn(scroller, website), topIn(scroller, refund) + refund->height() + 18, 0.5);
    }
}

TEST_F(PaymentsPage, WithoutCustomerLinksNeitherTheRefundPolicyNorAutomaticAcceptanceIsBuilt) {
    signInToBakery();
    const struct {
        // Having no links can mean an ordinary answer with an empty list or a request that fails.
        // The page has to treat both alike.
        const char* name;
        bool failed;
    } cases[] = {{"no links", false}, {"the links failed", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.failed) {
            CloudStandin::Fault broken;
            broken.method = "GET";
            broken.path = QStringLiteral("/api/t/biz_bakery/market/links");
            broken.kind = CloudStandin::FaultKind::answer;
            broken.status = 500;
            broken.body = QByteArrayLiteral(R"({"error":{"code":"oops","message":"Down."}})");
            cloud->fault(broken);
        } else {
            // The answer itself succeeds; only the list inside it is empty.
            control(Json{{"links", Json{{"links", Json::array()}}}});
        }
        // Cleared before the page is shown, so the request check at the end of the round looks at
        // this load alone.
        cloud->clearRequests();
        // The component is given in both rounds, so a missing probe means that the page chose not
        // to build it.
        ASSERT_TRUE(showInScroller(QStringLiteral("autoAcceptPanel: Component { Rectangle { objectName: "
                                                  "\"auto-accept-probe\"; implicitHeight: 64 } }"),
                                   0, 0));
        ASSERT_TRUE(shownNow(QStringLiteral("payments-status")));
        EXPECT_FALSE(shownNow(QStringLiteral("payments-bring")));
        // A panel built late would appear within this wait; checking at once could pass too early.
        QTest::qWait(100);
        EXPECT_EQ(item(QStringLiteral("refund-policy")), nullptr);
        EXPECT_EQ(item(QStringLiteral("auto-accept-probe")), nullptr);
        // The refund policy is not loaded either when its panel is not built.
        EXPECT_TRUE(sent("GET", tenantPath(kBakery, QStringLiteral("/market/refund-policy"))).empty());
    }
}

// Makes an answer with one link, customer counts and fees, changed by the keys of extra.
Json linksWith(Json extra) {
    Json links{{"links", Json::array({Json{{"site", "olivias-bakery"},
                                           {"url", "https://food.brenvik.test/r/olivias-bakery?via=link"}}})},
               {"customers", Json{{"own", 3}, {"market", 5}}},
               {"fees", Json{{"market_percent", 15}, {"collection_own_text", "20p per order"}}}};
    // A key in extra replaces the whole value of that name and is not merged with it: passing
    // "fees" would drop market_percent and collection_own_text together.
    for (auto& [key, value] : extra.items())
        links[key] = value;
    return links;
}

TEST_F(PaymentsPage, TheBringPanelShowsTheOwnCustomersLinesOrTheNewCustomersCount) {
    signInToBakery();
    control(Json{{"links", linksWith(Json::object())}});
    ASSERT_TRUE(showPage());
    EXPECT_EQ(textOf(QStringLiteral("bring-pitch")),
              QString::fromUtf8("Customers you bring are yours — for good."));
    // The 20p comes from collection_own_text and the 15% from market_percent. The three sentences
    // are lines of one text, joined by line breaks.
    EXPECT_EQ(textOf(QStringLiteral("bring-note")),
              QStringLiteral("When someone opens your link or scans your QR code, they become your customer "
                             "in Brenvik Food.\nTheir collection orders: 20p per order commission, every "
                             "time.\nDeliveries, and customers Brenvik finds for you: 15%."));
    EXPECT_FALSE(shownNow(QStringLiteral("bring-new-customers")));

    // An empty string in the table means that the item is not expected. In the second case "ended"
    // has three entries, but one is a bare string and not an object, so the text counts 2. The
    // counts 1 and 0 cover the singular and the plural wording.
    const struct {
        const char* name;
        Json extra;
        const char* pitch;
        const char* note;
        const char* count;
    } cases[] = {
        {"not charged on own customers", Json{{"own_customers_fee", false}}, "",
         "Share your link or QR code so your customers find you on Brenvik.", ""},
        {"a new-customers record",
         Json{{"pitch", "New customer collection while starred: 1%"},
              {"new_customers", Json{{"counting", 1},
                                     {"ended", Json::array({Json{{"day", "2026-03-01"}, {"reason", "moved"}},
                                                            "skipped", Json{{"day", "2026-02-01"}}})}}}},
         "New customer collection while starred: 1%", "",
         "1 new customer counts for your 1% now · 2 stopped counting, latest on 2026-03-01"},
        {"no one counting", Json{{"new_customers", Json{{"counting", 0}}}}, "", "",
         "0 new customers count for your 1% now"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round builds its answer from the defaults again, so the extra keys of one case are
        // not carried into the next one's object.
        control(Json{{"links", linksWith(c.extra)}});
        refresh();
        // item text is read only when the item is shown; otherwise it counts as empty, to match
        // the table.
        EXPECT_EQ(shownNow(QStringLiteral("bring-pitch")) ? textOf(QStringLiteral("bring-pitch")) : QString(),
                  QString::fromUtf8(c.pitch));
        EXPECT_EQ(shownNow(QStringLiteral("bring-note")) ? textOf(QStringLiteral("bring-note")) : QString(),
                  QString::fromUtf8(c.note));
        EXPECT_EQ(shownNow(QStringLiteral("bring-new-customers"))
                      ? textOf(QStringLiteral("bring-new-customers"))
                      : QString(),
                  QString::fromUtf8(c.count));
    }

    // In Persian the service's pitch is translated and the count takes the Persian plural.
    ASSERT_TRUE(showPage(QStringLiteral("fa"), Look{false, true}));
    // The page is on show already, so the refresh below is needed to bring this answer in.
    control(Json{{"links", linksWith(Json{{"pitch", "Customers Brenvik found: now"},
                                          {"new_customers", Json{{"counting", 4}}}})}});
    refresh();
    // The pitch is put together from two phrases that the Persian copy knows, and both have to be
    // translated, the one before the colon and the one after it.
    EXPECT_EQ(textOf(QStringLiteral("bring-pitch")), QString::fromUtf8("مشتریانی که برنویک جذب کرده: اکنون"));
    // Only the beginning and the end of the sentence are compared: the count 4 in Persian digits,
    // and the verb in its plural form.
    EXPECT_TRUE(textOf(QStringLiteral("bring-new-customers")).startsWith(QString::fromUtf8("۴ مشتری جدید")));
    EXPECT_TRUE(
        textOf(QStringLiteral("bring-new-customers")).endsWith(QString::fromUtf8("حساب می\u200Cشوند")));
}

} // namespace
} // namespace brenvik::payments_testing
