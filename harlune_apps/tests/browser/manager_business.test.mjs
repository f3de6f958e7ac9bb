// The manager's business sections against a real app server over the fixture restaurant: staff accounts
// made, changed and removed through the page; offers added and refused; reports drawn from the records;
// services this app lacks (the AI, printing) answered as text; the tables' QR links; customer accounts.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { LAPTOP, PIN, api, launchChromium, openPage, savePicture, startRestaurant, tableKey } from './site_fixture.mjs';

let app;
let browser;

// Refusals are answers the sections show; the browser still logs each non-2xx answer as a failed load.
const REFUSED_LOADS = [/Failed to load resource: the server responded with a status of (400|403|404|409|503)/];

before(async () => {
    app = await startRestaurant();
    browser = await launchChromium();
    // Two orders today, so the reports have something to count.
    for (const order of [
        { name: 'Ann', phone: '07700 900123', type: 'Collection', items: [{ id: 1, qty: 2 }], total: 19, status: 'Done' },
        { name: 'Bob', phone: '07700 900456', type: 'Collection', items: [{ id: 1, qty: 1 }], total: 9.5, status: 'Done' },
    ]) {
        const saved = await api(app, 'POST', 't/orders', order);
        assert.equal(saved.status, 200, saved.text);
    }
});

after(async () => {
    await browser?.close();
    await app?.stop();
});

// The manager page signed in by its stored PIN, opened at a section.
async function managerAt(section, options = {}) {
    const page = await openPage(browser, { viewport: LAPTOP, allowErrors: REFUSED_LOADS, ...options });
    const port = new URL(app.origin).port;
    await page.addInitScript(([key, pin]) => localStorage.setItem(key, pin), ['appkey_' + port, PIN]);
    await page.goto(`${app.origin}/manage#${section}`);
    await page.locator(`.mgr-section[data-section="${section}"] .mb-section`).waitFor();
    return page;
}

async function staff() {
    const answer = await api(app, 'GET', '_staff');
    assert.equal(answer.status, 200);
    return answer.body.people;
}

test('the team section adds a kitchen member, changes their sections and removes them', async () => {
    const page = await managerAt('team');
    const form = page.getByRole('form', { name: 'Add someone to the team' });
    await form.getByLabel('Name', { exact: true }).fill('Sam Kitchen');
    await form.getByLabel('Email or username').fill('Sam.Kitchen@Example.com');
    await form.getByLabel('Password').fill('pasta-every-day');
    await form.getByLabel('Role').selectOption('kitchen');
    await form.getByRole('button', { name: 'Add to the team' }).click();

    const row = page.locator('tr[data-member]', { hasText: 'Sam Kitchen' });
    await row.waitFor();
    assert.match(await row.innerText(), /sam\.kitchen@example\.com[\s\S]*Kitchen/);
    const [added] = await staff();
    assert.deepEqual([added.name, added.email, added.role, added.sections], ['Sam Kitchen', 'sam.kitchen@example.com', 'kitchen', ['kitchen']]);

    // Owners and admins belong to the cloud service: the server's sentence is shown as it is.
    await page.locator('.mb-owners', { hasText: 'Only the owner or an admin (or someone they let manage the team) can change the team.' }).waitFor();
    assert.equal((await api(app, 'GET', '_team/list')).status, 403);
    await page.clock.runFor(6000);
    await savePicture(page, 'manager_team_1366_en');

    // A second section: the role stays first.
    await row.getByRole('button', { name: 'Change' }).click();
    const edit = page.getByRole('form', { name: 'Change Sam Kitchen' });
    await edit.getByLabel('Counter / till').check();
    await edit.getByRole('button', { name: 'Save' }).click();
    await page.locator('tr[data-member]', { hasText: 'Kitchen, Counter / till' }).waitFor();
    assert.deepEqual((await staff())[0].sections, ['kitchen', 'counter']);

    // Removing asks once more; "Keep" changes nothing.
    const fresh = page.locator('tr[data-member]', { hasText: 'Sam Kitchen' });
    await fresh.getByRole('button', { name: 'Remove' }).click();
    await fresh.getByRole('button', { name: 'Keep' }).click();
    assert.equal((await staff()).length, 1);
    await fresh.getByRole('button', { name: 'Remove' }).click();
    await fresh.getByText('Remove Sam Kitchen?').waitFor();
    await fresh.getByRole('button', { name: 'Yes, remove' }).click();
    await page.getByText('No staff accounts yet.').waitFor();
    assert.deepEqual(await staff(), []);
    page.checkClean();
    await page.done();
});

