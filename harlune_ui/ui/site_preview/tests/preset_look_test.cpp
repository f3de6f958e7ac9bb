/*
 * Checks the colour parser and PresetLook without any QML. Tables of presets, names and verbs are
 * fed through the setters, and the getters are compared with literal expectations. Each table row
 * gets a fresh object, so nothing carries over, while the palette, tile and notification tests
 * change one object step by step and depend on the order of those steps. Colours that come from
 * blending or hue conversion are compared with a small tolerance, the others exactly.
 */
#include "harlune_ui/ui/site_preview/preset_look.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace harlune::ui::preset_look_tests {
namespace {

::testing::AssertionResult near(const QColor& actual, const QColor& expected) {
    // Takes the largest difference over the four channels, so a single channel that is off by 2
    // fails even when the rest match. One step is allowed for rounding to 8 bits.
    const int off =
        std::max({std::abs(actual.red() - expected.red()), std::abs(actual.green() - expected.green()),
                  std::abs(actual.blue() - expected.blue()), std::abs(actual.alpha() - expected.alpha())});
    if (off <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.name(QColor::HexArgb).toStdString() << " is not "
                                         << expected.name(QColor::HexArgb).toStdString();
}

struct HexCase {
    const char* text;
    QRgb colour;
};

TEST(HexColor, readsSixDigitsWithOrWithoutHashAndMakesEverythingElseGrey) {
    // " 123456" and "+12345" are six characters that a lenient number parser could accept. "blue"
    // and "#80FFFFFF" are valid to QColor itself, yet must still turn grey here.
    const HexCase cases[] = {
        {"#1D4ED8", 0xFF1D4ED8}, {"1d4ed8", 0xFF1D4ED8}, {"#000000", 0xFF000000},  {"", 0xFF888888},
        {"#", 0xFF888888},       {"#12345", 0xFF888888}, {"#1234567", 0xFF888888}, {"#GG0000", 0xFF888888},
        {" 123456", 0xFF888888}, {"+12345", 0xFF888888}, {"blue", 0xFF888888},     {"#80FFFFFF", 0xFF888888},
    };
    for (const HexCase& c : cases)
        EXPECT_EQ(hexColor(QString::fromUtf8(c.text)).rgba(), c.colour) << c.text;
}

// Most fields are the expected getter values. barOnBackground and scrim instead choose between two
// expected results: the bar's colour, and the pair of hero shade colours.
struct ShapeCase {
    const char* id;
    qreal radius, buttonRadius;
    bool upper, serif;
    int weight;
    qreal spacing;
    bool barOnBackground, centred, scrim, tileBorder, tileShadow;
};

// Presets chosen for their corners, buttons, cards, heading faces and darkness.
TEST(PresetLook, shapesFollowThePreset) {
    const ShapeCase cases[] = {
        // radius 20 is limited to 12; rounded buttons 12 x 0.75 + 2 = 11, limited to 10
        {"warm", 12, 10, false, true, 800, -0.2, true, false, false, false, true},
        // square buttons and the street pair: upper case, heavy, spaced; solid bar on the surface
        {"street", 6, 2, true, false, 800, 0.4, false, false, false, true, false},
        {"green", 12, 99, false, false, 800, -0.2, true, false, false, false, true},
        // dark and elevated: a border, no shadow
        {"bold", 12, 10, true, false, 800, -0.2, true, false, false, true, false},
        {"persian", 12, 10, false, true, 600, -0.2, true, true, true, true, false},
        {"bistro", 12, 10, false, true, 600, -0.2, true, false, false, true, false},
        {"barber", 4, 2, true, false, 800, 0.4, false, false, false, true, false},
        {"finedining", 2, 2, true, true, 600, -0.2, false, true, true, true, false},
        {"studio", 10, 9.5, false, false, 600, -0.2, true, false, false, false, false},
        {"minimal", 2, 3.5, true, false, 800, -0.2, true, false, false, false, true},
        // navigation in upper case with pill buttons
        {"salon", 12, 99, true, true, 600, -0.2, true, true, false, false, false},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.id);
        PresetLook look;
        look.setStyleId(QString::fromUtf8(c.id));
        EXPECT_DOUBLE_EQ(look.radius(), c.radius);
        // Rounded buttons below the limit of 10 keep the plain formula: studio gives 10 x 0.75 + 2
        // = 9.5 and minimal 2 x 0.75 + 2 = 3.5. Pill buttons report 99 whatever the corner radius.
        EXPECT_DOUBLE_EQ(look.buttonRadius(), c.buttonRadius);
        EXPECT_EQ(look.upper(), c.upper);
        EXPECT_EQ(look.headSerif(), c.serif);
        EXPECT_EQ(look.headWeight(), c.weight);
        EXPECT_DOUBLE_EQ(look.headSpacing(), c.spacing);
        EXPECT_EQ(look.barColour(), c.barOnBackground ? look.background() : look.surface());
        EXPECT_EQ(look.heroCentred(), c.centred);
        // Both shades are black and differ only in alpha. With the scrim it runs from about 42% at
        // the top to 66% at the bottom; without it, from about 18% to 76%, leaving the top much
        // lighter.
        EXPECT_EQ(look.shadeTop().rgba(), c.scrim ? 0x6B000000u : 0x2E000000u);
        EXPECT_EQ(look.shadeBottom().rgba(), c.scrim ? 0xA8000000u : 0xC2000000u);
        EXPECT_EQ(look.tileBorder(), c.tileBorder);
        EXPECT_EQ(look.tileShadow(), c.tileShadow);
        EXPECT_DOUBLE_EQ(look.tileRadius(), c.radius * 0.6);
        EXPECT_DOUBLE_EQ(look.swatchRadius(), c.radius * 0.4);
    }
}

// Literal results from the limited radius, 12 x 0.6 and 12 x 0.4; the unlimited 20 would give 12
// and 8.
TEST(PresetLook, cornerRadiusTwentyGivesTilesOfSevenPointTwoAndSwatchesOfFourPointEight) {
    PresetLook look;
    look.setStyleId(QStringLiteral("warm"));
    EXPECT_DOUBLE_EQ(look.tileRadius(), 7.2);
    EXPECT_DOUBLE_EQ(look.swatchRadius(), 4.8);
}

struct WordsCase {
    const char *id, *name, *verb;
    const char *shown, *nameText, *order, *heroButton, *menu;
};

TEST(PresetLook, wordsFollowTheLetterCaseAndTheBusinessName) {
    // The bar's order text ignores the verb: clean with "Book" still gives "Order", while its hero
    // button becomes "Book now". A name is trimmed before it is shown, and Persian script passes
    // through unchanged because it has no letter case.
    const WordsCase cases[] = {
        {"street", "  Joe’s grill ", "Order", "Joe’s grill", "JOE’S GRILL", "ORDER", "ORDER NOW", "MENU"},
        // upper case wins over the verb
        {"barber", "Kai", "Book", "Kai", "KAI", "ORDER", "ORDER NOW", "MENU"},
        {"clean", "", "Book", "Clean professional", "Clean professional", "Order", "Book now", "Menu"},
        {"clean", "   ", "Order", "Clean professional", "Clean professional", "Order", "Order now", "Menu"},
        {"persian", "کافه نارنج", "Order", "کافه نارنج", "کافه نارنج", "Order", "Order now", "Menu"},
        {"salon", "", "Order", "Soft studio", "SOFT STUDIO", "ORDER", "ORDER NOW", "MENU"},
        // an id that names no preset wears the default one
        {"no-such-style", "", "Order", "Modern", "Modern", "Order", "Order now", "Menu"},
    };
    for (const WordsCase& c : cases) {
        SCOPED_TRACE(c.id);
        PresetLook look;
        look.setStyleId(QString::fromUtf8(c.id));
        look.setName(QString::fromUtf8(c.name));
        look.setVerb(QString::fromUtf8(c.verb));
        EXPECT_EQ(look.shownName(), QString::fromUtf8(c.shown));
        EXPECT_EQ(look.nameText(), QString::fromUtf8(c.nameText));
        EXPECT_EQ(look.orderText(), QString::fromUtf8(c.order));
        EXPECT_EQ(look.heroButtonText(), QString::fromUtf8(c.heroButton));
        EXPECT_EQ(look.menuText(), QString::fromUtf8(c.menu));
    }
}

TEST(PresetLook, paletteIsThePresetsWithTheChosenAccentOnly) {
    PresetLook look;
    look.setStyleId(QStringLiteral("clean"));
    EXPECT_EQ(look.background().rgba(), 0xFFF7F8FAu);
    EXPECT_EQ(look.surface().rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(look.ink().rgba(), 0xFF101828u);
    EXPECT_EQ(look.line().rgba(), 0xFFE4E7ECu);
    EXPECT_EQ(look.accentColour().rgba(), 0xFF1D4ED8u);
    EXPECT_FALSE(look.dark());
    EXPECT_EQ(look.title(), QStringLiteral("Clean professional"));
    EXPECT_FALSE(look.goodFor().isEmpty());

    look.setAccent(QStringLiteral("#0B6E99"));
    EXPECT_EQ(look.accentColour().rgba(), 0xFF0B6E99u);
    EXPECT_EQ(look.onAccent().rgba(), 0xFFFFFFFFu);
    // Not a colour: the preset's own.
    look.setAccent(QStringLiteral("teal"));
    // QColor knows the name "teal", but only the hex form counts as an accent. The fallback is the
    // preset's own colour, not the grey that hexColor gives for unreadable text.
    EXPECT_EQ(look.accentColour().rgba(), 0xFF1D4ED8u);

    look.setStyleId(QStringLiteral("midnight"));
    EXPECT_TRUE(look.dark());
}

TEST(PresetLook, flatTilesBlendFourPercentOfInkIntoTheSurface) {
    PresetLook look;
    look.setStyleId(QStringLiteral("studio")); // surface #FFFFFF, ink #1A1A1A, flat cards
    // Per channel this is 255 x 0.96 + 26 x 0.04 = 245.84, which rounds to 246, or 0xF6.
    EXPECT_TRUE(near(look.tileColour(), QColor(0xF6, 0xF6, 0xF6)));
    look.setStyleId(QStringLiteral("clean")); // elevated cards keep the surface
    EXPECT_EQ(look.tileColour(), look.surface());
    // Half the muted colour's alpha under the tiles.
    EXPECT_EQ(look.barUnderTiles().alpha(), 128);
    // Only the alpha differs from the muted colour: half of 255 is 127.5, stored as 128.
    EXPECT_EQ(look.barUnderTiles().rgb(), look.muted().rgb());
}

TEST(PresetLook, swatchesRunFromTheHueToTwentyFiveDegreesOnDarker) {
    const PresetLook look;
    EXPECT_TRUE(near(look.swatchStart(18), QColor(192, 120, 89)));
    // The end hue is 18 + 25 = 43, which puts green at 45 + 89 x 43 / 60, about 109, between the
    // lowest channel 45 and the highest 134. For hue 350 the sum 375 becomes 15, and green falls
    // to about 67.
    EXPECT_TRUE(near(look.swatchEnd(18), QColor(134, 109, 45)));
    // The end hue wraps past 360.
    EXPECT_TRUE(near(look.swatchEnd(350), QColor(134, 67, 45)));
}

TEST(PresetLook, notifiesOncePerRealChange) {
    PresetLook look;
    // The spy is attached before the first setter so that no signal is missed. Of the six calls,
    // the repeated "street" and "Kai" stay silent, leaving one signal each for style, name, accent
    // and verb.
    QSignalSpy spy(&look, &PresetLook::changed);
    look.setStyleId(QStringLiteral("street"));
    look.setStyleId(QStringLiteral("street"));
    look.setName(QStringLiteral("Kai"));
    look.setName(QStringLiteral("Kai"));
    look.setAccent(QStringLiteral("#112233"));
    look.setVerb(QStringLiteral("Book"));
    EXPECT_EQ(spy.count(), 4);
}

} // namespace
} // namespace harlune::ui::preset_look_tests
