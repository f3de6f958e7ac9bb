// The staff sections of the manager page (kitchen, counter, waiter, driver, receipts, menu availability)
// and the TV screen, against a real fixture restaurant, with the browser clock driving every refresh.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
    LAPTOP,
    PHONE,
    PIN,
    api,
    assertNoSidewaysOverflow,
    launchChromium,
    openPage,
    savePicture,
    startRestaurant,
} from './site_fixture.mjs';

const PASSWORD = 'kitchen-pass-42';
const TV = { width: 1366, height: 768 };
const TV_PORTRAIT = { width: 768, height: 1366 };

let browser;
let app;
let spec;
const cookies = {};
// The Persian restaurant, for the pictures.
let fa;

// A team member made by the manager and signed in once: the cookie serves every page of the test file.
async function member(server, jar, email, role, sections) {
    const made = await api(server, 'POST', '_staff', { email, name: role[0].toUpperCase() + role.slice(1) + ' Sam', role, sections, password: PASSWORD });
    assert.equal(made.status, 200, JSON.stringify(made.body));
    const login = await api(server, 'POST', '_staff_login', { email, password: PASSWORD }, { 'x-key': '' });
    assert.equal(login.status, 200, JSON.stringify(login.body));
    jar[email] = /hl_staff=([^;]+)/.exec(login.cookies.join(';'))[1];
}

async function order(server, values = {}) {
    const made = await api(server, 'POST', 't/orders', {
        name: 'Ada Lovelace',
        phone: '07700 900123',
        type: 'Collection',
        items: [{ id: 3, qty: 2, note: 'extra basil' }, { id: 1, qty: 1 }],
        ...values,
    });
    assert.equal(made.status, 200, JSON.stringify(made.body));
    return made.body;
}

async function record(server, table, id) {
    const answer = await api(server, 'GET', `t/${table}/${id}`);
    assert.equal(answer.status, 200);
    return answer.body;
}

// A staff page at /manage signed in as `email`; `section` is the tab's stored choice of section.
async function staffPage(email, { viewport = LAPTOP, server = app, jar = cookies, section, serverTime = false, allowErrors } = {}) {
    const page = await openPage(browser, { viewport, allowErrors });
    await page.addInitScript(recordTones);
    // "Today" as the server sees it, for the views that keep today's finished orders.
    if (serverTime) await page.clock.setSystemTime(server.now());
    await page.context().addCookies([{ name: 'hl_staff', value: jar[email], url: server.origin }]);
    if (section) {
        const port = new URL(server.origin).port;
        await page.addInitScript(([key, value]) => sessionStorage.setItem(key, value), ['section_' + port, section]);
    }
    await page.goto(server.origin + '/manage');
    await page.locator('.st-page').waitFor();
    await page.locator('.st-body .st-loading').waitFor({ state: 'detached' });
    return page;
}

// Counts the page's requests whose path matches.
function countRequests(page, pattern) {
    const seen = [];
    page.on('request', (request) => {
        if (pattern.test(new URL(request.url()).pathname)) seen.push(request);
    });
    return seen;
}

before(async () => {
    [browser, app, fa] = await Promise.all([launchChromium(), startRestaurant(), startRestaurant({ lang: 'fa' })]);
    spec = (await api(app, 'GET', '_spec')).body;
    await Promise.all([
        member(app, cookies, 'cook@trattoria.example', 'kitchen'),
        member(app, cookies, 'two@trattoria.example', 'kitchen', ['kitchen', 'counter']),
        member(app, cookies, 'till@trattoria.example', 'counter'),
        member(app, cookies, 'waiter@trattoria.example', 'waiter'),
        member(app, cookies, 'driver@trattoria.example', 'driver'),
    ]);
});

after(async () => {
    await browser?.close();
    await Promise.all([app?.stop(), fa?.stop()]);
});

