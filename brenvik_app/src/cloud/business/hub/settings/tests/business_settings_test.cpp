/*
 * Checks the settings screen at three levels: which rows and panels a layout holds, how a typed
 * till amount becomes pence, and what the shown screen does when its rows are pressed. The first
 * two are table tests on plain values, without a view or a session. The screen tests sign in with
 * enterAs, build the view with showScreen, press rows by their keys, and then read which page the
 * host was asked to open and with which properties. The region and the server capabilities are
 * shared by the whole process, so both the rule tests and the screen tests put them back when they
 * end.
 */
#include "brenvik_app/src/cloud/business/hub/settings/business_settings.h"

#include "brenvik_app/src/cloud/business/hub/settings/settings_words.h"
#include "brenvik_app/src/cloud/business/hub/settings/tests/settings_fixture.h"
#include "brenvik_app/src/workspace.h"
#include "brenvik_environment/server_capabilities.h"

#include <gtest/gtest.h>

namespace brenvik::settings_testing {
namespace {

// Without `permissions` the workspace keeps the value it was made with, which is a different case
// from passing an empty list.
std::shared_ptr<const Workspace> person(const char* role,
                                        std::optional<QStringList> permissions = std::nullopt) {
    auto workspace = std::make_shared<Workspace>();
    workspace->id = kTenant;
    workspace->name = QStringLiteral("Olivia's Bakery");
    workspace->role = QString::fromLatin1(role);
    if (permissions)
        workspace->permissions = QSet<QString>(permissions->begin(), permissions->end());
    return workspace;
}

// This always gives an overview, even when it has no app. The state before the first overview is a
// separate case, written as std::nullopt in the table below.
std::optional<BusinessOverview> overviewWith(std::optional<qint64> app, bool orders) {
    BusinessOverview overview;
    overview.app = app;
    overview.orders = orders;
    return overview;
}

// Each case sets the current region, which outlives the test object, so TearDown clears it again.
// The capabilities are reset on both sides, so neither an earlier nor a later test affects the
// outcome.
class SettingsRules : public ::testing::Test {
protected:
    void SetUp() override { ServerCapabilities::resetForTesting(); }
    void TearDown() override {
        ServerCapabilities::resetForTesting();
        clearCurrentRegionForTesting();
    }
};

TEST_F(SettingsRules, RowsAndPanelsShowOnlyWhereTheyApply) {
    // Lists are compared with their order, so this is also the order in which the rows must come.
    const QStringList everyBusinessRow{"settings-details",    "settings-social-links", "settings-ordering",
                                       "settings-staff-tips", "settings-partner",      "settings-payments"};
    // Each key ends in the id that person() gives the workspace, so a changed kTenant would need
    // new keys here.
    const QStringList adminPanels{"restaurant-vat-biz_bakery", "driver-receipts-biz_bakery",
                                  "own-fee-biz_bakery", "in-person-checkout-biz_bakery"};
    // One situation and the whole layout expected from it. `admin` stands for the full adminPanels
    // list or none of it, as no case expects just some of them.
    struct Case {
        const char* name;
        std::shared_ptr<const Workspace> workspace;
        ServerRegion region;
        std::optional<BusinessOverview> overview;
        QStringList business;
        QStringList services;
        bool features;
        bool admin;
        QString social;
        QStringList more;
    };
    // Neighbouring cases mostly differ in one input, so a failure points at the rule that broke.
    // For example, the first and third differ only in `orders`, which removes settings-ordering
    // and settings-order-alerts and nothing else.
    const std::vector<Case> cases{
        {"owner, app taking orders, card region",
         person("owner"),
         ServerRegion::uk,
         overviewWith(12, true),
         everyBusinessRow,
         {"settings-websites", "settings-calls", "settings-order-alerts", "settings-take-card",
          "settings-billing"},
         true,
         true,
         "social-12",
         {"settings-manager"}},
        // Before the overview: ordering shows, order alerts, features, social and "More" do not.
        {"owner before the overview",
         person("owner"),
         ServerRegion::uk,
         std::nullopt,
         everyBusinessRow,
         {"settings-websites", "settings-calls", "settings-take-card", "settings-billing"},
         false,
         true,
         "",
         {}},
        {"orders off hide collection and order alerts",
         person("owner"),
         ServerRegion::uk,
         overviewWith(12, false),
         {"settings-details", "settings-social-links", "settings-staff-tips", "settings-partner",
          "settings-payments"},
         {"settings-websites", "settings-calls", "settings-take-card", "settings-billing"},
         true,
         true,
         "social-12",
         {"settings-manager"}},
        // The region has no online payments or billing either.
        {"a region without card payments",
         person("owner"),
         ServerRegion::ir,
         overviewWith(12, true),
         {"settings-details", "settings-social-links", "settings-ordering", "settings-staff-tips",
          "settings-partner"},
         {"settings-websites", "settings-calls", "settings-order-alerts"},
         true,
         true,
         "social-12",
         {"settings-manager"}},
        {"an overview without an app",
         person("owner"),
         ServerRegion::uk,
         overviewWith(std::nullopt, true),
         everyBusinessRow,
         {"settings-websites", "settings-calls", "settings-order-alerts", "settings-take-card",
          "settings-billing"},
         false,
         true,
         "",
         {}},
        // A member sees none of the admin panels; permissions open single rows.
        {"a member by default",
         person("member"),
         ServerRegion::uk,
         overviewWith(12, true),
         {"settings-details", "settings-social-links", "settings-ordering", "settings-staff-tips",
          "settings-partner"},
         {"settings-calls"},
         false,
         false,
         "social-12",
         {}},
        {"a member who takes payments and sees takings",
         person("member", QStringList{"payments", "takings", "website_manage"}),
         ServerRegion::uk,
         overviewWith(12, true),
         everyBusinessRow,
         {"settings-websites", "settings-take-card"},
         false,
         false,
         "social-12",
         {"settings-manager"}},
        {"no workspace",
         nullptr,
         ServerRegion::uk,
         overviewWith(12, true),
         {"settings-details", "settings-social-links", "settings-ordering", "settings-partner"},
         {},
         false,
         false,
         "",
         {}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // SettingsLayout::of takes no region, so the current one has to be set before the layout
        // is made.
        setCurrentRegion(item.region);
        HubScope scope;
        // Only the seen workspace is filled in. The rules must work without a session, and with a
        // null workspace in the last case.
        scope.seenWorkspace = item.workspace;
        const SettingsLayout layout = SettingsLayout::of(scope, item.overview);
        EXPECT_EQ(layout.business, item.business);
        EXPECT_EQ(layout.services, item.services);
        EXPECT_EQ(layout.features, item.features);
        EXPECT_EQ(layout.adminPanels, item.admin ? adminPanels : QStringList());
        EXPECT_EQ(layout.socialPanel, item.social);
        // `more` follows the overview's app alone, while `moreRows` also depends on the person.
        // The default member with app 12 therefore has `more` true and no rows under it.
        EXPECT_EQ(layout.more, item.overview && item.overview->app);
        EXPECT_EQ(layout.moreRows, item.more);
    }
}

// Reading gives either whole pence or the key of a problem text. The table covers currency signs,
// spaces, Persian and Arabic digits, both uses of the comma, rounding and the lower limit of 30
// pence.
TEST(TillAmountTyped, AmountsAreReadAsTheFormsReadThemInWholePence) {
    struct Case {
        // Exactly one of the two results is set in each case: `pence` has a value when `problem`
        // is empty, and none when it names a problem.
        QString typed;
        std::optional<qint64> pence;
        const char* problem;
    };
    // A comma may be a decimal mark or a group mark: "12,50" gives 1250 and "1,234.56" gives
    // 123456. Rounding comes before the limit, so "0.295" becomes 30 and passes, while "0.29"
    // stays at 29 and is refused. Zero and negative amounts count as too small, but huge ones such
    // as "1e300" count as not a number.
    const std::vector<Case> cases{
        {QStringLiteral("12.50"), 1250, ""},
        {QStringLiteral("£12.50"), 1250, ""},
        {QStringLiteral(" £ 12.5 "), 1250, ""},
        {QStringLiteral("۱۲٫۵۰"), 1250, ""},
        {QStringLiteral("١٢٫٥"), 1250, ""},
        {QStringLiteral("12,50"), 1250, ""},
        {QStringLiteral("1,234.56"), 123456, ""},
        {QStringLiteral("0.30"), 30, ""},
        {QStringLiteral("0.295"), 30, ""},
        {QStringLiteral("7"), 700, ""},
        {QStringLiteral("0.29"), std::nullopt, "saleTooSmall"},
        {QStringLiteral("0"), std::nullopt, "saleTooSmall"},
        {QStringLiteral("-5"), std::nullopt, "saleTooSmall"},
        {QStringLiteral("abc"), std::nullopt, "saleNotANumber"},
        {QStringLiteral(""), std::nullopt, "saleNotANumber"},
        {QStringLiteral("12 50"), std::nullopt, "saleNotANumber"},
        {QStringLiteral("1e300"), std::nullopt, "saleNotANumber"},
        {QString(10'000, u'9'), std::nullopt, "saleNotANumber"},
    };
    for (const Case& item : cases) {
        // The cut to 40 characters keeps the trace readable for the case of ten thousand nines.
        SCOPED_TRACE(item.typed.left(40).toStdString());
        const TillAmount amount = TillAmount::read(item.typed);
        EXPECT_EQ(amount.pence, item.pence);
        EXPECT_EQ(amount.problem, QLatin1String(item.problem));
    }
    // A problem is a key into the settings words. Every wording must turn it into a text that
    // differs from the bare key, or the user would see the key.
    for (const char* wording : {"en", "fa", "faDigits"}) {
        for (const char* problem : {"saleTooSmall", "saleNotANumber"})
            EXPECT_NE(settings_words::word(QLatin1String(wording), QLatin1String(problem)),
                      QLatin1String(problem));
    }
    // The limit is written inside the text, so this pins the 30 pence as Persian digits with the
    // Persian decimal mark.
    EXPECT_EQ(settings_words::word(QStringLiteral("faDigits"), QStringLiteral("saleTooSmall")),
              QStringLiteral("مبلغ فروش با کارت دست‌کم ۰٫۳۰ پوند است."));
}

// The screen of the bakery's owner over the stand-in, under the page host that notes what it opens.
class SettingsScreenTest : public SettingsTest {
protected:
    // With the UK region the rows that need card payments can show. A test for another region sets
    // it before it builds the screen.
    void SetUp() override {
        ServerCapabilities::resetForTesting();
        setCurrentRegion(ServerRegion::uk);
    }
    void TearDown() override {
        // The base class tears down first, while the region and capabilities still hold, and only
        // then are both put back for the next test.
        SettingsTest::TearDown();
        ServerCapabilities::resetForTesting();
        clearCurrentRegionForTesting();
    }

    // Pages the host supplies (`pages`, by property; every row's page by default): each an empty item that
    // takes what the screen hands it; with `tillPage` the till sale opens the screen's own payment page.
    QQuickItem* showScreen(std::optional<HubScope> scope = std::nullopt,
                           const QString& wording = QStringLiteral("en"), Look look = {},
                           bool tillPage = false, QStringList pages = everyPage()) {
        // All the pages share this one component. It declares the properties that the various rows
        // hand over, so the same text serves for each of them.
        const QString page = QStringLiteral(
            "Component { Item { property var scope; property var session; property string wording; "
            "property string tenant; property var pence; property var app; property string description; "
            "property var footer } }");
        // Leaving this binding out is what makes the screen use its own payment page. `pages` is a
        // copy, so the caller's list does not change.
        if (tillPage)
            pages.removeAll(QStringLiteral("inPersonPaymentPage"));
        QString bindings;
        // Each name becomes one line of QML, such as "billingPage: Component { ... }". A name must
        // therefore be a property of the screen, or the view does not load.
        for (const QString& name : pages)
            bindings += name + QStringLiteral(": ") + page + u'\n';
        const HubScope shown = scope.value_or(scopeOf());
        // The scope is a C++ value that cannot be written into the QML text, so it is set from
        // this callback. The callback holds `shown` by reference and must not be kept after
        // showScreen returns.
        return showView(
            QStringLiteral("BusinessSettingsScreen"), bindings, wording, look, {720, 1400},
            [&shown](QQuickItem* view) { view->setProperty("scope", QVariant::fromValue(shown)); });
    }
    // These are property names of the screen, not row keys. The call centre has no entry, because
    // the screen brings that page itself.
    static QStringList everyPage() {
        return {QStringLiteral("detailsPage"),        QStringLiteral("socialLinksPage"),
                QStringLiteral("orderingPage"),       QStringLiteral("staffTipsPage"),
                QStringLiteral("partnerPage"),        QStringLiteral("paymentsPage"),
                QStringLiteral("websitesPage"),       QStringLiteral("orderAlertsPage"),
                QStringLiteral("billingPage"),        QStringLiteral("reportsPage"),
                QStringLiteral("inPersonPaymentPage")};
    }
    // Holds what went with the latest opening only, so a test reads it before it opens the next
    // page.
    QVariantMap lastProperties() {
        return harness->property(QStringLiteral("host"), "lastProperties").toMap();
    }
    // The page the host was last asked to open, made in place of the screen.
    QQuickItem* makeLastPage() {
        // A QML function called through invokeMethod returns a QVariant, so the item has to be
        // unwrapped from it afterwards.
        QVariant made;
        QMetaObject::invokeMethod(harness->find(QStringLiteral("host")), "makeLast",
                                  Q_RETURN_ARG(QVariant, made));
        QQuickItem* page = made.value<QQuickItem*>();
        // The screen is hidden only once the page exists, so that the lookups that follow meet the
        // page's items and not those of the screen behind it. When nothing was made the result is
        // null, which callers check.
        if (page)
            harness->find(QStringLiteral("view"))->setVisible(false);
        return page;
    }
    // Sets the whole text at once, so it replaces an earlier amount and needs no clearing between
    // calls. The sale form must already be open. A failed ASSERT here leaves only this helper, and
    // the calling test goes on.
    void typeAmount(const QString& text) {
        QQuickItem* field = shownItem(QStringLiteral("sale-amount"));
        ASSERT_TRUE(field);
        field->setProperty("text", text);
        ASSERT_TRUE(pressShown(QStringLiteral("sale-next")));
    }
};

// Uses the default scope, app 12 with orders on, under which the ordering, alerts, social and
// "More" parts all show.
TEST_F(SettingsScreenTest, RowsCarryTheirKeysAndLabelsInOrder) {
    enterAs(QStringLiteral("acct_owner"));
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitVisible(QStringLiteral("settings-details")));
    EXPECT_EQ(shownItem(QStringLiteral("settings-details"))->property("title").toString(),
              QStringLiteral("Details and hours"));
    EXPECT_EQ(shownItem(QStringLiteral("settings-details"))->property("subtitle").toString(),
              QStringLiteral("Name, contact details, photos, hours"));
    EXPECT_EQ(shownItem(QStringLiteral("settings-take-card"))->property("title").toString(),
              QStringLiteral("Take a payment"));
    // The rows the overview hides are not there.
    EXPECT_TRUE(shownItem(QStringLiteral("settings-ordering")));
    EXPECT_TRUE(shownItem(QStringLiteral("settings-order-alerts")));
    // The social panel's key carries the app id, here the 12 from scopeOf(). It is waited for, as
    // it may appear later than the plain rows.
    EXPECT_TRUE(waitVisible(QStringLiteral("social-12")));
    EXPECT_TRUE(shownItem(QStringLiteral("settings-more")));
    EXPECT_TRUE(shownItem(QStringLiteral("settings-manager")));
}

// A row needs both the layout's consent and a page to open. The scope has app 12 and would show
// "More", yet settings-more is absent too, since its one row has no page.
TEST_F(SettingsScreenTest, RowsWhosePageTheHostLacksAreLeftOut) {
    enterAs(QStringLiteral("acct_owner"));
    // Only billing is supplied; the call centre and the till sale are the screen's own.
    ASSERT_TRUE(showScreen(std::nullopt, QStringLiteral("en"), {}, true, {QStringLiteral("billingPage")}));
    ASSERT_TRUE(waitVisible(QStringLiteral("settings-billing")));
    EXPECT_TRUE(shownItem(QStringLiteral("settings-calls")));
    EXPECT_TRUE(shownItem(QStringLiteral("settings-take-card")));
    for (const char* absent :
         {"settings-details", "settings-social-links", "settings-ordering", "settings-partner",
          "settings-payments", "settings-websites", "settings-order-alerts", "settings-manager",
          "settings-your-business", "settings-more"})
        EXPECT_FALSE(shownItem(QString::fromLatin1(absent))) << absent;
}

TEST_F(SettingsScreenTest, WithoutAnOverviewNeitherAlertsNorAppPanelsShow) {
    enterAs(QStringLiteral("acct_owner"));
    // With no app and orders left on, scopeOf leaves the overview out altogether, which is the
    // state before the first one arrives.
    HubScope scope = scopeOf(std::nullopt);
    ASSERT_TRUE(showScreen(scope));
    // Ordering shows even now: without an overview it is taken as on, whereas the order alerts
    // wait for one.
    ASSERT_TRUE(waitVisible(QStringLiteral("settings-ordering")));
    EXPECT_FALSE(shownItem(QStringLiteral("settings-order-alerts")));
    EXPECT_FALSE(shownItem(QStringLiteral("settings-more")));
    // The wait gives a panel or request that should not come the time to appear. Without it the
    // two checks below could pass too early.
    QTest::qWait(200);
    EXPECT_FALSE(shownItem(QStringLiteral("social-instagram")));
    EXPECT_EQ(countOf("GET", kSocialPath), 0);
}

// Takes the amount from the form to the opened page: refused amounts open nothing, and a good one
// hands over its pence, the app, the description and the tenant.
TEST_F(SettingsScreenTest, TheTillSaleReadsTypedAmountsAndRefusesSmallOnes) {
    enterAs(QStringLiteral("acct_owner"));
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(pressShown(QStringLiteral("settings-take-card")));
    ASSERT_TRUE(waitVisible(QStringLiteral("sale-amount")));
    // The focus may arrive after the field becomes visible, so it is polled for up to two seconds.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return shownItem(QStringLiteral("sale-amount"))->hasActiveFocus(); }, 2000));
    EXPECT_EQ(shownText(QStringLiteral("sale-title")), QStringLiteral("Amount of the sale"));
    EXPECT_EQ(shownText(QStringLiteral("sale-next")), QStringLiteral("Next"));

    struct Refused {
        const char* typed;
        const char* problem;
    };
    // Both amounts go into the same open form, so the second also shows that the problem text
    // changes from one reason to the other.
    for (const Refused& item : {Refused{"0.29", "saleTooSmall"}, Refused{"abc", "saleNotANumber"}}) {
        SCOPED_TRACE(item.typed);
        typeAmount(QString::fromUtf8(item.typed));
        ASSERT_TRUE(waitVisible(QStringLiteral("sale-problem")));
        EXPECT_EQ(shownText(QStringLiteral("sale-problem")),
                  settings_words::word(QStringLiteral("en"), QLatin1String(item.problem)));
        EXPECT_TRUE(openedTitles().isEmpty());
    }
    // Persian digits typed into an English screen must still give 1250 pence.
    typeAmount(QStringLiteral("۱۲٫۵۰"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !openedTitles().isEmpty(); }, 5000));
    EXPECT_EQ(openedTitles(), QStringList{QStringLiteral("Take a payment")});
    const QVariantMap sale = lastProperties();
    EXPECT_EQ(sale.value(QStringLiteral("pence")).toLongLong(), 1250);
    EXPECT_EQ(sale.value(QStringLiteral("app")).toLongLong(), 12);
    EXPECT_EQ(sale.value(QStringLiteral("description")).toString(), QStringLiteral("Sale at the till"));
    EXPECT_EQ(sale.value(QStringLiteral("tenant")).toString(), kTenant);
    // The form closes once the page opens, so the second sale below has to press the row again.
    EXPECT_FALSE(shownItem(QStringLiteral("sale-amount")));

    ASSERT_TRUE(pressShown(QStringLiteral("settings-take-card")));
    // The smallest amount accepted, with the pound sign: exactly 30 pence.
    typeAmount(QStringLiteral("£0.30"));
    // The host keeps adding titles while the same screen is up, so the second sale is seen as a
    // count of two.
    ASSERT_TRUE(QTest::qWaitFor([&] { return openedTitles().size() == 2; }, 5000));
    EXPECT_EQ(lastProperties().value(QStringLiteral("pence")).toLongLong(), 30);
}

TEST_F(SettingsScreenTest, TheTillSaleOpensThePaymentPageOfABillOfItsPenceAndTakesItInCash) {
    const QString bills = QStringLiteral("/api/t/biz_bakery/in-person/bills");
    enterAs(QStringLiteral("acct_owner"));
    ASSERT_TRUE(showScreen(std::nullopt, QStringLiteral("en"), {}, true));
    ASSERT_TRUE(pressShown(QStringLiteral("settings-take-card")));
    // A refused amount comes first, to show that the same form still accepts a good one
    // afterwards.
    typeAmount(QStringLiteral("0.29"));
    ASSERT_TRUE(waitVisible(QStringLiteral("sale-problem")));
    EXPECT_TRUE(openedTitles().isEmpty());
    typeAmount(QStringLiteral("12.50"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !openedTitles().isEmpty(); }, 5000));
    EXPECT_EQ(openedTitles(), QStringList{QStringLiteral("Take a payment")});
    QQuickItem* page = makeLastPage();
    ASSERT_TRUE(page);
    // The hub gives a page the height it has; the payment page scrolls within it.
    page->setHeight(harness->window()->height());

    ASSERT_TRUE(waitVisible(QStringLiteral("bill-left")));
    EXPECT_EQ(shownText(QStringLiteral("bill-left")), QStringLiteral("£12.50"));
    EXPECT_EQ(shownText(QStringLiteral("pay-title")), QStringLiteral("Sale at the till"));
    // Making the page is enough to make the bill, and there must be just one. The body is compared
    // as text, so the order of its members counts too.
    std::vector<Json> made = sent("POST", bills);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]["body"].dump(), R"({"app":12,"food":1250,"description":"Sale at the till"})");
    savePicture(QStringLiteral("till_payment"));

