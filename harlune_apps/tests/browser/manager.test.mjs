// The manager page against a real app server: PIN, "#pin=" and one-time link sign-in, sign-out and a refused
// stored PIN, the side menu's addresses, the dashboard's check for new records under the browser clock,
// records added, changed and deleted through the page, the view kept per table, and pictures of sign-in and
// dashboard.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
    LAPTOP,
    PHONE,
    PIN,
    api,
    assertNoSidewaysOverflow,
    launchChromium,
    openPage,
    restaurantLayout,
    restaurantRecords,
    savePicture,
    startRestaurant,
} from './site_fixture.mjs';

let browser;
let app;
let persian;

// An order waiting for the business's decision, as the customer app brings them in.
const WAITING = {
    name: 'Bea Waiting',
    phone: '07700 900456',
    type: 'Collection',
    items: [{ id: 3, qty: 1 }],
    status: 'New',
    _accept: { state: 'waiting', label: 'From the app' },
};

// A manager-only table with a field of every type, for the record form.
const SUPPLIERS = {
    id: 'suppliers',
    title: 'Suppliers',
    purpose: 'Who delivers what',
    kind: 'list',
    access: [],
    fields: [
        { id: 'name', label: 'Supplier', type: 'text', required: true },
        { id: 'notes', label: 'Notes', type: 'longtext' },
        { id: 'crates', label: 'Crates a week', type: 'number' },
        { id: 'spend', label: 'Monthly spend', type: 'money' },
        { id: 'active', label: 'Active', type: 'yesno' },
        { id: 'since', label: 'Supplier since', type: 'date' },
        { id: 'drops_at', label: 'Drops off at', type: 'time' },
        { id: 'next_visit', label: 'Next visit', type: 'datetime' },
        { id: 'kind', label: 'Kind', type: 'choice', options: ['Produce', 'Dairy', 'Wine'] },
        { id: 'table', label: 'Tasting table', type: 'link', link: 'dining_tables' },
        { id: 'dishes', label: 'Used in', type: 'links', link: 'menu_items' },
        { id: 'email', label: 'Email', type: 'email' },
        { id: 'phone', label: 'Phone', type: 'phone' },
        { id: 'logo', label: 'Logo', type: 'image' },
        { id: 'heat', label: 'Chilli heat', type: 'spice' },
    ],
};

before(async () => {
    const records = await restaurantRecords({ orders: [WAITING] });
    const layout = await restaurantLayout();
    layout.tables.push(SUPPLIERS);
    [browser, app, persian] = await Promise.all([
        launchChromium(),
        startRestaurant({ layout, records }),
        startRestaurant({ lang: 'fa' }),
    ]);
    // Persian and emoji in the records of the Persian site, as its guests write them.
    const order = { name: 'سارا احمدی 🍕', phone: '07700 900111', type: 'Collection', items: [{ id: 3, qty: 2 }] };
    const placed = await api(persian, 'POST', 't/orders', order, { 'x-visitor': '1' });
    assert.equal(placed.status, 200, placed.text);
});

after(async () => {
    await browser?.close();
    await app?.stop();
    await persian?.stop();
});

const portOf = (server) => new URL(server.origin).port;
const pinKey = (server) => 'appkey_' + portOf(server);
const stored = (page, key) => page.evaluate((k) => localStorage.getItem(k), key);

// A page of the manager that already holds the PIN.
async function signedIn(server, { viewport = LAPTOP, hash = '', allowErrors = [] } = {}) {
    const page = await openPage(browser, { viewport, allowErrors });
    await page.addInitScript(([key, pin]) => localStorage.setItem(key, pin), [pinKey(server), PIN]);
    await page.goto(server.origin + '/manage' + hash);
    await page.locator('.mgr-section h2').first().waitFor();
    return page;
}

async function menuItems() {
    const answer = await api(app, 'GET', 't/menu_items');
    assert.equal(answer.status, 200);
    return answer.body;
}

