// The booking views and customer accounts of the site against a real app server over the fixture
// restaurant: free times from the day's booking sheet filling the booking form, and a customer signing up,
// in and out, following today's orders, ordering again and closing the account.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
    LAPTOP,
    PHONE,
    api,
    assertNoSidewaysOverflow,
    launchChromium,
    openPage,
    restaurantLayout,
    restaurantRecords,
    siteReady,
    startRestaurant,
} from './site_fixture.mjs';

const visitor = { 'x-visitor': '1' };
const pictures = join(process.env.HL_SCREENS_DIR || join(tmpdir(), 'hl-site-screens'), 'browser_code');
const DAY = '2026-12-22';
// The refusals a test provokes on purpose show in the console as failed loads; nothing else may.
const REFUSED = (...statuses) => statuses.map((status) => new RegExp(`Failed to load resource: the server responded with a status of ${status} `));
let app;
let browser;
let tables;

before(async () => {
    [app, browser] = await Promise.all([startRestaurant(), launchChromium()]);
    const answer = await api(app, 'GET', 't/dining_tables');
    tables = Object.fromEntries(answer.body.map((row) => [row.number, row.id]));
});

after(async () => {
    await browser?.close();
    await app?.stop();
});

async function reservations() {
    const answer = await api(app, 'GET', 't/reservations');
    return answer.body;
}

async function openBook(options = {}) {
    const page = await openPage(browser, { viewport: LAPTOP, ...options });
    await page.goto(app.origin + '/p/book');
    await siteReady(page);
    await page.locator('section[data-block="availability"] .slot').first().waitFor();
    return page;
}

async function pickDay(page, day) {
    const block = page.locator('section[data-block="availability"]');
    const answered = page.waitForResponse((r) => r.url().includes('/api/_plan/reservations') && r.url().includes(day));
    await block.getByLabel('Day').fill(day);
    await block.getByLabel('Day').dispatchEvent('change');
    await answered;
    return block;
}

test('free times follow the day sheet, and choosing one fills the booking form that books it', async () => {
    // Every table taken at 19:00 for two hours: starts from 17:30 to 20:30 overlap, 17:00 and 21:00 do not.
    for (const number of Object.keys(tables)) {
        const made = await api(app, 'POST', 't/reservations', {
            name: 'Party ' + number, phone: '07700 900000', date: DAY, time: '19:00', guests: 2, table: tables[number],
        });
        assert.equal(made.status, 200, made.text);
    }
    const page = await openBook();
    const block = await pickDay(page, DAY);
    const slot = (time) => block.locator(`.slot[data-time="${time}"]`);
    for (const [time, free] of [['12:00', true], ['17:00', true], ['17:30', false], ['19:00', false], ['20:30', false], ['21:00', true], ['22:00', true]])
        assert.equal(await slot(time).isEnabled(), free, `${time} should be ${free ? 'free' : 'booked'}`);
    assert.equal(await slot('22:30').count(), 0, 'no start at closing time');

    // A closed day says why and offers no times.
    await pickDay(page, '2026-12-25');
    await block.getByText('Christmas').waitFor();
    assert.equal(await block.locator('.slot').count(), 0);

    await pickDay(page, DAY);
    await block.getByLabel('Guests').fill('5');
    await block.getByLabel('Guests').dispatchEvent('change');
    await slot('17:00').click();
    // Only tables that seat five are offered: 5 (six seats) and 7 (eight).
    const offered = await block.locator('.bk-table[data-id]:not([data-id=""])').evaluateAll((list) => list.map((b) => b.dataset.id));
    assert.deepEqual(offered.sort(), [String(tables['5']), String(tables['7'])].sort());
    await block.locator(`.bk-table[data-id="${tables['7']}"]`).click();

    const form = page.locator('section[data-block="form"][data-table="reservations"]');
    await assert.doesNotReject(form.locator('[name="date"]').waitFor());
    assert.equal(await form.locator('[name="date"]').inputValue(), DAY);
    assert.equal(await form.locator('[name="time"]').inputValue(), '17:00');
    assert.equal(await form.locator('[name="guests"]').inputValue(), '5');
    assert.equal(await form.locator('[name="table"]').inputValue(), String(tables['7']));
    await form.locator('[name="name"]').fill('Bea Booker');
    await form.locator('[name="phone"]').fill('07700 900456');
    await form.locator('button[type="submit"]').click();
    await form.getByText('Your table is booked').waitFor();
    const stored = (await reservations()).find((row) => row.name === 'Bea Booker');
    assert.equal(stored.date, DAY);
    assert.equal(stored.time, '17:00');
    assert.equal(stored.guests, 5);
    assert.equal(stored.table, tables['7']);
    page.checkClean();
    await page.done();
});

