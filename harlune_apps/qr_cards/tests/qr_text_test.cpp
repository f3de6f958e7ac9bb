/*
 * Pins down the text side of the cards with tables of worked cases: font stacks, estimated text
 * widths, script direction, fitting text into a box, cleaning of input and darkening of colours.
 * The width estimate is the base of the rest of the layout, since the sizes, squeezes and cuts
 * expected from QrCards::fit() follow from the same per-character factors. Most tables use a
 * family outside the special width classes, so an ordinary character counts 0.56 of the type size.
 * A change to one factor or to the shrinking step therefore shifts expected numbers in several
 * tests at once.
 */
#include "harlune_apps/qr_cards/card_type.h"
#include "harlune_apps/qr_cards/qr_cards.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace harlune::testing::qr_text_test {
namespace {

// A family that matches none of the width classes: factor 0.56 per ordinary character.
const QString kPlain = QStringLiteral("Courier");
const QString kInterStack = card_types::inter().family;
const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one code point, two UTF-16 units
const QString kEllipsis = QString(QChar(0x2026));

// Pairs each type with a name for failure messages. The pointers refer to the objects the
// accessors return by reference, so nothing is copied.
std::vector<std::pair<const char*, const CardType*>> fixedTypes() {
    return {{"anton", &card_types::anton()},
            {"inter", &card_types::inter()},
            {"spaceGrotesk", &card_types::spaceGrotesk()},
            {"cormorantGaramond", &card_types::cormorantGaramond()},
            {"jost", &card_types::jost()},
            {"dmSerifDisplay", &card_types::dmSerifDisplay()},
            {"workSans", &card_types::workSans()},
            {"fraunces", &card_types::fraunces()},
            {"nunito", &card_types::nunito()}};
}

TEST(CardTypes, EveryStackFallsBackToVazirmatnThenAGenericFamily) {
    for (const auto& [name, type] : fixedTypes()) {
        const QStringList stack = type->family.split(u',');
        // Three entries are the least that can hold a family of its own, the Persian fallback and
        // the generic name. The check also keeps the index size() - 2 below in range.
        ASSERT_GE(stack.size(), 3) << name;
        // The comparison is exact, so a space after the comma in a stack would fail here.
        EXPECT_EQ(stack.at(stack.size() - 2), QStringLiteral("\"Vazirmatn\"")) << name;
        const QString generic = stack.last();
        EXPECT_TRUE(generic == u"serif" || generic == u"sans-serif") << name << ": " << generic.toStdString();
    }
}

TEST(CardTypes, EachWebFontQueryAsksForTheStacksFirstFamily) {
    for (const auto& [name, type] : fixedTypes()) {
        QString first = type->family.section(u',', 0, 0);
        ASSERT_TRUE(first.startsWith(u'"') && first.endsWith(u'"')) << name;
        // Takes off the quotes and writes spaces as plus signs, the form a query needs: "Space
        // Grotesk" in quotes has to become Space+Grotesk. Only the part of the query before the
        // first colon is compared, so weights after it are free.
        first = first.mid(1, first.size() - 2).replace(u' ', u'+');
        EXPECT_EQ(type->fontQuery.section(u':', 0, 0), first) << name;
        EXPECT_FALSE(type->fontQuery.contains(u' ')) << name;
    }
}

TEST(CardTypes, FixedStacksFallIntoTheirWidthClasses) {
    // Width of one ordinary lower-case character at size 1: the family's factor.
    const std::vector<std::pair<const CardType*, double>> cases = {
        {&card_types::anton(), 0.43},        {&card_types::inter(), 0.56},
        {&card_types::spaceGrotesk(), 0.53}, {&card_types::cormorantGaramond(), 0.47},
        {&card_types::jost(), 0.53},         {&card_types::dmSerifDisplay(), 0.53},
        {&card_types::workSans(), 0.53},     {&card_types::fraunces(), 0.53},
        {&card_types::nunito(), 0.53}};
    for (const auto& [type, factor] : cases)
        EXPECT_NEAR(QrCards::textWidth(QStringLiteral("a"), type->family, 1), factor, 1e-12) << type->family;
}

// One call of QrCards::textWidth() and its result. `tracking` is in em, so 0.1 at size 10 adds 1
// to each character, the last one included: "ab" is 2 * 5.6 + 2 * 1 = 13.2.
struct WidthCase {
    const char* name;
    QString text;
    QString family;
    double size;
    double tracking;
    bool upper;
    double expected;
};

TEST(CardTextWidth, EstimatesFromCharacterClasses) {
    // An ordinary character counts 1, a narrow one 0.5, a wide one 1.45 and a capital or digit
    // 1.12, each times the family's factor and the size: "m" is 1.45 * 0.56 * 10 = 8.12. A space
    // is 0.28 em in every family. The upper-case flag does not change the text here, it raises the
    // factor by 12 %, so "a" gives 6.272. Right-to-left text has the factor 0.5 for the whole
    // string, but classes and spaces still count: "m", a space and a Hebrew letter give 7.25 + 2.8
    // + 5 = 15.05.
    const std::vector<WidthCase> cases = {
        {"ordinary character", "a", kPlain, 10, 0, false, 5.6},
        {"narrow characters", "il.,:;!|'", kPlain, 10, 0, false, 9 * 2.8},
        {"wide characters", "mwMW@", kPlain, 10, 0, false, 5 * 8.12},
        {"capitals and digits", "AZ07", kPlain, 10, 0, false, 4 * 6.272},
        {"space is fixed whatever the family", " ", card_types::anton().family, 10, 0, false, 2.8},
        {"only U+0020 is a space", QString(QChar(0x00A0)), kPlain, 10, 0, false, 5.6},
        {"condensed family", "a b", QStringLiteral("\"Bebas Neue\",Impact"), 10, 0, false, 11.4},
        {"family matched in any case", "a", QStringLiteral("ANTON"), 10, 0, false, 4.3},
        {"oswald is condensed", "a", QStringLiteral("Oswald"), 10, 0, false, 4.3},
        {"league gothic is condensed", "a", QStringLiteral("League Gothic"), 10, 0, false, 4.3},
        {"playfair is a serif", "a", QStringLiteral("Playfair Display"), 10, 0, false, 5.3},
        {"sans-serif stack not led by Inter", "a", card_types::nunito().family, 10, 0, false, 5.3},
        {"Inter stack", "a", kInterStack, 10, 0, false, 5.6},
        {"tracking added per character", "ab", kPlain, 10, 0.1, false, 13.2},
        {"upper case widens a wide family", "a", kPlain, 10, 0, true, 6.272},
        {"upper case widens cormorant", "a", card_types::cormorantGaramond().family, 10, 0, true, 5.264},
        {"upper case leaves a condensed family", "a", card_types::anton().family, 10, 0, true, 4.3},
        {"arabic", QString::fromUtf8("سلام"), kInterStack, 10, 0, false, 20},
        {"hebrew ignores upper case", QString::fromUtf8("שלום"), kPlain, 10, 0, true, 20},
        {"one rtl letter sets the whole text", QString::fromUtf8("m ש"), kPlain, 10, 0, false, 15.05},
        {"an emoji is one character", kEmoji, kPlain, 10, 0, false, 5.6},
        {"an emoji takes the tracking once", kEmoji, kPlain, 10, 0.1, false, 6.6},
        {"empty text", "", kPlain, 10, 0, false, 0},
        {"scales with the size", "aa", kPlain, 2.5, 0, false, 2.8},
    };
    for (const WidthCase& c : cases)
        EXPECT_NEAR(QrCards::textWidth(c.text, c.family, c.size, c.tracking, c.upper), c.expected, 1e-9)
            << c.name;
}

TEST(CardTextDirection, RightToLeftScriptsAndPresentationForms) {
    // One character in the ranges is enough to make the whole text right-to-left. The single code
    // points sit on or next to the edges: U+0590 to U+08FF counts with both ends, and the
    // presentation forms start at U+FB1D, so U+FB1C is still left-to-right. An emoji is stored as
    // two surrogates, and neither may be taken for one of these forms.
    const std::vector<std::pair<QString, bool>> cases = {
        {QString::fromUtf8("שלום"), true},      // Hebrew
        {QString::fromUtf8("مرحبا"), true},     // Arabic
        {QString::fromUtf8("پیتزا گرم"), true}, // Persian letters beyond Arabic
        {QString::fromUtf8("Menu ܫ"), true},    // Syriac inside Latin text
        {QString(QChar(0x0590)), true},         // first of the block
        {QString(QChar(0x08FF)), true},         // last of the extended Arabic block
        {QString(QChar(0xFB1D)), true},         // Hebrew presentation form
        {QString(QChar(0xFDF2)), true},         // Arabic ligature
        {QString(QChar(0xFEFB)), true},         // Arabic presentation form B
        {QString(QChar(0x058F)), false},        // Armenian, just before
        {QString(QChar(0x0900)), false},        // Devanagari, just after
        {QString(QChar(0xFB1C)), false},        // Latin ligatures before the Hebrew forms
        {QString(QChar(0xFF21)), false},        // full-width Latin after the forms
        {QStringLiteral("Pizza & Grill"), false},
        {QString::fromUtf8("Café ñ ü"), false},
        {kEmoji, false},
        {QString(), false},
    };
    for (const auto& [text, rtl] : cases)
        EXPECT_EQ(QrCards::isRtl(text), rtl) << text.toStdString();
}

// One call of QrCards::fit() and its result. `leading` multiplies the type size to give the height
// of a line, and `minSize` and `maxSize` bound the search. `squeeze` is the horizontal scale, 1
// when the lines fit as they are, and `cut` tells whether text was dropped.
struct FitCase {
    const char* name;
    QString text;
    int lines;
    bool upper;
    double boxH;
    double leading;
    double maxSize;
    double minSize;
    double boxW;
    QStringList fit;
    double size;
    double squeeze;
    bool cut;
};

TEST(CardTextFitting, PicksTheLargestSizeOrSqueezesAndCuts) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const QStringList tenA{QStringLiteral("aaaaaaaaaa")};
    // When the width still overflows, the line is squeezed to no less than 0.8, and only then cut.
    // Ten "a" at 5 mm are 28 mm wide: a 25 mm box squeezes them to 25 / 28, but a 10 mm box takes
    // at most 10 / 0.8 = 12.5 mm. Three letters and the ellipsis are 11.2 mm and stay, four would
    // be 14. In the two-line cases "bb c" and the ellipsis make 12.6 mm, within 12 / 0.8 = 15,
    // while "bb cc" would make 15.4.
    const std::vector<FitCase> cases = {
        {"fits at the maximum", "aaaaa", 1, false, 20, 1, 10, 2, 30, {"aaaaa"}, 10, 1, false},
        // 5.6 em wide, the box takes 8 mm type: 10, 9.4, 8.836, 8.306 fail, 7.807 fits.
        {"shrinks in steps of 6 %", "aaaaaaaaaa", 1, false, 20, 1, 10, 1, 44.8, tenA, 7.8074896, 1, false},
        // After 9.4 the next step (8.836) would pass the minimum: the minimum itself is tried and fits.
        {"always tries the minimum", "aaaaaaaaaa", 1, false, 20, 1, 10, 9, 50.4, tenA, 9, 1, false},
        {"height decides too",
         "aaaaa",
         1,
         false,
         5,
         1.25,
         10,
         1,
         100,
         {"aaaaa"},
         3.9529179875968152,
         1,
         false},
        {"wraps into the allowed lines",
         "aaaa aaaa",
         2,
         false,
         25,
         1,
         10,
         1,
         30,
         {"aaaa", "aaaa"},
         10,
         1,
         false},
        {"one line shrinks until both words fit",
         "aaaa   aaaa",
         1,
         false,
         25,
         1,
         10,
         1,
         30,
         {"aaaa aaaa"},
         6.095689385410813,
         1,
         false},
        // Joined, the line counts 0.5 per letter (27.8 mm); at the Latin factor it would be 30.2 mm.
        {"a right-to-left word sets the whole line's factor",
         QString::fromUtf8("aaaa ש"),
         2,
         false,
         25,
         1,
         10,
         1,
         30,
         {QString::fromUtf8("aaaa ש")},
         10,
         1,
         false},
        {"empty text", "", 1, false, 8, 1.25, 10, 2, 30, {}, 6.095689385410813, 1, false},
        {"white space only", " \t\n ", 1, false, 8, 1.25, 10, 2, 30, {}, 6.095689385410813, 1, false},
        {"empty text in a box lower than the minimum", "", 1, false, 1, 1.25, 10, 2, 30, {}, 0.8, 1, false},
        {"too low for the minimum: the height sets the size", "aaaaaaaaaa", 1, false, 4, 1.25, 10, 5, 100,
         tenA, 3.2, 1, false},
        {"a long word is squeezed, not broken", "aaaaaaaaaa", 1, false, 10, 1, 10, 5, 25, tenA, 5, 25.0 / 28,
         false},
        {"a longer word is cut with an ellipsis",
         "aaaaaaaaaa",
         1,
         false,
         10,
         1,
         10,
         5,
         10,
         {"aaa" + kEllipsis},
         5,
         10.0 / 11.2,
         true},
        {"the cut keeps one character", "WWWWW", 1, false, 10, 1, 5, 5, 0.1, {"W" + kEllipsis}, 5, 0.8, true},
        {"white space before the cut is dropped",
         "aa aaaaaaaaa",
         1,
         false,
         6,
         1,
         5,
         5,
         10,
         {"aa" + kEllipsis},
         5,
         1,
         true},
        // At 5 mm every word needs its own line; two lines fit the height, so the rest joins the second.
        {"overflow joins the last line",
         "aa bb cc dd ee",
         2,
         false,
         10,
         1,
         5,
         5,
         12,
         {"aa", "bb c" + kEllipsis},
         5,
         12.0 / 12.6,
         true},
        {"the height allows fewer lines than asked",
         "aa bb cc dd ee",
         4,
         false,
         10,
         1,
         5,
         5,
         12,
         {"aa", "bb c" + kEllipsis},
         5,
         12.0 / 12.6,
         true},
        {"one line takes all the words",
         "aa bb cc dd ee",
         1,
         false,
         10,
         1,
         5,
         5,
         12,
         {"aa b" + kEllipsis},
         5,
         12.0 / 12.6,
         true},
        // Upper-cased "MENU" is 3.016832 em with the 12 % extra; lower-case it would fit in 28 mm.
        {"upper case is set and measured wider",
         "menu",
         1,
         true,
         100,
         1,
         10,
         10,
         28,
         {"MENU"},
         10,
         28.0 / 30.16832,
         false},
        {"an emoji is never split by the cut",
         kEmoji.repeated(5),
         1,
         false,
         10,
         1,
         5,
         5,
         5,
         {kEmoji + kEllipsis},
         5,
         5.0 / 5.6,
         true},
        {"an infinite maximum ends at the minimum",
         "aaaaa",
         1,
         false,
         20,
         1,
         kInf,
         5,
         30,
         {"aaaaa"},
         5,
         1,
         false},
    };
    for (const FitCase& c : cases) {
        // Tracking is 0 throughout this table, and the test below covers it.
        const CardTextFit fit = QrCards::fit(c.text, kPlain, c.lines, c.upper, c.boxH, c.leading, c.maxSize,
                                             c.minSize, 0, c.boxW);
        EXPECT_EQ(fit.lines, c.fit) << c.name;
        EXPECT_NEAR(fit.size, c.size, 1e-9) << c.name;
        EXPECT_NEAR(fit.squeeze, c.squeeze, 1e-9) << c.name;
        EXPECT_EQ(fit.cut, c.cut) << c.name;
        // A cut through the middle of a surrogate pair would leave invalid UTF-16.
        for (const QString& line : fit.lines)
            EXPECT_TRUE(QStringView(line).isValidUtf16()) << c.name;
    }
}

