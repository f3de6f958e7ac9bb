/*
 * Defines a neon-styled restaurant page whose dishes sit on a sideways-scrolling shelf. Page
 * structure, hero, menu-item markup and CSS are separate constant strings that meet only through
 * shared class and attribute names, so they have to be edited together. The stylesheet also reacts
 * to content, dropping the hero window or the side column when the matching parts are empty.
 * Callers get one const object from the accessor and never construct the class themselves.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class NightKioskDesign final : public RestaurantDesign {
public:
    int id() const override { return 230; }
    std::string_view name() const override { return "Night Kiosk"; }
    std::span<const int> palettes() const override {
        static constexpr int kPalettes[] = {2, 4};
        return kPalettes;
    }
    // css() carries layout for the d-button navigation class and for no other navigation class, so
    // this value and those rules belong together.
    RestaurantNav navVariant() const override { return RestaurantNav::Button; }

    std::string_view skeleton() const override {
        return R"html(<div class="kiosk-sign"><div data-region="nav"></div></div><main><header class="kiosk-cover"><div data-region="hero"></div></header><div class="kiosk-window"><aside><div data-region="booking"></div><div data-region="contact"></div></aside><article><div data-region="menu"></div></article></div><div class="kiosk-shelf"><div data-region="gallery"></div><div data-region="story"></div></div><div data-region="extras"></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        // The image slot must remain a direct child of d-neon-window: the CSS hides that frame
        // with a child selector when the slot is empty, and an extra wrapper would leave a bare
        // outlined arch.
        return R"html(<div class="d-hero"><div class="d-neon"><p>OPEN FOR GOOD TIMES</p><div data-slot="h1"></div><div class="d-neon-window"><div data-slot=".hero-bg,header.hero > img"></div></div><div data-slot=".actions"></div><div data-slot=".lead,.ht > p"></div><div data-slot=".badge,.eyebrow"></div></div></div>)html";
    }
    std::string_view menuItem() const override {
        return R"html(<div class="d-kiosk-photo"><div data-slot=".mi-img,:scope > img"></div></div><article><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div><div data-slot=".mi-add,.edit-btn"></div></article>)html";
    }
    std::string_view css() const override {
        // The hero uses fixed colours, so it stays dark whatever values the page's colour
        // variables have. Its blanket color:inherit rule is less specific than the .btn rule after
        // it, which is how buttons keep dark text on a light fill. Cards are min(340px,85vw) wide:
        // 306px on a 360px screen, which leaves part of the next card visible, and 340px from a
        // 400px screen upward. The photo slot needs height:100% to pass the frame's 250px, or
        // 200px on phones, down to its content.
        return R"css(@font-face{font-family:"Syne";src:url(/fonts/restaurant/syne.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Space Grotesk";src:url(/fonts/restaurant/space-grotesk.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-230{--head:"Syne",serif;--body:"Space Grotesk",sans-serif}.rd-230 .d-button{display:flex;flex-wrap:wrap;align-items:center;justify-content:space-between;gap:12px 24px}.rd-230 .d-button details[open]{max-width:65%}.rd-230 .d-button details .links{flex-direction:column;gap:4px}.rd-230 .d-button summary{display:inline-flex;align-items:center;padding:0 18px;border:1px solid currentColor;border-radius:999px}.rd-230 .kiosk-sign{border-bottom:1px solid var(--line)}.rd-230 .d-neon{display:grid;justify-items:center;gap:18px;padding:clamp(32px,6vw,72px) clamp(18px,4vw,48px);text-align:center;background:#10121b;color:#f2efff;border:2px solid #ded2ff;border-radius:28px;box-shadow:inset 0 0 70px #7c3aed99,0 0 28px #7c3aed55}.rd-230 .d-neon *{color:inherit}.rd-230 .d-neon>p:first-child{font-size:13px;letter-spacing:.3em;text-shadow:0 0 10px #b794ff}.rd-230 .d-neon h1{max-width:16ch;text-shadow:0 0 18px #a78bfa}.rd-230 .d-neon-window{width:min(100%,440px);height:clamp(220px,36vw,380px);overflow:hidden;border:2px solid #ded2ff;border-radius:50% 50% 18px 18px/220px 220px 18px 18px;box-shadow:0 0 26px #a78bfa88}.rd-230 .d-neon-window:has(>[data-slot]:empty){display:none}.rd-230 .d-neon .actions{justify-content:center}.rd-230 .d-neon .btn{background:#ded2ff;color:#10121b;border-color:#ded2ff}.rd-230 .d-menu .menu{display:flex;gap:18px;overflow-x:auto;overscroll-behavior-x:contain;scroll-snap-type:x mandatory;padding-bottom:14px}.rd-230 .menu>:is(.mi,li){flex:0 0 min(340px,85vw);scroll-snap-align:start;padding:0 0 20px;background:var(--surface);border:1px solid var(--line);border-radius:50% 50% 22px 22px/170px 170px 22px 22px}.rd-230 .menu>:is(.mi,li)>.d-kiosk-photo{height:250px;overflow:hidden;border-radius:50% 50% 0 0/170px 170px 0 0;background:radial-gradient(circle at 50% 80%,color-mix(in srgb,var(--accent) 30%,transparent),transparent 70%)}.rd-230 .menu>:is(.mi,li)>.d-kiosk-photo>[data-slot]{height:100%}.rd-230 .menu>:is(.mi,li)>article{padding:18px 22px 0}.rd-230 .kiosk-window>aside .d-part{margin:0 0 18px;padding:22px;border:1px solid var(--line);border-radius:22px}@media(min-width:900px){.rd-230 .kiosk-window:has(>aside>:not(:empty)){display:grid;grid-template-columns:320px minmax(0,1fr);gap:40px;align-items:start}}@media(max-width:760px){.rd-230 .d-neon{border-radius:20px}.rd-230 .d-neon-window{height:240px}.rd-230 .menu>:is(.mi,li)>.d-kiosk-photo{height:200px}.rd-230 .menu>:is(.mi,li)>article{padding:14px 16px 0}.rd-230 .kiosk-window>aside .d-part{padding:18px}})css";
    }
};

} // namespace

const RestaurantDesign& nightKioskDesign() {
    // Built on the first call and kept until the program ends; later calls return the same object,
    // so callers may hold the reference but must not delete it.
    static const NightKioskDesign design;
    return design;
}

} // namespace harlune
