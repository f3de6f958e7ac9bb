/*
 * Checks the plain functions behind the kit's looks without any view: colours by tone, button kind
 * and lamp state, sizes, names, breakpoints and clamping. The tests call a function directly and
 * compare its result with literal values or with the light palette, so a changed value in the
 * style code shows up here.
 */
#include "harlune_ui/ui/widgets/kit_style.h"

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

const HLColors& light = HLColors::light();
const HLColors& dark = HLColors::dark();

TEST(PillStyle, coloursByToneAndOnlyNeutralHasABorder) {
    struct Case {
        Tone tone;
        QColor fill;
        QColor ink;
        bool bordered;
    };
    const Case cases[] = {
        {Tone::neutral, light.pageBg, light.inkMuted, true},
        {Tone::green, light.greenSoft, light.greenInk, false},
        {Tone::amber, light.amberSoft, light.amberInk, false},
        {Tone::red, light.redSoft, light.redInk, false},
        {Tone::blue, light.blueSoft, light.blueInk, false},
    };
    for (const Case& c : cases) {
        const PillStyle style = pillStyle(light, c.tone);
        // One loop covers the whole table, so the tone's number is printed to tell which row
        // failed.
        EXPECT_EQ(style.fill, c.fill) << int(c.tone);
        EXPECT_EQ(style.ink, c.ink) << int(c.tone);
        EXPECT_EQ(style.bordered, c.bordered) << int(c.tone);
    }
    EXPECT_EQ(pillStyle(dark, Tone::green).fill, QColor("#12342A"));
}

TEST(BtnStyle, coloursByKind) {
    const HLAccent& accent = HLAccent::businessLight();
    struct Case {
        BtnKind kind;
        QColor fill;
        QColor ink;
        QColor border;
    };
    const Case cases[] = {
        {BtnKind::normal, light.surface, light.ink, light.lineColor},
        {BtnKind::primary, QColor("#10233A"), QColor("#FFFFFF"), QColor("#10233A")},
        {BtnKind::amber, QColor("#F2A93B"), QColor("#10233A"), QColor("#F2A93B")},
        {BtnKind::green, QColor("#2BB673"), QColor("#FFFFFF"), QColor("#2BB673")},
        {BtnKind::danger, QColor("#E5484D"), QColor("#FFFFFF"), QColor("#E5484D")},
        {BtnKind::ghost, QColor(Qt::transparent), light.ink, QColor(Qt::transparent)},
    };
    for (const Case& c : cases) {
        // The three flags are small, big and enabled. Kinds are compared enabled, because
        // disabling changes the alpha of fill and ink.
        const BtnStyle style = btnStyle(light, accent, c.kind, false, false, true);
        EXPECT_EQ(style.fill, c.fill) << enumText(c.kind).toStdString();
        EXPECT_EQ(style.ink, c.ink) << enumText(c.kind).toStdString();
        EXPECT_EQ(style.border, c.border) << enumText(c.kind).toStdString();
    }
    // With the dark palette and accent the primary fill is #F2A93B in place of #10233A.
    EXPECT_EQ(btnStyle(dark, HLAccent::businessDark(), BtnKind::primary, false, false, true).fill,
              QColor("#F2A93B"));
}

TEST(BtnStyle, sizesAndTheSmallFlagWins) {
    struct Case {
        bool small;
        bool big;
        qreal height, inset, label, icon;
    };
    // In the last row both flags are set and the numbers equal those of the small row: 28 high,
    // not 42.
    const Case cases[] = {
        {true, false, 28, 10, 12.5, 14},
        {false, true, 42, 20, 14, 16},
        {false, false, 34, 14, 13, 16},
        {true, true, 28, 10, 12.5, 14},
    };
    for (const Case& c : cases) {
        const BtnStyle s = btnStyle(light, HLAccent::businessLight(), BtnKind::normal, c.small, c.big, true);
        EXPECT_EQ(s.height, c.height);
        EXPECT_EQ(s.inset, c.inset);
        EXPECT_EQ(s.labelSize, c.label);
        EXPECT_EQ(s.iconSize, c.icon);
    }
}

