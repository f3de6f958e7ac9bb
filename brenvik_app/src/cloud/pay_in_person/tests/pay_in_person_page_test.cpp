// The pay-in-person page over the cloud stand-in on a manual clock: what it shows for each state of a bill,
// the 2-second polls while a part waits (one at a time, on after a failure, never after the page closed),
// the amount field with Half, All and the tip chips, each tender, closing short and the receipt with refunds.

#include "brenvik_app/src/cloud/pay_in_person/pay_in_person_page.h"

#include "brenvik_app/src/cloud/pay_in_person/android_tap_to_pay.h"
#include "brenvik_app/src/cloud/pay_in_person/tests/pay_in_person_fixture.h"
#include "brenvik_app/src/cloud/pay_in_person/tests/scripted_tap_to_pay_native.h"
#include "platform/async/wakeup.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using namespace pay_in_person_testing;
using namespace std::chrono_literals;

QCoro::Task<Bill> billAnswer(Bill bill) {
    co_return bill;
}

// Two kinds of time meet here: the page's timers run on the manual clock that after() moves, while
// answers arrive through the event loop that idle() waits on. A typical step is after(2s) to send
// a poll, then idle() to let its answer reach the view, and then the checks.
class PayInPersonPageTest : public PayInPersonTest {
protected:
    void TearDown() override {
        // The page was given the fixture's client and a pointer to its timers, so it has to go
        // before the base class takes its own parts down. Left to the member's destructor, it
        // would go only after that.
        page.reset();
        PayInPersonTest::TearDown();
    }

    // The page over `open`, loaded: its first bill arrived or the load failed.
    PayInPersonPage& openPage(PayInPersonPage::OpenBill open, bool showRefunds = true,
                              const QString& wording = QStringLiteral("en")) {
        PayInPersonPage::Options options;
        // Null unless the test set it earlier, so a test that wants Tap to Pay must assign
        // `android` before it opens the page.
        options.androidTapToPay = android;
        options.tenant = kTenant;
        options.showRefunds = showRefunds;
        options.openBill = std::move(open);
        options.timers = &timers;
        options.wording = wording;
        // The new page is built before the assignment destroys the one before it. A reference from
        // an earlier openPage() or openOn() is dangling after this line.
        page = std::make_unique<PayInPersonPage>(api(), std::move(options));
        page->open();
        // The load counts as one of the page's actions, so a caller gets a page that has already
        // settled on a bill or on an error.
        EXPECT_TRUE(idle());
        return *page;
    }
    // The page over the bill as the stand-in holds it now.
    PayInPersonPage& openOn(const Bill& bill, bool showRefunds = true,
                            const QString& wording = QStringLiteral("en")) {
        ControlApi& client = api();
        // The id is copied before the page is replaced, because `bill` may be the old page's own
        // currentBill(). The lambda also outlives this call: the page keeps it and may run it
        // again on a retry, so it must not hold a reference to `bill`.
        const QString id = bill.id;
        // Nothing but the id of the passed bill is used. A test may hand in a copy from before a
        // payment and still see the bill with that payment on it.
        return openPage([&client, id] { return InPersonApi::getBill(client, kTenant, id); }, showRefunds,
                        wording);
    }

    // The page's action (a poll among them) has ended.
    bool idle() {
        // The manual clock stands still during this wait, so no further poll comes due and the
        // poll counts stay exact.
        return waitOn(*page, [this] { return !page->actions()->busy(); });
    }
    // Moves the client's clock and runs the timers that came due.
    void after(std::chrono::milliseconds by) {
        // The clock moves first, since a timer is due by the new time. This sends a poll but does
        // not wait for its answer; callers follow it with idle() when they need the result.
        clock.advance(by);
        timers.fireDue();
    }
    QVariantMap view() const { return page->view(); }
    // A section that is not there reads as an empty map, and then text() gives an empty string and
    // flag() gives false. EXPECT_FALSE therefore holds for a misspelt key too, so check the
    // spelling when adding one.
    QVariantMap part(const char* section) const {
        return page->view().value(QString::fromLatin1(section)).toMap();
    }
    QString text(const char* section, const char* key) const {
        return part(section).value(QString::fromLatin1(key)).toString();
    }
    bool flag(const char* section, const char* key) const {
        return part(section).value(QString::fromLatin1(key)).toBool();
    }
    // The key is looked up in the chips as they are now, so call it again after the amount or tip
    // changes. A missing key is recorded as a failure without ending the test; the empty map then
    // reads as 0, false or empty text.
    QVariantMap chip(const QString& key) const {
        for (const QVariant& chip : part("payNow").value(QStringLiteral("chips")).toList()) {
            if (chip.toMap().value(QStringLiteral("key")).toString() == key)
                return chip.toMap();
        }
        ADD_FAILURE() << "no chip " << key.toStdString();
        return {};
    }

