/*
 * Supplies the Bakery Window page design as constant text: a skeleton of regions, a hero, a dish
 * card and a style sheet. The style sheet finds its targets by class names written in the other
 * templates, so a class must be renamed on both sides at once. The type sits in an unnamed
 * namespace, and other code reaches its single instance through bakeryWindowDesign(). Nothing is
 * computed and no state changes between calls.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class BakeryWindowDesign final : public RestaurantDesign {
public:
    // The selectors in css() spell this number out as .rd-208, so the two must change together.
    int id() const override { return 208; }
    std::string_view name() const override { return "Bakery Window"; }
    std::span<const int> palettes() const override {
        // Static storage keeps the array alive after the call, because the returned span holds
        // just a pointer and a length.
        static constexpr int kPalettes[] = {0, 3};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Pill; }

    std::string_view skeleton() const override {
        // The gallery stands before the hero in the markup, but .window is a flex column and css()
        // gives the hero region order -1, so the hero is shown first.
        return R"html(<div data-region="nav"></div><main><div class="window"><div data-region="gallery"></div><div data-region="hero"></div></div><div class="bakery-tickets"><div data-region="menu"></div></div><div class="bakery-story"><div data-region="story"></div><aside><div data-region="contact"></div><div data-region="booking"></div></aside></div><div data-region="extras"></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        return R"html(<div class="d-hero"><div class="d-polaroids"><figure><div data-slot=".hero-bg,header.hero > img"></div><figcaption>Made here, with care.</figcaption></figure><header><div data-slot="h1"></div><div data-slot=".lead,.ht > p"></div><div data-slot=".badge,.eyebrow"></div><div data-slot=".actions"></div></header></div></div>)html";
    }
    std::string_view menuItem() const override {
        // The html delimiter is needed: the text has :not(.al) directly followed by a quote, which
        // would end a raw string that had no delimiter.
        return R"html(<figure><div data-slot=".mi-img,:scope > img"></div></figure><div class="d-card-caption"><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div><div data-slot=".mi-add,.edit-btn"></div></div>)html";
    }
    std::string_view css() const override {
        // The photo height is 30vw within limits: 300px in a 1000px window, and held at 220px or
        // 360px beyond them. Up to 760px wide, the tilt and the hard shadows shrink.
        return R"css(@font-face{font-family:"Fraunces";src:url(/fonts/restaurant/fraunces.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Quicksand";src:url(/fonts/restaurant/quicksand.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-208{--head:"Fraunces",serif;--body:"Quicksand",sans-serif}.rd-208 .d-pill{display:flex;flex-wrap:wrap;align-items:center;justify-content:center;gap:8px 20px;max-width:1000px;margin:16px auto;padding:10px 28px;border:1px solid currentColor;border-radius:60px}.rd-208 .window{display:flex;flex-direction:column}.rd-208 .window>[data-region="hero"]{order:-1}.rd-208 .d-polaroids{display:grid;grid-template-columns:repeat(2,minmax(0,1fr));align-items:center;gap:clamp(24px,5vw,64px);padding:32px 0}.rd-208 .d-polaroids figure{justify-self:center;width:100%;max-width:460px;padding:14px 14px 0;background:var(--surface);transform:rotate(-5deg);box-shadow:12px 12px 0 var(--accent)}.rd-208 .d-polaroids img{width:100%;height:clamp(220px,30vw,360px)}.rd-208 .d-polaroids figcaption{padding:12px 0 16px;font-family:var(--head);font-size:20px;text-align:center}.rd-208 .d-polaroids header{display:flex;flex-direction:column;gap:14px}.rd-208 .menu{grid-template-columns:repeat(3,minmax(0,1fr));gap:28px}.rd-208 .menu>.mi,.rd-208 .menu>li{padding:0;overflow:hidden;background:var(--surface);border:1px solid currentColor;border-radius:14px;box-shadow:8px 8px 0 var(--accent)}.rd-208 .menu figure :is(img,.mi-img){width:100%;height:180px}.rd-208 .menu .d-card-caption{padding:16px 18px 18px}@media(min-width:900px){.rd-208 .bakery-story{display:grid;grid-template-columns:repeat(2,minmax(0,1fr));gap:40px;align-items:start}}@media(max-width:760px){.rd-208 .d-polaroids figure{transform:rotate(-3deg);box-shadow:6px 6px 0 var(--accent)}.rd-208 .menu>.mi,.rd-208 .menu>li{box-shadow:6px 6px 0 var(--accent)}})css";
    }
};

} // namespace

const RestaurantDesign& bakeryWindowDesign() {
    // Built on the first call, once even if several threads arrive together, and kept until
    // program exit.
    static const BakeryWindowDesign design;
    return design;
}

} // namespace harlune
