/*
 * Arranges a restaurant page as rounded tiles of unequal size. The skeleton groups the regions
 * into top, menu and bottom blocks, and the hero and dish templates supply tiles of their own.
 * Tile positions come from automatic grid placement, so the order of elements in the markup
 * decides where a tile lands, and reordering markup means checking the grid rules too. The grids
 * collapse to one column on narrow windows.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class BentoHouseDesign final : public RestaurantDesign {
public:
    int id() const override { return 220; }
    std::string_view name() const override { return "Bento House"; }
    std::span<const int> palettes() const override {
        // Index 1 comes first and is thereby the default, so sorting this list would change the
        // default palette.
        static constexpr int kPalettes[] = {1, 0, 5};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Bottom; }

    std::string_view skeleton() const override {
        // From 900px up, .bento-top has two columns for three children: hero, then booking beside
        // it, then the story and gallery tile in the first column of the next row.
        return R"html(<div data-region="nav"></div><main><div class="bento-top"><div><div data-region="hero"></div></div><aside><div data-region="booking"></div></aside><article><div data-region="story"></div><div data-region="gallery"></div></article></div><div class="bento-menu"><div data-region="menu"></div></div><div class="bento-bottom"><div data-region="contact"></div><div data-region="extras"></div></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        // The picture spans two rows, so its place as second child matters: the headline takes the
        // first cell, the picture the whole second column, and the aside falls under the headline.
        return R"html(<div class="d-hero"><div class="d-bento"><header><div data-slot="h1"></div><div data-slot=".actions"></div></header><figure><div data-slot=".hero-bg,header.hero > img"></div></figure><aside><div data-slot=".badge,.eyebrow"></div><div data-slot=".lead,.ht > p"></div></aside></div></div>)html";
    }
    std::string_view menuItem() const override {
        return R"html(<figure><div data-slot=".mi-img,:scope > img"></div></figure><div class="d-bento-label"><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div><div data-slot=".mi-add,.edit-btn"></div></div>)html";
    }
    std::string_view css() const override {
        // Dishes 1, 4 and 7 span two of three columns. With nine dishes, dish 7 does not fit the
        // last cell of row three and moves to row four; dense flow puts dish 8 in that cell, so
        // four rows fill exactly. On phones the reset uses nth-child(n) to match the weight of
        // nth-child(3n+1); a plain child selector would lose, and the leftover span would create a
        // second column. The 96px bottom padding keeps the fixed bar from covering the page end.
        return R"css(@font-face{font-family:"Bricolage Grotesque";src:url(/fonts/restaurant/bricolage-grotesque.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Sora";src:url(/fonts/restaurant/sora.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-220{--head:"Bricolage Grotesque",serif;--body:"Sora",sans-serif}.rd-220 .d-bottom{display:flex;flex-direction:column-reverse;align-items:center;gap:12px;text-align:center;border-bottom:4px solid var(--accent)}.rd-220 .d-bento{display:grid;grid-template-columns:minmax(0,1.3fr) minmax(0,1fr);gap:14px}.rd-220 .d-bento header{display:grid;gap:14px;align-content:end;padding:32px;border-radius:40px;background:var(--accent);color:var(--on-accent)}.rd-220 .d-bento h1{margin:0}.rd-220 .d-bento header .btn{background:var(--on-accent);color:var(--accent);border-color:var(--on-accent)}.rd-220 .d-bento figure{grid-row:span 2;min-height:340px;border-radius:40px;overflow:hidden}.rd-220 .d-bento aside{display:grid;gap:10px;align-content:start;padding:28px;border-radius:40px;background:var(--surface)}.rd-220 .menu{grid-template-columns:repeat(3,minmax(0,1fr));grid-auto-flow:dense;gap:14px}.rd-220 .menu>.mi,.rd-220 .menu>li{display:flex;flex-direction:column;padding:0;border-radius:28px;overflow:hidden;background:var(--surface)}.rd-220 .menu>:nth-child(3n+1){grid-column:span 2}.rd-220 .menu figure{height:200px}.rd-220 .d-menu [data-designed] .d-bento-label{display:grid;gap:8px;padding:18px 20px 20px}@media(min-width:900px){.rd-220 .bento-top{display:grid;grid-template-columns:minmax(0,1.5fr) minmax(0,1fr);gap:24px;align-items:start}}@media(max-width:760px){.rd-220 .d-nav.d-bottom{position:fixed;inset:auto 0 0;z-index:20;flex-direction:row;justify-content:center;border-bottom:0;border-top:2px solid var(--accent);background:var(--bg)}.rd-220 .d-bottom>[data-slot=".brand"]{display:none}.rd-220{padding-bottom:96px}.rd-220 .d-bento{grid-template-columns:minmax(0,1fr)}.rd-220 .d-bento header,.rd-220 .d-bento aside{padding:22px;border-radius:28px}.rd-220 .d-bento figure{grid-row:auto;min-height:220px;border-radius:28px}.rd-220 .menu{grid-template-columns:minmax(0,1fr)}.rd-220 .menu>:nth-child(n){grid-column:auto}.rd-220 .menu figure:has(>[data-slot]:empty){display:none}})css";
    }
};

} // namespace

const RestaurantDesign& bentoHouseDesign() {
    // The object has no data members of its own and is const, so callers can share it without
    // locking.
    static const BentoHouseDesign design;
    return design;
}

} // namespace harlune
