// The order form as a visitor uses it, against a real app server over the fixture restaurant: dishes added
// from the menu into the basket, quantities changed by keyboard, required fields and fields that show only
// for one order type, the server's refusals shown as text, the live reload held while the basket has lines,
// the basket kept across a reload, ordering at a table from its QR link (and the four hours after which the
// tab is no longer at the table), and the note after coming back from a payment. Pictures of the order form
// with its drawer at a phone's and a laptop's width, in English and Persian.
import assert from 'node:assert/strict';
import { createHmac } from 'node:crypto';
import { after, before, test } from 'node:test';

import {
    LAPTOP,
    PHONE,
    TABLE_SECRET,
    api,
    assertNoSidewaysOverflow,
    launchChromium,
    openPage,
    savePicture,
    siteDrawn,
    siteReady,
    startRestaurant,
    tableKey,
} from './site_fixture.mjs';

const VISITOR = { 'x-visitor': '1' };
// The browser notes every answer that is not 2xx; a test that expects the server to refuse allows just that.
const refusedWith = (...statuses) => statuses.map((status) => new RegExp(`responded with a status of ${status} `));
const BASKET_KEY = (origin) => 'basket_' + new URL(origin).port;

let browser;
let app;
let persian;

before(async () => {
    [browser, app, persian] = await Promise.all([
        launchChromium(),
        startRestaurant(),
        startRestaurant({ lang: 'fa', site: { pay_online: 'yes' } }),
    ]);
});

after(async () => {
    await Promise.all([browser?.close(), app?.stop(), persian?.stop()]);
});

// The key of a payment link for one order, as the server signs it.
function payKey(table, id) {
    return createHmac('sha256', TABLE_SECRET).update(`pay-link|${table}|${id}`).digest('base64url').slice(0, 22);
}

async function orders(server = app) {
    const answer = await api(server, 'GET', 't/orders');
    assert.equal(answer.status, 200);
    return answer.body;
}

async function menu(server = app) {
    return (await api(server, 'GET', 't/menu_items', undefined, VISITOR)).body;
}

// A page that gives up on a missing element in seconds rather than half a minute.
async function open(options = {}) {
    const page = await openPage(browser, options);
    page.setDefaultTimeout(8000);
    return page;
}

// The table chat box is another part's; here it stays switched off.
async function noChat(page) {
    await page.route('**/api/_chat/**', (route) => route.fulfill({ status: 200, contentType: 'application/json', body: '{"chat":false}' }));
}

async function orderPage(options = {}, server = app, path = '/p/order') {
    const page = await open(options);
    await page.goto(server.origin + path);
    await siteReady(page);
    await page.locator('form.hl-form[data-order]').waitFor();
    return page;
}

const form = (page) => page.locator('form.hl-form[data-order]');
const line = (page, name) => form(page).locator('.basket-line', { hasText: name });

async function addFromMenu(page, name) {
    await page.locator('[data-block="list"] .mi', { hasText: name }).first().locator('.mi-add').click();
    await line(page, name).waitFor();
}

test('an order goes from the menu through the basket to the kitchen, sent once', async () => {
    const page = await orderPage();
    const dishes = await menu();
    const burrata = dishes.find((dish) => dish.name.startsWith('Burrata'));
    const fritto = dishes.find((dish) => dish.name === 'Fritto misto');
    await addFromMenu(page, burrata.name);
    await addFromMenu(page, 'Fritto misto');
    await addFromMenu(page, 'Fritto misto');

    // Quantities by keyboard: the stepper keeps the focus while the lines redraw.
    const more = line(page, burrata.name).getByRole('button', { name: /One more/ });
    await more.focus();
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await line(page, 'Fritto misto').getByRole('button', { name: /One less/ }).focus();
    await page.keyboard.press('Space');
    await assertLines(page, [[burrata.name, '3'], ['Fritto misto', '1']]);
    await line(page, burrata.name).locator('.line-note').fill('no basil please');
    await form(page).locator('.basket-total').getByText('£39.50').waitFor();

    await page.getByLabel('Your name').fill('Giulia Rossi');
    await page.getByLabel('Phone').fill('07700 900123');
    await page.getByLabel('Collection or delivery').selectOption('Collection');
    const posts = [];
    page.on('request', (request) => {
        if (request.method() === 'POST' && request.url().endsWith('/api/t/orders')) posts.push(request.postDataJSON());
    });
    await form(page).locator('.form-submit').dblclick();
    const done = page.locator('[data-block="form"] .form-done');
    await done.getByText('Thank you! The kitchen has your order').waitFor();
    const saved = (await orders()).at(-1);
    assert.equal(posts.length, 1, 'a double click sends the order once');
    assert.match(await done.locator('.order-number').innerText(), new RegExp('Your order number\\s+' + saved.order_no));
    assert.equal(saved.name, 'Giulia Rossi');
    assert.equal(saved.type, 'Collection');
    assert.equal(saved.via, 'website');
    assert.deepEqual(saved.items, [
        { id: burrata.id, qty: 3, note: 'no basil please' },
        { id: fritto.id, qty: 1 },
    ]);
    // A sent order empties the basket, so the live reload no longer waits.
    assert.equal(await page.evaluate((key) => sessionStorage.getItem(key), BASKET_KEY(app.origin)), null);
    assert.equal(await page.locator('.basket-count').innerText(), '');
    page.checkClean();
    await page.done();
});

