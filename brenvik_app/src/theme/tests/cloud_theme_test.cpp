/*
 * Checks the theme that cloudTheme builds for each brightness against written-out colours, sizes
 * and weights, then checks how its fonts resolve on the running machine. Small helpers spell
 * colours as "#AARRGGBB" text, so a mismatch prints readably and a wrong alpha counts as a
 * difference. Two more helpers list the theme's text styles and button styles, letting one loop
 * apply a rule to all of them. The font tests work on Qt's substitution table, which is shared by
 * the whole process, so what they change there can reach other tests.
 */
#include "brenvik_app/src/theme/cloud_theme.h"
#include "harlune_ui/theme/hl_theme.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

using brenvik::CloudBorder;
using brenvik::CloudButtonStyle;
using brenvik::CloudTextStyle;
using brenvik::CloudTheme;
using brenvik::cloudTheme;
using harlune::ui::Brightness;

namespace {

QStringList names(const QList<QColor>& colours) {
    QStringList out;
    for (const QColor& colour : colours)
        out << colour.name(QColor::HexArgb).toUpper();
    return out;
}

// Adds the full alpha that the tables leave out: "#10233A" becomes "#FF10233A", the form names()
// gives.
QStringList opaque(const QStringList& hexes) {
    QStringList out;
    for (const QString& hex : hexes)
        out << QStringLiteral("#FF") + hex.mid(1).toUpper();
    return out;
}

QString argb(const QColor& colour) {
    return colour.name(QColor::HexArgb).toUpper();
}

// Both lists are positional: they follow the order in which roles() returns the colours, and the
// navigation bar test also picks accent entry 7 by index.
struct BrightnessCase {
    const char* name;
    bool dark;
    QStringList accent;
    QStringList tokens;
};

const std::vector<BrightnessCase> palettes{
    {"light",
     false,
     {"#10233A", "#183150", "#22406A", "#C9D6E6", "#6F86A3", "#10233A", "#FFFFFF", "#FDF1DC", "#10233A"},
     // The green ink is the base's darker one, which reads at 4.5:1 on its own pill.
     {"#F3F5F8", "#FFFFFF", "#14202E", "#5D6B7C", "#DFE4EB", "#FDF1DC", "#E3F6EC", "#FDE8E8", "#E5EEFB",
      "#9A5F00", "#127A49", "#B42318", "#1F5BB0", "#10233A"}},
    {"dark",
     true,
     {"#081320", "#183150", "#22406A", "#C9D6E6", "#6F86A3", "#F2A93B", "#10233A", "#3A2C14", "#F5C06F"},
     {"#0C1826", "#13233A", "#E6EDF5", "#8FA1B5", "#22385A", "#3A2C14", "#12342A", "#3B1A1D", "#15294A",
      "#F5C06F", "#5FD69C", "#F58B8E", "#8FB6EF", "#081320"}},
};

// Every text style the theme hands out, by where it shows.
std::vector<std::pair<const char*, CloudTextStyle>> textStyles(const CloudTheme& theme) {
    // A text style added to the theme has to be entered here too, or the font tests will pass
    // without looking at it.
    return {{"body", theme.textTheme.bodyMedium},
            {"label", theme.textTheme.labelLarge},
            {"primary body", theme.primaryTextTheme.bodyMedium},
            {"primary label", theme.primaryTextTheme.labelLarge},
            {"message", theme.snackBar.content},
            {"app bar title", theme.appBar.title},
            {"navigation label", theme.navigationBar.label},
            {"selected navigation label", theme.navigationBar.selectedLabel},
            {"filled button", theme.filledButton.text},
            {"elevated button", theme.elevatedButton.text},
            {"outlined button", theme.outlinedButton.text},
            {"text button", theme.textButton.text},
            {"icon button", theme.iconButton.text}};
}

// Works like textStyles(): a new kind of button is covered by the ring test only once it is
// listed.
std::vector<std::pair<const char*, CloudButtonStyle>> buttons(const CloudTheme& theme) {
    return {{"filled", theme.filledButton},
            {"elevated", theme.elevatedButton},
            {"outlined", theme.outlinedButton},
            {"text", theme.textButton},
            {"icon", theme.iconButton}};
}

} // namespace

