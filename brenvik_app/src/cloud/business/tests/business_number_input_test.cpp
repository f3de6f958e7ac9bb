/*
 * Runs a table of typed texts through normalise, parseNumber and parseInt and compares each result
 * with the expected one. The table fixes how digits of several scripts, pound signs, blanks and
 * separators are read, and which texts give no number. Each row becomes a test of its own, named
 * after its first field.
 */
#include "brenvik_app/src/cloud/business/numbers/business_number_input.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using brenvik::BusinessNumberInput;

// The normal text is expected even for unreadable input, since normalise returns a string either
// way. An empty optional means the parser must refuse the text; number and whole are separate
// because "12.0" is a number but not a whole one.
struct NumberCase {
    const char* name;
    QString typed;
    QString normal;
    std::optional<double> number;
    std::optional<qint64> whole;
};

class TypedNumbers : public testing::TestWithParam<NumberCase> {};

// All three functions get the raw typed text, so the parsers are checked without the caller
// normalising first.
TEST_P(TypedNumbers, ReadAsTheOwnerMeantThem) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(BusinessNumberInput::normalise(c.typed), c.normal);
    EXPECT_EQ(BusinessNumberInput::parseNumber(c.typed), c.number);
    EXPECT_EQ(BusinessNumberInput::parseInt(c.typed), c.whole);
}

// A last comma followed by one or two digits is a decimal point, so "2,50" becomes "2.50", while
// three digits make it a thousands mark, so "1,250" becomes "1250". Blanks go at the ends and next
// to the sign but stay between digits, which makes "2 50" unreadable. GoogleTest needs the names
// to be unique and made of ASCII letters and digits.
INSTANTIATE_TEST_SUITE_P(
    BusinessNumberInput, TypedNumbers,
    testing::Values(
        NumberCase{"PersianDigitsWithArabicSeparators", QString::fromUtf8("£۱٬۲۵۰٫۵"), "1250.5", 1250.5,
                   std::nullopt},
        NumberCase{"ThousandsCommaAndTrailingSpace", "1,250.50 ", "1250.50", 1250.5, std::nullopt},
        NumberCase{"BlankBetweenDigitsIsUnreadable", "2 50", "2 50", std::nullopt, std::nullopt},
        NumberCase{"NoBreakSpaceBetweenDigitsIsUnreadable", QString::fromUtf8("1\u00a0250"), "1 250",
                   std::nullopt, std::nullopt},
        NumberCase{"BlanksAroundSignAndPoundGo", QString::fromUtf8(" £ 12 "), "12", 12, 12},
        NumberCase{"BlankAfterSignGoes", "- 5", "-5", -5, -5},
        NumberCase{"PersianWhole", QString::fromUtf8("۱۲"), "12", 12, 12},
        NumberCase{"ArabicIndicWhole", QString::fromUtf8("٣٤"), "34", 34, 34},
        NumberCase{"MixedDigits", QString::fromUtf8("1۲3"), "123", 123, 123},
        NumberCase{"DecimalIsNotWhole", "12.0", "12.0", 12.0, std::nullopt},
        NumberCase{"EuropeanDecimalComma", "2,50", "2.50", 2.5, std::nullopt},
        NumberCase{"DecimalCommaWithOneDigit", QString::fromUtf8("£12,5"), "12.5", 12.5, std::nullopt},
        NumberCase{"ArabicDecimalSeparatorWithTwoDigits", QString::fromUtf8("۲٫۵۰"), "2.50", 2.5,
                   std::nullopt},
        NumberCase{"ThousandsCommaKeepsWorking", "1,250", "1250", 1250, 1250},
        NumberCase{"ThousandsThenDecimalComma", "1,250,75", "1250.75", 1250.75, std::nullopt},
        NumberCase{"ArabicThousandsThenDecimalComma", QString::fromUtf8("۱٬۲۵۰,۵"), "1250.5", 1250.5,
                   std::nullopt},
        NumberCase{"DotThousandsWithDecimalCommaIsUnreadable", "1.250,50", "1.250.50", std::nullopt,
                   std::nullopt},
        NumberCase{"TrailingCommaGoes", "12,", "12", 12, 12},
        NumberCase{"SignedWhole", "-20", "-20", -20, -20}, NumberCase{"PlusSign", "+50", "+50", 50, 50},
        NumberCase{"Exponent", "1e3", "1e3", 1000, std::nullopt},
        NumberCase{"Empty", "", "", std::nullopt, std::nullopt},
        NumberCase{"PoundSignAlone", QString::fromUtf8("£"), "", std::nullopt, std::nullopt},
        NumberCase{"Letters", "abc", "abc", std::nullopt, std::nullopt},
        NumberCase{"SignAlone", "-", "-", std::nullopt, std::nullopt},
        NumberCase{"PointAlone", ".", ".", std::nullopt, std::nullopt},
        NumberCase{"TooLongForAWholeNumber", "99999999999999999999", "99999999999999999999", 1e20,
                   std::nullopt},
        NumberCase{"Infinity", "inf", "inf", std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<NumberCase>& named) { return std::string(named.param.name); });

} // namespace