test('the PIN form signs in with the right PIN and refuses a wrong one', async () => {
    const cases = [
        { pin: PIN, signedIn: true },
        { pin: '9999', signedIn: false },
    ];
    for (const { pin, signedIn: ok } of cases) {
        // The browser itself reports the refused sign-in request.
        const page = await openPage(browser, { allowErrors: ok ? [] : [/status of 403/] });
        await page.goto(app.origin + '/manage');
        await page.getByLabel('PIN', { exact: true }).fill(pin);
        await page.getByRole('button', { name: 'Sign in' }).first().click();
        if (ok) {
            await page.getByRole('heading', { name: 'Dashboard' }).waitFor();
            assert.equal(await stored(page, pinKey(app)), PIN);
        } else {
            await page.getByText('That PIN isn’t right.').waitFor();
            assert.equal(await stored(page, pinKey(app)), null);
            assert.equal(await page.locator('.mgr').count(), 0, 'no manager page without the PIN');
        }
        page.checkClean();
        await page.done();
    }
});

test('"#pin=" leaves the address before the sign-in is sent, then signs in', async () => {
    const page = await openPage(browser);
    let addressAtSignIn = null;
    await page.route('**/api/_login', async (route) => {
        addressAtSignIn = await page.evaluate(() => location.href);
        await route.continue();
    });
    await page.goto(app.origin + '/manage#pin=' + PIN);
    await page.getByRole('heading', { name: 'Dashboard' }).waitFor();
    assert.ok(addressAtSignIn && !addressAtSignIn.includes('pin'), `address at sign-in: ${addressAtSignIn}`);
    assert.ok(!page.url().includes('pin'), page.url());
    assert.equal(await stored(page, pinKey(app)), PIN);
    page.checkClean();
    await page.done();
});

test("the engine's one-time link opens the manager page signed in, leaves no PIN or code in the address, and works once", async () => {
    const cases = [
        { view: '', lands: '/manage', shown: (page) => page.getByRole('heading', { name: 'Dashboard', exact: true }) },
        {
            view: 'records-dining_tables',
            lands: '/manage#records-dining_tables',
            shown: (page) => page.getByRole('heading', { name: 'Tables', exact: true }),
        },
    ];
    for (const { view, lands, shown } of cases) {
        const link = await app.managerLink(view);
        assert.match(link, /^\/manage\/sign-in\?t=[A-Za-z0-9_-]{43}$/);
        const code = link.slice(link.indexOf('=') + 1);
        const page = await openPage(browser);
        const addresses = [];
        page.on('framenavigated', (frame) => addresses.push(frame.url()));
        await page.goto(app.origin + link);
        await shown(page).waitFor();
        assert.equal(page.url(), app.origin + lands);
        for (const address of [...addresses, await page.evaluate(() => location.href)]) {
            assert.ok(!address.includes(code) && !address.includes(PIN), `address kept: ${address}`);
        }
        assert.equal(await stored(page, pinKey(app)), PIN, 'signed in as with the PIN form');
        assert.ok(!(await page.evaluate(() => document.cookie)).includes('hl_signin'), 'the hand-over is gone');
        page.checkClean();
        await page.done();

        // The same link again, as from the browser's history: the PIN form, nothing stored.
        const again = await openPage(browser);
        await again.goto(app.origin + link);
        await again.getByLabel('PIN', { exact: true }).waitFor();
        assert.equal(again.url(), app.origin + '/manage');
        assert.equal(await stored(again, pinKey(app)), null);
        again.checkClean();
        await again.done();
    }
});

