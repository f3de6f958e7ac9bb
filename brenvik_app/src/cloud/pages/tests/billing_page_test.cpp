#include "brenvik_app/src/cloud/pages/billing/billing_texts.h"
#include "brenvik_app/src/cloud/pages/tests/billing_fixture.h"
#include "harlune_ui/testing/qml_faults.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik::billing_testing {
namespace {

using namespace std::chrono_literals;
namespace texts = billing_texts;

// Noon in UTC keeps the calendar day at 31 January in any zone less than twelve hours ahead.
const char* const kPeriodEnd = "2027-01-31T12:00:00Z";

// The expected text comes from the same endsText() the texts module offers, so a test using it
// checks that the right moment is shown in that form, not the wording itself. The wording is fixed
// to English.
QString endOn(const char* iso) {
    return texts::endsText(QStringLiteral("en"),
                           QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate));
}

// With withEnd false the key is left out altogether instead of being sent as null; that is how a
// subscription without a known period end is served.
Json subscription(bool cancellable, bool ending, bool withEnd = true) {
    Json value{{"status", "active"}, {"cancellable", cancellable}, {"cancelAtPeriodEnd", ending}};
    if (withEnd)
        value["currentPeriodEnd"] = kPeriodEnd;
    return value;
}

// Adds lookups over the "plans" list of view(), so a test can check what the page's model says
// about a card apart from what its button shows. BillingCancel below builds on it too.
class BillingPage : public BillingPageTest {
protected:
    // The list of the current catalogue's cards, by code.
    QStringList cardCodes() {
        // The order of the model is kept, so comparing the result with a list also checks the
        // order in which the cards stand.
        QStringList codes;
        for (const QVariant& card : view().value("plans").toList())
            codes << card.toMap().value("code").toString();
        return codes;
    }
    QVariantMap card(const QString& code) {
        // An unknown code gives an empty map, whose values then read as false or as an empty
        // string.
        for (const QVariant& shown : view().value("plans").toList()) {
            if (shown.toMap().value("code") == code)
                return shown.toMap();
        }
        return {};
    }
};

// A null plan leads to the layout with the usage panel, the usage report and the compact wallet,
// and to no plan cards.
TEST_F(BillingPage, ABusinessWithoutAPlanGetsTheEarlierLayout) {
    signInToBakery(kOwner);
    money(Json{{"billing", Json{{"plan", nullptr}}}});
    BillingPageState* state = showPage();
    ASSERT_TRUE(state && state->data());
    EXPECT_EQ(textOf(QStringLiteral("package-name")), QStringLiteral("None"));
    EXPECT_FALSE(shownNow(QStringLiteral("package-price")));
    // The item must not exist at all, which is stricter than not being visible.
    EXPECT_EQ(item(QStringLiteral("package-included")), nullptr);
    EXPECT_EQ(textOf(QStringLiteral("package-status")), QStringLiteral("Active"));
    EXPECT_TRUE(shownNow(QStringLiteral("billing-usage")));
    EXPECT_NE(item(QStringLiteral("usage-report")), nullptr);
    QQuickItem* wallet = item(QStringLiteral("billing-wallet"));
    ASSERT_NE(wallet, nullptr);
    EXPECT_TRUE(wallet->property("compact").toBool());
    // The rate belongs to the layout's plan: 30 here without one, 25 in the next test with a plan
    // of the current catalogue.
    EXPECT_EQ(wallet->property("minutePence").toInt(), 30);
    EXPECT_FALSE(shownNow(QStringLiteral("billing-plans")));
    // The usage answer's own figures: 42.5 of 100 minutes, 57.5 left.
    EXPECT_EQ(textOf(QStringLiteral("usage-headline")), QStringLiteral("42.5 of 100 call minutes"));
    EXPECT_EQ(textOf(QStringLiteral("minutes-left-value")), QStringLiteral("57.5"));
    EXPECT_TRUE(shownNow(QStringLiteral("minutes-meter")));
    // Billing and usage once each; no catalogue for an earlier plan.
    EXPECT_EQ(answered("GET", kBakeryBilling), 1);
    EXPECT_EQ(answered("GET", kBakeryUsage), 1);
    EXPECT_EQ(answered("GET", kPlans), 0);
    EXPECT_EQ(answered("GET", kPacks), 0);
    // The website plans arrive with the catalogue answer, so without that read the list has to
    // stay empty.
    EXPECT_TRUE(state->websitePlans().empty());
    EXPECT_EQ(textOf(QStringLiteral("page-title")), QStringLiteral("Plan & billing"));
    savePicture(QStringLiteral("billing-earlier"));
}