// Rooms let by the night next to the restaurant: the room finder asks the server which are free.
async function startRooms() {
    const layout = await restaurantLayout();
    layout.tables.push(
        {
            id: 'rooms', title: 'Rooms', purpose: 'Rooms above the restaurant', kind: 'list', access: ['see'],
            fields: [
                { id: 'name', label: 'Room', type: 'text', required: true },
                { id: 'price', label: 'Price a night', type: 'money' },
                { id: 'sleeps', label: 'Sleeps', type: 'number' },
                { id: 'min_nights', label: 'Minimum nights', type: 'number' },
            ],
        },
        {
            id: 'stays', title: 'Stays', purpose: 'Room bookings', kind: 'list', access: ['add'],
            fields: [
                { id: 'name', label: 'Name', type: 'text', required: true },
                { id: 'phone', label: 'Phone', type: 'phone', required: true },
                { id: 'check_in', label: 'Arriving', type: 'date', required: true },
                { id: 'check_out', label: 'Leaving', type: 'date', required: true },
                { id: 'room', label: 'Room', type: 'link', link: 'rooms', required: true },
                { id: 'guests', label: 'Guests', type: 'number' },
            ],
        },
    );
    layout.pages.push({
        id: 'rooms', title: 'Rooms',
        blocks: [
            { type: 'stay', table: 'stays', title: 'Find a room' },
            { type: 'form', table: 'stays', title: 'Your stay', submit: 'Book the room', thanks: 'Your room is booked.' },
        ],
    });
    const records = await restaurantRecords({
        rooms: [
            { name: 'Harbour <i>view</i>', price: 120, sleeps: 2, min_nights: 1 },
            { name: 'Loft', price: 180, sleeps: 4, min_nights: 3 },
            { name: 'Attic', price: 90, sleeps: 2 },
            { name: 'Box room', price: 60, sleeps: 1 },
        ],
    });
    return startRestaurant({ layout, records });
}

test('the room finder shows the free rooms for the nights and fills the stay form', async () => {
    const rooms = await startRooms();
    try {
        const ids = Object.fromEntries((await api(rooms, 'GET', 't/rooms')).body.map((row) => [row.name, row.id]));
        const held = await api(rooms, 'POST', 't/stays', {
            name: 'Held', phone: '07700 900111', check_in: '2027-02-02', check_out: '2027-02-04', room: ids.Attic, guests: 2,
        });
        assert.equal(held.status, 200, held.text);
        const page = await openPage(browser, { viewport: LAPTOP, allowErrors: REFUSED(400) });
        await page.goto(rooms.origin + '/p/rooms');
        await siteReady(page);
        const block = page.locator('section[data-block="stay"]');
        const search = async (from, to, guests) => {
            await block.getByLabel('Check-in').fill(from);
            await block.getByLabel('Check-out').fill(to);
            await block.getByLabel('Guests').fill(String(guests));
            const answered = page.waitForResponse((r) => r.url().includes('/api/_stay/stays'));
            await block.getByRole('button', { name: 'Find a room' }).click();
            return answered;
        };
        const shown = (kind) => block.locator(`.bk-room.bk-${kind}`).evaluateAll((cards) => cards.map((c) => c.querySelector('h3').textContent));

        // The server's refusals show beside the finder.
        await search('2027-02-01', '2027-04-03', 2);
        await block.locator('.bk-error').getByText('For stays longer than 60 nights, please call us.').waitFor();
        // A night on a closed day is named.
        await search('2026-12-24', '2026-12-27', 2);
        await block.getByText('Christmas').waitFor();
        assert.equal(await block.locator('.bk-room').count(), 0);

        // Two nights for two: the attic is taken, the loft lets for three nights at least, the box room is too small.
        await search('2027-02-01', '2027-02-03', 2);
        await block.locator('.bk-room').first().waitFor();
        assert.deepEqual(await shown('free'), ['Harbour <i>view</i>']);
        assert.deepEqual(await shown('short'), ['Loft']);
        assert.match(await block.locator('.bk-room.bk-free .bk-price').textContent(), /£120/);
        await block.locator('.bk-room.bk-free').getByRole('button', { name: /Choose/ }).click();

        const form = page.locator('section[data-block="form"][data-table="stays"]');
        assert.equal(await form.locator('[name="check_in"]').inputValue(), '2027-02-01');
        assert.equal(await form.locator('[name="check_out"]').inputValue(), '2027-02-03');
        assert.equal(await form.locator('[name="room"]').inputValue(), String(ids['Harbour <i>view</i>']));
        assert.equal(await form.locator('[name="guests"]').inputValue(), '2');
        await form.locator('[name="name"]').fill('Nina');
        await form.locator('[name="phone"]').fill('07700 900222');
        await form.locator('button[type="submit"]').click();
        await form.getByText('Your room is booked.').waitFor();
        const stored = (await api(rooms, 'GET', 't/stays')).body.find((row) => row.name === 'Nina');
        assert.deepEqual([stored.check_in, stored.check_out, stored.room], ['2027-02-01', '2027-02-03', ids['Harbour <i>view</i>']]);
        page.checkClean();
        await page.done();
    } finally {
        await rooms.stop();
    }
});

