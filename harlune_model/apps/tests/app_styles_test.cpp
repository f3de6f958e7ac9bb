/*
 * Checks the catalogue of site designs and font pairs, and the small text formats that refer to
 * them. A SiteStyle points to its FontPair; retired styles and their fonts stay reachable through
 * SiteStyle::byId, while the lists offered to owners and FontPair::byId leave them out.
 * DesignChoice reads an owner's adjustments from text and writes them back in one fixed form.
 * lookAnswer and isImageRef are tested on single values, with emphasis on trimming, letter case
 * and wrong types.
 */
#include "harlune_model/apps/image_ref.h"
#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/look/design_choice.h"
#include "harlune_model/apps/site_choices.h"

#include <gtest/gtest.h>

using namespace harlune;

namespace {

// The preset lists hold pointers to styles, so the ids are collected here to make a failed
// comparison readable.
std::vector<std::string> idsOf(const std::vector<const SiteStyle*>& styles) {
    std::vector<std::string> ids;
    for (const SiteStyle* style : styles)
        ids.push_back(style->id);
    return ids;
}

// Every column of a few presets, copied by hand from the design sheet.
struct PresetRow {
    // The rows below are filled by position, so the order of these members is part of the table. A
    // new text member placed between others needs a value at the same place in every row, since
    // shifted strings could still compile.
    std::string id, name, about, goodFor, bg, surface, ink, muted, line, accent, fonts;
    int radius, headWeight;
    bool dark, navUpper, legacy;
    std::vector<std::string> kinds, moods;
    double typeScale, headTrack;
    std::string button, card, shadow, nav, hero, heroOverlay, menu, photoRatio, density;
};

// The rows cover both groups: modern and bold are retired, with empty kinds and moods and fonts of
// their own, and the other five are on offer.
const std::vector<PresetRow> presetRows{
    {"modern",
     "Modern",
     "Clean, bright and confident. Clear type, soft cards, lots of air.",
     "Shops, services, garages, most businesses",
     "#F6F7F9",
     "#FFFFFF",
     "#0F172A",
     "#64748B",
     "#E6E8EC",
     "#2563EB",
     "legacy_modern",
     14,
     800,
     false,
     false,
     true,
     {},
     {},
     1.25,
     -0.015,
     "rounded",
     "elevated",
     "soft",
     "blur",
     "left",
     "gradient",
     "list",
     "4/3",
     "cosy"},
    {"bold",
     "Bold & dark",
     "Dark, high-contrast and energetic, with a bright accent.",
     "Gyms, bars, events, music, tech",
     "#0B0C10",
     "#15171E",
     "#F4F4F6",
     "#A0A3AD",
     "#262935",
     "#C6F432",
     "legacy_bold",
     12,
     700,
     true,
     true,
     true,
     {},
     {},
     1.25,
     -0.015,
     "rounded",
     "elevated",
     "soft",
     "blur",
     "left",
     "gradient",
     "list",
     "4/3",
     "cosy"},
    {"persian",
     "Warm Persian",
     "Saffron cream and pomegranate red, graceful serif headings and Persian-ready type. Generous and "
     "welcoming.",
     "Persian, Middle Eastern, Turkish, Afghan and Lebanese restaurants",
     "#FBF6EE",
     "#FFFDF8",
     "#2A1A12",
     "#6E5A4B",
     "#EADFCF",
     "#8C2F39",
     "persian",
     14,
     600,
     false,
     false,
     false,
     {"restaurant"},
     {"warm", "traditional", "elegant", "cultural", "family"},
     1.25,
     -0.015,
     "rounded",
     "outlined",
     "soft",
     "blur",
     "center",
     "scrim",
     "cards",
     "4/3",
     "airy"},
    {"finedining",
     "Fine dining dark",
     "Deep charcoal, ivory type, a quiet gold accent and fine serif headings. Calm, luxurious, unhurried.",
     "Fine dining, steakhouses, tasting menus, wine and cocktail bars",
     "#0E0D0B",
     "#181613",
     "#F3EEE6",
     "#A89F92",
     "#2C2823",
     "#C9A45C",
     "luxe",
     2,
     500,
     true,
     true,
     false,
     {"restaurant", "salon"},
     {"luxurious", "elegant", "dark", "premium", "romantic", "sophisticated", "classy"},
     1.333,
     0.0,
     "square",
     "flat",
     "none",
     "line",
     "center",
     "scrim",
     "list",
     "3/2",
     "airy"},
    {"barber",
     "Barber noir",
     "Charcoal and copper with strong condensed headings. Sharp, confident, masculine.",
     "Barbers, tattoo studios, grooming",
     "#111315",
     "#1A1D20",
     "#F2F2F0",
     "#A3A7AB",
     "#2D3135",
     "#D98E4A",
     "condensed",
     4,
     600,
     true,
     true,
     false,
     {"barber", "fitness"},
     {"bold", "dark", "masculine", "sharp", "strong", "edgy"},
     1.333,
     0.02,
     "square",
     "outlined",
     "none",
     "solid",
     "left",
     "gradient",
     "list",
     "4/3",
     "cosy"},
    {"studio",
     "Natural studio",
     "Stone and forest green, simple modern type, lots of space. Calm and grounded.",
     "Clinics, therapists, yoga, tutors, florists, architects",
     "#F6F4F1",
     "#FFFFFF",
     "#1A1A1A",
     "#5E5A55",
     "#E6E1DA",
     "#3D5A4C",
     "geometric",
     10,
     600,
     false,
     false,
     false,
     {"health", "generic", "salon"},
     {"calm", "natural", "minimal", "grounded", "simple", "modern"},
     1.2,
     -0.015,
     "rounded",
     "flat",
     "none",
     "blur",
     "left",
     "gradient",
     "list",
     "4/3",
     "airy"},
    {"editorial",
     "Editorial",
     "Pure white, magazine serif headings and a deep wine accent. Quiet, confident, lets photos speak.",
     "Studios, boutiques, wine bars, galleries, estate agents",
     "#FFFFFF",
     "#FAFAF9",
     "#111111",
     "#57534E",
     "#E7E5E4",
     "#9F1239",
     "editorial",
     2,
     500,
     false,
     true,
     false,
     {"generic", "shop", "restaurant", "salon"},
     {"minimal", "elegant", "refined", "classic", "sophisticated"},
     1.333,
     -0.01,
     "square",
     "flat",
     "none",
     "line",
     "left",
     "gradient",
     "list",
     "3/2",
     "airy"},
};

} // namespace

