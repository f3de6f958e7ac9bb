/*
 * Checks the restaurant theme catalogue against tables written out by hand: six palettes, twenty
 * families crossed with five looks for ids 1 to 100, and thirty designs for ids 201 to 230.
 * Helpers turn table rows into the JSON maps that the tests compare with a theme's source, layout
 * and tokens. Two numbering schemes meet here: the palette lists hold zero-based indices into the
 * palette table, while callers choose a palette by its one-based position in a theme's own list.
 * Later tests cover picking by number, sharing of built data, refused input, the characters a
 * token may contain, and the cuisine guess made from free text.
 */
#include "harlune_model/apps/restaurant_theme.h"

#include "harlune_model/apps/look/guess_cuisine.h"
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

#include <gtest/gtest.h>

#include <climits>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace harlune {
namespace {

// Written out here independently of the catalogue's own data.
struct ThemeTestPalette {
    const char *name, *bg, *surface, *ink, *muted, *accent, *onAccent;
};
// Row order is part of the expectation, since the numbers in the look and design tables below are
// zero-based positions in this array: 0 is Linen, 2 is Ink and 5 is Ocean. Inserting or reordering
// a row changes what those lists mean.
const ThemeTestPalette kThemeTestPalettes[] = {
    {"Linen", "#F6F1E7", "#FFFCF6", "#29251F", "#645A4B", "#59402B", "#FFFFFF"},
    {"Forest", "#EAF1EB", "#FFFFFF", "#172D22", "#496052", "#205438", "#FFFFFF"},
    {"Ink", "#151E2C", "#202C3E", "#F4F6FB", "#B8C6D9", "#E9BC73", "#252017"},
    {"Clay", "#FCF0EB", "#FFFFFF", "#3C211C", "#795047", "#923A26", "#FFFFFF"},
    {"Cobalt", "#EFF3FC", "#FFFFFF", "#18284B", "#4A5D84", "#244BC0", "#FFFFFF"},
    {"Ocean", "#EFF6FA", "#FFFFFF", "#172D3B", "#465F70", "#195675", "#FFFFFF"},
};

// Builds the expected map for one palette row. The index is not range-checked, so it must be 0 to
// 5. The keys go in from name to onAccent, the order the palette test asks for.
Json themeTestPaletteJson(int index) {
    const ThemeTestPalette& p = kThemeTestPalettes[index];
    return {{"name", p.name},   {"bg", p.bg},         {"surface", p.surface},  {"ink", p.ink},
            {"muted", p.muted}, {"accent", p.accent}, {"onAccent", p.onAccent}};
}

struct ThemeTestFamily {
    const char *name, *hero, *menu, *nav;
    int width;
    bool menuFirst;
};
// Each row accounts for five consecutive theme ids, one per look: row r covers ids 5r+1 to 5r+5.
// Corner café is row 10, so it owns 51 to 55. Moving a row therefore renumbers themes.
const ThemeTestFamily kThemeTestFamilies[] = {
    {"Panorama", "banner", "list", "top", 960, true},
    {"Split table", "split", "cards", "top", 1120, false},
    {"Editorial", "portrait", "magazine", "top", 1160, false},
    {"Market board", "compact", "grid", "top", 1200, true},
    {"Neighbourhood", "center", "list", "center", 800, false},
    {"Gallery", "banner", "grid", "center", 1200, false},
    {"Supper club", "portrait", "list", "side", 1000, true},
    {"Counter", "compact", "cards", "side", 1080, false},
    {"Garden room", "split", "grid", "center", 1160, false},
    {"Tasting notes", "center", "magazine", "top", 900, true},
    {"Corner caf\u00e9", "compact", "list", "center", 760, false},
    {"Kitchen journal", "split", "magazine", "top", 1200, false},
    {"Courtyard", "portrait", "cards", "center", 1080, true},
    {"Grand dining", "center", "cards", "top", 1040, false},
    {"Street kitchen", "banner", "cards", "side", 1160, false},
    {"Bistro", "split", "list", "center", 960, true},
    {"Studio", "compact", "magazine", "top", 1120, false},
    {"Sunday lunch", "center", "grid", "side", 1120, false},
    {"Chef\u2019s window", "portrait", "grid", "top", 1160, true},
    {"Daily specials", "banner", "magazine", "center", 1040, false},
};

// The palettes list holds indices into the palette table, and its order decides what a palette
// number means for this look. Forest lists 1, 0, 2 and so on, so palette 1 is Forest and palette 2
// is Linen.
struct ThemeTestLook {
    const char *name, *heading, *body;
    int radius;
    const char* photo;
    int spacing;
    std::vector<int> palettes;
};
const ThemeTestLook kThemeTestLooks[] = {
    {"Linen", "Georgia,serif", "system-ui,sans-serif", 2, "none", 24, {0, 1, 2, 3, 4, 5}},
    {"Forest",
     "Palatino,\"Palatino Linotype\",serif",
     "Arial,sans-serif",
     20,
     "saturate(.8)",
     28,
     {1, 0, 2, 3, 4, 5}},
    {"Ink", "\"Trebuchet MS\",sans-serif", "Verdana,sans-serif", 0, "grayscale(1)", 22, {2, 0, 1, 3, 4, 5}},
    {"Clay",
     "\"Times New Roman\",serif",
     "\"Trebuchet MS\",sans-serif",
     10,
     "sepia(.2)",
     26,
     {3, 0, 1, 2, 4, 5}},
    {"Cobalt", "Arial,sans-serif", "system-ui,sans-serif", 30, "saturate(1.15)", 20, {4, 0, 1, 2, 3, 5}},
};

// Produces the tokens a theme should show once a palette is laid over its base tokens. The map is
// taken by value, so the caller's base can be reused for the next palette. A key present in both
// takes the palette's value.
Json themeTestWithPalette(Json tokens, int paletteIndex) {
    // The map is held in a named local because items() refers to the object it is called on;
    // iterating over a temporary returned by the helper could leave the loop with a dangling
    // reference.
    const Json palette = themeTestPaletteJson(paletteIndex);
    for (const auto& [key, value] : palette.items())
        tokens[key] = value;
    return tokens;
}

TEST(RestaurantTheme, PalettesAreTheSixFixedMapsInOrder) {
    const std::vector<Json>& palettes = RestaurantTheme::allPalettes();
    // Stops the test on a wrong count, because the loop below indexes six entries without
    // checking.
    ASSERT_EQ(palettes.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const Json expected = themeTestPaletteJson(i);
        EXPECT_EQ(palettes[size_t(i)], expected) << i;
        // Key order matters: the tokens take the palette's entries in this order.
        std::vector<std::string> keys;
        for (const auto& [key, value] : palettes[size_t(i)].items())
            keys.push_back(key);
        EXPECT_EQ(keys,
                  (std::vector<std::string>{"name", "bg", "surface", "ink", "muted", "accent", "onAccent"}));
    }
    // Compares addresses, not contents: a second call has to return a reference to the same
    // vector.
    EXPECT_EQ(&RestaurantTheme::allPalettes(), &palettes) << "built once";
}

// Recomputes each of the hundred themes from its family and look rows, then compares the source
// map and the values derived from it.
TEST(RestaurantTheme, OlderThemesFollowFamilyTimesLook) {
    const std::vector<RestaurantTheme>& all = RestaurantTheme::all();
    ASSERT_EQ(all.size(), 100u);
    for (int n = 1; n <= 100; ++n) {
        const RestaurantTheme& theme = all[size_t(n - 1)];
        // The id is made zero-based before it is split: the quotient picks the family and the
        // remainder the look. For n = 93, 92 / 5 = 18 gives Chef’s window and 92 % 5 = 2 gives
        // Ink.
        const ThemeTestFamily& family = kThemeTestFamilies[(n - 1) / 5];
        const ThemeTestLook& look = kThemeTestLooks[(n - 1) % 5];
        SCOPED_TRACE(n);
        EXPECT_EQ(theme.id(), n);
        EXPECT_EQ(theme.name(), std::string(family.name) + " \u00b7 " + look.name);
        EXPECT_EQ(theme.source()["id"], n);
        EXPECT_EQ(theme.source()["name"], theme.name());
        EXPECT_EQ(theme.source()["family"], family.name);
        EXPECT_EQ(theme.source()["look"], look.name);
        EXPECT_EQ(theme.design(), nullptr);
        EXPECT_EQ(theme.paletteId(), 1);
        const Json layout = {{"hero", family.hero},
                             {"menu", family.menu},
                             {"nav", family.nav},
                             {"width", family.width},
                             {"menuFirst", family.menuFirst}};
        EXPECT_EQ(theme.layout(), layout);
        const Json tokens = {{"heading", look.heading},
                             {"body", look.body},
                             {"radius", look.radius},
                             {"photo", look.photo},
                             {"spacing", look.spacing}};
        // The source keeps only the look's five tokens. Palette entries appear in tokens() and not
        // here, which lets another palette be applied later from an unmixed base.
        EXPECT_EQ(theme.source()["tokens"], tokens);
        EXPECT_EQ(theme.source()["palettes"], Json(look.palettes));
        ASSERT_EQ(theme.palettes().size(), look.palettes.size());
        for (size_t i = 0; i < look.palettes.size(); ++i)
            EXPECT_EQ(theme.palettes()[i], themeTestPaletteJson(look.palettes[i])) << i;
        // These themes carry palette number 1, so the expected tokens use the first index in the
        // look's list. For Clay that is index 3, not index 0.
        EXPECT_EQ(theme.tokens(), themeTestWithPalette(tokens, look.palettes[0]));
    }
    // The names that carry more than ASCII, spelled out byte by byte.
    EXPECT_EQ(all[50].name(), "Corner caf\xC3\xA9 \xC2\xB7 Linen");
    EXPECT_EQ(all[94].name(), "Chef\xE2\x80\x99s window \xC2\xB7 Cobalt");
    EXPECT_EQ(all[0].name(), "Panorama \xC2\xB7 Linen");
}

TEST(RestaurantTheme, EachLookListsItsOwnPaletteFirstAndOceanLast) {
    for (const RestaurantTheme& theme : RestaurantTheme::all()) {
        const Json& indices = theme.source()["palettes"];
        SCOPED_TRACE(theme.name());
        ASSERT_EQ(indices.size(), 6u);
        // Ties the list order to the look: palette 1 must have the look's own name, so a theme
        // shown without a palette choice wears its matching colours.
        EXPECT_EQ(theme.palettes().front()["name"], theme.source()["look"]);
        EXPECT_EQ(indices.back(), 5) << "Ocean is never a look of its own";
        std::vector<int> rest;
        for (size_t i = 1; i < indices.size(); ++i)
            rest.push_back(indices[i].get<int>());
        // After the look's own palette the others follow in table order, and the next check makes
        // sure the first one is not offered again. Cobalt's 4, 0, 1, 2, 3, 5 leaves 0, 1, 2, 3, 5.
        EXPECT_TRUE(std::is_sorted(rest.begin(), rest.end()));
        EXPECT_EQ(std::find(rest.begin(), rest.end(), indices[0].get<int>()), rest.end());
    }
}

TEST(RestaurantTheme, CatalogueWrapsTheThirtyDesigns) {
    struct Entry {
        int id;
        const char* name;
        std::vector<int> palettes;
    };
    // Order matters as well as content, because entry i is compared with catalogue position i and
    // with design i. The lists differ in length, so the highest valid palette number differs per
    // design: 2 for Tasting Room, 3 for Pizza Dispatch.
    const Entry entries[] = {
        {201, "Tasting Room", {0, 2}},
        {202, "Street Poster", {3, 4}},
        {203, "Pizza Dispatch", {3, 4, 0}},
        {204, "Cafe Journal", {0, 1}},
        {205, "Persian Courtyard", {0, 3, 1}},
        {206, "Sushi Counter", {0, 2}},
        {207, "Burger Stack", {1, 3}},
        {208, "Bakery Window", {0, 3}},
        {209, "Truck Stop", {4, 0}},
        {210, "Profile Kitchen", {0, 4, 2}},
        {211, "Dish Reel", {2, 4}},
        {212, "Pantry Pins", {1, 0, 3}},
        {213, "Table Listing", {0, 1}},
        {214, "Delivery Desk", {1, 5}},
        {215, "Supper Playlist", {2, 1}},
        {216, "Food Magazine", {0, 3}},
        {217, "Menu Notebook", {0, 5}},
        {218, "Diner Board", {3, 0}},
        {219, "Concrete Kitchen", {4, 0}},
        {220, "Bento House", {1, 0, 5}},
        {221, "Neighbourhood Map", {1, 5}},
        {222, "Conversation Table", {0, 5}},
        {223, "Chef Letter", {0, 3}},
        {224, "Market Stalls", {1, 3}},
        {225, "Gallery Dining", {0, 2}},
        {226, "Reservation House", {0, 2}},
        {227, "Tea Ledger", {0, 1}},
        {228, "Supper Timeline", {0, 3}},
        {229, "Picnic Patchwork", {1, 3, 0}},
        {230, "Night Kiosk", {2, 4}},
    };
    // The designs share one set of base tokens, so only the palette part of their tokens varies.
    const Json defaults = {{"heading", "system-ui,sans-serif"},
                           {"body", "system-ui,sans-serif"},
                           {"radius", 8},
                           {"photo", "none"},
                           {"spacing", 24}};
    const std::vector<RestaurantTheme>& catalog = RestaurantTheme::catalog();
    ASSERT_EQ(catalog.size(), std::size(entries));
    for (size_t i = 0; i < catalog.size(); ++i) {
        const RestaurantTheme& theme = catalog[i];
        const Entry& entry = entries[i];
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(theme.id(), entry.id);
        EXPECT_EQ(theme.name(), entry.name);
        ASSERT_NE(theme.design(), nullptr);
        // Compares pointers, so the theme must refer to the very design object in the list, at the
        // same position, and not to an equal one.
        EXPECT_EQ(theme.design(), restaurantDesigns()[i]);
        EXPECT_EQ(theme.design()->id(), entry.id);
        EXPECT_EQ(theme.source()["family"], entry.name);
        EXPECT_EQ(theme.source()["look"], entry.name);
        EXPECT_EQ(theme.source()["palettes"], Json(entry.palettes));
        // A design theme has an empty layout map rather than a missing or null one, so code that
        // walks the layout still gets an object.
        EXPECT_EQ(theme.layout(), Json::object());
        EXPECT_EQ(theme.paletteId(), 1);
        // Exactly the five defaults followed by the seven entries of the chosen palette.
        for (size_t p = 0; p < entry.palettes.size(); ++p) {
            // The loop counts from 0 but withPalette counts from 1. For Pizza Dispatch, p = 2 asks
            // for palette 3, whose index is 0, so the tokens carry Linen.
            const RestaurantTheme worn = theme.withPalette(int(p + 1));
            EXPECT_EQ(worn.tokens(), themeTestWithPalette(defaults, entry.palettes[p])) << p;
            // Five defaults plus seven palette entries make twelve, which also shows that the two
            // sets have no key in common.
            EXPECT_EQ(worn.tokens().size(), 12u);
            EXPECT_EQ(worn.design(), theme.design());
        }
    }
}

// An unknown number, a missing number or a palette outside the theme's own list gives an empty
// result here, whereas withPalette throws for a bad palette.
TEST(RestaurantTheme, PickByNumberAndPalette) {
    struct Case {
        std::optional<int> number;
        int palette;
        const char* name; // nullptr: nothing
        const char* paletteName;
    };
    // Covers both edges of each id range and the gap between them, 101 to 200. The palette names
    // follow the look's order: theme 93 has look Ink with list 2, 0, 1, 3, 4, 5, so palette 3 is
    // index 1, Forest. Theme 5 has six palettes, so 6 gives Ocean and 7 gives nothing.
    const Case cases[] = {
        {1, 1, "Panorama \u00b7 Linen", "Linen"},
        {1, 2, "Panorama \u00b7 Linen", "Forest"},
        {5, 6, "Panorama \u00b7 Cobalt", "Ocean"},
        {5, 7, nullptr, nullptr},
        {51, 1, "Corner caf\u00e9 \u00b7 Linen", "Linen"},
        {93, 3, "Chef\u2019s window \u00b7 Ink", "Forest"},
        {100, 1, "Daily specials \u00b7 Cobalt", "Cobalt"},
        {101, 1, nullptr, nullptr},
        {200, 1, nullptr, nullptr},
        {201, 1, "Tasting Room", "Linen"},
        {201, 2, "Tasting Room", "Ink"},
        {201, 3, nullptr, nullptr},
        {203, 3, "Pizza Dispatch", "Linen"},
        {230, 2, "Night Kiosk", "Cobalt"},
        {231, 1, nullptr, nullptr},
        {std::nullopt, 1, nullptr, nullptr},
        {0, 1, nullptr, nullptr},
        {-1, 1, nullptr, nullptr},
        {INT_MIN, 1, nullptr, nullptr},
        {INT_MAX, 1, nullptr, nullptr},
        {1, 0, nullptr, nullptr},
        {1, -1, nullptr, nullptr},
        {201, 0, nullptr, nullptr},
        {100, INT_MIN, nullptr, nullptr},
        {1, INT_MAX, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<RestaurantTheme> theme = RestaurantTheme::pick(c.number, c.palette);
        SCOPED_TRACE(::testing::Message()
                     << (c.number ? std::to_string(*c.number) : "none") << "/" << c.palette);
        // Rows that expect nothing end here, so the checks below may dereference both the theme
        // and the number; the rows with a name all have a number.
        if (!c.name) {
            EXPECT_FALSE(theme.has_value());
            continue;
        }
        ASSERT_TRUE(theme.has_value());
        EXPECT_EQ(theme->name(), c.name);
        EXPECT_EQ(theme->id(), *c.number);
        EXPECT_EQ(theme->paletteId(), c.palette);
        EXPECT_EQ(theme->tokens()["name"], c.paletteName);
        EXPECT_EQ(theme->tokens()["bg"], theme->palettes()[size_t(c.palette - 1)]["bg"]);
        // The picked ids are either at most 100 or at least 201, so 200 separates themes without a
        // design from those with one.
        EXPECT_EQ(theme->design() != nullptr, *c.number > 200);
    }
}

// Address comparisons show what is shared. The optional holds its own theme object, yet its tokens
// live at the same address as the listed theme's, so copying a theme does not copy its JSON.
TEST(RestaurantTheme, PickSharesTheBuiltThemes) {
    const RestaurantTheme& first = RestaurantTheme::all().front();
    const std::optional<RestaurantTheme> same = RestaurantTheme::pick(1, 1);
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(*same, first);
    EXPECT_EQ(&same->tokens(), &first.tokens()) << "palette 1 is the very theme of the list";

    const std::optional<RestaurantTheme> forest = RestaurantTheme::pick(1, 2);
    ASSERT_TRUE(forest.has_value());
    // Both themes have the same source and id, so equality has to take the chosen palette into
    // account.
    EXPECT_FALSE(*forest == first);
    EXPECT_EQ(&forest->source(), &first.source()) << "a new palette keeps the same source";
    EXPECT_EQ(forest->tokens()["bg"], "#EAF1EB");
    // The heading comes from the look and survives the change of palette; only the palette's keys
    // are replaced.
    EXPECT_EQ(forest->tokens()["heading"], "Georgia,serif");
    EXPECT_EQ(first.tokens()["bg"], "#F6F1E7") << "the listed theme is unchanged";

    const std::optional<RestaurantTheme> designed = RestaurantTheme::pick(201, 2);
    ASSERT_TRUE(designed.has_value());
    EXPECT_EQ(&designed->source(), &RestaurantTheme::catalog().front().source());
    EXPECT_EQ(designed->design(), &tastingRoomDesign());
}

TEST(RestaurantTheme, WithPaletteRange) {
    // Position 7 is id 8, Split table with look Ink. The two themes are chosen for their different
    // list lengths, so 3 is out of range for the design while the older theme accepts up to 6.
    const RestaurantTheme& older = RestaurantTheme::all()[7];      // six palettes
    const RestaurantTheme& design = RestaurantTheme::catalog()[0]; // two palettes
    struct Case {
        const RestaurantTheme* theme;
        int palette;
    };
    for (const Case& c : {Case{&older, 0}, Case{&older, 7}, Case{&older, -1}, Case{&older, INT_MIN},
                          Case{&design, 0}, Case{&design, 3}, Case{&design, INT_MAX}}) {
        try {
            (void)c.theme->withPalette(c.palette);
            // Reached only if no exception was thrown. The try block is used instead of
            // EXPECT_THROW so that the message can be compared too.
            ADD_FAILURE() << c.theme->name() << " took palette " << c.palette;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "palette");
        }
    }
    // Asking for the palette already worn yields a theme that shares the existing tokens instead
    // of a rebuilt map.
    const RestaurantTheme again = older.withPalette(1);
    EXPECT_EQ(&again.tokens(), &older.tokens());
    const RestaurantTheme ocean = older.withPalette(6);
    EXPECT_EQ(ocean.paletteId(), 6);
    EXPECT_EQ(ocean.tokens()["name"], "Ocean");
    EXPECT_EQ(ocean.name(), older.name());
    // Going to Ocean and back must compare equal to the start, so a palette change leaves no trace
    // of the previous one.
    EXPECT_EQ(ocean.withPalette(1), older);
}

// A small valid source that the constructor tests use as it is or spoil in one place. Its two
// palettes are Clay (index 3) and Ocean (index 5), so only palette numbers 1 and 2 are valid. Each
// call returns a fresh map that the caller may change.
Json themeTestGoodSource() {
    return {{"id", 7},
            {"name", "Test"},
            {"family", "F"},
            {"look", "L"},
            {"layout", {{"hero", "split"}}},
            // A token with a palette key's name gives way to the palette.
            {"tokens", {{"heading", "serif"}, {"bg", "#000000"}}},
            {"palettes", {3, 5}}};
}

TEST(RestaurantTheme, ConstructorKeepsItsSourceAndLetsThePaletteWin) {
    const auto source = std::make_shared<const Json>(themeTestGoodSource());
    const RestaurantTheme theme(source, nullptr, 2);
    // The theme holds the map it was given and does not copy it, so the addresses match.
    EXPECT_EQ(&theme.source(), source.get());
    EXPECT_EQ(theme.id(), 7);
    EXPECT_EQ(theme.name(), "Test");
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping;
    // without them the comma inside the map would split the macro's arguments.
    EXPECT_EQ(theme.layout(), (Json{{"hero", "split"}}));
    const Json expected = {{"heading", "serif"},   {"bg", "#EFF6FA"},      {"name", "Ocean"},
                           {"surface", "#FFFFFF"}, {"ink", "#172D3B"},     {"muted", "#465F70"},
                           {"accent", "#195675"},  {"onAccent", "#FFFFFF"}};
    // Palette 2 is index 5, Ocean, so bg changes from #000000 to #EFF6FA, heading stays, and the
    // six remaining palette entries are new.
    EXPECT_EQ(theme.tokens(), expected);
    EXPECT_EQ(theme.tokens().begin().key(), "heading");
    EXPECT_EQ(std::next(theme.tokens().begin()).key(), "bg") << "an overwritten token keeps its place";
    // Palette 1 is index 3, Clay. Its bg replaces Ocean's, so the result does not depend on the
    // palette worn before.
    EXPECT_EQ(theme.withPalette(1).tokens()["bg"], "#FCF0EB");
}

// Two kinds of refusal are kept apart: a missing field or one of the wrong type gives
// invalid_argument, while a well-typed palette index or number outside its range gives
// out_of_range.
TEST(RestaurantTheme, ConstructorRefusesBadMaps) {
    struct Case {
        const char* what;
        const char* key;
        Json value; // null with erase: the key is removed
        bool erase;
    };
    // Numbers are not converted to fit. An id of 2 to the power 40 is an integer but too large for
    // a 32-bit int, and 1.0 is refused as an index although its value is whole. A key that is
    // present with null is tested separately from a key that is absent.
    const Case typeErrors[] = {
        {"id as text", "id", "7", false},
        {"id with a fraction", "id", 7.5, false},
        {"id as a boolean", "id", true, false},
        {"id too large", "id", 1LL << 40, false},
        {"no id", "id", nullptr, true},
        {"name as a number", "name", 5, false},
        {"no name", "name", nullptr, true},
        {"family null", "family", nullptr, false},
        {"look as a list", "look", Json::array({"L"}), false},
        {"layout as a list", "layout", Json::array(), false},
        {"no layout", "layout", nullptr, true},
        {"tokens as text", "tokens", "x", false},
        {"palettes as a map", "palettes", Json::object(), false},
        {"palettes with text", "palettes", Json::array({0, "1"}), false},
        {"palettes with a fraction", "palettes", Json::array({0, 1.0}), false},
    };
    for (const Case& c : typeErrors) {
        // Starting from a fresh valid map each time leaves one defect per case, so the exception
        // can only come from the field named in it.
        Json source = themeTestGoodSource();
        if (c.erase)
            source.erase(c.key);
        else
            source[c.key] = c.value;
        EXPECT_THROW(RestaurantTheme(std::make_shared<const Json>(std::move(source))), std::invalid_argument)
            << c.what;
    }
    // A null pointer and a top-level array are refused with the same exception type as a bad
    // field.
    EXPECT_THROW(RestaurantTheme(std::shared_ptr<const Json>()), std::invalid_argument);
    EXPECT_THROW(RestaurantTheme(std::make_shared<const Json>(Json::array())), std::invalid_argument);

    // The table has indices 0 to 5, so 6 is the first one past the end. The bad index in the first
    // list is in second place, so entries beyond the first are checked too.
    for (const Json& indices : {Json::array({0, 6}), Json::array({-1})}) {
        Json source = themeTestGoodSource();
        source["palettes"] = indices;
        EXPECT_THROW(RestaurantTheme(std::make_shared<const Json>(std::move(source))), std::out_of_range)
            << indices.dump();
    }
    for (int paletteId : {0, 3, -1}) {
        try {
            RestaurantTheme(std::make_shared<const Json>(themeTestGoodSource()), nullptr, paletteId);
            ADD_FAILURE() << paletteId;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "palette");
        }
    }
    // An empty list is well typed, but no palette number can select from it, so the result is
    // out_of_range and not invalid_argument.
    Json empty = themeTestGoodSource();
    empty["palettes"] = Json::array();
    EXPECT_THROW(RestaurantTheme(std::make_shared<const Json>(std::move(empty))), std::out_of_range);
}

