// The business websites as a visitor sees them, photographed in headless Chromium at a phone's width (390px)
// and a laptop's (1366px), in English and in Persian (right to left): every template's home page as the app
// server serves it, the thirty restaurant designs poured over the ordinary restaurant page, one older
// restaurant theme of each layout family, the paused page and the kitchen TV screen. The pictures are kept
// for people to look at; the run checks what a picture would only hint at: nothing is wider than a phone,
// a designed page preloads its two fonts from the site itself and they load, and no request goes anywhere
// but this machine (the web-font service is answered by a stub here with the same font files).
//   HL_SITE_PAGES_TOOL=<tool> HL_APP_FIXTURE_SERVER=<server> HL_SCREENS_DIR=<folder> \
//       node --test site_screens.test.mjs
// HL_SCREENS_ONLY=<regular expression> narrows the set by picture name, for a person at work on one page.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import http from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { chromium } from 'playwright-core';

import { startApp } from './harness.mjs';

if (!existsSync(process.env.CHROMIUM_PATH || '/usr/bin/chromium')) {
    console.log('Chromium is not installed: the site pictures are skipped');
    process.exit(77);
}

const repo = fileURLToPath(new URL('../../../', import.meta.url));
const fontFolder = join(repo, 'harlune_apps/app_server/fonts');
const webFolder = join(repo, 'harlune_apps/app_server/web');
const ordinaryPage = join(repo, 'harlune_model/apps/tests/fixtures/ordinary_page.html');
const designScript = join(repo, 'harlune_model/apps/web/restaurant_design.js');
const templateFolder = join(repo, 'harlune_model/apps/tests/fixtures/templates');
const outFolder = process.env.HL_SCREENS_DIR || join(tmpdir(), 'hl-site-screens');
const only = process.env.HL_SCREENS_ONLY ? new RegExp(process.env.HL_SCREENS_ONLY) : null;
const WEB_FONT_HOSTS = new Set(['fonts.googleapis.com', 'fonts.gstatic.com']);
const PHONE = { width: 390, height: 844 };
const LAPTOP = { width: 1366, height: 900 };
// Pages photographed at once; each has a renderer of its own.
const WORKERS = 3;

async function tool(...args) {
    const program = process.env.HL_SITE_PAGES_TOOL;
    if (!program) throw new Error('HL_SITE_PAGES_TOOL names no program');
    const { stdout } = await promisify(execFile)(program, args, { maxBuffer: 64 << 20 });
    return stdout;
}

// The ordinary page's own words in Persian, so the right-to-left pictures show Persian text where it counts.
const PERSIAN = [
    ['<span>Harbour Kitchen</span>', '<span>آشپزخانهٔ بندر</span>'],
    ['>Harbour Kitchen</h1>', '>آشپزخانهٔ بندر</h1>'],
    ['Seafood by the quay', 'غذای دریایی کنار اسکله'],
    ['Open today', 'امروز باز است'],
    ['Fresh fish, cooked simply.', 'ماهی تازه، ساده پخته شده.'],
    ['See the menu', 'دیدن منو'],
    ['>Home<', '>خانه<'],
    ['>Menu<', '>منو<'],
    ['>Visit<', '>بازدید<'],
    ['Book a table', 'رزرو میز'],
    ['Our story', 'داستان ما'],
    ['We buy every morning on the quay.', 'هر روز صبح از اسکله می‌خریم.'],
    ['>Starters<', '>پیش‌غذا<'],
    ['>Mains<', '>غذای اصلی<'],
    ['Smoked mackerel pâté', 'پاتهٔ ماهی دودی'],
    ['Crab on toast', 'نان تست با خرچنگ'],
    ['Hake, mussels &amp; cider', 'ماهی، صدف و سیب'],
    ['With pickled cucumber and rye.', 'با خیارشور و نان چاودار.'],
    ['Find us', 'ما را پیدا کنید'],
    ['Opening times', 'ساعات کار'],
    ['Order now', 'همین حالا سفارش دهید'],
];

