/*
 * Provides a pinboard-like restaurant page: a tilted collage as hero and menu cards of uneven
 * height flowing in columns. The skeleton fixes which region goes where, the two fragments arrange
 * the slots inside the hero and a dish, and the CSS gives them their look through class names and
 * child positions. All of it is static data behind const getters, shared through one instance.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class PantryPinsDesign final : public RestaurantDesign {
public:
    int id() const override { return 212; }
    std::string_view name() const override { return "Pantry Pins"; }
    std::span<const int> palettes() const override {
        static constexpr int kPalettes[] = {1, 0, 3};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Pill; }

    std::string_view skeleton() const override {
        // The hero sits beside the navigation in pin-header, outside main, so it follows that
        // wrapper's 1200px limit and side padding.
        return R"html(<div class="pin-header"><div data-region="nav"></div><div data-region="hero"></div></div><main><div class="pin-board"><article><div data-region="menu"></div><div data-region="gallery"></div></article><aside><div data-region="contact"></div><div data-region="story"></div><div data-region="booking"></div></aside></div><div data-region="extras"></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        return R"html(<div class="d-hero"><div class="d-collage"><figure><div data-slot=".hero-bg,header.hero > img"></div></figure><header><p>Save room for something good</p><div data-slot="h1"></div><div data-slot=".actions"></div></header><aside><div data-slot=".lead,.ht > p"></div><div data-slot=".badge,.eyebrow"></div></aside></div></div>)html";
    }
    std::string_view menuItem() const override {
        // The figure holds its slot as a direct child because the CSS tests exactly that to remove
        // the figure when a dish has no picture; otherwise 220px or 320px of blank space would
        // remain.
        return R"html(<figure><div data-slot=".mi-img,:scope > img"></div></figure><section><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div><div data-slot=".mi-add,.edit-btn"></div></section>)html";
    }
    std::string_view css() const override {
        // The menu is set to display:block because multi-column layout has no effect on a grid or
        // flex container, and break-inside:avoid stops a card from splitting across columns. Cards
        // therefore run down the first column before the second. Odd cards get 220px pictures and
        // even ones 320px. The phone rule uses :nth-child(n), which matches each card, to equal
        // the specificity of the odd and even rules; a plain child selector would lose to them and
        // the 200px height would not apply.
        return R"css(@font-face{font-family:"Quicksand";src:url(/fonts/restaurant/quicksand.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Lora";src:url(/fonts/restaurant/lora.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-212{--head:"Quicksand",serif;--body:"Lora",sans-serif}.rd-212 .d-pill{display:flex;flex-wrap:wrap;align-items:center;justify-content:center;gap:12px 24px;max-width:1000px;margin:16px auto;border:1px solid currentColor;border-radius:60px;padding:10px 24px}.rd-212 .pin-header{max-width:1200px;margin:0 auto;padding:0 28px}.rd-212 .d-collage{display:grid;grid-template-columns:repeat(auto-fit,minmax(min(100%,260px),1fr));gap:28px;align-items:center;padding:24px 0}.rd-212 .d-collage figure{height:420px;margin:12px;border-radius:999px 999px 24px 24px;overflow:hidden;transform:rotate(-4deg);box-shadow:0 14px 30px color-mix(in srgb,var(--ink) 22%,transparent)}.rd-212 .d-collage header{display:grid;gap:12px;padding:28px;border-radius:18px;background:var(--surface);transform:rotate(2deg);box-shadow:0 10px 24px color-mix(in srgb,var(--ink) 14%,transparent)}.rd-212 .d-collage header>p{margin:0;color:var(--muted);font-style:italic}.rd-212 .d-collage aside{display:grid;gap:10px;padding:22px;border:2px dashed var(--accent);border-radius:18px}.rd-212 .menu{display:block;columns:2;column-gap:18px}.rd-212 .menu>.mi,.rd-212 .menu>li{break-inside:avoid;margin:0 0 18px;padding:0;border-radius:18px;overflow:hidden;background:var(--surface);box-shadow:0 6px 18px color-mix(in srgb,var(--ink) 12%,transparent)}.rd-212 .menu>:nth-child(odd) figure{height:220px}.rd-212 .menu>:nth-child(even) figure{height:320px}.rd-212 .menu figure:has(>[data-slot]:empty){display:none}.rd-212 .d-menu [data-designed] section{display:grid;gap:8px;padding:16px 18px 18px}@media(min-width:900px){.rd-212 .pin-board{display:grid;grid-template-columns:minmax(0,1fr) 340px;gap:40px;align-items:start}}@media(max-width:760px){.rd-212 .pin-header{padding:0 16px}.rd-212 .d-collage figure{height:280px;margin:8px 12px;transform:rotate(-2deg)}.rd-212 .d-collage header{transform:rotate(1deg);padding:20px}.rd-212 .menu{columns:1}.rd-212 .menu>:nth-child(n) figure{height:200px}})css";
    }
};

} // namespace

const RestaurantDesign& pantryPinsDesign() {
    static const PantryPinsDesign design;
    return design;
}

} // namespace harlune