TEST(BtnStyle, disabledFadesFillAndText) {
    const BtnStyle green = btnStyle(light, HLAccent::businessLight(), BtnKind::green, false, false, false);
    // rgb() reports the colour as opaque, so the colour and its alpha are checked apart.
    EXPECT_EQ(green.fill.rgb(), QColor("#2BB673").rgb());
    // One step of 8-bit alpha is about 0.004, so 0.005 lets a rounded half through: 128/255 is
    // 0.502.
    EXPECT_NEAR(green.fill.alphaF(), 0.5, 0.005);
    EXPECT_EQ(green.ink.rgb(), QColor(Qt::white).rgb());
    EXPECT_NEAR(green.ink.alphaF(), 0.6, 0.005);
    const BtnStyle ghost = btnStyle(light, HLAccent::businessLight(), BtnKind::ghost, false, false, false);
    // A transparent fill has to stay at alpha 0. Setting 0.5 outright would give a disabled ghost
    // button a dark box.
    EXPECT_EQ(ghost.fill.alpha(), 0);
    EXPECT_EQ(ghost.ink.rgb(), light.ink.rgb());
    EXPECT_NEAR(ghost.ink.alphaF(), 0.6, 0.005);
}

TEST(KitEnums, textFormsAndNames) {
    EXPECT_EQ(enumText(BtnKind::primary), "BtnKind.primary");
    EXPECT_EQ(enumText(LampState::ring), "LampState.ring");
    EXPECT_EQ(toneFromName("blue"), Tone::blue);
    // An unknown name falls back to neutral.
    EXPECT_EQ(toneFromName("purple"), Tone::neutral);
    EXPECT_EQ(btnKindFromName("danger"), BtnKind::danger);
    EXPECT_EQ(lampStateFromName("err"), LampState::err);
}

TEST(Lamp, coloursHaloAndBlinking) {
    EXPECT_EQ(lampColor(LampState::on), QColor("#2BB673"));
    EXPECT_EQ(lampColor(LampState::ring), QColor("#F2A93B"));
    EXPECT_EQ(lampColor(LampState::off), QColor("#8193A8"));
    EXPECT_EQ(lampColor(LampState::err), QColor("#E5484D"));
    EXPECT_EQ(lampGlow(LampState::off).alpha(), 0);
    EXPECT_EQ(lampGlow(LampState::ring).rgb(), QColor("#F2A93B").rgb());
    EXPECT_NEAR(lampGlow(LampState::ring).alphaF(), 0.25, 0.005);
    EXPECT_TRUE(lampBlinks(LampState::ring, false));
    EXPECT_FALSE(lampBlinks(LampState::ring, true));
    EXPECT_FALSE(lampBlinks(LampState::on, false));
    EXPECT_EQ(lampOpacity(true, 0.2), 1.0);
    // Phase 0.5 already belongs to the dim half, so the bright half runs from 0 up to but not
    // including 0.5.
    EXPECT_EQ(lampOpacity(true, 0.5), 0.3);
    EXPECT_EQ(lampOpacity(true, 0.99), 0.3);
    EXPECT_EQ(lampOpacity(false, 0.7), 1.0);
}

TEST(Breakpoints, edgesOfEveryBreakpoint) {
    EXPECT_TRUE(stacksBelow(519, 520));
    EXPECT_FALSE(stacksBelow(520, 520));
    EXPECT_TRUE(stacksBelow(759, 760));
    // The page head still stacks at its edge of 760, whereas stacksBelow(520, 520) is already
    // false at its own.
    EXPECT_FALSE(pageHeadInRow(760));
    EXPECT_TRUE(pageHeadInRow(761));
    EXPECT_EQ(gridColumns(639, 3), 1);
    EXPECT_EQ(gridColumns(640, 3), 3);
    // Three columns have two gaps: (640 - 2 * 16) / 3 = 202.67. At 639 there is one column, with
    // no gap to take off.
    EXPECT_NEAR(gridCellWidth(640, 3, 16), 202.67, 0.01);
    EXPECT_EQ(gridCellWidth(639, 3, 16), 639);
    EXPECT_EQ(gridCellWidth(1000, 4, 16), (1000 - 48) / 4.0);
}

TEST(Dropdown, shownEntryIsTheCurrentValueElseTheFirst) {
    const QStringList keys{"a", "b", "c"};
    EXPECT_EQ(shownIndex(keys, "b"), 1);
    EXPECT_EQ(shownIndex(keys, "zzz"), 0);
}

TEST(Meter, valueIsClampedToAFraction) {
    EXPECT_EQ(clampFraction(1.4), 1.0);
    EXPECT_EQ(clampFraction(-0.2), 0.0);
    EXPECT_EQ(clampFraction(0.25), 0.25);
    // NaN compares false with everything, so a clamp built from comparisons alone could let it
    // through; it has to come out as 0.
    EXPECT_EQ(clampFraction(std::nan("")), 0.0);
}

} // namespace
} // namespace harlune::ui
