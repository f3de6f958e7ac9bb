// The restaurant theme style sheets: an older theme's sheet follows its layout, branch by branch; a designed
// theme's sheet is its colours, the shared base, the design's own sheet and the shared phone sheet, with
// every shared rule scoped under the body class "rd".

#include "harlune_model/apps/restaurant_theme.h"

#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"
#include "harlune_model/apps/restaurant_theme_sheets.h"
#include "harlune_model/apps/tests/look_peers.h"
#include "platform/testing/checkout_paths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace harlune {
namespace {

// The Linen look's tokens and palette order, written out here apart from the catalogue's data.
Json themeCssTestTokens() {
    // Of these values, the heading and body fonts, the radius and the spacing reach the sheet's
    // first rule as --head, --body, --radius:2px and --space:24px, so changing any of them here
    // breaks the exact text comparisons below.
    return {{"heading", "Georgia,serif"},
            {"body", "system-ui,sans-serif"},
            {"radius", 2},
            {"photo", "none"},
            {"spacing", 24}};
}

// Builds a theme with a null design, which makes css() follow the layout. The palette argument
// counts from 1, so the default picks the first entry of the list and 6 the last.
RestaurantTheme olderThemeOf(const Json& layout, int palette = 1) {
    auto source = std::make_shared<const Json>(Json{{"id", 31},
                                                    {"name", "Supper club · Linen"},
                                                    {"family", "Supper club"},
                                                    {"look", "Linen"},
                                                    {"layout", layout},
                                                    {"tokens", themeCssTestTokens()},
                                                    {"palettes", {0, 1, 2, 3, 4, 5}}});
    return RestaurantTheme(source, nullptr, palette);
}

// Builds a theme around a design. The layout stays empty and the palette list is the design's own,
// so the same palette number can mean different colours in two themes.
RestaurantTheme designedThemeOf(const RestaurantDesign& design, int palette = 1) {
    // Starting from an explicit array keeps the value a list even when the design offers no
    // palettes; a default Json would stay null.
    Json palettes = Json::array();
    for (const int index : design.palettes())
        palettes.push_back(index);
    // The fonts, radius and spacing are placeholders that must not surface in a designed sheet.
    // The system-ui fonts are the marker that the test of the sheet's parts searches for.
    auto source = std::make_shared<const Json>(Json{{"id", design.id()},
                                                    {"name", design.name()},
                                                    {"family", design.name()},
                                                    {"look", design.name()},
                                                    {"layout", Json::object()},
                                                    {"tokens",
                                                     {{"heading", "system-ui,sans-serif"},
                                                      {"body", "system-ui,sans-serif"},
                                                      {"radius", 8},
                                                      {"photo", "none"},
                                                      {"spacing", 24}}},
                                                    {"palettes", palettes}});
    return RestaurantTheme(source, &design, palette);
}

Json supperClubLayout() {
    return {{"hero", "portrait"}, {"menu", "list"}, {"nav", "side"}, {"width", 1000}, {"menuFirst", true}};
}

// Finds the fixture from this source file's own path: section(0, -2) drops the file name and keeps
// the folder, so the fixtures must stay beside this file.
std::string readThemeFixture(const char* name) {
    QFile file(platform::testing::sourcePath(QStringLiteral(__FILE__)).section(QLatin1Char('/'), 0, -2) +
               QStringLiteral("/fixtures/restaurant_themes/") + QLatin1String(name));
    // A missing file comes back as readable text instead of an abort, so the comparison fails with
    // the fixture's name in its message.
    if (!file.open(QIODevice::ReadOnly))
        return "(missing fixture " + std::string(name) + ")";
    // The file is opened without text translation, so the comparison is byte for byte and a
    // changed line ending or a trailing newline counts as a difference.
    return file.readAll().toStdString();
}

// Everything after the sheet's first rule, the ":root" colours.
std::string afterColours(const std::string& css) {
    // If the sheet has no closing brace, find gives npos, adding 1 wraps to 0, and the whole sheet
    // is returned instead of substr throwing.
    return css.substr(css.find('}') + 1);
}

// A plain substring search: spacing, property order and letter case must match exactly for a rule
// to count as present.
bool sheetHas(const std::string& css, const std::string& text) {
    return css.find(text) != std::string::npos;
}

TEST(RestaurantThemeCss, AnOlderThemeSheetIsExactlyTheGoldenOne) {
    const std::string expected = readThemeFixture("supper_club_linen.css");
    EXPECT_EQ(olderThemeOf(supperClubLayout()).css(), expected);
    // The catalogue's own theme 31 is the same theme.
    const std::optional<RestaurantTheme> picked = RestaurantTheme::pick(31, 1);
    // Stops the test here when the catalogue gives no theme, because the next line dereferences
    // the optional.
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->css(), expected);
}

