/*
 * Lays out a restaurant page as a magazine, with a cover, a menu beside a story column, and a
 * closing spread of gallery and booking. The cover overlaps its parts by absolute positioning, so
 * the nesting in hero() matters as much as its class names. Dishes alternate between large and
 * small pictures purely by their position in the list, with no flag in the dish template. The
 * file-local class holds no data of its own and is reached through foodMagazineDesign().
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class FoodMagazineDesign final : public RestaurantDesign {
public:
    // Must equal the number in the .rd-216 prefix used throughout css().
    int id() const override { return 216; }
    std::string_view name() const override { return "Food Magazine"; }
    std::span<const int> palettes() const override {
        // The span returned below borrows this array, hence the static lifetime.
        static constexpr int kPalettes[] = {0, 3};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Button; }

    std::string_view skeleton() const override {
        return R"html(<div data-region="nav"></div><main><div class="cover-feature"><div data-region="hero"></div></div><div class="issue"><aside><div data-region="story"></div><div data-region="contact"></div></aside><article><div data-region="menu"></div></article></div><div class="feature-spread"><div data-region="gallery"></div><div data-region="booking"></div></div><div data-region="extras"></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        // The badge slot is the only slot placed directly under .d-cover. css() pins direct slot
        // children to the bottom corner, so moving another slot out of the header or figure would
        // stack it on the badge.
        return R"html(<div class="d-hero"><div class="d-cover"><p>AT THE TABLE / THE FOOD ISSUE</p><figure><div data-slot=".hero-bg,header.hero > img"></div></figure><header><div data-slot="h1"></div><div data-slot=".lead,.ht > p"></div><div data-slot=".actions"></div></header><div data-slot=".badge,.eyebrow"></div></div></div>)html";
    }
    std::string_view menuItem() const override {
        return R"html(<figure><div data-slot=".mi-img,:scope > img"></div></figure><header><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div></header><div><div data-slot=".mi-add,.edit-btn"></div></div>)html";
    }
    std::string_view css() const override {
        // The cover picture starts 28% in from the leading edge: on a 1000px cover it begins at
        // 280px and is 720px wide, leaving the text card to overlap it. Menu columns split 1.6 to
        // 1, so 1068px less the 28px gap gives 640px and 400px, and odd dishes land in the wide
        // column with taller pictures. The phone rule uses :nth-child(n), which matches every
        // dish, to reach the same specificity as the odd and even rules; a plain .menu figure
        // selector would lose to them. Figures with an empty slot are hidden.
        return R"css(@font-face{font-family:"Playfair Display";src:url(/fonts/restaurant/playfair-display.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"DM Sans";src:url(/fonts/restaurant/dm-sans.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-216{--head:"Playfair Display",serif;--body:"DM Sans",sans-serif}.rd-216 .d-button{display:flex;align-items:flex-start;justify-content:space-between;gap:16px}.rd-216 .d-button>[data-slot]{min-width:0}.rd-216 .d-button details{flex:0 1 auto}.rd-216 .d-button details[open]{max-width:65%}.rd-216 .d-button summary{display:flex;align-items:center;padding:8px 18px;border:1px solid currentColor;border-radius:999px;list-style:none}.rd-216 .d-button summary::-webkit-details-marker{display:none}.rd-216 .d-button .links{flex-direction:column;gap:4px;padding-top:12px}.rd-216 .d-cover{position:relative;min-height:900px;display:grid;align-content:start}.rd-216 .d-cover>p{position:relative;z-index:1;margin:0;padding:14px 0;border-block:1px solid currentColor;font-size:13px;letter-spacing:.3em;text-align:center}.rd-216 .d-cover figure{position:absolute;inset-block:90px 0;inset-inline:28% 0}.rd-216 .d-cover header{position:relative;z-index:1;display:grid;gap:14px;max-width:560px;margin-top:260px;padding:36px;background:var(--surface);box-shadow:0 20px 50px color-mix(in srgb,var(--ink) 22%,transparent)}.rd-216 .d-cover h1{margin:0;font-style:italic}.rd-216 .d-cover>[data-slot]{position:absolute;z-index:1;inset-inline-end:24px;bottom:24px;padding:10px 16px;background:var(--accent);color:var(--on-accent)}.rd-216 .menu{grid-template-columns:minmax(0,1.6fr) minmax(0,1fr);gap:28px}.rd-216 .menu>.mi,.rd-216 .menu>li{display:grid;gap:12px;align-content:start;padding:0}.rd-216 .menu>:nth-child(odd) figure{height:280px}.rd-216 .menu>:nth-child(even) figure{height:180px}.rd-216 .menu figure:has(>[data-slot]:empty){display:none}.rd-216 .d-menu [data-designed] header{display:grid;gap:6px;padding-top:12px;border-top:1px solid currentColor}.rd-216 .d-menu [data-designed] h4{font-size:24px}@media(min-width:900px){.rd-216 .issue{display:grid;grid-template-columns:300px minmax(0,1fr);gap:48px;align-items:start}.rd-216 .feature-spread{display:grid;grid-auto-flow:column;grid-auto-columns:minmax(0,1fr);gap:32px;align-items:start}}@media(max-width:760px){.rd-216 .d-cover{min-height:620px}.rd-216 .d-hero .d-cover>figure{inset:80px 10px 20px;width:auto}.rd-216 .d-cover header{max-width:none;margin:150px 10px 0;padding:20px}.rd-216 .d-cover>[data-slot]{inset-inline-end:16px;bottom:16px}.rd-216 .menu{grid-template-columns:minmax(0,1fr)}.rd-216 .menu>:nth-child(n) figure{height:220px}})css";
    }
};

} // namespace

const RestaurantDesign& foodMagazineDesign() {
    // Every call returns this same object, so callers must not delete it.
    static const FoodMagazineDesign design;
    return design;
}

} // namespace harlune