describe('kitchen', () => {
    test('new orders appear after five seconds, tickets show lines and notes, and status buttons move them', async () => {
        const page = await staffPage('cook@trattoria.example');
        assert.equal(await page.locator('.st-head h1').textContent(), 'Kitchen');
        assert.match(await page.locator('.st-head').textContent(), /Kitchen Sam/);
        const placed = await order(app, { notes: 'No nuts, please' });
        const ticket = page.locator(`.st-ticket[data-order="${placed.id}"]`);
        assert.equal(await ticket.count(), 0, 'not before the redraw');
        await page.clock.runFor(5000);
        await ticket.waitFor();
        assert.deepEqual(await page.evaluate(() => window.tones), [988], 'one beep for the new order');
        assert.match(await ticket.textContent(), /2 ×\s*Margherita\s*extra basil/);
        assert.match(await ticket.textContent(), /No nuts, please/);
        assert.deepEqual(await ticket.locator('.st-actions button').allTextContents(), ['Preparing', 'Ready']);

        await ticket.getByRole('button', { name: 'Preparing' }).click();
        await ticket.locator('.st-status', { hasText: 'Preparing' }).waitFor();
        assert.equal((await record(app, 'orders', placed.id)).status, 'Preparing');
        await ticket.getByRole('button', { name: 'Ready' }).click();
        await ticket.waitFor({ state: 'detached' });
        assert.equal((await record(app, 'orders', placed.id)).status, 'Ready');

        // Sound off is kept, and the next new order comes in silently.
        await page.getByRole('button', { name: 'Sound on' }).click();
        assert.equal(await page.evaluate(() => localStorage.getItem('hl_sound')), '0');
        const quiet = await order(app, { name: 'Quinn Quiet' });
        await page.clock.runFor(5000);
        await page.locator(`.st-ticket[data-order="${quiet.id}"]`).waitFor();
        assert.deepEqual(await page.evaluate(() => window.tones), [988]);
        page.checkClean();
        await page.done();
    });

    test('a dine-in order’s ticket names its table as the printed ticket does; other orders keep their type', async () => {
        // A table whose number differs from its record id, so the name is the one shown.
        const table = await api(app, 'POST', 't/dining_tables', { number: '12', seats: 2, area: 'Window' });
        assert.equal(table.status, 200, JSON.stringify(table.body));
        const cases = [
            { what: 'dine-in at a table', values: { name: 'Tess Table', type: 'Dine-in', table: table.body.id }, shows: 'Table 12', heading: 'TABLE 12' },
            { what: 'collection at a table', values: { name: 'Cole Collect', type: 'Collection', table: table.body.id }, shows: 'Collection', heading: 'COLLECTION' },
            { what: 'collection', values: { name: 'Dan Collect', type: 'Collection' }, shows: 'Collection', heading: 'COLLECTION' },
        ];
        for (const entry of cases) entry.id = (await order(app, entry.values)).id;
        const page = await staffPage('cook@trattoria.example');
        for (const { what, id, shows, heading } of cases) {
            const type = page.locator(`.st-ticket[data-order="${id}"] .st-type`);
            assert.equal(await type.textContent(), shows, what);
            const ticket = await api(app, 'GET', `_print/ticket?table=orders&id=${id}&style=kitchen`);
            assert.equal(ticket.status, 200, ticket.text);
            assert.match(ticket.body.html, new RegExp(`>\\s*${heading}\\s*<`), `${what}: the printed ticket says ${heading}`);
        }
        page.checkClean();
        await page.done();
    });

    test('the menu tab stops the redraws, and a dish sold out today is held on the server until put back', async () => {
        const page = await staffPage('cook@trattoria.example');
        await page.getByRole('tab', { name: 'Menu' }).click();
        const dish = page.locator('.st-dish-row[data-dish="3"]');
        await dish.waitFor();
        const reads = countRequests(page, /^\/api\/t\/orders$/);
        await order(app, { name: 'Ivy Menu' });
        await page.clock.runFor(10000);
        assert.equal(reads.length, 0, 'no redraw of the orders while the menu is shown');

        await dish.getByRole('button', { name: 'Sold out today' }).click();
        await dish.locator('.st-off', { hasText: 'Sold out today' }).waitFor();
        const held = (await api(app, 'GET', '_availability')).body.items.find((item) => item.id === 3);
        assert.equal(held.off, true);
        assert.equal(held.hold.kind, 'today');
        await dish.getByRole('button', { name: 'Back on' }).click();
        await dish.getByRole('button', { name: 'Sold out today' }).waitFor();
        assert.equal((await api(app, 'GET', '_availability')).body.items.find((item) => item.id === 3).off, false);
        page.checkClean();
        await page.done();
    });

    test('answers the page cannot use show a clear message and a way to try again', async () => {
        const cases = [
            { what: 'an HTML page', status: 200, type: 'text/html', body: '<html><body>Gateway</body></html>', says: 'The server sent an answer this page can’t read.' },
            { what: 'cut-off JSON', status: 200, type: 'application/json', body: '[{"id": 1, "na', says: 'The server sent an answer this page can’t read.' },
            { what: 'a refusal', status: 500, type: 'application/json', body: '{"error": "Something went wrong."}', says: 'Something went wrong.' },
        ];
        const waiting = await order(app, { name: 'Hal Waiting' });
        for (const { what, status, type, body, says } of cases) {
            const page = await openPage(browser, { viewport: PHONE, allowErrors: [/status of 500/] });
            await page.context().addCookies([{ name: 'hl_staff', value: cookies['cook@trattoria.example'], url: app.origin }]);
            let broken = true;
            await page.route('**/api/t/orders', (route) => (broken ? route.fulfill({ status, contentType: type, body }) : route.continue()));
            await page.goto(app.origin + '/manage');
            await page.locator('.st-body .notice.error', { hasText: says }).waitFor();
            broken = false;
            await page.locator('.st-body').getByRole('button', { name: 'Try again' }).click();
            await page.locator(`.st-ticket[data-order="${waiting.id}"]`).waitFor();
            assert.equal(await page.locator('.st-body .notice.error').count(), 0, what);
            page.checkClean();
            await page.done();
        }
    });

    test('the kitchen screen mode is kept, asks for full screen and a wake lock, and a refusal is no error', async () => {
        const page = await staffPage('cook@trattoria.example');
        await page.evaluate(() => {
            window.asked = [];
            document.documentElement.requestFullscreen = () => {
                window.asked.push('fullscreen');
                return Promise.reject(new TypeError('refused'));
            };
            Object.defineProperty(navigator, 'wakeLock', {
                configurable: true,
                value: { request: () => (window.asked.push('wake'), Promise.reject(new DOMException('no', 'NotAllowedError'))) },
            });
        });
        await page.getByRole('button', { name: 'Kitchen screen' }).click();
        await page.waitForFunction(() => window.asked.length === 2);
        assert.equal(await page.evaluate(() => document.body.classList.contains('kds')), true);
        assert.equal(await page.evaluate(() => localStorage.getItem('hl_kds')), '1');
        // Opened again in screen mode, without a click: the browser refuses full screen, quietly.
        await page.reload();
        await page.locator('.st-page').waitFor();
        assert.equal(await page.evaluate(() => document.body.classList.contains('kds')), true);
        await page.getByRole('button', { name: 'Kitchen screen' }).click();
        assert.equal(await page.evaluate(() => document.body.classList.contains('kds')), false);
        assert.equal(await page.evaluate(() => localStorage.getItem('hl_kds')), '0');
        page.checkClean();
        await page.done();
    });
});

