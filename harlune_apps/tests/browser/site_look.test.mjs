// The look choices a website wears as body classes, and the look's type, spacing and picture values, read
// back as Chromium computes them on the home page of the fixture restaurant served by a real app server in
// each look: the buttons' shape and case, the top bar and its links, the cover's alignment and shading, the
// borders and shadows of cards, menu items as cards or as rows, heading sizes, block spacing and gaps, the
// shape of photos, and the browser's colour scheme. An older preset, which carries none of the classes and
// few of the values, shows the plain styles.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { after, before, test } from 'node:test';

import {
    LAPTOP,
    PHONE,
    launchChromium,
    openPage,
    restaurantLayout,
    siteDrawn,
    startRestaurant,
} from './site_fixture.mjs';

if (!existsSync(process.env.CHROMIUM_PATH || '/usr/bin/chromium')) {
    console.log('Chromium is not installed: the site look tests are skipped');
    process.exit(77);
}

// What each look must show. buttons: the case and corner radius of the cover's button and of a dish's "Add"
// button. nav: the top bar's blur, whether its background lets the page through, and the colour of its
// bottom rule. hero: the alignment of the cover's words and whether their box stands in the middle.
// cards: the border colour and shadow of a feature, a review and a dish. menu: how a dish's photo
// and words stand (side by side or the photo across the top).
// links: the case of the top bar's links. scheme: the colour scheme the browser draws its controls in.
// type: the sizes of the cover's heading and a section heading on a phone and on a wide screen, and of a
// feature's heading. spacing: the space above a block on a phone and on a wide screen, and the gaps of the
// features, reviews, menu and gallery. photos: the width / height of a dish's and a gallery's photo.
// cover: the alphas of the shading over the cover photo, in the order of its gradient.
const everyCard = (card) => [card, card, card].join(' | ');
const PLAIN = {
    links: 'none',
    scheme: 'light',
    type: 'h1 32px-57.6px h2 24px-33.6px h3 17.6px',
    spacing: 'blocks 28px-56px gaps 16px 16px 14px 12px',
    photos: 'dish 1.00 gallery 1.33',
    cover: 'shade 0.72 0.25',
};
// The heading sizes of each type scale, and the spacing of each density.
const TYPE = {
    1.2: 'h1 36px-57px h2 28px-36px h3 21px',
    1.25: 'h1 40px-76px h2 30px-44px h3 22px',
    1.333: 'h1 40px-84px h2 30px-48px h3 25px',
};
const SPACING = {
    compact: 'blocks 38px-58px gaps 19px 19px 19px 19px',
    cosy: 'blocks 48px-72px gaps 24px 24px 24px 24px',
    airy: 'blocks 60px-90px gaps 30px 30px 30px 30px',
};
// The looks' shading over a cover photo: the usual gradient, and the darker scrim.
const GRADIENT = 'shade 0.18 0.4 0.76';
const SCRIM = 'shade 0.42 0.58 0.66';
const LOOKS = [
    {
        style: 'modern',
        classes: 'st-modern',
        buttons: 'none 14px / none 999px',
        nav: 'blur see-through line-rule',
        hero: 'start aside',
        cards: 'line-border shadow | line-border no-shadow | line-border shadow',
        menu: 'row',
        ...PLAIN,
    },
    {
        // An older dark preset with upper-case links: its links and controls follow, the rest stays plain.
        style: 'bold',
        classes: 'dark st-bold',
        buttons: 'none 12px / none 999px',
        nav: 'blur see-through line-rule',
        hero: 'start aside',
        cards: 'line-border shadow | line-border no-shadow | line-border shadow',
        menu: 'row',
        ...PLAIN,
        links: 'uppercase',
        scheme: 'dark',
    },
    {
        style: 'bistro',
        classes: 'ds st-bistro btn-rounded card-outlined nav-blur hero-left menu-cards',
        buttons: 'none 13px / none 13px',
        nav: 'blur see-through line-rule',
        hero: 'start aside',
        cards: everyCard('line-border no-shadow'),
        menu: 'column photo-across',
        links: 'none',
        scheme: 'light',
        type: TYPE[1.25],
        spacing: SPACING.cosy,
        photos: 'dish 1.33 gallery 1.33',
        cover: GRADIENT,
    },
    {
        // The owner's "sharp" corners turn the bistro's buttons square.
        style: 'bistro',
        design: 'corners=sharp',
        classes: 'ds st-bistro btn-square card-outlined nav-blur hero-left menu-cards',
        buttons: 'uppercase 2px / uppercase 2px',
        nav: 'blur see-through line-rule',
        hero: 'start aside',
        cards: everyCard('line-border no-shadow'),
        menu: 'column photo-across',
        links: 'none',
        scheme: 'light',
        type: TYPE[1.25],
        spacing: SPACING.cosy,
        photos: 'dish 1.33 gallery 1.33',
        cover: GRADIENT,
    },
    {
        // The owner's "compact" spacing tightens the bistro's blocks and gaps, and nothing else.
        style: 'bistro',
        design: 'density=compact',
        classes: 'ds st-bistro btn-rounded card-outlined nav-blur hero-left menu-cards',
        buttons: 'none 13px / none 13px',
        nav: 'blur see-through line-rule',
        hero: 'start aside',
        cards: everyCard('line-border no-shadow'),
        menu: 'column photo-across',
        links: 'none',
        scheme: 'light',
        type: TYPE[1.25],
        spacing: SPACING.compact,
        photos: 'dish 1.33 gallery 1.33',
        cover: GRADIENT,
    },
    {
        style: 'street',
        classes: 'ds st-street btn-square card-outlined nav-solid hero-left menu-cards',
        buttons: 'uppercase 4px / uppercase 4px',
        nav: 'no-blur solid no-rule',
        hero: 'start aside',
        cards: everyCard('line-border no-shadow'),
        menu: 'column photo-across',
        links: 'uppercase',
        scheme: 'light',
        type: TYPE[1.333],
        spacing: SPACING.compact,
        photos: 'dish 1.00 gallery 1.00',
        cover: GRADIENT,
    },
    {
        style: 'editorial',
        classes: 'ds st-editorial btn-square card-flat nav-line hero-left menu-list',
        buttons: 'uppercase 2px / uppercase 2px',
        nav: 'no-blur solid ink-rule',
        hero: 'start aside',
        cards: everyCard('no-border no-shadow'),
        menu: 'row',
        links: 'uppercase',
        scheme: 'light',
        type: TYPE[1.333],
        spacing: SPACING.airy,
        photos: 'dish 1.00 gallery 1.50',
        cover: GRADIENT,
    },
    {
        style: 'salon',
        classes: 'ds st-salon btn-pill card-flat nav-blur hero-center menu-list',
        buttons: 'none 999px / none 999px',
        nav: 'blur see-through line-rule',
        hero: 'center middle',
        cards: everyCard('no-border no-shadow'),
        menu: 'row',
        links: 'uppercase',
        scheme: 'light',
        type: TYPE[1.25],
        spacing: SPACING.airy,
        photos: 'dish 1.00 gallery 1.50',
        cover: GRADIENT,
    },
    {
        style: 'green',
        classes: 'ds st-green btn-pill card-elevated nav-blur hero-left menu-cards',
        buttons: 'none 999px / none 999px',
        nav: 'blur see-through line-rule',
        hero: 'start aside',
        cards: everyCard('no-border shadow'),
        menu: 'column photo-across',
        links: 'none',
        scheme: 'light',
        type: TYPE[1.25],
        spacing: SPACING.airy,
        photos: 'dish 1.33 gallery 1.33',
        cover: GRADIENT,
    },
    {
        // The smallest type scale.
        style: 'cafe',
        classes: 'ds st-cafe btn-pill card-elevated nav-blur hero-left menu-cards',
        buttons: 'none 999px / none 999px',
        nav: 'blur see-through line-rule',
        hero: 'start aside',
        cards: everyCard('no-border shadow'),
        menu: 'column photo-across',
        links: 'none',
        scheme: 'light',
        type: TYPE[1.2],
        spacing: SPACING.cosy,
        photos: 'dish 1.00 gallery 1.00',
        cover: GRADIENT,
    },
    {
        // A dark preset with the darker scrim over its cover photo.
        style: 'finedining',
        classes: 'ds st-finedining btn-square card-flat nav-line hero-center menu-list dark',
        buttons: 'uppercase 2px / uppercase 2px',
        nav: 'no-blur solid ink-rule',
        hero: 'center middle',
        cards: everyCard('no-border no-shadow'),
        menu: 'row',
        links: 'uppercase',
        scheme: 'dark',
        type: TYPE[1.333],
        spacing: SPACING.airy,
        photos: 'dish 1.00 gallery 1.50',
        cover: SCRIM,
    },
];