// The billing members feed different parts of the page: the plan decides the layout and marks its
// own card, while the subscription gives the period end and the cancel button.
TEST_F(BillingPage, APlanOfTheCurrentCatalogueGetsPlansPacksAndTheFullWalletFromOneCatalogueRead) {
    signInToBakery(kOwner);
    money(Json{{"billing", Json{{"plan", currentPlan()},
                                {"subscription", subscription(true, false)},
                                {"onlinePayment", true}}}});
    BillingPageState* state = showPage();
    ASSERT_TRUE(state && state->data());
    EXPECT_EQ(answered("GET", kPlans), 1);
    EXPECT_EQ(answered("GET", kPacks), 1);
    EXPECT_FALSE(shownNow(QStringLiteral("billing-usage")));
    // The usage panel of the other layout must be gone as an item too, so the two layouts never
    // stand on the page together.
    EXPECT_EQ(item(QStringLiteral("usage-report")), nullptr);
    EXPECT_EQ(item(QStringLiteral("ai-limit-banner")), nullptr);
    QQuickItem* wallet = item(QStringLiteral("billing-wallet"));
    ASSERT_NE(wallet, nullptr);
    EXPECT_FALSE(wallet->property("compact").toBool());
    EXPECT_EQ(wallet->property("minutePence").toInt(), 25);
    EXPECT_TRUE(wallet->property("canBuy").toBool());
    EXPECT_EQ(cardCodes(), (QStringList{"starter", "growth", "growth_year"}));
    // The plan already held is marked on its card and cannot be chosen again; another plan's card
    // names itself in the button.
    EXPECT_EQ(card("growth").value("button"), QStringLiteral("Your package"));
    EXPECT_EQ(card("starter").value("button"), QStringLiteral("Upgrade to Starter"));
    EXPECT_TRUE(card("starter").value("choosable").toBool());
    EXPECT_FALSE(card("growth").value("choosable").toBool());
    // The same rule is checked once more on the real buttons, since a correct "choosable" in the
    // model is no help if the button does not follow it.
    EXPECT_TRUE(item(QStringLiteral("plan-choose-starter"))->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("plan-choose-growth"))->isEnabled());
    EXPECT_EQ(textOf(QStringLiteral("plans-note")),
              QStringLiteral("Choose a plan to continue on the website, already signed in."));
    // The website plans come with the same answer and show the website section.
    EXPECT_EQ(state->websitePlans().size(), 2u);
    EXPECT_TRUE(state->terms().has_value());
    EXPECT_TRUE(shownNow(QStringLiteral("website-free")));
    EXPECT_TRUE(shownNow(QStringLiteral("pack-minutes_100")));
    EXPECT_EQ(textOf(QStringLiteral("pack-buy-minutes_500")), QStringLiteral("Buy 500 minutes"));
    EXPECT_TRUE(item(QStringLiteral("pack-buy-minutes_500"))->isEnabled());
    // The panel shows the exact price with its pence, £49.00, whereas the gift sentences further
    // down use the short £49.
    EXPECT_EQ(textOf(QStringLiteral("package-price")), QStringLiteral("£49.00 / month"));
    EXPECT_EQ(textOf(QStringLiteral("package-period-value")), endOn(kPeriodEnd));
    EXPECT_EQ(textOf(QStringLiteral("package-included-value")), QStringLiteral("500 call minutes a month"));
    EXPECT_TRUE(shownNow(QStringLiteral("cancel-package")));
    savePicture(QStringLiteral("billing-current"));
}

// A plan of the current catalogue with online payment shows the packs in the test above. Here the
// calls are billed as "ai", so minutes are not metered and extra ones would have no use; the packs
// have to go from the window and from the model.
TEST_F(BillingPage, MinutePacksWaitForMeteredMinutesInBothLayouts) {
    signInToBakery(kOwner);
    money(Json{{"billing", Json{{"plan", currentPlan()}, {"onlinePayment", true}}},
               {"usage", Json{{"callsBilledAs", "ai"}}}});
    BillingPageState* state = showPage();
    ASSERT_TRUE(state && state->data());
    EXPECT_FALSE(shownNow(QStringLiteral("billing-packs")));
    EXPECT_FALSE(view().value("packsShown").toBool());
}

// One page serves all the cases: each round sets a new billing answer and reloads, so the state
// pointer taken before the loop stays the right one throughout.
TEST_F(BillingPage, GiftsAndStatusesOfThePackagePanel) {
    struct Case {
        const char* name;
        Json billing;
        const char* pill;
        const char* price;
        const char* giftAfter;
        // The word "gift" stands for the date text of kPeriodEnd, which has to be worked out at
        // run time; other values are compared as they are.
        const char* giftUntil;
    };
    Json paid = currentPlan();
    paid["catalogVersion"] = 20250101;
    // Copied after the version is set, so both plans carry it and differ in the price alone.
    Json free = paid;
    free["priceCents"] = 0;
    // A plan at 0 has no usual price to name, so the line about what follows the gift is empty; a
    // paid one names £49 in both places. In the last case the failed payment takes over the pill,
    // while the price and gift lines stay as in the case before.
    const std::vector<Case> cases = {
        {"a free plan with a gift", Json{{"plan", free}, {"gift", Json{{"until", kPeriodEnd}}}},
         "Gift from Brenvik", "No monthly fee", "", "gift"},
        {"a paid plan with a gift and no end", Json{{"plan", paid}, {"gift", Json::object()}},
         "Gift from Brenvik", "Free for you (usually £49 / month)",
         "After the gift: £49 / month, only if you choose it.", "No end date"},
        {"past due with a gift",
         Json{{"plan", paid},
              {"gift", Json::object()},
              {"status", "past_due"},
              {"paymentProblem", Json{{"since", "2026-12-01T00:00:00Z"}}}},
         "Payment failed", "Free for you (usually £49 / month)",
         "After the gift: £49 / month, only if you choose it.", "No end date"},
    };
    signInToBakery(kOwner);
    BillingPageState* state = showPage();
    ASSERT_TRUE(state);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        money(Json{{"billing", c.billing}});
        // Asks at once instead of moving the clock to the next timed refresh.
        state->reload();
        ASSERT_TRUE(settled());
        // The first two cases expect the same pill, so on the second this wait can pass straight
        // away on the old text; settled() before it is what has to let the new answer in.
        ASSERT_TRUE(
            waitUntil([&] { return textOf(QStringLiteral("package-status")) == QString::fromUtf8(c.pill); }));
        EXPECT_EQ(textOf(QStringLiteral("package-price")), QString::fromUtf8(c.price));
        EXPECT_EQ(textOf(QStringLiteral("gift-after")), QString::fromUtf8(c.giftAfter));
        const QString until =
            std::string(c.giftUntil) == "gift" ? endOn(kPeriodEnd) : QString::fromUtf8(c.giftUntil);
        EXPECT_EQ(textOf(QStringLiteral("gift-until-value")), until);
    }
}

