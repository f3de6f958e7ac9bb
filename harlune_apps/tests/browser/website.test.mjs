// The business website as a visitor sees it, against a real app server over the fixture restaurant: start-up
// with a broken boot block, the home page and the menu drawn from the server's records, keyboard reach,
// live updates and the preview under the browser's clock, "#edit" and "#pin=", a 500-dish menu with
// awkward names, broken pictures and broken answers, body-text contrast across templates, and pictures of
// home and menu at phone and laptop width in English and Persian.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import {
    LAPTOP,
    PHONE,
    PIN,
    api,
    assertNoSidewaysOverflow,
    contrastRatio,
    launchChromium,
    openPage,
    restaurantLayout,
    restaurantRecords,
    savePicture,
    siteDrawn,
    startRestaurant,
} from './site_fixture.mjs';
import { startApp } from './harness.mjs';

if (!existsSync(process.env.CHROMIUM_PATH || '/usr/bin/chromium')) {
    console.log('Chromium is not installed: the website tests are skipped');
    process.exit(77);
}

const PREVIEW_TOKEN = 'fixture-preview-token';
const LOAD_ERROR = /Failed to load resource/;

let browser;
let app;
let port;

before(async () => {
    [browser, app] = await Promise.all([launchChromium(), startRestaurant()]);
    port = new URL(app.origin).port;
});
after(async () => {
    await Promise.all([browser?.close(), app?.stop()]);
});

const drawn = (page) => siteDrawn(page);

// A page whose clock stands still until the test moves it.
async function stillPage(options) {
    const page = await openPage(browser, options);
    await page.clock.pauseAt(new Date('2026-12-19T12:30:01Z'));
    return page;
}

// Runs the page's clock and waits for the answer the timer asks for.
async function tick(page, ms, path) {
    const answered = page.waitForResponse((response) => new URL(response.url()).pathname === path, { timeout: 5000 });
    await page.clock.runFor(ms);
    return answered;
}

// A marker that a reload wipes.
const mark = (page) => page.evaluate(() => (window.__kept = true));
const marked = (page) => page.evaluate(() => window.__kept === true);

test('a missing or broken boot block counts as empty and the page still starts', async () => {
    const cases = [
        ['missing', (html) => html.replace(/<script[^>]*id="boot"[^>]*>[\s\S]*?<\/script>/, '')],
        ['not JSON', (html) => html.replace(/(<script[^>]*id="boot"[^>]*>)[\s\S]*?(<\/script>)/, '$1{"words": {broken$2')],
        ['a list', (html) => html.replace(/(<script[^>]*id="boot"[^>]*>)[\s\S]*?(<\/script>)/, '$1[1,2]$2')],
    ];
    const page = await openPage(browser);
    for (const [what, change] of cases) {
        await page.unrouteAll();
        await page.route(app.origin + '/', async (route) => {
            const response = await route.fetch();
            await route.fulfill({ response, body: change(await response.text()) });
        });
        await page.goto(app.origin + '/');
        await drawn(page);
        assert.equal(await page.locator('main h1').first().textContent(), 'Real Neapolitan cooking, right by the harbour', what);
        assert.ok((await page.locator('.mi').count()) > 0, `${what}: the favourites are drawn`);
    }
    page.checkClean();
    await page.done();
});

