/*
 * Checks the way between the text of the three spending-limit boxes and the whole units that are
 * stored. Two tables of cases feed typed text to readPounds and readMinutes, which answer empty,
 * number or refused; later tests go from stored limits back to box text. The dialog state joins
 * both directions: it is built from WalletControls, check() judges its boxes, and values() then
 * gives the units to save. The last test fixes the JSON body made from those values. Pounds become
 * pence or token units, at 10,000 token units to a penny, and minutes become seconds.
 */
#include "brenvik_app/src/cloud/pages/wallet/wallet_limits.h"

#include <gtest/gtest.h>

#include <string>

namespace brenvik {
namespace {

using wallet_limits::Reading;

// `name` becomes part of the gtest test name, so it has to be unique and free of spaces and
// punctuation. `pence` is compared only when `reading` is number; in the other rows its 0 is a
// filler.
struct PoundsCase {
    const char* name;
    const char* typed;
    Reading reading;
    qint64 pence;
};

class WalletPoundsBox : public ::testing::TestWithParam<PoundsCase> {};

TEST_P(WalletPoundsBox, ReadsTheDecimalText) {
    // The rows are UTF-8 bytes, which matters for the pound sign, the Persian and Arabic digits
    // and the direction marks.
    const wallet_limits::PoundsReading read = wallet_limits::readPounds(QString::fromUtf8(GetParam().typed));
    // The enum values are cast to int so that a failed comparison prints plain numbers.
    EXPECT_EQ(int(read.reading), int(GetParam().reading));
    if (GetParam().reading == Reading::number) {
        EXPECT_EQ(read.pence, GetParam().pence);
    }
}

// Amounts must be read as decimal digits: as doubles, 0.29 * 100 falls just below 29 and would be
// cut to 28. Trailing zeros do not count as decimals, so 12.340 is 1,234 pence while 12.345 is
// refused. An exponent is judged by its result: 5e-2 is 5 pence, but 1e-3 is a tenth of a penny.
// One billion pounds is still accepted, and a penny more is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, WalletPoundsBox,
    ::testing::Values(
        PoundsCase{"Empty", "", Reading::empty, 0}, PoundsCase{"Spaces", "  ", Reading::empty, 0},
        PoundsCase{"PoundSignOnly", "£", Reading::empty, 0}, PoundsCase{"Whole", "12", Reading::number, 1200},
        PoundsCase{"Zero", "0", Reading::number, 0},
        PoundsCase{"NotABinaryFraction", "0.29", Reading::number, 29},
        PoundsCase{"NotABinaryFractionEither", "1.15", Reading::number, 115},
        PoundsCase{"PoundAndComma", "£1,250", Reading::number, 125000},
        PoundsCase{"SpacedOut", " £ 1 250.5 ", Reading::number, 125050},
        PoundsCase{"TrailingZerosAreShortened", "12.340", Reading::number, 1234},
        PoundsCase{"PointOnly", "5.", Reading::number, 500},
        PoundsCase{"LeadingPoint", ".5", Reading::number, 50},
        PoundsCase{"Exponent", "1e3", Reading::number, 100000},
        PoundsCase{"ExponentWithDecimals", "1.25E1", Reading::number, 1250},
        PoundsCase{"NegativeExponentTwoDecimals", "5e-2", Reading::number, 5},
        PoundsCase{"PersianDigits", "۱۲٫۵", Reading::number, 1250},
        PoundsCase{"ArabicDigitsAndSeparators", "١٬٢٥٠", Reading::number, 125000},
        PoundsCase{"PersianComma", "۱،۰۰۰", Reading::number, 100000},
        PoundsCase{"DirectionMarks", "\u2066£12.50\u2069", Reading::number, 1250},
        PoundsCase{"Billion", "1000000000", Reading::number, 100000000000},
        PoundsCase{"ThreeDecimals", "12.345", Reading::refused, 0},
        PoundsCase{"ExponentThreeDecimals", "1e-3", Reading::refused, 0},
        PoundsCase{"Negative", "-5", Reading::refused, 0},
        PoundsCase{"NegativePounds", "£-5", Reading::refused, 0},
        PoundsCase{"MinusSign", "\u22125", Reading::refused, 0},
        PoundsCase{"NotANumber", "NaN", Reading::refused, 0},
        PoundsCase{"Infinity", "Infinity", Reading::refused, 0},
        PoundsCase{"Words", "ten", Reading::refused, 0},
        PoundsCase{"TwoPoints", "1.2.3", Reading::refused, 0}, PoundsCase{"Hex", "0x10", Reading::refused, 0},
        PoundsCase{"HugeExponent", "1e400", Reading::refused, 0},
        PoundsCase{"EndlessExponent", "1e99999999999999999999", Reading::refused, 0},
        PoundsCase{"OverABillion", "1000000000.01", Reading::refused, 0},
        PoundsCase{"Huge", "99999999999999999999999999", Reading::refused, 0},
        PoundsCase{"BareExponent", "e5", Reading::refused, 0}),
    [](const ::testing::TestParamInfo<PoundsCase>& named) { return std::string(named.param.name); });

// Works as PoundsCase does: `seconds` counts only in rows whose reading is number.
struct MinutesCase {
    const char* name;
    const char* typed;
    Reading reading;
    qint64 seconds;
};

class WalletMinutesBox : public ::testing::TestWithParam<MinutesCase> {};

TEST_P(WalletMinutesBox, ReadsWholeSeconds) {
    const wallet_limits::MinutesReading read =
        wallet_limits::readMinutes(QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(int(read.reading), int(GetParam().reading));
    if (GetParam().reading == Reading::number) {
        EXPECT_EQ(read.seconds, GetParam().seconds);
    }
}

// Unlike pounds, minutes may have many decimals and are rounded to the nearest second: 0.0250 is
// 1.5 seconds and gives 2, 0.0249 is 1.494 and gives 1. The long 0.00833… row lies a hair under
// half a second and must give 0, though a double could not hold the difference. 1e-5 is refused
// all the same.
INSTANTIATE_TEST_SUITE_P(
    Cases, WalletMinutesBox,
    ::testing::Values(MinutesCase{"Empty", "", Reading::empty, 0},
                      MinutesCase{"Zero", "0", Reading::number, 0},
                      MinutesCase{"Whole", "120", Reading::number, 7200},
                      MinutesCase{"Half", "1.5", Reading::number, 90},
                      MinutesCase{"OpenedForm", "120.0", Reading::number, 7200},
                      MinutesCase{"RoundsHalfUp", "0.0250", Reading::number, 2},
                      MinutesCase{"RoundsDown", "0.0249", Reading::number, 1},
                      MinutesCase{"ThirdOfAMinute", "1.6666666666666667", Reading::number, 100},
                      MinutesCase{"ManyDecimals", "0.0083333333333333333333333333", Reading::number, 0},
                      MinutesCase{"Exponent", "1e3", Reading::number, 60000},
                      MinutesCase{"PersianDigits", "۱۲۰", Reading::number, 7200},
                      MinutesCase{"Commas", "1,000", Reading::number, 60000},
                      MinutesCase{"ExponentManyDecimals", "1e-5", Reading::refused, 0},
                      MinutesCase{"Negative", "-1", Reading::refused, 0},
                      MinutesCase{"NotANumber", "NaN", Reading::refused, 0},
                      MinutesCase{"HugeExponent", "1e400", Reading::refused, 0},
                      MinutesCase{"OverABillion", "1000000001", Reading::refused, 0},
                      MinutesCase{"Words", "an hour", Reading::refused, 0}),
    [](const ::testing::TestParamInfo<MinutesCase>& named) { return std::string(named.param.name); });

// No limit gives an empty box and a limit of zero gives a written zero, so the two stay apart when
// the box is read again. Minutes keep at least one decimal: 7,200 seconds are "120.0".
TEST(WalletLimitBoxes, OpenFromTheStoredLimits) {
    EXPECT_EQ(wallet_limits::purchaseBoxText(1250), QStringLiteral("12.50"));
    EXPECT_EQ(wallet_limits::purchaseBoxText(0), QStringLiteral("0.00"));
    EXPECT_EQ(wallet_limits::purchaseBoxText(std::nullopt), QString());
    EXPECT_EQ(wallet_limits::tokenBoxText(5'000'000), QStringLiteral("5.00"));
    EXPECT_EQ(wallet_limits::tokenBoxText(10'000), QStringLiteral("0.01"));
    EXPECT_EQ(wallet_limits::tokenBoxText(std::nullopt), QString());
    EXPECT_EQ(wallet_limits::minuteBoxText(7200), QStringLiteral("120.0"));
    EXPECT_EQ(wallet_limits::minuteBoxText(90), QStringLiteral("1.5"));
    EXPECT_EQ(wallet_limits::minuteBoxText(0), QStringLiteral("0.0"));
    EXPECT_EQ(wallet_limits::minuteBoxText(std::nullopt), QString());
}

// Opening the dialog and saving it untouched must not shift a limit. Seconds are the hard part,
// since 100 seconds are 1.666… minutes: the box needs enough digits for the product with 60 to
// round back to 100. With a single decimal, 1 second would open as 0.0 and be saved as 0.
TEST(WalletLimitBoxes, UnchangedBoxesSaveWhatWasStored) {
    for (const qint64 seconds : {0, 1, 59, 90, 100, 7200, 123457}) {
        WalletControls controls;
        controls.minuteSecondLimit = seconds;
        controls.purchaseLimitPence = 1250;
        controls.tokenLimit = 5'000'000;
        WalletLimitsDialogState dialog(controls, QStringLiteral("en"));
        ASSERT_TRUE(dialog.check()) << seconds;
        const WalletLimitValues values = dialog.values();
        EXPECT_EQ(values.minuteSecondLimit, seconds);
        EXPECT_EQ(values.purchaseLimitPence, 1250);
        EXPECT_EQ(values.tokenLimit, 5'000'000);
    }
}

TEST(WalletLimitsDialog, ChecksOnSaveAndConvertsToWholeUnits) {
    WalletLimitsDialogState dialog(WalletControls{}, QStringLiteral("en"));
    EXPECT_TRUE(dialog.purchaseText().isEmpty());
    // Three empty boxes are valid and mean no limits, so the values equal a default
    // WalletLimitValues.
    EXPECT_TRUE(dialog.check());
    EXPECT_EQ(dialog.values(), WalletLimitValues{});

    dialog.setPurchaseText(QStringLiteral("£1,250"));
    dialog.setTokenText(QStringLiteral("12.345"));
    dialog.setMinuteText(QStringLiteral("-3"));
    // Nothing is checked while typing.
    EXPECT_TRUE(dialog.tokenError().isEmpty());
    // One call judges all the boxes: the good purchase amount gets no error, and the other two
    // each get their own.
    EXPECT_FALSE(dialog.check());
    EXPECT_TRUE(dialog.purchaseError().isEmpty());
    EXPECT_EQ(dialog.tokenError(), QStringLiteral("Enter pounds with up to two decimal places."));
    EXPECT_EQ(dialog.minuteError(), QStringLiteral("Enter minutes."));

    dialog.setTokenText(QStringLiteral("0.01"));
    dialog.setMinuteText(QStringLiteral("0"));
    ASSERT_TRUE(dialog.check());
    // A later check() removes the error that an earlier one left once the box reads well.
    EXPECT_TRUE(dialog.tokenError().isEmpty());
    const WalletLimitValues values = dialog.values();
    EXPECT_EQ(values.purchaseLimitPence, 125000);
    EXPECT_EQ(values.tokenLimit, 10'000);
    // Zero stays a limit of 0 seconds and does not turn into "no limit".
    EXPECT_EQ(values.minuteSecondLimit, 0);

    dialog.setTokenText(QStringLiteral("5"));
    ASSERT_TRUE(dialog.check());
    EXPECT_EQ(dialog.values().tokenLimit, 5'000'000);
}

TEST(WalletLimitsDialog, PersianMessages) {
    // The second argument selects the language of the error messages.
    WalletLimitsDialogState dialog(WalletControls{}, QStringLiteral("fa"));
    dialog.setPurchaseText(QStringLiteral("abc"));
    EXPECT_FALSE(dialog.check());
    EXPECT_EQ(dialog.purchaseError(), QStringLiteral("مبلغ را به پوند با حداکثر دو رقم اعشار وارد کنید."));
}

TEST(WalletLimitsBody, AlwaysAllThreeKeys) {
    // Comparing the dumped text fixes the order of the keys as well as their presence. A missing
    // limit is written as null, whereas 0 stays a number; in the second body the initialisers
    // stand for pence, token units and seconds, in that order.
    EXPECT_EQ(wallet_limits::controlsBody({}).dump(),
              R"({"purchaseLimitPence":null,"tokenLimit":null,"minuteSecondLimit":null})");
    EXPECT_EQ(wallet_limits::controlsBody({125000, std::nullopt, 0}).dump(),
              R"({"purchaseLimitPence":125000,"tokenLimit":null,"minuteSecondLimit":0})");
}

} // namespace
} // namespace brenvik
