/*
 * Checks the mood and colour word tables and the functions around them: pickStyle turns an owner's
 * words into a preset, colourFromWords finds a colour, describePresets and fontNames write
 * catalogue text for prompts, and checkLookJson judges a look the model proposes. The long texts
 * are compared literally, so rewording a preset, font or message means changing it here as well.
 * checkLookJson gives nullopt for an acceptable look and otherwise the sentence that says what is
 * allowed.
 */
#include "harlune_model/apps/look/look_words.h"

#include <gtest/gtest.h>

using namespace harlune;

// Fixes the order of the tables as well as their content; the entries below are then picked by
// position.
TEST(LookWords, MoodsAndColoursInOrder) {
    std::vector<std::string> moods;
    for (const MoodWords& entry : moodWords())
        moods.push_back(entry.mood);
    EXPECT_EQ(moods,
              (std::vector<std::string>{"modern", "elegant", "luxurious", "warm", "friendly", "bold", "fun",
                                        "minimal", "fresh", "calm", "traditional", "professional", "dark"}));
    // Index 2 is "luxurious" in the order above. Stems are beginnings or pieces of words, so
    // "luxur" covers both luxury and luxurious.
    EXPECT_EQ(moodWords()[2].stems, (std::vector<std::string>{"luxur", "premium", "high-end", "high end",
                                                              "fancy", "expensive", "exclusive", "gold"}));
    EXPECT_EQ(moodWords()[12].stems, (std::vector<std::string>{"dark", "black", "night", "moody"}));
    // Guards the access to index 9 below, which needs a table of at least ten colours.
    ASSERT_EQ(colourWords().size(), 32u);
    EXPECT_EQ(colourWords().front().name, "gold");
    EXPECT_EQ(colourWords()[9].name, "turquoise");
    EXPECT_EQ(colourWords()[9].colour, "#14B8A6");
    EXPECT_EQ(colourWords().back().name, "gray");
}

// Each case gives the request, the preset in force and the kind of app. The first text of the
// expected pick is a mode to force, empty for the preset's own, and the second is the preset's id.
// nullopt means the words ask for no look at all.
TEST(LookWords, PickStyleFromAnOwnersWords) {
    struct Case {
        std::string request, inForce, kind;
        std::optional<StylePick> pick;
    };
    // Capitals make no difference. "lightning" must not count as a wish for a light look, although
    // mood stems do match inside longer words, as the refund case shows.
    const std::vector<Case> cases{
        {"make it dark and luxurious", "bistro", "restaurant", StylePick{"", "finedining"}},
        {"MAKE IT DARK AND LUXURIOUS", "bistro", "restaurant", StylePick{"", "finedining"}},
        // green and juice score 7 each; the earlier preset wins.
        {"light and fresh please", "bistro", "restaurant", StylePick{"", "green"}},
        // roastery and studio 5, midnight loses a point for being in force.
        {"something dark and modern", "midnight", "salon", StylePick{"", "roastery"}},
        {"hello there", "bistro", "restaurant", std::nullopt},
        {"lightning fast service", "bistro", "restaurant", std::nullopt},
        {"", "bistro", "restaurant", std::nullopt},
        // Stems are substrings: "refund" asks for fun.
        {"I want a refund", "bistro", "restaurant", StylePick{"", "street"}},
        // A dark preset chosen while a lighter look is asked for is shown light.
        {"luxurious but lighter", "bistro", "restaurant", StylePick{"light", "finedining"}},
        // A light preset chosen while dark is asked for is shown dark.
        {"dark and cosy", "bistro", "cafe", StylePick{"dark", "cafe"}},
        // "less dark" cancels the wish for dark, so the dark roastery gets no extra points.
        {"less dark and moody", "roastery", "cafe", StylePick{"", "green"}},
        // A bare wish for a light look is enough on its own.
        {"white please", "barber", "barber", StylePick{"", "bistro"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pickStyle(c.request, c.inForce, c.kind), c.pick) << c.request;
}

// The position in the text decides, not the order of the table: "navy or maybe gold" gives gold
// and the reverse gives navy. Names must stand as whole words. "golden" counts, "goldfish" does
// not, a hyphen separates "Grey-blue" so that blue comes last, and an underscore does not free
// "red" in "red_ish". Arabic letters before "teal" do not hide it.
TEST(LookWords, ColourNamedLastWins) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"gold or maybe navy", "#1E3A8A"},
        {"navy or maybe gold", "#C9A227"},
        {"golden", "#C9A227"},
        {"goldfish", std::nullopt},
        {"Grey-blue", "#2563EB"},
        {"GREEN", "#16A34A"},
        {"a red_ish tone", std::nullopt},
        {"red then blue then red", "#DC2626"},
        {"rosé, not rose", "#E11D48"},
        {"", std::nullopt},
        {"\xD8\xB3\xD8\xA8\xD8\xB2 teal", "#0D9488"},
    };
    for (const auto& [text, colour] : cases)
        EXPECT_EQ(colourFromWords(text), colour) << text;
}

