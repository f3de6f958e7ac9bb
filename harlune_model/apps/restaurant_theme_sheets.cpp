#include "harlune_model/apps/restaurant_theme_sheets.h"

namespace harlune {

namespace {

// Rules meant to give way to a design's own stay at two classes or less (":where" adds nothing), so the
// design's sheet, written after this one, wins at the same weight; rules that must hold whatever the design
// did (hiding empty wrappers, long titles) are heavier on purpose.
constexpr std::string_view kRdBaseSheet =
    // Accessibility basics.
    ".rd{overflow-wrap:anywhere;-webkit-text-size-adjust:100%;text-size-adjust:100%}"
    ".rd :is(h1,h2,h3,h4){hyphens:manual;text-wrap:balance}"
    ".rd p{hyphens:auto}"
    ".rd,.rd *,.rd *::before,.rd *::after{box-sizing:border-box}"
    ".rd :focus-visible{outline:3px solid currentColor;outline-offset:4px}"
    ".rd .sr-only{position:absolute;width:1px;height:1px;margin:-1px;padding:0;border:0;overflow:hidden;"
    "clip-path:inset(50%);white-space:nowrap}"
    "@media(prefers-reduced-motion:reduce){.rd,.rd *,.rd *::before,.rd *::after{animation:none!important;"
    "transition:none!important;scroll-behavior:auto!important;scroll-snap-type:none!important}}"
    // Page: the site's section boxes give way to the design's parts.
    ".rd{font-size:16px;line-height:1.65;font-family:var(--body);color:var(--ink);background:var(--bg)}"
    ".rd section{margin:0;padding:0;border:0;border-radius:0;background:none;box-shadow:none}"
    ".rd main{display:block;max-width:1200px;margin:0 auto;padding:28px}"
    // Regions: an empty region, an empty slot, and a wrapper whose regions are all empty leave no gap.
    ".rd [data-region]{min-width:0}"
    ".rd [data-region]:empty,.rd [data-slot]:empty{display:none}"
    ".rd "
    ":is(aside,article,div,section):has(>[data-region]):not(:has(>:not([data-region]:empty))){display:none}"
    // Type.
    ".rd :is(h1,h2,h3,h4){font-family:var(--head);color:inherit;line-height:1.12}"
    ".rd h1{font-size:clamp(32px,5vw,76px);margin:16px 0}"
    ".rd a{color:inherit}"
    ".rd :is(img,svg,video){max-width:100%}"
    // Hero: the picture fills whatever box the design gives it, without the site's own effects.
    ".rd .d-hero{position:relative}"
    ".rd .d-hero figure{margin:0}"
    ".rd .d-hero figure>[data-slot],.rd :is(.d-arch-photo,.d-neon-window)>[data-slot]{height:100%}"
    ".rd .d-hero figure:not(:has(figcaption)):has(>[data-slot]:empty){display:none}"
    ".rd .d-hero img{display:block;width:100%;height:100%;object-fit:cover}"
    ".rd .d-hero :is(.hero-bg,img){position:static;transform:none;filter:none;animation:none}"
    ".rd .d-hero .actions{display:flex;flex-wrap:wrap;gap:12px}"
    ".rd .d-hero :is(.badge,.eyebrow){background:transparent;color:inherit}"
    ".rd .d-hero :is(.badge,.eyebrow)+:is(.badge,.eyebrow){margin-inline-start:.75em}"
    // Navigation: the links always show in full; the site's folding menu does not apply here.
    ".rd .d-nav{position:relative;z-index:10;padding:20px;background:var(--bg);color:var(--ink)}"
    ".rd .d-nav "
    ".links{position:static;display:flex;flex-wrap:wrap;gap:16px;margin:0;padding:0;list-style:none;"
    "box-shadow:none;border:0;background:none}"
    ".rd .d-nav .more{display:none}"
    ".rd .d-nav .brand{display:inline-flex;flex-wrap:wrap;align-items:center;gap:8px;white-space:normal;"
    "font-family:var(--head);font-size:20px}"
    ".rd .d-nav summary{display:flex;align-items:center;min-height:44px;cursor:pointer}"
    ".rd .d-nav a{padding:8px;text-decoration:none}"
    // Buttons.
    ".rd .btn{display:inline-flex;align-items:center;justify-content:center;min-height:44px;padding:12px "
    "20px;"
    "border:1px solid currentColor;border-radius:4px;background:var(--accent);color:var(--on-accent);"
    "font-weight:600;text-align:center;text-decoration:none}"
    // Parts.
    ".rd .d-part{margin:0;padding:28px 0;background:transparent;border:0}"
    ".rd .d-part :is(.sec-head,.features,.prose){width:100%;max-width:none;padding:0}"
    ".rd .d-part h2{font-size:clamp(26px,3vw,36px);line-height:1.1;margin:0 0 16px}"
    ".rd .d-part h3{font-size:clamp(19px,2vw,22px)}"
    ".rd .part-story h3{font-size:22px}"
    // Blocks of the site that share one part keep apart.
    ".rd .d-part [data-slot]>section+section{margin-top:28px}"
    // Menu: a dish is a bare box for the design's template to arrange.
    ".rd .menu{display:grid;gap:18px;margin:0;padding:0;list-style:none}"
    ".rd .menu>:where(.mi,li){display:block;position:relative;padding:18px;background:transparent}"
    ".rd .menu>:where(.mi,li) :where(:not(button,.btn,input,select,textarea)){margin:0;padding:0;border:0;"
    "background:none}"
    ".rd .menu :is(img,.mi-img){display:block;width:100%;height:100%;object-fit:cover;border-radius:0}"
    ".rd .menu figure{overflow:hidden}"
    ".rd .menu figure>[data-slot]{height:100%}"
    ".rd .menu figure:not(:has(figcaption)):has(>[data-slot]:empty){display:none}"
    ".rd .d-dish-heading{display:flex;flex-wrap:wrap;align-items:baseline;gap:10px}"
    ".rd .d-dish-heading>:first-child{flex:1 1 12ch;min-width:0}"
    ".rd .d-dish-heading :where(h4,b){font-size:20px}"
    ".rd .d-dish-heading>:last-child{margin-inline-start:auto;white-space:nowrap;font-weight:600}"
    ".rd .menu :is(.mi-add,.edit-btn){margin-top:12px}"
    ".rd .menu .mi-meta{display:flex;flex-wrap:wrap;gap:6px}"
    ".rd .mi-add :is(button,.ib){min-width:44px;min-height:44px}"
    ".rd .menu button.mi-add,.rd .mi-add .btn{min-height:40px}"
    // Footer.
    ".rd .d-footer{padding:32px;border-top:1px solid currentColor;background:var(--surface)}"
    ".rd .d-footer nav>[data-slot]{display:flex;flex-wrap:wrap;gap:18px}"
    ".rd .d-footer .cta-band{display:flex;flex-wrap:wrap;align-items:center;justify-content:space-between;"
    "gap:18px;padding-bottom:28px;margin-bottom:28px;border-bottom:1px solid currentColor}"
    ".rd .d-footer .cta-band .actions{display:flex;flex-wrap:wrap;gap:12px}"
    ".rd .d-footer .cols{display:grid;grid-template-columns:repeat(auto-fit,minmax(min(100%,200px),1fr));"
    "gap:28px}"
    ".rd .d-footer .cols :is(h3,h4,h5){font-size:15px;text-transform:uppercase;letter-spacing:.06em}"
    ".rd .d-footer-legal{margin-top:30px}"
    ".rd .d-footer :is(.legal,.bottom){padding:12px 0}"
    // Other content the site draws.
    ".rd :is(.reveal,[data-reveal]){opacity:1;transform:none;transition:none}"
    ".rd .gal{display:grid;grid-template-columns:repeat(3,minmax(0,1fr));gap:10px}"
    ".rd .gal>*{min-height:140px;width:100%;object-fit:cover}"
    ".rd .d-contact-data>[data-slot]{display:grid;gap:18px}"
    ".rd .part-contact a{display:inline-flex;align-items:center;min-height:44px}"
    ".rd .part-contact,.rd .part-contact :is(address,blockquote){font-style:normal}"
    ".rd .mapcard{position:relative;height:320px;overflow:hidden}"
    ".rd .mapcard>:is(span,figcaption,p){position:absolute;inset-inline-start:12px;bottom:12px;padding:6px "
    "10px;"
    "color:var(--ink);background:var(--surface)}"
    ".rd .tag{padding:1px 8px;border-radius:999px;color:var(--ink);background:var(--surface)}"
    ".rd .secnav{display:flex;flex-wrap:wrap;gap:8px 16px}"
    ".rd table{border-collapse:collapse}"
    ".rd :is(th,td){padding-block:6px;padding-inline:0 20px;text-align:start;font-weight:normal}"
    ".rd caption{font-weight:bold}"
    ".rd .closed{font-weight:bold;color:inherit}"
    ".rd :is(.acts,.slots){display:flex;flex-wrap:wrap;gap:10px}"
    ".rd .hl-form{display:grid;grid-template-columns:repeat(auto-fit,minmax(min(100%,320px),1fr));gap:10px "
    "18px}"
    ".rd .panel{color:var(--ink);background:var(--surface)}"
    ".rd .hl-form :is(input,textarea){color:var(--ink);background:var(--surface)}"
    ".rd :is(.chip,.slot){min-height:44px}"
    // Long hero titles, marked by the site, stay smaller whatever size the design gives its title.
    ".rd .d-hero h1.hl-long{font-size:clamp(28px,4vw,56px);line-height:1.08}";

constexpr std::string_view kRdSmallScreenSheet =
    "@media(max-width:760px){"
    ".rd{padding-inline-start:0}"
    ".rd main{padding:18px 16px}"
    // A side rail becomes a row at the top.
    ".rd "
    ".d-rail{position:relative;inset:auto;display:flex;flex-direction:row;flex-wrap:wrap;align-items:center;"
    "width:auto;height:auto;overflow:visible}"
    ".rd .d-rail .links{flex-direction:row}"
    // Navigation: one line of links that scrolls sideways rather than pushing the page wider.
    ".rd .d-nav{padding:12px;border-radius:0;flex-wrap:wrap}"
    ".rd .d-nav .brand{font-size:16px}"
    ".rd .d-nav .links{flex-wrap:nowrap;gap:4px;max-width:100%;overflow-x:auto;scrollbar-width:none;"
    "font-size:13px;white-space:nowrap}"
    ".rd .d-nav .links::-webkit-scrollbar{display:none}"
    ".rd .d-nav:not(.d-button){display:flex;align-items:center}"
    ".rd .d-nav:not(.d-button)>[data-slot='.brand']{order:-1}"
    ".rd .d-nav:not(.d-button)>:not([data-slot='.brand'],[data-slot='.acctbtn'],summary){order:1;"
    "flex:1 0 100%;min-width:0}"
    // Hero: one column, at most the screen's width.
    ".rd .d-hero{max-width:100%}"
    ".rd .d-hero>:nth-child(n){width:auto;max-width:calc(100% - 24px);margin:12px;padding:20px 16px;gap:16px}"
    ".rd .d-hero h1{font-size:clamp(28px,8.5vw,40px);line-height:1.08}"
    ".rd .d-hero :is(.d-split,.d-polaroids,.d-route,.d-magazine,.d-profile,.d-collage,.d-album,.d-bento,"
    ".d-gallery,.d-story,.d-patchwork){display:grid;grid-template-columns:minmax(0,1fr);grid-template-areas:"
    "none}"
    ".rd .d-hero :is(.d-split,.d-polaroids,.d-route,.d-magazine,.d-profile,.d-collage,.d-album,.d-bento,"
    ".d-gallery,.d-story,.d-patchwork)>*{grid-column:auto;grid-row:auto}"
    ".rd .d-hero>* figure{width:100%;max-width:100%}"
    ".rd .d-profile figure{width:150px;max-width:150px;height:150px}"
    ".rd .d-cover figure{inset:80px 10px 20px}"
    ".rd .d-cover header{margin-top:150px}"
    ".rd .d-map>header{padding:20px}"
    ".rd .d-type-foot{display:grid;grid-template-columns:minmax(0,1fr)}"
    // Menu: one column of full-width dishes.
    ".rd .d-menu .menu{grid-template-columns:minmax(0,1fr);columns:auto}"
    ".rd .menu>:is(.mi,li):nth-child(n){grid-column:auto}"
    ".rd .menu article{width:100%;max-width:100%}"
    ".rd .d-part :is(.sec-head,.features,.prose){padding-inline:0}"
    // Wherever the skeleton puts the hero after other regions, it comes first; wrappers that hold the
    // navigation keep their order, so the links stay above the hero.
    ".rd .restaurant-composition "
    ":is(main,div,header,article,aside,section):has([data-region=hero]:not(:empty))"
    ":not(:has([data-region=nav]:not(:empty))){display:flex;flex-direction:column}"
    ".rd .restaurant-composition "
    ":is(main,div,header,article,aside,section):has([data-region=hero]:not(:empty))"
    ":not(:has([data-region=nav]:not(:empty)))>:is([data-region=hero],:has([data-region=hero])){order:-1}"
    "}";

} // namespace

std::string_view restaurantDesignBaseCss() {
    return kRdBaseSheet;
}

std::string_view restaurantDesignSmallScreenCss() {
    return kRdSmallScreenSheet;
}

} // namespace harlune