TEST(SiteStyles, AllPresetsInOrderAndTheOfferedOnes) {
    std::vector<std::string> all;
    for (const SiteStyle& style : siteStyles())
        all.push_back(style.id);
    // The order matters beyond this check, because the offered list and the lists for a kind of
    // business follow it.
    EXPECT_EQ(all, (std::vector<std::string>{"modern",   "elegant",  "warm",      "bold",     "fresh",
                                             "minimal",  "bistro",   "persian",   "street",   "finedining",
                                             "green",    "pizzeria", "cafe",      "roastery", "bakery",
                                             "dessert",  "juice",    "salon",     "barber",   "coast",
                                             "explorer", "clean",    "editorial", "midnight", "studio"}));
    const std::vector<std::string> offered = idsOf(sitePresets());
    // The six retired presets stand first, which leaves 19 of the 25 on offer. Adding or retiring
    // a preset at the front moves this offset.
    EXPECT_EQ(offered, std::vector<std::string>(all.begin() + 6, all.end()));
    for (const SiteStyle& style : siteStyles()) {
        // Stops the test before the pointer is used in the next check.
        ASSERT_NE(style.fonts, nullptr) << style.id;
        // Retired presets keep their own faces, which owners cannot choose; the offered ones use choosable
        // pairs.
        EXPECT_EQ(FontPair::byId(style.fonts->id) != nullptr, !style.legacy) << style.id;
        // A retired preset has no kinds, and an offered one has at least one, since that is how
        // sitePresetsFor finds it.
        EXPECT_EQ(style.kinds.empty(), style.legacy) << style.id;
    }
}