// The texts of each layout choice; the width 1234 shows where the layout's width goes in.
const std::string kRtBannerHero =
    ".rt .hero{display:flex;align-items:end}.rt .ht{margin:0 auto 24px;width:calc(100% - "
    "48px)}";
const std::string kRtSplitHero =
    ".rt .hero{display:grid;grid-template-columns:1fr 1fr;align-items:center}.rt "
    ".hero>img{position:relative;grid-column:2;grid-row:1}.rt "
    ".ht{grid-column:1;grid-row:1;margin:0;padding:40px}";
// The width enters this rule as half of the space left over, (100% - 1234px)/2, with 24px as the
// least margin, which lines the text up with the centred page column.
const std::string kRtPortraitHero =
    ".rt .hero{height:auto;min-height:560px;display:flex;align-items:center}.rt "
    ".hero>img{left:40%;width:60%}.rt .ht{margin-left:max(24px,calc((100% - "
    "1234px)/2));max-width:55%}";
const std::string kRtCompactHero =
    ".rt .hero{height:auto;min-height:240px;display:flex;align-items:center}.rt "
    ".hero>img{left:70%;width:30%}.rt .ht{margin:0 32% 0 max(24px,calc((100% - "
    "1234px)/2));padding:20px 24px}";
const std::string kRtCentredHero =
    ".rt .hero{height:auto;min-height:480px;display:flex;align-items:center;text-"
    "align:center}.rt .ht{border:1px solid var(--line);padding:40px}";
const std::string kRtBannerSmall =
    "@media(max-width:650px){.rt .hero{min-height:380px}.rt "
    ".hero>img{position:absolute;height:100%;inset:0}.rt .hero .ht{margin:180px 16px "
    "16px;width:calc(100% - 32px)}}";
const std::string kRtPortraitSmall =
    "@media(max-width:650px){.rt .hero{height:auto;min-height:480px}.rt "
    ".hero>img{position:absolute;height:100%;inset:0}.rt .hero .ht{margin:auto 20% "
    "24px 0;width:80%;max-width:80%}}";
const std::string kRtCompactSmall =
    "@media(max-width:650px){.rt .hero{min-height:0}.rt .hero>img{height:160px}.rt "
    ".hero .ht{padding:16px}.rt .ht h1{font-size:clamp(1.6rem,7vw,2rem)}}";
const std::string kRtCentreSmall =
    "@media(max-width:650px){.rt .hero{height:auto;min-height:380px;justify-content:"
    "center;align-items:center}.rt .hero>img{position:absolute;height:100%;inset:0}"
    ".rt .hero .ht{margin:20px;width:calc(100% - 40px);text-align:center}}";
// Expected for the split hero and for unknown heroes. The block is still written, only empty, and
// the closing brace straight after the opening one keeps this text from matching a filled block.
const std::string kRtEmptySmall = "@media(max-width:650px){}";
// Begins like the magazine rule, but the brace here closes right after the two columns where the
// magazine goes on with a gap, so neither text can be found inside the other.
const std::string kRtCardsMenu =
    ".rt .menu{grid-template-columns:repeat(2,minmax(0,1fr))}.rt "
    ".menu>:is(li,article){border:1px solid var(--line);border-radius:var(--radius);"
    "padding:20px}";
const std::string kRtGridMenu = ".rt .menu{grid-template-columns:repeat(3,minmax(0,1fr))}.rt "
                                ".menu>:is(li,article){display:flex;flex-direction:column;border:1px solid "
                                "var(--line);border-radius:var(--radius);padding:16px}.rt .menu "
                                "img{width:100%;height:180px}";
const std::string kRtMagazineMenu =
    ".rt .menu{grid-template-columns:repeat(2,minmax(0,1fr));gap:24px}.rt "
    ".menu>:is(li,article):first-child{grid-column:1/-1;font-size:1.25rem}.rt "
    ".menu>:is(li,article):first-child img{width:160px;height:160px}.rt "
    ".menu>:is(li,article){flex-direction:row-reverse}";
const std::string kRtListMenu =
    ".rt .menu{grid-template-columns:1fr}.rt .menu>:is(li,article){border-bottom:1px "
    "solid var(--line)}.rt .menu img{width:96px;height:96px}";
