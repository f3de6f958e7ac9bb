#include "brenvik_app/src/cloud/pages/tests/sales_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::sales_testing {
namespace {

using namespace std::chrono_literals;
using Queries = std::vector<std::pair<QString, QString>>;

class SalesSummary : public SalesSummaryTest {
protected:
    // Gives the values in the order the view lists them. A view without figures yields an empty
    // list, because a missing QVariant converts to one, so "no figures" can be compared like the
    // other cases.
    QStringList figureValues() {
        QStringList values;
        for (const QVariant& figure : view().value("figures").toList())
            values << figure.toMap().value("value").toString();
        return values;
    }
};

TEST_F(SalesSummary, OnePlaceShowsItsWeekWithoutAChooser) {
    signInTo(QStringLiteral("acct_owner"));
    SalesSummaryPageState* state = showPage();
    ASSERT_TRUE(state && state->places());
    ASSERT_EQ(state->places()->size(), 1u);
    EXPECT_EQ(state->place(), QStringLiteral("place_main"));
    EXPECT_FALSE(state->error());
    EXPECT_FALSE(shownNow(QStringLiteral("sales-place")));
    EXPECT_FALSE(shownNow(QStringLiteral("sales-no-place")));
    EXPECT_FALSE(shownNow(QStringLiteral("sales-loading")));
    ASSERT_TRUE(shownNow(QStringLiteral("sales-summary")));
    EXPECT_EQ(textOf(QStringLiteral("figure-orders")), QStringLiteral("42"));
    EXPECT_EQ(textOf(QStringLiteral("figure-takings")), QStringLiteral("£1234.50"));
    // The sample week agrees with itself: 1234.50 over 42 orders is 29.392..., shown as 29.39.
    EXPECT_EQ(textOf(QStringLiteral("figure-average")), QStringLiteral("£29.39"));
    EXPECT_EQ(textOf(QStringLiteral("figure-returning")), QStringLiteral("38%"));
    EXPECT_EQ(textOf(QStringLiteral("insights-summary")),
              QStringLiteral("Last week Olivia's Bakery took 42 orders."));
    EXPECT_EQ(textOf(QStringLiteral("insights-suggestion-0")),
              QStringLiteral("• Offer a lunch deal on Tuesdays, your quietest day."));
    EXPECT_EQ(textOf(QStringLiteral("insights-refresh")), QStringLiteral("Refresh summary"));
    EXPECT_TRUE(item(QStringLiteral("insights-refresh"))->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("insights-email"))->property("checked").toBool());
    // Checked before the page is shown again below, since a new showing sends requests of its own.
    // The empty second field tells that opening the page asks for no refresh.
    EXPECT_EQ(summaryQueries(), (Queries{{QStringLiteral("place_main"), QString()}}));
    EXPECT_EQ(sent("GET", kEmail).size(), 1u);
    savePicture(QStringLiteral("sales-summary"));
    ASSERT_TRUE(showPage(QStringLiteral("en"), Look{true, false}));
    savePicture(QStringLiteral("sales-summary-dark"));
    ASSERT_TRUE(showPage(QStringLiteral("faDigits"), Look{false, true}));
    EXPECT_EQ(textOf(QStringLiteral("figure-orders")), QStringLiteral("۴۲"));
    EXPECT_EQ(textOf(QStringLiteral("insights-refresh")),
              QStringLiteral("به‌روزرسانی خلاصه"));
    EXPECT_TRUE(textOf(QStringLiteral("figure-takings")).contains(QStringLiteral("۱۲۳۴")));
    savePicture(QStringLiteral("sales-summary-fa"));
}