// Wide enough for every look's largest headings.
const WIDE = { width: 1600, height: 900 };

// The fixture's home page with a photo on its cover and a gallery of the dishes.
async function homeWithPhotos(site) {
    const layout = await restaurantLayout({ site });
    const home = layout.pages.find((page) => page.id === 'home');
    home.blocks.find((block) => block.type === 'hero').image = 'https://images.example/cover.jpg';
    home.blocks.push({ type: 'gallery', title: 'From our kitchen', table: 'menu_items' });
    return layout;
}

// Reads the page's computed styles into the words of the table above.
function lookOf(page) {
    return page.evaluate(() => {
        const style = (selector) => {
            const element = document.querySelector(selector);
            if (!element) throw new Error(`nothing matches ${selector}`);
            return getComputedStyle(element);
        };
        // "rgb(r, g, b)", "rgba(r, g, b, a)" or, for mixed colours, "color(srgb r g b / a)".
        const alpha = (colour) => {
            const m = /^(?:rgba\([^,]+,[^,]+,[^,]+,|color\([^/]+\/)\s*([\d.]+)\)$/.exec(colour);
            return m ? Number(m[1]) : 1;
        };
        // The look's own colours as the page computes them, to name the colour of a border.
        const swatch = document.createElement('span');
        document.body.append(swatch);
        const colourOf = (value) => {
            swatch.style.color = value;
            return getComputedStyle(swatch).color;
        };
        const ink = colourOf('var(--ink)');
        const line = colourOf('var(--line)');
        const nameOf = (colour, width) => {
            if (parseFloat(width) === 0 || alpha(colour) === 0) return 'no';
            if (colour === ink) return 'ink';
            if (colour === line) return 'line';
            return colour;
        };
        const button = (selector) => {
            const s = style(selector);
            return `${s.textTransform} ${s.borderTopLeftRadius}`;
        };
        const nav = style('.topnav');
        const rule = nameOf(nav.borderBottomColor, nav.borderBottomWidth);
        const words = document.querySelector('.hero .ht').getBoundingClientRect();
        const cover = document.querySelector('main > .hero').getBoundingClientRect();
        const middle = Math.abs(words.left + words.width / 2 - (cover.left + cover.width / 2)) < 2;
        const cards = ['.feature', '.quote', 'li.mi'].map((selector) => {
            const s = style(selector);
            const border = nameOf(s.borderTopColor, s.borderTopWidth);
            return `${border}-border ${s.boxShadow === 'none' ? 'no-shadow' : 'shadow'}`;
        });
        const dish = document.querySelector('li.mi:has(> img.mi-img)');
        const photo = dish.querySelector(':scope > img.mi-img').getBoundingClientRect();
        const across = Math.abs(photo.width - dish.clientWidth) < 1;
        swatch.remove();
        return {
            links: style('.topnav .links a').textTransform,
            scheme: getComputedStyle(document.documentElement).colorScheme,
            classes: document.body.className,
            buttons: `${button('.hero .actions .btn')} / ${button('.mi-add')}`,
            nav: [
                nav.backdropFilter === 'none' ? 'no-blur' : 'blur',
                alpha(nav.backgroundColor) < 1 ? 'see-through' : 'solid',
                `${rule}-rule`,
            ].join(' '),
            hero: `${style('.hero .ht').textAlign} ${middle ? 'middle' : 'aside'}`,
            cards: cards.join(' | '),
            menu: `${getComputedStyle(dish).flexDirection}${across ? ' photo-across' : ''}`,
        };
    });
}

// Reads the sizes the look sets at one window width: the cover's heading, a section heading, a feature's
// heading, the space above a block, the gaps of the grids, the shape of photos and the cover's shading.
function scaleOf(page) {
    return page.evaluate(() => {
        const style = (selector, pseudo) => {
            const element = document.querySelector(selector);
            if (!element) throw new Error(`nothing matches ${selector}`);
            return getComputedStyle(element, pseudo);
        };
        const shape = (selector) => {
            const box = document.querySelector(selector).getBoundingClientRect();
            return (box.width / box.height).toFixed(2);
        };
        const gaps = ['.features', '.quotes', 'ul.menu', '.gal'].map((selector) => style(selector).rowGap);
        const shade = [...style('main > .hero', '::after').backgroundImage.matchAll(/rgba\(0, 0, 0, ([\d.]+)\)/g)];
        return {
            h1: style('.hero h1').fontSize,
            h2: style('[data-block="features"] .sec-head h2').fontSize,
            h3: style('.feature h3').fontSize,
            block: style('[data-block="features"]').paddingTop,
            gaps: gaps.join(' '),
            photos: `dish ${shape('li.mi > img.mi-img')} gallery ${shape('.gal .gal-img')}`,
            cover: `shade ${shade.map((stop) => stop[1]).join(' ')}`,
        };
    });
}

// Opens the home page in a window of the given size and reads it.
async function seen(page, origin, viewport, read) {
    await page.setViewportSize(viewport);
    await page.goto(origin + '/');
    await siteDrawn(page);
    return read(page);
}

let browser;
let sites;

before(async () => {
    [browser, ...sites] = await Promise.all([
        launchChromium(),
        ...LOOKS.map(async ({ style, design }) =>
            startRestaurant({ layout: await homeWithPhotos(design ? { style, design } : { style }) }),
        ),
    ]);
});
after(async () => {
    await Promise.all([browser?.close(), ...(sites ?? []).map((site) => site?.stop())]);
});

test('each look choice and value shows on the page, and a page without them shows the plain style', async () => {
    const page = await openPage(browser);
    const shown = [];
    const expected = [];
    for (const [n, { style, design, ...wanted }] of LOOKS.entries()) {
        const { origin } = sites[n];
        const look = design ? `${style} with ${design}` : style;
        const choices = await seen(page, origin, LAPTOP, lookOf);
        // The script adds classes of its own after the look's.
        if (choices.classes.startsWith(wanted.classes + ' ')) choices.classes = wanted.classes;
        const phone = await seen(page, origin, PHONE, scaleOf);
        const wide = await seen(page, origin, WIDE, scaleOf);
        shown.push({
            look,
            ...choices,
            type: `h1 ${phone.h1}-${wide.h1} h2 ${phone.h2}-${wide.h2} h3 ${wide.h3}`,
            spacing: `blocks ${phone.block}-${wide.block} gaps ${wide.gaps}`,
            photos: wide.photos,
            cover: wide.cover,
        });
        expected.push({ look, ...wanted });
    }
    // All looks at once, so a failure shows every look that is wrong.
    assert.deepEqual(shown, expected);
    page.checkClean();
    await page.done();
});