// Token and layout values are written into style sheets without escaping, so none may close a
// declaration, a rule or the style element.
TEST(RestaurantTheme, EveryTokenIsSafeInsideAStyleSheet) {
    // The whole value must consist of these characters, at least one of them; a semicolon, brace,
    // colon, slash or angle bracket fails the match. The raw string needs its re delimiter because
    // the pattern itself contains a closing parenthesis followed by a quote, which would end a
    // plain raw string early.
    static const std::regex safe(R"re(^[A-Za-z0-9 #,.()"\-]+$)re");
    std::vector<const RestaurantTheme*> themes;
    for (const RestaurantTheme& theme : RestaurantTheme::all())
        themes.push_back(&theme);
    for (const RestaurantTheme& theme : RestaurantTheme::catalog())
        themes.push_back(&theme);
    // One hundred older themes plus thirty designs; the count guards against a list that came back
    // short and left values unchecked.
    ASSERT_EQ(themes.size(), 130u);
    const auto check = [](const RestaurantTheme& theme, const Json& values) {
        for (const auto& [key, value] : values.items()) {
            // Strings are taken as they are, because dump() would add quotes and escapes that are
            // not part of the value. Numbers and booleans are dumped to text such as 960 or true.
            const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
            // The type check is needed besides the pattern: a null would dump as the word null and
            // pass the match.
            EXPECT_TRUE(value.is_string() || value.is_number() || value.is_boolean())
                << theme.name() << " " << key;
            EXPECT_TRUE(std::regex_match(text, safe)) << theme.name() << " " << key << ": " << text;
        }
    };
    for (const RestaurantTheme* theme : themes) {
        check(*theme, theme->layout());
        // Tokens change with the palette, so each one in the theme's list is applied in turn,
        // counting from 1 up to and including the list's size.
        for (size_t p = 1; p <= theme->palettes().size(); ++p)
            check(*theme, theme->withPalette(int(p)).tokens());
    }
}