test('the team section shows the server’s sentence for details it refuses and adds nobody', async () => {
    const page = await managerAt('team');
    const form = page.getByRole('form', { name: 'Add someone to the team' });
    const cases = [
        { email: 'sam@@bad', password: 'pasta-every-day', says: 'That email address doesn’t look right.' },
        { email: 'a b', password: 'pasta-every-day', says: 'Use a username of 3 to 40 letters, numbers, dots, dashes or underscores (like kitchen-screen), or an email.' },
        { email: 'sam-k', password: 'short', says: 'The password needs at least 8 characters.' },
        { email: 'sam-k', password: '', says: 'Give them a password of at least 8 characters.' },
    ];
    for (const { email, password, says } of cases) {
        await form.getByLabel('Name', { exact: true }).fill('Sam');
        await form.getByLabel('Email or username').fill(email);
        await form.getByLabel('Password').fill(password);
        // The browser's own check of an empty required field is not what is tested here.
        await form.evaluate((element) => (element.noValidate = true));
        await form.getByRole('button', { name: 'Add to the team' }).click();
        const alert = form.getByRole('alert');
        await alert.waitFor();
        assert.equal(await alert.innerText(), says, email);
    }
    assert.deepEqual(await staff(), []);
    page.checkClean();
    await page.done();
});

test('the offers section adds, changes and removes an offer with a code, refuses a bad code and saves loyalty rules', async () => {
    const page = await managerAt('offers');
    const form = page.getByRole('form', { name: 'Add an offer' });
    await form.getByLabel('Title').fill('Lunch deal');
    await form.getByLabel('Kind').selectOption('amount');
    await form.getByLabel('Amount off (£)').fill('3');
    await form.getByLabel('Minimum spend (£)').fill('15');
    await form.getByLabel('Code', { exact: true }).fill('x!');
    await form.getByRole('button', { name: 'Add the offer' }).click();
    assert.equal(await form.getByRole('alert').innerText(), 'A code is 3 to 20 letters and numbers (and -), e.g. WELCOME10.');

    await form.getByLabel('Code', { exact: true }).fill('lunch3');
    await form.getByRole('button', { name: 'Add the offer' }).click();
    const row = page.locator('tr[data-offer]', { hasText: 'Lunch deal' });
    await row.waitFor();
    assert.match(await row.innerText(), /LUNCH3/);
    const { body } = await api(app, 'GET', '_offers/manage');
    assert.deepEqual(
        body.offers.map((o) => [o.title, o.kind, o.value, o.min_spend_pence, o.code, o.active]),
        [['Lunch deal', 'amount', 300, 1500, 'LUNCH3', true]],
    );

    // Changing keeps the offer's id and code.
    await row.getByRole('button', { name: 'Change' }).click();
    const edit = page.getByRole('form', { name: 'Change the offer' });
    await edit.getByLabel('Title').fill('Weekday lunch deal');
    await edit.getByLabel('Mon').check();
    await edit.getByRole('button', { name: 'Save the offer' }).click();
    const changed = page.locator('tr[data-offer]', { hasText: 'Weekday lunch deal' });
    await changed.waitFor();
    const [saved] = (await api(app, 'GET', '_offers/manage')).body.offers;
    assert.deepEqual([saved.id, saved.title, saved.code, saved.days, saved.value], [body.offers[0].id, 'Weekday lunch deal', 'LUNCH3', [1], 300]);

    await changed.getByRole('button', { name: 'Remove' }).click();
    await changed.getByRole('button', { name: 'Yes, remove' }).click();
    await page.getByText('No offers yet.').waitFor();
    assert.deepEqual((await api(app, 'GET', '_offers/manage')).body.offers, []);

    // The loyalty rules: a stamp card needs its dishes; points are saved as given.
    const loyalty = page.getByRole('form', { name: 'Loyalty programme' });
    await loyalty.getByLabel('Customers with an account collect rewards').check();
    await loyalty.getByLabel('Kind').selectOption('stamps');
    await loyalty.getByRole('button', { name: 'Save the programme' }).click();
    assert.equal(await loyalty.getByRole('alert').innerText(), 'Choose the dishes or drinks that get a stamp.');
    await loyalty.getByLabel('Kind').selectOption('points');
    await loyalty.getByLabel('Points per £1').fill('2');
    await loyalty.getByLabel('The reward (£ off)').fill('7.50');
    await loyalty.getByRole('button', { name: 'Save the programme' }).click();
    await page.getByRole('form', { name: 'Loyalty programme' }).getByText('2 points for every £1 · 100 points = £7.50 off').waitFor();
    const rules = (await api(app, 'GET', '_offers/manage')).body.loyalty;
    assert.deepEqual([rules.on, rules.reward, rules.earn_per_pound, rules.reward_pence], [true, 'points', 2, 750]);
    page.checkClean();
    await page.done();
});

