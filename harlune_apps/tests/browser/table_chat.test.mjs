// The table assistant's chat box against a real app server whose model is the fixture's scripted stand-in:
// who sees the box, the streamed reply, dish cards, the basket placed as a real order, the 16 kept turns, the
// photo sent small, a second message while one runs, failed turns, the 4-hour table edge and the invitation
// after the page's own table order.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
    LAPTOP,
    PHONE,
    api,
    assertNoSidewaysOverflow,
    launchChromium,
    openPage,
    startRestaurant,
    tableKey,
} from './site_fixture.mjs';

const MINUTE = 60_000;

// The chat box stays in the window's corner: the picture is of the window, not of the whole long page.
async function saveWindowPicture(page, name) {
    const folder = join(process.env.HL_SCREENS_DIR || join(tmpdir(), 'hl-site-screens'), 'browser_code');
    await mkdir(folder, { recursive: true });
    await page.screenshot({ path: join(folder, `${name}.png`) });
}

let browser;
let app;
let persian;

before(async () => {
    [browser, app, persian] = await Promise.all([
        launchChromium(),
        startRestaurant({ flags: ['--table-chat', '--raise-limits'] }),
        startRestaurant({ lang: 'fa', flags: ['--table-chat', '--raise-limits'] }),
    ]);
});

after(async () => {
    await browser?.close();
    await app?.stop();
    await persian?.stop();
});

// A page that came in through table 3's QR link, with the chat box open.
async function atTable(options = {}, server = app) {
    const page = await openPage(browser, options);
    await page.goto(`${server.origin}/t/3?k=${tableKey('3')}`);
    await page.locator('.tc-launch').click();
    await page.locator('#tc-input').waitFor();
    return page;
}

const kept = (page) => page.evaluate(() => JSON.parse(sessionStorage.getItem('hl_tchat') || '[]'));
const idle = (page) => page.waitForFunction(() => !document.querySelector('.tc-box[aria-busy]'));

async function ask(page, text) {
    await page.locator('#tc-input').fill(text);
    await page.locator('#tc-input').press('Enter');
    await idle(page);
}