    // A failed payment is sent again under the same request id and body, so the service takes it once.
    const QString cashRoute = QStringLiteral("/api/t/{tenant}/in-person/bills/{id}/cash");
    // Faults are set on the route's pattern with its placeholders, while sent() further down asks
    // for the filled-in path. The fault stays until clearFaults, so the payment fails for as long
    // as it is there.
    cloud->fault(session_testing::SessionTest::answerWith(
        cashRoute, 503, Json{{"error", {{"code", "unavailable"}, {"message", "The till is resting."}}}},
        "POST"));
    ASSERT_TRUE(pressShown(QStringLiteral("pay-cash")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return shownText(QStringLiteral("pay-error")) == QStringLiteral("The till is resting."); },
        10'000));
    cloud->clearFaults();
    // While the resend is on its way the money buttons wait, and a second press sends nothing.
    cloud->fault(holdAnswers(cashRoute, std::chrono::milliseconds(600), "POST"));
    ASSERT_TRUE(pressShown(QStringLiteral("pay-cash")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownItem(QStringLiteral("pay-cash"))->isEnabled(); }, 5000));
    // Clicks at the place of the disabled button while the first answer is still held back.
    harlune::ui::testing::clickItem(harness->window(), shownItem(QStringLiteral("pay-cash")));
    ASSERT_TRUE(waitVisible(QStringLiteral("bill-receipt")));
    EXPECT_FALSE(shownItem(QStringLiteral("pay-cash")));
    EXPECT_FALSE(shownItem(QStringLiteral("pay-error")));
    const std::vector<Json> parts = sent("POST", bills + QStringLiteral("/bill_1/cash"));
    // One failed payment and one resend. If the click on the disabled button had sent something,
    // there would be three.
    ASSERT_EQ(parts.size(), 2u);
    // The cash payment covers the whole bill of 1250 pence, which is why the receipt follows at
    // once.
    EXPECT_EQ(parts[0]["body"]["amount"], 1250);
    EXPECT_EQ(parts[1]["body"], parts[0]["body"]);
    // Failing and resending the payment must not make a second bill.
    EXPECT_EQ(sent("POST", bills).size(), 1u);
    savePicture(QStringLiteral("till_payment_paid"));
}