TEST(CloudTheme, AccentAndColourTokensFollowTheBrightness) {
    for (const BrightnessCase& c : palettes) {
        const CloudTheme theme = cloudTheme(c.dark);
        EXPECT_EQ(theme.isDark(), c.dark) << c.name;
        // Whole lists are compared, so a role that is added, dropped or moved fails as well as a
        // changed colour.
        EXPECT_EQ(names(theme.accent().roles()), opaque(c.accent)) << c.name;
        EXPECT_EQ(names(theme.colors().roles()), opaque(c.tokens)) << c.name;
        // Page background, inputs and switches stay the base theme's.
        const harlune::ui::HLTheme base =
            harlune::ui::buildTheme(c.dark ? Brightness::dark : Brightness::light, theme.accent());
        // Single fields are compared rather than the whole base, because cloudTheme overwrites the
        // base's message background after building it.
        EXPECT_EQ(theme.base.scaffold, base.scaffold) << c.name;
        EXPECT_EQ(theme.base.inputFocusBorder, base.inputFocusBorder) << c.name;
        EXPECT_EQ(theme.base.switchTrackOn, base.switchTrackOn) << c.name;
        EXPECT_EQ(theme.base.primary, base.primary) << c.name;
    }
}

TEST(CloudTheme, IsPureAndAnythingButDarkIsLight) {
    EXPECT_EQ(cloudTheme(Brightness::dark), cloudTheme(Brightness::dark));
    EXPECT_EQ(cloudTheme(true), cloudTheme(Brightness::dark));
    EXPECT_EQ(cloudTheme(false), cloudTheme(Brightness::light));
    // Without this line, a theme that ignored its argument would satisfy the checks above.
    EXPECT_FALSE(cloudTheme(true) == cloudTheme(false));
    // cloudTheme compares with dark alone, so any other number takes the light branch, and it is
    // the normalised brightness that goes on to buildTheme.
    EXPECT_EQ(cloudTheme(static_cast<Brightness>(7)), cloudTheme(Brightness::light));
}

TEST(CloudTheme, MessageBarsAreNavyInLightAndPaleInDark) {
    struct Case {
        const char* name;
        bool dark;
        const char* background;
        const char* text;
        const char* action;
    };
    // The action colour changes with the background: amber on navy, dark brown on the pale bar.
    const Case cases[] = {
        {"light", false, "#FF10233A", "#FFFFFFFF", "#FFF2A93B"},
        {"dark", true, "#FFE6EDF5", "#FF10233A", "#FF7A4A00"},
    };
    for (const Case& c : cases) {
        const CloudTheme theme = cloudTheme(c.dark);
        const brenvik::CloudSnackBarStyle& bar = theme.snackBar;
        EXPECT_EQ(argb(bar.background), c.background) << c.name;
        EXPECT_EQ(argb(bar.content.color), c.text) << c.name;
        EXPECT_EQ(argb(bar.action), c.action) << c.name;
        EXPECT_EQ(argb(bar.closeIcon), c.text) << c.name;
        // rgb() reports full alpha whatever the colour holds, so this compares the hue alone; the
        // next line checks the transparency.
        EXPECT_EQ(bar.disabledAction.rgb(), bar.content.color.rgb()) << c.name;
        EXPECT_NEAR(bar.disabledAction.alphaF(), 0.6, 0.005) << c.name;
        EXPECT_DOUBLE_EQ(bar.content.lineHeight, 1.4) << c.name;
        // Body text otherwise: the base's running-text size and weight.
        EXPECT_EQ(bar.content.size, theme.textTheme.bodyMedium.size) << c.name;
        // Size and weight are compared one by one, since the message style differs from body text
        // in colour and line height.
        EXPECT_EQ(bar.content.weight, theme.textTheme.bodyMedium.weight) << c.name;
        EXPECT_TRUE(bar.floating) << c.name;
        // Width stays the base's; the base's own message colour is replaced too.
        EXPECT_EQ(bar.width, harlune::ui::HLTheme{}.snackWidth) << c.name;
        EXPECT_EQ(theme.base.snackBackground, bar.background) << c.name;
    }
}

TEST(CloudTheme, FocusColourIsAmberAtLowAlpha) {
    for (const bool dark : {false, true}) {
        const QColor focus = cloudTheme(dark).focusColor;
        // The mask drops the alpha byte that rgb() sets to FF, leaving 0xF2A93B.
        EXPECT_EQ(focus.rgb() & 0xFFFFFFu, 0xF2A93Bu);
        // The tolerance leaves room even for an alpha rounded to 8 bits: 0.28 would become 71/255,
        // about 0.278.
        EXPECT_NEAR(focus.alphaF(), 0.28, 0.005);
    }
}