// Usage is refused while billing is not, and still the page keeps no data: it shows the failure as
// a whole instead of half a page.
TEST_F(BillingPage, ALoadThatFailsShowsTheMessageAndTryAgainLoadsAgain) {
    signInToBakery(kOwner);
    platform::testing::CloudStandin::Fault refusal = answerWith(
        kBakeryUsage, 500, Json{{"error", Json{{"code", "server_error"}, {"message", "Usage is down."}}}});
    // The refusal is used up by one request, so the retry meets the ordinary usage answer.
    refusal.count = 1;
    cloud->fault(refusal);
    BillingPageState* state = showPage();
    // Just the page itself is required here; data() is expected to be empty, unlike in the tests
    // that open a page successfully.
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->data());
    EXPECT_TRUE(shownNow(QStringLiteral("billing-failed")));
    EXPECT_FALSE(state->loadError().isEmpty());
    EXPECT_TRUE(shownNow(QStringLiteral("billing-refresh")));
    ASSERT_TRUE(press(QStringLiteral("billing-retry")));
    ASSERT_TRUE(waitUntil([&] { return state->data().has_value(); }));
    EXPECT_FALSE(shownNow(QStringLiteral("billing-failed")));
    EXPECT_TRUE(shownNow(QStringLiteral("billing-current")));
}

// One way to cancel something: what the cloud answers first, which button to press, what must be
// sent and which line must change afterwards.
struct CancelCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // and underscores.
    const char* name;
    const char* kind;
    // The billing members that make it cancellable.
    Json billing;
    // The item name of the cancel button; for a number it ends in that number's id.
    const char* button;
    // The exact body the request must carry. A number adds its id to "what", because a workspace
    // can have several; the package and the website need no id.
    Json body;
    // Tells whether the served billing has a period end, and so whether the snack names a date or
    // speaks of the end of the paid month.
    bool withEnd;
    // The item whose text must say "ends on" once the cancellation has gone through.
    const char* endedText;
};

// BillingPage is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second ::testing::Test base.
class BillingCancel : public BillingPage, public ::testing::WithParamInterface<CancelCase> {};

// The dialog is first dismissed and then confirmed on the same page, so the single request found
// at the end can have come from the second pass alone.
TEST_P(BillingCancel, AskedThenSentThenTheSnackAndAReload) {
    const CancelCase& c = GetParam();
    signInToBakery(kOwner);
    money(Json{{"billing", c.billing}});
    BillingPageState* state = showPage();
    ASSERT_TRUE(state && state->data());
    const QString button = QString::fromLatin1(c.button);
    ASSERT_TRUE(shownNow(button));

    // Dismissed: nothing is sent and nothing is busy.
    ASSERT_TRUE(press(button));
    ASSERT_TRUE(waitShown(QStringLiteral("cancel-dialog")));
    ASSERT_TRUE(press(QStringLiteral("cancel-no")));
    ASSERT_TRUE(waitGone(QStringLiteral("cancel-dialog")));
    EXPECT_TRUE(sent("POST", kBakeryCancel).empty());
    EXPECT_TRUE(state->busyKey().isEmpty());

    // Counted after the dismissed round and before the confirmed one, so a higher count later
    // means the page read billing again because of the cancellation.
    const int loads = answered("GET", kBakeryBilling);
    ASSERT_TRUE(press(button));
    ASSERT_TRUE(waitShown(QStringLiteral("cancel-dialog")));
    EXPECT_EQ(textOf(QStringLiteral("cancel-line-1")),
              QStringLiteral("Nothing is refunded: you keep what you’ve paid for until then."));
    ASSERT_TRUE(press(QStringLiteral("cancel-yes")));
    // Both branches have to be the same optional type for the conditional to compile, hence the
    // spelled-out std::optional around the date.
    const QString snack = texts::cancelledText(QStringLiteral("en"),
                                               c.withEnd ? std::optional<QDateTime>(QDateTime::fromString(
                                                               QString::fromLatin1(kPeriodEnd), Qt::ISODate))
                                                         : std::nullopt);
    ASSERT_TRUE(waitSnack(snack)) << snackText().toStdString();
    // The size is asserted before front() is used, as front() on an empty vector is undefined; it
    // also rules out a cancellation sent twice.
    ASSERT_EQ(sent("POST", kBakeryCancel).size(), 1u);
    EXPECT_EQ(sent("POST", kBakeryCancel).front()["body"], c.body);
    ASSERT_TRUE(waitUntil([&] { return answered("GET", kBakeryBilling) > loads; }));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(state->busyKey().isEmpty());
    // Now ending at its period end: the line turns red and the button is gone.
    ASSERT_TRUE(waitGone(button));
    // A part of the sentence is enough because its subject and its end differ by case: both "ends
    // on" with a date and "ends on the end of the month you’ve paid for" contain it.
    EXPECT_TRUE(textOf(QString::fromLatin1(c.endedText)).contains(QStringLiteral("ends on")))
        << textOf(QString::fromLatin1(c.endedText)).toStdString();
}