async function assertLines(page, expected) {
    const lines = await form(page).locator('.basket-line').evaluateAll((items) =>
        items.map((item) => [item.querySelector('.line-name').textContent, item.querySelector('.qty-n').textContent]),
    );
    assert.deepEqual(lines, expected);
}

test('required fields are named next to the field, and fields show only for their order type', async () => {
    const page = await orderPage({ viewport: PHONE });
    const before = (await orders()).length;
    await form(page).locator('.form-submit').click();
    const errorOf = (field) => form(page).locator(`[data-field="${field}"] .error-text`);
    for (const [field, text] of [
        ['name', 'Please fill in “Your name”.'],
        ['phone', 'Please fill in “Phone”.'],
        ['type', 'Please fill in “Collection or delivery”.'],
        ['items', 'Choose at least one item first.'],
    ])
        assert.equal(await errorOf(field).innerText(), text, field);
    assert.equal(await page.evaluate(() => document.activeElement.name), 'name', 'the first field in trouble has the focus');
    assert.equal(await page.getByLabel('Your name').getAttribute('aria-invalid'), 'true');
    assert.equal((await orders()).length, before, 'nothing was sent');

    // Eating in needs the table's QR code, so a visitor elsewhere is not offered it.
    const type = page.getByLabel('Collection or delivery');
    assert.deepEqual(await type.locator('option').allInnerTexts(), ['Choose…', 'Collection', 'Delivery']);
    const address = form(page).locator('[data-field="address"]');
    const postcode = form(page).locator('[data-field="postcode"]');
    const table = form(page).locator('[data-field="table"]');
    for (const [choice, shows] of [
        ['Delivery', true],
        ['Collection', false],
        ['', false],
    ]) {
        await type.selectOption(choice);
        assert.equal(await address.isVisible(), shows, `address for “${choice}”`);
        assert.equal(await postcode.isVisible(), shows, `postcode for “${choice}”`);
        assert.equal(await table.isVisible(), false, `table for “${choice}”`);
    }
    // A delivery asks for its address; hidden fields are neither checked nor sent.
    await type.selectOption('Delivery');
    await form(page).locator('.form-submit').click();
    assert.equal(await errorOf('address').innerText(), 'Please fill in “Delivery address”.');
    page.checkClean();
    await page.done();
});

test('the server’s refusals are shown as text and the form can be sent again', async () => {
    const cases = [
        { what: 'an offer code the server does not know', code: 'NOPE', shows: 'That code isn’t right.', status: 400 },
        {
            what: 'an answer that is an HTML error page',
            route: { status: 502, contentType: 'text/html', body: '<html><body><h1>Bad gateway</h1></body></html>' },
            shows: 'Something went wrong (502)',
            status: 502,
        },
    ];
    for (const { what, code, route, shows, status } of cases) {
        const page = await orderPage({ allowErrors: refusedWith(status) });
        const before = (await orders()).length;
        await addFromMenu(page, 'Margherita');
        if (code) {
            await form(page).locator('.code-input').fill(code);
            await form(page).getByRole('button', { name: 'Apply' }).click();
            // The quote already says so in the basket.
            await form(page).locator('.basket-sums .error-text').getByText(shows).waitFor();
        }
        if (route) await page.route('**/api/t/orders', (r) => r.fulfill(route));
        await page.getByLabel('Your name').fill('Ana');
        await page.getByLabel('Phone').fill('07700 900456');
        await page.getByLabel('Collection or delivery').selectOption('Collection');
        await form(page).locator('.form-submit').click();
        const failure = form(page).locator('.form-failure');
        await failure.getByText(shows).waitFor();
        assert.equal(await failure.innerText(), shows, what);
        assert.equal(await form(page).locator('.form-submit').isEnabled(), true, `${what}: the form can be sent again`);
        assert.equal(await form(page).isVisible(), true);
        assert.equal((await orders()).length, before, `${what}: nothing was saved`);
        page.checkClean();
        await page.done();
    }
});