describe('sections and the counter', () => {
    test('a member with two sections switches with X-Section and the counter view shows', async () => {
        const page = await staffPage('two@trattoria.example');
        assert.equal(await page.locator('.st-head h1').textContent(), 'Kitchen');
        const sent = page.waitForRequest((request) => request.url().endsWith('/api/t/orders') && request.headers()['x-section'] === 'counter');
        await page.getByLabel('Section').selectOption('counter');
        await sent;
        await page.locator('.st-head h1', { hasText: 'Counter / till' }).waitFor();
        await page.getByRole('button', { name: 'Add an order' }).waitFor();
        const port = new URL(app.origin).port;
        assert.equal(await page.evaluate((key) => sessionStorage.getItem(key), 'section_' + port), 'counter');
        await page.getByRole('button', { name: 'Sign out' }).click();
        await page.locator('.st-page').waitFor({ state: 'detached' });
        assert.equal(await page.evaluate((key) => sessionStorage.getItem(key), 'section_' + port), null);
        const after = (await page.evaluate(() => fetch('/api/_spec', { headers: { 'X-Key': '' } }).then((r) => r.json())));
        assert.equal(after.section, undefined, 'the staff cookie is gone');
        page.checkClean();
        await page.done();
    });

    test('the counter adds an order in a drawer, waits while it is open, and marks orders paid and collected', async () => {
        const page = await staffPage('till@trattoria.example', { serverTime: true });
        await page.getByRole('button', { name: 'Add an order' }).click();
        const drawer = page.locator('.st-drawer');
        await drawer.waitFor();
        const reads = countRequests(page, /^\/api\/t\/orders$/);
        const meanwhile = await order(app, { name: 'Bea Meanwhile' });
        await page.clock.runFor(10000);
        assert.equal(reads.length, 0, 'no redraw while the drawer is open');

        await drawer.getByLabel('Your name').fill('Phone Caller');
        await drawer.getByLabel('Phone').fill('07700 900555');
        const address = drawer.getByLabel('Delivery address');
        assert.equal(await address.isVisible(), false, 'the address is asked for deliveries only');
        await drawer.getByLabel('Collection or delivery').selectOption('Delivery');
        assert.equal(await address.isVisible(), true);
        await drawer.getByLabel('Collection or delivery').selectOption('Collection');
        await drawer.getByLabel('Diavola').fill('2');
        await drawer.getByRole('button', { name: 'Save' }).click();
        await drawer.waitFor({ state: 'detached' });
        const listed = (await api(app, 'GET', 't/orders')).body;
        const added = listed.find((entry) => entry.name === 'Phone Caller');
        assert.ok(added, 'the order was saved');
        assert.deepEqual(added.items.map((line) => [line.id, line.qty]), [[4, 2]]);
        assert.equal(added.via, 'counter');
        await page.locator(`.st-ticket[data-order="${meanwhile.id}"]`).waitFor();

        await page.getByRole('button', { name: 'Add a booking' }).click();
        await drawer.getByLabel('Name').fill('Walk In');
        await drawer.getByLabel('Phone').fill('07700 900556');
        await drawer.getByLabel('Time').fill('20:00');
        await drawer.getByLabel('Guests').fill('3');
        await drawer.getByRole('button', { name: 'Save' }).click();
        await drawer.waitFor({ state: 'detached' });
        const booked = (await api(app, 'GET', 't/reservations')).body.find((entry) => entry.name === 'Walk In');
        assert.ok(booked, 'the booking was saved');
        assert.deepEqual([booked.time, booked.guests, booked.via], ['20:00', 3, 'counter']);
        await page.locator(`.st-booking[data-booking="${booked.id}"]`).waitFor();

        const ticket = page.locator(`.st-ticket[data-order="${added.id}"]`);
        await ticket.getByRole('button', { name: 'Paid cash' }).click();
        await ticket.locator('.st-paid', { hasText: 'Paid cash' }).waitFor();
        assert.equal((await record(app, 'orders', added.id)).payment, 'Paid cash');
        await ticket.getByRole('button', { name: 'Done' }).click();
        await ticket.locator('.st-status', { hasText: 'Done' }).waitFor();
        assert.equal((await record(app, 'orders', added.id)).status, 'Done');
        page.checkClean();
        await page.done();
    });

    test('the waiter serves ready orders, seats today’s bookings and orders to a table', async () => {
        const ready = await order(app, { name: 'Table Guest' });
        await api(app, 'PUT', `t/orders/${ready.id}`, { status: 'Ready' });
        const today = '2026-12-19';
        const booking = await api(app, 'POST', 't/reservations', { name: 'Cyd Booker', phone: '07700 900126', date: today, time: '13:00', guests: 2 });
        assert.equal(booking.status, 200, JSON.stringify(booking.body));
        const tables = (await api(app, 'GET', 't/dining_tables')).body;
        const page = await staffPage('waiter@trattoria.example');
        const ticket = page.locator(`.st-ticket[data-order="${ready.id}"]`);
        await ticket.getByRole('button', { name: 'Done' }).click();
        await ticket.waitFor({ state: 'detached' });
        assert.equal((await record(app, 'orders', ready.id)).status, 'Done');

        const seat = page.locator(`.st-booking[data-booking="${booking.body.id}"]`);
        await seat.getByLabel('Table').selectOption(String(tables[4].id));
        await page.waitForFunction(() => !document.querySelector('.st-body button:disabled, .st-body select:disabled'));
        assert.equal((await record(app, 'reservations', booking.body.id)).table, tables[4].id);
        await seat.getByRole('button', { name: 'Seated' }).click();
        await page.locator(`.st-booking[data-booking="${booking.body.id}"] .st-status`, { hasText: 'Seated' }).waitFor();
        assert.equal((await record(app, 'reservations', booking.body.id)).status, 'Seated');

        await page.getByRole('button', { name: 'Add an order' }).click();
        const drawer = page.locator('.st-drawer');
        await drawer.getByLabel('Your table').selectOption(String(tables[1].id));
        await drawer.getByLabel('Margherita').fill('1');
        await drawer.getByRole('button', { name: 'Save' }).click();
        await drawer.waitFor({ state: 'detached' });
        const added = (await api(app, 'GET', 't/orders')).body.filter((entry) => entry.via === 'waiter');
        assert.equal(added.length, 1);
        assert.equal(added[0].table, tables[1].id);
        assert.equal(added[0].type, 'Dine-in');
        page.checkClean();
        await page.done();
    });
});