TEST_F(SalesSummary, ChoosingAPlaceLoadsItsSummaryAndARefreshAsksAnew) {
    signInTo(QStringLiteral("acct_owner"));
    // The ids cover two awkward forms: "p/1" has a slash that must survive the trip through the
    // query, and 7 is a JSON number that the page treats as the text "7", both in the chooser and
    // in its request.
    Json places = Json::array();
    places.push_back(Json{{"id", "p/1"}, {"name", "Market Street"}});
    places.push_back(Json{{"id", 7}, {"name", "Harbour"}});
    marketing(Json{{"places", places},
                   {"insights", Json{{"p/1", summaryOf("Market Street was busy.", Json{{"orders", 12}})},
                                     {"7", summaryOf("Harbour was quiet.", Json{{"orders", 3}})}}}});
    SalesSummaryPageState* state = showPage();
    ASSERT_TRUE(state && state->summary());
    ASSERT_TRUE(shownNow(QStringLiteral("sales-place")));
    EXPECT_EQ(state->place(), QStringLiteral("p/1"));
    EXPECT_EQ(textOf(QStringLiteral("insights-summary")), QStringLiteral("Market Street was busy."));
    const QVariantList items = view().value("placeItems").toList();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1].toMap().value("value"), QStringLiteral("7"));
    EXPECT_EQ(items[1].toMap().value("label"), QStringLiteral("Harbour"));
    savePicture(QStringLiteral("sales-two-places"));

    // The earlier summary stays until the chosen place's arrives.
    CloudStandin::Fault slow = holdAnswers(kInsights, 1500ms);
    slow.count = 1;
    cloud->fault(slow);
    state->choosePlace(QStringLiteral("7"));
    // No wait lies between the call and these checks, so the loading state, the button's text and
    // its disabled state have to change at once, not with the answer.
    EXPECT_TRUE(state->loading());
    EXPECT_EQ(textOf(QStringLiteral("insights-refresh")), QStringLiteral("Refreshing…"));
    EXPECT_FALSE(item(QStringLiteral("insights-refresh"))->isEnabled());
    EXPECT_EQ(textOf(QStringLiteral("insights-summary")), QStringLiteral("Market Street was busy."));
    ASSERT_TRUE(settled());
    EXPECT_EQ(textOf(QStringLiteral("insights-summary")), QStringLiteral("Harbour was quiet."));
    EXPECT_EQ(textOf(QStringLiteral("figure-orders")), QStringLiteral("3"));

    ASSERT_TRUE(press(QStringLiteral("insights-refresh")));
    ASSERT_TRUE(settled());
    // The button asks for the same place again with refresh set to 1, which the requests for
    // opening the page and choosing a place leave out.
    EXPECT_EQ(summaryQueries(), (Queries{{QStringLiteral("p/1"), QString()},
                                         {QStringLiteral("7"), QString()},
                                         {QStringLiteral("7"), QStringLiteral("1")}}));

    // Two places chosen quickly: the later one's summary stands, whichever answer comes last.
    cloud->fault(slow);
    // The fault, laid again for one answer, is meant for this first request, so that the answer
    // for "7" overtakes it.
    state->choosePlace(QStringLiteral("p/1"));
    state->choosePlace(QStringLiteral("7"));
    ASSERT_TRUE(settled());
    // settled() can end as soon as the summary of "7" is in, with the other answer still held.
    // 1600 ms outlasts the 1500 ms hold, which gives the late answer its chance to overwrite the
    // page.
    QTest::qWait(1600);
    EXPECT_EQ(state->place(), QStringLiteral("7"));
    EXPECT_EQ(textOf(QStringLiteral("insights-summary")), QStringLiteral("Harbour was quiet."));
    EXPECT_FALSE(state->loading());
}

