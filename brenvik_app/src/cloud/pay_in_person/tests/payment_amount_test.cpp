/*
 * Checks how typed text becomes an amount in pence, which characters the amount field lets
 * through, and how amounts and currency signs are written for that field. Most tests walk a table
 * of named cases, and SCOPED_TRACE puts the case's name into a failure. Parsing and filtering
 * differ on purpose in the tables: the parser refuses a whole text that has one bad character,
 * while the filter drops that character and keeps the rest.
 */
#include "brenvik_app/src/cloud/pay_in_person/payment_amount.h"

#include <gtest/gtest.h>

#include <optional>

namespace brenvik::payment_amount_cases {
namespace {

// No pence means that the text must be refused, which differs from a valid zero. The limit of 7
// whole digits is set here and handed over explicitly, so this table does not test the parser's
// own default.
struct TypedAmount {
    const char* name;
    QString text;
    std::optional<qint64> pence;
    int wholeDigits = 7;
};

TEST(PaymentAmount, ParsePenceReadsWhatStaffType) {
    // A single decimal counts as tens of pence: "12.5" is 1200 + 50 = 1250. Spaces at the ends are
    // ignored, but the one in "£ 12" is inside the text and refuses it. The limit of 30 digits
    // lets the int64 edge be reached: 92233720368547758.07 is exactly 9223372036854775807 pence,
    // the largest qint64, and one penny more must be refused, not wrapped round.
    const TypedAmount cases[] = {
        {"whole pounds", QStringLiteral("12"), 1200},
        {"full stop without decimals", QStringLiteral("12."), 1200},
        {"leading zeros", QStringLiteral("0012"), 1200},
        {"pound sign with spaces round it", QStringLiteral("  £12 "), 1200},
        {"one decimal pads to tens of pence", QStringLiteral("12.5"), 1250},
        {"Persian digits and decimal separator", QStringLiteral("\u06F1\u06F2\u066B\u06F5"), 1250},
        {"Arabic-Indic digits", QStringLiteral("\u0661\u0662.\u0660\u0665"), 1205},
        {"pence", QStringLiteral("12.05"), 1205},
        {"Persian thousands separator after the 1", QStringLiteral("1\u066C250"), 125000},
        {"zero", QStringLiteral("0"), 0},
        {"largest with seven whole digits", QStringLiteral("9999999.99"), 999999999},
        {"pound sign in the middle is removed too", QStringLiteral("1£2"), 1200},
        {"empty", QString(), std::nullopt},
        {"only spaces", QStringLiteral("   "), std::nullopt},
        {"no whole digit", QStringLiteral(".5"), std::nullopt},
        {"negative", QStringLiteral("-5"), std::nullopt},
        {"comma is not a thousands separator", QStringLiteral("1,000"), std::nullopt},
        {"three decimals", QStringLiteral("12.345"), std::nullopt},
        {"space left inside after the pound sign", QStringLiteral("£ 12"), std::nullopt},
        {"two full stops", QStringLiteral("1.2.3"), std::nullopt},
        {"letters", QStringLiteral("abc"), std::nullopt},
        {"a digit of another script", QStringLiteral("\u0967\u0968"), std::nullopt},
        {"fullwidth digits", QStringLiteral("\uFF11\uFF12"), std::nullopt},
        {"eight whole digits", QStringLiteral("12345678"), std::nullopt},
        {"five whole digits allowed", QStringLiteral("99999.99"), 9999999, 5},
        {"six whole digits refused at five", QStringLiteral("100000"), std::nullopt, 5},
        {"beyond int64 at a wide limit", QStringLiteral("99999999999999999999"), std::nullopt, 30},
        {"largest pence that fit", QStringLiteral("92233720368547758.07"), 9223372036854775807LL, 30},
        {"one penny past int64", QStringLiteral("92233720368547758.08"), std::nullopt, 30},
        {"no whole digits allowed at all", QStringLiteral("1"), std::nullopt, 0},
    };
    for (const TypedAmount& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PaymentAmount::parsePence(c.text, c.wholeDigits), c.pence);
    }
}

// Both calls use the default digit limit. The second text is worth just one pound, yet its 10000
// decimals break the limit of two.
TEST(PaymentAmount, ALongPasteIsRefused) {
    EXPECT_EQ(PaymentAmount::parsePence(QString(10000, u'9')), std::nullopt);
    EXPECT_EQ(PaymentAmount::parsePence(QStringLiteral("1.") + QString(10000, u'0')), std::nullopt);
}

// The filter judges single characters, not amounts: "-1,000abc" comes out as "1000", although
// parsePence refuses "1,000".
TEST(PaymentAmount, TheFieldLetsThroughOnlyAmountCharacters) {
    struct {
        const char* name;
        QString typed;
        QString kept;
    } const cases[] = {
        {"plain amount", QStringLiteral("12.50"), QStringLiteral("12.50")},
        {"pound sign and spaces dropped", QStringLiteral("£ 12.50 "), QStringLiteral("12.50")},
        {"Persian and Arabic signs kept", QStringLiteral("\u06F1\u066C\u06F2\u066B\u0665"),
         QStringLiteral("\u06F1\u066C\u06F2\u066B\u0665")},
        {"comma, minus and letters dropped", QStringLiteral("-1,000abc"), QStringLiteral("1000")},
        {"markup dropped", QStringLiteral("<b>5</b>"), QStringLiteral("5")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PaymentAmount::allowedOnly(c.typed), c.kept);
        // Each kept character must also match the field's pattern by itself, which ties
        // allowedOnly and characters() to the same set.
        for (const QChar ch : c.kept)
            EXPECT_TRUE(PaymentAmount::characters().match(QString(ch)).hasMatch()) << int(ch.unicode());
    }
    // Of these characters only the Persian and the Arabic-Indic zero may match. The code is
    // printed as a number because some of them are hard to read in a failure message.
    for (const QChar ch : QStringLiteral("£ ,-a\u06F0\u0660"))
        EXPECT_EQ(PaymentAmount::characters().match(QString(ch)).hasMatch(),
                  ch == u'\u06F0' || ch == u'\u0660')
            << int(ch.unicode());
}

TEST(PaymentAmount, FieldTextsFollowTheBillsCurrency) {
    EXPECT_EQ(PaymentAmount::pounds(1250), QStringLiteral("12.50"));
    EXPECT_EQ(PaymentAmount::pounds(0), QStringLiteral("0.00"));
    EXPECT_EQ(PaymentAmount::pounds(1200), QStringLiteral("12.00"));
    // A plain -5 / 100 is 0 and has no sign, so this case guards the minus of amounts under one
    // pound.
    EXPECT_EQ(PaymentAmount::pounds(-5), QStringLiteral("-0.05"));
    EXPECT_EQ(PaymentAmount::fieldPrefix(QStringLiteral("gbp")), QStringLiteral("£ "));
    // The currency code is read in either case, and one without a sign of its own is shown in
    // capitals, as "sek" becomes "SEK ".
    EXPECT_EQ(PaymentAmount::fieldPrefix(QStringLiteral("EUR")), QStringLiteral("€ "));
    EXPECT_EQ(PaymentAmount::fieldPrefix(QStringLiteral("usd")), QStringLiteral("$ "));
    EXPECT_EQ(PaymentAmount::fieldPrefix(QStringLiteral("sek")), QStringLiteral("SEK "));
}

} // namespace
} // namespace brenvik::payment_amount_cases
