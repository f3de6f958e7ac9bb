// The page where a person lets their own AI assistant use a site, in a real browser: its script signs a
// customer or a staff member in (an account made on the spot too), only a POST of the decision grants
// anything, "Allow" and "Cancel" land on the assistant's own loopback address, and no other site can
// frame the page.
import assert from 'node:assert/strict';
import { createHash, randomBytes } from 'node:crypto';
import { once } from 'node:events';
import http from 'node:http';
import { after, before, test } from 'node:test';
import { api, dbSnapshot, launchChromium, startApp } from './harness.mjs';

const layout = {
    name: 'Harbour Café',
    features: { website: true },
    site: { phone: '020 7946 0000' },
    tables: [
        {
            id: 'bookings',
            access: 'see add',
            fields: [{ id: 'name' }, { id: 'date', type: 'date' }, { id: 'party', type: 'number' }],
        },
    ],
    pages: [{ id: 'home', title: 'Home', blocks: [{ type: 'form', table: 'bookings' }] }],
};
// Two customers, so no one email comes near its sign-in limit. Ben's password begins and ends with blanks,
// which the page must send as typed.
const ann = { name: 'Ann Lee', email: 'ann@example.com', phone: '07700 900123', password: 'harbour-ann-1' };
const ben = { name: 'Ben Ode', email: 'ben@example.com', phone: '07700 900456', password: ' harbour ben 1 ' };
const cook = { email: 'cook@example.com', name: 'Cy Cook', role: 'kitchen', password: 'kitchen-pass-1' };

let app;
let browser;
let listener;
let client;
// The assistant's loopback listener, and every request for its redirect path.
const landed = [];
const waitMs = 10_000;

function pkce() {
    const verifier = randomBytes(32).toString('base64url');
    return { verifier, challenge: createHash('sha256').update(verifier).digest('base64url') };
}

function consentUrl({ team = false, state = '', challenge }) {
    const query = new URLSearchParams({
        response_type: 'code',
        client_id: client.client_id,
        redirect_uri: client.redirect,
        code_challenge: challenge,
        code_challenge_method: 'S256',
        state,
        resource: `${app.origin}${team ? '/mcp/team' : '/mcp'}`,
    });
    return `${app.origin}/oauth/authorize?${query}`;
}

async function codeRows() {
    const snapshot = await dbSnapshot(app.db);
    return (snapshot.app_oauth ?? []).filter((row) => row.kind === 'code');
}

// The text of the page's panel with runs of blanks made one.
async function panelText(page) {
    return (await page.locator('.panel').innerText()).replace(/\s+/g, ' ').trim();
}

// Fills the consent page's sign-in form and waits for the reloaded page that names the person.
async function signIn(page, person, { making = false } = {}) {
    const form = page.locator('#signin');
    if (making) {
        await page.click('#new');
        await form.locator('[name=name]').fill(`  ${person.name} `);
        await form.locator('[name=phone]').fill(person.phone);
    }
    await form.locator('[name=email]').fill(` ${person.email}  `);
    await form.locator('[name=password]').fill(person.password);
    await form.locator('button').click();
    await page.locator('p', { hasText: 'Signed in as' }).waitFor({ timeout: waitMs });
}

// A browser of its own with `person` signed in through the consent page of `url`.
async function signedInPage(url, person) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(url);
    await signIn(page, person);
    return page;
}

before(async () => {
    app = await startApp(layout, {}, ['--public-mcp', 'customers,team']);
    const added = await api(app, 'POST', '_staff', cook);
    assert.equal(added.status, 200, added.text);
    const made = await api(app, 'POST', '_customer/signup', ben, { 'x-visitor': '1' });
    assert.equal(made.status, 200, made.text);

    listener = http.createServer((request, response) => {
        const url = new URL(request.url, 'http://127.0.0.1');
        if (url.pathname === '/cb') landed.push(url);
        response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
        response.end('<!doctype html><title>Back in the assistant</title><p>You can close this page.</p>');
    });
    listener.listen(0, '127.0.0.1');
    await once(listener, 'listening');
    const redirect = `http://127.0.0.1:${listener.address().port}/cb`;
    const registered = await fetch(`${app.origin}/oauth/register`, {
        method: 'POST',
        headers: { 'content-type': 'application/json' },
        body: JSON.stringify({ client_name: 'Pocket Helper', redirect_uris: [redirect] }),
    });
    assert.equal(registered.status, 201);
    client = { ...(await registered.json()), redirect };
    assert.match(client.client_id, /^mcp_[A-Za-z0-9_-]{24}$/);
    browser = await launchChromium();
});

