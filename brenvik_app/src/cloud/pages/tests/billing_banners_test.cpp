#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/pages/billing/payment_banners.h"
#include "brenvik_app/src/cloud/pages/tests/billing_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::billing_testing {
namespace {

const char* const kSince = "2026-12-01T00:00:00Z";
const char* const kPauseOn = "2027-01-10T12:00:00Z";
const QString kPortal = QStringLiteral("/api/t/biz_bakery/billing/portal");
const QString kCheckout = QStringLiteral("/api/t/biz_bakery/billing/checkout");

// The price is in pence: 4900 with the interval "month" reads "£49 / month" in the banner's text.
Json unpaidGrowth() {
    return Json{{"code", "growth"},
                {"name", "Growth"},
                {"priceCents", 4900},
                {"currency", "gbp"},
                {"interval", "month"}};
}

class BillingBanners : public BillingPageTest {
protected:
    // The bakery's billing laid over and fetched into the session, as the settings column reads it.
    void billingIs(Json billing) {
        money(Json{{"billing", std::move(billing)}});
        runTask(session->refreshBilling());
        cloud->clearRequests();
    }
    // Both payment banners in one column over the session's billing.
    void showBanners(const QString& wording = QStringLiteral("en"), Look look = {}) {
        // The column's session starts as null and the three banners bind to it through their
        // parent, so setting that one property later reaches them all. A single arg() call fills
        // each %1 with the same wording.
        const QString body =
            QStringLiteral(
                "SnackMessenger { objectName: \"snacks\"; width: parent.width; height: 560\n"
                "  Column { objectName: \"view\"; width: parent.width; property QtObject session: null\n"
                "    PaymentProblemBanner { objectName: \"late\"; width: parent.width; session: "
                "parent.session; "
                "wording: \"%1\" }\n"
                "    UnpaidPlanBanner { objectName: \"unpaid\"; width: parent.width; session: "
                "parent.session; "
                "wording: \"%1\" }\n"
                "    TermsChangeBanner { objectName: \"terms\"; width: parent.width; session: "
                "parent.session; "
                "wording: \"%1\" } } }")
                .arg(wording);
        // A failed ASSERT leaves only this helper, not the calling test, so callers still check
        // for the banners or wait until they are shown.
        ASSERT_TRUE(harness->load(body, {760, 600}, look)) << harness->errors().toStdString();
        // The session is a C++ object and can't be written into the QML text, so it is handed over
        // once the view exists.
        harness->find(QStringLiteral("view"))
            ->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
    }
    // Finds a banner by object name and gives its model. The result is null when the item is
    // missing and also when its model is of another type, so callers check it before use.
    template <typename State>
    State* banner(const char* name) {
        QQuickItem* shown = harness->find(QString::fromLatin1(name));
        return shown ? shown->property("model").value<State*>() : nullptr;
    }
    PaymentProblemBannerState* late() { return banner<PaymentProblemBannerState>("late"); }
    UnpaidPlanBannerState* unpaid() { return banner<UnpaidPlanBannerState>("unpaid"); }
};

// One row of the table below: the billing to lay down and what the two payment banners must then
// do.
struct LateCase {
    const char* name;
    // May leave out status, paymentProblem or unpaidPlan; the loop fills those in.
    Json billing;
    bool lateShown;
    bool unpaidShown;
    const char* tone;
    // Belongs to whichever banner the row shows. No row shows both, so one title is enough.
    const char* title;
};

TEST_F(BillingBanners, WhichBannerShowsAndHow) {
    // Formatted by the same helper and in the same language as the app's dates, so the expected
    // sentence doesn't fix a date format of its own.
    const QString pauseDate = AccountDates::format(
        QDateTime::fromString(QString::fromLatin1(kPauseOn), Qt::ISODate), QStringLiteral("en"));
    // An archived workspace shows neither banner. A payment problem counts only if it has a
    // "since", and one that counts hides the unpaid plan. The tone is red while the plan still
    // runs and amber once it is paused.
    const std::vector<LateCase> cases = {
        {"archived: none at all",
         Json{{"status", "archived"},
              {"paymentProblem", Json{{"since", kSince}}},
              {"unpaidPlan", unpaidGrowth()}},
         false, false, "", ""},
        {"a problem without since: only the unpaid plan",
         Json{{"paymentProblem", Json{{"amountCents", 4900}}}, {"unpaidPlan", unpaidGrowth()}}, false, true,
         "amber", "Growth isn’t active"},
        {"unpaused with an amount: red",
         Json{{"paymentProblem", Json{{"since", kSince}, {"amountCents", 4900}, {"pauseOn", kPauseOn}}},
              {"unpaidPlan", unpaidGrowth()}},
         true, false, "red", "Your payment of £49 didn’t go through"},
        {"paused with an amount of 0: amber, no amount",
         Json{{"paymentProblem", Json{{"since", kSince}, {"amountCents", 0}, {"paused", true}}}}, true, false,
         "amber", "You’re on the free plan until your payment is made"},
    };
    signInToBakery(kOwner);
    // Loaded once for all rows. Each row changes the billing underneath, so the loop also shows
    // that the banners follow the session without being rebuilt.
    showBanners();
    for (const LateCase& c : cases) {
        SCOPED_TRACE(c.name);
        Json billing = c.billing;
        for (const char* key : {"status", "paymentProblem", "unpaidPlan"}) {
            // New data is laid over the old, so a key left out could keep its value from the row
            // before. Without this, "archived" from the first row would still hold in the second
            // and hide the unpaid plan expected there.
            if (!billing.contains(key))
                billing[key] = std::string(key) == "status" ? Json("active") : Json(nullptr);
        }
        billingIs(billing);
        // Guards the pointers used below and catches a view that failed to load in showBanners().
        ASSERT_TRUE(late() && unpaid());
        EXPECT_EQ(late()->shown(), c.lateShown);
        EXPECT_EQ(unpaid()->shown(), c.unpaidShown);
        EXPECT_EQ(shownNow(QStringLiteral("payment-problem")), c.lateShown);
        EXPECT_EQ(shownNow(QStringLiteral("unpaid-plan")), c.unpaidShown);
        if (c.lateShown) {
            EXPECT_EQ(late()->tone(), QString::fromLatin1(c.tone));
            EXPECT_EQ(textOf(QStringLiteral("payment-problem-title")), QString::fromUtf8(c.title));
            // This edition takes no payments in the app: no buttons, and the last line says so.
            EXPECT_EQ(late()->lines().last(), QStringLiteral("It switches back on once it’s paid."));
            EXPECT_FALSE(shownNow(QStringLiteral("late-pay")));
            EXPECT_FALSE(shownNow(QStringLiteral("late-portal")));
        }
        if (c.unpaidShown) {
            EXPECT_EQ(textOf(QStringLiteral("unpaid-plan-title")), QString::fromUtf8(c.title));
            EXPECT_EQ(textOf(QStringLiteral("unpaid-plan-text")),
                      QStringLiteral(
                          "Everything in the free plan keeps working. Growth’s extras switch on once it’s "
                          "active."));
            EXPECT_FALSE(shownNow(QStringLiteral("unpaid-pay")));
        }
    }
    // With a pauseOn the first line names the day of the change.
    billingIs(
        Json{{"status", "active"},
             {"unpaidPlan", nullptr},
             {"paymentProblem", Json{{"since", kSince}, {"amountCents", 4900}, {"pauseOn", kPauseOn}}}});
    EXPECT_EQ(late()->lines().first(),
              QStringLiteral("If it’s still unpaid on ") + pauseDate +
                  QStringLiteral(", you move to the free plan. Your app, website and orders "
                                 "keep working."));
    // Now the problem has no pauseOn, so the sentence must fall back to "soon" and the date of the
    // previous problem must be gone.
    billingIs(Json{{"paymentProblem", Json{{"since", kSince}}}});
    EXPECT_EQ(late()->lines().first(),
              QStringLiteral("If it’s still unpaid soon, you move to the free plan. Your app, "
                             "website and orders keep working."));
    EXPECT_EQ(
        late()->lines().at(1),
        QStringLiteral("Calls aren’t answered by the assistant and paid features are off until it’s paid."));
}

TEST_F(BillingBanners, WithInAppPaymentsTheOwnerPaysThroughThePortalOrTheCheckout) {
    // Takes the place of the app's browser until the test ends, keeping and fetching each link.
    // Its list grows through the whole test, from one to four, while the counts from sent() start
    // afresh at each billingIs().
    RecordingBrowser browser;
    signInToBakery(kOwner);
    // The storefront belongs to the session, so this can only follow the sign-in. With it the
    // owner gets buttons in place of the closing line.
    session->setStorefront(Storefront{true});
    showBanners();
    billingIs(Json{{"paymentProblem", Json{{"since", kSince}, {"amountCents", 4900}}}});
    ASSERT_TRUE(waitShown(QStringLiteral("late-pay")));
    // The 4900 pence are shown as £49, without decimals.
    EXPECT_EQ(textOf(QStringLiteral("late-pay")), QStringLiteral("Pay £49"));
    EXPECT_EQ(late()->lines().size(), 2);

    ASSERT_TRUE(press(QStringLiteral("late-portal")));
    // The link opens only after the portal request has been answered, so the wait comes before the
    // requests are counted.
    ASSERT_TRUE(waitUntil([&] { return browser.opened.size() == 1; }));
    EXPECT_EQ(sent("POST", kPortal).size(), 1u);
    // Without a pay link of its own the problem is paid in the portal too.
    ASSERT_TRUE(press(QStringLiteral("late-pay")));
    ASSERT_TRUE(waitUntil([&] { return browser.opened.size() == 2; }));
    // There was no billingIs() in between, so the request made by the other button is still
    // counted: two in all.
    EXPECT_EQ(sent("POST", kPortal).size(), 2u);
    EXPECT_TRUE(browser.opened.back().path().startsWith(QStringLiteral("/pay/portal")))
        << browser.opened.back().toString().toStdString();

    // This problem brings its own payUrl and no amount. The button opens that link directly,
    // without asking for a portal, and reads "Pay now" for want of a sum.
    billingIs(
        Json{{"paymentProblem", Json{{"since", kSince}, {"payUrl", "https://127.0.0.1:9/pay/invoice"}}}});
    ASSERT_TRUE(press(QStringLiteral("late-pay")));
    ASSERT_TRUE(waitUntil([&] { return browser.opened.size() == 3; }));
    EXPECT_EQ(browser.opened.back(), QUrl(QStringLiteral("https://127.0.0.1:9/pay/invoice")));
    EXPECT_TRUE(sent("POST", kPortal).empty());
    EXPECT_EQ(textOf(QStringLiteral("late-pay")), QStringLiteral("Pay now"));

    // The problem is set to null explicitly, because one still standing would keep the unpaid plan
    // hidden.
    billingIs(Json{{"paymentProblem", nullptr}, {"unpaidPlan", unpaidGrowth()}});
    ASSERT_TRUE(waitShown(QStringLiteral("unpaid-pay")));
    EXPECT_EQ(textOf(QStringLiteral("unpaid-plan-text")),
              QStringLiteral(
                  "Everything in the free plan keeps working. Pay for Growth (£49 / month) to switch its "
                  "extras on."));
    ASSERT_TRUE(press(QStringLiteral("unpaid-pay")));
    ASSERT_TRUE(waitUntil([&] { return browser.opened.size() == 4; }));
    ASSERT_EQ(sent("POST", kCheckout).size(), 1u);
    // The plan in the request is the code of the unpaid plan, not its display name.
    EXPECT_EQ(sent("POST", kCheckout).front()["body"], (Json{{"plan", "growth"}}));
}

TEST_F(BillingBanners, WithInAppPaymentsOthersAreToldOnlyTheOwnerPays) {
    // An admin may see the banner but can't pay. The storefront is the same as the owner's above,
    // so only the account makes the difference.
    signInToBakery(kAdmin);
    session->setStorefront(Storefront{true});
    showBanners();
    billingIs(Json{{"paymentProblem", Json{{"since", kSince}}}, {"unpaidPlan", nullptr}});
    ASSERT_TRUE(late() && late()->shown());
    EXPECT_EQ(late()->lines().last(), QStringLiteral("Only the workspace owner can pay."));
    EXPECT_FALSE(shownNow(QStringLiteral("late-pay")));
}

TEST_F(BillingBanners, TheBillingPageHandsItsOwnLoadToTheBanners) {
    signInToBakery(kOwner);
    money(Json{{"billing", Json{{"paymentProblem", Json{{"since", kSince}, {"paused", true}}}}}});
    BillingPageState* state = showPage();
    ASSERT_TRUE(state && state->data());
    ASSERT_TRUE(waitShown(QStringLiteral("payment-problem")));
    // The package still reads "Active" although the problem is marked as paused; the banner alone
    // tells of the pause.
    EXPECT_EQ(textOf(QStringLiteral("package-status")), QStringLiteral("Active"));
}

TEST_F(BillingBanners, TermsChangesShowForEveryRole) {
    for (const char* account : {"acct_terms", "acct_staff"}) {
        SCOPED_TRACE(account);
        signedInAs(QString::fromLatin1(account));
        // Both the session's terms and the change in them can be absent, and the lines below read
        // straight through them.
        ASSERT_TRUE(session->terms && session->terms->change) << "no announced change";
        // A new view for each account, so that the banner of the round before can't satisfy the
        // wait.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        showBanners();
        ASSERT_TRUE(waitShown(QStringLiteral("terms-change")));
        EXPECT_EQ(textOf(QStringLiteral("terms-change-title")),
                  QStringLiteral("Our terms for businesses change on ") +
                      AccountDates::format(session->terms->change->effectiveOn, QStringLiteral("en")));
        EXPECT_EQ(textOf(QStringLiteral("terms-change-text")), session->terms->change->text);
        savePicture(QStringLiteral("banner-terms-") + QString::fromLatin1(account));
        RecordingBrowser browser;
        // The opener keeps the link and then reports failure without fetching it, so the terms
        // address is compared but never requested.
        browser.refuse = true;
        ASSERT_TRUE(press(QStringLiteral("terms-change-read")));
        // Checked without waiting: pressing the button opens the link at once, with no request to
        // the server before it.
        ASSERT_EQ(browser.opened.size(), 1u);
        EXPECT_EQ(browser.opened.front(), QUrl(session->terms->change->url));
    }
}

TEST_F(BillingBanners, PicturesInLightDarkAndPersian) {
    signInToBakery(kOwner);
    billingIs(
        Json{{"paymentProblem", Json{{"since", kSince}, {"amountCents", 4900}, {"pauseOn", kPauseOn}}}});
    // One picture: the wording, the look and the name it is saved under.
    struct Shot {
        const char* wording;
        Look look;
        const char* name;
    };
    for (const Shot& shot :
         {Shot{"en", Look{false, false}, "banners-light"}, Shot{"en", Look{true, false}, "banners-dark"},
          Shot{"faDigits", Look{false, true}, "banners-fa"}}) {
        // Each picture gets a new view, while the session and its billing stay the same for all
        // three.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        showBanners(QString::fromLatin1(shot.wording), shot.look);
        ASSERT_TRUE(waitShown(QStringLiteral("payment-problem")));
        savePicture(QString::fromLatin1(shot.name));
    }
    // Reads the last view of the loop, the Persian one. The amount has Persian digits and stands
    // between U+2066 and U+2069, which isolate it as left to right, so the pound sign keeps its
    // place before the number inside a right-to-left sentence.
    EXPECT_TRUE(textOf(QStringLiteral("payment-problem-title")).contains(QStringLiteral("\u2066£۴۹\u2069")))
        << textOf(QStringLiteral("payment-problem-title")).toStdString();
}

} // namespace
} // namespace brenvik::billing_testing
