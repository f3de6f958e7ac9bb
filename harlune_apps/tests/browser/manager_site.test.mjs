// The manager's website sections against a real app server: the business details saved and refused, pages
// added and removed and their blocks moved, pictures uploaded, a paper menu read and a dish's options, and
// editing the site in place from "/#edit".
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { LAPTOP, PIN, api, launchChromium, openPage, savePicture, siteDrawn, siteReady, startRestaurant } from './site_fixture.mjs';

let app;
let browser;
let port;

before(async () => {
    [app, browser] = await Promise.all([startRestaurant(), launchChromium()]);
    port = new URL(app.origin).port;
});

after(async () => {
    await browser?.close();
    await app?.stop();
});

async function spec() {
    const answer = await api(app, 'GET', '_spec');
    assert.equal(answer.status, 200);
    return answer.body;
}

// A page signed in as the manager: the PIN is in the browser's store before anything loads.
async function managerPage(options = {}) {
    const page = await openPage(browser, { viewport: LAPTOP, ...options });
    await page.addInitScript(
        ([key, pin]) => {
            if (location.protocol === 'http:') localStorage.setItem(key, pin);
        },
        ['appkey_' + port, PIN],
    );
    return page;
}

// Opened afresh each time: a hash change alone would only switch sections.
async function openSection(page, id) {
    await page.goto('about:blank');
    await page.goto(`${app.origin}/manage#${id}`);
    const section = page.locator(`.mgr-section[data-section="${id}"]`);
    await section.locator('h2').first().waitFor();
    return section;
}

// Controls of a section that no label names (neither a <label> nor aria-label).
async function unlabelled(section) {
    return section.evaluate((root) =>
        [...root.querySelectorAll('input, select, textarea')]
            .filter((control) => control.type !== 'hidden' && !control.labels?.length && !control.getAttribute('aria-label'))
            .map((control) => control.outerHTML.slice(0, 80)),
    );
}

// The browser reports every refused request on its console; where a test expects the server to refuse,
// those lines (and only those statuses) are allowed.
const refusals = (...statuses) => [new RegExp(`the server responded with a status of (${statuses.join('|')})\\b`)];

// A 1×1 PNG the server's picture check decodes.
const PNG = Buffer.from(
    'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
    'base64',
);

test('a new tagline is saved, reaches the site, and only what changed is sent', async () => {
    const page = await managerPage();
    const sent = [];
    page.on('request', (request) => {
        if (request.url().endsWith('/api/_site') && request.method() === 'PUT') sent.push(request.postDataJSON());
    });
    const section = await openSection(page, 'site');
    await savePicture(page, 'manager_site_website_1366_en');
    assert.deepEqual(await unlabelled(section), []);
    const tagline = 'Pizza from the wood oven, <b>since</b> 1998 🍕';
    await section.getByLabel('Tagline').fill(tagline);
    await section.getByRole('button', { name: 'Save' }).click();
    await section.getByRole('status').filter({ hasText: 'Saved.' }).waitFor();
    assert.deepEqual(sent, [{ site: { tagline } }]);
    const stored = await spec();
    assert.equal(stored.site.tagline, tagline);
    assert.equal(stored.site.about.startsWith('A family trattoria'), true, 'other settings stay');
    // The form is drawn again from what the server now holds.
    assert.equal(await section.getByLabel('Tagline').inputValue(), tagline);

    await page.goto(app.origin + '/');
    // The server's own copy of the page holds the tagline too: the script's drawing is what is checked.
    await siteDrawn(page);
    assert.ok((await page.locator('#app').innerText()).includes(tagline), 'the site shows the tagline as text');
    assert.equal(await page.locator('#app b').count(), 0, 'typed markup stays text');
    page.checkClean();
    await page.done();
});