    static QString billPath(const QString& bill) {
        return QStringLiteral("/api/t/biz_bakery/in-person/bills/") + bill;
    }
    // Needs a loaded bill, as the pointer is not checked. Call it while a part waits and keep the
    // result: without a part the path ends in "/parts/" and matches no poll.
    QString partPath() const {
        const Bill* bill = page->currentBill();
        return billPath(bill->id) + QStringLiteral("/parts/") + bill->part.value_or(QString());
    }
    // Counts every POST to the path. Retry and cancel go to the same path as polls and differ in
    // their body, so they add to this number as well.
    int polls(const QString& path) { return int(sent("POST", path).size()); }

    std::unique_ptr<PayInPersonPage> page;
    // Not owned. The object behind it must live as long as the page that was opened with it.
    ChannelTapToPay* android = nullptr;
};

TEST_F(PayInPersonPageTest, ATillSaleOpensOnPayNowWithTheReadersAndWhatIsLeft) {
    const Bill sale = tillSale(1250, QStringLiteral("Lunch <b>for two</b>"));
    openOn(sale);
    EXPECT_EQ(view().value("state").toString(), QStringLiteral("bill"));
    // The description reaches the view as it was typed, with its angle brackets neither stripped
    // nor escaped.
    EXPECT_EQ(view().value("title").toString(), QStringLiteral("Lunch <b>for two</b>"));
    EXPECT_EQ(view().value("section").toString(), QStringLiteral("payNow"));
    EXPECT_EQ(view().value("due").toString(), QStringLiteral("£12.50"));
    // Zero keeps its pence, while other whole amounts drop them: 0 reads £0.00 but 800 reads £8.
    EXPECT_EQ(view().value("paid").toString(), QStringLiteral("£0.00"));
    EXPECT_EQ(view().value("left").toString(), QStringLiteral("£12.50"));
    EXPECT_TRUE(view().value("leftOwing").toBool());
    // The field starts with what is left, without the currency sign; the sign comes separately as
    // the prefix.
    EXPECT_EQ(page->amount(), QStringLiteral("12.50"));
    EXPECT_EQ(text("payNow", "prefix"), QStringLiteral("£ "));
    // The bakery's one online reader takes cards; this desktop offers no Tap to Pay.
    EXPECT_TRUE(flag("payNow", "cardShown"));
    EXPECT_TRUE(flag("payNow", "tipShown"));
    EXPECT_FALSE(flag("payNow", "androidShown"));
    EXPECT_EQ(text("payNow", "cardLabel"), QStringLiteral("Card £12.50"));
    EXPECT_EQ(text("payNow", "cashLabel"), QStringLiteral("Cash £12.50"));
    EXPECT_TRUE(flag("payNow", "linkShown"));
    EXPECT_TRUE(flag("payNow", "shortShown"));
    EXPECT_TRUE(view().value("changeAmountEnabled").toBool());
    EXPECT_EQ(view().value("changeAmountLabel").toString(), QStringLiteral("Change amount"));
    // One load reads the bill once and the readers once. A second request here would mean that
    // opening the page does its work twice.
    EXPECT_EQ(countOf("GET", billPath(sale.id)), 1);
    EXPECT_EQ(countOf("GET", QStringLiteral("/api/t/biz_bakery/card-readers")), 1);
    // Nothing waits: no poll is set.
    EXPECT_FALSE(page->polling());
}