// The fixture's pictures are blank; a drawn dish on a table shows how each design frames and crops them.
const PHOTO =
    'data:image/svg+xml,' +
    encodeURIComponent(
        '<svg xmlns="http://www.w3.org/2000/svg" width="1200" height="800" viewBox="0 0 1200 800">' +
            '<defs><linearGradient id="t" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#7a4a2a"/>' +
            '<stop offset="1" stop-color="#2f1c12"/></linearGradient></defs>' +
            '<rect width="1200" height="800" fill="url(#t)"/>' +
            '<circle cx="600" cy="420" r="300" fill="#f4efe6"/><circle cx="600" cy="420" r="220" fill="#e8dcc8"/>' +
            '<circle cx="540" cy="380" r="70" fill="#c0502e"/><circle cx="660" cy="450" r="60" fill="#6f8f3a"/>' +
            '<circle cx="620" cy="340" r="40" fill="#e6b34a"/></svg>',
    );

function withPhotos(html) {
    return html.replaceAll('src="data:image/gif;base64,R0lGODlhAQABAAAAACw="', `src="${PHOTO}"`);
}

function persian(html) {
    let out = html.replace('<html lang="en">', '<html lang="fa" dir="rtl">');
    for (const [english, farsi] of PERSIAN) out = out.replaceAll(english, farsi);
    return out;
}

// A shell with the ordinary page's rendered body in place of its loading spinner. A designed page runs the
// assembly in place of the whole site script, which this test does not need.
function withOrdinaryBody(shell, body, designed) {
    const start = shell.indexOf('<div id="app">');
    const end = shell.indexOf('<script id="boot"');
    assert.ok(start > 0 && end > start, 'the shell has no app element before its start-up data');
    let html = `${shell.slice(0, start)}<div id="app">${body}</div>\n${shell.slice(end)}`;
    const siteScript = '<script src="/app.js"></script>';
    assert.ok(html.includes(siteScript), 'the shell loads no site script');
    const boot =
        "import{mountRestaurantDesign,restaurantItems}from'/restaurant_design.js';" +
        "const boot=JSON.parse(document.getElementById('boot').textContent);" +
        'mountRestaurantDesign(boot);restaurantItems(document,boot.restaurantParts);';
    html = html.replace(siteScript, designed ? `<script type="module">${boot}</script>` : '');
    return html;
}

// A family's file among the fonts here: lower case, spaces as hyphens.
function fontFileOf(family) {
    return family.trim().toLowerCase().replace(/\s+/g, '-');
}

