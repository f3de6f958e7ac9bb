#include "harlune_model/apps/look/site_colours.h"
#include "harlune_model/apps/spec_text.h"
#include "harlune_model/apps/tests/look_peers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace harlune;

TEST(SiteColours, HexColourTexts) {
    struct Case {
        const char* text;
        bool hex;
    };
    for (const Case& c :
         {Case{"#FFFFFF", true}, Case{"#abcdef", true}, Case{" #1e3A8a\t", true}, Case{"#12345G", false},
          Case{"#12345", false}, Case{"#1234567", false}, Case{"123456", false}, Case{"blue", false},
          Case{"", false}, Case{"#", false}, Case{"##12345", false},
          Case{"#\xEF\xBC\xA1"
               "BCDEF",
               false}})
        EXPECT_EQ(isHexColour(c.text), c.hex) << c.text;
}

TEST(SiteColours, ChannelsAndHexText) {
    struct Case {
        const char* colour;
        std::array<int, 3> rgb;
    };
    for (const Case& c : {Case{"#1E3A8A", {30, 58, 138}}, Case{"1e3a8a", {30, 58, 138}},
                          Case{"##1E#3A8A", {30, 58, 138}}, // every "#" goes
                          Case{"#FFF", {0, 15, 255}},       // a short number is the low bits
                          Case{"#12345G", {0, 0, 0}}, Case{"", {0, 0, 0}}, Case{"blue", {0, 0, 0}},
                          Case{"#1FF0000", {255, 0, 0}}}) // only the low 24 bits are channels
        EXPECT_EQ(rgbOf(c.colour), c.rgb) << c.colour;
    EXPECT_EQ(rgbHex(30, 58, 138), "#1E3A8A");
    EXPECT_EQ(rgbHex(0, 5, 10), "#00050A");
    EXPECT_EQ(rgbHex(-20, 256, 1000), "#00FFFF");
}

TEST(SiteColours, LuminanceAndContrast) {
    EXPECT_DOUBLE_EQ(luminance("#000000"), 0);
    EXPECT_DOUBLE_EQ(luminance("#FFFFFF"), 1);
    EXPECT_DOUBLE_EQ(contrastRatio("#000000", "#FFFFFF"), 21);
    EXPECT_DOUBLE_EQ(contrastRatio("#FFFFFF", "#000000"), 21);
    EXPECT_DOUBLE_EQ(contrastRatio("#B4432B", "#B4432B"), 1);
    // Channel 10 is still on the straight part of the curve, 11 on the power part.
    EXPECT_DOUBLE_EQ(luminance("#0A0A0A"), 10 / 255.0 / 12.92);
    EXPECT_NEAR(luminance("#0B0B0B"), std::pow((11 / 255.0 + 0.055) / 1.055, 2.4), 1e-15);
    EXPECT_NEAR(luminance("#FF0000"), 0.2126, 1e-12);
    EXPECT_NEAR(luminance("#00FF00"), 0.7152, 1e-12);
    EXPECT_NEAR(luminance("#0000FF"), 0.0722, 1e-12);
}

TEST(SiteColours, TextColourOnAColour) {
    struct Case {
        const char* colour;
        const char* ink;
        const char* legacy;
    };
    for (const Case& c : {Case{"#FFFFFF", "#111111", "#111111"}, Case{"#000000", "#FFFFFF", "#FFFFFF"},
                          Case{"#C6F432", "#111111", "#111111"}, Case{"#2563EB", "#FFFFFF", "#FFFFFF"},
                          // The older rule squares the channel: light greys just under its threshold
                          // still get white text, where the true luminance already asks for dark text.
                          Case{"#A6A6A6", "#111111", "#FFFFFF"}, Case{"#A7A7A7", "#111111", "#111111"},
                          Case{"#FFD400", "#111111", "#111111"}}) {
        EXPECT_EQ(inkOn(c.colour), c.ink) << c.colour;
        EXPECT_EQ(legacyInk(c.colour), c.legacy) << c.colour;
    }
}

TEST(SiteColours, MixAndHsl) {
    EXPECT_EQ(mixColour("#000000", "#FFFFFF", 0.5), "#808080"); // 127.5 rounds up
    EXPECT_EQ(mixColour("#0F0E0D", "#B4432B", 0.05), "#17110F");
    EXPECT_EQ(mixColour("#0F0E0D", "#B4432B", 0), "#0F0E0D");
    EXPECT_EQ(mixColour("#0f0e0d", "#b4432b", 1), "#B4432B");
    EXPECT_EQ(mixColour("#808080", "#FFFFFF", 3), "#FFFFFF"); // beyond the end: clamped

    const Hsl red = hslOf("#FF0000");
    EXPECT_DOUBLE_EQ(red.h, 0);
    EXPECT_DOUBLE_EQ(red.s, 1);
    EXPECT_DOUBLE_EQ(red.l, 0.5);
    const Hsl blue = hslOf("#0000FF");
    EXPECT_DOUBLE_EQ(blue.h, 4.0 / 6);
    const Hsl magenta = hslOf("#FF00FF"); // red is the maximum and green below blue: the hue wraps
    EXPECT_DOUBLE_EQ(magenta.h, 5.0 / 6);
    const Hsl grey = hslOf("#777777");
    EXPECT_EQ(grey.h, 0);
    EXPECT_EQ(grey.s, 0);
    EXPECT_DOUBLE_EQ(grey.l, 0x77 / 255.0);
    EXPECT_EQ(hslToHex(0.3, 0, 0.5), "#808080");
    EXPECT_EQ(hslToHex(0, 1, 0.5), "#FF0000");
    EXPECT_EQ(hslToHex(2.0 / 3, 1, 0.25), "#000080");
    EXPECT_EQ(hslToHex(0.5, 1, 1), "#FFFFFF");
    EXPECT_EQ(hslToHex(0.5, 1, 0), "#000000");
    const Hsl navy = hslOf("#1E3A8A");
    EXPECT_EQ(hslToHex(navy.h, navy.s, navy.l), "#1E3A8A");
}

