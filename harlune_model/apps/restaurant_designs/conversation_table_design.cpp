/*
 * Supplies the markup templates, styles and settings for a restaurant page laid out as a chat,
 * with greeting, dishes and photos drawn as speech bubbles. The skeleton places named regions,
 * hero() and menuItem() arrange the opening block and a single dish through slots that carry CSS
 * selectors, and css() styles the class names used in all three. These strings form one unit, so a
 * class renamed in the markup loses its styling until css() follows. The class stays in an unnamed
 * namespace, and conversationTableDesign() hands out its one shared instance.
 */
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

namespace harlune {

namespace {

class ConversationTableDesign final : public RestaurantDesign {
public:
    // The same number forms the .rd-222 prefix of the selectors in css(), so keep the two equal.
    int id() const override { return 222; }
    std::string_view name() const override { return "Conversation Table"; }
    std::span<const int> palettes() const override {
        // The returned span does not own its elements. Static storage keeps the array alive after
        // the call; a plain local array would leave the span dangling.
        static constexpr int kPalettes[] = {0, 5};
        return kPalettes;
    }
    RestaurantNav navVariant() const override { return RestaurantNav::Bottom; }

    std::string_view skeleton() const override {
        return R"html(<div data-region="nav"></div><main><div class="greeting-bubble"><div data-region="hero"></div></div><div class="conversation"><article><div data-region="story"></div><div data-region="menu"></div></article><aside><div data-region="booking"></div><div data-region="contact"></div></aside></div><div class="photo-reply"><div data-region="gallery"></div></div><div data-region="extras"></div></main><div data-region="footer"></div>)html";
    }
    std::string_view hero() const override {
        return R"html(<div class="d-hero"><div class="d-chat"><p class="d-message">Hi, what would you like?</p><header><div data-slot="h1"></div><div data-slot=".lead,.ht > p"></div><div data-slot=".badge,.eyebrow"></div></header><div class="d-reply"><div data-slot=".actions"></div><p>Explore the menu ↓</p></div></div></div>)html";
    }
    std::string_view menuItem() const override {
        // The html delimiter on the raw string is needed because :not(.al)" contains a closing
        // parenthesis followed by a quote, which would end an undelimited raw literal early. That
        // same :not(.al) keeps .al paragraphs out of the description slot, since the next slot
        // selects them.
        return R"html(<div class="d-food-message"><div class="d-dish-heading"><div data-slot=".mi-top h4,.row b"></div><div data-slot=".price,.row span"></div></div><div data-slot=".mi-d,:scope > div > p:not(.al)"></div><div data-slot=".mi-meta,.al,.tag"></div><div data-slot=".mi-img,:scope > img"></div></div><aside><div data-slot=".mi-add,.edit-btn"></div></aside>)html";
    }
    std::string_view css() const override {
        // The two-column layout applies from 900px and only if the aside has a non-empty child, so
        // a page without booking and contact content keeps its full width. At 760px and below the
        // bottom bar becomes fixed, and the 96px page padding keeps the last content from ending
        // up beneath it. Odd dishes sit at the start edge and even ones at the end edge, like two
        // speakers.
        return R"css(@font-face{font-family:"Nunito";src:url(/fonts/restaurant/nunito.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}@font-face{font-family:"Quicksand";src:url(/fonts/restaurant/quicksand.woff2) format("woff2");font-style:normal;font-weight:400;font-display:swap}.rd-222{--head:"Nunito",serif;--body:"Quicksand",sans-serif}.rd-222 .d-bottom{display:flex;flex-direction:column-reverse;align-items:center;gap:10px;text-align:center;border-bottom:4px solid var(--accent)}.rd-222 .d-chat{display:flex;flex-direction:column;gap:16px;max-width:860px;margin:0 auto;padding:40px 0}.rd-222 .d-chat>*{max-width:min(100%,680px)}.rd-222 .d-message{align-self:flex-start;margin:0;padding:14px 22px;font-size:18px;background:var(--accent);color:var(--on-accent);border-radius:24px;border-end-start-radius:6px}.rd-222 .d-chat header{align-self:flex-start;padding:28px;background:var(--surface);border-radius:28px;border-end-start-radius:6px}.rd-222 .d-chat h1{margin:0 0 12px}.rd-222 .d-reply{align-self:flex-end;display:flex;flex-wrap:wrap;align-items:center;gap:12px;padding:16px 20px;border:2px solid var(--accent);border-radius:28px;border-end-end-radius:6px}.rd-222 .d-reply>p{margin:0;color:var(--muted)}.rd-222 .d-menu{max-width:800px}.rd-222 .menu{grid-template-columns:minmax(0,1fr)}.rd-222 .menu>:is(.mi,li){justify-self:start;display:flex;align-items:end;gap:14px;width:fit-content;max-width:min(100%,600px);background:var(--surface);border-radius:24px;border-end-start-radius:6px}.rd-222 .menu>:is(.mi,li):nth-child(even){justify-self:end;background:var(--bg);border:2px solid var(--accent);border-radius:24px;border-end-end-radius:6px}.rd-222 .menu>:is(.mi,li)>.d-food-message{flex:1;min-width:0}.rd-222 .menu>:is(.mi,li) .d-food-message :is(.mi-img,img){display:block;width:100%;max-width:280px;height:150px;margin-top:10px;object-fit:cover;border-radius:16px}.rd-222 .conversation>aside .d-part{margin-bottom:18px;padding:24px;background:var(--surface);border-radius:24px}.rd-222 .photo-reply{max-width:900px;margin-inline-start:auto;padding:0 20px;border:2px solid var(--accent);border-radius:28px;border-end-end-radius:6px}@media(min-width:900px){.rd-222 .conversation:has(>aside>:not(:empty)){display:grid;grid-template-columns:minmax(0,1fr) 340px;gap:48px;align-items:start}}@media(max-width:760px){.rd-222 .d-bottom{position:fixed;inset-inline:0;bottom:0;z-index:30;flex-direction:row;justify-content:center;gap:4px 10px;padding:8px 12px;background:var(--bg);border-bottom:0;border-top:2px solid var(--accent)}.rd-222 .d-bottom>:first-child{display:none}.rd-222{padding-bottom:96px}.rd-222 .d-chat{padding:20px 0}.rd-222 .d-chat header{padding:20px}.rd-222 .menu>:is(.mi,li){flex-wrap:wrap}.rd-222 .photo-reply{padding:0 14px}})css";
    }
};

} // namespace

const RestaurantDesign& conversationTableDesign() {
    // Built on the first call and reused afterwards; C++ guarantees that concurrent first calls
    // construct it once.
    static const ConversationTableDesign design;
    return design;
}

} // namespace harlune
