/*
 * Describes an order-ticket style restaurant page without picture slots in the hero or the dishes.
 * The skeleton places booking ahead of the hero and menu in the source, and the stylesheet then
 * decides where it is seen. Getters return static text and numbers, and the accessor gives access
 * to the single instance of the class.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class PizzaDispatchDesign final : public RestaurantDesign {
public:
    int id() const override { return 203; }
    std::string_view name() const override { return "Pizza Dispatch"; }
    std::span<const int> palettes() const override {
        static constexpr int kPalettes[] = {3, 4, 0};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Top; }

    std::string_view skeleton() const override {
        // Booking is first in the document, so keyboard focus and reading order reach it before
        // the hero and menu even though the CSS displays it after them.
        return R"html(<div data-region="nav"></div><main><div class="dispatch"><aside><div data-region="booking"></div></aside><div><div data-region="hero"></div><div data-region="menu"></div></div></div><div class="delivery-notes"><div data-region="contact"></div><div data-region="story"></div></div><div data-region="extras"></div><div data-region="gallery"></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        return R"html(<div class="d-hero"><article class="d-ticket"><p>ORDER TICKET · 001</p><hr><div data-slot="h1"></div><div data-slot=".lead,.ht > p"></div><hr><div class="d-ticket-end"><div data-slot=".badge,.eyebrow"></div><div data-slot=".actions"></div></div></article></div>)html";
    }
    std::string_view menuItem() const override {
        return R"html(<div class="d-price-entry"><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div><div data-slot=".mi-add,.edit-btn"></div></div>)html";
    }
    std::string_view css() const override {
        // The order:1 on the aside does two jobs: it moves booking below the menu in the stacked
        // flex layout, and in the grid from 900px it sends booking to the second, 340px track.
        // Without it the aside would take the wide column. The sticky panel is capped at the
        // viewport height minus 40px, matching its 20px top offset with 20px below, so at 800px it
        // is at most 760px tall and scrolls inside when the form is longer.
        return R"css(@font-face{font-family:"Archivo Black";src:url(/fonts/restaurant/archivo-black.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"DM Sans";src:url(/fonts/restaurant/dm-sans.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-203{--head:"Archivo Black",sans-serif;--body:"DM Sans",sans-serif}.rd-203 .d-top{display:flex;flex-wrap:wrap;align-items:center;justify-content:space-between;gap:12px 24px;border-bottom:2px solid currentColor}.rd-203 .d-ticket{max-width:760px;margin:0 auto 36px;padding:clamp(20px,4vw,40px);background:var(--surface);border:2px dashed currentColor;box-shadow:16px 16px 0 var(--accent)}.rd-203 .d-ticket>p{margin:0;font-family:var(--head);font-size:14px;letter-spacing:.12em}.rd-203 .d-ticket hr{border:0;border-top:2px dashed currentColor;margin:18px 0}.rd-203 .d-ticket-end{display:flex;flex-wrap:wrap;align-items:center;justify-content:space-between;gap:12px}.rd-203 .menu{grid-template-columns:repeat(2,minmax(0,1fr));gap:0 32px}.rd-203 .menu>.mi,.rd-203 .menu>li{padding:16px 0;border-bottom:2px dotted currentColor}.rd-203 .dispatch{display:flex;flex-direction:column}.rd-203 .dispatch>aside{order:1}@media(min-width:900px){.rd-203 .dispatch{display:grid;grid-template-columns:minmax(0,1fr) 340px;gap:40px;align-items:start}.rd-203 .dispatch>aside{position:sticky;top:20px;max-height:calc(100vh - 40px);overflow-y:auto;padding:0 20px;border:2px dashed currentColor}.rd-203 .delivery-notes{display:grid;grid-template-columns:repeat(2,minmax(0,1fr));gap:40px;align-items:start}}@media(max-width:760px){.rd-203 .d-ticket{box-shadow:8px 8px 0 var(--accent)}})css";
    }
};

} // namespace

const RestaurantDesign& pizzaDispatchDesign() {
    // A function-local static is initialised once, even if several threads make the first call
    // together, so no separate setup step is needed.
    static const PizzaDispatchDesign design;
    return design;
}

} // namespace harlune