TEST(SiteStyles, PresetColumnsAsWritten) {
    for (const PresetRow& row : presetRows) {
        const SiteStyle& s = SiteStyle::byId(row.id);
        // An unknown id yields the modern style instead of an error, so a missing preset would
        // otherwise show up as a long list of wrong columns.
        ASSERT_EQ(s.id, row.id);
        EXPECT_EQ(s.name, row.name) << row.id;
        EXPECT_EQ(s.about, row.about) << row.id;
        EXPECT_EQ(s.goodFor, row.goodFor) << row.id;
        EXPECT_EQ((std::vector<std::string>{s.bg, s.surface, s.ink, s.muted, s.line, s.accent}),
                  (std::vector<std::string>{row.bg, row.surface, row.ink, row.muted, row.line, row.accent}))
            << row.id;
        EXPECT_EQ(s.fonts->id, row.fonts) << row.id;
        EXPECT_EQ(s.radius, row.radius) << row.id;
        EXPECT_EQ(s.headWeight, row.headWeight) << row.id;
        EXPECT_EQ(s.dark, row.dark) << row.id;
        EXPECT_EQ(s.navUpper, row.navUpper) << row.id;
        EXPECT_EQ(s.legacy, row.legacy) << row.id;
        EXPECT_EQ(s.kinds, row.kinds) << row.id;
        EXPECT_EQ(s.moods, row.moods) << row.id;
        // Compares with a small tolerance for floating-point rounding; plain equality would be
        // stricter than these values need.
        EXPECT_DOUBLE_EQ(s.typeScale, row.typeScale) << row.id;
        EXPECT_DOUBLE_EQ(s.headTrack, row.headTrack) << row.id;
        // Comparing the nine settings as one list prints them together when one of them differs.
        EXPECT_EQ((std::vector<std::string>{s.button, s.card, s.shadow, s.nav, s.hero, s.heroOverlay, s.menu,
                                            s.photoRatio, s.density}),
                  (std::vector<std::string>{row.button, row.card, row.shadow, row.nav, row.hero,
                                            row.heroOverlay, row.menu, row.photoRatio, row.density}))
            << row.id;
    }
}

// Ids must match exactly: a capital letter or a leading space is enough to end up with modern.
TEST(SiteStyles, LookupFallsBackToModern) {
    for (const std::string_view id : {"", "sunset", "Bistro", " bistro"})
        EXPECT_EQ(SiteStyle::byId(id).id, "modern") << id;
    // A retired preset is still found by its id, so a site that uses one keeps its look.
    EXPECT_TRUE(SiteStyle::byId("bold").legacy);
    EXPECT_EQ(SiteStyle::byId("bold").name, "Bold & dark");
}

TEST(SiteStyles, PresetsForAKindComeFirst) {
    // The two matching presets move to the front, and the others follow in their usual order.
    // Nothing is left out, so the list is always as long as sitePresets().
    EXPECT_EQ(idsOf(sitePresetsFor("travel")),
              (std::vector<std::string>{"coast", "explorer", "bistro", "persian", "street", "finedining",
                                        "green", "pizzeria", "cafe", "roastery", "bakery", "dessert", "juice",
                                        "salon", "barber", "clean", "editorial", "midnight", "studio"}));
    // The place of a kind within a preset's own list has no influence. The studio preset names
    // generic second, after health, and still stands with the matches, in catalogue order.
    EXPECT_EQ(
        idsOf(sitePresetsFor("generic")),
        (std::vector<std::string>{"clean", "editorial", "midnight", "studio", "bistro", "persian", "street",
                                  "finedining", "green", "pizzeria", "cafe", "roastery", "bakery", "dessert",
                                  "juice", "salon", "barber", "coast", "explorer"}));
    // Eleven presets match here, from bistro to midnight. Roastery and dessert come before some of
    // them in the catalogue but do not match, so they open the second group.
    EXPECT_EQ(
        idsOf(sitePresetsFor("restaurant")),
        (std::vector<std::string>{"bistro", "persian", "street", "finedining", "green", "pizzeria", "cafe",
                                  "bakery", "juice", "editorial", "midnight", "roastery", "dessert", "salon",
                                  "barber", "coast", "explorer", "clean", "studio"}));
    // With no match the order stays as it is. The lists hold pointers, so this also checks that
    // both refer to the very same styles.
    EXPECT_EQ(sitePresetsFor("spaceship"), sitePresets());
    EXPECT_EQ(sitePresetsFor(""), sitePresets());
}

