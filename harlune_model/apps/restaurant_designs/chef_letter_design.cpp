/*
 * Turns a restaurant page into a letter on ruled paper. The skeleton places the hero, story, menu,
 * booking, gallery and contact inside one narrow article, with the extras after it. The hero mixes
 * fixed sentences with slots, so the page's own heading and lead text read as part of the letter.
 * The look rests on css(), whose ruled background and text line height must stay in step.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class ChefLetterDesign final : public RestaurantDesign {
public:
    int id() const override { return 223; }
    std::string_view name() const override { return "Chef Letter"; }
    std::span<const int> palettes() const override {
        static constexpr int kPalettes[] = {0, 3};
        return kPalettes;
    }
    // This choice goes with the .d-story-index rules in css(), which centre the index and limit it
    // to 420px.
    RestaurantNav navVariant() const override { return RestaurantNav::StoryIndex; }

    std::string_view skeleton() const override {
        // Gallery and contact close the letter inside .signature, side by side from 900px up and
        // stacked below that.
        return R"html(<div class="letterhead"><div data-region="nav"></div></div><main><article class="letter"><div data-region="hero"></div><div data-region="story"></div><div class="letter-menu"><div data-region="menu"></div></div><div data-region="booking"></div><div class="signature"><div data-region="gallery"></div><div data-region="contact"></div></div></article><div data-region="extras"></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        // The greeting must stay the first child of .d-letter, because css() picks it by that
        // position for the handwriting font. There is no slot for a hero picture.
        return R"html(<div class="d-hero"><article class="d-letter"><p>Dear neighbour,</p><div data-slot="h1"></div><div data-slot=".lead,.ht > p"></div><p>We saved you a place at the table.</p><div data-slot=".actions"></div><p class="d-signature">With love, the kitchen</p><div data-slot=".badge,.eyebrow"></div></article></div>)html";
    }
    std::string_view menuItem() const override {
        // The blockquote carries the accent bar, the italics and the opening quote mark from
        // css(), so it has to enclose the whole dish. This card has no picture slot.
        return R"html(<blockquote><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div><div><div data-slot=".mi-add,.edit-btn"></div></div></blockquote>)html";
    }
    std::string_view css() const override {
        // The ruled paper repeats every 32px, 31 transparent and 1 drawn, equal to the 32px line
        // height, so lines of text and rules keep the same spacing. Phones use 28px for both;
        // changing one value alone makes them drift apart. The signature moves to the end side
        // through an automatic start margin, which follows the writing direction. The quote mark
        // in the content rule is not ASCII, so the source encoding must be preserved.
        return R"css(@font-face{font-family:"Caveat";src:url(/fonts/restaurant/caveat.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Spectral";src:url(/fonts/restaurant/spectral.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-223{--head:"Caveat",cursive;--body:"Spectral",serif}.rd-223 .d-story-index{max-width:420px;margin:16px auto;text-align:center;border-bottom:1px solid var(--line)}.rd-223 .d-story-index,.rd-223 .d-story-index summary,.rd-223 .d-story-index .links{justify-content:center}.rd-223 .letter{width:100%;max-width:860px;margin:0 auto}.rd-223 .d-letter{max-width:760px;margin:24px auto;padding:clamp(24px,6vw,64px);line-height:32px;background-color:var(--surface);background-image:repeating-linear-gradient(180deg,transparent 0 31px,color-mix(in srgb,var(--line) 35%,transparent) 31px 32px);border-inline-start:3px solid color-mix(in srgb,var(--accent) 60%,transparent);box-shadow:0 18px 40px color-mix(in srgb,var(--ink) 14%,transparent)}.rd-223 .d-letter>p:first-child{font-family:var(--head);font-size:30px}.rd-223 .d-letter h1{font-size:clamp(32px,5vw,60px)}.rd-223 .d-letter .actions{margin-block:20px}.rd-223 .d-signature{width:fit-content;margin-block-start:28px;margin-inline-start:auto;padding:0 8px;font-family:var(--head);font-size:30px;border-bottom:1px solid currentColor}.rd-223 .letter-menu{width:100%;max-width:700px;margin:0 auto}.rd-223 .menu{grid-template-columns:minmax(0,1fr);gap:26px}.rd-223 .menu>:is(.mi,li) blockquote{padding-inline-start:22px;font-style:italic;border-inline-start:3px solid var(--accent)}.rd-223 .menu>:is(.mi,li) blockquote::before{content:"“";display:block;height:30px;font-family:var(--head);font-size:56px;line-height:1;color:var(--accent)}.rd-223 .menu .d-dish-heading{font-style:normal}@media(min-width:900px){.rd-223 .signature{display:grid;grid-template-columns:repeat(2,minmax(0,1fr));gap:40px;align-items:start}}@media(max-width:760px){.rd-223 .d-letter{line-height:28px;background-image:repeating-linear-gradient(180deg,transparent 0 27px,color-mix(in srgb,var(--line) 35%,transparent) 27px 28px)}.rd-223 .d-letter>p:first-child,.rd-223 .d-signature{font-size:24px}.rd-223 .menu>:is(.mi,li) blockquote{padding-inline-start:14px}})css";
    }
};

} // namespace

const RestaurantDesign& chefLetterDesign() {
    // The derived type is invisible to other files, so callers work through the base class
    // reference.
    static const ChefLetterDesign design;
    return design;
}

} // namespace harlune
