/*
 * Builds a poster-like restaurant page from constant strings: a large accent-coloured hero, a chip
 * navigation below it, and bordered menu cards. The skeleton decides the order of the page
 * regions, the hero and menu item fragments decide the order inside each part, and the stylesheet
 * turns their classes into columns and cards. Selectors are prefixed with .rd-202, the number id()
 * returns, so the two must stay equal. One accessor exposes the single instance.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class StreetPosterDesign final : public RestaurantDesign {
public:
    int id() const override { return 202; }
    std::string_view name() const override { return "Street Poster"; }
    std::span<const int> palettes() const override {
        static constexpr int kPalettes[] = {3, 4};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Chips; }

    // The hero precedes the navigation here, so the chips start below the poster and only stick to
    // the top edge once the visitor has scrolled past it.
    std::string_view skeleton() const override {
        return R"html(<main><header class="poster"><div data-region="hero"></div></header><div data-region="nav"></div><div class="billboard"><div data-region="menu"></div><aside><div data-region="story"></div><div data-region="contact"></div></aside></div><div class="tickets"><div data-region="booking"></div><div data-region="gallery"></div></div><div data-region="extras"></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        return R"html(<div class="d-hero"><div class="d-poster"><p class="d-kicker">HOT FROM THE KITCHEN</p><div data-slot="h1"></div><div class="d-stamp">FRESH / DAILY</div><div data-slot=".lead,.ht > p"></div><div data-slot=".actions"></div></div></div>)html";
    }
    // The picture and the add button share .d-item-bottom, apart from the text in the header, so
    // the stylesheet can move that whole strip to the foot of the card. The html delimiter on the
    // raw string is needed: the selector ending in :not(.al) is followed by a quote, which would
    // close an undelimited raw string early.
    std::string_view menuItem() const override {
        return R"html(<header><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div></header><div class="d-item-bottom"><div data-slot=".mi-img,:scope > img"></div><div data-slot=".mi-add,.edit-btn"></div></div>)html";
    }
    // A sticky element travels only within its parent, so the navigation region itself is made
    // sticky as well as .d-chips; its parent is main, which gives it the page to travel through.
    // Inside the poster the button colours are swapped, because an accent button would vanish on
    // the accent background. The poster height is min(80vh,720px): 640px in an 800px tall window,
    // 720px from 900px up. An auto top margin pushes .d-item-bottom down, and two ticket columns
    // need 672px, twice 320 plus the 32px gap.
    std::string_view css() const override {
        return R"css(@font-face{font-family:"Barlow Condensed";src:url(/fonts/restaurant/barlow-condensed.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Space Mono";src:url(/fonts/restaurant/space-mono.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-202{--head:"Barlow Condensed",serif;--body:"Space Mono",sans-serif}.rd-202 .d-chips{position:sticky;top:0;display:flex;flex-wrap:wrap;align-items:center;gap:10px 12px}.rd-202 .d-chips>:first-child{flex:1 1 auto}.rd-202 .d-chips .links a{display:inline-flex;align-items:center;min-height:36px;padding:6px 14px;border:1px solid currentColor;border-radius:24px}.rd-202 [data-region="nav"]{position:sticky;top:0;z-index:10}.rd-202 .d-chips{border-bottom:3px solid currentColor}.rd-202 .d-poster{position:relative;min-height:min(80vh,720px);display:flex;flex-direction:column;justify-content:center;gap:18px;padding:48px clamp(20px,5vw,64px);background:var(--accent);color:var(--on-accent);text-transform:uppercase;overflow:hidden}.rd-202 .d-poster p{color:inherit}.rd-202 .d-poster h1{font-size:clamp(48px,11vw,140px);line-height:.92;margin:0}.rd-202 .d-kicker{margin:0;font-weight:700;letter-spacing:.14em}.rd-202 .d-stamp{align-self:flex-end;transform:rotate(-6deg);border:4px solid currentColor;padding:10px 18px;font-family:var(--head);font-size:22px;letter-spacing:.08em}.rd-202 .d-poster .btn{background:var(--on-accent);color:var(--accent);border-color:var(--on-accent)}.rd-202 h2{text-transform:uppercase}.rd-202 .menu{grid-template-columns:repeat(2,minmax(0,1fr));gap:20px}.rd-202 .menu>.mi,.rd-202 .menu>li{display:flex;flex-direction:column;gap:12px;border:3px solid currentColor}.rd-202 .menu .d-dish-heading>:first-child{text-transform:uppercase}.rd-202 .menu .d-item-bottom{display:flex;flex-wrap:wrap;align-items:end;justify-content:space-between;gap:12px;margin-top:auto}.rd-202 .menu .d-item-bottom img{width:160px;height:120px}@media(min-width:900px){.rd-202 .billboard{display:grid;grid-template-columns:minmax(0,1fr) 320px;gap:40px;align-items:start}.rd-202 .tickets{display:grid;grid-template-columns:repeat(auto-fit,minmax(320px,1fr));gap:32px;align-items:start}}@media(max-width:760px){.rd-202 .d-poster{min-height:min(70vh,560px)}.rd-202 .d-stamp{font-size:16px}.rd-202 .menu .d-item-bottom img{width:120px;height:90px}})css";
    }
};

} // namespace

const RestaurantDesign& streetPosterDesign() {
    static const StreetPosterDesign design;
    return design;
}

} // namespace harlune
