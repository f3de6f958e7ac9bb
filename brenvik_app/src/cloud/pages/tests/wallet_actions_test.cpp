#include "brenvik_app/src/cloud/pages/tests/wallet_fixture.h"

#include "platform/testing/fetching_url_opener.h"

#include <gtest/gtest.h>

namespace brenvik::wallet_testing {
namespace {

using namespace std::chrono_literals;

// The base class puts a recording opener in place of the browser for the length of each test and
// restores the earlier one afterwards, so a link opened here ends up in `opened`.
class WalletActions : public WalletSectionTest {
protected:
    // The box's text replaced by `text`, typed as a person would.
    void retype(const QString& name, const QString& text) {
        // ASSERT_TRUE returns from this helper only. A box that does not appear marks the test as
        // failed, but the calling test still goes on with its next line.
        ASSERT_TRUE(waitShown(name)) << name.toStdString();
        // The box opens holding the stored limit, so it is emptied first; otherwise "0.29" would
        // be typed into a box that already reads "3.00". An empty `text` therefore leaves an empty
        // box, which is how a test removes a limit.
        item(name)->setProperty("text", QString());
        type(name, text);
    }
    // The checks are EXPECTs because gtest's ASSERT macros need a function that returns void, so
    // callers assert on the returned pointer instead. A non-null result proves only that the
    // section was shown: a dialog that did not open is recorded as a failure but still returns the
    // state.
    BusinessWalletSectionState* openLimits(const QString& wording = QStringLiteral("en"), Look look = {}) {
        BusinessWalletSectionState* state = showSection(wording, look);
        EXPECT_TRUE(state && press(QStringLiteral("wallet-limits")));
        EXPECT_TRUE(waitShown(QStringLiteral("limits-dialog")));
        return state;
    }
};

// Follows one save from typed text to stored units: £1,250 is 125,000 pence, £0.29 is 290,000
// token units at 1,000,000 to the pound, and the Persian ۱٫۵ is 1.5 minutes, or 90 seconds.
TEST_F(WalletActions, TheLimitsDialogSavesTheThreeBoxesAsWholeUnitsAndReloads) {
    signInToBakery(kOwner);
    BusinessWalletSectionState* state = openLimits();
    ASSERT_TRUE(state);
    // The limits state is busy for as long as the dialog is open, not just while a save runs.
    // Since settled() waits for this flag to clear, it cannot succeed until the dialog has been
    // saved or cancelled.
    EXPECT_TRUE(state->limits()->busy());
    EXPECT_FALSE(item(QStringLiteral("wallet-limits"))->isEnabled());
    EXPECT_EQ(textOf(QStringLiteral("limits-tokens")), QStringLiteral("3.00"));
    // A limit that is not set opens as an empty box rather than as zero, because zero is itself a
    // limit that can be saved.
    EXPECT_EQ(textOf(QStringLiteral("limits-purchase")), QString());
    EXPECT_EQ(textOf(QStringLiteral("limits-minutes")), QString());
    savePicture(QStringLiteral("wallet_limits_dialog_light"));

    retype(QStringLiteral("limits-purchase"), QStringLiteral("£1,250"));
    retype(QStringLiteral("limits-tokens"), QStringLiteral("0.29"));
    retype(QStringLiteral("limits-minutes"), QStringLiteral("۱٫۵"));
    ASSERT_TRUE(press(QStringLiteral("limits-save")));
    ASSERT_TRUE(waitGone(QStringLiteral("limits-dialog")));
    ASSERT_TRUE(waitUntil([&] { return walletLoads() == 2; }));
    ASSERT_TRUE(settled());
    const std::vector<Json> puts = sent("PUT", kControlsPath);
    // The count is asserted, not just expected, because the lines below index puts[0].
    ASSERT_EQ(puts.size(), 1u);
    // The stand-in's record masks "tokenLimit" (its name holds "token"): the wallet shows what was stored.
    EXPECT_EQ(puts[0]["body"]["purchaseLimitPence"], 125000);
    EXPECT_EQ(puts[0]["body"]["minuteSecondLimit"], 90);
    EXPECT_TRUE(puts[0]["body"].contains("tokenLimit"));
    ASSERT_TRUE(state->wallet());
    EXPECT_EQ(state->wallet()->controls.tokenLimit, 290'000);
    EXPECT_EQ(state->wallet()->controls.purchaseLimitPence, 125'000);
    EXPECT_EQ(state->wallet()->controls.minuteSecondLimit, 90);
    // A limit may be saved below what has already been used; the line then simply shows £0.50 of
    // £0.29.
    EXPECT_EQ(textOf(QStringLiteral("limit-tokens")),
              QStringLiteral("AI credit: £0.50 of your £0.29 monthly limit"));
    // This line shows whole minutes, so the 90 seconds read as 1 min here, while the reopened box
    // below still gives 1.5.
    EXPECT_EQ(textOf(QStringLiteral("limit-minutes")),
              QStringLiteral("Call minutes: 20 min of your 1 min monthly limit"));
    EXPECT_EQ(textOf(QStringLiteral("limit-topups")),
              QStringLiteral("Top-ups: £0.00 of your £1250.00 monthly limit"));
    EXPECT_TRUE(item(QStringLiteral("wallet-limits"))->isEnabled());

    // Saved unchanged, the stored limits stay as they are.
    ASSERT_TRUE(press(QStringLiteral("wallet-limits")));
    ASSERT_TRUE(waitShown(QStringLiteral("limits-dialog")));
    // The boxes are filled from the stored numbers and not from what was typed: "£1,250" comes
    // back as "1250.00" and the Persian digits as "1.5".
    EXPECT_EQ(textOf(QStringLiteral("limits-minutes")), QStringLiteral("1.5"));
    EXPECT_EQ(textOf(QStringLiteral("limits-purchase")), QStringLiteral("1250.00"));
    ASSERT_TRUE(press(QStringLiteral("limits-save")));
    ASSERT_TRUE(waitUntil([&] { return sent("PUT", kControlsPath).size() == 2; }));
    EXPECT_EQ(sent("PUT", kControlsPath)[1]["body"], puts[0]["body"]);
}

TEST_F(WalletActions, BadBoxesKeepTheDialogOpenAndCancelSendsNothing) {
    signInToBakery(kOwner);
    BusinessWalletSectionState* state = openLimits();
    ASSERT_TRUE(state);
    // Each box gets a different kind of refused text: a number far out of range, a negative amount
    // behind a pound sign, and a word that many number parsers accept. All three errors have to
    // show after one press, so checking must not stop at the first bad box.
    retype(QStringLiteral("limits-purchase"), QStringLiteral("1e400"));
    retype(QStringLiteral("limits-tokens"), QStringLiteral("£-5"));
    retype(QStringLiteral("limits-minutes"), QStringLiteral("NaN"));
    ASSERT_TRUE(press(QStringLiteral("limits-save")));
    ASSERT_TRUE(waitShown(QStringLiteral("limits-minutes-error")));
    EXPECT_EQ(textOf(QStringLiteral("limits-purchase-error")),
              QStringLiteral("Enter pounds with up to two decimal places."));
    EXPECT_EQ(textOf(QStringLiteral("limits-tokens-error")),
              QStringLiteral("Enter pounds with up to two decimal places."));
    EXPECT_EQ(textOf(QStringLiteral("limits-minutes-error")), QStringLiteral("Enter minutes."));
    EXPECT_TRUE(shownNow(QStringLiteral("limits-dialog")));
    savePicture(QStringLiteral("wallet_limits_errors_light"));

    // This is a proper number, but its third decimal is a fraction of a penny, so it is refused
    // and not rounded.
    retype(QStringLiteral("limits-tokens"), QStringLiteral("12.345"));
    ASSERT_TRUE(press(QStringLiteral("limits-save")));
    EXPECT_TRUE(shownNow(QStringLiteral("limits-tokens-error")));

    ASSERT_TRUE(press(QStringLiteral("limits-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("limits-dialog")));
    // Cancelling must also release the busy state, or settled() could never succeed again.
    ASSERT_TRUE(waitUntil([&] { return !state->limits()->busy(); }));
    // Covers the whole test: neither the two refused saves nor the cancel sent a PUT, and without
    // a save there is no reload, so the count stays at the first load.
    EXPECT_TRUE(sent("PUT", kControlsPath).empty());
    EXPECT_EQ(walletLoads(), 1);
}

TEST_F(WalletActions, EmptyBoxesRemoveEveryLimitAndAFailedSaveShowsItsError) {
    signInToBakery(kOwner);
    BusinessWalletSectionState* state = openLimits();
    ASSERT_TRUE(state);
    // Only this box needs clearing, as the other two limits are unset and their boxes open empty.
    retype(QStringLiteral("limits-tokens"), QString());
    ASSERT_TRUE(press(QStringLiteral("limits-save")));
    ASSERT_TRUE(waitUntil([&] { return walletLoads() == 2; }));
    ASSERT_TRUE(settled());
    ASSERT_EQ(sent("PUT", kControlsPath).size(), 1u);
    const Json body = sent("PUT", kControlsPath)[0]["body"];
    // An empty box is sent as a null under its key; the key is not left out. tokenLimit is checked
    // for presence alone because the record masks its value.
    EXPECT_EQ(body.size(), 3u);
    EXPECT_TRUE(body["purchaseLimitPence"].is_null());
    EXPECT_TRUE(body["minuteSecondLimit"].is_null());
    EXPECT_TRUE(body.contains("tokenLimit"));
    ASSERT_TRUE(state->wallet());
    EXPECT_FALSE(state->wallet()->controls.anyLimit());
    EXPECT_TRUE(shownNow(QStringLiteral("wallet-no-limits")));

    // The fault is given for PUTs of the controls path, so the wallet itself can still be loaded.
    // Its message "Down" does not reach the screen, where a fixed sentence is shown instead.
    platform::testing::CloudStandin::Fault refused = answerWith(
        kControlsPath, 500, Json{{"error", {{"code", "server_error"}, {"message", "Down"}}}}, "PUT");
    cloud->fault(refused);
    ASSERT_TRUE(press(QStringLiteral("wallet-limits")));
    ASSERT_TRUE(waitShown(QStringLiteral("limits-dialog")));
    // Zero is a valid limit, so the dialog's own check passes and the failure can come only from
    // the refused request.
    retype(QStringLiteral("limits-minutes"), QStringLiteral("0"));
    ASSERT_TRUE(press(QStringLiteral("limits-save")));
    ASSERT_TRUE(waitShown(QStringLiteral("wallet-limits-error")));
    EXPECT_EQ(textOf(QStringLiteral("wallet-limits-error")),
              QStringLiteral("Could not save spending limits. Try again."));
    ASSERT_TRUE(settled());
    // A failed save is not followed by a reload, so the count is still the two loads from before.
    EXPECT_EQ(walletLoads(), 2);
    EXPECT_TRUE(item(QStringLiteral("wallet-limits"))->isEnabled());
    // The error stays until the dialog opens again.
    cloud->clearFaults();
    ASSERT_TRUE(press(QStringLiteral("wallet-limits")));
    ASSERT_TRUE(waitShown(QStringLiteral("limits-dialog")));
    EXPECT_FALSE(shownNow(QStringLiteral("wallet-limits-error")));
}

TEST_F(WalletActions, LimitsDialogPictures) {
    signInToBakery(kOwner);
    ASSERT_TRUE(openLimits(QStringLiteral("faDigits"), Look{false, true}));
    EXPECT_EQ(textOf(QStringLiteral("limits-save")), QStringLiteral("ذخیره"));
    savePicture(QStringLiteral("wallet_limits_dialog_fa_rtl"));
    ASSERT_TRUE(press(QStringLiteral("limits-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("limits-dialog")));
    // The old harness is destroyed before its successor is built; a plain assignment would
    // construct the new one while the old one was still alive. The first state and view go with
    // it, so nothing may use them until openLimits shows the section again.
    harness.reset();
    harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
    ASSERT_TRUE(openLimits(QStringLiteral("en"), Look{true, false}));
    savePicture(QStringLiteral("wallet_limits_dialog_dark"));
}

TEST_F(WalletActions, ATopUpOpensTheSignedInCheckoutInTheBrowserThenReloads) {
    signInToBakery(kOwner);
    BusinessWalletSectionState* state = showSection();
    ASSERT_TRUE(state);
    ASSERT_TRUE(press(QStringLiteral("tokens-5")));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    // With openerAnswer unset, the fixture reports the link as opened, and that success is what
    // leads to the reload. The test further down, whose opener returns false, sees none.
    ASSERT_TRUE(waitUntil([&] { return walletLoads() == 2; }));
    ASSERT_TRUE(settled());
    const std::vector<Json> asked = sent("POST", kPurchasePath);
    ASSERT_EQ(asked.size(), 1u);
    // The body is compared as text, so the order of the keys and the absence of others count too.
    // The quantity is the 5 pounds named on the button, not the 5,000,000 units they buy.
    EXPECT_EQ(asked[0]["body"].dump(),
              R"({"tenant":"biz_bakery","kind":"topup","asset":"tokens","quantity":5})");
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("https"));
    EXPECT_TRUE(state->topup()->error().isEmpty());
    // The signed-in link goes to the browser and nowhere else.
    expectNowhere({opened[0].toString(QUrl::FullyEncoded), opened[0].query()});

    // Minutes and texts buy their own quantities.
    ASSERT_TRUE(press(QStringLiteral("minutes-100")));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 2; }));
    ASSERT_TRUE(press(QStringLiteral("texts-1000")));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 3; }));
    ASSERT_TRUE(settled());
    const std::vector<Json> all = sent("POST", kPurchasePath);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1]["body"]["asset"], "minute_seconds");
    // The asset is counted in seconds, yet the request carries the 100 minutes of the button and
    // not 6,000.
    EXPECT_EQ(all[1]["body"]["quantity"], 100);
    EXPECT_EQ(all[2]["body"]["asset"], "sms_texts");
    EXPECT_EQ(all[2]["body"]["quantity"], 1000);
}

TEST_F(WalletActions, PayingInTheBrowserAddsTheExactUnitsAndAPurchaseRow) {
    signInToBakery(kOwner);
    // A person in the browser: follows the signed-in purchase link to the checkout page and presses "Pay"
    // there, before the app goes on.
    platform::testing::FetchingUrlOpener browser;
    // Set by the opener below, so that the test can examine the latest payment once the section
    // has finished.
    platform::testing::FetchingUrlOpener::Visit paid;
    openerAnswer = [&](const QUrl& link) {
        if (!browser.opener()(link))
            return false;
        // The payment is made before the opener returns true. The reload starts only after that
        // answer, so it already finds the bought units; paying later would race with it.
        paid = browser.press(browser.visits().last(), QStringLiteral("pay"));
        return true;
    };
    BusinessWalletSectionState* state = showSection();
    ASSERT_TRUE(state);
    ASSERT_TRUE(press(QStringLiteral("tokens-5")));
    ASSERT_TRUE(waitUntil([&] { return walletLoads() == 2; }));
    ASSERT_TRUE(settled());
    const QUrl checkoutPage = browser.visits().last().landed;
    EXPECT_TRUE(checkoutPage.path().startsWith(QStringLiteral("/pay/checkout/cs_test_")))
        << checkoutPage.toString().toStdString();
    EXPECT_EQ(paid.status, 200) << paid.error.toStdString();
    EXPECT_TRUE(paid.body.contains("Payment complete"));
    ASSERT_TRUE(state->wallet());
    // The balance was 1,500,000 units, and £5 adds 5,000,000, which the tile shows as £6.50.
    EXPECT_EQ(state->wallet()->balance(QStringLiteral("tokens"))->available, 6'500'000);
    EXPECT_EQ(state->tiles()[0].toMap().value("value"), QStringLiteral("£6.50"));
    ASSERT_EQ(state->activityCount(), 3);
    // The newest activity comes first, so the purchase just made is at index 0 here and after the
    // later top-ups.
    EXPECT_EQ(state->wallet()->activity[0].source, QStringLiteral("purchase"));
    EXPECT_EQ(state->wallet()->activity[0].units, 5'000'000);
    EXPECT_EQ(textOf(QStringLiteral("activity-0-text")), QStringLiteral("Bought AI credit"));
    EXPECT_EQ(textOf(QStringLiteral("activity-0-amount")), QStringLiteral("+£5.00"));

    // Fifty minutes are 3,000 seconds.
    ASSERT_TRUE(press(QStringLiteral("minutes-50")));
    ASSERT_TRUE(waitUntil([&] { return walletLoads() == 3; }));
    ASSERT_TRUE(settled());
    // The balance held 6,000 seconds before, so the 3,000 bought bring it to 9,000. Balance and
    // activity row are both in seconds although the button sells minutes.
    EXPECT_EQ(state->wallet()->balance(QStringLiteral("minute_seconds"))->available, 9000);
    EXPECT_EQ(state->wallet()->activity[0].units, 3000);

    // Texts are counted one by one.
    const auto texts = [&] {
        const auto balance = state->wallet()->balance(QStringLiteral("sms_texts"));
        return balance ? balance->available : 0;
    };
    const qint64 textsBefore = texts();
    ASSERT_TRUE(press(QStringLiteral("texts-100")));
    ASSERT_TRUE(waitUntil([&] { return walletLoads() == 4; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(texts(), textsBefore + 100);
    EXPECT_EQ(state->wallet()->activity[0].asset, QStringLiteral("sms_texts"));
    EXPECT_EQ(state->wallet()->activity[0].source, QStringLiteral("purchase"));
    EXPECT_EQ(state->wallet()->activity[0].units, 100);
    EXPECT_EQ(paid.status, 200);
}

TEST_F(WalletActions, ATopUpOverThePurchaseLimitShowsTheServicesMessage) {
    // The limit is 500 pence, or £5. The 100 texts go over it, while the £1 top-up later in the
    // test fits and so gets as far as the browser.
    moneyControl(Json{{"controls", {{"purchaseLimitPence", 500}}}});
    signInToBakery(kOwner);
    BusinessWalletSectionState* state = showSection();
    ASSERT_TRUE(state);
    ASSERT_TRUE(press(QStringLiteral("texts-100")));
    ASSERT_TRUE(waitShown(QStringLiteral("topup-error")));
    ASSERT_TRUE(settled());
    EXPECT_EQ(textOf(QStringLiteral("topup-error")),
              QStringLiteral("This top-up would go over your monthly purchase limit."));
    // A refused purchase gives no link, so the browser is not asked and the wallet is not loaded
    // again.
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(walletLoads(), 1);
    EXPECT_TRUE(item(QStringLiteral("texts-100"))->isEnabled());
    savePicture(QStringLiteral("wallet_topup_refused_light"));

    // The next attempt clears the line; a browser that does not start gets the fixed sentence.
    openerAnswer = [](const QUrl&) { return false; };
    ASSERT_TRUE(press(QStringLiteral("tokens-1")));
    // The fixture records a link before it asks openerAnswer, so `opened` counts attempts,
    // including this one that fails.
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(
        textOf(QStringLiteral("topup-error")),
        QStringLiteral("Could not open checkout. Your spending limit may have been reached. Try again."));
    EXPECT_EQ(walletLoads(), 1);
}

TEST_F(WalletActions, BuyButtonsAreOffWhileAPurchaseRuns) {
    signInToBakery(kOwner);
    BusinessWalletSectionState* state = showSection();
    ASSERT_TRUE(state);
    // Holding the answer for 800 ms keeps the purchase running while the buttons are examined;
    // without it the purchase could end before the checks. The count of 1 limits the hold to a
    // single answer.
    platform::testing::CloudStandin::Fault held = holdAnswers(kPurchasePath, 800ms, "POST");
    held.count = 1;
    cloud->fault(held);
    ASSERT_TRUE(press(QStringLiteral("tokens-1")));
    ASSERT_TRUE(waitUntil([&] { return state->topup()->busy(); }));
    EXPECT_FALSE(item(QStringLiteral("tokens-20"))->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("texts-100"))->isEnabled());
    // Calls the state directly, past the disabled buttons, to show that buy() itself ignores a
    // second purchase while one runs. The single POST and single link below confirm it.
    state->topup()->buy(QStringLiteral("tokens"), 20);
    ASSERT_TRUE(settled());
    EXPECT_EQ(sent("POST", kPurchasePath).size(), 1u);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(item(QStringLiteral("tokens-20"))->isEnabled());
}

TEST_F(WalletActions, AFocusAssetPutsItsGroupFirstAndScrollsTheGroupIntoViewOnce) {
    signInToBakery(kOwner);
    // A spacer of 900 pixels in a 500 pixel high Flickable puts the section wholly out of view
    // until something scrolls. The view is loaded by hand because showSection puts no Flickable
    // around it.
    const QString body = QStringLiteral(
        "Flickable { objectName: \"scroller\"; width: parent.width; height: 500; contentHeight: "
        "inner.height; "
        "Column { id: inner; width: parent.width; Item { width: 10; height: 900 } "
        "BusinessWalletSection { objectName: \"view\"; width: parent.width; wording: \"en\"; canBuy: true; "
        "focusAsset: \"minute_seconds\" } } }");
    QQuickItem* root = harness->load(body, {900, 600});
    ASSERT_TRUE(root) << harness->errors().toStdString();
    QQuickItem* shown = harness->find(QStringLiteral("view"));
    ASSERT_TRUE(shown);
    shown->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
    auto* state = shown->property("model").value<BusinessWalletSectionState*>();
    ASSERT_TRUE(state);
    // The fixture learns of its view only through showSection, so settled() and section() are of
    // no use in this test, and it waits on the state itself.
    ASSERT_TRUE(waitUntil([&] { return state->status() == QStringLiteral("ready"); }));
    QStringList keys;
    for (const QVariant& group : state->topup()->groups())
        keys << group.toMap().value("key").toString();
    EXPECT_EQ(keys, (QStringList{"topup-minutes", "topup-tokens", "topup-texts"}));
    QQuickItem* scroller = harness->find(QStringLiteral("scroller"));
    ASSERT_TRUE(scroller);
    // Each turn grabs a frame so that the offscreen view is laid out and drawn while the test
    // waits.
    ASSERT_TRUE(waitUntil([&] {
        harness->grab();
        return state->topup()->scrolled();
    }));
    // The scrolled() flag does not tell how far the view has moved, so the position is awaited as
    // well. Above 900 means that the scroll went beyond the top of the section, towards the group.
    ASSERT_TRUE(waitUntil([&] {
        harness->grab();
        return scroller->property("contentY").toReal() > 900;
    }));
    // Leaves a scroll that is still moving time to end. Otherwise it could overwrite the zero set
    // below and look like a second scroll.
    QTest::qWait(400);
    const qreal settledAt = scroller->property("contentY").toReal();
    // Once only: scrolling back stays back.
    scroller->setProperty("contentY", 0);
    harness->grab();
    // A frame, a pause and another frame give an unwanted second scroll the chance to happen
    // before the position is checked.
    QTest::qWait(100);
    harness->grab();
    EXPECT_EQ(scroller->property("contentY").toReal(), 0);
    EXPECT_GT(settledAt, 900);
}

} // namespace
} // namespace brenvik::wallet_testing
