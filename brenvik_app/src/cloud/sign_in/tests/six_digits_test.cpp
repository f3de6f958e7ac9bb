/*
 * Pins down how free text becomes a sign-in code, first in the pure filter and then in the input
 * object that keeps its result. The filter tests are table rows of previous text, next text and
 * kept code, since the previous text decides whether a change counts as typing or as a paste. The
 * input tests drive edit, setCode, clear and submit on a fresh object and count its signals with
 * spies. The last one checks that the code does not leak into the object's Qt properties.
 */
#include "brenvik_app/src/cloud/sign_in/six_digit_input.h"
#include "brenvik_app/src/cloud/sign_in/six_digits.h"

#include <QMetaProperty>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// One change of the field: the filter sees both texts because a growth of one character is read
// differently from a longer one. The name is printed when the row fails.
struct FilterRow {
    const char* name;
    QString previous;
    QString next;
    QString kept;
};

TEST(SixDigitsTable, KeepsWhatACodeFieldMayHold) {
    const std::vector<FilterRow> rows{
        {"typed Persian one, two, three", "12", QString::fromUtf16(u"12\u06F3"), "123"},
        {"Persian and Arabic-Indic mixed", "", QString::fromUtf16(u"\u06F1\u06F2\u06F3\u0664\u0665\u0666"),
         "123456"},
        // Only those two digit sets count: other scripts' digits are not a code.
        {"full-width digits dropped", "", QString::fromUtf16(u"\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16"), ""},
        {"Devanagari digits dropped", "", QString::fromUtf16(u"\u0967\u0968\u0969\u096A\u096B\u096C"), ""},
        {"letter after two digits", "12", "12a", "12"},
        {"deleting a digit", "123456", "12345", "12345"},
        {"emptied", "123456", "", ""},
        {"seven digits pasted: first six", "", "1234567", "123456"},
        {"seven digits typed: first six", "123456", "1234567", "123456"},
        {"pasted sentence with one run", "", "Your Brenvik code is 246810. It works for 10 minutes.",
         "246810"},
        {"run between letters stands alone", "", "code246810ok", "246810"},
        {"the first run of exactly six wins", "", "Ref 1234567: use 111111, not 222222", "111111"},
        {"no run: every digit, cut to six", "", "call 12 34 56 78", "123456"},
        // The conversion comes first, so a Persian digit beside the run lengthens it.
        {"Persian digit joins the run", "", QString::fromUtf16(u"code \u06F1246810"), "124681"},
        {"run beside an emoji", "", QString::fromUtf16(u"\U0001F600 246810 \U0001F600"), "246810"},
        // One character more is typing, not a paste: the run rule does not apply.
        {"one character more is typing", "Ref 1234567 code 24681", "Ref 1234567 code 246810", "123456"},
        {"two characters more is a paste", "Ref 1234567 code 2468", "Ref 1234567 code 246810", "246810"},
    };
    // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
    for (const FilterRow& row : rows)
        EXPECT_EQ(SixDigits::filter(row.previous, row.next), row.kept) << row.name;
}

TEST(SixDigitsTable, APasteOfManyDigitsKeepsSix) {
    // One run of 50,000 digits is not a run of exactly six, so the fallback applies and the first
    // six digits are kept.
    EXPECT_EQ(SixDigits::filter({}, QString(50'000, u'7')), "777777");
    // Here a run of exactly six follows the long one, so the search has to get past 50,000 digits
    // and prefer 246810 to the leading sevens.
    EXPECT_EQ(SixDigits::filter({}, QString(50'000, u'7') + QStringLiteral(" 246810")), "246810");
}

TEST(SixDigitInputTest, KeepsTheFilteredCodeAndCompletesOnceOnTheSixthDigit) {
    SixDigitInput input;
    QSignalSpy completed(&input, &SixDigitInput::completed);
    QSignalSpy changed(&input, &SixDigitInput::changed);

    EXPECT_EQ(input.edit(QString::fromUtf16(u"1\u06F2")), "12");
    EXPECT_EQ(input.edit("12a"), "12");
    // Two edits have run by now, but the second one filtered back to the "12" already held, so the
    // count stays at one.
    EXPECT_EQ(changed.count(), 1) << "a dropped letter changes nothing";
    EXPECT_EQ(input.edit("12345"), "12345");
    EXPECT_FALSE(input.complete());
    EXPECT_EQ(completed.count(), 0);

    EXPECT_EQ(input.edit("123456"), "123456");
    EXPECT_TRUE(input.complete());
    EXPECT_EQ(input.length(), 6);
    EXPECT_EQ(completed.count(), 1);
    // A seventh digit is cut away: the code is the same, so it is not completed again.
    EXPECT_EQ(input.edit("1234567"), "123456");
    EXPECT_EQ(completed.count(), 1);

    // Going down to five digits and up again is what allows a second completion; the last digit
    // differs too, so this is a new code.
    EXPECT_EQ(input.edit("12345"), "12345");
    EXPECT_EQ(input.edit("123459"), "123459");
    EXPECT_EQ(completed.count(), 2) << "a new six-digit code completes again";
    EXPECT_EQ(input.code(), "123459");
}

TEST(SixDigitInputTest, OwnerChangesReachTheFieldThroughReplaced) {
    SixDigitInput input;
    QSignalSpy replaced(&input, &SixDigitInput::replaced);
    QSignalSpy completed(&input, &SixDigitInput::completed);

    // setCode filters like a paste: the sentence is cut to its run of six digits, and replaced
    // carries the filtered code, not the sentence.
    input.setCode("Your code: 864209");
    EXPECT_EQ(input.code(), "864209");
    ASSERT_EQ(replaced.count(), 1);
    EXPECT_EQ(replaced.at(0).at(0).toString(), "864209");
    EXPECT_EQ(completed.count(), 1) << "an autofilled code submits like a typed one";

    input.clear();
    EXPECT_TRUE(input.code().isEmpty());
    EXPECT_EQ(input.length(), 0);
    ASSERT_EQ(replaced.count(), 2);
    EXPECT_EQ(replaced.at(1).at(0).toString(), "");
    // A field that shows a dropped letter is told to show the kept code again, even when nothing changed.
    input.clear();
    // The code was already empty, yet replaced is emitted a third time. Emitting it just on a real
    // change would leave stale text in the field.
    EXPECT_EQ(replaced.count(), 3);

    QSignalSpy submitted(&input, &SixDigitInput::submitted);
    input.submit();
    EXPECT_EQ(submitted.count(), 1);
}

TEST(SixDigitInputTest, TheCodeIsInNoProperty) {
    SixDigitInput input;
    input.edit("Code 924613 for Brenvik");
    ASSERT_EQ(input.code(), "924613");
    const QMetaObject* meta = input.metaObject();
    // Reads each property as text, those inherited from QObject included. A new property that
    // exposes the code as a string fails here under its own name.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        EXPECT_FALSE(property.read(&input).toString().contains("924613")) << property.name();
    }
    // Dynamic properties are not in the meta-object, so the loop above would miss them.
    EXPECT_TRUE(input.dynamicPropertyNames().isEmpty());
}

} // namespace
} // namespace brenvik
