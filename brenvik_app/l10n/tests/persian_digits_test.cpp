/*
 * Pins down which digits in mixed Persian and Latin text persianDigits() rewrites and which it
 * leaves alone. Most rules are rows of one table of inputs and expected outputs. The separate
 * tests cover what such a row cannot show: whether the string's buffer is reused, conversion of
 * only a stretch of a text, and the counter. latinSpan() and persianDigits() work as a pair: the
 * first puts marks around a value, the second keeps the digits between them and takes the marks
 * out.
 */
#include "brenvik_app/l10n/business_locale.h"
#include "brenvik_app/l10n/persian_digits.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

struct DigitsCase {
    const char* label;
    QString input;
    QString expected;
};

class PersianDigitsTable : public testing::TestWithParam<DigitsCase> {};

TEST_P(PersianDigitsTable, ConvertsAsExpected) {
    EXPECT_EQ(persianDigits(GetParam().input), GetParam().expected) << GetParam().label;
}

// U+2066 opens a left-to-right isolate and U+2069 closes it. They are invisible but belong to the
// text, so unlike the span marks below they must still be in the output.
const QString lri = QStringLiteral("\u2066");
const QString pdi = QStringLiteral("\u2069");
// Marks of a protected span. A matched pair disappears from the output, and so does an opening
// mark that is never closed, which protects the text up to the end. A closing mark with no opening
// one is ordinary text and stays.
const QString open = QString(QChar(spanOpen));
const QString close = QString(QChar(spanClose));

INSTANTIATE_TEST_SUITE_P(
    Cases, PersianDigitsTable,
    testing::Values(
        // numbers and their signs
        DigitsCase{"decimal", u"12.50"_qs, u"۱۲٫۵۰"_qs}, DigitsCase{"thousands", u"1,250"_qs, u"۱٬۲۵۰"_qs},
        DigitsCase{"comma before four digits", u"1,2500"_qs, u"۱,۲۵۰۰"_qs},
        DigitsCase{"comma before two digits", u"1,25"_qs, u"۱,۲۵"_qs},
        DigitsCase{"money", u"£1,250.50"_qs, u"£۱٬۲۵۰٫۵۰"_qs}, DigitsCase{"percent", u"50%"_qs, u"۵۰٪"_qs},
        DigitsCase{"percent before", u"%50"_qs, u"%۵۰"_qs},
        DigitsCase{"percent after Persian digits", u"۵۰%"_qs, u"۵۰٪"_qs},
        DigitsCase{"thousands after a Persian digit", u"۱,250"_qs, u"۱٬۲۵۰"_qs},
        DigitsCase{"decimal percent", u"25.5%"_qs, u"۲۵٫۵٪"_qs}, DigitsCase{"time", u"12:30"_qs, u"۱۲:۳۰"_qs},
        DigitsCase{"date", u"05/01/2025"_qs, u"۰۵/۰۱/۲۰۲۵"_qs},
        DigitsCase{"dotted numbers", u"1.2.3"_qs, u"۱٫۲٫۳"_qs},
        DigitsCase{"sentence end dot", u"Room 4."_qs, u"Room ۴."_qs},
        DigitsCase{"dashed date", u"2025-01-05"_qs, u"۲۰۲۵-۰۱-۰۵"_qs},
        // pence
        DigitsCase{"pence", u"250p"_qs, u"۲۵۰ پنس"_qs},
        DigitsCase{"pence in a sentence", u"costs (250p) today"_qs, u"costs (۲۵۰ پنس) today"_qs},
        // identifiers keep their digits
        DigitsCase{"identifiers", u"12pm, 5min, 2FA, A1B2"_qs, u"12pm, 5min, 2FA, A1B2"_qs},
        DigitsCase{"mixed sentence", u"Table 4 has 3 guests, code AB12"_qs,
                   u"Table ۴ has ۳ guests, code AB12"_qs},
        DigitsCase{"identifier with dash and underscore", u"ref x_1-2 and 7"_qs, u"ref x_1-2 and ۷"_qs},
        // phone numbers
        DigitsCase{"phone with 0", u"07700 900123"_qs, u"07700 900123"_qs},
        DigitsCase{"phone with +", u"+44 20 7946 0958"_qs, u"+44 20 7946 0958"_qs},
        DigitsCase{"phone in a sentence", u"call 09121234567 at 5"_qs, u"call 09121234567 at ۵"_qs},
        DigitsCase{"phone with brackets", u"+98 (21) 8888-1234"_qs, u"+98 (21) 8888-1234"_qs},
        DigitsCase{"long number without 0 or +", u"1234567"_qs, u"۱۲۳۴۵۶۷"_qs},
        DigitsCase{"six digits only", u"0123 45"_qs, u"۰۱۲۳ ۴۵"_qs},
        DigitsCase{"short +", u"+98"_qs, u"+۹۸"_qs},
        DigitsCase{"calling code in an isolate", lri + u"+98"_qs + pdi, lri + u"+98"_qs + pdi},
        DigitsCase{"calling code then number", lri + u"+44"_qs + pdi + u" 7946"_qs,
                   lri + u"+44"_qs + pdi + u" ۷۹۴۶"_qs},
        // addresses and links
        DigitsCase{"IPv4", u"192.168.1.20"_qs, u"192.168.1.20"_qs},
        DigitsCase{"IPv4 with port", u"printer at 10.0.0.7:9100"_qs, u"printer at 10.0.0.7:۹۱۰۰"_qs},
        DigitsCase{"e-mail", u"write to ali99@mail2.com about 3 orders"_qs,
                   u"write to ali99@mail2.com about ۳ orders"_qs},
        DigitsCase{"e-mail with a dash", u"first-name@x2.com 5"_qs, u"first-name@x2.com ۵"_qs},
        DigitsCase{"e-mail inside an isolate", lri + u"a1@b.com"_qs + pdi + u" 3"_qs,
                   lri + u"a1@b.com"_qs + pdi + u" ۳"_qs},
        DigitsCase{"link with scheme", u"Order 12 at https://x.io/a?b=2 now"_qs,
                   u"Order ۱۲ at https://x.io/a?b=2 now"_qs},
        DigitsCase{"www link", u"www.site2.com/p3 costs 5"_qs, u"www.site2.com/p3 costs ۵"_qs},
        DigitsCase{"domain with a path", u"see shop.co.uk/menu/2 or 3"_qs, u"see shop.co.uk/menu/2 or ۳"_qs},
        DigitsCase{"link stops at an isolate", lri + u"https://a.io/1"_qs + pdi + u" 2"_qs,
                   lri + u"https://a.io/1"_qs + pdi + u" ۲"_qs},
        // protected spans
        DigitsCase{"protected span", open + u"Table 12"_qs + close + u" seats 4"_qs, u"Table 12 seats ۴"_qs},
        DigitsCase{"span without its end", open + u"Table 12"_qs, u"Table 12"_qs},
        DigitsCase{"two spans", open + u"a 1"_qs + close + u" 5 "_qs + open + u"9"_qs + close, u"a 1 ۵ 9"_qs},
        DigitsCase{"stray closing mark", u"5"_qs + close + u" 6"_qs, u"۵"_qs + close + u" ۶"_qs},
        DigitsCase{"lone closing mark without digits", u"abc"_qs + close, u"abc"_qs + close},
        DigitsCase{"empty span", open + close + u"7"_qs, u"۷"_qs},
        // other scripts
        DigitsCase{"emoji", u"📷 3"_qs, u"📷 ۳"_qs},
        DigitsCase{"lone surrogate", QString(QChar(0xD800)) + u" a1@b.com 5"_qs,
                   QString(QChar(0xD800)) + u" a1@b.com ۵"_qs}),
    [](const testing::TestParamInfo<DigitsCase>& row) { return std::to_string(row.index); });

