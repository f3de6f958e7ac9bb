/*
 * Feeds replies to the price, total and opening-hour checks together with the text they may draw
 * on, and compares what is left or where the reply must be cut. checkPrices and checkHours answer
 * with a cut position or nothing, while checkTotals returns the reply itself without the sentences
 * it drops. The last test covers the step before these: which parts of a conversation become the
 * source text.
 */
#include "harlune_engine/caller/fact_checks.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

// The sums below build on these two prices: 2 × 8.50 = 17 and 8.50 + 2.50 = 11.
const QString kMenu = QStringLiteral("(Tool result: Margherita £8.50, delivery £2.50)");

TEST(CheckPrices, CutsUnknownPricesFromTheirSentence) {
    struct Case {
        const char16_t* reply;
        // Where the reply must be cut, or nullopt when it may stand. In "Sure. It's £9." the cut
        // is 5, just behind the first full stop, so "Sure." survives; 0 leaves nothing.
        std::optional<qsizetype> cut;
    };
    // £12 with delivery is cut because no sum gives it: 8.50 + 2.50 is 11.
    const Case cases[] = {
        {u"Two of them come to £17.", std::nullopt},
        {u"Two cost £17.", std::nullopt},
        {u"It's £8.50 each.", std::nullopt},
        {u"Sure. It's £9.", 5},
        {u"That's £9.", std::nullopt},
        {u"The pizza is £8.50, plus £2.50 delivery.", std::nullopt},
        {u"It's £11 with delivery.", std::nullopt},
        {u"It's £12 with delivery.", 0},
        {u"It's £0 or 9 quid? Fine.", 0},
        {u"قیمتش ۸٫۵۰ نیست، £۸.۵۰ است.", std::nullopt},
        {u"It costs 1,250 pounds.", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkPrices(QString::fromUtf16(c.reply), kMenu), c.cut)
            << QString::fromUtf16(c.reply).toStdString();
    // The thousands comma does not count in the comparison, and the source needs no currency sign.
    EXPECT_EQ(checkPrices(QStringLiteral("It costs 1,250 pounds."), QStringLiteral("price 1250")),
              std::nullopt);
}

TEST(CheckTotals, DropsTotalsThatAreNoKnownSum) {
    EXPECT_EQ(checkTotals(QStringLiteral("Your total comes to £11. Anything else?"), kMenu),
              QStringLiteral("Your total comes to £11. Anything else?"));
    // With 8.50 as the one known price, 11 is no sum of it, so the sentence goes together with the
    // space after it.
    EXPECT_EQ(checkTotals(QStringLiteral("Your total comes to £11. Anything else?"), QStringLiteral("£8.50")),
              QStringLiteral("Anything else?"));
    EXPECT_EQ(checkTotals(QStringLiteral("Your total comes to £11."), QStringLiteral("11.00")),
              QStringLiteral("Your total comes to £11."));
    EXPECT_EQ(checkTotals(QStringLiteral("So in all that is £25.5."), QStringLiteral("25.50")),
              QStringLiteral(""));
    // The three currency signs must be treated alike.
    for (const QString& total : {QStringLiteral("Your total comes to $11. Anything else?"),
                                 QStringLiteral("Your total comes to €11. Anything else?"),
                                 QStringLiteral("Your total comes to £11. Anything else?")})
        EXPECT_EQ(checkTotals(total, QStringLiteral("8.50")), QStringLiteral("Anything else?"));
    // An amount followed by the word "pounds" is left alone here, though 11 is as unknown as
    // above.
    EXPECT_EQ(
        checkTotals(QStringLiteral("Your total comes to 11 pounds. Anything else?"), QStringLiteral("8.50")),
        QStringLiteral("Your total comes to 11 pounds. Anything else?"));
    // A sentence that opens with the total word is not read as a total.
    EXPECT_EQ(checkTotals(QStringLiteral("Altogether £3."), kMenu), QStringLiteral("Altogether £3."));
    // 19.50 is 2 × 8.50 + 2.50.
    EXPECT_EQ(checkTotals(QStringLiteral("That is £19.50 altogether, or in all £19.50."), kMenu),
              QStringLiteral("That is £19.50 altogether, or in all £19.50."));
}

TEST(CheckHours, CutsOpeningTimesTheSourcesDoNotHold) {
    const QString sources = QStringLiteral("We open 9am to 5pm.");
    EXPECT_EQ(checkHours(QStringLiteral("We close at 5pm."), sources), std::nullopt);
    // A bare 9 is held by the "9am" of the sources.
    EXPECT_EQ(checkHours(QStringLiteral("We open at 9."), sources), std::nullopt);
    EXPECT_EQ(checkHours(QStringLiteral("Sure. We close at 6pm."), sources), 5);
    EXPECT_EQ(checkHours(QStringLiteral("We're open all day."), sources), std::nullopt);
    // The 12 in "£12" is a price and must not vouch for an opening hour; likewise the 03 of the
    // date below must not vouch for 3.
    EXPECT_EQ(
        checkHours(QStringLiteral("We open at 12."), QStringLiteral("Booked for 2025-03-01, £12 paid.")), 0);
    EXPECT_EQ(checkHours(QStringLiteral("We open at 3."), QStringLiteral("Booked for 2025-03-01.")), 0);
}

TEST(HoursOf, ReadsBothClockHalves) {
    // Without am or pm an hour may mean either half of the day, so 7 yields 7 and 19. Noon stays
    // 12, midnight becomes 0, and 25 yields nothing.
    EXPECT_EQ(hoursOf(7, QString()), (std::vector<int>{7, 19}));
    EXPECT_EQ(hoursOf(12, QStringLiteral("pm")), (std::vector<int>{12}));
    EXPECT_EQ(hoursOf(12, QStringLiteral("a.m.")), (std::vector<int>{0}));
    EXPECT_EQ(hoursOf(24, QString()), (std::vector<int>{0, 12}));
    EXPECT_TRUE(hoursOf(25, QString()).empty());
}

TEST(FactSources, PricesComeOnlyFromWhatTheModelWasGiven) {
    // The £5 is the caller's own claim, while the £7 sits in the note added to the same message.
    // Prices may come from the note but not from the claim, or callers could set their own price.
    const Conversation model{{QStringLiteral("system"), QStringLiteral("Prompt £1")},
                             {QStringLiteral("user"), QStringLiteral("is it £5?\n\n(System note: £7)")}};
    const Conversation said{{QStringLiteral("user"), QStringLiteral("is it £5?")}};
    EXPECT_EQ(priceSources(model, QStringLiteral("log £3"), QStringLiteral("facts £4")),
              QStringLiteral("Prompt £1 (System note: £7) log £3 facts £4"));
    // Here the caller's words do count, taken from the conversation as spoken, so the note's £7 is
    // absent.
    EXPECT_EQ(factSources(model, said, QStringLiteral("facts")), QStringLiteral("Prompt £1 is it £5? facts"));
}

} // namespace
} // namespace harlune