TEST(CloudTheme, AppBarIsFlatOnTheSurfaceWithALineBelow) {
    for (const BrightnessCase& c : palettes) {
        const CloudTheme theme = cloudTheme(c.dark);
        const brenvik::CloudAppBarStyle& bar = theme.appBar;
        EXPECT_EQ(bar.background, theme.colors().surface) << c.name;
        EXPECT_EQ(bar.foreground, theme.colors().ink) << c.name;
        EXPECT_EQ(bar.elevation, 0) << c.name;
        EXPECT_EQ(bar.scrolledUnderElevation, 0) << c.name;
        // Only the alpha matters: a tint that is fully transparent has no visible colour.
        EXPECT_EQ(bar.surfaceTint.alpha(), 0) << c.name;
        // The extra parentheses keep the macro from splitting the braced value at its commas.
        EXPECT_EQ(bar.bottomBorder, (CloudBorder{1, theme.colors().lineColor, true})) << c.name;
        EXPECT_FALSE(bar.centerTitle) << c.name;
        EXPECT_EQ(bar.toolbarHeight, 56) << c.name;
        EXPECT_EQ(bar.title.color, theme.colors().ink) << c.name;
        EXPECT_EQ(bar.title.size, 16) << c.name;
        // 600 is QFont::DemiBold on the weight scale.
        EXPECT_EQ(bar.title.weight, 600) << c.name;
    }
}

TEST(CloudTheme, NavigationBarMarksTheSelectedItem) {
    for (const BrightnessCase& c : palettes) {
        const CloudTheme theme = cloudTheme(c.dark);
        const brenvik::CloudNavigationBarStyle& bar = theme.navigationBar;
        EXPECT_EQ(bar.height, 64) << c.name;
        EXPECT_EQ(bar.background, theme.colors().surface) << c.name;
        EXPECT_EQ(bar.elevation, 0) << c.name;
        EXPECT_EQ(bar.surfaceTint.alpha(), 0) << c.name;
        // Entry 7 is the accent's highlight, "#FDF1DC" in the light table. opaque() works on
        // lists, hence the list of one and front().
        EXPECT_EQ(argb(bar.indicator), opaque({c.accent[7]}).front()) << c.name;
        EXPECT_TRUE(bar.alwaysShowLabels) << c.name;
        EXPECT_EQ(bar.labelFor(true).weight, 600) << c.name;
        EXPECT_EQ(bar.labelFor(false).weight, 400) << c.name;
        // Size and ink are the same in both states; selection shows in the label's weight, the
        // icon's colour and the indicator.
        for (const bool selected : {true, false}) {
            EXPECT_EQ(bar.labelFor(selected).size, 12) << c.name;
            EXPECT_EQ(bar.labelFor(selected).color, theme.colors().ink) << c.name;
        }
        EXPECT_EQ(bar.iconFor(true), theme.colors().ink) << c.name;
        EXPECT_EQ(bar.iconFor(false), theme.colors().inkMuted) << c.name;
    }
}

TEST(CloudTheme, EveryKindOfButtonRingsOnlyKeyboardFocus) {
    for (const bool dark : {false, true}) {
        const CloudTheme theme = cloudTheme(dark);
        for (const auto& [name, button] : buttons(theme)) {
            // The argument is keyboard focus, so this takes the focus outline and the call further
            // down takes the button's own.
            const CloudBorder ring = button.borderFor(true);
            EXPECT_EQ(ring.width, 2.5) << name;
            EXPECT_EQ(argb(ring.color), "#FFF2A93B") << name;
            EXPECT_TRUE(ring.inside) << name;
            // Without keyboard focus the button keeps its own outline: the base sets none.
            EXPECT_FALSE(button.borderFor(false).present()) << name;
            // Button text is the base label style with the fallback added, so its size and weight
            // must match the theme's label.
            EXPECT_EQ(button.text.size, theme.textTheme.labelLarge.size) << name;
            EXPECT_EQ(button.text.weight, theme.textTheme.labelLarge.weight) << name;
        }
    }
}

TEST(CloudTheme, EveryTextStyleIsPlexWithThePersianFallback) {
    const QStringList expected{QStringLiteral("Plex"), QStringLiteral("Vazirmatn")};
    for (const bool dark : {false, true}) {
        const CloudTheme theme = cloudTheme(dark);
        EXPECT_EQ(theme.fontFamily, "Plex");
        EXPECT_EQ(theme.fontFallback, QStringList{"Vazirmatn"});
        for (const auto& [name, style] : textStyles(theme)) {
            // Order matters: Qt asks the families in turn, so Plex has to come first for Latin
            // letters to stay in it.
            EXPECT_EQ(style.font().families(), expected) << name;
            EXPECT_EQ(style.font().weight(), QFont::Weight(style.weight)) << name;
        }
        EXPECT_EQ(theme.textTheme.bodyMedium.color, theme.colors().ink);
        // The primary text theme shares fonts and sizes with the ordinary one and differs in its
        // ink.
        EXPECT_EQ(theme.primaryTextTheme.bodyMedium.color, theme.base.onPrimary);
    }
}

