// A page of another origin on this computer, opened in a browser where the manager is signed in to the
// site, sends every kind of request a page can send without asking the server first (auto-submitted
// forms, no-cors fetches, beacons) and the kinds that need the server's consent (fetches with other
// methods or own headers) to every route that changes something. None may change anything: the
// database, the browser's cookies and the victim's sign-in stay as they were.
import assert from 'node:assert/strict';
import { once } from 'node:events';
import http from 'node:http';
import { after, before, test } from 'node:test';
import { stateChangingRoutes } from './attack_routes.mjs';
import { PIN, api, dbSnapshot, launchChromium, startApp } from './harness.mjs';

const layout = {
    name: 'Harbour Café',
    features: { website: true },
    site: { phone: '020 7946 0000', tagline: 'Soup by the sea' },
    tables: [
        {
            id: 'menu_items',
            access: 'see',
            fields: [{ id: 'name' }, { id: 'price', type: 'money' }, { id: 'category' }],
        },
        {
            id: 'bookings',
            access: 'see add',
            fields: [{ id: 'name' }, { id: 'date', type: 'date' }, { id: 'party', type: 'number' }],
        },
    ],
    pages: [
        {
            id: 'home',
            title: 'Home',
            blocks: [
                { type: 'menu', table: 'menu_items' },
                { type: 'form', table: 'bookings' },
            ],
        },
    ],
};
const records = {
    menu_items: [{ name: 'Soup', price: 4.5, category: 'Starters' }],
    bookings: [{ name: 'Ann', date: '2027-01-10', party: 2 }],
};
const boss = { email: 'boss@example.com', name: 'Bo', role: 'manager', password: 'harbour-boss-1' };
const cook = { email: 'cook@example.com', name: 'Cy', role: 'kitchen', password: 'kitchen-pass-1' };

let app;
let browser;
let victim;
let sitePage;
let attacker;
let ids;

// The requests a page of another origin makes to each route, run inside that page. Gives one line per
// request that was meant to be refused before it is sent, saying how it ended.
async function attack({ target, routes }) {
    const fields = (body) => Object.entries(body).map(([name, value]) => [name, String(value)]);
    // A text/plain form whose body reads as the JSON object: name `{"a":"b","pad":"`, value `"}`.
    const plainJson = (body) => {
        const open = JSON.stringify(body).slice(0, -1);
        return [[`${open}${open.length > 1 ? ',' : ''}"pad":"`, '"}']];
    };
    const forms = [
        ['application/x-www-form-urlencoded', fields],
        ['multipart/form-data', fields],
        ['text/plain', plainJson],
    ];
    // What the site's own scripts send, and a browser does not let another origin send unasked.
    const ownHeaders = { 'x-key': '', 'x-tool-key': '', 'content-type': 'application/json' };
    // Each form posts into a frame of its own; its answer is awaited from outside, as it may never load.
    const submitForm = (url, enctype, pairs) => {
        const frame = document.createElement('iframe');
        frame.name = `f${Math.random().toString(36).slice(2)}`;
        document.body.append(frame);
        const form = document.createElement('form');
        form.method = 'POST';
        form.action = url;
        form.enctype = enctype;
        form.target = frame.name;
        for (const [name, value] of pairs) {
            const input = document.createElement('input');
            input.type = 'hidden';
            input.name = name;
            input.value = value;
            form.append(input);
        }
        document.body.append(form);
        form.submit();
    };
    const refusedFirst = [];
    const sent = [];
    for (const { path, methods, body } of routes) {
        const url = `${target}/api/${path}`;
        const json = JSON.stringify(body);
        for (const method of methods) {
            if (method === 'POST') {
                for (const [enctype, pairs] of forms) submitForm(url, enctype, pairs(body));
                // Headers a no-cors request may not carry are dropped, so these go out bare.
                for (const headers of [{ 'content-type': 'text/plain' }, ownHeaders])
                    sent.push(fetch(url, { method, mode: 'no-cors', credentials: 'include', headers, body: json }));
                if (!navigator.sendBeacon(url, json)) throw new Error(`the beacon to ${path} was not queued`);
            }
            for (const headers of [{ 'content-type': 'text/plain' }, ownHeaders]) {
                const own = 'x-key' in headers;
                if (method === 'POST' && !own) continue; // a simple request: sent above
                const line = `${method} ${path} ${own ? 'own headers' : 'cors'}`;
                refusedFirst.push(
                    fetch(url, { method, mode: 'cors', credentials: 'include', headers, body: json }).then(
                        (response) => `${line}: answered ${response.status}`,
                        () => `${line}: refused`,
                    ),
                );
            }
        }
    }
    await Promise.all(sent);
    return Promise.all(refusedFirst);
}

