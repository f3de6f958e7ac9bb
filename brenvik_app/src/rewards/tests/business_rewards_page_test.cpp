// The till's state over a scripted cloud: loading the cards and the stored scanner kind, scanning with its
// refusals, the purchases, the redemption, the sale body and its receipt, and a sale that fails or is
// pressed twice.

#include "brenvik_app/src/rewards/business_rewards_page.h"

#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/rewards/tests/till_script.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {
namespace till_page_cases {

using till_testing::ScriptedTillCamera;
using till_testing::TillScript;

// The fixture both stores the scanner kind and opens the page under this one tenant. If the two
// used different tenants, the stored kind would sit under another key and the page would not find
// it.
const QString kTillTenant = QStringLiteral("biz_bakery");

// GoogleTest builds a fresh fixture for each test, so folder, store, script, camera and page are
// never shared between tests. A test changes the script or the stored scanner first, then calls
// open() or scanned(), and from there drives the returned state.
class TillPageTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // store without a folder.
        ASSERT_TRUE(folder.isValid());
        store = KeyValueStore::open(folder.filePath(QStringLiteral("preferences.json")));
    }
    // The calls are set last, so the store, camera, rights and tenant are already in place when
    // the page can first reach the scripted cloud. The reference returned stays valid until open()
    // runs again or the fixture ends, because the fixture owns the page.
    BusinessRewardsPageState& open(bool openSetup = false) {
        page = std::make_unique<BusinessRewardsPageState>();
        page->setStore(store);
        page->setCamera(&camera);
        page->setCanManageCards(true);
        page->setOpenSetup(openSetup);
        page->setTenant(kTillTenant);
        page->setCalls(script.calls());
        // The wait ends on an error as well as on a load, so a failed load is reported at once
        // instead of running into the timeout. A test that needs the cards still has to check for
        // them.
        EXPECT_TRUE(QTest::qWaitFor([&] { return page->loaded() || !page->error().isEmpty(); }));
        return *page;
    }
    // Has to run before open(), which reads the kind while loading. The write is a coroutine task,
    // and waiting on it here means the value is stored before the page looks for it.
    void storeScanner(const QString& kind) {
        auto task = store->setString(scannerPrefKey(kTillTenant), kind);
        QCoro::waitFor(std::move(task));
    }
    // The page open on the till with Ada scanned.
    BusinessRewardsPageState& scanned() {
        storeScanner(QStringLiteral("keyboard"));
        BusinessRewardsPageState& state = open();
        state.setCodeText(QStringLiteral("ada-code"));
        state.submitCode();
        // Waiting for the customer alone is not enough: the page ignores presses while it is busy,
        // so a test that went on too early would lose its first input.
        EXPECT_TRUE(QTest::qWaitFor([&] { return state.hasCustomer() && !state.busy(); }));
        return state;
    }
    // Gives an empty Json when nothing was sent, since back() on an empty vector is undefined. A
    // comparison then fails in the ordinary way.
    Json lastSale() const { return script.sales.empty() ? Json() : script.sales.back(); }

    QTemporaryDir folder{};
    std::shared_ptr<KeyValueStore> store{};
    TillScript script{};
    ScriptedTillCamera camera{};
    // Declared after the camera it holds a plain pointer to. Members are destroyed in reverse
    // order, so the page goes first and never outlives that camera.
    std::unique_ptr<BusinessRewardsPageState> page{};
};

// Takes one column out of a list of row maps, so a whole list can be checked in a single
// comparison, order included. Numbers come out as text, which is why quantities are compared with
// "1", and a row without the key gives an empty string.
QStringList tillValues(const QVariantList& rows, const char* key) {
    QStringList values;
    for (const QVariant& row : rows)
        values << row.toMap().value(QString::fromLatin1(key)).toString();
    return values;
}

TEST_F(TillPageTest, LoadsTheCardsTheDefaultPlaceAndTheStoredScanner) {
    storeScanner(QStringLiteral("camera"));
    BusinessRewardsPageState& state = open();
    EXPECT_EQ(state.availability(), u"on");
    EXPECT_EQ(state.scanner(), u"camera");
    // No test step called choosePlace, so this is the place the page settles on by itself.
    EXPECT_EQ(state.placeId(), u"pl_high");
    EXPECT_EQ(tillValues(state.cardRows(), "line"),
              (QStringList{QStringLiteral("Buy 9, get one free · Active"),
                           QStringLiteral("Buy 5, get one free · Paused")}));
    EXPECT_EQ(tillValues(state.places(), "name"),
              (QStringList{QStringLiteral("High Street"), QStringLiteral("Quay")}));
}