const std::string kRtCentreNav = ".rt>nav{text-align:center}.rt .acts{justify-content:center}";
// The 1000px is a fixed screen width and not the layout's width: it stays 1000 in the cases below,
// whose layout width is 1234.
const std::string kRtSideNav =
    "@media(min-width:1000px){.rt>nav{position:fixed;left:0;top:30%;max-width:140px;z-"
    "index:2}.rt main,.rt footer{padding-left:150px}.rt "
    ".acts{flex-direction:column;align-items:start}}";
const std::string kRtNoSideNav = "@media(min-width:1000px){}";
// Items have order 0 by default, so -1 moves the menu section ahead of its siblings when their
// parent is a flex or grid container.
const std::string kRtMenuFirst = ".rt .menu-section{order:-1}";

// One row of the table: the layout values put in and the texts expected out. The rules are held as
// pointers to the constants above, so the test can tell by address which one is expected.
struct ThemeLayoutCase {
    const char* hero;
    const char* menu;
    const char* nav;
    Json menuFirst; // null: the key is missing
    const std::string* heroRule;
    const std::string* smallHeroRule;
    const std::string* menuRule;
};

TEST(RestaurantThemeCss, EachLayoutValueTakesItsOwnBranchAndUnknownValuesTheLast) {
    // These three lists hold the full set of texts. Each case looks for all of them and accepts
    // only its own, so a new layout branch needs its text added here or its wrong appearance goes
    // unnoticed.
    const std::vector<const std::string*> heroes = {&kRtBannerHero, &kRtSplitHero, &kRtPortraitHero,
                                                    &kRtCompactHero, &kRtCentredHero};
    const std::vector<const std::string*> smalls = {&kRtBannerSmall, &kRtPortraitSmall, &kRtCompactSmall,
                                                    &kRtCentreSmall, &kRtEmptySmall};
    const std::vector<const std::string*> menus = {&kRtCardsMenu, &kRtGridMenu, &kRtMagazineMenu,
                                                   &kRtListMenu};
    // "center" and an unknown hero share the centred hero rule and differ only in the phone rule:
    // "center" has its own, while "zigzag" gets the empty block. "Banner" and "Side" show that
    // matching is case sensitive.
    const ThemeLayoutCase cases[] = {
        {"banner", "list", "top", true, &kRtBannerHero, &kRtBannerSmall, &kRtListMenu},
        {"split", "cards", "center", false, &kRtSplitHero, &kRtEmptySmall, &kRtCardsMenu},
        {"portrait", "magazine", "side", false, &kRtPortraitHero, &kRtPortraitSmall, &kRtMagazineMenu},
        {"compact", "grid", "top", true, &kRtCompactHero, &kRtCompactSmall, &kRtGridMenu},
        {"center", "list", "center", nullptr, &kRtCentredHero, &kRtCentreSmall, &kRtListMenu},
        // Values the catalogue never holds fall to the centred hero, the list and no navigation rule.
        {"zigzag", "stack", "floating", nullptr, &kRtCentredHero, &kRtEmptySmall, &kRtListMenu},
        {"Banner", "", "Side", false, &kRtCentredHero, &kRtEmptySmall, &kRtListMenu},
    };
    for (const ThemeLayoutCase& c : cases) {
        SCOPED_TRACE(std::string(c.hero) + " " + c.menu + " " + c.nav);
        Json layout = {{"hero", c.hero}, {"menu", c.menu}, {"nav", c.nav}, {"width", 1234}};
        // With null the key is left out altogether, which must give the same result as false: no
        // menu-first rule.
        if (!c.menuFirst.is_null())
            layout["menuFirst"] = c.menuFirst;
        const std::string css = olderThemeOf(layout).css();
        // The right-hand side compares addresses, so it is true for just one entry: the expected
        // rule must be present and the other four absent.
        for (const std::string* hero : heroes)
            EXPECT_EQ(sheetHas(css, *hero), hero == c.heroRule) << *hero;
        for (const std::string* small : smalls)
            EXPECT_EQ(sheetHas(css, *small), small == c.smallHeroRule) << *small;
        for (const std::string* menu : menus)
            EXPECT_EQ(sheetHas(css, *menu), menu == c.menuRule) << *menu;
        // Held as a string so that the comparisons below compare text, not pointers.
        const std::string nav = c.nav;
        EXPECT_EQ(sheetHas(css, kRtCentreNav), nav == "center");
        EXPECT_EQ(sheetHas(css, kRtSideNav), nav == "side");
        EXPECT_EQ(sheetHas(css, kRtNoSideNav), nav != "side");
        // A null Json compares unequal to true, so the cases without the key expect no rule, just
        // like those with false.
        EXPECT_EQ(sheetHas(css, kRtMenuFirst), c.menuFirst == true);
        EXPECT_TRUE(sheetHas(css, ".rt main,.rt footer,.rt .ht{max-width:1234px}"));
        EXPECT_TRUE(sheetHas(css, "max-width:min(90%,1234px)"));
        // The pieces keep their order: hero, menu, navigation, phones, reduced motion last.
        const size_t hero = css.find(*c.heroRule);
        const size_t menu = css.find(*c.menuRule);
        const size_t wide = css.find("@media(min-width:1000px){");
        const size_t phones = css.find("@media(max-width:650px){");
        // The sheet holds two 650px blocks, a general one and then the hero's. Both open with the
        // same text, so the search starts one character past the first block and has to find the
        // hero's as a later one.
        const size_t phoneHero = css.find(*c.smallHeroRule, phones + 1);
        // npos is the largest size_t, so a missing hero, menu, wide or phones piece already makes
        // one of the "less than" steps false. Only the last position could be npos and still pass,
        // hence its separate check.
        EXPECT_TRUE(hero < menu && menu < wide && wide < phones && phones < phoneHero &&
                    phoneHero != std::string::npos);
        const std::string motion = "@media(prefers-reduced-motion:reduce){.rt *{animation:none!important;"
                                   "transition:none!important;scroll-behavior:auto!important}}";
        // Taking the smaller size keeps the subtraction from wrapping below zero when the sheet is
        // shorter than the rule; the whole sheet is then compared and the test fails instead of
        // throwing.
        EXPECT_EQ(css.substr(css.size() - std::min(css.size(), motion.size())), motion);
    }
}