describe('table chat', () => {
    test('at a table the box is titled with the place and the table, and a reply streams in', async () => {
        const page = await atTable();
        assert.equal(await page.locator('#tc-title').textContent(), 'Trattoria Bella');
        assert.match(await page.locator('.tc-head span').textContent(), /3/);
        assert.equal(await page.locator('label[for="tc-input"]').count(), 1);
        await ask(page, 'Hello there');
        const reply = 'Happy to help. Ask me about the menu, or say “order” and a dish!';
        assert.equal(await page.locator('.tc-bot').last().textContent(), reply);
        assert.deepEqual(await kept(page), [
            { role: 'user', content: 'Hello there' },
            { role: 'assistant', content: reply },
        ]);
        // By keyboard: Escape closes the box and gives the focus back to the launcher, Enter opens it again.
        await page.keyboard.press('Escape');
        assert.equal(await page.locator('#tc-panel').isHidden(), true);
        assert.equal(await page.evaluate(() => document.activeElement.className), 'tc-launch');
        await page.keyboard.press('Enter');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'tc-input');
        page.checkClean();
        await page.done();
    });

    test('cards show at most 8 dishes; the basket is placed as an order of the table', async () => {
        const page = await atTable();
        await ask(page, 'Show me the menu');
        // The menu has 14 dishes: the server sends the first 8.
        assert.equal(await page.locator('.tc-card').count(), 8);
        assert.equal(await page.locator('.tc-card strong').first().textContent(), 'Burrata & heritage tomatoes');
        await ask(page, 'order 2 margherita');
        const basket = page.locator('.tc-basket');
        assert.match(await basket.locator('li').first().textContent(), /2 × Margherita/);
        assert.equal(await basket.locator('.tc-total strong').textContent(), '£21.00');
        await basket.locator('.tc-place').click();
        await basket.locator('.tc-result strong').waitFor();
        const shown = await basket.locator('.tc-result').textContent();
        const { status, body } = await api(app, 'GET', 't/orders');
        assert.equal(status, 200);
        const order = body.find((row) => row.notes === 'Scripted order');
        assert.ok(order, 'the order is stored');
        assert.deepEqual(order.items, [{ id: 3, qty: 2 }]);
        assert.equal(order.type, 'Dine-in');
        assert.equal(order.name, 'Table 3');
        assert.ok(shown.includes(`Your order number ${order.order_no}`), `the number ${order.order_no} shows in “${shown}”`);
        assert.equal(await basket.locator('.tc-place').count(), 0, 'placed once');
        page.checkClean();
        await page.done();
    });

    test('no more than 16 turns are kept or sent', async () => {
        const page = await atTable();
        const sent = [];
        page.on('request', (request) => {
            if (request.url().endsWith('/api/_chat')) sent.push(request.postDataJSON().messages);
        });
        for (let n = 1; n <= 18; n++) await ask(page, `hi ${n}`);
        const turns = await kept(page);
        assert.equal(turns.length, 16);
        assert.deepEqual(turns.at(-2), { role: 'user', content: 'hi 18' });
        assert.equal(turns.at(-1).role, 'assistant');
        assert.ok(sent.every((messages) => messages.length <= 16));
        assert.deepEqual(sent.at(-1).at(-1), { role: 'user', content: 'hi 18' });
        // A reload shows the kept conversation again.
        await page.reload();
        await page.locator('.tc-launch').click();
        assert.equal(await page.locator('.tc-log .tc-msg').count(), 17);
        page.checkClean();
        await page.done();
    });

    test('a photo goes as JPEG no longer than 1024 pixels', async () => {
        const page = await atTable();
        const png = await page.evaluate(() => {
            const canvas = document.createElement('canvas');
            canvas.width = 3000;
            canvas.height = 2000;
            const context = canvas.getContext('2d');
            context.fillStyle = '#c0502e';
            context.fillRect(0, 0, 3000, 2000);
            context.fillStyle = '#f4efe6';
            context.fillRect(1000, 500, 1000, 1000);
            return canvas.toDataURL('image/png').split(',')[1];
        });
        await page.locator('.tc-file').setInputFiles({ name: 'dish.png', mimeType: 'image/png', buffer: Buffer.from(png, 'base64') });
        await page.locator('.tc-chip img').waitFor();
        const request = page.waitForRequest((each) => each.url().endsWith('/api/_chat'));
        await page.locator('.tc-send').click();
        const image = (await request).postDataJSON().image;
        assert.equal(Buffer.from(image.slice(0, 4), 'base64')[0], 0xff, 'a JPEG');
        assert.equal(Buffer.from(image.slice(0, 4), 'base64')[1], 0xd8, 'a JPEG');
        const size = await page.evaluate(async (data) => {
            const picture = new Image();
            picture.src = 'data:image/jpeg;base64,' + data;
            await picture.decode();
            return [picture.naturalWidth, picture.naturalHeight];
        }, image);
        assert.deepEqual(size, [1024, 683]);
        await idle(page);
        // The server took it as a picture and the model saw it.
        assert.match(await page.locator('.tc-bot').last().textContent(), /I see your photo/);
        page.checkClean();
        await page.done();
    });

    test('a message sent while one is running is ignored', async () => {
        const page = await atTable();
        let release;
        const held = new Promise((resolve) => (release = resolve));
        const sent = [];
        await page.route('**/api/_chat', async (route) => {
            sent.push(route.request().postDataJSON());
            await held;
            await route.continue();
        });
        await page.locator('#tc-input').fill('first');
        await page.locator('#tc-input').press('Enter');
        await page.waitForFunction(() => document.querySelector('.tc-box[aria-busy]'));
        await page.locator('#tc-input').fill('second');
        await page.locator('#tc-input').press('Enter');
        await page.locator('.tc-send').click();
        release();
        await idle(page);
        assert.equal(sent.length, 1);
        assert.deepEqual((await kept(page)).map((turn) => turn.content.slice(0, 5)), ['first', 'Happy']);
        page.checkClean();
        await page.done();
    });

    const failures = [
        {
            name: 'a stream with only an error event',
            fulfil: { status: 200, contentType: 'text/event-stream', body: 'event: error\ndata: {"message":"The kitchen is busy."}\n\n' },
            shows: 'The kitchen is busy.',
        },
        {
            name: 'a stream cut before anything came',
            fulfil: { status: 200, contentType: 'text/event-stream', body: 'event: text\ndata: {"del' },
            shows: null,
        },
        { name: 'the model service failing (503)', message: 'broken', shows: 'The assistant isn’t available right now.' },
    ];
    for (const failure of failures)
        test(`${failure.name} drops the guest's turn`, async () => {
            const page = await atTable({ allowErrors: [/status of 503/] });
            await ask(page, 'Hello');
            if (failure.fulfil) await page.route('**/api/_chat', (route) => route.fulfill(failure.fulfil));
            await ask(page, failure.message || 'What is good?');
            if (failure.shows) assert.match(await page.locator('.tc-error').last().textContent(), new RegExp(failure.shows));
            assert.deepEqual((await kept(page)).map((turn) => turn.role), ['user', 'assistant']);
            page.checkClean();
            await page.done();
        });

    test('a stream in CRLF blocks with comments, ten cards and hostile texts is read whole and shown as text', async () => {
        const page = await atTable();
        const hostile = '<img src=x id=injected>';
        const dishes = Array.from({ length: 10 }, (_, n) => ({
            name: n === 0 ? hostile : `Dish ${n + 1}`,
            price: '£5.00',
            allergens: n === 0 ? hostile : 'Milk',
            photo: n === 0 ? 'javascript:alert(1)' : n === 1 ? 'http://elsewhere.example/a.jpg' : '/files/dish.jpg',
        }));
        const body =
            'event: text\r\ndata: {"delta":"One. "}\r\n\r\n: a comment\n\n' +
            `event: cards\ndata: ${JSON.stringify({ dishes })}\n\n` +
            `event: text\ndata: {"delta":"${hostile}"}\n\n` +
            `event: done\ndata: ${JSON.stringify({ turn: { content: 'One. ' + hostile } })}`;
        await page.route('**/api/_chat', (route) => route.fulfill({ status: 200, contentType: 'text/event-stream', body }));
        await page.route('**/files/dish.jpg', (route) => route.fulfill({ status: 200, contentType: 'image/jpeg', body: 'not a picture' }));
        await ask(page, 'Count');
        assert.equal(await page.locator('.tc-bot').last().textContent(), 'One. ' + hostile);
        assert.deepEqual((await kept(page)).at(-1), { role: 'assistant', content: 'One. ' + hostile });
        assert.equal(await page.locator('.tc-card').count(), 8);
        assert.equal(await page.locator('.tc-card strong').first().textContent(), hostile);
        assert.equal(await page.locator('#injected').count(), 0);
        // Only https and same-site pictures are shown; one that fails to load goes away.
        const sources = await page.locator('.tc-card img').evaluateAll((images) => images.map((image) => image.getAttribute('src')));
        assert.ok(sources.every((src) => src === '/files/dish.jpg'), sources.join(' '));
        await page.locator('.tc-card').nth(2).locator('img').waitFor({ state: 'detached', timeout: 5000 });
        page.checkClean();
        await page.done();
    });

    for (const { name, answer, goes, shows } of [
        { name: 'refused', answer: { status: 403, json: { error: 'This table’s code doesn’t work any more.' } }, shows: /code doesn’t work/ },
        { name: 'with an https payment link', answer: { status: 200, json: { id: 5, number: 9, pay: 'https://pay.example/checkout' } }, goes: true },
        { name: 'with a payment link that is not https', answer: { status: 200, json: { id: 5, number: 9, pay: 'http://pay.example/checkout' } }, shows: /Your order number 9/ },
    ])
        test(`placing the basket, ${name}`, async () => {
            const page = await atTable({ allowErrors: [/status of 403/] });
            await page.route('**/api/_chat/order', (route) => route.fulfill(answer));
            await page.route('https://pay.example/**', (route) => route.fulfill({ status: 200, contentType: 'text/html', body: '<p>Pay</p>' }));
            await ask(page, 'order 2 margherita');
            await page.locator('.tc-place').click();
            if (goes) await page.waitForURL('https://pay.example/checkout');
            else {
                await page.locator('.tc-result').filter({ hasText: shows }).waitFor();
                assert.equal(await page.locator('.tc-place').count(), answer.status === 200 ? 0 : 1, 'refused: the button stays');
            }
            page.checkClean();
            await page.done();
        });

    test('the chat box stays for 4 hours after the table link was read, then goes', async () => {
        const page = await atTable();
        for (const [minutes, shown] of [
            [239, 1],
            [2, 0],
        ]) {
            await page.clock.fastForward(minutes * MINUTE);
            await page.reload();
            await page.waitForLoadState('networkidle');
            assert.equal(await page.locator('.tc-launch').count(), shown, `after ${minutes} more minutes`);
        }
        page.checkClean();
        await page.done();
    });

    test('a tab that is not at a table has no chat box and asks nothing', async () => {
        const page = await openPage(browser);
        const asked = [];
        page.on('request', (request) => request.url().includes('/api/_chat') && asked.push(request.url()));
        await page.goto(app.origin + '/');
        await page.waitForLoadState('networkidle');
        assert.equal(await page.locator('.tc-box').count(), 0);
        assert.deepEqual(asked, []);
        page.checkClean();
        await page.done();
    });

    test("after the page's own table order that needs no payment, the account invitation shows", async () => {
        const page = await openPage(browser);
        // The invitation's link and name, as a server that offers accounts would send them.
        await page.route('**/api/_chat/info?*', async (route) => {
            const response = await route.fetch();
            const info = { ...(await response.json()), signup: '/account?new=1', app_name: 'Trattoria Bella' };
            await route.fulfill({ response, json: info });
        });
        let answer = null;
        await page.route('**/api/t/orders', (route) => route.fulfill({ status: 200, json: answer }));
        await page.goto(`${app.origin}/t/3?k=${tableKey('3')}`);
        await page.locator('.tc-launch').waitFor();
        const invitation = page.locator('.tc-invite');
        // The last case is the one that invites; the invitation shows once.
        for (const { sent, answered, invites } of [
            { sent: { _table: '3' }, answered: { id: 42, pay: 'https://pay.example/x' }, invites: false },
            { sent: { name: 'Ann' }, answered: { id: 43 }, invites: false },
            { sent: { _table: '3' }, answered: { error: 'No' }, invites: false },
            { sent: { _table: '3', name: 'Ann' }, answered: { id: 41 }, invites: true },
        ]) {
            answer = answered;
            await page.evaluate(async (body) => {
                const response = await fetch('/api/t/orders', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) });
                await response.json();
                await new Promise((resolve) => setTimeout(resolve, 50));
            }, sent);
            assert.equal(await invitation.count(), invites ? 1 : 0, JSON.stringify({ sent, answered }));
        }
        assert.equal(await invitation.locator('a').getAttribute('href'), '/account?new=1');
        assert.match(await invitation.textContent(), /Make an account for next time/);
        page.checkClean();
        await page.done();
    });

    for (const [lang, server] of [
        ['en', () => app],
        ['fa', () => persian],
    ])
        for (const [width, viewport] of [
            [390, PHONE],
            [1366, LAPTOP],
        ])
            test(`picture: the table chat with cards and a basket, ${lang}, ${width}`, async () => {
                const page = await atTable({ viewport }, server());
                await ask(page, 'order 2 margherita');
                await page.locator('.tc-basket').waitFor();
                if (lang === 'fa') assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector('.tc-box')).direction), 'rtl');
                await assertNoSidewaysOverflow(page, `table chat ${lang} ${width}`);
                await saveWindowPicture(page, `table_chat_${lang}_${width}`);
                page.checkClean();
                await page.done();
            });
});
