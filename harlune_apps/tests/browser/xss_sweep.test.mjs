// Every text a business or its customers can write holds markup, script ends, handlers, script links,
// bidi and line separator marks and an entity. Every page and file the server renders is opened with the
// page's content security policy switched off, so only the escaping stands between the text and a script:
// nothing may run, each text shows exactly as typed, script data stays JSON without a raw "<", and links
// go only to web, mail and phone addresses.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchChromium, startApp } from './harness.mjs';

// One text per field, each with every hazard and its own label, so a failure names the field.
const hostile = (label) =>
    `${label} </script><script>window.__xss=1</script><img src=x onerror="window.__xss=1">` +
    `"><svg onload=window.__xss=1>'><img src=x onerror=window.__xss=1> javascript:window.__xss=1 ` +
    `<!-- \u202Eevil\u202C &amp; line\u2028break ${label}`;

const T = {
    name: hostile('Name'),
    summary: hostile('Summary'),
    tagline: hostile('Tagline'),
    about: hostile('About'),
    address: hostile('Address'),
    phone: hostile('Phone'),
    email: hostile('Email'),
    footer: hostile('Footer'),
    deliveryArea: hostile('DeliveryArea'),
    deliveryTime: hostile('DeliveryTime'),
    collection: hostile('Collection'),
    homeTitle: hostile('HomeTitle'),
    homeText: hostile('HomeText'),
    storyTitle: hostile('StoryTitle'),
    heroTitle: hostile('HeroTitle'),
    heroText: hostile('HeroText'),
    storyText: hostile('StoryText'),
    menuTitle: hostile('MenuTable'),
    dishName: hostile('DishName'),
    dishCategory: hostile('DishCategory'),
    dishDescription: hostile('DishDescription'),
    days: hostile('Days'),
};

const layout = (website) => ({
    name: T.name,
    summary: T.summary,
    features: { website },
    site: {
        tagline: T.tagline,
        about: T.about,
        address: T.address,
        phone: T.phone,
        email: T.email,
        footer: T.footer,
        delivery_area: T.deliveryArea,
        delivery_time: T.deliveryTime,
        collection_time: T.collection,
        instagram: 'javascript:window.__xss=1',
        facebook: T.footer,
    },
    tables: [
        {
            id: 'menu_items',
            title: T.menuTitle,
            access: 'see',
            fields: [
                { id: 'name' },
                { id: 'price', type: 'money' },
                { id: 'category' },
                { id: 'description', type: 'longtext' },
            ],
        },
        {
            id: 'hours',
            kind: 'single',
            access: 'see',
            fields: [{ id: 'days' }, { id: 'opens', type: 'time' }, { id: 'closes', type: 'time' }],
        },
    ],
    pages: [
        {
            id: 'home',
            title: T.homeTitle,
            blocks: [
                { type: 'text', text: T.homeText },
                { type: 'menu', table: 'menu_items' },
            ],
        },
        {
            id: 'story',
            title: T.storyTitle,
            blocks: [
                { type: 'hero', title: T.heroTitle, text: T.heroText },
                { type: 'text', text: T.storyText },
            ],
        },
    ],
});
const records = {
    menu_items: [{ name: T.dishName, price: 7.5, category: T.dishCategory, description: T.dishDescription }],
    hours: [{ days: T.days, opens: '09:00', closes: '17:00' }],
};

const siteTexts = [T.tagline, T.about, T.address, T.phone, T.email, T.deliveryArea, T.deliveryTime, T.collection];
const navTexts = [T.homeTitle, T.storyTitle];
const menuTexts = [T.dishName, T.dishCategory, T.dishDescription];