TEST(PersianDigits, ReturnsTheSameTextWhenNothingToDo) {
    const QString plain = QString::fromUtf8("سلام، بدون عدد");
    // Compares addresses, not characters: equal pointers mean the same shared buffer came back
    // without a copy. The text has Persian letters and a Persian comma but no digit. The "5" below
    // has to change, so it must come back in a different buffer.
    EXPECT_EQ(persianDigits(plain).constData(), plain.constData());
    const QString converted = QString::fromUtf8("5");
    EXPECT_NE(persianDigits(converted).constData(), converted.constData());
}

TEST(PersianDigits, LatinSpanWrapsTheValue) {
    EXPECT_EQ(latinSpan(u"ab12"), open + u"ab12"_qs + close);
    // Without the span the 12 would be converted, as the 4 of "Room 4." is in the table.
    EXPECT_EQ(persianDigits(u"Room "_qs + latinSpan(u"12")), u"Room 12"_qs);
}

TEST(PersianDigits, CharsLookAtNeighboursOutsideTheStretch) {
    // the comma's digit count runs past the end of the stretch
    QString out;
    // Only the first two characters, "1,", are converted, yet the comma becomes a thousands sign
    // because the 250 after them is still read from the source. Looking at the stretch alone would
    // find no digits after the comma and leave it as it is.
    const QString source = QStringLiteral("1,250");
    persianDigitsChars(source, 0, 2, out);
    EXPECT_EQ(out, u"۱٬"_qs);
}

TEST(PersianCounter, WritesPersianDigits) {
    // With a total the counter is written as count, slash, total; without one the slash goes too.
    EXPECT_EQ(persianCounter(7, 40), u"۷/۴۰"_qs);
    EXPECT_EQ(persianCounter(7, std::nullopt), u"۷"_qs);
}

} // namespace
} // namespace brenvik