test('the reports section draws the takings and best sellers of the records and answers a question', async () => {
    const page = await managerAt('reports');
    const takings = page.locator('.mb-report[data-report="Takings by day"]');
    await takings.waitFor();
    assert.match(await takings.innerText(), /Total £28\.50/);
    assert.match(await takings.innerText(), /From 2 records/);
    const best = page.locator('.mb-report[data-report="Best sellers this week"]');
    assert.match(await best.innerText(), /Burrata & heritage tomatoes\s*3/);

    // This app has no report maker: the question gets the server's sentence.
    const ask = page.getByRole('form', { name: 'Ask for a report' });
    await ask.getByLabel('Ask for a report').fill('how many burratas sold today');
    await ask.getByRole('button', { name: 'Make the report' }).click();
    assert.equal(await ask.getByRole('alert').innerText(), 'I couldn’t make a report from that. Try e.g. “how many of each pizza sold today”.');
    page.checkClean();
    await page.done();
});

// Sections whose service this app lacks: each shows the server's answer and the page stays clean.
const MISSING = [
    {
        section: 'insights',
        act: async (page) => {
            await page.locator('.mb-insight', { hasText: 'No orders in the week of' }).waitFor();
            const form = page.getByRole('form', { name: 'Write a marketing text' });
            await form.getByLabel('What to write').selectOption('instagram');
            await form.getByLabel('About').fill('our new summer menu');
            await form.getByRole('button', { name: 'Write it' }).click();
            return form.getByRole('alert');
        },
        says: 'Writing needs the AI, which isn’t available here.',
    },
    {
        section: 'printing',
        act: async (page) => page.locator('.mb-sec-printing').getByRole('alert'),
        says: 'Printing isn’t set up on this engine.',
    },
];

for (const { section, act, says } of MISSING)
    test(`the ${section} section shows what the server says when its service is missing`, async () => {
        const page = await managerAt(section);
        const alert = await act(page);
        await alert.waitFor();
        assert.equal(await alert.innerText(), says);
        page.checkClean();
        await page.done();
    });

test('the QR codes section lists every table’s signed link with its QR picture', async () => {
    const page = await managerAt('qr');
    const cards = page.locator('.mb-qr-card');
    await cards.first().waitFor();
    const links = await cards.evaluateAll((items) =>
        items.map((item) => ({ table: item.dataset.table, href: item.querySelector('a').href, squares: item.querySelectorAll('svg path, svg rect').length, scripts: item.querySelectorAll('script, foreignObject').length })),
    );
    assert.deepEqual(
        links.map(({ table, href }) => [table, href]),
        ['1', '2', '3', '4', '5', '6', '7'].map((n) => [n, `${app.origin}/t/${n}?k=${tableKey(n)}`]),
    );
    for (const { squares, scripts } of links) {
        assert.ok(squares > 1, 'the QR picture has its squares');
        assert.equal(scripts, 0);
    }
    await page.getByText('Ordering at the table is on.').waitFor();
    // The studio either opens or says clearly why it cannot; it never leaves the section empty.
    await page.waitForFunction(() => {
        const studio = document.querySelector('.mb-studio');
        return studio && studio.children.length && !/Loading the QR studio/.test(studio.textContent);
    });
    assert.equal(await page.locator('script[src="/qr-paint.js"]').count(), 1);
    assert.equal(await page.locator('script[src="/qr-studio.js"]').count(), 1);
    page.checkClean();
    await page.done();
});

