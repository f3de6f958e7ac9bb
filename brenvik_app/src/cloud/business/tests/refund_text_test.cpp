/*
 * Checks, with tables of cases, the three helpers that carry a refund between text and pence.
 * parseRefundPence turns typed text into whole pence or refuses it, refundMoneyText writes pence
 * out as an amount, and refundCurrencyLabel gives the currency alone. The last two take a wording,
 * where "en" leads to the upper-case code and the Persian wordings to a symbol. The rows share no
 * state, so a new case is one more line in its table.
 */
#include "brenvik_app/src/cloud/business/orders/cancellation_dialogs.h"

#include <gtest/gtest.h>

#include <optional>

namespace brenvik {
namespace {

// Accepted text is one to eight whole digits, optionally followed by a dot or the Arabic separator
// and one or two decimals. Latin, Persian and Arabic-Indic digits may be mixed in one amount, and
// outer spaces are dropped. The digit count is not the only limit: "99999999" has eight digits but
// means 9,999,999,900 pence, above the cap of 2147483647.
TEST(ParseRefundPence, WholeAndFractionInAnyDigitsUpToTheLargest32BitAmount) {
    struct {
        const char* name;
        QString text;
        // An empty optional means the text is refused. Zero is an accepted amount, so it cannot
        // double as the sign of a refusal.
        std::optional<qint64> pence;
    } const cases[] = {
        {"one decimal is tens of pence", QStringLiteral("12.5"), 1250},
        {"two decimals", QStringLiteral("12.05"), 1205},
        {"persian digits and the arabic separator", QStringLiteral("۱۲٫۵"), 1250},
        {"arabic-indic digits", QStringLiteral("٣٫٠٧"), 307},
        {"digits mixed freely", QStringLiteral("1۲.٣"), 1230},
        {"a lone separator", QStringLiteral("12."), std::nullopt},
        {"a separator without whole digits", QStringLiteral(".5"), std::nullopt},
        {"nine whole digits", QStringLiteral("123456789"), std::nullopt},
        {"three decimals", QStringLiteral("1.234"), std::nullopt},
        {"the largest amount", QStringLiteral("21474836.47"), 2147483647},
        {"one penny more", QStringLiteral("21474836.48"), std::nullopt},
        {"eight nines", QStringLiteral("99999999"), std::nullopt},
        {"spaces around", QStringLiteral("  7 \t"), 700},
        {"zero", QStringLiteral("0"), 0},
        {"zero with decimals", QStringLiteral("0.00"), 0},
        {"eight zeros", QStringLiteral("00000000"), 0},
        {"a comma", QStringLiteral("12,50"), std::nullopt},
        {"a sign", QStringLiteral("-1"), std::nullopt},
        {"a currency sign", QStringLiteral("£1"), std::nullopt},
        {"empty", QString(), std::nullopt},
        {"a space inside", QStringLiteral("1 2"), std::nullopt},
        {"an exponent", QStringLiteral("1e9"), std::nullopt},
        {"a negative amount", QStringLiteral("-5"), std::nullopt},
        {"a plus sign", QStringLiteral("+5"), std::nullopt},
        {"two arabic separators", QStringLiteral("٫٫"), std::nullopt},
        {"a whole amount and two separators", QStringLiteral("1٫٫5"), std::nullopt},
        {"a lone arabic separator", QStringLiteral("۱۲٫"), std::nullopt},
        {"an arabic separator without whole digits", QStringLiteral("٫۵"), std::nullopt},
        {"a persian amount with two decimals", QStringLiteral("۲۱۴۷۴۸۳۶٫۴۷"), 2147483647},
        {"eight persian digits too many pence", QStringLiteral("۹۹۹۹۹۹۹۹"), std::nullopt},
        {"the persian percent sign is no separator", QStringLiteral("1٪5"), std::nullopt},
        {"eight whole digits with pence", QStringLiteral("12345678.9"), 1234567890},
        {"other digits are refused", QStringLiteral("१२"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseRefundPence(c.text), c.pence);
    }
}

// 1250 pence splits into 12 and 50, and the decimals stay even when they are zero. In Persian the
// amount stands between U+2066 and U+2069, a left-to-right isolate that keeps symbol and digits in
// order inside right-to-left text. Both Persian wordings give Persian digits here.
TEST(RefundMoneyText, TheCodeAndTwoDecimalsInEnglishTheExactAmountAsAnOrderLineInPersian) {
    struct {
        const char* name;
        const char* wording;
        qint64 pence;
        const char* currency;
        QString expected;
    } const cases[] = {
        {"english", "en", 1250, "gbp", QStringLiteral("GBP 12.50")},
        {"english zero", "en", 0, "usd", QStringLiteral("USD 0.00")},
        {"english whole pounds keep their decimals", "en", 700, "eur", QStringLiteral("EUR 7.00")},
        {"persian", "fa", 1250, "gbp", QStringLiteral("\u2066£۱۲٫۵۰\u2069")},
        {"persian digits", "faDigits", 0, "eur", QStringLiteral("\u2066€۰٫۰۰\u2069")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refundMoneyText(QString::fromLatin1(c.wording), c.pence, QString::fromLatin1(c.currency)),
                  c.expected);
    }
}

// The code may arrive in either case: "EUR" finds its symbol just as "gbp" does. A currency
// without a symbol, such as "sek", falls back to its upper-case code in Persian too.
TEST(RefundCurrencyLabel, TheSymbolInPersianTheCodeInEnglish) {
    struct {
        const char* wording;
        const char* currency;
        QString expected;
    } const cases[] = {
        {"en", "gbp", QStringLiteral("GBP")},     {"fa", "gbp", QStringLiteral("£")},
        {"faDigits", "usd", QStringLiteral("$")}, {"fa", "EUR", QStringLiteral("€")},
        {"fa", "sek", QStringLiteral("SEK")},     {"en", "sek", QStringLiteral("SEK")},
    };
    for (const auto& c : cases) {
        // These rows have no name, so wording and currency together tell which one failed.
        SCOPED_TRACE(std::string(c.wording) + " " + c.currency);
        EXPECT_EQ(refundCurrencyLabel(QString::fromLatin1(c.wording), QString::fromLatin1(c.currency)),
                  c.expected);
    }
}

} // namespace
} // namespace brenvik
