/*
 * Describes a map-themed restaurant page through constant strings and a few settings. The skeleton
 * sets out regions, the hero and menu-item fragments set out slots whose values are CSS selector
 * lists, and the stylesheet positions the result by class name and by element type. Nothing is
 * computed or stored per call: the getters return views of static data, and the accessor returns a
 * single shared instance.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class NeighbourhoodMapDesign final : public RestaurantDesign {
public:
    // The selectors in css() spell this number out as rd-221, so changing it here alone leaves the
    // styles on the old one.
    int id() const override { return 221; }
    std::string_view name() const override { return "Neighbourhood Map"; }
    std::span<const int> palettes() const override {
        static constexpr int kPalettes[] = {1, 5};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Pill; }

    std::string_view skeleton() const override {
        // Contact comes before the hero in the source, so it is on top in the stacked narrow
        // layout. From 900px the CSS moves that aside to column 2 by its tag, as a direct child of
        // neighbourhood, so changing the aside or div elements breaks the placement.
        return R"html(<div data-region="nav"></div><main><div class="neighbourhood"><aside><div data-region="contact"></div></aside><div><div data-region="hero"></div><div data-region="story"></div></div></div><div class="local-ledger"><div data-region="menu"></div><aside><div data-region="booking"></div></aside></div><div data-region="gallery"></div><div data-region="extras"></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        return R"html(<div class="d-hero"><div class="d-map"><div class="d-map-grid" aria-hidden="true"><span>●</span><i>↗</i></div><header><p>GOOD FOOD, AROUND THE CORNER</p><div data-slot="h1"></div><div data-slot=".lead,.ht > p"></div><div data-slot=".badge,.eyebrow"></div><div data-slot=".actions"></div></header></div></div>)html";
    }
    std::string_view menuItem() const override {
        // The button slot stays outside d-map-dish so that it can wrap below the dish. The dish
        // has a 260px flex basis and the column gap is 16px, so a 100px button needs 376px: it
        // fits beside the dish in a 400px row and drops under it in a 360px one.
        return R"html(<div class="d-map-dish"><figure><div data-slot=".mi-img,:scope > img"></div></figure><article><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div></article></div><div data-slot=".mi-add,.edit-btn"></div>)html";
    }
    std::string_view css() const override {
        // The map is drawn with gradients: 56px clear plus a 1px line repeats every 57px, in both
        // directions. The hero header needs position:relative, since the absolutely positioned
        // grid would otherwise paint over it. On phones its 130px top margin clears the marker,
        // which ends at 20 + 72 = 92px. The two-column layouts apply only if the aside holds a
        // region that is not :empty, so a region without content must have no child nodes at all,
        // or a blank 340px column appears.
        return R"css(@font-face{font-family:"Karla";src:url(/fonts/restaurant/karla.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Space Grotesk";src:url(/fonts/restaurant/space-grotesk.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-221{--head:"Karla",serif;--body:"Space Grotesk",sans-serif}.rd-221 .d-pill{display:flex;flex-wrap:wrap;align-items:center;justify-content:center;gap:8px 20px;max-width:1000px;margin:16px auto;padding:10px 24px;border:1px solid currentColor;border-radius:60px}.rd-221 .d-map{position:relative;overflow:hidden;display:grid;align-items:end;min-height:min(72vh,640px);background:var(--surface);border:1px solid var(--line);border-radius:24px}.rd-221 .d-map-grid{position:absolute;inset:0}.rd-221 .d-map-grid::before{content:"";position:absolute;inset:0;opacity:.45;background:repeating-linear-gradient(0deg,transparent 0 56px,var(--line) 56px 57px),repeating-linear-gradient(90deg,transparent 0 56px,var(--line) 56px 57px),linear-gradient(28deg,transparent 47%,var(--accent) 47% 49%,transparent 49%),linear-gradient(-58deg,transparent 62%,var(--line) 62% 64%,transparent 64%)}.rd-221 .d-map-grid span{position:absolute;top:12%;inset-inline-end:20%;font-size:clamp(72px,12vw,150px);line-height:1;color:var(--accent)}.rd-221 .d-map-grid i{position:absolute;top:8%;inset-inline-end:8%;font-size:clamp(40px,6vw,72px);font-style:normal;line-height:1;color:var(--ink)}.rd-221 .d-map header{position:relative;max-width:620px;margin:24px;padding:28px;background:var(--bg);border:1px solid var(--line);border-radius:18px}.rd-221 .d-map header>p{margin:0;font-size:13px;letter-spacing:.14em;color:var(--muted)}.rd-221 .part-contact{padding:24px;background:var(--surface);border-radius:18px}.rd-221 .menu>:is(.mi,li){display:flex;flex-wrap:wrap;align-items:center;gap:12px 16px;border-bottom:1px dashed var(--line)}.rd-221 .menu>:is(.mi,li)>.d-map-dish{display:flex;align-items:start;gap:16px;flex:1 1 260px;min-width:0}.rd-221 .menu>:is(.mi,li) .d-map-dish>figure{flex:0 0 90px;height:90px;border:2px solid var(--accent);border-radius:50% 50% 50% 6px}.rd-221 .menu>:is(.mi,li) .d-map-dish>article{flex:1;min-width:0}@media(min-width:900px){.rd-221 :is(.neighbourhood,.local-ledger):has(>aside>:not(:empty)){display:grid;grid-template-columns:minmax(0,1fr) 340px;gap:48px;align-items:start}.rd-221 .neighbourhood>aside{grid-column:2;grid-row:1}.rd-221 .neighbourhood>div{grid-column:1;grid-row:1}.rd-221 .local-ledger>aside{position:sticky;top:24px}}@media(max-width:760px){.rd-221 .d-map{min-height:0;border-radius:16px}.rd-221 .d-map header{margin:130px 12px 12px}.rd-221 .d-map-grid span{top:20px;font-size:72px}.rd-221 .menu>:is(.mi,li) .d-map-dish>figure{flex-basis:72px;height:72px}})css";
    }
};

} // namespace

const RestaurantDesign& neighbourhoodMapDesign() {
    static const NeighbourhoodMapDesign design;
    return design;
}

} // namespace harlune