// The package and the number run with and without a period end, the website with one. The id shows
// how the names hang together: "num_1" appears in the button cancel-number-num_1, in the request
// body and in the line renewal-number-num_1, so changing it in one place means changing it in all.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BillingCancel,
    ::testing::Values(
        CancelCase{"package", "package", Json{{"subscription", subscription(true, false)}}, "cancel-package",
                   Json{{"what", "package"}}, true, "package-ending"},
        CancelCase{"packageWithoutEnd", "package", Json{{"subscription", subscription(true, false, false)}},
                   "cancel-package", Json{{"what", "package"}}, false, "package-ending"},
        CancelCase{"website", "website",
                   Json{{"website", Json{{"cancellable", true},
                                         {"cancelAtPeriodEnd", false},
                                         {"currentPeriodEnd", kPeriodEnd},
                                         {"plan", Json{{"code", "website"}, {"name", "Website"}}}}}},
                   "cancel-website", Json{{"what", "website"}}, true, "renewal-website"},
        CancelCase{"number", "number",
                   Json{{"numbers", Json::array({Json{{"id", "num_1"},
                                                      {"number", "+442079460123"},
                                                      {"priceCents", 300},
                                                      {"currentPeriodEnd", kPeriodEnd}}})}},
                   "cancel-number-num_1", Json{{"what", "number"}, {"id", "num_1"}}, true,
                   "renewal-number-num_1"},
        CancelCase{"numberWithoutEnd", "number",
                   Json{{"numbers", Json::array({Json{{"id", "num_1"}, {"number", "+442079460123"}}})}},
                   "cancel-number-num_1", Json{{"what", "number"}, {"id", "num_1"}}, false,
                   "renewal-number-num_1"}),
    [](const auto& named) { return std::string(named.param.name); });

// A wrapping line whose width and text depend on each other can make QML report a binding loop.
// The test turns one row's text over while the page is open and expects no message.
TEST_F(BillingPage, ARenewalLineThatChangesWrapsWithoutABindingLoop) {
    // The two answers differ in cancelAtPeriodEnd alone, so the row stays the same one and just
    // its sentence changes.
    const auto numberThat = [](bool ending) {
        Json number{{"id", "n1"}, {"number", "+447700900111"}, {"currentPeriodEnd", kPeriodEnd}};
        number["cancelAtPeriodEnd"] = ending;
        return Json{{"billing", Json{{"numbers", Json::array({number})}}}};
    };
    struct Case {
        const char* name;
        const char* wording;
        // The second answer is the opposite of the first. Both directions are run because the new
        // sentence may need more room than the old one or less.
        bool endingFirst;
    };
    const Case cases[] = {
        {"ends, then renews", "en", true},
        {"renews, then ends", "en", false},
        {"ends, then renews in Persian", "fa", true},
    };
    signInToBakery(kOwner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case and before the page is shown, so messages from building the page
        // count as well as those from the change.
        harlune::ui::testing::QmlFaults faults;
        money(numberThat(c.endingFirst));
        // A window of 420 is narrow enough to put the line's width under pressure, and the height
        // leaves room for the whole page.
        BillingPageState* state = showPage(QString::fromLatin1(c.wording), {}, {420, 2600});
        ASSERT_TRUE(state && state->data());
        ASSERT_TRUE(item(QStringLiteral("renewal-number-n1")));
        const QString before = textOf(QStringLiteral("renewal-number-n1"));

        // The next refresh turns the line over: the same row shows the other text.
        QSignalSpy told(state, &BillingPageState::viewChanged);
        money(numberThat(!c.endingFirst));
        // Fifteen seconds is one full refresh period, so the new answer is fetched without a
        // press.
        advanceBoth(15s);
        ASSERT_TRUE(waitUntil([&] { return told.count() > 0; }));
        // The signal comes from the state and the item's text follows through its binding, so the
        // two are waited for one after the other.
        ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("renewal-number-n1")) != before; }));
        QQuickItem* line = item(QStringLiteral("renewal-number-n1"));
        ASSERT_TRUE(line);
        // Drawing the window gives the layout its chance to run with the new text before the
        // collected messages are read.
        harness->grab();
        EXPECT_TRUE(faults.lines.isEmpty()) << faults.lines.join(u'\n').toStdString();
        // At its natural width up to the row's, wrapping only what does not fit.
        EXPECT_FALSE(line->property("truncated").toBool());
        // The small allowance takes up rounding in the floating-point widths.
        EXPECT_LE(line->width(), line->parentItem()->width() + 0.01);
    }
}

