/*
 * Pins the theme's colours and sizes to literal values, so that a changed token or a shifted
 * position fails here. The token tests read each set through roles(), which checks values and
 * order at once. The other tests build whole themes with buildTheme and look at the derived
 * colours, the accent fallback, blending and the title font.
 */
#include "harlune_ui/theme/hl_theme.h"

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

// QColor::name gives lower-case digits, so they are raised to match the literals. HexRgb leaves
// out the alpha, which these comparisons therefore do not cover.
QStringList names(const QList<QColor>& colors) {
    QStringList out;
    for (const QColor& color : colors)
        out << color.name(QColor::HexRgb).toUpper();
    return out;
}

TEST(ThemeTokens, colourSetsHoldEveryRoleInOrder) {
    EXPECT_EQ(names(HLColors::light().roles()),
              QStringList({"#F3F5F8", "#FFFFFF", "#14202E", "#5D6B7C", "#DFE4EB", "#FDF1DC", "#E3F6EC",
                           "#FDE8E8", "#E5EEFB", "#9A5F00", "#127A49", "#B42318", "#1F5BB0", "#10233A"}));
    EXPECT_EQ(names(HLColors::dark().roles()),
              QStringList({"#0C1826", "#13233A", "#E6EDF5", "#8FA1B5", "#22385A", "#3A2C14", "#12342A",
                           "#3B1A1D", "#15294A", "#F5C06F", "#5FD69C", "#F58B8E", "#8FB6EF", "#081320"}));
}