test('a basket holds the live reload, offers it once, and survives a reload of the tab', async () => {
    const page = await orderPage();
    await addFromMenu(page, 'Diavola');
    await page.evaluate(() => (window.stillHere = true));
    const first = page.waitForResponse((r) => r.url().endsWith('/api/_live'));
    await page.clock.runFor(20_000);
    await first;
    // A change of the site's records moves its revision.
    const added = await api(app, 'POST', 't/reviews', { name: 'Tom', rating: 5, quote: 'Lovely' });
    assert.equal(added.status, 200);
    await page.clock.runFor(20_000);
    await page.locator('.update-note').waitFor();
    await page.clock.runFor(20_000);
    assert.equal(await page.locator('.update-note').count(), 1, 'the note is shown once');
    assert.equal(await page.evaluate(() => window.stillHere), true, 'the page was not reloaded');

    await page.reload();
    await siteReady(page);
    await line(page, 'Diavola').waitFor();
    await assertLines(page, [['Diavola', '1']]);
    assert.equal(await page.locator('.basket-count').innerText(), '1');
    const kept = await page.evaluate((key) => JSON.parse(sessionStorage.getItem(key)), BASKET_KEY(app.origin));
    assert.equal(kept.lines[0].name, 'Diavola');
    // Emptied by its own steppers, the basket lets the reload go again.
    await line(page, 'Diavola').getByRole('button', { name: /One less/ }).click();
    await form(page).locator('.basket-empty').waitFor();
    assert.equal(await page.evaluate((key) => sessionStorage.getItem(key), BASKET_KEY(app.origin)), null);
    page.checkClean();
    await page.done();
});

test('a scanned table link orders to that table for four hours', async () => {
    const page = await open({ viewport: PHONE });
    await noChat(page);
    // The link's answer is fetched into the browser's own cookie jar and handed on, so the cookie can be
    // looked at before the ordering page is asked for.
    const tableCookie = async () => (await page.context().cookies()).filter((cookie) => cookie.name === 'hl_table');
    let held = [];
    await page.route('**/t/3?*', async (route) => {
        const answer = await route.fetch({ maxRedirects: 0 });
        held = await tableCookie();
        await route.fulfill({ response: answer });
    });
    await page.goto(`${app.origin}/t/3?k=${tableKey('3')}`);
    await siteReady(page);
    assert.equal(new URL(page.url()).pathname, '/p/order');
    assert.deepEqual(
        held.map((cookie) => [cookie.httpOnly, cookie.sameSite, cookie.path]),
        [[true, 'Lax', '/']],
        'the browser holds the table cookie where no script can read it',
    );
    assert.deepEqual(await tableCookie(), [], 'the ordering page cleared it');
    const bar = page.locator('.table-bar');
    assert.match(await bar.innerText(), /You’re at table 3\. Order here and we’ll bring it to you\./);
    assert.doesNotMatch(await page.evaluate(() => document.cookie), /hl_table/);
    assert.equal(await page.locator('#table-ticket').count(), 0, 'the script took the table off the page');
    const kept = await page.evaluate(() => JSON.parse(sessionStorage.getItem('hl_table')));
    assert.deepEqual([kept.n, kept.k], ['3', tableKey('3')]);

    // The table sets the order type and the table; the phone may stay empty.
    await form(page).waitFor();
    assert.equal(await form(page).locator('[data-field="type"], [data-field="table"]').count(), 0);
    assert.match(await form(page).locator('.at-table-line').innerText(), /table 3/);
    await addFromMenu(page, 'Tiramisù');
    await page.getByLabel('Your name').fill('Table guest');
    await form(page).locator('.form-submit').click();
    await page.locator('.form-done').getByText('It’s with the kitchen').waitFor();
    const saved = (await orders()).at(-1);
    const tables = (await api(app, 'GET', 't/dining_tables')).body;
    assert.equal(saved.table, tables.find((each) => each.number === '3').id);
    assert.equal(saved.type, 'Dine-in');
    assert.equal(saved.via, 'table');
    assert.equal(saved.phone, null);

    // The tab counts as at the table for four hours after the link was opened.
    await page.clock.fastForward(4 * 3600_000 - 60_000);
    await page.goto(`${app.origin}/`);
    await siteReady(page);
    await bar.waitFor();
    await page.clock.fastForward(2 * 60_000);
    await page.reload();
    // The bar is drawn after the page's blocks: counted once the script has drawn them all.
    await siteDrawn(page);
    assert.equal(await bar.count(), 0, 'no table bar after four hours and a minute');
    page.checkClean();
    await page.done();
});

test('leaving the table takes the bar away and the order form back to its choices', async () => {
    const page = await open();
    await noChat(page);
    await page.goto(`${app.origin}/t/5?k=${tableKey('5')}`);
    await siteReady(page);
    await page.locator('.table-bar').getByRole('button', { name: 'Not at the table?' }).click();
    await form(page).locator('[data-field="type"]').waitFor();
    assert.equal(await page.locator('.table-bar').count(), 0);
    assert.equal(await page.evaluate(() => sessionStorage.getItem('hl_table')), null);
    page.checkClean();
    await page.done();
});