describe('deliveries and receipts', () => {
    test('the driver takes a delivery, marks it delivered, and sees new ones after fifteen seconds', async () => {
        const first = await order(app, { name: 'Dot Delivery', type: 'Delivery', address: '1 Quay Road', postcode: 'TQ5 8AA' });
        const page = await staffPage('driver@trattoria.example');
        const card = page.locator(`.st-delivery[data-order="${first.id}"]`);
        await card.getByRole('button', { name: 'Take it' }).click();
        await card.getByRole('button', { name: 'Delivered' }).waitFor();
        assert.match(JSON.stringify((await api(app, 'GET', '_deliveries')).body.orders.find((entry) => entry.id === first.id).driver), /Driver Sam/);
        await card.getByRole('button', { name: 'Delivered' }).click();
        await card.waitFor({ state: 'detached' });
        assert.equal((await record(app, 'orders', first.id)).status, 'Done');

        const second = await order(app, { name: 'Eve Later', type: 'Delivery', address: '2 Quay Road', postcode: 'TQ5 8AA' });
        const later = page.locator(`.st-delivery[data-order="${second.id}"]`);
        await page.clock.runFor(5000);
        assert.equal(await later.count(), 0, 'the driver view is not on the five-second timer');
        await page.clock.runFor(10000);
        await later.waitFor();
        page.checkClean();
        await page.done();
    });

    test('the manager’s delivery board gives deliveries to drivers, switches taking on, and refreshes every thirty seconds', async () => {
        const first = await order(app, { name: 'Fay Board', type: 'Delivery', address: '3 Quay Road', postcode: 'TQ5 8AA' });
        const page = await openPage(browser, { viewport: LAPTOP });
        const port = new URL(app.origin).port;
        await page.addInitScript(([key, pin]) => localStorage.setItem(key, pin), ['appkey_' + port, PIN]);
        await page.goto(app.origin + '/manage#deliveries');
        const card = page.locator(`.st-delivery[data-order="${first.id}"]`);
        await card.waitFor();
        const driver = (await api(app, 'GET', '_deliveries')).body.drivers.find((entry) => entry.name === 'Driver Sam');
        await card.getByLabel('Driver').selectOption(driver.id);
        await page.waitForFunction(() => !document.querySelector('.st-body select:disabled'));
        const board = async () => (await api(app, 'GET', '_deliveries')).body;
        assert.equal((await board()).orders.find((entry) => entry.id === first.id).driver.id, driver.id);

        const taking = page.getByLabel('Drivers may take deliveries themselves');
        assert.equal(await taking.isChecked(), (await board()).drivers_take);
        await taking.setChecked(!(await taking.isChecked()));
        await page.waitForFunction(() => !document.querySelector('.st-body input:disabled'));
        assert.equal((await board()).drivers_take, await taking.isChecked());

        const second = await order(app, { name: 'Gus Board', type: 'Delivery', address: '4 Quay Road', postcode: 'TQ5 8AA' });
        const later = page.locator(`.st-delivery[data-order="${second.id}"]`);
        await page.clock.runFor(15000);
        assert.equal(await later.count(), 0, 'not before thirty seconds');
        await page.clock.runFor(15000);
        await later.waitFor();
        page.checkClean();
        await page.done();
    });

    test('a receipt the AI cannot read is typed in by hand and saved as an order', async () => {
        // The browser logs the refused reading; the page shows it as the server's sentence.
        const page = await staffPage('till@trattoria.example', { allowErrors: [/status of 503/] });
        await page.getByRole('tab', { name: 'Receipts' }).click();
        await page.getByRole('button', { name: 'Read the receipt' }).click();
        await page.locator('.st-receipt-status', { hasText: 'Add a photo of the receipt.' }).waitFor();
        await page.getByLabel('Photos of the receipt').setInputFiles({ name: 'receipt.png', mimeType: 'image/png', buffer: TINY_PNG });
        await page.getByRole('button', { name: 'Read the receipt' }).click();
        await page.locator('.st-receipt-status', { hasText: 'Reading receipts needs the AI' }).waitFor();
        await page.getByRole('button', { name: 'Type the order in instead' }).click();
        await page.getByLabel('Platform').fill('Deliveroo');
        await page.getByLabel('Order reference').fill('DR-1234');
        await page.getByLabel('Customer').fill('Rita Receipt');
        await page.getByLabel('Delivery or collection').selectOption('Delivery');
        await page.getByLabel('Address', { exact: true }).fill('5 Quay Road');
        await page.getByLabel('Postcode').fill('TQ5 8AA');
        await page.getByLabel('Dish').fill('Margherita');
        await page.getByLabel('Price').fill('10.50');
        await page.getByRole('button', { name: 'Save the order' }).click();
        const note = page.locator('.st-receipt-work .notice');
        await note.waitFor();
        const saved = (await api(app, 'GET', 't/orders')).body.find((entry) => entry.name === 'Rita Receipt');
        assert.ok(saved, 'the order was saved from the receipt');
        assert.equal(saved.platform, 'Deliveroo');
        assert.match(await note.textContent(), new RegExp(`Saved as order ${saved.id}\\.`));
        // The photo went with the order, turned into the JPEG the server keeps.
        const photo = await fetch(`${app.origin}/api/_receipts/photo?order=${saved.id}&n=0`, { headers: { 'x-key': PIN } });
        assert.equal(photo.status, 200, await photo.clone().text());
        assert.equal(photo.headers.get('content-type'), 'image/jpeg');
        assert.deepEqual([...new Uint8Array(await photo.arrayBuffer()).slice(0, 2)], [0xff, 0xd8]);
        page.checkClean();
        await page.done();
    });
});