TEST_F(PayInPersonPageTest, TapToPayIsOfferedOnlyOnAPhoneThatSupportsIt) {
    const Bill sale = tillSale(1250);
    // This desktop: the bakery has Tap to Pay on Android switched on, yet no button and no question asked.
    platform::MethodChannels nativeSide;
    platform::MethodChannels appSide;
    // Answers on the channel as the phone's side would and keeps the names of the methods it was
    // asked, which is how the test tells "no button" from "no question asked".
    tap_to_pay_testing::ScriptedTapToPayNative native(NativeAndroidTapToPay::channelName(), nativeSide,
                                                      appSide);
    native.state().requirementsAnswer =
        platform::MethodAnswer::success(QStringLiteral("Turn on NFC in the phone’s settings."));
    NativeAndroidTapToPay desktop(PhonePlatform::desktop, nativeSide, appSide);
    android = &desktop;
    openOn(sale);
    EXPECT_FALSE(flag("payNow", "androidShown"));
    EXPECT_TRUE(native.state().methods.isEmpty());

    // A phone: the button with the amount and tip, and what the phone still lacks under it.
    NativeAndroidTapToPay phone(PhonePlatform::android, nativeSide, appSide);
    android = &phone;
    // Opening again replaces the desktop page, since the page takes its Tap to Pay object when it
    // is made.
    openOn(sale);
    EXPECT_TRUE(flag("payNow", "androidShown"));
    EXPECT_EQ(native.state().methods, QStringList{QStringLiteral("requirements")});
    // 1250 for the bill and 100 for the tip make the £13.50 on the button.
    page->chooseTip(100);
    EXPECT_EQ(text("payNow", "androidLabel"), QStringLiteral("Tap to Pay on Android £13.50"));
    EXPECT_EQ(text("payNow", "androidRequirements"), QStringLiteral("Turn on NFC in the phone’s settings."));
    // The page points at `phone`, a local that is gone before TearDown() runs, so the page has to
    // be dropped here.
    page.reset();
    android = nullptr;
}

TEST_F(PayInPersonPageTest, ACardOnThisPhoneAsksToHoldItNearAndKeepsItsSecretOutOfTheView) {
    // The card is started through the API, so the page meets a bill that already has a waiting
    // part and must choose the reader section from the bill alone.
    const Bill waiting = run(InPersonApi::payCard(
        api(), kTenant, tillSale(900).id, 900, QStringLiteral("android_tap_to_pay"), newPaymentRequest(), 0));
    // Must stop the test on failure, because the secret is dereferenced below.
    ASSERT_TRUE(waiting.clientSecret.has_value());
    openOn(waiting);
    ASSERT_EQ(view().value("section").toString(), QStringLiteral("reader"));
    EXPECT_TRUE(text("reader", "message").startsWith(QStringLiteral("Ask the customer to hold their card")));
    EXPECT_TRUE(flag("reader", "continueShown"));
    EXPECT_FALSE(flag("reader", "simulateShown")) << "a phone is no test reader";
    // The whole view is written out as one text and searched, so the secret would be found in
    // whichever section or key it turned up.
    EXPECT_FALSE(QString::fromStdString(platform::fromVariant(QVariant(page->view())).dump())
                     .contains(*waiting.clientSecret));
}

