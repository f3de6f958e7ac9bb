/*
 * Presents a restaurant page as a vertical story: the hero, story, menu and gallery each form a
 * chapter, and booking and contact close it together. The skeleton sets the chapter order, while
 * the stylesheet draws an accent line with dots down the menu to continue the timeline. The
 * strings are literals with static storage, so the returned views stay valid for the whole run. A
 * single accessor gives access to the otherwise hidden class.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class SupperTimelineDesign final : public RestaurantDesign {
public:
    int id() const override { return 228; }
    std::string_view name() const override { return "Supper Timeline"; }
    std::span<const int> palettes() const override {
        static constexpr int kPalettes[] = {0, 3};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::StoryIndex; }

    std::string_view skeleton() const override {
        return R"html(<div data-region="nav"></div><main><div class="timeline"><div class="chapter"><div data-region="hero"></div></div><article class="chapter"><div data-region="story"></div></article><div class="chapter"><div data-region="menu"></div></div><div class="chapter"><div data-region="gallery"></div></div><div class="chapter finale"><div data-region="booking"></div><div data-region="contact"></div></div></div><div data-region="extras"></div></main><div data-region="footer"></div>)html";
    }
    // The caption is a direct child of the header, while the lead text sits one level deeper in
    // its slot. The stylesheet's header>p rule relies on this to make only the caption small and
    // muted.
    std::string_view hero() const override {
        return R"html(<div class="d-hero"><div class="d-story"><span class="d-chapter">01</span><header><p>EVERY TABLE HAS A STORY</p><div data-slot="h1"></div><div data-slot=".lead,.ht > p"></div><div data-slot=".actions"></div></header><figure><div data-slot=".hero-bg,header.hero > img"></div></figure><div data-slot=".badge,.eyebrow"></div></div></div>)html";
    }
    // Inside the article the picture slot has to come first, since the stylesheet sizes the first
    // child as the 160 by 120px picture box. The text block is the only child div without
    // data-slot, which is how it gets the flexible width.
    std::string_view menuItem() const override {
        return R"html(<span class="d-journey-dot" aria-hidden="true">●</span><article><div data-slot=".mi-img,:scope > img"></div><div><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div></div><div data-slot=".mi-add,.edit-btn"></div></article>)html";
    }
    // The dot is 16px wide and starts 9px before the content edge, so its centre lies 1px before
    // that edge, in the middle of the 2px line; changing either width means recomputing the
    // margin. Its background covers the line behind the glyph, and the zero menu gap joins the row
    // borders into one line. In the hero the chapter number spans three rows, one for each of the
    // other children. The 760px block names .d-chapter again because the plain child rule is less
    // specific and could not undo that placement.
    std::string_view css() const override {
        return R"css(@font-face{font-family:"Crimson Pro";src:url(/fonts/restaurant/crimson-pro.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Outfit";src:url(/fonts/restaurant/outfit.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-228{--head:"Crimson Pro",serif;--body:"Outfit",sans-serif}.rd-228 .d-story-index{max-width:420px;margin:16px auto;text-align:center}.rd-228 .d-story-index,.rd-228 .d-story-index summary,.rd-228 .d-story-index .links{justify-content:center}.rd-228 .chapter{border-bottom:1px solid var(--line)}.rd-228 .d-story{display:grid;grid-template-columns:90px minmax(0,1fr);gap:20px 32px;align-items:start;padding:28px 0}.rd-228 .d-story>*{grid-column:2}.rd-228 .d-story>.d-chapter{grid-column:1;grid-row:1/span 3;font-family:var(--head);font-size:clamp(56px,8vw,96px);line-height:1;color:var(--accent);border-inline-end:2px solid var(--accent)}.rd-228 .d-story header>p{font-size:13px;letter-spacing:.16em;color:var(--muted)}.rd-228 .d-story figure{height:min(56vh,460px);border-radius:4px}.rd-228 .menu{grid-template-columns:minmax(0,1fr);gap:0}.rd-228 .menu>:is(.mi,li){display:flex;align-items:start;gap:18px;padding-inline-start:0;border-inline-start:2px solid var(--accent)}.rd-228 .menu>:is(.mi,li)>.d-journey-dot{width:16px;margin-inline-start:-9px;font-size:16px;line-height:1.4;text-align:center;color:var(--accent);background:var(--bg)}.rd-228 .menu>:is(.mi,li)>article{flex:1;min-width:0;display:flex;flex-wrap:wrap;align-items:start;gap:14px 20px}.rd-228 .menu>:is(.mi,li)>article>:first-child{flex:0 0 160px;height:120px;overflow:hidden}.rd-228 .menu>:is(.mi,li)>article>:first-child :is(img,.mi-img){width:100%;height:100%;object-fit:cover}.rd-228 .menu>:is(.mi,li)>article>div:not([data-slot]){flex:1 1 220px;min-width:0}@media(min-width:900px){.rd-228 .d-story{grid-template-columns:90px minmax(0,1fr) minmax(0,1fr)}.rd-228 .d-story>figure{grid-column:3;grid-row:1/span 2}.rd-228 .finale{display:grid;grid-template-columns:repeat(2,minmax(0,1fr));gap:40px;align-items:start}}@media(max-width:760px){.rd-228 .d-story{grid-template-columns:minmax(0,1fr);gap:14px;padding:12px 0}.rd-228 .d-story>*,.rd-228 .d-story>.d-chapter{grid-column:1;grid-row:auto}.rd-228 .d-story>.d-chapter{font-size:56px;border:0}.rd-228 .d-story figure{height:260px}.rd-228 .menu>:is(.mi,li){gap:12px}.rd-228 .menu>:is(.mi,li)>article>:first-child{flex-basis:100px;height:80px}})css";
    }
};

} // namespace

const RestaurantDesign& supperTimelineDesign() {
    static const SupperTimelineDesign design;
    return design;
}

} // namespace harlune