TEST(ThemeTokens, accentsHoldEveryRoleOfBothSides) {
    struct Case {
        // Names the failing accent in the output of the loop below.
        const char* name;
        // A reference is enough because the accents are statics that live until the program exits.
        const HLAccent& accent;
        QStringList roles;
    };
    const Case cases[] = {
        {"business light",
         HLAccent::businessLight(),
         {"#10233A", "#183150", "#22406A", "#C9D6E6", "#6F86A3", "#10233A", "#FFFFFF", "#FDF1DC", "#10233A"}},
        {"business dark",
         HLAccent::businessDark(),
         {"#081320", "#183150", "#22406A", "#C9D6E6", "#6F86A3", "#F2A93B", "#10233A", "#3A2C14", "#F5C06F"}},
        {"customer light",
         HLAccent::customerLight(),
         {"#8A3A1C", "#9C4524", "#B0552E", "#FBE6DA", "#EBC0AB", "#A8431D", "#FFFFFF", "#FBE3D6", "#8A3A1C"}},
        {"customer dark",
         HLAccent::customerDark(),
         {"#2A140C", "#3D1F13", "#6B321C", "#F6D9CA", "#C9A08C", "#F08A5D", "#2A140C", "#4A2416", "#F5A47F"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(c.accent.roles()), c.roles) << c.name;
}

TEST(BuildTheme, lightBusinessInputsAndPrimary) {
    const HLTheme theme = buildTheme(Brightness::light, HLAccent::businessLight());
    EXPECT_EQ(theme.inputFocusBorder, QColor("#22406A"));
    EXPECT_EQ(theme.inputFocusBorderWidth, 1.5);
    EXPECT_EQ(theme.inputBorder, QColor("#DFE4EB"));
    EXPECT_EQ(theme.inputBorderWidth, 1.0);
    // The fill comes from the surface role, which is white in the light set.
    EXPECT_EQ(theme.inputFill, QColor(Qt::white));
    EXPECT_EQ(theme.inputRadius, 6.0);
    EXPECT_EQ(theme.inputInset, 12.0);
    EXPECT_EQ(theme.primary, QColor("#10233A"));
    EXPECT_EQ(theme.onPrimary, QColor(Qt::white));
    EXPECT_EQ(theme.scaffold, QColor("#F3F5F8"));
    EXPECT_EQ(theme.divider, QColor("#DFE4EB"));
    EXPECT_EQ(theme.bodyColor, QColor("#14202E"));
    EXPECT_EQ(theme.fontFamily, "Plex");
}

TEST(BuildTheme, darkBusinessPrimaryIsAmberWithNavyText) {
    const HLTheme theme = buildTheme(Brightness::dark, HLAccent::businessDark());
    EXPECT_EQ(theme.primary, QColor("#F2A93B"));
    EXPECT_EQ(theme.onPrimary, QColor("#10233A"));
    EXPECT_EQ(theme.surface, QColor("#13233A"));
    // The whole set is compared, so the theme has to carry the dark tokens unblended.
    EXPECT_EQ(theme.colors, HLColors::dark());
}

TEST(BuildTheme, snackBarsAndSwitches) {
    const HLTheme light = buildTheme(Brightness::light, HLAccent::businessLight());
    const HLTheme dark = buildTheme(Brightness::dark, HLAccent::businessDark());
    EXPECT_EQ(light.snackBackground, QColor("#10233A"));
    EXPECT_EQ(dark.snackBackground, QColor("#081320"));
    // Track and thumb colours and the snack bar's width are the same in both brightnesses; only
    // the snack background follows the accent.
    for (const HLTheme& theme : {light, dark}) {
        EXPECT_TRUE(theme.snackFloating);
        EXPECT_EQ(theme.snackWidth, 460.0);
        EXPECT_EQ(theme.switchTrackOn, QColor("#2BB673"));
        EXPECT_EQ(theme.switchTrackOff, QColor("#C3CCD7"));
        EXPECT_EQ(theme.switchThumb, QColor(Qt::white));
    }
}

TEST(BuildTheme, themeAccentFallsBackToTheBusinessAccentOfTheBrightness) {
    HLTheme light = buildTheme(Brightness::light, HLAccent::customerLight());
    EXPECT_EQ(light.themeAccent(), HLAccent::customerLight());
    // buildTheme always sets an accent, so the fallback is reached only by clearing it. The
    // business accent is then expected although the theme was built for the customer side.
    light.accent.reset();
    EXPECT_EQ(light.themeAccent(), HLAccent::businessLight());
    HLTheme dark = buildTheme(Brightness::dark, HLAccent::customerDark());
    dark.accent.reset();
    EXPECT_EQ(dark.themeAccent(), HLAccent::businessDark());
}

TEST(BuildTheme, buildsAFreshEqualValueEachCall) {
    // Two separate calls have to agree in every member, which holds as long as buildTheme depends
    // on nothing but its arguments.
    EXPECT_EQ(buildTheme(Brightness::dark, HLAccent::businessDark()),
              buildTheme(Brightness::dark, HLAccent::businessDark()));
    EXPECT_NE(buildTheme(Brightness::dark, HLAccent::businessDark()),
              buildTheme(Brightness::light, HLAccent::businessLight()));
}

TEST(ThemeTokens, interpolationRunsFromOneSetToTheOther) {
    // At 0 the blend adds nothing to the first set, so exact equality holds. At 1 the names are
    // compared, which tolerates differences finer than one 8-bit step.
    EXPECT_EQ(HLColors::lerp(HLColors::light(), HLColors::dark(), 0), HLColors::light());
    EXPECT_EQ(names(HLColors::lerp(HLColors::light(), HLColors::dark(), 1).roles()),
              names(HLColors::dark().roles()));
    const QColor half = HLAccent::lerp(HLAccent::businessLight(), HLAccent::businessDark(), 0.5).accentBase;
    // (16 + 8) / 2 / 255 is about 0.047; the tolerance of 0.01 is roughly two and a half 8-bit
    // steps.
    EXPECT_NEAR(half.redF(), (0x10 + 0x08) / 2.0 / 255, 0.01);
}

TEST(TitleStyle, boldBricolageWithTightSpacing) {
    const QFont font = titleFont(28);
    EXPECT_EQ(font.family(), "Bricolage");
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_NEAR(font.letterSpacing(), -0.4, 0.02); // Qt keeps 1/64 steps
    // Dividing by the factor gives the pixel size back at any screen density: at 96 dpi, 28 * 0.75
    // = 21 points, and 21 / 0.75 = 28.
    EXPECT_NEAR(font.pointSizeF() / pointsPerPixel(), 28, 0.01);
}

} // namespace
} // namespace harlune::ui