test('home and menu are drawn from the server’s records and reachable by keyboard', async () => {
    const { body: dishes } = await api(app, 'GET', 't/menu_items');
    const page = await openPage(browser);
    await page.goto(app.origin + '/p/menu');
    await drawn(page);
    const shown = await page.$$eval('li.mi', (items) =>
        items.map((li) => ({
            id: li.dataset.dish,
            name: li.querySelector('.mi-top h4').textContent,
            price: li.querySelector('.price').textContent,
            category: li.closest('.menu-section').querySelector(`ul.menu:has(> li[data-dish="${li.dataset.dish}"])`).previousElementSibling.textContent,
        })),
    );
    assert.equal(shown.length, dishes.length);
    for (const dish of dishes) {
        const item = shown.find((each) => each.id === String(dish.id));
        assert.ok(item, `${dish.name} is on the menu`);
        assert.equal(item.name, dish.name);
        const pounds = Number.isInteger(dish.price) ? String(dish.price) : dish.price.toFixed(2);
        assert.equal(item.price, '£' + pounds);
        assert.equal(item.category, dish.category);
    }
    // Tab order: the brand, the page links, then the search box.
    const reached = [];
    for (let i = 0; i < 16; i++) {
        await page.keyboard.press('Tab');
        reached.push(await page.evaluate(() => {
            const e = document.activeElement;
            return (e.closest('.links') ? 'link:' : e.localName + ':') + (e.getAttribute('type') === 'search' ? 'search' : e.textContent.trim());
        }));
    }
    const menuLink = reached.indexOf('link:Menu');
    const searchAt = reached.indexOf('input:search');
    assert.ok(menuLink >= 0 && searchAt > menuLink, `tab order: ${reached.join(', ')}`);
    // Sections follow the order of the category's choices, and the section links point at their headings.
    assert.deepEqual(await page.$$eval('.menu-section > h3', (heads) => heads.map((head) => head.textContent)), [
        'Starters',
        'Pizza',
        'Pasta',
        'Desserts',
        'Drinks',
        'Sides',
    ]);
    const targets = await page.$$eval('.secnav a', (links) => links.map((a) => !!document.querySelector(a.getAttribute('href'))));
    assert.ok(targets.length === 6 && targets.every(Boolean));
    // Dietary tags and allergens, as text.
    const burrata = page.locator('li.mi', { hasText: 'Burrata' });
    assert.deepEqual(await burrata.locator('.tag').allTextContents(), ['Vegetarian', 'Gluten free', 'Contains: Milk']);
    assert.equal(await page.locator('.topnav .links a[aria-current="page"]').textContent(), 'Menu');
    // The search box has a label and narrows the menu.
    const search = page.getByLabel('Search');
    await search.fill('pepe');
    assert.deepEqual(await page.locator('li.mi:visible h4').allTextContents(), ['Cacio e pepe']);
    await search.fill('nothing like this');
    assert.equal(await page.locator('li.mi:visible').count(), 0);
    assert.ok(await page.getByText('Nothing found.').isVisible());
    await search.fill('');
    // The home page: its hero, the popular dishes only, the reviews and the contact details.
    await page.goto(app.origin + '/');
    await drawn(page);
    assert.deepEqual(await page.$$eval('main > [data-block]', (blocks) => blocks.map((b) => b.dataset.block)), [
        'hero',
        'features',
        'list',
        'testimonials',
        'contact',
    ]);
    const popular = dishes.filter((dish) => dish.popular).map((dish) => dish.name);
    assert.deepEqual(await page.locator('li.mi h4').allTextContents(), popular);
    assert.equal(await page.locator('blockquote.quote').count(), 3);
    assert.equal(await page.locator('[data-block="contact"] a[href^="tel:"]').first().getAttribute('href'), 'tel:02079460123');
    assert.match(await page.locator('.hero .badge').textContent(), /^Open now · until 22:30$/);
    page.checkClean();
    await page.done();
});

test('an address that names no page says so and leads home; unknown blocks are drawn as text', async () => {
    const page = await openPage(browser, { allowErrors: [LOAD_ERROR] });
    await page.goto(app.origin + '/p/no-such-page');
    await drawn(page);
    assert.equal(await page.locator('main h1').textContent(), 'This page doesn’t exist.');
    assert.equal(await page.getByRole('link', { name: 'Go to the home page' }).getAttribute('href'), '/');
    await page.route(app.origin + '/api/_spec', async (route) => {
        const response = await route.fetch();
        const spec = await response.json();
        spec.pages[0].blocks.unshift({ type: 'countdown', title: '<img src=x id=injected>', text: 'Opens in <b>3</b> days' });
        await route.fulfill({ response, json: spec });
    });
    await page.goto(app.origin + '/');
    await drawn(page);
    const unknown = page.locator('main > [data-block="countdown"]');
    assert.equal(await unknown.locator('h2').textContent(), '<img src=x id=injected>');
    assert.equal(await unknown.locator('p').textContent(), 'Opens in <b>3</b> days');
    assert.equal(await page.locator('#injected').count(), 0);
    page.checkClean();
    await page.done();
});