// Several retired presets may share one successor, as elegant and minimal do. The id "other"
// belongs to no preset and leads to clean.
TEST(SiteStyles, RetiredPresetsHaveNewerDesigns) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"modern", "clean"}, {"elegant", "editorial"}, {"warm", "cafe"},  {"bold", "midnight"},
        {"fresh", "studio"}, {"minimal", "editorial"}, {"other", "clean"}};
    for (const auto& [legacy, newer] : cases)
        EXPECT_EQ(retiredStyle(legacy).id, newer) << legacy;
}

// The order is fixed as well as the set. The pair called clean is separate from the preset of the
// same id, as fonts and styles are looked up independently.
TEST(FontPairs, ChoosablePairsInOrder) {
    std::vector<std::string> ids;
    for (const FontPair& pair : fontPairs())
        ids.push_back(pair.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"clean", "serif_modern", "persian", "street", "luxe", "fresh",
                                             "classic", "cosy", "salon", "condensed", "coast", "geometric",
                                             "editorial", "grotesk"}));
    // Both the heading and the body list are checked, since Persian text can occur in either.
    for (const FontPair& pair : fontPairs())
        for (const std::string& list : {pair.head, pair.body}) {
            // Persian text needs its face right before the generic family in every list.
            const bool sans = list.ends_with(R"(,"Vazirmatn",sans-serif)");
            const bool serif = list.ends_with(R"(,"Vazirmatn",serif)");
            EXPECT_TRUE(sans || serif) << pair.id << " " << list;
        }
}

// The serif flag follows the heading face: persian and coast have sans-serif body text and are
// still marked true. In webFonts the first family stands without a prefix, and a second one is
// joined with "&family=".
TEST(FontPairs, ListsAsWritten) {
    struct Row {
        std::string id, name, head, body, webFonts;
        bool serif;
    };
    // Shared by several rows: clean uses it for headings and body, and street, editorial and
    // grotesk for the body only.
    const std::string inter = R"("Inter",system-ui,-apple-system,"Segoe UI",Roboto,"Vazirmatn",sans-serif)";
    const std::vector<Row> rows{
        {"clean", "Inter", inter, inter, "Inter:wght@400;500;600;700;800", false},
        {"persian", "Lora + Vazirmatn", R"("Lora","Vazirmatn",Georgia,"Times New Roman","Vazirmatn",serif)",
         R"("Vazirmatn",system-ui,-apple-system,"Segoe UI",Roboto,"Vazirmatn",sans-serif)",
         "Lora:wght@500;600;700&family=Vazirmatn:wght@400;500;600;700", true},
        {"street", "Bebas Neue + Inter",
         R"("Bebas Neue","Impact",system-ui,-apple-system,"Segoe UI",Roboto,"Vazirmatn",sans-serif)", inter,
         "Bebas+Neue&family=Inter:wght@400;500;600;700", false},
        {"classic", "Fraunces + Work Sans", R"("Fraunces",Georgia,"Times New Roman","Vazirmatn",serif)",
         R"("Work Sans",system-ui,-apple-system,"Segoe UI",Roboto,"Vazirmatn",sans-serif)",
         "Fraunces:opsz,wght@9..144,600;9..144,700&family=Work+Sans:wght@400;500;600", true},
        {"coast", "Playfair Display + Source Sans 3",
         R"("Playfair Display",Georgia,"Times New Roman","Vazirmatn",serif)",
         R"("Source Sans 3",system-ui,-apple-system,"Segoe UI",Roboto,"Vazirmatn",sans-serif)",
         "Playfair+Display:wght@500;600;700&family=Source+Sans+3:wght@400;600;700", true},
        {"editorial", "Newsreader + Inter", R"("Newsreader",Georgia,"Times New Roman","Vazirmatn",serif)",
         inter, "Newsreader:opsz,wght@6..72,500;6..72,600&family=Inter:wght@400;500;600", true},
        {"grotesk", "Space Grotesk + Inter",
         R"("Space Grotesk",system-ui,-apple-system,"Segoe UI",Roboto,"Vazirmatn",sans-serif)", inter,
         "Space+Grotesk:wght@500;600;700&family=Inter:wght@400;500;600", false},
    };
    for (const Row& row : rows) {
        // Unlike SiteStyle::byId, this lookup returns null for an unknown id, so the pointer has
        // to be checked before use.
        const FontPair* pair = FontPair::byId(row.id);
        ASSERT_NE(pair, nullptr) << row.id;
        EXPECT_EQ(pair->name, row.name);
        EXPECT_EQ(pair->head, row.head);
        EXPECT_EQ(pair->body, row.body);
        EXPECT_EQ(pair->webFonts, row.webFonts);
        EXPECT_EQ(pair->serif, row.serif) << row.id;
    }
    // The faces of retired presets, reached through their presets only.
    const FontPair& elegant = *SiteStyle::byId("elegant").fonts;
    EXPECT_EQ(elegant.id, "legacy_elegant");
    EXPECT_EQ(elegant.name, "Playfair Display + Lato");
    // The lists of retired pairs end without the Vazirmatn face that the choosable ones carry,
    // which is why the check on all lists above runs over fontPairs() only.
    EXPECT_EQ(elegant.head, R"("Playfair Display",Georgia,serif)");
    EXPECT_EQ(elegant.body, R"("Lato",system-ui,sans-serif)");
    EXPECT_EQ(elegant.webFonts, "Playfair+Display:wght@500;600;700&family=Lato:wght@400;700");
    EXPECT_TRUE(elegant.serif);
    const FontPair& warm = *SiteStyle::byId("warm").fonts;
    EXPECT_EQ(warm.webFonts, "Fraunces:opsz,wght@9..144,600;9..144,700&family=Nunito:wght@400;600;700;800");
    EXPECT_EQ(SiteStyle::byId("fresh").fonts->body, R"("DM Sans",system-ui,sans-serif)");
}