test('signing out forgets the PIN; a PIN the server refuses is forgotten on load', async () => {
    const page = await openPage(browser);
    await page.goto(app.origin + '/manage#pin=' + PIN);
    await page.getByRole('button', { name: 'Sign out' }).click();
    await page.getByLabel('PIN', { exact: true }).waitFor();
    assert.equal(await stored(page, pinKey(app)), null);
    await page.reload();
    await page.getByLabel('PIN', { exact: true }).waitFor();
    page.checkClean();
    await page.done();

    const stale = await openPage(browser);
    await stale.addInitScript((key) => {
        if (!sessionStorage.getItem('seeded')) localStorage.setItem(key, '0000');
        sessionStorage.setItem('seeded', '1');
    }, pinKey(app));
    await stale.goto(app.origin + '/manage');
    await stale.getByLabel('PIN', { exact: true }).waitFor();
    await stale.getByText('That PIN isn’t right.').waitFor();
    assert.equal(await stored(stale, pinKey(app)), null);
    stale.checkClean();
    await stale.done();
});

test('the address chooses the section; one naming no section shows the dashboard', async () => {
    const cases = [
        { hash: '', heading: 'Dashboard', current: 'dashboard' },
        { hash: '#no-such-view', heading: 'Dashboard', current: 'dashboard' },
        { hash: '#records-dining_tables', heading: 'Tables', current: 'records-dining_tables' },
    ];
    const page = await signedIn(app);
    for (const { hash, heading, current } of cases) {
        await page.goto(app.origin + '/manage' + hash);
        await page.getByRole('heading', { name: heading, exact: true }).waitFor();
        assert.equal(await page.locator('.mgr-rail-link[aria-current="page"]').getAttribute('data-section'), current);
    }
    // The side menu changes the section through the address, and the fold is kept.
    await page.getByRole('link', { name: 'Reservations' }).click();
    await page.getByRole('heading', { name: 'Reservations', exact: true }).waitFor();
    assert.equal(new URL(page.url()).hash, '#records-reservations');
    await page.getByRole('button', { name: 'Menu' }).click();
    assert.equal(await page.locator('#mgr-rail').isVisible(), false);
    assert.equal(await stored(page, 'hl_rail'), '1');
    await page.reload();
    await page.getByRole('heading', { name: 'Reservations', exact: true }).waitFor();
    assert.equal(await page.locator('#mgr-rail').isVisible(), false);
    await page.getByRole('button', { name: 'Menu' }).click();
    assert.equal(await page.locator('#mgr-rail').isVisible(), true);
    page.checkClean();
    await page.done();
});

test('the dashboard finds a new order within 15 s and the waiting order can be decided', async () => {
    // The browser itself reports the refused decision (404: nothing here to pass it to).
    const page = await signedIn(app, { allowErrors: [/status of 404/] });
    const today = page.locator('.mgr-today[data-table="orders"]');
    await today.getByText('Bea Waiting').waitFor();
    assert.equal(await page.getByText('Something new just came in').count(), 0);

    const order = { name: 'Nora Newcomer', phone: '07700 900789', type: 'Collection', items: [{ id: 4, qty: 2 }] };
    const placed = await api(app, 'POST', 't/orders', order, { 'x-visitor': '1' });
    assert.equal(placed.status, 200, placed.text);
    await page.clock.runFor(14000);
    await page.waitForTimeout(300);
    assert.equal(await today.getByText('Nora Newcomer').count(), 0, 'not before the 15 s check');
    await page.clock.runFor(1000);
    await page.getByText('Something new just came in').waitFor();
    const item = today.locator('.mgr-item', { hasText: 'Nora Newcomer' });
    await item.waitFor();
    assert.match(await item.innerText(), /2× Diavola/);

    // Accepting sends the decision; this server has no one to pass it to and says so.
    const sent = page.waitForRequest((request) => request.url().endsWith('/api/_accept'));
    await today.locator('.mgr-item.waiting').getByRole('button', { name: 'Accept' }).click();
    const body = JSON.parse((await sent).postData());
    assert.deepEqual({ ...body, id: typeof body.id }, { table: 'orders', id: 'number', accepted: true, reason: '' });
    await page.locator('.toast.error', { hasText: 'Not available here.' }).waitFor();

    // Another section stops the check: no more overview requests, however long the page stays open.
    let asked = 0;
    page.on('request', (request) => request.url().endsWith('/api/_stats') && asked++);
    await page.getByRole('link', { name: 'Menu', exact: true }).click();
    await page.getByRole('heading', { name: 'Menu', exact: true }).waitFor();
    await api(app, 'POST', 't/orders', { ...order, name: 'Olga Later' }, { 'x-visitor': '1' });
    await page.clock.runFor(31000);
    await page.waitForTimeout(300);
    assert.equal(asked, 0);
    assert.equal(await page.getByText('Something new just came in').count(), 0);
    page.checkClean();
    await page.done();
});

