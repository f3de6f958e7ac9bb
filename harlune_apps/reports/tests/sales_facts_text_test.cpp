/*
 * Checks the wording and the number sets that SalesFacts draws from a finished facts document,
 * with no database or clock involved. Each test parses a JSON literal through factsOf and reads
 * one or more views of it: the summary, the suggestions, the full description, the chat prompt, or
 * the numbers and percentages it contains. Text is compared character for character, so a change
 * of wording, rounding or line order has to be made here as well. springWeekFacts is the same
 * literal that the SalesWeek tests expect as their computed result, which ties the text shown here
 * to figures that can really be produced.
 */
#include "harlune_apps/reports/sales_facts.h"
#include "harlune_apps/reports/tests/spring_week_facts.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

// A flat week in euros: nobody came back, nobody used an offer.
const char* const quietFacts = R"({
    "week_start": "2026-10-19", "week_end": "2026-10-25", "currency": "€", "has_orders": true,
    "orders": 3, "revenue": 42.5, "average_order": 14.17,
    "previous": {"orders": 3, "revenue": 42.5},
    "change": {"orders_pct": 0, "revenue_pct": 0},
    "best_sellers": [{"name": "Chips", "qty": 2.5}],
    "least_sold": [{"name": "Tea", "qty": 0}],
    "not_sold": 0,
    "busiest_hours": [{"hour": "23:00", "orders": 3}],
    "busiest_day": {"day": "Friday", "orders": 3},
    "customers": {"known": 2, "returning": 0, "new": 2, "returning_pct": 0},
    "channels": [],
    "offers": {"orders": 0, "revenue": 0, "share_pct": 0}
})";

// The literal is used as it stands and no missing key is filled in, so a test reaches a fallback
// just by leaving a key out.
SalesFacts factsOf(const char* text) {
    return SalesFacts(Json::parse(text));
}

// The sign of revenue_pct picks "up" or "down" and the minus is dropped, so -12 reads "down 12%"
// while 0 still reads "up 0%". A null change or an empty seller list removes its phrase instead of
// leaving a gap. Whole amounts lose their decimals (9 gives £9) but 4.5 gives £4.50. An absent
// has_orders counts as having orders; only an explicit false gives the last sentence, ahead of the
// zero-orders one.
TEST(SalesFactsText, SummaryOfEachKindOfWeek) {
    const struct {
        const char* name;
        SalesFacts facts;
        const char* summary;
    } cases[] = {
        {"busy week", factsOf(springWeekFacts),
         "5 orders and £57.51 taken, up 342% on the week before. Best seller: Kebab (4)."},
        {"flat week", factsOf(quietFacts),
         "3 orders and €42.50 taken, up 0% on the week before. Best seller: Chips (2.5)."},
        {"falling week, nothing sold twice",
         factsOf(R"({"week_start": "2026-03-23", "has_orders": true, "orders": 2, "revenue": 9,
                     "change": {"orders_pct": -50, "revenue_pct": -12}, "best_sellers": []})"),
         "2 orders and £9 taken, down 12% on the week before."},
        {"no week before",
         factsOf(
             R"({"week_start": "2026-03-23", "orders": 1, "revenue": 4.5, "change": {"revenue_pct": null}})"),
         "1 orders and £4.50 taken."},
        {"no orders", factsOf(R"({"week_start": "2026-03-23", "has_orders": true, "orders": 0})"),
         "No orders in the week of 2026-03-23."},
        {"no orders table", factsOf(R"({"week_start": "2026-03-23", "has_orders": false, "orders": 0})"),
         "This website takes no orders, so there are no sales to sum up."},
    };
    // The expected texts hold £ and € as UTF-8 bytes, hence fromUtf8 before comparing with a
    // QString.
    for (const auto& c : cases)
        EXPECT_EQ(c.facts.summary(), QString::fromUtf8(c.summary)) << c.name;
}