test('coming back from a payment says what happened and offers to pay again', async () => {
    const cases = [
        { query: '?paid=12', shows: 'Thank you, you’ve paid' },
        {
            query: `?unpaid=12&t=orders&k=${payKey('orders', 12)}`,
            button: 'Pay now by card',
            shows: 'Card payments aren’t available right now. Please call us.',
            status: 503,
        },
        {
            query: `?unpaid=12&t=orders&k=${payKey('orders', 13)}`,
            button: 'Pay now by card',
            shows: 'This payment link doesn’t work any more. Please call us.',
            status: 403,
        },
    ];
    for (const { query, button, shows, status } of cases) {
        const page = await open({ allowErrors: refusedWith(status) });
        await page.goto(app.origin + '/' + query);
        // The note is drawn after the page's blocks: its buttons are counted once the script has drawn them all.
        await siteDrawn(page);
        const note = page.locator('.pay-note');
        if (button) {
            // Paying on collection is offered only where the site takes it.
            assert.equal(await note.getByRole('button').count(), 1);
            const sent = page.waitForRequest((r) => r.url().endsWith('/api/_pay'));
            await note.getByRole('button', { name: button }).click();
            const body = (await sent).postDataJSON();
            assert.deepEqual(body, { table: 'orders', id: 12, k: new URLSearchParams(query).get('k'), later: false });
        }
        await note.getByText(shows).waitFor();
        page.checkClean();
        await page.done();
    }
});

test('the order form with its drawer, in English and Persian, at a phone’s and a laptop’s width', async () => {
    for (const [lang, server] of [
        ['en', app],
        ['fa', persian],
    ])
        for (const [size, viewport] of [
            ['390', PHONE],
            ['1366', LAPTOP],
        ]) {
            const page = await orderPage({ viewport }, server);
            for (const name of ['Margherita', 'Cacio e pepe', 'Tiramisù']) await addFromMenu(page, name);
            await form(page).scrollIntoViewIfNeeded();
            await page.locator('.basket-btn').first().click();
            await page.locator('.basket-drawer.open .basket-line').first().waitFor();
            if (lang === 'fa') assert.equal(await page.evaluate(() => document.documentElement.dir), 'rtl');
            await assertNoSidewaysOverflow(page, `order form ${lang} ${size}`);
            await savePicture(page, `order-form-${lang}-${size}`);
            page.checkClean();
            await page.done();
        }
});

test('a visitor elsewhere pays on collection where the site allows it', async () => {
    const page = await orderPage({ viewport: PHONE, allowErrors: refusedWith(409) }, persian, `/p/order?unpaid=7&t=orders&k=${payKey('orders', 7)}`);
    const note = page.locator('.pay-note');
    assert.equal(await note.getByRole('button').count(), 2);
    // Order 7 was never waiting for a card payment, so the server keeps it to card.
    await note.getByRole('button').nth(1).click();
    await note.getByText('This order can only be paid by card.').waitFor();
    page.checkClean();
    await page.done();
});

test('an order to repeat fills the basket and the form once, leaving out dishes no longer on the menu', async () => {
    const margherita = (await menu()).find((dish) => dish.name === 'Margherita');
    const page = await open();
    await page.addInitScript(
        ([id]) => {
            if (sessionStorage.getItem('again-written')) return;
            sessionStorage.setItem('again-written', '1');
            const lines = [{ id, qty: 2, note: 'extra basil' }, { id: 99999, qty: 1 }];
            const extras = { name: 'Giulia', type: 'Delivery', address: '1 Quay Street' };
            sessionStorage.setItem('hl_again', JSON.stringify({ table: 'orders', lines, extras, at: Date.now() }));
        },
        [margherita.id],
    );
    await page.goto(app.origin + '/p/order');
    await siteReady(page);
    await line(page, 'Margherita').waitFor();
    await assertLines(page, [['Margherita', '2']]);
    assert.equal(await line(page, 'Margherita').locator('.line-note').inputValue(), 'extra basil');
    await page.locator('.toast').getByText('Those items aren’t on the menu any more').waitFor();
    assert.equal(await page.getByLabel('Your name').inputValue(), 'Giulia');
    assert.equal(await page.getByLabel('Collection or delivery').inputValue(), 'Delivery');
    assert.equal(await page.getByLabel('Delivery address').inputValue(), '1 Quay Street');
    assert.equal(await page.evaluate(() => sessionStorage.getItem('hl_again')), null, 'read once');
    // A reload keeps the basket but does not add the lines a second time.
    await page.reload();
    await siteReady(page);
    await line(page, 'Margherita').waitFor();
    await assertLines(page, [['Margherita', '2']]);
    page.checkClean();
    await page.done();
});
