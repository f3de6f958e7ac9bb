/*
 * Checks the restaurant design catalogue against expectations written out by hand: ids, names,
 * palettes, navigation, template markup and style sheets. Small hand-made readers turn a template
 * into a tree of elements and a sheet into a flat list of rules, and the tests then assert on
 * those results as well as on the raw text. The table of rows is the shared source of expected
 * values; tests that need it look designs up by id, while the others walk the catalogue itself.
 * The readers report failure through a bool and an error string, so a test asserts on the bool
 * before it uses what was read. The last test feeds the sheet reader small broken and tricky
 * inputs, because the sheet tests are worth no more than that reader.
 */
#include "harlune_model/apps/restaurant_design.h"

#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace harlune {
namespace {

// The catalogue as the site promises it, written out here rather than read from the designs.
struct DesignsTestRow {
    int id;
    const char* name;
    // Compared as a whole vector, so order counts as well as content: a design that offered 2
    // before 0 would fail against {0, 2}.
    std::vector<int> palettes;
    RestaurantNav nav;
    const char* head; // the --head value, exactly as the sheet stores it
    // The --body value, fallback included, compared character for character. The family must come
    // first and in double quotes, because the expected font file is worked out from it.
    const char* body;
};

using DesignsTestNav = RestaurantNav;
// Rows stand in id order without gaps, since the catalogue test pairs row i with the design at
// position i and also expects id 201 + i. A design added to the catalogue needs its row at the
// same position here, or the size check stops that test before any row is compared.
const DesignsTestRow kDesignsTestRows[] = {
    {201,
     "Tasting Room",
     {0, 2},
     DesignsTestNav::Rail,
     R"("Cormorant Garamond",serif)",
     R"("Manrope",sans-serif)"},
    {202,
     "Street Poster",
     {3, 4},
     DesignsTestNav::Chips,
     R"("Barlow Condensed",serif)",
     R"("Space Mono",sans-serif)"},
    {203,
     "Pizza Dispatch",
     {3, 4, 0},
     DesignsTestNav::Top,
     R"("Archivo Black",sans-serif)",
     R"("DM Sans",sans-serif)"},
    {204, "Cafe Journal", {0, 1}, DesignsTestNav::Pill, R"("Lora",serif)", R"("Karla",sans-serif)"},
    {205,
     "Persian Courtyard",
     {0, 3, 1},
     DesignsTestNav::Button,
     R"("Amiri",serif)",
     R"("Nunito",sans-serif)"},
    {206,
     "Sushi Counter",
     {0, 2},
     DesignsTestNav::Rail,
     R"("Zen Kaku Gothic New",serif)",
     R"("Space Mono",sans-serif)"},
    {207,
     "Burger Stack",
     {1, 3},
     DesignsTestNav::Bottom,
     R"("Bowlby One SC",serif)",
     R"("DM Sans",sans-serif)"},
    {208, "Bakery Window", {0, 3}, DesignsTestNav::Pill, R"("Fraunces",serif)", R"("Quicksand",sans-serif)"},
    {209,
     "Truck Stop",
     {4, 0},
     DesignsTestNav::Chips,
     R"("Space Mono",serif)",
     R"("Barlow Condensed",sans-serif)"},
    {210,
     "Profile Kitchen",
     {0, 4, 2},
     DesignsTestNav::Bottom,
     R"("Outfit",serif)",
     R"("Nunito",sans-serif)"},
    {211, "Dish Reel", {2, 4}, DesignsTestNav::Button, R"("Oswald",serif)", R"("Manrope",sans-serif)"},
    {212, "Pantry Pins", {1, 0, 3}, DesignsTestNav::Pill, R"("Quicksand",serif)", R"("Lora",sans-serif)"},
    {213, "Table Listing", {0, 1}, DesignsTestNav::Top, R"("Manrope",serif)", R"("Spectral",sans-serif)"},
    {214, "Delivery Desk", {1, 5}, DesignsTestNav::Chips, R"("Sora",serif)", R"("Karla",sans-serif)"},
    {215,
     "Supper Playlist",
     {2, 1},
     DesignsTestNav::Rail,
     R"("Space Grotesk",serif)",
     R"("Outfit",sans-serif)"},
    {216,
     "Food Magazine",
     {0, 3},
     DesignsTestNav::Button,
     R"("Playfair Display",serif)",
     R"("DM Sans",sans-serif)"},
    {217,
     "Menu Notebook",
     {0, 5},
     DesignsTestNav::Rail,
     R"("Caveat",serif)",
     R"("IBM Plex Mono",sans-serif)"},
    {218,
     "Diner Board",
     {3, 0},
     DesignsTestNav::Top,
     R"("Patrick Hand",serif)",
     R"("Barlow Condensed",sans-serif)"},
    {219,
     "Concrete Kitchen",
     {4, 0},
     DesignsTestNav::Button,
     R"("Archivo Black",serif)",
     R"("Space Mono",sans-serif)"},
    {220,
     "Bento House",
     {1, 0, 5},
     DesignsTestNav::Bottom,
     R"("Bricolage Grotesque",serif)",
     R"("Sora",sans-serif)"},
    {221,
     "Neighbourhood Map",
     {1, 5},
     DesignsTestNav::Pill,
     R"("Karla",serif)",
     R"("Space Grotesk",sans-serif)"},
    {222,
     "Conversation Table",
     {0, 5},
     DesignsTestNav::Bottom,
     R"("Nunito",serif)",
     R"("Quicksand",sans-serif)"},
    {223, "Chef Letter", {0, 3}, DesignsTestNav::StoryIndex, R"("Caveat",cursive)", R"("Spectral",serif)"},
    {224, "Market Stalls", {1, 3}, DesignsTestNav::Chips, R"("Rubik",serif)", R"("Fraunces",sans-serif)"},
    {225,
     "Gallery Dining",
     {0, 2},
     DesignsTestNav::StoryIndex,
     R"("Italiana",serif)",
     R"("Manrope",sans-serif)"},
    {226,
     "Reservation House",
     {0, 2},
     DesignsTestNav::Pill,
     R"("Bodoni Moda",serif)",
     R"("Karla",sans-serif)"},
    {227,
     "Tea Ledger",
     {0, 1},
     DesignsTestNav::Top,
     R"("IBM Plex Mono",serif)",
     R"("Crimson Pro",sans-serif)"},
    {228,
     "Supper Timeline",
     {0, 3},
     DesignsTestNav::StoryIndex,
     R"("Crimson Pro",serif)",
     R"("Outfit",sans-serif)"},
    {229,
     "Picnic Patchwork",
     {1, 3, 0},
     DesignsTestNav::Bottom,
     R"("Comfortaa",serif)",
     R"("Patrick Hand",sans-serif)"},
    {230, "Night Kiosk", {2, 4}, DesignsTestNav::Button, R"("Syne",serif)", R"("Space Grotesk",sans-serif)"},
};

// Names the design in failure output for tests that loop over the catalogue and so have no row
// name at hand.
std::string designsTestLabel(const RestaurantDesign& design) {
    return "design " + std::to_string(design.id());
}

// Counts occurrences that do not overlap, as the search resumes after the whole match: "aa" is
// found twice in "aaaa". The part must not be empty, because the search would then never move
// forward.
int designsTestCount(std::string_view text, std::string_view part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// One element of a markup text: its tag, its attribute text and its children.
struct DesignsTestElement {
    // Exactly as written in the markup, with no change of case. Close tags are matched against
    // this text.
    std::string tag;
    // Everything after the tag name, including the leading space: `<div data-region="footer">`
    // gives the tag `div` and the attributes ` data-region="footer"`. Expected values have to
    // carry that space too.
    std::string attributes;
    // Child elements in document order. Text between tags is not kept anywhere in the tree.
    std::vector<DesignsTestElement> children;
};

// Reads the markup of the templates (no comments, no unquoted ">" in attributes) into a tree, failing on a
// close tag that does not match or an element left open: a broken template would scatter the page's
// content when the browser parses it.
bool designsTestParse(std::string_view html, std::vector<DesignsTestElement>& top, std::string& error) {
    // These have no close tag, so they are attached to their parent at once instead of waiting on
    // the stack. Another void element used in a template has to be listed here, or it would count
    // as left open.
    static const std::vector<std::string> kVoid = {"br", "hr", "img", "input"};
    // The first entry is a nameless root that gathers the top-level elements; the entries above it
    // are the elements still open, innermost last. For `<div><p></p></div>` the stack grows to
    // root, div, p, then p is moved into div and div into the root.
    std::vector<DesignsTestElement> stack(1);
    size_t at = 0;
    // Jumping from one "<" to the next passes over the text between tags, so fixed words such as a
    // summary's label do not affect the result.
    while ((at = html.find('<', at)) != std::string_view::npos) {
        // The first ">" ends the tag even when it stands inside quotes. `<div data-slot="section >
        // h2">` therefore keeps only ` data-slot="section ` as its attributes and the rest is
        // passed over like text. The shape of the tree rests on tag names alone and is not
        // affected.
        const size_t end = html.find('>', at);
        if (end == std::string_view::npos) {
            error = "tag left open at " + std::to_string(at);
            return false;
        }
        const std::string_view inside = html.substr(at + 1, end - at - 1);
        at = end + 1;
        if (!inside.empty() && inside[0] == '/') {
            const std::string tag(inside.substr(1));
            // The size test protects the root: with nothing open there is no element to close, and
            // popping the root would leave the next line without a parent. The tag is compared
            // whole, so a close tag must be spelled just like its open tag, without spaces.
            if (stack.size() < 2 || stack.back().tag != tag) {
                error = "unexpected </" + tag + ">";
                return false;
            }
            // The element is moved out before the pop, because the pop destroys the entry and
            // makes its parent the new back. An element joins its parent only when it closes,
            // fully built with its own children.
            DesignsTestElement done = std::move(stack.back());
            stack.pop_back();
            stack.back().children.push_back(std::move(done));
            continue;
        }
        // A tag without attributes has no space, so the search gives npos. Capping it at the
        // length makes the second substr return an empty text, where npos would make it throw.
        const size_t nameEnd = std::min(inside.find(' '), inside.size());
        DesignsTestElement element{
            std::string(inside.substr(0, nameEnd)), std::string(inside.substr(nameEnd)), {}};
        if (std::find(kVoid.begin(), kVoid.end(), element.tag) != kVoid.end())
            stack.back().children.push_back(std::move(element));
        else
            stack.push_back(std::move(element));
    }
    // Anything above the root at the end was never closed; the message names the innermost such
    // element. The caller's list is filled only after this check, so on failure it is left as it
    // was.
    if (stack.size() != 1) {
        error = "<" + stack.back().tag + "> never closed";
        return false;
    }
    top = std::move(stack[0].children);
    return true;
}

// The parts of a sheet the checks look at: each rule with the at-rule it stands in (empty at the top).
struct DesignsTestRule {
    // The full text of the surrounding media condition, such as "@media(max-width:1px)". A
    // @font-face block is not recorded here: it is a rule of its own with "@font-face" as its
    // prelude.
    std::string atRule;
    // The text before the opening brace, not split: ".rd-1 b,.x" stays one prelude until the
    // selector splitter takes it apart.
    std::string prelude;
    // The text between the braces, without the braces themselves.
    std::string body;
};

// Finds the brace that closes the block opened just before `at`, stepping over quoted text.
size_t designsTestBlockEnd(std::string_view css, size_t at) {
    // Starts at one because the caller has already passed the opening brace. In `content:"}"}`
    // starting from 0, the quote at 8 jumps to its partner at 10, the brace at 9 is never looked
    // at, and 11 is returned.
    int depth = 1;
    for (; at < css.size(); ++at) {
        const char c = css[at];
        if (c == '"' || c == '\'') {
            const size_t close = css.find(c, at + 1);
            // A quote that is never closed swallows the rest of the sheet, so the block counts as
            // unclosed too.
            if (close == std::string_view::npos)
                return std::string_view::npos;
            // Left on the closing quote; the loop's own increment then steps past it, so that
            // quote is not taken for the start of a new string.
            at = close;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return at;
        }
    }
    return std::string_view::npos;
}

// Appends the rules to the list in sheet order, flattening media blocks: a rule from inside one
// carries the block's condition in atRule. Callers pass an empty atRule for a whole sheet, and an
// empty error, because the result for trailing text is read from that string. On failure the rules
// read so far stay in the list. An empty sheet succeeds and gives no rules.
bool designsTestReadRules(std::string_view css, const std::string& atRule,
                          std::vector<DesignsTestRule>& rules, std::string& error) {
    size_t at = 0;
    while (at < css.size()) {
        const size_t open = css.find('{', at);
        if (open == std::string_view::npos) {
            // Only spaces and newlines may follow the last closing brace. Anything else is a
            // selector or declaration without a block, which would otherwise vanish without a
            // trace.
            if (css.find_first_not_of(" \n", at) != std::string_view::npos)
                error = "text after the last rule";
            return error.empty();
        }
        const size_t close = designsTestBlockEnd(css, open + 1);
        if (close == std::string_view::npos) {
            error = "block opened at " + std::to_string(open) + " never closed";
            return false;
        }
        // Nothing is trimmed, so whitespace between two rules would become part of the next
        // prelude. The media test below and the exact prelude comparisons in the tests count on
        // sheets written without such gaps.
        const std::string prelude(css.substr(at, open - at));
        const std::string_view body = css.substr(open + 1, close - open - 1);
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test. Other at-rules fall through to the plain branch and are stored with their
        // whole block as the body; the scope test then rejects them by their leading "@".
        if (prelude.rfind("@media", 0) == 0) {
            if (!atRule.empty()) {
                error = "@media inside " + atRule;
                return false;
            }
            // The block's content is read as a small sheet of its own, with its condition as the
            // atRule and the same output list. `@media(max-width:1px){.rd-1 b,.x{c:d}}` thus adds
            // one rule with the prelude ".rd-1 b,.x" and the body "c:d". A second media level is
            // refused, since a rule has room for just one condition.
            if (!designsTestReadRules(body, prelude, rules, error))
                return false;
        } else {
            rules.push_back({atRule, prelude, std::string(body)});
        }
        at = close + 1;
    }
    return true;
}

// Splits a selector list at the commas that stand outside brackets, parentheses and quotes.
std::vector<std::string> designsTestSelectors(std::string_view prelude) {
    // Begins with one empty selector that characters are added to, so an empty prelude yields one
    // empty string and not an empty list. Spaces around commas are kept, so a selector written
    // after ", " would start with a space and fail a prefix check.
    std::vector<std::string> out(1);
    int depth = 0;
    // Holds the character that opened the current string, or 0 outside one. Keeping the character
    // itself lets a single quote stand inside double quotes without ending them.
    char quote = 0;
    for (const char c : prelude) {
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 0) {
            // The continue keeps the separating comma out of both neighbours. Quotes, brackets and
            // commas nested inside them do reach the append below, so each selector comes out
            // exactly as written.
            out.emplace_back();
            continue;
        }
        out.back() += c;
    }
    return out;
}

// The file a family is served from: lower case, spaces as hyphens.
std::string designsTestFontFile(std::string family) {
    // "DM Sans" becomes "/fonts/restaurant/dm-sans.woff2". The cast matters because tolower is
    // undefined for negative values, which a plain char can hold.
    for (char& c : family)
        c = c == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
    return "/fonts/restaurant/" + family + ".woff2";
}

// Takes the name between the first pair of quotes: in `"Lora",serif` the closing quote is at 5, so
// 4 characters are taken from position 1. A value that does not start with a quote gives an empty
// name, which then fails the font-face comparison.
std::string designsTestFirstFamily(std::string_view stack) {
    if (stack.size() < 2 || stack[0] != '"')
        return {};
    return std::string(stack.substr(1, stack.find('"', 1) - 1));
}

// Returns the catalogue's own object, not a copy. An unknown id throws, since a reference has no
// way to say "none"; GoogleTest reports the exception as a failure of the running test.
const RestaurantDesign& designsTestDesign(int id) {
    for (const RestaurantDesign* design : restaurantDesigns())
        if (design->id() == id)
            return *design;
    throw std::out_of_range("no design " + std::to_string(id));
}

TEST(RestaurantDesigns, CatalogueHoldsTheThirtyInIdOrderWithNamesPalettesAndNavigation) {
    const auto& designs = restaurantDesigns();
    // Has to stop the test when the sizes differ, because the loop uses one index for both the
    // catalogue and the table.
    ASSERT_EQ(designs.size(), std::size(kDesignsTestRows));
    for (size_t i = 0; i < designs.size(); ++i) {
        const RestaurantDesign& design = *designs[i];
        const DesignsTestRow& row = kDesignsTestRows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(design.id(), row.id);
        // Gap-free from 201: theme numbers up to 100 are the classic themes, so the ids must not move.
        EXPECT_EQ(design.id(), 201 + int(i));
        EXPECT_EQ(design.name(), row.name);
        // Copied into a vector so that length, order and values are compared in one go, whatever
        // range type the design returns.
        EXPECT_EQ(std::vector<int>(design.palettes().begin(), design.palettes().end()), row.palettes);
        EXPECT_EQ(design.navVariant(), row.nav);
    }
}

// Every text of the first design, exactly as the site's browser script and the page shell expect it.
TEST(RestaurantDesigns, TastingRoomTextsAreExact) {
    const RestaurantDesign& design = designsTestDesign(201);
    // Compared byte for byte, so even a harmless edit to these texts has to be repeated here. The
    // menu item needs a named raw-string delimiter: its `:not(.al)"` contains the two characters
    // that end a plain raw string.
    const std::pair<std::string_view, std::string_view>
        expected[] =
            {
                {design.skeleton(),
                 R"(<div class="arrival"><div data-region="nav"></div><div data-region="hero"></div></div><main><div class="dining"><article><div data-region="story"></div><div data-region="menu"></div></article><aside><div data-region="booking"></div><div data-region="contact"></div></aside></div><div data-region="gallery"></div><div data-region="extras"></div></main><div data-region="footer"></div>)"},
                {design.nav(),
                 R"(<aside class="d-nav d-rail"><div data-slot=".brand"></div><nav aria-label="Restaurant"><div data-slot=".links,nav"></div></nav><div data-slot=".acctbtn"></div></aside>)"},
                {design.hero(),
                 R"(<div class="d-hero"><figure class="d-photo"><div data-slot=".hero-bg,header.hero > img"></div><figcaption><div data-slot=".badge,.eyebrow"></div><div data-slot="h1"></div><div data-slot=".lead,.ht > p"></div><div data-slot=".actions"></div></figcaption></figure></div>)"},
                {design.menu(),
                 R"(<section class="d-part d-menu" aria-label="Menu"><header><div data-slot=".sec-head h2,.menu-section > h2"></div></header><aside><div data-slot=".secnav"></div></aside><div class="d-menu-categories"><div data-slot=".menu-cols,.menu-section > h3,.menu-section > ul"></div></div><small><div data-slot=".menu-note"></div></small></section>)"},
                {design.booking(),
                 R"(<section class="d-part part-booking"><div data-slot="content"></div></section>)"},
                {design.contact(),
                 R"(<div class="d-part part-contact"><div data-slot=".sec-head h2,section > h2"></div><div class="d-contact-data"><div data-slot=".lead2,.info-row > div:last-child,.acts,.now,.ways,table,.closed,section > p"></div></div><div data-slot=".mapcard"></div></div>)"},
                {design.gallery(),
                 R"(<aside class="d-part part-gallery"><div data-slot="content"></div></aside>)"},
                {design.story(),
                 R"(<article class="d-part part-story"><div data-slot=".sec-head h2,section > h2"></div><div class="d-story-copy"><div data-slot=".feature h3,.feature p,.prose,section > p"></div></div></article>)"},
                {design.footer(),
                 R"(<footer class="d-footer"><header><div data-slot="footer .cta-band"></div></header><div class="d-footer-details"><div data-slot="footer .cols"></div></div><nav aria-label="Footer"><div data-slot="footer > a"></div></nav><div class="d-footer-legal"><div data-slot="footer .legal,footer .bottom"></div><div data-slot="text:footer"></div></div></footer>)"},
                {design.menuItem(),
                 R"html(<div class="d-course-mark" aria-hidden="true">○</div><section><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div><div data-slot=".mi-add,.edit-btn"></div></section><figure><div data-slot=".mi-img,:scope > img"></div></figure>)html"},
                {design.css(),
                 R"css(@font-face{font-family:"Cormorant Garamond";src:url(/fonts/restaurant/cormorant-garamond.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Manrope";src:url(/fonts/restaurant/manrope.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-201{--head:"Cormorant Garamond",serif;--body:"Manrope",sans-serif}.rd-201 .d-rail{position:fixed;inset-block:0;inset-inline-start:0;width:180px;border-inline-end:1px solid currentColor;display:flex;flex-direction:column;gap:30px;overflow-y:auto}.rd-201 .d-rail .links{flex-direction:column}.rd-201 .d-photo{min-height:86vh;display:grid;align-items:end;background:#151c18;color:#fff}.rd-201 .d-photo>[data-slot]{position:absolute;inset:0}.rd-201 .d-photo img{opacity:1}.rd-201 .d-photo figcaption{position:relative;max-width:780px;padding:10vh 7vw}.rd-201 .d-photo h1{font-size:clamp(42px,7vw,100px)}.rd-201 .menu>.mi,.rd-201 .menu>li{display:grid;grid-template-columns:30px 1fr 100px;border-inline-start:1px solid currentColor}.rd-201 .menu figure{height:100px}.rd-201 .d-course-mark{font-size:24px}.rd-201{padding-inline-start:180px}.rd-201 .d-photo::after{content:"";position:absolute;inset:0;background:linear-gradient(0deg,#0b100dF2 0%,#0b100dD0 55%,#0b100d8C 100%)}.rd-201 .d-photo figcaption{z-index:1}.rd-201 .d-photo .btn{background:#fff;color:#151c18;border-color:#fff}.rd-201 .menu>.mi,.rd-201 .menu>li{gap:16px;padding:22px 0 22px 16px}@media(min-width:900px){.rd-201 .dining{display:grid;grid-template-columns:minmax(0,1fr) 340px;gap:56px;align-items:start}}@media(max-width:760px){.rd-201 .menu>.mi,.rd-201 .menu>li{grid-template-columns:20px minmax(0,1fr) 72px;gap:10px}.rd-201 .menu figure{height:72px}.rd-201 .d-photo{min-height:72vh}})css"},
            };
    // Labels for the failure message, matched to the pairs above by index only; a pair added or
    // moved there needs the same change here.
    const char* names[] = {"skeleton", "nav",   "hero",   "menu",     "booking", "contact",
                           "gallery",  "story", "footer", "menuItem", "css"};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(expected[i].first, expected[i].second) << names[i];
}

TEST(RestaurantDesigns, EverySkeletonHoldsEachRegionOnceWithTheFooterLastOutsideMain) {
    // Each name is searched for with its closing quote, so a longer region name that merely begins
    // with "menu" is not counted as the menu.
    const char* regions[] = {"nav",     "hero",  "menu",   "booking", "contact",
                             "gallery", "story", "extras", "footer"};
    for (const RestaurantDesign* design : restaurantDesigns()) {
        SCOPED_TRACE(designsTestLabel(*design));
        const std::string_view skeleton = design->skeleton();
        std::vector<DesignsTestElement> top;
        std::string error;
        ASSERT_TRUE(designsTestParse(skeleton, top, error)) << error;
        for (const char* region : regions)
            EXPECT_EQ(designsTestCount(skeleton, std::string("data-region=\"") + region + "\""), 1) << region;
        // Together with the one-of-each checks, a total of nine rules out a region that is not in
        // the list, which those checks would not notice.
        EXPECT_EQ(designsTestCount(skeleton, "data-region="), 9);
        EXPECT_EQ(designsTestCount(skeleton, "<main>"), 1);
        // Stops here if nothing was parsed, as back() on an empty vector is undefined.
        ASSERT_FALSE(top.empty());
        // The last element at the top of the skeleton, so neither inside main nor inside a wrapper.
        EXPECT_EQ(top.back().tag, "div");
        EXPECT_EQ(top.back().attributes, R"( data-region="footer")");
        EXPECT_TRUE(top.back().children.empty());
        // The tree check cannot see loose text after the footer element, because the parser drops
        // text; this one can.
        EXPECT_TRUE(skeleton.ends_with(R"(<div data-region="footer"></div>)"));
        // With no "</main>" at all its position would be npos, which nothing exceeds, so the check
        // fails in that case as well.
        EXPECT_GT(skeleton.find("data-region=\"footer\""), skeleton.find("</main>"));
    }
}

TEST(RestaurantDesigns, DesignPartsGivesTheNineTemplatesInOrder) {
    for (const RestaurantDesign* design : restaurantDesigns()) {
        SCOPED_TRACE(designsTestLabel(*design));
        const RestaurantDesignParts parts = designParts(*design);
        const std::pair<std::string_view, std::string_view> expected[] = {
            {"nav", design->nav()},         {"hero", design->hero()},       {"menu", design->menu()},
            {"booking", design->booking()}, {"contact", design->contact()}, {"gallery", design->gallery()},
            {"story", design->story()},     {"footer", design->footer()},   {"menuItem", design->menuItem()},
        };
        // Both the order and the number of parts are fixed; the size is asserted first because the
        // loop indexes the two lists together.
        ASSERT_EQ(parts.size(), std::size(expected));
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].first, expected[i].first);
            EXPECT_EQ(parts[i].second, expected[i].second) << expected[i].first;
            // Both sides of the comparison above come from the same design, so it would also hold
            // for two empty texts. This makes sure there is something in the part.
            EXPECT_FALSE(parts[i].second.empty()) << expected[i].first;
        }
    }
}

// The booking, contact, gallery and footer-details parts differ only by their wrapping element, chosen by
// the design's id modulo 5.
TEST(RestaurantDesigns, SharedPartsWearTheWrapperOfTheirIdModuloFive) {
    struct Wrappers {
        const char *booking, *contact, *gallery, *footerDetails;
    };
    // The position in the array is the remainder, so the order of these rows carries meaning.
    const Wrappers byRemainder[] = {
        {"section", "blockquote", "div", "article"}, // 0
        {"section", "div", "aside", "div"},          // 1
        {"article", "header", "div", "section"},     // 2
        {"aside", "div", "section", "aside"},        // 3
        {"div", "aside", "article", "div"},          // 4
    };
    for (const RestaurantDesign* design : restaurantDesigns()) {
        SCOPED_TRACE(designsTestLabel(*design));
        // For 203 the remainder is 3: booking in an aside, contact in a div, gallery in a section
        // and the footer details in an aside. For 201 it is 1, which agrees with the exact texts
        // of the first design above.
        const Wrappers& w = byRemainder[design->id() % 5];
        // Turned into std::string so that the pieces below can be joined with +, which does not
        // work between two C strings.
        const std::string booking = w.booking;
        const std::string gallery = w.gallery;
        const std::string contact = w.contact;
        const std::string details = w.footerDetails;
        EXPECT_EQ(design->booking(), "<" + booking +
                                         R"( class="d-part part-booking"><div data-slot="content"></div></)" +
                                         booking + ">");
        EXPECT_EQ(design->gallery(), "<" + gallery +
                                         R"( class="d-part part-gallery"><div data-slot="content"></div></)" +
                                         gallery + ">");
        EXPECT_EQ(
            design->contact(),
            "<" + contact +
                R"( class="d-part part-contact"><div data-slot=".sec-head h2,section > h2"></div><div class="d-contact-data"><div data-slot=".lead2,.info-row > div:last-child,.acts,.now,.ways,table,.closed,section > p"></div></div><div data-slot=".mapcard"></div></)" +
                contact + ">");
        EXPECT_EQ(
            design->footer(),
            R"(<footer class="d-footer"><header><div data-slot="footer .cta-band"></div></header><)" +
                details + R"( class="d-footer-details"><div data-slot="footer .cols"></div></)" + details +
                R"(><nav aria-label="Footer"><div data-slot="footer > a"></div></nav><div class="d-footer-legal"><div data-slot="footer .legal,footer .bottom"></div><div data-slot="text:footer"></div></div></footer>)");
    }
}

TEST(RestaurantDesigns, EachDesignWearsItsNavigationVariant) {
    // Holds one full text for each navigation variant the table uses. The expected variant is
    // taken from the table and not from the design, so a design whose variant and markup were
    // changed together would still be caught.
    const std::pair<RestaurantNav, std::string_view> variants[] = {
        {DesignsTestNav::Button,
         R"(<div class="d-nav d-button"><div data-slot=".brand"></div><details><summary>Explore menu +</summary><nav aria-label="Restaurant"><div data-slot=".links,nav"></div></nav></details><div data-slot=".acctbtn"></div></div>)"},
        {DesignsTestNav::Bottom,
         R"(<div class="d-nav d-bottom"><div data-slot=".brand"></div><nav aria-label="Restaurant"><div data-slot=".links,nav"></div></nav><div data-slot=".acctbtn"></div></div>)"},
        {DesignsTestNav::Pill,
         R"(<div class="d-nav d-pill"><nav aria-label="Restaurant"><div data-slot=".links,nav"></div></nav><div data-slot=".brand"></div><div data-slot=".acctbtn"></div></div>)"},
        {DesignsTestNav::StoryIndex,
         R"(<details class="d-nav d-story-index"><summary>Explore this kitchen</summary><div data-slot=".brand"></div><nav aria-label="Restaurant"><div data-slot=".links,nav"></div></nav><div data-slot=".acctbtn"></div></details>)"},
        {DesignsTestNav::Rail,
         R"(<aside class="d-nav d-rail"><div data-slot=".brand"></div><nav aria-label="Restaurant"><div data-slot=".links,nav"></div></nav><div data-slot=".acctbtn"></div></aside>)"},
        {DesignsTestNav::Top,
         R"(<nav class="d-nav d-top" aria-label="Restaurant"><div data-slot=".brand"></div><div><div data-slot=".links,nav"></div></div><div data-slot=".acctbtn"></div></nav>)"},
        {DesignsTestNav::Chips,
         R"(<nav class="d-nav d-chips" aria-label="Restaurant"><div data-slot=".brand"></div><div data-slot=".links,nav"></div><div data-slot=".acctbtn"></div></nav>)"},
    };
    for (const DesignsTestRow& row : kDesignsTestRows) {
        SCOPED_TRACE(row.name);
        const auto variant = std::find_if(std::begin(variants), std::end(variants),
                                          [&](const auto& v) { return v.first == row.nav; });
        // A variant without an entry above ends the test here, before the end iterator would be
        // dereferenced.
        ASSERT_NE(variant, std::end(variants));
        EXPECT_EQ(designsTestDesign(row.id).nav(), variant->second);
    }
}

// Each dish is poured into its template: a slot missing, doubled or misplaced loses or repeats a name,
// price or the control that adds the dish to an order.
TEST(RestaurantDesigns, HeroesAndMenuItemsHoldTheirSlots) {
    // Pins name and price as neighbours, name first, inside one wrapper. The separate counts below
    // then show that neither slot turns up a second time elsewhere in the item.
    const std::string heading =
        R"(<div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div>)";
    for (const RestaurantDesign* design : restaurantDesigns()) {
        SCOPED_TRACE(designsTestLabel(*design));
        const std::string_view item = design->menuItem();
        EXPECT_EQ(designsTestCount(item, heading), 1) << item;
        EXPECT_EQ(designsTestCount(item, "d-dish-heading"), 1);
        EXPECT_EQ(designsTestCount(item, R"(data-slot=".mi-top h4,.row b")"), 1);
        EXPECT_EQ(designsTestCount(item, R"(data-slot=".price,.row span")"), 1);
        EXPECT_EQ(designsTestCount(item, R"html(data-slot=".mi-d,:scope > div > p:not(.al)")html"), 1);
        EXPECT_EQ(designsTestCount(item, R"(data-slot=".mi-meta,.al,.tag")"), 1);
        EXPECT_EQ(designsTestCount(item, R"(data-slot=".mi-add,.edit-btn")"), 1);
        // The picture slot may be missing, as a design can show dishes without photos, but it may
        // not be there twice. The lead text of the hero is held to the same rule further down.
        EXPECT_LE(designsTestCount(item, R"(data-slot=".mi-img,:scope > img")"), 1);

        const std::string_view hero = design->hero();
        EXPECT_EQ(hero.rfind(R"(<div class="d-hero">)", 0), 0u);
        EXPECT_EQ(designsTestCount(hero, R"(data-slot="h1")"), 1);
        EXPECT_EQ(designsTestCount(hero, R"(data-slot=".actions")"), 1);
        EXPECT_LE(designsTestCount(hero, R"(data-slot=".lead,.ht > p")"), 1);
    }
}

// Templates carry no content of their own beyond a few fixed words: no script, no link, no handler, and
// markup the browser reads back into the same tree.
TEST(RestaurantDesigns, TemplatesHoldNoScriptsLinksOrHandlers) {
    // Needs whitespace before "on", so ` onclick=` is found while `data-region=` is not, although
    // "region" ends in the same letters.
    const std::regex handler(R"(\son[a-z]+\s*=)", std::regex::icase);
    for (const RestaurantDesign* design : restaurantDesigns()) {
        SCOPED_TRACE(designsTestLabel(*design));
        // The skeleton is added by hand because designParts returns only the nine part templates.
        std::vector<std::pair<std::string_view, std::string_view>> texts = {{"skeleton", design->skeleton()}};
        for (const auto& part : designParts(*design))
            texts.push_back(part);
        for (const auto& [name, text] : texts) {
            // Only the searches use the lowered copy, so that "<SCRIPT" is found as well. The
            // parser gets the original text, where an open and a close tag in different case count
            // as a mismatch.
            std::string lowered(text);
            std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            EXPECT_EQ(lowered.find("<script"), std::string::npos) << name;
            EXPECT_EQ(lowered.find("href"), std::string::npos) << name;
            EXPECT_EQ(lowered.find("javascript:"), std::string::npos) << name;
            EXPECT_FALSE(std::regex_search(lowered, handler)) << name;
            std::vector<DesignsTestElement> top;
            std::string error;
            EXPECT_TRUE(designsTestParse(text, top, error)) << name << ": " << error;
        }
    }
}

// A sheet names exactly two web fonts served by the site, heading first, and applies only to a page whose
// body carries its own class, so two designs' sheets never meet.
TEST(RestaurantDesigns, SheetsDeclareTheirTwoFontsAndScopeEveryRule) {
    for (const DesignsTestRow& row : kDesignsTestRows) {
        SCOPED_TRACE(row.name);
        const RestaurantDesign& design = designsTestDesign(row.id);
        const std::string scope = ".rd-" + std::to_string(row.id);
        std::vector<DesignsTestRule> rules;
        std::string error;
        ASSERT_TRUE(designsTestReadRules(design.css(), "", rules, error)) << error;
        // Two font faces, the rule with the font variables and at least one styling rule. The
        // checks below index the first three directly, so a shorter list must end the test.
        ASSERT_GE(rules.size(), 4u);

        const std::string families[] = {designsTestFirstFamily(row.head), designsTestFirstFamily(row.body)};
        int faces = 0;
        // Counts over the whole sheet, so a third face further down, or one inside a media block,
        // is noticed even when the first two are right.
        for (const DesignsTestRule& rule : rules)
            faces += rule.prelude == "@font-face" ? 1 : 0;
        EXPECT_EQ(faces, 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(rules[size_t(i)].prelude, "@font-face");
            // The whole declaration is rebuilt from the family name: "Cormorant Garamond" must
            // load /fonts/restaurant/cormorant-garamond.woff2. Index 0 is the heading font and 1
            // the body font, so swapping the two faces fails.
            EXPECT_EQ(rules[size_t(i)].body, "font-family:\"" + families[i] + "\";src:url(" +
                                                 designsTestFontFile(families[i]) +
                                                 ") format(\"woff2\");font-style:normal;font-weight:400;"
                                                 "font-display:swap");
        }
        EXPECT_EQ(rules[2].atRule, "");
        EXPECT_EQ(rules[2].prelude, scope);
        EXPECT_EQ(rules[2].body, std::string("--head:") + row.head + ";--body:" + row.body);
        // The two font faces already use one address each, so this total leaves no room for
        // another file, such as a background picture. The next two counts keep a later rule from
        // setting the font variables again.
        EXPECT_EQ(designsTestCount(design.css(), "url("), 2);
        EXPECT_EQ(designsTestCount(design.css(), "--head:"), 1);
        EXPECT_EQ(designsTestCount(design.css(), "--body:"), 1);

        // Starts at 2 because the font faces before it have no selector that could carry the
        // class.
        for (size_t i = 2; i < rules.size(); ++i) {
            const DesignsTestRule& rule = rules[i];
            EXPECT_TRUE(rule.atRule.empty() || rule.atRule.rfind("@media(", 0) == 0) << rule.atRule;
            EXPECT_NE(rule.prelude.front(), '@') << rule.prelude;
            EXPECT_FALSE(rule.body.empty()) << rule.prelude;
            for (const std::string& selector : designsTestSelectors(rule.prelude)) {
                // A prefix alone is not enough: ".rd-2010 a" also starts with ".rd-201". The class
                // must be the whole selector or be followed by a character that ends the name. "+"
                // and "~" are not among them, as they would reach siblings outside the element
                // that carries the class.
                const bool scoped = selector.rfind(scope, 0) == 0 &&
                                    (selector.size() == scope.size() ||
                                     std::string(" >.:[").find(selector[scope.size()]) != std::string::npos);
                EXPECT_TRUE(scoped) << "'" << selector << "' in " << rule.atRule;
            }
        }
    }
}

// Whether a sheet names a class, as a whole class name (".d-map" is not named by ".d-map-grid").
bool designsTestNamesClass(std::string_view css, std::string_view name) {
    const std::string dotted = "." + std::string(name);
    // Goes on after a partial hit: in ".d-map-grid{}.d-map{}" the first match is followed by "-"
    // and passed over, the second by "{" and accepted.
    for (size_t at = css.find(dotted); at != std::string_view::npos; at = css.find(dotted, at + 1)) {
        const size_t after = at + dotted.size();
        // The end-of-text test comes first so that the character after the name is read only when
        // there is one.
        if (after == css.size() ||
            !(std::isalnum(static_cast<unsigned char>(css[after])) || css[after] == '-' || css[after] == '_'))
            return true;
    }
    return false;
}

// Each sheet styles its own navigation variant and hero variant, and none of another design's: a rule
// copied from a neighbour would style markup the page does not have. Its media blocks are the shared
// breakpoints, and its skeleton wrappers get grid columns only from 900px, so phones keep one column.
TEST(RestaurantDesigns, SheetsStyleTheirOwnVariantsAtTheSharedBreakpoints) {
    const std::pair<RestaurantNav, const char*> navClasses[] = {
        {DesignsTestNav::Button, "d-button"}, {DesignsTestNav::Bottom, "d-bottom"},
        {DesignsTestNav::Pill, "d-pill"},     {DesignsTestNav::StoryIndex, "d-story-index"},
        {DesignsTestNav::Rail, "d-rail"},     {DesignsTestNav::Top, "d-top"},
        {DesignsTestNav::Chips, "d-chips"},
    };
    // Captures the class of the first element inside the hero, "d-photo" for design 201. That
    // element must carry a single class of lower-case letters and hyphens as its first attribute;
    // otherwise nothing matches and the test stops.
    const std::regex heroVariant(R"re(^<div class="d-hero"><[a-z]+ class="([a-z-]+)")re");
    // Collected from every design before any sheet is checked, since each sheet is tested against
    // all hero classes. This also requires the classes to be unique: if two designs shared one,
    // each sheet would be seen naming the other's.
    std::vector<std::pair<int, std::string>> heroClasses;
    for (const RestaurantDesign* design : restaurantDesigns()) {
        // A copy that has to outlive the match, which only points into it; the captured class is
        // copied out before the loop turn ends.
        const std::string hero(design->hero());
        std::smatch match;
        ASSERT_TRUE(std::regex_search(hero, match, heroVariant)) << designsTestLabel(*design);
        heroClasses.emplace_back(design->id(), match[1].str());
    }
    const std::regex wrapperClasses(R"re(class="([^"]+)")re");
    // The empty entry stands for rules outside any media block. Conditions are compared as text,
    // so a different spelling of the same width fails too.
    const std::vector<std::string> breakpoints = {"", "@media(min-width:900px)", "@media(max-width:760px)",
                                                  "@media(max-width:899px)"};

    for (const RestaurantDesign* design : restaurantDesigns()) {
        SCOPED_TRACE(designsTestLabel(*design));
        const std::string_view css = design->css();
        for (const auto& [variant, name] : navClasses)
            EXPECT_EQ(designsTestNamesClass(css, name), variant == design->navVariant()) << name;
        for (const auto& [id, name] : heroClasses)
            EXPECT_EQ(designsTestNamesClass(css, name), id == design->id()) << name;
        EXPECT_TRUE(designsTestNamesClass(css, "menu"));

        std::vector<DesignsTestRule> rules;
        std::string error;
        ASSERT_TRUE(designsTestReadRules(css, "", rules, error)) << error;
        // Kept in a named string because the regex iterators refer to its characters throughout
        // the loop. For design 201 the collected wrappers are ".arrival" and ".dining".
        const std::string skeleton(design->skeleton());
        std::vector<std::string> wrappers;
        for (auto it = std::sregex_iterator(skeleton.begin(), skeleton.end(), wrapperClasses);
             it != std::sregex_iterator(); ++it)
            wrappers.push_back("." + (*it)[1].str());
        for (const DesignsTestRule& rule : rules) {
            EXPECT_TRUE(std::find(breakpoints.begin(), breakpoints.end(), rule.atRule) != breakpoints.end())
                << rule.atRule;
            // Only column rules outside media blocks are of interest from here on: they would
            // apply at every width, phones included.
            if (!rule.atRule.empty() || rule.body.find("grid-template-columns") == std::string::npos)
                continue;
            for (const std::string& selector : designsTestSelectors(rule.prelude)) {
                // Cuts the selector down to the element it styles: ".rd-201 .menu>.mi" gives
                // ".mi", which is no wrapper and may have columns. Without a space or ">" the
                // search gives npos, and adding one wraps to 0, so the whole selector is kept.
                const std::string last = selector.substr(selector.find_last_of(" >") + 1);
                EXPECT_TRUE(std::find(wrappers.begin(), wrappers.end(), last) == wrappers.end())
                    << selector << " lays a wrapper out in columns on every screen";
            }
        }
    }
}

// A fixed bottom bar would cover the end of the page on a phone unless the page makes room for it.
TEST(RestaurantDesigns, BottomBarDesignsPadThePageFootOnPhones) {
    for (const DesignsTestRow& row : kDesignsTestRows) {
        if (row.nav != DesignsTestNav::Bottom)
            continue;
        SCOPED_TRACE(row.name);
        std::vector<DesignsTestRule> rules;
        std::string error;
        ASSERT_TRUE(designsTestReadRules(designsTestDesign(row.id).css(), "", rules, error)) << error;
        const std::string scope = ".rd-" + std::to_string(row.id);
        // Condition, class and declaration must meet in one and the same rule; found in separate
        // rules they would not show that the bar itself is fixed on phones.
        const bool fixed = std::any_of(rules.begin(), rules.end(), [&](const DesignsTestRule& rule) {
            return rule.atRule == "@media(max-width:760px)" &&
                   rule.prelude.find(".d-bottom") != std::string::npos &&
                   rule.body.find("position:fixed") != std::string::npos;
        });
        // The prelude has to equal the design's class alone, so padding on some inner element, or
        // in a selector list, does not count.
        const bool padded = std::any_of(rules.begin(), rules.end(), [&](const DesignsTestRule& rule) {
            return rule.atRule == "@media(max-width:760px)" && rule.prelude == scope &&
                   rule.body.find("padding-bottom:96px") != std::string::npos;
        });
        EXPECT_TRUE(fixed);
        EXPECT_TRUE(padded);
    }
}

// The scanner above is what the sheet checks stand on: it must see a rule left open and a rule that
// escapes the design's class, including one hidden after a quoted brace or inside a media block.
TEST(RestaurantDesigns, SheetScannerCatchesOpenBlocksAndUnscopedSelectors) {
    std::vector<DesignsTestRule> rules;
    std::string error;
    // The brace at position 7 has no partner, so reading fails and the message gives that
    // position.
    EXPECT_FALSE(designsTestReadRules(".rd-1 a{color:red", "", rules, error));
    EXPECT_FALSE(error.empty());

    // The reader adds to the list and looks at the error text it is handed, so a second call needs
    // both emptied first.
    rules.clear();
    error.clear();
    ASSERT_TRUE(designsTestReadRules(R"(.rd-1 a::after{content:"}"}@media(max-width:1px){.rd-1 b,.x{c:d}})",
                                     "", rules, error))
        << error;
    ASSERT_EQ(rules.size(), 2u);
    // Had the quoted brace ended the block, the body would stop at `content:"` and the text after
    // it would be misread as the next rule.
    EXPECT_EQ(rules[0].body, R"(content:"}")");
    EXPECT_EQ(rules[1].atRule, "@media(max-width:1px)");
    // The second selector is the kind the scope test exists for: it starts without the design's
    // class and shows up only because the list is split.
    EXPECT_EQ(designsTestSelectors(rules[1].prelude), (std::vector<std::string>{".rd-1 b", ".x"}));
    // Covers both ways a comma can be protected: the first one stands in quotes within brackets,
    // the last one in parentheses. Only the comma between them separates two selectors.
    EXPECT_EQ(designsTestSelectors(R"(.a [data-slot=".links,nav"],.b:is(i,u))"),
              (std::vector<std::string>{R"(.a [data-slot=".links,nav"])", ".b:is(i,u)"}));
}

} // namespace
} // namespace harlune