TEST(CardTextFitting, TrackingCountsInTheFit) {
    // With 0.1 em tracking "aaaaa" is 3.3 em: 33 mm at 10 and 31.02 mm at 9.4 overflow 30 mm, 8.836
    // gives 29.16.
    const CardTextFit fit = QrCards::fit(QStringLiteral("aaaaa"), kPlain, 1, false, 20, 1, 10, 2, 0.1, 30);
    EXPECT_EQ(fit.lines, QStringList{QStringLiteral("aaaaa")});
    // Two steps down from 10: 10 * 0.94 * 0.94 = 8.836.
    EXPECT_NEAR(fit.size, 8.836, 1e-9);
}

TEST(CardTextFitting, AVeryLongTextIsCutWithoutRemeasuringEveryPrefix) {
    // 150 000 characters all end up on the one line; a cut that measured each shorter prefix afresh would
    // take minutes here.
    const QString text = QStringLiteral("ab ").repeated(50000);
    // Equal maximum and minimum leave no room to shrink, so the call goes straight to the cut. The
    // 10 mm box takes 12.5 mm before squeezing: "ab", a space and the ellipsis are 9.8 mm, and one
    // more letter makes 12.6. The space at the end is then dropped.
    const CardTextFit fit = QrCards::fit(text, kPlain, 1, false, 6, 1, 5, 5, 0, 10);
    EXPECT_EQ(fit.lines, QStringList{"ab" + kEllipsis});
    EXPECT_TRUE(fit.cut);
}

