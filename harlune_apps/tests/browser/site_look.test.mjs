// The look choices a website wears as body classes, read back as Chromium computes them on the home page of
// the fixture restaurant served by a real app server in each look: the buttons' shape and case, the top bar,
// the cover's alignment, the borders and shadows of cards, and menu items as cards or as rows. An older
// preset, which carries none of the classes, shows the plain styles.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { after, before, test } from 'node:test';

import { launchChromium, openPage, siteDrawn, startRestaurant } from './site_fixture.mjs';

if (!existsSync(process.env.CHROMIUM_PATH || '/usr/bin/chromium')) {
    console.log('Chromium is not installed: the site look tests are skipped');
    process.exit(77);
}

// What each look must show. buttons: the case and corner radius of the cover's button and of a dish's "Add"
// button. nav: the top bar's blur, whether its background lets the page through, and the colour of its
// bottom rule. hero: the alignment of the cover's words and whether their box stands in the middle.
// cards: the border colour and shadow of a feature, a review and a dish. menu: how a dish's photo
// and words stand (side by side or the photo across the top).
const everyCard = (card) => [card, card, card].join(' | ');
const LOOKS = [
    {
        style: 'modern',
        classes: 'st-modern',
        buttons: 'none 14px / none 999px',
        nav: 'blur see-through line-rule',
        hero: 'start aside',
        cards: 'line-border shadow | line-border no-shadow | line-border shadow',
        menu: 'row',
    },
    {
        style: 'bistro',
        classes: 'ds st-bistro btn-rounded card-outlined nav-blur hero-left menu-cards',
        buttons: 'none 13px / none 13px',
        nav: 'blur see-through line-rule',
        hero: 'start aside',
        cards: everyCard('line-border no-shadow'),
        menu: 'column photo-across',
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
    },
    {
        style: 'street',
        classes: 'ds st-street btn-square card-outlined nav-solid hero-left menu-cards',
        buttons: 'uppercase 4px / uppercase 4px',
        nav: 'no-blur solid no-rule',
        hero: 'start aside',
        cards: everyCard('line-border no-shadow'),
        menu: 'column photo-across',
    },
    {
        style: 'editorial',
        classes: 'ds st-editorial btn-square card-flat nav-line hero-left menu-list',
        buttons: 'uppercase 2px / uppercase 2px',
        nav: 'no-blur solid ink-rule',
        hero: 'start aside',
        cards: everyCard('no-border no-shadow'),
        menu: 'row',
    },
    {
        style: 'salon',
        classes: 'ds st-salon btn-pill card-flat nav-blur hero-center menu-list',
        buttons: 'none 999px / none 999px',
        nav: 'blur see-through line-rule',
        hero: 'center middle',
        cards: everyCard('no-border no-shadow'),
        menu: 'row',
    },
    {
        style: 'green',
        classes: 'ds st-green btn-pill card-elevated nav-blur hero-left menu-cards',
        buttons: 'none 999px / none 999px',
        nav: 'blur see-through line-rule',
        hero: 'start aside',
        cards: everyCard('no-border shadow'),
        menu: 'column photo-across',
    },
];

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

let browser;
let sites;

before(async () => {
    [browser, ...sites] = await Promise.all([
        launchChromium(),
        ...LOOKS.map(({ style, design }) => startRestaurant({ site: design ? { style, design } : { style } })),
    ]);
});
after(async () => {
    await Promise.all([browser?.close(), ...(sites ?? []).map((site) => site?.stop())]);
});

test('each look choice shows on the page, and a page without it shows the plain style', async () => {
    const page = await openPage(browser);
    const shown = [];
    const expected = [];
    for (const [n, { style, design, ...wanted }] of LOOKS.entries()) {
        await page.goto(sites[n].origin + '/');
        await siteDrawn(page);
        const look = design ? `${style} with ${design}` : style;
        const seen = await lookOf(page);
        // The script adds classes of its own after the look's.
        if (seen.classes.startsWith(wanted.classes + ' ')) seen.classes = wanted.classes;
        shown.push({ look, ...seen });
        expected.push({ look, ...wanted });
    }
    // All looks at once, so a failure shows every look that is wrong.
    assert.deepEqual(shown, expected);
    page.checkClean();
    await page.done();
});