// The kind passed in affects the order: restaurants begin with "bistro", travel with "coast".
TEST(LookWords, PresetCatalogueForPrompts) {
    const std::string restaurant = describePresets("restaurant");
    EXPECT_TRUE(restaurant.starts_with("- \"bistro\" Modern bistro: Warm off-white, confident serif headings "
                                       "and a terracotta accent. Dish cards "
                                       "with photos. Good for: Restaurants, brasseries, modern European and "
                                       "grill. Mood: modern, warm, stylish, "
                                       "friendly, contemporary.\n- \"persian\" Warm Persian: "))
        << restaurant;
    // The leading newline in the search makes sure the entry begins a line. "(dark)" after the
    // name marks a preset that is dark by itself.
    EXPECT_NE(
        restaurant.find("\n- \"finedining\" Fine dining dark (dark): Deep charcoal, ivory type, a quiet gold "
                        "accent and fine serif headings. Calm, luxurious, unhurried. Good for: Fine dining, "
                        "steakhouses, tasting menus, wine and cocktail bars. Mood: luxurious, elegant, dark, "
                        "premium, romantic, sophisticated, classy.\n"),
        std::string::npos);
    // 18 line breaks and none at the end make 19 lines, one for each of the 19 presets that the
    // checker's message lists.
    EXPECT_EQ(std::count(restaurant.begin(), restaurant.end(), '\n'), 18);
    EXPECT_FALSE(restaurant.ends_with("\n"));
    // "modern" is a valid style for an app but is not offered here, and checkLookJson refuses it
    // as well.
    EXPECT_EQ(restaurant.find("\"modern\""), std::string::npos);
    EXPECT_TRUE(describePresets("travel").starts_with("- \"coast\" Coastal: "));
}

// Each id is followed by the font families it stands for. The ids come in the same order as in the
// checker's message about fonts, so a new pairing changes both texts.
TEST(LookWords, FontNamesForPrompts) {
    EXPECT_EQ(fontNames(),
              "\"clean\" (Inter), \"serif_modern\" (DM Serif Display + Inter), \"persian\" (Lora + "
              "Vazirmatn), \"street\" (Bebas Neue + Inter), \"luxe\" (Cormorant Garamond + Jost), "
              "\"fresh\" (Outfit + Inter), \"classic\" (Fraunces + Work Sans), \"cosy\" (Fraunces + "
              "Nunito), \"salon\" (Cormorant Garamond + Montserrat), \"condensed\" (Oswald + Inter), "
              "\"coast\" (Playfair Display + Source Sans 3), \"geometric\" (Sora + Inter), "
              "\"editorial\" (Newsreader + Inter), \"grotesk\" (Space Grotesk + Inter)");
}