// A fake sound card: the notes the page plays, without needing real audio in the test browser.
function recordTones() {
    window.tones = [];
    class Context {
        constructor() {
            this.currentTime = 0;
            this.state = 'running';
            this.destination = {};
        }
        createOscillator() {
            const tone = { frequency: { value: 0 }, connect: (next) => next, start: () => window.tones.push(tone.frequency.value), stop() {} };
            return tone;
        }
        createGain() {
            return { gain: { value: 0, setValueAtTime() {}, exponentialRampToValueAtTime() {} }, connect: (next) => next };
        }
        resume() {
            return Promise.resolve();
        }
        close() {
            return Promise.resolve();
        }
    }
    window.AudioContext = Context;
}

async function screenPage({ server = app, viewport = TV, settings, allowErrors } = {}) {
    const page = await openPage(browser, { viewport, allowErrors });
    await page.addInitScript(recordTones);
    if (settings) {
        const port = new URL(server.origin).port;
        await page.addInitScript(([key, value]) => {
            if (!sessionStorage.getItem('seeded')) localStorage.setItem(key, value);
            sessionStorage.setItem('seeded', '1');
        }, ['hl_screen_' + port, JSON.stringify(settings)]);
    }
    await page.goto(server.origin + '/screen');
    await page.locator('#tv .tv-top').waitFor();
    return page;
}