// ---- accounts --------------------------------------------------------------------------------------------

async function openSite(path = '/', { viewport = LAPTOP, origin = app.origin, allowErrors = [] } = {}) {
    const page = await openPage(browser, { viewport, allowErrors });
    // Orders get the server's own date, which must be the page's "today".
    await page.clock.setSystemTime(app.now());
    await page.goto(origin + path);
    await siteReady(page);
    return page;
}

async function openSheet(page) {
    await page.locator('.acctbtn').click();
    const sheet = page.locator('.acct-sheet.open');
    await sheet.waitFor();
    return sheet;
}

async function signUp(page, { name, email, password = 'biscotti-42', marketing = true }) {
    const sheet = await openSheet(page);
    await sheet.getByRole('button', { name: 'Create account' }).click();
    await sheet.getByLabel('Your name').fill(name);
    await sheet.getByLabel('Email').fill(email);
    await sheet.getByLabel('Phone').fill('07700 900123');
    await sheet.getByLabel('Password').fill(password);
    if (marketing) await sheet.getByLabel('Send me offers and news').check();
    await sheet.getByRole('button', { name: 'Create my account' }).click();
    await sheet.getByText('Welcome,').waitFor();
    return sheet;
}

async function customers() {
    return (await api(app, 'GET', '_customers')).body.members;
}