TEST_F(SalesSummary, WithoutPlacesOnlyTheNoteAndTheSwitchStateAreAsked) {
    signInTo(QStringLiteral("acct_owner"));
    marketing(Json{{"places", Json::array()}});
    SalesSummaryPageState* state = showPage();
    ASSERT_TRUE(state && state->places());
    EXPECT_FALSE(state->place());
    ASSERT_TRUE(shownNow(QStringLiteral("sales-no-place")));
    EXPECT_FALSE(shownNow(QStringLiteral("sales-summary")));
    EXPECT_FALSE(shownNow(QStringLiteral("insights-email")));
    // Without a place there is nothing to name in a summary request, so none is sent. The switch
    // state is still read once, though the switch itself stays hidden.
    EXPECT_TRUE(sent("GET", kInsights).empty());
    EXPECT_EQ(sent("GET", kEmail).size(), 1u);
    EXPECT_EQ(
        view().value("noPlaceText").toString(),
        QStringLiteral("Once your business is on Brenvik and takes orders, last week’s sales show here."));
    savePicture(QStringLiteral("sales-no-place"));
}

TEST_F(SalesSummary, TheFiguresFollowTheFacts) {
    signInTo(QStringLiteral("acct_owner"));
    // A false has_orders hides the figures; a missing one doesn't. In the second case no customers
    // field means no fourth figure, the minus sign goes before the currency, and 1.005 reads 1.00
    // because its double lies just below 1.005. In the third, the missing orders read 0, a revenue
    // sent as text isn't converted and shows a dash like the missing average, and an empty
    // customers object still gives 0%.
    const struct {
        const char* name;
        Json facts;
        QStringList figures;
    } cases[] = {
        {"no orders: no figures", Json{{"has_orders", false}, {"orders", 0}}, {}},
        {"a negative revenue, no customers",
         Json{{"currency", "€"}, {"orders", 2}, {"revenue", -3}, {"average_order", 1.005}},
         {QStringLiteral("2"), QStringLiteral("-€3.00"), QStringLiteral("€1.00")}},
        {"amounts that are no numbers",
         Json{{"revenue", "12"}, {"customers", Json::object()}},
         {QStringLiteral("0"), QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("0%")}},
    };
    for (const auto& shown : cases) {
        SCOPED_TRACE(shown.name);
        marketing(Json{{"insights", Json{{"place_main", summaryOf("A week.", shown.facts)}}}});
        SalesSummaryPageState* state = showPage();
        ASSERT_TRUE(state && state->summary());
        EXPECT_EQ(figureValues(), shown.figures);
        EXPECT_EQ(shownNow(QStringLiteral("insights-figures")), !shown.figures.isEmpty());
        EXPECT_EQ(textOf(QStringLiteral("insights-summary")), QStringLiteral("A week."));
        EXPECT_EQ(textOf(QStringLiteral("insights-suggestion-0")), QStringLiteral("• Open earlier."));
        EXPECT_TRUE(shownNow(QStringLiteral("insights-email")));
    }
}

TEST_F(SalesSummary, TheEmailSwitchIsSavedAndReadBack) {
    signInTo(QStringLiteral("acct_owner"));
    SalesSummaryPageState* state = showPage();
    ASSERT_TRUE(state && state->places());
    // The switch starts off and a press flips it, so the values have to alternate. The last one,
    // true, is also what the check after the loop builds on.
    for (const bool value : {true, false, true}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(press(QStringLiteral("insights-email")));
        // Read before waiting: the state takes the new value with the press, ahead of the
        // service's answer.
        EXPECT_EQ(state->emailEnabled(), value);
        ASSERT_TRUE(settled());
        EXPECT_EQ(sent("PUT", kEmail).back()["body"], Json({{"enabled", value}}));
        EXPECT_EQ(item(QStringLiteral("insights-email"))->property("checked").toBool(), value);
        // A fresh page reads it back.
        state = showPage();
        ASSERT_TRUE(state && state->places());
        EXPECT_EQ(state->emailEnabled(), value);
    }
    // Only the JSON value true is on.
    CloudStandin::Fault text = answerWith(kEmail, 200, Json{{"enabled", "true"}});
    text.count = 1;
    cloud->fault(text);
    ASSERT_TRUE(showPage());
    // page() is asked anew, since state belongs to the view shown before.
    EXPECT_FALSE(page()->emailEnabled());
}