// The fonts of retired presets count as unknown here, as do ids with a capital letter or a
// trailing space. There is no fallback pair.
TEST(FontPairs, LookupFindsOnlyChoosablePairs) {
    EXPECT_EQ(FontPair::byId("luxe")->name, "Cormorant Garamond + Jost");
    for (const std::string_view id : {"", "legacy_modern", "legacy_bold", "Luxe", "luxe "})
        EXPECT_EQ(FontPair::byId(id), nullptr) << id;
}

// Takes the first face of the heading list and then that of the body list. For clean both are
// Inter, which is named once; fallbacks such as Georgia do not appear.
TEST(FontPairs, FamiliesAreTheFirstFacesWithoutRepeats) {
    EXPECT_EQ(FontPair::byId("clean")->families(), std::vector<std::string>{"Inter"});
    EXPECT_EQ(FontPair::byId("persian")->families(), (std::vector<std::string>{"Lora", "Vazirmatn"}));
    EXPECT_EQ(FontPair::byId("street")->families(), (std::vector<std::string>{"Bebas Neue", "Inter"}));
    EXPECT_EQ(SiteStyle::byId("fresh").fonts->families(), std::vector<std::string>{"DM Sans"});
    // Built by hand to cover loose writing: spaces outside and inside the quotes are removed, and
    // a single name without quotes or comma is accepted.
    const FontPair written{"x", "X", R"( " Playfair Display " ,Georgia)", R"(Lato)", "", true};
    EXPECT_EQ(written.families(), (std::vector<std::string>{"Playfair Display", "Lato"}));
}