test('blocks whose texts were taken off leave no empty box and no heading over nothing', async () => {
    // The home page as taking the template's texts off leaves it: a headline with no line under it, points
    // and a story emptied, directions gone.
    const emptied = (spec, { details }) => {
        spec.pages[0].blocks = [
            { type: 'hero', title: spec.name, button: 'Order now', link: 'order' },
            { type: 'features', title: 'Why guests come back', text: '' },
            { type: 'text', title: 'Our story', text: ' \n \n' },
            { type: 'contact', title: 'Find us' },
        ];
        if (!details) {
            for (const key of ['address', 'phone', 'email', 'lat', 'lng']) delete spec.site[key];
            // Nor any way to order that the contact block could list.
            for (const table of spec.tables) table.fields = table.fields.filter((field) => !(table.id === 'orders' && field.id === 'type'));
        }
        return spec;
    };
    const cases = [
        { name: 'details left', details: true, hours: true, shown: ['hero', 'contact'] },
        { name: 'no details, the opening hours', details: false, hours: true, shown: ['hero', 'contact'] },
        { name: 'nothing to tell', details: false, hours: false, shown: ['hero'] },
        // The owner editing the site in place still finds them, to write into.
        { name: 'editing in place', details: false, hours: false, editing: true, shown: ['hero', 'features', 'text', 'contact'] },
        // A design pours the drawn blocks into its own parts, which carry no block marks.
        { name: 'a restaurant design', details: true, hours: false, design: true },
    ];
    for (const { name, details, hours, editing, design, shown } of cases) {
        const page = await openPage(browser);
        if (design) await page.context().setExtraHTTPHeaders({ 'x-hl-site-theme': '215', 'x-hl-site-palette': '1' });
        if (editing) await page.addInitScript(([key, pin]) => localStorage.setItem(key, pin), ['appkey_' + port, PIN]);
        await page.route(app.origin + '/api/_spec', async (route) => {
            const response = await route.fetch();
            await route.fulfill({ response, json: emptied(await response.json(), { details }) });
        });
        if (!hours) await page.route(app.origin + '/api/t/opening_hours*', (route) => route.fulfill({ json: [] }));
        await page.goto(app.origin + (editing ? '/#edit' : '/'));
        await drawn(page);
        if (hours) await page.locator('[data-block="contact"] .now').waitFor();
        if (shown) {
            const visible = await page.$$eval('main > [data-block]', (blocks) =>
                blocks.filter((block) => block.getClientRects().length > 0).map((block) => block.dataset.block),
            );
            assert.deepEqual(visible, shown, name);
        }
        for (const heading of ['Why guests come back', 'Our story'])
            assert.equal(await page.getByText(heading).filter({ visible: true }).count(), editing ? 1 : 0, `${name}: ${heading}`);
        // The hero keeps its headline and button, with no empty line under them.
        assert.equal(await page.locator('[data-block="hero"] h1, .restaurant-composition [data-region="hero"] h1').first().textContent(), 'Trattoria Bella', name);
        assert.equal(await page.locator('.hero p.lead').count(), 0, name);
        const hero = page.locator('[data-block="hero"], .restaurant-composition [data-region="hero"]').first();
        assert.equal(await hero.getByRole('link', { name: 'Order now' }).count(), 1, name);
        assert.equal(await page.locator('[data-block="contact"] .lead2').count(), 0, name);
        page.checkClean();
        await page.done();
    }
});

