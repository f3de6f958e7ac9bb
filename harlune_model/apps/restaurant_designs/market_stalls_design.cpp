/*
 * Builds a market-style page with a striped awning over the heading and each dish shown as a stall
 * card. Navigation and hero share the canopy header, followed by the menu and then two columns of
 * supporting regions. The awning is drawn entirely by css() on an empty element, and the hero has
 * no picture slot. As the templates and styles refer to each other by class and nesting, they need
 * to change together. marketStallsDesign() returns the shared object.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class MarketStallsDesign final : public RestaurantDesign {
public:
    // Shared with the .rd-224 prefix in css(); change both or neither.
    int id() const override { return 224; }
    std::string_view name() const override { return "Market Stalls"; }
    std::span<const int> palettes() const override {
        // Static storage keeps the elements valid for as long as a caller holds the span.
        static constexpr int kPalettes[] = {1, 3};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Chips; }

    std::string_view skeleton() const override {
        return R"html(<header class="canopy"><div data-region="nav"></div><div data-region="hero"></div></header><main><div class="market-aisle"><div data-region="menu"></div></div><div class="market-booths"><article><div data-region="story"></div><div data-region="gallery"></div></article><aside><div data-region="booking"></div><div data-region="contact"></div></aside></div><div data-region="extras"></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        // The d-stripes element is decoration without content, so aria-hidden keeps it away from
        // screen readers. It has no slot and gets its height and pattern from css(); without that
        // height it would collapse.
        return R"html(<div class="d-hero"><div class="d-awning"><div class="d-stripes" aria-hidden="true"></div><header><div data-slot="h1"></div><div data-slot=".lead,.ht > p"></div><div data-slot=".actions"></div></header><div data-slot=".badge,.eyebrow"></div></div></div>)html";
    }
    std::string_view menuItem() const override {
        // The button has its own footer because css() gives that footer margin-top:auto, pushing
        // it to the bottom of the card's flex column even when the description is short.
        return R"html(<header><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div></header><figure><div data-slot=".mi-img,:scope > img"></div></figure><footer><div data-slot=".mi-add,.edit-btn"></div></footer>)html";
    }
    std::string_view css() const override {
        // Stripes repeat every 120px, 60px accent then 60px background, so a point 150px across
        // falls 30px into the second accent stripe. Their height follows 14vw up to 140px: 112px
        // in an 800px window, 140px in a 1200px one. The menu has three columns, two up to 899px
        // and one up to 760px. A 700px screen matches both media rules with equal specificity, so
        // the 760px block must stay last. Likewise, border-top has to follow border, or the thick
        // coloured edge would be overwritten.
        return R"css(@font-face{font-family:"Rubik";src:url(/fonts/restaurant/rubik.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Fraunces";src:url(/fonts/restaurant/fraunces.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-224{--head:"Rubik",serif;--body:"Fraunces",sans-serif}.rd-224 .d-chips{position:sticky;top:0;display:flex;flex-wrap:wrap;align-items:center;gap:10px 14px;border-bottom:1px solid var(--line)}.rd-224 .d-chips>:first-child{flex:1 1 auto}.rd-224 .d-chips .links a{display:inline-flex;align-items:center;padding:6px 14px;border:1px solid currentColor;border-radius:24px}.rd-224 .d-awning{position:relative;padding-bottom:36px;text-align:center;background:var(--surface);border-radius:0 0 48px 48px}.rd-224 .d-stripes{height:clamp(90px,14vw,140px);background:repeating-linear-gradient(90deg,var(--accent) 0 60px,var(--bg) 60px 120px);border-radius:0 0 48px 48px;box-shadow:0 6px 0 color-mix(in srgb,var(--ink) 12%,transparent)}.rd-224 .d-awning header{max-width:780px;margin:0 auto;padding:32px 24px 12px}.rd-224 .d-awning .actions{justify-content:center}.rd-224 .menu{grid-template-columns:repeat(3,minmax(0,1fr));gap:22px}.rd-224 .menu>:is(.mi,li){display:flex;flex-direction:column;gap:14px;background:var(--surface);border:2px solid var(--ink);border-top:16px solid var(--accent);border-radius:6px 6px 16px 16px}.rd-224 .menu>:is(.mi,li)>figure{height:170px;border-radius:10px}.rd-224 .menu>:is(.mi,li)>footer{margin-top:auto}.rd-224 .market-booths>aside{padding:0 22px;border:2px solid var(--ink);border-top:10px solid var(--accent);border-radius:6px 6px 16px 16px}@media(min-width:900px){.rd-224 .market-booths{display:grid;grid-template-columns:repeat(2,minmax(0,1fr));gap:40px;align-items:start}}@media(max-width:899px){.rd-224 .menu{grid-template-columns:repeat(2,minmax(0,1fr))}}@media(max-width:760px){.rd-224 .menu{grid-template-columns:minmax(0,1fr)}.rd-224 .d-stripes{height:80px}.rd-224 .d-awning,.rd-224 .d-stripes{border-radius:0 0 28px 28px}.rd-224 .d-awning header{padding:20px 16px 8px}.rd-224 .menu>:is(.mi,li)>figure{height:150px}.rd-224 .market-booths>aside{padding:0 16px}})css";
    }
};

} // namespace

const RestaurantDesign& marketStallsDesign() {
    // The object is const and adds no data members, so all users can share it.
    static const MarketStallsDesign design;
    return design;
}

} // namespace harlune
