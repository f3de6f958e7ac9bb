/*
 * Describes a two-pane restaurant page in which an index with navigation and contact details
 * stands beside the main content. The same markup serves wide and narrow screens: the stylesheet
 * keeps the index as a sticky column from 900px and dissolves it below that width. Menu items are
 * rows with a picture, stacked text and a separate button area. Everything is returned as views
 * and spans over constant data, so calls do no building or copying of text.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class SushiCounterDesign final : public RestaurantDesign {
public:
    int id() const override { return 206; }
    std::string_view name() const override { return "Sushi Counter"; }
    std::span<const int> palettes() const override {
        static constexpr int kPalettes[] = {0, 2};
        return kPalettes;
    }
    // The stylesheet's .d-rail rules go with this variant, so choosing another one means replacing
    // them.
    RestaurantNav navVariant() const override { return RestaurantNav::Rail; }

    std::string_view skeleton() const override {
        return R"html(<div class="counter-shell"><aside class="counter-index"><div data-region="nav"></div><div data-region="contact"></div></aside><main><div class="counter-title"><div data-region="hero"></div><div data-region="story"></div></div><div data-region="menu"></div><div class="counter-end"><div data-region="gallery"></div><div data-region="booking"></div></div><div data-region="extras"></div></main></div><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        return R"html(<div class="d-hero"><div class="d-split"><header><div data-slot=".badge,.eyebrow"></div><div data-slot="h1"></div><div data-slot=".lead,.ht > p"></div><div data-slot=".actions"></div></header><figure><div data-slot=".hero-bg,header.hero > img"></div></figure></div></div>)html";
    }
    // The dish block holds the picture and exactly three text parts, matching the three rows the
    // picture spans in the stylesheet. The button is kept outside in an aside, so long text
    // shrinks the dish block and not the button.
    std::string_view menuItem() const override {
        return R"html(<div class="d-counter-dish"><div data-slot=".mi-img,:scope > img"></div><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div></div><aside><div data-slot=".mi-add,.edit-btn"></div></aside>)html";
    }
    // Up to 899px .counter-index becomes display:contents, which makes navigation and contact
    // direct flex items of the shell. Contact gets order 1 while navigation and main stay at 0, so
    // the visible sequence is navigation, main, contact; without it contact would push the main
    // content down. In a dish the picture takes column 1 over rows 1 to 3, with heading,
    // description and tags beside it. That column is auto, so it is 96px wide with a picture, 72px
    // on narrow screens, and collapses when the slot is empty.
    std::string_view css() const override {
        return R"css(@font-face{font-family:"Zen Kaku Gothic New";src:url(/fonts/restaurant/zen-kaku-gothic-new.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Space Mono";src:url(/fonts/restaurant/space-mono.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-206{--head:"Zen Kaku Gothic New",serif;--body:"Space Mono",sans-serif}.rd-206 .d-rail{display:flex;flex-direction:column;gap:24px}.rd-206 .d-rail .links{flex-direction:column;gap:4px}.rd-206 .d-split{display:grid;grid-template-columns:repeat(2,minmax(0,1fr));min-height:80vh;background:var(--surface)}.rd-206 .d-split header{display:flex;flex-direction:column;justify-content:center;gap:14px;padding:clamp(24px,4vw,56px)}.rd-206 .d-split figure{min-height:320px}.rd-206 .menu>.mi,.rd-206 .menu>li{display:flex;align-items:center;gap:16px;border-bottom:1px solid var(--line)}.rd-206 .menu .d-counter-dish{flex:1 1 auto;min-width:0;display:grid;grid-template-columns:auto minmax(0,1fr);gap:4px 16px;align-items:start}.rd-206 .menu .d-counter-dish>:first-child{grid-row:1/span 3}.rd-206 .menu .d-counter-dish>:not(:first-child){grid-column:2}.rd-206 .menu .d-counter-dish img{width:96px;height:96px}.rd-206 .menu>*>aside{flex:none}@media(min-width:900px){.rd-206 .counter-shell{display:grid;grid-template-columns:280px minmax(0,1fr);align-items:start}.rd-206 .counter-index{position:sticky;top:0;max-height:100vh;overflow-y:auto;padding:0 16px 24px;border-inline-end:1px solid var(--line)}}@media(max-width:899px){.rd-206 .counter-shell{display:flex;flex-direction:column}.rd-206 .counter-index{display:contents}.rd-206 .counter-index>[data-region="contact"]{order:1}.rd-206 .d-rail{flex-direction:row;flex-wrap:wrap;align-items:center}.rd-206 .d-rail .links{flex-direction:row}}@media(max-width:760px){.rd-206 .d-split{min-height:0}.rd-206 .d-split header{padding:0}.rd-206 .d-split figure{min-height:240px}.rd-206 .menu .d-counter-dish img{width:72px;height:72px}})css";
    }
};

} // namespace

const RestaurantDesign& sushiCounterDesign() {
    static const SushiCounterDesign design;
    return design;
}

} // namespace harlune
