/*
 * Pins the sales figures as label and value texts, called directly with a wording code and a JSON
 * object of facts, with no session or window. Money goes through one formatter, and the list of
 * figures grows with the facts that are there.
 */
#include "brenvik_app/src/cloud/pages/sales/sales_texts.h"

#include <gtest/gtest.h>

namespace brenvik::sales_texts {
namespace {

TEST(SalesTexts, UnitsMoneyHasTwoDecimalsAndTheSignBeforeTheCurrency) {
    // The sign is settled after rounding: -0.001 rounds to zero and loses its minus, while -3 puts
    // it before the currency. 29.385 has to go up to 29.39.
    const struct {
        double amount;
        const char* currency;
        const char* text;
    } cases[] = {
        {1234.5, "£", "£1234.50"}, {-3, "£", "-£3.00"},     {0, "£", "£0.00"},
        {-0.001, "£", "£0.00"},    {29.385, "€", "€29.39"}, {1e6, "$", "$1000000.00"},
    };
    for (const auto& money : cases)
        EXPECT_EQ(unitsMoneyText(money.amount, QString::fromUtf8(money.currency)),
                  QString::fromUtf8(money.text))
            << money.amount;
}

TEST(SalesTexts, FiguresReadTheFacts) {
    const QVariantList plain = figures(QStringLiteral("en"), Json::object());
    ASSERT_EQ(plain.size(), 3);
    EXPECT_EQ(plain[0].toMap().value("label"), QStringLiteral("Orders"));
    EXPECT_EQ(plain[0].toMap().value("value"), QStringLiteral("0"));
    // Missing revenue reads as a dash, since £0.00 would claim a known sum; a missing order count
    // reads 0.
    EXPECT_EQ(plain[1].toMap().value("value"), QStringLiteral("–"));
    const Json facts{
        {"orders", 5}, {"revenue", 10}, {"average_order", 2}, {"customers", Json{{"returning_pct", 40}}}};
    const QVariantList english = figures(QStringLiteral("en"), facts);
    // The customers object brings the fourth figure.
    ASSERT_EQ(english.size(), 4);
    EXPECT_EQ(english[1].toMap().value("value"), QStringLiteral("£10.00"));
    EXPECT_EQ(english[3].toMap().value("label"), QStringLiteral("Returning customers"));
    EXPECT_EQ(english[3].toMap().value("value"), QStringLiteral("40%"));
    // Persian: the figures in Persian digits in both wordings; the labels' digits by the wording.
    for (const char* wording : {"fa", "faDigits"}) {
        const QVariantList persian = figures(QString::fromLatin1(wording), facts);
        ASSERT_EQ(persian.size(), 4);
        EXPECT_EQ(persian[0].toMap().value("value"), QStringLiteral("۵"));
        EXPECT_EQ(persian[0].toMap().value("label"), QStringLiteral("سفارش‌ها"));
        EXPECT_TRUE(persian[1].toMap().value("value").toString().contains(QStringLiteral("۱۰")));
        EXPECT_FALSE(persian[3].toMap().value("value").toString().contains(u'4'));
    }
}

} // namespace
} // namespace brenvik::sales_texts