// Here the bill itself fails, so the page has nothing to pay: it shows the service's message and a
// retry button, and no cash button.
TEST_F(SettingsScreenTest, ABillThatCouldNotBeMadeShowsWhyAndRetryMakesIt) {
    const QString bills = QStringLiteral("/api/t/biz_bakery/in-person/bills");
    enterAs(QStringLiteral("acct_owner"));
    // Persian, and no overview yet: the sale goes without an app.
    ASSERT_TRUE(showScreen(scopeOf(std::nullopt), QStringLiteral("faDigits"), {false, true}, true));
    // This has to be set before the page is made, because making the page sends the request for
    // the bill.
    cloud->fault(session_testing::SessionTest::answerWith(
        QStringLiteral("/api/t/{tenant}/in-person/bills"), 503,
        Json{{"error", {{"code", "unavailable"}, {"message", "The till is resting."}}}}, "POST"));
    ASSERT_TRUE(pressShown(QStringLiteral("settings-take-card")));
    typeAmount(QStringLiteral("5"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !openedTitles().isEmpty(); }, 5000));
    QQuickItem* page = makeLastPage();
    ASSERT_TRUE(page);
    page->setHeight(harness->window()->height());
    ASSERT_TRUE(waitVisible(QStringLiteral("pay-load-retry")));
    EXPECT_EQ(shownText(QStringLiteral("pay-error")), QStringLiteral("The till is resting."));
    EXPECT_FALSE(shownItem(QStringLiteral("pay-cash")));
    // One request so far: the page does not try again until the retry button is pressed.
    EXPECT_EQ(sent("POST", bills).size(), 1u);

    cloud->clearFaults();
    ASSERT_TRUE(pressShown(QStringLiteral("pay-load-retry")));
    ASSERT_TRUE(waitVisible(QStringLiteral("bill-left")));
    // Whole pounds show without decimals, so 500 pence reads as 5. The marks around it isolate the
    // amount left to right, which keeps the pound sign before the digit inside Persian text.
    EXPECT_EQ(shownText(QStringLiteral("bill-left")), QStringLiteral("\u2066£۵\u2069"));
    EXPECT_FALSE(shownItem(QStringLiteral("pay-load-retry")));
    const std::vector<Json> made = sent("POST", bills);
    ASSERT_EQ(made.size(), 2u);
    // With no overview the `app` member is left out rather than sent as null. The description
    // stays in English although the screen is in Persian.
    EXPECT_EQ(made[1]["body"].dump(), R"({"food":500,"description":"Sale at the till"})");
    savePicture(QStringLiteral("till_payment_fa"));
}

