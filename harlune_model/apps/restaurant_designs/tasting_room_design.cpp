/*
 * Composes a restaurant page around a full-size photo with text over it, a fixed navigation rail
 * at the side, and a column layout for the menu. The navigation and hero stand outside main, and
 * the dining block inside it pairs story and menu with booking and contact. The stylesheet layers
 * the photo, a dark gradient and the caption, so the hero markup and the stacking rules depend on
 * each other. The accessor returns the one shared instance.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class TastingRoomDesign final : public RestaurantDesign {
public:
    int id() const override { return 201; }
    std::string_view name() const override { return "Tasting Room"; }
    std::span<const int> palettes() const override {
        static constexpr int kPalettes[] = {0, 2};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Rail; }

    std::string_view skeleton() const override {
        return R"html(<div class="arrival"><div data-region="nav"></div><div data-region="hero"></div></div><main><div class="dining"><article><div data-region="story"></div><div data-region="menu"></div></article><aside><div data-region="booking"></div><div data-region="contact"></div></aside></div><div data-region="gallery"></div><div data-region="extras"></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        return R"html(<div class="d-hero"><figure class="d-photo"><div data-slot=".hero-bg,header.hero > img"></div><figcaption><div data-slot=".badge,.eyebrow"></div><div data-slot="h1"></div><div data-slot=".lead,.ht > p"></div><div data-slot=".actions"></div></figcaption></figure></div>)html";
    }
    // The three parts fill the row's three columns in source order, as the stylesheet gives them
    // no explicit positions. A fourth part would wrap to a new row.
    std::string_view menuItem() const override {
        return R"html(<div class="d-course-mark" aria-hidden="true">○</div><section><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div><div data-slot=".mi-add,.edit-btn"></div></section><figure><div data-slot=".mi-img,:scope > img"></div></figure>)html";
    }
    // The rail is fixed and takes no space in the flow, so the page's 180px start padding must
    // equal the rail's width or content slides under it. The gradient is an ::after box and would
    // paint over the caption, which is why the caption has z-index 1. Its opacity falls from about
    // 95% at the bottom to 55% at the top, darkest behind the text. Hero colours are fixed and do
    // not follow the palette, as they sit on a dark photo. The 760px block must stay last, since
    // its menu rules override earlier ones of equal specificity.
    std::string_view css() const override {
        return R"css(@font-face{font-family:"Cormorant Garamond";src:url(/fonts/restaurant/cormorant-garamond.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Manrope";src:url(/fonts/restaurant/manrope.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-201{--head:"Cormorant Garamond",serif;--body:"Manrope",sans-serif}.rd-201 .d-rail{position:fixed;inset-block:0;inset-inline-start:0;width:180px;border-inline-end:1px solid currentColor;display:flex;flex-direction:column;gap:30px;overflow-y:auto}.rd-201 .d-rail .links{flex-direction:column}.rd-201 .d-photo{min-height:86vh;display:grid;align-items:end;background:#151c18;color:#fff}.rd-201 .d-photo>[data-slot]{position:absolute;inset:0}.rd-201 .d-photo img{opacity:1}.rd-201 .d-photo figcaption{position:relative;max-width:780px;padding:10vh 7vw}.rd-201 .d-photo h1{font-size:clamp(42px,7vw,100px)}.rd-201 .menu>.mi,.rd-201 .menu>li{display:grid;grid-template-columns:30px 1fr 100px;border-inline-start:1px solid currentColor}.rd-201 .menu figure{height:100px}.rd-201 .d-course-mark{font-size:24px}.rd-201{padding-inline-start:180px}.rd-201 .d-photo::after{content:"";position:absolute;inset:0;background:linear-gradient(0deg,#0b100dF2 0%,#0b100dD0 55%,#0b100d8C 100%)}.rd-201 .d-photo figcaption{z-index:1}.rd-201 .d-photo .btn{background:#fff;color:#151c18;border-color:#fff}.rd-201 .menu>.mi,.rd-201 .menu>li{gap:16px;padding:22px 0 22px 16px}@media(min-width:900px){.rd-201 .dining{display:grid;grid-template-columns:minmax(0,1fr) 340px;gap:56px;align-items:start}}@media(max-width:760px){.rd-201 .menu>.mi,.rd-201 .menu>li{grid-template-columns:20px minmax(0,1fr) 72px;gap:10px}.rd-201 .menu figure{height:72px}.rd-201 .d-photo{min-height:72vh}})css";
    }
};

} // namespace

const RestaurantDesign& tastingRoomDesign() {
    // Initialised on the first call, which the language guarantees happens once even with several
    // threads. Later calls return the same address, so designs can be compared by pointer.
    static const TastingRoomDesign design;
    return design;
}

} // namespace harlune