// The site's own files and the stand-in web-font service, on 127.0.0.1.
async function startFiles(pages) {
    const restaurantFonts = new Set(await readdir(join(fontFolder, 'restaurant')));
    const fileAnswers = {
        // The stylesheet the server sends is joined from several files at build time.
        '/app.css': [process.env.HL_APP_CSS || join(webFolder, 'app.css'), 'text/css'],
        '/screen.js': [join(webFolder, 'screen.js'), 'text/javascript'],
        '/restaurant_design.js': [designScript, 'text/javascript'],
        '/fonts/inter-5.3.0.woff2': [join(fontFolder, 'inter-5.3.0.woff2'), 'font/woff2'],
    };
    const server = http.createServer(async (request, response) => {
        const url = new URL(request.url, 'http://127.0.0.1');
        const send = (status, type, body) => {
            response.writeHead(status, { 'content-type': type, 'access-control-allow-origin': '*' });
            response.end(body);
        };
        try {
            if (pages.has(url.pathname)) return send(200, 'text/html; charset=utf-8', pages.get(url.pathname));
            if (fileAnswers[url.pathname]) {
                const [file, type] = fileAnswers[url.pathname];
                return send(200, type, await readFile(file));
            }
            const font = url.pathname.match(/^\/(?:fonts\/restaurant|webfonts\/s)\/([a-z0-9-]+\.woff2)$/);
            if (font && restaurantFonts.has(font[1]))
                return send(200, 'font/woff2', await readFile(join(fontFolder, 'restaurant', font[1])));
            if (url.pathname === '/webfonts/s/inter.woff2')
                return send(200, 'font/woff2', await readFile(join(fontFolder, 'inter-5.3.0.woff2')));
            // The web-font service's style sheet: a face for every family asked for that this machine has.
            if (url.pathname === '/webfonts/css2') {
                const faces = url.searchParams
                    .getAll('family')
                    .map((family) => family.split(':')[0])
                    .filter((family) => {
                        const file = fontFileOf(family);
                        return file === 'inter' || restaurantFonts.has(`${file}.woff2`);
                    })
                    .map(
                        (family) =>
                            `@font-face{font-family:'${family}';font-display:swap;` +
                            `src:url(https://fonts.gstatic.com/s/${fontFileOf(family)}.woff2) format('woff2')}`,
                    );
                return send(200, 'text/css', faces.join('\n'));
            }
            send(404, 'text/plain', 'not here');
        } catch (error) {
            send(500, 'text/plain', String(error));
        }
    });
    server.listen(0, '127.0.0.1');
    await new Promise((resolve) => server.once('listening', resolve));
    return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

let browser;
let context;
let files;
let folder;
const pages = new Map();
const apps = [];
const offsite = [];

before(async () => {
    folder = await mkdtemp(join(tmpdir(), 'hl-screens-'));
    await mkdir(outFolder, { recursive: true });
    // Pictures of an earlier run would pass for this one's.
    for (const file of await readdir(outFolder)) if (file.endsWith('.png')) await rm(join(outFolder, file));
    files = await startFiles(pages);
    // Persian text falls back to Noto Sans Arabic, as on the phones and desktops the pictures stand for,
    // rather than to whichever font with Arabic letters this machine lists first.
    const fontConfig = join(folder, 'fonts.conf');
    await writeFile(
        fontConfig,
        '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>' +
            '<include ignore_missing="yes">/etc/fonts/fonts.conf</include>' +
            '<match target="pattern"><test name="lang" compare="contains"><string>fa</string></test>' +
            '<edit name="family" mode="prepend" binding="strong"><string>Noto Sans Arabic</string></edit></match>' +
            '</fontconfig>',
    );
    browser = await chromium.launch({
        executablePath: process.env.CHROMIUM_PATH || '/usr/bin/chromium',
        // No host name resolves but this machine's, so nothing can leave it even past the checks below.
        args: ['--no-sandbox', '--disable-gpu', '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'],
        env: { ...process.env, FONTCONFIG_FILE: fontConfig },
    });
    context = await browser.newContext({ reducedMotion: 'reduce' });
    // Every request stays on this machine: the web-font hosts go to the stub, anything else fails the run.
    context.on('request', (request) => {
        const url = new URL(request.url());
        const local = ['data:', 'blob:'].includes(url.protocol) || url.hostname === '127.0.0.1';
        if (!local && !WEB_FONT_HOSTS.has(url.hostname)) offsite.push(url.href);
    });
    for (const host of WEB_FONT_HOSTS)
        await context.route(`https://${host}/**`, async (route) => {
            const url = new URL(route.request().url());
            const response = await route.fetch({ url: `${files.origin}/webfonts${url.pathname}${url.search}` });
            return route.fulfill({ response });
        });
});

after(async () => {
    await browser?.close();
    await Promise.all(apps.map((app) => app.stop()));
    files?.server.close();
    if (folder) await rm(folder, { recursive: true, force: true });
});

async function layoutFile(layout, name) {
    const path = join(folder, `${name}.json`);
    await writeFile(path, JSON.stringify(layout));
    return path;
}

function inLanguage(layout, lang) {
    const copy = structuredClone(layout);
    if (lang !== 'en') copy.site = { ...(copy.site || {}), language: lang };
    return copy;
}

// Runs in the page once it has loaded: what the checks need.
function measure() {
    const preloads = [...document.querySelectorAll('link[rel="preload"][as="font"]')].map((link) =>
        link.getAttribute('href'),
    );
    const box = (selector) => document.querySelector(selector)?.getBoundingClientRect() ?? null;
    const shown = (element) => element && element.getClientRects().length > 0;
    const hero = document.querySelector('[data-region="hero"]');
    const menu = document.querySelector('[data-region="menu"]');
    return {
        scrollWidth: document.scrollingElement.scrollWidth,
        scrollHeight: document.scrollingElement.scrollHeight,
        innerWidth,
        preloads,
        faces: [...document.fonts].map((face) => ({
            family: face.family.replace(/^"|"$/g, ''),
            status: face.status,
        })),
        designed: Boolean(document.querySelector('.restaurant-composition')),
        heroTop: shown(hero) ? box('[data-region="hero"]').top + scrollY : null,
        menuTop: shown(menu) ? box('[data-region="menu"]').top + scrollY : null,
        // The tops of the navigation's shown links: on a phone they stay in one row that scrolls sideways
        // (but in the disclosure bar's menu, which lists them in a column).
        linkTops: [...document.querySelectorAll('.d-nav:not(.d-button) .links > *')]
            .filter(shown)
            .map((element) => Math.round(element.getBoundingClientRect().top)),
        // Regions left without content, and wrappers holding only such regions, must take no room.
        emptyShown: [
            ...document.querySelectorAll('.restaurant-composition :is([data-region],aside,article,div,section)'),
        ]
            .filter((element) => {
                const empty = (each) => each.hasAttribute('data-region') && !each.firstChild;
                const kids = [...element.children];
                const hollow = empty(element) || (kids.length > 0 && kids.every(empty));
                return hollow && shown(element);
            })
            .map((element) => element.getAttribute('data-region') ?? `${element.tagName}.${element.className}`),
        // The widest elements past the right or left edge, to name what overflows.
        wide: [...document.querySelectorAll('body *')]
            .filter((element) => {
                const r = element.getBoundingClientRect();
                return r.width > 0 && (r.right > innerWidth + 1 || r.left < -1);
            })
            .slice(0, 4)
            .map((element) => `${element.tagName.toLowerCase()}.${[...element.classList].join('.')}`),
    };
}

// The whole page as a PNG, encoded for speed rather than size: most of a run's time goes into encoding.
async function picture(page, path, seen) {
    const cdp = await page.context().newCDPSession(page);
    try {
        const { data } = await cdp.send('Page.captureScreenshot', {
            format: 'png',
            optimizeForSpeed: true,
            captureBeyondViewport: true,
            clip: { x: 0, y: 0, width: seen.innerWidth, height: seen.scrollHeight, scale: 1 },
        });
        await writeFile(path, Buffer.from(data, 'base64'));
    } finally {
        await cdp.detach();
    }
}

// The fonts Chromium drew an element's text with, as the system names them.
async function platformFonts(page, selector) {
    const cdp = await page.context().newCDPSession(page);
    try {
        await cdp.send('DOM.enable');
        await cdp.send('CSS.enable');
        const { root } = await cdp.send('DOM.getDocument');
        const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector });
        const { fonts } = await cdp.send('CSS.getPlatformFontsForNode', { nodeId });
        return fonts.map((font) => font.familyName);
    } finally {
        await cdp.detach();
    }
}

