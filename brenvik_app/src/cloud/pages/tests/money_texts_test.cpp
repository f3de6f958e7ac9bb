/*
 * Tables of inputs and expected texts pin how minutes and money amounts are worded, with ties,
 * negative values, not-a-number and the largest 64-bit amount among them.
 */
#include "brenvik_app/src/cloud/pages/money_texts.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace brenvik {
namespace {

// The input decides whether a decimal is shown, not the rounded result: 59.96 rounds to 60 and
// still reads "60.0", while 12.0 reads "12".
TEST(MoneyTexts, MinutesAreWholeOrHaveOneDecimal) {
    const std::vector<std::pair<double, const char*>> cases = {
        {0, "0"},         {12.0, "12"},    {12.25, "12.3"}, {12.24, "12.2"},
        {0.05, "0.1"},    {59.96, "60.0"}, {-1.5, "-1.5"},  {std::numeric_limits<double>::quiet_NaN(), "0"},
        {1e6, "1000000"},
    };
    for (const auto& [minutes, text] : cases)
        EXPECT_EQ(minutesText(minutes), QString::fromUtf8(text)) << minutes;
}

TEST(MoneyTexts, PoundsAreRoundedToWholePenceInIntegers) {
    struct Case {
        qint64 units;
        qint64 perPound;
        const char* text;
    };
    // perPound is how many units make a pound, so 1250 at 100 is £12.50. The minus is U+2212, and
    // it is dropped when the amount rounds to zero, as with -4999 millionths.
    const std::vector<Case> cases = {
        {0, 100, "£0.00"},
        {1250, 100, "£12.50"},
        {-250, 100, "−£2.50"},
        {550000, 100, "£5500.00"},
        // AI credit in millionths: half a penny rounds away from zero.
        {5000, 1'000'000, "£0.01"},
        {4999, 1'000'000, "£0.00"},
        {-2'500'000, 1'000'000, "−£2.50"},
        {-4999, 1'000'000, "£0.00"},
        {-5000, 1'000'000, "−£0.01"},
        {std::numeric_limits<qint64>::max(), 1'000'000, "£9223372036854.78"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(poundsText(c.units, c.perPound), QString::fromUtf8(c.text)) << c.units;
}

} // namespace
} // namespace brenvik
