/*
 * Presents a restaurant page like a newspaper, with a ruled masthead, a front page and columns
 * below. The order seen on screen differs from the markup on the front page, where css() moves the
 * hero ahead of the story. The hero template divides into a full-width heading, a picture and a
 * side column, and the dish template becomes an entry under a double rule. Changes to the nesting
 * must be checked against the child selectors in css(), which depend on it.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class CafeJournalDesign final : public RestaurantDesign {
public:
    int id() const override { return 204; }
    std::string_view name() const override { return "Cafe Journal"; }
    std::span<const int> palettes() const override {
        // The first entry is the default palette. The array must stay static, since the span
        // refers to it without copying.
        static constexpr int kPalettes[] = {0, 1};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Pill; }

    std::string_view skeleton() const override {
        // The story comes first in .front-page, yet the hero is shown first at every width: by
        // explicit grid areas from 900px up, and by order -1 in a flex column up to 899px.
        return R"html(<header class="masthead"><div data-region="nav"></div></header><main><div class="front-page"><article><div data-region="story"></div></article><div data-region="hero"></div></div><div class="columns"><div data-region="menu"></div><aside><div data-region="contact"></div><div data-region="booking"></div></aside></div><div data-region="gallery"></div><div data-region="extras"></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        // The heading line is fixed text. The outer header must remain a direct child of
        // .d-magazine, because the rule that stretches it across both columns selects it that way.
        return R"html(<div class="d-hero"><article class="d-magazine"><header><p>THE DAILY TABLE</p><div data-slot="h1"></div></header><figure><div data-slot=".hero-bg,header.hero > img"></div></figure><aside><div data-slot=".lead,.ht > p"></div><div data-slot=".badge,.eyebrow"></div><div data-slot=".actions"></div></aside></article></div>)html";
    }
    std::string_view menuItem() const override {
        // The button slot sits outside the article, making it a separate item of the flex column,
        // so it gets the same 12px gap as the picture and the text.
        return R"html(<figure><div data-slot=".mi-img,:scope > img"></div></figure><article><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div></article><div data-slot=".mi-add,.edit-btn"></div>)html";
    }
    std::string_view css() const override {
        // The hero columns share space 2 to 1: in 1000px, less the 28px gap, the picture gets
        // 648px and the text 324px. The zero in minmax lets a column shrink below its content's
        // natural width, where a plain fraction would let a long word widen it. On phones the
        // picture needs its own 220px minimum, since the clamp does not go below 240px.
        return R"css(@font-face{font-family:"Lora";src:url(/fonts/restaurant/lora.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Karla";src:url(/fonts/restaurant/karla.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-204{--head:"Lora",serif;--body:"Karla",sans-serif}.rd-204 .d-pill{display:flex;flex-wrap:wrap;align-items:center;justify-content:center;gap:8px 20px;max-width:1000px;margin:16px auto;padding:10px 28px;border:1px solid currentColor;border-radius:60px}.rd-204 .masthead{border-bottom:4px double currentColor}.rd-204 .d-magazine{display:grid;grid-template-columns:minmax(0,2fr) minmax(0,1fr);gap:20px 28px;padding:20px 0;border-block:6px double currentColor}.rd-204 .d-magazine>header{grid-column:1/-1;padding-bottom:12px;text-align:center;border-bottom:1px solid currentColor}.rd-204 .d-magazine>header>p{margin:0;font-size:13px;letter-spacing:.3em}.rd-204 .d-magazine figure{min-height:clamp(240px,32vw,420px)}.rd-204 .d-magazine aside{display:flex;flex-direction:column;justify-content:center;gap:14px}.rd-204 .menu{grid-template-columns:repeat(2,minmax(0,1fr));gap:28px}.rd-204 .menu>.mi,.rd-204 .menu>li{display:flex;flex-direction:column;gap:12px;padding:16px 0 0;border-top:4px double currentColor}.rd-204 .menu figure :is(img,.mi-img){width:100%;height:200px}@media(min-width:900px){.rd-204 .front-page{display:grid;grid-template-columns:minmax(0,2.2fr) minmax(0,1fr);gap:40px;align-items:start}.rd-204 .front-page>[data-region="hero"]{grid-area:1/1}.rd-204 .front-page>article{grid-area:1/2}.rd-204 .columns{display:grid;grid-template-columns:minmax(0,1fr) 320px;gap:40px;align-items:start}}@media(max-width:899px){.rd-204 .front-page{display:flex;flex-direction:column}.rd-204 .front-page>[data-region="hero"]{order:-1}}@media(max-width:760px){.rd-204 .d-magazine figure{min-height:220px}.rd-204 .menu figure :is(img,.mi-img){height:160px}})css";
    }
};

} // namespace

const RestaurantDesign& cafeJournalDesign() {
    // Later calls skip construction and return the same object, so its address can identify the
    // design.
    static const CafeJournalDesign design;
    return design;
}

} // namespace harlune