TEST(RestaurantThemeCss, TheColoursComeFirstInTheirFixedOrder) {
    const std::string older = olderThemeOf(supperClubLayout(), 3).css();
    // Adding 1 keeps the closing brace in the compared text, so an extra variable at the end of
    // the rule is noticed too.
    EXPECT_EQ(older.substr(0, older.find('}') + 1),
              ":root{--bg:#151E2C;--surface:#202C3E;--ink:#F4F6FB;--muted:#B8C6D9;--accent:#E9BC73;"
              "--on-accent:#252017;--line:#B8C6D9;--head:Georgia,serif;--body:system-ui,sans-serif;"
              "--radius:2px;--space:24px}");
    // A designed theme's first rule stops after --line: no fonts, radius or spacing. Its palette 2
    // gives the same colours as palette 3 of the older theme, since the number is a place in each
    // theme's own list.
    const std::string designed = designedThemeOf(tastingRoomDesign(), 2).css();
    EXPECT_EQ(designed.substr(0, designed.find('}') + 1),
              ":root{--bg:#151E2C;--surface:#202C3E;--ink:#F4F6FB;--muted:#B8C6D9;--accent:#E9BC73;"
              "--on-accent:#252017;--line:#B8C6D9}");
}

TEST(RestaurantThemeCss, TwoPalettesOfOneThemeDifferOnlyInTheColours) {
    const RestaurantTheme older = olderThemeOf(supperClubLayout());
    const RestaurantTheme designed = designedThemeOf(pizzaDispatchDesign());
    for (const RestaurantTheme* theme : {&older, &designed}) {
        SCOPED_TRACE(theme->id());
        const std::string first = theme->css();
        // Palette 1 is already in first, so the loop starts at 2 and includes the list's size as
        // the last valid number: 2 to 6 for the older theme. Every palette is compared with the
        // first one, not with each other.
        for (int palette = 2; palette <= int(theme->palettes().size()); ++palette) {
            const std::string other = theme->withPalette(palette).css();
            EXPECT_NE(first.substr(0, first.find('}')), other.substr(0, other.find('}')));
            EXPECT_EQ(afterColours(first), afterColours(other));
        }
    }
}