// The rules run in a fixed order: least sold dish, new customers, offers, busiest day. Each adds
// at most one sentence here, and the least sold rule names just the first dish of its list.
TEST(SalesFactsText, SuggestionsFollowTheRulesInOrder) {
    // Two of the three known customers returned and two orders used an offer, so the two middle
    // rules stay silent.
    EXPECT_EQ(
        factsOf(springWeekFacts).suggestions(),
        QStringList(
            {"Give Baklava a push this week (a photo, a mention in a message), or think about whether it "
             "earns its place on the menu.",
             "Your busiest day was Tuesday: make sure you are well staffed and stocked then."}));
    // All four rules fire: Tea sold none, both known customers are new, and no order used an
    // offer.
    EXPECT_EQ(
        factsOf(quietFacts).suggestions(),
        QStringList(
            {"Give Tea a push this week (a photo, a mention in a message), or think about whether it "
             "earns its place on the menu.",
             "Most known customers were new: a message to past customers could bring more of them back.",
             "No orders used an offer: a simple deal on a quieter day could be worth a try (you choose "
             "the price).",
             "Your busiest day was Friday: make sure you are well staffed and stocked then."}));
    // Zero offer orders would set off the offer rule by itself, so this shows that a week without
    // orders is ruled out first.
    EXPECT_TRUE(
        factsOf(R"({"has_orders": true, "orders": 0, "offers": {"orders": 0}})").suggestions().isEmpty());
    EXPECT_TRUE(factsOf(R"({"has_orders": false, "orders": 0})").suggestions().isEmpty());
}

// Pins the full text for a rich week, a sparse week and a business without orders.
TEST(SalesFactsText, DescribeWritesEveryLine) {
    // Money is written to the penny, so an average of 11.5 reads £11.50 and a channel that took
    // nothing reads £0. A dish with quantity 0 reads "none this week" instead of a bare zero.
    EXPECT_EQ(factsOf(springWeekFacts).describe(),
              QString::fromUtf8(
                  "Week: 2026-03-23 to 2026-03-29.\n"
                  "Orders: 5 (up 150% on the week before). The week before: 2 orders.\n"
                  "Takings: £57.51 (up 342% on the week before). The week before: £13.\n"
                  "Average order: £11.50.\n"
                  "Best sellers: Kebab (4), Tea (3), Falafel (1), Soup (1), Salad (1).\n"
                  "Sold least this week (of the dishes that sold in the last 4 weeks): Baklava (none this "
                  "week), Lamb (none this week), Rice (1).\n"
                  "Dishes on the menu not sold at all this week: 2.\n"
                  "Busiest hours: 12:00 (2 orders), 18:00 (2 orders), 00:00 (1 orders).\n"
                  "Busiest day: Tuesday (2 orders).\n"
                  "Customers we know (signed in or by phone): 3; returning: 2 (67%); new: 1.\n"
                  "How people ordered: Website 1 orders, £20; Deliveroo 1 orders, £15.01; Table QR 1 "
                  "orders, £0; In person 1 orders, £12.50; Customer app 1 orders, £10.\n"
                  "Orders with an offer or deal: 2 (40% of orders), £27.51."));
    // The empty channel list and the not_sold count of 0 drop their lines altogether, whereas zero
    // returning customers and zero offers are still written out.
    EXPECT_EQ(factsOf(quietFacts).describe(),
              QString::fromUtf8(
                  "Week: 2026-10-19 to 2026-10-25.\n"
                  "Orders: 3 (up 0% on the week before). The week before: 3 orders.\n"
                  "Takings: €42.50 (up 0% on the week before). The week before: €42.50.\n"
                  "Average order: €14.17.\n"
                  "Best sellers: Chips (2.5).\n"
                  "Sold least this week (of the dishes that sold in the last 4 weeks): Tea (none this "
                  "week).\n"
                  "Busiest hours: 23:00 (3 orders).\n"
                  "Busiest day: Friday (3 orders).\n"
                  "Customers we know (signed in or by phone): 2; returning: 0 (0%); new: 2.\n"
                  "Orders with an offer or deal: 0 (0% of orders), €0."));
    // With has_orders false even the week line is left out, so the missing dates are never needed.
    EXPECT_EQ(factsOf(R"({"has_orders": false, "orders": 0})").describe(),
              "This business takes no orders on its website.");
}

// Text in place of an amount ("lots") and an absent amount both read "?", so a gap can't pass for
// takings of £0. Null changes lose their bracket, and absent lists, hours and days lose their
// lines.
TEST(SalesFactsText, MissingMoneyIsAQuestionMark) {
    const SalesFacts facts =
        factsOf(R"({"week_start": "2026-03-23", "week_end": "2026-03-29", "has_orders": true,
        "orders": 1, "revenue": "lots", "previous": {"orders": 0}, "change": {"orders_pct": null, "revenue_pct": null},
        "customers": {"known": 0, "returning": 0, "new": 0, "returning_pct": 0}, "offers": {"orders": 0, "share_pct": 0}})");
    EXPECT_EQ(facts.describe(),
              QString::fromUtf8("Week: 2026-03-23 to 2026-03-29.\n"
                                "Orders: 1. The week before: 0 orders.\n"
                                "Takings: ?. The week before: ?.\n"
                                "Average order: ?.\n"
                                "Customers we know (signed in or by phone): 0; returning: 0 (0%); "
                                "new: 0.\n"
                                "Orders with an offer or deal: 0 (0% of orders), ?."));
}