test('the 15 s check leaves the dashboard alone while a reason is being typed', async () => {
    const page = await signedIn(app, { allowErrors: [/status of 404/] });
    const waiting = page.locator('.mgr-item.waiting');
    await waiting.getByRole('button', { name: 'Refuse' }).click();
    const reason = waiting.getByLabel('Reason for refusing (optional)');
    await reason.fill('Out of dough');
    const order = { name: 'Teo Typing', phone: '07700 900987', type: 'Collection', items: [{ id: 4, qty: 1 }] };
    assert.equal((await api(app, 'POST', 't/orders', order, { 'x-visitor': '1' })).status, 200);
    await page.clock.runFor(15000);
    await page.locator('.toast', { hasText: 'Something new just came in' }).waitFor();
    assert.equal(await reason.inputValue(), 'Out of dough', 'what was typed is kept');
    assert.equal(await page.getByText('Teo Typing').count(), 0);
    await reason.blur();
    await page.clock.runFor(15000);
    await page.locator('.mgr-item', { hasText: 'Teo Typing' }).waitFor();
    await page.locator('.mgr-news', { hasText: 'Something new just came in' }).waitFor();
    page.checkClean();
    await page.done();
});

test('the update banner offers the update, and "Later" puts it off for this tab', async () => {
    const page = await openPage(browser);
    await page.addInitScript(([key, pin]) => localStorage.setItem(key, pin), [pinKey(app), PIN]);
    let posted = 0;
    await page.route('**/api/_update', (route) => {
        if (route.request().method() === 'POST') {
            posted++;
            return route.fulfill({ json: { done: ['New gallery layout'] } });
        }
        return route.fulfill({ json: { notes: ['A new gallery layout', 'Faster menu pages'] } });
    });
    await page.goto(app.origin + '/manage');
    const banner = page.locator('.mgr-update');
    await banner.getByText('Faster menu pages').waitFor();
    await banner.getByRole('button', { name: 'Later' }).click();
    assert.equal(await banner.count(), 0);
    assert.equal(await page.evaluate((k) => sessionStorage.getItem(k), `upd_later_${portOf(app)}`), '1');
    await page.reload();
    await page.getByRole('heading', { name: 'Dashboard' }).waitFor();
    await page.waitForTimeout(200);
    assert.equal(await banner.count(), 0, 'put off for this tab');

    await page.evaluate(() => sessionStorage.clear());
    await page.reload();
    await banner.getByRole('button', { name: 'Update now' }).click();
    await banner.getByText('Your website is up to date.').waitFor();
    await banner.getByText('New gallery layout').waitFor();
    assert.equal(posted, 1);
    page.checkClean();
    await page.done();
});