TEST_F(SettingsScreenTest, BillingAndPaymentsOpenOnlyOnceStepUpAllows) {
    // Gus's bakery protects billing and team, not payments; without a prompt a step-up is refused.
    enterAs(QStringLiteral("acct_guarded"), QStringLiteral("biz_guarded"), QStringLiteral("135790"));
    HubScope scope = scopeOf();
    ASSERT_TRUE(showScreen(scope));
    ASSERT_TRUE(pressShown(QStringLiteral("settings-billing")));
    // A refused step-up gives nothing to wait for, so a fixed pause allows a wrongly opened page
    // to show up.
    QTest::qWait(300);
    EXPECT_TRUE(openedTitles().isEmpty());
    ASSERT_TRUE(pressShown(QStringLiteral("settings-payments")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !openedTitles().isEmpty(); }, 5000));
    // The list holds payments alone, which also proves that billing did not open late.
    EXPECT_EQ(openedTitles(), QStringList{QStringLiteral("Get paid online")});
}

// Complements the test above: there a business that protects billing could still open payments,
// and here protecting payments closes that page.
TEST_F(SettingsScreenTest, PaymentsIsAStepUpAreaOfItsOwn) {
    // Lee's business protects payments: without a prompt the page does not open.
    enterAs(QStringLiteral("acct_locked"), QStringLiteral("biz_locked"), QStringLiteral("975310"));
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(pressShown(QStringLiteral("settings-payments")));
    QTest::qWait(300);
    EXPECT_TRUE(openedTitles().isEmpty());
}

