#include "platform/text/ecma_text.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace ecma = platform::ecma;

// The patterns follow ECMAScript: \s also covers the Unicode spaces and U+FEFF, \d and \w stay ASCII.
TEST(EcmaText, SpaceMatchesTheScriptSet) {
    const char16_t spaces[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0xA0,   0x1680,
                               0x2000, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF};
    const char16_t others[] = {u'a', u'0', 0x85, 0x180E, 0x200B, 0x2060, 0x200B, 0xFFFE};
    static const QRegularExpression pattern(
        QStringLiteral("^%1\\z").arg(QLatin1String(platform::ecma::kSpaceClass)));
    for (char16_t c : spaces) {
        EXPECT_TRUE(platform::ecma::isSpace(QChar(c))) << int(c);
        EXPECT_TRUE(pattern.match(QString(QChar(c))).hasMatch()) << int(c);
    }
    for (char16_t c : others) {
        EXPECT_FALSE(platform::ecma::isSpace(QChar(c))) << int(c);
        EXPECT_FALSE(pattern.match(QString(QChar(c))).hasMatch()) << int(c);
    }
}

TEST(EcmaText, PcreDefaultsAreAsciiForDigitsAndWordBoundaries) {
    // Without Unicode properties PCRE2's \d and \b are ASCII, as ECMAScript's are; its \s is not the
    // script's set, which is why patterns use the explicit class.
    EXPECT_FALSE(QRegularExpression(QStringLiteral("\\d")).match(QString::fromUtf8("\u0663")).hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\b1")).match(QString::fromUtf8("\u00e91")).hasMatch());
    EXPECT_FALSE(QRegularExpression(QStringLiteral("\\s")).match(QString::fromUtf8("\ufeff")).hasMatch());
    // "$" also matches before a final line break in PCRE2, unlike ECMAScript: patterns use \z.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^a$")).match(QStringLiteral("a\n")).hasMatch());
    EXPECT_FALSE(QRegularExpression(QStringLiteral("^a\\z")).match(QStringLiteral("a\n")).hasMatch());
}

TEST(EcmaText, TrimRemovesUnicodeSpaceAndByteOrderMark) {
    EXPECT_EQ(platform::ecma::trim(QString::fromUtf8("\ufeff\u00a0 x y\u3000\n")), "x y");
    EXPECT_EQ(platform::ecma::trim(QString::fromUtf8(" \u2028 ")), "");
    EXPECT_EQ(platform::ecma::trimRight(QString::fromUtf8(" x \ufeff")), " x");
    EXPECT_EQ(platform::ecma::trim("x"), "x");
}

TEST(EcmaText, LeftUnitsNeverKeepsHalfACharacter) {
    const QString smile = QString::fromUtf8("ab\U0001F600c"); // a, b, two units of the emoji, c
    const struct {
        qsizetype units;
        QString kept;
    } cases[] = {
        {0, ""},    {2, "ab"},  {3, "ab"}, {4, QString::fromUtf8("ab\U0001F600")},
        {5, smile}, {9, smile}, {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ecma::leftUnits(smile, c.units), c.kept) << c.units;
}

TEST(EcmaText, WordCharactersAreAscii) {
    EXPECT_TRUE(platform::ecma::isWordChar(u'_'));
    EXPECT_TRUE(platform::ecma::isWordChar(u'Z'));
    EXPECT_FALSE(platform::ecma::isWordChar(QChar(0xE9)));
    EXPECT_FALSE(platform::ecma::isWordChar(QChar(0x0663)));
    EXPECT_FALSE(platform::ecma::isDigit(QChar(0x0663)));
}

TEST(EcmaText, OneLineMakesControlsBracketsAndSpaceRunsOneSpace) {
    struct Case {
        const char* text;
        qsizetype stopAfter;
        const char* line;
    };
    const Case cases[] = {
        {"  two\n\twords\r\n", -1, "two words"},
        {"a<b>c", -1, "a b c"},
        {"no\u00a0break\u2003em", -1, "no break em"},
        {"\x01\x1f", -1, ""},
        // Stopping early keeps one unit past the bound, so the caller can tell the text was longer.
        {"abc def ghi", 5, "abc de"},
        {"abc", 5, "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ecma::oneLine(QString::fromUtf8(c.text), c.stopAfter), QString::fromUtf8(c.line)) << c.text;
}