test('records read from a photo are sent as the picture itself and added after a check', async () => {
    const page = await signedIn(app, { hash: '#records-menu_items' });
    const picture = Buffer.from([0x89, 0x50, 0x4e, 0x47, 1, 2, 3, 4]);
    let sent = null;
    await page.route('**/api/_import/menu_items', (route) => {
        sent = { body: route.request().postDataBuffer(), type: route.request().headers()['content-type'] };
        return route.fulfill({ json: { rows: [{ name: 'Focaccia ripiena', category: 'Sides', price: 6.5 }] } });
    });
    await page.locator('.rec-import input[type="file"]').setInputFiles({ name: 'menu.png', mimeType: 'image/png', buffer: picture });
    const drawer = page.locator('.rec-drawer');
    await drawer.getByText('Focaccia ripiena').waitFor();
    assert.ok(sent.body.equals(picture), 'the photo is sent as it is');
    assert.equal(sent.type, 'image/png');
    await drawer.getByRole('button', { name: 'Add all 1' }).click();
    await drawer.waitFor({ state: 'detached' });
    const dish = (await menuItems()).find((row) => row.name === 'Focaccia ripiena');
    assert.deepEqual([dish?.category, dish?.price], ['Sides', 6.5]);
    await page.locator('tr', { hasText: 'Focaccia ripiena' }).waitFor();
    page.checkClean();
    await page.done();
});

test('a staff member signs in to the section and signing out ends the staff sign-in', async () => {
    const member = { name: 'Cara Cook', email: 'cara@example.com', role: 'kitchen', password: 'correct-horse-9' };
    assert.equal((await api(app, 'POST', '_staff', member)).status, 200);
    const page = await openPage(browser);
    await page.goto(app.origin + '/manage');
    await page.getByText('Staff sign-in').click();
    await page.getByLabel('Email').fill(member.email);
    await page.getByLabel('Password').fill(member.password);
    const spec = page.waitForResponse((response) => response.url().endsWith('/api/_spec'));
    await page.locator('.signin-staff').getByRole('button', { name: 'Sign in' }).click();
    assert.equal((await (await spec).json()).section?.role, 'kitchen');
    await page.locator('#signin-pin').waitFor({ state: 'detached' });
    const cookies = async () => (await page.context().cookies()).map((cookie) => cookie.name);
    assert.ok((await cookies()).includes('hl_staff'));
    const logout = page.waitForRequest((request) => request.url().endsWith('/api/_staff_logout'));
    await page.getByRole('button', { name: /sign out/i }).first().click();
    await logout;
    await page.locator('#signin-pin').waitFor();
    assert.equal((await cookies()).includes('hl_staff'), false);
    page.checkClean();
    await page.done();
});

test('a wrong staff password shows the server’s sentence', async () => {
    const page = await openPage(browser, { allowErrors: [/status of 403/] });
    await page.goto(app.origin + '/manage');
    await page.getByText('Staff sign-in').click();
    await page.getByLabel('Email').fill('cook@example.com');
    await page.getByLabel('Password').fill('not-the-password');
    const sent = page.waitForRequest((request) => request.url().endsWith('/api/_staff_login'));
    await page.locator('.signin-staff').getByRole('button', { name: 'Sign in' }).click();
    const request = await sent;
    assert.deepEqual(JSON.parse(request.postData()), { email: 'cook@example.com', password: 'not-the-password' });
    assert.equal(request.headers()['x-key'], '');
    assert.equal(request.headers()['x-visitor'], undefined);
    await page.getByText('That email and password don’t match an active account here.').waitFor();
    page.checkClean();
    await page.done();
});