// Each page: where it is served, what its title holds, its heading and the texts it shows.
const pages = [
    {
        server: 'site',
        path: '/',
        titleHolds: [T.name, T.tagline],
        h1: T.name,
        shows: [...siteTexts, ...navTexts, ...menuTexts, T.homeText, T.days],
    },
    {
        server: 'site',
        path: '/p/story',
        titleHolds: [T.storyTitle, T.name],
        h1: T.heroTitle,
        shows: [...siteTexts, ...navTexts, T.heroTitle, T.heroText, T.storyText],
    },
    { server: 'site', path: '/p/home', h1: T.name, shows: [...navTexts, ...menuTexts, T.homeText] },
    { server: 'site', path: '/p/nowhere', status: 404, h1: 'This page doesn’t exist.' },
    { server: 'site', path: '/manage', title: T.name },
    { server: 'site', path: '/screen', title: `${T.name} · Screen` },
    { server: 'site', path: '/t/7?k=wrong', status: 404, title: T.name },
    { server: 'paused', path: '/', status: 503, title: T.name, h1: T.name },
    { server: 'paused', path: '/manage', status: 503, title: T.name, h1: T.name },
    { server: 'closed', path: '/', status: 404, title: T.name, h1: T.name, shows: [T.phone] },
    { server: 'closed', path: '/p/story', status: 404, title: T.name, h1: T.name },
    { server: 'site', path: '/robots.txt' },
    { server: 'site', path: '/sitemap.xml' },
    { server: 'site', path: '/llms.txt', shows: [T.name, T.tagline, T.about, T.address, T.phone, T.email] },
];

let servers;
let browser;
let context;

before(async () => {
    const [site, paused, closed] = await Promise.all([
        startApp(layout(true), records),
        startApp(layout(true), records, ['--paused']),
        startApp(layout(false), records),
    ]);
    servers = { site, paused, closed };
    browser = await launchChromium();
    context = await browser.newContext({ bypassCSP: true });
    // The opening hours answer last, as on a slow line: a page that says it is drawn must show them already.
    await context.route('**/api/t/hours*', async (route) => {
        await new Promise((resolve) => setTimeout(resolve, 700));
        await route.continue();
    });
});

after(async () => {
    await browser?.close();
    await Promise.all(Object.values(servers ?? {}).map((server) => server.stop()));
});

// What the open page holds, read inside it.
function inspect({ screenPath, nonce }) {
    const ownScripts = ['/app.js', '/table-chat.js', '/screen.js', '/qr-paint.js', '/qr-studio.js'];
    const dataTypes = ['application/json', 'application/ld+json'];
    const problems = [];
    if (window.__xss !== undefined) problems.push('a payload ran');
    for (const element of document.querySelectorAll('*')) {
        for (const attribute of element.attributes)
            if (attribute.name.toLowerCase().startsWith('on'))
                problems.push(`<${element.localName}> has the handler ${attribute.name}`);
    }
    for (const element of document.querySelectorAll('img, svg, iframe, object, embed, base, frame')) {
        // The screen's own QR code, which the screen script copies from the page's template into its foot row.
        const qrCode = screenPath && element.localName === 'svg' && element.parentElement?.classList.contains('tv-qr');
        if (!qrCode) problems.push(`an element <${element.localName}> was made`);
    }
    const data = [];
    for (const script of document.querySelectorAll('script')) {
        const src = script.getAttribute('src');
        if (src !== null) {
            if (!ownScripts.includes(src)) problems.push(`a script from ${src}`);
            continue;
        }
        // The server's own inline code carries the nonce of the answer's policy; no text can know it.
        if (nonce && script.nonce === nonce) continue;
        if (!dataTypes.includes(script.type)) {
            problems.push(`an inline script: ${script.textContent.slice(0, 80)}`);
            continue;
        }
        if (script.textContent.includes('<')) problems.push(`a raw "<" in the ${script.type} ${script.id}`);
        try {
            data.push({ id: script.id, type: script.type, value: JSON.parse(script.textContent) });
        } catch (error) {
            problems.push(`the ${script.type} ${script.id} is not JSON: ${error.message}`);
        }
    }
    for (const link of document.querySelectorAll('a[href]')) {
        const { protocol, origin } = new URL(link.href, location.href);
        const web = protocol === 'http:' || protocol === 'https:';
        if (!web && protocol !== 'mailto:' && protocol !== 'tel:')
            problems.push(`a link to ${link.getAttribute('href').slice(0, 80)}`);
        else if (web && origin !== location.origin && link.closest('.seo, nav'))
            problems.push(`a page link leaves the site: ${link.href}`);
    }
    return {
        problems,
        data,
        title: document.title,
        h1: document.querySelector('h1')?.textContent ?? null,
        siteName: document.querySelector('meta[property="og:site_name"]')?.content ?? null,
        text: document.body?.textContent ?? document.documentElement.textContent,
        xmlBroken: document.getElementsByTagName('parsererror').length > 0,
    };
}