// The busy key names one action down to the row, as in "cancel:number:n1". One button can thus
// show its progress while the others are merely disabled.
TEST_F(BillingPage, TheBusyKeyMarksOneRowAndDisablesTheOtherActions) {
    signInToBakery(kOwner);
    money(
        Json{{"billing",
              Json{{"subscription", subscription(true, false)},
                   {"numbers",
                    Json::array({Json{{"id", "n1"}, {"number", "+447700900111"}},
                                 Json{{"id", "n2"}, {"number", "+447700900222"}, {"priceCents", 300}}})}}}});
    BillingPageState* state = showPage();
    ASSERT_TRUE(state && state->data());
    // The first number has neither a period end nor a price: its line falls back to the general
    // wording and no price is shown. The second one's 300 becomes "£3 a month".
    EXPECT_EQ(textOf(QStringLiteral("renewal-number-n1")),
              QStringLiteral("It renews on the end of the month you’ve paid for"));
    EXPECT_FALSE(shownNow(QStringLiteral("monthly-price-n1")));
    EXPECT_EQ(textOf(QStringLiteral("monthly-price-n2")), QStringLiteral("£3 a month"));
    // Most of the way to the next timed refresh while nothing is asked, so the held answer below meets it.
    advanceBoth(14s);
    ASSERT_TRUE(settled());
    // The answer is held long enough for the busy state to be seen, and just for the POST, so the
    // reads of the page go on as usual.
    cloud->fault(holdAnswers(kBakeryCancel, 1500ms, "POST"));
    ASSERT_TRUE(press(QStringLiteral("cancel-number-n1")));
    ASSERT_TRUE(waitShown(QStringLiteral("cancel-dialog")));
    ASSERT_TRUE(press(QStringLiteral("cancel-yes")));
    ASSERT_TRUE(waitUntil([&] { return state->busyKey() == QStringLiteral("cancel:number:n1"); }));
    ASSERT_TRUE(waitUntil(
        [&] { return textOf(QStringLiteral("cancel-number-n1")) == QStringLiteral("Cancelling…"); }));
    // The other row keeps its own wording; being disabled is all that happens to it. Refreshing is
    // not an action of this kind and stays available.
    EXPECT_EQ(textOf(QStringLiteral("cancel-number-n2")), QStringLiteral("Cancel"));
    EXPECT_FALSE(item(QStringLiteral("cancel-number-n2"))->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("cancel-package"))->isEnabled());
    EXPECT_TRUE(item(QStringLiteral("billing-refresh"))->isEnabled());
    // The timed refresh waits while an action runs.
    const int loads = answered("GET", kBakeryBilling);
    // With the 14 seconds from before this makes 15, the moment a refresh would be due, and the
    // count must still not move.
    advanceBoth(1s);
    EXPECT_EQ(answered("GET", kBakeryBilling), loads);
    // The buttons come back once the held answer is in; the key has to be empty before the second
    // row can be pressed again.
    ASSERT_TRUE(waitUntil([&] { return state->busyKey().isEmpty(); }));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(item(QStringLiteral("cancel-number-n2"))->isEnabled());
}

// A refusal ends like a success apart from the snack: the cloud's own message is shown, billing is
// read again and the busy key is cleared. A key left behind would keep the other actions disabled.
TEST_F(BillingPage, AFailedCancellationShowsItsMessageAndReloads) {
    signInToBakery(kOwner);
    money(Json{{"billing", Json{{"subscription", subscription(true, false)}}}});
    BillingPageState* state = showPage();
    ASSERT_TRUE(state && state->data());
    // Set after the page has loaded and for the POST alone, so neither the first read nor the
    // reload is refused.
    cloud->fault(answerWith(
        kBakeryCancel, 409,
        Json{{"error", Json{{"code", "not_cancellable"}, {"message", "It can’t be cancelled."}}}}, "POST"));
    const int loads = answered("GET", kBakeryBilling);
    ASSERT_TRUE(press(QStringLiteral("cancel-package")));
    ASSERT_TRUE(waitShown(QStringLiteral("cancel-dialog")));
    ASSERT_TRUE(press(QStringLiteral("cancel-yes")));
    ASSERT_TRUE(waitSnack(QStringLiteral("It can’t be cancelled."))) << snackText().toStdString();
    ASSERT_TRUE(waitUntil([&] { return answered("GET", kBakeryBilling) > loads; }));
    EXPECT_TRUE(state->busyKey().isEmpty());
}

// The billing is the same as in the owner's test of the current catalogue, so each difference here
// comes from the role.
TEST_F(BillingPage, OnlyTheOwnerChoosesPlansOrCancels) {
    signInToBakery(kAdmin);
    money(Json{{"billing", Json{{"plan", currentPlan()},
                                {"subscription", subscription(true, false)},
                                {"onlinePayment", true}}}});
    BillingPageState* state = showPage();
    ASSERT_TRUE(state && state->data());
    EXPECT_EQ(textOf(QStringLiteral("plans-note")),
              QStringLiteral("Only the workspace owner can change the package."));
    EXPECT_FALSE(card("starter").value("choosable").toBool());
    // For an admin the plan and pack buttons stay on the page but are disabled, whereas the cancel
    // button is not shown at all; the checks differ for that reason.
    EXPECT_FALSE(item(QStringLiteral("plan-choose-starter"))->isEnabled());
    EXPECT_FALSE(shownNow(QStringLiteral("cancel-package")));
    EXPECT_FALSE(item(QStringLiteral("pack-buy-minutes_100"))->isEnabled());
    QQuickItem* wallet = item(QStringLiteral("billing-wallet"));
    ASSERT_NE(wallet, nullptr);
    EXPECT_FALSE(wallet->property("canBuy").toBool());
    // The admin lacks the "billing" page key: no purchase history.
    EXPECT_FALSE(shownNow(QStringLiteral("billing-purchase-history")));
}

// The page opens the history through a static hook, which lets the test take the call itself and
// see which session and wording are handed over.
TEST_F(BillingPage, PurchaseHistoryGoesThroughItsSeam) {
    signInToBakery(kOwner);
    int calls = 0;
    CloudSession* given = nullptr;
    QString wording;
    BillingPageState::openPurchaseHistory = [&](QQuickItem* context, CloudSession* on, QString words) {
        ++calls;
        given = on;
        wording = words;
        EXPECT_NE(context, nullptr);
    };
    BillingPageState* state = showPage(QStringLiteral("fa"));
    ASSERT_TRUE(state && state->data());
    ASSERT_TRUE(press(QStringLiteral("billing-purchase-history")));
    // The hook belongs to the class and the lambda refers to locals of this test, so it is cleared
    // here. The call must therefore have come during the press itself.
    BillingPageState::openPurchaseHistory = nullptr;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(given, session.get());
    EXPECT_EQ(wording, QStringLiteral("fa"));
}

