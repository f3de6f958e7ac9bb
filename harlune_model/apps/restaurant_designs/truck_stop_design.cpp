/*
 * Supplies a page design as constant markup, CSS and palette indices, with a sticky header and a
 * two-part board that changes shape with the screen width. The skeleton places the regions, the
 * hero and menu item fragments place the pieces inside them, and the style sheet ties to all three
 * through class names scoped by .rd-209, the number id() returns. truckStopDesign() gives access
 * to the single instance.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class TruckStopDesign final : public RestaurantDesign {
public:
    int id() const override { return 209; }
    std::string_view name() const override { return "Truck Stop"; }
    std::span<const int> palettes() const override {
        // Order matters here: palette number 1 is index 4 (Cobalt) and number 2 is index 0
        // (Linen), so swapping the entries changes what a stored palette number means.
        static constexpr int kPalettes[] = {4, 0};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Chips; }

    // The aside precedes the article in the source, but order:1 shows it second: below the article
    // in the column layout, and in the 320px column from 900px up. The header stays at the top
    // level because its sticky rule matches only a direct child of .restaurant-composition.
    std::string_view skeleton() const override {
        return R"html(<header><div data-region="nav"></div></header><main><div class="route-board"><aside><div data-region="contact"></div><div data-region="booking"></div></aside><article><div data-region="hero"></div><div data-region="menu"></div></article></div><div class="truck-story"><div data-region="gallery"></div><div data-region="story"></div></div><div data-region="extras"></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        return R"html(<div class="d-hero"><div class="d-route"><p>YOUR NEXT FOOD STOP ↗</p><div class="d-road"><div data-slot="h1"></div></div><aside><div data-slot=".lead,.ht > p"></div><div data-slot=".badge,.eyebrow"></div><div data-slot=".actions"></div></aside></div></div>)html";
    }
    // The three top-level elements fill the item's three grid columns in this order: 30px, the
    // flexible one, 100px, or 20px and 72px at the sides up to 760px wide. Adding or dropping one
    // shifts the rest.
    std::string_view menuItem() const override {
        return R"html(<div class="d-perforation" aria-hidden="true">✂</div><article><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div><div data-slot=".mi-add,.edit-btn"></div></article><figure><div data-slot=".mi-img,:scope > img"></div></figure>)html";
    }
    std::string_view css() const override {
        return R"css(@font-face{font-family:"Space Mono";src:url(/fonts/restaurant/space-mono.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Barlow Condensed";src:url(/fonts/restaurant/barlow-condensed.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-209{--head:"Space Mono",serif;--body:"Barlow Condensed",sans-serif}.rd-209 .d-chips{position:sticky;top:0;display:flex;flex-wrap:wrap;align-items:center;gap:10px 12px}.rd-209 .d-chips>:first-child{flex:1 1 auto}.rd-209 .d-chips .links a{display:inline-flex;align-items:center;min-height:36px;padding:6px 14px;border:1px solid currentColor;border-radius:24px}.rd-209 .restaurant-composition>header{position:sticky;top:0;z-index:10}.rd-209 .d-route{display:grid;grid-template-columns:minmax(0,1.4fr) minmax(0,1fr);align-items:end;gap:24px;padding:clamp(20px,4vw,48px);background:var(--surface);border:12px solid var(--accent)}.rd-209 .d-route>p{grid-column:1/-1;margin:0;font-family:var(--head);letter-spacing:.08em}.rd-209 .d-road{padding:14px 0;border-block:7px dashed currentColor}.rd-209 .d-road h1{margin:0}.rd-209 .d-route aside{display:flex;flex-direction:column;gap:14px}.rd-209 .menu>.mi,.rd-209 .menu>li{display:grid;grid-template-columns:30px minmax(0,1fr) 100px;align-items:start;gap:16px;border-bottom:2px dashed currentColor}.rd-209 .menu figure :is(img,.mi-img){width:100%;height:100px}.rd-209 .d-perforation{font-size:20px;line-height:1.4}.rd-209 .route-board{display:flex;flex-direction:column}.rd-209 .route-board>aside{order:1}@media(min-width:900px){.rd-209 .route-board{display:grid;grid-template-columns:minmax(0,1fr) 320px;gap:40px;align-items:start}.rd-209 .truck-story{display:grid;grid-template-columns:repeat(2,minmax(0,1fr));gap:40px;align-items:start}}@media(max-width:760px){.rd-209 .menu>.mi,.rd-209 .menu>li{grid-template-columns:20px minmax(0,1fr) 72px;gap:10px}.rd-209 .menu figure :is(img,.mi-img){height:72px}.rd-209 .d-dish-heading :is(h4,b){font-size:17px}.rd-209 .d-route{border-width:8px}})css";
    }
};

} // namespace

const RestaurantDesign& truckStopDesign() {
    // One object serves all callers, which lets themes compare designs by pointer.
    static const TruckStopDesign design;
    return design;
}

} // namespace harlune