// One photograph: loads the page, waits for its fonts (and, for a page the site's script draws, for the
// drawing), checks what every page must hold and keeps the PNG.
async function shoot(page, job) {
    await page.setViewportSize(job.viewport);
    const failed = [];
    // The requests of this page. The page is left for a blank one before the next job, so a request it makes
    // late, cut off by that, is neither its fault nor counted against the next page.
    const ours = new Set();
    const onRequest = (request) => ours.add(request);
    const onFailed = (request) => {
        if (!ours.has(request)) return;
        const error = request.failure()?.errorText;
        failed.push(`${request.url()} (${error})`);
    };
    page.on('request', onRequest);
    page.on('requestfailed', onFailed);
    try {
        await page.goto(job.url, { waitUntil: 'load' });
        // The site's script draws the blocks from the records it fetches after the page has loaded.
        if (job.drawn) await page.waitForFunction(() => document.getElementById('app')?.dataset.drawn === '1');
        await page.evaluate(() => document.fonts.ready);
        const seen = await page.evaluate(measure);
        if (!job.checkOnly) await picture(page, join(outFolder, `${job.name}.png`), seen);
        const problems = [];
        if (job.viewport.width === PHONE.width && seen.scrollWidth > seen.innerWidth)
            problems.push(`${seen.scrollWidth}px wide on a ${seen.innerWidth}px screen (${seen.wide.join(', ')})`);
        if (job.fonts) {
            const restaurant = seen.preloads.filter((href) => href.startsWith('/fonts/restaurant/'));
            if (restaurant.length !== 2 || seen.preloads.length !== 2)
                problems.push(`preloads ${JSON.stringify(seen.preloads)}`);
            for (const family of job.fonts) {
                const face = seen.faces.find((each) => each.family === family);
                if (face?.status !== 'loaded') problems.push(`font ${family} is ${face?.status ?? 'not declared'}`);
            }
        }
        if (job.designed && !seen.designed) problems.push('the design was not assembled');
        if (seen.emptyShown.length) problems.push(`empty regions shown: ${seen.emptyShown.join(', ')}`);
        const phone = job.viewport.width === PHONE.width;
        if (job.designed && phone && new Set(seen.linkTops).size > 1)
            problems.push(`the navigation links wrap onto ${new Set(seen.linkTops).size} rows`);
        const bothShown = seen.heroTop !== null && seen.menuTop !== null;
        if (job.designed && job.viewport.width === PHONE.width && bothShown && seen.heroTop > seen.menuTop)
            problems.push('the hero stands below the menu on a phone');
        if (job.persianFont) {
            const fonts = await platformFonts(page, 'h1');
            if (!fonts.includes('Noto Sans Arabic')) problems.push(`Persian title set in ${fonts.join(', ')}`);
        }
        if (failed.length) problems.push(`failed requests: ${failed.join(', ')}`);
        return problems;
    } finally {
        page.off('requestfailed', onFailed);
        page.off('request', onRequest);
        await page.goto('about:blank');
    }
}

