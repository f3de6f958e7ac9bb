/*
 * Describes a restaurant page in the style of a delivery shop: a picture with a store card over
 * it, a chip navigation bar, then the menu beside a booking column. The skeleton fixes the order
 * of the regions, the two slot templates shape the hero and each dish, and css() depends on the
 * nesting of all three. Callers get the single stateless object through deliveryDeskDesign() and
 * read its strings as views of literals, so nothing is allocated or freed.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class DeliveryDeskDesign final : public RestaurantDesign {
public:
    // Also appears as the .rd-214 selector prefix in css(); the two numbers have to match.
    int id() const override { return 214; }
    std::string_view name() const override { return "Delivery Desk"; }
    std::span<const int> palettes() const override {
        // Static because the span only points at the array and is used after this function has
        // returned.
        static constexpr int kPalettes[] = {1, 5};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Chips; }

    std::string_view skeleton() const override {
        // The nav region comes after the hero inside the storefront header. A sticky element
        // cannot leave its parent's box, so css() gives that header display:contents; with a real
        // box, the bar would scroll away together with the header.
        return R"html(<header class="storefront"><div data-region="hero"></div><div data-region="nav"></div></header><main><div class="delivery-workspace"><article><div data-region="menu"></div></article><aside><div data-region="booking"></div><div data-region="extras"></div></aside></div><div class="store-info"><div data-region="contact"></div><div data-region="story"></div><div data-region="gallery"></div></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        return R"html(<div class="d-hero"><div class="d-store"><figure><div data-slot=".hero-bg,header.hero > img"></div></figure><header><p>Your local favourites, to your door</p><div data-slot="h1"></div><div data-slot=".badge,.eyebrow"></div><div data-slot=".lead,.ht > p"></div><div data-slot=".actions"></div></header></div></div>)html";
    }
    std::string_view menuItem() const override {
        // The text article comes first and the picture second, matching the flexible and auto
        // columns that css() gives .d-delivery-dish. Swapping them would put the picture in the
        // wide column.
        return R"html(<div class="d-delivery-dish"><article><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div><div data-slot=".mi-add,.edit-btn"></div></article><figure><div data-slot=".mi-img,:scope > img"></div></figure></div>)html";
    }
    std::string_view css() const override {
        // The negative figure margin pulls the store card 72px up over the 300px picture, and 40px
        // over the 180px one on narrow screens. From 900px the workspace keeps 340px for the
        // aside: a 1200px container leaves 1200 - 340 - 32 = 828px for the menu. The aside sticks
        // at 84px rather than 0 to leave room for the sticky navigation. A dish figure whose slot
        // is empty is hidden, so no blank square remains.
        return R"css(@font-face{font-family:"Sora";src:url(/fonts/restaurant/sora.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Karla";src:url(/fonts/restaurant/karla.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-214{--head:"Sora",serif;--body:"Karla",sans-serif}.rd-214 [data-region=nav]{position:sticky;top:0;z-index:10}.rd-214 .d-chips{position:sticky;top:0;display:flex;flex-wrap:wrap;align-items:center;gap:12px}.rd-214 .d-chips>[data-slot=".brand"]{flex:1 1 auto}.rd-214 .d-chips .links a{border:1px solid currentColor;border-radius:24px;padding:6px 14px}.rd-214 .storefront{display:contents}.rd-214 .d-chips{padding-block:12px;border-bottom:1px solid var(--line)}.rd-214 .d-store{max-width:1200px;margin:0 auto;padding:0 28px}.rd-214 .d-store figure{height:300px;margin-bottom:-72px;border-radius:0 0 24px 24px;overflow:hidden}.rd-214 .d-store header{position:relative;display:grid;gap:10px;max-width:720px;margin:0 24px;padding:26px 28px;border:1px solid var(--line);border-radius:18px;background:var(--surface)}.rd-214 .d-store header>p{margin:0;color:var(--muted);font-size:14px}.rd-214 .d-store h1{margin:0}.rd-214 .menu{grid-template-columns:repeat(2,minmax(0,1fr));gap:14px}.rd-214 .menu>.mi,.rd-214 .menu>li{border:1px solid var(--line);border-radius:14px;background:var(--surface)}.rd-214 .menu figure:has(>[data-slot]:empty){display:none}.rd-214 .d-delivery-dish{display:grid;grid-template-columns:minmax(0,1fr) auto;gap:14px;align-items:start}.rd-214 .d-delivery-dish article{display:grid;gap:6px}.rd-214 .d-delivery-dish figure{width:100px;height:100px;border-radius:10px}@media(min-width:900px){.rd-214 .delivery-workspace{display:grid;grid-template-columns:minmax(0,1fr) 340px;gap:32px;align-items:start}.rd-214 .delivery-workspace>aside{position:sticky;top:84px}.rd-214 .store-info{display:grid;grid-auto-flow:column;grid-auto-columns:minmax(0,1fr);gap:32px;align-items:start}}@media(max-width:760px){.rd-214 .d-store{padding:0}.rd-214 .d-store figure{height:180px;margin-bottom:-40px;border-radius:0}.rd-214 .d-store header{margin:0 12px;padding:18px}.rd-214 .menu{grid-template-columns:minmax(0,1fr)}.rd-214 .d-delivery-dish figure{width:80px;height:80px}})css";
    }
};

} // namespace

const RestaurantDesign& deliveryDeskDesign() {
    static const DeliveryDeskDesign design;
    return design;
}

} // namespace harlune