TEST(RestaurantThemeCss, ADesignedSheetIsColoursBaseOwnSheetThenPhoneSheet) {
    const std::string base(restaurantDesignBaseCss());
    const std::string small(restaurantDesignSmallScreenCss());
    // rfind with position 0 can match only at the start, so this checks that the phone sheet opens
    // with its media query. With the closing brace below, it is expected to be one wrapped block.
    EXPECT_EQ(small.rfind("@media(max-width:760px){", 0), 0u);
    EXPECT_EQ(small.back(), '}');
    for (const RestaurantDesign* design : restaurantDesigns()) {
        SCOPED_TRACE(design->id());
        const std::string css = designedThemeOf(*design).css();
        const std::string own(design->css());
        const size_t atBase = css.find(base);
        // Each search begins where the previous part ends, so finding all three also proves their
        // order and that they do not overlap.
        const size_t atOwn = css.find(own, atBase + base.size());
        const size_t atSmall = css.find(small, atOwn + own.size());
        EXPECT_NE(atBase, std::string::npos);
        EXPECT_NE(atOwn, std::string::npos);
        EXPECT_NE(atSmall, std::string::npos);
        // The phone sheet must end exactly at the end of the whole sheet; a rule appended after it
        // fails here.
        EXPECT_EQ(atSmall + small.size(), css.size());
        // The first closing brace ends the colours rule, so the colours must be complete before
        // the base begins.
        EXPECT_LT(css.find('}'), atBase);
        // The corners and spacing of the older themes are not set for a design, so nothing may use them;
        // the fonts are the design's own, never the catalogue's placeholder tokens.
        EXPECT_FALSE(sheetHas(css, "--radius"));
        EXPECT_FALSE(sheetHas(css, "--space"));
        EXPECT_FALSE(sheetHas(css, "--head:system-ui"));
        EXPECT_FALSE(sheetHas(css, "--body:system-ui"));
        // The fonts are set under a class made from the design's id, for example ".rd-201{--head:"
        // for id 201. The search runs on the design's own sheet, so the other parts cannot satisfy
        // it.
        EXPECT_TRUE(sheetHas(own, ".rd-" + std::to_string(design->id()) + "{--head:"));
    }
}

TEST(RestaurantThemeCss, SheetsParseAndTheSharedDesignRulesStayUnderRd) {
    // The folder is deleted with this object, so it has to live until the peer script has read the
    // file inside it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Json sheets = Json::array();
    sheets.push_back({{"name", "base"}, {"prefix", ".rd"}, {"css", std::string(restaurantDesignBaseCss())}});
    sheets.push_back(
        {{"name", "phones"}, {"prefix", ".rd"}, {"css", std::string(restaurantDesignSmallScreenCss())}});
    sheets.push_back(
        {{"name", "designed"}, {"prefix", ".rd"}, {"css", designedThemeOf(tastingRoomDesign()).css()}});
    // Each hero is combined with side navigation and the menu-first rule, so those optional pieces
    // are parsed along with every hero branch.
    for (const char* hero : {"banner", "split", "portrait", "compact", "center"})
        sheets.push_back({{"name", hero},
                          {"prefix", ".rt"},
                          {"css", olderThemeOf({{"hero", hero},
                                                {"menu", "magazine"},
                                                {"nav", "side"},
                                                {"width", 900},
                                                {"menuFirst", true}})
                                      .css()}});
    const std::string file = (folder.path() + QStringLiteral("/sheets.json")).toStdString();
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before the script is started.
    std::ofstream(file) << sheets.dump();
    const std::optional<Json> report = look_peers::runLookPeer(
        {QStringLiteral("check_sheets.mjs"), QString::fromStdString(file)}, std::chrono::seconds(60));
    // The presence check comes first, so an empty report is never dereferenced. Equal sizes make
    // sure that no sheet was dropped, as the loop below would pass over a missing one silently.
    ASSERT_TRUE(report && report->size() == sheets.size());
    for (const Json& found : *report) {
        SCOPED_TRACE(found["name"].get<std::string>());
        // Only an empty array equals Json::array(); a null value fails the comparison, so it
        // cannot pass for a sheet without errors.
        EXPECT_EQ(found["errors"], Json::array());
        const std::string name = found["name"];
        if (name == "base" || name == "phones") {
            EXPECT_EQ(found["unscoped"], Json::array());
            EXPECT_EQ(found["fonts"], Json::array());
        } else if (name == "designed") {
            // Only the colours and the design's own rules (under ".rd-201") stand outside ".rd".
            for (const Json& selector : found["unscoped"])
                EXPECT_TRUE(selector == ":root" || selector.get<std::string>().rfind(".rd-201", 0) == 0)
                    << selector;
            EXPECT_EQ(found["fonts"].size(), 2u);
        } else {
            // The comparison covers order as well as content: the colours first, then the body
            // rule, and nothing else outside ".rt".
            EXPECT_EQ(found["unscoped"], Json::array({":root", "body.rt"}));
        }
    }
}

} // namespace
} // namespace harlune
