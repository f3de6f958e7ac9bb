#include "brenvik_app/src/cloud/sign_in/tests/plans_fixture.h"

#include "brenvik_app/src/cloud/sign_in/onboarding_texts.h"
#include "brenvik_app/src/cloud/sign_in/plan_card.h"

#include <QSignalSpy>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <chrono>

namespace brenvik::plans_testing {
namespace {

using namespace std::chrono_literals;

// The catalogue's path names no workspace, while the two below carry the bakery's id: a test that
// opens another tenant can neither count nor fault its billing requests through them.
const QString catalogue = QStringLiteral("/api/billing/plans");
const QString checkout = QStringLiteral("/api/t/biz_bakery/billing/checkout");
const QString bakeryBilling = QStringLiteral("/api/t/biz_bakery/billing");

// Searches the cards by code and returns a copy, so a card read before a choice does not follow it
// and has to be asked for again. A missing code is recorded as a failure without stopping the
// test; the empty map returned then reads as false and as empty strings.
QVariantMap cardOf(const PlansScreenState& on, const QString& code) {
    for (const QVariant& card : on.cards())
        if (card.toMap().value(QStringLiteral("code")) == code)
            return card.toMap();
    ADD_FAILURE() << "no card " << code.toStdString();
    return {};
}

// The bakery starts out on the growth plan, so that card alone is checked for the mark and the
// badge. Being current changes neither its price nor its button, which still says "Choose Growth".
TEST_F(PlansTest, TheCatalogueShowsInItsOrderWithTheWorkspacesPlanMarkedCurrent) {
    atPlans(ownerAccount, bakery);
    PlansScreenState& plans = started();
    EXPECT_EQ(plans.loadError(), QString());
    QStringList codes;
    for (const QVariant& card : plans.cards())
        codes << codeOf(card);
    EXPECT_EQ(codes, (QStringList{QStringLiteral("starter"), QStringLiteral("growth"),
                                  QStringLiteral("growth_year")}));
    const QVariantMap growth = cardOf(plans, QStringLiteral("growth"));
    EXPECT_TRUE(growth.value(QStringLiteral("current")).toBool());
    EXPECT_EQ(growth.value(QStringLiteral("badge")), QStringLiteral("Current"));
    EXPECT_EQ(growth.value(QStringLiteral("button")), QStringLiteral("Choose Growth"));
    EXPECT_EQ(growth.value(QStringLiteral("price")), QStringLiteral("£49 / month"));
    const QVariantMap starter = cardOf(plans, QStringLiteral("starter"));
    EXPECT_FALSE(starter.value(QStringLiteral("current")).toBool());
    EXPECT_EQ(starter.value(QStringLiteral("badge")), QString());
    EXPECT_EQ(cardOf(plans, QStringLiteral("growth_year")).value(QStringLiteral("price")),
              QStringLiteral("£490 / year"));
    // The catalogue is the same for everyone: asked once, without the access token.
    const std::vector<Json> asked = recorded("GET", catalogue);
    // Stops the test on a wrong count, because the next check indexes the first request.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(standin_client::clientHeaders(asked[0]).count("authorization"), 0u);
}

// The view builds every card anew on cardsChanged: a change of the session that leaves the cards as they
// were must not signal it, a choice must.
TEST_F(PlansTest, TheCardsSignalAChangeOnlyWhenWhatTheyShowChanged) {
    atPlans(ownerAccount, bakery);
    PlansScreenState& plans = started();
    // Attached after the start, so the signals of the first load are not counted.
    QSignalSpy rebuilt(&plans, &PlansScreenState::cardsChanged);
    // Neither a session signal without new data nor setting the locale already in use alters a
    // card, so the count has to stay at 0.
    session->notifyChanged();
    plans.setLocale(QStringLiteral("en"));
    EXPECT_EQ(rebuilt.count(), 0);
    // Holding the answer keeps the choice open long enough to look at the cards between its start
    // and its end.
    cloud->fault(holdAnswers(checkout, 400ms, "POST"));
    plans.choose(QStringLiteral("starter"));
    // The first signal comes from within choose() itself, before any answer: the cards are already
    // blocked when the call returns.
    EXPECT_EQ(rebuilt.count(), 1);
    EXPECT_FALSE(cardOf(plans, QStringLiteral("growth")).value(QStringLiteral("choosable")).toBool());
    ASSERT_TRUE(waitOn(plans, [&] { return !plans.choosing(); }));
    // The end of the choice must signal at least once more, but how often is left open, since the
    // billing and the session change too. The count reached here is the base for the locale check.
    const qsizetype afterChoice = rebuilt.count();
    EXPECT_GE(afterChoice, 2);
    plans.setLocale(QStringLiteral("fa"));
    EXPECT_EQ(rebuilt.count(), afterChoice + 1);
    // A card with nothing but its current flag set gives the Persian badge, so the expected word
    // comes from PlanCard and is not repeated here.
    PlanCard current;
    current.current = true;
    QStringList badges;
    for (const QVariant& card : plans.cards())
        badges << card.toMap().value(QStringLiteral("badge")).toString();
    EXPECT_TRUE(badges.contains(current.badge(QStringLiteral("fa")))) << badges.join(u',').toStdString();
}

// Of the six entries three become cards: "broken" drops out because its price is a text, 42 and
// "text" because they are not objects. One odd entry must not cost the others their place.
TEST_F(PlansTest, OddCatalogueEntriesAreLeftOutOrShownAsPlainText) {
    atPlans(ownerAccount, bakery);
    // Has to be set before the state starts, since starting it is what reads the catalogue.
    cloud->fault(answerWith(
        catalogue, 200,
        Json{{"plans", Json::array({Json{{"code", "broken"}, {"name", "Broken"}, {"priceCents", "lots"}}, 42,
                                    "text", Json{{"code", "bare"}},
                                    Json{{"code", "odd"},
                                         {"name", "<b>Odd</b>"},
                                         {"priceCents", 900},
                                         {"currency", "gbp"},
                                         {"interval", "fortnight"}},
                                    Json{{"code", "xyz"},
                                         {"name", "\u202Eevil"},
                                         {"priceCents", 100},
                                         {"currency", "xyz"},
                                         {"purchasable", false}}})}}));
    PlansScreenState& plans = started();
    ASSERT_EQ(plans.cards().size(), 3);
    const QVariantMap bare = cardOf(plans, QStringLiteral("bare"));
    // Without a price it is free; without a name it is called by its code.
    EXPECT_EQ(bare.value(QStringLiteral("name")), QStringLiteral("bare"));
    EXPECT_EQ(bare.value(QStringLiteral("price")), QStringLiteral("Free"));
    EXPECT_EQ(bare.value(QStringLiteral("button")), QStringLiteral("Start free"));
    const QVariantMap odd = cardOf(plans, QStringLiteral("odd"));
    // The tags stay in the name as ordinary characters; the state neither strips nor escapes them.
    EXPECT_EQ(odd.value(QStringLiteral("name")), QStringLiteral("<b>Odd</b>"));
    // The price counts hundredths, so 900 in gbp gives £9 with no decimals, and the unknown
    // interval "fortnight" falls back to the month.
    EXPECT_EQ(odd.value(QStringLiteral("price")), QStringLiteral("£9 / month"));
    const QVariantMap xyz = cardOf(plans, QStringLiteral("xyz"));
    // A currency without a sign of its own is written as its code in capitals before the amount:
    // 100 hundredths of "xyz" give "XYZ 1". The missing interval again counts as a month.
    EXPECT_EQ(xyz.value(QStringLiteral("price")), QStringLiteral("XYZ 1 / month"));
    // Not for sale: its button has no action, and asking for it anyway sends nothing.
    EXPECT_FALSE(xyz.value(QStringLiteral("choosable")).toBool());
    plans.choose(QStringLiteral("xyz"));
    EXPECT_FALSE(plans.choosing());
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/t/biz_bakery/billing/checkout")), 0);
}

// One answer of the catalogue and the text it must lead to. The name becomes part of the test's
// name, so it may hold letters, digits and underscores but no spaces or hyphens.
struct LoadFailure {
    const char* name;
    int status;
    // Raw bytes instead of a Json value, so that a row can answer with something that is not JSON.
    QByteArray body;
    QString shown;
};

class PlansLoadFailure : public PlansTest, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(PlansLoadFailure, AFailedCatalogueShowsTheServicesMessageElseTheRetryText) {
    atPlans(ownerAccount, bakery);
    // Filled in field by field because the body goes out exactly as the row has it.
    platform::testing::CloudStandin::Fault fault;
    fault.method = "GET";
    fault.path = catalogue;
    fault.kind = platform::testing::CloudStandin::FaultKind::answer;
    fault.status = GetParam().status;
    fault.body = GetParam().body;
    cloud->fault(fault);
    // Loading ends on a failure as well, so the error text is already there when this returns.
    PlansScreenState& plans = started();
    EXPECT_EQ(plans.loadError(), GetParam().shown);
    EXPECT_TRUE(plans.cards().isEmpty());
}

// The service's own message wins when the body carries one. An HTML body has none and gives the
// retry text, and so does a 200 whose "plans" is an object instead of a list: the status alone
// does not make a catalogue.
INSTANTIATE_TEST_SUITE_P(
    Answers, PlansLoadFailure,
    ::testing::Values(LoadFailure{"message", 503,
                                  R"({"error":{"code":"busy","message":"Plans are resting."}})",
                                  QStringLiteral("Plans are resting.")},
                      LoadFailure{"noMessage", 500, "<html>down</html>", onboardingRetryText()},
                      LoadFailure{"notAList", 200, R"({"plans": {"code": "x"}})", onboardingRetryText()}),
    [](const auto& row) { return std::string(row.param.name); });

// Choosing the plan the workspace already has buys nothing, so the whole choice is over when
// choose() returns and no wait is needed before the checks.
TEST_F(PlansTest, TheCurrentPlanOfAnUnblockedWorkspaceOpensTheBusinessWithoutARequest) {
    atPlans(ownerAccount, bakery);
    PlansScreenState& plans = started();
    // Signing in may already have made models, so the check below looks for one more than this
    // count.
    const int modelsBefore = models.count();
    // Drops the requests of the sign-in and the catalogue; what is recorded after this line
    // belongs to the choice.
    cloud->clearRequests();
    plans.choose(QStringLiteral("growth"));
    EXPECT_FALSE(plans.choosing());
    EXPECT_EQ(session->stage(), CloudStage::ready);
    EXPECT_EQ(models.count(), modelsBefore + 1);
    EXPECT_TRUE(cloud->requests().empty()) << cloud->requests().dump();
    EXPECT_TRUE(opened.isEmpty());
}

// Follows a purchase from end to end: one POST to the checkout, the address it answers handed to
// the opener, the visit, a new read of the billing, and then the ready stage.
TEST_F(PlansTest, AnotherPlanOpensTheCheckoutPageThenTheBusinessWithThatPlan) {
    atPlans(ownerAccount, bakery);
    PlansScreenState& plans = started();
    chooseAndWait(plans, QStringLiteral("starter"));
    EXPECT_EQ(plans.failure(), QString());
    EXPECT_EQ(countOf("POST", checkout), 1);
    // The checks below index the first visit, so a missing one has to end the test here.
    ASSERT_EQ(browser.visits().size(), 1);
    EXPECT_EQ(browser.visits()[0].status, 200);
    EXPECT_EQ(browser.visits()[0].address.host(), cloud->url().host());
    // The billing was read again after the visit, which bought the plan.
    ASSERT_TRUE(session->billing() && session->billing()->plan);
    EXPECT_EQ(session->billing()->plan->code, QStringLiteral("starter"));
    EXPECT_EQ(session->stage(), CloudStage::ready);
    // The cards follow the billing just read: the mark has moved to starter without the state
    // being started again.
    EXPECT_TRUE(cardOf(plans, QStringLiteral("starter")).value(QStringLiteral("current")).toBool());
}

// Whether the browser really visits the checkout page, and the stage the session must end in.
struct ArchivedCase {
    const char* name;
    bool visit;
    CloudStage stage;
};

class PlansAfterArchived : public PlansTest, public ::testing::WithParamInterface<ArchivedCase> {};

// Makes the same choice with two endings. A visited page leaves the session ready; an address that
// is merely noted leaves it in the payment stage, and that is no failure, so no failure text may
// show.
TEST_P(PlansAfterArchived, AnArchivedBillingAfterTheCheckoutMovesToThePaymentStage) {
    atPlans(QStringLiteral("acct_lapsed"), archived);
    // The opener looks at this flag when it is called, so setting it any time before the choice is
    // enough.
    visit = GetParam().visit;
    PlansScreenState& plans = started();
    chooseAndWait(plans, QStringLiteral("growth"));
    // Holds in both rows, because the opener notes the address before it decides whether to visit.
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(plans.failure(), QString());
    EXPECT_EQ(session->stage(), GetParam().stage);
}

INSTANTIATE_TEST_SUITE_P(Visits, PlansAfterArchived,
                         ::testing::Values(ArchivedCase{"paid", true, CloudStage::ready},
                                           ArchivedCase{"leftUnpaid", false, CloudStage::payment}),
                         [](const auto& row) { return std::string(row.param.name); });

// The parameter is the address itself. Without a name function the cases are numbered from 0, so
// case 3 is the https address with a user name and password.
class PlansUnsafeAddress : public PlansTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PlansUnsafeAddress, ACheckoutAddressThatIsNotSafeIsRefusedWithTheFailureText) {
    atPlans(ownerAccount, bakery);
    PlansScreenState& plans = started();
    cloud->fault(answerWith(checkout, 200, Json{{"url", GetParam()}}, "POST"));
    // Signing in already read the billing, so the check compares with this count and not with 0.
    const int billingReads = countOf("GET", bakeryBilling);
    chooseAndWait(plans, QStringLiteral("starter"));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(plans.failure(), onboardingRetryText());
    // A refused address ends the choice where it began: the stage stays, the billing is not read
    // again and the card can be chosen once more.
    EXPECT_EQ(session->stage(), CloudStage::plans);
    EXPECT_EQ(countOf("GET", bakeryBilling), billingReads);
    EXPECT_TRUE(cardOf(plans, QStringLiteral("starter")).value(QStringLiteral("choosable")).toBool());
}

// The rows differ in what is wrong: plain http, a local file, a script, credentials inside an
// https address, a path without a host, and a custom scheme.
INSTANTIATE_TEST_SUITE_P(Addresses, PlansUnsafeAddress,
                         ::testing::Values("http://pay.example.test/c/1", "file:///etc/passwd",
                                           "javascript:alert(1)", "https://user:pw@pay.example.test/c",
                                           "/pay/checkout?token=1", "brenvik-business://checkout"));

// A successful answer without "url" means there is no page to visit. The choice still counts as
// made, so the billing is read exactly once more and the business opens, unlike with a refused
// address.
TEST_F(PlansTest, ACheckoutWithoutAnAddressOpensNothingButStillReloadsAndOpens) {
    atPlans(ownerAccount, bakery);
    PlansScreenState& plans = started();
    cloud->fault(answerWith(checkout, 200, Json{{"ok", true}}, "POST"));
    const int billingReads = countOf("GET", bakeryBilling);
    chooseAndWait(plans, QStringLiteral("starter"));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(countOf("GET", bakeryBilling), billingReads + 1);
    EXPECT_EQ(session->stage(), CloudStage::ready);
}

TEST_F(PlansTest, ARefusedCheckoutShowsTheServicesMessageAndTheCardsCanBeChosenAgain) {
    atPlans(ownerAccount, bakery);
    PlansScreenState& plans = started();
    cloud->fault(answerWith(
        checkout, 402,
        Json{{"error", Json{{"code", "card_declined"}, {"message", "Your card was declined."}}}}, "POST"));
    chooseAndWait(plans, QStringLiteral("starter"));
    EXPECT_EQ(plans.failure(), QStringLiteral("Your card was declined."));
    EXPECT_EQ(session->stage(), CloudStage::plans);
    // The choice had blocked all the cards, so each one is checked and not just starter; growth
    // has to be choosable too, although it is the current plan.
    for (const QVariant& card : plans.cards())
        EXPECT_TRUE(card.toMap().value(QStringLiteral("choosable")).toBool()) << codeOf(card).toStdString();
}

TEST_F(PlansTest, WhileAPlanIsBeingChosenNoOtherChoiceIsSent) {
    atPlans(ownerAccount, bakery);
    PlansScreenState& plans = started();
    cloud->fault(holdAnswers(checkout, 400ms, "POST"));
    plans.choose(QStringLiteral("starter"));
    // The text is the code of the plan being chosen, not its display name.
    EXPECT_EQ(plans.choosingText(), QStringLiteral("starter"));
    for (const QVariant& card : plans.cards())
        EXPECT_FALSE(card.toMap().value(QStringLiteral("choosable")).toBool());
    // Every card is blocked meanwhile, but just the chosen one changes its label; growth_year
    // below keeps its own.
    EXPECT_EQ(cardOf(plans, QStringLiteral("starter")).value(QStringLiteral("button")),
              QStringLiteral("Opening…"));
    EXPECT_EQ(cardOf(plans, QStringLiteral("growth_year")).value(QStringLiteral("button")),
              QStringLiteral("Choose Growth (yearly)"));
    // Tries another plan and then the same one again while the first choice is still held. Both
    // calls must be dropped, not queued, which is why the POSTs are counted after the choice has
    // ended.
    plans.choose(QStringLiteral("growth_year"));
    plans.choose(QStringLiteral("starter"));
    ASSERT_TRUE(waitOn(plans, [&] { return !plans.choosing(); }));
    EXPECT_EQ(countOf("POST", checkout), 1);
    EXPECT_EQ(opened.size(), 1);
}

// The answer arrives after the sign-out and still carries an address, but it belongs to a session
// stage that is gone. The choice has to end quietly, without a page, a failure text or a change of
// stage.
TEST_F(PlansTest, ASessionThatMovedOnDuringTheCheckoutOpensNothing) {
    atPlans(ownerAccount, bakery);
    PlansScreenState& plans = started();
    cloud->fault(holdAnswers(checkout, 400ms, "POST"));
    plans.choose(QStringLiteral("starter"));
    // Must finish while the checkout's answer is still held; otherwise the page would open before
    // the session has moved on.
    runTask(session->signOut());
    ASSERT_TRUE(waitOn(plans, [&] { return !plans.choosing(); }));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(plans.failure(), QString());
    EXPECT_EQ(session->stage(), CloudStage::signedOut);
}

} // namespace
} // namespace brenvik::plans_testing