// `max` counts code points, not UTF-16 units, so 60 emoji pass a limit of 60 although the string
// is 120 units long.
struct CleanCase {
    const char* name;
    QString text;
    int max;
    QString expected;
};

TEST(CardTextCleaning, ControlsBracketsSpacesAndTheCut) {
    const QString sixtyA = QStringLiteral("a").repeated(60);
    // Control characters and angle brackets turn into spaces rather than vanish, which keeps the
    // words on both sides apart. Runs of spaces then become one, and the ends are trimmed.
    // Trimming has to happen after the cut as well: 59 letters, a space and more text cut to 60
    // would otherwise end in that space. The byte order mark U+FEFF is treated as a space too. A
    // limit of zero or less gives an empty text.
    const std::vector<CleanCase> cases = {
        {"line break and tab between words", "Order\n\tnow", 60, "Order now"},
        {"angle brackets become spaces", "<b>Fresh</b>", 60, "b Fresh /b"},
        {"runs of spaces collapse and ends are trimmed", "   two    words   ", 60, "two words"},
        {"every control character", QStringLiteral("a%1b%2c").arg(QChar(0x0001)).arg(QChar(0x001F)), 60,
         "a b c"},
        {"unicode spaces collapse too", QString::fromUtf8("\u00A0a\u2003\u3000b\uFEFF"), 60, "a b"},
        {"other scripts are kept", QString::fromUtf8("  سفارش   آنلاین "), 60,
         QString::fromUtf8("سفارش آنلاین")},
        {"trimmed again after the cut",
         QStringLiteral("x").repeated(59) + u' ' + QStringLiteral("y").repeated(10), 60,
         QStringLiteral("x").repeated(59)},
        {"exactly max characters stay", sixtyA, 60, sixtyA},
        {"an emoji at the cut stays whole", QStringLiteral("a").repeated(59) + kEmoji + "bbb", 60,
         QStringLiteral("a").repeated(59) + kEmoji},
        {"emoji count one character each", kEmoji.repeated(60), 60, kEmoji.repeated(60)},
        {"emoji beyond the limit are dropped whole", kEmoji.repeated(61), 60, kEmoji.repeated(60)},
        {"a limit of nothing", "text", 0, ""},
        {"a negative limit", "text", -5, ""},
    };
    for (const CleanCase& c : cases)
        EXPECT_EQ(cleanCardText(c.text, c.max), c.expected) << c.name;
}

