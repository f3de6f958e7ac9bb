#include "harlune_apps/app_data/money_text.h"

#include <gtest/gtest.h>

using harlune::formatMoney;
using harlune::penceOf;

TEST(MoneyText, WholeAmountsHaveNoDecimalsOthersTwo) {
    struct Case {
        double amount;
        const char* sign;
        const char* text;
    };
    const std::vector<Case> cases = {
        {12, "£", "£12"},      {12.5, "£", "£12.50"}, {4.999, "", "5.00"},        {0.1 + 0.2, "£", "£0.30"},
        {1.005, "£", "£1.01"}, {0, "£", "£0"},        {1000000, "€", "€1000000"}, {0.004, "£", "£0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatMoney(c.amount, QString::fromUtf8(c.sign)), QString::fromUtf8(c.text)) << c.amount;
}

TEST(MoneyText, PenceRoundHalvesAwayFromZeroAsWritten) {
    struct Case {
        double amount;
        qint64 pence;
    };
    // 1.005 and 2.675 are held by a double just below the half; written with three decimals they are halves.
    const std::vector<Case> cases = {
        {1.005, 101}, {2.675, 268},  {-1.005, -101},  {0.125, 13},
        {0.124, 12},  {19.99, 1999}, {0.1 + 0.2, 30}, {0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(penceOf(c.amount), c.pence) << c.amount;
    EXPECT_GT(penceOf(1e300), 0); // held at the end of the range rather than wrapping round
    EXPECT_EQ(penceOf(std::nan("")), 0);
}
