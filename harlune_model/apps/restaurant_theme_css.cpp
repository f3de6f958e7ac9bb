/*
 * Turns a theme's token and layout maps into one CSS text. RestaurantTheme::css() asks whether the
 * theme wears a design: if so, the sheet is a colour block followed by three ready-made sheets; if
 * not, it is assembled rule by rule from fragments picked by the layout's texts. Both paths start
 * from the same :root colour block, which is handed back unclosed so that each path can finish it.
 * Many rules have equal weight and the later one wins, so the order of the appends is part of the
 * result. Nothing is cached; each call builds the text again.
 */
#include "harlune_model/apps/restaurant_theme.h"

#include "harlune_model/apps/restaurant_theme_sheets.h"

#include <string_view>

namespace harlune {

namespace {

// Catalogue values go into the sheet as they stand: texts without quotes, numbers as written. The
// built-in data is constant and checked by the catalogue's tests, so nothing here escapes.
std::string themeSheetValue(const Json& map, const char* key) {
    if (!map.is_object())
        return {};
    const auto found = map.find(key);
    // A null entry counts as absent; without this test dump() would put the word null into the
    // sheet.
    if (found == map.end() || found->is_null())
        return {};
    if (found->is_string())
        return found->get<std::string>();
    // Numbers arrive here, so 12 becomes "12" with no unit, and the caller adds px where one is
    // needed. Texts must be taken by the branch above, because dump() would wrap them in quotes.
    return found->dump();
}

// Returns the :root block without its closing brace or a final semicolon. The caller must either
// go on with ";--name:" or close it with "}".
std::string themeSheetColours(const Json& tokens) {
    std::string out = ":root{--bg:" + themeSheetValue(tokens, "bg");
    out += ";--surface:" + themeSheetValue(tokens, "surface");
    out += ";--ink:" + themeSheetValue(tokens, "ink");
    out += ";--muted:" + themeSheetValue(tokens, "muted");
    out += ";--accent:" + themeSheetValue(tokens, "accent");
    out += ";--on-accent:" + themeSheetValue(tokens, "onAccent");
    // Border lines have no token of their own and follow the muted colour.
    out += ";--line:" + themeSheetValue(tokens, "muted");
    return out;
}

// The older themes restyle the ordinary page in place: one layout (hero, menu, navigation, width) over
// the site's own markup.
std::string olderThemeCss(const Json& layout, const Json& tokens) {
    const std::string width = themeSheetValue(layout, "width");
    const std::string photo = themeSheetValue(tokens, "photo");
    const std::string hero = themeSheetValue(layout, "hero");
    const std::string menu = themeSheetValue(layout, "menu");
    const std::string nav = themeSheetValue(layout, "nav");
    // The lookup runs only on an object, and only a real boolean true counts: an absent entry, a 1
    // or the text "true" leaves the menu in its usual place.
    const auto menuFirst = layout.is_object() ? layout.find("menuFirst") : layout.end();
    const bool isMenuFirst =
        layout.is_object() && menuFirst != layout.end() && menuFirst->is_boolean() && menuFirst->get<bool>();

    std::string out = themeSheetColours(tokens);
    out += ";--head:" + themeSheetValue(tokens, "heading");
    out += ";--body:" + themeSheetValue(tokens, "body");
    // Radius and spacing have to be bare numbers, since px is appended: 8 and 24 give
    // "--radius:8px;--space:24px}", which also closes the :root block.
    out += ";--radius:" + themeSheetValue(tokens, "radius");
    out += "px;--space:" + themeSheetValue(tokens, "spacing");
    out += "px}\n";

    out += "body.rt{color:var(--ink);background:var(--bg);font-family:var(--body);line-height:1.6;"
           "overflow-wrap:anywhere;-webkit-text-size-adjust:100%;text-size-adjust:100%}"
           ".rt *,.rt *::before,.rt *::after{box-sizing:border-box}"
           ".rt :is(h1,h2,h3){font-family:var(--head);line-height:1.2;letter-spacing:-.02em;hyphens:manual;"
           "text-wrap:balance}"
           ".rt p{hyphens:auto}"
           ".rt a{color:var(--accent)}"
           ".rt :is(img,svg,video){max-width:100%}"
           ".rt :focus-visible{outline:3px solid var(--accent);outline-offset:4px}";
    out += ".rt main,.rt footer,.rt .ht{max-width:" + width + "px}";
    // main is a flex column so that order can move its children: the hero at -2 comes before a
    // menu section at -1 and everything else at 0.
    out += ".rt main{display:flex;flex-direction:column;gap:16px;margin:0 auto;padding-top:var(--space)}"
           ".rt section{border:1px solid var(--line);border-radius:var(--radius);background:var(--surface);"
           "padding:var(--space)}"
           ".rt .hero{position:relative;overflow:hidden;order:-2;min-height:420px;background:var(--surface)}"
           ".rt section.hero{padding:0;border:0;border-radius:0}";
    // The photo token is pasted in as the whole filter value, here for the hero and again for the
    // dish pictures.
    out += ".rt .hero img{filter:" + photo + "}";
    // position:relative lets the text box paint over the absolutely placed picture it follows; a
    // static box would end up beneath it.
    out += ".rt .ht{position:relative;margin:0 auto;padding:40px 24px;color:var(--ink);text-shadow:none}"
           ".rt .ht :is(p,.lead,.eyebrow){color:var(--muted)}"
           ".rt .ht h1{font-size:clamp(2rem,5vw,4.8rem);max-width:20ch}"
           ".rt .hero::after,.rt .hero .shade{display:none}"
           ".rt .hero>img,.rt .hero-bg{position:absolute;inset:0;width:100%;height:100%;object-fit:cover}"
           ".rt .btn{display:inline-flex;align-items:center;justify-content:center;min-height:44px;"
           "padding:10px 18px;border:1px solid var(--accent);border-radius:var(--radius);color:var(--accent);"
           "background:var(--surface)}"
           ".rt :is(.btn.primary,.btn.go){color:var(--on-accent);background:var(--accent)}"
           ".rt .row{display:flex;flex-wrap:wrap;gap:6px}"
           ".rt .menu{display:grid;gap:16px;margin:0;padding:0;list-style:none}"
           ".rt .menu>:is(li,article){display:flex;gap:16px;align-items:start;padding:16px 0;"
           "border-color:var(--line);background:var(--surface)}"
           ".rt .menu>:is(li,article)>*{min-width:0}";
    out += ".rt .menu img{flex:none;border-radius:var(--radius);object-fit:cover;filter:" + photo + "}";
    out += ".rt :is(.mi-d,.al,.now,.ways,th,footer,footer a){color:var(--muted)}"
           ".rt .tag{background:var(--bg);border:1px solid var(--line)}"
           ".rt .mi-top{display:flex;flex-wrap:wrap;justify-content:space-between;gap:6px}"
           ".rt :is(.price,.row span){white-space:nowrap}"
           ".rt :is(input,select,textarea){color:var(--ink);background:var(--surface);border:1px solid "
           "var(--line);"
           "border-radius:var(--radius);padding:8px}"
           ".rt label{display:block;margin-top:10px}"
           ".rt .closed{color:var(--accent)}";
    // Replaces the max-width given to .ht above, at equal weight, so it has to come later. With a
    // width of 1100 in a hero 1000px wide, the box stops at 900px.
    out += ".rt .ht{background:var(--surface);width:fit-content;max-width:min(90%," + width + "px)}\n";

    if (hero == "banner") {
        out += ".rt .hero{display:flex;align-items:end}.rt .ht{margin:0 auto 24px;width:calc(100% - 48px)}";
    } else if (hero == "split") {
        out += ".rt .hero{display:grid;grid-template-columns:1fr 1fr;align-items:center}.rt "
               ".hero>img{position:relative;grid-column:2;grid-row:1}.rt "
               ".ht{grid-column:1;grid-row:1;margin:0;padding:40px}";
    } else if (hero == "portrait") {
        // The left margin lines the text up with the centred page column but never drops below
        // 24px. For a width of 1100, a hero of 1400px gives (1400 - 1100) / 2 = 150px, while one
        // of 1000px gives -50px, so 24px is used.
        out += ".rt .hero{height:auto;min-height:560px;display:flex;align-items:center}.rt "
               ".hero>img{left:40%;width:60%}.rt .ht{margin-left:max(24px,calc((100% - " +
               width + "px)/2));max-width:55%}";
    } else if (hero == "compact") {
        // The picture starts at 70% and the text keeps a 32% right margin, which leaves a 2% gap
        // between them.
        out += ".rt .hero{height:auto;min-height:240px;display:flex;align-items:center}.rt "
               ".hero>img{left:70%;width:30%}.rt .ht{margin:0 32% 0 max(24px,calc((100% - " +
               width + "px)/2));padding:20px 24px}";
    } else {
        // Takes "center" as well as a missing or unknown hero text.
        out += ".rt .hero{height:auto;min-height:480px;display:flex;align-items:center;text-align:center}.rt "
               ".ht{border:1px solid var(--line);padding:40px}";
    }
    out += "\n";

    if (menu == "cards") {
        out += ".rt .menu{grid-template-columns:repeat(2,minmax(0,1fr))}.rt .menu>:is(li,article){border:1px "
               "solid var(--line);border-radius:var(--radius);padding:20px}";
    } else if (menu == "grid") {
        out += ".rt .menu{grid-template-columns:repeat(3,minmax(0,1fr))}.rt "
               ".menu>:is(li,article){display:flex;flex-direction:column;border:1px solid "
               "var(--line);border-radius:var(--radius);padding:16px}.rt .menu img{width:100%;height:180px}";
    } else if (menu == "magazine") {
        // The first dish spans both columns, so five dishes make one full row and two rows of two.
        out += ".rt .menu{grid-template-columns:repeat(2,minmax(0,1fr));gap:24px}.rt "
               ".menu>:is(li,article):first-child{grid-column:1/-1;font-size:1.25rem}.rt "
               ".menu>:is(li,article):first-child img{width:160px;height:160px}.rt "
               ".menu>:is(li,article){flex-direction:row-reverse}";
    } else {
        out += ".rt .menu{grid-template-columns:1fr}.rt .menu>:is(li,article){border-bottom:1px solid "
               "var(--line)}.rt .menu img{width:96px;height:96px}";
    }
    out += "\n";

    if (nav == "center")
        out += ".rt>nav{text-align:center}.rt .acts{justify-content:center}\n";
    // -1 places the menu just after the hero. Only the visual order changes; reading and tab order
    // still follow the markup.
    if (isMenuFirst)
        out += ".rt .menu-section{order:-1}\n";
    out += "@media(min-width:1000px){";
    // The fixed rail is at most 140px wide and the 150px padding keeps the content clear of it.
    // Below 1000px no side rule applies, so the links stay in the normal flow.
    if (nav == "side")
        out += ".rt>nav{position:fixed;left:0;top:30%;max-width:140px;z-index:2}.rt main,.rt "
               "footer{padding-left:150px}.rt .acts{flex-direction:column;align-items:start}";
    out += "}\n";

    // Phones: the picture goes back into the flow above the words, and everything takes one column.
    out += "@media(max-width:650px){"
           ".rt .hero{display:flex;flex-direction:column;justify-content:end;min-height:300px}"
           ".rt .hero>img,.rt .hero-bg{position:relative;inset:auto;width:100%;height:200px}"
           ".rt .ht{position:relative;margin:0;padding:24px;width:100%;max-width:100%;text-align:start}"
           ".rt .ht p{color:var(--muted)}"
           ".rt .ht h1{font-size:clamp(1.75rem,8vw,2.4rem);line-height:1.1;max-width:none}"
           ".rt .menu{grid-template-columns:1fr}"
           ".rt .menu>:is(li,article):first-child{grid-column:auto}"
           ".rt .menu>:is(li,article):first-child img{width:96px;height:96px}"
           ".rt main{padding:16px 12px}"
           ".rt section{padding:18px}"
           "}\n";

    // These adjustments must follow the shared phone block, which has just undone the wide-screen
    // picture and text positions; at equal weight, the later rule wins. "split" has no branch and
    // keeps the shared stacked form.
    out += "@media(max-width:650px){";
    if (hero == "banner") {
        // The picture becomes the backdrop again, with 180px of it showing above the text. The
        // 32px taken off the width matches the two 16px side margins.
        out += ".rt .hero{min-height:380px}.rt .hero>img{position:absolute;height:100%;inset:0}.rt .hero "
               ".ht{margin:180px 16px 16px;width:calc(100% - 32px)}";
    } else if (hero == "portrait") {
        out +=
            ".rt .hero{height:auto;min-height:480px}.rt .hero>img{position:absolute;height:100%;inset:0}.rt "
            ".hero .ht{margin:auto 20% 24px 0;width:80%;max-width:80%}";
    } else if (hero == "compact") {
        out += ".rt .hero{min-height:0}.rt .hero>img{height:160px}.rt .hero .ht{padding:16px}.rt .ht "
               "h1{font-size:clamp(1.6rem,7vw,2rem)}";
    } else if (hero == "center") {
        out += ".rt .hero{height:auto;min-height:380px;justify-content:center;align-items:center}.rt "
               ".hero>img{position:absolute;height:100%;inset:0}.rt .hero .ht{margin:20px;width:calc(100% - "
               "40px);text-align:center}";
    }
    out += "}\n";

    out += "@media(prefers-reduced-motion:reduce){.rt *{animation:none!important;transition:none!important;"
           "scroll-behavior:auto!important}}";
    return out;
}

// A designed theme: its colours, the shared base, the design's own sheet, then the shared phone sheet.
std::string designThemeCss(const RestaurantDesign& design, const Json& tokens) {
    const std::string_view base = restaurantDesignBaseCss();
    const std::string_view own = design.css();
    const std::string_view small = restaurantDesignSmallScreenCss();
    std::string out = themeSheetColours(tokens);
    // The spare 8 bytes cover the four characters added around the sheets: "}\n" and two line
    // breaks.
    out.reserve(out.size() + base.size() + own.size() + small.size() + 8);
    out += "}\n";
    // The design's sheet follows the base so that it wins ties, and the phone sheet comes last so
    // that its one-column rules win ties over the design's.
    out.append(base).append("\n").append(own).append("\n").append(small);
    return out;
}

} // namespace

// tokens() already reflects the chosen palette, so the same theme in palette 2 gives the same
// layout rules with other token values.
std::string RestaurantTheme::css() const {
    if (const RestaurantDesign* worn = design())
        return designThemeCss(*worn, tokens());
    return olderThemeCss(layout(), tokens());
}

} // namespace harlune
