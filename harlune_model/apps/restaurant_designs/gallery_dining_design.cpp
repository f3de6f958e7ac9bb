/*
 * Presents a restaurant as an exhibition, with framed pictures, a captioned hero and the menu as a
 * two-column catalogue. The gallery comes first in the skeleton, but css() moves the hero above it
 * by flex order. Frames are made from padding and borders on the figures, so the templates carry
 * no extra frame elements. galleryDiningDesign() gives access to the single instance.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class GalleryDiningDesign final : public RestaurantDesign {
public:
    // The .rd-225 prefix in css() carries this value too and has to stay in step.
    int id() const override { return 225; }
    std::string_view name() const override { return "Gallery Dining"; }
    std::span<const int> palettes() const override {
        // Static, as the span stores just a pointer and a length.
        static constexpr int kPalettes[] = {0, 2};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::StoryIndex; }

    std::string_view skeleton() const override {
        // The curator block has exactly two children, the article and the booking region, to fill
        // the two equal columns css() creates from 900px. A third child would wrap onto a second
        // row.
        return R"html(<div data-region="nav"></div><main><div class="gallery-wall"><div data-region="gallery"></div></div><div class="gallery-caption"><div data-region="hero"></div></div><div class="catalogue"><div data-region="menu"></div></div><div class="curator"><article><div data-region="story"></div><div data-region="contact"></div></article><div data-region="booking"></div></div><div data-region="extras"></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        return R"html(<div class="d-hero"><div class="d-gallery"><figure><div data-slot=".hero-bg,header.hero > img"></div></figure><header><p>01 / A STUDY IN TASTE</p><div data-slot="h1"></div><div data-slot=".lead,.ht > p"></div><div data-slot=".actions"></div><div data-slot=".badge,.eyebrow"></div></header></div></div>)html";
    }
    std::string_view menuItem() const override {
        // The figure and figcaption must remain direct children of the dish element, because css()
        // selects them with child combinators. An added wrapper would remove the frame and the
        // caption spacing.
        return R"html(<figure><div data-slot=".mi-img,:scope > img"></div></figure><figcaption><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div><div data-slot=".mi-add,.edit-btn"></div></figcaption>)html";
    }
    std::string_view css() const override {
        // order:-1 on .gallery-caption takes effect only because main is a flex container. The
        // heading scales at 5.5vw between two limits: a 1000px window gives 55px, 600px is raised
        // from 33px to 40px, and 1600px is cut from 88px to 84px. The hero figure takes the
        // smaller of 72vh and 620px, so an 800px high window gives 576px.
        return R"css(@font-face{font-family:"Italiana";src:url(/fonts/restaurant/italiana.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Manrope";src:url(/fonts/restaurant/manrope.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-225{--head:"Italiana",serif;--body:"Manrope",sans-serif}.rd-225 .d-story-index{max-width:420px;margin:16px auto;text-align:center}.rd-225 .d-story-index,.rd-225 .d-story-index summary,.rd-225 .d-story-index .links{justify-content:center}.rd-225 main{display:flex;flex-direction:column}.rd-225 .gallery-caption{order:-1}.rd-225 .d-gallery{display:grid;grid-template-columns:minmax(0,1.4fr) minmax(0,1fr);gap:clamp(24px,5vw,64px);align-items:center;padding:32px 0}.rd-225 .d-gallery figure{height:min(72vh,620px);padding:14px;background:var(--surface);border:2px solid var(--ink);box-shadow:0 24px 50px color-mix(in srgb,var(--ink) 18%,transparent)}.rd-225 .d-gallery header>p{font-size:12px;letter-spacing:.24em;color:var(--muted)}.rd-225 .d-gallery h1{font-size:clamp(40px,5.5vw,84px);line-height:1.02}.rd-225 .menu{grid-template-columns:repeat(2,minmax(0,1fr));gap:40px}.rd-225 .menu>:is(.mi,li)>figure{height:330px;padding:10px;background:var(--surface);border:2px solid var(--ink)}.rd-225 .menu>:is(.mi,li)>figcaption{padding-top:14px}.rd-225 .part-gallery{padding-block:12px}.rd-225 .part-contact{margin:0}@media(min-width:900px){.rd-225 .curator{display:grid;grid-template-columns:repeat(2,minmax(0,1fr));gap:48px;align-items:start}}@media(max-width:760px){.rd-225 .d-gallery{grid-template-columns:minmax(0,1fr);padding:12px 0}.rd-225 .d-gallery figure{height:340px;padding:8px}.rd-225 .menu{grid-template-columns:minmax(0,1fr);gap:28px}.rd-225 .menu>:is(.mi,li)>figure{height:260px;padding:8px}})css";
    }
};

} // namespace

const RestaurantDesign& galleryDiningDesign() {
    // A function-local static, so the object is created when the design is first requested.
    static const GalleryDiningDesign design;
    return design;
}

} // namespace harlune