TEST_F(TillPageTest, OpenedForSetupIgnoresTheStoredScannerUntilTheTestPasses) {
    storeScanner(QStringLiteral("camera"));
    BusinessRewardsPageState& state = open(true);
    // An empty kind means that no scanner is set up for this visit, although "camera" is in the
    // store.
    EXPECT_EQ(state.scanner(), u"");
    EXPECT_TRUE(state.setupOpen());
    state.chooseScanner(QStringLiteral("keyboard"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.scanner() == u"keyboard"; }));
    // Stored under the tenant's key, where a new store on the same file finds it.
    store.reset();
    // Nothing else is waited for after the kind has changed, so the choice must have reached the
    // file by now. Reading it through a second store shows that it is more than a value in memory.
    const auto reopened = KeyValueStore::open(folder.filePath(QStringLiteral("preferences.json")));
    // The key is written out in full on purpose of the check: a change to its format fails here,
    // while tests that build it with scannerPrefKey would go on passing.
    EXPECT_EQ(reopened->getString(QStringLiteral("brenvik.rewards.scanner.biz_bakery")), u"keyboard");
}

TEST_F(TillPageTest, ScannerSetupButtonShowsTheSetupForThisVisitOnly) {
    storeScanner(QStringLiteral("keyboard"));
    BusinessRewardsPageState& state = open();
    state.showSetup();
    EXPECT_EQ(state.scanner(), u"");
    // Only the state forgets the kind. The stored value stays, so the next visit opens with the
    // keyboard scanner again.
    EXPECT_EQ(store->getString(scannerPrefKey(kTillTenant)), u"keyboard");
}

TEST_F(TillPageTest, NotEnabledShowsNothingOfTheTill) {
    // Has to be changed before open(), because the cards are fetched while that runs.
    script.stampCards["enabled"] = false;
    EXPECT_EQ(open().availability(), u"off");
}

TEST_F(TillPageTest, AScanSendsTheTrimmedCodeAndShowsTheCustomersCards) {
    storeScanner(QStringLiteral("keyboard"));
    BusinessRewardsPageState& state = open();
    // Three spaces trim to nothing, so this submit must send no code at all.
    state.setCodeText(QStringLiteral("   "));
    state.submitCode();
    EXPECT_TRUE(script.codes.empty());
    state.setCodeText(QStringLiteral("  ada-code \n"));
    state.submitCode();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.hasCustomer(); }));
    // Exactly one entry proves two things: the blank submit was not sent late, and "  ada-code \n"
    // lost its spaces and line break on the way.
    EXPECT_EQ(script.codes, (std::vector<QString>{QStringLiteral("ada-code")}));
    // The field is emptied after a scan, so the next code does not get added to the end of this
    // one.
    EXPECT_EQ(state.codeText(), u"");
    EXPECT_EQ(state.firstName(), u"Ada");
    EXPECT_EQ(tillValues(state.customerCards(), "line").first(), u"9 stamps · 1 free to claim");
    // Only this place's cards with a free item ready; a card without a reward name offers its own name.
    EXPECT_EQ(tillValues(state.redeemChoices(), "label"),
              (QStringList{QStringLiteral("No redemption"), QStringLiteral("Free latte"),
                           QStringLiteral("Bun card")}));
}

// The name becomes part of the test's name, so it has to be unique in the suite and made of
// letters, digits or underscores. The last field says whether the code should reach the cloud.
struct TillBadCodeCase {
    const char* name = "";
    QString code{};
    bool sent = false;
};

class TillBadCode : public TillPageTest, public testing::WithParamInterface<TillBadCodeCase> {};