// The four values of a DesignChoice are mode, corners, density and fonts, in that order, and an
// empty one means not chosen. The encoded text lists the chosen ones in the same order, whatever
// order the input had.
TEST(DesignChoice, ParsesTheDesignText) {
    struct Case {
        std::optional<std::string> text;
        DesignChoice choice;
        std::string encoded;
    };
    // In the first case both commas and semicolons separate entries, and spaces and capitals are
    // ignored, so "Mode = DARK" gives dark. "huge" is no allowed corner and "airy=1" no allowed
    // density, so both vanish without harming their neighbours. Wide Unicode spaces around a value
    // are trimmed too, and bytes that are not valid UTF-8 lose only their own entry. One literal
    // is split because a hex escape would otherwise swallow the "da" of "dark" as further digits.
    const std::vector<Case> cases{
        {"Mode = DARK , corners=huge; fonts=luxe; density=airy=1",
         {"dark", "", "", "luxe"},
         "mode=dark;fonts=luxe"},
        {"fonts=legacy_modern", {}, ""},
        {"", {}, ""},
        {std::nullopt, {}, ""},
        {"mode=dark;;x=y;", {"dark", "", "", ""}, "mode=dark"},
        {"density=airy,corners=round;mode=light;fonts=serif_modern",
         {"light", "round", "airy", "serif_modern"},
         "mode=light;corners=round;density=airy;fonts=serif_modern"},
        {"mode=dark;mode=light", {"light", "", "", ""}, "mode=light"},
        // A later value replaces an earlier one even when it is not allowed.
        {"mode=dark;mode=dim", {}, ""},
        {"corners=SHARP;density=compact;fonts=GROTESK",
         {"", "sharp", "compact", "grotesk"},
         "corners=sharp;density=compact;fonts=grotesk"},
        {"mode dark;=;corners=;=soft;corners==soft", {}, ""},
        {"mode=\xC2\xA0"
         "dark\xE2\x80\x83",
         {"dark", "", "", ""},
         "mode=dark"},
        {"mode=\xFF\xFE;corners=round", {"", "round", "", ""}, "corners=round"},
    };
    for (const Case& c : cases) {
        const DesignChoice parsed = DesignChoice::parse(c.text);
        EXPECT_EQ(parsed, c.choice) << c.text.value_or("<none>");
        EXPECT_EQ(parsed.encode(), c.encoded) << c.text.value_or("<none>");
        EXPECT_EQ(parsed.isEmpty(), c.encoded.empty());
        // The text form reads back as the same choice.
        EXPECT_EQ(DesignChoice::parse(parsed.encode()), parsed);
    }
}

// The repeated part has 14 characters, so the text is about 1.4 million characters long. The last
// entry must still be found, which rules out cutting the input short, and the repeats shrink to
// one value in the result.
TEST(DesignChoice, HugeTextsStayCheap) {
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "mode=dark;x=1,";
    text += "corners=soft";
    EXPECT_EQ(DesignChoice::parse(text).encode(), "mode=dark;corners=soft");
}

// An argument without a value keeps the old setting, while an empty string clears it. The two must
// not be mixed up: the second check below drops the mode and leaves the other three alone.
TEST(DesignChoice, CopiesReplaceOnlyWhatIsGiven) {
    const DesignChoice choice{"dark", "round", "airy", "luxe"};
    EXPECT_EQ(choice.copyWith(), choice);
    EXPECT_EQ(choice.copyWith(std::string()), (DesignChoice{"", "round", "airy", "luxe"}));
    // From dark, round, airy, luxe this keeps the mode and the density, sets the corners to sharp
    // and removes the fonts.
    EXPECT_EQ(choice.copyWith(std::nullopt, "sharp", std::nullopt, std::string()),
              (DesignChoice{"dark", "sharp", "airy", ""}));
    EXPECT_EQ(DesignChoice{}.copyWith(std::nullopt, std::nullopt, "cosy").encode(), "density=cosy");
    EXPECT_TRUE(DesignChoice{}.isEmpty());
    EXPECT_FALSE(DesignChoice{}.copyWith(std::nullopt, std::nullopt, std::nullopt, "clean").isEmpty());
}

// The result is either the tidy form, with mode ahead of fonts, or no value when nothing usable
// remains. Callers therefore never receive an empty text for these inputs, only the absence of
// one.
TEST(DesignChoice, NormalDesignIsParseThenEncode) {
    EXPECT_EQ(normalDesign("mode=dark; corners=round"), "mode=dark;corners=round");
    EXPECT_EQ(normalDesign("fonts=luxe;mode=light"), "mode=light;fonts=luxe");
    EXPECT_EQ(normalDesign("fonts=my_own_pair"), std::nullopt);
    EXPECT_EQ(normalDesign("x=y"), std::nullopt);
    EXPECT_EQ(normalDesign(""), std::nullopt);
}