TEST_F(PayInPersonPageTest, WithoutUsableReadersTheTipAreaGoesAndTheLineSaysWhy) {
    const Bill sale = tillSale(900);
    struct Case {
        const char* name;
        Json readers;
        const char* line;
    };
    // The third case is the one to keep in mind: the readers are said to be available but the list
    // is empty, and the page goes by the list.
    const Case cases[] = {
        {"switched on, none available", Json{{"enabled", true}, {"available", false}},
         "Add a card reader in Devices → Card readers to take cards here."},
        {"switched off", Json{{"enabled", false}, {"available", false}},
         "Card readers aren’t switched on yet."},
        {"available without readers",
         Json{{"enabled", true}, {"available", true}, {"readers", Json::array()}},
         "Add a card reader in Devices → Card readers to take cards here."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Laid before the page opens, because the page asks for the readers while it loads.
        layCardReaders(c.readers);
        openOn(sale);
        EXPECT_FALSE(flag("payNow", "cardShown"));
        EXPECT_FALSE(flag("payNow", "tipShown"));
        // The expected lines hold an arrow and curly apostrophes, so they must be read as UTF-8;
        // fromLatin1 would garble them.
        EXPECT_EQ(text("payNow", "noReaderText"), QString::fromUtf8(c.line));
    }
}

TEST_F(PayInPersonPageTest, AnEmptyDescriptionIsTitledTakePaymentAndTheBillsCurrencyIsUsed) {
    Bill bill = tillSale(1250);
    bill.description.clear();
    bill.currency = QStringLiteral("usd");
    openPage([bill] { return billAnswer(bill); });
    EXPECT_EQ(view().value("title").toString(), QStringLiteral("Take payment"));
    EXPECT_EQ(view().value("due").toString(), QStringLiteral("$12.50"));
    EXPECT_EQ(text("payNow", "prefix"), QStringLiteral("$ "));
    // tip-100 is a fixed 100 of the bill's smallest unit, whatever the currency: $1 here and SEK 1
    // for a bill in kronor.
    EXPECT_EQ(chip(QStringLiteral("tip-100")).value("label").toString(), QStringLiteral("$1"));
    EXPECT_EQ(chip(QStringLiteral("tip-300")).value("label").toString(), QStringLiteral("$3"));

    bill.currency = QStringLiteral("sek");
    // The first page captured its bill by value, so the new currency needs a new page. Here the
    // code in capitals and a space stand in place of a sign.
    openPage([bill] { return billAnswer(bill); });
    EXPECT_EQ(text("payNow", "prefix"), QStringLiteral("SEK "));
    EXPECT_EQ(chip(QStringLiteral("tip-200")).value("label").toString(), QStringLiteral("SEK 2"));
}

TEST_F(PayInPersonPageTest, AFailedLoadShowsItsTextAndRetryLoadsAgain) {
    int attempts = 0;
    ControlApi& client = api();
    const Bill sale = tillSale(500);
    openPage([&attempts, &client, sale]() -> QCoro::Task<Bill> {
        // The first run throws and the second reads the real bill, so one opener covers both the
        // failure and the retry.
        if (++attempts == 1)
            throw ApiException(503, QStringLiteral("http_503"), QStringLiteral("The till is resting."));
        return InPersonApi::getBill(client, kTenant, sale.id);
    });
    EXPECT_EQ(view().value("state").toString(), QStringLiteral("failed"));
    EXPECT_EQ(view().value("error").toString(), QStringLiteral("The till is resting."));
    // A failed load leaves no bill behind, so code that reads currentBill() must allow for null.
    EXPECT_EQ(page->currentBill(), nullptr);

    page->retryLoad();
    ASSERT_TRUE(idle());
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(view().value("state").toString(), QStringLiteral("bill"));
    EXPECT_EQ(view().value("error").toString(), QString());
    // Once a bill is shown the load is not run again.
    page->retryLoad();
    EXPECT_EQ(attempts, 2);
}

TEST_F(PayInPersonPageTest, AWaitingCardIsAskedForEveryTwoSecondsOneRequestAtATime) {
    const Bill waiting = cardWaiting(tillSale(1250), 1250);
    openOn(waiting);
    ASSERT_EQ(view().value("section").toString(), QStringLiteral("reader"));
    EXPECT_FALSE(flag("reader", "online"));
    EXPECT_EQ(text("reader", "message"), QStringLiteral("Tap, insert or swipe the card on the reader."));
    EXPECT_TRUE(flag("reader", "simulateShown"));
    EXPECT_FALSE(flag("reader", "retryShown"));
    // The amount cannot change while the card waits.
    EXPECT_FALSE(view().value("changeAmountEnabled").toBool());
    const QString path = partPath();

    // The two steps add up to exactly 2000 ms: nothing goes out at 1999, and the poll goes at the
    // edge itself.
    after(1999ms);
    EXPECT_EQ(polls(path), 0);
    after(1ms);
    ASSERT_TRUE(idle());
    ASSERT_EQ(polls(path), 1);
    // A poll asks for the part's state with an empty body.
    EXPECT_EQ(sent("POST", path).front().value("body", Json()), Json::object());
    // The next poll is set again once an answer is in, which is what keeps two from being on their
    // way together.
    ASSERT_TRUE(page->polling());

    // The next answer is slow: while it is on its way no second poll goes out, however long it takes.
    cloud->fault(holdAnswers(path, 800ms, "POST"));
    // This sends the second poll, and the held answer keeps the page busy. The 4 seconds that
    // follow on the clock would be time for two more polls, yet the count stays at 2.
    after(2s);
    EXPECT_TRUE(page->actions()->busy());
    after(2s);
    after(2s);
    ASSERT_TRUE(idle());
    EXPECT_EQ(polls(path), 2);
    cloud->clearFaults();

    // The card is taken: the answer after that shows the receipt and polling ends.
    decide(waiting.id, true);
    after(2s);
    ASSERT_TRUE(idle());
    EXPECT_EQ(polls(path), 3);
    EXPECT_EQ(view().value("section").toString(), QStringLiteral("receipt"));
    EXPECT_FALSE(page->polling());
    // Time enough for five polls, had any timer been left running.
    after(10s);
    EXPECT_EQ(polls(path), 3);
}

TEST_F(PayInPersonPageTest, AFailedPollShowsItsMessageAndTheNextPollStillGoes) {
    const Bill waiting = cardWaiting(tillSale(1250), 1250);
    openOn(waiting);
    const QString path = partPath();
    auto refused =
        answerWith(path, 503, Json{{"error", {{"code", "busy"}, {"message", "Try in a moment."}}}}, "POST");
    refused.count = 1;
    cloud->fault(refused);
    after(2s);
    ASSERT_TRUE(idle());
    EXPECT_EQ(view().value("error").toString(), QStringLiteral("Try in a moment."));
    EXPECT_EQ(view().value("section").toString(), QStringLiteral("reader")) << "the bill stays as it was";
    // A failure must set the next poll just as an answer does; otherwise one refusal would leave
    // the page waiting for good.
    ASSERT_TRUE(page->polling());

    decide(waiting.id, true);
    after(2s);
    ASSERT_TRUE(idle());
    // The refused poll is in the count. The good answer after it also clears the error text.
    EXPECT_EQ(polls(path), 2);
    EXPECT_EQ(view().value("error").toString(), QString());
    EXPECT_EQ(view().value("section").toString(), QStringLiteral("receipt"));
}

TEST_F(PayInPersonPageTest, ADeclinedCardStopsPollingAndRetrySendsItAgain) {
    const Bill waiting = cardWaiting(tillSale(1250), 1250);
    openOn(waiting);
    const QString path = partPath();
    decide(waiting.id, false, QStringLiteral("Insufficient funds <i>51</i>"));
    after(2s);
    ASSERT_TRUE(idle());
    ASSERT_EQ(view().value("section").toString(), QStringLiteral("reader"));
    EXPECT_TRUE(flag("reader", "declined"));
    // The reader's own message is shown unchanged, markup characters included.
    EXPECT_EQ(text("reader", "message"), QStringLiteral("Insufficient funds <i>51</i>"));
    EXPECT_TRUE(flag("reader", "retryShown"));
    EXPECT_FALSE(flag("reader", "simulateShown"));
    EXPECT_FALSE(flag("reader", "continueShown"));
    EXPECT_FALSE(page->polling());
    after(10s);
    // A declined part is not asked about again by itself; the person has to choose to retry.
    EXPECT_EQ(polls(path), 1);

    page->partAction(QStringLiteral("retry"));
    ASSERT_TRUE(idle());
    // One poll and one retry make 2, as both go to the part's path.
    ASSERT_EQ(polls(path), 2);
    // The outer parentheses are needed: the macro would otherwise split its arguments at the comma
    // inside the braces.
    EXPECT_EQ(sent("POST", path).back().value("body", Json()), (Json{{"action", "retry"}}));
    EXPECT_FALSE(flag("reader", "declined"));
    EXPECT_TRUE(page->polling()) << "the card waits again";

    // Declined again, now without a message.
    decide(waiting.id, false);
    after(2s);
    ASSERT_TRUE(idle());
    // With no message from the decline the page falls back to its own text, so the line is not
    // left blank.
    EXPECT_EQ(text("reader", "message"), QStringLiteral("The card wasn’t accepted."));
}

TEST_F(PayInPersonPageTest, ATestReaderPretendsACardAndARealOneOffersNoSimulate) {
    const Bill waiting = cardWaiting(tillSale(800), 800);
    openOn(waiting);
    ASSERT_TRUE(flag("reader", "simulateShown"));
    // The simulated card is settled within this one action: the receipt is there without moving
    // the clock for a poll.
    page->partAction(QStringLiteral("simulate"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(view().value("section").toString(), QStringLiteral("receipt"));
    EXPECT_TRUE(flag("receipt", "badgeShown"));
    EXPECT_EQ(view().value("paid").toString(), QStringLiteral("£8"));

    // Switched before the next bill and its card are made, so that both the part and the page's
    // load see the changed mode.
    setTestMode(false);
    openOn(cardWaiting(tillSale(800), 800));
    EXPECT_FALSE(flag("reader", "simulateShown"));
}

TEST_F(PayInPersonPageTest, ALinkWaitsOnTheCustomersPhoneUntilStopped) {
    openOn(tillSale(1500));
    page->actions()->payLink(QStringLiteral("+447700900123"));
    ASSERT_TRUE(idle());
    ASSERT_EQ(view().value("section").toString(), QStringLiteral("reader"));
    EXPECT_TRUE(flag("reader", "online"));
    // The page sent this link itself, so it can name the last four digits of the number.
    EXPECT_EQ(text("reader", "title"), QStringLiteral("Link sent to the number ending 0123"));
    EXPECT_TRUE(page->polling()) << "a link waits like a card";
    const QString path = partPath();

    // A link the customer's bank refused still shows the phone panel, not the card's declined message.
    decide(page->currentBill()->id, false, QStringLiteral("Declined"));
    after(2s);
    ASSERT_TRUE(idle());
    EXPECT_EQ(polls(path), 1);
    EXPECT_TRUE(flag("reader", "online"));

    page->partAction(QStringLiteral("cancel"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(sent("POST", path).back().value("body", Json()), (Json{{"action", "cancel"}}));
    // Cancelling frees the bill from its part, and the customer can pay another way.
    EXPECT_EQ(view().value("section").toString(), QStringLiteral("payNow"));
}

TEST_F(PayInPersonPageTest, AWaitingLinkOpenedAfreshSaysItWaitsForTheCustomer) {
    const Bill sale = tillSale(1500);
    // Sent through the API and not by this page, which therefore has no number to show and uses
    // the general title. The older copy in `sale` still serves, since openOn() reads the bill
    // anew.
    run(InPersonApi::sendLink(api(), kTenant, sale.id, newPaymentRequest(), QStringLiteral("+447700900123")));
    openOn(sale);
    EXPECT_EQ(text("reader", "title"), QStringLiteral("Waiting for the customer to pay on their phone"));
}

TEST_F(PayInPersonPageTest, HalfAllAndTheTipChipsFollowTheTypedAmount) {
    openOn(tillSale(1255));
    page->half();
    // Half of 1255 is 627.5 pence and is rounded down to 627, unlike the tip below, which rounds
    // up at the half.
    EXPECT_EQ(page->amount(), QStringLiteral("6.27"));
    page->all();
    EXPECT_EQ(page->amount(), QStringLiteral("12.55"));
    // 125.5 pence: halves away from zero.
    EXPECT_EQ(chip(QStringLiteral("tip-10")).value("value").toLongLong(), 126);

    page->setAmount(QStringLiteral("0.04"));
    // Ten percent of 4 pence is 0.4, which rounds to 0.
    EXPECT_EQ(chip(QStringLiteral("tip-10")).value("value").toLongLong(), 0);
    EXPECT_TRUE(chip(QStringLiteral("tip-0")).value("chosen").toBool());
    EXPECT_TRUE(chip(QStringLiteral("tip-10")).value("chosen").toBool()) << "both chips are worth nothing";

    page->setAmount(QStringLiteral("20.00"));
    // Ten percent of 2000 is 200, the same as the fixed chip. A chip counts as chosen when its
    // value equals the tip, not because it was the one pressed, so both light up.
    page->chooseTip(200);
    EXPECT_TRUE(chip(QStringLiteral("tip-200")).value("chosen").toBool());
    EXPECT_TRUE(chip(QStringLiteral("tip-10")).value("chosen").toBool());
    EXPECT_FALSE(chip(QStringLiteral("tip-0")).value("chosen").toBool());
    EXPECT_EQ(text("payNow", "tipLine"), QStringLiteral("Tip on the card: £2"));
    EXPECT_EQ(text("payNow", "cardLabel"), QStringLiteral("Card £22"));
    // The tip goes on the card alone: 2000 and 200 make £22 there, while cash stays at £20.
    EXPECT_EQ(text("payNow", "cashLabel"), QStringLiteral("Cash £20"));

    // Only the characters of an amount get into the field; what cannot be read counts as nothing.
    page->setAmount(QStringLiteral("1a2.5£ "));
    // The letter, the pound sign and the space are dropped, and the digits and the point stay in
    // order.
    EXPECT_EQ(page->amount(), QStringLiteral("12.5"));
    page->setAmount(QString(10000, QLatin1Char('9')));
    // Ten thousand nines fit no integer type, so the text must be refused as unreadable and must
    // not wrap round to some other amount.
    EXPECT_EQ(page->typedPence(), 0);
    EXPECT_EQ(text("payNow", "cashLabel"), QStringLiteral("Cash £0.00"));
}

TEST_F(PayInPersonPageTest, EachTenderTakesItsPartAndClosingShortShowsTheReceipt) {
    openOn(tillSale(1250));
    page->actions()->payCash(QStringLiteral("5.00"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(view().value("left").toString(), QStringLiteral("£7.50"));
    // After a part is taken the field is filled again with what is left: 1250 less 500 is 750.
    EXPECT_EQ(page->amount(), QStringLiteral("7.50"));
    page->actions()->payElsewhereConfirmed(QStringLiteral("2.50"));
    ASSERT_TRUE(idle());
    // 750 less 250 leaves 500, which is the sum the receipt's heading reports as not paid.
    EXPECT_EQ(view().value("left").toString(), QStringLiteral("£5"));
    EXPECT_EQ(view().value("section").toString(), QStringLiteral("payNow"));

    page->actions()->closeShort(QStringLiteral("Customer left"));
    ASSERT_TRUE(idle());
    ASSERT_EQ(view().value("section").toString(), QStringLiteral("receipt"));
    EXPECT_FALSE(flag("receipt", "paid"));
    EXPECT_FALSE(flag("receipt", "badgeShown"));
    EXPECT_EQ(text("receipt", "heading"), QStringLiteral("Closed with £5 not paid"));
    EXPECT_EQ(text("receipt", "reason"), QStringLiteral("Reason: Customer left"));
    PayPartsModel& parts = *page->parts();
    // Closing short adds no part of its own; the rows are the two payments in the order they were
    // taken.
    ASSERT_EQ(parts.rowCount(), 2);
    EXPECT_EQ(parts.data(parts.index(0), PayPartsModel::LineRole).toString(), QStringLiteral("Cash £5"));
    EXPECT_EQ(parts.data(parts.index(1), PayPartsModel::LineRole).toString(),
              QStringLiteral("Card (own machine) £2.50"));
    // A short bill may still have its amount changed.
    EXPECT_TRUE(view().value("changeAmountShown").toBool());
}

TEST_F(PayInPersonPageTest, TheReceiptRecordsRefundsAndOffersWhatIsLeftOfEachPart) {
    openOn(tillSale(1250));
    page->actions()->payCash(QStringLiteral("12.50"));
    ASSERT_TRUE(idle());
    ASSERT_EQ(view().value("section").toString(), QStringLiteral("receipt"));
    EXPECT_TRUE(flag("receipt", "paid"));
    EXPECT_TRUE(flag("receipt", "badgeShown"));
    EXPECT_EQ(text("receipt", "heading"), QString());
    PayPartsModel& parts = *page->parts();
    ASSERT_EQ(parts.rowCount(), 1);
    // The part's id is read from the model, the same place a refund button in the list would get
    // it.
    const QString partId = parts.data(parts.index(0), PayPartsModel::PartIdRole).toString();
    EXPECT_EQ(parts.data(parts.index(0), PayPartsModel::RefundLabelRole).toString(),
              QStringLiteral("Refund cash payment up to £12.50"));

    // 500 of the 1250 pence go back, so the row's next offer is up to 750. The bill was paid in
    // full, yet the badge goes as soon as something is refunded.
    page->actions()->refundAmount(partId, 500);
    ASSERT_TRUE(idle());
    EXPECT_FALSE(flag("receipt", "badgeShown"));
    EXPECT_EQ(text("receipt", "heading"), QStringLiteral("Refund recorded"));
    EXPECT_EQ(parts.data(parts.index(0), PayPartsModel::LineRole).toString(),
              QStringLiteral("Cash £12.50 · refunded £5"));
    EXPECT_EQ(parts.data(parts.index(0), PayPartsModel::RefundLabelRole).toString(),
              QStringLiteral("Refund cash payment up to £7.50"));

    // The driver's collect step shows no refunds.
    openOn(*page->currentBill(), false);
    EXPECT_FALSE(page->parts()->data(page->parts()->index(0), PayPartsModel::RefundableRole).toBool());
}

TEST_F(PayInPersonPageTest, AFailedAmountChangeThatStaysPendingHoldsThePayNowSection) {
    const Bill sale = tillSale(2000);
    openOn(sale);
    // The fault lies on the amount path alone, so loading the bill and taking payments are not
    // touched by it.
    auto refused = answerWith(billPath(sale.id) + QStringLiteral("/amount"), 503, Json::object(), "POST");
    refused.count = 1;
    cloud->fault(refused);
    page->actions()->changeAmountTo(1500, QStringLiteral("Cold soup"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(view().value("changeAmountLabel").toString(), QStringLiteral("Retry amount change"));
    // Until the change is retried the balance is in doubt, so the pay-now section points to the
    // retry first.
    EXPECT_TRUE(flag("payNow", "retryFirst"));
    EXPECT_EQ(text("payNow", "retryFirstText"),
              QStringLiteral("Retry the amount change above to check the balance before taking payment."));
}

TEST_F(PayInPersonPageTest, PersianAmountsHavePersianDigitsHeldLeftToRight) {
    openOn(tillSale(1250), true, QStringLiteral("faDigits"));
    // The marks are U+2066 and U+2069, a left-to-right isolate and its end. They keep the sign and
    // the digits in order inside right-to-left text, and an exact comparison has to include them.
    EXPECT_EQ(view().value("due").toString(), QStringLiteral("\u2066£۱۲٫۵۰\u2069"));
    EXPECT_EQ(chip(QStringLiteral("tip-100")).value("label").toString(), QStringLiteral("£۱"));
    EXPECT_TRUE(view().value("rightToLeft").toBool());
    // The words before the amount are in the chosen wording, so just the end of the label is
    // compared.
    EXPECT_TRUE(text("payNow", "cashLabel").endsWith(QStringLiteral("\u2066£۱۲٫۵۰\u2069")));
    // The field keeps what the person types: Latin digits.
    EXPECT_EQ(page->amount(), QStringLiteral("12.50"));
    // The open page rewrites its texts in the new wording; it is not opened again for that.
    page->setWording(QStringLiteral("en"));
    EXPECT_EQ(view().value("due").toString(), QStringLiteral("£12.50"));
}

TEST_F(PayInPersonPageTest, LeavingThePageStopsThePolling) {
    const Bill waiting = cardWaiting(tillSale(1250), 1250);
    openOn(waiting);
    const QString path = partPath();
    ASSERT_TRUE(page->polling());
    // dispose() ends the page's work but not the object, so the page can still be asked whether it
    // polls.
    page->dispose();
    EXPECT_FALSE(page->polling());
    after(10s);
    EXPECT_EQ(polls(path), 0);
}

TEST_F(PayInPersonPageTest, ABillArrivingAfterThePageClosedChangesNothing) {
    const Bill sale = tillSale(1250);
    // The bill comes only when the test lets it.
    platform::Wakeup gate;
    bool answered = false;
    // Built by hand because openPage() waits until the load has ended, and this load cannot end
    // while the gate is shut.
    PayInPersonPage::Options options;
    options.tenant = kTenant;
    options.timers = &timers;
    options.openBill = [&gate, &answered, sale]() -> QCoro::Task<Bill> {
        // The inner lambda captures nothing and takes all it needs as parameters, which are copied
        // into the coroutine's frame. Captures would stay in the closure object, and a coroutine
        // resumed after that object is gone would read freed memory.
        return [](platform::Wakeup* held, bool* done, Bill bill) -> QCoro::Task<Bill> {
            co_await held->wait();
            *done = true;
            co_return bill;
        }(&gate, &answered, sale);
    };
    page = std::make_unique<PayInPersonPage>(api(), std::move(options));
    page->open();
    // The page must be closed before the gate opens, so that the bill is sure to arrive late.
    page->dispose();
    gate.wake();
    // Waits until the opener has really run to its end. Without this the checks below would hold
    // simply because no bill had come yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
    EXPECT_EQ(page->currentBill(), nullptr);
    // The late bill is dropped whole: the state does not move on from loading, and no request for
    // the readers follows.
    EXPECT_EQ(view().value("state").toString(), QStringLiteral("loading"));
    EXPECT_EQ(countOf("GET", QStringLiteral("/api/t/biz_bakery/card-readers")), 0);
}

} // namespace
} // namespace brenvik
