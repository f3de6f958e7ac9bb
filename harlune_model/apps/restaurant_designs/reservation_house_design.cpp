/*
 * Supplies one restaurant design as constant text: a page skeleton, a hero fragment, a menu item
 * fragment and a stylesheet, along with an id, palette numbers and a navigation variant. The
 * markup holds empty data-region and data-slot elements between fixed decoration, and the
 * stylesheet lays them out by class name, so the two have to change together. The class sits in an
 * unnamed namespace, and callers reach it through one accessor that returns a shared constant
 * instance.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class ReservationHouseDesign final : public RestaurantDesign {
public:
    int id() const override { return 226; }
    std::string_view name() const override { return "Reservation House"; }
    std::span<const int> palettes() const override {
        // The returned span only points at this array. Static storage keeps the two numbers alive
        // after the call, where an ordinary local would leave the span dangling.
        static constexpr int kPalettes[] = {0, 2};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Pill; }

    // Booking comes before the hero in source order, so it sits on top while the page is stacked
    // and takes the left column once the reception grid applies.
    std::string_view skeleton() const override {
        return R"html(<main><div class="reception"><aside><div data-region="booking"></div></aside><div data-region="hero"></div></div><div data-region="nav"></div><div class="house-menu"><div data-region="menu"></div><div data-region="story"></div></div><div data-region="gallery"></div><div class="house-visit"><div data-region="contact"></div><div data-region="extras"></div></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        return R"html(<div class="d-hero"><div class="d-invitation"><p>YOU ARE INVITED</p><div data-slot="h1"></div><div class="d-invitation-rule"></div><div data-slot=".lead,.ht > p"></div><div data-slot=".actions"></div><div data-slot=".badge,.eyebrow"></div></div></div>)html";
    }
    std::string_view menuItem() const override {
        return R"html(<span class="d-course-line" aria-hidden="true">✧</span><div><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div><aside><div data-slot=".mi-add,.edit-btn"></div></aside></div>)html";
    }
    // The two reception columns need both a 900px viewport and a non-empty booking region. The
    // :has() test keeps an empty aside from reserving a column beside the invitation. The card's
    // double frame is a 1px border plus an outline pulled inward by 11px, or 7px on narrow
    // screens. The heading follows 5.5vw between its limits: 55px at a 1000px viewport, 36px below
    // about 655px and 78px above about 1418px.
    std::string_view css() const override {
        return R"css(@font-face{font-family:"Bodoni Moda";src:url(/fonts/restaurant/bodoni-moda.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Karla";src:url(/fonts/restaurant/karla.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-226{--head:"Bodoni Moda",serif;--body:"Karla",sans-serif}.rd-226 .d-pill{display:flex;flex-wrap:wrap;align-items:center;justify-content:center;gap:8px 20px;max-width:1000px;margin:16px auto;padding:10px 24px;border:1px solid currentColor;border-radius:60px}.rd-226 .reception>aside{padding:4px 28px;background:var(--surface);border:1px solid var(--line);border-radius:10px}.rd-226 .d-invitation{max-width:760px;margin:0 auto;padding:clamp(36px,6vw,72px) clamp(22px,5vw,56px);text-align:center;background:var(--surface);border:1px solid var(--ink);outline:1px solid var(--ink);outline-offset:-11px}.rd-226 .d-invitation>p:first-child{font-size:13px;letter-spacing:.32em}.rd-226 .d-invitation h1{font-size:clamp(36px,5.5vw,78px)}.rd-226 .d-invitation-rule{width:min(240px,60%);margin:20px auto;border-top:5px double currentColor}.rd-226 .d-invitation .actions{justify-content:center}.rd-226 .d-menu{max-width:850px}.rd-226 .menu{grid-template-columns:minmax(0,1fr);gap:0}.rd-226 .menu>:is(.mi,li){display:flex;gap:18px;border-bottom:1px solid var(--line)}.rd-226 .menu>:is(.mi,li)>.d-course-line{font-size:22px;line-height:1.3;color:var(--accent)}.rd-226 .menu>:is(.mi,li)>div{flex:1;min-width:0}@media(min-width:900px){.rd-226 .reception:has(>aside>:not(:empty)){display:grid;grid-template-columns:minmax(0,1fr) minmax(0,1.5fr);gap:48px;align-items:center}.rd-226 .house-menu{display:grid;grid-template-columns:minmax(0,1fr) 320px;gap:48px;align-items:start}}@media(max-width:760px){.rd-226 .d-invitation{outline-offset:-7px}.rd-226 .reception>aside{padding:0 16px}.rd-226 .menu>:is(.mi,li){gap:12px}})css";
    }
};

} // namespace

const RestaurantDesign& reservationHouseDesign() {
    static const ReservationHouseDesign design;
    return design;
}

} // namespace harlune