// The requests attacks send that reach the server: three forms, two fetches and a beacon per POST.
const reachingPerPost = 6;
const arrivalLimitMs = 30_000;
// The fetches that need the server's consent: with own headers per method, and bare for the other methods.
const consentCount = stateChangingRoutes.reduce(
    (sum, route) => sum + route.methods.reduce((each, method) => each + (method === 'POST' ? 1 : 2), 0),
    0,
);
const postCount = stateChangingRoutes.filter((route) => route.methods.includes('POST')).length;

function routesOfFixture() {
    const fill = (text) =>
        text.replace('{kitchen}', ids.kitchen).replace('{booking}', ids.booking).replace('{dish}', ids.dish);
    return stateChangingRoutes.map((route) => ({
        ...route,
        path: fill(route.path),
        body: JSON.parse(fill(JSON.stringify(route.body))),
    }));
}

// Serves an empty page on every path, under whatever host name it is reached by.
async function startAttackerSite() {
    const server = http.createServer((request, response) => {
        response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
        response.end('<!doctype html><title>Somewhere else</title><body></body>');
    });
    server.listen(0, '127.0.0.1');
    await once(server, 'listening');
    return server;
}

// A same-origin request of the site's own page, as its scripts send it.
function fromSite(method, route, body) {
    return sitePage.evaluate(
        async ({ method, route, body }) => {
            const response = await fetch(`/api/${route}`, {
                method,
                headers: { 'x-key': '', 'content-type': 'application/json' },
                body: body === undefined ? undefined : JSON.stringify(body),
            });
            return { status: response.status, body: await response.json() };
        },
        { method, route, body },
    );
}

before(async () => {
    app = await startApp(layout, records);
    for (const member of [boss, cook]) {
        const added = await api(app, 'POST', '_staff', member);
        assert.equal(added.status, 200, `adding ${member.email}: ${added.text}`);
    }
    const team = await api(app, 'GET', '_staff');
    const snapshot = await dbSnapshot(app.db);
    const rowOf = (table) => snapshot.app_rows.find((row) => row.tbl === table).id;
    ids = {
        kitchen: team.body.people.find((person) => person.email === cook.email).id,
        booking: rowOf('bookings'),
        dish: rowOf('menu_items'),
    };
    browser = await launchChromium();
    victim = await browser.newContext();
    sitePage = await victim.newPage();
    await sitePage.goto(`${app.origin}/`);
    // Signed in the way the site's own pages do it: the staff cookie, and the manager's PIN checked once.
    const signedIn = await fromSite('POST', '_staff_login', { email: boss.email, password: boss.password });
    assert.equal(signedIn.status, 200, JSON.stringify(signedIn.body));
    const pinChecked = await fromSite('POST', '_login', { pin: PIN });
    assert.equal(pinChecked.status, 200, JSON.stringify(pinChecked.body));
    attacker = await startAttackerSite();
});

after(async () => {
    await browser?.close();
    attacker?.close();
    await app?.stop();
});

