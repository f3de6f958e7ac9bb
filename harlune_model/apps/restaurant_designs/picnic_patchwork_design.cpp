/*
 * Builds the look of a patchwork restaurant page from constant markup and CSS. The skeleton groups
 * regions into blocks, the fragments shape the hero and each dish, and the stylesheet rearranges
 * those blocks by screen width, so the source order and the visible order can differ. The object
 * has no data of its own, and one const instance serves all callers.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class PicnicPatchworkDesign final : public RestaurantDesign {
public:
    int id() const override { return 229; }
    std::string_view name() const override { return "Picnic Patchwork"; }
    std::span<const int> palettes() const override {
        static constexpr int kPalettes[] = {1, 3, 0};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Bottom; }

    std::string_view skeleton() const override {
        // Source order is story, hero, gallery, which is also the stacked order below 900px. From
        // 900px the CSS picks the three children by tag: the div goes to row 1 of the wide column,
        // the article to row 2, and the aside spans both rows at the side. Swapping tags here
        // changes the placement.
        return R"html(<div data-region="nav"></div><main><div class="picnic-patches"><article><div data-region="story"></div></article><div><div data-region="hero"></div></div><aside><div data-region="gallery"></div></aside></div><div class="picnic-quilt"><div data-region="menu"></div></div><div class="picnic-plan"><div data-region="contact"></div><div data-region="booking"></div></div><div data-region="extras"></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        // The header spans the full width; the figure and aside share the next row at 1.3 to 1. In
        // 936px, less the 16px gap, that is 520px and 400px.
        return R"html(<div class="d-hero"><div class="d-patchwork"><header><div data-slot="h1"></div></header><figure><div data-slot=".hero-bg,header.hero > img"></div></figure><aside><div data-slot=".lead,.ht > p"></div><div data-slot=".badge,.eyebrow"></div><div data-slot=".actions"></div></aside></div></div>)html";
    }
    std::string_view menuItem() const override {
        return R"html(<div class="d-patch-label"><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div></div><figure><div data-slot=".mi-img,:scope > img"></div></figure><div data-slot=".mi-add,.edit-btn"></div>)html";
    }
    std::string_view css() const override {
        // At 760px and below the navigation is fixed to the bottom edge and no longer takes up
        // space in the page, so the 96px bottom padding on the root keeps the last content from
        // ending up behind it. In the accent-coloured hero aside all text inherits --on-accent,
        // and the more specific .btn rule then restores ink on background for buttons. Even cards
        // mirror the rounded corners of odd ones, and their figures follow, so both pairs of rules
        // need the same change.
        return R"css(@font-face{font-family:"Comfortaa";src:url(/fonts/restaurant/comfortaa.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Patrick Hand";src:url(/fonts/restaurant/patrick-hand.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-229{--head:"Comfortaa",serif;--body:"Patrick Hand",sans-serif}.rd-229 .d-bottom{display:flex;flex-direction:column-reverse;align-items:center;gap:10px;text-align:center;border-bottom:4px solid var(--accent)}.rd-229 .d-patchwork{display:grid;grid-template-columns:minmax(0,1.3fr) minmax(0,1fr);gap:16px}.rd-229 .d-patchwork header{grid-column:1/-1;padding:28px;border:3px dashed var(--accent);border-radius:28px}.rd-229 .d-patchwork figure{height:min(60vh,440px);overflow:hidden;border-radius:120px 0}.rd-229 .d-patchwork aside{display:flex;flex-direction:column;justify-content:center;gap:14px;padding:28px;background:var(--accent);color:var(--on-accent);border-radius:0 28px}.rd-229 .d-patchwork aside *{color:inherit}.rd-229 .d-patchwork aside .btn{background:var(--bg);color:var(--ink);border-color:var(--bg)}.rd-229 .picnic-patches>article,.rd-229 .picnic-patches>aside{padding:0 22px;background:var(--surface);border-radius:28px 0}.rd-229 .menu{grid-template-columns:repeat(2,minmax(0,1fr));gap:22px}.rd-229 .menu>:is(.mi,li){border:2px dashed var(--accent);border-radius:36px 0}.rd-229 .menu>:is(.mi,li):nth-child(even){border-radius:0 36px}.rd-229 .menu>:is(.mi,li)>figure{height:180px;margin-top:14px;border-radius:24px 0}.rd-229 .menu>:is(.mi,li):nth-child(even)>figure{border-radius:0 24px}@media(min-width:900px){.rd-229 .picnic-patches{display:grid;grid-template-columns:minmax(0,2fr) minmax(0,1fr);gap:28px;align-items:start}.rd-229 .picnic-patches>div{grid-column:1;grid-row:1}.rd-229 .picnic-patches>article{grid-column:1;grid-row:2}.rd-229 .picnic-patches>aside{grid-column:2;grid-row:1/span 2}}@media(max-width:760px){.rd-229 .d-bottom{position:fixed;inset-inline:0;bottom:0;z-index:30;flex-direction:row;justify-content:center;gap:4px 10px;padding:8px 12px;background:var(--bg);border-bottom:0;border-top:2px solid var(--accent)}.rd-229 .d-bottom>:first-child{display:none}.rd-229{padding-bottom:96px}.rd-229 .d-patchwork{grid-template-columns:minmax(0,1fr)}.rd-229 .d-patchwork header,.rd-229 .d-patchwork aside{padding:20px}.rd-229 .d-patchwork figure{height:280px;border-radius:70px 0}.rd-229 .menu{grid-template-columns:minmax(0,1fr)}.rd-229 .picnic-patches>article,.rd-229 .picnic-patches>aside{padding:0 16px}})css";
    }
};

} // namespace

const RestaurantDesign& picnicPatchworkDesign() {
    static const PicnicPatchworkDesign design;
    return design;
}

} // namespace harlune