// One message is returned at a time, in a fixed order: unknown keys first, then the preset, then
// the accent, then the mode. An accent of "blue" together with the mode "dim" therefore reports
// just the accent.
TEST(LookWords, LookChangesTheModelMayMake) {
    // Ends inside an open bracket; the cases append the offending keys in the order they were
    // given, then close it.
    const std::string onlyThese =
        "Only these can change: preset, accent, mode, corners, density, fonts (and "
        "cover_height, cover_focus, cover_shade). No custom colours, fonts, gradients or "
        "CSS (";
    const std::string pick =
        "Pick \"preset\" from: bistro, persian, street, finedining, green, pizzeria, cafe, "
        "roastery, bakery, dessert, juice, salon, barber, coast, explorer, clean, editorial, "
        "midnight, studio.";
    const std::string accent = "\"accent\" is a colour as #rrggbb, or \"\" for the preset's own.";
    const std::string fonts =
        "\"fonts\" is one of clean, serif_modern, persian, street, luxe, fresh, classic, cosy, "
        "salon, condensed, coast, geometric, editorial, grotesk (or \"\" for the preset's "
        "own): at most two fonts, never others.";
    // Left empty on purpose: no message means the look is accepted.
    const std::optional<std::string> fine;
    // "style" may stand in for a missing or null preset. Mode, fonts and accent are trimmed before
    // the check, but the preset is not, so " bistro" is refused. Values of the wrong type get the
    // same message as unknown words. The j delimiter is needed because some cases contain a
    // bracket followed by a quote, which would end a plain raw string.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {R"j({"preset":"bistro","accent":""})j", fine},
        {R"j({"style":"cafe","why":"Cosy.","cover_height":"tall","cover_focus":"top","cover_shade":3})j",
         fine},
        {R"j({"preset":null,"style":"cafe"})j", fine},
        {R"j({"preset":"cafe","mode":" dark ","corners":"","density":"airy","fonts":" luxe ","accent":" #12345f "})j",
         fine},
        {R"j({"preset":"cafe","accent":null})j", fine},
        {R"j({"preset":"modern"})j", pick},
        {R"j({"preset":" bistro"})j", pick},
        {R"j({"preset":5})j", pick},
        {R"j({"preset":["cafe"]})j", pick},
        {R"j({"preset":{"id":"cafe"}})j", pick},
        {R"j({})j", pick},
        {R"j([])j", pick},
        {R"j("bistro")j", pick},
        {R"j(null)j", pick},
        {R"j({"preset":"cafe","shadow":"soft"})j", onlyThese + "shadow)."},
        {R"j({"background":"linear-gradient(red, blue)","preset":"modern","css":"body{}"})j",
         onlyThese + "background, css)."},
        {R"j({"preset":"cafe","accent":"linear-gradient(#fff,#000)"})j", accent},
        {R"j({"preset":"cafe","accent":"#12345G"})j", accent},
        {R"j({"preset":"cafe","accent":"#1234567"})j", accent},
        {R"j({"preset":"cafe","accent":123456})j", accent},
        {R"j({"preset":"cafe","accent":"blue","mode":"dim"})j", accent},
        {R"j({"preset":"cafe","mode":"dim"})j",
         "\"mode\" is one of light, dark (or \"\" for the preset's own)."},
        {R"j({"preset":"cafe","mode":true})j",
         "\"mode\" is one of light, dark (or \"\" for the preset's own)."},
        {R"j({"preset":"cafe","corners":"Round"})j",
         "\"corners\" is one of sharp, soft, round (or \"\" for the preset's own)."},
        {R"j({"preset":"cafe","density":["airy"]})j",
         "\"density\" is one of compact, cosy, airy (or \"\" for the preset's own)."},
        {R"j({"preset":"cafe","fonts":"legacy_modern"})j", fonts},
        {R"j({"preset":"cafe","fonts":{"head":"Comic Sans"}})j", fonts},
    };
    for (const auto& [json, answer] : cases)
        EXPECT_EQ(checkLookJson(Json::parse(json)), answer) << json;
}

// Feeds in about a megabyte of text, control characters and deep nesting, and expects the usual
// answers.
TEST(LookWords, HugeAndStrangeInputGivesAnswersNotFailures) {
    std::string huge;
    // One round is 21 bytes, so the text grows to 1,050,000 bytes. "goldfish" is chosen because it
    // is no colour word yet contains a mood stem.
    for (int i = 0; i < 50000; ++i)
        huge += "goldfish \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \x01\x7F ";
    EXPECT_EQ(colourFromWords(huge), std::nullopt);
    // Finding the colour at the very end shows that the whole text is looked through, not just its
    // beginning.
    EXPECT_EQ(colourFromWords(huge + "navy"), "#1E3A8A");
    // "gold" inside goldfish is still a luxurious stem.
    EXPECT_EQ(pickStyle(huge, "bistro", "restaurant"), (StylePick{"", "finedining"}));
    // Wraps a text in 200 arrays, one inside the other.
    Json nested = "x";
    for (int i = 0; i < 200; ++i)
        nested = Json::array({nested});
    EXPECT_EQ(checkLookJson(Json{{"preset", "cafe"}, {"accent", huge}}),
              "\"accent\" is a colour as #rrggbb, or \"\" for the preset's own.");
    // The first 22 characters are enough to recognise the fonts message. value_or turns an
    // unexpected acceptance into a failed comparison instead of reading an empty optional.
    EXPECT_EQ(checkLookJson(Json{{"preset", "cafe"}, {"fonts", nested}}).value_or("").substr(0, 22),
              "\"fonts\" is one of clea");
}
