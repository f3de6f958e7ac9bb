/*
 * Supplies one restaurant page design as constant data: HTML fragments with named holes, a style
 * sheet, a number and a list of palette indices. Markup and style sheet depend on each other,
 * since the CSS selects the classes written in the fragments and scopes its page rules with
 * .rd-227, the same number that id() returns. teaLedgerDesign() hands out one shared instance,
 * because themes refer to a design by its address.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class TeaLedgerDesign final : public RestaurantDesign {
public:
    int id() const override { return 227; }
    std::string_view name() const override { return "Tea Ledger"; }
    std::span<const int> palettes() const override {
        // These are positions in the shared palette list, so palette number 1 is index 0 (Linen)
        // and number 2 is index 1 (Forest). The array is static because the returned span only
        // points at it.
        static constexpr int kPalettes[] = {0, 1};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Top; }

    // css() gives the ribbon display:contents, which makes nav and contact flex items of main.
    // With the order values the page reads title, nav, menu, contact (1), extras (2), footnotes
    // (3), not the source order.
    std::string_view skeleton() const override {
        return R"html(<main><header class="ledger-title"><div data-region="hero"></div></header><div class="ledger-ribbon"><div data-region="nav"></div><div data-region="contact"></div></div><div class="ledger-pages"><div data-region="menu"></div></div><div class="footnotes"><div data-region="story"></div><div data-region="booking"></div><div data-region="gallery"></div></div><div data-region="extras"></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        return R"html(<div class="d-hero"><div class="d-receipt"><p>THE KITCHEN LEDGER<br>————————————————</p><div data-slot="h1"></div><div data-slot=".lead,.ht > p"></div><hr><div data-slot=".badge,.eyebrow"></div><div data-slot=".actions"></div><p>THANK YOU FOR VISITING<br>▌▌▌▌ ▌▌ ▌▌▌ ▌▌</p></div></div>)html";
    }
    std::string_view menuItem() const override {
        return R"html(<div class="d-ledger-cell"><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div></div><aside><div data-slot=".mi-add,.edit-btn"></div></aside>)html";
    }
    // The max-width block must stay last: it repeats selectors of equal specificity, so placed
    // earlier it would lose to the wide-screen rules.
    std::string_view css() const override {
        return R"css(@font-face{font-family:"IBM Plex Mono";src:url(/fonts/restaurant/ibm-plex-mono.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Crimson Pro";src:url(/fonts/restaurant/crimson-pro.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-227{--head:"IBM Plex Mono",serif;--body:"Crimson Pro",sans-serif}.rd-227 main{display:flex;flex-direction:column}.rd-227 .ledger-ribbon{display:contents}.rd-227 .ledger-ribbon>[data-region=contact]{order:1}.rd-227 main>[data-region=extras]{order:2}.rd-227 .footnotes{order:3;font-size:15px;border-top:1px dashed var(--line)}.rd-227 .d-top{display:flex;flex-wrap:wrap;align-items:center;justify-content:space-between;gap:12px 24px;border-bottom:2px solid currentColor}.rd-227 .d-receipt{max-width:570px;margin:24px auto;padding:32px clamp(18px,5vw,40px);text-align:center;font-family:var(--head);background:var(--surface);border-block:3px dashed var(--ink);box-shadow:14px 0 0 var(--accent)}.rd-227 .d-receipt>p{font-size:13px;letter-spacing:.12em}.rd-227 .d-receipt h1{font-size:clamp(30px,5vw,50px)}.rd-227 .d-receipt hr{margin:20px 0;border:0;border-top:1px dashed currentColor}.rd-227 .d-receipt .actions{justify-content:center;margin-block:16px}.rd-227 .menu{gap:0;border:2px solid var(--ink)}.rd-227 .menu>:is(.mi,li){display:grid;grid-template-columns:minmax(0,1fr) 90px;padding:0;border-bottom:1px solid var(--ink)}.rd-227 .menu>:is(.mi,li):last-child{border-bottom:0}.rd-227 .menu>:is(.mi,li):nth-child(even){background:var(--surface)}.rd-227 .menu>:is(.mi,li)>.d-ledger-cell{padding:14px 18px}.rd-227 .menu>:is(.mi,li)>aside{display:grid;place-items:center;padding:10px;border-inline-start:1px solid var(--ink)}@media(max-width:760px){.rd-227 .d-receipt{box-shadow:8px 0 0 var(--accent)}.rd-227 .menu>:is(.mi,li)>.d-ledger-cell{padding:12px}.rd-227 .menu>:is(.mi,li)>aside{padding:6px}})css";
    }
};

} // namespace

const RestaurantDesign& teaLedgerDesign() {
    // Built on the first call and kept until the program ends, so pointers to it stay usable and
    // comparable.
    static const TeaLedgerDesign design;
    return design;
}

} // namespace harlune