// The partner row opens in both regions. Only the footer handed to its page differs.
TEST_F(SettingsScreenTest, ThePartnerPageOffersCardPaymentsOnlyWhereTheRegionHasThem) {
    enterAs(QStringLiteral("acct_owner"));
    for (const ServerRegion region : {ServerRegion::uk, ServerRegion::ir}) {
        // The region is set before the screen is built, and each turn builds a new one. The list
        // of opened titles starts again with it, so the count is one both times.
        setCurrentRegion(region);
        ASSERT_TRUE(showScreen());
        ASSERT_TRUE(pressShown(QStringLiteral("settings-partner")));
        ASSERT_EQ(openedTitles().size(), 1);
        EXPECT_EQ(openedTitles().front(), QStringLiteral("Business details and agreement"));
        // The footer must be an object in the UK and null in the other region.
        EXPECT_EQ(lastProperties().value(QStringLiteral("footer")).value<QObject*>() != nullptr,
                  region == ServerRegion::uk);
    }
}

// Closing the details page starts a reload of the overview. The case checked here is a reload that
// fails, which must not lose the overview already shown.
TEST_F(SettingsScreenTest, TheDetailsPageAsksForAFreshOverviewWhenClosed) {
    enterAs(QStringLiteral("acct_owner"));
    ASSERT_TRUE(showScreen());
    BusinessSettingsState* state = stateOf<BusinessSettingsState>();
    ASSERT_TRUE(state);
    ASSERT_TRUE(pressShown(QStringLiteral("settings-details")));
    ASSERT_EQ(openedTitles(), QStringList{QStringLiteral("Details and hours")});
    // Without the business's engine the reload fails in the snack bar and the overview stays.
    closeLastPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !snackText().isEmpty(); }, 5000));
    // The counter rises only when a reload succeeds, so a failed one leaves it at zero.
    EXPECT_EQ(state->reloads(), 0);
    ASSERT_TRUE(state->overview());
    EXPECT_EQ(state->overview()->app, 12);
}

