/*
 * Lays out a restaurant page like a profile: round picture and story on top, navigation beneath,
 * then a tight three-column grid of square dish photos. Skeleton, fragments and stylesheet are
 * independent literals linked by class names, tags and nesting. The accessor returns one shared
 * const object, and the returned views stay valid for the whole run because they refer to static
 * data.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class ProfileKitchenDesign final : public RestaurantDesign {
public:
    int id() const override { return 210; }
    std::string_view name() const override { return "Profile Kitchen"; }
    std::span<const int> palettes() const override {
        static constexpr int kPalettes[] = {0, 4, 2};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Bottom; }

    std::string_view skeleton() const override {
        // The navigation sits inside main, after the profile header, and shows there on wider
        // screens. At 760px and below it is fixed to the bottom edge, so its position in this
        // string stops mattering.
        return R"html(<main><header class="profile"><div data-region="hero"></div><div data-region="story"></div></header><div data-region="nav"></div><div class="profile-grid"><div data-region="menu"></div><div data-region="gallery"></div></div><div class="profile-details"><div data-region="booking"></div><div data-region="contact"></div></div><div data-region="extras"></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        // The three labels are plain spans, not links, and the pill style applies only to direct
        // span children of d-highlights, so content placed in the badge slot does not pick it up.
        return R"html(<div class="d-hero"><div class="d-profile"><figure><div data-slot=".hero-bg,header.hero > img"></div></figure><header><div data-slot="h1"></div><div data-slot=".lead,.ht > p"></div><div data-slot=".actions"></div></header><div class="d-highlights"><span>Kitchen</span><span>Menu</span><span>Visit</span><div data-slot=".badge,.eyebrow"></div></div></div></div>)html";
    }
    std::string_view menuItem() const override {
        return R"html(<figure><div data-slot=".mi-img,:scope > img"></div></figure><section><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div></section><aside><div data-slot=".mi-add,.edit-btn"></div></aside>)html";
    }
    std::string_view css() const override {
        // Equal width and height with a 50% radius make the profile picture a circle; change both
        // sizes together, and the 180px grid column too. Dish images combine height:auto with
        // aspect-ratio:1, so they follow the column: a 908px menu less two 4px gaps gives 300px
        // squares. Cards have no side padding, which lets photos reach the edges, so the text
        // section and the aside add their own 12px. The 96px bottom padding on phones makes room
        // for the fixed navigation.
        return R"css(@font-face{font-family:"Outfit";src:url(/fonts/restaurant/outfit.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Nunito";src:url(/fonts/restaurant/nunito.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-210{--head:"Outfit",serif;--body:"Nunito",sans-serif}.rd-210 .d-bottom{display:flex;flex-direction:column-reverse;align-items:center;gap:10px;text-align:center;border-bottom:4px solid var(--accent)}.rd-210 .d-profile{display:grid;grid-template-columns:180px minmax(0,1fr);align-items:center;gap:20px 40px;padding:32px 0}.rd-210 .d-profile figure{width:180px;height:180px;overflow:hidden;border:5px solid var(--accent);border-radius:50%}.rd-210 .d-profile header{display:flex;flex-direction:column;gap:12px}.rd-210 .d-highlights{grid-column:1/-1;display:flex;flex-wrap:wrap;gap:10px}.rd-210 .d-highlights>span{padding:8px 16px;font-size:13px;font-weight:700;letter-spacing:.08em;text-transform:uppercase;border:1px solid currentColor;border-radius:999px}.rd-210 .menu{grid-template-columns:repeat(3,minmax(0,1fr));gap:4px}.rd-210 .menu>.mi,.rd-210 .menu>li{display:flex;flex-direction:column;gap:8px;padding:0 0 14px;background:var(--surface)}.rd-210 .menu figure :is(img,.mi-img){width:100%;height:auto;aspect-ratio:1}.rd-210 .menu section,.rd-210 .menu>*>aside{padding-inline:12px}@media(min-width:900px){.rd-210 .profile-details{display:grid;grid-template-columns:repeat(2,minmax(0,1fr));gap:40px;align-items:start}}@media(max-width:760px){.rd-210 .d-bottom{position:fixed;inset:auto 0 0;z-index:20;flex-direction:row;border-bottom:0;border-top:2px solid var(--accent)}.rd-210 .d-bottom .brand{display:none}.rd-210{padding-bottom:96px}})css";
    }
};

} // namespace

const RestaurantDesign& profileKitchenDesign() {
    static const ProfileKitchenDesign design;
    return design;
}

} // namespace harlune