// The browser logs every refused request; a refused code is what these tests are about.
const REFUSED_401 = /status of 401/;

const storedScreen = (page) =>
    page.evaluate((key) => JSON.parse(localStorage.getItem(key) || 'null'), 'hl_screen_' + new URL(app.origin).port);

describe('the TV screen', () => {
    test('in menu mode the slides and offers turn every ten seconds and the order board is never asked', async () => {
        for (const offer of [{ title: 'Happy hour', kind: 'percent', value: 20 }, { title: 'Ten off', kind: 'percent', value: 10, min_spend_pence: 2000 }])
            assert.equal((await api(app, 'POST', '_offers/manage', offer)).status, 200);
        const page = await openPage(browser, { viewport: TV });
        const board = countRequests(page, /_screen\/board/);
        const calls = [];
        page.on('request', (request) => request.url().includes('/api/') && calls.push(request.headers()['x-visitor']));
        await page.goto(app.origin + '/screen');
        const shown = page.locator('.mb-slide.on .mb-h');
        await shown.waitFor();
        assert.equal(await shown.textContent(), 'Starters');
        assert.equal(await page.locator('.tv-name').textContent(), 'Trattoria Bella');
        assert.equal(await page.locator('.tv-open').textContent(), 'Open until 22:30');
        assert.equal(await page.locator('.tv-clock').textContent(), '12:30');
        const offer = page.locator('.tv-offer');
        assert.equal(await offer.textContent(), 'Offer20% off · Happy hour');
        await page.clock.runFor(10000);
        assert.equal(await shown.textContent(), 'Pizza');
        assert.equal(await offer.textContent(), 'Offer10% off · Ten off');
        await page.keyboard.press('ArrowLeft');
        assert.equal(await shown.textContent(), 'Starters');
        const added = await api(app, 'POST', 't/menu_items', { name: 'Tiramisu della casa', category: 'Desserts', price: 7.5 });
        assert.equal(added.status, 200, JSON.stringify(added.body));
        const dish = page.locator('.mb-slide .tn', { hasText: 'Tiramisu della casa' });
        await page.clock.runFor(60000);
        assert.equal(await page.locator('.tv-clock').textContent(), '12:31');
        assert.equal(await dish.count(), 0, 'the menu is read again only every five minutes');
        await page.clock.runFor(240000);
        await dish.waitFor({ state: 'attached' });
        assert.equal(board.length, 0, 'menu mode never calls the order board');
        assert.ok(calls.length >= 3 && calls.every((value) => value === '1'), 'every call is a visitor’s');
        assert.equal(await page.locator('.ob').count(), 0);
        page.checkClean();
        await page.done();
    });

    test('a wrong code shows the server’s error and is not kept; the right one shows the board and chimes', async () => {
        const page = await screenPage({ allowErrors: [REFUSED_401] });
        const wrong = spec.screen.code.replace(/.$/, (digit) => String((Number(digit) + 1) % 10));
        await page.keyboard.press(wrong[0]);
        const panel = page.locator('.panel');
        await panel.waitFor();
        // A remote: the arrows walk from the current mode to the next one, OK presses it.
        assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Menu');
        await page.keyboard.press('ArrowRight');
        await page.keyboard.press('Enter');
        assert.equal(await panel.locator('.seg .on').textContent(), 'Menu + orders');
        await page.keyboard.type(wrong.slice(1));
        assert.equal(await panel.locator('.code').textContent(), wrong);
        await panel.getByRole('button', { name: 'Save' }).click();
        await panel.locator('.msg', { hasText: 'That isn’t this screen’s code.' }).waitFor();
        assert.equal(await storedScreen(page), null, 'nothing is kept after a wrong code');
        await panel.getByRole('button', { name: 'Clear' }).click();
        await page.keyboard.type(spec.screen.code);
        await panel.getByRole('button', { name: 'Sound off' }).click();
        await panel.getByRole('button', { name: 'Save' }).click();
        await panel.waitFor({ state: 'detached' });
        assert.deepEqual(await storedScreen(page), { mode: 'both', code: spec.screen.code, sound: true });
        await page.locator('.tv-main.both .ob .ob-col.ready').waitFor();
        await page.clock.runFor(5000);

        const placed = await order(app, { name: 'Zed Ready' });
        await api(app, 'PUT', `t/orders/${placed.id}`, { status: 'Ready' });
        const number = page.locator('.ob-col.ready .ob-n', { hasText: String(placed.number) });
        await page.clock.runFor(5000);
        await number.waitFor();
        assert.equal(await number.evaluate((element) => element.classList.contains('new')), true);
        await page.waitForFunction(() => window.tones.length >= 2);
        assert.deepEqual(await page.evaluate(() => window.tones), [880, 1320]);
        page.checkClean();
        await page.done();
    });

    test('a 401 from the board later forgets the code and asks for it again', async () => {
        const page = await screenPage({ settings: { mode: 'orders', code: spec.screen.code, sound: false }, allowErrors: [REFUSED_401] });
        await page.locator('.ob-col.ready').waitFor();
        assert.equal(await page.locator('.mb').count(), 0, 'orders mode shows no menu');
        await page.route('**/api/_screen/board', (route) =>
            route.fulfill({ status: 401, contentType: 'application/json', body: JSON.stringify({ error: 'That isn’t this screen’s code.' }) }),
        );
        await page.clock.runFor(5000);
        await page.locator('.ob-empty', { hasText: 'Add this screen’s code (Settings) to show orders here.' }).waitFor();
        assert.deepEqual(await storedScreen(page), { mode: 'orders', code: '', sound: false });
        page.checkClean();
        await page.done();
    });

    test('a first load that fails tries again after thirty seconds', async () => {
        const page = await openPage(browser, { viewport: TV, allowErrors: [/status of 503/] });
        let refuse = true;
        await page.route('**/api/_spec', (route) => (refuse ? route.fulfill({ status: 503, contentType: 'text/html', body: '<h1>down</h1>' }) : route.continue()));
        await page.goto(app.origin + '/screen');
        await page.locator('#tv [role="alert"]', { hasText: 'Can’t reach the server. Trying again in a moment.' }).waitFor();
        refuse = false;
        await page.clock.runFor(29000);
        assert.equal(await page.locator('.tv-top').count(), 0);
        await page.clock.runFor(1000);
        await page.locator('.tv-top').waitFor();
        page.checkClean();
        await page.done();
    });
});