// The site look's own table of words lives with the look; these are the cases it leaves open.
TEST(GuessCuisineWords, PersianWordsAndWordEnds) {
    struct Case {
        const char* words;
        const char* preset;
    };
    // Text that matches no rule gives clean, as the blank and Barbecue rows show. The literal with
    // \xC3\xA7 is split in two because a hex escape takes in as many hex digits as follow, and the
    // a of the next word would be read as one.
    for (const Case& c : {
             Case{"غذای ایرانی", "persian"},   // "Iranian food"
             Case{"باشگاه ورزشی", "midnight"}, // "sports club"
             Case{"کلینیک دندان", "studio"},   // "dental clinic"
             Case{"Tehran grill", "persian"},  // the first rule wins over "grill"
             Case{"Bar & Grill", "bistro"},    // "grill" comes before "bar"
             Case{"BAR", "midnight"},          // "bar" ending the text
             Case{"bar.", "midnight"},
             Case{"Barbecue shack", "clean"}, // "bar" inside a word says nothing
             Case{"Bar\xC3\xA7"
                  "a fans",
                  "midnight"}, // word ends are ASCII: "ç" ends the word
             Case{"   ", "clean"},
         })
        EXPECT_EQ(guessCuisine(c.words), c.preset) << c.words;
}

} // namespace
} // namespace harlune