test('sign up, sign out, a wrong password, and sign in again', async () => {
    const page = await openSite('/', { allowErrors: REFUSED(400, 403) });
    assert.equal((await page.locator('.acctbtn').textContent()).trim(), 'Sign in');
    const sheet = await signUp(page, { name: 'Giulia <b>Rossi</b>', email: 'Giulia@Example.com' });
    // The name is shown as typed, never as markup.
    assert.equal((await page.locator('.acctbtn').textContent()).trim(), 'Giulia <b>Rossi</b>');
    assert.equal(await page.locator('.acct-sheet b b').count(), 0);
    const member = (await customers()).find((c) => c.email === 'giulia@example.com');
    assert.equal(member.name, 'Giulia <b>Rossi</b>');
    assert.equal(member.offers, true, 'the consent was sent with the sign-up');

    // A second sign-up with the same address gets the server's sentence beside the form.
    await sheet.getByRole('button', { name: 'Sign out', exact: true }).click();
    await sheet.getByRole('button', { name: 'Create account' }).click();
    await sheet.getByLabel('Your name').fill('Other');
    await sheet.getByLabel('Email').fill('giulia@example.com');
    await sheet.getByLabel('Password').fill('another-pass');
    await sheet.getByRole('button', { name: 'Create my account' }).click();
    await sheet.locator('.acct-error').getByText('If you already have one, sign in instead.').waitFor();
    assert.equal((await page.locator('.acctbtn').textContent()).trim(), 'Sign in');
    assert.equal((await page.context().cookies()).some((c) => c.name === 'hl_cust' && c.value), false);

    await sheet.getByRole('button', { name: 'Sign in', exact: true }).first().click();
    const form = sheet.locator('form.acct-signin');
    await form.getByLabel('Email').fill('giulia@example.com');
    await form.getByLabel('Password').fill('wrong-password');
    await form.getByRole('button', { name: 'Sign in' }).click();
    await form.locator('.acct-error').getByText('That email and password don’t match an account here.').waitFor();
    await form.getByLabel('Password').fill('biscotti-42');
    await form.getByRole('button', { name: 'Sign in' }).click();
    await sheet.getByText('Welcome,').waitFor();
    assert.equal((await page.locator('.acctbtn').textContent()).trim(), 'Giulia <b>Rossi</b>');

    // The sign-in lasts across a reload (the server's cookie), and the account opens from "#account".
    await page.goto(app.origin + '/#account');
    await siteReady(page);
    await page.locator('.acct-sheet.open').getByText('Welcome,').waitFor();

    // Signing out everywhere ends the sessions of other computers too.
    const elsewhere = await api(app, 'POST', '_customer/login', { email: 'giulia@example.com', password: 'biscotti-42' }, visitor);
    const cookie = { ...visitor, cookie: elsewhere.cookies[0].split(';')[0] };
    assert.equal((await api(app, 'GET', '_customer/orders', undefined, cookie)).status, 200);
    const open = page.locator('.acct-sheet.open');
    await open.getByRole('button', { name: 'Sign out everywhere' }).click();
    await open.getByText('Sign out on every phone and computer where you’re signed in?').waitFor();
    await open.getByRole('button', { name: 'Yes' }).click();
    await open.getByRole('button', { name: 'Create account' }).waitFor();
    assert.equal((await api(app, 'GET', '_customer/orders', undefined, cookie)).status, 401);
    assert.equal((await page.locator('.acctbtn').textContent()).trim(), 'Sign in');
    page.checkClean();
    await page.done();
});

async function placeOrder(page, lines) {
    return page.evaluate(async (items) => {
        const response = await fetch('/api/t/orders', {
            method: 'POST',
            headers: { 'Content-Type': 'application/json', 'X-Visitor': '1' },
            body: JSON.stringify({ name: 'Marco', phone: '07700 900789', type: 'Collection', notes: 'Extra napkins', items }),
        });
        return response.json();
    }, lines);
}

test('today’s orders follow the kitchen every 20 seconds while the account is open', async () => {
    const page = await openSite();
    await signUp(page, { name: 'Marco', email: 'marco@example.com', marketing: false });
    // Closing the account stops its refreshes (nothing else changes meanwhile, so the page does not reload).
    await page.locator('.acct-close').click();
    let reads = 0;
    page.on('request', (request) => request.url().includes('/api/_customer/orders') && reads++);
    await page.clock.runFor(45000);
    assert.equal(reads, 0, 'no refresh once the account is closed');

    const order = await placeOrder(page, [{ id: 1, qty: 2 }]);
    assert.ok(order.id, JSON.stringify(order));
    const sheet = await openSheet(page);
    const today = sheet.locator('.acct-today');
    await today.locator(`.acct-order[data-id="${order.id}"] .acct-status`).getByText('New').waitFor();
    // Today's list is for following an order, not for ordering it again.
    assert.equal(await today.locator('.acct-again').count(), 0);

    const changed = await api(app, 'PUT', `t/orders/${order.id}`, { status: 'Ready' });
    assert.equal(changed.status, 200);
    await page.clock.runFor(19000);
    assert.equal(await today.locator('.acct-status').textContent(), 'New', 'not read again before 20 seconds');
    await page.clock.runFor(1500);
    await today.locator('.acct-status').getByText('Ready').waitFor();
    // A finished order leaves today's list but stays among the orders.
    await api(app, 'PUT', `t/orders/${order.id}`, { status: 'Done' });
    await page.clock.runFor(20000);
    await today.waitFor({ state: 'hidden' });
    assert.equal(await sheet.locator(`.acct-order[data-id="${order.id}"]`).count(), 1);
    page.checkClean();
    await page.done();
});

