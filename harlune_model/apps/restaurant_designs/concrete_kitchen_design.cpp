/*
 * Builds a heavy, poster-like restaurant page from large type, thick rules and square buttons,
 * with no picture slots in the hero or the dishes. The skeleton puts the navigation beside the
 * hero rather than above it, and the menu becomes a framed table whose rows are dishes. Most of
 * the care needed lies in the borders, which css() draws on one side of a shared edge so that
 * lines do not double. Both templates rely on that style sheet for their structure.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class ConcreteKitchenDesign final : public RestaurantDesign {
public:
    int id() const override { return 219; }
    std::string_view name() const override { return "Concrete Kitchen"; }
    std::span<const int> palettes() const override {
        // Index 4 is the default because it stands first; index 0 is the alternative.
        static constexpr int kPalettes[] = {4, 0};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Button; }

    std::string_view skeleton() const override {
        // The navigation follows the hero in the markup. From 900px up it fills a 240px column at
        // the hero's side, and in narrower windows it drops below the hero.
        return R"html(<main><div class="concrete-head"><div data-region="hero"></div><aside><div data-region="nav"></div></aside></div><div class="concrete-body"><article><div data-region="menu"></div><div data-region="story"></div></article><aside><div data-region="gallery"></div><div data-region="contact"></div></aside></div><div class="concrete-booking"><div data-region="booking"></div></div><div data-region="extras"></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        // The foot groups the button, lead and badge slots so that they share one wrapping row
        // under the heading.
        return R"html(<div class="d-hero"><div class="d-type"><p>EST. HERE. COOKED HERE.</p><div data-slot="h1"></div><div class="d-type-foot"><div data-slot=".actions"></div><div data-slot=".lead,.ht > p"></div><div data-slot=".badge,.eyebrow"></div></div></div></div>)html";
    }
    std::string_view menuItem() const override {
        // The two cells are the columns of a table row: text first, then the button. The order
        // counts, because css() finds the second cell as the one that follows another.
        return R"html(<div class="d-cell"><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div></div><div class="d-cell"><div data-slot=".mi-add,.edit-btn"></div></div>)html";
    }
    std::string_view css() const override {
        // The frame and the dish rows both draw 2px lines, so the last row drops its bottom line
        // to avoid a 4px edge. On phones the 180px button column goes away and the divider between
        // cells moves from the side to the top. The heading is 8vw tall within limits: 80px in a
        // 1000px window, at most 112px. The disclosure arrow is hidden twice, by list-style and by
        // the WebKit marker rule, because some browsers heed just one of them.
        return R"css(@font-face{font-family:"Archivo Black";src:url(/fonts/restaurant/archivo-black.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Space Mono";src:url(/fonts/restaurant/space-mono.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-219{--head:"Archivo Black",serif;--body:"Space Mono",sans-serif}.rd-219 .d-button{display:flex;align-items:flex-start;justify-content:space-between;gap:16px}.rd-219 .d-button>[data-slot]{min-width:0}.rd-219 .d-button details{flex:0 1 auto}.rd-219 .d-button details[open]{max-width:65%}.rd-219 .d-button summary{display:flex;align-items:center;padding:8px 18px;border:1px solid currentColor;border-radius:999px;list-style:none}.rd-219 .d-button summary::-webkit-details-marker{display:none}.rd-219 .d-button .links{flex-direction:column;gap:4px;padding-top:12px}.rd-219 .btn{border-radius:0}.rd-219 .d-type{display:grid;gap:18px;padding:40px 36px;background:var(--ink);color:var(--bg);border-bottom:24px solid var(--accent)}.rd-219 .d-type>p{margin:0;font-size:13px;letter-spacing:.2em}.rd-219 .d-type h1{margin:0;font-size:clamp(40px,8vw,112px);line-height:.95;text-transform:uppercase}.rd-219 .d-type-foot{display:flex;flex-wrap:wrap;align-items:end;justify-content:space-between;gap:20px}.rd-219 .menu{grid-template-columns:minmax(0,1fr);gap:0;border:2px solid var(--ink)}.rd-219 .menu>.mi,.rd-219 .menu>li{display:grid;grid-template-columns:minmax(0,1fr) 180px;padding:0;border-bottom:2px solid var(--ink)}.rd-219 .menu>:last-child{border-bottom:0}.rd-219 .d-menu [data-designed] .d-cell{display:grid;gap:6px;align-content:start;padding:16px 18px}.rd-219 .d-menu [data-designed] .d-cell+.d-cell{align-content:center;justify-items:center;border-inline-start:2px solid var(--ink)}.rd-219 .d-menu [data-designed] h4{text-transform:uppercase}@media(min-width:900px){.rd-219 .concrete-head{display:grid;grid-template-columns:minmax(0,1fr) 240px;align-items:stretch}.rd-219 .concrete-head>aside{border:2px solid var(--ink);border-inline-start:0}.rd-219 .concrete-head .d-button{flex-wrap:wrap}.rd-219 .concrete-body{display:grid;grid-template-columns:minmax(0,1fr) 320px;gap:36px;align-items:start}}@media(max-width:760px){.rd-219 .d-type{padding:24px 18px;border-bottom-width:16px}.rd-219 .menu>.mi,.rd-219 .menu>li{grid-template-columns:minmax(0,1fr)}.rd-219 .d-menu [data-designed] .d-cell+.d-cell{justify-items:start;border-inline-start:0;border-top:2px solid var(--ink)}})css";
    }
};

} // namespace

const RestaurantDesign& concreteKitchenDesign() {
    // Initialisation of this local static is thread-safe, so the first call needs no set-up
    // beforehand.
    static const ConcreteKitchenDesign design;
    return design;
}

} // namespace harlune
