/*
 * Supplies one restaurant page design as fixed text: a page skeleton with named regions, a hero
 * fragment, a menu-item fragment and the stylesheet that lays them out. The class sits in an
 * unnamed namespace, so other files reach it only through the accessor at the bottom, which hands
 * out one shared const object. Markup and CSS are tied by class names such as notebook, page-index
 * and d-checkbox, so renaming one means editing both strings.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class MenuNotebookDesign final : public RestaurantDesign {
public:
    int id() const override { return 217; }
    std::string_view name() const override { return "Menu Notebook"; }
    std::span<const int> palettes() const override {
        // The span only points at this array, so the array is static; a plain local would be gone
        // by the time the caller reads it.
        static constexpr int kPalettes[] = {0, 5};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Rail; }

    std::string_view skeleton() const override {
        return R"html(<div class="notebook"><aside class="page-index"><div data-region="nav"></div><div data-region="story"></div></aside><main><header class="document-cover"><div data-region="hero"></div></header><article class="document"><div data-region="menu"></div><div data-region="booking"></div></article><div class="document-notes"><div data-region="contact"></div><div data-region="gallery"></div><div data-region="extras"></div></div></main></div><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        return R"html(<div class="d-hero"><div class="d-document"><p>☷ &nbsp; Kitchen / Welcome</p><hr><div data-slot="h1"></div><div data-slot=".lead,.ht > p"></div><blockquote><div data-slot=".badge,.eyebrow"></div><div data-slot=".actions"></div></blockquote></div></div>)html";
    }
    std::string_view menuItem() const override {
        // The selector text has a closing parenthesis directly followed by a quote, after
        // :not(.al), which would end a raw string that had no delimiter; the html delimiter keeps
        // the literal whole.
        return R"html(<div class="d-checkbox" aria-hidden="true">□</div><article><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div><footer><div data-slot=".mi-add,.edit-btn"></div></footer></article>)html";
    }
    std::string_view css() const override {
        // At 900px and wider the notebook becomes a 280px column beside the document, and the
        // index sticks at full viewport height with its own scrolling, so a long index stays
        // reachable. Below that the two blocks stack in source order. Each dish is a 28px checkbox
        // column plus its text, narrowed to 22px at 760px and below; those overrides have the same
        // specificity as the base rules and win only because they come later.
        return R"css(@font-face{font-family:"Caveat";src:url(/fonts/restaurant/caveat.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"IBM Plex Mono";src:url(/fonts/restaurant/ibm-plex-mono.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-217{--head:"Caveat",serif;--body:"IBM Plex Mono",sans-serif}.rd-217 .d-rail{display:flex;flex-direction:column;align-items:flex-start;gap:24px}.rd-217 .d-rail .links{flex-direction:column;gap:4px}.rd-217 .page-index{display:grid;align-content:start;gap:20px;padding:20px;background:var(--surface);border-inline-end:1px solid var(--line)}.rd-217 .page-index .d-rail{background:transparent}.rd-217 .d-document{display:grid;gap:14px;padding:28px 32px;border-inline-start:6px solid var(--accent);background:var(--surface)}.rd-217 .d-document>p{margin:0;color:var(--muted);font-size:13px}.rd-217 .d-document hr{width:100%;margin:0;border:0;border-top:1px solid var(--line)}.rd-217 .d-document h1{margin:0}.rd-217 .d-document blockquote{display:grid;gap:12px;margin:6px 0 0;padding:18px 22px;border:1px solid var(--line);border-radius:8px;background:var(--bg)}.rd-217 .menu{grid-template-columns:minmax(0,1fr);gap:0;border-inline-start:2px solid color-mix(in srgb,var(--accent) 55%,transparent)}.rd-217 .menu>.mi,.rd-217 .menu>li{display:grid;grid-template-columns:28px minmax(0,1fr);gap:12px;align-items:start;padding:14px 12px;border-bottom:1px solid var(--line)}.rd-217 .d-checkbox{grid-column:1;font-size:22px;line-height:1;color:var(--accent)}.rd-217 .menu article{grid-column:2;display:grid;gap:6px}.rd-217 .d-menu [data-designed] h4{font-size:28px}@media(min-width:900px){.rd-217 .notebook{display:grid;grid-template-columns:280px minmax(0,1fr);align-items:start}.rd-217 .page-index{position:sticky;top:0;height:100vh;overflow-y:auto}}@media(max-width:760px){.rd-217 .d-document{padding:20px 18px}.rd-217 .menu>.mi,.rd-217 .menu>li{grid-template-columns:22px minmax(0,1fr);gap:8px;padding:12px 6px}})css";
    }
};

} // namespace

const RestaurantDesign& menuNotebookDesign() {
    static const MenuNotebookDesign design;
    return design;
}

} // namespace harlune