test('past orders come twenty a page, and order again keeps the lines', async () => {
    const page = await openSite();
    await signUp(page, { name: 'Lucia', email: 'lucia@example.com', marketing: false });
    const order = await placeOrder(page, [{ id: 1, qty: 2, note: 'no basil' }, { id: 2, qty: 1 }]);
    assert.ok(order.id, JSON.stringify(order));
    // Each order differs: the server takes a repeated identical order as the same one.
    for (let i = 0; i < 20; i++) assert.ok((await placeOrder(page, [{ id: 3, qty: i + 1 }])).id);
    await page.locator('.acct-close').click();
    await openSheet(page);
    const history = page.locator('.acct-part:not(.acct-today) .acct-orders > .acct-order');
    await history.nth(19).waitFor();
    assert.equal(await history.count(), 20);
    assert.equal(await history.locator(`[data-id="${order.id}"]`).count(), 0, 'the oldest order is on the next page');
    await page.getByRole('button', { name: 'Show more' }).click();
    await history.nth(20).waitFor();
    assert.equal(await history.nth(20).getAttribute('data-id'), String(order.id));
    assert.equal(await page.getByRole('button', { name: 'Show more' }).isVisible(), false);
    assert.match(await history.nth(20).locator('.acct-lines').textContent(), /^2 × Burrata & heritage tomatoes, 1 × Fritto misto$/);

    // Order again: the order page is stubbed so that only what this page left behind is looked at.
    await page.route(`${app.origin}/p/order`, (route) => route.fulfill({ status: 200, contentType: 'text/html', body: '<p>order page</p>' }));
    await history.nth(20).locator('.acct-again').click();
    await page.waitForURL(`${app.origin}/p/order`);
    const again = JSON.parse(await page.evaluate(() => sessionStorage.getItem('hl_again')));
    assert.equal(again.table, 'orders');
    assert.deepEqual(again.lines, [{ id: 1, qty: 2, note: 'no basil' }, { id: 2, qty: 1 }]);
    assert.equal(again.extras.type, 'Collection');
    assert.equal(again.extras.notes, 'Extra napkins');
    assert.equal(again.extras.status, undefined, 'only what the customer filled in');
    assert.equal(typeof again.at, 'number');
    page.checkClean();
    await page.done();
});

