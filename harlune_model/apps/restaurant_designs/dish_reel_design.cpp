/*
 * Provides a page of tall picture cards with captions laid over them, opened by a near full-screen
 * hero. The skeleton lists the menu before the hero, and css() reverses that on screen, so markup
 * order and visual order differ on purpose. Hero and dish templates both pair a figure with a text
 * block, which css() stacks as picture below, gradient between and text on top. dishReelDesign()
 * returns the shared instance that carries these strings.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class DishReelDesign final : public RestaurantDesign {
public:
    // css() uses this number in its .rd-211 prefix, so both must be changed together.
    int id() const override { return 211; }
    std::string_view name() const override { return "Dish Reel"; }
    std::span<const int> palettes() const override {
        // Kept in static storage, since returning a span over an automatic array would refer to
        // dead memory.
        static constexpr int kPalettes[] = {2, 4};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Button; }

    std::string_view skeleton() const override {
        // The reel-outro block holds the hero yet comes after the feed. Its order:-1 in css()
        // lifts it to the top, which works only while it is a direct child of the flex container
        // main. Screen readers and keyboard focus generally still follow the markup order, menu
        // first.
        return R"html(<div data-region="nav"></div><main><div class="reel-feed"><div data-region="menu"></div><div data-region="gallery"></div></div><div class="reel-outro"><div data-region="hero"></div><aside><div data-region="booking"></div><div data-region="contact"></div></aside></div><div data-region="story"></div><div data-region="extras"></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        return R"html(<div class="d-hero"><div class="d-reel"><figure><div data-slot=".hero-bg,header.hero > img"></div></figure><header><div data-slot="h1"></div><div data-slot=".lead,.ht > p"></div><div data-slot=".badge,.eyebrow"></div><div data-slot=".actions"></div></header><p class="d-reel-label">↓ SCROLL TO TASTE</p></div></div>)html";
    }
    std::string_view menuItem() const override {
        // The caption is a sibling of the figure, not its child, because the figure is taken out
        // of the flow to fill the card while the caption stays in flow at the bottom.
        return R"html(<figure><div data-slot=".mi-img,:scope > img"></div></figure><div class="d-reel-caption"><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div><div data-slot=".mi-add,.edit-btn"></div></div>)html";
    }
    std::string_view css() const override {
        // The z-index on the hero header and label keeps them above the ::after gradient, which
        // would otherwise darken the text as well. Hero height is the smaller of 86vh and 760px:
        // 688px in an 800px window, 760px in a 1000px one. In the menu grid, min(100%,280px) stops
        // a column from overflowing a container narrower than 280px. A 280px card is 350px tall at
        // the 4/5 ratio. On narrow screens the header's 72px top padding leaves space for the
        // scroll label.
        return R"css(@font-face{font-family:"Oswald";src:url(/fonts/restaurant/oswald.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Manrope";src:url(/fonts/restaurant/manrope.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-211{--head:"Oswald",serif;--body:"Manrope",sans-serif}.rd-211 .d-button{display:flex;align-items:flex-start;justify-content:space-between;gap:16px}.rd-211 .d-button>[data-slot]{min-width:0}.rd-211 .d-button details{flex:0 1 auto}.rd-211 .d-button details[open]{max-width:65%}.rd-211 .d-button summary{display:flex;align-items:center;padding:8px 18px;border:1px solid currentColor;border-radius:999px;list-style:none}.rd-211 .d-button summary::-webkit-details-marker{display:none}.rd-211 .d-button .links{flex-direction:column;gap:4px;padding-top:12px}.rd-211 main{display:flex;flex-direction:column;gap:28px}.rd-211 .reel-outro{order:-1}.rd-211 .d-reel{position:relative;min-height:min(86vh,760px);display:grid;align-items:end;border-radius:28px;overflow:hidden;background:#101010;color:#fff}.rd-211 .d-reel figure{position:absolute;inset:0}.rd-211 .d-reel::after{content:"";position:absolute;inset:0;background:linear-gradient(0deg,#000000E6 0%,#00000099 45%,#00000026 100%)}.rd-211 .d-reel header{position:relative;z-index:1;display:grid;gap:12px;max-width:720px;padding:40px 36px}.rd-211 .d-reel h1{text-transform:uppercase;letter-spacing:.01em;line-height:1}.rd-211 .d-reel-label{position:absolute;z-index:1;top:20px;inset-inline-end:24px;margin:0;font-size:12px;letter-spacing:.2em}.rd-211 .d-reel .btn{background:#fff;color:#101010;border-color:#fff}.rd-211 .menu{grid-template-columns:repeat(auto-fill,minmax(min(100%,280px),1fr))}.rd-211 .menu>.mi,.rd-211 .menu>li{aspect-ratio:4/5;display:grid;align-items:end;padding:0;border-radius:22px;overflow:hidden;background:#101010;color:#fff}.rd-211 .menu figure{position:absolute;inset:0}.rd-211 .d-menu [data-designed] .d-reel-caption{position:relative;z-index:1;display:grid;gap:8px;padding:56px 18px 18px;background:linear-gradient(0deg,#000000E6 0%,#000000A6 65%,#00000000 100%)}.rd-211 .d-menu [data-designed] .tag{padding:2px 10px;border-radius:99px;background:#ffffff2e;color:#fff}.rd-211 .d-reel-caption h4{text-transform:uppercase;letter-spacing:.02em}@media(min-width:900px){.rd-211 .reel-outro{display:grid;grid-template-columns:minmax(0,1.5fr) minmax(0,1fr);gap:36px;align-items:start}}@media(max-width:760px){.rd-211 .d-reel{min-height:72vh;border-radius:20px}.rd-211 .d-reel header{padding:72px 18px 22px}.rd-211 .d-reel-label{top:14px;inset-inline-end:14px}})css";
    }
};

} // namespace

const RestaurantDesign& dishReelDesign() {
    // Construction happens on first use, so no start-up order between source files is involved.
    static const DishReelDesign design;
    return design;
}

} // namespace harlune