after(async () => {
    await browser?.close();
    listener?.close();
    await app?.stop();
});

for (const { how, team, person, making, shows } of [
    { how: 'a customer signing in', person: ben, shows: `Signed in as ${ben.name} (${ben.email}).` },
    {
        how: 'a new account made with the "new" link',
        person: ann,
        making: true,
        shows: `Signed in as ${ann.name} (${ann.email}).`,
    },
    {
        how: 'a staff member on the team',
        team: true,
        person: cook,
        shows: `Signed in as ${cook.name} (${cook.email}).`,
    },
]) {
    test(`the consent page signs in ${how}`, async () => {
        const context = await browser.newContext();
        const page = await context.newPage();
        await page.goto(consentUrl({ team, challenge: pkce().challenge }));
        const form = page.locator('#signin');
        assert.equal(await form.getAttribute('data-team'), team ? '1' : '0');
        assert.match(await panelText(page), team ? /Harbour Café as you, on the team\./ : /Harbour Café for you\./);
        assert.equal(await page.locator('button[value=allow]').count(), 0, 'Allow offered before signing in');
        assert.equal(await page.locator('#new').count(), team ? 0 : 1);
        if (making) {
            await page.click('#new');
            assert.equal(await form.locator('button').innerText(), 'Make my account');
            assert.equal(await page.locator('#new').innerText(), 'I have an account');
            assert.ok(await form.locator('[name=phone]').isVisible());
            // The link switches back and forth.
            await page.click('#new');
            assert.equal(await form.locator('button').innerText(), 'Sign in');
            assert.equal(await page.locator('#new').innerText(), 'New here? Make an account');
            assert.ok(!(await form.locator('[name=name]').isVisible()));
        }
        await signIn(page, person, { making });

        const text = await panelText(page);
        assert.ok(text.includes(shows), text);
        assert.equal(await page.locator('#signin').count(), 0, 'the sign-in form is still shown');
        assert.equal(await page.locator('button[value=allow]').count(), 1);
        const cookies = (await context.cookies()).map((cookie) => cookie.name);
        assert.ok(cookies.includes(team ? 'hl_staff' : 'hl_cust'), cookies.join(' '));
        await context.close();
    });
}

test('a refused sign-in shows the site’s answer and signs nobody in', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(consentUrl({ challenge: pkce().challenge }));
    await page.fill('#signin [name=email]', ben.email);
    await page.fill('#signin [name=password]', 'not-the-password');
    await page.click('#signin button');
    const error = page.locator('#signin .msg .err');
    await error.waitFor({ timeout: waitMs });
    assert.equal(await error.innerText(), 'That email and password don’t match an account here.');
    assert.equal(await page.locator('button[value=allow]').count(), 0);
    assert.equal(await page.locator('#signin button').isDisabled(), false);
    await context.close();
});

test('a signed-in GET of the consent page grants nothing', async () => {
    const url = consentUrl({ state: 'get-only', challenge: pkce().challenge });
    const page = await signedInPage(url, ben);
    const csrf = await page.locator('input[name=csrf]').getAttribute('value');
    const before = await dbSnapshot(app.db);
    const landedBefore = landed.length;
    // Also with every field the decision form would post, sent in the address instead.
    for (const address of [url, `${url}&decision=allow&csrf=${encodeURIComponent(csrf)}`]) {
        const response = await page.goto(address);
        assert.equal(response.status(), 200);
        assert.equal(response.request().redirectedFrom(), null);
        assert.equal(page.url(), address);
        assert.ok((await panelText(page)).includes(`Signed in as ${ben.name}`));
    }
    assert.deepEqual(await dbSnapshot(app.db), before, 'a GET wrote to the database');
    assert.equal(landed.length, landedBefore, 'a GET sent the browser to the assistant');
    await page.context().close();
});