TEST(CloudTheme, FallbackIsNotAddedTwice) {
    const CloudTextStyle style = cloudTheme(false).textTheme.bodyMedium;
    // The style already carries "Vazirmatn" from the theme, so only "Other" is appended.
    EXPECT_EQ(style.withFallback({"Vazirmatn", "Other"}).fallback, (QStringList{"Vazirmatn", "Other"}));
}

TEST(CloudThemeFonts, StandInForThePersianFaceIsTheArabicScriptOne) {
    // Runs first so that the engine UI's Arabic-script face is there for the substitution to
    // resolve to.
    harlune::ui::installFonts();
    brenvik::installCloudFonts();
    // The repeat is deliberate: Qt skips a substitute that is already listed, so the table must
    // look the same after it.
    brenvik::installCloudFonts();
    const QString face = QFontInfo(QFont(brenvik::persianFallback)).family();
    // Where the machine has the real family, installCloudFonts adds no substitution and there is
    // nothing to compare.
    if (!QFontDatabase::hasFamily(brenvik::persianFallback)) {
        EXPECT_EQ(face, harlune::ui::families::persian);
        // Installing twice leaves one stand-in.
        EXPECT_EQ(QFont::substitutes(brenvik::persianFallback).join(u',').toLower(),
                  harlune::ui::families::persian.toLower());
    }
}

TEST(CloudThemeFonts, PersianLettersFallBackWhileLatinStaysInPlex) {
    harlune::ui::installFonts();
    // Here "Plex" itself falls back to an Arabic-script face; with only a Latin face behind it and a face of
    // its own behind the Persian family, Persian letters reach that face only through the theme's fallback.
    const QString plex = QStringLiteral("Plex");
    const QString persianFace = QStringLiteral("Noto Naskh Arabic");
    // Both substitution lists are kept here and put back at the end, because the table outlives
    // this test.
    const QStringList keptPersian = QFont::substitutes(brenvik::persianFallback);
    const QStringList keptPlex = QFont::substitutes(plex);
    // Inserting only appends, so an earlier substitute would stay ahead of the new one unless the
    // list is cleared first.
    QFont::removeSubstitutions(brenvik::persianFallback);
    QFont::insertSubstitution(brenvik::persianFallback, persianFace);
    QFont::removeSubstitutions(plex);
    QFont::insertSubstitution(plex, QStringLiteral("Noto Sans"));
    // The face Qt really picks for "Plex" on this machine, which may have another name; the runs
    // below are compared with this one.
    const QString latinFace = QFontInfo(QFont(QStringLiteral("Plex"))).family();

    qreal unseen = 0.37; // a size no earlier font had, so the faces are looked up afresh
    // The theme is a temporary, but textStyles() returns copies of its styles, and that list lives
    // as long as the loop.
    for (const auto& [name, style] : textStyles(cloudTheme(false))) {
        QFont font = style.font();
        // The offset grows before it is added, so the first style gets 0.38, the next 0.39, and no
        // two styles ask for the same size.
        font.setPointSizeF(font.pointSizeF() + (unseen += 0.01));
        // One Latin word and three Persian letters, so a single line needs both faces.
        QTextLayout layout(QStringLiteral("Menu \u0645\u0646\u0648"), font);
        // Glyph runs exist only once a line has been laid out.
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QStringList faces;
        // A glyph run has a single font, so the runs together name each face used for the text.
        for (const QGlyphRun& run : layout.glyphRuns())
            faces << run.rawFont().familyName().toLower();
        // Other faces may appear as well; only the absence of the Latin or the Persian one fails.
        // Case is levelled on both sides.
        EXPECT_TRUE(faces.contains(latinFace.toLower())) << name << ": " << faces.join(", ").toStdString();
        EXPECT_TRUE(faces.contains(persianFace.toLower())) << name << ": " << faces.join(", ").toStdString();
    }
    // Cleared before restoring, or the test's own substitutes would remain in front. The checks
    // above do not stop the test, so this also runs after a failed one.
    QFont::removeSubstitutions(brenvik::persianFallback);
    QFont::insertSubstitutions(brenvik::persianFallback, keptPersian);
    QFont::removeSubstitutions(plex);
    QFont::insertSubstitutions(plex, keptPlex);
}