test('a dish is added, changed and deleted through the page', async () => {
    const page = await signedIn(app, { hash: '#records-menu_items' });
    await page.getByRole('button', { name: 'Add', exact: true }).click();
    const drawer = page.locator('.rec-drawer');
    await drawer.getByLabel('Dish *').fill('Polpette al sugo');
    await drawer.getByLabel('Category').selectOption('Starters');
    await drawer.getByLabel('Price *').fill('8.25');
    await drawer.getByLabel('How spicy').selectOption({ label: 'Medium' });
    await drawer.getByLabel('Vegetarian').check();
    await drawer.getByRole('button', { name: 'Add', exact: true }).click();
    await drawer.waitFor({ state: 'detached' });
    let dish = (await menuItems()).find((row) => row.name === 'Polpette al sugo');
    assert.ok(dish, 'the dish was saved');
    assert.deepEqual([dish.category, dish.price, dish.spice_level, dish.vegetarian], ['Starters', 8.25, 2, true]);

    const row = page.locator('tr', { hasText: 'Polpette al sugo' });
    await row.getByRole('button', { name: 'Edit Polpette al sugo' }).click();
    await drawer.getByLabel('Price *').fill('9');
    await drawer.getByRole('button', { name: 'Save' }).click();
    await drawer.waitFor({ state: 'detached' });
    dish = (await menuItems()).find((r) => r.id === dish.id);
    assert.deepEqual([dish.price, dish.category, dish.name], [9, 'Starters', 'Polpette al sugo']);
    await page.locator('tr', { hasText: 'Polpette al sugo' }).getByText('£9').waitFor();

    // A refused value keeps the drawer open with the server's sentence.
    await page.locator('tr', { hasText: 'Polpette al sugo' }).getByRole('button', { name: 'Edit Polpette al sugo' }).click();
    await drawer.getByLabel('Dish *').fill('');
    await drawer.getByRole('button', { name: 'Save' }).click();
    await drawer.locator('.error-text', { hasText: /Dish/ }).waitFor();
    await page.keyboard.press('Escape');

    const count = (await menuItems()).length;
    await page.locator('tr', { hasText: 'Polpette al sugo' }).getByRole('button', { name: 'Delete Polpette al sugo' }).click();
    await page.locator('dialog').getByRole('button', { name: 'Keep it' }).click();
    assert.equal((await menuItems()).length, count, 'keeping it deletes nothing');
    await page.locator('tr', { hasText: 'Polpette al sugo' }).getByRole('button', { name: 'Delete Polpette al sugo' }).click();
    await page.locator('dialog').getByRole('button', { name: 'Delete' }).click();
    await page.locator('tr', { hasText: 'Polpette al sugo' }).waitFor({ state: 'detached' });
    assert.equal((await menuItems()).some((r) => r.id === dish.id), false);
    page.checkClean();
    await page.done();
});

test('an order is added with dish lines and a link, and its history is kept open per table', async () => {
    const page = await signedIn(app, { hash: '#records-orders' });
    await page.getByRole('button', { name: 'Add', exact: true }).click();
    const drawer = page.locator('.rec-drawer');
    await drawer.getByLabel('Your name *').fill('Ola Phone');
    await drawer.getByLabel('Phone *').fill('07700 900321');
    assert.equal(await drawer.getByLabel('Your table *').isVisible(), false, 'the table is asked only for dine-in');
    await drawer.getByLabel('Collection or delivery *').selectOption('Dine-in');
    await drawer.getByLabel('Your table *').selectOption({ label: '3' });
    await drawer.getByLabel('Your order: add').selectOption({ label: 'Margherita' });
    await drawer.getByLabel('Your order: add').selectOption({ label: 'Margherita' });
    assert.equal(await drawer.getByLabel('Margherita: how many').inputValue(), '2');
    await drawer.getByRole('button', { name: 'Add', exact: true }).click();
    await drawer.waitFor({ state: 'detached' });
    const orders = (await api(app, 'GET', 't/orders')).body;
    const order = orders.find((row) => row.name === 'Ola Phone');
    const tables = (await api(app, 'GET', 't/dining_tables')).body;
    assert.equal(order.table, tables.find((row) => row.number === '3').id);
    assert.deepEqual(order.items, [{ id: 3, qty: 2 }]);
    assert.equal(order.type, 'Dine-in');

    await page.locator('tr', { hasText: 'Ola Phone' }).getByRole('button', { name: 'Edit Ola Phone' }).click();
    await drawer.getByLabel('Status').selectOption('Ready');
    await drawer.getByRole('button', { name: 'Save' }).click();
    await drawer.waitFor({ state: 'detached' });
    await page.locator('tr', { hasText: 'Ola Phone' }).getByRole('button', { name: 'Edit Ola Phone' }).click();
    await drawer.getByText('History').click();
    await drawer.locator('.rec-history li', { hasText: 'Ready' }).waitFor();
    // The fold's "toggle" event, which keeps the choice, comes a task after the fold opens.
    const historyKey = `hist_${portOf(app)}_orders`;
    await page.waitForFunction((k) => localStorage.getItem(k) !== null, historyKey);
    assert.equal(await stored(page, historyKey), '1');
    page.checkClean();
    await page.done();
});