test('account changes: details, offers, password, addresses, and closing it needs the password', async () => {
    const page = await openSite('/', { allowErrors: REFUSED(400, 403) });
    const sheet = await signUp(page, { name: 'Sofia', email: 'sofia@example.com' });
    const mine = async () => (await customers()).find((c) => c.email === 'sofia@example.com');

    await sheet.locator('form.acct-details').getByLabel('Your name').fill('Sofia Bianchi');
    await sheet.getByRole('button', { name: 'Save my details' }).click();
    await page.locator('.acctbtn', { hasText: 'Sofia Bianchi' }).waitFor();
    assert.equal((await mine()).name, 'Sofia Bianchi');

    await sheet.getByLabel('Send me offers and news').uncheck();
    await page.getByText('No more offers and news').waitFor();
    assert.equal((await mine()).offers, false);

    const password = sheet.locator('form.acct-password');
    await password.getByLabel('Current password').fill('not-it-at-all');
    await password.getByLabel('New password').fill('cannoli-77');
    await password.getByRole('button', { name: 'Change password' }).click();
    await password.locator('.acct-error').getByText('Your current password isn’t right.').waitFor();
    await password.getByLabel('Current password').fill('biscotti-42');
    await password.getByRole('button', { name: 'Change password' }).click();
    await page.getByText('Password changed').waitFor();
    const login = await api(app, 'POST', '_customer/login', { email: 'sofia@example.com', password: 'cannoli-77' }, visitor);
    assert.equal(login.status, 200);

    const address = sheet.locator('form.acct-newaddress');
    await address.getByLabel('Address').fill('1');
    await address.getByRole('button', { name: 'Save the address' }).click();
    await address.locator('.acct-error').getByText('Type the address (the number and street, and the town).').waitFor();
    await address.getByLabel('Name it').fill('Home');
    await address.getByLabel('Address').fill('4 Quay Street, Brixham');
    await address.getByLabel('Postcode').fill('tq5 8aa');
    await address.getByRole('button', { name: 'Save the address' }).click();
    const saved = sheet.locator('.acct-address');
    await saved.getByText('4 Quay Street, Brixham, TQ5 8AA').waitFor();
    await saved.getByRole('button', { name: 'Remove' }).click();
    await saved.getByText('Remove this address?').waitFor();
    await saved.getByRole('button', { name: 'Remove' }).click();
    await sheet.getByText('No saved addresses yet.').waitFor();

    await sheet.getByRole('button', { name: 'Close my account' }).click();
    const closing = sheet.locator('form.acct-deleteform');
    await closing.getByText('This can’t be undone.').waitFor();
    await closing.getByLabel('Your password').fill('biscotti-42');
    await closing.getByRole('button', { name: 'Close my account' }).click();
    await closing.locator('.acct-error').getByText('Your password isn’t right.').waitFor();
    assert.ok(await mine(), 'a wrong password keeps the account');
    await closing.getByLabel('Your password').fill('cannoli-77');
    await closing.getByRole('button', { name: 'Close my account' }).click();
    await sheet.getByRole('button', { name: 'Create account' }).waitFor();
    assert.equal(await mine(), undefined);
    assert.equal((await page.locator('.acctbtn').textContent()).trim(), 'Sign in');
    page.checkClean();
    await page.done();
});

test('the account sheet on a phone, in English and in Persian', async () => {
    const persian = await startRestaurant({ lang: 'fa' });
    await mkdir(pictures, { recursive: true });
    try {
        for (const [lang, origin] of [['en', app.origin], ['fa', persian.origin]]) {
            const page = await openSite('/', { viewport: PHONE, origin });
            if (lang === 'fa') assert.equal(await page.evaluate(() => document.documentElement.dir), 'rtl');
            await openSheet(page);
            await page.locator('.acct-sheet.open form.acct-signin').waitFor();
            await assertNoSidewaysOverflow(page, `account sheet ${lang}`);
            // Every input of the sheet has a label a screen reader reads.
            const unlabelled = await page.locator('.acct-sheet input').evaluateAll((inputs) =>
                inputs.filter((input) => !input.labels || !input.labels.length).map((input) => input.name),
            );
            assert.deepEqual(unlabelled, []);
            await page.locator('.acct-tab[data-mode="up"]').click();
            await page.locator('.acct-sheet.open form.acct-signup').waitFor();
            await assertNoSidewaysOverflow(page, `sign-up form ${lang}`);
            // The sheet is fixed to the window, so the picture is of the window, not the whole page.
            await page.screenshot({ path: join(pictures, `account-sheet-390-${lang}.png`) });
            // The keyboard reaches the sheet's controls and stays in it; Escape gives the page back.
            await page.locator('.acct-close').focus();
            await page.keyboard.press('Shift+Tab');
            assert.equal(await page.evaluate(() => document.activeElement.closest('form.acct-signup') && document.activeElement.type), 'submit');
            await page.keyboard.press('Tab');
            assert.equal(await page.evaluate(() => document.activeElement.classList.contains('acct-close')), true);
            await page.keyboard.press('Escape');
            await page.locator('.acct-sheet.open').waitFor({ state: 'detached' }).catch(() => {});
            assert.equal(await page.locator('.acct-sheet.open').count(), 0);
            assert.equal(await page.evaluate(() => document.activeElement.className), 'acctbtn');

            // The whole day's sheet of free tables scrolls in its own box on a phone, in both directions.
            await page.goto(origin + '/p/book');
            await siteReady(page);
            await page.locator('.bk-daytoggle').click();
            await page.locator('.bk-grid').waitFor();
            await assertNoSidewaysOverflow(page, `free tables of the day ${lang}`);
            page.checkClean();
            await page.done();
        }
    } finally {
        await persian.stop();
    }
});