describe('pictures', () => {
    test('the kitchen and the screen in English and Persian, on a phone, a laptop and a TV', async () => {
        const faSpec = (await api(fa, 'GET', '_spec')).body;
        const faCookies = {};
        await member(fa, faCookies, 'cook@trattoria.example', 'kitchen');
        for (const server of [app, fa]) {
            await order(server, { name: 'Ada Lovelace', notes: 'Allergy: peanuts' });
            // A name as long as a name can be: the tickets wrap it rather than run off a phone.
            await order(server, { name: 'Bartholomew-Maximilian '.repeat(9).slice(0, 200), phone: '07700 900999' });
            const second = await order(server, { name: 'مریم رضایی', type: 'Delivery', address: '1 Quay Road', postcode: 'TQ5 8AA' });
            await api(server, 'PUT', `t/orders/${second.id}`, { status: 'Preparing' });
            const third = await order(server, { name: 'Bo' });
            await api(server, 'PUT', `t/orders/${third.id}`, { status: 'Ready' });
        }
        for (const [lang, server, jar, code] of [
            ['en', app, cookies, spec.screen.code],
            ['fa', fa, faCookies, faSpec.screen.code],
        ]) {
            for (const [size, viewport] of [['390', PHONE], ['1366', LAPTOP]]) {
                const page = await staffPage('cook@trattoria.example', { viewport, server, jar });
                await page.locator('.st-ticket').first().waitFor();
                await assertNoSidewaysOverflow(page, `kitchen ${lang} ${size}`);
                await savePicture(page, `kitchen_${lang}_${size}`);
                page.checkClean();
                await page.done();
            }
            for (const [size, viewport] of [['1366x768', TV], ['768x1366', TV_PORTRAIT]]) {
                const page = await screenPage({ server, viewport, settings: { mode: 'both', code, sound: false } });
                await page.locator('.ob-col.ready .ob-n').first().waitFor();
                await page.clock.runFor(1000);
                await assertNoSidewaysOverflow(page, `screen ${lang} ${size}`);
                await savePicture(page, `screen_${lang}_${size}`);
                page.checkClean();
                await page.done();
            }
        }
    });
});

// A one-pixel PNG: the page turns it into a JPEG before sending it.
const TINY_PNG = Buffer.from(
    'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
    'base64',
);