test('the customers section lists an account, refuses a short password and deletes the account', async () => {
    const signup = await api(app, 'POST', '_customer/signup', { name: 'Cara Customer', email: 'cara@example.com', password: 'longpassword1' }, { 'x-visitor': '1' });
    assert.equal(signup.status, 200, signup.text);
    const page = await managerAt('customers');
    const row = page.locator('tr[data-customer]', { hasText: 'Cara Customer' });
    await row.waitFor();
    assert.match(await row.innerText(), /cara@example\.com/);

    await row.getByRole('button', { name: 'Set password' }).click();
    const form = page.getByRole('form', { name: 'Set a password for Cara Customer' });
    await form.getByLabel('New password for Cara Customer').fill('short');
    await form.getByRole('button', { name: 'Set password' }).click();
    assert.equal(await form.getByRole('alert').innerText(), 'The password needs at least 8 characters.');
    await form.getByLabel('New password for Cara Customer').fill('another-long-one');
    await form.getByRole('button', { name: 'Set password' }).click();
    await form.getByText('The new password is set.').waitFor();
    const signIn = await api(app, 'POST', '_customer/login', { email: 'cara@example.com', password: 'another-long-one' }, { 'x-visitor': '1' });
    assert.equal(signIn.status, 200);

    // Points by hand: the balance the server keeps is the one shown.
    await row.getByRole('button', { name: 'Points' }).click();
    const points = page.getByRole('form', { name: 'Change the points of Cara Customer' });
    await points.getByLabel('Points to add (or take off with a minus)').fill('-5');
    await points.getByRole('button', { name: 'Change points' }).click();
    assert.equal(await points.getByRole('alert').innerText(), 'They have 0 points: that would take them below 0.');
    await points.getByLabel('Points to add (or take off with a minus)').fill('40');
    await points.getByLabel('Note').fill('Birthday');
    await points.getByRole('button', { name: 'Change points' }).click();
    await page.getByText('Balance: 40').waitFor();
    const customerId = signup.body.me.id;
    assert.equal((await api(app, 'GET', `_offers/points/${customerId}`)).body.balance, 40);

    await row.getByRole('button', { name: 'Delete' }).click();
    await row.getByRole('button', { name: 'Yes, remove' }).click();
    await page.getByText('No customer accounts yet.').waitFor();
    assert.deepEqual((await api(app, 'GET', '_customers')).body.members, []);
    page.checkClean();
    await page.done();
});