TEST(CardTextCleaning, JsonValuesOfAnyKind) {
    // A Json value is turned into text first and then cleaned by the same rules. A missing value
    // gives an empty text, numbers and booleans their usual spelling, and the two characters of
    // "\r\n" leave a single space.
    const std::vector<std::tuple<const char*, Json, QString>> cases = {
        {"missing", Json(), ""},
        {"text", Json("  Scan\r\nme <now> "), "Scan me now"},
        {"whole number", Json(12), "12"},
        {"bool", Json(true), "true"},
        {"text cut to the limit", Json(std::string(100, 'z')), QStringLiteral("z").repeated(80)},
    };
    for (const auto& [name, value, expected] : cases)
        EXPECT_EQ(cleanCardText(value, 80), expected) << name;
}

TEST(CardColours, DarkenStepsTowardsBlackUntilWhiteReads) {
    // Each step multiplies a channel by 0.88 and rounds, as in 255 * 0.88 = 224.4, which gives
    // 224. The loop stops once the contrast with white reaches the minimum. Since no colour goes
    // beyond 21, a minimum of 100 runs into the limit of twelve steps, which ends at 55, or hex
    // 37.
    const std::vector<std::tuple<const char*, std::string, double, std::string>> cases = {
        // 255 → 224, 197, 173, 152, 134, 118 (contrast 4.54), 104 (5.57).
        {"white takes seven steps to 4.6", "#FFFFFF", 4.6, "#686868"},
        {"4.54 already passes 4.5", "#FFFFFF", 4.5, "#767676"},
        {"already dark enough", "#1F4E79", 4.6, "#1F4E79"},
        {"already dark enough for a higher minimum", "#8E2A2A", 5.5, "#8E2A2A"},
        {"stops after twelve steps", "#FFFFFF", 100, "#373737"},
        {"black is already at the most contrast", "#000000", 21, "#000000"},
    };
    for (const auto& [name, colour, min, expected] : cases)
        EXPECT_EQ(darken(colour, min), expected) << name;
    // Without a second argument the result is the one for a minimum of 4.6.
    EXPECT_EQ(darken("#FFFFFF"), "#686868");
}

} // namespace
} // namespace harlune::testing::qr_text_test
