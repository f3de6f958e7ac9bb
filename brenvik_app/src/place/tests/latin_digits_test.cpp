/*
 * Checks that latinDigits() turns Persian digits (U+06F0 to U+06F9) and Arabic-Indic digits
 * (U+0660 to U+0669) into ASCII digits and leaves other characters alone.
 */
#include "brenvik_app/src/place/latin_digits.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(LatinDigits, turnsPersianAndArabicIndicDigitsIntoAscii) {
    struct Case {
        QString typed;
        QString read;
    };
    // The first row mixes both kinds in one text, Persian 0912 and Arabic-Indic 345, and keeps the
    // hyphen between them.
    const Case cases[] = {
        {QStringLiteral("۰۹۱۲-٣٤٥"), QStringLiteral("0912-345")},
        {QStringLiteral("۰۱۲۳۴۵۶۷۸۹"), QStringLiteral("0123456789")},
        {QStringLiteral("٠١٢٣٤٥٦٧٨٩"), QStringLiteral("0123456789")},
        {QStringLiteral("Table 12, £4.50"), QStringLiteral("Table 12, £4.50")},
        {QStringLiteral("کد ۴۲"), QStringLiteral("کد 42")},
        // The neighbours of both ranges stay: the Arabic percent and decimal signs, Persian letters.
        {QString(QChar(0x065F)) + QChar(0x066A) + QChar(0x066B) + QChar(0x06EF) + QChar(0x06FA),
         QString(QChar(0x065F)) + QChar(0x066A) + QChar(0x066B) + QChar(0x06EF) + QChar(0x06FA)},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(latinDigits(c.typed), c.read) << c.typed.toStdString();
}

} // namespace
} // namespace brenvik