test('the look and the ordering options are saved as the server keeps them', async () => {
    const page = await managerPage();
    const sent = [];
    page.on('request', (request) => {
        if (request.url().endsWith('/api/_site') && request.method() === 'PUT') sent.push(request.postDataJSON());
    });
    const section = await openSection(page, 'site');
    await section.getByLabel('Use the style’s own colour').uncheck();
    await section.getByLabel('Theme colour').fill('#0f766e');
    await section.getByLabel('Light or dark').selectOption('dark');
    await section.getByLabel('Corners').selectOption('round');
    await section.getByLabel('Guests can order from their table (QR codes)').uncheck();
    await section.getByLabel('Delivery', { exact: true }).uncheck();
    await section.getByLabel('Business name').fill('Trattoria Bella & Figli');
    await section.getByRole('button', { name: 'Save' }).click();
    await section.getByRole('status').filter({ hasText: 'Saved.' }).waitFor();
    assert.deepEqual(sent, [
        {
            site: { design: 'mode=dark;corners=round', order_types: 'Collection,Dine-in', table_qr: '' },
            name: 'Trattoria Bella & Figli',
            theme: '#0f766e',
        },
    ]);
    const stored = await spec();
    // The design check may deepen or lighten a colour so text on it stays readable (dark mode here); the form
    // then shows the colour the site really wears.
    assert.match(stored.theme, /^#[0-9a-f]{6}$/i);
    assert.equal(await section.getByLabel('Theme colour').inputValue(), stored.theme.toLowerCase());
    const said = await section.locator('.ms-actions [role="status"]').innerText();
    assert.ok(said.includes(`(${stored.theme})`), `the check's note is shown: ${said}`);
    assert.equal(stored.name, 'Trattoria Bella & Figli');
    assert.equal(stored.site.design, 'mode=dark;corners=round');
    assert.equal(stored.site.order_types, 'Collection,Dine-in');
    assert.equal('table_qr' in stored.site, false, 'switched off means the setting is gone');
    // Drawn again from the server: the choices read back as saved, and the style's own colour comes back.
    assert.equal(await section.getByLabel('Light or dark').inputValue(), 'dark');
    assert.equal(await section.getByLabel('Guests can order from their table (QR codes)').isChecked(), false);
    await section.getByLabel('Use the style’s own colour').check();
    await section.getByRole('button', { name: 'Save' }).click();
    await section.getByRole('status').filter({ hasText: 'Saved.' }).waitFor();
    assert.equal(sent.at(-1).theme, '');
    assert.equal((await spec()).theme, '');

    const back = await api(app, 'PUT', '_site', { name: 'Trattoria Bella', site: { design: '', order_types: '', table_qr: 'yes' } });
    assert.equal(back.status, 200, back.text);
    page.checkClean();
    await page.done();
});

test('a refused value shows the server’s sentence next to the form and changes nothing', async () => {
    const cases = [
        { label: 'Currency', value: 'pounds sterling', sentence: 'The currency should be a symbol or code, like £ or GBP.' },
        { label: 'Delivery distance (km)', value: '500', sentence: 'That value can’t be used.' },
        { label: 'Instagram', value: 'javascript:alert(1)', sentence: 'That value can’t be used.' },
    ];
    const before = await spec();
    const page = await managerPage({ allowErrors: refusals(400) });
    for (const { label, value, sentence } of cases) {
        const section = await openSection(page, 'site');
        await section.getByLabel(label, { exact: true }).fill(value);
        await section.getByRole('button', { name: 'Save' }).click();
        const alert = section.locator('.ms-actions [role="alert"]');
        await alert.waitFor();
        assert.equal(await alert.innerText(), sentence, label);
        assert.equal(await section.getByLabel(label, { exact: true }).inputValue(), value, 'the typed value stays to mend');
    }
    assert.deepEqual((await spec()).site, before.site);
    page.checkClean();
    await page.done();
});

test('a page is added, its blocks moved, and removed again; at the page limit no page can be added', async () => {
    const page = await managerPage();
    let section = await openSection(page, 'pages');
    assert.deepEqual(await unlabelled(section), []);
    await section.getByLabel('Title of the new page').fill('Summer terrace');
    await section.getByRole('button', { name: 'Add the page' }).click();
    await section.getByRole('status').filter({ hasText: 'Page added.' }).waitFor();
    let pages = (await spec()).pages;
    const added = pages.find((p) => p.id === 'summer_terrace');
    assert.equal(added?.title, 'Summer terrace');
    assert.deepEqual(added.blocks.map((b) => b.type), ['hero']);
    assert.ok(await section.locator('[data-page="summer_terrace"]').isVisible());

    // The home page's second block (highlights) moves up above the banner.
    const home = section.locator('[data-page="home"]');
    const typesBefore = pages.find((p) => p.id === 'home').blocks.map((b) => b.type);
    await home.getByRole('button', { name: /^Move up: Highlights/ }).click();
    await section.getByRole('status').filter({ hasText: 'Moved.' }).waitFor();
    // Now first, it cannot move up again: the keyboard stays with it, on its "Move down".
    assert.match(await page.evaluate(() => document.activeElement?.getAttribute('aria-label') || ''), /^Move down: Highlights/);
    pages = (await spec()).pages;
    assert.deepEqual(pages.find((p) => p.id === 'home').blocks.map((b) => b.type), [typesBefore[1], typesBefore[0], ...typesBefore.slice(2)]);

    // Rename, then remove after confirming.
    const card = section.locator('[data-page="summer_terrace"]');
    await card.getByLabel('Page title').fill('Our terrace');
    await card.getByRole('button', { name: 'Rename' }).click();
    await section.getByRole('status').filter({ hasText: 'Page renamed.' }).waitFor();
    assert.equal((await spec()).pages.find((p) => p.id === 'summer_terrace').title, 'Our terrace');
    await section.locator('[data-page="summer_terrace"]').getByRole('button', { name: 'Remove this page' }).click();
    await section.getByRole('button', { name: 'Remove it' }).click();
    await section.getByRole('status').filter({ hasText: 'Page removed.' }).waitFor();
    assert.equal((await spec()).pages.some((p) => p.id === 'summer_terrace'), false);
    assert.equal(await section.locator('[data-page="summer_terrace"]').count(), 0);

    // Three more pages fill the website plan's ten: the section says so instead of offering a form.
    const filled = await api(app, 'PUT', '_site', { newPages: [{ title: 'One' }, { title: 'Two' }, { title: 'Three' }] });
    assert.equal(filled.status, 200, filled.text);
    section = await openSection(page, 'pages');
    assert.equal(await section.getByLabel('Title of the new page').count(), 0);
    assert.ok((await section.innerText()).includes('Your website has room for 10 pages.'));
    assert.ok((await section.innerText()).includes('10 of 10 pages'));
    const back = await api(app, 'PUT', '_site', { removePages: ['one', 'two', 'three'], pages: { home: { layout: [{ from: 1 }, { from: 0 }, { from: 2 }, { from: 3 }, { from: 4 }] } } });
    assert.equal(back.status, 200, back.text);
    page.checkClean();
    await page.done();
});

test('pictures: a PNG is uploaded and served, a broken one is refused with the server’s sentence', async () => {
    const page = await managerPage({ allowErrors: refusals(400) });
    const section = await openSection(page, 'photos');
    assert.deepEqual(await unlabelled(section), []);
    const upload = section.getByRole('form', { name: 'Upload a picture' });
    await upload.getByLabel('Picture').setInputFiles({ name: 'dot.png', mimeType: 'image/png', buffer: PNG });
    await upload.getByRole('button', { name: 'Upload' }).click();
    const said = section.getByRole('status').filter({ hasText: 'Uploaded: ' });
    await said.waitFor();
    const url = (await said.innerText()).replace('Uploaded: ', '').trim();
    assert.match(url, /^\/files\/[a-z0-9]{16}\.png$/);
    const served = await fetch(app.origin + url);
    assert.equal(served.status, 200);
    assert.deepEqual(Buffer.from(await served.arrayBuffer()), PNG);
    assert.equal(await section.locator('.ms-photo img').getAttribute('src'), url);

    // Used as the main picture, the site setting names it.
    await section.getByRole('button', { name: 'Use as the main picture' }).click();
    await section.getByRole('status').filter({ hasText: 'The main picture is changed.' }).waitFor();
    assert.equal((await spec()).site.hero, url);

    const cases = [
        // Says it is a PNG, but is not one: the server looks inside.
        { file: { name: 'fake.png', mimeType: 'image/png', buffer: Buffer.from('not a picture') }, sentence: 'Use a JPG, PNG or WebP picture.' },
        // Not a picture type at all: refused before it is sent.
        { file: { name: 'menu.svg', mimeType: 'image/svg+xml', buffer: Buffer.from('<svg/>') }, sentence: 'Use a JPG, PNG or WebP picture.' },
    ];
    for (const { file, sentence } of cases) {
        await upload.getByLabel('Picture').setInputFiles(file);
        await upload.getByRole('button', { name: 'Upload' }).click();
        const alert = section.getByRole('alert');
        await alert.waitFor();
        assert.equal(await alert.innerText(), sentence, file.name);
    }
    assert.equal(await section.locator('.ms-photo').count(), 1, 'nothing refused joins the pictures');

    // Making a photo better: this server has no image service, and says so.
    const improve = section.getByRole('form', { name: 'Make a photo better' });
    await improve.getByLabel('Photo', { exact: true }).setInputFiles({ name: 'dot.png', mimeType: 'image/png', buffer: PNG });
    await improve.getByLabel('What it shows').selectOption('dish');
    await improve.getByRole('button', { name: 'Make it better' }).click();
    await improve.getByRole('alert').filter({ hasText: 'Photos can’t be made better by AI here.' }).waitFor();
    page.checkClean();
    await page.done();
});

test('menu: reading needs the AI here and says so; a dish’s option groups are saved', async () => {
    const page = await managerPage({ allowErrors: refusals(400, 503) });
    const section = await openSection(page, 'menu-reading');
    await section.getByLabel('Or paste the menu').fill('Margherita 9.50\nDiavola 11');
    await section.getByRole('button', { name: 'Read the menu' }).click();
    await section.getByRole('alert').filter({ hasText: 'Reading menus needs the AI, which isn’t available here.' }).waitFor();

    const dishes = (await api(app, 'GET', 't/menu_items')).body;
    const dish = dishes[0];
    await section.getByLabel('Dish', { exact: true }).selectOption(String(dish.id));
    await section.getByText('This dish has no options yet.').waitFor();
    await section.getByRole('button', { name: 'Add a group' }).click();
    await section.getByLabel('Group name').fill('Size');
    await section.getByLabel('Choice', { exact: true }).fill('Large');
    await section.getByLabel(/^Price change/).fill('2.50');
    assert.deepEqual(await unlabelled(section), []);
    await section.getByRole('button', { name: 'Save options' }).click();
    await section.locator('.ms-said [role="status"]').filter({ hasText: 'Saved.' }).waitFor();
    const saved = await api(app, 'GET', `_dish-options?id=${dish.id}`);
    assert.deepEqual(
        saved.body.groups.map((g) => ({ name: g.name, min: g.min, max: g.max, choices: g.choices.map((c) => [c.name, c.price_delta_pence]) })),
        [{ name: 'Size', min: 0, max: 1, choices: [['Large', 250]] }],
    );

    // A choice without a name is the server's to refuse.
    await section.getByLabel('Choice', { exact: true }).fill('');
    await section.getByRole('button', { name: 'Save options' }).click();
    await section.getByRole('alert').filter({ hasText: 'Check option names, minimum/maximum choices and price changes.' }).waitFor();
    assert.deepEqual((await api(app, 'GET', `_dish-options?id=${dish.id}`)).body, saved.body);
    page.checkClean();
    await page.done();
});

test('editing in place: "/#edit" shows the bar and edit buttons, saves a title, and "Done" leaves editing', async () => {
    const page = await managerPage();
    await page.goto(app.origin + '/#edit');
    await siteReady(page);
    await page.locator('.editbar').waitFor();
    assert.equal(new URL(page.url()).hash, '', 'the hash leaves the address');
    assert.equal(await page.evaluate((key) => sessionStorage.getItem(key), 'site_edit_' + port), '1');
    assert.equal(await page.locator('.editbar').getByText('Editing your site').count(), 1);
    const home = (await spec()).pages.find((p) => p.id === 'home');
    assert.equal(await page.locator('main [data-block] .edit-btn').count(), home.blocks.length, 'one edit button a block');
    assert.equal(await page.locator('[data-block="features"] .edit-add').count(), 1);

    const puts = [];
    page.on('request', (request) => {
        if (request.url().endsWith('/api/_site') && request.method() === 'PUT') puts.push(request.headers()['x-key']);
    });
    const title = 'Naples by the harbour — <i>since</i> 1998';
    await page.locator('[data-block="hero"] .edit-btn').first().click();
    const dialog = page.getByRole('dialog');
    await dialog.getByLabel('Title').fill(title);
    await dialog.getByRole('button', { name: 'Save' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.locator('[data-block="hero"]').getByText(title).waitFor();
    assert.deepEqual(puts, [PIN], 'the edit carries the PIN');
    const stored = (await spec()).pages.find((p) => p.id === 'home');
    assert.equal(stored.blocks[0].title, title);
    assert.deepEqual(stored.blocks.slice(1), home.blocks.slice(1), 'the other blocks stay');
    assert.equal(await page.locator('main i').count(), 0);
    assert.equal(await page.locator('main [data-block] .edit-btn').count(), home.blocks.length, 'still editing after the save');

    // By keyboard: the edit button opens the dialog with the focus in it; Escape closes it without saving.
    await page.locator('[data-block="hero"] .edit-btn').first().focus();
    await page.keyboard.press('Enter');
    await dialog.waitFor();
    assert.equal(await page.evaluate(() => document.activeElement?.closest('dialog') !== null), true);
    assert.deepEqual(await unlabelled(dialog), []);
    await dialog.getByLabel('Title').fill('Not saved');
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    assert.equal((await spec()).pages.find((p) => p.id === 'home').blocks[0].title, title);

    await page.locator('.editbar').getByRole('button', { name: 'Done' }).click();
    await page.waitForLoadState('load');
    await siteReady(page);
    await page.locator('main [data-block]').first().waitFor();
    assert.equal(await page.evaluate((key) => sessionStorage.getItem(key), 'site_edit_' + port), null);
    assert.equal(await page.locator('.editbar').count(), 0);
    assert.equal(await page.locator('.edit-btn').count(), 0);
    page.checkClean();
    await page.done();
});
