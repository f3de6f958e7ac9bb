/*
 * Gives a restaurant page a stacked look, with a domed, centred hero and dish cards split into a
 * coloured top and a plain lower part. The templates provide the layers and css() shapes them
 * through the classes d-burger, d-bun and d-filling, so neither half works without the other.
 * Accent-coloured areas switch their text to the matching on-accent colour, a pairing to keep when
 * adding elements there.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class BurgerStackDesign final : public RestaurantDesign {
public:
    int id() const override { return 207; }
    std::string_view name() const override { return "Burger Stack"; }
    std::span<const int> palettes() const override {
        static constexpr int kPalettes[] = {1, 3};
        return kPalettes;
    }
    // The bar rules in css() are written for .d-bottom, so another variant here calls for new
    // rules there.
    RestaurantNav navVariant() const override { return RestaurantNav::Bottom; }

    std::string_view skeleton() const override {
        // The footer stays outside .burger-shell, while the navigation is inside it. Booking and
        // contact share .shelf, which becomes two equal columns from 900px up.
        return R"html(<div class="burger-shell"><div data-region="nav"></div><main><div data-region="hero"></div><div class="stack"><div data-region="menu"></div></div><div class="shelf"><div data-region="booking"></div><div data-region="contact"></div></div><article><div data-region="story"></div><div data-region="gallery"></div><div data-region="extras"></div></article></main></div><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        // The motto is fixed text and a direct child of .d-burger, which is how css() styles it
        // apart from the lead paragraph inside its slot. This hero has no slot for the badge.
        return R"html(<div class="d-hero"><div class="d-burger"><p>GOOD FOOD. BIG MOOD.</p><div data-slot="h1"></div><figure><div data-slot=".hero-bg,header.hero > img"></div></figure><div data-slot=".actions"></div><div data-slot=".lead,.ht > p"></div></div></div>)html";
    }
    std::string_view menuItem() const override {
        // Name, price and description form the coloured top, while the picture and the button
        // share the part below, pushed to opposite ends by css().
        return R"html(<div class="d-bun"><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div></div><div class="d-filling"><div data-slot=".mi-img,:scope > img"></div><div data-slot=".mi-add,.edit-btn"></div></div>)html";
    }
    std::string_view css() const override {
        // The number of menu columns follows from the width: 1000px holds two columns of at least
        // 420px with a 24px gap, and a third needs 1308px. The inner min() caps the minimum at the
        // container width, so a 360px container gets one 360px column instead of overflowing. The
        // hero picture is a circle because its aspect ratio is 1 and its radius 50%; a 400px
        // window makes it 280px wide.
        return R"css(@font-face{font-family:"Bowlby One SC";src:url(/fonts/restaurant/bowlby-one-sc.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"DM Sans";src:url(/fonts/restaurant/dm-sans.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-207{--head:"Bowlby One SC",serif;--body:"DM Sans",sans-serif}.rd-207 .d-bottom{display:flex;flex-direction:column-reverse;align-items:center;gap:10px;text-align:center;border-bottom:4px solid var(--accent)}.rd-207 .d-burger{display:flex;flex-direction:column;align-items:center;gap:18px;padding:clamp(36px,6vw,72px) 20px;text-align:center;background:var(--accent);color:var(--on-accent);border-radius:160px 160px 28px 28px}.rd-207 .d-burger p{color:inherit}.rd-207 .d-burger>p{margin:0;font-weight:700;letter-spacing:.14em}.rd-207 .d-burger figure{width:min(320px,70vw);aspect-ratio:1;overflow:hidden;border:6px solid var(--on-accent);border-radius:50%}.rd-207 .d-burger .actions{justify-content:center}.rd-207 .d-burger .btn{background:var(--on-accent);color:var(--accent);border-color:var(--on-accent)}.rd-207 .menu{grid-template-columns:repeat(auto-fill,minmax(min(420px,100%),1fr));gap:24px}.rd-207 .menu>.mi,.rd-207 .menu>li{padding:0;overflow:hidden;background:var(--surface);border:2px solid var(--accent);border-radius:60px 60px 20px 20px}.rd-207 .menu .d-bun{padding:22px 28px 18px;background:var(--accent);color:var(--on-accent)}.rd-207 .menu .d-bun p{color:inherit}.rd-207 .menu .d-filling{display:flex;flex-wrap:wrap;align-items:center;justify-content:space-between;gap:14px;padding:16px 24px}.rd-207 .menu .d-filling img{width:150px;height:96px;border-radius:50%}@media(min-width:900px){.rd-207 .shelf{display:grid;grid-template-columns:repeat(2,minmax(0,1fr));gap:40px;align-items:start}}@media(max-width:760px){.rd-207 .d-bottom{position:fixed;inset:auto 0 0;z-index:20;flex-direction:row;border-bottom:0;border-top:2px solid var(--accent)}.rd-207 .d-bottom .brand{display:none}.rd-207{padding-bottom:96px}.rd-207 .d-burger{border-radius:100px 100px 20px 20px}.rd-207 .menu .d-filling img{width:112px;height:72px}})css";
    }
};

} // namespace

const RestaurantDesign& burgerStackDesign() {
    // Creating the object inside the function means it exists by the time any caller uses it, even
    // during start-up of other static objects.
    static const BurgerStackDesign design;
    return design;
}

} // namespace harlune
