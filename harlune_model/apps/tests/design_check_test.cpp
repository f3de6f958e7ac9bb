/*
 * Feeds DesignCheck::of a spec being saved together with the spec before it, then compares the
 * repaired spec, the owner's notes and the warnings with expected values. Notes report what a save
 * changed, while warnings are what make ok() false. The previous spec matters because a retired
 * preset or a hard-to-read colour is left alone when the site already had it. Other tests look at
 * the parts beneath: the contrast pairs of a palette and the token rules of a look. The last test
 * joins them by checking random specs, reading the look back from the stored result and checking
 * that result a second time.
 */
#include "harlune_model/apps/look/design_check.h"
#include "harlune_model/apps/look/site_colours.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace harlune;

namespace {

// The default name is a real business name, so no case built with it trips the screen reader
// warnings by accident. An empty theme means that the owner chose no colour.
AppSpec appWith(SiteSettings site, std::string theme = "", std::string name = "Luigi's Pizza") {
    AppSpec spec;
    spec.name = std::move(name);
    spec.summary = "Wood-fired pizza to eat in or take away";
    spec.site = std::move(site);
    spec.theme = std::move(theme);
    return spec;
}

// Turns the null pointer of a missing key into nullopt, so that a setting which is absent and one
// which is stored empty compare as different.
std::optional<std::string> setting(const AppSpec& spec, const char* key) {
    const std::string* value = spec.siteValue(key);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

// Given once per save however many parts were dropped, and also when only spaces were removed:
// "mode=dark; corners=round" earns it although both adjustments are kept.
const char* const onlyAdjustments =
    "Only these adjustments exist: mode (light/dark), corners (sharp/soft/round), "
    "spacing (compact/cosy/airy) and a font pair; the rest was left out.";
// Goes with an emptied theme, which is how the design's own colour comes back into use.
const char* const notAColour = "The colour wasn't a colour (#rrggbb): the design's own is used.";

} // namespace

// What a save does to the style, design and colour, and what it tells the owner.
TEST(DesignCheck, RepairsAndNotes) {
    // In the expected values, nullopt or {} for style and design means that the key must be gone
    // from the site settings, and "" for theme means that no colour is stored.
    struct Case {
        const char* what;
        AppSpec spec;
        AppSpec previous;
        std::optional<std::string> style, design;
        std::string theme;
        std::vector<std::string> notes;
    };
    const AppSpec bistro = appWith({{"style", "bistro"}});
    // A missing style is treated as "modern": dropping the style from a bistro site is answered
    // with the note about Modern, while "modern" is kept when the previous spec had no style. The
    // yellow cases show the same rule for colours. Against white, #FFD400 reaches only about 1.4:1
    // and #856E00 about 5:1, where AA asks 4.5:1 for normal text, so a newly chosen yellow is
    // darkened but one already in force stays.
    const Case cases[] = {
        {"a style that names no preset",
         appWith({{"style", "sunset"}}),
         bistro,
         "pizzeria",
         {},
         "",
         {"\"sunset\" isn't one of the designs: used Pizzeria classic instead."}},
        {"a retired preset for a site that did not have it",
         appWith({{"style", "bold"}}),
         bistro,
         "midnight",
         {},
         "",
         {"Bold & dark is kept only for websites that already have it: used Midnight, its newer design."}},
        {"a retired preset the site already had",
         appWith({{"style", "bold"}}),
         appWith({{"style", "bold"}}),
         "bold",
         {},
         "",
         {}},
        {"no style at all, as before", appWith({}), appWith({}), std::nullopt, {}, "", {}},
        {"no style where there was one",
         appWith({}),
         bistro,
         "clean",
         {},
         "",
         {"Modern is kept only for websites that already have it: used Clean professional, its newer "
          "design."}},
        {"a design with spaces",
         appWith({{"style", "bistro"}, {"design", "mode=dark; corners=round"}}),
         bistro,
         "bistro",
         "mode=dark;corners=round",
         "",
         {onlyAdjustments}},
        {"a design in its normal form",
         appWith({{"style", "bistro"}, {"design", "mode=dark;corners=round"}}),
         bistro,
         "bistro",
         "mode=dark;corners=round",
         "",
         {}},
        {"a design of unknown keys only",
         appWith({{"style", "bistro"}, {"design", "shape=blob;x=y"}}),
         bistro,
         "bistro",
         std::nullopt,
         "",
         {onlyAdjustments}},
        {"a colour word", appWith({{"style", "bistro"}}, "blue"), bistro, "bistro", {}, "", {notAColour}},
        {"a colour with a letter too many",
         appWith({{"style", "clean"}}, "#12345G"),
         bistro,
         "clean",
         {},
         "",
         {notAColour}},
        {"a new bright yellow",
         appWith({{"style", "clean"}}, "#FFD400"),
         bistro,
         "clean",
         {},
         "#856E00",
         {"Your colour #FFD400 was made a little darker (#856E00) so text and buttons stay readable (WCAG "
          "AA)."}},
        {"the yellow already in force",
         appWith({{"style", "clean"}}, "#FFD400"),
         appWith({{"style", "clean"}}, "#FFD400"),
         "clean",
         {},
         "#FFD400",
         {}},
        {"a readable colour", appWith({{"style", "clean"}}, "#1E3A8A"), bistro, "clean", {}, "#1E3A8A", {}},
        {"yellow on a retired preset in force",
         appWith({{"style", "modern"}}, "#FFD400"),
         appWith({}),
         "modern",
         {},
         "#FFD400",
         {}},
        {"everything at once",
         appWith({{"style", "sunset"}, {"design", "mode=dark;;x=y;"}}, "blue"),
         bistro,
         "pizzeria",
         "mode=dark",
         "",
         {"\"sunset\" isn't one of the designs: used Pizzeria classic instead.", onlyAdjustments,
          notAColour}},
    };
    // The cases use EXPECT rather than ASSERT, so one wrong repair doesn't hide the results of the
    // cases after it.
    for (const Case& c : cases) {
        const DesignCheck check = DesignCheck::of(c.spec, c.previous);
        EXPECT_EQ(setting(check.spec, "style"), c.style) << c.what;
        EXPECT_EQ(setting(check.spec, "design"), c.design) << c.what;
        EXPECT_EQ(check.spec.theme, c.theme) << c.what;
        // Compares the whole list, so the order counts too: style first, then design, then colour,
        // as the "everything at once" case spells out.
        EXPECT_EQ(check.notes, c.notes) << c.what;
        // A repair alone must not make ok() false. The empty() test guards the index, because the
        // message is built when the check fails for whatever reason.
        EXPECT_TRUE(check.ok()) << c.what << ": " << (check.warnings.empty() ? "" : check.warnings[0]);
        EXPECT_EQ(check.spec.name, c.spec.name) << c.what;
    }
}

// Repairs are made in place. Comparing the full list of pairs catches a repaired setting that
// moved to the end or was added a second time, which looking up single keys would miss.
TEST(DesignCheck, KeepsOtherSettingsInTheirOrder) {
    const AppSpec spec = appWith({{"tagline", "Since 1990"},
                                  {"style", "sunset"},
                                  {"design", "mode=dark; x=1"},
                                  {"cuisine", "Neapolitan"}});
    const DesignCheck check = DesignCheck::of(spec, appWith({}));
    EXPECT_EQ(check.spec.site, (SiteSettings{{"tagline", "Since 1990"},
                                             {"style", "pizzeria"},
                                             {"design", "mode=dark"},
                                             {"cuisine", "Neapolitan"}}));
}

// Passing the same spec as old and new shows that these warnings don't go away just because
// nothing changed, unlike the colour repair.
TEST(DesignCheck, ScreenReaderWarnings) {
    AppSpec spec = appWith({{"style", "bistro"}, {"logo", "/files/logo.png"}}, "", "My app");
    PageSpec gallery;
    gallery.id = "photos";
    gallery.title = "Our food";
    // Of the four galleries only the first and the last should warn. The second has a title, the
    // third has no images to describe, and the last has a title of spaces only, which counts as
    // none. That is why the same sentence is expected twice, with the logo's warning after the
    // page's.
    gallery.blocks.push_back(Block{Json{{"type", "gallery"}, {"images", {"unsplash:abc-1"}}}});
    gallery.blocks.push_back(
        Block{Json{{"type", "gallery"}, {"images", {"unsplash:abc-2"}}, {"title", "Room"}}});
    gallery.blocks.push_back(Block{Json{{"type", "gallery"}, {"images", Json::array()}}});
    gallery.blocks.push_back(
        Block{Json{{"type", "gallery"}, {"images", {"unsplash:abc-3"}}, {"title", "  "}}});
    spec.pages.push_back(gallery);
    const std::vector<std::string> expected = {
        "The photos on \"Our food\" have no words for screen readers: give the gallery a title (or the "
        "business "
        "a name).",
        "The photos on \"Our food\" have no words for screen readers: give the gallery a title (or the "
        "business "
        "a name).",
        "The logo has no words for screen readers: give the business a name."};
    EXPECT_EQ(DesignCheck::of(spec, spec).warnings, expected);
    // "My app" counts as no name at all, and spaces around it don't turn it into one.
    spec.name = "  My app ";
    EXPECT_FALSE(DesignCheck::of(spec, spec).ok());
    // One real name settles the gallery warnings and the logo warning together, since the business
    // name can stand in for a gallery title.
    spec.name = "Luigi's";
    const DesignCheck named = DesignCheck::of(spec, spec);
    EXPECT_TRUE(named.ok());
    EXPECT_TRUE(named.notes.empty());
}

// The order is part of the contract, as callers can only match a ratio to its pair by position or
// by this text. Each foreground is measured on the background and then on cards, so muted text on
// cards is at index 3.
TEST(DesignCheck, ContrastNotesInOrder) {
    const SiteLook look = SiteLook::of("bistro", "");
    const auto notes = contrastNotes(look.palette);
    const std::vector<std::string> pairs = {"text on background",        "text on cards",
                                            "muted text on background",  "muted text on cards",
                                            "main colour on background", "main colour on cards",
                                            "text on the main colour"};
    // Has to stop the test on a mismatch, because the loop and the fixed indexes below read notes
    // by position.
    ASSERT_EQ(notes.size(), pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i)
        EXPECT_EQ(notes[i].first, pairs[i]);
    EXPECT_DOUBLE_EQ(notes[0].second, contrastRatio("#1F1B16", "#FBF8F4"));
    EXPECT_DOUBLE_EQ(notes[3].second, contrastRatio("#6B6259", "#FFFFFF"));
    EXPECT_DOUBLE_EQ(notes[6].second, contrastRatio("#FFFFFF", "#B4432B"));
}

// Crosses each style from siteStyles() with six designs, so a new preset is covered without
// touching this test. The empty design stands for the preset unadjusted.
TEST(LookTokens, EveryPresetDensityAndCornersPass) {
    for (const SiteStyle& style : siteStyles())
        for (const char* design : {"", "density=compact", "density=cosy", "density=airy;corners=sharp",
                                   "mode=dark;corners=round", "mode=light;fonts=luxe"})
            EXPECT_EQ(LookTokens{SiteLook::of(style.id, "", design)}.check(), std::vector<std::string>{})
                << style.id << " " << design;
}

TEST(LookTokens, OddTokensWarnInOrder) {
    // Works on a copy, so the shared preset stays intact for other tests. The look holds only a
    // pointer to it, so the copy must live as long as the look does.
    SiteStyle odd = SiteStyle::byId("clean");
    odd.photoRatio = "16/9";
    SiteLook look = SiteLook::of("clean", "");
    look.style = &odd;
    EXPECT_EQ(LookTokens{look}.check(), std::vector<std::string>{"Photos are 4/3, 1/1 or 3/2."});
}

// The contrast is first shown to be under 4.5, as otherwise the missing warnings would prove
// nothing.
TEST(DesignCheck, RetiredPresetsAreNotJudged) {
    // White text on the warm preset's orange reads at 3.5:1 and its muted grey is pale, but a site that
    // already wears it keeps it as it was, without contrast, font or token warnings.
    EXPECT_LT(contrastRatio(SiteLook::of("warm", "").palette.onAccent, "#E0612F"), 4.5);
    // The preset counts as already worn only because this spec is passed as the previous one too.
    // The dark mode and the bright yellow must also come through unchanged.
    const AppSpec warm = appWith({{"style", "warm"}, {"design", "mode=dark"}}, "#FFD400");
    const DesignCheck check = DesignCheck::of(warm, warm);
    EXPECT_TRUE(check.ok());
    EXPECT_TRUE(check.notes.empty());
    EXPECT_EQ(check.spec, warm);
}

// Random presets, modes, corners, spacings, fonts and colours: what a check stores always gives a look
// without warnings, and checking the stored result again changes and says nothing.
TEST(DesignCheck, StoredLooksAreReadableAndStable) {
    // A fixed seed makes a failure repeatable. The standard fixes the engine's numbers but not
    // those of the distributions, so another standard library may draw other cases.
    std::mt19937 random(20261218);
    std::vector<std::string> styles;
    for (const SiteStyle& style : siteStyles())
        styles.push_back(style.id);
    // Adds an unknown name, an empty one and a preset id in capitals to the valid ids.
    styles.insert(styles.end(), {"sunset", "", "BISTRO"});
    const std::vector<std::string> modes = {"", "mode=light", "mode=dark", "mode=dim"};
    const std::vector<std::string> corners = {"", "corners=sharp", "corners=soft", "corners=round",
                                              "corners=huge"};
    const std::vector<std::string> densities = {"", "density=compact", "density=cosy", "density=airy"};
    const std::vector<std::string> fonts = {"", "fonts=luxe", "fonts=legacy_bold", "fonts=grotesk"};
    // Both bounds are inclusive, hence size() - 1. An empty list would wrap that around to a huge
    // index, so each list needs at least one entry.
    const auto pick = [&random](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    // One draw in ten gives no colour, one a word and one a hex value whose first digit is lower
    // case, such as #a1B2C3. The other seven are plain hex values.
    const auto colour = [&random]() -> std::string {
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        if (kind == 0)
            return "";
        if (kind == 1)
            return "blue";
        std::uniform_int_distribution<int> channel(0, 255);
        const std::string hex = rgbHex(channel(random), channel(random), channel(random));
        return kind == 2 ? std::string("#") + char(std::tolower(hex[1])) + hex.substr(2) : hex;
    };
    for (int round = 0; round < 3000; ++round) {
        // Empty picks leave their separators behind, so a design can be as bare as ";;;", which
        // must be cleaned up as well.
        const std::string design =
            pick(modes) + ";" + pick(corners) + ";" + pick(densities) + ";" + pick(fonts);
        const AppSpec spec = appWith({{"style", pick(styles)}, {"design", design}}, colour());
        const AppSpec previous = appWith({{"style", pick(styles)}}, colour());
        const DesignCheck check = DesignCheck::of(spec, previous);
        // The style is at index 0 because the spec above lists it first.
        const std::string context = spec.site[0].second + " " + design + " " + spec.theme;
        ASSERT_TRUE(check.ok()) << context << ": " << check.warnings[0];
        const SiteLook stored = check.spec.siteLook();
        // A retired preset that was kept may still have look warnings, so only the others must be
        // free of them. The index is read only on failure, when the list can't be empty.
        ASSERT_TRUE(stored.style->legacy || stored.warnings.empty()) << context << ": " << stored.warnings[0];
        // Checks against the same previous spec, not the stored one. A darkened colour is
        // therefore still new here and has to pass by its own contrast.
        const DesignCheck again = DesignCheck::of(check.spec, previous);
        ASSERT_EQ(again.notes, std::vector<std::string>{}) << context;
        ASSERT_EQ(again.spec, check.spec) << context;
    }
}