test('live updates: the first check sets the revision, a change reloads at the same scroll or offers it once', async () => {
    const page = await stillPage();
    await page.goto(app.origin + '/p/menu');
    await drawn(page);
    await tick(page, 20_000, '/api/_live');
    await mark(page);
    await tick(page, 20_000, '/api/_live');
    assert.ok(await marked(page), 'the same revision does not reload');

    await page.evaluate(() => window.scrollTo(0, 1500));
    const added = await api(app, 'POST', 't/menu_items', { name: 'Panna cotta', category: 'Desserts', price: 6.5 });
    assert.equal(added.status, 200, added.text);
    const reloaded = page.waitForEvent('load');
    await page.clock.runFor(20_000);
    await reloaded;
    await drawn(page);
    await page.clock.runFor(100);
    assert.ok(!(await marked(page)), 'a new revision reloads the page');
    assert.ok(await page.locator('li.mi', { hasText: 'Panna cotta' }).isVisible());
    assert.ok(Math.abs((await page.evaluate(() => window.scrollY)) - 1500) <= 2, 'the scroll position is kept');

    // Typing in the search box: the page offers the reload once instead.
    await tick(page, 20_000, '/api/_live');
    await mark(page);
    await page.getByLabel('Search').focus();
    for (const name of ['Affogato', 'Cannoli']) {
        await api(app, 'POST', 't/menu_items', { name, category: 'Desserts', price: 5 });
        await tick(page, 20_000, '/api/_live');
    }
    assert.ok(await marked(page), 'no reload while an input is focused');
    assert.equal(await page.locator('.update-note').count(), 1);
    assert.equal(await page.locator('.update-note').textContent(), 'This page has just been updated.Show it');
    const again = page.waitForEvent('load');
    await page.getByRole('button', { name: 'Show it' }).click();
    await again;
    await drawn(page);
    assert.ok(await page.locator('li.mi', { hasText: 'Cannoli' }).isVisible());
    page.checkClean();
    await page.done();
});

describe('preview', () => {
    let draftApp;
    let folder;
    before(async () => {
        folder = await mkdtemp(join(tmpdir(), 'hl-draft-'));
        const draft = await restaurantLayout();
        draft.pages[0].blocks[0].title = 'A new look for spring';
        await writeFile(join(folder, 'draft.json'), JSON.stringify(draft));
        draftApp = await startRestaurant({ flags: ['--draft', join(folder, 'draft.json')] });
    });
    after(async () => {
        await draftApp?.stop();
        await rm(folder, { recursive: true, force: true });
    });

    test('checks every 1.5 s, reloads on a new revision and leaves when the draft is gone', async () => {
        const page = await stillPage({ allowErrors: [LOAD_ERROR] });
        const checks = [];
        page.on('request', (request) => {
            if (new URL(request.url()).pathname === '/api/_preview') checks.push(request.headers()['x-preview']);
        });
        await page.goto(`${draftApp.origin}/p/menu?preview=${PREVIEW_TOKEN}`);
        await drawn(page);
        assert.ok(await page.getByText('Preview: only you can see these changes.').isVisible());
        const home = await page.locator('.topnav .links a', { hasText: 'Home' }).getAttribute('href');
        assert.equal(home, `/?preview=${PREVIEW_TOKEN}`);
        await page.clock.runFor(1000);
        assert.equal(checks.length, 0);
        await tick(page, 600, '/api/_preview');
        assert.deepEqual(checks, [PREVIEW_TOKEN]);

        await page.evaluate(() => window.scrollTo(0, 900));
        await mark(page);
        await page.route('**/api/_preview', (route) => route.fulfill({ json: { rev: 2 } }));
        const reloaded = page.waitForEvent('load');
        await page.clock.runFor(1500);
        await reloaded;
        await page.unroute('**/api/_preview');
        await drawn(page);
        await page.clock.runFor(100);
        assert.ok(!(await marked(page)));
        assert.ok(page.url().includes('preview=' + PREVIEW_TOKEN));
        assert.ok(Math.abs((await page.evaluate(() => window.scrollY)) - 900) <= 2, 'the scroll position is kept');

        // The draft was confirmed or dropped: back to the live address.
        await page.route('**/api/_preview', (route) => route.fulfill({ status: 404, json: { error: 'This preview has ended.' } }));
        const left = page.waitForURL(`${draftApp.origin}/p/menu`);
        await page.clock.runFor(1500);
        await left;
        await page.unroute('**/api/_preview');
        page.checkClean();
        await page.done();
    });

    test('the draft is what the preview shows; the live site stays as it was', async () => {
        const page = await openPage(browser);
        await page.goto(`${draftApp.origin}/?preview=${PREVIEW_TOKEN}`);
        await drawn(page);
        assert.equal(await page.locator('main h1').textContent(), 'A new look for spring');
        await page.goto(`${draftApp.origin}/`);
        await drawn(page);
        assert.equal(await page.locator('main h1').textContent(), 'Real Neapolitan cooking, right by the harbour');
        assert.equal(await page.locator('.preview-note').count(), 0);
        page.checkClean();
        await page.done();
    });
});