// Three outcomes are kept apart: an allowed answer, an empty text for a question that was answered
// with something unusable, and no value when the question was not answered at all.
TEST(DesignChoice, LookAnswers) {
    const std::vector<std::string> modes{"light", "dark"};
    const Json answers{{"mode", " dark "},
                       {"corners", "Round"},
                       {"density", 3},
                       {"fonts", nullptr},
                       {"extra", Json{{"mode", "dark"}}}};
    // Spaces around the answer are removed, but letter case is not adjusted: "Round" is refused in
    // the next check although DesignChoice::parse would accept it.
    EXPECT_EQ(lookAnswer(answers, "mode", modes), "dark");
    EXPECT_EQ(lookAnswer(answers, "corners", {"sharp", "soft", "round"}), "");
    EXPECT_EQ(lookAnswer(answers, "density", {"compact", "cosy", "airy"}), "");
    // A key whose value is null still counts as answered, so the result is empty instead of
    // absent.
    EXPECT_EQ(lookAnswer(answers, "fonts", {"clean"}), "");
    // Objects are not searched, so the mode nested under "extra" has no effect.
    EXPECT_EQ(lookAnswer(answers, "extra", modes), "");
    EXPECT_EQ(lookAnswer(answers, "missing", modes), std::nullopt);
    // Anything that is not an object holds no answers, even an array that contains the name of the
    // key.
    EXPECT_EQ(lookAnswer(Json::array({"mode"}), "mode", modes), std::nullopt);
    EXPECT_EQ(lookAnswer(Json(), "mode", modes), std::nullopt);
}

// Three forms are accepted, each with its own rules. Uploads need a name of plain letters and
// digits with a single picture ending, so "a_b.jpg" and "a.jpg.png" fail. Stock photo ids may also
// contain hyphens and underscores. An https address may hold accented letters, but no white space,
// quotes, brackets or backslashes. The leading word is matched without regard to case.
TEST(ImageRefs, UploadsHttpsAddressesAndStockPhotos) {
    // White space is trimmed at the ends only, including the no-break space and the byte order
    // mark: "/files/ab.jpg" followed by a line break passes, but fails once a letter follows the
    // break. Two of the addresses are split into separate literals so that the "b" of "b.jpg" is
    // not read as part of the hex escape before it.
    const std::vector<std::pair<std::string, bool>> cases{
        {" /files/AB12.JPG ", true},
        {"/FILES/ab12.webp", true},
        {"\xC2\xA0/files/a.png\xEF\xBB\xBF", true},
        {"/files/ab.jpg\n", true},
        {"unsplash:photo-15_a9Z", true},
        {"UNSPLASH:abc", true},
        {"https://example.com/a.jpg?x=1&y=2#top", true},
        {"HTTPS://EXAMPLE.COM/caf\xC3\xA9.png", true},
        {"/files/a_b.jpg", false},
        {"/files/a.svg", false},
        {"/files/.jpg", false},
        {"/files/a.jpg.png", false},
        {"/files/a/b.jpg", false},
        {"/files/\xC3\xA9t\xC3\xA9.jpg", false},
        {"/files/ab.jpg\nx", false},
        {"http://example.com/a.jpg", false},
        {"https://example.com/a b.jpg", false},
        {"https://example.com/a\xC2\xA0"
         "b.jpg",
         false},
        {"https://example.com/a\xE2\x80\x83"
         "b.jpg",
         false},
        {"https://example.com/\"onerror=x", false},
        {"https://example.com/'x'", false},
        {"https://example.com/(a)", false},
        {"https://example.com/<b>", false},
        {"https://example.com/a\\b", false},
        {"https://", false},
        {"unsplash:", false},
        {"unsplash:ab c", false},
        {"unsplash:ab\xC3\xA9", false},
        {"unsplash:ab.c", false},
        {"files/a.jpg", false},
        {"", false},
    };
    for (const auto& [value, image] : cases)
        EXPECT_EQ(isImageRef(value), image) << value;
}