test('the record form has a working control for every field type', async () => {
    const page = await signedIn(app, { hash: '#records-suppliers' });
    await page.getByRole('button', { name: 'Add', exact: true }).click();
    const drawer = page.locator('.rec-drawer');
    await drawer.getByLabel('Supplier *').fill('Caseificio Rossi');
    await drawer.getByLabel('Notes').fill('Ring the back door.');
    await drawer.getByLabel('Crates a week').fill('12');
    await drawer.getByLabel('Monthly spend').fill('480.5');
    await drawer.getByLabel('Active').check();
    await drawer.getByLabel('Supplier since').fill('2024-03-01');
    await drawer.getByLabel('Drops off at').fill('15:45');
    await drawer.getByLabel('Next visit').fill('2026-12-22T09:30');
    await drawer.getByLabel('Kind').selectOption('Dairy');
    await drawer.getByLabel('Tasting table').selectOption({ label: '2' });
    await drawer.getByLabel('Used in: add').selectOption({ label: 'Margherita' });
    await drawer.getByLabel('Used in: add').selectOption({ label: 'Tiramisù' });
    await drawer.getByLabel('Email').fill('ordini@rossi.example');
    await drawer.getByLabel('Phone').fill('020 7946 0999');
    await drawer.getByLabel('Logo').fill('https://example.com/rossi.png');
    await drawer.getByLabel('Chilli heat').selectOption({ label: 'Hot' });
    await drawer.getByRole('button', { name: 'Add', exact: true }).click();
    await drawer.waitFor({ state: 'detached' });

    const [saved] = (await api(app, 'GET', 't/suppliers')).body;
    const menu = await menuItems();
    const tables = (await api(app, 'GET', 't/dining_tables')).body;
    const idOf = (name) => menu.find((row) => row.name === name).id;
    const { id, created_at, via, ...values } = saved;
    assert.deepEqual(values, {
        name: 'Caseificio Rossi',
        notes: 'Ring the back door.',
        crates: 12,
        spend: 480.5,
        active: true,
        since: '2024-03-01',
        drops_at: '15:45',
        next_visit: values.next_visit,
        kind: 'Dairy',
        table: tables.find((row) => row.number === '2').id,
        dishes: [idOf('Margherita'), idOf('Tiramisù')],
        email: 'ordini@rossi.example',
        phone: values.phone,
        logo: 'https://example.com/rossi.png',
        heat: 3,
    });
    assert.match(values.next_visit, /^2026-12-22[ T]09:30/);
    assert.match(values.phone, /7946\s*0999/);

    // Opened again, every control shows what is stored, so saving untouched sends nothing.
    let puts = 0;
    page.on('request', (request) => request.method() === 'PUT' && puts++);
    await page.getByRole('button', { name: 'Edit Caseificio Rossi' }).click();
    assert.equal(await drawer.getByLabel('Next visit').inputValue(), '2026-12-22T09:30');
    assert.equal(await drawer.getByLabel('Tasting table').inputValue(), String(values.table));
    assert.equal(await drawer.getByLabel('Chilli heat').inputValue(), '3');
    assert.equal(await drawer.getByLabel('Active').isChecked(), true);
    await drawer.getByRole('button', { name: 'Save' }).click();
    await drawer.waitFor({ state: 'detached' });
    assert.equal(puts, 0);
    await page.locator('tr', { hasText: 'Caseificio Rossi' }).getByText('£480.50').waitFor();
    page.checkClean();
    await page.done();
});