test('"#pin=" leaves the address at once and is kept only when right; "#edit" turns on editing for the tab', async () => {
    const cases = [
        { hash: `#pin=${PIN}`, stored: PIN, after: '' },
        { hash: `#pin=${PIN}&v=menu`, stored: PIN, after: '#menu' },
        { hash: '#pin=0000', stored: null, after: '' },
    ];
    // The browser itself logs the refused sign-in (403).
    const page = await openPage(browser, { allowErrors: [/status of 403/] });
    let seen = null;
    await page.route('**/api/_login', async (route) => {
        seen = await page.evaluate(() => location.hash);
        await route.continue();
    });
    for (const { hash, stored, after: left } of cases) {
        if (page.url().startsWith(app.origin)) await page.evaluate(() => localStorage.clear());
        await page.goto('about:blank');
        seen = null;
        await page.goto(app.origin + '/' + hash);
        await drawn(page);
        assert.equal(seen, left, `${hash}: the PIN left the address before the sign-in`);
        assert.equal(await page.evaluate(() => location.hash), left);
        assert.equal(await page.evaluate((key) => localStorage.getItem(key), 'appkey_' + port), stored, hash);
    }
    assert.deepEqual(page.problems, []);
    await page.done();

    const editing = await openPage(browser);
    await editing.addInitScript(([key, pin]) => localStorage.setItem(key, pin), ['appkey_' + port, PIN]);
    const keys = [];
    editing.on('request', (request) => {
        if (new URL(request.url()).pathname === '/api/_spec') keys.push(request.headers()['x-key'] ?? null);
    });
    await editing.goto(app.origin + '/p/menu#edit');
    await drawn(editing);
    assert.equal(await editing.evaluate(() => location.hash), '');
    assert.equal(await editing.evaluate((key) => sessionStorage.getItem(key), 'site_edit_' + port), '1');
    assert.deepEqual(keys, [PIN], 'the editing tab calls the API as the manager');
    editing.checkClean();
    await editing.done();
});

test('a 500-dish menu with long, Persian, emoji and HTML-looking names draws cleanly; broken pictures show their placeholder', async () => {
    const awkward = [
        { name: 'L'.repeat(200), category: 'Starters', price: 4, description: 'word '.repeat(60) },
        { name: 'کباب کوبیده', category: 'Pasta', price: 14, description: 'با برنج زعفرانی' },
        { name: 'Pizza party 🍕🎉', category: 'Pizza', price: 12 },
        { name: '<img src=x id=injected onerror="window.__x=1">', category: 'Sides', price: 3, allergens: '<b>nuts</b>' },
        { name: 'Broken photo soup', category: 'Starters', price: 5, photo: 'https://images.example/broken.jpg' },
    ];
    // 500 dishes in all: as many as the server lists of one table.
    const records = await restaurantRecords();
    records.menu_items = awkward;
    const big = await startRestaurant({ records, flags: ['--dishes', String(500 - awkward.length), '--dish-table', 'menu_items'] });
    try {
        const page = await openPage(browser, { viewport: PHONE, allowErrors: [LOAD_ERROR] });
        await page.route('https://images.example/**', (route) => route.fulfill({ status: 404, body: '' }));
        await page.goto(big.origin + '/p/menu');
        await drawn(page);
        assert.equal(await page.locator('li.mi').count(), 500);
        for (const { name } of awkward) assert.equal(await page.locator('li.mi h4', { hasText: name }).count(), 1, name);
        assert.equal(await page.locator('#injected').count(), 0);
        assert.equal(await page.locator('li.mi', { hasText: 'injected' }).locator('.tag.al').textContent(), 'Contains: <b>nuts</b>');
        await page.waitForFunction(() => document.querySelector('li.mi:has(h4:is(:not(:empty))) .ph .ph-mark') !== null);
        const broken = page.locator('li.mi', { hasText: 'Broken photo soup' });
        assert.equal(await broken.locator('img').count(), 0);
        assert.equal(await broken.locator('.ph .ph-mark').count(), 1);
        await assertNoSidewaysOverflow(page, '500-dish menu on a phone');
        await page.getByLabel('Search').fill('dish 495');
        assert.deepEqual(await page.locator('li.mi:visible h4').allTextContents(), ['Dish 495']);
        assert.equal(await page.locator('.menu-section > h3:visible').count(), 1);
        page.checkClean();
        await page.done();
    } finally {
        await big.stop();
    }
});