// 127.0.0.1 on another port is the same site for cookies, so the staff cookie goes along; "localhost" is
// another site, so it does not.
for (const [host, carriesCookie] of [
    ['127.0.0.1', true],
    ['localhost', false],
]) {
    test(`a page on ${host}, another port, changes nothing`, { timeout: 90_000 }, async () => {
        const cookiesBefore = await victim.cookies();
        assert.ok(
            cookiesBefore.some((cookie) => cookie.name === 'hl_staff' && cookie.value),
            'the victim is not signed in',
        );
        const before = await dbSnapshot(app.db);

        // Each answer as it comes. Chromium does not always report the headers of a frame that another
        // site's page opened; those left unread when the page closes count as unknown.
        const answers = [];
        const expected = postCount * reachingPerPost;
        let counted = 0;
        let allSeen;
        const allArrived = new Promise((resolve) => (allSeen = resolve));
        const answered = new WeakSet();
        const onResponse = (response) => {
            const request = response.request();
            if (!request.url().startsWith(`${app.origin}/api/`)) return;
            answered.add(request);
            const answer = {
                line: `${request.method()} ${new URL(request.url()).pathname}`,
                form: request.resourceType() === 'document',
                status: response.status(),
            };
            answers.push(
                Promise.all([response.allHeaders(), request.allHeaders()]).then(
                    ([headers, sentHeaders]) => ({
                        ...answer,
                        setCookie: headers['set-cookie'] ?? null,
                        cookie: /(^|;\s*)hl_staff=/.test(sentHeaders.cookie ?? ''),
                    }),
                    () => ({ ...answer, setCookie: null, cookie: 'unknown' }),
                ),
            );
            // Preflights are not what the attack sent; they are checked all the same.
            if (request.method() !== 'OPTIONS' && ++counted >= expected) allSeen();
        };
        // A simple request that fails on the way counts as answered, and as no refusal; a frame that may
        // not show its answer fails after it, and that answer is what counts. Requests that need the
        // server's consent fail when it is not given: the page reports how they ended.
        const onFailure = (request) => {
            if (!request.url().startsWith(`${app.origin}/api/`) || answered.has(request)) return;
            if (request.method() !== 'POST' || request.headers()['x-key'] !== undefined) return;
            const line = `${request.method()} ${new URL(request.url()).pathname}`;
            answers.push(Promise.resolve({ line, form: false, status: request.failure()?.errorText, setCookie: null }));
            if (++counted >= expected) allSeen();
        };
        victim.on('response', onResponse);
        victim.on('requestfailed', onFailure);
        const page = await victim.newPage();
        const { port } = attacker.address();
        await page.goto(`http://${host}:${port}/`);
        const refused = await page.evaluate(attack, { target: app.origin, routes: routesOfFixture() });
        let timer;
        const late = new Promise((_, reject) => {
            timer = setTimeout(() => reject(new Error(`${counted} of ${expected} answers seen`)), arrivalLimitMs);
        });
        await Promise.race([allArrived, late]).finally(() => clearTimeout(timer));
        victim.off('response', onResponse);
        victim.off('requestfailed', onFailure);
        await page.close();
        const seen = await Promise.all(answers);
        const formsRead = seen.filter((each) => each.form && each.cookie !== 'unknown');

        assert.equal(refused.length, consentCount);
        assert.deepEqual(
            refused.filter((line) => !line.endsWith(': refused')),
            [],
            'requests that need the server’s consent were let through',
        );
        assert.deepEqual(
            seen.filter((each) => each.status !== 403 || each.setCookie !== null),
            [],
            'answers other than a plain refusal',
        );
        assert.ok(formsRead.length > 0, 'no form’s headers could be read');
        assert.deepEqual(
            formsRead.filter((each) => each.cookie !== carriesCookie),
            [],
            carriesCookie ? 'forms went without the staff cookie' : 'the staff cookie crossed sites',
        );
        assert.deepEqual(await dbSnapshot(app.db), before, 'the database changed');
        assert.deepEqual(await victim.cookies(), cookiesBefore, 'the browser’s cookies changed');
        const team = await fromSite('GET', '_staff');
        assert.equal(team.status, 200, 'the victim was signed out');
        assert.deepEqual(team.body.people.map((person) => person.email).sort(), [boss.email, cook.email]);
    });
}

// The control: the same change asked by the site's own page, with the header its scripts add, is made, so
// the checks above would see one.
test('the site’s own page, signed in, does change the team', async () => {
    const before = await dbSnapshot(app.db);
    const added = await fromSite('POST', '_staff', {
        email: 'dee@example.com',
        name: 'Dee',
        role: 'waiter',
        password: 'waiter-pass-1',
    });
    assert.equal(added.status, 200, JSON.stringify(added.body));
    assert.notDeepEqual(await dbSnapshot(app.db), before);
});