TEST_P(TillBadCode, IsRefusedBeforeSending) {
    const TillBadCodeCase& codeCase = GetParam();
    storeScanner(QStringLiteral("keyboard"));
    BusinessRewardsPageState& state = open();
    state.setCodeText(codeCase.code);
    state.submitCode();
    // A refused code leaves the page idle, so the wait ends at once. For an accepted code it lasts
    // until the scripted answer is in, and only then is the error text worth checking.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.busy(); }));
    EXPECT_EQ(script.codes.size(), codeCase.sent ? 1u : 0u);
    if (codeCase.sent) {
        EXPECT_EQ(state.error(), u"");
    } else {
        EXPECT_EQ(state.error(),
                  u"That is not a rewards QR code: it is too long or holds control characters. "
                  u"Scan the customer’s QR again.");
        EXPECT_EQ(state.codeText(), u"");
    }
}

// The length limit is tested on both sides: 240 characters pass and 241 are refused. Escape and
// Tab stand inside their codes, where trimming cannot remove them. The NUL case gives its length,
// 3 + 1 + 4 = 8, because without it the string would end at "ada" and be a valid code. Persian
// letters and digits are accepted, so the rule is about control characters and not about ASCII.
INSTANTIATE_TEST_SUITE_P(
    Codes, TillBadCode,
    testing::Values(TillBadCodeCase{"TenThousandCharacters", QString(10000, QChar(u'a')), false},
                    TillBadCodeCase{"TwoHundredFortyOne", QString(241, QChar(u'a')), false},
                    TillBadCodeCase{"TwoHundredForty", QString(240, QChar(u'a')), true},
                    TillBadCodeCase{"Escape", QStringLiteral("ada\x1b[Bcode"), false},
                    TillBadCodeCase{"Tab", QStringLiteral("ada\tcode"), false},
                    TillBadCodeCase{"Nul", QString::fromUtf16(u"ada\0code", 8), false},
                    TillBadCodeCase{"Persian", QStringLiteral("کد-۱۲"), true}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(TillPageTest, AScanWhileAReceiptIsShownClearsTheReceiptAndTheCustomer) {
    BusinessRewardsPageState& state = scanned();
    state.confirm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.hasReceipt(); }));
    state.setCodeText(QStringLiteral("next-code"));
    state.submitCode();
    // Checked without a wait, so the old receipt has to go as soon as the new code is submitted,
    // before any answer could be shown.
    EXPECT_FALSE(state.hasReceipt());
    EXPECT_EQ(script.codes.back(), u"next-code");
}