TEST_F(SalesSummary, TheLatestSwitchDecidesWhenAnEarlierAnswerComesLast) {
    signInTo(QStringLiteral("acct_owner"));
    SalesSummaryPageState* state = showPage();
    ASSERT_TRUE(state && state->places());
    CloudStandin::Fault slow = holdAnswers(kEmail, 1500ms, "PUT");
    slow.count = 1;
    cloud->fault(slow);
    ASSERT_TRUE(press(QStringLiteral("insights-email")));
    // The first PUT has to be on record before the second press; otherwise the later request could
    // be the one that takes the single hold.
    ASSERT_TRUE(waitUntil([&] { return sent("PUT", kEmail).size() == 1; }));
    EXPECT_TRUE(state->emailEnabled());
    ASSERT_TRUE(press(QStringLiteral("insights-email")));
    EXPECT_FALSE(state->emailEnabled());
    // Two requests were under way. A count of 1 means that the second has been answered while the
    // held one is still out.
    ASSERT_TRUE(waitUntil([&] { return state->emailRequests() == 1; }));
    // The later answer came first; the earlier one, on, arrives after it and changes nothing.
    EXPECT_FALSE(state->emailEnabled());
    ASSERT_TRUE(settled());
    EXPECT_EQ(sent("PUT", kEmail).size(), 2u);
    EXPECT_FALSE(state->emailEnabled());
    EXPECT_FALSE(item(QStringLiteral("insights-email"))->property("checked").toBool());
}

TEST_F(SalesSummary, ARefusedSwitchGoesBackAndShowsTheMessage) {
    signInTo(QStringLiteral("acct_owner"));
    SalesSummaryPageState* state = showPage();
    ASSERT_TRUE(state && state->places());
    CloudStandin::Fault refused = answerWith(
        kEmail, 403,
        Json{{"error", Json{{"code", "forbidden"}, {"message", "E-mails are off for this business."}}}},
        "PUT");
    refused.count = 1;
    cloud->fault(refused);
    // On at once, back off once the service refuses.
    ASSERT_TRUE(press(QStringLiteral("insights-email")));
    EXPECT_TRUE(state->emailEnabled());
    ASSERT_TRUE(waitSnack(QStringLiteral("E-mails are off for this business.")));
    ASSERT_TRUE(settled());
    EXPECT_FALSE(state->emailEnabled());
    EXPECT_FALSE(item(QStringLiteral("insights-email"))->property("checked").toBool());
}