// Opens the page, failing on anything a payload does; gives what the page holds.
async function open(expected) {
    const server = servers[expected.server];
    const page = await context.newPage();
    const events = [];
    page.on('dialog', (dialog) => {
        events.push(`a ${dialog.type()} dialog: ${dialog.message()}`);
        dialog.dismiss().catch(() => {});
    });
    page.on('pageerror', (error) => events.push(`a script error: ${error.message}`));
    page.on('console', (message) => {
        if (message.type() === 'error' && /__xss|\/x$/.test(`${message.text()} ${message.location().url}`))
            events.push(`a console error: ${message.text()}`);
    });
    // The "<img src=x>" of a payload that became markup asks for "/x".
    page.on('request', (request) => {
        if (new URL(request.url()).pathname.endsWith('/x')) events.push(`a request for ${request.url()}`);
    });
    const response = await page.goto(`${server.origin}${expected.path}`, { waitUntil: 'load' });
    assert.equal(response.status(), expected.status ?? 200);
    // A site page is inspected once the site script has drawn it over the page the server sent.
    if (expected.server === 'site' && /^\/(p\/|$)/.test(expected.path))
        await page.waitForFunction(() => document.getElementById('app')?.dataset.drawn === '1');
    const policy = response.headers()['content-security-policy'] ?? '';
    const nonce = /'nonce-([^']+)'/.exec(policy)?.[1] ?? null;
    const seen = await page.evaluate(inspect, { screenPath: expected.path === '/screen', nonce });
    await page.close();
    assert.deepEqual([...events, ...seen.problems], [], 'the page let a payload act');
    return seen;
}

for (const expected of pages) {
    test(`${expected.server} ${expected.path}`, { timeout: 30_000 }, async () => {
        const seen = await open(expected);
        assert.equal(seen.xmlBroken, false, 'the XML does not parse');
        if (expected.title !== undefined) assert.equal(seen.title, expected.title);
        if (expected.h1 !== undefined) assert.equal(seen.h1, expected.h1);
        for (const text of expected.shows ?? [])
            assert.ok(seen.text.includes(text), `${text.split(' ')[0]} is not shown as typed`);
        const boot = seen.data.find((each) => each.id === 'boot');
        // The start-up data parses whole, with the 25 style presets and, on the manager page, no words.
        if (boot) assert.equal(boot.value.styles.length, 25);
        if (boot && expected.path === '/manage') assert.equal('words' in boot.value, false);
        const described = seen.data.find((each) => each.type === 'application/ld+json');
        if (described) {
            assert.equal(described.value.name, T.name);
            assert.equal(seen.siteName, T.name, 'the link preview names the site otherwise');
        }
        if (expected.path === '/' && expected.server === 'site') {
            assert.ok(boot, 'the site page has no boot data');
            assert.ok(described, 'the site page has no description for search engines');
        }
    });
}

for (const expected of pages.filter((each) => each.titleHolds)) {
    test(`${expected.server} ${expected.path} has its title as typed`, { timeout: 30_000 }, async () => {
        const seen = await open(expected);
        for (const text of expected.titleHolds)
            assert.ok(seen.title.includes(text), `the title ${JSON.stringify(seen.title)} lacks ${text.split(' ')[0]}`);
    });
}

test('the manifests name the site as typed', async () => {
    for (const [query, name] of [
        ['', T.name],
        ['?manage=1', `${T.name} Manager`],
    ]) {
        const page = await context.newPage();
        const response = await page.goto(`${servers.site.origin}/manifest.webmanifest${query}`);
        const manifest = JSON.parse(await response.text());
        const ran = await page.evaluate(() => window.__xss);
        await page.close();
        assert.equal(ran, undefined);
        assert.equal(manifest.name, name);
        assert.equal(manifest.description, T.tagline);
    }
});
