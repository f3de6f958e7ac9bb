/*
 * Shapes a restaurant page like a property listing: title, wide picture and gallery on top, then
 * details with a booking card at the side. The skeleton separates the overview from the details,
 * and from 900px the stylesheet turns the details into two columns. The menu fragment stores the
 * picture before the text, and the stylesheet swaps them on screen. The accessor returns one
 * constant instance that lives until the program ends.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class TableListingDesign final : public RestaurantDesign {
public:
    int id() const override { return 213; }
    std::string_view name() const override { return "Table Listing"; }
    std::span<const int> palettes() const override {
        static constexpr int kPalettes[] = {0, 1};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Top; }

    // Booking is alone in its aside so that it can follow the visitor while story, menu and
    // contact scroll past in the article.
    std::string_view skeleton() const override {
        return R"html(<div data-region="nav"></div><main><div class="listing-overview"><div data-region="hero"></div><div data-region="gallery"></div></div><div class="listing-details"><article><div data-region="story"></div><div data-region="menu"></div><div data-region="contact"></div></article><aside><div data-region="booking"></div></aside></div><div data-region="extras"></div></main><div data-region="footer"></div>)html";
    }
    // The last block is the only div directly under .d-listing, and the stylesheet uses that to
    // set the lead text and actions in one muted row. Another direct child div would pick up the
    // same layout.
    std::string_view hero() const override {
        return R"html(<div class="d-hero"><div class="d-listing"><header><div data-slot="h1"></div><div data-slot=".badge,.eyebrow"></div></header><figure><div data-slot=".hero-bg,header.hero > img"></div></figure><div><div data-slot=".lead,.ht > p"></div><div data-slot=".actions"></div></div></div></div>)html";
    }
    std::string_view menuItem() const override {
        return R"html(<div class="d-listing-dish"><div data-slot=".mi-img,:scope > img"></div><div><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div><div data-slot=".mi-add,.edit-btn"></div></div></div>)html";
    }
    // Both children of .d-listing-dish are divs, so the picture slot matches the child div rule
    // too. Its own [data-slot] rule is more specific and wins although it comes first, which puts
    // the picture in column 2 and the text in column 1. Both name row 1, since otherwise the text
    // would move to a second row. The details grid uses align-items:start because an aside
    // stretched to the full row height would have no room to stick. It stops 24px below the top
    // edge.
    std::string_view css() const override {
        return R"css(@font-face{font-family:"Manrope";src:url(/fonts/restaurant/manrope.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Spectral";src:url(/fonts/restaurant/spectral.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-213{--head:"Manrope",serif;--body:"Spectral",sans-serif}.rd-213 .d-top{display:flex;flex-wrap:wrap;align-items:center;justify-content:space-between;gap:16px;border-bottom:2px solid currentColor}.rd-213 .d-listing{max-width:1100px;margin:0 auto;display:grid;gap:22px;padding:12px 0}.rd-213 .d-listing header{display:flex;flex-wrap:wrap;align-items:baseline;justify-content:space-between;gap:12px}.rd-213 .d-listing h1{margin:0}.rd-213 .d-listing figure{height:360px;border-radius:24px;overflow:hidden}.rd-213 .d-listing>div{display:flex;flex-wrap:wrap;align-items:center;justify-content:space-between;gap:16px 28px;color:var(--muted)}.rd-213 .menu{grid-template-columns:minmax(0,1fr);gap:0}.rd-213 .menu>.mi,.rd-213 .menu>li{padding:20px 0;border-bottom:1px solid var(--line)}.rd-213 .d-listing-dish{display:grid;grid-template-columns:minmax(0,1fr) auto;gap:20px;align-items:start}.rd-213 .d-listing-dish>[data-slot]{grid-column:2;grid-row:1;width:160px;height:120px;border-radius:14px;overflow:hidden}.rd-213 .d-listing-dish img{width:100%;height:100%;object-fit:cover}.rd-213 .d-listing-dish>div{grid-column:1;grid-row:1;display:grid;gap:6px}.rd-213 .part-booking{padding:24px;border:1px solid var(--line);border-radius:18px;background:var(--surface);box-shadow:0 12px 30px color-mix(in srgb,var(--ink) 12%,transparent)}@media(min-width:900px){.rd-213 .listing-details{display:grid;grid-template-columns:minmax(0,1fr) 360px;gap:48px;align-items:start}.rd-213 .listing-details>aside{position:sticky;top:24px}}@media(max-width:760px){.rd-213 .d-listing figure{height:240px;border-radius:18px}.rd-213 .d-listing-dish{gap:12px}.rd-213 .d-listing-dish>[data-slot]{width:96px;height:72px;border-radius:10px}.rd-213 .part-booking{padding:18px}})css";
    }
};

} // namespace

const RestaurantDesign& tableListingDesign() {
    static const TableListingDesign design;
    return design;
}

} // namespace harlune