TEST(SiteColours, FitAccent) {
    struct Case {
        const char* colour;
        const char* background;
        const char* card;
        double min;
        const char* fitted;
    };
    for (const Case& c : {
             Case{"#ffd400", "#0B1020", "#131A2E", 4.5, "#FFD400"}, // readable: kept, upper-cased
             Case{"#FFD400", "#F7F8FA", "#FFFFFF", 4.5, "#856E00"}, // light ground: darkened
             Case{"#1E3A8A", "#0B1020", "#131A2E", 4.5, "#5D7EDC"}, // dark ground: lightened
             Case{"#777777", "#777777", "#777777", 4.5, "#F5F5F5"}, // nothing lighter reads on mid grey
             Case{"#FF0000", "#FFFFFF", "#000000", 5, "#111111"},   // nothing reads on both
         }) {
        const std::string fitted = fitAccent(c.colour, c.background, c.card, c.min);
        EXPECT_EQ(fitted, c.fitted) << c.colour << " on " << c.background;
    }
    // The darkened yellow is the first step that reads: the step before it does not.
    const Hsl fitted = hslOf("#856E00");
    const Hsl yellow = hslOf("#FFD400");
    EXPECT_NEAR(fitted.h, yellow.h, 0.01);
    const std::string before = hslToHex(yellow.h, yellow.s, yellow.l - 15 * 0.015);
    EXPECT_LT(contrastRatio(before, "#F7F8FA"), 4.5);
    EXPECT_GE(contrastRatio("#856E00", "#F7F8FA"), 4.5);
}

// Agreement with culori, an independent colour library, over random colours (seeded, so a failure replays).
TEST(SiteColours, AgreeWithAnIndependentLibrary) {
    const std::optional<Json> rows = harlune::look_peers::runLookPeer(
        {QStringLiteral("colour_reference.mjs"), QStringLiteral("3000"), QStringLiteral("20261218")},
        std::chrono::seconds(60));
    ASSERT_TRUE(rows && rows->is_array() && rows->size() == 3000);
    // culori writes hex with exact floating channels; the rounding of a channel that lands on .5 after
    // floating error may differ by one.
    const auto near = [](const std::string& ours, const std::string& theirs) {
        const std::array<int, 3> a = rgbOf(ours);
        const std::array<int, 3> b = rgbOf(theirs);
        for (std::size_t i = 0; i < 3; ++i)
            if (std::abs(a[i] - b[i]) > 1)
                return false;
        return true;
    };
    int exactMixes = 0;
    int exactFree = 0;
    for (const Json& row : *rows) {
        const std::string a = row["a"];
        const std::string b = row["b"];
        ASSERT_NEAR(luminance(a), row["luminance"].get<double>(), 1e-12) << a;
        ASSERT_NEAR(contrastRatio(a, b), row["contrast"].get<double>(), 1e-9) << a << " " << b;
        const Hsl hsl = hslOf(a);
        ASSERT_NEAR(hsl.h, row["hsl"][0].get<double>(), 1e-12) << a;
        ASSERT_NEAR(hsl.s, row["hsl"][1].get<double>(), 1e-12) << a;
        ASSERT_NEAR(hsl.l, row["hsl"][2].get<double>(), 1e-12) << a;
        // A colour's own HSL leads back to it exactly.
        ASSERT_EQ(hslToHex(hsl.h, hsl.s, hsl.l), a);
        ASSERT_TRUE(equalsIgnoringCase(row["back"].get<std::string>(), a)) << a;

        const std::string mix = mixColour(a, b, row["fraction"].get<double>());
        ASSERT_TRUE(near(mix, row["mix"])) << a << " " << b << " " << mix << " " << row["mix"];
        exactMixes += rgbOf(mix) == rgbOf(row["mix"].get<std::string>());
        const std::string free = hslToHex(row["free"][0], row["free"][1], row["free"][2]);
        ASSERT_TRUE(near(free, row["freeHex"])) << row["free"].dump() << " " << free << " " << row["freeHex"];
        exactFree += rgbOf(free) == rgbOf(row["freeHex"].get<std::string>());
    }
    EXPECT_GT(exactMixes, 2950);
    EXPECT_GT(exactFree, 2950);
}