TEST_F(TillPageTest, QuantitiesStayWithinZeroAndAThousand) {
    BusinessRewardsPageState& state = scanned();
    state.chooseDishes({QStringLiteral("d_bun"), QStringLiteral("d_latte")});
    // Rows in menu order, each at 1.
    EXPECT_EQ(tillValues(state.dishRows(), "id"),
              (QStringList{QStringLiteral("d_latte"), QStringLiteral("d_bun")}));
    EXPECT_EQ(tillValues(state.dishRows(), "qty"), (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
    // The row starts at 1, so 1005 presses would reach 1006 without the upper limit.
    for (int press = 0; press < 1005; ++press)
        state.addOne(QStringLiteral("d_latte"));
    EXPECT_EQ(state.dishRows().first().toMap().value(QStringLiteral("qty")).toInt(), 1000);
    // The bun was at 1, so taking one brings it to 0, and a dish at 0 leaves the choice
    // altogether.
    state.takeOne(QStringLiteral("d_bun"));
    EXPECT_EQ(state.chosenDishes(), QStringList{QStringLiteral("d_latte")});
    // Choosing again keeps the quantity of a dish that was already chosen and starts a new one at
    // 1. The latte stays at 1000, and the bun comes back at 1.
    state.chooseDishes({QStringLiteral("d_latte"), QStringLiteral("d_bun")});
    EXPECT_EQ(tillValues(state.dishRows(), "qty"),
              (QStringList{QStringLiteral("1000"), QStringLiteral("1")}));
    state.chooseRedeem(QStringLiteral("c_coffee"));
    // Dishes and cards belong to a place, so a change of place drops both the rows and the chosen
    // redemption. The choices are then built for the new place, where the empty value is the "No
    // redemption" entry.
    state.choosePlace(QStringLiteral("pl_quay"));
    EXPECT_TRUE(state.dishRows().isEmpty());
    EXPECT_EQ(state.redeemCardId(), u"");
    EXPECT_EQ(tillValues(state.redeemChoices(), "value"), (QStringList{QString(), QStringLiteral("c_soup")}));
}

TEST_F(TillPageTest, ConfirmSendsTheSaleInItsOrderAndShowsTheReceipt) {
    BusinessRewardsPageState& state = scanned();
    state.chooseDishes({QStringLiteral("d_bun"), QStringLiteral("d_latte")});
    state.addOne(QStringLiteral("d_bun"));
    // Choosing tea as well must not reset the bun, which is at 2. Tea joins at 1 and the next step
    // takes it back to 0, so it must not appear among the items sent.
    state.chooseDishes({QStringLiteral("d_bun"), QStringLiteral("d_latte"), QStringLiteral("d_tea")});
    state.takeOne(QStringLiteral("d_tea"));
    state.chooseRedeem(QStringLiteral("c_coffee"));
    state.setReference(QStringLiteral("  T-0001234 "));
    state.setTotal(QStringLiteral("450"));
    state.setPaid(false);
    state.confirm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.hasReceipt(); }));
    ASSERT_EQ(script.sales.size(), 1u);
    // The whole text is compared, so the order of the fields counts as well as their values. The
    // reference has been trimmed into sale_key, the typed "450" has become a number, and the bun
    // comes before the latte, unlike the menu order of the rows on screen.
    EXPECT_EQ(lastSale().dump(),
              R"({"scan_session":{"token":"ss_1","n":7},"place_id":"pl_high","sale_key":"T-0001234",)"
              R"("items":[{"id":"d_bun","qty":2},{"id":"d_latte","qty":1}],"total_pence":450,"paid":false,)"
              R"("confirmed":true,"redeem_card_id":"c_coffee"})");
    // The receipt follows the cloud's answer and not the form: the sale was sent with paid false,
    // yet the title reads Paid.
    EXPECT_EQ(state.receiptTitle(), u"Receipt · Paid");
    EXPECT_EQ(state.receiptAmount(), u"£4.50");
    EXPECT_EQ(state.receiptFreeItems(),
              (QStringList{QStringLiteral("Free latte · Free"), QStringLiteral("Removed dish · Free")}));
    EXPECT_FALSE(state.hasCustomer());
    EXPECT_EQ(state.reference(), u"");
    EXPECT_TRUE(state.quantities().empty());
}

TEST_F(TillPageTest, TheTotalAndThePaidSwitchDoNotCarryOverToTheNextSale) {
    BusinessRewardsPageState& state = scanned();
    state.setTotal(QStringLiteral("1299"));
    state.setPaid(false);
    state.confirm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.hasReceipt(); }));
    // The form returns to its starting values, a total of "0" and paid switched on. Leftovers from
    // one customer would otherwise be charged to the next.
    EXPECT_EQ(state.total(), u"0");
    EXPECT_TRUE(state.paid());
    state.setCodeText(QStringLiteral("bob-code"));
    state.submitCode();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.hasCustomer(); }));
    state.confirm();
    // Both conditions are needed, as the second sale is recorded when it is sent, while the page
    // stays busy until the answer arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.sales.size() == 2 && !state.busy(); }));
    EXPECT_EQ(lastSale()["total_pence"], Json(0));
    EXPECT_EQ(lastSale()["paid"], Json(true));
}

struct TillTotalCase {
    const char* name = "";
    QString typed{};
    Json sent{};
};

class TillTotal : public TillPageTest, public testing::WithParamInterface<TillTotalCase> {};

// A total counts only if the trimmed text is a whole number of pence. "4.50" is sent as null and
// is neither rounded nor read as 450 pence. An emptied field is null too, which differs from the
// untouched "0", sent as the number 0.
TEST_P(TillTotal, IsSentAsWholePenceOrNull) {
    BusinessRewardsPageState& state = scanned();
    state.setTotal(GetParam().typed);
    state.confirm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.hasReceipt(); }));
    EXPECT_EQ(lastSale()["total_pence"], GetParam().sent);
    EXPECT_EQ(lastSale()["items"], Json::array());
    // Without a redemption the field is left out of the body, whereas an empty list of items is
    // still sent as an array.
    EXPECT_FALSE(lastSale().contains("redeem_card_id"));
}