test('a menu answer that is HTML, an error or too slow gives a clear message; the rest of the page works', async () => {
    const cases = [
        ['HTML', (route) => route.fulfill({ status: 200, contentType: 'text/html', body: '<html><body>Gateway</body></html>' }), 'The server sent an answer this page can’t read.'],
        ['error with a reason', (route) => route.fulfill({ status: 500, json: { error: 'The kitchen list is busy.' } }), 'The kitchen list is busy.'],
        ['bare error', (route) => route.fulfill({ status: 502, contentType: 'text/plain', body: 'Bad gateway' }), 'Something went wrong (502)'],
        ['slow', () => (asked = true), 'The server took too long to answer.'],
    ];
    const { body: dishes } = await api(app, 'GET', 't/menu_items');
    let asked = false;
    const page = await stillPage({ allowErrors: [LOAD_ERROR] });
    for (const [what, answer, message] of cases) {
        await page.route('**/api/t/menu_items', answer);
        await page.goto(app.origin + '/p/menu');
        if (what === 'slow') {
            // The server's page stays a moment, then the frame shows the block loading, until the call gives up.
            while (!asked) await new Promise((resolve) => setTimeout(resolve, 20));
            await page.clock.runFor(500);
            assert.equal(await page.locator('main [data-block="list"].block-loading').count(), 1);
            await page.clock.runFor(30_000);
        }
        await drawn(page);
        const failed = page.locator('[data-block="list"].block-failed');
        assert.equal(await failed.getByRole('alert').locator('p').textContent(), message, what);
        assert.equal(await page.locator('main h1').textContent(), 'Our menu', `${what}: the rest of the page is there`);
        await page.unroute('**/api/t/menu_items');
        await failed.getByRole('button', { name: 'Try again' }).click();
        await page.locator('li.mi').first().waitFor();
        assert.equal(await page.locator('li.mi').count(), dishes.length, `${what}: trying again draws the menu`);
    }
    page.checkClean();
    await page.done();
});

test('a restaurant design is put on under the nonce-only policy; dishes drawn again are designed too', async () => {
    const { body: dishes } = await api(app, 'GET', 't/menu_items');
    const page = await openPage(browser, { viewport: PHONE, allowErrors: [LOAD_ERROR] });
    await page.context().setExtraHTTPHeaders({ 'x-hl-site-theme': '215', 'x-hl-site-palette': '1' });
    let failing = true;
    await page.route('**/api/t/menu_items', (route) => (failing ? route.fulfill({ status: 503, json: { error: 'Busy.' } }) : route.continue()));
    const response = await page.goto(app.origin + '/p/menu');
    assert.match(response.headers()['content-security-policy'], /script-src 'nonce-[\w-]+';/);
    await drawn(page);
    assert.equal(await page.locator('.restaurant-composition').count(), 1);
    assert.equal(await page.locator('main#main').count(), 0, 'the composition takes the place of main');
    assert.equal(await page.locator('.restaurant-composition [data-region="hero"] h1').textContent(), 'Our menu');
    assert.equal(await page.locator('.bottombar').count(), 0, 'a designed page has no bottom bar');
    assert.equal(await page.locator('[data-region="nav"] .basket-btn').count(), 1, 'the basket stays in the top bar');
    failing = false;
    await page.getByRole('button', { name: 'Try again' }).click();
    await page.locator('li.mi').first().waitFor();
    assert.equal(await page.locator('li.mi[data-designed="true"]').count(), dishes.length);
    assert.equal(await page.locator('li.mi:not([data-designed])').count(), 0);
    page.checkClean();
    await page.done();
});

