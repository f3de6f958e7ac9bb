/*
 * Defines a diner page whose hero and menu look like framed chalkboards, with the navigation
 * placed between them. Neither the hero nor the dish template has a picture slot, so the boards
 * are built from text, rules and borders alone. The skeleton, the two templates and css() share
 * class names and must be edited together. dinerBoardDesign() exposes the one instance of the
 * otherwise file-local class.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class DinerBoardDesign final : public RestaurantDesign {
public:
    // Repeated in css() as the .rd-218 prefix, which has to change along with it.
    int id() const override { return 218; }
    std::string_view name() const override { return "Diner Board"; }
    std::span<const int> palettes() const override {
        // The array outlives the call through static storage, which the non-owning span relies on.
        static constexpr int kPalettes[] = {3, 0};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Top; }

    std::string_view skeleton() const override {
        return R"html(<header class="marquee"><div data-region="hero"></div></header><div data-region="nav"></div><main><div class="specials-board"><div data-region="menu"></div></div><div class="booths"><div data-region="booking"></div><div data-region="story"></div><div data-region="contact"></div></div><div data-region="gallery"></div><div data-region="extras"></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        return R"html(<div class="d-hero"><div class="d-chalk"><p>~ TODAY AT OUR TABLE ~</p><div data-slot="h1"></div><hr><div data-slot=".lead,.ht > p"></div><div data-slot=".actions"></div><div data-slot=".badge,.eyebrow"></div></div></div>)html";
    }
    std::string_view menuItem() const override {
        // The add button stays outside .d-board-entry so that a menu row has two children, one for
        // each of the columns in css(): flexible text, then a button as wide as its content.
        return R"html(<div class="d-board-entry"><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div></div><div data-slot=".mi-add,.edit-btn"></div>)html";
    }
    std::string_view css() const override {
        // Board colours are written as fixed values instead of palette variables, so the
        // chalkboard stays dark with light text whichever palette is active. Tags inside the menu
        // are recoloured for the same reason. The hr clears its border before setting border-top;
        // in the reverse order the dashed line would vanish. Its width is the smaller of 60% and
        // 360px: 300px in a 500px board, 360px in a 700px one. Menu rows have no vertical gap, so
        // padding and the dashed border separate them.
        return R"css(@font-face{font-family:"Patrick Hand";src:url(/fonts/restaurant/patrick-hand.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Barlow Condensed";src:url(/fonts/restaurant/barlow-condensed.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-218{--head:"Patrick Hand",serif;--body:"Barlow Condensed",sans-serif}.rd-218 .d-top{display:flex;flex-wrap:wrap;align-items:center;justify-content:space-between;gap:16px;border-bottom:2px solid currentColor}.rd-218 .marquee{padding:20px 28px 0}.rd-218 .d-chalk{display:grid;justify-items:center;gap:14px;max-width:1100px;margin:0 auto;padding:44px 32px;border:18px ridge #816346;background:#182b24;color:#fff6df;text-align:center}.rd-218 .d-chalk>p{margin:0;letter-spacing:.16em}.rd-218 .d-chalk h1{margin:0}.rd-218 .d-chalk hr{width:min(60%,360px);margin:0;border:0;border-top:2px dashed #fff6df}.rd-218 .d-chalk .actions{justify-content:center}.rd-218 .d-menu{padding:28px;border:12px ridge #816346;background:#182b24;color:#fff6df}.rd-218 .d-menu h2,.rd-218 .d-menu h3{text-align:center}.rd-218 .menu{grid-template-columns:repeat(2,minmax(0,1fr));gap:0 40px}.rd-218 .menu>.mi,.rd-218 .menu>li{display:grid;grid-template-columns:minmax(0,1fr) auto;gap:12px;align-items:start;padding:14px 0;border-bottom:1px dashed #fff6df}.rd-218 .d-board-entry{display:grid;gap:4px}.rd-218 .d-menu [data-designed] .tag{padding:0 8px;border:1px solid #fff6df;border-radius:99px;color:#fff6df;background:transparent}.rd-218 .d-menu [data-designed] h4{font-size:24px}@media(min-width:900px){.rd-218 .booths{display:grid;grid-auto-flow:column;grid-auto-columns:minmax(0,1fr);gap:32px;align-items:start}}@media(max-width:760px){.rd-218 .marquee{padding:12px 0 0}.rd-218 .d-chalk{padding:28px 16px;border-width:10px}.rd-218 .d-menu{padding:18px 14px;border-width:8px}.rd-218 .menu{grid-template-columns:minmax(0,1fr)}})css";
    }
};

} // namespace

const RestaurantDesign& dinerBoardDesign() {
    // One object serves all callers, and they may hold the reference because the object lives
    // until program exit.
    static const DinerBoardDesign design;
    return design;
}

} // namespace harlune
