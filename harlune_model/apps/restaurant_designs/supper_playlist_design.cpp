/*
 * Lays a restaurant page out like a music player: a side library with navigation and booking, an
 * album-style hero, and menu items shown as track rows. All of it is constant text returned
 * through the RestaurantDesign interface. The stylesheet places parts of a menu row by their
 * position among siblings, which ties it closely to the menu item fragment. The accessor at the
 * end returns the one instance, created on the first call.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class SupperPlaylistDesign final : public RestaurantDesign {
public:
    int id() const override { return 215; }
    std::string_view name() const override { return "Supper Playlist"; }
    std::span<const int> palettes() const override {
        static constexpr int kPalettes[] = {2, 1};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Rail; }

    // Navigation and booking share the library aside so that they can scroll as one panel next to
    // main. The footer stays outside the shell and therefore runs below both columns.
    std::string_view skeleton() const override {
        return R"html(<div class="playlist-shell"><aside class="library"><div data-region="nav"></div><div data-region="booking"></div></aside><main><div class="album"><div data-region="hero"></div></div><div data-region="menu"></div><div class="shelves"><div data-region="gallery"></div><div data-region="story"></div></div><div data-region="contact"></div><div data-region="extras"></div></main></div><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        return R"html(<div class="d-hero"><div class="d-album"><figure><div data-slot=".hero-bg,header.hero > img"></div></figure><header><p>ON THE MENU TONIGHT</p><div data-slot="h1"></div><div data-slot=".lead,.ht > p"></div><div data-slot=".badge,.eyebrow"></div><div data-slot=".actions"></div></header></div></div>)html";
    }
    // The four top-level elements must keep this order: marker, picture, text, button. The
    // stylesheet selects the text and the button with nth-child(3) and nth-child(4), so an element
    // inserted before them would shift both into the wrong columns.
    std::string_view menuItem() const override {
        return R"html(<span class="d-track" aria-hidden="true">▷</span><figure><div data-slot=".mi-img,:scope > img"></div></figure><div><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div></div><div data-slot=".mi-add,.edit-btn"></div>)html";
    }
    // Each row has columns of 24px, 80px, the remaining width and auto. A figure whose slot is
    // empty is hidden but still counts for nth-child, so the text keeps column 3 and titles line
    // up with and without pictures. Up to 760px there are only three columns; the button is then
    // sent to column 3 too, and as the text already fills that cell it drops to the next row. From
    // 900px the library is exactly one viewport high and scrolls by itself. The hero gradient
    // mixes 38% accent into the page background, so it follows the palette.
    std::string_view css() const override {
        return R"css(@font-face{font-family:"Space Grotesk";src:url(/fonts/restaurant/space-grotesk.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Outfit";src:url(/fonts/restaurant/outfit.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-215{--head:"Space Grotesk",serif;--body:"Outfit",sans-serif}.rd-215 .d-rail{display:flex;flex-direction:column;align-items:flex-start;gap:24px}.rd-215 .d-rail .links{flex-direction:column;gap:4px}.rd-215 .library{display:grid;align-content:start;gap:20px;padding:20px;background:var(--surface);border-inline-end:1px solid var(--line)}.rd-215 .library .d-rail{background:transparent}.rd-215 .d-album{display:grid;grid-template-columns:minmax(0,280px) minmax(0,1fr);gap:32px;align-items:end;padding:32px;border-radius:12px;background:linear-gradient(180deg,color-mix(in srgb,var(--accent) 38%,var(--bg)) 0%,var(--bg) 100%)}.rd-215 .d-album figure{width:min(280px,100%);aspect-ratio:1/1;border-radius:6px;overflow:hidden;box-shadow:0 30px 70px color-mix(in srgb,var(--ink) 55%,transparent)}.rd-215 .d-album header{display:grid;gap:10px}.rd-215 .d-album header>p{margin:0;font-size:12px;font-weight:700;letter-spacing:.18em}.rd-215 .d-album h1{margin:0}.rd-215 .menu{grid-template-columns:minmax(0,1fr);gap:0}.rd-215 .menu>.mi,.rd-215 .menu>li{display:grid;grid-template-columns:24px 80px minmax(0,1fr) auto;gap:16px;align-items:center;padding:10px 12px;border-radius:8px}.rd-215 .menu>.mi:hover,.rd-215 .menu>li:hover{background:var(--surface)}.rd-215 .d-track{grid-column:1;color:var(--muted);text-align:center}.rd-215 .menu figure{grid-column:2;width:80px;height:80px;border-radius:6px}.rd-215 .menu>*>:nth-child(3){grid-column:3;display:grid;gap:4px}.rd-215 .menu>*>:nth-child(4){grid-column:4}.rd-215 .menu figure:has(>[data-slot]:empty){display:none}@media(min-width:900px){.rd-215 .playlist-shell{display:grid;grid-template-columns:300px minmax(0,1fr);align-items:start}.rd-215 .library{position:sticky;top:0;height:100vh;overflow-y:auto}}@media(max-width:760px){.rd-215 .d-album{grid-template-columns:minmax(0,1fr);padding:20px}.rd-215 .d-album figure{width:min(240px,100%);margin:0 auto}.rd-215 .menu>.mi,.rd-215 .menu>li{grid-template-columns:18px 56px minmax(0,1fr);gap:10px;padding:10px 4px}.rd-215 .menu figure{width:56px;height:56px}.rd-215 .menu>*>:nth-child(4){grid-column:3}})css";
    }
};

} // namespace

const RestaurantDesign& supperPlaylistDesign() {
    static const SupperPlaylistDesign design;
    return design;
}

} // namespace harlune
