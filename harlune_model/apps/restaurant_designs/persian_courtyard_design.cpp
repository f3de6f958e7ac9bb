/*
 * Holds the markup and styling of an arch-themed restaurant page, with the hero above two wings:
 * menu and gallery on one side, story, booking and contact on the other. The strings are plain
 * literals and the getters do no work beyond returning them. Layout depends on the class names in
 * the fragments matching the selectors in the stylesheet, and the accessor exposes the one
 * instance.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class PersianCourtyardDesign final : public RestaurantDesign {
public:
    int id() const override { return 205; }
    std::string_view name() const override { return "Persian Courtyard"; }
    std::span<const int> palettes() const override {
        // Static storage keeps the numbers alive after the call returns, which the returned span
        // relies on because it does not own them.
        static constexpr int kPalettes[] = {0, 3, 1};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Button; }

    std::string_view skeleton() const override {
        return R"html(<div data-region="nav"></div><main><div class="courtyard"><div data-region="hero"></div><div class="wings"><div><div data-region="menu"></div><div data-region="gallery"></div></div><aside><div data-region="story"></div><div data-region="booking"></div><div data-region="contact"></div></aside></div></div><div data-region="extras"></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        // Unlike a hero with a badge, this one has slots only for picture, title, lead text and
        // actions, so .badge or .eyebrow content has no place here.
        return R"html(<div class="d-hero"><div class="d-arch"><div class="d-arch-photo"><div data-slot=".hero-bg,header.hero > img"></div></div><header><div data-slot="h1"></div><div data-slot=".lead,.ht > p"></div><div data-slot=".actions"></div></header></div></div>)html";
    }
    std::string_view menuItem() const override {
        return R"html(<figure class="d-tile-photo"><div data-slot=".mi-img,:scope > img"></div></figure><section><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div><div data-slot=".mi-add,.edit-btn"></div></section>)html";
    }
    std::string_view css() const override {
        // The 999px top corners are scaled down by the browser to half the frame's width, which
        // gives a round arch at whatever size the frame takes. Menu columns are at least 230px
        // with 24px gaps, so three need 3 x 230 + 2 x 24 = 738px and a 737px container gets two.
        // The inner min(230px,100%) stops a card from overflowing a narrower container. With
        // auto-fill, empty tracks are kept, so a single dish does not stretch across the row.
        return R"css(@font-face{font-family:"Amiri";src:url(/fonts/restaurant/amiri.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Nunito";src:url(/fonts/restaurant/nunito.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-205{--head:"Amiri",serif;--body:"Nunito",sans-serif}.rd-205 .d-button{display:flex;flex-wrap:wrap;align-items:center;justify-content:space-between;gap:12px 20px}.rd-205 .d-button details[open]{max-width:65%}.rd-205 .d-button .links{flex-direction:column;gap:2px}.rd-205 .d-button summary{display:flex;align-items:center;padding:8px 18px;border:1px solid currentColor;border-radius:999px}.rd-205 .d-arch{display:flex;flex-direction:column;align-items:center;gap:24px;padding:clamp(28px,6vw,64px) 16px;text-align:center;background:repeating-linear-gradient(135deg,var(--bg) 0 18px,color-mix(in srgb,var(--accent) 12%,var(--bg)) 18px 36px)}.rd-205 .d-arch-photo{width:min(340px,100%);height:clamp(300px,40vw,440px);overflow:hidden;border:6px solid var(--surface);border-radius:999px 999px 0 0}.rd-205 .d-arch header{max-width:640px;padding:24px clamp(16px,4vw,36px);background:var(--surface);border-radius:20px}.rd-205 .d-arch .actions{justify-content:center}.rd-205 .menu{grid-template-columns:repeat(auto-fill,minmax(min(230px,100%),1fr));gap:24px}.rd-205 .menu>.mi,.rd-205 .menu>li{display:flex;flex-direction:column;gap:14px;padding:28px 18px 20px;text-align:center;background:var(--surface);border:1px solid var(--line);border-radius:120px 120px 16px 16px}.rd-205 .menu .d-tile-photo{border-radius:110px 110px 8px 8px}.rd-205 .menu .d-tile-photo img{width:100%;height:180px}.rd-205 .menu .d-dish-heading{justify-content:center}@media(min-width:900px){.rd-205 .wings{display:grid;grid-template-columns:minmax(0,1fr) 320px;gap:40px;align-items:start}}@media(max-width:760px){.rd-205 .d-arch-photo{height:300px}})css";
    }
};

} // namespace

const RestaurantDesign& persianCourtyardDesign() {
    static const PersianCourtyardDesign design;
    return design;
}

} // namespace harlune