// The owner names an order by the number its customer was given, never by the record's id; the job list
// names it the same way.
test('printing an order takes the number the customer knows and the job list shows that number', async () => {
    const shop = await startRestaurant({ flags: ['--printing'] });
    try {
        // Only stored: no print station runs here, so nothing is sent to the address.
        const printers = [{ id: 'counter', name: 'Counter', link: 'network', address: '192.168.1.50', paper: 80 }];
        const set = await api(shop, 'PUT', '_print/settings', { printers, print_orders: false });
        assert.equal(set.status, 200, set.text);
        const placed = [];
        for (const name of ['Ann First', 'Bob Second']) {
            const saved = await api(shop, 'POST', 't/orders', { name, phone: '07700 900123', type: 'Collection', items: [{ id: 1, qty: 1 }], total: 9.5 });
            assert.equal(saved.status, 200, saved.text);
            placed.push(saved.body.id);
        }
        const bob = (await api(shop, 'GET', `t/orders/${placed[1]}`)).body;
        assert.equal(bob.order_no, 2);
        assert.notEqual(placed[1], 2, 'the record id differs from the number, or the test shows nothing');

        // The test's own start-up scripts (its clock, the PIN) are refused in the ticket's sandboxed frame.
        const sandboxed = /Blocked script execution in 'about:srcdoc' because the document's frame is sandboxed/;
        const page = await openPage(browser, { viewport: LAPTOP, allowErrors: [...REFUSED_LOADS, sandboxed] });
        const port = new URL(shop.origin).port;
        await page.addInitScript(([key, pin]) => localStorage.setItem(key, pin), ['appkey_' + port, PIN]);
        await page.goto(`${shop.origin}/manage#printing`);
        const form = page.getByRole('form', { name: 'Print an order' });
        await form.getByLabel('Order number').fill('2');
        await form.getByRole('button', { name: 'Show the ticket' }).click();
        await form.locator('iframe.mb-ticket-frame, [role="alert"]').first().waitFor();
        assert.equal(await form.getByRole('alert').count(), 0, 'no refusal of the number');
        const frame = form.locator('iframe.mb-ticket-frame');
        assert.equal(await frame.getAttribute('title'), 'Order #2');
        assert.match(await frame.getAttribute('srcdoc'), /Bob Second/);

        await form.getByRole('button', { name: 'Send to the printer' }).click();
        await form.getByText(/^Sent to the printer \(job \d+\)\.$/).waitFor();
        const [job] = (await api(shop, 'GET', '_print')).body.jobs;
        assert.deepEqual(job.order, { table: 'orders', id: placed[1], number: 2 });

        // A number no order has is refused with the server's sentence, and nothing is queued.
        await form.getByLabel('Order number').fill('9');
        await form.getByRole('button', { name: 'Send to the printer' }).click();
        await form.getByRole('alert').filter({ hasText: 'That order isn’t there any more.' }).waitFor();
        assert.equal((await api(shop, 'GET', '_print')).body.jobs.length, 1);

        await page.reload();
        const listed = page.locator('.mb-sec-printing tr', { hasText: 'Counter' }).filter({ hasText: 'waiting' });
        await listed.first().waitFor();
        assert.equal(await listed.first().locator('td').nth(2).innerText(), 'Order #2');
        page.checkClean();
        await page.done();
    } finally {
        await shop.stop();
    }
});

// What this app cannot answer (printers, the AI's writing) is played by the test, to check what the
// sections send and that every text of an answer stays text.
test('the printing and marketing sections send what the server reads and show its answers as text', async () => {
    const page = await managerAt('team');
    const trap = '<img src=x id=trap> Summer <b>menu</b>';
    let printers = [];
    const sent = [];
    await page.route(/\/api\/_print(\/settings)?$/, async (route) => {
        const request = route.request();
        if (request.method() === 'PUT') {
            const body = request.postDataJSON();
            sent.push(body);
            printers = body.printers;
            return route.fulfill({ json: { printers, print_orders: true } });
        }
        return route.fulfill({ json: { printers, print_orders: true, manage: true, jobs: [{ id: 1, printer: 'x', printer_name: trap, reason: 'test', by: 'Staff', state: 'failed', error: 'No paper', created: '2026-12-19T12:00:00' }] } });
    });
    await page.route(/\/api\/_marketing\/write$/, (route) => route.fulfill({ json: { kind: 'instagram', text: trap } }));

    await page.goto(`${app.origin}/manage#printing`);
    const add = page.getByRole('form', { name: 'Add a printer' });
    await add.getByLabel('Name', { exact: true }).fill('Kitchen Printer!');
    await add.getByLabel('Address in the shop').fill('192.168.1.50');
    await add.getByLabel('Paper').selectOption('58');
    await add.getByLabel('Ticket').selectOption('kitchen');
    await add.getByRole('button', { name: 'Add the printer' }).click();
    await page.locator('tr[data-printer="kitchenprint"]').waitFor();
    assert.deepEqual(sent, [{ printers: [{ id: 'kitchenprint', name: 'Kitchen Printer!', link: 'network', address: '192.168.1.50', paper: 58, style: 'kitchen' }] }]);
    const job = page.locator('.mb-sec-printing tr', { hasText: 'No paper' });
    assert.equal(await job.locator('td').nth(1).innerText(), trap);

    await page.goto(`${app.origin}/manage#insights`);
    const form = page.getByRole('form', { name: 'Write a marketing text' });
    await form.getByRole('button', { name: 'Write it' }).click();
    await form.locator('.mb-written').waitFor();
    assert.equal(await form.locator('.mb-written .mb-pre').innerText(), trap);
    assert.equal(await page.locator('#trap, .mb-section b').count(), 0);
    page.checkClean();
    await page.done();
});