INSTANTIATE_TEST_SUITE_P(Totals, TillTotal,
                         testing::Values(TillTotalCase{"Whole", QStringLiteral("450"), Json(450)},
                                         TillTotalCase{"Spaced", QStringLiteral(" 12 "), Json(12)},
                                         TillTotalCase{"Decimal", QStringLiteral("4.50"), Json()},
                                         TillTotalCase{"Letters", QStringLiteral("abc"), Json()},
                                         TillTotalCase{"Empty", QString(), Json()}),
                         [](const auto& named) { return std::string(named.param.name); });

TEST_F(TillPageTest, AFailedSaleKeepsEverythingForARetry) {
    BusinessRewardsPageState& state = scanned();
    state.chooseDishes({QStringLiteral("d_latte")});
    state.chooseRedeem(QStringLiteral("c_coffee"));
    state.setReference(QStringLiteral("T-1"));
    state.setTotal(QStringLiteral("300"));
    state.setPaid(false);
    // With this set the scripted sale is still recorded but answers with the exception, whose
    // message is what the page shows.
    script.saleFailure =
        ApiException(500, QStringLiteral("server_error"), QStringLiteral("The till sale failed."));
    state.confirm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.error().isEmpty(); }));
    EXPECT_EQ(state.error(), u"The till sale failed.");
    EXPECT_TRUE(state.hasCustomer());
    EXPECT_EQ(state.chosenDishes(), QStringList{QStringLiteral("d_latte")});
    EXPECT_EQ(state.redeemCardId(), u"c_coffee");
    EXPECT_EQ(state.reference(), u"T-1");
    EXPECT_EQ(state.total(), u"300");
    EXPECT_FALSE(state.paid());
    script.saleFailure.reset();
    state.confirm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.hasReceipt(); }));
    EXPECT_EQ(state.error(), u"");
    EXPECT_EQ(script.sales.size(), 2u);
    // The retry must repeat the first body exactly, sale_key and scan session included, which
    // holds only if the failure left the form and the customer untouched.
    EXPECT_EQ(script.sales[0], script.sales[1]);
}

TEST_F(TillPageTest, ASecondConfirmWhileASaleRunsSendsNothing) {
    BusinessRewardsPageState& state = scanned();
    // The scripted sale waits on this promise, which keeps the page busy for as long as the test
    // needs.
    script.held = std::make_shared<QPromise<Json>>();
    script.held->start();
    state.confirm();
    ASSERT_TRUE(state.busy());
    // None of these three presses may have an effect while the sale runs: no second sale, no added
    // dish, and the paid switch stays on.
    state.confirm();
    state.addOne(QStringLiteral("d_latte"));
    state.setPaid(false);
    EXPECT_EQ(script.sales.size(), 1u);
    EXPECT_TRUE(state.quantities().empty());
    EXPECT_TRUE(state.paid());
    script.held->addResult(script.receipt);
    script.held->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.hasReceipt() && !state.busy(); }));
    // Counted again after the first sale has ended, because a press that had been queued would
    // only be sent now.
    EXPECT_EQ(script.sales.size(), 1u);
}

TEST_F(TillPageTest, TheCameraScansItsCode) {
    storeScanner(QStringLiteral("camera"));
    BusinessRewardsPageState& state = open();
    // A code from the camera goes through the same trimming as a typed one.
    camera.code = QStringLiteral(" cam-code ");
    state.useCamera();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.hasCustomer(); }));
    EXPECT_EQ(script.codes, (std::vector<QString>{QStringLiteral("cam-code")}));
}

TEST_F(TillPageTest, ACameraThatFailsOrGivesNothing) {
    storeScanner(QStringLiteral("camera"));
    BusinessRewardsPageState& state = open();
    // The camera has no code to give here, as when someone closes it without scanning. That is not
    // an error, so the page must stay silent.
    state.useCamera();
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.scans == 1; }));
    EXPECT_EQ(state.error(), u"");
    // A camera that fails is different from one that gives nothing: now the page has to say so and
    // point to the keyboard scanner.
    camera.fails = true;
    state.useCamera();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.error().isEmpty(); }));
    EXPECT_EQ(state.error(),
              u"Couldn’t read the QR. Allow camera access and try again, or use a keyboard scanner.");
    EXPECT_TRUE(script.codes.empty());
}

} // namespace till_page_cases
} // namespace
} // namespace brenvik