for (const { decision, team, person } of [
    { decision: 'allow', person: ben },
    { decision: 'allow', team: true, person: cook },
    { decision: 'deny', person: ben },
]) {
    test(`"${decision}" ${team ? 'for the team ' : ''}lands on the assistant’s loopback address`, async () => {
        const { verifier, challenge } = pkce();
        const state = `s ${decision}&x=/é+${randomBytes(4).toString('hex')}`;
        const page = await signedInPage(consentUrl({ team, state, challenge }), person);
        const codesBefore = await codeRows();
        const landedBefore = landed.length;
        await page.click(`button[value=${decision}]`);
        // The browser shows the listener's page only after the listener was asked for it.
        await page.waitForURL((url) => url.href.startsWith(`${client.redirect}?`), { timeout: waitMs });
        assert.equal(landed.length, landedBefore + 1);
        const back = landed.at(-1);
        assert.equal(back.searchParams.get('state'), state);
        const codes = await codeRows();

        if (decision !== 'allow') {
            assert.deepEqual([...back.searchParams.keys()].sort(), ['error', 'state']);
            assert.equal(back.searchParams.get('error'), 'access_denied');
            assert.deepEqual(codes, codesBefore, 'a code was stored on "Cancel"');
        } else {
            assert.deepEqual([...back.searchParams.keys()].sort(), ['code', 'state']);
            const code = back.searchParams.get('code');
            assert.match(code, /^[A-Za-z0-9_-]{43}$/);
            assert.equal(codes.length, codesBefore.length + 1);
            const stored = codes.find((row) => row.hash === createHash('sha256').update(code).digest('hex'));
            assert.ok(stored, 'the code landed on is not the one stored');
            assert.equal(JSON.parse(stored.data).team, Boolean(team));
            assert.equal(JSON.parse(stored.data).who.email, person.email);
            // The code is a real grant: the assistant exchanges it with its verifier.
            const exchanged = await fetch(`${app.origin}/oauth/token`, {
                method: 'POST',
                headers: { 'content-type': 'application/x-www-form-urlencoded' },
                body: new URLSearchParams({
                    grant_type: 'authorization_code',
                    code,
                    client_id: client.client_id,
                    redirect_uri: client.redirect,
                    code_verifier: verifier,
                }),
            });
            assert.equal(exchanged.status, 200);
            assert.equal((await exchanged.json()).token_type, 'Bearer');
        }
        await page.context().close();
    });
}

test('the consent page forbids caching and framing, and posts only to itself and the assistant', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    const response = await page.goto(consentUrl({ challenge: pkce().challenge }));
    const headers = await response.allHeaders();
    assert.equal(
        headers['content-security-policy'],
        "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' https: data:; " +
            "connect-src 'self'; object-src 'none'; base-uri 'none'; " +
            `form-action 'self' ${new URL(client.redirect).origin}; frame-ancestors 'none'`,
    );
    assert.equal(headers['x-frame-options'], 'DENY');
    assert.equal(headers['cache-control'], 'no-store');
    await context.close();
});

// A page on "localhost" is another site than the app on 127.0.0.1. Each header alone keeps the consent
// page out of its frame; with both taken off on the way (the control) the same frame shows it.
test('a page of another origin cannot frame the consent page', async () => {
    const url = consentUrl({ challenge: pkce().challenge });
    const framer = http.createServer((request, response) => {
        response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
        response.end(`<!doctype html><title>Elsewhere</title><iframe id="victim" src="${url}"></iframe>`);
    });
    framer.listen(0, '127.0.0.1');
    await once(framer, 'listening');
    const framerOrigin = `http://localhost:${framer.address().port}`;
    try {
        for (const { strip, shown } of [
            { strip: [], shown: false },
            { strip: ['x-frame-options'], shown: false },
            { strip: ['content-security-policy'], shown: false },
            { strip: ['x-frame-options', 'content-security-policy'], shown: true },
        ]) {
            const context = await browser.newContext();
            await context.route(`${app.origin}/oauth/authorize?*`, async (route) => {
                const answer = await route.fetch();
                const headers = { ...answer.headers() };
                for (const name of strip) delete headers[name];
                await route.fulfill({ response: answer, headers });
            });
            const page = await context.newPage();
            const served = page.waitForResponse((each) => each.url() === url, { timeout: waitMs });
            // The page's load waits for its frame, refused (an error page) or shown.
            await page.goto(`${framerOrigin}/`, { timeout: waitMs });
            assert.equal((await served).status(), 200);
            const frame = page.frames().find((each) => each !== page.mainFrame());
            assert.ok(frame, 'no frame');
            const signInForms = await frame.locator('#signin').count();
            const label = `with ${strip.join(' and ') || 'no header'} taken off`;
            assert.equal(signInForms, shown ? 1 : 0, `${label}: frame at ${frame.url()}`);
            // Chromium puts its error page in a frame it refuses to show.
            if (!shown) assert.equal(frame.url(), 'chrome-error://chromewebdata/', label);
            await context.close();
        }
    } finally {
        framer.close();
    }
});