// Works from the outside in: the places, then a refresh, then a first summary. A failure of the
// places lands in error(), one of a summary in summaryError(), and what stays on screen differs
// between them.
TEST_F(SalesSummary, FailuresShowTheirMessages) {
    signInTo(QStringLiteral("acct_owner"));
    // The places refused: the message above everything, nothing else.
    CloudStandin::Fault places = answerWith(
        kPlaces, 503, Json{{"error", Json{{"code", "unavailable"}, {"message", "Sales are resting."}}}});
    places.count = 1;
    cloud->fault(places);
    SalesSummaryPageState* state = showPage();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->error(), QStringLiteral("Sales are resting."));
    EXPECT_EQ(textOf(QStringLiteral("sales-error")), QStringLiteral("Sales are resting."));
    EXPECT_FALSE(shownNow(QStringLiteral("sales-loading")));
    EXPECT_FALSE(shownNow(QStringLiteral("sales-summary")));
    // The switch state isn't read after a failed places load.
    EXPECT_TRUE(sent("GET", kEmail).empty());
    savePicture(QStringLiteral("sales-error"));

    // A places answer of the wrong shape is a failed load too.
    CloudStandin::Fault shape = answerWith(kPlaces, 200, Json{{"places", "none"}});
    // Status 200 doesn't help an answer whose places are text where a list belongs. places() then
    // stays unset, which is different from the loaded but empty list of a business without places.
    shape.count = 1;
    cloud->fault(shape);
    ASSERT_TRUE(showPage());
    EXPECT_TRUE(page()->error());
    EXPECT_FALSE(page()->places());

    // A failed summary after a good one keeps the figures and shows its message with them.
    cloud->clearRequests();
    state = showPage();
    ASSERT_TRUE(state && state->summary());
    CloudStandin::Fault summary =
        answerWith(kInsights, 502,
                   Json{{"error", Json{{"code", "upstream"}, {"message", "The summary writer is away."}}}});
    summary.count = 1;
    cloud->fault(summary);
    ASSERT_TRUE(press(QStringLiteral("insights-refresh")));
    ASSERT_TRUE(settled());
    EXPECT_EQ(state->summaryError(), QStringLiteral("The summary writer is away."));
    EXPECT_EQ(textOf(QStringLiteral("insights-error")), QStringLiteral("The summary writer is away."));
    EXPECT_EQ(textOf(QStringLiteral("figure-orders")), QStringLiteral("42"));
    // With a summary still on screen the button is enabled again for another try; after a failed
    // first summary, further down, it stays disabled.
    EXPECT_TRUE(item(QStringLiteral("insights-refresh"))->isEnabled());
    savePicture(QStringLiteral("sales-summary-error"));

    // A first summary that fails: its message instead of "Looking at last week…"; no refresh yet.
    CloudStandin::Fault first = answerWith(
        kInsights, 500, Json{{"error", Json{{"code", "internal_error"}, {"message", "Not now."}}}});
    // The fault is laid before the new page opens, so it meets that page's opening summary while
    // its places load goes through. The new page has no earlier summary to keep.
    first.count = 1;
    cloud->fault(first);
    state = showPage();
    ASSERT_TRUE(state && state->summaryError());
    EXPECT_EQ(textOf(QStringLiteral("insights-error")), QStringLiteral("Not now."));
    EXPECT_FALSE(state->summary());
    EXPECT_FALSE(shownNow(QStringLiteral("insights-looking")));
    EXPECT_FALSE(item(QStringLiteral("insights-refresh"))->isEnabled());
}

TEST_F(SalesSummary, AnotherWorkspaceLoadsItsOwnAndDropsTheEarlierAnswers) {
    signInTo(QStringLiteral("acct_owner"));
    marketing(Json{{"places", Json::array({Json{{"id", "cafe_1"}, {"name", "Corner Café"}}})}}, kCafe);
    SalesSummaryPageState* state = showPage();
    ASSERT_TRUE(state && state->summary());
    // Turning the bakery's switch on gives the two businesses different values, so a value left
    // over from the bakery would show up in the café's check at the end.
    ASSERT_TRUE(press(QStringLiteral("insights-email")));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(state->emailEnabled());

    // The bakery's places, held, come after the move to the café.
    CloudStandin::Fault slow = holdAnswers(kPlaces, 3000ms);
    slow.count = 1;
    cloud->fault(slow);
    // The hold is on the bakery's path, so the café's load isn't delayed. The session has to leave
    // the bakery and return for the fault to meet a places request.
    enter(kCafe);
    ASSERT_TRUE(waitUntil([&] { return state->place() == QStringLiteral("cafe_1"); }));
    enter(kBakery);
    // Read straight after the move: the café's places are dropped at once, and with the bakery's
    // answer held there is nothing to show in their stead.
    EXPECT_FALSE(state->places());
    enter(kCafe);
    ASSERT_TRUE(settled());
    QTest::qWait(200);
    EXPECT_EQ(state->place(), QStringLiteral("cafe_1"));
    ASSERT_TRUE(state->places());
    ASSERT_EQ(state->places()->size(), 1u);
    EXPECT_EQ(state->places()->front().name, QStringLiteral("Corner Café"));
    EXPECT_FALSE(state->emailEnabled());
    EXPECT_EQ(textOf(QStringLiteral("insights-summary")),
              QStringLiteral("Last week Corner Café took 42 orders."));
}

} // namespace
} // namespace brenvik::sales_testing