// The system message carries the rules, the business name and the reply language; the user message
// carries the facts.
TEST(SalesFactsText, PromptIsTwoMessages) {
    const SalesFacts facts = factsOf(quietFacts);
    const QList<ChatMessage> messages = facts.prompt("Pars Grill", "Persian");
    // An ASSERT, because the lines below index both messages and must not run on a shorter list.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].role(), "system");
    EXPECT_EQ(
        messages[0].content(),
        "You help the owner of Pars Grill understand last week's sales. You are given facts worked out from "
        "their own orders. Write in Persian, in short plain sentences, as a friendly business adviser. "
        "Rules: "
        "use ONLY numbers that appear in the facts, exactly as given (never work out new numbers, "
        "percentages "
        "or totals, never guess). Name a day of the week in the summary only if the facts name it. A dish "
        "that "
        "sold none this week is still on the menu. Don't invent dishes, customers, events or reasons. If "
        "something isn't in the facts, don't mention it. Answer with JSON only: {\"summary\": \"3 to 5 "
        "sentences on how the week went\", \"suggestions\": [\"three short, practical, honest suggestions "
        "the "
        "owner could try this week, each one sentence\"]}.");
    EXPECT_EQ(messages[1].role(), "user");
    // The facts are the text of describe() unchanged, so any edit to that text also changes what
    // the model reads.
    EXPECT_EQ(messages[1].content(), "Facts for Pars Grill:\n" + facts.describe());
    EXPECT_TRUE(messages[0].images().isEmpty());
    EXPECT_TRUE(messages[1].images().isEmpty());
}

// Numbers are looked up as exact doubles, so a rounded form such as 14.2 has to be the very value
// its literal gives. 42.5 allows both 43 and 42, but 14.17 allows 14.2 and 14 and not 15.
TEST(SalesFactsText, AllowedNumbersComeFromEveryValue) {
    const std::set<double> numbers = factsOf(quietFacts).allowedNumbers();
    // The hour 23 allows 23, 11, 24 and 12; the dates their years, months and days; 42.5 its roundings.
    for (const double allowed : {23.0, 11.0, 24.0, 12.0, 2026.0, 10.0, 19.0, 25.0, 42.5, 43.0, 42.0, 14.17,
                                 14.2, 14.0, 2.5, 3.0, 2.0, 0.0})
        EXPECT_EQ(numbers.count(allowed), 1u) << allowed;
    // 22 and 26 lie next to the hour 23 and the day 25: only an hour brings in the one after it,
    // and a day of the month does not.
    for (const double refused : {13.0, 22.0, 26.0, 15.0, 41.0})
        EXPECT_EQ(numbers.count(refused), 0u) << refused;
}

// A key counts when it ends in "_pct", at any depth and inside lists; the plain key "pct" with its
// 9 does not.
TEST(SalesFactsText, AllowedPercentsAreTheValuesUnderPctKeys) {
    EXPECT_EQ(factsOf(springWeekFacts).allowedPercents(), (std::set<double>{40, 67, 150, 342}));
    // A negative change is allowed with and without its sign, since a fall is worded as "down
    // 12.5%". The null adds nothing.
    EXPECT_EQ(
        factsOf(R"({"change": {"orders_pct": -12.5, "revenue_pct": null}, "list": [{"x_pct": 3}], "pct": 9})")
            .allowedPercents(),
        (std::set<double>{-12.5, 3, 12.5}));
}

// A missing currency falls back to £, a fractional order count is cut and not rounded (4.9 gives
// 4), and a count that is text gives 0. Friday gives 5, as in QDate::dayOfWeek, which leaves 0
// free to mean that no day is known.
TEST(SalesFactsText, CurrencyOrderCountAndBusiestDay) {
    const SalesFacts bare = factsOf(R"({"orders": 4.9})");
    EXPECT_EQ(bare.currency(), "£");
    EXPECT_EQ(bare.orderCount(), 4);
    EXPECT_EQ(bare.busiestDayNumber(), 0);
    EXPECT_EQ(factsOf(quietFacts).currency(), "€");
    EXPECT_EQ(factsOf(quietFacts).busiestDayNumber(), 5);
    EXPECT_EQ(factsOf(R"({"orders": "many"})").orderCount(), 0);
}

} // namespace
} // namespace harlune