test('a single-record table is changed in place, without a record id', async () => {
    const page = await signedIn(app, { hash: '#records-opening_hours' });
    const sent = page.waitForRequest((request) => request.method() === 'PUT');
    await page.getByRole('button', { name: 'Change' }).click();
    await page.locator('.rec-drawer').getByLabel('Opens').fill('11:30');
    await page.locator('.rec-drawer').getByRole('button', { name: 'Save' }).click();
    assert.equal(new URL((await sent).url()).pathname, '/api/t/opening_hours');
    await page.locator('.rec-single').getByText('11:30').waitFor();
    const [hours] = (await api(app, 'GET', 't/opening_hours')).body;
    assert.deepEqual([hours.opens, hours.closes], ['11:30', '22:30']);
    page.checkClean();
    await page.done();
});

test('the chosen view of a table survives a reload', async () => {
    const page = await signedIn(app, { hash: '#records-menu_items' });
    await page.locator('.rec-table').waitFor();
    await page.getByRole('button', { name: 'Cards' }).click();
    await page.locator('.rec-cards').waitFor();
    assert.equal(await stored(page, `view_${portOf(app)}_menu_items`), 'cards');
    await page.reload();
    await page.locator('.rec-cards').waitFor();
    assert.equal(await page.getByRole('button', { name: 'Cards' }).getAttribute('aria-pressed'), 'true');
    assert.equal(await page.locator('.rec-table').count(), 0);

    // Bookings also offer the day plan, kept under its own key.
    const booked = await api(app, 'POST', 't/reservations', {
        name: 'Pia Plan',
        phone: '07700 900654',
        date: '2026-12-19',
        time: '19:30',
        guests: 4,
    });
    assert.equal(booked.status, 200, booked.text);
    await page.goto(app.origin + '/manage#records-reservations');
    await page.getByRole('button', { name: 'Day plan' }).click();
    await page.locator('.rec-plan-item', { hasText: 'Pia Plan' }).getByText('19:30').waitFor();
    assert.equal(await stored(page, `view_${portOf(app)}_reservations_plan`), '1');
    await page.reload();
    await page.locator('.rec-plan-item', { hasText: 'Pia Plan' }).waitFor();
    await page.getByRole('button', { name: 'Next day' }).click();
    await page.getByText('Nothing booked for this day.').waitFor();
    page.checkClean();
    await page.done();
});

test('pictures: sign-in and dashboard on a phone and a laptop, in English and Persian', async () => {
    for (const [server, language] of [
        [app, 'en'],
        [persian, 'fa'],
    ]) {
        for (const [viewport, width] of [
            [PHONE, 390],
            [LAPTOP, 1366],
        ]) {
            const page = await openPage(browser, { viewport });
            await page.goto(server.origin + '/manage');
            await page.locator('#signin-pin').waitFor();
            // The manager page is always English and left to right, whatever the site's language.
            if (language === 'fa') assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
            await assertNoSidewaysOverflow(page, `sign-in ${language} ${width}`);
            await savePicture(page, `manager-signin-${language}-${width}`);
            await page.locator('#signin-pin').fill(PIN);
            await page.locator('#signin-pin').press('Enter');
            await page.getByRole('heading', { name: 'Dashboard' }).waitFor();
            await page.locator('.mgr-today').first().waitFor();
            await assertNoSidewaysOverflow(page, `dashboard ${language} ${width}`);
            await savePicture(page, `manager-dashboard-${language}-${width}`);
            if (width === 390) {
                await page.getByRole('button', { name: 'Menu' }).click();
                await page.locator('#mgr-rail').waitFor();
                await assertNoSidewaysOverflow(page, `menu ${language} ${width}`);
                await page.keyboard.press('Escape');
                assert.equal(await page.locator('#mgr-rail').isVisible(), false);
            }
            page.checkClean();
            await page.done();
        }
    }
});