// Saves two pictures for each look, the screen and then the sale form, and checks on the way that
// the parts to be pictured are visible.
TEST_F(SettingsScreenTest, Pictures) {
    enterAs(QStringLiteral("acct_owner"));
    struct Shot {
        const char* name;
        const char* wording;
        Look look;
    };
    // The Persian look also takes the wording with Persian digits, so its pictures show both the
    // changed layout and the changed text.
    for (const Shot& shot : {Shot{"settings", "en", {}}, Shot{"settings_dark", "en", {true, false}},
                             Shot{"settings_fa", "faDigits", {false, true}}}) {
        SCOPED_TRACE(shot.name);
        ASSERT_TRUE(showScreen(std::nullopt, QLatin1String(shot.wording), shot.look));
        // Waits for the network's own item inside the social panel, so the picture is not taken
        // while the panel is still empty.
        ASSERT_TRUE(waitVisible(QStringLiteral("social-instagram")));
        runFrames();
        savePicture(QLatin1String(shot.name));
        ASSERT_TRUE(pressShown(QStringLiteral("settings-take-card")));
        ASSERT_TRUE(waitVisible(QStringLiteral("sale-amount")));
        // One penny under the limit, so that the second picture includes the problem text.
        typeAmount(QStringLiteral("0.29"));
        ASSERT_TRUE(waitVisible(QStringLiteral("sale-problem")));
        runFrames();
        savePicture(QLatin1String(shot.name) + QStringLiteral("_sale"));
    }
}

} // namespace
} // namespace brenvik::settings_testing