// The two families a design's sheet declares, heading first.
function designFonts(css) {
    return [...css.matchAll(/@font-face\{font-family:"([^"]+)"/g)].map((match) => match[1]).slice(0, 2);
}

const wanted = (name) => !only || only.test(name);

async function buildJobs() {
    const jobs = [];
    const add = (job) => {
        if (wanted(job.name)) jobs.push(job);
    };
    const designs = JSON.parse(await tool('designs'));
    const restaurant = JSON.parse(await tool('template', 'restaurant'));
    const fixture = await readFile(ordinaryPage, 'utf8');
    const body = withPhotos(fixture.slice(fixture.indexOf('<body>') + 6, fixture.indexOf('</body>')));
    const variants = [
        ['en', PHONE],
        ['en', LAPTOP],
        ['fa', PHONE],
        ['fa', LAPTOP],
    ];

    // The restaurant site's shell wearing a theme, with the ordinary page's body in it, in the variants given.
    const themed = async (theme, name, options = {}) => {
        const { designed = false, fonts = null, shown = variants, pageBody = body } = options;
        for (const lang of ['en', 'fa']) {
            const mine = shown.filter(
                ([each, viewport]) => each === lang && wanted(`${name}-${lang}-${viewport.width}`),
            );
            if (!mine.length) continue;
            const layout = await layoutFile(inLanguage(restaurant, lang), `restaurant-${lang}`);
            const shell = await tool('shell', layout, '--theme', String(theme));
            const path = `/${name}-${lang}`;
            pages.set(path, withOrdinaryBody(shell, lang === 'fa' ? persian(pageBody) : pageBody, designed));
            for (const [, viewport] of mine)
                add({
                    name: `${name}-${lang}-${viewport.width}`,
                    url: `${files.origin}${path}`,
                    viewport,
                    designed,
                    fonts,
                    checkOnly: pageBody !== body,
                    // Once is enough to show the Persian pictures use the intended font.
                    persianFont: theme === 201 && lang === 'fa' && viewport === PHONE,
                });
        }
    };
    for (const design of designs)
        await themed(design.id, `design-${design.id}`, { designed: true, fonts: designFonts(design.css) });
    // A page with only a hero and a menu leaves most regions empty: no design may show gaps for them.
    const sparse = body
        .replace(/<section data-block="(?!list" class="menu-section")[\s\S]*?<\/section>/g, '')
        .replace(/<div class="notice"[\s\S]*?<\/div>/, '');
    for (const design of designs)
        await themed(design.id, `sparse-${design.id}`, {
            designed: true,
            fonts: designFonts(design.css),
            shown: [['en', PHONE]],
            pageBody: sparse,
        });
    // One older theme of each of the twenty layout families, each in a different look, on a phone in
    // English; the first five families, which between them take every hero layout, also on a laptop and
    // in Persian (the others only repeat those layouts, and the run has to stay short).
    for (let family = 0; family < 20; ++family) {
        const theme = family * 5 + 1 + (family % 5);
        await themed(theme, `theme-${theme}`, { shown: family < 5 ? variants : [['en', PHONE]] });
    }

    // Every template's home page as the app server answers it, with the readable snapshot in its body; in
    // Persian at a phone's width only, where a right-to-left page overflows if it is going to.
    const homeVariants = variants.filter(([lang, viewport]) => lang === 'en' || viewport === PHONE);
    const templates = (await readdir(templateFolder))
        .filter((file) => file.endsWith('.json'))
        .map((file) => file.slice(0, -'.json'.length));
    const served = [];
    for (const id of templates)
        for (const lang of ['en', 'fa']) {
            const mine = homeVariants.filter(
                ([each, viewport]) => each === lang && wanted(`home-${id}-${lang}-${viewport.width}`),
            );
            if (mine.length) served.push({ id, lang, mine });
        }
    const layouts = new Map();
    for (const id of new Set(served.map((each) => each.id))) layouts.set(id, JSON.parse(await tool('template', id)));
    await Promise.all(
        served.map(async ({ id, lang, mine }) => {
            const app = await startApp(inLanguage(layouts.get(id), lang));
            apps.push(app);
            for (const [, viewport] of mine)
                add({ name: `home-${id}-${lang}-${viewport.width}`, url: `${app.origin}/`, viewport, drawn: true });
        }),
    );

    // The paused page (plain English whatever the site's language) and the TV screen in both languages.
    if (wanted('paused-390') || wanted('paused-1366')) {
        const paused = await startApp(restaurant, {}, ['--paused']);
        apps.push(paused);
        for (const viewport of [PHONE, LAPTOP])
            add({ name: `paused-${viewport.width}`, url: `${paused.origin}/`, viewport });
    }
    for (const lang of ['en', 'fa']) {
        if (!wanted(`screen-${lang}-landscape`) && !wanted(`screen-${lang}-portrait`)) continue;
        const running = await startApp(inLanguage(restaurant, lang));
        apps.push(running);
        const url = `${running.origin}/screen`;
        add({ name: `screen-${lang}-landscape`, url, viewport: { width: 1366, height: 768 } });
        add({ name: `screen-${lang}-portrait`, url, viewport: { width: 768, height: 1366 } });
    }
    return jobs;
}

test('site pages at phone and laptop widths, in English and Persian', async () => {
    const started = Date.now();
    const jobs = await buildJobs();
    assert.ok(jobs.length > 0, 'nothing to photograph');
    const problems = [];
    let next = 0;
    await Promise.all(
        Array.from({ length: Math.min(WORKERS, jobs.length) }, async () => {
            const page = await context.newPage();
            while (next < jobs.length) {
                const job = jobs[next++];
                for (const problem of await shoot(page, job)) problems.push(`${job.name}: ${problem}`);
            }
            await page.close();
        }),
    );
    const pictures = jobs.filter((job) => !job.checkOnly).length;
    const seconds = ((Date.now() - started) / 1000).toFixed(1);
    console.log(`${jobs.length} pages checked, ${pictures} pictures in ${outFolder} (${seconds} s)`);
    assert.deepEqual(offsite, [], 'requests left this machine');
    assert.deepEqual(problems, []);
});