// The period is pinned from both sides: nothing new after 14 seconds, exactly one more read after
// 15.
TEST_F(BillingPage, TheRefreshRunsEvery15SecondsOnlyInTheForegroundAndAgainOnResume) {
    signInToBakery(kOwner);
    money(Json{{"billing", Json{{"plan", currentPlan()}}}});
    BillingPageState* state = showPage();
    ASSERT_TRUE(state && state->data());
    const int first = answered("GET", kBakeryBilling);
    const int reloads = state->reloadCount();
    advanceBoth(14s);
    EXPECT_EQ(answered("GET", kBakeryBilling), first);
    advanceBoth(1s);
    ASSERT_TRUE(waitUntil([&] { return answered("GET", kBakeryBilling) == first + 1; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(state->reloadCount(), reloads + 1);

    // Emitting the signal plays the platform's notice; the application's own applicationState()
    // does not change through it.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    // Two whole periods pass without a read, so the refresh is really stopped and not just late.
    advanceBoth(30s);
    EXPECT_EQ(answered("GET", kBakeryBilling), first + 1);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // The clock is not moved after the return, so this read comes from the return itself and not
    // from a period that ran out.
    ASSERT_TRUE(waitUntil([&] { return answered("GET", kBakeryBilling) == first + 2; }));
    ASSERT_TRUE(settled());

    // A page not on top of its routes waits too.
    state->setCurrent(false);
    advanceBoth(15s);
    EXPECT_EQ(answered("GET", kBakeryBilling), first + 2);
}

// Rebuilding rows on each refresh would replace the items under the person's hand, so an equal
// answer must leave the very same items in place and send no viewChanged.
TEST_F(BillingPage, AnUnchangedRefreshRebuildsNothingAndAChangedOneShowsIt) {
    signInToBakery(kOwner);
    money(
        Json{{"billing", Json{{"plan", currentPlan()},
                              {"onlinePayment", true},
                              {"numbers", Json::array({Json{{"id", "n1"}, {"number", "+447700900111"}}})}}}});
    BillingPageState* state = showPage();
    ASSERT_TRUE(state && state->data());
    // A QPointer turns null when its item is destroyed. A plain pointer could match by chance if a
    // new item were made at the same address.
    QPointer<QQuickItem> row = item(QStringLiteral("monthly-n1"));
    QPointer<QQuickItem> card = item(QStringLiteral("plan-starter"));
    ASSERT_TRUE(row && card);
    QSignalSpy told(state, &BillingPageState::viewChanged);
    const int first = answered("GET", kBakeryBilling);
    advanceBoth(15s);
    ASSERT_TRUE(waitUntil([&] { return answered("GET", kBakeryBilling) == first + 1; }));
    ASSERT_TRUE(settled());
    // The read did happen, as the count before shows; the silence therefore means that the answer
    // was compared and found equal.
    EXPECT_EQ(told.count(), 0);
    EXPECT_EQ(item(QStringLiteral("monthly-n1")), row.data());
    EXPECT_EQ(item(QStringLiteral("plan-starter")), card.data());

    money(Json{{"billing", Json{{"numbers", Json::array({Json{{"id", "n1"},
                                                              {"number", "+447700900111"},
                                                              {"cancelAtPeriodEnd", true}}})}}}});
    advanceBoth(15s);
    ASSERT_TRUE(waitUntil([&] { return told.count() > 0; }));
    ASSERT_TRUE(waitGone(QStringLiteral("cancel-number-n1")));
}

// Three turns on one session: an answer that fits is kept and told once, one for a workspace left
// behind is dropped, and one that arrives after dispose() is dropped too.
TEST_F(BillingPage, RefreshBillingKeepsOnlyAnAnswerForTheSameWorkspaceAndSession) {
    signInToBakery(kOwner);
    money(Json{{"billing", Json{{"plan", currentPlan("growth", "Growth Plus")}}}});
    int told = notices;
    runTask(session->refreshBilling());
    ASSERT_TRUE(session->billing() && session->billing()->plan);
    EXPECT_EQ(session->billing()->plan->name, QStringLiteral("Growth Plus"));
    EXPECT_EQ(notices, told + 1);

    // Answered after the person moved to the café: the café's billing stays.
    cloud->fault(holdAnswers(kBakeryBilling, 1500ms));
    // A QCoro task starts running when it is called, so the request leaves while the bakery is
    // still the current workspace; the task is finished further down, after the move.
    QCoro::Task<void> late = session->refreshBilling();
    std::optional<Workspace> cafe;
    // A copy is kept, because the loop variable refers into the list and is gone after the loop.
    for (const Workspace& managed : session->managedWorkspaces()) {
        if (managed.id == QStringLiteral("biz_cafe"))
            cafe = managed;
    }
    ASSERT_TRUE(cafe);
    runTask(session->enterWorkspace(*cafe));
    ASSERT_EQ(session->workspaceId(), QStringLiteral("biz_cafe"));
    // Held as an optional so that a café with no plan at all can be compared before and after just
    // like one that has a plan.
    const std::optional<QString> cafePlan = session->billing() && session->billing()->plan
                                                ? std::optional<QString>(session->billing()->plan->name)
                                                : std::nullopt;
    // Taken again here because entering the café may itself have told the listeners.
    told = notices;
    runTask(std::move(late));
    EXPECT_EQ(notices, told);
    const std::optional<QString> after = session->billing() && session->billing()->plan
                                             ? std::optional<QString>(session->billing()->plan->name)
                                             : std::nullopt;
    EXPECT_EQ(after, cafePlan);
    // The name was given to the bakery's plan alone, so meeting it here would mean the late answer
    // had been written over the café's.
    EXPECT_NE(after, std::optional<QString>(QStringLiteral("Growth Plus")));

    // Answered after the session was disposed: nothing kept, nobody told.
    cloud->fault(holdAnswers(QStringLiteral("/api/t/biz_cafe/billing"), 1500ms));
    QCoro::Task<void> gone = session->refreshBilling();
    // Disposed while the request is still held; the task is run to its end afterwards, so the
    // check covers an answer that comes in late.
    session->dispose();
    told = notices;
    runTask(std::move(gone));
    EXPECT_EQ(notices, told);
}

// Follows a purchase from the press to the page it leads to: the app asks for a signed-in link,
// opens it in the browser, frees the busy key and reads billing again.
TEST_F(BillingPage, BuyingAPlanOpensTheSignedInPurchaseInTheBrowserAndReloads) {
    serveCheckoutPages();
    RecordingBrowser browser;
    signInToBakery(kOwner);
    money(Json{{"billing", Json{{"plan", currentPlan()}, {"onlinePayment", true}}}});
    BillingPageState* state = showPage();
    ASSERT_TRUE(state && state->data());
    const int loads = answered("GET", kBakeryBilling);
    ASSERT_TRUE(press(QStringLiteral("plan-choose-starter")));
    ASSERT_TRUE(waitUntil([&] { return !browser.opened.empty(); }));
    ASSERT_TRUE(waitUntil([&] { return answered("GET", kBakeryBilling) > loads; }));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(state->busyKey().isEmpty());
    const std::vector<Json> asked = sent("POST", QStringLiteral("/api/auth/purchase-browser"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front()["body"], (Json{{"tenant", "biz_bakery"}, {"kind", "plan"}, {"plan", "starter"}}));
    ASSERT_EQ(browser.opened.size(), 1u);
    // The signed-in page led on to the plan's checkout.
    const QList<platform::testing::FetchingUrlOpener::Visit> visits = browser.browser.visits();
    ASSERT_EQ(visits.size(), 1);
    EXPECT_EQ(visits.front().status, 200);
    EXPECT_TRUE(visits.front().landed.path().startsWith(QStringLiteral("/pay/checkout/")))
        << visits.front().landed.toString().toStdString();
    // The link is a secret of its own: nowhere in the record, the logs or the window.
    expectNowhere({browser.opened.front().query()});
}

// Buying leaves the page and finishes elsewhere, so the page checks usage every three seconds
// until the bought minutes show. The test steps through one check before the payment and one after
// it.
TEST_F(BillingPage, BuyingMinutesWaitsForThemAndSaysWhenTheyArrive) {
    serveCheckoutPages();
    RecordingBrowser browser;
    signInToBakery(kOwner);
    money(Json{{"billing", Json{{"plan", currentPlan()}, {"onlinePayment", true}}}});
    BillingPageState* state = showPage();
    ASSERT_TRUE(state && state->data());
    ASSERT_TRUE(press(QStringLiteral("pack-buy-minutes_100")));
    ASSERT_TRUE(waitUntil([&] { return state->pollingMinutes(); }))
        << snackText().toStdString() << " opened " << browser.opened.size() << " busy "
        << state->busyKey().toStdString() << " asked "
        << sent("POST", QStringLiteral("/api/t/biz_bakery/billing/minutes")).size();
    // The action itself is over once the browser is open; the wait for the minutes must not keep
    // the other buttons disabled.
    EXPECT_TRUE(state->busyKey().isEmpty());
    const std::vector<Json> asked = sent("POST", QStringLiteral("/api/t/biz_bakery/billing/minutes"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front()["body"], (Json{{"pack", "minutes_100"}}));
    ASSERT_EQ(browser.opened.size(), 1u);
    // The last part of the checkout's path is its id, so a path ending in "/cs_test_1" gives
    // "cs_test_1". It is needed below to settle this very checkout.
    const QString checkout = browser.opened.front().path().section(u'/', -1);
    ASSERT_TRUE(checkout.startsWith(QStringLiteral("cs_test_"))) << checkout.toStdString();

    // A second wait while one runs starts nothing; a check before paying finds nothing new and goes on.
    runTask(state->_waitForMinutes(0, nullptr));
    const int reads = answered("GET", kBakeryUsage);
    advanceBoth(3s);
    ASSERT_TRUE(waitUntil([&] { return answered("GET", kBakeryUsage) == reads + 1; }));
    EXPECT_TRUE(state->pollingMinutes());

    cloud->control("POST", QStringLiteral("/_standin/checkouts"),
                   Json{{"id", checkout.toStdString()}, {"settle", "pay"}});
    advanceBoth(3s);
    ASSERT_TRUE(waitSnack(QStringLiteral("100 minutes added. Bought minutes: 100.")))
        << snackText().toStdString();
    EXPECT_NE(harness->find(QStringLiteral("snacks"))->findChild<QObject*>(QStringLiteral("minutes-added")),
              nullptr);
    EXPECT_FALSE(state->pollingMinutes());
    ASSERT_TRUE(settled());
    // The figure in the page's own data has to agree with the one in the snack.
    EXPECT_EQ(state->data()->usage.extraMinutes, 100);
}

// The wait has a fixed end, so a purchase that was given up does not leave the page asking for
// ever, and it ends without telling the person anything.
TEST_F(BillingPage, MinutesThatNeverArriveEndTheWaitSilentlyAfterTwentyChecks) {
    serveCheckoutPages();
    RecordingBrowser browser;
    signInToBakery(kOwner);
    money(Json{{"billing", Json{{"plan", currentPlan()}, {"onlinePayment", true}}}});
    BillingPageState* state = showPage();
    ASSERT_TRUE(state && state->data());
    ASSERT_TRUE(press(QStringLiteral("pack-buy-minutes_100")));
    ASSERT_TRUE(waitUntil([&] { return state->pollingMinutes(); }))
        << snackText().toStdString() << " opened " << browser.opened.size() << " busy "
        << state->busyKey().toStdString() << " asked "
        << sent("POST", QStringLiteral("/api/t/biz_bakery/billing/minutes")).size();
    // Stops the timed refresh, which loads usage as well. Twenty checks of 3 seconds move the
    // clock by 60, enough for four refreshes whose reads would spoil the exact counts below.
    state->setCurrent(false);
    const int reads = answered("GET", kBakeryUsage);
    // The wait before each check is armed only once the page has the answer of the one before, which comes a
    // moment after the stand-in counts it as answered: moving the clock on earlier would pass it by.
    const qsizetype armed = timers.activeCount();
    for (int check = 1; check <= BillingPageState::kMinutesChecks; ++check) {
        ASSERT_TRUE(waitUntil([&] { return timers.activeCount() >= armed; })) << check;
        advanceBoth(3s);
        ASSERT_TRUE(waitUntil([&] { return answered("GET", kBakeryUsage) == reads + check; })) << check;
    }
    ASSERT_TRUE(waitUntil([&] { return !state->pollingMinutes(); }));
    // One more step of the same length shows that no further check is waiting.
    advanceBoth(3s);
    EXPECT_EQ(answered("GET", kBakeryUsage), reads + BillingPageState::kMinutesChecks);
    EXPECT_TRUE(snackText().isEmpty()) << snackText().toStdString();
}

// Each answer is shown twice, once dark in English and once in Persian with Persian digits, mainly
// to save pictures of all four. The expectations just make sure that the page has loaded and that
// the wanted layout and wording are on it.
TEST_F(BillingPage, BothLayoutsInDarkAndPersian) {
    signInToBakery(kOwner);
    money(
        Json{{"billing",
              Json{{"plan", currentPlan()},
                   {"subscription", subscription(true, false)},
                   {"onlinePayment", true},
                   {"numbers",
                    Json::array({Json{{"id", "n1"}, {"number", "+447700900111"}, {"priceCents", 300}}})}}}});
    ASSERT_TRUE(showPage(QStringLiteral("en"), Look{true, false}));
    savePicture(QStringLiteral("billing-current-dark"));
    ASSERT_TRUE(showPage(QStringLiteral("faDigits"), Look{false, true}));
    EXPECT_EQ(textOf(QStringLiteral("page-title")), QStringLiteral("طرح و صورت‌حساب"));
    savePicture(QStringLiteral("billing-current-fa"));
    // This plan is not null, yet it brings the layout with the usage panel as well: what counts is
    // the kind of plan, not merely having one.
    money(Json{{"billing", Json{{"plan", earlierPlan()}}}});
    ASSERT_TRUE(showPage(QStringLiteral("en"), Look{true, false}));
    savePicture(QStringLiteral("billing-earlier-dark"));
    ASSERT_TRUE(showPage(QStringLiteral("faDigits"), Look{false, true}));
    EXPECT_TRUE(shownNow(QStringLiteral("billing-usage")));
    savePicture(QStringLiteral("billing-earlier-fa"));
}

// Opens the billing page as a screen of its own over an almost empty host item, instead of inside
// the app's usual page.
TEST_F(BillingPage, TheRouteFormIsTitledAndOffersAiCreditFirst) {
    signInToBakery(kOwner);
    QQuickItem* root =
        harness->load(QStringLiteral("Item { id: host; property var screen: null }"), {900, 900}, {});
    ASSERT_TRUE(root) << harness->errors().toStdString();
    QVariantMap properties{{QStringLiteral("session"), QVariant::fromValue<QObject*>(session.get())}};
    // The task ends when the dialog closes, so it is kept and run last, after the press on
    // page-back. Running it here would wait for a press that could not come.
    auto opening = harlune::ui::showOverlayDialog(
        root, QUrl(QStringLiteral("qrc:/Brenvik/Money/BillingScreen.qml")), properties);
    ASSERT_TRUE(waitShown(QStringLiteral("billing-current")));
    QQuickItem* billingPage = item(QStringLiteral("billing-page"));
    ASSERT_NE(billingPage, nullptr);
    // The test passes nothing but the session, so the focus on "tokens" has to come from the
    // screen itself.
    EXPECT_EQ(billingPage->property("focusAsset").toString(), QStringLiteral("tokens"));
    ASSERT_TRUE(waitShown(QStringLiteral("page-back")));
    ASSERT_TRUE(press(QStringLiteral("page-back")));
    runTask(std::move(opening));
}

} // namespace
} // namespace brenvik::billing_testing