// The colours of a page's text and of what lies behind it, composited over white.
function textContrasts(page) {
    return page.evaluate(() => {
        const parse = (colour) => {
            const m = /rgba?\(([^)]+)\)/.exec(colour);
            if (!m) return null;
            const [r, g, b, a = 1] = m[1].split(/[\s,/]+/).filter(Boolean).map(Number);
            return { r, g, b, a };
        };
        const behind = (element) => {
            const layers = [];
            for (let e = element; e; e = e.parentElement) {
                const style = getComputedStyle(e);
                if (style.backgroundImage !== 'none' && !style.backgroundImage.includes('gradient')) return null;
                const bg = parse(style.backgroundColor);
                if (bg && bg.a > 0) layers.push(bg);
                if (bg && bg.a >= 1) break;
            }
            let out = { r: 255, g: 255, b: 255 };
            for (const layer of layers.reverse())
                out = { r: layer.r * layer.a + out.r * (1 - layer.a), g: layer.g * layer.a + out.g * (1 - layer.a), b: layer.b * layer.a + out.b * (1 - layer.a) };
            return `rgb(${out.r}, ${out.g}, ${out.b})`;
        };
        const texts = [...document.querySelectorAll('main p, main li, .footer p, main td, main th')].filter(
            (e) => e.offsetParent && e.textContent.trim() && !e.closest('.has-image') && !e.closest('.btn'),
        );
        return texts
            .map((e) => ({ what: `<${e.localName} class="${e.className}"> ${e.textContent.trim().slice(0, 30)}`, fg: getComputedStyle(e).color, bg: behind(e) }))
            .filter((each) => each.bg);
    });
}

test('body text has a contrast of at least 4.5:1 on the restaurant site and other templates', async () => {
    const templates = ['restaurant', 'salon', 'gym', 'hotel'];
    const folder = fileURLToPath(new URL('../../../harlune_model/apps/tests/fixtures/templates/', import.meta.url));
    const tool = (...args) => promisify(execFile)(process.env.HL_SITE_PAGES_TOOL, args, { maxBuffer: 64 << 20 });
    const servers = await Promise.all(
        templates.map(async (id) => {
            const layout = JSON.parse((await tool('template', id)).stdout);
            const example = JSON.parse(await readFile(join(folder, id + '.json'), 'utf8')).example || {};
            return startApp(layout, example);
        }),
    );
    try {
        const failures = [];
        for (const [n, id] of templates.entries()) {
            const page = await openPage(browser);
            await page.goto(servers[n].origin + '/');
            await drawn(page);
            const texts = await textContrasts(page);
            assert.ok(texts.length > 3, `${id}: text was found`);
            const body = await page.evaluate(() => [getComputedStyle(document.body).color, getComputedStyle(document.body).backgroundColor]);
            texts.push({ what: 'body', fg: body[0], bg: body[1] });
            for (const { what, fg, bg } of texts) {
                const ratio = contrastRatio(fg, bg);
                if (ratio < 4.5) failures.push(`${id}: ${what}: ${fg} on ${bg} = ${ratio.toFixed(2)}`);
            }
            page.checkClean();
            await page.done();
        }
        assert.deepEqual(failures, []);
    } finally {
        await Promise.all(servers.map((server) => server.stop()));
    }
});

test('pictures of home and menu at phone and laptop width, English and Persian, nothing wider than the window', async () => {
    const persian = await startRestaurant({ lang: 'fa' });
    try {
        for (const [lang, server] of [['en', app], ['fa', persian]]) {
            for (const [width, viewport] of [['390', PHONE], ['1366', LAPTOP]]) {
                const page = await openPage(browser, { viewport });
                for (const [name, path] of [['home', '/'], ['menu', '/p/menu']]) {
                    await page.goto(server.origin + path);
                    await drawn(page);
                    if (lang === 'fa') assert.equal(await page.evaluate(() => document.documentElement.dir), 'rtl');
                    await assertNoSidewaysOverflow(page, `${name} ${lang} ${width}`);
                    await savePicture(page, `website_${name}_${lang}_${width}`);
                }
                if (viewport === PHONE) {
                    // The phone's menu button is a real button that opens the page links.
                    const toggle = page.locator('.navtoggle');
                    assert.equal(await toggle.getAttribute('aria-expanded'), 'false');
                    assert.equal(await page.locator('.topnav .links').isVisible(), false);
                    await toggle.press('Enter');
                    assert.equal(await toggle.getAttribute('aria-expanded'), 'true');
                    assert.ok(await page.locator('.topnav .links a').first().isVisible());
                }
                page.checkClean();
                await page.done();
            }
        }
    } finally {
        await persian.stop();
    }
});
